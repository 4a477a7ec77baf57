// TMultiFileBuffer: buffered random access to several files at once, one file per channel. The caller
// asks for the address of a file position and reads (in write mode: writes) memory directly up to the
// end of the channel's window. One thread uses a buffer at a time; only the process-wide pool of its
// arrays is locked. Positions and sizes are bytes; windows are whole frames of their channel.
#pragma once

#include "core/files/TFile.h"
#include "core/runtime/TMemoryBlockCache.h"

#include <cstdint>
#include <memory>

#pragma GCC visibility push(default)

class TBufferedFile;
class TFileObject;
class TMemoryFile;
class TMemoryMappedFile;

// The unit of file reads and the alignment of in-memory file data.
constexpr int g_pageSize = 4096;
constexpr int g_allocationGranularity = 65536;

// The current window of one channel; all null with index -1 when the channel has none.
struct TChannelBufferInfo
{
  char* start = nullptr;        // first valid byte
  char* end = nullptr;          // start + valid bytes
  char* guardedStart = nullptr; // start + sample size
  char* guardedEnd = nullptr;   // end - sample size
  long long filePosition = 0;   // of the first valid byte
  int32_t bufferIndex = -1;
};

class TMultiFileBuffer
{
public:
  enum EMode : int
  {
    EReadMode = 0,
    EWriteMode = 1
  };

  // A cache key that stands for one key per thread: the first request adds the thread's id to it.
  static constexpr unsigned long kPerThreadCacheKey = static_cast<unsigned long>(-0x40000000LL);

  // One memory window. Its blocks come from the process-wide block cache (or are an in-memory file's
  // own data) and go back there when the window is emptied.
  class TBuffer
  {
  public:
    using TCommitFunction = bool (*)(TMultiFileBuffer& owner, TBuffer& window);

    // The read block for size bytes (an owned block is kept when large enough), or the external data
    // (not owned, recorded with size 0). Throws when memory runs out, keeping the previous block.
    void Alloc(long long size, char* external);
    // The write block of size bytes, kept when it already has that size. Throws as Alloc does.
    void AllocBuffer(int size);
    // Returns both blocks to the cache (external data is only forgotten).
    void FreeBuffer();
    // Back to free: no blocks, no file, nothing planned.
    void Clear();

    bool HasPlannedRead() const { return plannedLength >= 0; }
    // While a read is planned, data holds the offset of the window within the block to come.
    void PlanData(long long offsetInBlock);
    void CommitData(char* block);

    char* data = nullptr; // address of the byte at filePosition
    TMemoryBlock readBlock;
    long long filePosition = 0;
    long long validBytes = 0; // whole frames
    int32_t useCount = 0;     // channels whose current window this is
    TMemoryBlock writeBlock;
    int32_t writeOffset = 0;   // of the first byte in the write block
    int32_t writeGathered = 0; // bytes gathered after the offset
    long long writeBlockPosition = 0;
    TFileObject* file = nullptr;
    TFileObject* allocFile = nullptr;
    char* externalData = nullptr;
    long long plannedPosition = -1; // page-aligned
    long long plannedLength = -1;
    int32_t generation = -1;
    int32_t overlap = 0; // the page size when an edge of the planned read splits a frame
    TCommitFunction commit = nullptr;
    bool backward = false;    // not planned for forward reading
    bool noReadAhead = false; // a forward read shortened at the data end
  };

  // bufferCount is raised to 2 x channelCount; write mode makes one window per channel.
  TMultiFileBuffer(EMode mode, int channelCount, int bufferCount, TFile::ECacheMode cacheMode,
                   unsigned long cacheKey, int keepMs);
  // Flushes the key's read-ahead cache (cache mode 2, when anything was read; never throws), returns
  // every block and deletes the channel objects. Data not yet flushed by the writer is dropped.
  virtual ~TMultiFileBuffer();
  TMultiFileBuffer(TMultiFileBuffer const&) = delete;
  TMultiFileBuffer& operator=(TMultiFileBuffer const&) = delete;

  // Installs a channel object made by the caller (owned from now on, also when channel is invalid).
  void AdoptCurrentFile(TBufferedFile* channelObject, int channel);

  // The address of the byte at position of the channel's file, valid at least up to the channel
  // window's end; writable in write mode. Null when the window's read failed (it is tried again on
  // the next request), or for a channel that is not registered. While the read-now flag is false the
  // address only plans the read and must not be used.
  void const* GetVirtualPointer(long long position, int channel, bool forward);
  // The pointer has left the channel's window: the request for the position it stands for.
  void const* UpdateBufferForward(void const* pointer, int channel);
  void const* UpdateBufferBackward(void const* pointer, int channel);

  // Writes the channel's data up to end and waits until the file has it; stop also empties the file's
  // windows. Nothing happens for a channel that is not registered. Throws the file layer's errors.
  void FlushCurrentWriteBuffer(long long end, int channel, bool stop);
  // As above, then gives the file size bytes (rounded up to even when asked) and may reopen it.
  void ValidateWriting(long long end, long long size, unsigned flags, BForceCloseReopen reopen, int channel,
                       bool stop, bool evenSize);

  // Empties every window of the file; the channel objects stay registered.
  void StopUsingFile(TFileObject const& file);
  // Empties every window and deletes every channel object.
  void Reset();
  void StoreChannelCurrentBufferInfo(int bufferIndex, int channel);

  // Frees the pooled arrays (at library end).
  static void End();

  EMode GetMode() const { return m_mode; }
  int GetChannelCount() const { return m_channelCount; }
  int GetBufferCount() const { return m_bufferCount; }
  // Null for an invalid or unregistered channel.
  TBufferedFile* GetChannel(int channel) const;
  TChannelBufferInfo const& GetChannelBufferInfo(int channel) const { return m_infos[channel]; }
  TBuffer const& GetBuffer(int index) const { return m_buffers[index]; }

  // The owner may advance the generation so that windows not used for two generations are recycled
  // before never-used ones are taken.
  int GetGeneration() const { return m_generation; }
  void SetGeneration(int generation) { m_generation = generation; }
  void SetReadNow(bool readNow) { m_readNow = readNow; }

private:
  friend class TBufferedFile;
  friend class TClassicBufferedFile;
  friend class TMemoryBufferedFile;

  void AllocDynamicData();
  void ReleaseDynamicData();
  // Takes ownership and sizes the write window for the mode.
  void InstallChannel(TBufferedFile* channelObject, int channel);
  // The recency position of the window to fill on a miss.
  int ChooseBuffer(TFileObject const* file, int held, int channel) const;
  void MoveToFront(int recencyPosition);
  void ClearChannelWindow(int channel);

  TChannelBufferInfo* m_infos = nullptr;
  TBuffer* m_buffers = nullptr;
  int32_t* m_order = nullptr; // buffer indices, most recently used first
  int32_t m_usedCount = 0;    // recency positions from here on were never used
  int32_t m_bufferCount = 0;
  TBufferedFile** m_channels = nullptr;
  int32_t m_channelCount = 0;
  int32_t m_maxPerFile = 0;
  int32_t m_generation = -1;
  int32_t m_keepTime = 0;
  unsigned long m_cacheKey = 0;
  bool m_readNow = true;
  bool m_dataWasRead = false;
  EMode m_mode = EReadMode;
  TFile::ECacheMode m_cacheMode = TFile::ENoCache;
  bool m_writing = false;
  bool m_threadKeyPending = false;
};

// One channel: where its data lies in its file, the frame that aligns its windows, and how its windows
// are filled and written.
class TBufferedFile
{
public:
  virtual ~TBufferedFile() = default;
  TBufferedFile(TBufferedFile const&) = delete;
  TBufferedFile& operator=(TBufferedFile const&) = delete;

  // fresh: the window was not this channel's own, so a new write block starts at position.
  virtual void OnWriteBufferRequest(long long position, TMultiFileBuffer::TBuffer& window, bool fresh) = 0;
  // position is frame-aligned; nextLoaded is the nearest loaded window after it, if any.
  virtual void OnDataRequest(long long position, TMultiFileBuffer::TBuffer& window, bool forward,
                             TMultiFileBuffer::TBuffer* nextLoaded) = 0;
  // end < 0: the whole current window.
  virtual void FlushCurrentWriteBuffer(long long end) = 0;
  virtual void ValidateWriting(long long end, long long size, unsigned flags, BForceCloseReopen reopen,
                               bool evenSize) = 0;
  virtual void AdjustWriteBufferSize() = 0;

  TFileObject* GetFile() const { return m_file; }
  TMultiFileBuffer* GetOwner() const { return m_owner; }

protected:
  // Sizes the windows: an empty length of a channel that is not growing becomes the rest of the file,
  // and the read window is clipped to the data, whole pages and at least 4 pages.
  TBufferedFile(TFileObject& file, long long writeWindow, long long readWindow, long long dataStart,
                long long dataLength, int samplesPerFrame, int sampleSize, bool growing, int blockSize);

  bool IsRegisteredAs(TFileObject const& file, long long dataStart, long long dataLength, int samplesPerFrame,
                      int sampleSize, int blockSize, bool growing) const;
  // Keeps the channel's object of that type when it was registered with the same values; otherwise
  // installs a new one. Null for an invalid channel index.
  template<typename TChannel, typename TChannelFile>
  static TChannel* RegisterChannel(TMultiFileBuffer& owner, int channel, TChannelFile& file,
                                   long long dataStart, long long dataLength, int samplesPerFrame,
                                   int sampleSize, int blockSize, bool growing)
  {
    if (channel < 0 || channel >= owner.GetChannelCount())
      return nullptr;
    auto* const existing = dynamic_cast<TChannel*>(owner.m_channels[channel]);
    if (existing && existing->IsRegisteredAs(file, dataStart, dataLength, samplesPerFrame, sampleSize,
                                             blockSize, growing))
      return existing;
    auto* const channelObject =
        new TChannel(file, dataStart, dataLength, samplesPerFrame, sampleSize, blockSize, growing);
    owner.InstallChannel(channelObject, channel);
    return channelObject;
  }
  // Frame boundaries counted from the data start.
  long long FrameFloor(long long position) const;
  long long FrameCeil(long long position) const;
  bool IsOnFrame(long long position) const;
  // Records the planned read of a window and commits it at once when the owner reads now.
  void PlanWindow(TMultiFileBuffer::TBuffer& window, long long filePosition, long long validBytes,
                  long long readPosition, long long readLength, int overlap, bool backward, bool noReadAhead,
                  TMultiFileBuffer::TBuffer::TCommitFunction commit);

  TMultiFileBuffer::TBuffer& OwnerBuffer(int index) const { return m_owner->m_buffers[index]; }
  TChannelBufferInfo& OwnerChannelWindow() const { return m_owner->m_infos[m_channel]; }

  friend class TMultiFileBuffer;

  TFileObject* m_file;
  long long m_writeWindowSize;
  long long m_readWindowSize;
  int32_t m_samplesPerFrame;
  long long m_sampleSize;
  int32_t m_frameSize;
  bool m_growing;
  TMultiFileBuffer* m_owner = nullptr;
  int32_t m_channel = -1;
  long long m_dataStart;
  long long m_dataLength;
  long long m_registeredLength; // as passed, to recognise a repeated registration
  int32_t m_blockSize;
};

// A channel on an open TFile: page-aligned reads through the file's read-ahead cache, writes gathered
// into 512 KiB blocks.
class TClassicBufferedFile : public TBufferedFile
{
public:
  static constexpr int kWriteBlockSize = 0x80000;

  // Keeps the channel's object when it was registered with the same values; otherwise replaces it.
  // Null for an invalid channel index.
  static TClassicBufferedFile* Register(TMultiFileBuffer& owner, int channel, TFile& file,
                                        long long dataStart, long long dataLength, int samplesPerFrame,
                                        int sampleSize, int blockSize, bool growing);
  TClassicBufferedFile(TFile& file, long long dataStart, long long dataLength, int samplesPerFrame,
                       int sampleSize, int blockSize, bool growing);

  // The write window of a block size: one byte less, in whole pages, at least 4 pages.
  static long long ValidateBufferSize(long long size);
  static bool OnCommitClassicBufferedFile(TMultiFileBuffer& owner, TMultiFileBuffer::TBuffer& window);

  void OnWriteBufferRequest(long long position, TMultiFileBuffer::TBuffer& window, bool fresh) override;
  void OnDataRequest(long long position, TMultiFileBuffer::TBuffer& window, bool forward,
                     TMultiFileBuffer::TBuffer* nextLoaded) override;
  void FlushCurrentWriteBuffer(long long end) override;
  void ValidateWriting(long long end, long long size, unsigned flags, BForceCloseReopen reopen,
                       bool evenSize) override;
  void AdjustWriteBufferSize() override;

private:
  TFile& DiskFile() const { return static_cast<TFile&>(*m_file); }
  // A window over the read-ahead block that already holds position, if there is one.
  bool PlanCachedWindow(long long position, TMultiFileBuffer::TBuffer& window);
  void WriteGatheredBlock(TMultiFileBuffer::TBuffer& window);
};

// A channel on an in-memory file: the window is the whole registered range of the file's own data,
// never copied. Writing goes straight into that memory, so the write-side operations do nothing.
class TMemoryBufferedFile : public TBufferedFile
{
public:
  static TMemoryBufferedFile* Register(TMultiFileBuffer& owner, int channel, TMemoryFile& file,
                                       long long dataStart, long long dataLength, int samplesPerFrame,
                                       int sampleSize, int blockSize, bool growing);
  TMemoryBufferedFile(TMemoryFile& file, long long dataStart, long long dataLength, int samplesPerFrame,
                      int sampleSize, int blockSize, bool growing);

  static long long ValidateBufferSize(long long size) { return size; }
  static bool OnCommitMemoryBufferedFile(TMultiFileBuffer& owner, TMultiFileBuffer::TBuffer& window);

  void OnWriteBufferRequest(long long position, TMultiFileBuffer::TBuffer& window, bool fresh) override;
  void OnDataRequest(long long position, TMultiFileBuffer::TBuffer& window, bool forward,
                     TMultiFileBuffer::TBuffer* nextLoaded) override;
  void FlushCurrentWriteBuffer(long long) override {}
  void ValidateWriting(long long, long long, unsigned, BForceCloseReopen, bool) override {}
  void AdjustWriteBufferSize() override {}
};

// A reading channel on a read-only memory map of its file: the window is the whole registered range,
// read straight from the map and never copied. The channel shares the map, so its windows stay valid
// for as long as the buffer holds the channel, whatever happens to the file; replacing or deleting
// the channel empties them. The map itself is the windows' file, so channels reading the same file
// through ordinary reads never meet these windows. Read them only inside RunMappedRead
// (MappedReads.h): a file that shrinks under its map faults on the lost pages.
class TMappedBufferedFile : public TBufferedFile
{
public:
  // The map must hold one view from byte 0 that covers the data. Keeps the channel's object when it
  // was registered with the same map and values; otherwise replaces it. Null for an invalid channel
  // index, a buffer that writes or no map.
  static TMappedBufferedFile* Register(TMultiFileBuffer& owner, int channel,
                                       std::shared_ptr<TMemoryMappedFile> map, long long dataStart,
                                       long long dataLength, int samplesPerFrame, int sampleSize);
  TMappedBufferedFile(std::shared_ptr<TMemoryMappedFile> map, long long dataStart, long long dataLength,
                      int samplesPerFrame, int sampleSize);
  ~TMappedBufferedFile() override;

  static bool OnCommitMappedBufferedFile(TMultiFileBuffer& owner, TMultiFileBuffer::TBuffer& window);

  void OnWriteBufferRequest(long long, TMultiFileBuffer::TBuffer&, bool) override {}
  void OnDataRequest(long long position, TMultiFileBuffer::TBuffer& window, bool forward,
                     TMultiFileBuffer::TBuffer* nextLoaded) override;
  void FlushCurrentWriteBuffer(long long) override {}
  void ValidateWriting(long long, long long, unsigned, BForceCloseReopen, bool) override {}
  void AdjustWriteBufferSize() override {}

private:
  std::shared_ptr<TMemoryMappedFile> m_map;
};

// Frees the pool of the multi-file buffers; called by the core library at its end.
void MultiFileBufferEnd();

#pragma GCC visibility pop
