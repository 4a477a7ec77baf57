/*
 * Implements writing to and reading from a block of memory through a start pointer, a position
 * pointer and a 32-bit size, plus a file object over such a block. On output, bytes go through
 * WriteData, which calls Grow when the buffer is too short; growing can move the block, so
 * positions are carried across as offsets and pointers into the buffer go stale. On input, each
 * read first measures what Remaining allows, copies that much and advances the position by no
 * more. The aligned text readers consume the padding that WriteStringThenAlign produces. An input
 * block must outlive its stream, which keeps just the pointer.
 */
#include "core/runtime/TMemoryStream.h"

#include "core/runtime/MemoryAllocation.h"
#include "core/text/TString.h"
#include "core/text/TextSplitting.h"

#include <cstring>
#include <new>
#include <string>

namespace
{
[[noreturn]] void ThrowCannotGrow()
{
  // The same exception as running out of memory: the buffer cannot take the bytes.
  throw 0;
}

// Lower bound for the growth step, so that a run of tiny writes does not reallocate each time: a
// requested step of 1 becomes 32.
constexpr uint32_t kMinimumStep = 32;

template<class T> void SetText(TString<T>& s, T const* text, int n)
{
  // An empty text may come with a null source, as from a stream without data, so Set is called
  // just for real characters.
  if (n > 0)
    s.Set(text, n);
  else
    s.Clear();
}
} // namespace

// TMemoryStream

void TMemoryStream::OptimizeSize()
{
  // Taken as an offset before the reallocation, which may move the block. Bytes after the position
  // are given up, so a position that was moved back must first return to the end of the data.
  uint32_t used = static_cast<uint32_t>(m_position - m_start);
  if (!m_start)
    return;
  m_start = static_cast<unsigned char*>(realloc_ex(m_start, used));
  m_position = m_start ? m_start + used : nullptr;
  m_size = used;
}

void TMemoryStream::CutSection(unsigned int pos, int n)
{
  // Both arguments are clamped to the data: with size 10, pos 8 and n 5, cut becomes 2, nothing is
  // left to move and the size ends at 8. A negative n cuts nothing but still moves the position.
  if (pos > m_size)
    pos = m_size;
  uint32_t cut = n > 0 ? static_cast<uint32_t>(n) : 0u;
  if (cut > m_size - pos)
    cut = m_size - pos;
  if (cut > 0)
    std::memmove(m_start + pos, m_start + pos + cut, m_size - pos - cut);
  m_size -= cut;
  m_position = m_start ? m_start + pos : nullptr;
}

// TOutputMemoryStream

TOutputMemoryStream::TOutputMemoryStream(unsigned int step, EAutoDelete autoDelete, EEndianType endian)
    : TOutputStream(endian), m_autoDelete(autoDelete),
      m_allocationStep(step > kMinimumStep ? step : kMinimumStep), m_growable(true)
{
}

TOutputMemoryStream::TOutputMemoryStream(void* buffer, unsigned int size, EEndianType endian)
    : TOutputStream(endian), m_autoDelete(ENoAutoDelete), m_allocationStep(0), m_growable(false)
{
  m_start = static_cast<unsigned char*>(buffer);
  m_position = m_start;
  m_size = buffer ? size : 0;
}

TOutputMemoryStream::TOutputMemoryStream(unsigned int step, EAutoDelete autoDelete, void* block,
                                         unsigned int size, EEndianType endian)
    : TOutputStream(endian), m_autoDelete(autoDelete),
      m_allocationStep(step > kMinimumStep ? step : kMinimumStep), m_growable(true)
{
  m_start = static_cast<unsigned char*>(block);
  m_size = block ? size : 0;
  // The whole block counts as written, so the first non-empty write already goes through Grow.
  m_position = m_start ? m_start + m_size : nullptr;
}

TOutputMemoryStream::~TOutputMemoryStream()
{
  // A fixed buffer belongs to the caller. With ENoAutoDelete a growable buffer also outlives the
  // stream, and whoever picked up m_start has to free it.
  if (m_growable && m_autoDelete != ENoAutoDelete)
    free_ex(m_start);
}

uint32_t TOutputMemoryStream::GetCurrentPosition() const
{
  return static_cast<uint32_t>(m_position - m_start);
}

void TOutputMemoryStream::SetCurrentPosition(unsigned int position)
{
  if (position > m_size)
  {
    // A growable stream reallocates here without filling the gap, so the bytes skipped over hold
    // no defined values until they are written.
    if (m_growable)
      Grow(position);
    else
      position = m_size;
  }
  m_position = m_start ? m_start + position : nullptr;
}

void TOutputMemoryStream::Grow(uint32_t needed)
{
  if (!m_growable)
    ThrowCannotGrow();
  uint32_t offset = GetCurrentPosition();
  // One step is added unless that falls short: with step 32, a buffer of 100 asked for 101 becomes
  // 132, but asked for 200 becomes exactly 200.
  uint32_t size = m_size + m_allocationStep;
  if (size < m_size || size < needed) // wrapped, or the step is not enough
    size = needed;
  m_start = static_cast<unsigned char*>(realloc_ex(m_start, size));
  m_size = size;
  m_position = m_start + offset;
}

uint32_t TOutputMemoryStream::WriteData(void const* data, unsigned int n)
{
  uint32_t offset = GetCurrentPosition();
  if (n == 0)
    return offset;
  uint32_t needed = offset + n;
  // A sum that wraps past 32 bits would look small enough to fit and let memcpy run far outside
  // the buffer.
  if (needed < offset)
    ThrowCannotGrow();
  // Must come before the copy: Grow may replace m_position, and for a fixed buffer it throws while
  // the stream is still unchanged.
  if (needed > m_size)
    Grow(needed);
  if (data)
    std::memcpy(m_position, data, n);
  m_position += n;
  return needed;
}

void TOutputMemoryStream::Reserve(int n)
{
  // The old content is dropped, not copied. A fixed buffer is left to its caller, and the stream
  // turns into a growable one.
  if (m_growable && m_autoDelete != ENoAutoDelete)
    free_ex(m_start);
  uint32_t size = n > 0 ? static_cast<uint32_t>(n) : 0u;
  m_start = static_cast<unsigned char*>(malloc_ex(size));
  m_position = m_start;
  m_size = m_start ? size : 0;
  m_growable = true;
  if (m_allocationStep < kMinimumStep)
    m_allocationStep = kMinimumStep;
}

uint32_t TOutputMemoryStream::InitBlock(unsigned char c, int n)
{
  uint32_t before = GetCurrentPosition();
  if (n > 0)
    WriteChars(static_cast<char>(c), static_cast<unsigned int>(n));
  // Going back by offset stays correct even when the fill has moved the buffer.
  SetCurrentPosition(before);
  return before;
}

uint32_t TOutputMemoryStream::ExtendInternalBuffer(int n)
{
  // Extension starts at the allocated size, not at the position: with size 100, position 40 and n
  // 20, bytes 100 to 119 are zeroed, and 100 is both the new position and the result. With n of 0
  // or less the stream just moves to its end.
  uint32_t old = m_size;
  uint32_t add = n > 0 ? static_cast<uint32_t>(n) : 0u;
  if (add > 0)
  {
    if (!m_growable || old + add < old)
      ThrowCannotGrow();
    uint32_t offset = GetCurrentPosition();
    m_start = static_cast<unsigned char*>(realloc_ex(m_start, old + add));
    m_position = m_start + offset;
    std::memset(m_start + old, 0, add);
    m_size = old + add;
  }
  m_position = m_start ? m_start + old : nullptr;
  return old;
}

uint32_t TOutputMemoryStream::Align(int n, unsigned char fill, bool recordSize)
{
  uint32_t position = GetCurrentPosition();
  // At position 13 with n 8 the remainder is 5, so 3 fill bytes lead to 16. An n below 2 asks for
  // no padding.
  if (n >= 2 && position % static_cast<uint32_t>(n) != 0)
    position = WriteChars(static_cast<char>(fill),
                          static_cast<unsigned int>(n) - position % static_cast<uint32_t>(n));
  // From here m_size means the length of the data rather than the allocation, so the next
  // non-empty write at this position has to grow the buffer.
  if (recordSize)
    m_size = position;
  return position;
}

uint32_t TOutputMemoryStream::WriteStringThenAlign(char const* text)
{
  size_t bytes = std::strlen(text) + 1;
  WriteData(text, static_cast<unsigned int>(bytes));
  static char const zeros[4] = {0, 0, 0, 0};
  // The padding depends on the text's length, not on the stream position, so the end is aligned
  // just when the start was. "abcd" takes 5 bytes and gets 3 zeros; "abc" takes 4, and the outer
  // remainder turns a pad of 4 into 0.
  size_t pad = (4 - bytes % 4) % 4;
  return WriteData(zeros, static_cast<unsigned int>(pad));
}

// TInputMemoryStream

TInputMemoryStream::TInputMemoryStream(void const* data, unsigned int size, EEndianType endian)
    : TInputStream(endian)
{
  // The cast is needed because the base class shares a writable pointer with the output stream.
  // Plain reads leave the block alone, but UngetChar and the inherited CutSection can store into
  // it.
  SetInputMemory(const_cast<void*>(data), size);
}

TInputMemoryStream::~TInputMemoryStream() = default;

void TInputMemoryStream::SetInputMemory(void* data, unsigned int size)
{
  m_start = static_cast<unsigned char*>(data);
  m_position = m_start;
  m_size = data ? size : 0;
}

uint32_t TInputMemoryStream::GetCurrentPosition() const
{
  return static_cast<uint32_t>(m_position - m_start);
}

void TInputMemoryStream::SetCurrentPosition(unsigned int position)
{
  if (!m_start)
    return;
  m_position = m_start + (position < m_size ? position : m_size);
}

uint32_t TInputMemoryStream::ReadData(void* data, unsigned int n)
{
  // With 3 bytes left and n 8, 3 are copied, 5 are zeroed and the position stops at the end;
  // callers detect a short read by comparing positions.
  uint32_t available = Remaining();
  uint32_t take = n < available ? n : available;
  if (take > 0)
  {
    std::memcpy(data, m_position, take);
    m_position += take;
  }
  if (take < n)
    std::memset(static_cast<unsigned char*>(data) + take, 0, n - take);
  return GetCurrentPosition();
}

int TInputMemoryStream::GetChar()
{
  if (Remaining() == 0)
    return -1;
  // The byte is unsigned, so 0xFF comes back as 255 and cannot be confused with the -1 for the
  // end.
  return *m_position++;
}

void TInputMemoryStream::UngetChar(char c)
{
  if (m_position == m_start)
    return;
  --m_position;
  // Ungetting the byte just read is the usual case; it must not write into read-only blocks.
  if (*m_position != static_cast<unsigned char>(c))
    *m_position = static_cast<unsigned char>(c);
}

unsigned int TInputMemoryStream::FindStringLenA() const
{
  uint32_t available = Remaining();
  if (available == 0)
    return 0;
  void const* nul = std::memchr(m_position, 0, available);
  return nul ? static_cast<unsigned int>(static_cast<unsigned char const*>(nul) - m_position) : available;
}

unsigned int TInputMemoryStream::FindStringLenW() const
{
  uint32_t units = Remaining() / 2;
  unsigned int n = 0;
  // Testing the two bytes separately works at odd addresses and in either byte order. An odd last
  // byte is not part of any unit.
  while (n < units && (m_position[2 * n] | m_position[2 * n + 1]) != 0)
    ++n;
  return n;
}

uint32_t TInputMemoryStream::ReadString(char* text)
{
  // The destination needs room for n + 1 characters; nothing here checks it.
  unsigned int n = FindStringLenA();
  if (n > 0)
    std::memcpy(text, m_position, n);
  text[n] = 0;
  // A length equal to Remaining means that no NUL was found, so there is none to step over.
  m_position += n < Remaining() ? n + 1 : n;
  return GetCurrentPosition();
}

uint32_t TInputMemoryStream::ReadString(char16_t* text)
{
  unsigned int n = FindStringLenW();
  if (n > 0)
    std::memcpy(text, m_position, 2u * n);
  text[n] = 0;
  uint32_t bytes = 2u * n + 2u;
  m_position += bytes <= Remaining() ? bytes : Remaining();
  return GetCurrentPosition();
}

uint32_t TInputMemoryStream::ReadString(TString<char>& text)
{
  unsigned int n = FindStringLenA();
  SetText(text, reinterpret_cast<char const*>(m_position), static_cast<int>(n));
  // Unlike the overloads for raw buffers, the TString overloads of ReadString return the bytes
  // consumed, not the new position.
  uint32_t consumed = n < Remaining() ? n + 1 : n;
  m_position += consumed;
  return consumed;
}

uint32_t TInputMemoryStream::ReadString(TString<char16_t>& text)
{
  unsigned int n = FindStringLenW();
  // The position need not be 2-byte aligned: copy the units out first.
  std::u16string units(n, u'\0');
  if (n > 0)
    std::memcpy(&units[0], m_position, 2u * n);
  SetText(text, units.c_str(), static_cast<int>(n));
  uint32_t consumed = 2u * n + 2u;
  // Without a terminator the 2 bytes counted for it do not exist: 5 bytes left with two units give
  // 6, held to 5, which also swallows the odd byte.
  if (consumed > Remaining())
    consumed = Remaining();
  m_position += consumed;
  return consumed;
}

namespace
{
uint32_t RoundUp4(uint32_t n)
{
  // Adding 3 and clearing the two low bits takes 5 to 8 and leaves 8 as it is.
  return (n + 3u) & ~3u;
}
} // namespace

uint32_t TInputMemoryStream::ReadStringThenAlign(char* text)
{
  unsigned int n = FindStringLenA();
  if (n > 0)
    std::memcpy(text, m_position, n);
  text[n] = 0;
  // Counts the NUL and rounds from the start of the text, as WriteStringThenAlign does: "abcd"
  // advances 8 bytes. The cap covers a last text whose padding was cut off.
  uint32_t step = RoundUp4(n + 1);
  m_position += step < Remaining() ? step : Remaining();
  return GetCurrentPosition();
}

uint32_t TInputMemoryStream::ReadStringThenAlign(char16_t* text)
{
  unsigned int n = FindStringLenW();
  if (n > 0)
    std::memcpy(text, m_position, 2u * n);
  text[n] = 0;
  uint32_t step = RoundUp4(2u * n + 2u);
  m_position += step < Remaining() ? step : Remaining();
  return GetCurrentPosition();
}

uint32_t TInputMemoryStream::ReadStringThenAlign(TString<char>& text)
{
  unsigned int n = FindStringLenA();
  SetText(text, reinterpret_cast<char const*>(m_position), static_cast<int>(n));
  uint32_t step = RoundUp4(n + 1);
  m_position += step < Remaining() ? step : Remaining();
  // Returns the new position here, whereas ReadString into a TString returns a byte count.
  return GetCurrentPosition();
}

uint32_t TInputMemoryStream::ReadStringThenAlign(TString<char16_t>& text)
{
  unsigned int n = FindStringLenW();
  std::u16string units(n, u'\0');
  if (n > 0)
    std::memcpy(&units[0], m_position, 2u * n);
  SetText(text, units.c_str(), static_cast<int>(n));
  uint32_t step = RoundUp4(2u * n + 2u);
  m_position += step < Remaining() ? step : Remaining();
  return GetCurrentPosition();
}

uint32_t TInputMemoryStream::Align(int n)
{
  uint32_t position = GetCurrentPosition();
  if (n >= 2 && position % static_cast<uint32_t>(n) != 0)
  {
    uint32_t skip = static_cast<uint32_t>(n) - position % static_cast<uint32_t>(n);
    m_position += skip < Remaining() ? skip : Remaining();
  }
  return GetCurrentPosition();
}

void TInputMemoryStream::ReadLine(TString<char>& line, int max, bool* atEnd)
{
  line.Clear();
  unsigned char const* first = m_position;
  int taken = 0;
  // Stopping at max leaves the line end unread: with max 3, "abc" followed by a newline gives
  // "abc", and the next call gives an empty line.
  while (taken < max && Remaining() > 0)
  {
    unsigned char c = *m_position;
    if (c == '\r' || c == '\n' || c == 0)
    {
      SetText(line, reinterpret_cast<char const*>(first), taken);
      ++m_position;
      // A CR LF pair ends one line, not two; the Remaining test keeps the look-ahead inside the
      // block.
      if (c == '\r' && Remaining() > 0 && *m_position == '\n')
        ++m_position;
      // Set to true at a NUL and otherwise left untouched, so the caller initialises it.
      if (c == 0 && atEnd)
        *atEnd = true;
      return;
    }
    ++m_position;
    ++taken;
  }
  SetText(line, reinterpret_cast<char const*>(first), taken);
}

void TInputMemoryStream::ReadLine(TString<char16_t>& line, int max, bool* atEnd)
{
  line.Clear();
  std::u16string units;
  auto next = [this]() -> char16_t
  {
    // Copying the two bytes avoids a misaligned char16_t access; callers make sure that 2 bytes
    // remain.
    char16_t u;
    std::memcpy(&u, m_position, 2);
    return u;
  };
  while (static_cast<int>(units.size()) < max && Remaining() >= 2)
  {
    char16_t c = next();
    m_position += 2;
    if (c == u'\r' || c == u'\n' || c == 0)
    {
      if (c == u'\r' && Remaining() >= 2 && next() == u'\n')
        m_position += 2;
      if (c == 0 && atEnd)
        *atEnd = true;
      break;
    }
    units += c;
  }
  SetText(line, units.c_str(), static_cast<int>(units.size()));
}

int TInputMemoryStream::ReadTokens(TVector<TString<char>>& tokens, char const* separators)
{
  TString<char> text;
  ReadString(text);
  // Split apart first: the pieces are appended after what the vector already holds.
  TVector<TString<char>> pieces;
  ExplodeString(pieces, text.c_str(), separators, false, true);
  for (TString<char> const& piece : pieces)
    tokens.Append(piece);
  return pieces.GetCount();
}

// TMemoryFile

TMemoryFile::TMemoryFile(int size) : TFileObject(EMemoryFile)
{
  m_content.owns = 1;
  m_content.size = size > 0 ? size : 0;
  // A failed allocation leaves the file without data.
  if (m_content.size > 0)
    m_content.data = new (std::nothrow) char[static_cast<size_t>(m_content.size)];
}

TMemoryFile::TMemoryFile(char* data, int size, TReleaseCallback release, void* user)
    : TFileObject(EMemoryFile), m_release(release), m_user(user)
{
  m_content.owns = 0;
  m_content.data = data;
  m_content.size = data && size > 0 ? size : 0;
}

TMemoryFile::~TMemoryFile()
{
  // Runs even when data is null, with size 0, so the callback must cope with that.
  if (m_release)
    m_release(m_user, m_content.data, m_content.size);
  // The buffer releases owned data itself.
}

// Without data there is nothing to read, whatever size was asked for.
long long TMemoryFile::GetFileSize() const
{
  return m_content.data ? m_content.size : 0;
}

QString TMemoryFile::GetFileName() const
{
  return QString();
}
