/*
 * Gives several channels access to file data through a shared set of memory windows.
 * GetVirtualPointer looks for a window that holds the requested frame, otherwise has ChooseBuffer
 * pick one and lets the channel object plan its new contents; a commit function then supplies the
 * memory, at once when m_readNow is set. The channel classes differ in the source of the bytes:
 * page-aligned disk reads, a file held in memory, or a mapped view. Disk writing gathers window
 * bytes into larger blocks, so it needs a last flush with a non-negative end to write the partly
 * filled block. The mutex guards only the pool of released arrays; the windows themselves are used
 * without a lock.
 */
#include "core/files/TMultiFileBuffer.h"

#include "core/files/TMemoryMappedFile.h"
#include "core/runtime/TMemoryStream.h"

#include <QMutexLocker>
#include <QRecursiveMutex>
#include <QThread>

#include <algorithm>
#include <climits>
#include <cstring>

namespace
{
constexpr long long kPage = g_pageSize;
constexpr long long kMinReadWindow = 4 * kPage;
constexpr int kPoolSize = 10;

long long FloorTo(long long value, long long unit)
{
  // Integer division cuts toward zero, which is too high for negative values that are not a
  // multiple. FloorTo(-5, 4): the quotient is -1, the correction makes it -2, the result is -8.
  // The unit must not be 0.
  long long q = value / unit;
  if (value % unit != 0 && value < 0)
    --q;
  return q * unit;
}

long long CeilTo(long long value, long long unit)
{
  // Rounding up is rounding the negated value down: CeilTo(5, 4) is -FloorTo(-5, 4), which is 8.
  return -FloorTo(-value, unit);
}

// Window addresses are plain offsets while a read is planned, so they are computed as integers.
char* AddressAt(char* base, long long delta)
{
  // A negative delta wraps around in the unsigned sum and so subtracts. Integers also allow a null
  // base and results outside the block, where pointer arithmetic would be undefined.
  return reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(base) + static_cast<uintptr_t>(delta));
}

// The arrays of one released buffer, kept for the next buffer of the same shape.
struct TMultiFileBufferCache
{
  // A null pointer here marks a free pool slot; both the search for arrays and the search for a
  // free slot rely on it.
  TMultiFileBuffer::TBuffer* buffers = nullptr;
  int32_t* order = nullptr;
  TBufferedFile** channels = nullptr;
  TChannelBufferInfo* infos = nullptr;
  int channelCount = 0;
  int bufferCount = 0;

  // Leaves the entry empty, so freeing it again, or freeing one with only some arrays allocated,
  // does no harm.
  void Free()
  {
    delete[] buffers;
    delete[] order;
    delete[] channels;
    delete[] infos;
    *this = TMultiFileBufferCache();
  }
};

// Never destroyed: the library's end may run after other static objects are gone.
QRecursiveMutex& PoolMutex()
{
  static QRecursiveMutex* const mutex = new QRecursiveMutex;
  return *mutex;
}
// Creates the mutex while this unit's static objects are initialised rather than at the first
// buffer.
[[maybe_unused]] QRecursiveMutex& g_poolMutexAtLoad = PoolMutex();

TMultiFileBufferCache* g_pool = nullptr; // kPoolSize entries, under PoolMutex
// Highest slot filled since the pool was made, which bounds the search. It is not lowered when a
// slot is taken, so free slots may lie below it.
int g_poolHighest = -1;
} // namespace

// ---- TMultiFileBuffer::TBuffer ----

void TMultiFileBuffer::TBuffer::Alloc(long long size, char* external)
{
  // Memory from outside is only referred to: a block the window owned goes back to the cache, and
  // externalData records that readBlock.data must not be freed. An owned block that is already
  // large enough is kept, so readBlock may be larger than the size asked for.
  if (external)
  {
    if (!externalData)
      FreeCachedPageAlignedMemory(readBlock);
    externalData = external;
    readBlock.data = external;
    readBlock.size = 0;
  }
  else if (externalData || !readBlock.data || readBlock.size < size)
  {
    // Taken before the old block is given back, so a failure leaves the window as it was.
    TMemoryBlock fresh =
        GetGlobalMemoryBlockCache().Alloc(size > INT_MAX ? -1 : static_cast<int>(size), ECanThrow, 0);
    // A block that refers to outside memory is just forgotten; giving it to the cache would hand
    // over memory the window never owned.
    if (externalData)
      readBlock = TMemoryBlock();
    else
      FreeCachedPageAlignedMemory(readBlock);
    externalData = nullptr;
    readBlock = fresh;
  }
  allocFile = file;
}

void TMultiFileBuffer::TBuffer::AllocBuffer(int size)
{
  // Unlike the read block, the write block must match the size exactly to be kept. The new one is
  // taken first, so an exception leaves the old one in place.
  if (writeBlock.data && writeBlock.size == size)
    return;
  TMemoryBlock fresh = GetGlobalMemoryBlockCache().Alloc(size, ECanThrow, 0);
  FreeCachedPageAlignedMemory(writeBlock);
  writeBlock = fresh;
}

void TMultiFileBuffer::TBuffer::FreeBuffer()
{
  if (externalData)
    readBlock = TMemoryBlock();
  else
    FreeCachedPageAlignedMemory(readBlock);
  externalData = nullptr;
  FreeCachedPageAlignedMemory(writeBlock);
}

void TMultiFileBuffer::TBuffer::Clear()
{
  // The blocks must go back first, since the assignment below overwrites the only pointers to
  // them.
  FreeBuffer();
  *this = TBuffer();
}

void TMultiFileBuffer::TBuffer::PlanData(long long offsetInBlock)
{
  // Until the commit, data holds only the distance from the start of the block still to be read,
  // expressed as an address counted from null.
  data = AddressAt(nullptr, offsetInBlock);
}

void TMultiFileBuffer::TBuffer::CommitData(char* block)
{
  // Turns the planned distance into a real address: distance 512 and a block at 0x10000 give
  // 0x10200. It may run only once for each plan, as a second call would add the block's address
  // again.
  data = AddressAt(block, static_cast<long long>(reinterpret_cast<uintptr_t>(data)));
}

// ---- TMultiFileBuffer ----

TMultiFileBuffer::TMultiFileBuffer(EMode mode, int channelCount, int bufferCount, TFile::ECacheMode cacheMode,
                                   unsigned long cacheKey, int keepMs)
    : m_channelCount(std::max(0, channelCount)), m_keepTime(keepMs), m_cacheKey(cacheKey), m_mode(mode),
      m_cacheMode(cacheMode), m_writing(mode != EReadMode), m_threadKeyPending(cacheKey == kPerThreadCacheKey)
{
  // Reading gets at least two windows for each channel, writing exactly one. With 2 channels and a
  // bufferCount of 3, a reader has 4 windows and a writer 2.
  int const buffers = std::max(bufferCount, 2 * m_channelCount);
  m_bufferCount = m_writing ? m_channelCount : buffers;
  // A writer's file is limited to one window, so ChooseBuffer returns to that window instead of
  // spreading the output over several.
  m_maxPerFile = m_writing ? 1 : m_bufferCount;
  AllocDynamicData();
}

TMultiFileBuffer::~TMultiFileBuffer()
{
  if (m_dataWasRead && m_cacheMode == TFile::EReadAhead)
  {
    // An exception that left the destructor would end the program, so a failed cache flush is
    // dropped.
    try
    {
      TFile::FlushReadCache(m_cacheKey);
    }
    catch (...)
    {
    }
  }
  for (int i = 0; i < m_bufferCount; ++i)
    m_buffers[i].FreeBuffer();
  // The channels go before the arrays are released: the destructor of a mapped channel calls
  // StopUsingFile, which still reads m_infos and m_buffers.
  for (int c = 0; c < m_channelCount; ++c)
  {
    delete m_channels[c];
    m_channels[c] = nullptr;
  }
  ReleaseDynamicData();
}

void TMultiFileBuffer::AllocDynamicData()
{
  {
    // The lock covers only the search. Once the slot has been emptied, the arrays belong to this
    // object alone and can be reset without it.
    QMutexLocker lock(&PoolMutex());
    for (int i = 0; g_pool && i <= g_poolHighest; ++i)
    {
      TMultiFileBufferCache& entry = g_pool[i];
      // Both counts must match exactly, because the arrays carry no spare room and their lengths
      // are recorded nowhere else.
      if (entry.buffers && entry.channelCount == m_channelCount && entry.bufferCount == m_bufferCount)
      {
        m_buffers = entry.buffers;
        m_order = entry.order;
        m_channels = entry.channels;
        m_infos = entry.infos;
        entry = TMultiFileBufferCache();
        break;
      }
    }
  }
  if (!m_buffers)
  {
    // Collects the new arrays in one entry, so that when a later allocation throws, Free releases
    // the earlier ones before the exception goes on.
    TMultiFileBufferCache fresh;
    try
    {
      fresh.buffers = new TBuffer[static_cast<size_t>(m_bufferCount)];
      fresh.order = new int32_t[static_cast<size_t>(m_bufferCount)];
      fresh.channels = new TBufferedFile*[static_cast<size_t>(m_channelCount)];
      fresh.infos = new TChannelBufferInfo[static_cast<size_t>(m_channelCount)];
    }
    catch (...)
    {
      fresh.Free();
      throw;
    }
    m_buffers = fresh.buffers;
    m_order = fresh.order;
    m_channels = fresh.channels;
    m_infos = fresh.infos;
  }
  // Arrays from the pool still hold the state of their former owner and new int arrays hold no
  // defined values, so every element is set here in both cases.
  for (int i = 0; i < m_bufferCount; ++i)
  {
    m_buffers[i] = TBuffer();
    m_order[i] = i;
  }
  for (int c = 0; c < m_channelCount; ++c)
  {
    m_channels[c] = nullptr;
    m_infos[c] = TChannelBufferInfo();
  }
}

// Moves the arrays into the first free pool slot and deletes them when there is none. The windows'
// memory blocks must have been given back before, since a later owner overwrites the window
// objects without freeing anything.
void TMultiFileBuffer::ReleaseDynamicData()
{
  TMultiFileBufferCache arrays;
  arrays.buffers = m_buffers;
  arrays.order = m_order;
  arrays.channels = m_channels;
  arrays.infos = m_infos;
  arrays.channelCount = m_channelCount;
  arrays.bufferCount = m_bufferCount;
  m_buffers = nullptr;
  m_order = nullptr;
  m_channels = nullptr;
  m_infos = nullptr;

  QMutexLocker lock(&PoolMutex());
  // Allocated without exceptions because the destructor leads here; without a pool the arrays are
  // simply deleted. A buffer released after End creates a new pool.
  if (!g_pool)
    g_pool = new (std::nothrow) TMultiFileBufferCache[kPoolSize];
  for (int i = 0; g_pool && i < kPoolSize; ++i)
  {
    if (!g_pool[i].buffers)
    {
      g_pool[i] = arrays;
      g_poolHighest = std::max(g_poolHighest, i);
      return;
    }
  }
  arrays.Free();
}

// Frees only arrays that wait in the pool. Buffers still alive hold theirs outside it and are not
// affected.
void TMultiFileBuffer::End()
{
  QMutexLocker lock(&PoolMutex());
  if (!g_pool)
    return;
  for (int i = 0; i < kPoolSize; ++i)
    g_pool[i].Free();
  delete[] g_pool;
  g_pool = nullptr;
  g_poolHighest = -1;
}

void MultiFileBufferEnd()
{
  TMultiFileBuffer::End();
}

// Null stands for a channel number out of range as well as for an empty channel, so callers need a
// single test.
TBufferedFile* TMultiFileBuffer::GetChannel(int channel) const
{
  return channel >= 0 && channel < m_channelCount ? m_channels[channel] : nullptr;
}

// Takes ownership. The owner is set first because the channel reaches windows and settings through
// it. The former channel object is deleted only after it has been replaced, and not at all when
// the same object is installed again.
void TMultiFileBuffer::InstallChannel(TBufferedFile* channelObject, int channel)
{
  channelObject->m_owner = this;
  channelObject->m_channel = channel;
  if (m_writing)
    channelObject->AdjustWriteBufferSize();
  else
    channelObject->m_writeWindowSize = CeilTo(channelObject->m_writeWindowSize, channelObject->m_frameSize);
  TBufferedFile* const previous = m_channels[channel];
  m_channels[channel] = channelObject;
  if (previous != channelObject)
    delete previous;
}

// Ownership passes in every case: with a channel number out of range the object is deleted, and
// the caller must not use it afterwards.
void TMultiFileBuffer::AdoptCurrentFile(TBufferedFile* channelObject, int channel)
{
  if (!channelObject)
    return;
  if (channel < 0 || channel >= m_channelCount)
  {
    delete channelObject;
    return;
  }
  InstallChannel(channelObject, channel);
}

// Position 0 is the window used last. With the order {2, 0, 1, 3} and position 2, the entries
// before it move back by one and the result is {1, 2, 0, 3}.
void TMultiFileBuffer::MoveToFront(int recencyPosition)
{
  int32_t const index = m_order[recencyPosition];
  std::memmove(m_order + 1, m_order, static_cast<size_t>(recencyPosition) * sizeof(int32_t));
  m_order[0] = index;
}

// Returns a position in m_order, not a window index. The result m_usedCount means the next window
// never used so far. The argument held is the number of windows that already contain this file.
int TMultiFileBuffer::ChooseBuffer(TFileObject const* file, int held, int channel) const
{
  bool const mayTakeOthers = held < m_maxPerFile;
  if (m_usedCount >= m_bufferCount || !mayTakeOthers)
  {
    // A writer gets its file's own window back even though the channel is still counted as its
    // user; the caller flushes it before it is used again.
    if (m_writing)
    {
      for (int i = 0; i < m_usedCount; ++i)
        if (m_buffers[m_order[i]].file == file)
          return i;
    }
    // Runs from the least recently used end and passes over windows that a channel is on. Windows
    // of other files count only while this file is below its limit.
    for (int i = m_usedCount - 1; i >= 0; --i)
    {
      TBuffer const& b = m_buffers[m_order[i]];
      if (b.useCount == 0 && (b.file == file || mayTakeOthers))
        return i;
    }
  }
  else
  {
    // With generations in use, a window two or more generations old is recycled before a
    // never-used one is started. At m_generation 5, a window of generation 3 qualifies and one of
    // generation 4 does not.
    if (m_generation >= 0)
    {
      for (int i = m_usedCount - 1; i >= 0; --i)
      {
        TBuffer const& b = m_buffers[m_order[i]];
        if (b.useCount == 0 && b.generation < m_generation - 1)
          return i;
      }
    }
    return m_usedCount;
  }

  // Only reachable when windows were assigned by hand: never take a window another channel is on.
  for (int i = m_usedCount - 1; i >= 0; --i)
    if (m_buffers[m_order[i]].useCount == 0)
      return i;
  int const own = m_infos[channel].bufferIndex;
  for (int i = 0; i < m_bufferCount; ++i)
    if (m_order[i] == own)
      return i;
  return m_bufferCount - 1;
}

// Returns the address that stands for position, or null when the channel is empty or the read
// fails. While m_readNow is off, a window that is still planned yields only the distance within
// its future block, not readable memory.
void const* TMultiFileBuffer::GetVirtualPointer(long long position, int channel, bool forward)
{
  TBufferedFile* const channelObject = GetChannel(channel);
  if (!channelObject)
    return nullptr;
  // The key is completed by the thread that makes the first request, not the one that built the
  // object, and then stays the same for later requests from any thread.
  if (m_threadKeyPending)
  {
    m_threadKeyPending = false;
    m_cacheKey += static_cast<unsigned long>(reinterpret_cast<uintptr_t>(QThread::currentThreadId()));
  }

  TBufferedFile& ch = *channelObject;
  TFileObject const* const file = ch.m_file;
  long long const frame = ch.m_frameSize;
  // Going backward, the sample before position matters. With frames and samples of 4 bytes and
  // data from 0, position 400 asks for the frame at 396; the window [0, 400) is a hit and the
  // returned address lies just behind its last byte.
  long long const request = forward ? position : std::max(0LL, position - ch.m_sampleSize);
  long long const aligned = ch.FrameFloor(request);

  int held = 0;
  int hit = -1;
  TBuffer* nearest = nullptr;
  for (int i = 0; i < m_usedCount; ++i)
  {
    TBuffer& b = m_buffers[m_order[i]];
    if (b.file != file)
      continue;
    ++held;
    if (aligned < b.filePosition)
    {
      // Remembers the closest loaded window behind the request, so that a new forward read can end
      // where that one begins. A planned window has no block yet to measure from.
      if (!b.HasPlannedRead() && (!nearest || b.filePosition < nearest->filePosition))
        nearest = &b;
    }
    else if (aligned + frame <= b.filePosition + b.validBytes)
    {
      hit = i;
      break;
    }
  }

  if (hit >= 0)
  {
    // Read before MoveToFront, which changes what stands at position hit.
    int const index = m_order[hit];
    MoveToFront(hit);
    TBuffer& b = m_buffers[index];
    // A window planned earlier is read now, when its bytes are first needed. If that fails, the
    // channel keeps its former window and the plan stays, so the next request tries again.
    if (m_readNow && b.HasPlannedRead() && !(b.commit && b.commit(*this, b)))
      return nullptr;
    StoreChannelCurrentBufferInfo(index, channel);
    return AddressAt(b.data, position - b.filePosition);
  }

  int const chosen = ChooseBuffer(file, held, channel);
  int const index = m_order[chosen];
  // Counted before the window is filled, so that a failure cannot leave a used window among the
  // never-used ones.
  if (chosen >= m_usedCount)
    ++m_usedCount;
  MoveToFront(chosen);
  TBuffer& b = m_buffers[index];
  b.generation = m_generation;
  // A writer's own window is flushed before its position changes, or its bytes would be
  // overwritten unsaved. A reader passes on the nearest window only if it was not itself the one
  // chosen, as its contents are about to be replaced.
  if (m_writing)
  {
    bool const own = b.file == file;
    if (own)
      ch.FlushCurrentWriteBuffer(-1);
    ch.OnWriteBufferRequest(aligned, b, !own);
  }
  else
    ch.OnDataRequest(aligned, b, forward, nearest == &b ? nullptr : nearest);
  // Still planned with the flag set: the read failed.
  if (m_readNow && b.HasPlannedRead())
    return nullptr;
  StoreChannelCurrentBufferInfo(index, channel);
  return AddressAt(b.data, position - b.filePosition);
}

// Turns a pointer back into a file position: if the channel's window starts at 8192, a pointer 300
// bytes past info.start means 8492. The pointer must come from the channel's current window, but
// may lie beyond its ends.
void const* TMultiFileBuffer::UpdateBufferForward(void const* pointer, int channel)
{
  if (!GetChannel(channel) || m_infos[channel].bufferIndex < 0)
    return nullptr;
  TChannelBufferInfo const& info = m_infos[channel];
  long long const distance =
      static_cast<long long>(reinterpret_cast<uintptr_t>(pointer) - reinterpret_cast<uintptr_t>(info.start));
  return GetVirtualPointer(info.filePosition + distance, channel, true);
}

// Same conversion as the forward variant, but the window found must hold the sample that ends at
// the pointer.
void const* TMultiFileBuffer::UpdateBufferBackward(void const* pointer, int channel)
{
  if (!GetChannel(channel) || m_infos[channel].bufferIndex < 0)
    return nullptr;
  TChannelBufferInfo const& info = m_infos[channel];
  long long const distance =
      static_cast<long long>(reinterpret_cast<uintptr_t>(pointer) - reinterpret_cast<uintptr_t>(info.start));
  return GetVirtualPointer(info.filePosition + distance, channel, false);
}

// The size of -1 leaves the file's size alone. A negative end flushes the whole window, otherwise
// end is the file position where the data stops.
void TMultiFileBuffer::FlushCurrentWriteBuffer(long long end, int channel, bool stop)
{
  TBufferedFile* const ch = GetChannel(channel);
  if (!ch)
    return;
  ch->ValidateWriting(end, -1, 0, BNoCloseReopen, false);
  if (stop)
    StopUsingFile(*ch->m_file);
}

void TMultiFileBuffer::ValidateWriting(long long end, long long size, unsigned flags,
                                       BForceCloseReopen reopen, int channel, bool stop, bool evenSize)
{
  TBufferedFile* const ch = GetChannel(channel);
  if (!ch)
    return;
  ch->ValidateWriting(end, size, flags, reopen, evenSize);
  // Runs after the channel has flushed, because it drops the file's windows along with anything
  // still in them.
  if (stop)
    StopUsingFile(*ch->m_file);
}

// Does not lower the window's useCount. Both callers here also clear the window itself, which
// resets the count; used alone, it would leave the window marked as taken.
void TMultiFileBuffer::ClearChannelWindow(int channel)
{
  m_infos[channel] = TChannelBufferInfo();
}

void TMultiFileBuffer::StopUsingFile(TFileObject const& file)
{
  // Channels come first: the test reads the window's file, which clearing the window erases.
  // Nothing is written here, so gathered bytes must have been flushed before.
  for (int c = 0; c < m_channelCount; ++c)
  {
    int const index = m_infos[c].bufferIndex;
    if (index >= 0 && m_buffers[index].file == &file)
      ClearChannelWindow(c);
  }
  for (int i = 0; i < m_bufferCount; ++i)
    if (m_buffers[i].file == &file)
      m_buffers[i].Clear();
}

// Returns to the state after construction with the same array sizes: all windows count as never
// used and the order is the identity again.
void TMultiFileBuffer::Reset()
{
  for (int i = 0; i < m_bufferCount; ++i)
  {
    m_buffers[i].Clear();
    m_order[i] = i;
  }
  for (int c = 0; c < m_channelCount; ++c)
  {
    delete m_channels[c];
    m_channels[c] = nullptr;
    ClearChannelWindow(c);
  }
  m_usedCount = 0;
}

void TMultiFileBuffer::StoreChannelCurrentBufferInfo(int bufferIndex, int channel)
{
  if (bufferIndex < 0 || bufferIndex >= m_bufferCount || channel < 0 || channel >= m_channelCount)
    return;
  TChannelBufferInfo& info = m_infos[channel];
  // Leaves the old window before joining the new one; when both are the same, the count ends
  // unchanged.
  if (info.bufferIndex >= 0)
    --m_buffers[info.bufferIndex].useCount;
  TBuffer& b = m_buffers[bufferIndex];
  ++b.useCount;
  b.generation = m_generation;
  // The guarded range is one sample narrower at each end. With 4096 valid bytes and 4-byte samples
  // it runs from start + 4 to start + 4092. Without a channel object both ranges are equal.
  long long const guard = m_channels[channel] ? m_channels[channel]->m_sampleSize : 0;
  info.start = b.data;
  info.end = AddressAt(b.data, b.validBytes);
  info.guardedStart = AddressAt(info.start, guard);
  info.guardedEnd = AddressAt(info.end, -guard);
  info.filePosition = b.filePosition;
  info.bufferIndex = bufferIndex;
}

// ---- TBufferedFile ----

TBufferedFile::TBufferedFile(TFileObject& file, long long writeWindow, long long readWindow,
                             long long dataStart, long long dataLength, int samplesPerFrame, int sampleSize,
                             bool growing, int blockSize)
    : m_file(&file), m_samplesPerFrame(std::max(1, samplesPerFrame)), m_sampleSize(std::max(1, sampleSize)),
      m_growing(growing), m_dataStart(std::max(0LL, dataStart)), m_registeredLength(dataLength),
      m_blockSize(blockSize)
{
  // A frame of 0 bytes (from a broken header) would make every alignment divide by zero.
  m_frameSize = static_cast<int32_t>(std::min<long long>(INT_MAX, m_samplesPerFrame * m_sampleSize));
  // Without a given length the data runs to the end of the file: 1000 bytes with dataStart 44 give
  // 956. m_registeredLength keeps the caller's value, because IsRegisteredAs compares against
  // that.
  if (dataLength <= 0 && !growing)
    dataLength = file.GetFileSize() - m_dataStart;
  m_dataLength = std::max(0LL, dataLength);
  if (m_dataLength < readWindow && !growing)
    readWindow = m_dataLength;
  // Whole pages, and at least kMinReadWindow even for short data: with 4096-byte pages, 5000 bytes
  // of data shrink the window to 5000, which rounds up to 8192 and is then raised to 16384.
  m_readWindowSize = std::max(kMinReadWindow, CeilTo(readWindow, kPage));
  m_writeWindowSize = std::min(writeWindow, m_readWindowSize);
}

// Applies the same lower limits as the constructor, so a repeated call with samplesPerFrame 0
// matches the stored 1. The length is compared as it was passed, not as it was worked out.
bool TBufferedFile::IsRegisteredAs(TFileObject const& file, long long dataStart, long long dataLength,
                                   int samplesPerFrame, int sampleSize, int blockSize, bool growing) const
{
  return m_file == &file && m_dataStart == std::max(0LL, dataStart) && m_registeredLength == dataLength &&
         m_samplesPerFrame == std::max(1, samplesPerFrame) && m_sampleSize == std::max(1, sampleSize) &&
         m_blockSize == blockSize && m_growing == growing;
}

// Frames count from m_dataStart, not from the start of the file. With dataStart 10 and 4-byte
// frames, position 17 gives 14.
long long TBufferedFile::FrameFloor(long long position) const
{
  return m_dataStart + FloorTo(position - m_dataStart, m_frameSize);
}

// With dataStart 10 and 4-byte frames, position 17 gives 18; a position already on a frame stays.
long long TBufferedFile::FrameCeil(long long position) const
{
  return m_dataStart + CeilTo(position - m_dataStart, m_frameSize);
}

bool TBufferedFile::IsOnFrame(long long position) const
{
  return (position - m_dataStart) % m_frameSize == 0;
}

// Describes a read without doing it. filePosition and validBytes are the whole frames offered to
// channels, readPosition and readLength the bytes to fetch. The commit result is not passed on;
// GetVirtualPointer sees a failure by the plan still being there.
void TBufferedFile::PlanWindow(TMultiFileBuffer::TBuffer& window, long long filePosition,
                               long long validBytes, long long readPosition, long long readLength,
                               int overlap, bool backward, bool noReadAhead,
                               TMultiFileBuffer::TBuffer::TCommitFunction commit)
{
  window.file = m_file;
  window.filePosition = filePosition;
  window.validBytes = validBytes;
  window.plannedPosition = readPosition;
  window.plannedLength = readLength;
  window.PlanData(filePosition - readPosition);
  window.overlap = overlap;
  window.backward = backward;
  window.noReadAhead = noReadAhead;
  window.commit = commit;
  if (m_owner->m_readNow)
    commit(*m_owner, window);
}

// ---- TClassicBufferedFile ----

TClassicBufferedFile::TClassicBufferedFile(TFile& file, long long dataStart, long long dataLength,
                                           int samplesPerFrame, int sampleSize, int blockSize, bool growing)
    : TBufferedFile(file, ValidateBufferSize(blockSize), blockSize, dataStart, dataLength, samplesPerFrame,
                    sampleSize, growing, blockSize)
{
}

TClassicBufferedFile* TClassicBufferedFile::Register(TMultiFileBuffer& owner, int channel, TFile& file,
                                                     long long dataStart, long long dataLength,
                                                     int samplesPerFrame, int sampleSize, int blockSize,
                                                     bool growing)
{
  return RegisterChannel<TClassicBufferedFile>(owner, channel, file, dataStart, dataLength, samplesPerFrame,
                                               sampleSize, blockSize, growing);
}

// Takes the largest multiple of the page size that is below size. With 4096-byte pages, 65536
// becomes 61440, while 4096 and anything smaller, including 0, fall back to kMinReadWindow.
long long TClassicBufferedFile::ValidateBufferSize(long long size)
{
  long long const rounded = FloorTo(size - 1, kPage);
  return rounded <= 0 ? kMinReadWindow : rounded;
}

void TClassicBufferedFile::AdjustWriteBufferSize()
{
  // The result is a multiple of both the page and the frame. With 4096-byte pages and 6-byte
  // frames the unit is 24576, so 61440 becomes 73728.
  m_writeWindowSize = CeilTo(m_writeWindowSize, kPage * m_frameSize);
}

// Tries to build the window from a block the cache already holds. The call takes the wanted place
// and replaces it with the cached one. On false the window is untouched and the caller plans an
// ordinary read.
bool TClassicBufferedFile::PlanCachedWindow(long long position, TMultiFileBuffer::TBuffer& window)
{
  long long const frame = m_frameSize;
  long long suggestedPosition = std::max(m_dataStart, position);
  int suggestedLength = static_cast<int>(std::min<long long>(INT_MAX, 10 * frame));
  if (!DiskFile().SuggestReadFromCacheState(&suggestedPosition, &suggestedLength, m_owner->m_cacheKey) ||
      suggestedLength <= 0)
    return false;
  // The cached block need not start on a frame: the window keeps to whole frames of the data.
  long long const start = FrameCeil(suggestedPosition);
  long long end = suggestedPosition + suggestedLength;
  if (!m_growing)
    end = std::min(end, m_dataStart + m_dataLength);
  // With data from 0, 6-byte frames and a cached block [4096, 8192), start is 4098 and valid 4092,
  // so the window is [4098, 8190). The requested frame must lie wholly inside, or the block is of
  // no use.
  long long const valid = FloorTo(end - start, frame);
  if (position < start || position + frame > start + valid)
    return false;
  long long const readPosition = FloorTo(suggestedPosition, kPage);
  long long const readEnd = CeilTo(suggestedPosition + suggestedLength, kPage);
  PlanWindow(window, start, valid, readPosition, readEnd - readPosition, 0, false, false,
             OnCommitClassicBufferedFile);
  return true;
}

void TClassicBufferedFile::OnDataRequest(long long position, TMultiFileBuffer::TBuffer& window, bool forward,
                                         TMultiFileBuffer::TBuffer* nextLoaded)
{
  long long const frame = m_frameSize;
  long long const dataEnd = m_dataStart + m_dataLength;

  // Only this cache mode asks for cached blocks, and only going forward.
  if (forward && m_owner->m_cacheMode == TFile::EStoreInCache && PlanCachedWindow(position, window))
    return;

  long long length = m_readWindowSize;
  long long readPosition;
  bool backward = !forward;
  if (forward)
    readPosition = FloorTo(position, kPage);
  else
  {
    // The window ends two frames after the position, so that stepping back stays inside it.
    long long const wantedEnd = position + 2 * frame;
    long long const start = wantedEnd - length;
    // Too close to the start of the data for a full window before the position, so the read begins
    // at the page that holds the first byte. If it would then end too early, it begins at the next
    // page boundary instead.
    if (start < m_dataStart)
    {
      readPosition = FloorTo(m_dataStart, kPage);
      if (readPosition + length < wantedEnd)
        readPosition = CeilTo(m_dataStart, kPage);
    }
    else
      readPosition = CeilTo(FrameCeil(start), kPage);
  }

  if (nextLoaded && forward && nextLoaded->readBlock.data)
  {
    // Bytes the next window skips at the head of its block to reach its first whole frame; taking
    // them off filePosition gives the place where its read began.
    long long const offsetInBlock = nextLoaded->data - nextLoaded->readBlock.data;
    long long const nextReadStart = nextLoaded->filePosition - offsetInBlock;
    if (readPosition + length > nextReadStart)
    {
      // End where the next window's read began (a page later when its first page is not all its own).
      long long const end = nextReadStart + (offsetInBlock != 0 ? kPage : 0);
      readPosition = end - length;
      // There is nothing to read before the file, so the length shrinks by the missing part: an
      // end at 8192 with length 16384 gives position -8192, then length 8192 from 0.
      if (readPosition < 0)
      {
        length += readPosition;
        readPosition = 0;
      }
      // The read now ends at a fixed place and grows toward the front, so from here on it is
      // treated like a backward one.
      backward = true;
    }
  }

  long long const readEnd = readPosition + length;
  // The read starts on a page, the window on the first whole frame in it; the bytes between become
  // the planned data offset.
  long long const filePosition = FrameCeil(readPosition);
  long long valid = readEnd - filePosition;
  if (!m_growing)
    valid = std::min(valid, dataEnd - filePosition);
  valid = std::max(0LL, FloorTo(valid, frame));
  // A frame cut by the outer edge makes the next read in that direction share one page. With
  // 6-byte frames and 4096-byte pages, a forward read ending at 16384 cuts the frame at 16380, and
  // the next read starts at 12288.
  int const overlap = (backward ? !IsOnFrame(readPosition) : !IsOnFrame(readEnd)) ? g_pageSize : 0;
  bool noReadAhead = false;
  // The read stops at the end of the data, and a forward one asks for no reading ahead, since none
  // of the data follows. Growing data has no fixed end and keeps the full length.
  if (!m_growing && readEnd > dataEnd)
  {
    length = std::max(0LL, dataEnd - readPosition);
    noReadAhead = !backward;
  }
  PlanWindow(window, filePosition, valid, readPosition, length, overlap, backward, noReadAhead,
             OnCommitClassicBufferedFile);
}

bool TClassicBufferedFile::OnCommitClassicBufferedFile(TMultiFileBuffer& owner,
                                                       TMultiFileBuffer::TBuffer& window)
{
  // The kind is tested before the cast to TFile. A window without a plan also returns false, so
  // callers test HasPlannedRead first.
  if (!window.HasPlannedRead() || !window.file || window.file->GetKind() != TFileObject::EDiskFile)
    return false;
  long long const length = window.plannedLength;
  window.Alloc(length, nullptr);
  auto& file = static_cast<TFile&>(*window.file);
  // Read errors come back as false with the plan intact, so a later request can repeat the read.
  // The allocation above, in contrast, may throw.
  int got = -1;
  if (!file.ReadAligned(window.plannedPosition, window.readBlock, static_cast<int>(length), ENoException,
                        &got, owner.m_cacheMode, window.backward, window.overlap, window.noReadAhead,
                        owner.m_cacheKey, owner.m_keepTime))
    return false;
  // Past the end of the file: zeros rather than what the recycled block held before.
  long long const filled = std::max(0, got);
  if (filled < length)
    std::memset(window.readBlock.data + filled, 0, static_cast<size_t>(length - filled));
  owner.m_dataWasRead = true;
  // Done only after a successful read: until then data must stay a distance, or a repeated commit
  // would add to a real address.
  window.CommitData(window.readBlock.data);
  window.plannedPosition = -1;
  window.plannedLength = -1;
  return true;
}

void TClassicBufferedFile::OnWriteBufferRequest(long long position, TMultiFileBuffer::TBuffer& window,
                                                bool fresh)
{
  // In-place use fits a writer that goes straight on after the flushed bytes, because the place of
  // the write block is not derived from position again.
  if (!fresh)
  {
    // The window is used again in place; the write block goes on where it was.
    window.filePosition = position;
    return;
  }
  long long const size = CeilTo(m_writeWindowSize, m_frameSize);
  window.Alloc(size, nullptr);
  window.AllocBuffer(kWriteBlockSize);
  window.file = m_file;
  window.validBytes = size;
  window.data = window.readBlock.data;
  window.filePosition = position;
  window.plannedPosition = -1;
  window.plannedLength = -1;
  window.commit = nullptr;
  // The write block begins at a multiple of kWriteBlockSize. For data starting 44 bytes behind
  // such a multiple, writeOffset is 44, and the first 44 bytes of the block are never filled by
  // this window.
  window.writeBlockPosition = FloorTo(position, kWriteBlockSize);
  window.writeOffset = static_cast<int32_t>(position - window.writeBlockPosition);
  window.writeGathered = 0;
}

// Writes what the block has gathered. The window's counters change only after WriteEx returns, so
// if it throws, the bytes stay gathered for another attempt.
void TClassicBufferedFile::WriteGatheredBlock(TMultiFileBuffer::TBuffer& window)
{
  TFile& file = DiskFile();
  long long const at = window.writeBlockPosition + window.writeOffset;
  // Positioned whenever the file is not already there: another channel, a header written in between.
  file.WriteEx(window.writeBlockPosition, window.writeBlock.data, kWriteBlockSize, window.writeOffset,
               window.writeGathered, true, file.GetPosition() != at);
  // Moves to just behind the written bytes: block position 0, offset 44 and 100 gathered bytes
  // give 144. After a partly filled block the position is therefore no longer a multiple of the
  // block size.
  window.writeBlockPosition += window.writeOffset + window.writeGathered;
  window.writeOffset = 0;
  window.writeGathered = 0;
}

// Copies the window into the write block and writes that whenever it is full. A negative end
// leaves the rest gathered for the next window; an end of 0 or more also writes the rest and drops
// the file's windows.
void TClassicBufferedFile::FlushCurrentWriteBuffer(long long end)
{
  TChannelBufferInfo& info = OwnerChannelWindow();
  if (info.bufferIndex >= 0)
  {
    TMultiFileBuffer::TBuffer& window = OwnerBuffer(info.bufferIndex);
    if (window.writeBlock.data && window.file == m_file)
    {
      // With the window at 8192 and end 8292, 100 bytes count. An end before the window gives 0,
      // one behind it the whole window.
      long long n = end < 0 ? window.validBytes : end - info.filePosition;
      n = std::clamp(n, 0LL, window.validBytes);
      long long done = 0;
      while (done < n)
      {
        // A block left full by a failed write is written first.
        if (window.writeOffset + window.writeGathered >= kWriteBlockSize)
          WriteGatheredBlock(window);
        // A chunk never goes past the block's end, so a window larger than the free room is split
        // over several blocks.
        int const room = kWriteBlockSize - window.writeOffset - window.writeGathered;
        int const chunk = static_cast<int>(std::min<long long>(n - done, room));
        std::memcpy(window.writeBlock.data + window.writeOffset + window.writeGathered, window.data + done,
                    static_cast<size_t>(chunk));
        window.writeGathered += chunk;
        done += chunk;
        if (window.writeOffset + window.writeGathered == kWriteBlockSize)
          WriteGatheredBlock(window);
      }
      // A block with nothing gathered is not written (not even positioned).
      if (end >= 0 && window.writeGathered > 0)
        WriteGatheredBlock(window);
      // Both positions move together, since window searches use the window's and
      // UpdateBufferForward uses the channel's copy.
      window.filePosition += n;
      info.filePosition += n;
    }
  }
  if (end >= 0)
    m_owner->StopUsingFile(*m_file);
}

void TClassicBufferedFile::ValidateWriting(long long end, long long size, unsigned flags,
                                           BForceCloseReopen reopen, bool evenSize)
{
  // Flushed before the size is set, so the bytes have been handed to the file by then.
  FlushCurrentWriteBuffer(end);
  TFile& file = DiskFile();
  // A negative size only waits for pending writes. Otherwise the file's size is adjusted, with
  // evenSize raising an odd size by one: 1001 becomes 1002, 1000 stays.
  if (size < 0)
    file.WaitEndOfCacheWriting();
  else
    file.AdjustSizeOfFile(evenSize ? size + (size & 1) : size, static_cast<int>(flags), reopen);
}

// ---- TMemoryBufferedFile ----

TMemoryBufferedFile::TMemoryBufferedFile(TMemoryFile& file, long long dataStart, long long dataLength,
                                         int samplesPerFrame, int sampleSize, int blockSize, bool growing)
    : TBufferedFile(file, ValidateBufferSize(blockSize), blockSize, dataStart, dataLength, samplesPerFrame,
                    sampleSize, growing, blockSize)
{
}

TMemoryBufferedFile* TMemoryBufferedFile::Register(TMultiFileBuffer& owner, int channel, TMemoryFile& file,
                                                   long long dataStart, long long dataLength,
                                                   int samplesPerFrame, int sampleSize, int blockSize,
                                                   bool growing)
{
  return RegisterChannel<TMemoryBufferedFile>(owner, channel, file, dataStart, dataLength, samplesPerFrame,
                                              sampleSize, blockSize, growing);
}

// The requested position does not matter: one window covers all the data, as the bytes are in
// memory already.
void TMemoryBufferedFile::OnDataRequest(long long, TMultiFileBuffer::TBuffer& window, bool,
                                        TMultiFileBuffer::TBuffer*)
{
  // Never beyond the memory itself, whatever length was registered.
  long long const available = std::max(0LL, m_file->GetFileSize() - m_dataStart);
  long long const valid = std::min(m_dataLength, available);
  long long const readPosition = FloorTo(m_dataStart, g_allocationGranularity);
  PlanWindow(window, m_dataStart, valid, readPosition, valid + (m_dataStart - readPosition), 0, false, false,
             OnCommitMemoryBufferedFile);
}

// The window is the file's own memory, so what a writer puts there needs no copy, and no write
// block is allocated.
void TMemoryBufferedFile::OnWriteBufferRequest(long long position, TMultiFileBuffer::TBuffer& window, bool)
{
  OnDataRequest(position, window, true, nullptr);
}

bool TMemoryBufferedFile::OnCommitMemoryBufferedFile(TMultiFileBuffer&, TMultiFileBuffer::TBuffer& window)
{
  if (!window.file || window.file->GetKind() != TFileObject::EMemoryFile)
    return false;
  // Takes the address at commit time. The planned read position plays no part, because the
  // window's place follows from filePosition alone.
  char* const memory = static_cast<TMemoryFile&>(*window.file).GetData();
  if (!memory)
    return false;
  // Passed as outside memory, so the window refers to it and does not free it.
  window.Alloc(0, memory);
  window.data = AddressAt(memory, window.filePosition);
  window.plannedPosition = -1;
  window.plannedLength = -1;
  return true;
}

// ---- TMappedBufferedFile ----

TMappedBufferedFile::TMappedBufferedFile(std::shared_ptr<TMemoryMappedFile> map, long long dataStart,
                                         long long dataLength, int samplesPerFrame, int sampleSize)
    : TBufferedFile(*map, dataLength, dataLength, dataStart, dataLength, samplesPerFrame, sampleSize, false,
                    0),
      m_map(std::move(map))
{
}

// m_map is released only after this body has run, so *m_file is still valid here.
TMappedBufferedFile::~TMappedBufferedFile()
{
  // No window may point into the map once the channel lets it go.
  if (m_owner)
    m_owner->StopUsingFile(*m_file);
}

// Mapped channels exist only for reading; a writing owner, a null map or a channel out of range
// gives null. An identical registration returns the present object and so keeps its windows.
TMappedBufferedFile* TMappedBufferedFile::Register(TMultiFileBuffer& owner, int channel,
                                                   std::shared_ptr<TMemoryMappedFile> map,
                                                   long long dataStart, long long dataLength,
                                                   int samplesPerFrame, int sampleSize)
{
  if (!map || owner.GetMode() != TMultiFileBuffer::EReadMode || channel < 0 ||
      channel >= owner.GetChannelCount())
    return nullptr;
  // The channel may hold another kind of object, for which the cast gives null and a new channel
  // is made.
  auto* const existing = dynamic_cast<TMappedBufferedFile*>(owner.GetChannel(channel));
  if (existing &&
      existing->IsRegisteredAs(*map, dataStart, dataLength, samplesPerFrame, sampleSize, 0, false))
    return existing;
  auto* const channelObject =
      new TMappedBufferedFile(std::move(map), dataStart, dataLength, samplesPerFrame, sampleSize);
  // The owner takes the object over. The range was tested above, so it is not deleted there and
  // the returned pointer stays usable.
  owner.AdoptCurrentFile(channelObject, channel);
  return channelObject;
}

void TMappedBufferedFile::OnDataRequest(long long, TMultiFileBuffer::TBuffer& window, bool,
                                        TMultiFileBuffer::TBuffer*)
{
  // Never beyond the mapped bytes, whatever length was registered.
  long long const available = std::max(0LL, m_map->GetSize() - m_dataStart);
  // Cut to whole frames: a mapped size of 1000 with dataStart 44 and 6-byte frames leaves 956
  // bytes, of which 954 are offered. If the map has no view, its size is 0 and so is the window's.
  long long const valid = FloorTo(std::min(m_dataLength, available), m_frameSize);
  PlanWindow(window, m_dataStart, valid, m_dataStart, valid, 0, false, false, OnCommitMappedBufferedFile);
}

bool TMappedBufferedFile::OnCommitMappedBufferedFile(TMultiFileBuffer&, TMultiFileBuffer::TBuffer& window)
{
  if (!window.file || window.file->GetKind() != TFileObject::EMemoryMappedFile)
    return false;
  // The address is that of the map's first view. Adding filePosition to it requires that this view
  // begins at offset 0 of the file.
  auto* const start = static_cast<char*>(static_cast<TMemoryMappedFile&>(*window.file).GetStart());
  if (!start)
    return false;
  char* const data = start + window.filePosition;
  // The window only refers to the mapped bytes; the map keeps them and the channel's share of the
  // map keeps the map.
  window.Alloc(0, data);
  window.data = data;
  window.plannedPosition = -1;
  window.plannedLength = -1;
  return true;
}
