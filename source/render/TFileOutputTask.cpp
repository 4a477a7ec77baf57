#include "source/render/TFileOutputTask.h"

#include "source/audiofile/AudioFileDecoding.h"
#include "source/audiofile/AudioFileLog.h"
#include "source/audiofile/FilesBeingWritten.h"

#include "source/AudioEngine/TOfflineResampler.h"

#include "core/files/TFile.h"
#include "core/runtime/TException.h"
#include "core/runtime/TMainThreadVitalMessageManager.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TFileHistorian.h"
#include "source/audiofile/AudioFileOptions.h"
#include "source/audiofile/FioPlugins.h"
#include "source/audiofile/MetaDataBlock.h"
#include "source/audiofile/PeakFiles.h"
#include "source/audiofile/RiffChunk.h"
#include "source/audiofile/SampleConversion.h"
#include "source/audiofile/TAudioFile.h"
#include "source/audiofile/TAudioFileFormatSet.h"
#include "source/documents/TAudioObject.h"
#include "source/documents/TWave.h"
#include "source/documents/TWaveMarkerSequence.h"
#include "source/render/MainThreadMessages.h"
#include "source/render/TReadWriteAudioThread.h"
#include "source/render/TWrittenFileInfo.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QMutex>
#include <QThread>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace
{
constexpr int64_t kWriteBufferBytes = 64 * 1024;
constexpr int64_t kWriteBackBytes = 1024 * 1024;
constexpr int kMixFrames = 2048;
// Raw frames are converted into the output's format this many bytes at a time.
constexpr int64_t kRawPieceBytes = 1024 * 1024;
constexpr unsigned kDiskSpaceCode = 112;
// Read-only, own mutex, shared read-ahead: how documents read their files.
constexpr int kReadFlags = 0xA022;
// Where the data of an output must end. A Wave or AIFF file's 32-bit sizes reach 4 GiB; 16 MiB stay free
// for the chunks written after the data. A Wave file that can turn into RF64 has no such limit. Every
// other file stops at 2032 MiB.
constexpr int64_t kRiffSizeLimit = 0xFF000000LL;
constexpr int64_t kOtherSizeLimit = 0x7F000000LL;

QString WriteErrorText()
{
  return QCoreApplication::translate("QFile",
                                     "An error has occurred. The file could not be written successfully.");
}

QString TooLargeText()
{
  return QCoreApplication::translate(
      "QFile", "The file has become too large: it is not possible to write files larger than 2 Gigabytes!");
}

// The channel count a configuration writes for the input.
int OutputChannelCount(TAudioFileFormatConfig const& config, int inputChannels)
{
  int const mode = config.m_channelMode;
  if (mode == EChannelMatchInput)
    return inputChannels;
  if (mode >= EChannelLeft && mode <= EChannelMonoMix6dB)
    return 1;
  if (mode == EChannelStereo || mode == EChannelDualMono)
    return inputChannels > 2 ? inputChannels : 2;
  return inputChannels;
}

bool IsCachedCopyFresh(TFileName const& cached, TFileName const& source)
{
  if (!TFile::Exist(cached))
    return false;
  QDateTime const cachedTime = TFile::GetModifDateTime(cached);
  QDateTime const sourceTime = TFile::GetModifDateTime(source);
  if (!cachedTime.isValid() || !sourceTime.isValid())
    return false;
  return cachedTime >= sourceTime && cachedTime >= QDateTime(QDate(2016, 1, 1), QTime(0, 0), Qt::UTC);
}
} // namespace

int SubTaskCountFor(TAudioFileFormatConfig const& config, int inputChannels)
{
  if (OutputChannelCount(config, inputChannels) > 2)
    return 1;
  return config.m_channelMode == EChannelDualMono ? 2 : 1;
}

bool CollectOutputFileNames(QString const& baseName, QStringList& names, TChannelSet const& channels,
                            TAudioFileFormatSet& formats, int formatIndex)
{
  try
  {
    int const count = formats.GetFormatCount();
    for (int i = formatIndex < 0 ? 0 : formatIndex; i < count && (formatIndex < 0 || i == formatIndex); ++i)
    {
      TAudioFileFormatConfig const* format = formats.GetFormat(i);
      if (!format)
        continue;
      QString const name = formats.GetOutputFileName(baseName, i);
      QStringList own;
      GetChannelModeFileNames(name, own,
                              SubTaskCountFor(*format, channels.m_channelCount) == 2 ? EChannelDualMono
                                                                                     : EChannelStereo);
      names.append(own);
    }
  }
  catch (...)
  {
    return false;
  }
  return true;
}

QString NotEnoughDiskSpaceText()
{
  return QCoreApplication::translate("QFile", "There is not enough disk space on partition %1.");
}

// ---- TSubTask ----

TSubTask::TSubTask(int index, bool last, TFileOutputTask& task, int firstInputChannel)
    : m_task(task), m_index(index), m_last(last), m_firstInputChannel(firstInputChannel)
{
  try
  {
    try
    {
      Open();
    }
    catch (TException const& exception)
    {
      // A file written beside the one it replaces is ours alone: the user hears of the own file.
      if (m_replaceName.IsEmpty())
        throw;
      QString text = QString::fromUtf16(exception.GetMessage());
      text.replace(m_outputName.qString(), m_replaceName.qString());
      TExceptionThrower(false).SetAndThrow(text, exception.GetCode());
    }
  }
  catch (...)
  {
    Abandon();
    Unlog();
    // The render that marked its source as being processed will not get to clear the mark.
    if (auto* source = qobject_cast<TAudioObject*>(m_task.m_options.source.data()))
      source->SetProcessingCount(0);
    throw;
  }
}

void TSubTask::Open()
{
  TAudioFileFormatConfig const& config = m_task.m_config;
  TSamplePattern const& input = m_task.m_input;
  int const subTasks = SubTaskCountFor(config, input.m_channelCount);
  int const channels = subTasks == 2 ? 1 : OutputChannelCount(config, input.m_channelCount);
  TAudioFileFormatConfig resolved(config);
  if (resolved.m_fileType == EFileTypeMatchSource)
    resolved.m_fileType = resolved.m_formatKind = EFileTypeWave;
  // Matching the input keeps every channel of a multichannel input: the module must be told them all.
  if (resolved.m_channelMode == EChannelMatchInput)
    resolved.m_channelMode = channels == 1   ? EChannelMonoMix
                             : channels == 2 ? EChannelStereo
                                             : EChannelMultiChannel;
  m_output = resolved.GetSamplePattern(channels);
  if (m_output.m_channelCount != channels)
    m_output = TSamplePattern(m_output.m_formatFlags, channels, true, m_output.m_sampleRate);
  if (m_output.m_sampleRate <= 0)
    m_output.SetSampleRate(input.m_sampleRate);
  if (input.m_sampleRate > 0 && m_output.m_sampleRate != input.m_sampleRate)
    StartConverter();

  if (m_task.m_toCache)
  {
    m_finalName = m_task.m_cacheNamer.GetEncodedFileName(m_task.m_cacheEntry);
    if (IsCachedCopyFresh(m_finalName, m_task.m_cacheEntry.name))
    {
      m_reusedName = m_finalName;
      return;
    }
    TFile::Delete(m_finalName, ENoException, TFile::EDeleteReadOnlyToo);
    TFileName const folder = m_finalName.GetPath();
    TFile::EnsurePath(folder, ECanThrow);
    // Complete copies only ever carry the cache name: a crash leaves just a stray temporary file.
    m_outputName = TFile::GetTempName(&folder);
  }
  else if (!m_task.m_outputName.IsEmpty())
  {
    m_outputName = m_task.m_outputName;
    m_finalName = m_task.m_finalName.IsEmpty() ? m_outputName : m_task.m_finalName;
    if (subTasks == 2)
    {
      // One name for both files would leave only the last one written: each side gets its suffix.
      QStringList outputs, finals;
      GetChannelModeFileNames(m_outputName.qString(), outputs, EChannelDualMono);
      GetChannelModeFileNames(m_finalName.qString(), finals, EChannelDualMono);
      m_outputName = TFileName(outputs.value(m_index, outputs.last()));
      m_finalName = TFileName(finals.value(m_index, finals.last()));
    }
    // Refused before anything is written: a write-protected file, a folder that takes no new file.
    QString const refusal = TFile::GetReplaceRefusal(m_outputName, true);
    if (!refusal.isEmpty())
      TExceptionThrower(false).SetAndThrow(refusal, EACCES);
    if (TFile::Exist(m_outputName))
    {
      // Never written over in place: a crash, a full disk or a refusal would take the old file along.
      // Written beside the file a link names, so the rename stays on its file system. The extension
      // stays: a module may look at it to know its own files.
      TFileName const folder = TFile::GetReplacedName(m_outputName).GetPath();
      QString const suffix = QFileInfo(m_outputName.qString()).suffix();
      m_replaceName = m_outputName;
      m_outputName = suffix.isEmpty() ? TFile::GetTempName(&folder)
                                      : TFile::GetTempName(&folder, static_cast<char16_t const*>(nullptr),
                                                           reinterpret_cast<char16_t const*>(suffix.utf16()));
    }
  }
  else
  {
    m_outputName = TFile::GetTempName(nullptr);
    m_finalName = m_outputName;
    m_temporaryName = true;
  }

  int64_t frames = m_task.m_expectedLength;
  if (frames > 0)
  {
    int64_t const bytes = m_output.FramesToBytes(frames);
    bool ok = false;
    TFileName const folder = m_outputName.GetPath();
    TFile::EnsurePath(folder, ECanThrow);
    long long const free = TFile::GetDiskSpace(folder.c_str(), nullptr, &ok);
    if (ok && bytes + bytes / 100 + 1048576 >= free)
      TExceptionThrower(false).SetAndThrow(NotEnoughDiskSpaceText().arg(folder.qString()), kDiskSpaceCode);
  }
  TFioPlugin const* module = resolved.GetKindModule();
  bool const encoded =
      module && module->OpenOutput && module->Write && !module->SupportsDirectAccess(resolved.m_resolution);
  // A recording cut short by a crash is offered at the next start; anything else the task writes is
  // no recording: the next start removes what a crash left of it (a replaced file stays whole).
  // Cached copies are made again from their source instead. Logged before the file exists, so that
  // no instant leaves a file nobody knows of.
  bool const recording = m_task.m_options.recording;
  if (!m_task.m_toCache)
  {
    m_replacing = !m_task.m_finalName.IsEmpty() && m_task.m_finalName.qString() != m_outputName.qString() &&
                  m_replaceName.IsEmpty();
    if (!recording)
    {
      m_loggedName = m_outputName;
      m_loggedPeak = GetPeakFileName(-1, m_outputName);
      LogReplacementFile(m_loggedName, TFileName());
      LogReplacementFile(m_loggedPeak, TFileName());
    }
  }
  m_created = true;
  MarkFileBeingWritten(m_outputName, true);
  m_writingName = m_outputName;
  if (encoded)
  {
    if (input.m_channelCount != m_output.m_channelCount || subTasks == 2)
      m_mix.assign(size_t(m_output.m_channelCount), std::vector<float>(size_t(kMixFrames)));
    OpenEncoder(resolved);
    return;
  }
  m_file = CreateAudioFile(m_outputName, resolved, m_output, m_index == 0 ? m_task.m_chunks : nullptr,
                           QByteArray(), QByteArray(), frames, nullptr, nullptr, nullptr, m_header);
  m_output = *m_file;
  // An encoded recording has no layout to be recovered with: it stays as a crash leaves it.
  if (recording && !m_task.m_toCache)
  {
    LogRecordingFile(m_outputName, m_output);
    m_loggedName = m_outputName;
  }
  if (m_task.m_sampler && m_converter)
  {
    // Loops are frame positions of the input: at another rate they move with the audio.
    QSharedPointer<TSamplerSettings> const scaled = m_task.m_sampler->Clone();
    scaled->ScaleLoopPositions(m_rateRatio);
    m_header.sampler = scaled;
  }
  else if (m_task.m_sampler)
    m_header.sampler = m_task.m_sampler;
  if (m_header.fileType == EFileTypeWave && m_header.wave.ds64Position > 0 && g_audioFileOptions.riff64)
    m_sizeLimit = std::numeric_limits<int64_t>::max();
  else if (m_header.fileType == EFileTypeWave || m_header.fileType == EFileTypeAiff)
    m_sizeLimit = kRiffSizeLimit;
  else
    m_sizeLimit = kOtherSizeLimit;
  m_disk = new TFile(m_outputName, TFile::kReadWrite | TFile::kOwnMutex);
  m_disk->Seek(m_file->GetDataOffset(), TFile::ESeekBegin, ECanThrow);
  m_buffer.resize(size_t(kWriteBufferBytes));
  if (input.m_channelCount != m_output.m_channelCount || subTasks == 2)
    m_mix.assign(size_t(m_output.m_channelCount), std::vector<float>(size_t(kMixFrames)));
  if (config.m_options.Get(TMetaDataOptions::EMd5))
    m_md5 = std::make_unique<QCryptographicHash>(QCryptographicHash::Md5);
  StartPeakFile();
}

void TSubTask::StartPeakFile()
{
  if (!g_audioFileOptions.WritePeakFiles || !m_task.m_options.peakFiles ||
      (m_header.fileType != EFileTypeWave && m_header.fileType != EFileTypeAiff))
    return;
  int64_t const expected = m_task.m_expectedLength;
  if (expected >= 0 && expected < kPeakFileMinFrames)
    return;
  m_peakName = GetPeakFileName(-1, m_outputName);
  // A peak file left under that name may still be mapped by a reader: unlinked, it keeps its pages.
  TFile::Delete(m_peakName, ENoException, TFile::EDeleteReadOnlyToo);
  auto disk = std::make_unique<TFile>();
  if (!TFile::EnsurePath(m_peakName.GetPath(), ENoException) ||
      !disk->Open(m_peakName, TFile::kReadWrite | TFile::kCreate | TFile::kQuiet))
  {
    // Peaks are a convenience: without a peak file the file is still written, and drawn after a scan.
    m_peakName = TFileName();
    return;
  }
  m_peakDisk = disk.release();
  m_peaks = std::make_unique<TPeakFileBuilder>(m_file);
  m_peaks->SetFormat(m_output.m_channelCount);
  m_peaks->SetFile(m_peakDisk);
}

void TSubTask::DropPeakFile()
{
  m_peaks.reset();
  delete m_peakDisk;
  m_peakDisk = nullptr;
  if (!m_peakName.IsEmpty())
    TFile::Delete(m_peakName, ENoException, TFile::EDeleteReadOnlyToo);
  m_peakName = TFileName();
}

void TSubTask::FinishPeakFile()
{
  if (!m_peaks)
    return;
  try
  {
    // The time the audio file keeps from now on: its header and meta-data are complete.
    QDateTime const time = TFile::GetModifDateTime(m_outputName);
    bool const written = time.isValid() && m_peaks->Finish(time, m_framesWritten);
    m_peaks.reset();
    if (!written)
    {
      DropPeakFile();
      return;
    }
    m_peakDisk->FlushBuffers();
    delete m_peakDisk;
    m_peakDisk = nullptr;
    if (!m_temporaryName && !SyncFileToDisk(m_peakName))
      DropPeakFile();
  }
  catch (TException const&)
  {
    DropPeakFile();
  }
}

TSubTask::~TSubTask()
{
  EndWriting();
  if (!m_keep)
    Abandon();
  m_peaks.reset();
  delete m_peakDisk;
  delete m_disk;
  delete m_file;
  // Finished or abandoned, nothing is left to recover. A complete replacement stays logged until the
  // caller has put it in place.
  if (!(m_replacing && m_keep))
    Unlog();
}

void TSubTask::Unlog()
{
  if (m_loggedName.IsEmpty())
    return;
  if (!m_loggedPeak.IsEmpty())
    UnlogAudioFile(m_loggedPeak, false);
  UnlogAudioFile(m_loggedName, true);
  m_loggedName = m_loggedPeak = TFileName();
}

void TSubTask::EndWriting()
{
  if (!m_writingName.IsEmpty())
    MarkFileBeingWritten(std::exchange(m_writingName, TFileName()), false);
}

void TSubTask::Abandon()
{
  EndWriting();
  AbortEncoder();
  DropPeakFile();
  if (m_disk)
  {
    if (m_created)
      m_disk->SetDeleteOnClose();
    delete m_disk;
    m_disk = nullptr;
  }
  if (m_created && !m_outputName.IsEmpty() && m_reusedName.IsEmpty())
    TFile::Delete(m_outputName, ENoException, TFile::EDeleteReadOnlyToo);
}

void TSubTask::MoveIntoPlace(TFileName const& name)
{
  TFileName const peakName = GetPeakFileName(-1, name);
  TFileName const fileFolder = TFile::GetReplacedName(name).GetPath();
  // Both renames first, then each folder reaches the disk once: the file's (where a link led) and the
  // peak file's.
  TFile::ReplaceWith(m_outputName, name, ECanThrow, false);
  m_outputName = name;
  if (m_peakName.IsEmpty() || !TFile::Rename(m_peakName, peakName, true, ENoException))
  {
    DropPeakFile();
    TFile::Delete(peakName, ENoException, TFile::EDeleteReadOnlyToo);
  }
  else
    m_peakName = peakName;
  TFileName const peakFolder = peakName.GetPath();
  SyncFolderToDisk(fileFolder);
  if (peakFolder.qString() != fileFolder.qString())
    SyncFolderToDisk(peakFolder);
}

TFileName TSubTask::GetResultName() const
{
  return m_reusedName.IsEmpty() ? m_finalName : m_reusedName;
}

bool TSubTask::Flush()
{
  if (m_buffered == 0)
    return true;
  m_disk->Write(m_buffer.data(), unsigned(m_buffered));
  m_framesOnDisk += m_buffered / m_output.GetBytesPerFrame();
  m_buffered = 0;
  StartWriteBack();
  return true;
}

void TSubTask::StartWriteBack()
{
  // A temporary goes with its last user and never has to survive a crash: it stays in the page cache.
  if (m_temporaryName)
    return;
  // The disk starts on what is written while the rest comes: the flush at the end has little left.
  int64_t const end = m_file->GetDataOffset() + m_framesOnDisk * m_output.GetBytesPerFrame();
  if (end - m_writeBackStart >= kWriteBackBytes)
  {
    ::sync_file_range(m_disk->GetHandle(), m_writeBackStart, end - m_writeBackStart, SYNC_FILE_RANGE_WRITE);
    m_writeBackStart = end;
  }
}

int64_t TSubTask::GetFramesBeforeSizeLimit(int64_t framesAt) const
{
  int64_t const frameBytes = m_output.GetBytesPerFrame();
  if (!m_reusedName.IsEmpty() || !m_file || frameBytes <= 0 ||
      m_sizeLimit == std::numeric_limits<int64_t>::max())
    return std::numeric_limits<int64_t>::max();
  if (m_converter)
  {
    // In input frames: what the converter turns into the output frames that still fit.
    int64_t const position = m_file->GetDataOffset() + m_framesWritten.load() * frameBytes;
    int64_t const room = std::max<int64_t>(0, (m_sizeLimit - position) / frameBytes);
    return int64_t(double(room) / m_rateRatio);
  }
  int64_t const position = m_file->GetDataOffset() + framesAt * frameBytes;
  return std::max<int64_t>(0, (m_sizeLimit - position) / frameBytes);
}

namespace
{
// Frames the converter takes per call.
constexpr int kConvertFrames = 2048;

void MakeConvertBlock(TSampleFifo& block, int channels, int frames)
{
  block.storage.Resize(channels, frames, true);
  block.channelCount = channels;
  block.capacity = frames;
  block.first = 0;
  block.second = 0;
  block.channels = block.storage.GetChannels();
}
} // namespace

void TSubTask::StartConverter()
{
  TSamplePattern const& input = m_task.m_input;
  int const channels = std::max(1, input.m_channelCount);
  m_rateRatio = double(m_output.m_sampleRate) / double(input.m_sampleRate);
  m_converter = std::make_unique<TOfflineResampler>();
  int32_t latency = 0;
  m_converter->Init(channels, m_task.m_expectedLength, input.m_sampleRate, latency,
                    m_task.m_options.resamplingMode == 0 ? 0 : 1, double(m_output.m_sampleRate));
  MakeConvertBlock(m_convertIn, channels, kConvertFrames);
  MakeConvertBlock(m_convertOut, channels, int(std::ceil(kConvertFrames * std::max(1.0, m_rateRatio))) + 64);
  // The converter's own filter wants its history primed with silence before the first frame.
  std::vector<float> zeros(size_t(std::max(0, latency)), 0.0f);
  std::vector<float const*> rows(size_t(channels), zeros.data());
  if (latency > 0)
    Convert(rows.data(), latency);
}

bool TSubTask::Convert(float const* const* channels, int frames)
{
  int const count = m_convertIn.channelCount;
  auto const store = [&]
  {
    int const n = m_convertOut.first;
    m_convertOut.first = 0;
    return n <= 0 || StoreLimited(m_convertOut.channels, n);
  };
  if (!channels)
  {
    m_convertIn.first = 0;
    for (int step = 0;; ++step)
    {
      int const code = m_converter->Process(m_convertIn, m_convertOut, step == 0 ? 2 : 1);
      if (!store())
        return false;
      if (code == 3 || (code != 2 && step > 0))
        return true;
    }
  }
  for (int done = 0; done < frames;)
  {
    int const n = std::min(kConvertFrames, frames - done);
    for (int c = 0; c < count; ++c)
      std::memcpy(m_convertIn.channels[c], channels[c] + done, size_t(n) * sizeof(float));
    m_convertIn.first = n;
    int code = m_converter->Process(m_convertIn, m_convertOut, 0);
    if (!store())
      return false;
    while (code == 2)
    {
      code = m_converter->Process(m_convertIn, m_convertOut, 1);
      if (!store())
        return false;
    }
    done += n;
    if (code == 3)
      break;
  }
  return true;
}

namespace
{
QString EncoderErrorText()
{
  return QCoreApplication::translate("QFile", "An error has occurred in the encoder.");
}

QString OutputErrorText()
{
  return QCoreApplication::translate("QFile",
                                     "An error has occurred. The file could not be written successfully.");
}

// The stored format the module's input code asks for; 0: the float channels themselves.
int32_t ModuleInputFormat(int32_t code, int32_t resolution)
{
  if (code == -1)
    code = resolution == 8 ? 1 : resolution == 24 ? 8 : resolution == 32 ? 16 : resolution == -32 ? 32 : 0;
  switch (code)
  {
  case 64:
    return 0;
  // Signed bytes, and 24-bit values in 32-bit signed integers, as the module interface defines them.
  case 1:
    return EFormatSigned8;
  case 8:
    return EFormatInt24In32Right;
  case 16:
    return MakeFormatFlags(32, false, false);
  case 32:
    return EFormatFloat32;
  default:
    return MakeFormatFlags(16, false, false);
  }
}
} // namespace

bool TSubTask::WantsReplayGain() const
{
  return m_task.m_config.m_options.Get(TMetaDataOptions::EReplayGain);
}

TLoudnessMeasurement TSubTask::GetLoudness() const
{
  return m_task.m_options.loudness;
}

QString TSubTask::GetOutputFileName() const
{
  return m_outputName.qString();
}

// The RIFF/WAVE header a lossless-kind module wraps its data in when the format brings none: the
// output's own bits and, when the length is known, the real sizes (else the template's usual ones).
static QByteArray LosslessWaveTemplate(TSamplePattern const& output, int64_t frames)
{
  int const channels = std::max(1, output.m_channelCount);
  int const bits = std::abs(output.m_bitsPerSample);
  int const frameBytes = channels * ((bits + 7) / 8);
  uint32_t dataSize = 163269;
  uint32_t riffSize = 167388;
  if (frames > 0 && int64_t(frames) * frameBytes < 0xFFFFFFFFll - 36)
  {
    dataSize = uint32_t(frames * frameBytes);
    riffSize = dataSize + 36;
  }
  QByteArray block;
  auto const u32 = [&](uint32_t v)
  {
    for (int i = 0; i < 4; ++i)
      block.append(char((v >> (8 * i)) & 0xFF));
  };
  auto const u16 = [&](uint32_t v)
  {
    block.append(char(v & 0xFF));
    block.append(char((v >> 8) & 0xFF));
  };
  block.append("RIFF", 4);
  u32(riffSize);
  block.append("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(uint32_t(channels));
  u32(uint32_t(output.m_sampleRate));
  u32(uint32_t(output.m_sampleRate) * uint32_t(frameBytes));
  u16(uint32_t(frameBytes));
  u16(uint32_t(bits));
  block.append("data", 4);
  u32(dataSize);
  return block;
}

void TSubTask::OpenEncoder(TAudioFileFormatConfig const& given)
{
  m_sizeLimit = std::numeric_limits<int64_t>::max();
  TAudioFileFormatConfig config(given);
  if (config.m_formatKind == EFileTypeLossless && config.GetMetaData().isEmpty())
    config.SetMetaData(LosslessWaveTemplate(m_output, m_task.m_expectedLength));
  TFioPlugin const* module = config.GetKindModule();
  TFIO_FileProperties properties = PrepareFioEncoding(
      module, config.m_formatKind, config.m_channelMode, m_task.m_input.m_channelCount, m_output.m_sampleRate,
      config.m_resolution, config.GetEncoderSettings(), config.GetMetaData(), config.m_extraData);
  if (config.m_metaDataMode < 2)
  {
    properties.metaData.clear();
    properties.extraData.clear();
  }
  // The title comes from the name the file will carry, not from a temporary one.
  properties.text2 = QFileInfo((m_replaceName.IsEmpty() ? m_outputName : m_replaceName).qString()).fileName();
  QByteArray const path = m_outputName.qString().toUtf8();
  void* target = nullptr;
  TFile::EnsurePath(m_outputName.GetPath(), ECanThrow);
  // The Wave wrapper asks the module for its format record.
  m_module = module;
  if (module->EncoderOpensByName(&properties))
    target = const_cast<char*>(path.constData());
  else
  {
    if (config.m_fileType == EFileTypeWave)
      OpenWaveWrapper(config, properties);
    else if (!TFile::Delete(m_outputName, ENoException, TFile::EDeleteReadOnlyToo) &&
             TFile::Exist(m_outputName))
      TExceptionThrower(false).SetAndThrow(OutputErrorText());
    m_fioHandle = OpenFioOutputHandle(m_outputName.qString());
    if (!m_fioHandle)
      TExceptionThrower(false).SetAndThrow(OutputErrorText());
    target = m_fioHandle;
  }
  QString error;
  m_encoder = module->OpenOutput(target, &properties, &error, static_cast<IFioOutputTask*>(this));
  if (!m_encoder)
  {
    ReportWriteError(error, OutputErrorText());
    TExceptionThrower(false).SetAndThrow();
  }
  m_moduleInput = ModuleInputFormat(module->inputCode, config.m_resolution);
  m_encodeBuffer.assign(size_t(m_output.m_channelCount), std::vector<float>(size_t(kEncodeFrames)));
  m_encodeBytes.resize(size_t(kEncodeFrames) * size_t(m_output.m_channelCount) * 4);
  m_encodeFill = 0;
}

void TSubTask::OpenWaveWrapper(TAudioFileFormatConfig const& config, TFIO_FileProperties& properties)
{
  QByteArray record;
  if (m_module && m_module->MakeWaveFormat)
  {
    if (auto* made = static_cast<char const*>(m_module->MakeWaveFormat(&properties)))
    {
      uint16_t extension = 0;
      std::memcpy(&extension, made + 16, 2);
      record = QByteArray(made, 18 + extension);
      MakeFioHostInfo().Free(const_cast<char*>(made));
    }
  }
  int64_t frames = m_task.m_expectedLength;
  m_waveWrapper.reset(CreateAudioFile(
      m_outputName, config, m_output, m_index == 0 ? m_task.m_chunks : nullptr, config.GetMetaData(),
      QByteArray(), frames, record.isEmpty() ? nullptr : &record, nullptr, nullptr, m_header));
  m_dataStart = m_header.wave.dataOffset;
  properties.dataOffset = m_dataStart;
  properties.flags |= TFIO_FileProperties::EInsideWave;
  // The host wrote the header and its chunks: the module adds none of its own.
  properties.metaData.clear();
}

bool TSubTask::FinishWaveWrapper(int64_t highest, int64_t moduleBytes)
{
  try
  {
    TFile disk(m_outputName, TFile::kReadWrite | TFile::kOwnMutex);
    if (highest > m_dataStart)
      disk.SetSize(highest);
    int64_t const bytes = moduleBytes > 0 ? moduleBytes : std::max<int64_t>(0, highest - m_dataStart);
    bool const ok = FinishStreamedFileHeader(*m_waveWrapper, disk, m_header, uint64_t(bytes), m_framesWritten,
                                             QByteArray());
    m_waveWrapper.reset();
    return ok;
  }
  catch (TException const&)
  {
    m_waveWrapper.reset();
    return false;
  }
}

void TSubTask::AppendToEncoder(float const* const* rows, int frames)
{
  int const channels = int(m_encodeBuffer.size());
  for (int done = 0; done < frames;)
  {
    int const n = std::min(frames - done, kEncodeFrames - m_encodeFill);
    for (int c = 0; c < channels; ++c)
      std::memcpy(m_encodeBuffer[size_t(c)].data() + m_encodeFill, rows[c] + done, size_t(n) * sizeof(float));
    m_encodeFill += n;
    done += n;
    if (m_encodeFill >= kEncodeFrames)
      EncodePending(false);
  }
}

void TSubTask::EncodePending(bool final)
{
  int const n = m_encodeFill;
  int const channels = int(m_encodeBuffer.size());
  float const* from[64];
  for (int c = 0; c < channels && c < 64; ++c)
    from[c] = m_encodeBuffer[size_t(c)].data();
  void const* data = from;
  if (m_moduleInput != 0 && n > 0)
  {
    ConvertSamplesFromFloat(from, -1, 0, channels, n, m_encodeBytes.data(), 0, m_moduleInput);
    data = m_encodeBytes.data();
  }
  uint32_t taken = uint32_t(n);
  QString error;
  // A module that writes its file itself says only that it failed: the system's code tells a full disk.
  errno = 0;
  int32_t const result =
      m_module->Write(m_encoder, data, uint32_t(n), final ? nullptr : &taken, nullptr, &error);
  if (result != 0)
  {
    TFile::ThrowExceptionIfFullDisk(errno, m_outputName);
    TExceptionThrower(false).SetAndThrow(error.isEmpty() ? EncoderErrorText() : error);
  }
  int const consumed = std::min(n, int(taken));
  m_framesWritten += consumed;
  int const rest = n - consumed;
  if (rest > 0 && consumed > 0)
    for (int c = 0; c < channels; ++c)
      std::memmove(m_encodeBuffer[size_t(c)].data(), m_encodeBuffer[size_t(c)].data() + consumed,
                   size_t(rest) * sizeof(float));
  m_encodeFill = rest;
}

bool TSubTask::EndEncoder(bool success, bool quiet)
{
  bool ok = success;
  QString failure;
  if (ok)
  {
    try
    {
      EncodePending(true);
    }
    catch (TException const& exception)
    {
      ok = false;
      failure = QString::fromUtf16(exception.GetMessage());
    }
  }
  QString error;
  int64_t bytes = 0;
  int32_t const closed =
      m_module->CloseOutput
          ? m_module->CloseOutput(m_encoder, ok ? m_framesWritten.load() : -1, &bytes, &error)
          : 0;
  m_encoder = nullptr;
  int64_t highest = 0;
  if (m_fioHandle)
  {
    highest = GetFioHandleHighestWrite(m_fioHandle);
    CloseFioHandle(m_fioHandle);
    m_fioHandle = nullptr;
  }
  if (ok && closed != 0)
  {
    ok = false;
    failure = error.isEmpty() ? EncoderErrorText() : error;
  }
  if (ok && m_waveWrapper && !FinishWaveWrapper(highest, bytes))
  {
    ok = false;
    failure = WriteErrorText();
  }
  m_waveWrapper.reset();
  if (!ok && !failure.isEmpty() && !quiet)
    ReportWriteError(failure, EncoderErrorText());
  if (!ok)
    TFile::Delete(m_outputName, ENoException, TFile::EDeleteReadOnlyToo);
  return ok;
}

void TSubTask::ReportWriteError(QString const& text, QString const& defaultText)
{
  if (m_task.m_reportErrors && m_task.ClaimErrorReport())
    TExceptionThrower(true).SetAndThrow(text.isEmpty() ? defaultText : text);
}

void TSubTask::AbortEncoder()
{
  if (m_encoder && m_module && m_module->CloseOutput)
  {
    QString error;
    int64_t bytes = 0;
    m_module->CloseOutput(m_encoder, -1, &bytes, &error);
  }
  m_encoder = nullptr;
  if (m_fioHandle)
  {
    CloseFioHandle(m_fioHandle);
    m_fioHandle = nullptr;
  }
}

bool TSubTask::Write(float const* const* channels, int frames)
{
  if (m_failed || m_tooLarge)
    return false;
  if (!m_reusedName.IsEmpty() || frames <= 0)
    return true;
  if (m_converter)
    return Convert(channels, frames);
  return StoreLimited(channels, frames);
}

bool TSubTask::StoreLimited(float const* const* channels, int frames)
{
  if (m_failed || m_tooLarge)
    return false;
  // The task cuts its blocks at the limit; this only keeps a file from passing it.
  int64_t const room = GetFramesBeforeSizeLimit(m_framesWritten);
  if (frames > room)
  {
    WriteFrames(channels, int(room));
    m_tooLarge = true;
    m_task.m_tooLarge = true;
    return false;
  }
  return WriteFrames(channels, frames);
}

bool TSubTask::WriteFrames(float const* const* channels, int frames)
{
  try
  {
    int const inputs = m_task.m_input.m_channelCount;
    int const outputs = m_output.m_channelCount;
    int const frameBytes = m_output.GetBytesPerFrame();
    int done = 0;
    while (done < frames)
    {
      int const piece = std::min(frames - done, kMixFrames);
      float const* rows[64];
      if (m_mix.empty())
      {
        for (int c = 0; c < outputs; ++c)
          rows[c] = channels[m_firstInputChannel + c] + done;
      }
      else
      {
        int const mode = m_task.m_config.m_channelMode;
        for (int c = 0; c < outputs; ++c)
        {
          float* mixed = m_mix[size_t(c)].data();
          if (inputs == 1)
            std::memcpy(mixed, channels[0] + done, size_t(piece) * sizeof(float));
          else if (outputs == 1 &&
                   (mode == EChannelDualMono || mode == EChannelLeft || mode == EChannelRight))
          {
            int const source =
                mode == EChannelRight || (mode == EChannelDualMono && m_last && m_index > 0) ? 1 : 0;
            std::memcpy(mixed, channels[source] + done, size_t(piece) * sizeof(float));
          }
          else if (outputs == 1)
          {
            float const gain = mode == EChannelMonoMix3dB   ? 0.70710677f
                               : mode == EChannelMonoMix6dB ? 0.5f
                                                            : 1.0f;
            for (int i = 0; i < piece; ++i)
            {
              float sum = 0;
              for (int k = 0; k < inputs; ++k)
                sum += channels[k][done + i];
              mixed[i] = sum * gain;
            }
          }
          else
            std::memcpy(mixed, channels[std::min(c, inputs - 1)] + done, size_t(piece) * sizeof(float));
          rows[c] = mixed;
        }
      }
      if (m_encoder)
      {
        AppendToEncoder(rows, piece);
        done += piece;
        continue;
      }
      int stored = 0;
      while (stored < piece)
      {
        int64_t const room = (kWriteBufferBytes - m_buffered) / frameBytes;
        if (room == 0)
        {
          Flush();
          continue;
        }
        int const count = int(std::min<int64_t>(room, piece - stored));
        char* at = m_buffer.data() + m_buffered;
        // From the rows' own start: the conversion's interleaving shortcuts take only that.
        float const* from[64];
        for (int c = 0; c < outputs; ++c)
          from[c] = rows[c] + stored;
        ConvertSamplesFromFloat(from, -1, 0, outputs, count, at, 0, m_output.m_formatFlags);
        if (m_md5)
          m_md5->addData(at, count * frameBytes);
        if (m_peaks)
        {
          try
          {
            m_peaks->AddInterleaved(at, count, m_output.m_formatFlags);
          }
          catch (TException const&)
          {
            // A peak file that cannot be written is rebuilt when needed; the audio goes on.
            DropPeakFile();
          }
        }
        m_buffered += int64_t(count) * frameBytes;
        stored += count;
      }
      m_framesWritten += piece;
      done += piece;
    }
    return true;
  }
  catch (TException const& exception)
  {
    RecordFailure(exception);
    return false;
  }
}

void TSubTask::RecordFailure(TException const& exception)
{
  m_failed = true;
  QString const text = exception.HasMessage() ? QString::fromUtf16(exception.GetMessage()) : WriteErrorText();
  // The system's words for its code say what the file layer's general text cannot.
  unsigned const code = exception.GetCode();
  m_failureText = code != 0 && code != kDiskSpaceCode
                      ? text + QStringLiteral("\n(%1)").arg(QString::fromLocal8Bit(std::strerror(int(code))))
                      : text;
  // The text first: whoever sees the mark reads it.
  m_task.m_failureText = text;
  m_task.m_writeFailed.store(true, std::memory_order_release);
  if (m_task.m_reportErrors && m_task.ClaimErrorReport() && !m_task.m_keepWriteFailures)
    TExceptionThrower(true).SetAndThrow(text);
}

bool TSubTask::WriteRaw(void const* frames, int count, int32_t format)
{
  if (m_failed || m_tooLarge)
    return false;
  if (!m_reusedName.IsEmpty() || count <= 0)
    return true;
  int64_t const room = GetFramesBeforeSizeLimit(m_framesWritten);
  if (count > room)
  {
    WriteRawFrames(frames, int(room), format);
    m_tooLarge = true;
    m_task.m_tooLarge = true;
    return false;
  }
  return WriteRawFrames(frames, count, format);
}

bool TSubTask::WriteRawFrames(void const* frames, int count, int32_t format)
{
  try
  {
    int const samplesPerFrame = m_output.m_channelCount;
    int const frameBytes = m_output.GetBytesPerFrame();
    int64_t const sourceFrameBytes = int64_t(WaveBytesPerSample(format)) * samplesPerFrame;
    auto const* source = static_cast<char const*>(frames);
    // What the float blocks left in the buffer goes first, so the bytes stay in order.
    Flush();
    if (format == m_output.m_formatFlags)
    {
      // The samples are the output's already: the bytes go as they are.
      StoreBytes(source, count);
      return true;
    }
    int const pieceFrames = int(std::max<int64_t>(256, kRawPieceBytes / frameBytes / 256 * 256));
    for (int done = 0; done < count;)
    {
      int const piece = std::min(count - done, pieceFrames);
      m_converted.resize(size_t(int64_t(pieceFrames) * frameBytes));
      ConvertRawSamples(source + done * sourceFrameBytes, format, int64_t(piece) * samplesPerFrame,
                        m_converted.data(), m_output.m_formatFlags);
      StoreBytes(m_converted.data(), piece);
      done += piece;
    }
    return true;
  }
  catch (TException const& exception)
  {
    RecordFailure(exception);
    return false;
  }
}

void TSubTask::StoreBytes(char const* bytes, int frames)
{
  int64_t const size = int64_t(frames) * m_output.GetBytesPerFrame();
  if (m_md5)
    m_md5->addData(bytes, int(size));
  if (m_peaks)
  {
    try
    {
      m_peaks->AddInterleavedBlocks(bytes, frames, m_output.m_formatFlags);
    }
    catch (TException const&)
    {
      DropPeakFile();
    }
  }
  m_disk->Write(bytes, unsigned(size));
  m_framesOnDisk += frames;
  m_framesWritten += frames;
  StartWriteBack();
}

namespace
{
QMutex s_uploadWriterMutex;
TUploadDescriptionWriter s_uploadWriter;

// Work handed to the main thread through the vital message queue, whose lock orders the hand-over.
class TMainThreadWork : public TAbstractMainThreadVitalMessage
{
public:
  explicit TMainThreadWork(std::function<void()> work_)
      : TAbstractMainThreadVitalMessage(EAutoDeleteItems), work(std::move(work_))
  {
  }
  void OnReception() override { work(); }

  std::function<void()> work;
};

// The history and the upload belong to the main thread; an output ends on the render's thread.
void OnMainThread(std::function<void()> work)
{
  QCoreApplication* const application = QCoreApplication::instance();
  if (!application || QThread::currentThread() == application->thread())
    work();
  else
    g_mainThreadVitalMessageManager.Post(new TMainThreadWork(std::move(work)));
}

void AddWrittenFileToHistory(TFileName const& name)
{
  OnMainThread(
      [name]()
      {
        TFileHistorian::AddRecentFile(name, TDocManager::DocTypeOfKind(QByteArrayLiteral("Wave")),
                                      QDateTime(), QDateTime::currentDateTime(),
                                      TFileHistorian::kContextWritten);
      });
}

void WriteUploadDescription(TFileName const& name)
{
  OnMainThread(
      [name]()
      {
        TUploadDescriptionWriter writer;
        {
          QMutexLocker const lock(&s_uploadWriterMutex);
          writer = s_uploadWriter;
        }
        if (!writer)
          return;
        try
        {
          writer(name);
        }
        catch (TException const& exception)
        {
          TExceptionThrower(true).SetAndThrow(exception);
        }
      });
}
} // namespace

void SetUploadDescriptionWriter(TUploadDescriptionWriter writer)
{
  QMutexLocker const lock(&s_uploadWriterMutex);
  s_uploadWriter = std::move(writer);
}

TAudioFile* TSubTask::OpenResult(TFileName const& name)
{
  if (m_file && m_header.fileType != EFileTypeWave && m_header.fileType != EFileTypeAiff)
  {
    // No header to read back (or none the readers know): the layout is the one just written.
    m_file->SetLength(m_framesWritten);
    m_file->OpenDiskFile(name, kReadFlags);
    if (m_temporaryName)
      m_file->SetTemporary(true);
    TAudioFile* const file = m_file;
    m_file = nullptr;
    return file;
  }
  // A file with a header opens like a document's: an encoded one through its module's decoder.
  TAudioFile* const file =
      OpenWrittenAudioFile(nullptr, name, nullptr, &m_output, m_framesWritten, EOpenNormal, m_header.sampler);
  if (file && m_temporaryName)
    file->SetTemporary(true);
  return file;
}

bool TSubTask::HandOver(TWrittenFileInfo& record, TAudioFile* file, bool markersWritten,
                        QStringList const& names)
{
  bool const single = !record.singleHandOver || (m_last && m_task.GetSubTaskCount() == 1);
  TMessTerminateWaveRendering message(ENoAutoDelete);
  message.source = record.source;
  if (record.documentRequest)
  {
    message.rangeStart = 0;
    message.rangeEnd = record.endMode ? m_framesWritten - 1 : -1;
  }
  else
  {
    // A replacement names the range of the source it takes the place of.
    TFileOutputTaskOptions const& options = m_task.m_options;
    message.rangeStart = options.rangeStart;
    message.rangeEnd = record.endMode ? options.rangeStart + m_framesWritten - 1 : options.rangeEnd;
    message.operationName = options.endMessageText;
  }
  message.targetPosition = record.targetPosition;
  message.outputFile = single ? file : nullptr;
  if (!single)
    delete file;
  message.newFileResult = record.documentRequest;
  message.selectResult = record.selectResult;
  message.undoable = m_last && record.undoStep;
  message.deleteRenderCopy = !record.documentRequest && record.mark;
  message.untitledCopy = record.untitledCopy;
  message.masterSectionUse = record.documentKind;
  message.markers = std::exchange(record.markers, nullptr);
  message.samplePattern = m_output;
  message.applyMode = record.markerMode == 0 || record.markerMode == 9 ? record.markerMode : 2;
  message.markersWritten = markersWritten;
  message.placement = record.placement;
  message.montageTarget = record.montageTarget;
  message.addToRecent = record.recentFiles;
  message.writtenFileCode = record.writtenFileCode;
  for (QString const& name : names)
    message.writtenFiles.Append(new TFileName(name));
  message.multiFormat = false;
  if (!message.SendAndWait())
    return false;
  if (record.document)
    *record.document = message.resultDocument;
  return message.result != 0;
}

bool TSubTask::Complete(bool success, TWrittenFileInfo* record, bool quiet)
{
  m_ended = true;
  if (record && record->document)
    *record->document = nullptr;
  auto const reportable = [&]() { return !quiet && m_task.m_reportErrors && m_task.ClaimErrorReport(); };
  if (!m_reusedName.IsEmpty())
    return success;
  if (m_module)
  {
    if (!EndEncoder(success && !m_failed, quiet))
      return false;
    if (!m_replaceName.IsEmpty())
    {
      try
      {
        if (!SyncFileToDisk(m_outputName))
          TExceptionThrower(false).SetAndThrow(WriteErrorText());
        m_placeName = std::exchange(m_replaceName, TFileName());
      }
      catch (TException const& exception)
      {
        if (reportable())
          TExceptionThrower(true).SetAndThrow(exception);
        return false;
      }
    }
    return true;
  }
  m_partial = m_failed && m_task.m_keepWrittenOnFailure;
  if (!success || (m_failed && !m_partial))
    return false;
  try
  {
    if (m_partial)
    {
      // Finish the file with every block that reached the disk; what failed goes.
      m_buffered = 0;
      m_framesWritten = m_framesOnDisk;
      if (m_header.fileType == EFileTypeWave && m_header.wave.dataOffset > 0)
        m_disk->SetSize(m_header.wave.dataOffset + m_framesOnDisk * m_output.GetBytesPerFrame());
    }
    else
    {
      // What the converter still holds goes in before the header is finished.
      if (m_converter && !m_tooLarge && !Convert(nullptr, 0) && m_failed)
        return false;
      Flush();
    }
    uint64_t const dataBytes = uint64_t(m_framesWritten) * uint64_t(m_output.GetBytesPerFrame());
    if (!FinishStreamedFileHeader(*m_file, *m_disk, m_header, dataBytes, m_framesWritten, QByteArray()))
      return false;
    delete m_disk;
    m_disk = nullptr;
    // Markers of the source go to the output's rate; the record is shared by the outputs, so the
    // first one scales it for all.
    if (m_converter && record && record->markers && m_index == 0)
    {
      record->markers->ScalePositions(m_rateRatio);
      record->markerMode = 2;
    }
    if (m_header.fileType == EFileTypeWave && !m_partial)
    {
      TMetaDataWriteInfo info;
      InitMetaDataWriteInfo(info);
      info.chunks = m_index == 0 ? m_task.m_chunks : nullptr;
      info.sampler = m_header.sampler;
      // The task's markers stand at the input's positions: at another rate they move with the audio.
      std::unique_ptr<TMarkerSequence> scaled;
      if (m_converter && m_task.m_markers && !m_task.m_markers->IsEmpty())
      {
        scaled = std::make_unique<TMarkerSequence>(*m_task.m_markers);
        scaled->StretchPositions(0, scaled->GetLastPosition(), 0, m_rateRatio);
      }
      info.markers = scaled ? scaled.get() : m_task.m_markers;
      if (!info.markers && record && record->markers && g_audioFileOptions.WriteRiffMarkers)
        info.markers = record->markers;
      if (m_md5)
        info.md5 = m_md5->result();
      CompleteWaveMetaData(m_outputName, info, m_output, m_task.m_config.m_options);
    }
    if (!m_temporaryName && !SyncFileToDisk(m_outputName))
      TExceptionThrower(false).SetAndThrow(WriteErrorText());
    FinishPeakFile();
    if (m_task.m_toCache)
      m_placeName = m_finalName;
    else if (!m_replaceName.IsEmpty())
    {
      TFileName const replaced = std::exchange(m_replaceName, TFileName());
      // The user agreed to replace the file with a whole take: a take cut short by a failure keeps
      // the old file and goes beside it under the first free name.
      if (m_partial)
      {
        m_finalName = TFile::RenameToPreventOverwriting(replaced);
        m_keptBeside = true;
      }
      m_placeName = m_partial ? m_finalName : replaced;
    }
  }
  catch (TException const& exception)
  {
    if (reportable())
      TExceptionThrower(true).SetAndThrow(exception);
    return false;
  }
  return true;
}

bool TSubTask::Conclude(TWrittenFileInfo* record, bool quiet, QStringList const& names)
{
  bool const ended = ConcludeOutput(record, quiet, names);
  // Whatever the record asked of the file, the upload comes last, for a file that is there.
  if (ended && record && record->uploadDescription && TFile::Exist(m_outputName))
    WriteUploadDescription(m_outputName);
  return ended;
}

bool TSubTask::ConcludeOutput(TWrittenFileInfo* record, bool quiet, QStringList const& names)
{
  // Complete and in place: from now on the file is anybody's to read.
  EndWriting();
  TAudioFile* result = nullptr;
  bool markersWritten = false;
  auto const reportable = [&]() { return !quiet && m_task.m_reportErrors && m_task.ClaimErrorReport(); };
  if (!m_reusedName.IsEmpty())
  {
    m_keep = true;
    if (record && record->audioFileObject)
    {
      try
      {
        result = OpenResult(m_reusedName);
      }
      catch (TException const&)
      {
      }
      if (!result)
        return false;
    }
  }
  else if (m_module)
  {
    m_keep = true;
    if (!m_replacing && !m_temporaryName)
      Unlog();
    if (record && record->markers && (m_module->flags & TFioPluginDescriptor::EMarkerFile))
      TWave::SaveMarkerFile(record->markers, m_outputName, true, true, nullptr);
    if (!record)
      return true;
    if (record->audioFiles)
    {
      TAudioFile* file = nullptr;
      try
      {
        file = OpenResult(m_outputName);
      }
      catch (TException const&)
      {
        // The file is complete; no reader for its format is no failure of the output.
      }
      record->audioFiles->append(file);
    }
    if (record->audioFileObject && record->placement.IsValidForFileGroup())
    {
      // An encoded output opens as a document of its own, through the readers like any file.
      auto* const message = new TMessOpenWaveFile(EAutoDeleteItems);
      message->fileName = m_outputName;
      message->masterSectionOff = record->documentKind == 0;
      g_mainThreadVitalMessageManager.PostOrExecute(message, kMainThreadMessagePriority);
    }
    else if (record->recentFiles)
      AddWrittenFileToHistory(m_outputName);
    if (!record->audioFileObject)
    {
      delete record->markers;
      record->markers = nullptr;
    }
    return true;
  }
  else
  {
    // The file is complete and in place: whatever follows, it stays.
    m_keep = true;
    if (!m_replacing && !m_temporaryName)
      Unlog();
    if (!record)
      return true;
    // A named output joins the history; temporary and cache outputs are nobody's to reopen. A file
    // handed over may still take its final name there, and its handler adds that one.
    if (record->recentFiles && !record->handOver && !m_temporaryName && !m_task.m_toCache)
      AddWrittenFileToHistory(m_outputName);
    if (record->markers)
      markersWritten = TWave::SaveMarkerFile(record->markers, m_outputName, true, true, nullptr);
    if (record->audioFileObject)
    {
      try
      {
        result = OpenResult(m_outputName);
      }
      catch (TException const& exception)
      {
        if (reportable())
          TExceptionThrower(true).SetAndThrow(exception);
        return false;
      }
      if (!result)
        return false;
    }
  }
  if (!record)
    return true;
  if (!record->audioFileObject)
  {
    delete record->markers;
    record->markers = nullptr;
  }
  if (!record->handOver || !result)
  {
    if (record->audioFiles)
      record->audioFiles->append(result);
    else
      delete result;
    return true;
  }
  if (record->audioFiles)
    record->audioFiles->append(nullptr);
  bool const placed = HandOver(*record, result, markersWritten, names);
  // A temporary file nobody placed stays in the audio-file log: the next start removes it.
  if (!placed && m_temporaryName)
    m_loggedName = m_loggedPeak = TFileName();
  return placed;
}

// ---- TWrittenFileInfo ----

TWrittenFileInfo::TWrittenFileInfo(QTime const& start) : startTime(start) {}

TWrittenFileInfo::~TWrittenFileInfo()
{
  delete markers;
}

// ---- TFileOutputTask ----

TFileOutputTask::TFileOutputTask(TAudioFileFormatConfig const& config, TFileCacheInfo const* cacheEntry,
                                 TFileCacheBuilder const* cacheNamer, TSamplePattern const& input,
                                 int64_t expectedLength, TFileName const* outputName,
                                 TFileName const* finalName, TMetaDataChunkList* chunks,
                                 TSamplerSettingsRef sampler, QStringList* outputNames,
                                 TDocumentVariableContext const* variableContext)
    : m_startTime(QTime::currentTime()), m_config(config), m_input(input),
      m_expectedLength(expectedLength < -1 ? -expectedLength : expectedLength), m_chunks(chunks),
      m_sampler(std::move(sampler))
{
  if (!m_chunks)
    m_chunks = &m_ownChunks;
  if (variableContext)
  {
    m_variableContext = *variableContext;
    m_hasVariableContext = true;
  }
  if (cacheEntry && cacheNamer && !cacheEntry->name.IsEmpty())
  {
    m_cacheEntry = *cacheEntry;
    m_cacheNamer = *cacheNamer;
    m_toCache = true;
  }
  if (outputName)
    m_outputName = *outputName;
  if (finalName)
    m_finalName = *finalName;
  OpenOutputs(outputNames);
}

TFileOutputTask::TFileOutputTask(TAudioFileFormatConfig const& config, TFileCacheInfo const* cacheEntry,
                                 TFileCacheBuilder const* cacheNamer, TSamplePattern const& input,
                                 int64_t expectedLength, TFileName const* outputName,
                                 TFileOutputTaskOptions const& options)
    : m_startTime(QTime::currentTime()), m_options(options), m_config(config), m_input(input),
      m_chunks(&m_ownChunks)
{
  if (expectedLength == -1)
    expectedLength = options.fallbackLength;
  m_expectedLength = expectedLength < -1 ? -expectedLength : expectedLength;
  m_options.outputNames = nullptr;
  // The caller's context need not outlive the construction.
  m_options.variableContext = nullptr;
  if (options.variableContext)
  {
    m_variableContext = *options.variableContext;
    m_hasVariableContext = true;
  }
  if (cacheEntry && cacheNamer && !cacheEntry->name.IsEmpty())
  {
    m_cacheEntry = *cacheEntry;
    m_cacheNamer = *cacheNamer;
    m_toCache = true;
  }
  if (outputName)
    m_outputName = *outputName;
  OpenOutputs(options.outputNames);
}

void TFileOutputTask::OpenOutputs(QStringList* outputNames)
{
  int const count = SubTaskCountFor(m_config, m_input.m_channelCount);
  // A mono input gives both sides of "Dual Mono" its one channel.
  for (int i = 0; i < count; ++i)
  {
    m_subTasks.push_back(std::make_unique<TSubTask>(i, i == count - 1, *this,
                                                    std::min(i, std::max(0, m_input.m_channelCount - 1))));
    if (outputNames)
      outputNames->append(m_subTasks.back()->GetResultName().qString());
  }
}

TFileOutputTask::~TFileOutputTask()
{
  // Not closed: the thread ends without writing the rest, and the outputs go.
  m_thread.reset();
}

bool TFileOutputTask::ClaimErrorReport()
{
  return !m_errorReported.exchange(true);
}

bool TFileOutputTask::StartWriterThread(int64_t ringFrames)
{
  if (m_thread || m_closed)
    return m_thread != nullptr;
  auto thread = std::make_unique<TReadWriteAudioThread>(*this, m_input.m_channelCount, ringFrames);
  if (!thread->SetupAndRun(QThread::HighPriority))
    return false;
  m_thread = std::move(thread);
  return true;
}

bool TFileOutputTask::WriteSamples(float const* const* channels, int frames, bool* accepted)
{
  if (accepted)
    *accepted = true;
  if (m_tooLarge.load() || m_stalled || m_writeFailed.load(std::memory_order_acquire))
    return false;
  if (frames <= 0)
    return true;
  // A block is cut at the size limit: every output ends complete, and one message says why.
  int64_t const room = GetFramesBeforeSizeLimit();
  bool const tooLarge = frames > room;
  int const taken = tooLarge ? int(room) : frames;
  bool ok = true;
  if (taken > 0)
  {
    if (m_thread && accepted && !m_thread->HasRoomFor(taken))
    {
      *accepted = false;
      return true;
    }
    if (m_thread)
    {
      bool timedOut = false;
      ok = m_thread->Enqueue(channels, taken, &timedOut);
      if (timedOut)
      {
        // The disk took nothing for that long: the thread may still be inside a write, so the mark
        // is one of this side's own.
        m_stalled = true;
        if (m_reportErrors && ClaimErrorReport())
          TExceptionThrower(true).SetAndThrow(WriteErrorText());
      }
    }
    else
      ok = WriteSamplesDirect(channels, taken);
  }
  if (!ok)
    return false;
  return CountHandedIn(taken, tooLarge);
}

bool TFileOutputTask::CountHandedIn(int taken, bool tooLarge)
{
  m_framesHandedIn += taken;
  if (!tooLarge)
    return true;
  m_tooLarge = true;
  if (m_reportErrors && ClaimErrorReport())
    TExceptionThrower(true).SetAndThrow(TooLargeText());
  return false;
}

bool TFileOutputTask::WriteSamplesDirect(float const* const* channels, int frames)
{
  for (auto const& task : m_subTasks)
    if (!task->Write(channels, frames))
      return false;
  return true;
}

bool TFileOutputTask::TakesRawFrames(int32_t format) const
{
  if (m_thread || m_closed || m_subTasks.size() != 1 || !IsRawConvertible(format))
    return false;
  TSubTask const& task = *m_subTasks.front();
  return task.m_mix.empty() && !task.m_converter && task.m_firstInputChannel == 0 &&
         task.m_output.m_channelCount == m_input.m_channelCount &&
         IsRawConvertible(task.m_output.m_formatFlags);
}

bool TFileOutputTask::WriteRawFrames(void const* frames, int count, int32_t format)
{
  if (m_tooLarge.load() || m_stalled || m_writeFailed.load(std::memory_order_acquire) ||
      !TakesRawFrames(format))
    return false;
  if (count <= 0)
    return true;
  int64_t const room = GetFramesBeforeSizeLimit();
  bool const tooLarge = count > room;
  int const taken = tooLarge ? int(room) : count;
  if (taken > 0 && !m_subTasks.front()->WriteRaw(frames, taken, format))
    return false;
  return CountHandedIn(taken, tooLarge);
}

QString TFileOutputTask::GetFailureText() const
{
  if (m_writeFailed.load(std::memory_order_acquire))
    return m_failureText;
  if (m_stalled)
    return WriteErrorText();
  return m_tooLarge.load() ? TooLargeText() : QString();
}

QStringList TFileOutputTask::GetKeptBesideNames() const
{
  QStringList names;
  for (auto const& sub : m_subTasks)
    if (sub->IsKeptBeside())
      names.append(sub->GetResultName().qString());
  return names;
}

QStringList TFileOutputTask::GetWriteFailures() const
{
  QStringList texts;
  for (auto const& task : m_subTasks)
    if (!task->GetFailureText().isEmpty())
      texts << task->GetResultName().FormatForMessage() + QLatin1Char('\n') + task->GetFailureText();
  return texts;
}

int64_t TFileOutputTask::GetFramesBeforeSizeLimit() const
{
  int64_t room = std::numeric_limits<int64_t>::max();
  for (auto const& task : m_subTasks)
    room = std::min(room, task->GetFramesBeforeSizeLimit(m_framesHandedIn));
  return room;
}

void TFileOutputTask::SetSizeLimit(int64_t bytes)
{
  for (auto const& task : m_subTasks)
    task->m_sizeLimit = std::min(task->m_sizeLimit, bytes);
}

bool TFileOutputTask::HasAllFileNames() const
{
  if (m_subTasks.empty())
    return false;
  for (auto const& task : m_subTasks)
    if (!task->IsReusedFromCache())
      return false;
  return true;
}

bool TFileOutputTask::Complete(bool success, TWrittenFileInfo* record, bool quiet)
{
  m_closed = true;
  if (m_thread)
  {
    // A successful end first writes everything handed in.
    m_thread->Stop(success);
    m_thread.reset();
  }
  m_resultNames.clear();
  for (auto const& task : m_subTasks)
    m_resultNames.append(task->GetResultName().qString());
  bool all = true;
  for (auto const& task : m_subTasks)
    if (!task->Complete(success, record, quiet))
      all = false;
  return all;
}

bool TFileOutputTask::Land(std::vector<TFileOutputTask*> const& tasks, bool quiet)
{
  std::vector<TSubTask*> pending;
  for (TFileOutputTask* task : tasks)
    for (auto const& sub : task->m_subTasks)
      if (!sub->m_placeName.IsEmpty())
        pending.push_back(sub.get());
  // One file replaces its old one by one rename. Several keep each old file under a second name until
  // the last one is in place, so that a rename that fails takes back those already made.
  bool const together = pending.size() > 1;
  QList<TAside> asides;
  size_t placed = 0;
  TSubTask* failed = nullptr;
  try
  {
    for (TSubTask* sub : pending)
    {
      failed = sub;
      if (together)
      {
        TFileName const old = TFile::GetReplacedName(sub->m_placeName);
        if (TFile::Exist(old))
          KeepAside(old, asides);
      }
      sub->MoveIntoPlace(std::exchange(sub->m_placeName, TFileName()));
      ++placed;
    }
  }
  catch (TException const& exception)
  {
    for (size_t i = 0; i < placed; ++i)
    {
      // An output over an old file leaves it to come back; one under a new name goes with the task.
      TFileName const old = TFile::GetReplacedName(pending[i]->m_outputName, ENoException);
      for (TAside const& entry : asides)
        if (entry.name.qString() == old.qString())
          pending[i]->m_outputName = TFileName();
    }
    PutBack(asides);
    TFileOutputTask& task = failed->m_task;
    if (!quiet && task.m_reportErrors && task.ClaimErrorReport())
      TExceptionThrower(true).SetAndThrow(exception);
    return false;
  }
  for (TAside const& entry : asides)
  {
    TFile::Delete(entry.aside, ENoException, TFile::EDeleteReadOnlyToo);
    UnlogAudioFile(entry.aside, true);
  }
  return true;
}

bool TFileOutputTask::Conclude(TWrittenFileInfo* record, bool quiet, QStringList* names)
{
  bool all = true;
  for (auto const& task : m_subTasks)
    if (!task->Conclude(record, quiet, m_resultNames))
      all = false;
  if (all && names)
    *names = m_resultNames;
  return all;
}

bool TFileOutputTask::Close(bool success, TWrittenFileInfo* record, bool quiet, QStringList* names)
{
  // Every output is finished before any takes its name: a failure of one leaves every old file.
  if (!Complete(success, record, quiet) || !Land({this}, quiet))
    return false;
  return Conclude(record, quiet, names);
}

bool TFileOutputTask::Close(bool success, QList<TAudioFile*>* produced, QStringList* names)
{
  QList<TAudioFile*> files;
  TWrittenFileInfo record(m_startTime);
  // Objects nobody asked for are not opened: an encoded file would be decoded for nothing.
  record.audioFiles = produced ? &files : nullptr;
  record.audioFileObject = produced != nullptr;
  bool const all = Close(success, &record, false, names);
  if (all && produced)
    produced->append(files);
  else
    qDeleteAll(files);
  return all;
}
