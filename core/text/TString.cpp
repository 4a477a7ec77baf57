/*
 * Builds, shares, grows and converts the buffers behind both string widths. New text enters
 * through RawAssign, Set or ConvertBytes, while InsertMemoryGeneral, EnsureBufferSize and SetEnd
 * get an unshared buffer through MakePrivate before they write. Strings made from a null text, and
 * cleared ones, share one static empty buffer. RawAssign and ConvertBytes overwrite m_text without
 * releasing it, so they may run only on a string that holds no buffer. Lengths count units and
 * capacities count bytes; the size helpers convert between them and throw before an int can
 * overflow.
 */
#include "core/text/TString.h"

#include "core/text/UnicodeConversion.h"

#include <climits>
#include <cstdint>
#include <string>

namespace
{
char16_t const s_nullWcharText[4] = {0, 0, 0, 0};

// Lengths and capacities are 32-bit; a text too large for that is treated like running out of memory.
[[noreturn]] void ThrowTooLarge()
{
  // The exception is a plain int, so a handler for std::exception does not catch it.
  throw 0;
}

template<class T> int CheckedCapacity(long long units)
{
  long long bytes = units * static_cast<long long>(sizeof(T));
  // Rounding up adds at most 7, so this bound keeps the result within int. Six char16_t units are
  // 12 bytes and give a capacity of 16.
  if (bytes > INT_MAX - 7)
    ThrowTooLarge();
  return TString<T>::RoundBufferSize(static_cast<int>(bytes));
}

// Capacity for n units and a terminator.
template<class T> int ExactCapacity(long long n)
{
  return CheckedCapacity<T>(n + 1);
}

// Capacity after inserting into a string of oldLength units so that it holds newLength units:
// a tenth of the old length as slack; UTF-16 rounds the unit count to a multiple of 8 units.
template<class T> int GrownCapacity(long long oldLength, long long newLength)
{
  // Inserting 5 units into 20 asks for 25 + 2 + 1 = 28 units, rounded to 32: 32 bytes for char, 64
  // for char16_t.
  long long units = newLength + oldLength / 10 + 1;
  if (units > INT_MAX - 7)
    ThrowTooLarge();
  long long capacity =
      TString<T>::RoundBufferSize(static_cast<int>(units)) * static_cast<long long>(sizeof(T));
  if (capacity > INT_MAX)
    ThrowTooLarge();
  return static_cast<int>(capacity);
}

template<class T> int TextLength(T const* text)
{
  size_t const n = std::char_traits<T>::length(text);
  if (n > static_cast<size_t>(INT_MAX))
    ThrowTooLarge();
  return static_cast<int>(n);
}

template<class T> T* TextOf(TStringRef* ref)
{
  return static_cast<T*>(ref->Text());
}
} // namespace

char16_t const* const g_nullWchar = s_nullWcharText;

// The empty buffer starts with one reference: the one held by s_null, which is never released.
template<class T> typename TString<T>::TEmptyBuffer TString<T>::s_empty = {{0, 8, 1}, {}};
// Stays null until null() runs. Sharing the empty buffer does not depend on it, since ShareEmpty
// uses s_empty directly.
template<class T> TString<T>* TString<T>::s_null = nullptr;

template<class T> T* TString<T>::Allocate(int capacity)
{
  // The capacity leaves out the header: a capacity of 16 requests 28 bytes.
  TStringRef* ref =
      static_cast<TStringRef*>(malloc_ex(sizeof(TStringRef) + static_cast<unsigned long>(capacity)));
  ref->m_length = 0;
  ref->m_capacity = capacity;
  // Relaxed order is enough because no other thread can know this buffer yet.
  __atomic_store_n(&ref->m_refCount, 1, __ATOMIC_RELAXED);
  T* text = TextOf<T>(ref);
  text[0] = 0;
  return text;
}

// A shared buffer is copied, an unshared one is resized in place, and an unshared one that already
// has the requested capacity is left alone. The static empty buffer must never reach realloc_ex:
// its own reference plus that of the string using it makes the count at least 2, which selects the
// copy.
template<class T> void TString<T>::MakePrivate(int capacity)
{
  TStringRef* ref = GetStringRef();
  int const needed = ExactCapacity<T>(ref->m_length);
  if (capacity < needed)
    capacity = needed;
  if (ref->GetRefCount() >= 2)
  {
    T* text = Allocate(capacity);
    TStringRef* copy = RefOf(text);
    // The smaller capacity keeps both the read and the write in bounds. Whole buffers are copied,
    // not just m_length units, so units beyond the recorded length survive as well.
    int const bytes = capacity < ref->m_capacity ? capacity : ref->m_capacity;
    std::memcpy(text, m_text, static_cast<size_t>(bytes));
    copy->m_length = ref->m_length;
    text[ref->m_length] = 0;
    T* old = m_text;
    m_text = text;
    // Must come after the last use of ref: if other threads have dropped their references since
    // the count was read, this call frees the old buffer.
    Release(old);
  }
  else if (capacity != ref->m_capacity)
  {
    // The block may move, so both ref and m_text have to be taken from the result.
    ref =
        static_cast<TStringRef*>(realloc_ex(ref, sizeof(TStringRef) + static_cast<unsigned long>(capacity)));
    ref->m_capacity = capacity;
    m_text = TextOf<T>(ref);
  }
}

template<class T> void TString<T>::RawAssign(T const* text, unsigned n)
{
  if (n > static_cast<unsigned>(INT_MAX))
    ThrowTooLarge();
  T* buffer = Allocate(ExactCapacity<T>(n));
  // With n of 0 the source is not touched and may be null.
  if (n)
    std::memcpy(buffer, text, n * sizeof(T));
  buffer[n] = 0;
  RefOf(buffer)->m_length = static_cast<int32_t>(n);
  m_text = buffer;
}

template<class T> TString<T>::TString(T const* text)
{
  if (!text)
    ShareEmpty();
  else
    RawAssign(text, static_cast<unsigned>(TextLength(text)));
}

template<class T> TString<T>::TString(T const* text, length_t n)
{
  RawAssign(text, n > 0 ? static_cast<unsigned>(n) : 0u);
}

template<class T> TString<T>::TString(T const* text, offset_t o, length_t n)
{
  RawAssign(text + o, n > 0 ? static_cast<unsigned>(n) : 0u);
}

template<class T> TString<T>::TString(bool deep, TString const& s)
{
  if (deep)
  {
    RawAssign(s.m_text, static_cast<unsigned>(s.GetLength()));
  }
  else
  {
    m_text = s.m_text;
    GetStringRef()->AddRef();
  }
}

template<class T> TString<T>::TString(TString const& s, offset_t o, length_t n)
{
  int const length = s.GetLength();
  // A negative offset becomes 0 without shortening n. From a string of 10 units, offset 7 and n 5
  // give the 3 units that remain; a negative n gives none.
  int const from = o < 0 ? 0 : static_cast<int>(o);
  if (from >= length)
  {
    RawAssign(s.m_text, 0);
    return;
  }
  int count = length - from;
  if (n < count)
    count = n;
  if (count < 0)
    count = 0;
  RawAssign(s.m_text + from, static_cast<unsigned>(count));
}

template<class T> TString<T>::TString(length_t n)
{
  // Only reserves room: the length stays 0. A negative n yields 0 units, which still rounds to the
  // minimum of 8 bytes.
  m_text = Allocate(ExactCapacity<T>(n < 0 ? -1 : static_cast<long long>(n)));
}

template<class T> TString<T>::TString(T c, count_t n)
{
  int const count = n > 0 ? static_cast<int>(n) : 0;
  m_text = Allocate(ExactCapacity<T>(count));
  for (int i = 0; i < count; ++i)
    m_text[i] = c;
  m_text[count] = 0;
  GetStringRef()->m_length = count;
}

template<class T> TString<T>::TString(T const* a, T const* b)
{
  if (!a && !b)
  {
    ShareEmpty();
    return;
  }
  if (!a || !b)
  {
    T const* text = a ? a : b;
    RawAssign(text, static_cast<unsigned>(TextLength(text)));
    return;
  }
  RawAssign(a, static_cast<unsigned>(TextLength(a)));
  InsertMemory(GetLength(), b, TextLength(b));
}

template<class T> TString<T>::TString(TOther const* text)
{
  if (!text)
    ShareEmpty();
  else
    ConvertBytes(text, TextLength(text));
}

template<class T> TString<T>::TString(TOther const* text, length_t n)
{
  ConvertBytes(text, n > 0 ? static_cast<int>(n) : 0);
}

template<class T> TString<T>* TString<T>::New(T const* text)
{
  InitStringLib(T());
  return new TString(text);
}

template<class T> TString<T>* TString<T>::null()
{
  // A function-local static is initialised once even when threads race here, so the initial
  // reference is adopted only once.
  static TString* const owner = []
  {
    // Adopts the reference the empty buffer was created with.
    s_null = new TString(&s_empty.m_ref);
    return s_null;
  }();
  return owner;
}

template<class T> void TString<T>::InitStringLib(T)
{
  null();
}

template<class T> void TString<T>::InitStringLibReal(T)
{
  null();
}

template<class T> TString<T>& TString<T>::operator=(T const* text)
{
  if (!text || !*text)
    return Clear();
  // Copying before the old buffer is released lets text point into this very string.
  TString copy(text);
  *this = copy;
  return *this;
}

template<class T> TString<T>& TString<T>::Clear()
{
  if (m_text != EmptyText())
  {
    T* old = m_text;
    ShareEmpty();
    // A string built from a null TSubString has no buffer to release.
    if (old)
      Release(old);
  }
  return *this;
}

template<class T> TString<T>& TString<T>::Set(T const* text, int n)
{
  if (n <= 0 || !text)
    return Clear();
  // Sized as an insertion into an empty string of capacity 8.
  int const capacity =
      static_cast<long long>(n) * static_cast<long long>(sizeof(T)) >= 8 ? GrownCapacity<T>(0, n) : 8;
  // Up to 7 char or 3 char16_t units fit in 8 bytes with their terminator; 4 char16_t units
  // already take 16. The old buffer is released last, so text may lie inside it.
  T* buffer = Allocate(capacity);
  std::memcpy(buffer, text, static_cast<size_t>(n) * sizeof(T));
  buffer[n] = 0;
  RefOf(buffer)->m_length = n;
  T* old = m_text;
  m_text = buffer;
  if (old)
    Release(old);
  return *this;
}

template<class T> void TString<T>::InsertMemoryGeneral(int position, T const* units, int count)
{
  if (count <= 0 || !units)
    return;
  TStringRef* ref = GetStringRef();
  int const length = ref->m_length;
  if (position < 0)
    position = 0;
  if (position > length)
    position = length;

  // Units taken from this very buffer would move or vanish when it grows: copy them first.
  TString<T> keep(TSubString<T>{nullptr});
  // Compared as integers, because ordering pointers into unrelated buffers is not defined by the
  // language.
  uintptr_t const source = reinterpret_cast<uintptr_t>(units);
  uintptr_t const begin = reinterpret_cast<uintptr_t>(m_text);
  if (source >= begin && source < begin + static_cast<uintptr_t>(ref->m_capacity))
  {
    keep.RawAssign(units, static_cast<unsigned>(count));
    units = keep.m_text;
  }

  long long const newLength = static_cast<long long>(length) + count;
  if (newLength > INT_MAX - 8)
    ThrowTooLarge();
  // Equality must grow too, since the terminator needs room: in 8 bytes, 7 char units fit but 8 do
  // not.
  if (newLength * static_cast<long long>(sizeof(T)) >= ref->m_capacity)
    MakePrivate(GrownCapacity<T>(length, newLength));
  else
    CopyBeforeWrite();

  // Read m_text only now; the step above may have replaced the buffer, and ref with it.
  T* const at = m_text + position;
  // The extra unit moves the terminator along. Inserting 2 units at 1 into "abcd" shifts "bcd" and
  // its NUL from index 1 to 3. The ranges can overlap, hence memmove.
  std::memmove(at + count, at, static_cast<size_t>(length - position + 1) * sizeof(T));
  std::memcpy(at, units, static_cast<size_t>(count) * sizeof(T));
  GetStringRef()->m_length = static_cast<int32_t>(newLength);
}

template<class T> void TString<T>::EnsureBufferSize(unsigned n)
{
  // Either branch leaves the buffer unshared and the length unchanged; after writing through
  // Buffer(), SetEnd records the new length.
  int const capacity = ExactCapacity<T>(static_cast<long long>(n));
  if (GetStringRef()->m_capacity >= capacity)
    CopyBeforeWrite();
  else
    MakePrivate(capacity);
}

template<class T> void TString<T>::SetEnd(int n)
{
  TStringRef* ref = GetStringRef();
  int const units = ref->m_capacity / static_cast<int>(sizeof(T));
  if (n < 0)
  {
    CopyBeforeWrite();
    int length = 0;
    // Stops one unit short of the capacity so that the terminator written next stays inside the
    // buffer.
    while (length < units - 1 && m_text[length])
      ++length;
    m_text[length] = 0;
    GetStringRef()->m_length = length;
  }
  else if (static_cast<long long>(n) + 1 <= units)
  {
    // An n that leaves no room for the terminator is ignored. With 16 bytes of char16_t, 7 is the
    // largest accepted value.
    CopyBeforeWrite();
    m_text[n] = 0;
    GetStringRef()->m_length = n;
  }
}

template<class T> void TString<T>::DuplicateBuffer(unsigned n)
{
  int capacity = GetStringRef()->m_capacity;
  // Both 0 and the largest unsigned value mean "keep the present capacity"; a smaller n never
  // shrinks it.
  if (n != 0 && n != static_cast<unsigned>(-1))
  {
    int const wanted = ExactCapacity<T>(static_cast<long long>(n));
    if (wanted > capacity)
      capacity = wanted;
  }
  if (capacity < 8)
    capacity = 8;
  if (GetStringRef()->GetRefCount() >= 2 || capacity != GetStringRef()->m_capacity)
    MakePrivate(capacity);
}

template<class T> void TString<T>::ReallocBuffer(int n)
{
  // Here n includes the terminator, unlike in EnsureBufferSize. It may shrink the buffer, but
  // MakePrivate raises a size too small for the current text.
  MakePrivate(CheckedCapacity<T>(n));
}

template<class T> TString<T>& TString<T>::FreeUnusedMemory()
{
  int const needed = ExactCapacity<T>(GetLength());
  // A shared buffer with slack is left to its other holders, and this string gets an exact copy.
  // The static empty buffer has no slack, so it stays shared.
  if (GetStringRef()->m_capacity > needed)
    MakePrivate(needed);
  return *this;
}

template<class T> int TString<T>::ConvertBytes(void const* source, int n)
{
  if (n < 0)
    n = 0;
  if constexpr (std::is_same<T, char16_t>::value)
  {
    // Measure first, so that the one allocation is exact.
    unsigned char const* bytes = static_cast<unsigned char const*>(source);
    int measured = 0;
    bool const valid = n == 0 || ConvertUTF8toUTF16(bytes, bytes + n, nullptr, nullptr, lenientConversion,
                                                    &measured) == conversionOK;
    // The fallback writes at most one unit per source unit, so n is enough room when measuring
    // fails.
    int const length = valid ? measured : n;
    T* buffer = Allocate(ExactCapacity<T>(length));
    int written = 0;
    if (n > 0 && valid)
    {
      unsigned short* target = reinterpret_cast<unsigned short*>(buffer);
      DecodeMeasuredUTF8toUTF16(bytes, bytes + n, target, target + length);
      written = length;
    }
    else
    {
      // Not UTF-8: read the bytes as ISO 8859-1.
      while (written < n && bytes[written])
      {
        // The bytes are unsigned, so 0xE9 widens to 0x00E9 without sign extension.
        buffer[written] = bytes[written];
        ++written;
      }
    }
    buffer[written] = 0;
    RefOf(buffer)->m_length = written;
    m_text = buffer;
    return written;
  }
  else
  {
    unsigned short const* units = static_cast<unsigned short const*>(source);
    int measured = 0;
    bool const valid = n == 0 || ConvertUTF16toUTF8(units, units + n, nullptr, nullptr, lenientConversion,
                                                    &measured) == conversionOK;
    int const length = valid ? measured : n;
    T* buffer = Allocate(ExactCapacity<T>(length));
    int written = 0;
    if (n > 0 && valid)
    {
      unsigned char* target = reinterpret_cast<unsigned char*>(buffer);
      ConvertUTF16toUTF8(units, units + n, target, target + length, lenientConversion, nullptr);
      written = length;
    }
    else
    {
      // Tests the low byte, not the whole unit: 0x0100 would narrow to NUL and so ends the text,
      // while 0x20AC is kept as 0xAC.
      while (written < n && (units[written] & 0xFF))
      {
        buffer[written] = static_cast<char>(units[written] & 0xFF);
        ++written;
      }
    }
    buffer[written] = 0;
    RefOf(buffer)->m_length = written;
    m_text = buffer;
    return written;
  }
}

// The same width shares the buffer. The other width is converted from the NUL-terminated text, so
// units after an embedded NUL are lost; to_wstr works alike.
template<class T> TString<char> TString<T>::to_astr() const
{
  if constexpr (std::is_same<T, char>::value)
    return *this;
  else
    return TString<char>(m_text);
}

template<class T> TString<char16_t> TString<T>::to_wstr() const
{
  if constexpr (std::is_same<T, char16_t>::value)
    return *this;
  else
    return TString<char16_t>(m_text);
}

template<class T> QString TString<T>::qString() const
{
  // The UTF-16 branch passes the length and keeps embedded NULs; the 8-bit branch stops at the
  // first one.
  if constexpr (std::is_same<T, char16_t>::value)
    return QString(reinterpret_cast<QChar const*>(m_text), GetLength());
  else
    return QString::fromUtf8(m_text);
}

template<class T> QByteArray TString<T>::qByteArray() const
{
  if constexpr (std::is_same<T, char>::value)
    return QByteArray(m_text);
  else
    return to_astr().qByteArray();
}

// The header declares both instantiations extern, so the members defined above get their code
// here. A member defined below these lines would be missed.
template class TString<char>;
template class TString<char16_t>;

TString<char16_t> WStr(QString const& s)
{
  // Passing the size keeps embedded NULs, which the constructor without a length would cut at.
  return TString<char16_t>(reinterpret_cast<char16_t const*>(s.utf16()), length_t(s.size()));
}

TString<char> AStr(QString const& s)
{
  // Starts without a buffer because ConvertBytes would leak the reference a default-constructed
  // string holds.
  TString<char> result(TSubString<char>{nullptr});
  result.ConvertBytes(s.utf16(), s.size());
  return result;
}
