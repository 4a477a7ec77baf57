// Feeds outside bytes to the framework's typed streamer and streams: every typed read in both byte
// orders, readStr8, the archive text form, a memory stream's archived bytes and the binary forms of
// buffers, class IDs and expressions, over a stream that holds only the input. Damage must give the
// false/null results, never a crash or a read outside the bytes; no read may ask for more than one step of 64
// KiB at once, and no block may outgrow the input by more than one step. CI budget: 200000 runs
#include "source/framework/files/FMemoryStream.h"
#include "source/framework/objects/CmBuffer.h"
#include "source/framework/objects/CmRegularExpression.h"
#include "source/framework/objects/CmUID.h"
#include "source/framework/registry/FStreamer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

using namespace Tolvarine;

namespace
{
void Check(bool condition)
{
  if (!condition)
    std::abort();
}

class TInputStreamer : public FStreamer
{
public:
  TInputStreamer(uint8_t const* data, int64 size, int16 order) : FStreamer(order), m_data(data), m_size(size)
  {
  }

  int64 readRaw(void* buffer, int64 size) override
  {
    Check(size >= 0 && size <= kReadStep);
    int64 const n = size < m_size - m_position ? size : m_size - m_position;
    if (n <= 0)
      return 0;
    std::memcpy(buffer, m_data + m_position, size_t(n));
    m_position += n;
    return n;
  }
  int64 writeRaw(void const*, int64) override { return 0; }
  int64 seek(int64 position, int32) override
  {
    return m_position = position < 0 ? 0 : position > m_size ? m_size : position;
  }
  int64 tell() override { return m_position; }

private:
  uint8_t const* m_data;
  int64 m_size;
  int64 m_position = 0;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  for (int16 order : {int16(0), int16(1)})
  {
    TInputStreamer s(data, int64(size), order);
    // The first byte picks where the text read falls among the typed reads.
    uint8_t const textAfter = size > 0 ? data[0] % 8 : 0;
    for (int step = 0; step < 8; ++step)
    {
      if (step == textAfter)
        if (char8* text = s.readStr8())
        {
          Check(s.tell() <= int64(size));
          std::free(text);
        }
      int16 i16 = 1;
      uint16 u16 = 1;
      int32 i32 = 1;
      uint32 u32 = 1;
      int64 i64 = 1;
      uint64 u64 = 1;
      double d = 1;
      bool b = true;
      switch (step)
      {
      case 0:
        Check(s.readInt16(i16) || i16 == 0);
        break;
      case 1:
        Check(s.readInt16u(u16) || u16 == 0);
        break;
      case 2:
        Check(s.readInt32(i32) || i32 == 0);
        break;
      case 3:
        Check(s.readInt32u(u32) || u32 == 0);
        break;
      case 4:
        Check(s.readInt64(i64) || i64 == 0);
        break;
      case 5:
        Check(s.readInt64u(u64) || u64 == 0);
        break;
      case 6:
        Check(s.readDouble(d) || d == 0);
        break;
      default:
        Check(s.readBool(b) || !b);
        break;
      }
    }
    Check(s.tell() <= int64(size));
  }

  // The same bytes through a memory stream over them, with the texts and archived bytes mixed in.
  int64 const bound =
      ((int64(size) + FStreamer::kReadStep - 1) / FStreamer::kReadStep + 1) * FStreamer::kReadStep;
  for (int16 order : {int16(0), int16(1)})
  {
    FMemoryStream* s = new FMemoryStream(const_cast<uint8_t*>(data), int32(size));
    s->setByteOrder(order);
    uint8_t const pick = size > 0 ? data[size - 1] : 0;
    for (int step = 0; step < 12; ++step)
    {
      switch ((step + pick) % 9)
      {
      case 0:
      {
        String text("before");
        ReadStringFromStream(text, s);
        break;
      }
      case 1:
      {
        FMemoryStream* target = new FMemoryStream;
        if (target->ReadData(s))
          Check(target->size() <= int64(size) && target->tell() == 0);
        Check(target->allocated() <= bound);
        target->release();
        break;
      }
      case 2:
        if (char8* text = s->readStr8())
          std::free(text);
        break;
      case 3:
      {
        int32 i32 = 1;
        Check(s->readInt32(i32) || i32 == 0);
        break;
      }
      case 4:
      {
        int64 i64 = 1;
        Check(s->readInt64(i64) || i64 == 0);
        break;
      }
      case 5:
      {
        // A damaged form leaves the buffer as it was.
        CmBuffer buffer(4);
        if (buffer.ReadData(s))
          Check(buffer.getSize() <= uint32(size) && buffer.getFill() <= buffer.getSize());
        else
          Check(buffer.getSize() == 4 && buffer.getFill() == 0);
        break;
      }
      case 6:
      {
        CmUID id;
        id.ReadData(s);
        break;
      }
      case 7:
      {
        CmRegularExpression expression;
        expression.ReadData(s);
        break;
      }
      default:
      {
        char buffer[64];
        int32 count = 0;
        s->read(buffer, int32(pick % 64), &count);
        Check(count >= 0 && count <= 64);
        break;
      }
      }
    }
    Check(s->data() == reinterpret_cast<char const*>(data) && s->allocated() == int64(size));
    s->release();
  }
  return 0;
}
