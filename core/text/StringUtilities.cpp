/*
 * Copies, searches, edits, hashes and parses NUL-terminated texts, and turns durations and
 * QVariant values into text. Most text routines are written once as a template on the character
 * type, and the public char and char16_t overloads only forward to it, so a change in a template
 * reaches both widths. Durations are formatted in 8 bits first and then widened for the other
 * forms. The QVariant pair must keep one stream version and one layout, because the reader
 * inspects the type id before it lets Qt build a value.
 */
#include "core/text/StringUtilities.h"

#include "core/files/CStringRoutines.h"
#include "core/runtime/MemoryAllocation.h"
#include "core/runtime/PlatformServices.h"
#include "core/runtime/TMemoryStream.h"
#include "core/text/NumberFormatting.h"
#include "core/text/QStringUtilities.h"
#include "core/text/TStringPattern.h"
#include "core/text/UnitCase.h"
#include "core/text/WordRoutines.h"

#include <QBitArray>
#include <QBuffer>
#include <QByteArray>
#include <QDataStream>
#include <QStringList>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
template<class T> size_t Length(T const* text)
{
  return std::char_traits<T>::length(text);
}

// The set's own terminator ends the loop, so a NUL never counts as a member.
template<class T> bool InSet(T c, T const* set)
{
  for (; *set; ++set)
    if (*set == c)
      return true;
  return false;
}

// A null src gives an empty text, and a capacity of 0 leaves dst untouched. With capacity 4,
// "hello" is cut to "hel" plus the terminator.
template<class T> T* StrcpyImpl(T* dst, T const* src, unsigned capacity, bool zeroFill)
{
  if (capacity == 0)
    return dst;
  size_t n = src ? Length(src) : 0;
  if (n > capacity - 1)
    n = capacity - 1;
  // memmove lets src and dst overlap, as when a text is shifted within its own buffer.
  if (n)
    std::memmove(dst, src, n * sizeof(T));
  // The cleared range starts at dst[n], so it includes the terminator and no separate write is
  // needed.
  if (zeroFill)
    FastZeroEx(dst + n, static_cast<int>((capacity - n) * sizeof(T)));
  else
    dst[n] = 0;
  return dst;
}

// Returns the address of the new terminator, so the next piece can be appended there without
// measuring again. There is no capacity argument: dst must have room for the whole of src and its
// NUL.
template<class T> T* StrcpyExImpl(T* dst, T const* src)
{
  size_t const n = Length(src);
  std::memmove(dst, src, (n + 1) * sizeof(T));
  return dst + n;
}

// Returns the units copied, without the terminator. src is not searched for a NUL, so count units,
// or capacity - 1 if that is less, must be readable; a negative count gives an empty text.
template<class T> int MakeStringImpl(T* dst, int capacity, T const* src, int count)
{
  if (capacity < 1)
    return 0;
  int n = count < capacity - 1 ? count : capacity - 1;
  if (n < 0)
    n = 0;
  if (n)
    std::memmove(dst, src, static_cast<size_t>(n) * sizeof(T));
  dst[n] = 0;
  return n;
}

// The caller owns the copy and releases it with delete[]. A null src gives an empty text, not
// null.
template<class T> T* StrnewdupImpl(T const* src)
{
  size_t const n = src ? Length(src) : 0;
  T* copy = new T[n + 1];
  if (n)
    std::memcpy(copy, src, n * sizeof(T));
  copy[n] = 0;
  return copy;
}

// The loop steps on before it tests again, so even a replacement of 0 doesn't stop it: "a;b" can
// be split into two texts in place.
template<class T> int ReplaceCharImpl(T* text, T from, T to)
{
  int n = 0;
  for (; *text; ++text)
    if (*text == from)
    {
      *text = to;
      ++n;
    }
  return n;
}

template<class T> int ReplaceCharsImpl(T* text, T const* set, T c)
{
  int n = 0;
  for (; *set; ++set)
    n += ReplaceCharImpl(text, *set, c);
  return n;
}

template<class T> void InverseImpl(T* text)
{
  size_t const n = Length(text);
  // j is one past the right-hand unit. With "abc" the ends are swapped at i = 0, j = 3, then 2 < 2
  // ends the loop with the middle unit in place. Writing the test as i + 1 < j also avoids taking
  // 1 from an unsigned 0 for an empty text.
  for (size_t i = 0, j = n; i + 1 < j; ++i, --j)
  {
    T const c = text[i];
    text[i] = text[j - 1];
    text[j - 1] = c;
  }
}

template<class T> int CountCharImpl(T const* text, T c)
{
  int n = 0;
  for (; *text; ++text)
    n += *text == c;
  return n;
}

// Matches don't overlap, because the search goes on after the whole match: "aaaa" holds "aa"
// twice, not three times.
template<class T> int CountSubStringsImpl(T const* text, T const* pattern)
{
  size_t const m = Length(pattern);
  if (m == 0)
    return 0;
  int n = 0;
  for (T const* p = text; *p;)
  {
    if (*p == pattern[0] && std::char_traits<T>::compare(p, pattern, m) == 0)
    {
      ++n;
      p += m;
    }
    else
    {
      ++p;
    }
  }
  return n;
}

template<class T> int FindLastOfImpl(T const* text, T const* set)
{
  int last = -1;
  for (int i = 0; text[i]; ++i)
    if (InSet(text[i], set))
      last = i;
  return last;
}

// Returns a pointer into text, copying nothing, so the end of the trimmed part is known only from
// *length. The bits 1 and 4 have the values of ETrimLeading and ETrimTrailing. For "  ab " with a
// set of one space and flags 5, first is 2, end is 4 and the length is 2. The loops stop where
// first meets end, so a text made up of set characters gives length 0.
template<class T>
T const* FindTrimmedImpl(T const* text, int textLength, int* length, T const* set, int flags)
{
  int first = 0;
  int end = textLength;
  if (flags & 1)
    while (first < end && InSet(text[first], set))
      ++first;
  if (flags & 4)
    while (end > first && InSet(text[end - 1], set))
      --end;
  if (length)
    *length = end - first;
  return text + first;
}

template<class T> bool IsDigit(T c)
{
  return c >= T('0') && c <= T('9');
}

// Collects runs of digits only: a minus sign is skipped like any other character, so "a12b-3"
// gives 12 and 3. The TVector form below does read the sign.
template<class T> int* StringToIntVectorImpl(T const* text, int* count)
{
  // ENoAutoDelete leaves the buffer alive after the stream is gone, since it is returned to the
  // caller.
  TOutputMemoryStream stream(80, ENoAutoDelete, ELittleEndian);
  stream.Reserve(80);
  int n = 0;
  for (T const* p = text; *p;)
  {
    if (!IsDigit(*p))
    {
      ++p;
      continue;
    }
    long long value = 0;
    for (; IsDigit(*p); ++p)
      if (value <= INT_MAX)
        value = value * 10 + (*p - T('0'));
    int const v = value > INT_MAX ? INT_MAX : static_cast<int>(value);
    stream.WriteData(&v, sizeof(v));
    ++n;
  }
  // count may be null when the caller doesn't need the number of values.
  if (count)
    *count = n;
  return reinterpret_cast<int*>(stream.m_start);
}

long ToLong(char const* text)
{
  return std::strtol(text, nullptr, 10);
}
long ToLong(char16_t const* text)
{
  return Gwcstol(text, nullptr, 10);
}

// The matches of the pattern template "-?[0-9]+", left to right.
template<class T> int StringToIntVectorImpl(T const* text, TVector<int>& values)
{
  static T const kNumber[] = {'-', '?', '[', '0', '-', '9', ']', '+', 0};
  values.Clear();
  TStringPattern<T> const pattern(kNumber, true);
  // The length is taken once; the loop then moves past each match, and since n is above 0 there,
  // it must end.
  int const length = static_cast<int>(Length(text));
  for (int i = 0; i < length;)
  {
    int at = i;
    int const n =
        pattern.FindM(&at, text, i, TStringPattern<T>::eMatchForward, eAnyPosition, nullptr, nullptr);
    if (n <= 0)
      break;
    // The conversion stops by itself at the first character after the digits, so the match needs
    // no terminator of its own.
    long const v = ToLong(text + at);
    // long can be wider than int, so values outside the int range are clamped to its nearest end.
    values.Append(v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : static_cast<int>(v)));
    i = at + n;
  }
  return values.GetCount();
}

template<class T> TString<T> StringFromIntVectorImpl(int const* values, int count, T separator)
{
  TString<T> out;
  for (int i = 0; i < count; ++i)
  {
    // The longest value, -2147483648, takes 11 characters and a terminator.
    T number[16];
    int const n = IntToString<T>(values[i], number, 0, 0);
    if (i)
      out.Append(separator, 1);
    out.Append(number, static_cast<unsigned>(n));
  }
  return out;
}

// The byte is sign-extended whether or not the platform's char is signed, so 0xE9 adds 0xFFFFFFE9
// everywhere. The 16-bit overload adds the plain value, so equal ASCII texts hash alike in both
// widths, but this doesn't hold for units above 0x7F.
uint32_t HashUnit(char c)
{
  return static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
}
uint32_t HashUnit(char16_t c)
{
  return static_cast<uint32_t>(c);
}

// The result lies in 0 to modulus - 1; an empty text, a negative length or a modulus of 0 gives 0.
// For "ab" h goes from 97 to 97 * 16 + 98 = 1650, so modulus 100 gives 50. Tables or files that
// keep these values depend on each step staying as it is.
template<class T> unsigned GetHashValueImpl(T const* text, int length, unsigned modulus, bool caseSensitive)
{
  if (length <= 0)
    return 0;
  uint32_t h = 0;
  for (int i = 0; i < length; ++i)
  {
    T const c = caseSensitive ? text[i] : ToUpperUnit(text[i]);
    h = (h << 4) + HashUnit(c);
    // The top four bits are folded back into bits 4 to 7 and then cleared, so h fits in 28 bits
    // and the next shift loses nothing.
    uint32_t const g = h & 0xF0000000u;
    if (g)
      h ^= g >> 24;
    h &= ~g;
  }
  return h % (modulus ? modulus : 1u);
}

// The 8-bit duration text, always shorter than kMillisecondsTextCapacity.
void FormatMilliseconds(char* out, int milliseconds)
{
  if (milliseconds == 0)
  {
    Sprintf(out, kMillisecondsTextCapacity, "0 ms");
    return;
  }
  char* p = out;
  char* const end = out + kMillisecondsTextCapacity;
  // Widened before the sign is changed, since -INT_MIN doesn't fit in an int.
  long long m = milliseconds;
  if (m < 0)
  {
    p += Sprintf(p, static_cast<size_t>(end - p), "-");
    m = -m;
  }
  // From 10 seconds on the text shows whole seconds, so half a second is added to round. This
  // comes before the split so that the carry reaches the minutes: 59600 becomes 60100 and prints
  // "1 mn 0 s". Shorter times are cut to tenths: 1299 prints "1.2 s".
  long long t = m >= 10000 ? m + 500 : m;
  bool const hours = t >= 3600000;
  if (hours)
  {
    p += Sprintf(p, static_cast<size_t>(end - p), "%lld h", t / 3600000);
    t %= 3600000;
  }
  // Tested on what the hours left, so zero minutes are omitted: 3605000 prints "1 h 5 s".
  bool const minutes = t >= 60000;
  if (minutes)
  {
    p += Sprintf(p, static_cast<size_t>(end - p), hours ? " %lld mn" : "%lld mn", t / 60000);
    t %= 60000;
  }
  if (hours || minutes)
    p += Sprintf(p, static_cast<size_t>(end - p), " ");
  // Tests m, not the rounded t, so the choice of format agrees with the choice of rounding above.
  if (m <= 9999)
    Sprintf(p, static_cast<size_t>(end - p), "%lld.%lld s", t / 1000, (t % 1000) / 100);
  else
    Sprintf(p, static_cast<size_t>(end - p), "%lld s", t / 1000);
}
} // namespace

char* Strcpy(char* dst, char const* src, unsigned capacity, bool zeroFill)
{
  return StrcpyImpl(dst, src, capacity, zeroFill);
}
char16_t* Strcpy(char16_t* dst, char16_t const* src, unsigned capacity, bool zeroFill)
{
  return StrcpyImpl(dst, src, capacity, zeroFill);
}
char* StrcpyEx(char* dst, char const* src)
{
  return StrcpyExImpl(dst, src);
}
char16_t* StrcpyEx(char16_t* dst, char16_t const* src)
{
  return StrcpyExImpl(dst, src);
}
// Returns the new end, like StrcpyEx; dst must already be terminated and have room for both texts.
char* StrcatEx(char* dst, char const* src)
{
  return StrcpyExImpl(dst + Length(dst), src);
}
char16_t* StrcatEx(char16_t* dst, char16_t const* src)
{
  return StrcpyExImpl(dst + Length(dst), src);
}
int MakeString(char* dst, int capacity, char const* src, int count)
{
  return MakeStringImpl(dst, capacity, src, count);
}
int MakeString(char16_t* dst, int capacity, char16_t const* src, int count)
{
  return MakeStringImpl(dst, capacity, src, count);
}
char* Strnewdup(char const* src)
{
  return StrnewdupImpl(src);
}
char16_t* Strnewdup(char16_t const* src)
{
  return StrnewdupImpl(src);
}

int ReplaceChars(char* text, char const* set, char c)
{
  return ReplaceCharsImpl(text, set, c);
}
int ReplaceChars(char16_t* text, char16_t const* set, char16_t c)
{
  return ReplaceCharsImpl(text, set, c);
}
int ReplaceChar(char* text, char from, char to)
{
  return ReplaceCharImpl(text, from, to);
}
int ReplaceChar(char16_t* text, char16_t from, char16_t to)
{
  return ReplaceCharImpl(text, from, to);
}
void Inverse(char* text)
{
  InverseImpl(text);
}
void Inverse(char16_t* text)
{
  InverseImpl(text);
}
int CountChar(char const* text, char c)
{
  return CountCharImpl(text, c);
}
int CountChar(char16_t const* text, char16_t c)
{
  return CountCharImpl(text, c);
}
int CountSubStrings(char const* text, char const* pattern)
{
  return CountSubStringsImpl(text, pattern);
}
int CountSubStrings(char16_t const* text, char16_t const* pattern)
{
  return CountSubStringsImpl(text, pattern);
}

bool AreEqual(char const* a, char const* b, bool caseSensitive)
{
  return (caseSensitive ? std::strcmp(a, b) : Stricmp(a, b)) == 0;
}
bool AreEqual(char16_t const* a, char16_t const* b, bool caseSensitive)
{
  return (caseSensitive ? Gwcscmp(a, b) : Stricmp(a, b)) == 0;
}
int Compare(char const* a, char const* b, bool caseSensitive)
{
  return caseSensitive ? std::strcmp(a, b) : Stricmp(a, b);
}
int Compare(char16_t const* a, char16_t const* b, bool caseSensitive)
{
  return caseSensitive ? Gwcscmp(a, b) : Stricmp(a, b);
}
int FindLastOf(char const* text, char const* set)
{
  return FindLastOfImpl(text, set);
}
int FindLastOf(char16_t const* text, char16_t const* set)
{
  return FindLastOfImpl(text, set);
}
char const* FindTrimmedSubString(char const* text, int* length, char const* set, int flags)
{
  return FindTrimmedImpl(text, static_cast<int>(Length(text)), length, set, flags);
}
char16_t const* FindTrimmedSubString(char16_t const* text, int* length, char16_t const* set, int flags)
{
  return FindTrimmedImpl(text, static_cast<int>(Length(text)), length, set, flags);
}
// Takes the length from the caller, so text may be a slice with no terminator.
char const* FindTrimmedSubString(char const* text, int textLength, int* length, char const* set, int flags)
{
  return FindTrimmedImpl(text, textLength, length, set, flags);
}
char16_t const* FindTrimmedSubString(char16_t const* text, int textLength, int* length, char16_t const* set,
                                     int flags)
{
  return FindTrimmedImpl(text, textLength, length, set, flags);
}
// Control characters below 0x20 are refused too, so a text with a tab or line feed gives false.
// 0x7F is accepted, and an empty text gives true.
bool IsPureAscii(char const* text)
{
  for (; *text; ++text)
  {
    unsigned char const c = static_cast<unsigned char>(*text);
    if (c < 0x20 || c > 0x7F)
      return false;
  }
  return true;
}

int* StringToIntVector(char const* text, int* count)
{
  return StringToIntVectorImpl(text, count);
}
int* StringToIntVector(char16_t const* text, int* count)
{
  return StringToIntVectorImpl(text, count);
}
int StringToIntVector(char const* text, TVector<int>& values)
{
  return StringToIntVectorImpl(text, values);
}
int StringToIntVector(char16_t const* text, TVector<int>& values)
{
  return StringToIntVectorImpl(text, values);
}
TString<char> StringFromIntVector(int const* values, int count, char separator)
{
  return StringFromIntVectorImpl(values, count, separator);
}
TString<char16_t> StringFromIntVector(int const* values, int count, char16_t separator)
{
  return StringFromIntVectorImpl(values, count, separator);
}

unsigned GetHashValue(char const* text, int length, unsigned modulus, bool caseSensitive)
{
  return GetHashValueImpl(text, length, modulus, caseSensitive);
}
unsigned GetHashValue(char16_t const* text, int length, unsigned modulus, bool caseSensitive)
{
  return GetHashValueImpl(text, length, modulus, caseSensitive);
}

// out must have room for kMillisecondsTextCapacity units, as that is the limit given to the
// formatter.
void StringFromMilliseconds(char* out, int milliseconds)
{
  FormatMilliseconds(out, milliseconds);
}

void StringFromMilliseconds(char16_t* out, int milliseconds)
{
  char text[kMillisecondsTextCapacity];
  FormatMilliseconds(text, milliseconds);
  int i = 0;
  // The formatter writes ASCII only, so widening byte by byte is exact and the same capacity is
  // enough.
  for (; text[i]; ++i)
    out[i] = static_cast<char16_t>(static_cast<unsigned char>(text[i]));
  out[i] = 0;
}

QString StringFromMilliseconds(int milliseconds)
{
  char16_t text[kMillisecondsTextCapacity];
  StringFromMilliseconds(text, milliseconds);
  return QString::fromUtf16(text);
}

QString CopyWithEscapedAmpersand(QString const& text)
{
  QString copy(text);
  copy.replace(g_ampersand, g_dualAmpersand);
  return copy;
}

QString RemoveAmpersandSmart(QString const& text)
{
  if (!text.contains(g_ampersand))
    return text;
  static QString const kPlaceholder(QStringLiteral("~~"));
  QString s(text);
  // Doubled ampersands are parked as the placeholder before the single ones are removed, then come
  // back as one. With "&" and "&&" as the two constants, "&Save && Exit" becomes "Save & Exit"; in
  // another order the doubled ones would be lost.
  bool const dual = s.contains(g_dualAmpersand);
  if (dual)
    s.replace(g_dualAmpersand, kPlaceholder);
  s.remove(g_ampersand);
  if (dual)
    s.replace(kPlaceholder, g_ampersand);
  return s;
}

namespace
{
// The stream form stored texts were written in; fixed, so that a newer Qt reads and writes the same.
constexpr QDataStream::Version kVariantStreamVersion = QDataStream::Qt_5_6;

// Types whose stream form holds only their own plain data: reading them cannot build anything else.
bool IsStoredValueType(quint32 type)
{
  switch (type)
  {
  // An invalid QVariant is stored with this id and no other content that matters, so it can be
  // read back as one.
  case QMetaType::UnknownType:
  case QMetaType::Bool:
  case QMetaType::Int:
  case QMetaType::UInt:
  case QMetaType::LongLong:
  case QMetaType::ULongLong:
  case QMetaType::Double:
  case QMetaType::Float:
  case QMetaType::QChar:
  case QMetaType::QString:
  case QMetaType::QByteArray:
  case QMetaType::QStringList:
  case QMetaType::QDate:
  case QMetaType::QTime:
  case QMetaType::QDateTime:
  case QMetaType::QUrl:
  case QMetaType::QUuid:
  case QMetaType::QPoint:
  case QMetaType::QPointF:
  case QMetaType::QSize:
  case QMetaType::QSizeF:
  case QMetaType::QRect:
  case QMetaType::QRectF:
  case QMetaType::QLine:
  case QMetaType::QLineF:
    return true;
  // Lists and maps of variants end up here too, since their elements could be of types not listed
  // above.
  default:
    return false;
  }
}

// Qt reserves room for a list's stated count before reading it: read the strings one by one so that
// a damaged count costs nothing.
QVariant ReadStringList(QDataStream& in)
{
  // The caller has already read the type id; next come the variant's null flag and the list's
  // count. The flag is read only to move past it.
  qint8 isNull = 0;
  quint32 n = 0;
  in >> isNull >> n;
  QStringList list;
  // The status is tested in each round, so a count larger than the data ends the loop at the first
  // failed read.
  for (quint32 i = 0; i < n && in.status() == QDataStream::Ok; ++i)
  {
    QString s;
    in >> s;
    if (in.status() == QDataStream::Ok)
      list.append(s);
  }
  if (in.status() != QDataStream::Ok)
    return QVariant();
  return QVariant(list);
}
} // namespace

// Writes the type id, the null flag and the value, then encodes them as Base64: an int takes 4 + 1
// + 4 = 9 bytes and so 12 characters. A type that IsStoredValueType doesn't list is written here
// but is not read back by QVariantFromString.
TString<char> AStringFromVariant(QVariant const& value)
{
  QByteArray bytes;
  {
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(kVariantStreamVersion);
    out << value;
  }
  return TString<char>(bytes.toBase64());
}

// An invalid QVariant is returned for null, empty, damaged or refused input, and also for a stored
// invalid value, so the caller can't tell these apart.
QVariant QVariantFromString(char const* text)
{
  if (!text || !*text)
    return QVariant();
  QByteArray const bytes = QByteArray::fromBase64(QByteArray(text));
  // The type id alone takes 4 bytes.
  if (bytes.size() < 4)
    return QVariant();
  QDataStream in(bytes);
  in.setVersion(kVariantStreamVersion);
  quint32 type = 0;
  in >> type;
  // The id is checked before Qt reads the value, because reading a variant creates an object of
  // whatever type the id names.
  if (in.status() != QDataStream::Ok || !IsStoredValueType(type))
    return QVariant();
  if (type == QMetaType::QStringList)
    return ReadStringList(in);
  // Qt's operator reads the type id itself, so the stream goes back to the start.
  in.device()->seek(0);
  QVariant value;
  in >> value;
  if (in.status() != QDataStream::Ok)
    return QVariant();
  return value;
}
