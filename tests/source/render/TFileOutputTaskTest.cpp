// The output task writes float blocks into Wave, AU and headerless files that independent tools read
// back sample for sample, and never leaves a partial file behind.
#include "source/render/TFileOutputTask.h"

#include "../audiofile/WaveTestSupport.h"
#include "core/files/TFile.h"
#include "core/runtime/TException.h"
#include "core/runtime/TMainThreadVitalMessageManager.h"
#include "platform/ambrel/TAppSettings.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TFileHistorian.h"
#include "source/audiofile/AudioFileHost.h"
#include "source/audiofile/AudioFileLog.h"
#include "source/audiofile/AudioFileOptions.h"
#include "source/audiofile/FioPlugins.h"
#include "source/audiofile/PeakFiles.h"
#include "source/audiofile/TAudioFile.h"
#include "source/audiofile/TAudioFileFormatSet.h"
#include "source/documents/FileInfoCache.h"
#include "source/documents/TWave.h"
#include "source/documents/TWaveMarkerSequence.h"
#include "source/markers/MarkerFile.h"
#include "source/render/TWrittenFileInfo.h"
#include "support/FileBytes.h"
#include "support/SmallTmpfs.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

namespace
{
// Feeds known float ramps, tones and markers through the output task, then checks what is on disk
// with sox, soxi, sndfile-info, the program's own readers and raw byte comparison. The constructor
// opens the output and throws when it is refused, WriteSamples takes one pointer per channel, and
// Close(true) completes the file. A task that is closed with false, or destroyed unclosed, takes
// its partial output away, which is why many tests wrap the task in its own block and look at the
// folder after it. Warnings reach the tests through this one string, and several tests also change
// process-wide options, callbacks or the configuration folder and put them back before they
// return.
QString s_lastWarning;

// Keeps the text of the latest warning alone, so a test that counts warnings has to look and clear
// after each block. Two warnings raised inside one call would count as one.
void RecordWarning(TException const& exception, bool)
{
  s_lastWarning = QString::fromUtf16(exception.GetMessage());
}

// A ramp per channel that every format holds exactly at 16 bits.
std::vector<std::vector<float>> TestSignal(int channels, int frames)
{
  // The value is ((i * (c + 3)) % 512 - 256) / 1024, from -0.25 up to 255/1024. Frame 100 gives
  // (300 - 256) / 1024 = 0.04296875 on channel 0 and (400 - 256) / 1024 = 0.140625 on channel 1.
  // As the slope differs per channel, swapped channels show up. A step of 1/1024 is 32 steps of
  // 16-bit audio, so nothing is rounded.
  std::vector<std::vector<float>> rows(size_t(channels), std::vector<float>(size_t(frames), 0.0f));
  for (int c = 0; c < channels; ++c)
    for (int i = 0; i < frames; ++i)
      rows[size_t(c)][size_t(i)] = float(((i * (c + 3)) % 512) - 256) / 1024.0f;
  return rows;
}

// Writes the signal in blocks of 1000 frames; the names written, or empty on failure.
QStringList WriteThroughTask(TAudioFileFormatConfig const& config, TFileName const& name, int channels,
                             int frames, int rate = 44100)
{
  auto rows = TestSignal(channels, frames);
  TSamplePattern const input(EFormatFloat32, channels, false, rate);
  // The task is told the full length in advance. An early return below destroys it unclosed, and
  // that removes what was written.
  TFileOutputTask task(config, nullptr, nullptr, input, frames, &name, nullptr, nullptr, {});
  for (int done = 0; done < frames; done += 1000)
  {
    // Room for eight channels, which is the most a caller may ask for; just the first `channels`
    // entries are filled and passed on.
    float const* pointers[8];
    for (int c = 0; c < channels; ++c)
      pointers[c] = rows[size_t(c)].data() + done;
    // The last block is cut to what is left: 12799 frames make twelve blocks of 1000 and one of
    // 799.
    if (!task.WriteSamples(pointers, std::min(1000, frames - done)))
      return {};
  }
  QStringList names;
  QList<TAudioFile*> produced;
  if (!task.Close(true, &produced, &names))
    return {};
  // There is one opened audio file per name written, two of them for a dual mono output.
  EXPECT_EQ(produced.size(), names.size());
  for (TAudioFile* file : produced)
    EXPECT_EQ(file->GetLength(), frames);
  // The files that Close hands out belong to the caller.
  qDeleteAll(produced);
  return names;
}

// sox's reading of the file as interleaved float, with the raw description for headerless files.
std::vector<float> SoxFloats(QStringList const& input)
{
  // The raw options, if there are any, must stand before the file name, since sox applies format
  // options to the file that follows them. The final "-" sends the converted samples to standard
  // output.
  TToolRun const result = RunTool("sox", QStringList() << input << "-t"
                                                       << "f32"
                                                       << "-e"
                                                       << "floating-point"
                                                       << "-");
  EXPECT_EQ(result.exitCode, 0) << result.err.constData();
  std::vector<float> values(size_t(result.out.size()) / 4);
  // Copied rather than cast, because the byte array promises neither the alignment nor the type of
  // a float.
  std::memcpy(values.data(), result.out.constData(), values.size() * 4);
  return values;
}

// One output format with what an independent reader needs to know about it. A negative resolution
// stands for float samples (-32 is 32-bit float), and a negative dataOffset means that the total
// file size is not checked.
struct TFormatCase
{
  char const* name;
  int32_t fileType;
  int32_t resolution;
  int channels;
  QStringList soxInput; // before the file name
  int64_t dataOffset;
};
} // namespace

class FileOutputTaskFormats : public ::testing::TestWithParam<TFormatCase>
{
};

// Writes 5000 frames in the given format, checks size and header against numbers worked out here,
// and then compares sox's decoding with the signal generated afresh. Nothing of the program's own
// reading code takes part in the sample comparison.
TEST_P(FileOutputTaskFormats, IndependentReadersSeeTheSamplesWritten)
{
  TFormatCase const& c = GetParam();
  QTemporaryDir folder;
  TFileName const name(folder.filePath(c.name));
  TAudioFileFormatConfig config;
  config.m_fileType = config.m_formatKind = c.fileType;
  config.m_resolution = c.resolution;
  // With no metadata the file is just header and samples, which the exact size check below counts
  // on.
  config.m_metaDataMode = 0;
  int const frames = 5000;
  SetWarnUserCallback(&RecordWarning);
  s_lastWarning.clear();
  QStringList const names = WriteThroughTask(config, name, c.channels, frames);
  // Taken out before the first ASSERT, which would leave the function with the callback still
  // installed.
  SetWarnUserCallback(nullptr);
  ASSERT_EQ(names, QStringList() << name.qString()) << s_lastWarning.toStdString();

  QByteArray const bytes = ReadAll(name.qString());
  // The sign is dropped here: -32 gives 4 bytes per sample, 24 gives 3.
  int const sampleBytes = std::abs(c.resolution) / 8;
  if (c.dataOffset >= 0)
  {
    // For pcm16.wav this is 44 + 5000 * 2 * 2 = 20044 bytes, for mono.au 24 + 5000 * 1 * 3 =
    // 15024. The sample data has an even length in each case, so no RIFF pad byte comes into it.
    EXPECT_EQ(bytes.size(), c.dataOffset + int64_t(frames) * c.channels * sampleBytes);
  }
  if (c.fileType == EFileTypeAu)
  {
    // ".snd", data offset 24, size, encoding (3 16-bit, 4 24-bit linear), rate, channels: big-endian.
    auto be32 = [](int64_t v) { return QByteArray::number(qlonglong(v), 16).rightJustified(8, '0'); };
    // Built as hex text, eight digits per field. For pcm16.au the size field is 20000 = 00004e20,
    // the encoding 00000003, the rate 0000ac44 and the channel count 00000002.
    QByteArray const expected = "2e736e64" + be32(24) + be32(int64_t(frames) * c.channels * sampleBytes) +
                                be32(c.resolution == 16 ? 3 : 4) + be32(44100) + be32(c.channels);
    EXPECT_EQ(bytes.left(24).toHex(), expected);
  }
  if (c.fileType == EFileTypeWave)
  {
    // A second reader that shares no code with sox confirms the frame count in the Wave header.
    TToolRun const info = RunTool("sndfile-info", QStringList() << name.qString());
    EXPECT_EQ(info.exitCode, 0);
    EXPECT_TRUE(info.out.contains(QByteArray("Frames      : ") + QByteArray::number(frames)))
        << info.out.constData();
  }

  std::vector<float> const read = SoxFloats(QStringList() << c.soxInput << name.qString());
  // Has to be an ASSERT: the loop below indexes the vector by the expected count.
  ASSERT_EQ(read.size(), size_t(frames * c.channels));
  auto const rows = TestSignal(c.channels, frames);
  // The samples are interleaved, so frame i of channel ch lies at i * channels + ch. The tolerance
  // is far below one 16-bit step (about 3e-5), so a single wrong low bit in a 16-bit file fails.
  for (int i = 0; i < frames; ++i)
    for (int ch = 0; ch < c.channels; ++ch)
      ASSERT_NEAR(read[size_t(i * c.channels + ch)], rows[size_t(ch)][size_t(i)], 1e-6) << i << " " << ch;
}

INSTANTIATE_TEST_SUITE_P(Formats, FileOutputTaskFormats,
                         ::testing::Values(TFormatCase{"pcm16.wav", EFileTypeWave, 16, 2, {}, 44},
                                           TFormatCase{"pcm24.wav", EFileTypeWave, 24, 1, {}, 44},
                                           TFormatCase{"float.wav", EFileTypeWave, -32, 2, {}, -1},
                                           TFormatCase{"pcm16.au", EFileTypeAu, 16, 2, {}, 24},
                                           TFormatCase{"mono.au", EFileTypeAu, 24, 1, {}, 24},
                                           TFormatCase{"raw.pcm",
                                                       EFileTypeRawLittle,
                                                       16,
                                                       2,
                                                       {"-t", "raw", "-r", "44100", "-c", "2", "-e",
                                                        "signed-integer", "-b", "16", "-L"},
                                                       0},
                                           TFormatCase{"raw.be",
                                                       EFileTypeRawBig,
                                                       16,
                                                       1,
                                                       {"-t", "raw", "-r", "44100", "-c", "1", "-e",
                                                        "signed-integer", "-b", "16", "-B"},
                                                       0}),
                         [](::testing::TestParamInfo<TFormatCase> const& info)
                         {
                           QString name = QString::fromLatin1(info.param.name);
                           // Test names may hold only letters, digits and underscores, so
                           // "pcm16.wav" becomes "pcm16_wav".
                           name.replace('.', '_');
                           return name.toStdString();
                         });

// Goes through both ways of not keeping an output: the destructor of an unclosed task and
// Close(false). The second task reuses the name, so it also shows that the first left nothing in
// its way.
TEST(FileOutputTaskTest, AnAbandonedOrFailedTaskLeavesNoFile)
{
  QTemporaryDir folder;
  TFileName const name(folder.filePath("gone.wav"));
  TAudioFileFormatConfig config;
  TSamplePattern const input(EFormatFloat32, 1, false, 44100);
  auto rows = TestSignal(1, 100);
  float const* pointers[1] = {rows[0].data()};
  {
    TFileOutputTask task(config, nullptr, nullptr, input, 100, &name, nullptr, nullptr, {});
    ASSERT_TRUE(task.WriteSamples(pointers, 100));
    // With no older file of that name, the output grows under its final name from the start.
    // Without this check the later absence would prove little.
    EXPECT_TRUE(QFile::exists(name.qString()));
  }
  EXPECT_FALSE(QFile::exists(name.qString()));
  {
    TFileOutputTask task(config, nullptr, nullptr, input, 100, &name, nullptr, nullptr, {});
    ASSERT_TRUE(task.WriteSamples(pointers, 100));
    // The list starts with an entry so that the check sees both mistakes: a name added for a file
    // that was not kept, and a list that was cleared.
    QStringList names = QStringList() << "kept";
    EXPECT_FALSE(task.Close(false, nullptr, &names));
    EXPECT_EQ(names, QStringList() << "kept");
  }
  EXPECT_FALSE(QFile::exists(name.qString()));
}

// A disk too small for the length promised refuses the output at once with the disk-space message
// (code 112); one that fills up while an output of unknown length is written fails the write, tells it
// once and leaves neither the partial file nor its peak file.
TEST(FileOutputTaskTest, AFullDiskLeavesNoPartialFile)
{
  QTemporaryDir folder;
  TSmallTmpfs const disk(folder.filePath("small"), QStringLiteral("256k"));
  if (!disk.IsMounted())
    GTEST_SKIP() << "a small tmpfs cannot be mounted here: " << disk.GetError().toStdString();
  // The options are global to the process; the copy is put back once the last task here has ended.
  TAudioFileOptions const kept = g_audioFileOptions;
  g_audioFileOptions.WritePeakFiles = true;
  g_audioFileOptions.IndPeakFilePath = false;
  TFileName const name(disk.GetPath() + "/full.wav");
  TAudioFileFormatConfig config;
  TSamplePattern const input(EFormatFloat32, 2, false, 44100);
  // 132300 frames of 4 bytes are 529200 bytes, about twice the 262144 of the disk.
  int const frames = 3 * 44100; // 16-bit stereo: about 517 KB
  try
  {
    // The length is known, so the constructor itself refuses; reaching the next line is the
    // failure.
    TFileOutputTask task(config, nullptr, nullptr, input, frames, &name, nullptr, nullptr, {});
    ADD_FAILURE() << "a length the disk cannot hold was accepted";
  }
  catch (TException const& exception)
  {
    EXPECT_EQ(112u, exception.GetCode());
    EXPECT_EQ(NotEnoughDiskSpaceText().arg(TFileName(disk.GetPath()).qString()),
              QString::fromUtf16(exception.GetMessage()));
  }
  // The refusal must not leave even an empty or a hidden file, and the second half of the test
  // starts from an empty disk.
  EXPECT_TRUE(QDir(disk.GetPath()).entryList(QDir::Files | QDir::Hidden).isEmpty());

  SetWarnUserCallback(&RecordWarning);
  s_lastWarning.clear();
  int warnings = 0;
  {
    // A length of -1 means unknown. The constructor has nothing to compare with the free space, so
    // the shortage shows up later, in a write.
    TFileOutputTask task(config, nullptr, nullptr, input, -1, &name, nullptr, nullptr, {});
    auto rows = TestSignal(2, 1000);
    float const* pointers[2] = {rows[0].data(), rows[1].data()};
    bool written = true;
    // The disk holds at most 65 blocks of 4000 bytes, so a write fails long before the 133 blocks
    // are through. The loop stops at that first failure.
    for (int done = 0; done < frames && written; done += 1000)
    {
      written = task.WriteSamples(pointers, 1000);
      // Read and cleared after each block, so that a warning repeated by a later call would be
      // counted again.
      if (!s_lastWarning.isEmpty())
      {
        ++warnings;
        s_lastWarning.clear();
      }
    }
    EXPECT_FALSE(written);
    EXPECT_TRUE(task.IsWriteFailed());
    // Asking to keep the file does not help after a failed write: Close still returns false. The
    // cast picks the overload that takes a file record, because a bare nullptr would fit more than
    // one.
    EXPECT_FALSE(task.Close(true, static_cast<TWrittenFileInfo*>(nullptr)));
    // A warning raised by Close itself is counted too, so the total of one covers writing and
    // closing together.
    warnings += s_lastWarning.isEmpty() ? 0 : 1;
  }
  SetWarnUserCallback(nullptr);
  g_audioFileOptions = kept;
  EXPECT_EQ(1, warnings);
  EXPECT_FALSE(QFile::exists(name.qString()));
  EXPECT_TRUE(QDir(disk.GetPath()).entryList(QDir::Files | QDir::Hidden).isEmpty())
      << QDir(disk.GetPath()).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString();
}

// While it is written, a recording waits in the audio-file log to be offered after a crash, and any
// other output (with its peak file) to be removed after one; finished or abandoned, the entries go.
// A file the task is still writing has a header that claims the length expected: the file browser's
// probe leaves it alone (nothing cached of it) and a reader meeting it shows no damaged-header notice;
// once complete and in place, the probe reads it whole.
TEST(FileOutputTaskTest, AFileBeingWrittenIsNeitherProbedNorWarnedOf)
{
  // Static so that the lambda below can count without a capture. It is reset at once because a
  // static keeps its value when the test is repeated in one process.
  static int s_notices = 0;
  s_notices = 0;
  TAudioFileHost const host = GetAudioFileHost();
  // A copy of the current host with one hook exchanged; the rest keeps working as installed, and
  // the untouched copy goes back at the end.
  TAudioFileHost counting = host;
  counting.exclamation = [](QString const&, char const*) { ++s_notices; };
  InstallAudioFileHost(counting);
  bool const warn = g_audioFileOptions.WarnOnMalformedHeader;
  // The notice has to be switched on, or a count of zero would say nothing.
  g_audioFileOptions.WarnOnMalformedHeader = true;
  QTemporaryDir folder;
  QByteArray const oldConfig = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", folder.filePath("config").toUtf8());
  BuildOpenableExtensions();
  TSamplePattern const input(EFormatFloat32, 2, false, 48000);
  int const half = 24000;
  auto rows = TestSignal(2, half);
  float const* pointers[2] = {rows[0].data(), rows[1].data()};
  for (int32_t const type : {int32_t(EFileTypeWave), int32_t(EFileTypeAiff)})
  {
    SCOPED_TRACE(type);
    TAudioFileFormatConfig config;
    config.m_fileType = config.m_formatKind = type;
    TFileName const name(folder.filePath(type == EFileTypeWave ? "growing.wav" : "growing.aif"));
    {
      TFileOutputTask task(config, nullptr, nullptr, input, 2 * half, &name, nullptr, nullptr, {});
      // Half of the promised 48000 frames are written, so the header and the real size disagree at
      // this point.
      ASSERT_TRUE(task.WriteSamples(pointers, half));
      ASSERT_TRUE(QFileInfo::exists(name.qString()));
      TFileInfoRecord const early = LookUpFileInfo(QFileInfo(name.qString()));
      // Zero frames is the probe's answer for a file it left alone. The cache lookup that follows
      // makes sure that this zero was not stored, where it could hide the true length once the
      // file is complete.
      EXPECT_EQ(early->frames, 0);
      TFileInfoRecord cached;
      EXPECT_FALSE(LookUpCachedFileInfo(QFileInfo(name.qString()), cached));
      // Any other reader of the program, as the document and the peaks open it.
      bool failed = false;
      TSamplePattern pattern;
      GetAudioFileProperties(name, &pattern, nullptr, nullptr, nullptr, nullptr, false, true, &failed);
      EXPECT_EQ(s_notices, 0);
      // The same 24000 frames again make up the promised length; only the length matters here, not
      // the sound.
      ASSERT_TRUE(task.WriteSamples(pointers, half));
      ASSERT_TRUE(task.Close(true, static_cast<TWrittenFileInfo*>(nullptr)));
    }
    // Asked after the task has been destroyed. The answer of 48000 frames shows that the early
    // probe left nothing stale behind.
    EXPECT_EQ(LookUpFileInfo(QFileInfo(name.qString()))->frames, 2 * half);
    EXPECT_EQ(s_notices, 0);
  }
  g_audioFileOptions.WarnOnMalformedHeader = warn;
  InstallAudioFileHost(host);
  qputenv("XDG_CONFIG_HOME", oldConfig);
}

// Runs the four combinations of recording or plain output, and finished or abandoned, and looks at
// the log while the task lives and again after it is gone. The log is loaded from a fresh
// configuration folder, so the entries seen are those of the task at hand.
TEST(FileOutputTaskTest, TheFileBeingWrittenIsLoggedUntilTheTaskEnds)
{
  QTemporaryDir folder;
  QByteArray const oldConfig = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", folder.filePath("config").toUtf8());
  LoadAudioFileLog();
  TAudioFileFormatConfig config;
  TSamplePattern const input(EFormatFloat32, 2, false, 48000);
  auto rows = TestSignal(2, 100);
  float const* pointers[2] = {rows[0].data(), rows[1].data()};
  for (bool const recording : {true, false})
    for (bool const finish : {true, false})
    {
      SCOPED_TRACE(testing::Message() << "recording " << recording << " finish " << finish);
      // The flags become part of the name, "1-0.wav" for an abandoned recording, so no round meets
      // a file left by another.
      TFileName const name(folder.filePath(QString("%1-%2.wav").arg(recording).arg(finish)));
      {
        TFileOutputTaskOptions options;
        options.recording = recording;
        TFileOutputTask task(config, nullptr, nullptr, input, 100, &name, options);
        ASSERT_TRUE(task.WriteSamples(pointers, 100));
        // Read while the task is open and after a write, which is the state a crash would leave on
        // disk.
        QList<TAudioFileLogEntry> const entries = GetAudioFileLogEntries();
        if (recording)
        {
          // State 0 marks a recording to be offered again. It is the sole entry: no peak file is
          // listed beside it.
          ASSERT_EQ(entries.size(), 1);
          EXPECT_EQ(entries[0].state, 0);
          EXPECT_EQ(entries[0].fileName.qString(), name.qString());
          EXPECT_EQ(entries[0].pattern.m_channelCount, 2);
          EXPECT_EQ(entries[0].pattern.m_sampleRate, 48000);
        }
        else
        {
          // State 2 marks files to be removed, the output first and its peak file second. The peak
          // file is listed although 100 frames are too few to get one, so the entry does not
          // depend on how long the output becomes.
          ASSERT_EQ(entries.size(), 2);
          EXPECT_EQ(entries[0].state, 2);
          EXPECT_EQ(entries[0].fileName.qString(), name.qString());
          // The name was free, so there is no older file to bring back.
          EXPECT_TRUE(entries[0].restoreTo.IsEmpty());
          EXPECT_EQ(entries[1].state, 2);
          EXPECT_EQ(entries[1].fileName.qString(), GetPeakFileName(-1, name).qString());
        }
        // Without the Close the block simply ends, and the destructor has to clear both the log
        // entries and the file.
        if (finish)
        {
          EXPECT_TRUE(task.Close(true, nullptr, nullptr));
        }
      }
      EXPECT_TRUE(GetAudioFileLogEntries().isEmpty());
      EXPECT_EQ(QFile::exists(name.qString()), finish);
    }
  EndAudioFileLog();
  // If the variable was unset before, it comes back empty, which the XDG rules treat as unset.
  qputenv("XDG_CONFIG_HOME", oldConfig);
}

namespace
{
// Hidden files are included so that a temporary file with a leading dot cannot go unnoticed. The
// order is by name, so the result can be compared with a literal list.
QStringList FilesIn(QString const& folder)
{
  return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Bytes no output of these tests writes.
QByteArray OldFileBytes()
{
  QByteArray bytes(300000, '\0');
  // The multiplication is done unsigned because 299999 * 7919 is about 2.38 billion, more than a
  // signed 32-bit int holds. Byte 1 is 7919 >> 3 = 989, cut to its low eight bits: 221.
  for (int i = 0; i < bytes.size(); ++i)
    bytes[i] = char((uint32_t(i) * 7919u) >> 3);
  return bytes;
}
} // namespace

// An output whose name is taken is written beside the old file and takes its name only complete: the
// old file stays byte for byte when the task is abandoned, refused for want of disk space or stopped by
// a full disk, and no other file is left then; complete, the name holds exactly what a render to a
// new name holds, with its peak file, and the log keeps nothing.
TEST(FileOutputTaskTest, AFileIsReplacedOnlyByACompleteOutput)
{
  // First renders to a free name for reference, then takes an existing file through four ends:
  // completed, abandoned, refused at opening and stopped by a full disk. After each the folder
  // listing, the bytes under the name and the log are checked.
  QTemporaryDir folder;
  QByteArray const oldConfig = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", folder.filePath("config").toUtf8());
  LoadAudioFileLog();
  TAudioFileOptions const kept = g_audioFileOptions;
  g_audioFileOptions.WritePeakFiles = true;
  g_audioFileOptions.IndPeakFilePath = false;
  // 1 MiB holds the old file of 300000 bytes and leaves about 748000, too little for the 1411200
  // bytes of samples.
  TSmallTmpfs const disk(folder.filePath("small"), QStringLiteral("1m"));
  TAudioFileFormatConfig const config;
  TSamplePattern const input(EFormatFloat32, 2, false, 44100);
  int const frames = 8 * 44100; // 16-bit stereo: about 1.4 MB, more than the small disk holds
  auto rows = TestSignal(2, 1000);
  float const* pointers[2] = {rows[0].data(), rows[1].data()};
  QString const plain = folder.filePath("plain");
  ASSERT_TRUE(QDir().mkpath(plain));
  {
    TFileName const fresh(plain + "/new.wav");
    TFileOutputTask task(config, nullptr, nullptr, input, 20000, &fresh, nullptr, nullptr, {});
    for (int done = 0; done < 20000; done += 1000)
      ASSERT_TRUE(task.WriteSamples(pointers, 1000));
    ASSERT_TRUE(task.Close(true, static_cast<TWrittenFileInfo*>(nullptr)));
  }
  // The reference for the completed case, made with the same configuration and the same 20 blocks;
  // the two files must match byte for byte.
  QByteArray const rendered = ReadAll(plain + "/new.wav");
  ASSERT_FALSE(rendered.isEmpty());
  enum EEnd
  {
    EComplete,
    EAbandoned,
    ERefused,
    EDiskFull
  };
  for (EEnd const end : {EComplete, EAbandoned, ERefused, EDiskFull})
  {
    SCOPED_TRACE(int(end));
    bool const small = end == ERefused || end == EDiskFull;
    // Used inside the loop, so that the two ends that need no small disk, which come first, run
    // before it is asked for.
    if (small)
      REQUIRE_SMALL_TMPFS(disk);
    QString const where = small ? disk.GetPath() : plain;
    // Removes what the reference render or the round before left, since the checks below compare
    // the whole listing of the folder.
    for (QString const& file : FilesIn(where))
      QFile::remove(where + "/" + file);
    TFileName const name(where + "/old.wav");
    WriteAll(name.qString(), OldFileBytes());
    int warnings = 0;
    SetWarnUserCallback(&RecordWarning);
    s_lastWarning.clear();
    if (end == ERefused)
    {
      // The known length of 352800 frames does not fit beside the old file, so the constructor
      // throws and no task ever exists.
      EXPECT_THROW(TFileOutputTask(config, nullptr, nullptr, input, frames, &name, nullptr, nullptr, {}),
                   TException);
    }
    else
    {
      // The full disk needs an unknown length: with the real one the task would be refused at
      // opening, as in the case above. The abandoned output gets the full length, which the
      // ordinary folder can take.
      int const length = end == EComplete ? 20000 : end == EDiskFull ? -1 : frames;
      TFileOutputTask task(config, nullptr, nullptr, input, length, &name, nullptr, nullptr, {});
      // Failures are now collected in the task instead of being shown, which is why no warning is
      // expected below even when the disk is full.
      task.SetKeepWriteFailures(true);
      bool written = true;
      for (int done = 0; done < (end == EComplete ? 20000 : frames) && written; done += 1000)
        written = task.WriteSamples(pointers, 1000);
      EXPECT_EQ(written, end != EDiskFull);
      // Looked at after the last write and before Close, the latest moment at which the old file
      // must still be whole.
      EXPECT_EQ(ReadAll(name.qString()), OldFileBytes()) << "replaced while being written";
      // Only the completed output returns true. The full disk case asks to keep its file as well
      // and is turned down because a write had failed.
      EXPECT_EQ(task.Close(end != EAbandoned, static_cast<TWrittenFileInfo*>(nullptr)), end == EComplete);
      if (end == EDiskFull)
      {
        QStringList const failures = task.GetWriteFailures();
        ASSERT_EQ(failures.size(), 1);
        // The message names the file the user asked for, not the temporary one beside it, together
        // with the folder that ran out of space.
        EXPECT_EQ(failures[0], DiskFullFailure(name.FormatForMessage(), disk.GetPath()));
      }
      else
        EXPECT_TRUE(task.GetWriteFailures().isEmpty());
    }
    warnings += s_lastWarning.isEmpty() ? 0 : 1;
    SetWarnUserCallback(nullptr);
    EXPECT_EQ(warnings, 0) << s_lastWarning.toStdString();
    if (end == EComplete)
    {
      EXPECT_EQ(ReadAll(name.qString()), rendered);
      // The exact listing also proves that the temporary file is gone and that the peak file now
      // goes by the final name.
      EXPECT_EQ(FilesIn(where), QStringList() << "old.wav"
                                              << "old.wav.gpk");
    }
    else
    {
      EXPECT_EQ(ReadAll(name.qString()), OldFileBytes());
      EXPECT_EQ(FilesIn(where), QStringList() << "old.wav");
    }
    EXPECT_TRUE(GetAudioFileLogEntries().isEmpty());
  }
  g_audioFileOptions = kept;
  EndAudioFileLog();
  qputenv("XDG_CONFIG_HOME", oldConfig);
}

// "WritePeakFiles" off writes none; "IndPeakFilePath" puts it in the memento folder of the file's folder.
TEST(FileOutputTaskTest, ThePeakFileSettingsDecideWhetherAndWhereThePeakFileIsWritten)
{
  QTemporaryDir folder;
  QByteArray const oldConfig = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", folder.filePath("config").toUtf8());
  TAudioFileOptions const kept = g_audioFileOptions;
  struct Case
  {
    char const* file;
    bool write;
    bool independent;
  } const cases[] = {{"beside.wav", true, false}, {"none.wav", false, false}, {"memento.wav", true, true}};
  // 20000 frames are long enough for a peak file, so a missing one can be put down to the settings
  // alone.
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.file);
    g_audioFileOptions.WritePeakFiles = c.write;
    g_audioFileOptions.IndPeakFilePath = c.independent;
    TFileName const name(folder.filePath(c.file));
    ASSERT_EQ(WriteThroughTask(TAudioFileFormatConfig(), name, 2, 20000).size(), 1);
    QString const beside = name.qString() + ".gpk";
    QString const inMementos =
        TFileName(GetMementoFolder(name.GetPath()), QString::fromLatin1(c.file) + ".gpk").qString();
    // The peak file's name follows the place setting and not the write setting: "none.wav" still
    // has a name beside it, though no such file is made.
    EXPECT_EQ(GetPeakFileName(-1, name).qString(), c.independent ? inMementos : beside);
    // Both places are checked in each case, so a peak file written to the wrong one, or to both,
    // fails.
    EXPECT_EQ(QFile::exists(beside), c.write && !c.independent);
    EXPECT_EQ(QFile::exists(inMementos), c.write && c.independent);
  }
  g_audioFileOptions = kept;
  qputenv("XDG_CONFIG_HOME", oldConfig);
}

// The tasks here get no file name; the cache entry and the name builder supply it. The first task
// is abandoned, the second completed, and the third finds the finished copy, with the source file
// unchanged in between.
TEST(FileOutputTaskTest, ACachedCopyCarriesTheCacheNameOnlyWhenCompleteAndIsReusedWhileFresh)
{
  QTemporaryDir folder;
  TFileName const source(folder.filePath("song.mp3"));
  WriteAll(source.qString(), "source bytes");
  TFileCacheInfo const entry(source, true);
  TFileCacheBuilder const namer(TFileName(folder.filePath("cache")), true, "wav", false, false);
  TFileName const cached = namer.GetEncodedFileName(entry);
  // The cache name is the source's full title, a hyphen, the source's unique key in hex and the
  // new extension.
  EXPECT_EQ(cached.GetTitleQ(), "song.mp3-" + source.GetUniqueHexKey() + ".wav");
  TAudioFileFormatConfig config;
  TSamplePattern const input(EFormatFloat32, 2, false, 44100);
  auto rows = TestSignal(2, 3000);
  float const* pointers[2] = {rows[0].data(), rows[1].data()};
  {
    // Cut short: only a temporary file ever existed, and it is gone.
    TFileOutputTask task(config, &entry, &namer, input, -1, nullptr, nullptr, nullptr, {});
    ASSERT_TRUE(task.WriteSamples(pointers, 3000));
    // While it is written the cache name stays free, so nobody can take half a copy for a finished
    // one.
    EXPECT_FALSE(QFile::exists(cached.qString()));
  }
  EXPECT_FALSE(QFile::exists(cached.qString()));
  EXPECT_TRUE(QDir(folder.filePath("cache")).entryList(QDir::Files).isEmpty());
  {
    TFileOutputTask task(config, &entry, &namer, input, -1, nullptr, nullptr, nullptr, {});
    // No copy exists yet, so this task has to do the writing. The same question to the third task,
    // after a completed Close, is answered with true.
    EXPECT_FALSE(task.HasAllFileNames());
    ASSERT_TRUE(task.WriteSamples(pointers, 3000));
    QList<TAudioFile*> produced;
    ASSERT_TRUE(task.Close(true, &produced));
    ASSERT_EQ(produced.size(), 1);
    EXPECT_EQ(produced[0]->GetLength(), 3000);
    qDeleteAll(produced);
  }
  ASSERT_TRUE(QFile::exists(cached.qString()));
  TFileOutputTask again(config, &entry, &namer, input, -1, nullptr, nullptr, nullptr, {});
  EXPECT_TRUE(again.HasAllFileNames());
}

TEST(FileOutputTaskTest, PlainPcmWithMetaDataHasNoFactChunkAndItsSamplesAtByte44)
{
  QTemporaryDir folder;
  TFileName const name(folder.filePath("meta.wav"));
  TAudioFileFormatConfig config;
  config.m_resolution = 16;
  // The test means something only if the default configuration does write metadata, so that is
  // made sure of first.
  ASSERT_NE(config.m_metaDataMode, 0);
  ASSERT_EQ(WriteThroughTask(config, name, 2, 3000), QStringList() << name.qString());
  QByteArray const bytes = ReadAll(name.qString());
  // The RIFF header takes 12 bytes and a plain format chunk 8 + 16, so the next chunk begins at
  // byte 36. Its name and size take 8 more, which puts the samples at 44. Metadata must therefore
  // come after the samples.
  EXPECT_EQ(bytes.mid(36, 4), "data");
  EXPECT_FALSE(bytes.left(44).contains("fact"));
  TToolRun const info = RunTool("sndfile-info", QStringList() << name.qString());
  EXPECT_TRUE(info.out.contains("Frames      : 3000")) << info.out.constData();
}

TEST(FileOutputTaskTest, DualMonoWritesTheLeftAndTheRightChannelIntoTwoFilesOfTheirOwn)
{
  QTemporaryDir folder;
  TFileName const name(folder.filePath("pair.wav"));
  TAudioFileFormatConfig config;
  config.m_resolution = 16;
  config.m_channelMode = EChannelDualMono;
  config.m_metaDataMode = 0;
  QStringList const names = WriteThroughTask(config, name, 2, 3000);
  ASSERT_EQ(names.size(), 2);
  EXPECT_NE(names[0], names[1]);
  auto const rows = TestSignal(2, 3000);
  for (int side = 0; side < 2; ++side)
  {
    std::vector<float> const read = SoxFloats(QStringList() << names[side]);
    // 3000 values for 3000 frames: each of the two files is mono.
    ASSERT_EQ(read.size(), 3000u) << side;
    // File 0 must match row 0 and file 1 row 1, which fixes the order of the names as left, then
    // right.
    for (int i = 0; i < 3000; ++i)
      ASSERT_NEAR(read[size_t(i)], rows[size_t(side)][size_t(i)], 1e-6) << side << " " << i;
  }
}

namespace
{
// Gives an empty array for a missing file as well as for an empty one, so callers that care check
// first that the file exists.
QByteArray ReadIfExists(QString const& path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

// The peak file made while writing is the one a scan of the finished file makes, byte for byte, and a
// reader takes it as it is; too short a file gets none, and a file that is not kept takes it along.
TEST(FileOutputTaskTest, AWaveOrAiffFileGetsThePeakFileAScanOfItWouldMake)
{
  // The Wave cases of 12799 and 13000 stereo frames lie on either side of the shortest length that
  // gets a peak file. The AU case is long enough but gets none because of its type.
  struct Case
  {
    char const* name;
    int32_t fileType;
    int32_t resolution;
    int channels;
    int frames;
    bool peakFile;
  } const cases[] = {
      {"pcm16.wav", EFileTypeWave, 16, 2, 40000, true},  {"pcm24.wav", EFileTypeWave, 24, 1, 100000, true},
      {"float.wav", EFileTypeWave, -32, 2, 13000, true}, {"pcm16.aif", EFileTypeAiff, 16, 2, 40000, true},
      {"short.wav", EFileTypeWave, 16, 2, 12799, false}, {"pcm16.au", EFileTypeAu, 16, 2, 40000, false},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.name);
    QTemporaryDir folder;
    TFileName const name(folder.filePath(c.name));
    QString const peak = GetPeakFileName(-1, name).qString();
    TAudioFileFormatConfig config;
    config.m_fileType = config.m_formatKind = c.fileType;
    config.m_resolution = c.resolution;
    config.m_metaDataMode = 0;
    ASSERT_EQ(WriteThroughTask(config, name, c.channels, c.frames), QStringList() << name.qString());
    ASSERT_EQ(QFile::exists(peak), c.peakFile);
    if (!c.peakFile)
      continue;
    // The bytes as the task left them, taken before a reader has had the chance to replace the
    // file.
    QByteArray const written = ReadIfExists(peak);
    {
      TAudioFile file(name, true);
      file.OpenDiskFile(name, 0);
      ASSERT_EQ(file.LoadOrBuildPeaks(nullptr, -1, 0, nullptr, nullptr, false, false, nullptr), 1);
      EXPECT_TRUE(file.GetPeakData(-1).IsAvailable());
    }
    // Unchanged bytes after loading: the reader did not replace the peak file with something else.
    EXPECT_EQ(ReadIfExists(peak), written);
    // With the peak file gone the next load has to scan the samples, and the file it writes must
    // equal the one made during writing.
    ASSERT_TRUE(QFile::remove(peak));
    {
      TAudioFile file(name, true);
      file.OpenDiskFile(name, 0);
      ASSERT_EQ(file.LoadOrBuildPeaks(nullptr, -1, 0, nullptr, nullptr, false, false, nullptr), 1);
    }
    EXPECT_EQ(ReadIfExists(peak), written);
  }

  QTemporaryDir folder;
  TFileName const name(folder.filePath("dropped.wav"));
  TAudioFileFormatConfig config;
  TSamplePattern const input(EFormatFloat32, 1, false, 44100);
  auto rows = TestSignal(1, 20000);
  float const* pointers[1] = {rows[0].data()};
  // The first round drops the task by its destructor, the second by Close(false). 20000 frames are
  // long enough for a peak file, so there is one to take along.
  for (bool const close : {false, true})
  {
    TFileOutputTask task(config, nullptr, nullptr, input, 20000, &name, nullptr, nullptr, {});
    ASSERT_TRUE(task.WriteSamples(pointers, 20000));
    if (close)
    {
      EXPECT_FALSE(task.Close(false));
    }
  }
  EXPECT_FALSE(QFile::exists(name.qString()));
  EXPECT_FALSE(QFile::exists(GetPeakFileName(-1, name).qString()));
}

// At its size limit an output stores what fits, says so once, and ends as a complete file that
// independent readers take sample for sample.
TEST(FileOutputTaskTest, AnOutputAtItsSizeLimitEndsCompleteWithEverythingThatFitted)
{
  struct Case
  {
    char const* name;
    int32_t fileType;
  } const cases[] = {{"limit.wav", EFileTypeWave}, {"limit.aif", EFileTypeAiff}, {"limit.au", EFileTypeAu}};
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.name);
    QTemporaryDir folder;
    TFileName const name(folder.filePath(c.name));
    TAudioFileFormatConfig config;
    config.m_fileType = config.m_formatKind = c.fileType;
    config.m_resolution = 16;
    TSamplePattern const input(EFormatFloat32, 2, false, 44100);
    auto const rows = TestSignal(2, 10000);
    SetWarnUserCallback(&RecordWarning);
    s_lastWarning.clear();
    int warnings = 0;
    TFileOutputTask task(config, nullptr, nullptr, input, -1, &name, nullptr, nullptr, {});
    // The limit replaces that of the format, so the end can be reached with a few kilobytes. It is
    // set before the first write.
    task.SetSizeLimit(16384);
    int64_t const fit = task.GetFramesBeforeSizeLimit();
    // A stereo 16-bit frame takes 4 bytes, so 16384 bytes would hold 4096 frames without a header.
    // The true room is a little less, and stays well above 3000.
    ASSERT_GT(fit, 3000);
    ASSERT_LT(fit, 4096);
    int written = 0;
    while (written < 10000)
    {
      float const* pointers[2] = {rows[0].data() + written, rows[1].data() + written};
      // Blocks of 700 do not divide the room evenly, so the limit falls inside a block. That block
      // returns false although its first frames are stored.
      bool const ok = task.WriteSamples(pointers, 700);
      warnings += !s_lastWarning.isEmpty();
      s_lastWarning.clear();
      if (!ok)
        break;
      written += 700;
    }
    SetWarnUserCallback(nullptr);
    // Counts just the blocks accepted whole. If 4000 frames fitted, this would be 4000 / 700 * 700
    // = 3500, and the other 500 would come from the refused block.
    EXPECT_EQ(written, fit / 700 * 700);
    EXPECT_TRUE(task.IsTooLarge());
    // Being too large is kept apart from a failed write: it stops further input, but Close(true)
    // below still succeeds, which it does not do after a full disk.
    EXPECT_FALSE(task.IsWriteFailed());
    EXPECT_EQ(task.GetFramesBeforeSizeLimit(), 0);
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(task.GetFailureText().toStdString(),
              "The file has become too large: it is not possible to write files larger than 2 Gigabytes!");
    float const* pointers[2] = {rows[0].data(), rows[1].data()};
    EXPECT_FALSE(task.WriteSamples(pointers, 10)) << "later writes fail at once";
    ASSERT_TRUE(task.Close(true));
    std::vector<float> const read = SoxFloats(QStringList() << name.qString());
    // The file holds the whole room, including the part of the block that was refused, and not
    // just the 700-frame blocks that returned true.
    ASSERT_EQ(int64_t(read.size()), fit * 2);
    for (int64_t i = 0; i < fit; ++i)
      for (int ch = 0; ch < 2; ++ch)
        ASSERT_NEAR(read[size_t(i * 2 + ch)], rows[size_t(ch)][size_t(i)], 1e-4) << i;
  }
}

// A Wave file that can become RF64 has no 4 GiB limit; without RF64 it ends 16 MiB before it.
TEST(FileOutputTaskTest, TheSizeLimitFollowsWhatTheFormatCanHold)
{
  // Nothing is written here: the room is asked of a newly opened task, so gigabyte limits can be
  // tested with nearly empty files. The AIFF and AU cases have the RF64 option on and are limited
  // all the same.
  TAudioFileOptions const kept = g_audioFileOptions;
  struct Case
  {
    char const* name;
    int32_t fileType;
    bool riff64;
    int64_t limit;
  } const cases[] = {{"rf64.wav", EFileTypeWave, true, std::numeric_limits<int64_t>::max()},
                     {"riff.wav", EFileTypeWave, false, 0xFF000000LL},
                     {"form.aif", EFileTypeAiff, true, 0xFF000000LL},
                     {"snd.au", EFileTypeAu, true, 0x7F000000LL}};
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Set before the task is made, since the room is worked out for the options in force.
    g_audioFileOptions.riff64 = c.riff64;
    QTemporaryDir folder;
    TFileName const name(folder.filePath(c.name));
    TAudioFileFormatConfig config;
    config.m_fileType = config.m_formatKind = c.fileType;
    config.m_resolution = 16;
    TFileOutputTask task(config, nullptr, nullptr, TSamplePattern(EFormatFloat32, 2, false, 44100), -1, &name,
                         nullptr, nullptr, {});
    int64_t const room = task.GetFramesBeforeSizeLimit();
    // No limit is the largest 64-bit number. Divided by 4 bytes per frame it still leaves about
    // 2^61 frames, hence the comparison with 2^60.
    if (c.limit == std::numeric_limits<int64_t>::max())
      EXPECT_GT(room, int64_t(1) << 60);
    else
    {
      // The room is counted in frames, so it is turned back into bytes. It must stay within the
      // limit, and the header and other reserves may take less than 64 KiB of it. For AU,
      // 0x7F000000 is 16 MiB short of 2 GiB.
      EXPECT_LE(room * 4, c.limit);
      EXPECT_GT(room * 4, c.limit - 65536);
    }
  }
  g_audioFileOptions = kept;
}

// The names a format set is checked against are the names the task writes: both sides of "Dual
// Mono" with their suffixes, one name for more than two channels, none for an index past the set.
TEST(FileOutputTaskTest, CollectedOutputNamesAreTheNamesWritten)
{
  // Collects the names first and then writes with the same configuration, so the two lists come
  // from separate paths through the code. The set holds a single format, which makes index 3 lie
  // past its end.
  QTemporaryDir folder;
  QString const base = folder.filePath("take.wav");
  struct Case
  {
    int32_t mode;
    int channels;
    int index;
    int names;
  } const cases[] = {{EChannelStereo, 2, -1, 1},
                     {EChannelDualMono, 2, -1, 2},
                     {EChannelDualMono, 1, 0, 2},
                     {EChannelDualMono, 6, -1, 1},
                     {EChannelStereo, 2, 3, 0}};
  for (Case const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.channels << " " << c.index);
    TAudioFileFormatConfig config;
    config.m_resolution = 16;
    config.m_channelMode = c.mode;
    config.m_metaDataMode = 0;
    TAudioFileFormatSet formats(config);
    QStringList names(QStringLiteral("kept"));
    // An index past the set is no error: the call returns true and adds nothing.
    ASSERT_TRUE(CollectOutputFileNames(base, names, TSamplePattern(EFormatFloat32, c.channels, false, 44100),
                                       formats, c.index));
    // The entry put in beforehand has to survive, so one more than the expected count is there; it
    // is taken off before the names are compared.
    ASSERT_EQ(c.names + 1, names.size());
    EXPECT_EQ(QStringLiteral("kept"), names.takeFirst());
    if (c.names == 0)
      continue;
    if (c.names == 2)
    {
      EXPECT_NE(names[0], names[1]);
    }
    QStringList const written = WriteThroughTask(config, TFileName(base), c.channels, 2000);
    EXPECT_EQ(names, written);
    // Removed so that the next case, which starts from the same base name, finds it free again.
    for (QString const& name : written)
      QFile::remove(name);
  }
}

TEST(FileOutputTaskTest, ARenderTaskKeepsItsOptions)
{
  QTemporaryDir folder;
  TAudioFileFormatConfig config;
  config.m_resolution = 16;
  config.m_metaDataMode = 0;
  TSamplePattern const inputs[] = {TSamplePattern(EFormatFloat32, 1, false, 44100),
                                   TSamplePattern(EFormatFloat32, 2, false, 44100),
                                   TSamplePattern(EFormatFloat32, TChannelSet(2, 0x6, 0, 0), false, 44100)};
  auto* source = new QObject;
  // Declared before the tasks, so it outlives them: the tasks keep a pointer to it, both as the
  // list for output names and as a context that is merely compared here.
  QStringList names;
  TFileOutputTaskOptions options;
  options.source = source;
  options.rangeStart = 100;
  options.rangeEnd = 2100;
  options.fallbackLength = 2000;
  options.endMessageText = QStringLiteral("done");
  options.jobContext = &names;
  options.outputNames = &names;
  std::vector<std::unique_ptr<TFileOutputTask>> tasks;
  for (TSamplePattern const& input : inputs)
  {
    TFileName const name(folder.filePath(QStringLiteral("out%1.wav").arg(tasks.size())));
    // The constructor adds the output's name to the shared list, so the list grows by one with
    // each task, in the order of making.
    tasks.push_back(std::make_unique<TFileOutputTask>(config, nullptr, nullptr, input, -1, &name, options));
    // value() gives an empty string when the entry is missing, so a name that was not added fails
    // the comparison instead of reading past the list.
    EXPECT_EQ(name.qString(), names.value(int(tasks.size()) - 1));
  }
  TFileOutputTaskOptions const& kept = tasks[0]->GetOptions();
  EXPECT_EQ(source, kept.source.data());
  EXPECT_EQ(100, kept.rangeStart);
  EXPECT_EQ(2100, kept.rangeEnd);
  EXPECT_EQ(QStringLiteral("done"), kept.endMessageText);
  EXPECT_EQ(&names, kept.jobContext);
  // The source is held weakly.
  delete source;
  EXPECT_TRUE(tasks[0]->GetOptions().source.isNull());
}

// An output at another rate goes through the converter: the file holds the input's length at the
// output rate, as sox counts it, and the tone keeps its frequency.
TEST(FileOutputTaskTest, AnOutputAtAnotherRateIsConverted)
{
  QTemporaryDir folder;
  struct Case
  {
    int inputRate, outputRate;
    int frames;
    int mode;
  } const cases[] = {{48000, 44100, 48000, 0}, {44100, 48000, 30011, 1}, {48000, 44100, 100000, 1}};
  for (Case const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.inputRate << " " << c.outputRate << " " << c.frames);
    TFileName const name(folder.filePath(QStringLiteral("rate%1.wav").arg(c.frames)));
    TAudioFileFormatConfig config;
    config.m_resolution = 24;
    config.m_sampleRate = c.outputRate;
    // The output would otherwise be free to follow the input's rate; switched off, the rate set
    // above counts.
    config.m_matchSampleRate = false;
    config.m_metaDataMode = 0;
    std::vector<std::vector<float>> rows(2, std::vector<float>(size_t(c.frames)));
    for (int i = 0; i < c.frames; ++i)
      rows[0][size_t(i)] = rows[1][size_t(i)] = float(0.5 * std::sin(2 * M_PI * 1000.0 * i / c.inputRate));
    TSamplePattern const input(EFormatFloat32, 2, false, c.inputRate);
    TFileOutputTaskOptions options;
    options.resamplingMode = c.mode;
    TFileOutputTask task(config, nullptr, nullptr, input, c.frames, &name, options);
    for (int done = 0; done < c.frames; done += 1500)
    {
      float const* pointers[2] = {rows[0].data() + done, rows[1].data() + done};
      // The last block may be short: 30011 frames are twenty blocks of 1500 and one of 11.
      ASSERT_TRUE(task.WriteSamples(pointers, std::min(1500, c.frames - done)));
    }
    QList<TAudioFile*> produced;
    ASSERT_TRUE(task.Close(true, &produced));
    qDeleteAll(produced);
    // Rounded to the nearest frame: 48000 frames at 48000 Hz become 44100, 30011 at 44100 Hz
    // become 32665 (from 32665.03), and 100000 at 48000 Hz become 91875.
    int64_t const expected = std::llround(double(c.frames) * c.outputRate / c.inputRate);
    TToolRun const info = RunTool("soxi", QStringList() << "-s" << name.qString());
    EXPECT_EQ(QByteArray::number(qlonglong(expected)), info.out.trimmed());
    TToolRun const rate = RunTool("soxi", QStringList() << "-r" << name.qString());
    EXPECT_EQ(QByteArray::number(c.outputRate), rate.out.trimmed());
    // The tone after the converter's settling: the samples follow the 1 kHz sine at the new rate.
    std::vector<float> const read = SoxFloats(QStringList() << name.qString());
    // Two channels, so twice the frame count; checked first because the loop indexes by it.
    ASSERT_EQ(size_t(expected) * 2, read.size());
    double worst = 0;
    // Leaves out 2000 frames at either end and looks at every seventh frame of the left channel.
    // The sine starts at time zero, so a delay left in by the converter would show: one frame too
    // late is an error of up to 0.07, far over the bound.
    for (int64_t i = 2000; i < expected - 2000; i += 7)
      worst = std::max(worst,
                       std::abs(read[size_t(2 * i)] - 0.5 * std::sin(2 * M_PI * 1000.0 * i / c.outputRate)));
    EXPECT_LT(worst, 1e-3);
  }
}

// An output that cannot be opened clears its source's processing mark: nobody else would.
TEST(FileOutputTaskTest, AFailedOpenClearsTheSourcesProcessingMark)
{
  QTemporaryDir folder;
  // An ordinary file stands where the output path needs a folder, so creating the folder fails
  // whatever rights the test runs with.
  QFile blocker(folder.filePath("file"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  auto source = std::make_unique<TWave>(TSamplePattern(EFormatFloat32, 2, false, 44100), false,
                                        QStringLiteral("source"));
  // Sets the mark that the caller of a render would have set before making the task.
  ASSERT_TRUE(source->TryLockProcessing());
  TAudioFileFormatConfig config;
  config.m_resolution = 16;
  config.m_metaDataMode = 0;
  TFileOutputTaskOptions options;
  options.source = source.get();
  // A folder below a file cannot be made.
  TFileName const name(folder.filePath("file/below/out.wav"));
  EXPECT_THROW(TFileOutputTask(config, nullptr, nullptr, TSamplePattern(EFormatFloat32, 2, false, 44100),
                               1000, &name, options),
               TException);
  // The constructor threw, so no destructor of the task ran; the mark must have been cleared on
  // the way out. That it can be taken again is checked next.
  EXPECT_EQ(0, source->GetProcessingCount());
  EXPECT_TRUE(source->TryLockProcessing());
  source.reset();
  DeleteCondemnedAudioFiles();
}

// Converted to another rate, the markers that go with the file move with the samples.
TEST(FileOutputTaskTest, MarkersFollowTheConvertedRate)
{
  QTemporaryDir folder;
  TFileName const name(folder.filePath("markers.wav"));
  TAudioFileFormatConfig config;
  config.m_resolution = 16;
  config.m_sampleRate = 44100;
  config.m_matchSampleRate = false;
  config.m_metaDataMode = 0;
  TSamplePattern const input(EFormatFloat32, 2, false, 48000);
  TFileOutputTask task(config, nullptr, nullptr, input, 96000, &name, TFileOutputTaskOptions());
  // Two seconds at the input rate, enough to hold both markers. The sound is a constant, and one
  // array serves both channels.
  std::vector<float> samples(96000, 0.125f);
  float const* rows[2] = {samples.data(), samples.data()};
  ASSERT_TRUE(task.WriteSamples(rows, 96000));
  TWrittenFileInfo record(task.GetStartTime());
  record.markers = new TWaveMarkerSequence;
  // Positions are given in frames of the input, at 48000 Hz.
  record.markers->Insert(new TMarker(48000, "one", QString(), EMarkerGeneric, EMarkerAddedLast, 0));
  record.markers->Insert(new TMarker(72000, "two", QString(), EMarkerGeneric, EMarkerAddedLast, 0));
  ASSERT_TRUE(task.Close(true, &record));
  TWaveMarkerSequence read;
  // Read back through the marker file that belongs to the output's name, and not from the record,
  // which shows what was really stored.
  ASSERT_TRUE(LoadMarkerFileFor(name.qString(), read, nullptr));
  ASSERT_EQ(2, read.GetCount());
  EXPECT_EQ(44100, read.At(0)->GetPosition());
  // 72000 * 44100 / 48000 = 66150, the same moment of 1.5 seconds at the new rate.
  EXPECT_EQ(66150, read.At(1)->GetPosition());
}

// What the record asks of a finished file: a named one joins the recent files as written, and the
// upload description goes through the application's writer, also when the output ends on another
// thread (the render's); a temporary output is nobody's to reopen.
TEST(FileOutputTaskTest, AFinishedOutputJoinsTheRecentFilesAndGetsItsUploadDescription)
{
  QStringList uploaded;
  // The lambda refers to a local list, so the writer has to be taken out again before the function
  // returns.
  SetUploadDescriptionWriter([&uploaded](TFileName const& name) { uploaded << name.qString(); });
  int const wave = TDocManager::DocTypeOfKind(QByteArrayLiteral("Wave"));
  ASSERT_NE(0, wave);
  struct TCase
  {
    bool named, recent, upload, onWorker;
  } const cases[] = {{true, true, true, false},
                     {true, true, false, true},
                     {true, false, true, true},
                     {false, true, false, false},
                     {true, false, false, false}};
  QTemporaryDir folder;
  TAudioFileFormatConfig config;
  config.m_resolution = 16;
  config.m_metaDataMode = 0;
  TSamplePattern const input(EFormatFloat32, 2, false, 44100);
  std::vector<float> samples(1000, 0.25f);
  float const* rows[2] = {samples.data(), samples.data()};
  int index = 0;
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(index);
    // Both records are emptied so that the checks see this case's output alone.
    TFileHistorian::Clear();
    uploaded.clear();
    TFileName const name(folder.filePath(QStringLiteral("out%1.wav").arg(index++)));
    QStringList names;
    {
      // Without a name the task writes a temporary file, whose name is known just from the list
      // that Close fills.
      TFileOutputTask task(config, nullptr, nullptr, input, 1000, c.named ? &name : nullptr,
                           TFileOutputTaskOptions());
      ASSERT_TRUE(task.WriteSamples(rows, 1000));
      TWrittenFileInfo record(task.GetStartTime());
      record.recentFiles = c.recent;
      record.uploadDescription = c.upload;
      bool closed = false;
      if (c.onWorker)
      {
        std::thread worker([&] { closed = task.Close(true, &record, false, &names); });
        // Joined before `closed` and `names` are read, and before the locals that the lambda
        // refers to go away.
        worker.join();
      }
      else
        closed = task.Close(true, &record, false, &names);
      ASSERT_TRUE(closed);
    }
    ASSERT_EQ(1, names.size());
    // What the worker handed to the main thread is waiting in its queue by now (the application's
    // event handler runs it in the program).
    g_mainThreadVitalMessageManager.ExecuteAll();
    QVector<TLruFile> const recent = TFileHistorian::ExtractSubSet(EFileHistoryRecent, wave);
    if (c.named && c.recent)
    {
      ASSERT_EQ(1, recent.size());
      EXPECT_EQ(name.qString(), recent[0].names);
      EXPECT_TRUE(recent[0].written);
    }
    else
      EXPECT_TRUE(recent.isEmpty());
    // The description is asked for by its own flag and does not depend on whether the output joins
    // the recent files.
    EXPECT_EQ(c.upload ? names : QStringList(), uploaded);
    if (!c.named)
      TFile::Delete(TFileName(names[0]), ENoException, TFile::EDeleteReadOnlyToo);
  }
  SetUploadDescriptionWriter(nullptr);
  TFileHistorian::Clear();
}
