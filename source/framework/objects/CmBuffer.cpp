/*
 * Compares byte buffers and moves their binary form through a streamer. ReadData takes back what
 * WriteData put out, the two counts and then the block. It fills a local buffer that replaces the
 * content as its last step, so the early returns leave this object as it was.
 */
#include "source/framework/objects/CmBuffer.h"

#include <algorithm>

namespace Tolvarine
{
namespace
{
FUnknown* CreateCmBuffer()
{
  return static_cast<CmObject*>(new CmBuffer);
}

constexpr uint32 kReadChunk = 64 * 1024;
} // namespace

MetaClass CmBuffer::metaClass;
static bool const g_cmBufferRegistered =
    RegisterMetaClass(&CmBuffer::metaClass, "CmBuffer", &CreateCmBuffer, nullptr, &CmObject::metaClass);

bool CmBuffer::IsEqual(CmObject const* other) const
{
  if (!other || !other->isTypeOf("CmBuffer", true))
    return false;
  return static_cast<Buffer const&>(*this) ==
         static_cast<Buffer const&>(*static_cast<CmBuffer const*>(other));
}

bool CmBuffer::WriteData(FStreamer* stream) const
{
  if (!stream || !stream->writeInt32u(getSize()) || !stream->writeInt32u(getFill()))
    return false;
  // An empty block ends after the two counts.
  return getSize() == 0 || stream->writeRaw(bytes(), getSize()) == int64(getSize());
}

bool CmBuffer::ReadData(FStreamer* stream)
{
  uint32 size = 0;
  uint32 fill = 0;
  if (!stream || !stream->readInt32u(size) || !stream->readInt32u(fill) || fill > size)
    return false;
  Buffer read;
  read.setStep(getStep());
  uint32 have = 0;
  // For 200 KiB the block grows to 64, 128 and 200 KiB while the reads bring 64, 64, 64 and 8.
  while (have < size)
  {
    uint32 const step = std::min(size - have, kReadChunk);
    // Doubling, never past the announced size.
    if (have + step > read.getSize() &&
        !read.setSize(
            std::min(size, std::max(have + step, uint32(std::min<uint64>(uint64(have) * 2, size))))))
      return false;
    if (stream->readRaw(read.bytes() + have, step) != int64(step))
      return false;
    have += step;
  }
  read.setFillSize(fill);
  take(read);
  return true;
}
} // namespace Tolvarine
