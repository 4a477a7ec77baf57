// TString<char> (bytes, UTF-8 where it meets UTF-16) and TString<char16_t> (UTF-16 units): the
// system's reference-counted, copy-on-write string. One pointer to NUL-terminated text whose 12-byte
// header lies right before it. A buffer may be shared between threads; each object, one thread at a time.
#pragma once

#include "core/runtime/MemoryAllocation.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#pragma GCC visibility push(default)

// Distinct integer types, so that (text, length), (text, offset, length) and (unit, count)
// constructors cannot be mixed up with one another or with the numeric constructors.
enum length_t : int32_t
{
};
enum offset_t : int32_t
{
};
enum count_t : int32_t
{
};

// Header of a string buffer; the text follows it directly in the same allocation.
struct TStringRef
{
  int32_t m_length;   // units, terminator excluded
  int32_t m_capacity; // bytes for text and terminator; a multiple of 8, at least 8
  int32_t m_refCount; // accessed only through the atomic helpers below

  int32_t GetRefCount() const { return __atomic_load_n(&m_refCount, __ATOMIC_RELAXED); }
  void AddRef() { __atomic_fetch_add(&m_refCount, 1, __ATOMIC_RELAXED); }
  // True when the caller held the last reference.
  bool DropRef() { return __atomic_fetch_sub(&m_refCount, 1, __ATOMIC_ACQ_REL) == 1; }
  void* Text() { return this + 1; }
};
static_assert(sizeof(TStringRef) == 12, "the string header is 12 bytes");

// Carrier through which a function hands a freshly built buffer (count 1) to the receiving string.
template<class T> struct TSubString
{
  T* m_text;
};

// An empty UTF-16 text for places that need a char16_t const* that is never null.
extern char16_t const* const g_nullWchar;

template<class T> class TString
{
  static_assert(std::is_same<T, char>::value || std::is_same<T, char16_t>::value, "char or char16_t");

public:
  using TOther = typename std::conditional<std::is_same<T, char>::value, char16_t, char>::type;

  // Construction
  TString()
  {
    m_text = EmptyText();
    GetStringRef()->AddRef();
  }
  TString(T const* text);
  TString(T const* text, length_t n);
  TString(T const* text, offset_t o, length_t n);
  TString(TString const& s) : m_text(s.m_text) { GetStringRef()->AddRef(); }
  TString(bool deep, TString const& s);
  TString(TString const& s, offset_t o, length_t n);
  explicit TString(length_t n);
  TString(T c, count_t n);
  TString(T const* a, T const* b);
  // From the other width: UTF-8 <-> UTF-16, falling back to byte widening or low-byte narrowing.
  TString(TOther const* text);
  TString(TOther const* text, length_t n);
  template<class U = T, typename std::enable_if<std::is_same<U, char>::value, int>::type = 0>
  TString(QByteArray const& bytes)
  {
    RawAssign(bytes.constData(), static_cast<unsigned>(bytes.size()));
  }

  // Adopting constructors: take over a reference the caller already owns.
  explicit TString(TStringRef* ref) : m_text(static_cast<T*>(ref->Text())) {}
  explicit TString(int* text) : m_text(reinterpret_cast<T*>(text)) {}
  TString(TSubString<T> sub) : m_text(sub.m_text) {}

  ~TString()
  {
    if (m_text)
      Release(m_text);
  }

  static TString* New(T const* text);

  // Assignment and release
  TString& operator=(TString const& s)
  {
    if (m_text != s.m_text)
    {
      s.GetStringRef()->AddRef();
      T* old = m_text;
      m_text = s.m_text;
      if (old)
        Release(old);
    }
    return *this;
  }
  TString& operator=(T const* text);
  TString& Clear();
  TString& Set(T const* text, int n);
  TString& Append(T const* text)
  {
    if (text)
      InsertMemory(GetLength(), text, static_cast<int>(std::char_traits<T>::length(text)));
    return *this;
  }

  // Read access; the pointer is never null.
  T const* c_str() const { return m_text; }
  T const* C_STR() const { return m_text; }
  operator T const*() const { return m_text; }
  int GetLength() const { return GetStringRef()->m_length; }
  T const* c_end() const { return m_text + GetStringRef()->m_length; }

  // Buffer primitives: every editing operation writes through these.
  TStringRef* GetStringRef() const { return RefOf(m_text); }
  void CopyBeforeWrite()
  {
    if (GetStringRef()->GetRefCount() >= 2)
      MakePrivate(GetStringRef()->m_capacity);
  }
  T* Buffer()
  {
    CopyBeforeWrite();
    return m_text;
  }
  void EnsureBufferSize(unsigned n);
  void SetEnd(int n);
  void DuplicateBuffer(unsigned n);
  void ReallocBuffer(int n);
  TString& FreeUnusedMemory();
  // For a string that holds no buffer yet: an exact copy of n units (NUL units included).
  void RawAssign(T const* text, unsigned n);
  // Inserts count units at position (clamped to the length), growing by a tenth of the length.
  void InsertMemory(int position, T const* units, int count)
  {
    // Appending a few units to a private buffer with room left is inline; the rest is not.
    TStringRef* ref = GetStringRef();
    int const length = ref->m_length;
    if (position == length && count > 0 && count <= 8 && units &&
        static_cast<long long>(length + count) * static_cast<long long>(sizeof(T)) < ref->m_capacity &&
        ref->GetRefCount() == 1)
    {
      T* at = m_text + length;
      for (int i = 0; i < count; ++i)
        at[i] = units[i];
      at[count] = 0;
      ref->m_length = length + count;
    }
    else
    {
      InsertMemoryGeneral(position, units, count);
    }
  }

  static int RoundBufferSize(int bytes) { return bytes <= 0 ? 8 : static_cast<int>((bytes + 7u) & ~7u); }

  // The shared empty buffer and its owner.
  static TString* null();
  static void InitStringLib(T);
  static void InitStringLibReal(T);

  // Width conversions
  int ConvertBytes(void const* source, int n);
  TString<char> to_astr() const;
  TString<char16_t> to_wstr() const;
  QString qString() const;
  QByteArray qByteArray() const;

  // Search, comparison, editing, trimming and case, cutting and keeping (members defined in
  // TStringSearch.cpp, TStringEdit.cpp, TStringTrim.cpp, TStringCut.cpp).
  // <<< search-edit-trim-cut
  // Case flags: true compares units exactly, false after folding both sides to upper case (8-bit:
  // ASCII letters only). Searches give -1 when nothing is found; 2147483647 as a position or count
  // stands for the end / the whole text.

  // Search and comparison (never allocate, never unshare the buffer, except the non-const At).
  int Find(T const* text, int start = 0, bool caseSensitive = true, bool wholeWord = false) const;
  int Find(T c, int start = 0, bool caseSensitive = true) const;
  int FindFirst(T const* text, bool caseSensitive = true) const;
  int FindFirst(T c, bool caseSensitive = true) const;
  // Occurrences may overlap: 'aaaa' holds 'aa' last at 2.
  int FindLast(T const* text, bool caseSensitive = true) const;
  int FindLast(T c, bool caseSensitive = true) const;
  // Occurrence number n, counted from 0 (n <= 0: the first).
  int FindOccurence(T const* text, int n, bool caseSensitive = true) const;
  int FindOccurence(T c, int n, bool caseSensitive = true) const;
  // Sets are NUL-terminated texts compared exactly.
  int FindFirstOf(T const* set, int start = 0) const;
  int FindLastOf(T const* set) const;
  int FindFirstNotOf(T const* set, unsigned int start = 0) const;
  int FindLastNotOf(T const* set) const;
  bool Contains(T c, bool caseSensitive = true) const;
  bool Contains(T const* text, bool caseSensitive = true) const;
  bool ContainsAnyOf(T const* set) const;
  int GetNumberOf(T c) const;
  bool StartsWith(T const* text, bool caseSensitive = true) const;
  bool StartsWith(T c) const;
  // After leading spaces and tabs, the token followed by a non-word unit or the end.
  bool StartsWithToken(T const* token, bool caseSensitive = true) const;
  // With separators, the unit before the suffix (when there is one) must be one of them.
  bool EndsWith(T const* suffix, bool caseSensitive = true, T const* separators = nullptr) const;
  // An empty string ends only with NUL.
  bool EndsWith(T c) const;
  // Element access trusts the index: 0 to the length (the length gives the terminator).
  T GetChar(int index) const { return m_text[index]; }
  T const& At(int index) const { return m_text[index]; }
  // Unshares the buffer first, so writing through the reference changes no other string.
  T& At(int index)
  {
    CopyBeforeWrite();
    return m_text[index];
  }
  T const& operator[](int index) const { return m_text[index]; }
  T GetFirstChar() const { return m_text[0]; }
  T GetLastChar() const { return GetLength() > 0 ? m_text[GetLength() - 1] : T(0); }
  // Emptiness looks at the first unit, not at the length field.
  bool IsEmpty() const { return m_text[0] == 0; }
  bool operator!() const { return m_text[0] == 0; }
  bool HasStuff() const { return m_text[0] != 0; }

  // Editing. A position beyond the length appends; counts are clamped to the units available. Raw
  // sources (T const*) must not lie inside this string's buffer; a TString source may be this string.
  TString& Insert(unsigned int position, TString const& other, unsigned int count = 2147483647);
  TString& Insert(unsigned int position, T const* text, unsigned int count = 2147483647);
  TString& Insert(unsigned int position, T c, unsigned int count = 1);
  TString& Append(TString const& other);
  TString& Append(T const* text, unsigned int count);
  TString& Append(T c, unsigned int count = 1);
  TString& operator+=(TString const& other) { return Append(other); }
  TString& operator+=(T const* text) { return Append(text); }
  TString& operator+=(T c) { return Append(c, 1); }
  TString& Prepend(T c, unsigned int count = 1);
  TString& Prepend(TString const& other);
  TString& Prepend(T const* text);
  // Overwrites the unit at index (within the text); the length stays.
  TString& SetChar(int index, T c);
  // Pads to a display width in which a tab advances to the next multiple of tabSize (tabSize <= 0:
  // the width is the length). A tab fill always appends.
  TString& Pad(T fill, int width, int tabSize, bool atStart);

  // Removes the range (position, length) and inserts the replacement there.
  TString& Replace(unsigned int position, length_t length, TString const& other);
  // A null text is empty; count 2147483647 takes the whole text.
  TString& Replace(unsigned int position, length_t length, T const* text, int count = 2147483647);
  // Called for each hit before it is replaced: index and length of the hit in the text as it was
  // before the call, its 0-based line and column; false leaves that hit unchanged.
  using TReplaceConfirmation = bool (*)(int index, int length, int line, int column, void* userData);
  // Replaces every occurrence in one left-to-right pass over the original text (hits do not overlap,
  // the replacement is not searched again); adaptCase gives the replacement the case pattern of the
  // hit (lower, upper, capitalised). Returns the number of replacements; with none the buffer is
  // left untouched.
  int Replace(T const* sought, T const* replacement, bool caseSensitive = true, bool wholeWord = false,
              bool adaptCase = false, TReplaceConfirmation confirm = nullptr, void* userData = nullptr);
  // to NUL removes the units.
  TString& ReplaceChar(T from, T to);
  TString& BackSlahesToSlashes();
  // Only the first unit equal to from changes.
  TString& ReplaceLastChar(T from, T to);
  TString& ReplaceAnyOf(T const* set, T to);
  TString& StripChar(T c);
  TString& StripAnyOf(T const* set);
  // Every run of two or more c becomes one c.
  TString& StripDoubloons(T c);

  // Filter record of the filtering constructor (also known as TCharFilter<T>, TCharFilter.h).
  struct TCharFilter
  {
    T const* m_set;  // NUL-terminated units to replace
    T m_reserved1;   // not read here
    T m_reserved2;   // not read here
    T m_replacement; // NUL removes the units
  };
  // A copy of text with ReplaceAnyOf(filter set, filter replacement) applied.
  TString(T const* text, TCharFilter const& filter);
  // Exactly sized joins; the texts must not be null. Counts are clamped to the texts' lengths.
  static TString Concatenate(T const* a, T const* b);
  static TString Concatenate(T const* a, unsigned int countA, T const* b, unsigned int countB);
  static TString Concatenate(T const* a, unsigned int countA, T const* b);
  static TString Concatenate(T const* a, T const* b, unsigned int countB);

  // Trimming: set null means space and tab; flags 1 trims the start, 4 the end, 5 both. A string
  // with nothing to trim keeps its (possibly shared) buffer.
  TString& TrimInt(T const* set, int flags);
  TString& Trim(T const* set = nullptr) { return TrimInt(set, 5); }
  TString& Trim(T c);
  TString& TrimLeft(T const* set = nullptr) { return TrimInt(set, 1); }
  TString& TrimLeft(T c);
  TString& TrimRight(T const* set = nullptr) { return TrimInt(set, 4); }
  TString& TrimRight(T c);

  // Case, unit by unit in the process locale (8-bit: ASCII letters only; UTF-16: the wide mapping).
  TString& MakeUpper();
  TString& MakeLower();
  // eachWord: upper case at the start and after each space, lower elsewhere; else only the first.
  TString& MakeCapital(bool eachWord);
  // An EWordCase (WordRoutines.h): 1 lower, 2 upper, 3 capitalised; other values change nothing.
  TString& SetCase(int wordCase);
  // Upper-cases every unit that stands alone between start/space/full stop and end/space/full stop.
  TString& MakeUpperInitials();
  // Reverses the code units.
  TString& Inverse();

  // Delimiters and quotes.
  TString& EnsureFirstCharIs(T c);
  // Unless the string begins with a unit of the set, prepends the set's first unit.
  TString& EnsureFirstCharIs(T const* set);
  TString& EnsureLastCharIs(T c);
  TString& EnsureLastCharIs(T const* set);
  TString& SetDelimiters(T const* set);
  // An empty string becomes opening plus closing.
  TString& SetDelimiters(T opening, T closing);
  // As SetDelimiters, but an empty string with equal units gets that unit once.
  TString& SetBraces(T opening, T closing);
  TString& SetQuotes();
  TString Quoted() const;
  TString& RemoveQuotes();
  TString& SetBrackets();
  // "<text>" or "</text>", always added.
  TString& SetXmlBraces(bool opening);

  // Cutting and keeping. Nothing is cut where nothing is found; the capacity never shrinks.
  TString& KeepLeft(unsigned int n);
  TString& KeepRight(unsigned int n);
  // Drops the first position units (2147483648 and above count as 0), then keeps at most n.
  TString& KeepRange(unsigned int position, length_t n);
  TString& KeepFrom(unsigned int position);
  TString& CutLeft(unsigned int n);
  TString& CutRight(unsigned int n);
  TString& CutFrom(unsigned int position);
  TString& CutRange(unsigned int position, length_t n);
  TString& CutOneChar(unsigned int position);
  // Cuts at occurrence number x (from 1) of c, removing it; false, unchanged, when there is none.
  bool CutAfterXthChar(T c, int x);
  TString GetLeft(unsigned int n) const;
  TString GetRight(unsigned int n) const;
  TString GetRange(unsigned int position, unsigned int n) const;
  TString GetFrom(unsigned int position) const;
  // The cut lies just before the found unit (before true) or just after it; CutFrom... drops the
  // text after the cut, CutUntil... the text before it. A cut at or beyond the end changes nothing.
  TString& CutFromFirstChar(T c, bool before);
  TString& CutFromFirstOf(T const* set, bool before);
  TString& CutFromLastChar(T c, bool before);
  TString& CutFromLastOf(T const* set, bool before);
  TString& CutUntilFirstChar(T c, bool before);
  TString& CutUntilFirstOf(T const* set, bool before);
  TString& CutUntilLastChar(T c, bool before);
  TString& CutUntilLastOf(T const* set, bool before);
  // At the first occurrence of text; trim, when it was found, then trims spaces and tabs.
  TString& CutFromString(T const* text, bool caseSensitive, bool trim);
  TString& CutAfterString(T const* text, bool caseSensitive, bool trim);
  TString& KeepAfterString(T const* text, bool caseSensitive, bool trim);
  // Removes the text between occurrence n (from 0; n < 0: every one in turn) of opening and the next
  // closing, with both delimiters when asked. Returns where the removal began, or -1.
  int CutTextBetween(T const* opening, T const* closing, int n, bool withDelimiters);
  // >>> search-edit-trim-cut

  // Tokens and extensions, numbers in strings, persistence, hashing, words and lines, splitting
  // (members defined in TStringTokens.cpp, TStringNumbers.cpp, TStringPersistence.cpp, ...).
  // <<< tokens-numbers-persistence
  // Splitting off a leading token, file extensions, XML sections, C comments, counters, spacing.
  // Extensions follow the last "." after the last "/"; an extension list is "|"-separated, compared
  // ignoring case, and "*" in it stands for every extension.
  TString SplitAtFirstOf(T const* set);
  TString GetExtension(T const* list = nullptr) const;
  TString<char> GetExtensionA(char const* list = nullptr) const;
  TString& RemoveExtension(T const* list = nullptr);
  // A null extension only removes (see RemoveExtension); with a list, a listed extension (or the
  // requested one) is replaced, without one the extension is appended.
  TString& SetExtension(T const* extension, T const* list = nullptr);
  // UTF-8 arguments; null ones count as empty texts.
  TString& SetExtensionA(char const* extension, char const* list = nullptr);
  TString& AppendExtension(T const* extension);
  TString& AddExtension(T const* extension);
  TString& AppendExtensionA(char const* extension);
  TString& AddExtensionA(char const* extension);
  TString UpdatedWithExtension(T const* extension, T const* list = nullptr) const;
  // The section between <name> and </name>; start lies between 0 and the length.
  bool ExistXmlSection(T const* name, int start = 0) const;
  TString GetXmlSection(T const* name, int start = 0) const;
  TString& RemoveCComments();
  // The number with as many digits as total has, put into format (its one "%s"; null: "(%s)").
  TString& AddCount(int number, int total, char const* format = nullptr, bool atStart = false);
  // n > 0: n spaces between the units; 0: every space removed.
  TString& Space(int n);

  // Numbers read from the leading text (0 when there is none), as the C library reads them (UTF-16:
  // Gwcstol, Gwcstoul, Gwcstod, 32-bit). Narrower results keep the low bits.
  bool to_bool() const;
  long StringToLong(int base = 10) const;
  long to_long(int base = 10) const;
  int32_t to_int32(int base = 10) const;
  int to_int(int base = 10) const;
  unsigned long StringToULong(int base = 10) const;
  unsigned long to_ulong(int base = 10) const;
  uint32_t to_uint32(int base = 10) const;
  unsigned int to_uint(int base = 10) const;
  short to_short(int base = 10) const;
  int16_t to_int16(int base = 10) const;
  unsigned short to_ushort(int base = 10) const;
  uint16_t to_uint16(int base = 10) const;
  char to_char(int base = 10) const;
  signed char to_schar(int base = 10) const;
  unsigned char to_uchar(int base = 10) const;
  // Decimal, wrapping modulo 2^64 instead of saturating.
  long long to_int64() const;
  long long StringToLong64() const;
  float to_float() const;
  double to_double() const;

  // Numbers as text: plain decimal, or the printf format given for the one value. Explicit, so
  // that a number never turns into a string unnoticed.
  explicit TString(short value, char const* format = nullptr);
  explicit TString(unsigned short value, char const* format = nullptr);
  explicit TString(int value, char const* format = nullptr);
  explicit TString(unsigned int value, char const* format = nullptr);
  explicit TString(long long value);
  explicit TString(unsigned long long value);
  // Default "%.2f".
  explicit TString(float value, char const* format = nullptr);
  explicit TString(double value, char const* format = nullptr);
  TString& LongToString(int value, char const* format = nullptr);
  TString& LongToString(unsigned int value, char const* format = nullptr);
  TString& Int64ToString(long long value);

  // The text becomes the printf result (UTF-16: converted from UTF-8), whatever its length. The
  // format is the program's own, never text from outside.
  TString& Format(char const* format, ...) __attribute__((format(printf, 2, 3)));
  // The va_list form. A template that takes only what converts to a va_list, so that a variadic
  // call with one literal 0 (or a null pointer) argument never binds here.
  template<class V, class = decltype(std::declval<void (&)(__builtin_va_list)>()(std::declval<V>())),
           typename std::enable_if<!std::is_null_pointer<V>::value, int>::type = 0>
  TString& Format(char const* format, V args)
  {
    return FormatV(format, args);
  }
  TString& FormatV(char const* format, __builtin_va_list args) __attribute__((format(printf, 2, 0)));
  // A space before every group of three units counted from the end ("1 234 567").
  TString& SetNiceInteger();
  // Keeps the digits, and the first "-" and the first "." when asked.
  TString& KeepOnlyDigits(bool minus, bool dot);

  // Persistence. Plain streams: format is an EDataFormat (1: XML character data, else binary).
  void Write(class TOutputStream& stream, int format) const;
  void Read(class TInputStream& stream, int format);
  // Tagged streams: one group (tag, index) holding the text under "s"; the long is not read.
  void WriteState(class TTaggedOutputStream& stream, long context, char const* tag, int index) const;
  // False, with the string unchanged, when the group is missing.
  bool RestoreState(class TTaggedInputStream& stream, long context, char const* tag, int index);

  // exact: QtCore's qHashBits over the bytes; else h * 31 + unit over the upper-case folded units.
  // The two give different values: a map uses one mode for all its keys.
  uint32_t GetHashValue(bool exact, unsigned int seed = 0) const;
  // A random text of minimum to maximum units drawn from the alphabet (null: letters and digits).
  TString& Randomize(class TRandomizer& random, int minimum, int maximum, T const* alphabet = nullptr);
  // >>> tokens-numbers-persistence

private:
  struct TEmptyBuffer
  {
    TStringRef m_ref;
    T m_text[8 / sizeof(T)];
  };

  static T* EmptyText() { return s_empty.m_text; }
  static TStringRef* RefOf(T* text)
  {
    return reinterpret_cast<TStringRef*>(reinterpret_cast<char*>(text) - sizeof(TStringRef));
  }
  static void Release(T* text)
  {
    TStringRef* ref = RefOf(text);
    if (ref->DropRef())
      free_ex(ref);
  }
  void InsertMemoryGeneral(int position, T const* units, int count);
  // A new buffer of the given capacity in bytes, count 1, length 0, empty text.
  static T* Allocate(int capacity);
  // Private buffer with the given capacity (at least the current text and terminator).
  void MakePrivate(int capacity);
  void ShareEmpty()
  {
    m_text = EmptyText();
    s_empty.m_ref.AddRef();
  }

  T* m_text;

  static TEmptyBuffer s_empty;
  static TString* s_null;
};

static_assert(sizeof(TString<char>) == sizeof(void*), "a string is one pointer");
static_assert(sizeof(TString<char16_t>) == sizeof(void*), "a string is one pointer");

extern template class TString<char>;
extern template class TString<char16_t>;

// Qt strings
TString<char16_t> WStr(QString const& s);
TString<char> AStr(QString const& s);

#pragma GCC visibility pop
