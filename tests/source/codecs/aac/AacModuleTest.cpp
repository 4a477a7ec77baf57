// The AAC module against FFmpeg's own tool and Mutagen: an m4a made by ffmpeg and tagged by mutagen
// gives its tags as ID3 frames and the samples ffmpeg decodes; the MP4 box reader stays inside the
// file whatever sizes the boxes claim.
#include "source/codecs/aac/AacModule.h"

#include "../../audiofile/WaveTestSupport.h"
#include "platform/aacdec/Mp4Atoms.h"
#include "source/audiofile/AudioFileDecoding.h"
#include "source/audiofile/FioPlugins.h"
#include "source/audiofile/MetaDataBlock.h"
#include "source/audiofile/TAudioFile.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/codecs/CodecDialogs.h"
#include "source/metadata/id3/Id3Tag.h"
#include "support/TScopedTempFolder.h"

#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
bool HaveTools()
{
  return !QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty() &&
         RunTool(QStringLiteral("/usr/bin/python3"), {"-c", "import mutagen.mp4"}).exitCode == 0;
}

#define REQUIRE_TOOLS()                                                                                      \
  if (!HaveTools())                                                                                          \
  GTEST_SKIP() << "skipped: package ffmpeg or python3-mutagen missing"

class AacModuleTest : public testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    if (!FindFioPlugin(EFileTypeMpeg4))
      RegisterAacPlugin();
  }

  QString MakeM4a(QString const& name, bool tagged)
  {
    QString const path = folder.filePath(name);
    TToolRun const made =
        RunTool(QStringLiteral("ffmpeg"),
                {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=1.5", "-ac", "2",
                 "-ar", "44100", "-c:a", "aac", "-b:a", "128k", path});
    EXPECT_EQ(made.exitCode, 0) << made.err.toStdString();
    if (!tagged)
      return path;
    QString const cover = folder.filePath(QStringLiteral("cover.png"));
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    EXPECT_TRUE(image.save(cover));
    QString const script = QStringLiteral(
        "import sys\n"
        "from mutagen.mp4 import MP4, MP4Cover\n"
        "f = MP4(sys.argv[1])\n"
        "f['\\xa9nam'] = ['Caf\\xe9 Song']\n"
        "f['\\xa9ART'] = ['Nobody']\n"
        "f['trkn'] = [(3, 12)]\n"
        "f['tmpo'] = [120]\n"
        "f['covr'] = [MP4Cover(open(sys.argv[2], 'rb').read(), imageformat=MP4Cover.FORMAT_PNG)]\n"
        "f.save()\n");
    TToolRun const tagging = RunTool(QStringLiteral("/usr/bin/python3"), {"-c", script, path, cover});
    EXPECT_EQ(tagging.exitCode, 0) << tagging.err.toStdString();
    return path;
  }

  // The properties through the host's own file object and table, as the registry calls them.
  int32_t Properties(QString const& path, TFIO_FileProperties& properties)
  {
    TFioInputHandle const file(path);
    return AacGetProperties(file.get(), &properties, nullptr);
  }

  QTemporaryDir folder;
};
} // namespace

// Claimed by the extension alone, in any case; bit 3 only with a 24-byte block starting with 1 or 2.
TEST_F(AacModuleTest, ProbeAndCapabilities)
{
  struct TProbe
  {
    char const* extension;
    int32_t claimed;
  } const probes[] = {{"M4A", 1}, {"m4b", 1}, {"adts", 1}, {"dat", 0}, {"", 0}};
  for (TProbe const& p : probes)
    EXPECT_EQ(AacProbe(nullptr, "\xff\xf1", 2, p.extension), p.claimed) << p.extension;
  EXPECT_EQ(AacProbe(nullptr, nullptr, 0, nullptr), 0);
  struct TBlock
  {
    int size;
    int32_t first;
    bool bit3;
  } const blocks[] = {{24, 1, true}, {24, 2, true}, {24, 3, false}, {23, 1, false}, {0, 0, false}};
  for (TBlock const& b : blocks)
  {
    TFIO_FileProperties properties;
    properties.encoderSettings = QByteArray(b.size, '\0');
    if (b.size >= 4)
      std::memcpy(properties.encoderSettings.data(), &b.first, 4);
    EXPECT_EQ((AacCapabilities(&properties) & 8u) != 0, b.bit3) << b.size << " " << b.first;
    EXPECT_EQ(AacCapabilities(&properties) & ~8u, 0x2001u);
  }
}

// The meta-data callback: an empty test on the "id3 " chunk alone, no field access, and the edit
// through the hook table as the ID3-only editor of an AAC format.
TEST_F(AacModuleTest, MetaDataIsTestedHereAndEditedOnlyInTheEditor)
{
  FIO_THostInfo const host = MakeFioHostInfo();
  TFioPluginDescriptor descriptor;
  ASSERT_EQ(InitAacPlugin(0, &host, &descriptor), 1);
  EXPECT_EQ(descriptor.EditMetaData, &AacMetaData);

  TFIO_FileProperties properties;
  EXPECT_EQ(AacMetaData(0, &properties, 1, 0, nullptr), 1);
  SetMetaDataChunk(QByteArray(128, 'T'), properties.metaData, "id31");
  EXPECT_EQ(AacMetaData(0, &properties, 1, 0, nullptr), 1);
  SetMetaDataChunk(QByteArray("ID3 bytes"), properties.metaData, "id3 ");
  EXPECT_EQ(AacMetaData(0, &properties, 1, 0, nullptr), 0);

  QByteArray const before = properties.metaData;
  for (int32_t operation = 2; operation <= 5; ++operation)
  {
    TVorbisCommentField field{"title", QStringLiteral("New")};
    QString text;
    EXPECT_EQ(AacMetaData(0, &properties, operation, 0, operation <= 3 ? static_cast<void*>(&field) : &text),
              -1)
        << operation;
    EXPECT_EQ(properties.metaData, before);
  }

  TCodecDialogs& dialogs = CodecDialogs();
  auto const saved = dialogs.editMetaData;
  dialogs.editMetaData = nullptr;
  EXPECT_EQ(AacMetaData(0, &properties, 0, 0, nullptr), -1);
  static int s_type = 0;
  static int s_kinds = 0;
  static bool s_accept = false;
  dialogs.editMetaData = [](quintptr, TAudioFileFormatConfig* config, QByteArray* block, int kinds,
                            bool id3Only, TMetaDataOptions*, int)
  {
    s_type = id3Only && config->m_fileType == config->m_formatKind ? config->m_fileType : -1;
    s_kinds = kinds;
    SetMetaDataChunk(QByteArray("edited"), *block, "id3 ");
    return s_accept;
  };
  EXPECT_EQ(AacMetaData(0, &properties, 0, 0, nullptr), 1);
  EXPECT_EQ(properties.metaData, before);
  EXPECT_EQ(s_type, EFileTypeMpeg4);
  EXPECT_EQ(s_kinds, 0x100);
  s_accept = true;
  EXPECT_EQ(AacMetaData(0, &properties, 0, 0, nullptr), 0);
  EXPECT_EQ(GetId3Chunk(properties.metaData), QByteArray("edited"));
  dialogs.editMetaData = saved;
}

// Mutagen's atoms become ID3 frames: title, artist, track 3/12, tempo 120 and the PNG cover.
TEST_F(AacModuleTest, Mp4TagsBecomeId3Frames)
{
  REQUIRE_TOOLS();
  QString const path = MakeM4a(QStringLiteral("tagged.m4a"), true);
  TFIO_FileProperties properties;
  ASSERT_EQ(Properties(path, properties), 0);
  EXPECT_EQ(properties.channels, 2);
  EXPECT_EQ(properties.sampleRate, 44100);
  EXPECT_EQ(properties.resolution, -32);
  QByteArray const id3 = GetId3Chunk(properties.metaData);
  TId3FrameMap const frames = ParseId3v2Frames(id3);
  EXPECT_EQ(DecodeId3FrameText("TIT2", frames.value("TIT2")), QStringLiteral("Caf\u00e9 Song"));
  EXPECT_EQ(DecodeId3FrameText("TPE1", frames.value("TPE1")), QStringLiteral("Nobody"));
  EXPECT_EQ(DecodeId3FrameText("TRCK", frames.value("TRCK")), QStringLiteral("3/12"));
  EXPECT_EQ(DecodeId3FrameText("TBPM", frames.value("TBPM")), QStringLiteral("120"));
  QByteArray mime;
  int type = -1;
  QString description;
  QImage const picture = DecodeId3Picture(frames.value("APIC"), &type, &description, &mime);
  EXPECT_EQ(mime, QByteArray("image/png"));
  EXPECT_EQ(picture.size(), QSize(8, 8));
}

// Without tags, and for raw ADTS and LATM streams, the block has no non-empty "id3 " chunk; a file
// that is no AAC at all, and AAC in a container other than MP4, ADTS or LATM, is refused.
TEST_F(AacModuleTest, UntaggedAndForeignFiles)
{
  REQUIRE_TOOLS();
  QString const plain = MakeM4a(QStringLiteral("plain.m4a"), false);
  QString const adts = folder.filePath(QStringLiteral("plain.aac"));
  QString const latm = folder.filePath(QStringLiteral("plain.latm"));
  // AAC in a container the library does not read, named as one it does.
  QString const matroska = folder.filePath(QStringLiteral("matroska.m4a"));
  struct TCopy
  {
    QString path;
    char const* format;
  } const copies[] = {{adts, "adts"}, {latm, "latm"}, {matroska, "matroska"}};
  for (TCopy const& copy : copies)
    ASSERT_EQ(RunTool(QStringLiteral("ffmpeg"),
                      {"-v", "error", "-y", "-i", plain, "-c", "copy", "-f", copy.format, copy.path})
                  .exitCode,
              0)
        << copy.format;
  for (QString const& path : {plain, adts, latm})
  {
    TFIO_FileProperties properties;
    ASSERT_EQ(Properties(path, properties), 0) << path.toStdString();
    EXPECT_TRUE(GetId3Chunk(properties.metaData).isEmpty());
  }
  QString const noise = folder.filePath(QStringLiteral("noise.m4a"));
  QFile file(noise);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray(5000, '\x5a'));
  file.close();
  for (QString const& path : {noise, matroska})
  {
    TFIO_FileProperties properties;
    EXPECT_EQ(Properties(path, properties), -1) << path.toStdString();
  }
}

// The samples equal what ffmpeg decodes from the same file, within 1e-6; the last read ends with
// progress 1; the file opens for a document through the decoded copy.
TEST_F(AacModuleTest, SamplesEqualFfmpegsAndTheFileOpens)
{
  REQUIRE_TOOLS();
  QString const path = MakeM4a(QStringLiteral("sound.m4a"), true);
  TToolRun const reference =
      RunTool(QStringLiteral("ffmpeg"), {"-v", "error", "-i", path, "-f", "f32le", "-"});
  ASSERT_EQ(reference.exitCode, 0);
  TFIO_FileProperties properties;
  ASSERT_EQ(Properties(path, properties), 0);
  TFioInputHandle const file(path);
  void* decoder = AacOpenInput(file.get(), &properties, 0);
  ASSERT_TRUE(decoder);
  std::vector<float> got;
  std::vector<float> block(1000 * 2);
  double progress = 0;
  for (int guard = 0; guard < 10000; ++guard)
  {
    int32_t const n = AacRead(decoder, block.data(), 1000, &progress, 0);
    ASSERT_GE(n, 0);
    if (n == 0)
      break;
    got.insert(got.end(), block.begin(), block.begin() + n * 2);
  }
  AacCloseInput(decoder);
  EXPECT_EQ(progress, 1.0);
  size_t const count = size_t(reference.out.size()) / 4;
  ASSERT_EQ(got.size(), count);
  auto const* expected = reinterpret_cast<float const*>(reference.out.constData());
  double worst = 0;
  for (size_t i = 0; i < count; ++i)
    worst = std::max(worst, std::fabs(double(got[i]) - double(expected[i])));
  EXPECT_LE(worst, 1e-6);

  TScopedTempFolder const temp(folder.filePath(QStringLiteral("temp")));
  TAudioFile* const opened = OpenAudioFileDecoding(nullptr, TFileName(path), nullptr, true, nullptr, 0,
                                                   EOpenNormal, false, false, false, true);
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->GetLength(), int64_t(count / 2));
  EXPECT_EQ(opened->m_channelCount, 2);
  ReleaseAudioFileObject(opened);
  DeleteCondemnedAudioFiles();
}

namespace
{
QByteArray Box(char const* type, QByteArray const& body, int64_t claimed = -1)
{
  QByteArray bytes(4, '\0');
  uint32_t const size = claimed >= 0 ? uint32_t(claimed) : uint32_t(body.size() + 8);
  for (int i = 0; i < 4; ++i)
    bytes[i] = char(size >> (24 - 8 * i));
  return bytes + QByteArray(type, 4) + body;
}

QByteArray Item(char const* name, QByteArray const& value)
{
  return Box(name, Box("data", QByteArray("\0\0\0\1\0\0\0\0", 8) + value));
}

// Items of a moov/udta/meta/ilst tree whose ilst holds the given bytes, read with a reader that fails
// any read outside the bytes.
TMp4Items Walk(QByteArray const& bytes, bool* outside)
{
  *outside = false;
  TMp4Reader const read = [&](int64_t position, void* buffer, uint32_t size)
  {
    if (position < 0 || position + size > bytes.size())
    {
      *outside = true;
      return false;
    }
    std::memcpy(buffer, bytes.constData() + position, size);
    return true;
  };
  return ReadMp4Items(read, bytes.size());
}

QByteArray Tree(QByteArray const& list)
{
  return Box("ftyp", "M4A ") + Box("moov", Box("udta", Box("meta", QByteArray(4, '\0') + Box("ilst", list))));
}
} // namespace

// Box sizes of 0 (to the parent's end), 1 (a 64-bit size), larger than the parent, and a deep
// nesting of "udta": the walk keeps inside the file and takes what fits.
TEST(Mp4AtomsTest, BoxSizesAreCheckedAgainstTheirParents)
{
  QByteArray const title = Item("\xa9nam", "Song");
  QByteArray large = title;
  large.replace(0, 4, QByteArray("\0\0\0\1", 4));
  large.insert(8, QByteArray("\0\0\0\0\0\0\0\x24", 8)); // a 16-byte header and the "data" box of 20
  QByteArray deep = Box("meta", QByteArray(4, '\0') + Box("ilst", title));
  for (int i = 0; i < 40; ++i)
    deep = Box("udta", deep);
  struct TCase
  {
    char const* what;
    QByteArray bytes;
    int items;
  } const cases[] = {
      {"plain", Tree(title + Item("tmpo", QByteArray("\0\x78", 2))), 2},
      {"size zero runs to the parent's end",
       Tree(Box("\xa9nam", Box("data", QByteArray(8, '\0') + "Song"), 0)), 1},
      {"64-bit size", Tree(large), 1},
      {"larger than the parent", Tree(Box("\xa9nam", Box("data", QByteArray(8, '\0') + "Song"), 5000)), 0},
      {"smaller than its header", Tree(Box("\xa9nam", QByteArray(), 3)), 0},
      {"cut file", Tree(title).left(60), 0},
      {"deep nesting", Box("moov", deep), 0},
      {"nothing", QByteArray(), 0},
  };
  for (TCase const& c : cases)
  {
    bool outside = false;
    TMp4Items const items = Walk(c.bytes, &outside);
    EXPECT_FALSE(outside) << c.what;
    EXPECT_EQ(items.size(), c.items) << c.what;
  }
  bool outside = false;
  EXPECT_EQ(Walk(Tree(title), &outside).value("\xa9nam"), QByteArray("Song"));
}

// An AAC stream in a Wave file under the tag 0x1610 (ffmpeg writes 0x00FF, so the tag is set here)
// opens through the decoded copy with every frame ffmpeg decodes from the same stream as ADTS.
TEST_F(AacModuleTest, AacInWaveOpensWithItsLength)
{
  REQUIRE_TOOLS();
  QString const wave = folder.filePath(QStringLiteral("aac.wav"));
  QString const adts = folder.filePath(QStringLiteral("aac.adts"));
  for (QString const& path : {wave, adts})
    ASSERT_EQ(RunTool(QStringLiteral("ffmpeg"),
                      {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=1.5", "-ac",
                       "2", "-ar", "44100", "-c:a", "aac", "-b:a", "128k", "-f",
                       path == wave ? QStringLiteral("wav") : QStringLiteral("adts"), path})
                  .exitCode,
              0);
  QFile file(wave);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  QByteArray const head = file.read(22);
  ASSERT_EQ(head.mid(12, 4), QByteArray("fmt "));
  ASSERT_EQ(head.mid(20, 2), QByteArray("\xff\0", 2));
  ASSERT_TRUE(file.seek(20));
  file.write("\x10\x16", 2);
  file.close();
  TToolRun const reference =
      RunTool(QStringLiteral("ffmpeg"), {"-v", "error", "-i", adts, "-f", "f32le", "-"});
  ASSERT_EQ(reference.exitCode, 0);
  int64_t const frames = reference.out.size() / 8;
  ASSERT_GT(frames, 44100);

  TScopedTempFolder const temp(folder.filePath(QStringLiteral("temp")));
  TAudioFile* const opened = OpenAudioFileDecoding(nullptr, TFileName(wave), nullptr, true, nullptr, 0,
                                                   EOpenNormal, false, false, false, true);
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->GetLength(), frames);
  EXPECT_EQ(opened->m_channelCount, 2);
  EXPECT_EQ(opened->m_sampleRate, 44100);
  ReleaseAudioFileObject(opened);
  DeleteCondemnedAudioFiles();

  // The samples themselves, through the module as the decode path calls it; also for the ADTS
  // stream under the full MPEG-HEAAC format record (payload type 1).
  QFile adtsFile(adts);
  ASSERT_TRUE(adtsFile.open(QIODevice::ReadOnly));
  QByteArray const stream = adtsFile.readAll();
  QByteArray format("\x10\x16\x02\0\x44\xac\0\0\0\x3e\0\0\1\0\0\0\x0c\0\1\0\xfe\0", 22);
  format += QByteArray(8, '\0');
  auto const le32 = [](int value) { return QByteArray(reinterpret_cast<char const*>(&value), 4); };
  QByteArray const body = "WAVEfmt " + le32(format.size()) + format + "data" + le32(stream.size()) + stream;
  QString const full = folder.filePath(QStringLiteral("adts.wav"));
  QFile fullFile(full);
  ASSERT_TRUE(fullFile.open(QIODevice::WriteOnly));
  fullFile.write("RIFF" + le32(body.size()) + body);
  fullFile.close();
  std::vector<float> got(size_t(frames + 4096) * 2);
  for (QString const& path : {wave, full})
  {
    SCOPED_TRACE(path.toStdString());
    TFIO_FileProperties properties;
    ASSERT_EQ(Properties(path, properties), 0);
    EXPECT_EQ(properties.channels, 2);
    TFioInputHandle const input(path);
    void* decoder = AacOpenInput(input.get(), &properties, 0);
    ASSERT_TRUE(decoder);
    int64_t done = 0;
    for (int32_t n = 1; n > 0 && done + 1024 <= frames + 4096; done += std::max(n, 0))
      n = AacRead(decoder, got.data() + done * 2, 1024, nullptr, 0);
    AacCloseInput(decoder);
    ASSERT_EQ(done, frames);
    auto const* expected = reinterpret_cast<float const*>(reference.out.constData());
    double worst = 0;
    for (int64_t i = 0; i < frames * 2; ++i)
      worst = std::max(worst, std::fabs(double(got[size_t(i)]) - double(expected[i])));
    EXPECT_LE(worst, 1e-6);
  }

  // Damaged: the data cut short decodes what is there; a format chunk larger than the file and a
  // channel count no AAC stream has are refused.
  QFile whole(wave);
  ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
  QByteArray const bytes = whole.readAll();
  QByteArray wrongFormat = bytes;
  wrongFormat.replace(16, 4, QByteArray("\0\0\0\x7f", 4));
  QByteArray manyChannels = bytes;
  manyChannels.replace(22, 2, QByteArray("\x60\xea", 2));
  struct TDamaged
  {
    char const* what;
    QByteArray bytes;
    bool opens;
  } const damaged[] = {{"cut", bytes.left(bytes.size() / 2), true},
                       {"format size", wrongFormat, false},
                       {"60000 channels", manyChannels, false}};
  for (TDamaged const& d : damaged)
  {
    QString const path = folder.filePath(QStringLiteral("damaged.wav"));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(d.bytes);
    out.close();
    TFIO_FileProperties cut;
    ASSERT_EQ(Properties(path, cut), d.opens ? 0 : -1) << d.what;
    if (!d.opens)
      continue;
    TFioInputHandle const in(path);
    void* const reader = AacOpenInput(in.get(), &cut, 0);
    ASSERT_TRUE(reader) << d.what;
    int64_t read = 0;
    for (int32_t n = 1; n > 0 && read + 1024 <= frames + 4096; read += std::max(n, 0))
      n = AacRead(reader, got.data() + read * 2, 1024, nullptr, 0);
    AacCloseInput(reader);
    EXPECT_GT(read, 0) << d.what;
    EXPECT_LT(read, frames) << d.what;
  }
}
