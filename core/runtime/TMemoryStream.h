// In-memory byte streams: a growable (or fixed) output buffer written at a movable position and
// a reader over a memory block that never reads outside it; and the memory file object.
// Positions are byte offsets from the buffer's start. One thread at a time; nothing locks.
#pragma once

#include "core/files/TFileObject.h"
#include "core/files/TStream.h"
#include "core/runtime/CoreTypes.h"
#include "core/runtime/TBuffer.h"

#include <cstdint>

#pragma GCC visibility push(default)

// Buffer, position and size shared by both memory streams. Output: size is the bytes allocated;
// input: the bytes of data.
class TMemoryStream
{
public:
  TMemoryStream() = default;
  TMemoryStream(TMemoryStream const&) = delete;
  TMemoryStream& operator=(TMemoryStream const&) = delete;

  // Reallocates to exactly the bytes before the position (only for a buffer from malloc_ex).
  void OptimizeSize();
  // Removes n bytes at pos; the position becomes pos.
  void CutSection(unsigned int pos, int n);

  unsigned char* m_start = nullptr;
  unsigned char* m_position = nullptr;
  uint32_t m_size = 0;

protected:
  ~TMemoryStream() = default;
};

class TOutputMemoryStream : public TOutputStream, public TMemoryStream
{
public:
  // Growable, no buffer yet; grows by max(step, 32) bytes or to what a write needs.
  TOutputMemoryStream(unsigned int step, EAutoDelete autoDelete, EEndianType endian);
  // Writes into the caller's buffer of size bytes; never grows it and never frees it.
  TOutputMemoryStream(void* buffer, unsigned int size, EEndianType endian);
  // Adopts a block from malloc_ex as its growable buffer; writing continues after its bytes.
  TOutputMemoryStream(unsigned int step, EAutoDelete autoDelete, void* block, unsigned int size,
                      EEndianType endian);
  ~TOutputMemoryStream() override;

  uint32_t GetCurrentPosition() const override;
  // Moves the position. A fixed buffer holds it at its end; a growable one grows to reach it.
  void SetCurrentPosition(unsigned int position) override;
  // A null source reserves n bytes. A write that a fixed buffer cannot hold throws as running out
  // of memory does (the int 0) and writes nothing.
  uint32_t WriteData(void const* data, unsigned int n) override;

  // Appends n bytes left for the caller to fill and returns their address (valid until the next
  // write): what WriteData(nullptr, n) does, without the call on the common path.
  unsigned char* AppendSpace(unsigned int n)
  {
    if (n <= m_size - GetPosition())
    {
      unsigned char* p = m_position;
      m_position += n;
      return p;
    }
    uint32_t before = GetPosition();
    WriteData(nullptr, n);
    return m_start + before;
  }

  // Gives a stream without a buffer a new empty buffer of n bytes.
  void Reserve(int n);
  // Writes n bytes c and moves back, so the block is pre-filled for later writes.
  uint32_t InitBlock(unsigned char c, int n);
  // Grows the buffer by n zero bytes and moves to the first of them; returns the old size.
  uint32_t ExtendInternalBuffer(int n);
  // Pads with fill up to a multiple of n; with recordSize the new position becomes the size.
  uint32_t Align(int n, unsigned char fill, bool recordSize);
  // The text, its NUL, then zeros up to a multiple of 4 bytes.
  uint32_t WriteStringThenAlign(char const* text);

  EAutoDelete m_autoDelete;
  uint32_t m_allocationStep;
  bool m_growable;

private:
  uint32_t GetPosition() const { return static_cast<uint32_t>(m_position - m_start); }
  void Grow(uint32_t needed);
};

// Reads a block it does not own. No read goes past the block: short reads fill the rest of
// the destination with zeros and stop at the end; texts end at their NUL or at the block's end.
class TInputMemoryStream : public TInputStream, public TMemoryStream
{
public:
  TInputMemoryStream(void const* data, unsigned int size, EEndianType endian);
  ~TInputMemoryStream() override;

  void SetInputMemory(void* data, unsigned int size);

  uint32_t GetCurrentPosition() const override;
  // Positions past the end are held at the end.
  void SetCurrentPosition(unsigned int position) override;
  uint32_t ReadData(void* data, unsigned int n) override;
  void ReadLine(TString<char>& line, int max, bool* atEnd) override;
  uint32_t ReadString(TString<char>& text) override;
  uint32_t ReadString(char* text) override;
  void ReadLine(TString<char16_t>& line, int max, bool* atEnd) override;
  uint32_t ReadString(TString<char16_t>& text) override;
  uint32_t ReadString(char16_t* text) override;
  // Characters before the NUL, or before the block's end when there is none.
  unsigned int FindStringLenA() const override;
  unsigned int FindStringLenW() const override;
  // Reads one text and appends its pieces, cut at any of the separators (empty ones kept, nothing
  // trimmed); returns the number appended.
  int ReadTokens(TVector<TString<char>>& tokens, char const* separators) override;

  // -1 at the end (without moving), else the next byte.
  int GetChar();
  // Moves back one byte and stores c there when it differs (the block must then be writable).
  void UngetChar(char c);

  uint32_t ReadStringThenAlign(char* text);
  uint32_t ReadStringThenAlign(char16_t* text);
  uint32_t ReadStringThenAlign(TString<char>& text);
  uint32_t ReadStringThenAlign(TString<char16_t>& text);

  uint32_t Align(int n);

  uint32_t Remaining() const { return m_size - static_cast<uint32_t>(m_position - m_start); }
};

// A file object whose content is a memory buffer: owned when the file allocated it, borrowed
// (with an optional release callback) when it was handed in.
class TMemoryFile : public TFileObject
{
public:
  using TReleaseCallback = void (*)(void* user, char* data, int size);

  // A failed allocation leaves the file without data and with size 0.
  explicit TMemoryFile(int size);
  TMemoryFile(char* data, int size, TReleaseCallback release, void* user);
  TMemoryFile(TMemoryFile const&) = delete;
  TMemoryFile& operator=(TMemoryFile const&) = delete;
  ~TMemoryFile() override;

  long long GetFileSize() const override;
  QString GetFileName() const override;

  char* GetData() const { return m_content.data; }

private:
  TBuffer<char> m_content;
  TReleaseCallback m_release = nullptr;
  void* m_user = nullptr;
};

#pragma GCC visibility pop
