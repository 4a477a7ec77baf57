#include "source/documents/WaveSaving.h"

#include "core/files/MessageCallbacks.h"
#include "core/files/TFile.h"
#include "core/runtime/TCriticalSection.h"
#include "core/runtime/TException.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TFileHistorian.h"
#include "platform/ambrel/TSaveMode.h"
#include "platform/ambrel/TScopedProgressBar.h"
#include "source/audiofile/AudioFileHost.h"
#include "source/audiofile/AudioFileLog.h"
#include "source/audiofile/AudioFileOptions.h"
#include "source/audiofile/FioPlugins.h"
#include "source/audiofile/PeakFiles.h"
#include "source/audiofile/PlaybackLock.h"
#include "source/audiofile/RiffChunk.h"
#include "source/audiofile/TAudioFile.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/audiofile/TVirtualFileIterator.h"
#include "source/audiofile/WaveFile.h"
#include "source/documents/AudioFileWriting.h"
#include "source/documents/DocumentFileOutput.h"
#include "source/documents/SampleAccess.h"
#include "source/documents/TWave.h"
#include "source/documents/WaveMarkerFile.h"
#include "source/documents/WaveUndo.h"
#include "source/documents/base/WaveDocumentOptions.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <vector>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr int kBlockFrames = 2048;
constexpr int kReadOptionFlags = 0x85;
constexpr int64_t kReadWindowBytes = 65536;
// The block through which a file's stored frames stream while they are written: small enough to stay
// in a core's cache between the read, the peak scan and the write (with 4 MiB blocks a save of an
// unchanged 1 GB file took 1.1-1.9 s instead of 0.4 s).
constexpr int64_t kRawBlockBytes = 1024 * 1024;

std::atomic<TReplaceStepHook> s_replaceStepHook{nullptr};
std::atomic<TMessAfterFileSaving::THandler> s_afterSavingHandler{nullptr};
std::atomic<TEncodeDocumentHook> s_encodeDocumentHook{nullptr};

void RunStep(int step)
{
  if (TReplaceStepHook hook = s_replaceStepHook.load(std::memory_order_acquire))
    hook(step);
}

class TDocumentScope
{
public:
  explicit TDocumentScope(TAudioObject const& document) : m_document(document) { m_document.Lock(); }
  ~TDocumentScope() { m_document.Unlock(); }
  TDocumentScope(TDocumentScope const&) = delete;
  TDocumentScope& operator=(TDocumentScope const&) = delete;

private:
  TAudioObject const& m_document;
};

void Warn(QString const& text)
{
  TExceptionThrower(true).SetAndThrow(text);
}

void Warn(TException const& exception)
{
  if (exception.HasMessage())
    TExceptionThrower(true).SetAndThrow(exception);
}

QString TitleAndPath(TFileName const& name)
{
  return name.GetTitleQ() + QStringLiteral(" (") + name.GetPath().qString() + QLatin1Char(')');
}

bool SameName(TFileName const& a, TFileName const& b)
{
  return a.qString() == b.qString();
}

// A name beside the file that exists neither as file nor as folder.
TFileName NameBeside(TFileName const& name)
{
  TFileName const folder = name.GetPath();
  return TFile::GetTempName(&folder);
}

// The companion files that travel with an audio file while it is moved aside.
QList<TFileName> PeakNamesOf(TFileName const& audio)
{
  return {GetPeakFileName(-1, audio), GetPeakFileName(2, audio)};
}

// An encoder writes its file from the first block on: over an existing file (the document's own
// encoded file, or a copy saved earlier) it writes beside it, and only a finished file takes the
// name, by one rename. A failed or cancelled encoding leaves the old file as it was.
template<typename TEncode> bool EncodeBeside(TFileName const& name, bool oneFile, TEncode const& encode)
{
  // Several output files take names of their own beside the given one.
  if (!oneFile || !TFile::Exist(name))
    return encode(name);
  TString<char16_t> extension;
  name.GetTitleQ(BWithExtension, &extension);
  TFileName const folder = TFile::GetReplacedName(name, ENoException).GetPath();
  TFileName const beside = TFile::GetTempName(&folder, u"", extension.c_str());
  bool encoded = encode(beside);
  if (encoded)
  {
    for (TFileName const& peak : PeakNamesOf(name))
      TFile::Delete(peak, ENoException, TFile::EDeleteReadOnlyToo);
    encoded = TFile::ReplaceWith(beside, name, ENoException);
    if (encoded && TFile::Exist(GetPeakFileName(-1, beside)))
      TFile::Rename(GetPeakFileName(-1, beside), GetPeakFileName(-1, name), true, ENoException);
  }
  if (!encoded)
    TFile::Delete(beside, ENoException, TFile::EDeleteReadOnlyToo);
  for (TFileName const& peak : PeakNamesOf(beside))
    TFile::Delete(peak, ENoException, TFile::EDeleteReadOnlyToo);
  return encoded;
}

// A move of a peak file, from its name to the name it is kept under.
struct TMove
{
  TFileName from;
  TFileName to;
};

// The file written to replace another, and its peak file, once they are in place or gone.
void UnlogWritten(TFileName const& target)
{
  UnlogAudioFile(GetPeakFileName(-1, target), false);
  UnlogAudioFile(target, true);
}

// A document file that was kept aside while its replacement took its name.
struct TMovedAside
{
  TAudioFile* file = nullptr;
  TFileName name;
  TFileName aside;
  QList<TMove> peakMoves;
};

int PeakKindOf(TFileName const& peakName)
{
  return peakName.qString().endsWith(QStringLiteral(".mpk")) ? 2 : -1;
}

// Maps the object's peak files again from the names they carry after the moves (to: the names moved
// to; else the names moved from). The old mapping would still read, but its file keeps the old name,
// and whatever the object later deletes by that name would take the new file's peaks.
void ReloadPeaks(TAudioFile& file, QList<TMove> const& peakMoves, bool to)
{
  if (peakMoves.isEmpty())
    return;
  file.ReleasePeaks(false);
  for (TMove const& move : peakMoves)
  {
    TFileName const& name = to ? move.to : move.from;
    file.LoadOrBuildPeaks(nullptr, PeakKindOf(name), 0, &name, nullptr, false, false, nullptr);
  }
}

// The document's file reads from its second name from now on, so that what it later deletes on
// closing is never the new file.
void MoveAside(TMovedAside& moved, QList<TAside>& asides)
{
  TScopedCriticalSection const lock(moved.file->GetMutex());
  moved.name = moved.file->GetFileName();
  int const first = asides.size();
  moved.file->Close(false);
  try
  {
    moved.aside = KeepAside(moved.name, asides);
    for (TFileName const& peak : PeakNamesOf(moved.name))
      if (TFile::Exist(peak))
        moved.peakMoves.append({peak, KeepAside(peak, asides)});
    moved.file->OpenDiskFile(moved.aside, TFile::kReadOnly, true);
  }
  catch (...)
  {
    QList<TAside> mine = asides.mid(first);
    asides = asides.mid(0, first);
    PutBack(mine);
    moved.peakMoves.clear();
    moved.file->OpenDiskFile(moved.name, TFile::kReadOnly, true);
    throw;
  }
  // The document keeps drawing from the aside names while its file is replaced.
  ReloadPeaks(*moved.file, moved.peakMoves, true);
}

// After the names were put back: the file reads from its own name again.
void MoveBack(TMovedAside& moved)
{
  TScopedCriticalSection const lock(moved.file->GetMutex());
  moved.file->Close(false);
  try
  {
    moved.file->OpenDiskFile(moved.name, TFile::kReadOnly, true);
  }
  catch (TException const&)
  {
    return;
  }
  ReloadPeaks(*moved.file, moved.peakMoves, false);
}

bool IsEncodingModule(TFioPlugin const* module, int32_t resolution)
{
  return module && !module->SupportsDirectAccess(resolution);
}

// A stretch of the document that one audio file holds as whole frames of every channel in the file's
// own order, or silence (no file).
struct TRawRun
{
  TAudioFile* file = nullptr;
  frame_t sourceStart = 0;
  frame_t length = 0;
};

// The channels as runs of whole frames when every channel walks the same stretches of the same disk
// files, channel c reading the file's channel c, and the output takes the files' frames as they are
// stored; false otherwise (the audio then goes through float blocks).
bool CollectRawRuns(QVector<TVirtualWave> const& channels, IDocumentFileOutput const& output,
                    std::vector<TRawRun>& runs)
{
  int const count = channels.size();
  if (count < 1 || count > 64)
    return false;
  std::vector<TAbstractAudioFileSegment const*> at(static_cast<size_t>(count), nullptr);
  for (int c = 0; c < count; ++c)
    at[size_t(c)] = channels[c].GetHead();
  while (at[0])
  {
    TAbstractAudioFileSegment const& first = *at[0];
    TRawRun run;
    run.sourceStart = first.sourceStart;
    run.length = first.length;
    for (int c = 0; c < count; ++c)
    {
      TAbstractAudioFileSegment const* segment = at[size_t(c)];
      if (!segment || segment->start != first.start || segment->length != first.length ||
          (segment->source == nullptr) != (first.source == nullptr))
        return false;
      if (!first.source)
        continue;
      auto const* const part = dynamic_cast<TAudioFileSegment const*>(segment);
      if (!part || !part->GetAudioFile() || part->channel != c || segment->sourceStart != first.sourceStart ||
          (c > 0 && part->GetAudioFile() != run.file))
        return false;
      run.file = part->GetAudioFile();
    }
    if (run.file)
    {
      TScopedCriticalSection const lock(run.file->GetMutex());
      if (run.file->m_channelCount != count || run.file->GetMemoryFile() || !run.file->GetFile() ||
          !run.file->GetFile()->IsOpen() || !output.TakesRawFrames(run.file->m_formatFlags))
        return false;
    }
    if (run.length > 0)
      runs.push_back(run);
    for (auto& segment : at)
      segment = segment->next;
  }
  for (auto const* segment : at)
    if (segment)
      return false;
  return true;
}

// Reads the bytes at the position in full; what lies past the end of the file reads as zeros, as every
// reader of the file sees it. False on a read error.
bool ReadFully(int descriptor, char* into, int64_t bytes, int64_t position)
{
  for (int64_t got = 0; got < bytes;)
  {
    ssize_t const r = ::pread(descriptor, into + got, size_t(bytes - got), off_t(position + got));
    if (r < 0 && errno == EINTR)
      continue;
    if (r < 0)
      return false;
    if (r == 0)
    {
      std::memset(into + got, 0, size_t(bytes - got));
      break;
    }
    got += r;
  }
  return true;
}

// An own descriptor of the file's disk file, so that a reader on another thread closing or moving
// the object's file never takes it away mid-copy; -1 when there is none.
int DuplicateDescriptor(TAudioFile& file)
{
  TScopedCriticalSection const lock(file.GetMutex());
  TFile* const disk = file.GetFile();
  return disk && disk->IsOpen() ? ::fcntl(disk->GetHandle(), F_DUPFD_CLOEXEC, 0) : -1;
}

struct TDescriptor
{
  explicit TDescriptor(int fd_) : fd(fd_) {}
  ~TDescriptor()
  {
    if (fd >= 0)
      ::close(fd);
  }
  TDescriptor(TDescriptor const&) = delete;
  TDescriptor& operator=(TDescriptor const&) = delete;
  int fd;
};

// A copy of the document's channels, whose segments keep their files open; it goes under the
// document's mutex, as the document's own segments do.
struct THeldChannels
{
  explicit THeldChannels(TWave& document_) : document(document_) {}
  ~THeldChannels()
  {
    TDocumentScope const lock(document);
    channels.clear();
  }
  THeldChannels(THeldChannels const&) = delete;
  THeldChannels& operator=(THeldChannels const&) = delete;
  TWave& document;
  QVector<TVirtualWave> channels;
};

QString ReadErrorText(TFileName const& name)
{
  return AudioFileText("The file cannot be read.\n(%1)").arg(name.qString());
}
} // namespace

// ---- texts ----

QString WriteProtectedText()
{
  return TFile::WriteProtectedText();
}

QString UnsupportedResolutionText()
{
  return QCoreApplication::translate("QFile",
                                     "The file format \"%1\" does not support this resolution (\"%2\")");
}

QString WritingFileText()
{
  return QCoreApplication::translate("QFile", "Writing file: %1");
}

QString FileSavedText()
{
  return QCoreApplication::translate("TWave", "File saved in %1");
}

QString EncodingFileText()
{
  return QCoreApplication::translate("QFile", "Encoding file \"%1\"");
}

void SetEncodeDocumentHook(TEncodeDocumentHook hook)
{
  s_encodeDocumentHook.store(hook, std::memory_order_release);
}

void SetReplaceStepHook(TReplaceStepHook hook)
{
  s_replaceStepHook.store(hook, std::memory_order_release);
}

// ---- after saving ----

TMessAfterFileSaving::TMessAfterFileSaving(QUuid const& document, bool success)
    : TAbstractMainThreadVitalMessage(EAutoDeleteItems), document(document), success(success)
{
}

void TMessAfterFileSaving::OnReception()
{
  if (THandler handler = s_afterSavingHandler.load(std::memory_order_acquire))
    handler(document, success);
}

void TMessAfterFileSaving::SetHandler(THandler handler)
{
  s_afterSavingHandler.store(handler, std::memory_order_release);
}

// ---- the document's side ----

void TWave::TakeSavedFile(int index, TAudioFile* file)
{
  Lock();
  file->AddUser();
  file->SetOwner(this);
  if (TAudioFile* old = m_files[index])
  {
    if (old->GetOwner() == this)
      old->SetOwner(nullptr);
    old->Release();
  }
  m_files[index] = file;
  RebuildChannels(true, index);
  Unlock();
}

void TWave::DropSecondFile()
{
  Lock();
  if (TAudioFile* second = m_files[1])
  {
    second->DetachFromOwner();
    second->Release();
    m_files[1] = nullptr;
    m_fileCount = 1;
  }
  Unlock();
}

bool TWave::SaveToFile(QObject* parent, TFileFormat* format, TFileName& name, TSaveMode& mode,
                       QString const& writingOptions)
{
  Q_UNUSED(writingOptions);
  auto* config = dynamic_cast<TAudioFileFormatConfig*>(format);
  if (!config || mode.mode == 7 || !CanStartProcessing(true))
    return false;
  QSharedPointer<TAudioFileFormatConfig> copy(new TAudioFileFormatConfig(*config));
  // A format that follows the source, or one of a codec module (which fills in its encoder settings),
  // is completed against the format choices. A concrete format written without a module (the
  // document's own Wave or AIFF, or the one the user chose) is written as it is: fitting it to the
  // sample-rate menu and the offered resolutions would resample an 8 kHz file to 44.1 kHz or turn
  // 32-bit integers into floats.
  bool const complete = copy->m_fileType == EFileTypeMatchSource || FindFioPlugin(copy->m_formatKind);
  TAudioFileFormatConfig::ResolveMatchSource(*copy, this, complete);
  // Saving under the own name in a codec format asks the module for its encoder settings first.
  TFioPlugin const* const module = FindFioPlugin(copy->m_formatKind);
  if (mode.mode == 1 && module && module->Settings)
  {
    TFIO_FileProperties properties;
    properties.channels = ChannelCountOfChannelMode(copy->m_channelMode, 2, 0);
    properties.sampleRate = copy->m_sampleRate;
    properties.resolution = copy->m_resolution;
    properties.encoderSettings = copy->GetEncoderSettings();
    // Window id 0: the module's dialog opens over the active window.
    if (module->Settings(0, &properties, 0, nullptr) != 0)
      return false;
    copy->SetEncoderSettings(properties.encoderSettings);
  }
  // A lossless-kind module keeps a ready-made Wave head: the markers travel in it as a "pgmk" chunk.
  if (copy->m_formatKind == EFileTypeLossless)
  {
    std::unique_ptr<Riff::Chunk> const markers(BuildMarkerChunk(*this, 1.0));
    copy->m_extraData = BuildEmptyFileImage(*this, copy->GetSamplePattern(m_channelCount), markers.get());
  }
  TFileName const previousName = GetFileName(0);
  bool const saved = SaveAudioDocument(*this, parent, copy, name, mode, nullptr, nullptr, false);
  if (saved)
  {
    MarkFileWritten();
    // The written file's meta-data becomes the document's; montages playing it learn its new name.
    UpdateAfterSuccesfulSaving(mode.mode, copy.data(), name, previousName, TFileName());
  }
  NotifyViews(0);
  return saved;
}

bool TWave::AdaptFileNameToFormat(TFileName& name, TFileFormat const* format, TSaveMode const& mode)
{
  if (name.qString().isEmpty())
    return false;
  if (auto const* const config = dynamic_cast<TAudioFileFormatConfig const*>(format))
    AdaptFileNameToFormat(name, *config, mode);
  else if (!TAudioObject::AdaptFileNameToFormat(name, format, TSaveMode(0)))
    return false;
  if (mode.mode < 1)
    return true;
  if (IsDualFile() && (mode.channel == 1 || mode.channel == 2))
  {
    TAudioFile const* const other = m_files[mode.channel == 1 ? 1 : 0];
    if (other && other->GetFile() && other->GetFileName().IsEqual(name, 0))
    {
      MessOk(QCoreApplication::translate("TWave",
                                         "You cannot save this channel using the name of the other channel."),
             QString());
      return false;
    }
  }
  return CheckNameNotUsedByOthers(name);
}

bool TWave::ConfirmSaveName(TFileName const& name, TSaveMode const&)
{
  // The document's own file is replaced safely by the save itself; the open-document check is done.
  if (IsAttachedTo(name) || !TFile::Exist(name))
    return true;
  TOutputNameCheck check;
  return CheckOutputFileNames(check, QStringList() << name.qString(), nullptr, 0);
}

QSharedPointer<TFileFormat> TWave::GetSaveFormat() const
{
  if (m_saveAsFormat)
    return QSharedPointer<TFileFormat>(new TAudioFileFormatConfig(*m_saveAsFormat));
  // The document's own file: its type record in the document's rate and resolution.
  auto* const own = new TAudioFileFormatConfig(m_fileType);
  TSamplePattern pattern;
  if (GetSamplePattern(pattern))
  {
    own->m_sampleRate = pattern.m_sampleRate;
    own->m_resolution = pattern.GetSignedBitCount();
  }
  if (IsDualFile())
    own->m_channelMode = EChannelDualMono;
  own->Refresh();
  return QSharedPointer<TFileFormat>(own);
}

bool FormatKeepsTheAudio(TWave const& document, TAudioFileFormatConfig const& format)
{
  int const channels = document.m_channelCount;
  switch (format.m_channelMode)
  {
  case EChannelLeft:
  case EChannelRight:
  case EChannelMonoMix:
  case EChannelMonoMix3dB:
  case EChannelMonoMix6dB:
    return channels == 1;
  case EChannelStereo:
    return channels == 2;
  default:
    return true;
  }
}

bool CanKeepDocumentFile(TWave const& document, TSaveMode const& mode, TAudioFileFormatConfig const& format)
{
  switch (mode.mode)
  {
  case 1:
  case 2:
  case 3:
  case 5:
  case 8:
    // Two mono files are rewritten in place only by a save under the document's own format.
    return format.m_channelMode != EChannelDualMono || (mode.mode == 1 && document.IsDualFile());
  default:
    return false;
  }
}

bool SavesDocumentFile(TWave const& document, TSaveMode const& mode, TAudioFileFormatConfig const& format)
{
  // Where the save dialog says that a copy is saved, the document stays on its own file.
  if (!CanKeepDocumentFile(document, mode, format) || mode.channel != 0)
    return false;
  if (!FormatKeepsTheAudio(document, format))
    return false;
  int const channelMode = format.m_channelMode;
  return channelMode != EChannelDualMono && channelMode != EChannelMultiMono &&
         channelMode != EChannelMultiStereoMono &&
         !IsEncodingModule(FindFioPlugin(format.m_formatKind), format.m_resolution);
}

// ---- writing ----

bool WriteAudioFile(TWave& document, QObject* parent, TAudioFileFormatConfig const& format,
                    TFileName const& destination, int channel, TSaveMode& mode,
                    TSaveProgressCallback progress, void* progressData, QStringList* written)
{
  if (TFile::IsWriteProtected(GetPeakFileName(-1, destination)))
  {
    Warn(WriteProtectedText().arg(destination.qString()));
    return false;
  }
  QString const refusal = TFile::GetReplaceRefusal(destination, true);
  if (!refusal.isEmpty())
  {
    Warn(refusal);
    return false;
  }
  // The file a link names is the one replaced, beside it: the link stays a link.
  TFileName const place = TFile::GetReplacedName(destination, ENoException);
  int const fileCount = document.GetFileCount();
  int const index = fileCount == 2 && channel >= 0 ? channel : 0;
  int const channelMode = format.m_channelMode;
  // A copy is written straight under its name: only the modes that keep the document on its file
  // replace that file.
  bool const direct = !CanKeepDocumentFile(document, mode, format) || (channel >= 0 && fileCount <= 1) ||
                      channelMode == EChannelDualMono || channelMode == EChannelMultiMono ||
                      channelMode == EChannelMultiStereoMono;
  TFileName const target = direct ? destination : NameBeside(place);

  TAudioFile* const first = document.GetAudioFile(index);
  // The writer changes the list it is given: it gets a copy, so that a failed save or a copy leaves
  // the document's own chunks as they were read.
  TMetaDataChunkList sourceChunks;
  TMetaDataChunkList* chunks = nullptr;
  if (index == 0 && first && first->GetFileType() == format.m_fileType)
  {
    TScopedCriticalSection const fileLock(first->GetMutex());
    TMetaDataChunkList const& own = first->GetChunkList();
    sourceChunks.m_fileType = own.m_fileType;
    sourceChunks.m_order = own.m_order;
    sourceChunks.m_formatRecord = own.m_formatRecord;
    for (Riff::Chunk const* chunk = own.GetHead(); chunk; chunk = TMetaDataChunkList::GetNext(chunk))
    {
      auto* copy = new Riff::Chunk(chunk->id, chunk->DataBytes(), chunk->level);
      copy->listType = chunk->listType;
      sourceChunks.Append(copy);
    }
    chunks = &sourceChunks;
  }

  uint64_t const mask = channel >= 0 ? uint64_t(1) << channel : document.m_channelMask;
  int const channels = channel >= 0 ? 1 : std::max(1, int(document.m_channelCount));
  frame_t const length = channel >= 0 && channel < document.GetChannels().size()
                             ? document.GetChannels()[channel].GetLength()
                             : document.GetLength();
  TSampleReadOptions options;
  options.Set(kReadOptionFlags, kReadWindowBytes, int(0xC0000000u), 2);
  TChannelSet const set(channels, mask, 0, 0);
  std::unique_ptr<TWaveSampleReadAgent> agent(CreateReadAgent(document, set, options));
  std::vector<std::vector<float>> rows(size_t(channels), std::vector<float>(size_t(kBlockFrames), 0.0f));
  std::vector<float*> pointers;
  for (auto& row : rows)
    pointers.push_back(row.data());

  TSamplePattern const input(EFormatFloat32, channels, false, document.m_sampleRate);
  std::unique_ptr<IDocumentFileOutput> task;
  try
  {
    TSamplerSettingsRef const sampler = BuildSamplerRecord(document, nullptr, 1.0f);
    task = OpenDocumentFileOutput(format, input, length, &target, &destination, chunks, sampler);
    if (!task)
      return false;
    TScopedProgressBar bar(parent, length, WritingFileText().arg(TitleAndPath(destination)), 1,
                           progress ? -1 : 500);
    auto proceed = [&](frame_t position)
    {
      if (progress)
        return progress(progressData, -1, -1, double(position) / double(length));
      bar.NotifyProgress(position);
      return true;
    };
    // The whole document as its files store it: their bytes stream through one bounded block, read in
    // order, and reach the output copied or converted once. The copy of the channels keeps the files
    // open while they are read.
    THeldChannels held(document);
    std::vector<TRawRun> runs;
    if (channel < 0 && fileCount <= 1)
    {
      TDocumentScope const lock(document);
      // A mono document keeps an empty second channel beside its own: only its real channels count.
      if (document.GetChannels().size() >= channels && document.GetLength() == length)
        held.channels = document.GetChannels().mid(0, channels);
    }
    if (!held.channels.isEmpty() && CollectRawRuns(held.channels, *task, runs))
    {
      std::vector<char> block;
      frame_t position = 0;
      for (TRawRun const& run : runs)
      {
        if (!run.file)
        {
          for (auto& row : rows)
            std::fill(row.begin(), row.end(), 0.0f);
          for (frame_t done = 0; done < run.length;)
          {
            if (!proceed(position + done))
              return false;
            int const count = int(std::min<frame_t>(kBlockFrames, run.length - done));
            if (!task->WriteSamples(pointers.data(), count))
              return false;
            done += count;
          }
          position += run.length;
          continue;
        }
        int32_t const format = run.file->m_formatFlags;
        int64_t const frameBytes = int64_t(WaveBytesPerSample(format)) * channels;
        int64_t const blockFrames = std::max<int64_t>(256, kRawBlockBytes / frameBytes / 256 * 256);
        block.resize(size_t(blockFrames * frameBytes));
        TDescriptor const source(DuplicateDescriptor(*run.file));
        if (source.fd < 0)
          TExceptionThrower(false).SetAndThrow(ReadErrorText(run.file->GetFileName()));
        int64_t const start = run.file->GetDataOffset() + run.sourceStart * frameBytes;
        ::posix_fadvise(source.fd, start, run.length * frameBytes, POSIX_FADV_SEQUENTIAL);
        for (frame_t done = 0; done < run.length;)
        {
          int const count = int(std::min<frame_t>(blockFrames, run.length - done));
          // Asked for every block of the float reading before the frames are written: a cancel
          // stops the save at the same points.
          for (frame_t step = 0; step < count; step += kBlockFrames)
            if (!proceed(position + done + step))
              return false;
          if (!ReadFully(source.fd, block.data(), count * frameBytes, start + done * frameBytes))
            TExceptionThrower(false).SetAndThrow(ReadErrorText(run.file->GetFileName()));
          if (!task->WriteRawFrames(block.data(), count, format))
            return false;
          done += count;
        }
        position += run.length;
      }
    }
    else
      for (frame_t position = 0; position < length;)
      {
        if (!proceed(position))
          return false;
        int const count = int(std::min<frame_t>(kBlockFrames, length - position));
        {
          TDocumentScope const lock(document);
          ReadFloatBlock(document, *agent, pointers.data(), 0, position, count, true, options, 0, false);
        }
        if (!task->WriteSamples(pointers.data(), count))
          return false;
        position += count;
      }
  }
  catch (TException const& exception)
  {
    Warn(exception);
    return false;
  }
  if (g_audioFileOptions.WriteRiffMarkers)
    task->SetMarkers(&document.GetWaveMarkers());
  QList<TAudioFile*> produced;
  QStringList names;
  {
    TScopedPlaybackLock const playback;
    if (!task->Close(true, &produced, &names))
      return false;
  }
  task.reset();
  if (written)
    written->append(names);
  if (direct)
  {
    qDeleteAll(produced);
    return true;
  }
  if (produced.isEmpty())
  {
    TFile::Delete(target, ENoException, TFile::EDeleteReadOnlyToo);
    TFile::Delete(GetPeakFileName(-1, target), ENoException, TFile::EDeleteReadOnlyToo);
    UnlogWritten(target);
    return false;
  }

  // Replacing: the document keeps reading its old audio, kept aside, until the new file took its name.
  // The name never goes without a file: the new one arrives by one rename over the old.
  TScopedPlaybackLock const playback;
  TDocumentScope const lock(document);
  QList<TMovedAside> movedAside;
  QList<TAside> asides;
  TFileName const targetPeak = GetPeakFileName(-1, target);
  bool placed = false;
  auto isKept = [&](TFileName const& name)
  {
    for (TAside const& entry : asides)
      if (SameName(entry.name, name))
        return true;
    return false;
  };
  try
  {
    QList<int> replaced;
    if (fileCount == 2 && channel < 0)
      replaced << 0 << 1;
    else
      replaced << index;
    for (int i : replaced)
    {
      TAudioFile* const file = document.GetAudioFile(i);
      if (!file || !file->GetFile() || !SameName(file->GetFileName(), destination))
        continue;
      RunStep(EReplaceMoveAside);
      TMovedAside moved;
      moved.file = file;
      MoveAside(moved, asides);
      movedAside.append(moved);
    }
    RunStep(EReplaceBackUpDestination);
    if (TFile::Exist(place) && !isKept(place))
      KeepAside(place, asides);
    for (TFileName const& peak : PeakNamesOf(destination))
      if (TFile::Exist(peak))
      {
        // The peaks of the old content must not describe the new one.
        if (!isKept(peak))
          KeepAside(peak, asides);
        TFile::Delete(peak, ECanThrow, TFile::EDeleteReadOnlyToo);
      }
    RunStep(EReplaceRenameIntoPlace);
    TFile::ReplaceWith(target, destination, ECanThrow);
    placed = true;
    // The peak file written with the new file; without one the views build it when they need it.
    // A peak file written beside a linked file on another disk cannot follow the name: it goes.
    if (TFile::Exist(targetPeak) &&
        !TFile::Rename(targetPeak, GetPeakFileName(-1, destination), true, ENoException))
      TFile::Delete(targetPeak, ENoException, TFile::EDeleteReadOnlyToo);
    SyncFolderToDisk(destination.GetPath());
    RunStep(EReplaceTakeFile);
    TAudioFile* const fresh = produced.takeFirst();
    qDeleteAll(produced);
    produced.clear();
    try
    {
      fresh->OpenDiskFile(destination, TFile::kReadOnly);
    }
    catch (...)
    {
      delete fresh;
      throw;
    }
    for (TMovedAside const& moved : movedAside)
    {
      TScopedCriticalSection const fileLock(moved.file->GetMutex());
      if (TFile* disk = moved.file->GetFile())
        disk->SetDeleteOnClose();
      moved.file->GetChunkList().DeleteAll();
    }
    if (fileCount == 2 && channel < 0)
    {
      // Both mono files become one interleaved file.
      document.ReattachFile(fresh);
    }
    else if (channel < 0)
      document.ReattachFile(fresh);
    else
      document.TakeSavedFile(index, fresh);
    fresh->RefreshSizeAndDate();
  }
  catch (TException const& exception)
  {
    qDeleteAll(produced);
    // The new file goes; the old one, its peaks and the moved-aside files get their names back.
    TFile::Delete(target, ENoException, TFile::EDeleteReadOnlyToo);
    TFile::Delete(targetPeak, ENoException, TFile::EDeleteReadOnlyToo);
    if (placed)
    {
      TFile::Delete(place, ENoException, TFile::EDeleteReadOnlyToo);
      TFile::Delete(GetPeakFileName(-1, destination), ENoException, TFile::EDeleteReadOnlyToo);
    }
    PutBack(asides);
    for (int i = movedAside.size() - 1; i >= 0; --i)
      MoveBack(movedAside[i]);
    UnlogWritten(target);
    Warn(exception);
    return false;
  }
  // What was kept aside goes once everything else worked; the moved-aside files when their last
  // reader closes them (their log entries go with them).
  for (TAside const& entry : asides)
  {
    bool open = false;
    for (TMovedAside const& moved : movedAside)
      open = open || SameName(moved.aside, entry.aside);
    if (!open)
    {
      TFile::Delete(entry.aside, ENoException, TFile::EDeleteReadOnlyToo);
      UnlogAudioFile(entry.aside, false);
    }
  }
  UnlogWritten(target);
  return true;
}

// ---- saving a document ----

bool SaveAudioDocument(TWave& document, QObject* parent, QSharedPointer<TAudioFileFormatConfig> const& format,
                       TFileName& name, TSaveMode& mode, TSaveProgressCallback progress, void* progressData,
                       bool unsupportedResolutionSilently)
{
  TMessAfterFileSaving* const message = new TMessAfterFileSaving(document.GetId(), false);
  QElapsedTimer start;
  start.start();
  QStringList written;
  bool saved = false;
  TAudioFileFormatConfig const& f = *format;
  TFioPlugin const* const module = FindFioPlugin(f.m_formatKind);
  bool const dualMono = document.GetFileCount() == 2;
  auto saveMarkers = [&](TFileName const& markerName, bool clear, double ratio)
  { SaveMarkersAfterSaving(document, markerName, false, false, clear, ratio); };
  auto rewriteChangedFiles = [&]() -> bool
  {
    TAudioFileFormatConfig mono(f);
    mono.m_channelMode = EChannelLeft;
    for (int i = 0; i < 2; ++i)
    {
      if (i < document.GetChannels().size() && i < document.GetSavedChannels().size() &&
          document.GetChannels()[i].IsEqual(document.GetSavedChannels()[i]))
        continue;
      TAudioFile* const file = document.GetAudioFile(i);
      if (!file || !file->GetFile())
        return false;
      if (!WriteAudioFile(document, parent, mono, file->GetFileName(), i, mode, progress, progressData,
                          &written))
        return false;
    }
    if (TAudioFile* const file = document.GetAudioFile(0))
      saveMarkers(file->GetFileName(), false, 1.0);
    return true;
  };

  if (module && module->HasResolutionList() && !module->SupportsResolution(f.m_resolution))
  {
    if (!unsupportedResolutionSilently)
      Warn(UnsupportedResolutionText().arg(module->name, document.GetBitFormatText()));
  }
  else if (IsEncodingModule(module, f.m_resolution))
  {
    TEncodeDocumentHook const encode = s_encodeDocumentHook.load(std::memory_order_acquire);
    if (!encode)
      Warn(QCoreApplication::translate("QFile", "The file format \"%1\" cannot be written.")
               .arg(module->name));
    else if (EncodeBeside(name,
                          f.m_channelMode != EChannelDualMono && f.m_channelMode != EChannelMultiMono &&
                              f.m_channelMode != EChannelMultiStereoMono,
                          [&](TFileName const& target)
                          {
                            return encode(document, parent, f, target,
                                          EncodingFileText().arg(name.GetTitleQ()), progress, progressData);
                          }))
    {
      // An encoded file is a copy: the document keeps reading its own file and only remembers its format.
      written << name.qString();
      mode.mode = 7;
      document.SetSaveAs(format);
      saved = true;
      if (dualMono)
      {
        TScopedPlaybackLock const playback;
        document.DropSecondFile();
      }
    }
  }
  else if (dualMono && mode.mode == 1)
    saved = rewriteChangedFiles();
  else if (mode.channel == 1 || mode.channel == 2)
  {
    TAudioFileFormatConfig mono(f);
    mono.m_channelMode = EChannelLeft;
    saved = WriteAudioFile(document, parent, mono, name, mode.channel - 1, mode, progress, progressData,
                           &written);
  }
  else
  {
    double ratio = 1.0;
    if (!dualMono && f.m_sampleRate != 0 && document.m_sampleRate > 0)
      ratio = double(f.m_sampleRate) / document.m_sampleRate;
    // A file that does not hold the document's audio is written as a copy: the document keeps its name.
    if (f.m_channelMode == EChannelDualMono || f.m_channelMode == EChannelMultiMono ||
        !FormatKeepsTheAudio(document, f))
      mode.mode = 4;
    saved = WriteAudioFile(document, parent, f, name, -1, mode, progress, progressData, &written);
    // Only a save that makes the written file the document's own ends its history; a copy leaves
    // the document as it was, undo steps included.
    bool const ownFile = SavesDocumentFile(document, mode, f);
    if (saved && !ownFile && !dualMono && ratio != 1.0)
    {
      // A copy at another rate: its marker file gets the positions at its rate, while the document
      // stays at its own and keeps its markers where they are.
      TWaveMarkerSequence copy(document.GetWaveMarkers());
      if (std::isfinite(ratio) && ratio > 0 && !copy.IsEmpty())
        copy.StretchPositions(0, copy.GetLastPosition(), 0, ratio);
      TWave::SaveMarkerFile(&copy, name, false, false, nullptr);
    }
    else if (saved)
      saveMarkers(name, mode.mode != 1 && ownFile, dualMono ? 1.0 : ratio);
  }

  QString const joined = written.join(QLatin1Char('|'));
  if (saved)
  {
    if (SavesDocumentFile(document, mode, f))
    {
      document.GetAudioFile(0)->GetTypeRecord().AssignFromConfig(f.ToValues(), f.m_metaDataMode <= 1);
      if (!SameName(document.GetFileName(0), name))
      {
        document.UpdateFileNameList(name, 0);
        // Under its new name the document joins the recent files, as an opened one does.
        if (document.IsInMenuHistory())
          TFileHistorian::AddRecentFile(name, 1, QDateTime(), QDateTime::currentDateTime(), 0);
        // An unchanged document changes no status: its tabs and windows learn the name here.
        document.UpdateViewTitles();
      }
      document.SetMatchesFile();
      emit document.SignalSaved();
    }
    else
      TFileHistorian::AddRecentFile(TFileName(joined), 1, QDateTime(), QDateTime::currentDateTime(),
                                    TFileHistorian::kContextWritten);
    if (written.size() > 1)
      name = TFileName(joined);
    int const elapsed = int(start.elapsed());
    emit document.SignalOperationDone(FileSavedText().arg(ElapsedTimeTextFor(elapsed)), 4000, elapsed / 1000);
  }
  message->success = saved;
  g_mainThreadVitalMessageManager.PostOrExecute(message, INT_MAX);
  return saved;
}

// ---- destination names ----

bool CheckOutputFileNames(TOutputNameCheck& check, QStringList const& names, QString const* openStopText,
                          int namingKind)
{
  auto tr = [](char const* text) { return QCoreApplication::translate("QFile", text); };
  QString detail;
  switch (namingKind)
  {
  case 3:
    detail = tr("The destination file names are the start marker names of each region.");
    break;
  case 4:
    detail = tr("The destination file names are the group names.");
    break;
  case 5:
    detail = tr("The destination file names are the clip names.");
    break;
  case 9:
    detail = tr("The destination file names are the CD track names.");
    break;
  default:
    break;
  }
  auto stop = [&](QString const& text)
  {
    MessOk(detail.isEmpty() ? text : text + QStringLiteral("\n\n") + detail, QString());
    return false;
  };
  QStringList collected;
  for (int i = 0; i < names.size(); ++i)
  {
    TFileName const name(names[i]);
    for (int j = 0; j < i; ++j)
      if (TFileName(names[j]).IsEqual(name, 0))
      {
        if (check.mode == 1)
          return false;
        return stop(
            tr("The following destination file name is used twice in the process, the operation cannot "
               "continue. Correct the file names and try again.%1")
                .arg(QStringLiteral("\n\n") + name.FormatForMessage()));
      }
    TDocManager* const manager = GetApplicationDocManager();
    if (manager && manager->FindDocument(nullptr, name))
    {
      if (check.mode == 1)
        return false;
      QString const text = openStopText
                               ? *openStopText
                               : AudioFileText("The following file is already opened in $APP_NAME$. You "
                                               "cannot save under that name, or you need to close the "
                                               "file in $APP_NAME$ (or the project referring to it). Then "
                                               "try again.%1");
      return stop(text.arg(QStringLiteral("\n\n") + name.FormatForMessage()));
    }
    // A name that cannot be written stops here, before anyone is asked to overwrite it.
    QString const refusal = TFile::GetReplaceRefusal(name, true);
    if (!refusal.isEmpty())
    {
      if (check.mode == 1)
        return false;
      return stop(refusal);
    }
    if (TFile::Exist(name))
      collected << names[i];
  }
  if (check.mode == 1 || collected.isEmpty())
    return true;
  if (check.mode == 2)
  {
    check.existing << collected;
    return true;
  }
  QString text = collected.size() == 1
                     ? tr("The following file already exists. It will be overwritten.\nAre you sure?\n\n")
                     : tr("The following files already exist. They will be overwritten.\nAre you sure?\n\n");
  for (int i = 0; i < collected.size(); ++i)
  {
    if (i == 16 || text.size() > 2000)
    {
      text += QStringLiteral("...\n");
      break;
    }
    text += QLatin1Char('"') + collected[i] + QStringLiteral("\"\n");
  }
  return MessOkCancel(text, QString());
}

// ---- save as ----

namespace
{
TSaveAsDialogRunner s_saveAsDialogRunner = nullptr;
} // namespace

void InstallSaveAsDialogRunner(TSaveAsDialogRunner runner)
{
  s_saveAsDialogRunner = runner;
}

bool TWave::SelectNameAndFormatToSave(TFileSelector& selector, TString<char> const& extension,
                                      TSaveMode& mode, BSaveAsCanSaveCopy canSaveCopy)
{
  return s_saveAsDialogRunner &&
         s_saveAsDialogRunner(*this, selector, extension, mode, canSaveCopy != BCannotSaveCopy);
}

// ---- one channel ----

namespace
{
bool SaveOneChannel(TWave& document, QObject* parent, int channel, char const* title)
{
  TSaveMode mode(4, channel, QCoreApplication::translate("Audio", title));
  return document.UserSelectsNameAndSave(parent, !g_waveDocumentOptions.backgroundFileSaving, mode, nullptr,
                                         QString());
}
} // namespace

bool SaveLeftChannelAs(TWave& document, QObject* parent)
{
  return SaveOneChannel(document, parent, 1, QT_TRANSLATE_NOOP("Audio", "Left Channel"));
}

bool SaveRightChannelAs(TWave& document, QObject* parent)
{
  return SaveOneChannel(document, parent, 2, QT_TRANSLATE_NOOP("Audio", "Right Channel"));
}
