// The WavPack module against the reference tools: files it writes decode with wvunpack to the very
// samples written, files wavpack makes read here to the samples sox made, and damaged files end
// their reading without a read past the file or a hang.
#include "source/codecs/wavpack/WavPackModule.h"

#include "../../audiofile/WaveTestSupport.h"
#include "source/audiofile/AudioFileDecoding.h"
#include "source/audiofile/FioPlugins.h"
#include "source/audiofile/TAudioFile.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/render/TFileOutputTask.h"
#include "support/TScopedTempFolder.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sndfile.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
bool HaveTools()
{
  return !QStandardPaths::findExecutable(QStringLiteral("wavpack")).isEmpty() &&
         !QStandardPaths::findExecutable(QStringLiteral("wvunpack")).isEmpty() &&
         !QStandardPaths::findExecutable(QStringLiteral("sox")).isEmpty();
}

#define REQUIRE_TOOLS()                                                                                      \
  if (!HaveTools())                                                                                          \
  GTEST_SKIP() << "skipped: package wavpack missing"

// The samples of a file as libsndfile reads them: ints for PCM, float bits for float files.
std::vector<int32_t> ReadInts(QString const& path, SF_INFO* info = nullptr)
{
  SF_INFO local = {};
  SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &local);
  if (!file)
    return {};
  std::vector<int32_t> out(size_t(local.frames * local.channels));
  if ((local.format & SF_FORMAT_SUBMASK) == SF_FORMAT_FLOAT)
  {
    std::vector<float> floats(out.size());
    sf_readf_float(file, floats.data(), local.frames);
    std::memcpy(out.data(), floats.data(), out.size() * 4);
  }
  else
    sf_readf_int(file, out.data(), local.frames);
  sf_close(file);
  if (info)
    *info = local;
  return out;
}

// Float samples that every depth holds exactly: multiples of 1/128 below full scale, different per
// channel and frame.
std::vector<std::vector<float>> Signal(int channels, int frames)
{
  std::vector<std::vector<float>> rows(size_t(channels), std::vector<float>(static_cast<size_t>(frames)));
  for (int c = 0; c < channels; ++c)
    for (int i = 0; i < frames; ++i)
      rows[size_t(c)][size_t(i)] = float((i * (c + 3) + 7 * c) % 255 - 127) / 128.0f;
  return rows;
}

class WavPackModuleTest : public testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    if (!FindFioPlugin(EFileTypeWavPack))
      RegisterWavPackPlugin();
  }

  // Writes the signal through the output task in the module's format at that resolution.
  bool WriteThroughTask(QString const& path, int resolution, int channels, int frames, int level)
  {
    TAudioFileFormatConfig config;
    config.m_fileType = config.m_formatKind = EFileTypeWavPack;
    config.m_matchResolution = false;
    config.m_resolution = resolution;
    // Six channels match the input, which keeps them all.
    config.m_channelMode = channels == 2 ? EChannelStereo : EChannelMatchInput;
    config.m_extension = "wv";
    config.SetEncoderSettings(QByteArray(reinterpret_cast<char const*>(&level), 4));
    config.Refresh();
    TFileName name(path);
    TSamplePattern const input{EFormatFloat32, channels, false, 44100};
    TFileOutputTask task(config, nullptr, nullptr, input, frames, &name, TFileOutputTaskOptions());
    std::vector<std::vector<float>> const rows = Signal(channels, frames);
    for (int done = 0; done < frames; done += 1000)
    {
      std::vector<float const*> pointers;
      for (auto const& row : rows)
        pointers.push_back(row.data() + done);
      if (!task.WriteSamples(pointers.data(), std::min(1000, frames - done)))
        return false;
    }
    return task.Close(true, static_cast<TWrittenFileInfo*>(nullptr));
  }

  // Every frame the module delivers for the file, in the file's resolution.
  QByteArray ReadAll(QString const& path, TFIO_FileProperties& properties, int chunk = 1000,
                     double* lastProgress = nullptr)
  {
    QByteArray const utf8 = path.toUtf8();
    void* name = const_cast<char*>(utf8.constData());
    if (WavPackGetProperties(name, &properties, nullptr) != 0)
      return QByteArray("failed");
    void* state = WavPackOpenInput(name, &properties, 0);
    if (!state)
      return QByteArray("failed");
    int const frameBytes = properties.channels * std::abs(properties.resolution) / 8;
    QByteArray out;
    std::vector<char> buffer(size_t(chunk * frameBytes));
    double progress = 0;
    // A reader that never ends would fail here rather than hang.
    for (int guard = 0; guard < 100000; ++guard)
    {
      int32_t const got = WavPackRead(state, buffer.data(), uint32_t(chunk), &progress, 0);
      EXPECT_GE(got, 0);
      EXPECT_LE(got, chunk);
      if (got <= 0)
        break;
      out.append(buffer.data(), got * frameBytes);
    }
    WavPackCloseInput(state);
    if (lastProgress)
      *lastProgress = progress;
    return out;
  }

  QTemporaryDir folder;
};
} // namespace

// The probe looks at the bytes, never at the name.
TEST_F(WavPackModuleTest, ProbeLooksAtTheMagicWordOnly)
{
  struct TCase
  {
    char const* head;
    uint32_t size;
    char const* extension;
    int32_t claimed;
  } const cases[] = {{"wvpk\x20\0\0\0", 8, "dat", 1}, {"RIFF\0\0\0\0", 8, "wv", 0}, {"wvp", 3, "wv", 0}};
  for (TCase const& c : cases)
    EXPECT_EQ(WavPackProbe(nullptr, c.head, c.size, c.extension), c.claimed) << c.head;
}

// Files written through the output task at each depth decode with wvunpack to exactly the samples
// handed in; the first block carries the real length; mono and stereo get their channel masks, six channels
// none.
TEST_F(WavPackModuleTest, WrittenFilesDecodeExactlyWithWvunpack)
{
  REQUIRE_TOOLS();
  struct TCase
  {
    int resolution;
    int channels;
    int level;
    char const* layout;
  } const cases[] = {{8, 2, 0, "2 (stereo)"},
                     {16, 1, 1, "1 (mono)"},
                     {24, 2, 2, "2 (stereo)"},
                     {-32, 2, 1, "2 (stereo)"},
                     {16, 6, 1, "6 (unassigned speakers)"}};
  int const frames = 44100 + 321;
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.resolution);
    QString const path =
        folder.filePath(QStringLiteral("out%1-%2.wv").arg(c.resolution + 100).arg(c.channels));
    ASSERT_TRUE(WriteThroughTask(path, c.resolution, c.channels, frames, c.level));
    TToolRun const info = RunTool(QStringLiteral("wvunpack"), {QStringLiteral("-ss"), path});
    EXPECT_TRUE(info.out.contains(QByteArray("channels:          ") + c.layout)) << info.out.toStdString();
    QString const decoded = path + QStringLiteral(".wav");
    ASSERT_EQ(RunTool(QStringLiteral("wvunpack"),
                      {QStringLiteral("-q"), QStringLiteral("-y"), path, QStringLiteral("-o"), decoded})
                  .exitCode,
              0);
    SF_INFO sf = {};
    std::vector<int32_t> const got = ReadInts(decoded, &sf);
    ASSERT_EQ(sf.frames, frames);
    ASSERT_EQ(sf.channels, c.channels);
    std::vector<std::vector<float>> const rows = Signal(c.channels, frames);
    int mismatches = 0;
    for (int i = 0; i < frames; ++i)
      for (int ch = 0; ch < c.channels; ++ch)
      {
        float const x = rows[size_t(ch)][size_t(i)];
        int32_t expected = 0;
        if (c.resolution < 0)
          std::memcpy(&expected, &x, 4);
        else
          expected = int32_t(std::lround(double(x) * 2147483648.0));
        if (got[size_t(i * c.channels + ch)] != expected)
          ++mismatches;
      }
    EXPECT_EQ(mismatches, 0);
    // The length our own reader finds in the first block is the real one.
    TFIO_FileProperties properties;
    QByteArray const utf8 = path.toUtf8();
    ASSERT_EQ(WavPackGetProperties(const_cast<char*>(utf8.constData()), &properties, nullptr), 0);
    EXPECT_EQ(properties.frameCount, frames);
    EXPECT_EQ(properties.resolution, c.resolution);
  }
}

// Files made by wavpack from sox's files read here to the same samples; 8-bit as unsigned bytes;
// the last read gives the frames left, the next 0 with progress 1.
TEST_F(WavPackModuleTest, FilesMadeByWavpackReadExactly)
{
  REQUIRE_TOOLS();
  struct TCase
  {
    QStringList format;
    int resolution;
  } const cases[] = {{{"-b", "8", "-e", "unsigned-integer"}, 8},
                     {{"-b", "16"}, 16},
                     {{"-b", "24"}, 24},
                     {{"-b", "32", "-e", "floating-point"}, -32}};
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.resolution);
    QString const source = folder.filePath(QStringLiteral("src%1.wav").arg(c.resolution + 100));
    QString const packed = source + QStringLiteral(".wv");
    QStringList arguments{"-D", "-R", "-n", "-r", "48000", "-c", "2"};
    arguments << c.format << source
              << QStringList{"synth", "1.01", "sine", "440", "sine", "661", "gain", "-2", "pad", "0", "0.01"};
    ASSERT_EQ(RunTool(QStringLiteral("sox"), arguments).exitCode, 0);
    ASSERT_EQ(RunTool(QStringLiteral("wavpack"), {"-q", "-y", source, "-o", packed}).exitCode, 0);
    TFIO_FileProperties properties;
    double progress = 0;
    QByteArray const got = ReadAll(packed, properties, 1000, &progress);
    EXPECT_EQ(properties.resolution, c.resolution);
    EXPECT_EQ(properties.channels, 2);
    EXPECT_EQ(properties.sampleRate, 48000);
    EXPECT_EQ(properties.frameCount, 48960);
    EXPECT_EQ(progress, 1.0);
    // The file's own bytes after its header are the samples the module must deliver.
    SF_INFO sf = {};
    SNDFILE* file = sf_open(QFile::encodeName(source).constData(), SFM_READ, &sf);
    ASSERT_TRUE(file);
    sf_close(file);
    QFile raw(source);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    QByteArray const bytes = raw.readAll();
    int const data = bytes.indexOf("data") + 8;
    QByteArray const expected = bytes.mid(data, int(sf.frames) * 2 * std::abs(c.resolution) / 8);
    EXPECT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected);
    if (c.resolution == 8)
    {
      EXPECT_EQ(uint8_t(got.at(got.size() - 1)), 128u); // the padded silence
    }
  }
}

// A WavPack file opens for a document through the decode-once path, with its length and format.
TEST_F(WavPackModuleTest, OpensForDocumentsThroughTheDecodedCopy)
{
  REQUIRE_TOOLS();
  TScopedTempFolder const temp(folder.filePath(QStringLiteral("temp")));
  QString const source = folder.filePath(QStringLiteral("open.wav"));
  QString const packed = folder.filePath(QStringLiteral("open.dat"));
  ASSERT_EQ(RunTool(QStringLiteral("sox"), {"-D", "-R", "-n", "-r", "44100", "-c", "2", "-b", "24", source,
                                            "synth", "0.5", "sine", "440"})
                .exitCode,
            0);
  ASSERT_EQ(RunTool(QStringLiteral("wavpack"), {"-q", "-y", source, "-o", packed}).exitCode, 0);
  TAudioFile* const file = OpenAudioFileDecoding(nullptr, TFileName(packed), nullptr, true, nullptr, 0,
                                                 EOpenNormal, false, false, false, true);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->GetLength(), 22050);
  EXPECT_EQ(file->m_channelCount, 2);
  EXPECT_EQ(file->m_sampleRate, 44100);
  EXPECT_EQ(file->m_bitsPerSample, 24);
  ReleaseAudioFileObject(file);
  DeleteCondemnedAudioFiles();
}

// A 12-bit file (held left-justified in 16 bits, as wavpack takes it) reads as 24-bit values, not as
// silence.
TEST_F(WavPackModuleTest, TwelveBitFilesReadAs24BitValues)
{
  REQUIRE_TOOLS();
  QString const raw = folder.filePath(QStringLiteral("s12.raw"));
  QString const packed = folder.filePath(QStringLiteral("s12.wv"));
  QByteArray samples;
  for (int i = 0; i < 3000; ++i)
  {
    auto const value = int16_t(((i * 37) % 4096 - 2048) * 16);
    samples.append(reinterpret_cast<char const*>(&value), 2);
  }
  QFile file(raw);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(samples);
  file.close();
  ASSERT_EQ(RunTool(QStringLiteral("wavpack"), {"-q", "-y", "--raw-pcm=44100,12s,1,le", raw, "-o", packed})
                .exitCode,
            0);
  TFIO_FileProperties properties;
  QByteArray const got = ReadAll(packed, properties);
  EXPECT_EQ(properties.resolution, 24);
  ASSERT_EQ(got.size(), 3000 * 3);
  int mismatches = 0;
  for (int i = 0; i < 3000; ++i)
  {
    int16_t value = 0;
    std::memcpy(&value, samples.constData() + 2 * i, 2);
    int32_t const expected = int32_t(value) * 256;
    auto const* p = reinterpret_cast<uint8_t const*>(got.constData() + 3 * i);
    int32_t const read = int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8;
    mismatches += read != expected;
  }
  EXPECT_EQ(mismatches, 0);
}

// Cut files, a wrong block size and a claimed length far beyond the file: refused, or fewer frames,
// never more than the file holds.
TEST_F(WavPackModuleTest, DamagedFilesEndTheirReading)
{
  REQUIRE_TOOLS();
  QString const source = folder.filePath(QStringLiteral("d.wav"));
  QString const packed = folder.filePath(QStringLiteral("d.wv"));
  ASSERT_EQ(RunTool(QStringLiteral("sox"), {"-D", "-R", "-n", "-r", "44100", "-c", "2", "-b", "16", source,
                                            "synth", "2", "pinknoise"})
                .exitCode,
            0);
  ASSERT_EQ(RunTool(QStringLiteral("wavpack"), {"-q", "-y", "-f", source, "-o", packed}).exitCode, 0);
  QFile file(packed);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QByteArray const good = file.readAll();
  auto patched = [&](int at, uint32_t value)
  {
    QByteArray bytes = good;
    std::memcpy(bytes.data() + at, &value, 4);
    return bytes;
  };
  struct TCase
  {
    char const* what;
    QByteArray bytes;
  } const cases[] = {{"header only", good.left(40)},
                     {"cut in half", good.left(good.size() / 2)},
                     {"huge block size", patched(4, 0x7fffff00u)},
                     {"claimed length beyond the file", patched(12, 100000000u)},
                     {"empty", QByteArray()}};
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.what);
    QString const path = folder.filePath(QStringLiteral("damaged.wv"));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(c.bytes);
    out.close();
    TFIO_FileProperties properties;
    QByteArray const got = ReadAll(path, properties, 4096);
    if (got != "failed")
    {
      EXPECT_LE(got.size(), 88200 * 4);
    }
  }
}

// The level block: the text names level + 1; a block of another size becomes level 1; without a
// dialog nothing is edited.
TEST_F(WavPackModuleTest, SettingsBlock)
{
  TFIO_FileProperties properties;
  int32_t const two = 2;
  properties.encoderSettings = QByteArray(reinterpret_cast<char const*>(&two), 4);
  QString text;
  EXPECT_EQ(WavPackSettings(0, &properties, 2, &text), 0);
  EXPECT_EQ(text, QStringLiteral("level: 3"));
  EXPECT_EQ(WavPackSettings(0, &properties, 1, nullptr), 0);
  EXPECT_EQ(properties.encoderSettings.size(), 4);
  properties.encoderSettings = QByteArray("xy");
  text.clear();
  EXPECT_EQ(WavPackSettings(0, &properties, 2, &text), 0);
  EXPECT_TRUE(text.isEmpty());
  EXPECT_EQ(WavPackSettings(0, &properties, 1, nullptr), 0);
  int32_t level = 0;
  std::memcpy(&level, properties.encoderSettings.constData(), 4);
  EXPECT_EQ(level, 1);
  EXPECT_EQ(WavPackSettings(0, &properties, 0, nullptr), -1);
  EXPECT_EQ(WavPackEstimateRatio(0, &properties), 0.0);
}
