// TRegExpr<T>: the library's own regular-expression dialect ("/" escapes, "{}" captures, "()" groups, "!"
// negative look-ahead), compiled into a flat program that a backtracking machine runs without recursion.
// A parsed expression is only read while matching, so several threads may match with it at once; Parse and
// Reset need exclusive access. Patterns and texts come from users: parse depth, parse work, program size,
// match steps and backtracking memory are bounded, and what goes beyond them fails cleanly.
#pragma once

#include "core/runtime/TSlotSequence.h"
#include "core/runtime/TVector.h"
#include "core/text/TString.h"

#include <cstdint>

#pragma GCC visibility push(default)

enum ERegex2Mode : int
{
  kRegex2Full = 0, // every class letter, the abbreviation e, back-references, set escapes n r t
  kRegex2Basic = 1 // class letters d D l L w W and abbreviations z u i q only
};

enum EParseError : int32_t
{
  kParseOk = 0,
  kParseMissingBrace = 2,
  kParseMissingParen = 3,
  kParseMissingBracket = 4,
  kParseBadAbbreviation = 5,
  kParseEmptySet = 6,
  kParseUnknownGroup = 7,
  kParseReversedRange = 8,
  kParseEmptyRepeat = 9,
  kParseNoPattern = 10,
  // Nested too deeply, or so much work or code that a hostile pattern is the likely cause.
  kParseTooComplex = 11
};

enum EInstructionType : int32_t
{
  kNop = 0,
  kGroupBegin = 1,
  kGroupEnd = 2,
  kGroupSave = 3,
  kGroupRestore = 4,
  kAnyChar = 5,
  kChar = 6,
  kDigit = 7,
  kNotDigit = 8,
  kLetter = 9,
  kNotLetter = 10,
  kLetterOrDigit = 11,
  kNotLetterOrDigit = 12,
  kIdentStart = 13,
  kNotIdentStart = 14,
  kIdentChar = 15,
  kNotIdentChar = 16,
  kBlank = 17,
  kNotBlank = 18,
  kBlankOrStart = 19,
  kAscii = 20,
  kNonAscii = 21,
  kFileNameChar = 22,
  kForbiddenFileNameChar = 23,
  kSetBits = 24,
  kNotSetBits = 25,
  kSetRanges = 26,
  kNotSetRanges = 27,
  kPlus = 28,
  kLazyPlus = 29,
  kOptional = 30,
  kLazyOptional = 31,
  kStar = 32,
  kLazyStar = 33,
  kPushPosition = 34,
  kPopPosition = 35,
  kStorePosition = 36,
  kLoadPosition = 37,
  kStoreDepth = 38,
  kLoadDepth = 39,
  kPushSlot = 40,
  kPopSlot = 41,
  kJump = 42,
  kSplit = 43,
  kFail = 44,
  kFailIfNoProgress = 45,
  kBackReference = 46,
  kNextStart = 47,
  kNoMatch = 48,
  kMatch = 49
};

// One program word: the kind and its operand (a unit, a group from 0, a slot or an instruction index).
struct TRegExprInstruction
{
  int32_t m_type;
  int32_t m_operand;
};
static_assert(sizeof(TRegExprInstruction) == 8, "instructions are 8 bytes");

// Where the last match lies in the searched text; owns its capture array.
template<class T> class TMatchContext
{
public:
  struct TCapture
  {
    T const* m_begin; // null: the group took no part
    T const* m_end;
  };

  explicit TMatchContext(T const* text) : m_text(text) {}
  ~TMatchContext();
  TMatchContext(TMatchContext const&) = delete;
  TMatchContext& operator=(TMatchContext const&) = delete;

  // Frees the capture array and allocates n zeroed pairs.
  bool Initialize(int n);
  // index < 0: the whole match. The length, and *position (when given) its offset; -1 when the index is
  // out of range or that part took no part in the match.
  int GetMatch(int index, int* position) const;
  TString<T> GetMatch(int index) const;
  int GetNumGroups() const { return m_captureCount; }

  T const* m_text;
  T const* m_matchBegin = nullptr;
  T const* m_matchEnd = nullptr; // one past the last matched unit
  TCapture* m_captures = nullptr;
  int m_captureCount = 0;
};

template<class T> class TRegExpr
{
public:
  // Snapshot of what a construct added, so that a failed or repeated construct can be taken back.
  struct TParseState
  {
    explicit TParseState(TRegExpr const& e)
        : m_length(e.GetProgramLength()), m_groupCount(e.m_groupCount), m_slotCount(e.m_slotCount)
    {
    }
    void Restore(TRegExpr& e) const;

    int m_length;
    int m_groupCount;
    int m_slotCount;
  };

  explicit TRegExpr(ERegex2Mode mode = kRegex2Full);

  // Compiles the pattern; returns the EParseError. A null pattern changes nothing.
  int Parse(T const* pattern, bool caseSensitive);
  void Reset();
  EParseError GetLastParseError() const { return m_lastParseError; }
  void SetLastParseError(EParseError error) { m_lastParseError = error; }

  ERegex2Mode GetMode() const { return m_mode; }
  int GetGroupCount() const { return m_groupCount; }
  int GetProgramLength() const { return m_program.count; }
  TRegExprInstruction* Instruction(int index)
  {
    return static_cast<TRegExprInstruction*>(m_program.GetSlot(index));
  }
  TRegExprInstruction const* GetInstruction(int index) const
  {
    return static_cast<TRegExprInstruction const*>(m_program.GetSlot(index));
  }
  int AddInstruction(EInstructionType type, int operand);
  // The operand is a new slot.
  int AddMemInstruction(EInstructionType type);
  // n > 0 appends n zeroed words, n < 0 removes the last -n.
  void AddInstructions(int n);
  int InstructionsPerRangeBitField() const { return 4; }

  // Runs the program from each start position in turn; the first complete match wins. *stop (when given)
  // is where the search ended in the caller's text.
  bool Match(TMatchContext<T>& context, T const** stop) const;
  // Moves every position of the context by a - b (from the searched copy b to the caller's text a).
  void FixupMatchContext(TMatchContext<T>& context, T const* a, T const* b) const;

  TString<T> FindFirst(T const* text, int* position) const;
  // The first capture group's text (the whole match without groups); *position 0 when it took no part.
  TString<T> FindFirstCapture(T const* text, int* position, TString<T>* whole) const;
  TString<T> FindCapture(T const* text, int index, int* position) const;
  // Every token (first capture, else the whole match) found by searching on after the previous token.
  int Tokenize(T const* text, TVector<TString<T>>& tokens) const;

private:
  struct TRegExpParseHelper;

  T GetEscapedChar(T c) const;
  bool PeekToken(T const* cursor, T c) const { return *cursor == c; }
  bool MatchToken(T const** cursor, T c) const;
  bool Fail(EParseError error);
  bool Charge(long long work);
  bool IsBar(T const* cursor) const;
  void ScanAlternatives(T const* cursor, TRegExpParseHelper& level);

  int ParseRegularExpression(T const** cursor, bool& empty);
  int ParseOrExpression(T const** cursor, bool& empty);
  int ParseExpression(T const** cursor, bool& empty);
  int ParseSimpleExpression(T const** cursor, bool& empty);
  int ParseEscape(T const** cursor, bool& empty);
  int ParseMatchGroup(T const** cursor, bool& empty);
  int ParsePatternGroup(T const** cursor, bool& empty);
  int ParseAbbreviation(T const* stored, bool& empty);
  int ParseNot(T const** cursor, bool& empty);
  int ParseCharSet(T const** cursor, bool& empty);
  int ParseCharClass(T const** cursor, bool& negated);
  int ParseCharItem(T const** cursor, T* first, T* last);

  EParseError m_lastParseError = kParseOk;
  TSlotSequence m_program;
  int m_groupCount = 0;
  int m_slotCount = 0;
  ERegex2Mode m_mode;
  bool m_caseSensitive = true;

  // Parse-time only.
  T const* m_sourceStart = nullptr;
  TRegExpParseHelper* m_level = nullptr;
  int m_parseDepth = 0;
  long long m_parseWork = 0;
};

extern template class TMatchContext<char>;
extern template class TMatchContext<char16_t>;

// Compile and search in one call. -1 on a parse error or without a match, else the match length;
// *position the match offset; *matched the matched text when it is not empty.
int FindPattern2(ERegex2Mode mode, char const* text, char const* pattern, bool caseSensitive, int* position,
                 TString<char>* matched);
int FindPattern2(ERegex2Mode mode, char16_t const* text, char16_t const* pattern, bool caseSensitive,
                 int* position, TString<char16_t>* matched);
// As FindPattern2 for the first capture group (the whole match without groups); -1 also when the group
// took no part, *position then 0.
int FindFirstCapture(ERegex2Mode mode, char const* text, char const* pattern, bool caseSensitive,
                     int* position, TString<char>* captured);
int FindFirstCapture(ERegex2Mode mode, char16_t const* text, char16_t const* pattern, bool caseSensitive,
                     int* position, TString<char16_t>* captured);

#pragma GCC visibility pop
