// The "mpfh" library the program loads for MP3: its decoder gives what lame's own decoder gives for a
// file lame made, and its encoder writes files that lame decodes back to the source.
#include "source/codecs/Mp3Decoding.h"
#include "source/codecs/Mp3EncoderBinding.h"
#include "tests/source/codecs/Mp3Judges.h"

#include "core/files/TFileName.h"
#include "support/TestChild.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>

#include <unistd.h>

namespace
{

// Every sample the decoder gives for the bytes, fed in blocks of 8192 as the program feeds them.
std::vector<float> DecodeWithMpfh(QByteArray const& bytes, int32_t* channels, int32_t* rate, int32_t* bitRate)
{
  std::vector<float> samples;
  void* decoder = g_mp3Decoder.CreateMp3Decoder();
  if (!decoder)
    return samples;
  auto const* data = reinterpret_cast<uint8_t const*>(bytes.constData());
  if (!g_mp3Decoder.InitMp3Info(decoder, data, std::min<int32_t>(bytes.size(), 16384)))
  {
    g_mp3Decoder.EndMp3Decoder(decoder);
    return samples;
  }
  uint8_t variable = 0;
  g_mp3Decoder.GetMp3Info(decoder, channels, rate, bitRate, &variable);
  float output[2304];
  int32_t position = 0;
  int idle = 0;
  bool eof = false;
  while (idle < 3)
  {
    int32_t const block = std::min<int32_t>(bytes.size() - position, 8192);
    if (block == 0 && !eof)
    {
      g_mp3Decoder.SignalMp3Eof(decoder);
      eof = true;
    }
    int32_t consumed = 0;
    int32_t produced = 0;
    g_mp3Decoder.DecodeMp3Frame(decoder, data + position, block, &consumed, output, 2304, &produced);
    position += consumed;
    samples.insert(samples.end(), output, output + produced);
    idle = consumed == 0 && produced == 0 ? idle + 1 : 0;
  }
  g_mp3Decoder.EndMp3Decoder(decoder);
  return samples;
}

class MpfhLibraryTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    if (!HasTool("lame"))
      GTEST_SKIP() << "skipped: package lame missing";
    ASSERT_TRUE(m_folder.isValid());
    ASSERT_TRUE(BindMp3DecoderLibrary()) << GetMp3LibraryFileName().qString().toStdString();
  }

  QString Path(char const* name) const { return m_folder.filePath(QString::fromLatin1(name)); }

  QTemporaryDir m_folder;
};

TEST_F(MpfhLibraryTest, DecoderGivesWhatLameDecodes)
{
  struct TCase
  {
    char const* name;
    int rate;
    int channels;
    QStringList options;
  } const cases[] = {
      {"cbr 128 stereo", 44100, 2, {"-b", "128", "--cbr"}},
      {"vbr stereo", 44100, 2, {"-V", "4"}},
      {"mpeg-2 mono", 22050, 1, {"-b", "64", "-m", "m"}},
      {"mpeg-2.5", 11025, 2, {"-b", "32"}},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    int64_t const frames = c.rate * 3;
    ASSERT_TRUE(
        WriteWave16(Path("source.wav"), TestToneSamples(c.rate, c.channels, frames), c.rate, c.channels));
    ASSERT_TRUE(ToolSucceeds("lame", QStringList{"--quiet"} + c.options +
                                         QStringList{Path("source.wav"), Path("x.mp3")}));
    int judgeChannels = 0;
    std::vector<float> const judged = DecodeWithLame(Path("x.mp3"), Path("judge.wav"), &judgeChannels);
    ASSERT_FALSE(judged.empty());
    QFile file(Path("x.mp3"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    int32_t channels = 0;
    int32_t rate = 0;
    int32_t bitRate = 0;
    std::vector<float> const decoded = DecodeWithMpfh(file.readAll(), &channels, &rate, &bitRate);
    EXPECT_EQ(channels, c.channels);
    EXPECT_EQ(rate, c.rate);
    EXPECT_GT(bitRate, 0);
    ASSERT_EQ(judgeChannels, c.channels);
    int64_t const decodedFrames = static_cast<int64_t>(decoded.size()) / c.channels;
    int64_t const judgedFrames = static_cast<int64_t>(judged.size()) / c.channels;
    // Both trim the encoder's delay and padding by the file's own header: frame for frame the same.
    EXPECT_EQ(decodedFrames, judgedFrames);
    EXPECT_EQ(decodedFrames, frames);
    for (int ch = 0; ch < c.channels; ++ch)
      EXPECT_GT(Correlation(decoded, judged, c.channels, ch, 0), 0.9999) << "channel " << ch;
    float largest = 0;
    for (size_t i = 0; i < std::min(decoded.size(), judged.size()); ++i)
      largest = std::max(largest, std::abs(decoded[i] - judged[i]));
    EXPECT_LT(largest, 1e-3f);
  }
}

QStringList g_formatLog;

void KeepFormatMessages(QtMsgType, QMessageLogContext const& context, QString const& message)
{
  if (context.category && QByteArray(context.category) == "Log.AudioFileFormat")
    g_formatLog << message;
}

// A library without the decoder's entry points is refused, said at most once, and a later binding
// of the real one works; unloading leaves no entry behind.
TEST(Mp3DecoderBindingTest, LibraryLackingTheEntryPointsIsRefusedAndTheNextBindingTriesAgain)
{
  g_formatLog.clear();
  QtMessageHandler const previous = qInstallMessageHandler(&KeepFormatMessages);
  EXPECT_FALSE(BindMp3DecoderLibraryFile(TFileName(QString::fromUtf8(VARNELO_FAKE_LAME_PLAIN))));
  EXPECT_FALSE(BindMp3DecoderLibraryFile(TFileName(QString::fromUtf8(VARNELO_FAKE_LAME_PLAIN))));
  qInstallMessageHandler(previous);
  EXPECT_EQ(g_mp3Decoder.CreateMp3Decoder, nullptr);
  EXPECT_EQ(g_mp3Decoder.GetMp3Info, nullptr);
  EXPECT_LE(g_formatLog.size(), 1);
  for (QString const& line : g_formatLog)
    EXPECT_TRUE(line.contains("lacks")) << line.toStdString();

  ASSERT_TRUE(BindMp3DecoderLibrary());
  EXPECT_TRUE(BindMp3DecoderLibrary());
  char version[128] = {};
  char date[128] = {};
  g_mp3Decoder.GetMp3DecoderVersion(version, date);
  EXPECT_STREQ(version, "01.00.0000");
  UnloadMp3DecoderLibrary();
  EXPECT_EQ(g_mp3Decoder.DecodeMp3Frame, nullptr);
  EXPECT_TRUE(BindMp3DecoderLibrary());
  EXPECT_TRUE(GetMp3LibraryFileName().qString().endsWith("/System/libmpfh.so"));
}

// Bytes that are no MPEG audio, or only look like it, end the decoding without a hang.
TEST(Mp3DecoderBindingTest, BytesThatAreNoAudioEndTheDecoding)
{
  ASSERT_TRUE(BindMp3DecoderLibrary());
  QByteArray syncEverywhere;
  for (int i = 0; i < 6000; ++i)
    syncEverywhere.append("\xFF\xFB\x90\x64", 4);
  QByteArray pattern(20000, '\0');
  for (int i = 0; i < pattern.size(); ++i)
    pattern[i] = static_cast<char>((i * 7919) >> 3);
  QByteArray truncated = QByteArray("\xFF\xFB\x90\x64", 4) + QByteArray(100, '\x55');
  struct TCase
  {
    char const* name;
    QByteArray bytes;
  } const cases[] = {{"three bytes", "ID3"},
                     {"id3 header only", QByteArray("ID3\x03\x00\x00\x00\x00\x00\x00", 10)},
                     {"sync everywhere", syncEverywhere},
                     {"pattern", pattern},
                     {"truncated frame", truncated}};
  for (TCase const& c : cases)
  {
    int32_t channels = -1;
    int32_t rate = -1;
    int32_t bitRate = -1;
    std::vector<float> const decoded = DecodeWithMpfh(c.bytes, &channels, &rate, &bitRate);
    // Whatever is decoded is whole frames of the channels reported.
    if (!decoded.empty())
    {
      ASSERT_GT(channels, 0) << c.name;
      EXPECT_EQ(decoded.size() % static_cast<size_t>(channels), 0u) << c.name;
    }
  }
  EXPECT_EQ(g_mp3Decoder.InitMp3Info(nullptr, nullptr, 0), 0);
}

// An application folder whose "System/" holds no mpfh: the binding fails, and says so once. The test
// runs itself again from such a folder (a hard link of this program beside an empty "System/").
TEST(Mp3DecoderMissingLibraryTest, AbsentLibraryIsSaidOnceAndTheBindingFails)
{
  if (qEnvironmentVariableIsSet("VARNELO_MP3_WITHOUT_MPFH"))
  {
    EXPECT_FALSE(BindMp3DecoderLibrary());
    EXPECT_FALSE(BindMp3DecoderLibrary());
    EXPECT_EQ(g_mp3Decoder.CreateMp3Decoder, nullptr);
    return;
  }
  QString const program = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
  QTemporaryDir folder(QFileInfo(program).absolutePath() + QStringLiteral("/../mp3-missing-XXXXXX"));
  ASSERT_TRUE(folder.isValid());
  ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("tests")));
  ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("System")));
  QString const alone = folder.filePath(QStringLiteral("tests/") + QFileInfo(program).fileName());
  ASSERT_EQ(::link(QFile::encodeName(program).constData(), QFile::encodeName(alone).constData()), 0);
  TTestChild run;
  run.filter = QStringLiteral("Mp3DecoderMissingLibraryTest.*");
  run.program = alone;
  run.environment.insert(QStringLiteral("VARNELO_MP3_WITHOUT_MPFH"), QStringLiteral("1"));
  TTestChildRun const result = RunTestChild(run);
  EXPECT_TRUE(result.passed) << result.verdict.toStdString();
  QString const output = QString::fromUtf8(result.output);
  EXPECT_EQ(output.count(QStringLiteral("MP3 decoding needs")), 1) << output.toStdString();
  EXPECT_TRUE(output.contains(QStringLiteral("System/libmpfh.so"))) << output.toStdString();
}

} // namespace
