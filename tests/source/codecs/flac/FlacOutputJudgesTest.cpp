// FLAC files written as a render writes them, through the output task's codec-module path, judged by
// the reference tools: flac -t passes, flac -d gives the source's samples exactly at 16 and 24 bits
// (cmp against sox's conversion of the source; 8 bits too) and metaflac lists the comments of the format.
#include "FlacTestSupport.h"

#include "core/files/TFileName.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/render/TFileOutputTask.h"
#include "source/render/TWrittenFileInfo.h"
#include "support/SoxRead.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
      ASSERT_TRUE(task.GetSubTask(0)->IsEncoded());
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
    TToolResult const tags = RunTool("metaflac", {"--export-tags-to=-", flac});
    EXPECT_EQ(QStringLiteral("TITLE=%1\nARTIST=Zoë Ægir\nGENRE=Test\n").arg(label),
              QString::fromUtf8(tags.out));
    TToolResult const info = RunTool(
        "metaflac", {"--show-sample-rate", "--show-channels", "--show-bps", "--show-total-samples", flac});
    EXPECT_EQ(QStringLiteral("%1\n%2\n%3\n%4\n").arg(c.rate).arg(c.channels).arg(c.bits).arg(frames),
              QString::fromUtf8(info.out));
  }
}
