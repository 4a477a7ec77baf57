/*
 * Serves reads and writes from one block of memory at m_position, which seeks may place before the
 * start or past the end; the transfers check it. Writes that need more room go through setSize,
 * the one place that allocates, and m_size stays within m_allocated. Once set, m_allocationError
 * is not cleared by any method here and stops further writes. Copies between two memory streams
 * skip the chunk buffer of FStream, and WriteData and ReadData carry the bytes through a streamer.
 */
#include "source/framework/files/FMemoryStream.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace Tolvarine
{
namespace
{
FUnknown* CreateMemoryStream()
{
  // Several bases lead to FUnknown, so the cast has to name the side that is handed out.
  return static_cast<FObject*>(new FMemoryStream);
}

// The interface record hands out the IMemoryStream side of a new stream.
FUnknown* CreateMemoryStreamInterface()
{
  return static_cast<IMemoryStream*>(new FMemoryStream);
}

MetaClass g_memoryStreamInterfaceRecord;
} // namespace

MetaClass FMemoryStream::metaClass;
static bool const g_fMemoryStreamRegistered = RegisterMetaClass(
    &FMemoryStream::metaClass, "FMemoryStream", &CreateMemoryStream, nullptr, &FStream::metaClass);
static bool const g_memoryStreamInterfaceRegistered = RegisterMetaClass(
    &g_memoryStreamInterfaceRecord, nullptr, &CreateMemoryStreamInterface, &IMemoryStream::iid, nullptr);

// m_size may be set from m_allocated because the class declares m_allocated first. Null memory or
// a size of 0 or less gives an empty stream.
FMemoryStream::FMemoryStream(void* memory, int32 size)
    : m_data(static_cast<char*>(memory)), m_allocated(memory && size > 0 ? size : 0), m_size(m_allocated),
      m_ownsMemory(false)
{
}

FMemoryStream::~FMemoryStream()
{
  if (m_ownsMemory)
    std::free(m_data);
}

tresult FMemoryStream::queryInterface(TUID const iid, void** object)
{
  if (object && IMemoryStream::iid.Equals(iid))
  {
    addRef();
    *object = static_cast<IMemoryStream*>(this);
    return kResultOk;
  }
  if (object && ISizeableStream::iid.Equals(iid))
  {
    addRef();
    *object = static_cast<ISizeableStream*>(this);
    return kResultOk;
  }
  return FStream::queryInterface(iid, object);
}

// The copy always owns its block, even when this stream runs over caller memory. It is filled
// through writeRaw, so 100 bytes end up in a block of 4096.
FMemoryStream* FMemoryStream::Clone() const
{
  auto* copy = new FMemoryStream;
  copy->setByteOrder(byteOrder());
  if (m_data && m_size > 0)
    copy->writeRaw(m_data, m_size);
  return copy;
}

void FMemoryStream::setSize(int64 size)
{
  if (size <= 0)
  {
    if (m_ownsMemory)
    {
      std::free(m_data);
      m_data = nullptr;
      m_allocated = 0;
    }
    // Caller memory stays the caller's, ready to be filled again.
    m_size = 0;
    m_position = 0;
    return;
  }
  int64 const wanted = size > m_allocated ? size : m_allocated;
  if (wanted > std::numeric_limits<int64>::max() - kBlockStep)
  {
    // The rounded size would overflow: no block can be had, and no error is set for it.
    if (m_ownsMemory)
      std::free(m_data);
    m_data = nullptr;
    m_allocated = m_size = m_position = 0;
    return;
  }
  // Rounds up to whole steps: 5000 gives 4999 / 4096 + 1 = 2 steps, or 8192, while exactly 4096
  // stays 4096.
  int64 const rounded = ((wanted - 1) / kBlockStep + 1) * kBlockStep;
  // Caller memory needs the second test, since its size is seldom a multiple of the step: 100
  // bytes round to 4096, yet a size of 80 fits.
  if (rounded == m_allocated || (!m_ownsMemory && size <= m_allocated))
  {
    m_size = size;
    return;
  }
  if (!m_ownsMemory)
  {
    m_allocationError = true;
    return;
  }
  char* block = nullptr;
  if (uint64(rounded) <= std::numeric_limits<size_t>::max())
  {
    block = static_cast<char*>(std::realloc(m_data, size_t(rounded)));
    // A failed realloc leaves the old block intact, so a fresh block is tried and the bytes copied
    // over before the old one is freed.
    if (!block)
    {
      block = static_cast<char*>(std::malloc(size_t(rounded)));
      if (block && m_data)
        std::memcpy(block, m_data, size_t(m_allocated < rounded ? m_allocated : rounded));
      if (block)
        std::free(m_data);
    }
  }
  if (!block)
  {
    m_allocationError = true;
    std::free(m_data);
    m_data = nullptr;
    m_allocated = m_size = m_position = 0;
    return;
  }
  m_data = block;
  m_allocated = rounded;
  m_size = size;
}

int64 FMemoryStream::readRaw(void* buffer, int64 size)
{
  if (!m_data || !buffer || size <= 0 || m_position < 0)
    return 0;
  // Written as a subtraction because m_position + size could overflow. With 10 valid bytes,
  // position 8 and a request for 5, the test is 8 > 5 and 2 bytes are read; from position 12 the
  // result is 0 and the position returns to 10.
  if (m_position > m_size - size)
  {
    size = m_size - m_position;
    if (size <= 0)
    {
      m_position = m_size;
      return 0;
    }
  }
  std::memcpy(buffer, m_data + m_position, size_t(size));
  m_position += size;
  return size;
}

int64 FMemoryStream::writeRaw(void const* buffer, int64 size)
{
  if (m_allocationError)
    return 0;
  if (size > 0 && m_position >= 0)
  {
    if (m_position > std::numeric_limits<int64>::max() - size)
    {
      m_allocationError = true;
      return 0;
    }
    int64 const end = m_position + size;
    if (end > m_size)
    {
      // Room already allocated is used by moving m_size alone: 50 bytes written at 100 in a 4096
      // block just make it 150.
      if (end > m_allocated)
        setSize(end);
      else
        m_size = end;
      if (m_allocationError)
        return 0;
    }
  }
  // m_data can be null even with no error set, because setSize drops the block without the flag
  // when the rounded size would overflow.
  if (!m_data || size <= 0 || !buffer || m_position < 0)
    return 0;
  std::memcpy(m_data + m_position, buffer, size_t(size));
  m_position += size;
  return size;
}

int64 FMemoryStream::seek(int64 position, int32 mode)
{
  switch (mode)
  {
  case kSeekSet:
    m_position = position;
    break;
  case kSeekCurrent:
    m_position += position;
    break;
  case kSeekEnd:
    // Offsets past the end stop at the end; with 10 bytes, -4 gives 6. The other modes do not
    // clamp.
    m_position = position > 0 ? m_size : m_size + position;
    break;
  default:
    break;
  }
  return m_position;
}

bool FMemoryStream::readFrom(FStream* source, int64 count)
{
  if (!source || count < 0)
    return false;
  // Makes the room in one go. The stream then ends where the copied bytes should end, so valid
  // bytes beyond that point are dropped.
  setSize(m_position + count);
  if (!source->isTypeOf("FMemoryStream", true))
    return FStream::readFrom(source, count);
  auto* memory = static_cast<FMemoryStream*>(source);
  int64 available = memory->m_size - memory->m_position;
  if (available < 0 || memory->m_position < 0 || !memory->m_data)
    available = 0;
  int64 const k = count < available ? count : available;
  int64 const written = k > 0 ? writeRaw(memory->m_data + memory->m_position, k) : 0;
  // The source moves on by what was taken, as if it had been read through readRaw.
  memory->seek(k, kSeekCurrent);
  return written == count;
}

bool FMemoryStream::writeTo(FStream* destination)
{
  if (!destination)
    return false;
  if (m_position != 0)
    rewind();
  return destination->writeRaw(m_data, m_size) == m_size;
}

tresult FMemoryStream::getStreamSize(int64& size)
{
  size = m_size;
  return kResultOk;
}

tresult FMemoryStream::setStreamSize(int64 size)
{
  setSize(size);
  return m_allocationError ? kInternalError : kResultOk;
}

bool FMemoryStream::WriteData(FStreamer* stream) const
{
  if (!stream)
    return false;
  // An empty stream is stored as the count 0 alone, and ReadData then reads no further.
  int32 const count = m_data ? int32(m_size) : 0;
  if (!stream->writeInt32(count))
    return false;
  return count == 0 || stream->writeRaw(m_data, count) == count;
}

bool FMemoryStream::ReadData(FStreamer* stream)
{
  int32 count = 0;
  if (!stream || !stream->readInt32(count))
    return false;
  if (count == 0)
    return true;
  if (count < 0)
    return false;
  // Grown step by step as the bytes come, so a count the stream does not back costs one step.
  rewind();
  int64 have = 0;
  while (have < count)
  {
    int64 const step = count - have < FStreamer::kReadStep ? count - have : FStreamer::kReadStep;
    setSize(have + step);
    // setSize returns nothing, so the size tells whether it worked; this catches failed allocation
    // and caller memory that is too small.
    if (m_size != have + step)
      return false;
    // m_data is fetched anew in each round, as setSize may have moved the block.
    int64 const got = stream->readRaw(m_data + have, step);
    if (got != step)
    {
      // Keeps just the bytes that did arrive.
      setSize(have + (got > 0 ? got : 0));
      rewind();
      return false;
    }
    have += step;
  }
  m_position = 0;
  return true;
}
} // namespace Tolvarine
