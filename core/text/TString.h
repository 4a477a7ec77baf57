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
