// The Ogg Vorbis module's table: what it claims, how it answers the registry's questions and its
// settings block, and how it opens outputs for settings blocks and tags of every kind, straight
// through the host's handles.
#include "OggSupport.h"

#include "source/codecs/CodecDialogs.h"
#include "source/codecs/ogg/TOggEncoderSettings.h"
#include "source/codecs/vorbiscomments/VorbisComments.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Mode 0 is constant and mode 1 variable bit rate. The bit rate is in bits per second and the
// quality in thousandths, so Block(1, 128000, 600) means variable bit rate at quality 0.6.
QByteArray Block(int32_t mode, int32_t bitRate, int32_t quality)
{
  TOggEncoderSettings settings;
  settings.mode = mode;
  settings.bitRate = bitRate;
  settings.quality = quality;
  return settings.ToBlock();
}

class OggVorbisModuleTest : public testing::Test
{
protected:
  static void TearDownTestSuite() { DestroyFioPlugins(); }
  void SetUp() override { module = OggModule(); }

  TFIO_FileProperties Output(int channels, int rate, QByteArray const& settings,
                             QString const& name = "a.ogg")
  {
    TFIO_FileProperties properties;
    properties.channels = channels;
    properties.sampleRate = rate;
    properties.encoderSettings = settings;
    properties.text2 = name;
    return properties;
  }

  // Opens, writes one second of a sine and closes; the file's size, or -1 when the open failed.
  int64_t Encode(QString const& path, TFIO_FileProperties properties, QString* error = nullptr)
  {
    void* handle = OpenFioOutputHandle(path);
    // The module always gets a text to fill, so callers that do not care about the message can
    // leave error null.
    QString text;
    void* encoder = module->OpenOutput(handle, &properties, &text, nullptr);
    if (error)
      *error = text;
    int64_t size = -1;
    if (encoder)
    {
      std::vector<std::vector<float>> rows(size_t(properties.channels),
                                           std::vector<float>(size_t(properties.sampleRate)));
      // All channels carry the same tone: 0.05 radians per frame is about 351 Hz at 44100 Hz.
      std::vector<float const*> pointers;
      for (auto& row : rows)
      {
        for (size_t i = 0; i < row.size(); ++i)
          row[i] = 0.5f * float(std::sin(double(i) * 0.05));
        pointers.push_back(row.data());
      }
      // An empty block before the audio must not end the stream.
      uint32_t taken = 7;
      // libvorbis takes a report of zero samples as the end of the stream, hence this check. The
      // count starts at 7 to show that Write stores a zero and does not leave the variable alone.
      EXPECT_EQ(0, module->Write(encoder, pointers.data(), 0, &taken, nullptr, nullptr));
      EXPECT_EQ(0u, taken);
      EXPECT_EQ(0, module->Write(encoder, pointers.data(), uint32_t(properties.sampleRate), &taken, nullptr,
                                 nullptr));
      EXPECT_EQ(uint32_t(properties.sampleRate), taken);
      // A second empty block, now after the audio, also shows that the pointer for the count may
      // be null.
      EXPECT_EQ(0, module->Write(encoder, pointers.data(), 0, nullptr, nullptr, nullptr));
      // The close comes before the size is read, so that whatever it still writes is counted.
      EXPECT_EQ(0, module->CloseOutput(encoder, 0, nullptr, nullptr));
    }
    // A failed open gives -1 only if nothing reached the file, and -2 if some bytes did. A test
    // that expects -1 therefore also proves that no page was written.
    size = encoder ? GetFioHandleHighestWrite(handle) : GetFioHandleHighestWrite(handle) > 0 ? -2 : -1;
    CloseFioHandle(handle);
    return size;
  }

  TFIO_FileProperties ReadProperties(QString const& path, int32_t* result)
  {
    TFIO_FileProperties properties;
    // The old content shows whether GetProperties really replaces the tags, even for a file
    // without any.
    properties.metaData = "stale";
    void* handle = OpenFioInputHandle(path);
    *result = module->GetProperties(handle, &properties, nullptr);
    CloseFioHandle(handle);
    return properties;
  }

  TFioPlugin const* module = nullptr;
  QTemporaryDir folder;
};
} // namespace

TEST_F(OggVorbisModuleTest, DescriptorClaimsOggByExtensionOnly)
{
  ASSERT_NE(nullptr, module);
  EXPECT_EQ(0x2803u, module->flags);
  EXPECT_EQ(0u, module->resolutionMask);
  EXPECT_EQ(64, module->inputCode);
  EXPECT_EQ("ogg", module->key);
  EXPECT_EQ("Ogg Vorbis", module->name);
  EXPECT_EQ("Ogg", module->shortName);
  EXPECT_EQ("ogg", module->defaultExtension);
  // The module leaves these two entries of the table null.
  EXPECT_EQ(nullptr, module->GetCapabilities);
  EXPECT_EQ(nullptr, module->MakeWaveFormat);
  EXPECT_EQ(&VorbisCommentMetaData, module->EditMetaData);
  struct
  {
    char const* extension;
    int32_t claimed;
  } const cases[] = {{"ogg", 1}, {"OGG", 1}, {"Ogg", 1}, {"oga", 0}, {"", 0}, {nullptr, 0}};
  // The bytes passed are a genuine Ogg capture pattern in each case, yet "oga", an empty and a
  // null extension are all refused. Only the extension counts, whatever its case.
  for (auto const& c : cases)
    EXPECT_EQ(c.claimed, module->Probe(nullptr, "OggS", 4, c.extension))
        << (c.extension ? c.extension : "null");
  // With 1 as its first argument the init function returns 0 and leaves the descriptor's name
  // empty.
  FIO_THostInfo const host = MakeFioHostInfo();
  TFioPluginDescriptor second;
  EXPECT_EQ(0, InitOggVorbisPlugin(1, &host, &second));
  EXPECT_TRUE(second.name.isEmpty());
}

// Adjust returns 1 only when both values could stay. An unsupported rate becomes 44100 and not the
// nearest one, as 8000 Hz shows, and more than two channels become two. In {22050, 3} the rate is
// kept but the result is still 0.
TEST_F(OggVorbisModuleTest, AdjustKeepsOnlyTheEncodersRatesAndTwoChannels)
{
  struct
  {
    int32_t rate, channels;
    int32_t rateAfter, channelsAfter, result;
  } const cases[] = {{96000, 6, 44100, 2, 0},
                     {48000, 2, 48000, 2, 1},
                     {16000, 1, 16000, 1, 1},
                     {22050, 3, 22050, 2, 0},
                     {8000, 2, 44100, 2, 0}};
  for (auto const& c : cases)
  {
    int32_t rate = c.rate, channels = c.channels;
    EXPECT_EQ(c.result, module->Adjust(&rate, &channels)) << c.rate << " " << c.channels;
    EXPECT_EQ(c.rateAfter, rate);
    EXPECT_EQ(c.channelsAfter, channels);
  }
  int32_t channels = 4;
  // A null rate is passed over and the channels are still adjusted.
  EXPECT_EQ(0, module->Adjust(nullptr, &channels));
  EXPECT_EQ(2, channels);
}

TEST_F(OggVorbisModuleTest, RatioFollowsTheBitRateFieldOfAValidBlock)
{
  TFIO_FileProperties properties = Output(2, 44100, Block(0, 128000, 600));
  // The ratio is encoded bytes per second over 16-bit PCM bytes per second: 128000 / 8 = 16000
  // over 44100 * 2 * 2 = 176400, about 0.09.
  EXPECT_NEAR(16000.0 / 176400.0, module->Query(0, &properties), 1e-12);
  // Variable bit rate at another quality gives the same ratio, so neither the mode nor the quality
  // enters the estimate.
  properties.encoderSettings = Block(1, 128000, 900);
  EXPECT_NEAR(16000.0 / 176400.0, module->Query(0, &properties), 1e-12);
  EXPECT_EQ(0.0, module->Query(1, &properties));
  // One byte less makes the block invalid, and the ratio becomes 0 instead of being worked out
  // from defaults.
  properties.encoderSettings.chop(1);
  EXPECT_EQ(0.0, module->Query(0, &properties));
  // Without channels the PCM rate would be a zero divisor, so the answer has to be 0.
  properties = Output(0, 44100, Block(0, 128000, 600));
  EXPECT_EQ(0.0, module->Query(0, &properties));
}

TEST_F(OggVorbisModuleTest, SettingsBlockDefaultsTextsAndDialog)
{
  TFIO_FileProperties properties;
  // A block of the wrong length is replaced as a whole by the defaults when Settings is called
  // with 1.
  properties.encoderSettings = QByteArray(51, '\x07');
  EXPECT_EQ(0, module->Settings(0, &properties, 1, nullptr));
  EXPECT_EQ(Block(1, 128000, 600), properties.encoderSettings);
  QByteArray kept = Block(0, 96000, 100);
  // A valid block must come back byte for byte and not be rebuilt from its fields, so this odd
  // value has to survive.
  kept[30] = '\x55';
  properties.encoderSettings = kept;
  EXPECT_EQ(0, module->Settings(0, &properties, 1, nullptr));
  EXPECT_EQ(kept, properties.encoderSettings);

  QString text = "untouched";
  EXPECT_EQ(0, module->Settings(0, &properties, 2, &text));
  EXPECT_EQ("CBR 96 kbps", text);
  properties.encoderSettings = Block(1, 96000, 100);
  EXPECT_EQ(0, module->Settings(0, &properties, 2, &text));
  EXPECT_EQ("VBR", text);
  // Zero bytes read as fields would mean mode 0, constant bit rate. The text says VBR because the
  // wrong length makes the module describe the defaults.
  properties.encoderSettings = QByteArray(53, '\0');
  EXPECT_EQ(0, module->Settings(0, &properties, 2, &text));
  EXPECT_EQ("VBR", text);

  // Without a dialog, or when it is cancelled, nothing changes.
  TCodecDialogs& dialogs = CodecDialogs();
  // The dialog table is shared by the whole program, so the entry is saved here and put back at
  // the end of the test.
  auto const saved = dialogs.runOggEncodingDialog;
  dialogs.runOggEncodingDialog = nullptr;
  properties.encoderSettings = kept;
  EXPECT_EQ(-1, module->Settings(0, &properties, 0, nullptr));
  dialogs.runOggEncodingDialog = [](quintptr, QByteArray*) { return false; };
  EXPECT_EQ(-1, module->Settings(0, &properties, 0, nullptr));
  EXPECT_EQ(kept, properties.encoderSettings);
  // An accepted dialog replaces the block; an invalid one starts from the defaults.
  static QByteArray s_seen;
  // The lambda captures nothing; it can reach s_seen because that variable is static.
  dialogs.runOggEncodingDialog = [](quintptr, QByteArray* block)
  {
    // The block is recorded before it is changed. Bytes 8 and 9 hold the low half of the quality,
    // low byte first, so 0xE8 and 0x03 make 0x03E8 = 1000.
    s_seen = *block;
    (*block)[8] = char(0xE8);
    (*block)[9] = char(0x03);
    return true;
  };
  EXPECT_EQ(0, module->Settings(0, &properties, 0, nullptr));
  EXPECT_EQ(kept, s_seen);
  EXPECT_EQ(1000, TOggEncoderSettings::FromBlock(properties.encoderSettings).quality);
  // Only the bytes the dialog changed differ; the marker set in byte 30 is still there.
  EXPECT_EQ(0x55, uint8_t(properties.encoderSettings[30]));
  // An empty block counts as invalid too, so the dialog is shown the defaults.
  properties.encoderSettings.clear();
  EXPECT_EQ(0, module->Settings(0, &properties, 0, nullptr));
  EXPECT_EQ(Block(1, 128000, 600), s_seen);
  dialogs.runOggEncodingDialog = saved;
}

// A block of another length encodes as the default (variable bit rate at quality 0.6): the same
// nominal bit rate in the file's header. No block at all refuses the output.
TEST_F(OggVorbisModuleTest, SettingsBlockOfOtherLengthsEncodesAsTheDefault)
{
  int32_t result = -1;
  ASSERT_GT(Encode(folder.filePath("default.ogg"), Output(2, 44100, Block(1, 128000, 600))), 0);
  int32_t const nominal = ReadProperties(folder.filePath("default.ogg"), &result).bitRate;
  ASSERT_EQ(0, result);
  for (int size : {51, 53})
  {
    // These blocks hold only zeros, so matching the default's nominal bit rate shows that their
    // content was not used.
    QString const path = folder.filePath(QString("size%1.ogg").arg(size));
    ASSERT_GT(Encode(path, Output(2, 44100, QByteArray(size, '\0'))), 0) << size;
    EXPECT_EQ(nominal, ReadProperties(path, &result).bitRate) << size;
  }
  // Quality 0.1 must give a lower nominal bit rate. This proves that the figure follows the
  // quality and that the equal values above mean something.
  ASSERT_GT(Encode(folder.filePath("q1.ogg"), Output(2, 44100, Block(1, 128000, 100))), 0);
  EXPECT_GT(nominal, ReadProperties(folder.filePath("q1.ogg"), &result).bitRate);
  QString error;
  // An empty block is refused without a text, unlike the refused encoder set-ups, which explain
  // themselves.
  EXPECT_EQ(-1, Encode(folder.filePath("none.ogg"), Output(2, 44100, QByteArray()), &error));
  EXPECT_TRUE(error.isEmpty());
}

TEST_F(OggVorbisModuleTest, RefusedEncoderSetUpSaysWhyAndWritesNothing)
{
  // The first two cases ask for bit rates far too high for their format, 5 Mbit/s for one channel
  // and 2 Mbit/s at 8000 Hz. The third has no channels at all.
  struct
  {
    int channels, rate;
    QByteArray settings;
  } const cases[] = {
      {1, 44100, Block(0, 5000000, 600)}, {2, 8000, Block(0, 2000000, 600)}, {0, 44100, Block(1, 0, 600)}};
  for (auto const& c : cases)
  {
    QString error;
    EXPECT_EQ(-1, Encode(folder.filePath("refused.ogg"), Output(c.channels, c.rate, c.settings), &error));
    EXPECT_EQ("The encoding settings are not compatible with the sample rate and number of channels.", error);
    EXPECT_EQ(0, QFile(folder.filePath("refused.ogg")).size());
  }
  // A target the host cannot write: no page goes out, no text.
  QFile(folder.filePath("in.ogg")).open(QIODevice::WriteOnly);
  // A handle opened for input stands in for the target that cannot be written. The settings are
  // valid, so the failure comes from the writing and not from the encoder.
  void* input = OpenFioInputHandle(folder.filePath("in.ogg"));
  TFIO_FileProperties properties = Output(2, 44100, Block(1, 0, 600));
  QString error;
  EXPECT_EQ(nullptr, module->OpenOutput(input, &properties, &error, nullptr));
  EXPECT_TRUE(error.isEmpty());
  CloseFioHandle(input);
}

// The header reader stores the comments, the stream's layout and 16 bits; no comment leaves the
// block empty (it held something before).
TEST_F(OggVorbisModuleTest, PropertiesOfAWrittenFile)
{
  QString const path = folder.filePath("tagged.ogg");
  TFIO_FileProperties output = Output(1, 22050, Block(1, 0, 300));
  // One name is in upper and one in lower case, and both must come back in the spelling and order
  // given here.
  output.metaData = TagBlock({{"ARTIST", QString::fromUtf8("Dvořák")}, {"genre", "Classical"}});
  ASSERT_GT(Encode(path, output), 0);
  int32_t result = -1;
  TFIO_FileProperties const properties = ReadProperties(path, &result);
  ASSERT_EQ(0, result);
  EXPECT_EQ(1, properties.channels);
  EXPECT_EQ(22050, properties.sampleRate);
  EXPECT_EQ(16, properties.resolution);
  EXPECT_GT(properties.bitRate, 0);
  auto const tags = TagsOf(properties.metaData);
  ASSERT_EQ(2u, tags.size());
  EXPECT_EQ("ARTIST", tags[0].first);
  EXPECT_EQ(QString::fromUtf8("Dvořák"), tags[0].second);
  EXPECT_EQ("genre", tags[1].first);
  std::vector<int16_t> samples;
  int channels = 0;
  ASSERT_TRUE(DecodeWithModule(path, &samples, &channels));
  // One second of one channel at 22050 Hz is exactly 22050 samples, so the codec's padding must
  // not show.
  EXPECT_EQ(22050u, samples.size());

  ASSERT_GT(Encode(folder.filePath("bare.ogg"), Output(2, 44100, Block(1, 0, 600))), 0);
  // ReadProperties fills the tags with "stale" beforehand, so an empty block here means that the
  // module cleared them.
  EXPECT_TRUE(ReadProperties(folder.filePath("bare.ogg"), &result).metaData.isEmpty());
  EXPECT_EQ(0, result);
}

// Short, cut and damaged files are refused by both entries without hanging.
TEST_F(OggVorbisModuleTest, IncompleteHeadersAreRefused)
{
  QString const path = folder.filePath("whole.ogg");
  ASSERT_GT(Encode(path, Output(2, 44100, Block(1, 0, 600))), 0);
  QFile whole(path);
  ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
  QByteArray const bytes = whole.readAll();
  // The file has to be well beyond 1500 bytes, or the cut in the codebooks below would not cut
  // anything.
  ASSERT_GT(bytes.size(), 5000);
  QByteArray hole = bytes;
  // The first page ends at byte 58, so byte 200 lies beyond it. The XOR with a non-zero value is
  // certain to change the byte.
  hole[200] = char(hole[200] ^ 0x5A); // the second page's checksum fails
  struct
  {
    char const* name;
    // The first page is 58 bytes long: a 27-byte page header, one lacing value and the 30-byte
    // identification packet. The cut at 40 therefore falls inside it, and the cut at 58 leaves it
    // whole with the other two header packets gone.
    QByteArray data;
  } const cases[] = {{"empty", QByteArray()},
                     {"shorter than a page", bytes.left(40)},
                     {"first page only", bytes.left(58)},
                     {"cut in the codebooks", bytes.left(1500)},
                     {"page hole", hole},
                     {"not Ogg", QByteArray(6000, 'x')}};
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.name);
    QString const cut = folder.filePath("cut.ogg");
    QFile file(cut);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(c.data);
    // Closing flushes the bytes to disk before the module opens the same path.
    file.close();
    // Starting from 0, the success value, makes sure that the -1 below comes from the module.
    int32_t result = 0;
    ReadProperties(cut, &result);
    EXPECT_EQ(-1, result);
    void* handle = OpenFioInputHandle(cut);
    TFIO_FileProperties properties;
    EXPECT_EQ(nullptr, module->OpenInput(handle, &properties, 0));
    CloseFioHandle(handle);
  }
  // Closing a null decoder or encoder is allowed and reports success.
  EXPECT_EQ(0, module->CloseInput(nullptr));
  EXPECT_EQ(0, module->CloseOutput(nullptr, 0, nullptr, nullptr));
}

// Every header page goes out at open: the codebook packet ends the last page of granule 0 and the
// first audio page starts with a fresh packet.
TEST_F(OggVorbisModuleTest, HeaderPagesEndBeforeTheFirstAudioPacket)
{
  QString const path = folder.filePath("pages.ogg");
  ASSERT_GT(Encode(path, Output(2, 44100, Block(1, 0, 600))), 0);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QByteArray const bytes = file.readAll();
  struct TPage
  {
    // The header's flag byte: 1 marks a continued packet, 2 the beginning and 4 the end of the
    // stream.
    uint8_t type;
    int64_t granule;
    uint8_t lastLacing;
    int packetsEnded;
  };
  std::vector<TPage> pages;
  // Walks the file page by page. Each page has a 27-byte header with the flags at 5, the granule
  // position at 6 and the segment count at 26, then one lacing value per segment, then the body.
  for (int at = 0; at + 27 <= bytes.size();)
  {
    ASSERT_EQ("OggS", bytes.mid(at, 4));
    int const segments = uint8_t(bytes[at + 26]);
    int64_t granule = 0;
    // The position sits at an unaligned offset, so it is copied and not read through a cast
    // pointer. The bytes are little-endian, as on the host this expects.
    std::memcpy(&granule, bytes.constData() + at + 6, 8);
    int body = 0;
    int ended = 0;
    for (int i = 0; i < segments; ++i)
    {
      body += uint8_t(bytes[at + 27 + i]);
      // A lacing value below 255 ends a packet. A packet of 600 bytes is laced 255, 255, 90, which
      // adds 600 to the body and one ended packet.
      ended += uint8_t(bytes[at + 27 + i]) < 255;
    }
    pages.push_back({uint8_t(bytes[at + 5]), granule, uint8_t(bytes[at + 27 + segments - 1]), ended});
    // For the first page this is 27 + 1 + 30 = 58, where the next capture pattern must stand.
    at += 27 + segments + body;
  }
  ASSERT_GE(pages.size(), 3u);
  EXPECT_EQ(2, pages[0].type); // beginning of stream
  size_t firstAudio = 0;
  int headerPackets = 0;
  // Header pages carry granule position 0, so the walk stops at the first page with another
  // position, taken as the first audio page.
  while (firstAudio < pages.size() && pages[firstAudio].granule == 0)
    headerPackets += pages[firstAudio++].packetsEnded;
  // A Vorbis stream has three header packets: identification, comments and set-up with the
  // codebooks.
  EXPECT_EQ(3, headerPackets);
  ASSERT_LT(firstAudio, pages.size());
  // A last lacing value of 255 would mean that the codebook packet runs on into the audio page.
  EXPECT_LT(pages[firstAudio - 1].lastLacing, 255);
  EXPECT_EQ(0, pages[firstAudio].type & 1); // no continued packet
  // The exact comparison also rules out a last page that begins with a continued packet, which
  // would give 5.
  EXPECT_EQ(4, pages.back().type);          // end of stream
}
