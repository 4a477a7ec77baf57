// Whole documents saved through the streaming path: the samples libsndfile reads from our file against
// the source and against sox's own conversion, unedited and edited documents, the peak file written
// with the file against one built from it, and the resident memory of a save of a 1 GB file.
#include "source/documents/WaveSaving.h"

#include "../audiofile/WaveTestSupport.h"
#include "core/files/MessageCallbacks.h"
#include "core/runtime/TException.h"
#include "platform/ambrel/TSaveMode.h"
#include "source/audiofile/PeakFiles.h"
#include "source/audiofile/TAudioFile.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/documents/TWave.h"
#include "support/FileBytes.h"
#include "support/SndfileRead.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sndfile.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
QStringList s_warnings;

void RecordWarning(TException const& exception, bool)
{
  s_warnings << QString::fromUtf16(exception.GetMessage());
}

TAudioFileFormatConfig WaveFormat(int resolution)
{
  TAudioFileFormatConfig format;
  format.m_fileType = format.m_formatKind = EFileTypeWave;
  format.m_resolution = resolution;
  format.m_channelMode = EChannelMatchInput;
  format.m_metaDataMode = 0;
  format.m_matchResolution = format.m_matchSampleRate = format.m_matchChannels = false;
  return format;
}

// A value of /proc/self/status in KiB ("VmHWM", "VmRSS"); -1 when absent.
int64_t StatusKiB(char const* key)
{
  std::ifstream status("/proc/self/status");
  std::string line;
  size_t const n = std::strlen(key);
  while (std::getline(status, line))
    if (line.compare(0, n, key) == 0 && line.size() > n && line[n] == ':')
      return std::atoll(line.c_str() + n + 1);
  return -1;
}

// Sets the high-water mark back to the current resident set; false where the system does not allow it.
bool ResetHighWaterMark()
{
  FILE* const file = std::fopen("/proc/self/clear_refs", "w");
  if (!file)
    return false;
  bool const written = std::fputs("5", file) >= 0;
  return std::fclose(file) == 0 && written;
}

class WaveSavingStreamTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(folder.isValid());
    s_warnings.clear();
    SetWarnUserCallback(&RecordWarning);
  }
  void TearDown() override
  {
    SetWarnUserCallback(nullptr);
    documents.clear();
    DeleteCondemnedAudioFiles();
  }

  QString Path(QString const& name) const { return folder.filePath(name); }

  // Noise from sox, stereo 48 kHz: more frames than one block of the streaming copy holds.
  QString Noise(QString const& name, int bits, int64_t frames = 800123)
  {
    QString const path = Path(name);
    TToolRun const sox =
        RunTool("sox", {"-D", "-R", "-r", "48000", "-n", "-b", QString::number(bits), "-c", "2", path,
                        "synth", QString::number(frames) + "s", "whitenoise", "whitenoise", "vol", "0.9"});
    EXPECT_EQ(sox.exitCode, 0) << sox.err.constData();
    return path;
  }

  TWave& Open(QString const& path)
  {
    bool isNew = false;
    TAudioFile* const file = GetOrOpenAudioFile(TFileName(path), &isNew, false, true);
    EXPECT_NE(file, nullptr);
    documents.push_back(std::make_unique<TWave>(file, TFileName(), true, TWaveMementoRef()));
    return *documents.back();
  }

  // Save As (the document takes the new name) in a Wave file of the resolution.
  QString SaveAs(TWave& document, QString const& name, int resolution)
  {
    TAudioFileFormatConfig format = WaveFormat(resolution);
    TFileName target(Path(name));
    TSaveMode mode(2);
    EXPECT_TRUE(document.SaveToFile(nullptr, &format, target, mode, QString()));
    EXPECT_TRUE(s_warnings.isEmpty()) << s_warnings.join('\n').toStdString();
    return target.qString();
  }

  void Sox(QStringList const& arguments)
  {
    TToolRun const sox = RunTool("sox", arguments);
    EXPECT_EQ(sox.exitCode, 0) << sox.err.constData();
  }

  QTemporaryDir folder;
  std::vector<std::unique_ptr<TWave>> documents;
};
} // namespace

// The source's own resolution: the bytes of the samples travel unchanged, as sox copies them, through
// several blocks of the streaming copy and a partial last one.
TEST_F(WaveSavingStreamTest, SameResolutionKeepsEverySample)
{
  for (int bits : {16, 24})
  {
    QString const source = Noise(QString("source%1.wav").arg(bits), bits);
    QString const ours = SaveAs(Open(source), QString("ours%1.wav").arg(bits), bits);
    QString const theirs = Path(QString("sox%1.wav").arg(bits));
    Sox({source, theirs});
    std::vector<int32_t> const expected = SndfileWords(source);
    ASSERT_EQ(expected.size(), size_t(800123 * 2));
    EXPECT_TRUE(SndfileWords(ours) == expected) << bits;
    EXPECT_TRUE(SndfileWords(theirs) == expected) << bits;
    // sox, the second judge, reads the same samples from our file as from the source.
    TToolRun const sourceRaw = RunTool("sox", {source, "-t", "s32", "-"});
    TToolRun const oursRaw = RunTool("sox", {ours, "-t", "s32", "-"});
    ASSERT_EQ(sourceRaw.exitCode, 0) << bits;
    ASSERT_EQ(oursRaw.exitCode, 0) << oursRaw.err.constData();
    ASSERT_EQ(sourceRaw.out.size(), qsizetype(800123 * 2 * 4)) << bits;
    EXPECT_TRUE(oursRaw.out == sourceRaw.out) << bits;
  }
}

// An AIFF stores its samples big-endian: the Wave file gets the same values in its own byte order.
TEST_F(WaveSavingStreamTest, AiffSourceKeepsEverySampleInTheWaveByteOrder)
{
  for (int bits : {16, 24})
  {
    QString const source = Noise(QString("source%1.aif").arg(bits), bits);
    std::vector<int32_t> const expected = SndfileWords(source);
    ASSERT_EQ(expected.size(), size_t(800123 * 2));
    for (int resolution : {bits, 24})
      EXPECT_TRUE(SndfileWords(SaveAs(Open(source), QString("ours%1-%2.wav").arg(bits).arg(resolution),
                                      resolution)) == expected)
          << bits << " to " << resolution;
  }
}

// 24 to 16 bits truncates each sample toward zero (the conversion rule of every writer here); sox
// rounds instead, so the two differ by at most one step. 16 to 24 bits is exact both ways.
TEST_F(WaveSavingStreamTest, OtherResolutionConvertsEachSampleOnce)
{
  QString const source24 = Noise("source24.wav", 24);
  std::vector<int32_t> const words24 = SndfileWords(source24);
  std::vector<int32_t> const ours16 = SndfileWords(SaveAs(Open(source24), "ours16.wav", 16));
  QString const sox16 = Path("sox16.wav");
  Sox({"-D", source24, "-b", "16", sox16});
  std::vector<int32_t> const theirs16 = SndfileWords(sox16);
  ASSERT_EQ(ours16.size(), words24.size());
  ASSERT_EQ(theirs16.size(), words24.size());
  int differing = 0;
  for (size_t i = 0; i < words24.size(); ++i)
  {
    int32_t const truncated = (words24[i] >> 8) / 256;
    ASSERT_EQ(ours16[i] >> 16, truncated) << i;
    int32_t const step = (ours16[i] >> 16) - (theirs16[i] >> 16);
    ASSERT_LE(std::abs(step), 1) << i;
    differing += step != 0;
  }
  // Noise has fractions of every size: many samples round away from the truncated value.
  EXPECT_GT(differing, 0);

  QString const source16 = Noise("source16.wav", 16);
  std::vector<int32_t> const ours24 = SndfileWords(SaveAs(Open(source16), "ours24.wav", 24));
  QString const sox24 = Path("sox24.wav");
  Sox({source16, "-b", "24", sox24});
  EXPECT_TRUE(ours24 == SndfileWords(source16));
  EXPECT_TRUE(ours24 == SndfileWords(sox24));
}

// A document of several stretches of its file, one of them silence: the saved samples are the ones
// the document reads, in order.
TEST_F(WaveSavingStreamTest, EditedDocumentSavesItsStretchesInOrder)
{
  QString const source = Noise("source.wav", 24);
  std::vector<int32_t> const original = SndfileWords(source);
  TWave& document = Open(source);
  document.Lock();
  for (TVirtualWave& channel : document.GetChannels())
  {
    // Frames 1000..700999 go (a stretch longer than one block), frames 5000..5099 of what remains
    // turn silent.
    channel.RemoveRange(1000, 700999);
    channel.ReplaceWithSilence(5000, 5099);
  }
  document.Unlock();
  document._SetChangedStatus(true);
  std::vector<int32_t> const saved = SndfileWords(SaveAs(document, "edited.wav", 24));
  std::vector<int32_t> expected;
  for (int64_t f = 0; f < 800123; ++f)
  {
    if (f >= 1000 && f <= 700999)
      continue;
    int64_t const at = int64_t(expected.size()) / 2;
    for (int c = 0; c < 2; ++c)
      expected.push_back(at >= 5000 && at <= 5099 ? 0 : original[size_t(f * 2 + c)]);
  }
  ASSERT_EQ(saved.size(), expected.size());
  EXPECT_TRUE(saved == expected);
}

// The peak file written with the samples is the one a scan of the finished file builds.
TEST_F(WaveSavingStreamTest, PeakFileWrittenWithTheSamplesEqualsARebuiltOne)
{
  QString const source = Noise("source.wav", 24);
  for (int bits : {16, 24})
  {
    QString const saved = SaveAs(Open(source), QString("ours%1.wav").arg(bits), bits);
    QString const peak = GetPeakFileName(-1, TFileName(saved)).qString();
    QByteArray const written = ReadAll(peak);
    ASSERT_FALSE(written.isEmpty()) << bits;
    documents.clear();
    DeleteCondemnedAudioFiles();
    ASSERT_TRUE(QFile::remove(peak));
    TAudioFile file(TFileName(saved), true);
    file.OpenDiskFile(TFileName(saved), TFile::kReadOnly);
    file.AddUse();
    ASSERT_EQ(file.LoadOrBuildPeaks(nullptr, -1, 0, nullptr, nullptr, false, false, nullptr), 1);
    file.ReleaseUse(false);
    file.Close();
    EXPECT_TRUE(ReadAll(peak) == written) << bits;
  }
}

// Save As 16-bit of a 1 GB file (a sparse one: its samples read as silence) streams through a bounded
// block: the resident set grows by far less than the file. The mark is reset first, so the growth
// is this save's alone, sanitizer shadow included.
TEST_F(WaveSavingStreamTest, SaveOfAGigabyteKeepsResidentMemoryBounded)
{
  if (!ResetHighWaterMark())
    GTEST_SKIP() << "the system keeps the high-water mark of the resident set from being reset";
  int64_t const frames = (int64_t(1) << 30) / 6; // 1 GiB of 24-bit stereo
  QString const source = Path("sparse.wav");
  {
    TSamplePattern pattern = MakePattern(EFormatInt24, 2, 48000);
    TMetaDataChunkList none;
    TWaveHeaderLayout layout;
    WriteWaveHeader(TFileName(source), none, pattern, frames, {}, layout);
    TFile file(TFileName(source), TFile::kReadWrite);
    file.SetSize(layout.dataOffset + frames * 6);
    FinishWaveHeader(file, layout, uint64_t(frames) * 6, 0, {}, false);
    file.Close();
  }
  TWave& document = Open(source);
  ASSERT_EQ(document.GetLength(), frames);
  ASSERT_TRUE(ResetHighWaterMark());
  int64_t const before = StatusKiB("VmRSS");
  QString const saved = SaveAs(document, "saved.wav", 16);
  int64_t const growth = StatusKiB("VmHWM") - before;
  ASSERT_GT(before, 0);
  EXPECT_LT(growth, 64 * 1024) << "KiB";
  SF_INFO info{};
  SNDFILE* const file = sf_open(saved.toUtf8().constData(), SFM_READ, &info);
  ASSERT_NE(file, nullptr);
  sf_close(file);
  EXPECT_EQ(info.frames, frames);
  EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  QFile::remove(saved);
}
