// FLAC files written as a render writes them, through the output task's codec-module path, judged by
// the reference tools: flac -t passes, flac -d gives the source's samples exactly at 16 and 24 bits
// (cmp against sox's conversion of the source; 8 bits too) and metaflac lists the comments of the format.
#include "FlacTestSupport.h"

#include "core/files/TFileName.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/render/TFileOutputTask.h"
#include "source/render/TWrittenFileInfo.h"
#include "support/FileBytes.h"
#include "support/SmallTmpfs.h"
#include "support/SoxRead.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace
{
class FlacOutputJudgesTest : public testing::Test
{
protected:
  static void TearDownTestSuite()
  {
    DestroyFioPlugins();
    EndFlacLibrary();
  }
  void SetUp() override
  {
    ASSERT_TRUE(folder.isValid());
    ASSERT_NE(nullptr, FlacModule());
  }
  QString Path(QString const& name) const { return folder.filePath(name); }
  QTemporaryDir folder;
};
} // namespace

TEST_F(FlacOutputJudgesTest, RenderedFilesDecodeToTheSourceExactlyWithTheirComments)
{
  SKIP_WITHOUT_FLAC_JUDGES();
  struct TCase
  {
    int rate;
    int channels;
    int bits;
  } const cases[] = {{44100, 2, 16}, {48000, 1, 16}, {44100, 1, 24}, {48000, 2, 24}, {22050, 2, 8}};
  for (TCase const& c : cases)
  {
    QString const label = QStringLiteral("%1-%2-%3").arg(c.rate).arg(c.channels).arg(c.bits);
    SCOPED_TRACE(label.toStdString());
    QString const source = Path(label + ".wav");
    QStringList synth = {"-R",   "-n",
                         "-r",   QString::number(c.rate),
                         "-c",   QString::number(c.channels),
                         "-b",   QString::number(c.bits),
                         source, "synth",
                         "1.3",  "sine",
                         "440"};
    if (c.channels == 2)
      synth << "sine"
            << "997";
    synth << "gain"
          << "-2";
    ASSERT_EQ(0, RunTool("sox", synth).exitCode);
    std::vector<int32_t> const words = SoxWords(source);
    int const frames = int(words.size()) / c.channels;
    ASSERT_GT(frames, 28000);

    TAudioFileFormatConfig config;
    config.m_fileType = config.m_formatKind = 33;
    config.m_matchResolution = false;
    config.m_resolution = c.bits;
    config.m_channelMode = EChannelMatchInput;
    config.m_extension = "flac";
    config.m_metaDataMode = 2;
    config.SetEncoderSettings(LevelBlock(5));
    config.SetMetaData(TagBlock({{"TITLE", "%FileName1%"}, {"ARTIST", "Zoë Ægir"}, {"GENRE", "Test"}}));
    config.Refresh();
    TFileName name(Path(label + ".flac"));
    TSamplePattern const input{EFormatFloat32, c.channels, false, c.rate};
    {
      TFileOutputTask task(config, nullptr, nullptr, input, frames, &name, TFileOutputTaskOptions());
      std::vector<std::vector<float>> rows(size_t(c.channels), std::vector<float>(size_t(frames)));
      for (int i = 0; i < frames; ++i)
        for (int ch = 0; ch < c.channels; ++ch)
          rows[size_t(ch)][size_t(i)] = float(double(words[size_t(i * c.channels + ch)]) / 2147483648.0);
      // Blocks of an odd size, so the task's own blocks of 2048 frames straddle them.
      for (int done = 0; done < frames; done += 1777)
      {
        float const* pointers[2] = {rows[0].data() + done, rows[size_t(c.channels - 1)].data() + done};
        ASSERT_TRUE(task.WriteSamples(pointers, std::min(1777, frames - done)));
      }
      ASSERT_TRUE(task.Close(true, static_cast<TWrittenFileInfo*>(nullptr)));
    }
    QString const flac = name.qString();
    EXPECT_EQ(0, RunTool("flac", {"-t", "-s", flac}).exitCode);
    QString const decoded = Path(label + ".dec.raw");
    QString const reference = Path(label + ".ref.raw");
    ASSERT_EQ(0, RunTool("flac", {"-d", "-s", "-f", "--force-raw-format", "--endian=little", "--sign=signed",
                                  "-o", decoded, flac})
                     .exitCode);
    ASSERT_EQ(0, RunTool("sox", {source, "-t", "raw", "-e", "signed-integer", "-b", QString::number(c.bits),
                                 "-L", reference})
                     .exitCode);
    EXPECT_EQ(0, RunTool("cmp", {decoded, reference}).exitCode);
    EXPECT_EQ(QFile(reference).size(), QFile(decoded).size());
    TToolRun const tags = RunTool("metaflac", {"--export-tags-to=-", flac});
    EXPECT_EQ(QStringLiteral("TITLE=%1\nARTIST=Zoë Ægir\nGENRE=Test\n").arg(label),
              QString::fromUtf8(tags.out));
    TToolRun const info = RunTool(
        "metaflac", {"--show-sample-rate", "--show-channels", "--show-bps", "--show-total-samples", flac});
    EXPECT_EQ(QStringLiteral("%1\n%2\n%3\n%4\n").arg(c.rate).arg(c.channels).arg(c.bits).arg(frames),
              QString::fromUtf8(info.out));
  }
}

// A FLAC render over an existing file is written beside it: complete, the name holds a file that flac
// tests sound, titled after the name and not after the temporary file; on a disk that fills, the old
// file stays byte for byte, nothing else is left, and the failure names the output with the
// disk-space text and the system's words for the error.
TEST_F(FlacOutputJudgesTest, AnExistingFileIsReplacedOnlyByACompleteFlac)
{
  SKIP_WITHOUT_FLAC_JUDGES();
  TSmallTmpfs const disk(Path("small"), QStringLiteral("1m"));
  TAudioFileFormatConfig config;
  config.m_fileType = config.m_formatKind = 33;
  config.m_matchResolution = false;
  config.m_resolution = 16;
  config.m_channelMode = EChannelMatchInput;
  config.m_extension = "flac";
  config.m_metaDataMode = 2;
  config.SetEncoderSettings(LevelBlock(5));
  config.SetMetaData(TagBlock({{"TITLE", "%FileName1%"}}));
  config.Refresh();
  TSamplePattern const input{EFormatFloat32, 2, false, 44100};
  // Noise does not compress: 10 s are about 1.7 MB, more than the small disk holds.
  int const frames = 10 * 44100;
  std::vector<std::vector<float>> rows(2, std::vector<float>(size_t(frames)));
  uint32_t state = 12345;
  for (auto& row : rows)
    for (float& value : row)
    {
      state = state * 1664525u + 1013904223u;
      value = float(int32_t(state) >> 8) / 16777216.0f;
    }
  QByteArray const old(200000, 'o');
  for (bool const full : {false, true})
  {
    SCOPED_TRACE(full);
    if (full)
      REQUIRE_SMALL_TMPFS(disk);
    QString const where = full ? disk.GetPath() : Path("plain");
    ASSERT_TRUE(QDir().mkpath(where));
    TFileName const name(where + "/song.flac");
    WriteAll(name.qString(), old);
    QStringList failures;
    {
      TFileOutputTask task(config, nullptr, nullptr, input, full ? -1 : frames, &name,
                           TFileOutputTaskOptions());
      task.SetKeepWriteFailures(true);
      bool written = true;
      for (int done = 0; done < frames && written; done += 4096)
      {
        float const* pointers[2] = {rows[0].data() + done, rows[1].data() + done};
        written = task.WriteSamples(pointers, std::min(4096, frames - done));
      }
      EXPECT_EQ(written, !full);
      EXPECT_EQ(ReadAll(name.qString()), old) << "replaced while being written";
      EXPECT_EQ(task.Close(true, static_cast<TWrittenFileInfo*>(nullptr)), !full);
      failures = task.GetWriteFailures();
    }
    EXPECT_EQ(QDir(where).entryList(QDir::Files | QDir::Hidden), QStringList{"song.flac"});
    if (full)
    {
      EXPECT_EQ(ReadAll(name.qString()), old);
      ASSERT_EQ(failures.size(), 1);
      EXPECT_EQ(failures[0], DiskFullFailure(name.FormatForMessage(), disk.GetPath()));
    }
    else
    {
      EXPECT_TRUE(failures.isEmpty());
      EXPECT_EQ(0, RunTool("flac", {"-t", "-s", name.qString()}).exitCode);
      EXPECT_EQ(QStringLiteral("TITLE=song\n"),
                QString::fromUtf8(RunTool("metaflac", {"--export-tags-to=-", name.qString()}).out));
    }
  }
}
