/*
 * Opens, shares and deletes audio files: an open checks the path, classifies the file mainly by
 * its first bytes and fills pattern, data offset and length from the matching reader or module.
 * PrepareIterator then gives readers a window on memory, a map or a buffered file. Constructed
 * files stand in one list under a list mutex; a mutex per object guards its sample map. Segments
 * count uses; a file with neither owner nor uses is condemned first and deleted later by
 * DeleteCondemnedAudioFiles on the main thread.
 */
#include "source/audiofile/TAudioFile.h"

#include "core/files/TFile.h"
#include "core/files/TMemoryMappedFile.h"
#include "core/files/TMultiFileBuffer.h"
#include "core/runtime/TEventPublisher.h"
#include "core/runtime/TException.h"
#include "core/runtime/TMemoryStream.h"
#include "core/runtime/TThread.h"
#include "source/audiofile/AuFile.h"
#include "source/audiofile/AudioFileDecoding.h"
#include "source/audiofile/AudioFileHost.h"
#include "source/audiofile/AudioFileOptions.h"
#include "source/audiofile/FioPlugins.h"
#include "source/audiofile/IxmlHelpers.h"
#include "source/audiofile/MetaDataBlock.h"
#include "source/audiofile/PeakFiles.h"
#include "source/audiofile/PeakProgressNotice.h"
#include "source/audiofile/PlaybackLock.h"
#include "source/audiofile/SampleConversion.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Built on first use and shared by all files; hold GetListMutex around each access.
QList<TAudioFile*>& AudioFileList()
{
  static QList<TAudioFile*> list;
  return list;
}

// Set by Condemn and cleared by the deletion pass, so that a pass with nothing to delete returns
// before it takes any lock.
std::atomic<bool> s_deletionPending{false};

[[noreturn]] void ThrowOpenText(QString const& text, bool withMessage)
{
  if (!withMessage)
    throw TException();
  throw TException(reinterpret_cast<char16_t const*>(text.utf16()));
}

[[noreturn]] void ThrowOpenFailure(TFileName const& name, bool withMessage)
{
  ThrowOpenText(AudioFileText("The file cannot be opened. The format is unknown or $APP_NAME$ could not "
                              "find a suitable decoder on your system.\n(%1)")
                    .arg(name.qString()),
                withMessage);
}

// What the open must refuse before any reader touches the file: a missing or unreadable file, and
// anything that is not a regular file (a named pipe would block the open until a writer comes, a
// device would be read for ever). The type is looked at before the open, and again on what the
// open, which never waits, got.
void CheckAudioFileEntry(TFileName const& name, bool withMessage)
{
  QString const path = name.qString();
  QByteArray const local = name.ToUtf8();
  // Does not return: each path ends in a throw. Error 0 is not an errno value here but stands for
  // a path that exists and is not a regular file.
  auto const refuse = [&](int error)
  {
    if (error == ENOENT || error == ENOTDIR)
      ThrowOpenText(AudioFileText("The file cannot be opened: it does not exist.\n(%1)").arg(path),
                    withMessage);
    if (error == EACCES || error == EPERM)
      ThrowOpenText(AudioFileText("The file cannot be read: permission denied.\n(%1)").arg(path),
                    withMessage);
    if (error == 0)
      ThrowOpenText(AudioFileText("The file cannot be opened: it is not a regular file but a folder, a "
                                  "named pipe or a device.\n(%1)")
                        .arg(path),
                    withMessage);
    // The two-argument arg() fills %1 and %2 in one pass, so a path that itself contains "%2"
    // comes out unchanged.
    ThrowOpenText(AudioFileText("The file cannot be opened: %2.\n(%1)")
                      .arg(path, QString::fromLocal8Bit(std::strerror(error))),
                  withMessage);
  };
  struct stat info
  {
  };
  if (::stat(local.constData(), &info) != 0)
    refuse(errno);
  if (!S_ISREG(info.st_mode))
    refuse(0);
  // This open is also the test of read permission, which stat does not give; the descriptor is
  // closed again right after the second type check. O_NOCTTY keeps a terminal at this path from
  // becoming the controlling one of the process.
  int const fd = ::open(local.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0)
    refuse(errno);
  bool const regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  ::close(fd);
  if (!regular)
    refuse(0);
}

// The step from one frame to the next: 16-bit stereo gives 4 bytes when interleaved and 2
// otherwise, where a step covers one sample of one channel.
int32_t BytesPerFrame(TSamplePattern const& pattern)
{
  int32_t const sample = WaveBytesPerSample(pattern.m_formatFlags);
  return pattern.m_interleaved ? sample * pattern.m_channelCount : sample;
}

bool IsHeaderlessExtension(QString const& extension)
{
  for (char const* known : {"raw", "pcm", "$$$", "bin"})
    if (extension.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
      return true;
  return false;
}
} // namespace

// ---- construction ----

TAudioFile::TAudioFile(TSamplePattern const* pattern)
{
  // The pattern is the base part of this object. Only that part is copied; the state of the file
  // starts from Reset.
  if (pattern)
    static_cast<TSamplePattern&>(*this) = *pattern;
  Reset();
  AddToOpenList();
}

TAudioFile::TAudioFile(TFileName const& name, bool withMessage)
{
  Reset();
  Open(name, withMessage);
  // Listed last: when Open throws, the constructor ends here and no pointer to a half-built object
  // stays in the list.
  AddToOpenList();
}

TAudioFile::TAudioFile(TWave* owner, int fileType, int kind, TSamplePattern const& pattern)
{
  static_cast<TSamplePattern&>(*this) = pattern;
  Reset();
  SetOwner(owner);
  SetFileTypeAndKind(fileType, kind);
  AddToOpenList();
}

// Takes over the memory file; the destructor deletes it.
TAudioFile::TAudioFile(TMemoryFile* memory, TSamplePattern const& pattern)
{
  static_cast<TSamplePattern&>(*this) = pattern;
  Reset();
  // Set before BytesPerFrame, which would otherwise count a single sample per frame. The length is
  // in whole frames and a remainder is dropped: 4000 bytes of float stereo give 500 frames.
  m_interleaved = true;
  m_memory = memory;
  int32_t const frame = BytesPerFrame(*this);
  m_length = memory && frame > 0 ? memory->GetFileSize() / frame : 0;
  AddToOpenList();
}

// Takes over the file object. Offset and length are believed as given until RefreshSizeAndDate
// compares them with the size on disk.
TAudioFile::TAudioFile(TFile* file, TSamplePattern const& pattern, int64_t dataOffset, frame_t length)
{
  static_cast<TSamplePattern&>(*this) = pattern;
  Reset();
  m_file = file;
  m_dataOffset = dataOffset;
  m_length = length;
  AddToOpenList();
}

// The order counts: listeners hear of the closing while the file object still exists, the object
// leaves the list before its parts go, and names are copied out because the peak files are handled
// after the file is closed.
TAudioFile::~TAudioFile()
{
  delete m_memory;
  m_memory = nullptr;
  // While quitting the list and the files belong to nobody any more: memory only.
  if (IsAudioFileLayerQuitting())
  {
    delete m_file;
    return;
  }
  if (m_file)
    NotifyFileClosing(m_file);
  RemoveFromOpenList();
  DropSampleMap(false);
  TFileName deleted;
  if (m_file && m_temporary)
  {
    deleted = m_file->GetName();
    // Must come before the delete below, since closing is what removes the file from disk.
    m_file->SetDeleteOnClose();
  }
  TFileName touched;
  QList<TFileName> peakNames;
  if (m_file && m_touchOnClose)
  {
    touched = m_file->GetName();
    for (int kind : {-1, 2})
      if (TFile const* const peakFile = GetPeakData(kind).file)
        peakNames.append(peakFile->GetName());
  }
  delete m_file;
  m_file = nullptr;
  DeletePeakCompanions(deleted);
  if (touched.IsEmpty())
    return;
  // The peak files are closed before they are re-stamped.
  m_peaks.reset();
  QDateTime const time = TFile::Touch(touched);
  // The touch gave the audio file a new date, so its peak files are stamped with the same time.
  // Left out when the options delete peak files or the touch returned no valid time.
  if (!g_audioFileOptions.DeletePeakFiles && time.isValid())
    for (TFileName const& peakName : peakNames)
      RestampPeakFile(peakName, touched, time);
}

// The writer of a temporary file may have left peak files beside it that no reader ever opened:
// they go with the audio they describe.
void TAudioFile::DeletePeakCompanions(TFileName const& audioFileName)
{
  // An empty name means nothing to do, so the destructor and Close can call this without a test of
  // their own.
  if (audioFileName.IsEmpty())
    return;
  for (int kind : {-1, 2})
  {
    TFileName const peakName = GetPeakFileName(kind, audioFileName);
    if (!peakName.IsEmpty() && TFile::Exist(peakName))
      TFile::Delete(peakName, ENoException, TFile::EDeleteReadOnlyToo);
  }
}

void TAudioFile::DeleteSelf()
{
  delete this;
}

// Returns the description of the file to its start values but leaves the pattern, open files, use
// count and list entry alone. Some values mean "not known yet": size 0, data size position -1 and
// project asset 255.
void TAudioFile::Reset()
{
  m_fileSize = 0;
  m_fileDate = QDateTime();
  m_condemned.store(false, std::memory_order_release);
  m_sampler.reset();
  m_sampleCount = 0;
  m_length = 0;
  m_formatRecord.clear();
  m_temporary = false;
  m_decodedCopy = false;
  m_touchOnClose = false;
  m_dataOffset = 0;
  m_factPosition = 0;
  m_dataSizePosition = -1;
  m_rf64 = false;
  m_projectAsset = 255;
}

// ---- opening ----

int ClassifyAudioFile(TFileName const& name, TSamplePattern const* headerless, TFioPlugin const** module)
{
  // The order of the tests decides: the container marks first, then the modules in list order,
  // then a given headerless pattern, and last the file extension. An exception on the way ends as
  // EFileTypeNone, so callers need no catch.
  if (module)
    *module = nullptr;
  try
  {
    // A named pipe or a device is no audio file, and opening one could wait for a writer.
    struct stat info;
    if (::stat(name.ToUtf8().constData(), &info) == 0 && !S_ISREG(info.st_mode))
      return EFileTypeNone;
    QString const extension = QFileInfo(name.qString()).suffix();
    TFile file(name, TFile::kReadOnly);
    int64_t const size = file.GetSize();
    // An AU header alone (24 bytes) is a file without samples, not an unknown one.
    if (size >= 24 && size < 28)
    {
      char magic[4] = {};
      int got = -1;
      file.ReadData(magic, 4, ENoException, &got);
      if (got == 4 && IsAuHeader(magic, 4))
        return EFileTypeAu;
      file.Seek(0, TFile::ESeekBegin, ENoException);
    }
    if (size >= 28)
    {
      // A shorter file fills only the front of the block and the rest stays zero; the count read
      // goes to the modules along with the block, so they can tell data from padding.
      int const headSize = extension.compare(QLatin1String("mp3"), Qt::CaseInsensitive) == 0 ? 65536 : 32768;
      QByteArray head(headSize, '\0');
      int got = -1;
      file.ReadData(head.data(), int(std::min<int64_t>(size, headSize)), ENoException, &got);
      // When a failed read leaves -1, it counts as 0 bytes: the container tests are skipped, but
      // the modules are still asked.
      got = std::max(got, 0);
      if (got >= 12)
      {
        // The form type stands in bytes 8 to 11. Only "AVI " is told apart; other RIFF files go to
        // the wave reader whatever their type says.
        if (head.startsWith("RIFF"))
          return head.mid(8, 4) == "AVI " ? EFileTypeAvi : EFileTypeWave;
        if (head.startsWith("RF64"))
          return EFileTypeWave;
        if (head.startsWith("FORM") && (head.mid(8, 4) == "AIFF" || head.mid(8, 4) == "AIFC"))
          return EFileTypeAiff;
        if (IsAuHeader(head.constData(), got))
          return EFileTypeAu;
      }
      QByteArray const extension8 = extension.toLatin1();
      QByteArray const nameUtf8 = name.qString().toUtf8();
      // Modules read through the host's own handles only.
      std::unique_ptr<TFioInputHandle> hostFile;
      for (TFioPlugin const* candidate : GetFioPlugins())
      {
        if (!candidate->CanRead() || !candidate->Probe)
          continue;
        // Opened when the first module that probes by handle comes up, then shared by the later
        // ones. Modules that probe by name get the UTF-8 path through the same parameter.
        if (!candidate->ProbesByName() && !hostFile)
          hostFile = std::make_unique<TFioInputHandle>(name.qString());
        void* handle = candidate->ProbesByName() ? static_cast<void*>(const_cast<char*>(nameUtf8.constData()))
                                                 : hostFile->get();
        // The first module that accepts wins, so the order of the module list settles a file that
        // several could read.
        if (candidate->Probe(handle, head.constData(), uint32_t(got), extension8.constData()))
        {
          if (module)
            *module = candidate;
          return candidate->formatId;
        }
      }
    }
    // With a pattern, whatever was not recognised counts as raw data, even a file of a few bytes;
    // the pattern also gives the byte order. Without one the extension decides, and Open then
    // refuses the raw type because it has no sample format for it.
    if (headerless)
      return (headerless->m_formatFlags & EFormatLittleEndian) ? EFileTypeRawLittle : EFileTypeRawBig;
    return IsHeaderlessExtension(extension) ? EFileTypeRawLittle : EFileTypeNone;
  }
  catch (...)
  {
    return EFileTypeNone;
  }
}

void TAudioFile::SetFileTypeAndKind(int fileType, int kind, TFioPlugin const* module)
{
  // Building m_type anew would lose the metadata block, so it is carried across. The constructor
  // for a module takes no kind, hence the assignment afterwards.
  QByteArray const block = m_type.properties.metaData;
  m_type = module ? TAudioFileType(fileType, module) : TAudioFileType(fileType, kind);
  m_type.kind = kind;
  m_type.properties.metaData = block;
}

void TAudioFile::Open(TFileName const& name, bool withMessage, TSamplePattern const* headerless,
                      bool strictSizes, bool* failed, THeaderlessBounds const& bounds)
{
  if (failed)
    *failed = false;
  try
  {
    CheckAudioFileEntry(name, withMessage);
    TFioPlugin const* module = nullptr;
    int const type = ClassifyAudioFile(name, headerless, &module);
    if (type == EFileTypeRawLittle || type == EFileTypeRawBig)
    {
      // The extension alone led here: nothing tells the sample format, channels or rate.
      if (!headerless)
        ThrowOpenFailure(name, withMessage);
      static_cast<TSamplePattern&>(*this) = *headerless;
      SetFileTypeAndKind(EFileTypeNone, EFileTypeNone);
      int32_t const frame = BytesPerFrame(*this);
      int64_t const size = TFile::GetSize(name, ECanThrow);
      // Bounds come from the user or a preset: a negative one skips nothing, and bounds larger than
      // the file leave no samples rather than a negative length.
      int64_t const header = std::min(std::max<int64_t>(bounds.headerSize, 0), size);
      int64_t const tail = std::max<int64_t>(bounds.tailSize, 0);
      // A file of 1000 bytes with a header of 44 and a tail of 100 leaves 856 bytes, or 214 frames
      // of 16-bit stereo. A header of 2000 is cut to 1000 above and leaves no frames.
      int64_t const samples = std::max<int64_t>(size - header - tail, 0);
      m_dataOffset = header;
      m_length = frame > 0 ? samples / frame : 0;
      m_type.SetPropertiesFromFile(*this, !(m_formatFlags & EFormatLittleEndian));
    }
    else if (type == EFileTypeAiff)
    {
      ReadAiffFile(*this, name, true);
      // Must come before SetPropertiesFromFile: it replaces m_type and keeps only the metadata
      // block of the old properties.
      SetFileTypeAndKind(EFileTypeAiff, EFileTypeAiff);
      m_type.SetPropertiesFromFile(*this, true);
    }
    else if (type == EFileTypeAu)
    {
      ReadAuFile(*this, name);
      m_type.SetPropertiesFromFile(*this, true);
    }
    else if (type == EFileTypeWave)
    {
      ReadHeader(name, strictSizes);
      m_type.SetPropertiesFromFile(*this, false);
    }
    else if (module && type != EFileTypeAvi)
      OpenWithModule(name, module, withMessage);
    else
      ThrowOpenFailure(name, withMessage);
  }
  catch (...)
  {
    // The flag is set in addition to the exception, not instead of it; callers still have to
    // catch.
    if (failed)
      *failed = true;
    throw;
  }
}

void TAudioFile::OpenWithModule(TFileName const& name, TFioPlugin const* module, bool withMessage)
{
  // Comes first because the module writes its answers straight into the properties of the new
  // m_type.
  SetFileTypeAndKind(module->formatId, module->formatId, module);
  TFIO_SourceRange const range;
  int32_t result = -1;
  if (!module->GetProperties)
    ThrowOpenFailure(name, withMessage);
  // MPEG layer 3 modules get an open handle here even when they otherwise open by name. If the
  // handle cannot be opened, the result stays -1 and the open fails below.
  if (module->OpensByName() && module->formatId != EFileTypeMpeg3)
  {
    QByteArray const utf8 = name.qString().toUtf8();
    result = module->GetProperties(const_cast<char*>(utf8.constData()), &m_type.properties, &range);
  }
  else
  {
    TFioInputHandle const file(name.qString());
    if (file.get())
      result = module->GetProperties(file.get(), &m_type.properties, &range);
  }
  if (result != 0)
    ThrowOpenFailure(name, withMessage);
  TFIO_FileProperties const& properties = m_type.properties;
  bool const bigEndian = (properties.flags & TFIO_FileProperties::EBigEndian) != 0;
  // A module that reports resolution 0 is treated as 16-bit.
  SetBitFormatFromBits(properties.resolution ? properties.resolution : 16,
                       bigEndian ? EFormatBigEndian : EFormatLittleEndian);
  SetNumChannels(std::max(properties.channels, 1), -1, 0);
  SetSampleRate(properties.sampleRate);
  // Without a frame count, dataLength is taken as the length unchanged, with no division by a
  // frame size.
  m_length = properties.frameCount ? properties.frameCount : properties.dataLength;
  m_dataOffset = properties.dataOffset;
  // With direct access the stored samples themselves are read, so the flags must describe them
  // exactly, including unsigned 8-bit. They replace the flags derived from the resolution above.
  if (module->SupportsDirectAccess(properties.resolution))
  {
    m_formatFlags = MakeFormatFlags(properties.resolution, bigEndian,
                                    (properties.flags & TFIO_FileProperties::EUnsigned8Bit) != 0);
    NormalizeBitFormat();
  }
}

void TAudioFile::ReadHeader(TFileName const& name, bool strictSizes)
{
  TWaveReadOptions options;
  options.strictSizes = strictSizes;
  options.wantFormatRecord = true;
  options.checkDataEnd = true;
  TWaveReadInfo info;
  // The reader works on a copy of the pattern. Results are taken over only after ReadWaveInfo has
  // returned, so an exception from it leaves this object as it was.
  info.pattern = *this;
  ReadWaveInfo(name, options, info);
  static_cast<TSamplePattern&>(*this) = info.pattern;
  m_interleaved = true;
  int kind = info.kind;
  // The sample format overrides the kind the reader found for these two codings; the file type is
  // kept.
  if (m_formatFlags == EFormatALaw8)
    kind = EFileTypeALaw;
  else if (m_formatFlags == EFormatMuLaw8)
    kind = EFileTypeMuLaw;
  SetFileTypeAndKind(info.fileType, kind);
  m_rf64 = info.rf64;
  m_dataOffset = info.dataOffset;
  m_dataSizePosition = info.dataSizePosition;
  m_length = info.length;
  m_sampleCount = info.sampleCount;
  m_formatRecord = info.formatRecord;
  // Emptied first, so that chunks from an earlier open do not mix with those of this file.
  m_chunks.DeleteAll();
  m_chunks.TakeAllFrom(info.chunks);
  m_chunks.m_fileType = 3;
  m_chunks.m_order = info.chunks.m_order;
  m_chunks.m_formatRecord = info.formatRecord;
  m_sampler = info.sampler;
  SetMetaDataBlock(info.metaDataBlock);
}

void ReadWaveFile(TAudioFile& file, TFileName const& name, bool checkFormat, bool strictSizes,
                  bool metaDataOnly, int64_t* id3Position)
{
  TWaveReadOptions options;
  options.checkFormat = checkFormat;
  options.strictSizes = strictSizes;
  options.metaDataOnly = metaDataOnly;
  options.wantFormatRecord = true;
  options.wantId3Position = id3Position != nullptr;
  TWaveReadInfo info;
  // The current pattern, offset and length go in as start values. With metaDataOnly they are not
  // written back: only the chunks, sampler settings and metadata block of the file are replaced.
  info.pattern = file;
  info.dataOffset = file.GetDataOffset();
  info.length = file.GetLength();
  ReadWaveInfo(name, options, info);
  if (id3Position)
    *id3Position = info.id3Position;
  if (!metaDataOnly)
  {
    static_cast<TSamplePattern&>(file) = info.pattern;
    file.SetFileTypeAndKind(info.fileType, info.kind);
    file.SetDataOffset(info.dataOffset);
    file.SetLength(info.length);
  }
  file.GetChunkList().DeleteAll();
  file.GetChunkList().TakeAllFrom(info.chunks);
  file.GetChunkList().m_fileType = 3;
  file.GetChunkList().m_order = info.chunks.m_order;
  if (!metaDataOnly)
    file.GetChunkList().m_formatRecord = info.formatRecord;
  file.SetSamplerSettings(info.sampler);
  file.SetMetaDataBlock(info.metaDataBlock);
}

QByteArray IxmlChunkOf(TAudioFileType const& type)
{
  // Other types give an empty array, which IsProjectAsset reads as a file without iXML.
  if (type.type != EFileTypeWave && type.type != EFileTypeIxmlPcm)
    return {};
  return FindMetaDataChunk(type.properties.metaData, "iXML");
}

TFioPlugin const* FindMpegModule(QByteArray const& waveFormat)
{
  // The tag needs the first bytes of the format record and the layer below needs 20. A format that
  // the wave reader supports itself gets no module.
  if (waveFormat.size() < 16 || IsSupportedWaveFormat(waveFormat))
    return nullptr;
  uint16_t const tag = Riff::ReadU16(waveFormat.constData());
  QByteArray key;
  if (tag == 0x55)
    key = "mp3";
  else if (tag == 0x50 && waveFormat.size() >= 20)
  {
    uint16_t const layer = Riff::ReadU16(waveFormat.constData() + 18);
    // The layer field is compared as a whole: 1 and 2 lead to the mp2 module and 4 to mp3, while
    // other values such as 6 leave the key empty and find none.
    key = layer == 1 || layer == 2 ? "mp2" : layer == 4 ? "mp3" : "";
  }
  if (key.isEmpty())
    return nullptr;
  for (TFioPlugin const* module : GetFioPlugins())
    if (module->key == key)
      return module;
  return nullptr;
}

void SetupMpegInWave(TAudioFileType& type, TFileName const& name, QByteArray const& waveFormat)
{
  TFioPlugin const* module = FindMpegModule(waveFormat);
  if (!module)
    return;
  // The container type stays as it is; kind, extension and module now describe the coded stream
  // inside it.
  type.kind = module->formatId;
  type.defaultExtension = module->key;
  type.module = module;
  type.properties.module = module;
  // Emptied before the module fills the properties, so no block of the wave file is taken for one
  // of the stream.
  type.properties.metaData.clear();
  type.properties.extraData.clear();
  if (!module->GetProperties)
    return;
  // The query is optional: its result is ignored and exceptions end here, while the module and
  // kind set above remain.
  try
  {
    TFIO_SourceRange const range;
    if (module->OpensByName())
    {
      QByteArray const utf8 = name.qString().toUtf8();
      module->GetProperties(const_cast<char*>(utf8.constData()), &type.properties, &range);
    }
    else
    {
      TFioInputHandle const file(name.qString());
      if (file.get())
        module->GetProperties(file.get(), &type.properties, &range);
    }
  }
  catch (...)
  {
  }
}

void TAudioFile::OpenDiskFile(TFileName const& name, int flags, bool keepSize)
{
  // A new file gets its own chance to be mapped.
  DropSampleMap(false);
  delete m_file;
  // Cleared before the new open: if the TFile constructor throws, the catch block finds a null
  // pointer and not the file already deleted.
  m_file = nullptr;
  try
  {
    m_file = new TFile(name, flags ? flags : TFile::kReadOnly);
    // Besides size and date this can shorten m_length to what the disk holds; keepSize leaves all
    // three as they are.
    if (!keepSize)
      RefreshSizeAndDate();
  }
  catch (...)
  {
    delete m_file;
    m_file = nullptr;
    throw;
  }
}

void TAudioFile::Close(bool deleteFiles)
{
  // The object itself survives and stays in the open list; OpenDiskFile can give it a file again.
  ReleasePeaks(deleteFiles || m_temporary);
  if (m_file)
  {
    NotifyFileClosing(m_file);
    DropSampleMap(false);
    TFileName deleted;
    if (deleteFiles || m_temporary)
    {
      m_file->SetDeleteOnClose();
      // Only temporary files have their peak files looked up by name here. For the others
      // deleteFiles reaches the peaks through ReleasePeaks.
      if (m_temporary)
        deleted = m_file->GetName();
    }
    delete m_file;
    m_file = nullptr;
    DeletePeakCompanions(deleted);
  }
}

bool TAudioFile::IsProjectAsset()
{
  // Worked out on the first call and then kept until Reset puts 255 back. A plain text search
  // comes first, so the vendor values are parsed only for files that carry the marker; a project
  // path is needed as well.
  if (m_projectAsset == 255)
  {
    QByteArray const ixml = IxmlChunkOf(m_type);
    m_projectAsset =
        ixml.contains("<TOLVARINE>") && !GetIxmlProjectPath(ReadIxmlVendorValues(ixml)).isEmpty();
  }
  return m_projectAsset == 1;
}

TFileName TAudioFile::GetFileName() const
{
  return m_file ? m_file->GetName() : TFileName();
}

TFileName const* TAudioFile::GetFileNamePointer() const
{
  // The name belongs to the file object: the pointer is good until Close, OpenDiskFile or the
  // destructor deletes that object. Use GetFileName for a name that has to last.
  return m_file ? &m_file->GetName() : nullptr;
}

int64_t TAudioFile::GetFileSize()
{
  // Size 0 means "not read yet", so an empty file is asked again on each call. An object with
  // samples in memory has no file and keeps 0.
  if (m_fileSize == 0)
    RefreshSizeAndDate();
  return m_fileSize;
}

QDateTime TAudioFile::GetFileDate()
{
  if (m_fileSize == 0)
    RefreshSizeAndDate();
  return m_fileDate;
}

void TAudioFile::RefreshSizeAndDate()
{
  if (!m_file || !m_file->IsOpen())
    return;
  m_fileSize = m_file->GetSize();
  int64_t const frame = BytesPerFrame(*this);
  // A header can promise more than the disk holds. With an offset of 44, frames of 4 bytes and
  // 100,000 bytes on disk, the length is cut to 24,989 frames.
  if (frame > 0 && m_dataOffset + m_length * frame > m_fileSize)
    m_length = std::max<int64_t>(0, (m_fileSize - m_dataOffset) / frame);
  QDateTime modified;
  if (m_file->GetDateTime(nullptr, nullptr, &modified))
    m_fileDate = modified;
}

// ---- read windows ----

void TAudioFile::PrepareIterator(TVirtualFileIterator& it, int sampleSize, bool backward,
                                 frame_t framesExpected)
{
  // Held throughout, so the map cannot be dropped between its choice and its registration.
  // SampleMap relies on this lock too.
  TScopedCriticalSection const lock(m_mutex);
  if (!it.buffer || !it.segment)
    return;
  int const size = sampleSize ? sampleSize : WaveBytesPerSample(m_formatFlags);
  // The frame step counts all channels, whatever the layout flag says; a sampleSize of 0 takes the
  // width from the format flags.
  int64_t const f = int64_t(size) * m_channelCount;
  if (f <= 0)
    return;
  frame_t const first = it.firstFileFrame;
  // The registered range runs from the iterator's first file frame to the end of the samples. At
  // offset 44 with frames of 4 bytes, frame 100 starts at byte 444.
  int64_t const start = first * f + m_dataOffset;
  int64_t const bytes = std::max<int64_t>(0, m_length - first) * f;
  bool mapped = !m_memory;
  if (m_memory)
    TMemoryBufferedFile::Register(*it.buffer, it.bufferSlot, *m_memory, start, bytes, m_channelCount, size,
                                  int(std::max<int64_t>(bytes, 1)), it.registrationFlag);
  else if (m_file)
  {
    std::shared_ptr<TMemoryMappedFile> map;
    // Mapping is optional: it needs guarded reads, no registration flag and a range that is not
    // empty. Without a map, or when its registration fails, the buffered path below takes over.
    if (it.guardedReads && !it.registrationFlag && bytes > 0)
      map = SampleMap(start + bytes);
    if (!map || !TMappedBufferedFile::Register(*it.buffer, it.bufferSlot, std::move(map), start, bytes,
                                               m_channelCount, size))
    {
      mapped = false;
      // The window is at most 512 KiB. A short expected read may shrink it, rounded up to whole
      // 4096-byte blocks: 1500 frames of 4 bytes are 6000 bytes and give 8192. The call below
      // never goes under 4096.
      int64_t w = std::min<int64_t>(it.readOptions.windowSize, 0x80000);
      if (framesExpected > 0 && (it.readOptions.flags & 1) && framesExpected * f < w)
        w = (framesExpected * f + 4095) / 4096 * 4096;
      TClassicBufferedFile::Register(*it.buffer, it.bufferSlot, *m_file, start, bytes, m_channelCount, size,
                                     int(std::max<int64_t>(w, 4096)), it.registrationFlag);
    }
  }
  else
    return;

  TAudioFileSegment const& segment = *it.segment;
  // Turns the iterator's position into a frame of the file. With a segment that starts at 1000 and
  // reads from source frame 200, position 1050 is file frame 250.
  frame_t const g = it.windowStart + segment.sourceStart + it.offset - segment.start;
  auto const* address =
      static_cast<char const*>(it.buffer->GetVirtualPointer(g * f + m_dataOffset, it.bufferSlot, !backward));
  if (!address)
  {
    // A window on a map may have gone with the channel that held the map: not left to be read.
    if (it.mappedWindow)
    {
      it.framePointer = nullptr;
      it.samplePointer = nullptr;
      it.mappedWindow = false;
    }
    return;
  }
  TChannelBufferInfo const& window = it.buffer->GetChannelBufferInfo(it.bufferSlot);
  // Last position covered by the held bytes and the segment; an incomplete frame at the end does
  // not count. In the example, 500 frames held from file frame 250 reach position 1549, but a
  // segment of 400 frames ends it at 1399.
  frame_t const lastHeld =
      std::min<frame_t>(segment.length - 1, g + (window.end - address) / f - segment.sourceStart - 1) +
      segment.start;
  frame_t const newEnd = std::min(lastHeld, it.windowEnd);
  // The same for the front, relative to the segment. If 100 frames are held before file frame 250,
  // this is 250 - 100 - 200 = -50: the bytes reach back before the segment, so its start, 1000, is
  // used.
  frame_t const firstHeld = g - (address - window.start) / f - segment.sourceStart;
  frame_t const firstAsPosition = firstHeld < 0 ? segment.start : segment.start + firstHeld;
  // Both ends are also limited by the window the iterator came with, so a caller sets the wanted
  // range beforehand and this method can only narrow it.
  frame_t const newStart = std::max(firstAsPosition, it.windowStart);
  // Taken before windowStart changes: the offset is then counted from the new start, and the
  // iterator stays at the same position.
  frame_t const absolute = it.windowStart + it.offset;
  it.windowStart = newStart;
  it.windowEnd = newEnd;
  // windowEnd is the last frame held, not one past it, so the span is one less than the number of
  // frames.
  it.windowSpan = newEnd - newStart;
  it.offset = absolute - newStart;
  // The pointer belongs to the first frame of the window, not to the current position. With file
  // frame 250 and a window from 1000, it steps back 250 - 200 = 50 frames.
  char const* frame = address - (g - (newStart + segment.sourceStart - segment.start)) * f;
  it.framePointer = frame;
  // Any layout: the channel's sample sits channel x sample size into the frame.
  it.samplePointer = frame + int64_t(segment.channel) * size;
  it.formatFlags = m_formatFlags;
  it.sourceChannels = m_channelCount;
  it.mappedWindow = mapped;
}

std::shared_ptr<TMemoryMappedFile> TAudioFile::SampleMap(int64_t dataEnd)
{
  // Call with m_mutex held. A refusal lasts until DropSampleMap(false), as OpenDiskFile calls it;
  // temporary files are not mapped at all.
  if (m_sampleMapRefused || !m_file || !m_file->IsOpen() || m_temporary || dataEnd <= 0)
    return nullptr;
  if (m_sampleMap)
  {
    if (m_sampleMap->GetFileSize() == dataEnd)
      return m_sampleMap;
    // The data grew or shrank since it was mapped: the file is being written to.
    DropSampleMap(true);
    // This window and later ones go through the buffered path. DropSampleMap enters m_mutex a
    // second time on this thread, so the mutex has to allow that.
    return nullptr;
  }
  std::shared_ptr<TMemoryMappedFile> map;
  try
  {
    // Only bytes that exist: touching a mapped page past the end of the file is a bus error. A file
    // this program may write to can change size under the map.
    if (m_file->GetSize() >= dataEnd)
    {
      map = std::make_shared<TMemoryMappedFile>(*m_file, false, dataEnd);
      if (map->IsWritable())
        map.reset();
      else
      {
        // The view begins at byte 0 of the file and not at the first sample, so file offsets serve
        // as offsets into the map; ReleaseMappedFrames counts on it.
        map->CreateView(0, dataEnd);
        map->DetachFile();
      }
    }
  }
  catch (...)
  {
    map.reset();
  }
  m_sampleMap = map;
  // A failed attempt is remembered too, so that later windows do not try the mapping again each
  // time.
  m_sampleMapRefused = !map;
  return map;
}

void TAudioFile::DropSampleMap(bool refuse)
{
  TScopedCriticalSection const lock(m_mutex);
  // Gives up this object's share only: a map registered with a buffer lives on until that share is
  // released as well.
  m_sampleMap.reset();
  m_sampleMapRefused = refuse;
}

void TAudioFile::RefuseSampleMap()
{
  DropSampleMap(true);
}

TFileObject const* TAudioFile::GetSampleMap()
{
  TScopedCriticalSection const lock(m_mutex);
  // A bare pointer without a share in the map: it can be compared, but must not be used once the
  // map may have been dropped.
  return m_sampleMap.get();
}

void TAudioFile::ReleaseMappedFrames(frame_t first, frame_t count)
{
  TScopedCriticalSection const lock(m_mutex);
  if (!m_sampleMap || count <= 0 || first < 0)
    return;
  auto* const base = static_cast<char*>(m_sampleMap->GetStart());
  int64_t const size = m_sampleMap->GetSize();
  int64_t const frame = int64_t(WaveBytesPerSample(m_formatFlags)) * m_channelCount;
  if (!base || size <= 0 || frame <= 0)
    return;
  // Outward to whole pages: a page shared with the next block is only read in again.
  int64_t const page = ::sysconf(_SC_PAGESIZE);
  // With pages of 4096 bytes, offset 44 and frames of 4 bytes, 1000 frames from frame 2000 cover
  // bytes 8044 to 12044; rounded outward, that is 4096 to 12288. Both ends are limited by the size
  // of the map.
  int64_t const from = std::min(size, m_dataOffset + first * frame) / page * page;
  int64_t const to = std::min(size, (m_dataOffset + (first + count) * frame + page - 1) / page * page);
  // Only the resident pages are given back. The mapping stays valid, and a later access reads the
  // bytes from the file again.
  if (to > from)
    ::madvise(base + from, size_t(to - from), MADV_DONTNEED);
}

// ---- factories ----

namespace
{
// Up to this many bytes of samples stay in memory.
constexpr int64_t kMemoryFileLimit = 4000;

TFile* NewTemporaryDiskFile(int64_t size)
{
  TFileName const folder(QDir::tempPath());
  auto* file = new TFile(folder, TFile::kTempName | TFile::kDeleteOnClose | TFile::kReadWrite |
                                     TFile::kCreate | TFile::kOwnMutex);
  try
  {
    file->SetSize(size);
  }
  catch (...)
  {
    // When the size cannot be set, the new file must not stay behind on disk: it is closed and
    // removed before the exception goes on.
    file->SetDeleteOnClose();
    delete file;
    throw;
  }
  return file;
}
} // namespace

TAudioFile* NewTemporaryAudioFile(TWave* owner, TSamplePattern const& pattern, int64_t size)
{
  TSamplePattern interleaved = pattern;
  // Changed on a copy before the frame size is computed, so that the size is divided by a frame of
  // all channels.
  interleaved.m_interleaved = true;
  int32_t const frame = BytesPerFrame(interleaved);
  TAudioFile* file = nullptr;
  // 4000 bytes, or 500 frames of float stereo, still stay in memory; one byte more goes to disk.
  if (size > kMemoryFileLimit)
  {
    TFile* disk = NewTemporaryDiskFile(size);
    file = new TAudioFile(disk, interleaved, 0, frame > 0 ? size / frame : 0);
  }
  else
    file = new TAudioFile(new TMemoryFile(int(size)), interleaved);
  file->SetOwner(owner);
  file->SetFileTypeAndKind(EFileTypeRawLittle, EFileTypeRawLittle);
  // From here on the destructor and Close delete a file on disk, and SampleMap refuses to map it.
  file->SetTemporary(true);
  return file;
}

TAudioFile* CreateAudioFileFromSamples(TFloatSampleBlock const& block, TSamplePattern const& pattern)
{
  // A null result means the block does not fit: the pattern must be 32-bit float with the same
  // channel count. Zero frames are allowed and give an empty file.
  if (pattern.m_formatFlags != EFormatFloat32 || block.channels != pattern.m_channelCount ||
      block.channels < 1 || block.frames < 0 || !block.buffers)
    return nullptr;
  TAudioFile* file = NewTemporaryAudioFile(nullptr, pattern, int64_t(block.frames) * 4 * block.channels);
  char* target = nullptr;
  if (TMemoryFile* memory = file->GetMemoryFile())
    target = memory->GetData();
  std::vector<char> staging;
  // A memory file is filled in place. A disk file has no such address, so the frames are
  // interleaved in a staging block and written in one go.
  if (!target)
  {
    staging.resize(size_t(block.frames) * 4 * size_t(block.channels));
    target = staging.data();
  }
  ConvertSamplesFromFloat(block.buffers, -1, 0, block.channels, block.frames, target, 0, EFormatFloat32);
  if (!staging.empty())
  {
    TFile* disk = file->GetFile();
    disk->Seek(0, TFile::ESeekBegin, ECanThrow);
    disk->Write(staging.data(), unsigned(staging.size()));
  }
  return file;
}

// ---- sharing and lifetime ----

bool TAudioFile::DetachFromOwner()
{
  // The owner goes first, so that a ReleaseUse running after this sees a file without owner and
  // can condemn it. False means the file was condemned here; true means uses remain and the last
  // release decides.
  SetOwner(nullptr);
  if (GetUseCount() <= 0)
  {
    Condemn();
    return false;
  }
  return true;
}

void TAudioFile::AddUse()
{
  m_useCount.fetch_add(1, std::memory_order_acq_rel);
}

bool TAudioFile::ReleaseUse(bool deleteWhenUnused)
{
  // fetch_sub returns the count before the subtraction, so of several threads releasing at once
  // just one sees 0. A file that has an owner outlives its last use.
  int const left = m_useCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left > 0)
    return true;
  if (deleteWhenUnused && !GetOwner())
  {
    Condemn();
    return false;
  }
  return true;
}

void TAudioFile::Condemn()
{
  // The file's own flag is set before the pending flag, so a pass that sees the pending one also
  // sees this file as condemned. The object stays valid until that pass, which lets other threads
  // call this.
  m_condemned.store(true, std::memory_order_release);
  s_deletionPending.store(true, std::memory_order_release);
  PostAudioFileDeletionRequest();
}

void TAudioFile::AddToOpenList()
{
  TScopedCriticalSection const lock(GetListMutex());
  // Keeps a file from being entered twice, as removal takes out one entry only.
  if (m_listed)
    return;
  AudioFileList().append(this);
  m_listed = true;
  GetListPublisher().SendNotification(0);
}

void TAudioFile::RemoveFromOpenList()
{
  if (!m_listed || IsAudioFileLayerQuitting())
    return;
  TScopedCriticalSection const lock(GetListMutex());
  AudioFileList().removeOne(this);
  m_listed = false;
  GetListPublisher().SendNotification(0);
}

TEventPublisher& TAudioFile::GetListPublisher()
{
  static TEventPublisher publisher(QByteArrayLiteral("AudioFile"), 0, true);
  return publisher;
}

TCriticalSection& TAudioFile::GetListMutex()
{
  static TCriticalSection mutex;
  return mutex;
}

bool TAudioFile::IsListed(TAudioFile const* file)
{
  TScopedCriticalSection const lock(GetListMutex());
  // Compares addresses without touching the object, so it may be asked about a pointer whose file
  // is already deleted.
  return AudioFileList().contains(const_cast<TAudioFile*>(file));
}

QList<TAudioFile*> TAudioFile::GetOpenList()
{
  TScopedCriticalSection const lock(GetListMutex());
  // A copy, so callers can walk it without the lock. Its pointers can go stale once the lock is
  // released; check with IsListed or stay on the main thread.
  return AudioFileList();
}

TAudioFile* FindOpenAudioFile(TFileName const& name)
{
  // Names are compared outside the lock; only objects still listed may be returned. Objects are
  // deleted on the main thread only, which is where lookups run.
  for (TAudioFile* file : TAudioFile::GetOpenList())
  {
    TFileName const* fileName = file->GetFileNamePointer();
    if (fileName && fileName->IsEqual(name, 0) && TAudioFile::IsListed(file))
      return file;
  }
  return nullptr;
}

TAudioFile* GetOrOpenAudioFile(TFileName const& name, bool* isNew, bool warn, bool forceNew,
                               TSamplePattern const* headerless)
{
  // Condemned files are cleared away first, so the lookup does not hand out one that is due for
  // deletion. Off the main thread this merely posts the request.
  DeleteCondemnedAudioFiles();
  if (isNew)
    *isNew = false;
  if (!forceNew)
    if (TAudioFile* shared = FindOpenAudioFile(name))
      return shared;
  // Opened as a document opens it: decoded or through a shadow copy where the file needs one.
  TAudioFile* const file = OpenAudioFileDecoding(nullptr, name, nullptr, warn, headerless, 0, EOpenNormal,
                                                 false, false, false, true);
  if (isNew)
    *isNew = file != nullptr;
  return file;
}

void DeleteCondemnedAudioFiles()
{
  if (!IsMainThread())
  {
    PostAudioFileDeletionRequest();
    return;
  }
  // Cleared before the scan, not after: a file condemned while the pass runs sets the flag again
  // and gets a pass of its own.
  if (!s_deletionPending.exchange(false, std::memory_order_acq_rel))
    return;
  // The playback lock is taken before the list mutex; code that needs both has to keep this order,
  // or two threads can block each other.
  TScopedPlaybackLock const playbackLock;
  TScopedCriticalSection const lock(TAudioFile::GetListMutex());
  // Walks a copy because each deletion takes an entry out of the real list.
  for (TAudioFile* file : QList<TAudioFile*>(AudioFileList()))
  {
    if (!file->IsCondemned())
      continue;
    // Taken up again since it was condemned: the last release condemns it anew.
    if (file->GetUseCount() > 0 || file->GetOwner())
      continue;
    // The destructor takes the list mutex again to leave the list, so that mutex must allow a
    // second entry by the same thread.
    file->DeleteSelf();
  }
}

void NotifyDocumentsOfPeakProgress(TAudioFile* file, bool updateViews, int value, double fraction)
{
  if (TPeakProgressHandler handler = GetPeakProgressHandler())
    handler(file, updateViews, value, fraction);
}

void DeleteAudioFilesMarkedForDeletion()
{
  DeleteCondemnedAudioFiles();
}

void ReleaseAudioFileObject(TAudioFile* file)
{
  // Does not delete at once: the file loses its owner and is condemned if no segment uses it. Null
  // is accepted.
  if (file)
    file->DetachFromOwner();
}

// ---- segments ----

TAudioFileSegment::TAudioFileSegment(TAudioFile* file, frame_t sourceStart, frame_t length, int channel_)
    : TAbstractAudioFileSegment(file, sourceStart, length), channel(channel_), m_file(file)
{
  // Each segment holds one use of its file, which keeps the file from being condemned while the
  // segment exists, even after its owner lets go.
  if (m_file)
    m_file->AddUse();
}

TAudioFileSegment::TAudioFileSegment(TAudioFileSegment const& other)
    : TAbstractAudioFileSegment(other.source, other.sourceStart, other.length), channel(other.channel),
      m_file(other.m_file)
{
  // The base constructor takes only source, source start and length, so the position is copied
  // separately.
  start = other.start;
  end = other.end;
  // A copy counts as a use of its own, since its destructor will release one.
  if (m_file)
    m_file->AddUse();
}

TAudioFileSegment::~TAudioFileSegment()
{
  // The last segment of a file without an owner condemns it here. The pointer must not be used
  // after this call, as the deletion pass may take the file at any time.
  if (m_file)
    m_file->ReleaseUse(true);
}
