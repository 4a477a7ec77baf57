// TRegex: a Perl-compatible regular expression (PCRE 8) compiled once and run on 8-bit text (bytes, or
// UTF-8 with option 4) and, through UTF-8, on UTF-16 text. Every operation, const ones included, writes the
// expression's own match vector: one thread at a time per expression. Matching is bounded (match and
// recursion limits per start position), so a hostile pattern ends as "no match" instead of hanging or
// exhausting the stack.
#pragma once

#include "core/runtime/TVector.h"
#include "core/text/TString.h"

#pragma GCC visibility push(default)

struct real_pcre;
struct pcre_extra;
struct TPcreTables;

class TRegex
{
public:
  enum : int
  {
    kOptionFirstGroup = 1, // report capture group 1 instead of the whole match; the pattern needs a group
    kOptionIgnoreCase = 2,
    kOptionUtf8 = 4
  };

  // Called with (text, start, end of the reported range, user data); non-zero stops the iteration.
  using TMatchCallback = int (*)(char const* text, int start, int end, void* user);

  TRegex();
  TRegex(char const* pattern, int options);
  // The pattern is converted to UTF-8 and compiled with option 4 added.
  TRegex(char16_t const* pattern, int options);
  ~TRegex();
  TRegex(TRegex const&) = delete;
  TRegex& operator=(TRegex const&) = delete;

  // Sets the members of a fresh object (a compiled pattern is not released).
  void Init();
  bool Compile(char const* pattern, int options);
  bool Compile(char16_t const* pattern, int options);
  void FreeMemory();

  int GetOptions() const { return m_options; }
  int GetCompileOptions() const;
  int GetExecOptions() const { return 0; }
  int GetCaptureCount() const { return m_vectorSize > 0 ? m_vectorSize / 3 - 1 : 0; }

  // 8-bit text; a length below 0 means up to the NUL. No pattern or a null text: no match.
  bool ExistIn(char const* text, int length) const;
  // The first match's reported range covers the whole text.
  bool MatchExactly(char const* text, int length) const;
  TString<char> FindFirst(char const* text, int length, int* position, TVector<TString<char>>* groups) const;
  // Match number n from 0; n < 0 the last one.
  TString<char> FindNth(int n, char const* text, int length, int* position) const;
  // An empty match moves the next search on by one character (one code point with option 4).
  void ForEachMatch(char const* text, int length, TMatchCallback callback, void* user) const;
  int Tokenize(char const* text, int length, TVector<TString<char>>& tokens) const;
  // The replacement is literal text (null: empty). Returns the number of replacements.
  int ReplaceAll(TString<char>& text, char const* replacement) const;
  int Split(char const* text, int length, TVector<TString<char>>& parts, bool trim, bool keepEmpty) const;

  // UTF-16 text: converted to UTF-8 (the length is not used), positions given back in UTF-16 units.
  bool ExistIn(char16_t const* text, int length) const;
  bool MatchExactly(char16_t const* text, int length) const;
  // The groups are appended.
  TString<char16_t> FindFirst(char16_t const* text, int length, int* position,
                              TVector<TString<char16_t>>* groups) const;
  TString<char16_t> FindNth(int n, char16_t const* text, int length, int* position) const;
  int Tokenize(char16_t const* text, int length, TVector<TString<char16_t>>& tokens) const;
  int ReplaceAll(TString<char16_t>& text, char16_t const* replacement) const;
  // Returns the number of parts this call appended.
  int Split(char16_t const* text, int length, TVector<TString<char16_t>>& parts, bool trim,
            bool keepEmpty) const;

private:
  // pcre_exec from offset; the result of PCRE (>= 0 matched).
  int Execute(char const* text, int length, int offset, int options) const;
  int ReportedStart() const { return m_vector[(m_options & kOptionFirstGroup) ? 2 : 0]; }
  int ReportedEnd() const { return m_vector[(m_options & kOptionFirstGroup) ? 3 : 1]; }

  real_pcre* m_pattern = nullptr;
  // What pcre_study learnt (where a match can start, its least length), with the match limits set.
  pcre_extra* m_study = nullptr;
  int m_compileState = -1;
  mutable int m_builtinVector[12];
  int* m_allocatedVector = nullptr;
  int m_vectorSize = 0;
  int* m_vector = nullptr;
  int m_options = 0;
  // The character tables the pattern was compiled with; PCRE reads them again while matching.
  TPcreTables* m_tables = nullptr;
};

// Frees the shared character tables made by pcre_maketables (run when the settings are saved at quit);
// the next expression constructed makes new ones. Patterns compiled earlier keep theirs until released.
void ReleasePcreCharacterTables();

#pragma GCC visibility pop
