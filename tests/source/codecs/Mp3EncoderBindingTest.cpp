// The MP3 encoder table: the LAME adapter's formats, settings and buffering against a stand-in
// library that records its calls, and whole encodes with the real LAME and "mpfh" that lame decodes
// back to the source; a VBR stream gets its filled header frame over its first frame.
#include "source/codecs/Mp3EncoderBinding.h"
#include "source/codecs/LameBinding.h"
#include "tests/source/codecs/Mp3Judges.h"

#include "core/files/TFileName.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <string>

namespace
{

std::string Text(QStringList const& calls)
{
  return calls.join(" | ").toStdString();
}

struct TStateCloser
{
  void operator()(void* state) const { LameEncoderClose(state); }
};
using TState = std::unique_ptr<void, TStateCloser>;

TState OpenLame(int32_t rate, int32_t channels, int32_t quality = 0, int32_t floatInput = 0)
{
  return TState(LameEncoderOpen(rate, channels, quality, floatInput));
}

// The adapter's own work, on the stand-in library (recording nothing).
class Mp3EncoderAdapterTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(BindLameLibraryFile(TFileName(QString::fromUtf8(VARNELO_FAKE_LAME_PLAIN))));
  }
  void TearDown() override { UnloadLameLibrary(); }
};

TEST_F(Mp3EncoderAdapterTest, NoStateOpensWithoutTheLibrary)
{
  UnloadLameLibrary();
  EXPECT_EQ(LameEncoderOpen(44100, 2, 0, 0), nullptr);
}

TEST_F(Mp3EncoderAdapterTest, FormatListHoldsTheRowsTheStateAllows)
{
  struct TCase
  {
    int32_t rate;
    int32_t channels;
    int32_t rows;
    int32_t lastRate;
  } const cases[] = {{44100, 2, 336, 44100},
                     {22050, 1, 70, 22050},
                     {48000, 2, 378, 48000},
                     {8000, 1, 14, 8000},
                     {7999, 2, 0, 0}};
  for (TCase const& c : cases)
  {
    TState const state = OpenLame(c.rate, c.channels);
    TMp3EncoderFormatList const* list = LameEncoderFormatList(state.get());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count, c.rows) << c.rate << " " << c.channels;
    EXPECT_EQ(LameEncoderFormatList(state.get()), list);
    for (int i = 0; i < list->count; ++i)
    {
      TMp3EncoderFormat const& row = list->rows[i];
      EXPECT_TRUE(c.channels == 2 || row.stereoMode == 1);
      EXPECT_EQ(row.channels, 2);
      EXPECT_EQ(row.vbrQuality, 0);
      EXPECT_EQ(row.bitRate % 8000, 0);
    }
    if (list->count > 0)
    {
      EXPECT_EQ(list->rows[0].sampleRate, 8000);
      EXPECT_EQ(list->rows[0].bitRate, 8000);
      EXPECT_EQ(list->rows[list->count - 1].sampleRate, c.lastRate);
      EXPECT_EQ(list->rows[list->count - 1].bitRate, c.rate >= 32000 ? 320000 : 160000);
    }
  }
}

TEST_F(Mp3EncoderAdapterTest, OpenFlagsAndFormatFillTheConfiguration)
{
  TState const high = OpenLame(44100, 2, 2);
  TLameEncoderConfig const& config = *LameEncoderConfigOf(high.get());
  EXPECT_EQ(config.configKind, 256u);
  EXPECT_EQ(config.structVersion, 1u);
  EXPECT_EQ(config.structSize, 312u);
  EXPECT_EQ(config.inSampleRate, 44100u);
  EXPECT_EQ(config.preset, 2);
  EXPECT_EQ(config.mpegVersion, 1u);
  EXPECT_EQ(LameEncoderConfigOf(OpenLame(44100, 2, 1).get())->preset, 0);
  EXPECT_EQ(static_cast<void*>(LameEncoderOptions(high.get())), high.get());

  struct TFlagsCase
  {
    int32_t channels;
    TMp3EncoderOptions options;
    int32_t mode;
  };
  TMp3EncoderOptions intensity;
  intensity.intensityStereo = 1;
  TMp3EncoderOptions second;
  second.stereoOption2 = 1;
  TMp3EncoderOptions third;
  third.stereoOption3 = 1;
  third.checksum = 1;
  third.privateBit = 1;
  third.copyright = 1;
  third.original = 1;
  TFlagsCase const flagsCases[] = {
      {1, intensity, 3}, {2, intensity, 1}, {2, second, 1}, {2, third, 1}, {2, TMp3EncoderOptions(), 0}};
  for (TFlagsCase const& c : flagsCases)
  {
    TState const state = OpenLame(44100, c.channels);
    EXPECT_EQ(LameEncoderSetFlags(state.get(), &c.options, 1), 1);
    TLameEncoderConfig const& flags = *LameEncoderConfigOf(state.get());
    EXPECT_EQ(flags.mode, c.mode);
    EXPECT_EQ(flags.maxBitRate, 320u);
    EXPECT_EQ(flags.noReservoir, 1);
    EXPECT_EQ(flags.writeVbrHeader, 0);
    EXPECT_EQ(flags.vbrMethod, 0);
    EXPECT_EQ(flags.crc, c.options.checksum);
    EXPECT_EQ(flags.privateBit, c.options.privateBit);
    EXPECT_EQ(flags.copyright, c.options.copyright);
    EXPECT_EQ(flags.original, c.options.original);
  }

  struct TFormatCase
  {
    int32_t channels;
    TMp3EncoderFormat format;
    uint8_t vbr;
    int32_t vbrQuality;
    uint32_t bitRate;
    int32_t mode; // after flags that chose stereo (or mono for one channel)
  } const formatCases[] = {
      {2, {44100, 2, 2, 0, 100}, 1, 0, 128, 0},    {2, {44100, 2, 2, 0, 40}, 1, 6, 64, 0},
      {2, {44100, 3, 2, 0, 50}, 1, 5, 128, 1},     {2, {32000, 4, 2, 192000, 0}, 0, 0, 192, 2},
      {2, {44100, 1, 2, 128000, 0}, 0, 0, 128, 3}, {1, {22050, 4, 2, 64000, 0}, 0, 0, 64, 3},
  };
  for (TFormatCase const& c : formatCases)
  {
    TState const state = OpenLame(44100, c.channels);
    TMp3EncoderOptions const none;
    LameEncoderSetFlags(state.get(), &none, 0);
    EXPECT_EQ(LameEncoderSetFormat(state.get(), &c.format), 1);
    TLameEncoderConfig const& format = *LameEncoderConfigOf(state.get());
    EXPECT_EQ(format.outSampleRate, static_cast<uint32_t>(c.format.sampleRate));
    EXPECT_EQ(format.enableVbr, c.vbr);
    // Constant rate too: the Info frame carries the delay and padding.
    EXPECT_EQ(format.writeVbrHeader, 1);
    EXPECT_EQ(format.vbrQuality, c.vbrQuality) << c.format.vbrQuality;
    EXPECT_EQ(format.bitRate, c.bitRate) << c.format.vbrQuality;
    EXPECT_EQ(format.mode, c.mode) << c.format.stereoMode;
  }
  EXPECT_EQ(LameEncoderNoOp(), 0);
}

class Mp3EncoderRecordingTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_folder.isValid());
    m_log = m_folder.filePath("calls.log");
    qputenv("VARNELO_TEST_CODEC_LOG", m_log.toUtf8());
    ASSERT_TRUE(BindLameLibraryFile(TFileName(QString::fromUtf8(VARNELO_FAKE_LAME_PLAIN))));
  }
  void TearDown() override
  {
    UnloadLameLibrary();
    qunsetenv("VARNELO_TEST_CODEC_LOG");
  }
  QStringList TakeCalls()
  {
    QFile file(m_log);
    QStringList calls;
    if (file.open(QIODevice::ReadOnly))
      calls = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    file.remove();
    return calls;
  }
  // A 44100 Hz state of the channels in the stereo mode, initialised.
  TState Open(int32_t channels, int32_t stereoMode, int32_t vbrQuality = 0, int32_t floatInput = 0)
  {
    TState state = OpenLame(44100, channels, 0, floatInput);
    TMp3EncoderOptions const none;
    LameEncoderSetFlags(state.get(), &none, 0);
    TMp3EncoderFormat const format{44100, stereoMode, 2, vbrQuality ? 0 : 128000, vbrQuality};
    LameEncoderSetFormat(state.get(), &format);
    EXPECT_GT(LameEncoderFinishInit(state.get()), 0);
    TakeCalls();
    return state;
  }

  QTemporaryDir m_folder;
  QString m_log;
};

TEST_F(Mp3EncoderRecordingTest, StereoInputInMonoModeIsAveragedAndCountedWhole)
{
  struct TCase
  {
    int32_t floatInput;
    float left;
    float right;
    uint8_t expected; // the low byte of the averaged 16-bit sample
  } const cases[] = {{0, 10, 21, 15}, {0, -3, 0, 0xFF}, {1, 100.5f, 200.25f, 150}};
  for (TCase const& c : cases)
  {
    TState const state = Open(2, 1, 0, c.floatInput);
    int const bytesPerSample = c.floatInput ? 4 : 2;
    // One mono chunk of 1152 samples from 1152 stereo frames.
    std::vector<int16_t> shorts;
    std::vector<float> floats;
    for (int k = 0; k < 1152; ++k)
    {
      shorts.insert(shorts.end(), {static_cast<int16_t>(c.left), static_cast<int16_t>(c.right)});
      floats.insert(floats.end(), {c.left, c.right});
    }
    void const* input = c.floatInput ? static_cast<void const*>(floats.data()) : shorts.data();
    int32_t const byteCount = 2304 * bytesPerSample;
    std::vector<uint8_t> output(16384);
    int32_t consumed = 0;
    int32_t const produced = LameEncoderEncode(state.get(), input, byteCount, &consumed, output.data(), 0);
    EXPECT_EQ(consumed, byteCount);
    ASSERT_EQ(produced, 1152);
    EXPECT_TRUE(
        std::all_of(output.begin(), output.begin() + produced, [&](uint8_t b) { return b == c.expected; }));
    EXPECT_EQ(Text(TakeCalls()), "lame_encode_buffer 1152 1 0");
  }
}

TEST_F(Mp3EncoderRecordingTest, DrainEncodesTheRestOnceAndCloseReleasesTheStream)
{
  TState state = Open(2, 2);
  std::vector<int16_t> const pcm(1000, 7);
  std::vector<uint8_t> output(16384);
  int32_t consumed = 0;
  // Less than a chunk: kept for later.
  EXPECT_EQ(LameEncoderEncode(state.get(), pcm.data(), 2000, &consumed, output.data(), 0), 0);
  EXPECT_EQ(consumed, 2000);
  EXPECT_EQ(LameEncoderEncode(state.get(), nullptr, 0, &consumed, output.data(), 0), 500 + 3);
  EXPECT_EQ(consumed, 0);
  EXPECT_EQ(output[500], 0xEE);
  EXPECT_EQ(LameEncoderEncode(state.get(), nullptr, 0, &consumed, output.data(), 0), 0);
  EXPECT_EQ(Text(TakeCalls()), "lame_encode_buffer_interleaved 500 0 | lame_encode_flush 0");
  // A buffer that says it is too small is not overrun.
  TState const other = Open(2, 2);
  EXPECT_EQ(LameEncoderEncode(other.get(), pcm.data(), 2000, &consumed, output.data(), 0), 0);
  EXPECT_EQ(LameEncoderEncode(other.get(), nullptr, 0, &consumed, output.data(), 100), -1);
  TakeCalls();
  state.reset();
  EXPECT_EQ(Text(TakeCalls()), "lame_close");
}

TEST_F(Mp3EncoderRecordingTest, VbrHeaderFrameComesAfterTheDrainAndTheStreamIsClosed)
{
  TState state = Open(2, 2, 80);
  uint8_t frame[64] = {};
  EXPECT_EQ(LameEncoderVbrHeader(state.get(), frame, sizeof frame), 0);
  std::vector<uint8_t> output(16384);
  int32_t consumed = 0;
  LameEncoderEncode(state.get(), nullptr, 0, &consumed, output.data(), 0);
  EXPECT_EQ(LameEncoderVbrHeader(state.get(), frame, sizeof frame), 4);
  EXPECT_EQ(std::string(reinterpret_cast<char const*>(frame), 4), "TAGF");
  state.reset();
  EXPECT_EQ(Text(TakeCalls()), "lame_encode_flush 0 | lame_get_lametag_frame 64 | lame_close");
  // Closed without a drain, it is flushed and released all the same.
  state = Open(2, 2, 80);
  state.reset();
  EXPECT_EQ(Text(TakeCalls()), "lame_encode_flush 0 | lame_close");
}

// Whole encodes with the real libraries, judged by lame's decoder.
class Mp3EncoderRealTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    if (!HasTool("lame"))
      GTEST_SKIP() << "skipped: package lame missing";
    ASSERT_TRUE(m_folder.isValid());
  }
  void TearDown() override { UnloadLameLibrary(); }

  // Writes the stream with its header frame over the first frame; gives lame's decoding of it.
  std::vector<float> Judge(QByteArray stream, QByteArray const& header, int* channels)
  {
    if (!header.isEmpty())
    {
      // The reserved first frame is exactly as long as the header frame that replaces it.
      EXPECT_EQ(uint8_t(stream[0]), 0xFF);
      EXPECT_TRUE(header.contains("Xing") || header.contains("Info"));
      stream.replace(0, header.size(), header);
    }
    QString const mp3 = m_folder.filePath("x.mp3");
    QFile file(mp3);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(stream);
    file.close();
    return DecodeWithLame(mp3, m_folder.filePath("judge.wav"), channels);
  }

  QTemporaryDir m_folder;
};

// The best correlation of channel 0 over the shifts an encoder's delay can make.
double BestCorrelation(std::vector<float> const& source, std::vector<float> const& decoded, int channels)
{
  std::vector<float> const window(source.begin(),
                                  source.begin() + std::min<size_t>(source.size(), 8192 * channels));
  double best = 0;
  for (int64_t offset = 0; offset <= 2600; ++offset)
    best = std::max(best, Correlation(window, decoded, channels, 0, offset));
  return best;
}

TEST_F(Mp3EncoderRealTest, LameAdapterWritesWhatLameDecodes)
{
  ASSERT_TRUE(BindLameLibraryFile(TFileName(QStringLiteral("libmp3lame.so.0"))));
  struct TCase
  {
    char const* name;
    int32_t channels;
    TMp3EncoderFormat format;
    bool omitHeader;
  } const cases[] = {{"cbr", 2, {44100, 2, 2, 128000, 0}, false},
                     {"vbr", 2, {44100, 3, 2, 0, 80}, false},
                     {"mono from stereo", 2, {44100, 1, 2, 96000, 0}, false},
                     {"cbr without header", 2, {44100, 2, 2, 128000, 0}, true}};
  int const rate = 44100;
  int64_t const frames = rate * 2;
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    std::vector<float> const source = TestToneSamples(rate, c.channels, frames);
    std::vector<int16_t> const pcm = ToSamples16(source);
    TState const state = OpenLame(rate, c.channels, 1);
    TMp3EncoderOptions const none;
    LameEncoderSetFlags(state.get(), &none, 0);
    LameEncoderSetFormat(state.get(), &c.format);
    if (c.omitHeader)
      LameEncoderOmitVbrHeader(state.get());
    int32_t const size = LameEncoderFinishInit(state.get());
    ASSERT_GT(size, 0);
    std::vector<uint8_t> output(static_cast<size_t>(size));
    QByteArray stream;
    int64_t position = 0;
    int64_t const total = static_cast<int64_t>(pcm.size()) * 2;
    while (position < total)
    {
      int32_t const bytes = static_cast<int32_t>(std::min<int64_t>(total - position, 8192));
      int32_t consumed = 0;
      int32_t const produced =
          LameEncoderEncode(state.get(), reinterpret_cast<char const*>(pcm.data()) + position, bytes,
                            &consumed, output.data(), size);
      ASSERT_GE(produced, 0);
      ASSERT_GT(consumed, 0);
      position += consumed;
      stream.append(reinterpret_cast<char const*>(output.data()), produced);
    }
    int32_t consumed = 0;
    int32_t const last = LameEncoderEncode(state.get(), nullptr, 0, &consumed, output.data(), size);
    ASSERT_GT(last, 0);
    stream.append(reinterpret_cast<char const*>(output.data()), last);
    uint8_t frame[4096];
    int32_t const headerSize = LameEncoderVbrHeader(state.get(), frame, sizeof frame);
    EXPECT_EQ(headerSize > 0, !c.omitHeader);
    int channels = 0;
    std::vector<float> const decoded =
        Judge(stream, QByteArray(reinterpret_cast<char const*>(frame), std::max(headerSize, 0)), &channels);
    ASSERT_FALSE(decoded.empty());
    EXPECT_EQ(channels, c.format.stereoMode == 1 ? 1 : 2);
    int64_t const decodedFrames = static_cast<int64_t>(decoded.size()) / channels;
    // Mono from stereo holds the average of the two channels.
    std::vector<float> judged = source;
    if (channels == 1)
    {
      judged.resize(source.size() / 2);
      for (size_t k = 0; k < judged.size(); ++k)
        judged[k] = (source[2 * k] + source[2 * k + 1]) * 0.5f;
    }
    if (headerSize > 0)
    {
      // The filled header tells the decoder the delay and padding: the source's length exactly.
      EXPECT_EQ(decodedFrames, frames);
      EXPECT_GT(Correlation(judged, decoded, channels, 0, 0), 0.99);
    }
    else
    {
      EXPECT_GE(decodedFrames, frames);
      EXPECT_LE(decodedFrames, frames + 1152 + 2 * 1152);
      EXPECT_GT(BestCorrelation(judged, decoded, channels), 0.99);
    }
  }
}

TEST_F(Mp3EncoderRealTest, MpfhEncoderWritesWhatLameDecodes)
{
  ASSERT_TRUE(BindMp3EncoderLibrary());
  ASSERT_NE(g_mpfhEncoder.Mp3EncOpen2, nullptr);
  char version[128] = {};
  char date[128] = {};
  g_mpfhEncoder.GetMp3EncoderVersion2(version, date);
  EXPECT_STREQ(version, "01.00.0000");
  struct TCase
  {
    char const* name;
    int32_t rate;
    int32_t channels;
    int32_t bitRate;
    int32_t vbrQuality;
    bool omitHeader;
  } const cases[] = {{"cbr stereo", 44100, 2, 128000, 0, false},
                     {"vbr stereo", 44100, 2, 0, 70, false},
                     {"cbr mono", 22050, 1, 64000, 0, false},
                     {"cbr without header", 44100, 2, 192000, 0, true}};
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    int64_t const frames = c.rate * 2;
    std::vector<float> const source = TestToneSamples(c.rate, c.channels, frames);
    void* encoder = g_mpfhEncoder.Mp3EncOpen2(c.rate, c.bitRate, c.channels, 1, c.vbrQuality);
    ASSERT_NE(encoder, nullptr);
    if (c.omitHeader)
    {
      ASSERT_NE(g_mpfhEncoder.Mp3EncOmitVbrHeader2, nullptr);
      g_mpfhEncoder.Mp3EncOmitVbrHeader2(encoder);
    }
    int32_t rate = c.rate;
    int32_t channels = c.channels;
    int32_t const size = g_mpfhEncoder.Mp3FinalizeInitEncoding2(encoder, &rate, &channels);
    ASSERT_GT(size, 0);
    EXPECT_EQ(rate, c.rate);
    EXPECT_EQ(channels, c.channels);
    std::vector<uint8_t> output(static_cast<size_t>(size));
    QByteArray stream;
    int32_t position = 0;
    auto const total = static_cast<int32_t>(source.size());
    while (position < total)
    {
      int32_t consumed = 0;
      int32_t const produced =
          g_mpfhEncoder.Mp3EncEncode2(encoder, source.data() + position, std::min(total - position, 4096),
                                      &consumed, output.data(), size);
      ASSERT_GE(produced, 0);
      ASSERT_GT(consumed, 0);
      position += consumed;
      stream.append(reinterpret_cast<char const*>(output.data()), produced);
    }
    int32_t consumed = 0;
    int32_t const last = g_mpfhEncoder.Mp3EncEncode2(encoder, nullptr, 0, &consumed, output.data(), size);
    ASSERT_GE(last, 0);
    stream.append(reinterpret_cast<char const*>(output.data()), last);
    EXPECT_EQ(g_mpfhEncoder.Mp3EncEncode2(encoder, nullptr, 0, &consumed, output.data(), size), 0);
    uint8_t frame[4096];
    int32_t const headerSize = g_mpfhEncoder.Mp3EncGetVbrHeader2(encoder, frame, sizeof frame);
    g_mpfhEncoder.Mp3EncClose2(encoder);
    EXPECT_EQ(headerSize > 0, !c.omitHeader);
    int judged = 0;
    std::vector<float> const decoded =
        Judge(stream, QByteArray(reinterpret_cast<char const*>(frame), std::max(headerSize, 0)), &judged);
    ASSERT_EQ(judged, c.channels);
    int64_t const decodedFrames = static_cast<int64_t>(decoded.size()) / judged;
    if (headerSize > 0)
    {
      EXPECT_EQ(decodedFrames, frames);
      EXPECT_GT(Correlation(source, decoded, c.channels, 0, 0), 0.99);
    }
    else
    {
      EXPECT_GE(decodedFrames, frames);
      EXPECT_LE(decodedFrames, frames + 3 * 1152);
      EXPECT_GT(BestCorrelation(source, decoded, judged), 0.99);
    }
  }
  TMp3EncoderFormatList const* formats = g_mpfhEncoder.Mp3EncGetSupportedFormatList2();
  ASSERT_NE(formats, nullptr);
  EXPECT_EQ(formats->count, KMp3EncoderFormatCount);
  EXPECT_EQ(g_mpfhEncoder.Mp3EncGetVBRIndexTable2()[0], 10);
}

TEST(Mp3EncoderLibrariesTest, LibraryPlacesFollowTheSearchOrder)
{
  TFileName mpfh;
  Mp3EncoderLibraryPath(mpfh);
  EXPECT_TRUE(mpfh.qString().endsWith("/System/libmpfh.so")) << mpfh.qString().toStdString();
  EXPECT_TRUE(QFileInfo::exists(mpfh.qString()));
  TFileName lame;
  FindLameLibrary(lame);
  TFileName const local = TFileName::CreateApplicationRelative("System/libmp3lame.so");
  if (QFileInfo::exists(local.qString()))
    EXPECT_EQ(lame.qString(), local.qString());
  else if (QFileInfo::exists("/usr/local/lib/libmp3lame.so.0"))
    EXPECT_EQ(lame.qString(), "/usr/local/lib/libmp3lame.so.0");
  else
    EXPECT_EQ(lame.qString(), "libmp3lame.so.0");
  EXPECT_EQ(IsLameAvailable(), !lame.qString().isEmpty());
}

} // namespace
