// Typed reading and writing over a byte stream in the byte order chosen when the streamer is made:
// 0 little-endian, anything else big-endian. FStreamer is a mix-in whose subclass supplies the raw
// byte operations; IBStreamer supplies them from an IBStream that its creator keeps alive. Failures
// show in the results only; a short read of a number sets it to 0.
#pragma once

#include "platform/tolvarine/Vst3Interfaces.h"

namespace Tolvarine
{
using int8 = int8_t;
using uint8 = uint8_t;
using uint16 = uint16_t;
using char8 = char;

class FStreamer
{
public:
  enum SeekMode : int32
  {
    kSeekSet = 0,
    kSeekCurrent = 1,
    kSeekEnd = 2
  };

  // Longest run readStr8 asks for at once: an announced length is believed only as its bytes arrive.
  static constexpr int32 kReadStep = 64 * 1024;

  explicit FStreamer(int16 byteOrder = 0) : m_byteOrder(byteOrder) {}
  virtual ~FStreamer() {}

  virtual int64 readRaw(void* buffer, int64 size) = 0;
  virtual int64 writeRaw(void const* buffer, int64 size) = 0;
  virtual int64 seek(int64 position, int32 mode) = 0;
  virtual int64 tell() = 0;

  int16 byteOrder() const { return m_byteOrder; }
  void setByteOrder(int16 byteOrder) { m_byteOrder = byteOrder; }

  bool writeChar8(char8 c);
  bool writeInt8u(uint8 value);
  bool writeInt16(int16 value);
  bool writeInt16u(uint16 value);
  bool readInt16(int16& value);
  bool readInt16u(uint16& value);
  bool writeInt32(int32 value);
  bool writeInt32u(uint32 value);
  bool readInt32(int32& value);
  bool readInt32u(uint32& value);
  bool writeInt64(int64 value);
  bool writeInt64u(uint64 value);
  bool readInt64(int64& value);
  bool readInt64u(uint64& value);
  bool writeDouble(double value);
  bool readDouble(double& value);
  bool writeBool(bool value);
  bool readBool(bool& value);

  // The text's bytes, and its terminating 0 when asked; the number of bytes written.
  int32 writeString8(char8 const* text, bool withTerminator = false);
  // A 32-bit length, then the text with its terminating 0 (the length 0 alone for a missing text).
  bool writeStr8(char8 const* text);
  // The text of a length and its bytes, malloc'ed for the caller to free; null when the length or the
  // bytes do not all arrive, or the length is not positive.
  char8* readStr8();

private:
  bool writeSwapped(void const* value, int32 size);
  bool readSwapped(void* value, int32 size);

  int16 m_byteOrder;
};

class IBStreamer : public FStreamer
{
public:
  // Keeps no reference on the stream.
  explicit IBStreamer(IBStream* stream, int16 byteOrder = 0) : FStreamer(byteOrder), m_stream(stream) {}

  int64 readRaw(void* buffer, int64 size) override;
  int64 writeRaw(void const* buffer, int64 size) override;
  int64 seek(int64 position, int32 mode) override;
  int64 tell() override;

  IBStream* stream() const { return m_stream; }

private:
  IBStream* m_stream;
};
} // namespace Tolvarine
