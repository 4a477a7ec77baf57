// TStringPattern<char> (UTF-8) / TStringPattern<char16_t> (UTF-16): a compiled pattern template of the
// library's own dialect. A pattern is a handle on a reference-counted compiled block; blocks are shared
// through a cache of the 16 most recently compiled patterns (any thread; compiling locks the cache).
#pragma once

#include "core/text/TString.h"

#include <atomic>
#include <cstdint>

#pragma GCC visibility push(default)

template<typename T> class TVector;

// The 17 meta characters of the dialect, by role. The default table is "|*+()[]-^/.?^${}~".
enum EIndexSpecialChar : int
{
  eSpecialOr = 0,
  eSpecialStar = 1,
  eSpecialPlus = 2,
  eSpecialGroupOpen = 3,
  eSpecialGroupClose = 4,
  eSpecialSetOpen = 5,
  eSpecialSetClose = 6,
  eSpecialRange = 7,
  eSpecialSetNot = 8, // only right after a set's opening bracket
  eSpecialEscape = 9,
  eSpecialAnyChar = 10,
  eSpecialOptional = 11,
  eSpecialLineStart = 12, // everywhere outside sets
  eSpecialLineEnd = 13,
  eSpecialCaptureOpen = 14,
  eSpecialCaptureClose = 15,
  eSpecialTilde = 16
};
constexpr int kPatternMetaCharCount = 17;
// A meta character of this value is switched off.
constexpr int kPatternMetaCharOff = 1;

// Whether a search accepts every non-empty match or only those that are whole words.
enum EWholeWordMode : int
{
  eAnyPosition = 0,
  eWholeWordsOnly = 1
};

// One node of a compiled program (an epsilon automaton). A successor of 0 means the match is complete.
struct TPatternNode
{
  int32_t value;
  int32_t kind;
  int32_t next1;
  int32_t next2;
};
static_assert(sizeof(TPatternNode) == 16, "a pattern node is four int32");

enum EPatternNodeKind : int32_t
{
  ePatternSplit = 1,
  ePatternAnyChar = 2,
  ePatternLiteral = 3,
  ePatternClass = 4,
  ePatternSet = 5, // next1: the set's closing node; next2: 1 when negated
  ePatternLineStart = 6,
  ePatternLineEnd = 7,
  ePatternRangeItem = 50,  // value: lowest; next1: highest
  ePatternSingleItem = 51, // value: the character
  ePatternCaptureOpen = 71,
  ePatternCaptureClose = 72,
  ePatternTildeFirst = 81, // next1: entry of the factor; next2: the pair's second node
  ePatternTildeSecond = 82
};

// Value of the start node: which matcher runs the program.
constexpr int32_t kPatternMarkerCaptures = 100;
constexpr int32_t kPatternMarkerPlain = 101;

// The compiled data of a pattern.
template<class T> struct TStringPatternData
{
  explicit TStringPatternData(bool caseSensitive);
  TStringPatternData(TStringPatternData const& other);
  TStringPatternData& operator=(TStringPatternData const& other);
  ~TStringPatternData();

  void FreeProgram();

  TPatternNode* m_program; // C allocator; null until a compilation succeeded
  int32_t m_nodeCount;     // start and accept nodes included
  TString<T> m_text;       // the text last given to Set (the transformed text for the DOS form)
  T m_metaChars[kPatternMetaCharCount];
  bool m_caseSensitive;
  bool m_valid; // the last compilation succeeded
};

// The key of the compiled-pattern cache.
template<class T> struct TStringPatternDefinitionEx
{
  T const* m_metaChars; // 17 characters
  T const* m_text;
  bool m_caseSensitive;
};

template<class T> class TStringPattern
{
  static_assert(std::is_same<T, char>::value || std::is_same<T, char16_t>::value, "char or char16_t");

public:
  enum EMatchMode : int
  {
    eMatchForward = 0,    // first accepted match at or after the start
    eMatchBackward = 1,   // the accepted match beginning closest before the start
    eMatchAtPosition = 2, // the match beginning exactly at the start
    eMatchAll = 3         // every accepted match from the start on; reports the first
  };

  // (capture number, start, end inclusive, text, user) -> not used.
  using TCaptureCallback = int (*)(int, int, int, T const*, void*);
  // (start, length, line index, column, user) -> false skips this match.
  using TConfirmCallback = bool (*)(int, int, int, int, void*);
  // (first character of the match, length, user, start) -> the text that replaces the match.
  using TReplacementProducer = TString<T> (*)(T const*, int, void*, int);

  // One pointer to a heap block of compiled data followed by its atomic reference count.
  class TShared
  {
  public:
    TShared() = default;
    ~TShared() { Release(); }
    TShared(TShared const&) = delete;
    TShared& operator=(TShared const&) = delete;

    bool IsNull() const { return m_block == nullptr; }
    TStringPatternData<T>* Data() const { return m_block ? &m_block->m_data : nullptr; }
    int GetRefCount() const { return m_block ? m_block->m_refCount.load(std::memory_order_relaxed) : 0; }
    bool SameBlock(TShared const& other) const { return m_block == other.m_block; }
    // Drops the own block and shares the other's.
    void ShareFrom(TShared const& other);
    // A fresh block holding data (count 1), in place of the own one.
    void Create(bool caseSensitive);
    // Replaces the shared block by a private copy with count 1.
    void CopyOnWrite();
    void Release();

  private:
    struct TBlock
    {
      explicit TBlock(bool caseSensitive) : m_data(caseSensitive) {}
      explicit TBlock(TStringPatternData<T> const& data) : m_data(data) {}
      TStringPatternData<T> m_data;
      std::atomic<int32_t> m_refCount{1};
    };
    TBlock* m_block = nullptr;
  };

  // Construction, sharing, access
  TStringPattern() = default;
  TStringPattern(T const* text, bool caseSensitive);
  TStringPattern(TStringPattern const& other);
  TStringPattern& operator=(TStringPattern const& other);
  ~TStringPattern() = default;

  bool IsInitialized() const { return !m_shared.IsNull(); }
  TStringPatternData<T> const* GetSD() const { return m_shared.Data(); }
  // The now private data, created when there was none.
  TStringPatternData<T>* SD();

  // Compiles through the cache; returns whether the pattern is valid afterwards.
  bool Set(T const* text, bool caseSensitive);
  // Compiles with the current meta characters and case flag into the own block, bypassing the cache.
  bool Parse(T const* text);
  // Both take effect at the next Set; the current program stays in force.
  void SetNoMetaChar();
  void SetMetaChar(EIndexSpecialChar index, T c);

  bool Match(TStringPatternDefinitionEx<T> const& definition) const;
  // The cache's comparison: key points to a TStringPatternDefinitionEx<T>.
  static bool CB_Match(void const* key, TStringPattern const& pattern);

  // Length of the match beginning exactly at position (0 for an empty match), or -1. The position
  // must not lie beyond the text's terminating NUL.
  int FindAt(T const* text, int position, TCaptureCallback callback, void* user) const;

  // Searching and replacing. An invalid pattern finds nothing and changes nothing.
  int FindM(int* position, T const* text, int start, EMatchMode mode, EWholeWordMode wholeWord,
            TCaptureCallback callback, void* user) const;
  TString<T> FindFirst(T const* text, int* position) const;
  bool MatchExactly(T const* text) const;
  int ReplaceAll(TString<T>& text, T const* replacement, EWholeWordMode wholeWord, TConfirmCallback confirm,
                 TReplacementProducer producer, void* user) const;
  // DOS wildcards: "*" any run of characters, "?" at most one, "." any one; everything else literal.
  void SetAsDos(T const* text, bool caseSensitive);
  // Appends every match (for patterns with captures, every reported capture); returns the count.
  int Tokenize(T const* text, TVector<TString<T>>& tokens) const;

private:
  // A block that holds a successfully compiled program.
  bool IsUsable() const
  {
    TStringPatternData<T> const* d = GetSD();
    return d && d->m_valid && d->m_program && d->m_nodeCount >= 2;
  }
  // FindAt for a usable pattern and a position within the text.
  int FindAtChecked(T const* text, int position, TCaptureCallback callback, void* user) const;
  // One attempt at position i in whole-word mode or not: the raw length, and whether it is accepted;
  // captures are reported only for accepted matches.
  int Attempt(T const* text, int i, EWholeWordMode wholeWord, TCaptureCallback callback, void* user,
              bool* accepted) const;
  bool HasCaptures() const { return GetSD()->m_program[0].value != kPatternMarkerPlain; }

  TShared m_shared;
};

static_assert(sizeof(TStringPattern<char>) == sizeof(void*), "a pattern is one pointer");

// Called when the core library's common globals go away. The caches outlive it and are released by
// their own destructors at process exit.
void ClearPatternMatchingCaches();

extern template struct TStringPatternData<char>;
extern template struct TStringPatternData<char16_t>;
extern template class TStringPattern<char>;
extern template class TStringPattern<char16_t>;

#pragma GCC visibility pop
