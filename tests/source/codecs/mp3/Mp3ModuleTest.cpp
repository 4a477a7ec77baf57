// The MP3 codec module: its descriptor, probe, properties and tag blocks of files lame makes, the
// decoding through "mpfh", the encoding through LAME and "mpfh" (directly and through the output
// task), judged by ffprobe, lame and mutagen, and the settings, ratio, format and wave record rules.
#include "source/codecs/mp3/Mp3Module.h"

#include "source/metadata/id3/Id3Tag.h"
#include "source/metadata/id3/Id3TagWriting.h"

#include "core/files/TFile.h"
#include "core/runtime/TException.h"
#include "source/audiofile/AudioFileDecoding.h"
#include "source/audiofile/AudioFileTypes.h"
#include "source/audiofile/FioPlugins.h"
#include "source/audiofile/MetaDataBlock.h"
#include "source/audiofile/TAudioFile.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/codecs/CodecDialogs.h"
#include "source/codecs/Mp3Decoding.h"
#include "source/codecs/Mp3EncoderBinding.h"
#include "source/render/TFileOutputTask.h"
#include "support/FileBytes.h"
#include "support/TScopedTempFolder.h"
#include "support/TestChild.h"

#include "Mp3Fixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace
{
// Shared between the callback, which appends, SetUp, which clears, and the tests that open files,
// which print it when an open gives null. It sits at file scope because the callback is a plain
// function with no place to carry state.
QStringList s_warnings;

// Keeps a warning's text, so a failing test can show why the program refused a file. The message
// is UTF-16, hence the conversion.
void RecordWarning(TException const& exception, bool)
{
  s_warnings << QString::fromUtf16(exception.GetMessage());
}

// Runs the module's property reading on a whole file with a default range. The properties come
// back even when reading failed, so callers must check the value stored through result before they
// trust them.
TFIO_FileProperties ReadProperties(QString const& path, int32_t* result)
{
  TFIO_FileProperties properties;
  TFioInputHandle const file(path);
  TFIO_SourceRange const range;
  *result = Mp3GetProperties(file.get(), &properties, &range);
  return properties;
}

// Every frame the decoder gives, interleaved.
std::vector<float> DecodeAll(QString const& path, TFIO_FileProperties& properties, double* lastProgress)
{
  std::vector<float> samples;
  TFioInputHandle const file(path);
  // The decoder starts from properties that ReadProperties filled for the same file, so that call
  // has to come first.
  void* state = Mp3OpenInput(file.get(), &properties, 0);
  // ASSERT_NE cannot be used in a function that returns a value, so the failure is recorded by
  // hand. The caller then gets an empty vector and its lastProgress is left as it was.
  if (!state)
  {
    ADD_FAILURE() << "no decoder for " << path.toStdString();
    return samples;
  }
  // Room for 4096 frames, not samples: a stereo file needs 8192 floats. Mp3Read is asked for the
  // same 4096 frames, and the two numbers must stay in step or the read overruns the block.
  std::vector<float> block(size_t(4096) * size_t(properties.channels));
  for (;;)
  {
    // Starts at a value no correct read reports, so a call that forgets to set the progress shows
    // up in the caller's comparison with 1.0.
    double progress = -1;
    int32_t const n = Mp3Read(state, block.data(), 4096, &progress, 16384);
    *lastProgress = progress;
    // Zero is the normal end and a negative count an error. Both leave the loop, and the check
    // inside tells them apart.
    if (n <= 0)
    {
      EXPECT_EQ(n, 0);
      break;
    }
    // n counts frames, so it is multiplied by the channels: a last read of 100 stereo frames
    // appends 200 floats and leaves the stale rest of the block out.
    samples.insert(samples.end(), block.begin(), block.begin() + n * properties.channels);
  }
  // Past the end it stays at the end.
  double progress = -1;
  EXPECT_EQ(Mp3Read(state, block.data(), 4096, &progress, 16384), 0);
  EXPECT_EQ(progress, 1.0);
  EXPECT_EQ(Mp3CloseInput(state), 0);
  return samples;
}

// Builds encoder settings from the few values the tests vary; fields not named here keep their
// defaults. The bit rate is in bits per second, so 128000 stands for 128 kbps.
TMp3EncoderSettings Settings(int encoder, bool constant, int bitRate, int vbrQuality = 100)
{
  TMp3EncoderSettings settings;
  settings.encoder = encoder;
  settings.constantBitRate = constant ? 1 : 0;
  settings.bitRate = bitRate;
  settings.vbrQuality = vbrQuality;
  settings.stereoMode = 3;
  return settings;
}

// Packs the two tag kinds into one metadata block under separate chunk names. The names are four
// characters long, so the space in the first one counts.
QByteArray TagBlock(QByteArray const& id3v2, QByteArray const& id3v1)
{
  QByteArray block;
  SetMetaDataChunk(id3v2, block, "id3 ");
  SetMetaDataChunk(id3v1, block, "id31");
  return block;
}

// Gives each test its own temporary folder, a freshly initialised module and a recorder for
// warnings. The folder is a member, so files made in it last until the test has ended, also for a
// child process started by the test.
class Mp3ModuleTest : public ::testing::Test
{
protected:
  // A fatal failure here makes googletest skip the test body, so the tests can rely on a valid
  // folder and an initialised module.
  void SetUp() override
  {
    ASSERT_TRUE(folder.isValid());
    FIO_THostInfo const host = MakeFioHostInfo();
    TFioPluginDescriptor descriptor;
    ASSERT_EQ(InitMp3Plugin(0, &host, &descriptor), 1);
    s_warnings.clear();
    SetWarnUserCallback(&RecordWarning);
  }
  // googletest calls this after a failed test too, so the recorder does not stay installed for
  // tests of other modules.
  void TearDown() override { SetWarnUserCallback(nullptr); }

  QString Path(QString const& name) const { return folder.filePath(name); }
  // Makes a sine wave file and has lame encode it; both files stay in the test's folder. An empty
  // string reports that either step failed, so callers must check for it before using the path.
  QString MakeMp3(QString const& name, int rate, int channels, QStringList const& options,
                  double seconds = 1.0)
  {
    QString const wave = Path(name + ".wav");
    QString const mp3 = Path(name + ".mp3");
    if (!MakeSine(wave, rate, channels, seconds) || !LameEncode(wave, mp3, options))
      return QString();
    return mp3;
  }
  QTemporaryDir folder;
};

// A macro and not a function, because GTEST_SKIP returns from the function it stands in: inside a
// helper it would leave the helper and the test would run on.
#define REQUIRE_TOOLS()                                                                                      \
  if (!HasTool("lame"))                                                                                      \
    GTEST_SKIP() << "skipped: package lame missing";                                                         \
  if (!HasTool("sox"))                                                                                       \
  GTEST_SKIP() << "skipped: package sox missing"
} // namespace

TEST_F(Mp3ModuleTest, TheDescriptorNamesTheModuleAndOnlyTheExtensionClaimsAFile)
{
  FIO_THostInfo const host = MakeFioHostInfo();
  TFioPluginDescriptor descriptor;
  ASSERT_EQ(InitMp3Plugin(0, &host, &descriptor), 1);
  EXPECT_EQ(descriptor.flags, 0x2C03u);
  EXPECT_EQ(descriptor.resolutionMask, 0u);
  EXPECT_EQ(descriptor.inputCode, 32);
  EXPECT_EQ(descriptor.formatId, 8);
  EXPECT_EQ(descriptor.key, QByteArray("mp3"));
  EXPECT_EQ(descriptor.name, "MPEG-1 Layer 3 (MP3)");
  EXPECT_EQ(descriptor.shortName, "MP3");
  EXPECT_EQ(descriptor.openExtensions, "mp3");
  EXPECT_EQ(descriptor.saveExtensions, "mp3");
  EXPECT_EQ(descriptor.defaultExtension, "mp3");
  EXPECT_EQ(descriptor.description, "MPEG-1 Layer 3 (MP3)");
  EXPECT_TRUE(descriptor.openSubtitle.isEmpty() && descriptor.notice.isEmpty());
  EXPECT_EQ(descriptor.GetCapabilities, nullptr);
  EXPECT_EQ(descriptor.EditMetaData, &Mp3MetaData);
  EXPECT_NE(descriptor.MakeWaveFormat, nullptr);
  // The module offers one format, at index 0. Index 1 is answered with 0 and no descriptor.
  TFioPluginDescriptor other;
  EXPECT_EQ(InitMp3Plugin(1, &host, &other), 0);

  // The same bytes go with each extension below. They begin with the eleven set bits of an MPEG
  // frame sync, so the refusals of "mp2", "wav", the empty and the null extension show that
  // matching content does not make up for a wrong name.
  QByteArray const mpeg("\xFF\xFB\x90\x64", 4);
  struct
  {
    char const* extension;
    int32_t claimed;
  } const cases[] = {{"mp3", 1}, {"MP3", 1}, {"Mp3", 1}, {"mp2", 0}, {"wav", 0}, {"", 0}, {nullptr, 0}};
  for (auto const& c : cases)
    EXPECT_EQ(Mp3Probe(nullptr, mpeg.constData(), 4, c.extension), c.claimed)
        << (c.extension ? c.extension : "null");
}

TEST_F(Mp3ModuleTest, PropertiesCarryEveryId3v2TagInOneChunkAndTheTrailerBeside)
{
  REQUIRE_TOOLS();
  QString const plain = MakeMp3("plain", 44100, 2, {"-b", "128", "--cbr"});
  ASSERT_FALSE(plain.isEmpty());
  QByteArray const first = Id3v23Tag("First");
  QByteArray const second = Id3v23Tag("Second");
  QByteArray const trailer = Id3v1Record("Trailer title");
  QString const tagged = Path("tagged.mp3");
  // The layout under test: two ID3v2 tags in a row, then the MPEG frames, then the 128-byte ID3v1
  // record. A reader that stopped after the first tag would report a data offset that is too
  // small.
  WriteAll(tagged, first + second + ReadAll(plain) + trailer);

  int32_t result = -1;
  TFIO_FileProperties const properties = ReadProperties(tagged, &result);
  ASSERT_EQ(result, 0);
  int64_t const size = QFileInfo(tagged).size();
  EXPECT_EQ(properties.channels, 2);
  EXPECT_EQ(properties.sampleRate, 44100);
  EXPECT_EQ(properties.dataOffset, first.size() + second.size());
  // The length is the size of the whole file: neither the leading tags nor the trailer are taken
  // off, although the offset does skip the tags.
  EXPECT_EQ(properties.dataLength, size);
  EXPECT_EQ(properties.frameCount, 0);
  EXPECT_EQ(properties.bitRate, 128000);
  // An estimate from size and bit rate, with the division last to keep the precision. 16000 bytes
  // at 128000 bits per second give 16000 * 44100 * 8 / 128000 = 44100 frames. The tags' bytes are
  // counted as well, so the figure lies a little above the real length.
  EXPECT_EQ(properties.decodedFrames, size * 44100 * 8 / 128000);
  EXPECT_EQ(properties.resolution, -32);
  EXPECT_EQ(properties.streamInfo2, 2);
  EXPECT_EQ(GetId3Chunk(properties.metaData), first + second);
  EXPECT_EQ(GetId3v1Chunk(properties.metaData), trailer);
  // The text comes from the ID3v1 trailer, although two ID3v2 tags with other titles stand before
  // it.
  EXPECT_EQ(properties.tagTexts[0], QByteArray("Trailer title"));
  EXPECT_TRUE(properties.tagTexts[1].isEmpty());

  // Without tags the block stays empty.
  TFIO_FileProperties const bare = ReadProperties(plain, &result);
  ASSERT_EQ(result, 0);
  EXPECT_TRUE(bare.metaData.isEmpty());
  EXPECT_EQ(bare.dataOffset, 0);

  // No frame, no properties.
  WriteAll(Path("none.mp3"), first + QByteArray(3000, '\0'));
  ReadProperties(Path("none.mp3"), &result);
  // The leading tag is well formed, but the zeros behind it hold no frame sync, and a tag alone is
  // not enough to make the file an MP3.
  EXPECT_EQ(result, -1);
}

TEST_F(Mp3ModuleTest, DecodingGivesTheWholeSignalAndEndsAfterTheLastFrames)
{
  REQUIRE_TOOLS();
  ASSERT_TRUE(BindMp3DecoderLibrary()) << "the mpfh library is built with the tests";
  QString const mp3 = MakeMp3("tone", 44100, 2, {"-b", "128", "--cbr"});
  ASSERT_FALSE(mp3.isEmpty());
  int32_t result = -1;
  TFIO_FileProperties properties = ReadProperties(mp3, &result);
  ASSERT_EQ(result, 0);
  double progress = 0;
  std::vector<float> const decoded = DecodeAll(mp3, properties, &progress);
  EXPECT_EQ(progress, 1.0);
  int channels = 0;
  std::vector<float> const judged = DecodeWithLame(mp3, Path("judged.wav"), &channels);
  ASSERT_EQ(channels, 2);
  // The same frames as lame's own decoder gives, within one MPEG frame.
  int64_t const frames = int64_t(decoded.size()) / 2;
  // 1152 is the number of samples per channel in one MPEG-1 Layer III frame. Decoders differ in
  // how much of the delay and padding at the ends they drop, so equal counts cannot be asked for.
  EXPECT_NEAR(double(frames), double(judged.size() / 2), 1152.0);
  // The source is one second long, so fewer than 44100 frames would mean that the end of the
  // signal was lost in the decoder.
  EXPECT_GE(frames, 44100);
  // The two decodings may start at different points, so the best match is searched over shifts a
  // little wider than one MPEG frame in both directions. Comparing at shift 0 alone would fail on
  // a harmless delay.
  double best = 0;
  for (int64_t offset = -1200; offset <= 1200; ++offset)
    best = std::max(best, Correlation(judged, decoded, 2, 0, offset));
  EXPECT_GT(best, 0.99);
}

TEST_F(Mp3ModuleTest, LameOutputHasItsTagsAroundTheAudioAndAnAbortedCloseWritesNoTrailer)
{
  REQUIRE_TOOLS();
  if (!HasTool("ffprobe"))
    GTEST_SKIP() << "skipped: package ffmpeg missing";
  ASSERT_TRUE(BindMp3EncoderLibrary());
  QByteArray const id3v2 = Id3v23Tag("Encoded title");
  QByteArray const id3v1 = Id3v1Record("Encoded title");
  std::vector<float> const tone = TestToneSamples(44100, 2, 44100);
  // Both rounds write the same samples and differ in the close alone, so any difference in the
  // trailer comes from the abort.
  for (bool const aborted : {false, true})
  {
    QString const path = Path(aborted ? "aborted.mp3" : "lame.mp3");
    void* handle = OpenFioOutputHandle(path);
    ASSERT_NE(handle, nullptr);
    TFIO_FileProperties properties;
    properties.channels = 2;
    properties.sampleRate = 44100;
    properties.encoderSettings = Settings(KMp3EncoderLame, true, 128000).ToBlock();
    properties.metaData = TagBlock(id3v2, id3v1);
    QString error;
    void* state = Mp3OpenOutput(handle, &properties, &error, nullptr);
    ASSERT_NE(state, nullptr) << error.toStdString();
    // Opening the output writes the rate taken from the settings block back into the properties.
    EXPECT_EQ(properties.bitRate, 128000);
    // Starts at a number that cannot be the right answer, so the check for 0 proves that the call
    // stored it.
    uint32_t taken = 99;
    // No frames but a valid pointer: nothing is taken. The drain further down passes a null
    // pointer with its zero count.
    EXPECT_EQ(Mp3Write(state, tone.data(), 0, &taken, nullptr, &error), 0);
    EXPECT_EQ(taken, 0u);
    for (int done = 0; done < 44100; done += 2048)
    {
      // 44100 is not a multiple of 2048: 21 full blocks make 43008 frames, and the last write
      // carries the remaining 1092.
      uint32_t const n = uint32_t(std::min(2048, 44100 - done));
      // The samples are interleaved stereo, so the pointer moves by two floats per frame while n
      // stays a frame count.
      ASSERT_EQ(Mp3Write(state, tone.data() + done * 2, n, &taken, nullptr, &error), 0);
      EXPECT_EQ(taken, n);
    }
    // The last write with no frames drains the encoder.
    int64_t const beforeDrain = GetFioHandleHighestWrite(handle);
    ASSERT_EQ(Mp3Write(state, nullptr, 0, nullptr, nullptr, &error), 0);
    // The encoder holds back samples until it can fill frames, so the drain must add bytes to the
    // file. If the position did not move, the end of the signal would be missing.
    EXPECT_GT(GetFioHandleHighestWrite(handle), beforeDrain);
    int64_t dataBytes = -1;
    // A frame count of -1 marks the output as aborted. The close still returns 0, as giving up a
    // file is not an error of its own.
    EXPECT_EQ(Mp3CloseOutput(state, aborted ? -1 : 44100, &dataBytes, &error), 0);
    // The test opened the handle and closes it itself. This has to wait until Mp3CloseOutput is
    // done, because the trailer goes into the same file, and it has to happen before the file is
    // read back.
    CloseFioHandle(handle);
    QByteArray const bytes = ReadAll(path);
    ASSERT_TRUE(bytes.startsWith(id3v2));
    if (aborted)
    {
      // An aborted output reports no data bytes, although the file does keep the leading tag and
      // whatever was written before.
      EXPECT_EQ(dataBytes, 0);
      EXPECT_NE(bytes.right(128), id3v1);
      continue;
    }
    // The reported size leaves out the leading ID3v2 tag but includes the 128-byte trailer.
    EXPECT_EQ(dataBytes, bytes.size() - id3v2.size());
    EXPECT_EQ(bytes.right(128), id3v1);
    QByteArray const probed = ToolOutput("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries",
                                                     "stream=sample_rate,channels,bit_rate", "-of",
                                                     "default=noprint_wrappers=1", path});
    EXPECT_TRUE(probed.contains("sample_rate=44100")) << probed.toStdString();
    EXPECT_TRUE(probed.contains("channels=2")) << probed.toStdString();
    EXPECT_TRUE(probed.contains("bit_rate=128000")) << probed.toStdString();
  }
}

TEST_F(Mp3ModuleTest, FilesWrittenThroughTheOutputTaskPlayElsewhereWithTheirTags)
{
  REQUIRE_TOOLS();
  if (!HasTool("ffprobe"))
    GTEST_SKIP() << "skipped: package ffmpeg missing";
  if (!HasPythonModule("mutagen"))
    GTEST_SKIP() << "skipped: package python3-mutagen missing";
  // Registration lasts for the whole process and several tests need it, so it is done only where
  // no earlier test has done it.
  if (!FindFioPlugin(EFileTypeMpeg3))
    RegisterMp3Plugin();
  ASSERT_NE(FindFioPlugin(EFileTypeMpeg3), nullptr);
  // One way of encoding: the encoder, constant or variable rate, and what ffprobe has to report
  // for it.
  struct TCase
  {
    char const* name;
    int encoder;
    bool constant;
    int bitRate;
    int vbrQuality;
    char const* probedRate; // empty: not checked (variable)
  };
  TCase const cases[] = {
      {"lame-cbr", KMp3EncoderLame, true, 192000, 100, "bit_rate=192000"},
      {"lame-vbr", KMp3EncoderLame, false, 128000, 80, ""},
      {"mpfh-cbr", KMp3EncoderMpfh, true, 128000, 100, "bit_rate=128000"},
      {"mpfh-vbr", KMp3EncoderMpfh, false, 128000, 60, ""},
  };
  int64_t const length = 44100 * 2;
  std::vector<float> const tone = TestToneSamples(44100, 2, length);
  // The output task takes one row per channel, while the tone is interleaved, so it is split here:
  // samples 0, 2, 4 go left and 1, 3, 5 right.
  std::vector<float> left(static_cast<size_t>(length));
  std::vector<float> right(static_cast<size_t>(length));
  for (int64_t k = 0; k < length; ++k)
  {
    left[size_t(k)] = tone[size_t(2 * k)];
    right[size_t(k)] = tone[size_t(2 * k + 1)];
  }
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    TAudioFileFormatConfig config;
    // File type and format kind are the same for a plain MP3 file. They differ when MPEG audio is
    // put into a Wave file.
    config.m_fileType = config.m_formatKind = EFileTypeMpeg3;
    config.m_matchResolution = false;
    config.m_resolution = 16;
    config.m_channelMode = EChannelStereo;
    config.m_extension = "mp3";
    config.SetEncoderSettings(Settings(c.encoder, c.constant, c.bitRate, c.vbrQuality).ToBlock());
    config.SetMetaData(TagBlock(Id3v23Tag("Rendered"), Id3v1Record("Rendered")));
    config.Refresh();
    TFileName const name(Path(QString(c.name) + ".mp3"));
    {
      TFileOutputTask task(config, nullptr, nullptr, TSamplePattern(EFormatFloat32, 2, false, 44100), length,
                           &name, TFileOutputTaskOptions());
      for (int64_t done = 0; done < length; done += 1000)
      {
        float const* rows[2] = {left.data() + done, right.data() + done};
        // The blocks of 1000 do not divide the 88200 frames, so the last one holds 200. The
        // minimum keeps the task from reading past the ends of the rows.
        ASSERT_TRUE(task.WriteSamples(rows, int(std::min<int64_t>(1000, length - done))));
      }
      ASSERT_TRUE(task.Close(true, static_cast<TWrittenFileInfo*>(nullptr)));
    }
    QString const path = name.qString();
    // A variable rate's first frame carries the filled VBR header, written over it at close.
    if (!c.constant)
    {
      // Skips the ID3v2 tag, as the variable rate header lies inside the first MPEG frame. In
      // MPEG-1 stereo it follows the 4-byte frame header and 32 bytes of side information, so 200
      // bytes are plenty to find it.
      QByteArray const start = ReadAll(path).mid(Id3v23Tag("Rendered").size(), 200);
      int const xing = start.indexOf("Xing");
      ASSERT_GE(xing, 0) << start.toHex().toStdString();
      // The header stores its numbers with the high byte first. The casts to uint8_t stop bytes
      // from 0x80 up from being sign-extended and spoiling the higher bits.
      auto const be32 = [&start](int at)
      {
        return uint32_t(uint8_t(start[at])) << 24 | uint32_t(uint8_t(start[at + 1])) << 16 |
               uint32_t(uint8_t(start[at + 2])) << 8 | uint32_t(uint8_t(start[at + 3]));
      };
      // The frame count, filled after the drain: about 38 frames a second.
      ASSERT_TRUE(be32(xing + 4) & 1);
      // Bit 0 of the flags says that a frame count follows, four bytes further on. Two seconds are
      // 88200 / 1152 = 76.6 frames; the tolerance of 3 allows for the encoder's delay and padding.
      EXPECT_NEAR(double(be32(xing + 8)), 2.0 * 44100 / 1152, 3.0);
    }
    QByteArray const probed = ToolOutput("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries",
                                                     "stream=sample_rate,channels,bit_rate", "-of",
                                                     "default=noprint_wrappers=1", path});
    EXPECT_TRUE(probed.contains("sample_rate=44100")) << probed.toStdString();
    EXPECT_TRUE(probed.contains("channels=2")) << probed.toStdString();
    if (*c.probedRate)
    {
      EXPECT_TRUE(probed.contains(c.probedRate)) << probed.toStdString();
    }
    int channels = 0;
    std::vector<float> const decoded = DecodeWithLame(path, Path(QString(c.name) + ".wav"), &channels);
    ASSERT_EQ(channels, 2);
    int64_t const frames = int64_t(decoded.size()) / 2;
    // lame strips the encoder delay it finds in the header; without it the delay and padding remain.
    EXPECT_GE(frames, length - 1152);
    // Up to three MPEG frames more than the source are accepted: 88200 + 3456 = 91656 frames. The
    // bound below is one frame short of the source, 87048.
    EXPECT_LE(frames, length + 1152 + 2 * 1152);
    double best = 0;
    // The tone compared here is the source itself and not another decoding, so the delay has a
    // known direction and the search runs from 0 upwards, over a little more than two and a half
    // MPEG frames.
    for (int64_t offset = 0; offset <= 3000; ++offset)
      best = std::max(best, Correlation(tone, decoded, 2, 0, offset));
    EXPECT_GT(best, 0.99);
    // mutagen reads the ID3v2 tag, where version[1] is the 3 of ID3v2.3. The trailer is checked by
    // hand: the last 128 bytes start with "TAG", and the next eight hold the title, which is just
    // as long as "Rendered".
    QByteArray const tags = ToolOutput(
        SystemPython(),
        {"-c",
         "import sys\nfrom mutagen.id3 import ID3\nt = ID3(sys.argv[1])\n"
         "print(t.version[1], t['TIT2'].text[0])\n"
         "d = open(sys.argv[1], 'rb').read()\nprint(d[-128:-125].decode(), d[-125:-117].decode())\n",
         path});
    EXPECT_EQ(tags, QByteArray("3 Rendered\nTAG Rendered\n"));
  }
}

TEST_F(Mp3ModuleTest, SettingsDescribeValidBlocksOnlyAndEditThroughTheDialogHook)
{
  TFIO_FileProperties properties;
  properties.channels = 2;
  properties.sampleRate = 44100;
  QString text = "unchanged";
  // Forty bytes are not a settings block, which has 44. Describing it must leave both the text and
  // the block alone and still return 0.
  properties.encoderSettings = QByteArray(40, '\0');
  EXPECT_EQ(Mp3Settings(0, &properties, 2, &text), 0);
  EXPECT_EQ(text, "unchanged");
  EXPECT_EQ(properties.encoderSettings, QByteArray(40, '\0'));
  properties.encoderSettings = Settings(KMp3EncoderLame, true, 128000).ToBlock();
  EXPECT_EQ(Mp3Settings(0, &properties, 2, &text), 0);
  EXPECT_EQ(text, "Lame Encoder - CBR 128 kbps");
  properties.encoderSettings = Settings(KMp3EncoderMpfh, false, 128000).ToBlock();
  EXPECT_EQ(Mp3Settings(0, &properties, 2, &text), 0);
  EXPECT_EQ(text, "mpfh Encoder - VBR");

  // Making valid: a 44-byte block stays, any other becomes the defaults.
  QByteArray const block = Settings(KMp3EncoderLame, false, 96000, 40).ToBlock();
  properties.encoderSettings = block;
  EXPECT_EQ(Mp3Settings(0, &properties, 1, nullptr), 0);
  EXPECT_EQ(properties.encoderSettings, block);
  properties.encoderSettings = QByteArray(12, '\x7F');
  EXPECT_EQ(Mp3Settings(0, &properties, 1, nullptr), 0);
  EXPECT_EQ(properties.encoderSettings, TMp3EncoderSettings().ToBlock());
  // One byte short of a full block: the bytes present are not used, and the defaults come back as
  // a whole.
  TMp3EncoderSettings const defaults = TMp3EncoderSettings::FromBlock(QByteArray(43, '\0'));
  EXPECT_EQ(defaults.bitRate, 128000);
  EXPECT_EQ(defaults.vbrQuality, 100);
  EXPECT_EQ(defaults.normalFrames, 1);

  // Editing: no dialog, no change; the dialog's block is stored when accepted.
  TCodecDialogs& dialogs = CodecDialogs();
  // The dialog hooks are shared by the whole process, so the old one is put back at the end. The
  // checks up to there use EXPECT and do not return early, so the restoring line is reached.
  auto const saved = dialogs.runMp3EncodingDialog;
  dialogs.runMp3EncodingDialog = nullptr;
  properties.encoderSettings = block;
  EXPECT_EQ(Mp3Settings(0, &properties, 0, nullptr), -1);
  EXPECT_EQ(properties.encoderSettings, block);
  // Static, so that the lambda can store into it without a capture.
  static QByteArray s_seen;
  dialogs.runMp3EncodingDialog =
      [](quintptr, TSamplePattern const& format, QByteArray const* current, QByteArray* result)
  {
    // Records what the dialog was given. The properties hold a 3-byte block at that time, so
    // seeing the defaults here shows that an invalid block is replaced before the dialog runs.
    s_seen = *current;
    *result = Settings(KMp3EncoderLame, true, format.m_sampleRate == 44100 ? 320000 : 8000).ToBlock();
    return true;
  };
  properties.encoderSettings = QByteArray(3, 'x');
  EXPECT_EQ(Mp3Settings(0, &properties, 0, nullptr), 0);
  EXPECT_EQ(s_seen, TMp3EncoderSettings().ToBlock());
  // 320000 also proves that the dialog received the sample rate from the properties, since the
  // hook answers 8000 for a rate other than 44100.
  EXPECT_EQ(TMp3EncoderSettings::FromBlock(properties.encoderSettings).bitRate, 320000);
  dialogs.runMp3EncodingDialog = [](quintptr, TSamplePattern const&, QByteArray const*, QByteArray*)
  { return false; };
  // A dialog that returns false gives the same -1 as a missing dialog.
  EXPECT_EQ(Mp3Settings(0, &properties, 0, nullptr), -1);
  dialogs.runMp3EncodingDialog = saved;
}

TEST_F(Mp3ModuleTest, RatioAdjustmentAndWaveFormatFollowTheirRules)
{
  TFIO_FileProperties properties;
  properties.channels = 2;
  properties.sampleRate = 44100;
  properties.encoderSettings = TMp3EncoderSettings().ToBlock();
  // Encoded bytes per second over PCM bytes per second: 128000 / 8 = 16000, against 44100 * 2
  // channels * 2 bytes = 176400. A resolution that was not set counts as 16 bits here.
  EXPECT_DOUBLE_EQ(Mp3EstimateRatio(0, &properties), 16000.0 / 176400.0);
  EXPECT_EQ(Mp3EstimateRatio(1, &properties), 0.0);
  properties.resolution = 24;
  // With 24 bits a sample takes 3 bytes, so the PCM side grows and the ratio falls.
  EXPECT_DOUBLE_EQ(Mp3EstimateRatio(0, &properties), 16000.0 / (44100.0 * 3 * 2));
  properties.encoderSettings = QByteArray(40, '\0');
  // An invalid settings block has no bit rate to work with, and the estimate is 0 instead of a
  // figure from the defaults.
  EXPECT_EQ(Mp3EstimateRatio(0, &properties), 0.0);

  // A result of 1 means that the format is taken as it is, 0 that something was replaced. A rate
  // that does not fit becomes 44100 and a channel count that does not fit becomes 2, each on its
  // own: {44100, 3} keeps its rate, {11025, 8} loses both. Six channels pass, while three and
  // eight do not.
  struct
  {
    int32_t rate, channels, result, rateOut, channelsOut;
  } const adjust[] = {{96000, 2, 0, 44100, 2}, {48000, 6, 1, 48000, 6}, {44100, 3, 0, 44100, 2},
                      {22050, 1, 1, 22050, 1}, {11025, 8, 0, 44100, 2}, {32000, 2, 1, 32000, 2}};
  for (auto const& a : adjust)
  {
    int32_t rate = a.rate;
    int32_t channels = a.channels;
    EXPECT_EQ(Mp3AdjustFormat(&rate, &channels), a.result) << a.rate << " " << a.channels;
    EXPECT_EQ(rate, a.rateOut);
    EXPECT_EQ(channels, a.channelsOut);
  }
  int32_t channels = 4;
  // The rate pointer may be null when just the channels matter; the channel count is still
  // corrected.
  EXPECT_EQ(Mp3AdjustFormat(nullptr, &channels), 0);
  EXPECT_EQ(channels, 2);

  // The module allocates the record and the caller has to free it with the host's own Free. The 40
  // bytes are copied first, since the pointer is dead afterwards.
  auto const record = [](TFIO_FileProperties const& p)
  {
    auto* made = static_cast<char*>(Mp3WaveFormat(&p));
    QByteArray const bytes(made, 40);
    MakeFioHostInfo().Free(made);
    return bytes;
  };
  // The record is little-endian, as in Wave files, and is read byte by byte, so the result depends
  // on neither alignment nor the machine's byte order.
  auto const u16 = [](QByteArray const& b, int at) { return int(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); };
  auto const u32 = [&u16](QByteArray const& b, int at)
  { return uint32_t(u16(b, at)) | uint32_t(u16(b, at + 2)) << 16; };
  // With no settings at all the record is built from the default settings.
  properties.encoderSettings.clear();
  QByteArray bytes = record(properties);
  // Format tag 80 (0x50) is WAVE_FORMAT_MPEG, the general MPEG record with a layer field, and not
  // the 0x55 that is used for Layer-3 alone.
  EXPECT_EQ(u16(bytes, 0), 80);
  EXPECT_EQ(u16(bytes, 2), 2);
  EXPECT_EQ(u32(bytes, 4), 44100u);
  EXPECT_EQ(u32(bytes, 8), 16000u);
  EXPECT_EQ(u16(bytes, 12), 1); // the defaults' VBR quality is 100
  // The 22 bytes of extension follow the 18 bytes of the basic wave format, 40 in all, which is
  // the length copied above.
  EXPECT_EQ(u16(bytes, 16), 22);
  EXPECT_EQ(u16(bytes, 18), 4);
  EXPECT_EQ(u32(bytes, 20), 128000u);
  EXPECT_EQ(u16(bytes, 24), 1);
  EXPECT_EQ(u16(bytes, 26), 15);
  EXPECT_EQ(u16(bytes, 30), 0x10);
  EXPECT_EQ(bytes.mid(32), QByteArray(8, '\0'));
  TMp3EncoderSettings settings;
  settings.vbrQuality = 0;
  settings.stereoMode = 3;
  settings.copyright = 1;
  settings.checksum = 1;
  properties.encoderSettings = settings.ToBlock();
  bytes = record(properties);
  // With a VBR quality of 0 the block size is the length of an MPEG frame in bytes, rounded down:
  // 144 * 128000 / 44100 = 417.96, so 417.
  EXPECT_EQ(u16(bytes, 12), 417);
  EXPECT_EQ(u16(bytes, 24), 2);
  EXPECT_EQ(u16(bytes, 30), 0x10 | 0x02 | 0x08);
  properties.channels = 1;
  bytes = record(properties);
  // Mono has a mode of its own, 8, which wins over the stereo mode still stored in the settings,
  // and there is no mode extension.
  EXPECT_EQ(u16(bytes, 24), 8);
  EXPECT_EQ(u16(bytes, 26), 0);
}

TEST_F(Mp3ModuleTest, AWaveFileHoldingMpegAudioOpensThroughItsDecodedCopy)
{
  REQUIRE_TOOLS();
  if (!HasTool("ffmpeg"))
    GTEST_SKIP() << "skipped: package ffmpeg missing";
  ASSERT_TRUE(BindMp3DecoderLibrary());
  if (!FindFioPlugin(EFileTypeMpeg3))
    RegisterMp3Plugin();
  // Must exist before the file is opened, and as a local it outlives the release of the decoded
  // copy at the end of the test.
  TScopedTempFolder const temp(Path("temp"));
  ASSERT_TRUE(MakeSine(Path("source.wav"), 44100, 2, 1.0));
  QString const packed = Path("packed.wav");
  ASSERT_TRUE(ToolSucceeds("ffmpeg", {"-v", "error", "-y", "-i", Path("source.wav"), "-c:a", "libmp3lame",
                                      "-b:a", "128k", "-f", "wav", packed}));
  QByteArray const head = ReadAll(packed).left(64);
  // The format tag stands at byte 20: 12 bytes of RIFF header, then 8 of chunk name and length. It
  // is checked first so that a later failure cannot come from ffmpeg having written something
  // else.
  ASSERT_EQ(u_int16_t(uint8_t(head[20]) | uint8_t(head[21]) << 8), 0x55) << "ffmpeg wrote MPEG Layer-3";
  TAudioFile* const file = OpenAudioFileDecoding(nullptr, TFileName(packed), nullptr, true, nullptr, 0,
                                                 EOpenNormal, false, false, false, true);
  ASSERT_NE(file, nullptr) << s_warnings.join('\n').toStdString();
  EXPECT_TRUE(file->IsDecodedCopy());
  EXPECT_EQ(file->m_channelCount, 2);
  EXPECT_EQ(file->m_sampleRate, 44100);
  // The opened file keeps two identities: its container is still Wave, while its kind names the
  // MPEG audio inside.
  EXPECT_EQ(file->GetFileType(), int(EFileTypeWave));
  EXPECT_EQ(file->GetKind(), int(EFileTypeMpeg3));
  EXPECT_NEAR(double(file->GetLength()), 44100.0, 2 * 1152.0);
  ReleaseAudioFileObject(file);
  DeleteCondemnedAudioFiles();
}

TEST_F(Mp3ModuleTest, ADecoderThatNeverGetsOnEndsTheDecodingInsteadOfHanging)
{
  QLibrary stuck(QString::fromUtf8(VARNELO_STUCK_MPFH));
  ASSERT_TRUE(stuck.load()) << stuck.errorString().toStdString();
  auto const calls = reinterpret_cast<int (*)()>(stuck.resolve("StuckDecodeCalls"));
  auto const instances = reinterpret_cast<int (*)()>(stuck.resolve("StuckOpenInstances"));
  ASSERT_TRUE(calls && instances);
  ASSERT_TRUE(BindMp3DecoderLibraryFile(TFileName(QString::fromUtf8(VARNELO_STUCK_MPFH))));
  // Binds the usual library again when the test ends, also when an ASSERT leaves it early. Without
  // this, later tests in the same process would decode with the stuck library.
  struct TRebind
  {
    ~TRebind() { BindMp3DecoderLibraryFile(GetMp3LibraryFileName()); }
  } const rebind;
  TScopedTempFolder const temp(Path("temp"));
  QString const bytes = Path("stuck.wav");
  WriteAll(bytes, QByteArray(10000, '\x5A'));
  // Reading the counter also sets it back to zero, which is why the checks below see 4 and then 3
  // and not a running total. This call throws away whatever was counted before.
  calls();

  // Into the cache: the first pass feeds the decoder, then three passes without progress end it.
  EXPECT_EQ(DecodeMp3FileToCache(nullptr, TFileName(bytes), TSamplePattern(EFormatInt16, 2, true, 44100),
                                 nullptr, false),
            nullptr);
  EXPECT_EQ(calls(), 4);
  // Giving up must still close the decoder, and the next check asks that no half-written copy
  // stays in the cache folder.
  EXPECT_EQ(instances(), 0);
  EXPECT_TRUE(QDir(temp.Cache()).entryList(QDir::Files).isEmpty());

  // Through the module: three attempts, then the end, every byte read.
  TFIO_FileProperties properties;
  properties.channels = 2;
  properties.sampleRate = 44100;
  // Filled in by hand: the file holds no MPEG frame, so reading its properties would fail.
  properties.dataLength = 10000;
  {
    TFioInputHandle const file(bytes);
    void* state = Mp3OpenInput(file.get(), &properties, 0);
    ASSERT_NE(state, nullptr);
    std::vector<float> out(4096 * 2);
    double progress = 0;
    EXPECT_EQ(Mp3Read(state, out.data(), 4096, &progress, 16384), 0);
    EXPECT_EQ(calls(), 3);
    EXPECT_EQ(progress, 1.0);
    EXPECT_EQ(Mp3CloseInput(state), 0);
  }
  EXPECT_EQ(instances(), 0);
}

TEST_F(Mp3ModuleTest, ReplayGainValuesFillThePlaceholdersWithoutChangingTheFileSize)
{
  if (!HasPythonModule("mutagen"))
    GTEST_SKIP() << "skipped: package python3-mutagen missing";
  ASSERT_TRUE(BindMp3EncoderLibrary());
  if (!FindFioPlugin(EFileTypeMpeg3))
    RegisterMp3Plugin();
  TId3FrameMap frames;
  // The placeholders are ten characters wide, as wide as the values that replace them. This fixed
  // width is what lets the gain be filled in without moving the audio behind the tag.
  frames.insert("TXXX", BuildId3FrameBody("TXXX", "REPLAYGAIN_TRACK_GAIN", "+000.00 dB"));
  // A second entry under the same key; the map keeps both, as the two values read back from the
  // file show.
  frames.insert("TXXX", BuildId3FrameBody("TXXX", "REPLAYGAIN_TRACK_PEAK", "000.000000"));
  frames.insert("TIT2", BuildId3FrameBody("TIT2", "", "Loud"));
  QByteArray const tag = WriteId3v2Frames(frames, {});
  int64_t const length = 44100;
  std::vector<float> const tone = TestToneSamples(44100, 1, length);
  // Indexed by the loop's bool: 0 holds the run without replay gain, 1 the run with it.
  QByteArray said[2];
  int64_t sizes[2] = {};
  for (bool const replayGain : {false, true})
  {
    TAudioFileFormatConfig config;
    config.m_fileType = config.m_formatKind = EFileTypeMpeg3;
    config.m_matchResolution = false;
    config.m_resolution = 16;
    config.m_channelMode = EChannelMatchInput;
    config.m_extension = "mp3";
    config.m_options.Set(TMetaDataOptions::EReplayGain, replayGain);
    config.SetEncoderSettings(Settings(KMp3EncoderLame, true, 128000).ToBlock());
    config.SetMetaData(TagBlock(tag, QByteArray()));
    config.Refresh();
    TFileOutputTaskOptions options;
    // The loudness figures are handed in instead of measured, so the expected gain and peak can be
    // worked out exactly. Both runs get them, and the option alone decides whether they reach the
    // tag.
    options.loudness.values[2] = -18.5f;
    options.loudness.values[5] = -1.0f;
    TFileName const name(Path(replayGain ? "gain.mp3" : "plain.mp3"));
    {
      TFileOutputTask task(config, nullptr, nullptr, TSamplePattern(EFormatFloat32, 1, false, 44100), length,
                           &name, options);
      float const* rows[1] = {tone.data()};
      ASSERT_TRUE(task.WriteSamples(rows, int(length)));
      ASSERT_TRUE(task.Close(true, static_cast<TWrittenFileInfo*>(nullptr)));
    }
    sizes[replayGain] = QFileInfo(name.qString()).size();
    said[replayGain] =
        ToolOutput(SystemPython(), {"-c",
                                    "import sys\nfrom mutagen.id3 import ID3\nt = ID3(sys.argv[1])\n"
                                    "print(t['TXXX:REPLAYGAIN_TRACK_GAIN'].text[0])\n"
                                    "print(t['TXXX:REPLAYGAIN_TRACK_PEAK'].text[0])\n",
                                    name.qString()});
  }
  EXPECT_EQ(sizes[0], sizes[1]);
  EXPECT_EQ(said[0], QByteArray("+000.00 dB\n000.000000\n"));
  QList<QByteArray> const lines = said[1].trimmed().split('\n');
  ASSERT_EQ(lines.size(), 2) << said[1].toStdString();
  // The gain is the distance from the given loudness to the reference: -16.41 + 18.5 = 2.09 dB.
  // The tolerance covers rounding to two decimals.
  EXPECT_NEAR(lines[0].split(' ').front().toDouble(), -16.41 + 18.5, 0.006) << said[1].toStdString();
  EXPECT_TRUE(lines[0].endsWith(" dB"));
  // The peak is written as a linear factor: -1 dB is 10 to the power of -1/20, or 0.891251.
  EXPECT_NEAR(lines[1].toDouble(), 0.891251, 0.000002) << said[1].toStdString();
}

// Run again from a program folder without "System/": the child does the checks, the parent counts
// the log lines.
TEST_F(Mp3ModuleTest, WithoutTheMpfhLibraryPropertiesComeFromTheHeaderAndOutputSaysWhy)
{
  // The same test runs in two roles. With the variable set it is the child and does the checks;
  // without it, it is the parent that prepares the file and starts the child.
  QByteArray const childFile = qgetenv("VARNELO_MP3_CHILD_FILE");
  if (!childFile.isEmpty())
  {
    EXPECT_FALSE(BindMp3DecoderLibrary());
    // Asked a second time on purpose: the parent counts the log lines and expects one in spite of
    // the repeated attempts.
    EXPECT_FALSE(BindMp3DecoderLibrary());
    QString const mp3 = QString::fromUtf8(childFile);
    int32_t result = -1;
    TFIO_FileProperties properties = ReadProperties(mp3, &result);
    // The properties are complete without the decoder library, because they come from the frame
    // header. Opening the decoder further down is what fails.
    ASSERT_EQ(result, 0);
    EXPECT_EQ(properties.channels, 2);
    EXPECT_EQ(properties.sampleRate, 44100);
    EXPECT_EQ(properties.bitRate, 128000);
    TFioInputHandle const file(mp3);
    EXPECT_EQ(Mp3OpenInput(file.get(), &properties, 0), nullptr);
    if (!FindFioPlugin(EFileTypeMpeg3))
      RegisterMp3Plugin();
    EXPECT_EQ(OpenAudioFileDecoding(nullptr, TFileName(mp3), nullptr, true, nullptr, 0, EOpenNormal, false,
                                    false, false, true),
              nullptr);
    // The "mpfh" encoder is missing; LAME, found through the system, still writes.
    for (int const encoder : {KMp3EncoderMpfh, KMp3EncoderLame})
    {
      QString const out = Path(QString("out%1.mp3").arg(encoder));
      void* handle = OpenFioOutputHandle(out);
      ASSERT_NE(handle, nullptr);
      TFIO_FileProperties output;
      output.channels = 2;
      output.sampleRate = 44100;
      output.encoderSettings = Settings(encoder, true, 128000).ToBlock();
      QString error;
      void* state = Mp3OpenOutput(handle, &output, &error, nullptr);
      if (encoder == KMp3EncoderMpfh)
      {
        // The refusal comes at opening, with a text that names the reason, so no samples are
        // written to an output that cannot work.
        EXPECT_EQ(state, nullptr);
        EXPECT_EQ(error, Mp3EncoderMissingText());
      }
      else if (IsLameAvailable())
      {
        ASSERT_NE(state, nullptr) << error.toStdString();
        int64_t bytes = 0;
        // Nothing was encoded, so the output is closed as aborted with -1. This test cares just
        // that LAME could be opened.
        EXPECT_EQ(Mp3CloseOutput(state, -1, &bytes, &error), 0);
      }
      CloseFioHandle(handle);
    }
    return;
  }
  REQUIRE_TOOLS();
  QString const mp3 = MakeMp3("missing", 44100, 2, {"-b", "128", "--cbr"});
  ASSERT_FALSE(mp3.isEmpty());
  // A second name of this program in a folder whose parent has no "System/".
  QTemporaryDir place(QCoreApplication::applicationDirPath() + "/mp3-missing-XXXXXX");
  ASSERT_TRUE(place.isValid());
  ASSERT_TRUE(QDir().mkpath(place.filePath("bin")));
  QString const program =
      place.filePath("bin/") + QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  // A hard link and not a symbolic one: a symbolic link would be resolved to the real program,
  // whose folder has the library, and the child would find it after all.
  ASSERT_EQ(
      ::link(QCoreApplication::applicationFilePath().toUtf8().constData(), program.toUtf8().constData()), 0)
      << std::strerror(errno);
  TTestChild run;
  // Selects this very test in the child. The name is written out, so it has to change together
  // with the test's name, or the child would not run these checks.
  run.filter =
      QStringLiteral("Mp3ModuleTest.WithoutTheMpfhLibraryPropertiesComeFromTheHeaderAndOutputSaysWhy");
  run.program = program;
  run.environment.insert("VARNELO_MP3_CHILD_FILE", mp3);
  run.timeoutMs = 240000;
  TTestChildRun const result = RunTestChild(run);
  EXPECT_TRUE(result.passed) << result.verdict.toStdString();
  QByteArray const said = result.output;
  // Said once, however often it was asked for.
  EXPECT_EQ(said.count("MP3 decoding needs"), 1) << said.toStdString();
}

TEST_F(Mp3ModuleTest, AnMp3FileMadeByLameOpensAsItsDecodedCopyWithItsLength)
{
  REQUIRE_TOOLS();
  ASSERT_TRUE(BindMp3DecoderLibrary());
  if (!FindFioPlugin(EFileTypeMpeg3))
    RegisterMp3Plugin();
  TScopedTempFolder const temp(Path("temp"));
  std::vector<float> const tone = TestToneSamples(44100, 2, 44100);
  ASSERT_TRUE(WriteWave16(Path("tone.wav"), tone, 44100, 2));
  // The upper-case extension is part of the test: the file must be recognised by it just as with
  // "mp3".
  QString const mp3 = Path("Tone.MP3");
  ASSERT_TRUE(LameEncode(Path("tone.wav"), mp3, {"-b", "192", "--cbr"}));
  // The tag is put in front after encoding, so the decoder has to skip it and the opened file has
  // to keep it.
  QByteArray const tagged = Id3v23Tag("Opened") + ReadAll(mp3);
  WriteAll(mp3, tagged);
  TAudioFile* const file = OpenAudioFileDecoding(nullptr, TFileName(mp3), nullptr, true, nullptr, 0,
                                                 EOpenNormal, false, false, false, true);
  ASSERT_NE(file, nullptr) << s_warnings.join('\n').toStdString();
  EXPECT_TRUE(file->IsDecodedCopy());
  EXPECT_EQ(file->GetKind(), int(EFileTypeMpeg3));
  EXPECT_EQ(file->m_channelCount, 2);
  EXPECT_EQ(file->m_sampleRate, 44100);
  // The tag stays with the document.
  EXPECT_EQ(GetId3Chunk(file->GetMetaDataBlock()), Id3v23Tag("Opened"));
  int channels = 0;
  std::vector<float> const judged = DecodeWithLame(mp3, Path("judged.wav"), &channels);
  EXPECT_NEAR(double(file->GetLength()), double(judged.size() / 2), 1152.0);
  EXPECT_GE(file->GetLength(), 44100);
  // The copy holds what lame's own decoder hears, give or take the decoder delay; its data chunk is
  // 32-bit float.
  QByteArray const copyBytes = ReadAll(file->GetFileName().qString());
  int const data = copyBytes.indexOf("data");
  ASSERT_GT(data, 0);
  // The samples start 8 bytes after the chunk name's first letter, behind the name and the 4-byte
  // length, and a float takes 4 bytes.
  std::vector<float> copy(size_t((copyBytes.size() - data - 8) / 4));
  std::memcpy(copy.data(), copyBytes.constData() + data + 8, copy.size() * 4);
  double best = 0;
  for (int64_t offset = -1200; offset <= 1200; ++offset)
    best = std::max(best, Correlation(judged, copy, 2, 1, offset));
  EXPECT_GT(best, 0.99);
  // The copy's bytes were read above, because the file may be gone after these two calls.
  ReleaseAudioFileObject(file);
  DeleteCondemnedAudioFiles();
}

TEST_F(Mp3ModuleTest, MpegAudioWrittenIntoAWaveFileCarriesTheModulesFormatRecordAndOpensAgain)
{
  ASSERT_TRUE(BindMp3EncoderLibrary());
  ASSERT_TRUE(BindMp3DecoderLibrary());
  if (!FindFioPlugin(EFileTypeMpeg3))
    RegisterMp3Plugin();
  TScopedTempFolder const temp(Path("temp"));
  TAudioFileFormatConfig config;
  // File type and format kind differ here: the container is Wave, the audio in it MPEG.
  config.m_fileType = EFileTypeWave;
  config.m_formatKind = EFileTypeMpeg3;
  config.m_matchResolution = false;
  config.m_resolution = 16;
  config.m_channelMode = EChannelStereo;
  config.m_extension = "wav";
  // The last argument is the VBR quality of 0, with which the format record carries a real frame
  // size as its block size instead of 1.
  config.SetEncoderSettings(Settings(KMp3EncoderLame, true, 128000, 0).ToBlock());
  config.Refresh();
  int64_t const length = 44100;
  std::vector<float> const tone = TestToneSamples(44100, 2, length);
  std::vector<float> left(static_cast<size_t>(length));
  std::vector<float> right(static_cast<size_t>(length));
  for (int64_t k = 0; k < length; ++k)
  {
    left[size_t(k)] = tone[size_t(2 * k)];
    right[size_t(k)] = tone[size_t(2 * k + 1)];
  }
  TFileName const name(Path("mpeg.wav"));
  {
    TFileOutputTask task(config, nullptr, nullptr, TSamplePattern(EFormatFloat32, 2, false, 44100), length,
                         &name, TFileOutputTaskOptions());
    float const* rows[2] = {left.data(), right.data()};
    ASSERT_TRUE(task.WriteSamples(rows, int(length)));
    ASSERT_TRUE(task.Close(true, static_cast<TWrittenFileInfo*>(nullptr)));
  }
  QByteArray const bytes = ReadAll(name.qString());
  // The record begins 8 bytes after the start of the chunk name, which is why the offsets below
  // add 8 before the field's own position.
  int const format = bytes.indexOf("fmt ");
  ASSERT_GT(format, 0);
  auto const u16 = [&bytes](int at) { return int(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8); };
  EXPECT_EQ(u16(format + 8), 80);     // MPEG
  EXPECT_EQ(u16(format + 8 + 18), 4); // Layer 3
  // The Wave file holds the length: its constant-rate stream starts with audio, no header frame.
  int const data = bytes.indexOf("data", format);
  ASSERT_GT(data, 0);
  // An MPEG frame starts with eleven set bits, so its first byte is 0xFF. LAME marks the header
  // frame of a constant rate stream with "Info", and the next check asks that this word is absent.
  EXPECT_EQ(uint8_t(bytes[data + 8]), 0xFF);
  EXPECT_LT(bytes.mid(data + 8, 200).indexOf("Info"), 0);
  TAudioFile* const file =
      OpenAudioFileDecoding(nullptr, name, nullptr, true, nullptr, 0, EOpenNormal, false, false, false, true);
  ASSERT_NE(file, nullptr) << s_warnings.join('\n').toStdString();
  EXPECT_EQ(file->m_channelCount, 2);
  // The length may be off by up to three MPEG frames, 3456 samples, for the encoder's delay and
  // padding, since the stream has no header frame to tell the decoder how much to cut.
  EXPECT_NEAR(double(file->GetLength()), double(length), 3 * 1152.0);
  ReleaseAudioFileObject(file);
  DeleteCondemnedAudioFiles();
}
