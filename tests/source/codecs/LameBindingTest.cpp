// The LAME binding against stand-in libraries that record every call they get: the Blade-style
// interface is called with the caller's arguments unchanged, the configuration record becomes the
// right "lame_" calls, and a library lacking an entry point is refused.
#include "source/codecs/LameBinding.h"
#include "source/codecs/Mp3EncoderBinding.h"

#include "core/files/TFileName.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace
{

class LameBindingTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_folder.isValid());
    m_log = m_folder.filePath("calls.log");
    qputenv("VARNELO_TEST_CODEC_LOG", m_log.toUtf8());
  }
  void TearDown() override
  {
    UnloadLameLibrary();
    qunsetenv("VARNELO_TEST_CODEC_LOG");
  }

  bool Bind(char const* path) { return BindLameLibraryFile(TFileName(QString::fromUtf8(path))); }

  // The calls recorded since the last look.
  QStringList TakeCalls()
  {
    QFile file(m_log);
    QStringList calls;
    if (file.open(QIODevice::ReadOnly))
      calls = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    file.remove();
    return calls;
  }

  static TLameEncoderConfig Config(uint32_t rate, int32_t mode, int32_t preset)
  {
    TLameEncoderConfig config;
    config.inSampleRate = rate;
    config.mode = mode;
    config.preset = preset;
    return config;
  }

  QTemporaryDir m_folder;
  QString m_log;
};

std::string Text(QStringList const& calls)
{
  return calls.join(" | ").toStdString();
}

QStringList Only(QStringList const& calls, QStringList const& names)
{
  QStringList kept;
  for (QString const& call : calls)
    if (names.contains(call.section(' ', 0, 0)))
      kept << call;
  return kept;
}

TEST_F(LameBindingTest, BladeInterfaceGetsEveryCallWithItsArgumentsUnchanged)
{
  ASSERT_TRUE(Bind(VARNELO_FAKE_LAME_BLADE));
  TLameEncoderConfig const config = Config(44100, 1, 0);
  uint32_t samples = 0;
  uint32_t size = 0;
  void* stream = nullptr;
  EXPECT_EQ(LameInitStream(&config, &samples, &size, &stream), 0);
  EXPECT_EQ(samples, 4242u);
  EXPECT_EQ(size, 4343u);
  int16_t const pcm[4] = {5, 6, 7, 8};
  uint8_t output[8] = {};
  uint32_t written = 0;
  // The library's own result codes come back as they are.
  EXPECT_EQ(LameEncodeChunk(stream, 4, pcm, output, &written), 17);
  EXPECT_EQ(output[0], 0x77);
  EXPECT_EQ(LameDeinitStream(stream, output, &written), 18);
  EXPECT_EQ(LameCloseStream(stream), 19);
  uint8_t version[KLameVersionRecordSize] = {};
  LameGetVersion(version);
  EXPECT_EQ(version[2], 3);
  EXPECT_EQ(version[3], 99);
  EXPECT_EQ(LameGetVbrHeaderFrame(stream, output, sizeof output), 0u);
  EXPECT_EQ(Text(TakeCalls()), Text({"beInitStream 256 44100", "beEncodeChunk 5151 4 5",
                                     "beDeinitStream 5151", "beCloseStream 5151", "beVersion"}));
}

TEST_F(LameBindingTest, LibraryLackingAnEntryPointIsRefused)
{
  EXPECT_FALSE(Bind(VARNELO_FAKE_LAME_LACKING));
  EXPECT_FALSE(IsLameLibraryBound());
  EXPECT_FALSE(Bind("/nonexistent/libmp3lame.so"));
  EXPECT_FALSE(BindLameLibraryFile(TFileName()));
}

TEST_F(LameBindingTest, VersionReadsZeroWithoutAVersionEntry)
{
  struct TCase
  {
    char const* library;
    char const* text;
  } const cases[] = {{VARNELO_FAKE_LAME_PLAIN, "3.100"}, {VARNELO_FAKE_LAME_NO_VERSION, "0.0"}};
  for (TCase const& c : cases)
  {
    ASSERT_TRUE(Bind(c.library));
    char version[128] = "x";
    char date[128] = "x";
    LameEncoderVersion(version, date);
    EXPECT_STREQ(version, c.text) << c.library;
    EXPECT_STREQ(date, "");
  }
}

// The calls that decide the encoder's rate, mode and quality, for configuration records.
TEST_F(LameBindingTest, ConfigurationBecomesLameCalls)
{
  struct TCase
  {
    char const* name;
    int32_t mode;
    int32_t preset;
    uint32_t bitRate;
    uint32_t abrBitRate;
    uint16_t quality;
    QStringList expected;
  } const cases[] = {
      {"abr preset high", 1, 11, 0, 500000, 0, {"lame_set_preset 320"}},
      {"abr preset low", 1, 11, 0, 5000, 0, {"lame_set_preset 8"}},
      {"cbr preset", 1, 12, 192, 0, 0, {"lame_set_preset 192"}},
      {"mean rate",
       1,
       0,
       0,
       128400,
       0,
       {"lame_set_mode 1", "lame_set_brate 0", "lame_set_VBR_mean_bitrate_kbps 128"}},
      {"mean rate clamped",
       1,
       0,
       0,
       500000,
       0,
       {"lame_set_mode 1", "lame_set_brate 0", "lame_set_VBR_mean_bitrate_kbps 500",
        "lame_set_VBR_mean_bitrate_kbps 320"}},
      {"quality word", 1, 0, 128, 0, 0xFA05, {"lame_set_mode 1", "lame_set_brate 128", "lame_set_quality 5"}},
      {"quality without complement", 1, 0, 128, 0, 0x0005, {"lame_set_mode 1", "lame_set_brate 128"}},
      {"mono after preset", 3, 8, 0, 0, 0, {"lame_set_preset 1002", "lame_set_mode 3"}},
      {"preset 1", 1, 1, 0, 0, 0, {"lame_set_mode 1", "lame_set_brate 0", "lame_set_quality 9"}},
      {"preset 2", 1, 2, 0, 0, 0, {"lame_set_mode 1", "lame_set_brate 0", "lame_set_quality 2"}},
      {"preset 3",
       1,
       3,
       0,
       0,
       0,
       {"lame_set_mode 1", "lame_set_brate 0", "lame_set_mode 3", "lame_set_preset 56"}},
      {"preset 4", 1, 4, 0, 0, 0, {"lame_set_mode 1", "lame_set_brate 0", "lame_set_preset 1000"}},
      {"preset 5", 1, 5, 0, 0, 0, {"lame_set_mode 1", "lame_set_brate 0", "lame_set_quality 0"}},
      {"preset 6", 1, 6, 0, 0, 0, {"lame_set_preset 1001"}},
      {"preset 7", 1, 7, 0, 0, 0, {"lame_set_preset 1004"}},
      {"preset 9", 1, 9, 0, 0, 0, {"lame_set_preset 1005"}},
      {"preset 10", 1, 10, 0, 0, 0, {"lame_set_preset 1003"}},
      {"preset 13", 1, 13, 0, 0, 0, {"lame_set_preset 1006"}},
      {"preset 14", 1, 14, 0, 0, 0, {"lame_set_preset 1007"}},
      {"preset 1000", 1, 1000, 0, 0, 0, {"lame_set_mode 3", "lame_set_preset 16"}},
      {"preset 2000", 1, 2000, 0, 0, 0, {"lame_set_mode 3", "lame_set_preset 24"}},
      {"preset 3000", 1, 3000, 0, 0, 0, {"lame_set_mode 3", "lame_set_preset 40"}},
      {"preset 4000", 1, 4000, 0, 0, 0, {"lame_set_preset 112"}},
      {"preset 5000", 1, 5000, 0, 0, 0, {"lame_set_mode 3", "lame_set_preset 56"}},
      {"preset 6000", 1, 6000, 0, 0, 0, {"lame_set_preset 112"}},
      {"preset 7000", 1, 7000, 0, 0, 0, {"lame_set_preset 112"}},
      {"preset 8000", 1, 8000, 0, 0, 0, {"lame_set_preset 160"}},
      {"preset 9000", 1, 9000, 0, 0, 0, {"lame_set_preset 192"}},
      {"preset 10000", 1, 10000, 0, 0, 0, {"lame_set_preset 256"}},
      {"unknown preset", 1, 77, 0, 0, 0, {}},
  };
  ASSERT_TRUE(Bind(VARNELO_FAKE_LAME_PLAIN));
  QStringList const decisive{"lame_set_preset", "lame_set_mode", "lame_set_brate", "lame_set_quality",
                             "lame_set_VBR_mean_bitrate_kbps"};
  for (TCase const& c : cases)
  {
    TLameEncoderConfig config = Config(44100, c.mode, c.preset);
    config.bitRate = c.bitRate;
    config.abrBitRate = c.abrBitRate;
    config.quality = c.quality;
    uint32_t samples = 0;
    uint32_t size = 0;
    void* stream = nullptr;
    EXPECT_EQ(LameInitStream(&config, &samples, &size, &stream), 0) << c.name;
    LameCloseStream(stream);
    QStringList const calls = TakeCalls();
    EXPECT_EQ(Text(Only(calls, decisive)), Text(c.expected)) << c.name;
    if (c.mode == 3)
    {
      // The mono mode wins over the preset's own choices.
      EXPECT_EQ(calls.indexOf("lame_set_num_channels 1"), calls.indexOf("lame_set_mode 3") + 1) << c.name;
      EXPECT_GT(calls.indexOf("lame_set_mode 3"), calls.indexOf("lame_set_preset 1002")) << c.name;
    }
    EXPECT_EQ(calls.first(), "lame_init");
    EXPECT_EQ(calls.last(), "lame_close");
  }
}

TEST_F(LameBindingTest, ChunkAndBufferSizesFollowTheMpegVersionAndChannels)
{
  struct TCase
  {
    uint32_t rate;
    int32_t mode;
    uint32_t samples;
    uint32_t size;
  } const cases[] = {
      {44100, 0, 2304, 8640}, {22050, 1, 1152, 7920}, {44100, 3, 1152, 8640}, {16000, 3, 576, 7920}};
  ASSERT_TRUE(Bind(VARNELO_FAKE_LAME_PLAIN));
  for (TCase const& c : cases)
  {
    TLameEncoderConfig const config = Config(c.rate, c.mode, 0);
    uint32_t samples = 0;
    uint32_t size = 0;
    void* stream = nullptr;
    EXPECT_EQ(LameInitStream(&config, &samples, &size, &stream), 0);
    EXPECT_EQ(samples, c.samples) << c.rate << " " << c.mode;
    EXPECT_EQ(size, c.size) << c.rate << " " << c.mode;
    LameCloseStream(stream);
  }
}

TEST_F(LameBindingTest, FailuresGiveTheirCodes)
{
  ASSERT_TRUE(Bind(VARNELO_FAKE_LAME_PLAIN));
  uint32_t samples = 0;
  uint32_t size = 0;
  void* stream = nullptr;
  TLameEncoderConfig config = Config(44100, 7, 0);
  EXPECT_EQ(LameInitStream(&config, &samples, &size, &stream), KLameInvalidMode);
  // The context exists already and is the caller's to close.
  ASSERT_NE(stream, nullptr);
  LameCloseStream(stream);
  config = Config(1234, 0, 0);
  stream = nullptr;
  EXPECT_EQ(LameInitStream(&config, &samples, &size, &stream), -7);
  LameCloseStream(stream);

  config = Config(44100, 0, 0);
  ASSERT_EQ(LameInitStream(&config, &samples, &size, &stream), 0);
  std::vector<int16_t> pcm(666, 1);
  std::vector<uint8_t> output(size);
  uint32_t written = 99;
  EXPECT_EQ(LameEncodeChunk(stream, 666, pcm.data(), output.data(), &written), KLameBufferTooSmall);
  EXPECT_EQ(written, 0u);
  LameCloseStream(stream);
}

TEST_F(LameBindingTest, ChunksGoToTheInterfaceOfTheirChannels)
{
  ASSERT_TRUE(Bind(VARNELO_FAKE_LAME_PLAIN));
  struct TCase
  {
    int32_t mode;
    uint32_t sampleCount;
    char const* call;
  } const cases[] = {{3, 2304, "lame_encode_buffer 1152 1 0"},
                     {3, 1000, "lame_encode_buffer 1000 1 0"},
                     {0, 2304, "lame_encode_buffer_interleaved 1152 0"}};
  for (TCase const& c : cases)
  {
    TLameEncoderConfig const config = Config(44100, c.mode, 0);
    uint32_t samples = 0;
    uint32_t size = 0;
    void* stream = nullptr;
    ASSERT_EQ(LameInitStream(&config, &samples, &size, &stream), 0);
    TakeCalls();
    std::vector<int16_t> pcm(c.sampleCount, 3);
    std::vector<uint8_t> output(8640);
    uint32_t written = 0;
    EXPECT_EQ(LameEncodeChunk(stream, c.sampleCount, pcm.data(), output.data(), &written), 0);
    EXPECT_EQ(LameDeinitStream(stream, output.data(), &written), 0);
    EXPECT_EQ(written, 3u);
    LameCloseStream(stream);
    EXPECT_EQ(Text(TakeCalls()), Text({c.call, "lame_encode_flush 0", "lame_close"}));
  }
}

// A stream that writes a VBR header is released too, and its header frame is there to be taken.
TEST_F(LameBindingTest, VbrStreamGivesItsHeaderAndIsClosed)
{
  ASSERT_TRUE(Bind(VARNELO_FAKE_LAME_PLAIN));
  for (uint8_t header : {uint8_t(1), uint8_t(0)})
  {
    TLameEncoderConfig config = Config(44100, 1, 0);
    config.enableVbr = 1;
    config.writeVbrHeader = header;
    uint32_t samples = 0;
    uint32_t size = 0;
    void* stream = nullptr;
    ASSERT_EQ(LameInitStream(&config, &samples, &size, &stream), 0);
    uint8_t output[16] = {};
    uint32_t written = 0;
    ASSERT_EQ(LameDeinitStream(stream, output, &written), 0);
    TakeCalls();
    EXPECT_EQ(LameGetVbrHeaderFrame(stream, output, sizeof output), header ? 4u : 0u);
    // A buffer too small for the frame gives nothing.
    EXPECT_EQ(LameGetVbrHeaderFrame(stream, output, 2), 0u);
    LameCloseStream(stream);
    QStringList const expected =
        header ? QStringList{"lame_get_lametag_frame 16", "lame_get_lametag_frame 2", "lame_close"}
               : QStringList{"lame_close"};
    EXPECT_EQ(Text(TakeCalls()), Text(expected));
  }
}

} // namespace
