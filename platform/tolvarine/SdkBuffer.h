// The SDK base's growable byte buffer: an allocated size and a fill size, growth in steps (4096 bytes
// unless set), appends, gaps opened and closed, and 8-bit/16-bit text conversion in place. Memory it
// allocates or grows is zero-filled, so two buffers with the same writes compare equal.
#pragma once

#include "platform/tolvarine/SdkString.h"

namespace Tolvarine
{
class Buffer
{
public:
  static constexpr uint32 kDefaultStep = 4096;

  Buffer();
  explicit Buffer(uint32 size);
  Buffer(void const* bytes, uint32 count);
  Buffer(Buffer const& other);
  Buffer& operator=(Buffer const&) = delete;
  virtual ~Buffer();

  // Equal when both hold the same allocated size and the same bytes over all of it.
  bool operator==(Buffer const& other) const;
  bool operator!=(Buffer const& other) const { return !(*this == other); }

  uint32 getSize() const { return m_size; }
  uint32 getFill() const { return m_fill; }
  uint32 getStep() const { return m_step; }
  void setStep(uint32 step) { m_step = step; }
  void* ptr() const { return m_data; }
  uint8_t* bytes() const { return m_data; }
  char8* str8() const { return reinterpret_cast<char8*>(m_data); }
  char16* str16() const { return reinterpret_cast<char16*>(m_data); }

  // False when the block could not be changed; the content stays as it was then.
  bool setSize(uint32 size);
  // Makes room for size bytes in whole steps; true when the room was already there.
  bool grow(uint32 size);
  bool setFillSize(uint32 fill);

  bool put(void const* bytes, uint32 count);
  bool put(char8 const* text);
  bool put(char16 const* text);
  bool put(uint8_t byte);
  bool put(char16 c);

  // A positive amount opens a gap at the position, a negative one closes one (never past the fill).
  void shiftAt(uint32 position, int32 amount);

  void take(Buffer& other);
  // The caller frees the block; the buffer is empty afterwards.
  void* pass();

  virtual bool toWideString(uint32 sourceCodePage);
  virtual bool toMultibyteString(uint32 destCodePage);

private:
  bool growFor(uint64 needed);

  uint8_t* m_data = nullptr;
  uint32 m_size = 0;
  uint32 m_fill = 0;
  uint32 m_step = kDefaultStep;
};
} // namespace Tolvarine
