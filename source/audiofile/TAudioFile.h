// TAudioFile: one audio file on disk (or, for short temporary audio, in memory) as the rest of the
// system sees it: its sample format, where its frames start and how many there are, its meta-data
// chunks and sampler settings, its open file, and its type and kind. Documents own it, segments and
// other holders count their uses; the last one only condemns it, and the main thread deletes it
// later, so a reader on another thread always finishes with a live object. Every object sits in one
// process-wide list of open audio files, guarded by its own recursive mutex.
#pragma once

#include "core/files/TFileName.h"
#include "core/runtime/TCriticalSection.h"
#include "source/audiofile/AudioFileTypes.h"
#include "source/audiofile/RiffChunk.h"
#include "source/audiofile/TSamplerSettings.h"
#include "source/audiofile/TVirtualFileIterator.h"
#include "source/audiofile/WaveFile.h"
#include "source/documents/base/FrameTypes.h"
#include "source/documents/base/TSamplePattern.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>

#include <atomic>
#include <memory>

class QWidget;
class TAudioFilePeaks;
class TEventPublisher;
class TFile;
class TFileObject;
class TMemoryFile;
class TMemoryMappedFile;
struct TPeakData;
class IAudioFileClient;
class TWave;

class TAudioFile : public TSamplePattern, public IPhysicalAudioFile
{
public:
  // No file; the pattern is copied when given.
  explicit TAudioFile(TSamplePattern const* pattern = nullptr);
  // Opens the file by name (classification and header); throws TException.
  TAudioFile(TFileName const& name, bool withMessage);
  TAudioFile(TWave* owner, int fileType, int kind, TSamplePattern const& pattern);
  // Takes the memory file over; interleaved, data offset 0, length from its size.
  TAudioFile(TMemoryFile* memory, TSamplePattern const& pattern);
  // Takes an open disk file over (deleted with the object); for headerless data of a known layout.
  TAudioFile(TFile* file, TSamplePattern const& pattern, int64_t dataOffset, frame_t length);
  TAudioFile(TAudioFile const&) = delete;
  TAudioFile& operator=(TAudioFile const&) = delete;
  // Leaves the list and closes the files, unless the process is quitting (then memory only).
  virtual ~TAudioFile();

  virtual void DeleteSelf();

  // Recognises the file and reads its header into the object; does not open the disk file. A
  // headerless file's samples lie between the bounds' header and tail.
  void Open(TFileName const& name, bool withMessage, TSamplePattern const* headerless = nullptr,
            bool strictSizes = false, bool* failed = nullptr, THeaderlessBounds const& bounds = {});
  // Opens the disk file for reading (or with the flags given) and refreshes size and date.
  void OpenDiskFile(TFileName const& name, int flags, bool keepSize = false);
  void Close(bool deleteFiles = false);
  void Reset();

  // IPhysicalAudioFile
  void PrepareIterator(TVirtualFileIterator& iterator, int sampleSize, bool backward,
                       frame_t framesExpected) override;
  frame_t GetLength() const override { return m_length; }
  TFileName GetFileName() const override;
  TFileName const* GetFileNamePointer() const;
  // Iterators that guard their reads (guardedReads) get windows on a read-only memory map of the
  // disk file's samples, when the file was opened read-only, is not temporary and its data lies
  // within the file; every other reader, and every file that cannot be mapped or whose data range
  // changes after mapping (a file being written), reads through buffered file reads.
  // A guarded read faulted on the map (the file shrank under it): buffered reads from now on.
  void RefuseSampleMap();
  // The map's file object as the read buffers know its windows; null without a map.
  TFileObject const* GetSampleMap();
  // Gives the map's pages of these frames back to the system once a reader is done with them: a
  // whole-file pass then keeps only what it reads now resident. They are read again from the page
  // cache when touched. Nothing happens without a map.
  void ReleaseMappedFrames(frame_t first, frame_t count);

  void SetLength(frame_t frames) { m_length = frames; }
  int64_t GetDataOffset() const { return m_dataOffset; }
  void SetDataOffset(int64_t offset) { m_dataOffset = offset; }
  int64_t GetSampleCount() const { return m_sampleCount; }
  void SetSampleCount(int64_t count)
  {
    m_sampleCount = count;
    m_length = count;
  }
  int64_t GetFileSize();
  QDateTime GetFileDate();
  void RefreshSizeAndDate();
  bool HasAtMostTwoChannels() const { return m_channelCount < 3; }
  TFile* GetFile() const { return m_file; }
  TMemoryFile* GetMemoryFile() const { return m_memory; }

  int GetFileType() const { return m_type.type; }
  int GetKind() const { return m_type.kind; }
  // A fresh type record of that type and kind (or module); the meta-data block is kept.
  void SetFileTypeAndKind(int fileType, int kind, TFioPlugin const* module = nullptr);
  TAudioFileType& GetTypeRecord() { return m_type; }
  TAudioFileType const& GetTypeRecord() const { return m_type; }
  QByteArray const& GetWaveFormatRecord() const { return m_formatRecord; }
  QByteArray const& GetMetaDataBlock() const { return m_type.properties.metaData; }
  void SetMetaDataBlock(QByteArray const& block) { m_type.properties.metaData = block; }
  TMetaDataChunkList& GetChunkList() { return m_chunks; }
  TSamplerSettingsRef GetSamplerSettings() const { return m_sampler; }
  void SetSamplerSettings(TSamplerSettingsRef settings) { m_sampler = std::move(settings); }
  // A Wave file whose iXML names a project of the partner sequencer ("ZIDProjectPath"); asked once.
  bool IsProjectAsset();

  bool IsTemporary() const { return m_temporary; }
  void SetTemporary(bool temporary) { m_temporary = temporary; }

  // Sharing and lifetime; any thread.
  void SetOwner(TWave* owner) { m_owner.store(owner, std::memory_order_release); }
  TWave* GetOwner() const { return m_owner.load(std::memory_order_acquire); }
  // Clears the owner; condemns the object (false) when nothing uses it.
  bool DetachFromOwner();
  void AddUse();
  // At 0 uses with deleteWhenUnused and no owner the object is condemned (false).
  bool ReleaseUse(bool deleteWhenUnused);
  int GetUseCount() const { return m_useCount.load(std::memory_order_acquire); }
  bool IsCondemned() const { return m_condemned.load(std::memory_order_acquire); }

  // The names the documents used so far.
  void AddUser() { AddUse(); }
  void Release() { ReleaseUse(true); }
  int GetUserCount() const { return GetUseCount(); }
  void MarkForDeletion() { DetachFromOwner(); }
  frame_t GetNumFrames() const { return GetLength(); }

  void AddToOpenList();
  void RemoveFromOpenList();
  bool IsListed() const { return m_listed; }
  static TCriticalSection& GetListMutex();
  static bool IsListed(TAudioFile const* file);
  // Sends one notification (event 0, all values zero) whenever an object enters or leaves the list,
  // with the list's mutex held.
  static TEventPublisher& GetListPublisher();
  // A copy of the list taken under its mutex.
  static QList<TAudioFile*> GetOpenList();

  TCriticalSection& GetMutex() { return m_mutex; }

  // A decoded or shadow copy in the cache stands for the file the user opened.
  bool IsDecodedCopy() const { return m_decodedCopy; }
  void SetDecodedCopy(bool copy) { m_decodedCopy = copy; }
  // The file was changed in place (its tags were rewritten): closing dates it now and re-stamps its
  // peak files with that time, so they stay valid.
  void SetTouchOnClose() { m_touchOnClose = true; }

private:
  void Condemn();
  void ReadHeader(TFileName const& name, bool strictSizes);
  void OpenWithModule(TFileName const& name, TFioPlugin const* module, bool withMessage);
  // The map of the file's bytes up to dataEnd, made when the file allows it; null otherwise. Under
  // the object's mutex.
  std::shared_ptr<TMemoryMappedFile> SampleMap(int64_t dataEnd);
  void DropSampleMap(bool refuse);
  static void DeletePeakCompanions(TFileName const& audioFileName);

  TCriticalSection m_mutex;
  QByteArray m_formatRecord;
  std::atomic<TWave*> m_owner{nullptr};
  bool m_listed = false;
  std::atomic<int> m_useCount{0};
  bool m_temporary = false;
  bool m_decodedCopy = false;
  bool m_touchOnClose = false;
  TFile* m_file = nullptr;
  TMemoryFile* m_memory = nullptr;
  // Shared with the read buffers' channels that read through it; detached from m_file, so it may
  // outlive it.
  std::shared_ptr<TMemoryMappedFile> m_sampleMap;
  bool m_sampleMapRefused = false;
  int64_t m_fileSize = 0;
  QDateTime m_fileDate;
  int64_t m_dataSizePosition = -1;
  int64_t m_factPosition = 0;
  int64_t m_dataOffset = 0;
  frame_t m_length = 0;
  int64_t m_sampleCount = 0;
  TMetaDataChunkList m_chunks;
  TSamplerSettingsRef m_sampler;
  TAudioFileType m_type{EFileTypeWave, EFileTypeWave};
  bool m_rf64 = false;
  uint8_t m_projectAsset = 255; // 255: not yet known
  std::atomic<bool> m_condemned{false};

  // ---- peak data (PeakFiles.cpp) ----
public:
  // 1: peak data of the kind is available (or none is needed below 256 frames); 0: a build was
  // queued on the worker thread (mode 1 with a requester); -1: none available. See PeakFiles.h.
  int LoadOrBuildPeaks(QWidget* parent, int kind, int mode, TFileName const* explicitName,
                       IAudioFileClient* requester, bool temporary, bool force,
                       TFileName const* previousName);
  TPeakData& GetPeakData(int kind);
  void SetPeaksEnabled(bool enabled);
  // Closes the peak files and frees the peak data of both kinds; with deleteFiles the files go too.
  void ReleasePeaks(bool deleteFiles);

private:
  struct TPeakSetDeleter
  {
    void operator()(TAudioFilePeaks* peaks) const;
  };
  static TAudioFilePeaks* NewPeakSet(TAudioFile* owner);
  // Declared last: destroyed first, while the rest of the object still stands.
  std::unique_ptr<TAudioFilePeaks, TPeakSetDeleter> m_peaks{NewPeakSet(this)};
};

// Float samples, one buffer per channel.
struct TFloatSampleBlock
{
  int32_t channels = 0;
  int32_t frames = 0;
  float const* const* buffers = nullptr;
};

// A temporary headerless object of size bytes (type and kind 1): in memory up to 4,000 bytes, else a
// temporary file that is deleted when closed. Listed.
TAudioFile* NewTemporaryAudioFile(TWave* owner, TSamplePattern const& pattern, int64_t size);
// A temporary object holding the samples as interleaved 32-bit float (the pattern's channels and
// rate); null when the pattern is not 32-bit float or the block does not fit it. Listed.
TAudioFile* CreateAudioFileFromSamples(TFloatSampleBlock const& block, TSamplePattern const& pattern);

// The file type found: 0 none, 1 or 2 headerless (little or big endian), 3 Wave (also RF64), 4 AIFF, 5 AU,
// 11 AVI, or the format id of the codec module that claimed it (handed out). Never throws.
int ClassifyAudioFile(TFileName const& name, TSamplePattern const* headerless = nullptr,
                      TFioPlugin const** module = nullptr);
// The first listed object on that file name, or null. Walks a copy of the list taken under its mutex.
TAudioFile* FindOpenAudioFile(TFileName const& name);
// The listed object on that file, or (with forceNew, or when there is none) a new object opened on it
// for reading as a document opens it (OpenAudioFileDecoding: decoded into a cached copy, or through a
// shadow copy for a partner sequencer's project file); null when it cannot be opened (the user is
// told when warn is set).
TAudioFile* GetOrOpenAudioFile(TFileName const& name, bool* isNew, bool warn, bool forceNew = false,
                               TSamplePattern const* headerless = nullptr);
// Reads the Wave header of the file into the object (see ReadWaveInfo).
void ReadWaveFile(TAudioFile& file, TFileName const& name, bool checkFormat, bool strictSizes,
                  bool metaDataOnly, int64_t* id3Position = nullptr);
// Reads the AIFF or AIFC header of the file into the object (AiffFile.cpp); checkDataEnd as
// ParseAiffChunks takes it.
void ReadAiffFile(TAudioFile& file, TFileName const& name, bool checkDataEnd = false);
// The "iXML" chunk of the meta-data block of a type record of type 3 or 22; else empty.
QByteArray IxmlChunkOf(TAudioFileType const& type);
// The module that decodes the MPEG audio a Wave format chunk announces (tag 0x55, or 0x50 by its
// layer field), or null.
TFioPlugin const* FindMpegModule(QByteArray const& waveFormat);
// Points the type record at the module of the MPEG audio inside the Wave file and lets the module
// fill the properties; nothing without such a module. Failures of the module are swallowed.
void SetupMpegInWave(TAudioFileType& type, TFileName const& name, QByteArray const& waveFormat);

// Tells every open document that uses the file about peak-building progress (through the documents'
// handler).
void NotifyDocumentsOfPeakProgress(TAudioFile* file, bool updateViews, int value, double fraction);

// On the main thread, under the playback engine's mutex and the list mutex, deletes every condemned
// object that nobody took up again; elsewhere it posts the deletion request to the application.
void DeleteCondemnedAudioFiles();
void DeleteAudioFilesMarkedForDeletion();
// Gives the object up: it is condemned when nothing uses it (deletion follows on the main thread).
void ReleaseAudioFileObject(TAudioFile* file);
