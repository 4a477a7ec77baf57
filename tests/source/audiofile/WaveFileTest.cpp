/*
 * Tests the WAVE header writer and chunk reader against fixed bytes, against libsndfile and sox,
 * and against each other. The small builders put RIFF files together in memory, and Parse or
 * RefusalOf runs the reader over them without touching the disk. Tests that need a real file write
 * it into the fixture's temporary directory, then read it back through ReadInfo, TAudioFile,
 * libsndfile or a command line tool. The padding switch in g_audioFileOptions is process-wide, so
 * the test that sets it has to put it back. The tests past 4 GiB go in steps: write the header,
 * stretch the file, then finish the header once the data size is known.
 */
#include "SampleJudges.h"
#include "WaveTestSupport.h"

#include "core/runtime/TException.h"
#include "source/audiofile/AudioFileOptions.h"
#include "source/audiofile/SampleConversion.h"
#include "source/audiofile/TAudioFile.h"
#include "support/FileBytes.h"

#include <QDir>
#include <QFileInfo>

#include <sndfile.h>

namespace
{
// One sample format as three parties name it: our format flags, libsndfile's subtype, and the -e
// and -b arguments of sox. A row must describe the same encoding in all three, since the
// round-trip tests compare them directly.
struct TFormatCase
{
  char const* name;
  int32_t flags;
  int sndfileSubtype;
  char const* soxEncoding; // sox -e
  int soxBits;
};

// The cross-tool tests run each row with each channel count, so a new row adds three files to both
// of them. The a-law and u-law rows are also picked out by their flag values in those tests, for
// the fact chunk and for the expected kind.
TFormatCase const kFormats[] = {
    {"u8", 0x2108, SF_FORMAT_PCM_U8, "unsigned-integer", 8},
    {"s16", 0x8105, SF_FORMAT_PCM_16, "signed-integer", 16},
    {"s24", 0x20105, SF_FORMAT_PCM_24, "signed-integer", 24},
    {"s32", 0x40105, SF_FORMAT_PCM_32, "signed-integer", 32},
    {"f32", 0x40111, SF_FORMAT_FLOAT, "floating-point", 32},
    {"f64", 0x80111, SF_FORMAT_DOUBLE, "floating-point", 64},
    {"alaw", 0x2180, SF_FORMAT_ALAW, "a-law", 8},
    {"ulaw", 0x2140, SF_FORMAT_ULAW, "u-law", 8},
};
// Six channels bring in the extensible header; one channel with 301 frames gives odd data sizes
// for the 8-bit and 24-bit formats.
int const kChannelCounts[] = {1, 2, 6};

// Returns the undecoded sample bytes as libsndfile sees them, so that a comparison is free of any
// conversion. A failed open returns the error text in place of samples, which makes the caller's
// comparison fail with the info fields still zero.
QByteArray SndfileRaw(QString const& path, SF_INFO& info)
{
  // sf_open in read mode expects a cleared SF_INFO, and callers pass one that is not initialised.
  info = SF_INFO();
  SNDFILE* file = sf_open(path.toUtf8().constData(), SFM_READ, &info);
  if (!file)
    return "open failed: " + QByteArray(sf_strerror(nullptr));
  // The last branch covers the one-byte formats of the table: u8, a-law and u-law.
  int const subtype = info.format & SF_FORMAT_SUBMASK;
  int const sampleBytes = subtype == SF_FORMAT_DOUBLE                                 ? 8
                          : subtype == SF_FORMAT_PCM_32 || subtype == SF_FORMAT_FLOAT ? 4
                          : subtype == SF_FORMAT_PCM_24                               ? 3
                          : subtype == SF_FORMAT_PCM_16                               ? 2
                                                                                      : 1;
  // Raw reads take whole frames only.
  int const frame = sampleBytes * info.channels;
  // Rounds 1 MiB down to whole frames. Six channels of 24 bits make an 18-byte frame: 1048576 / 18
  // is 58254, and 58254 * 18 gives 1048572 bytes. Longer files are cut off there, so this suits
  // short test files.
  QByteArray bytes((1 << 20) / frame * frame, '\0');
  sf_count_t const got = sf_read_raw(file, bytes.data(), bytes.size());
  sf_close(file);
  // The buffer was sized for the largest read; without the cut, the zeros after the last byte read
  // would count as samples.
  bytes.truncate(int(got));
  return bytes;
}

// Reads the header of a file on disk. A refusal leaves as an exception and fails the calling test,
// so damaged input belongs in RefusalOf.
TWaveReadInfo ReadInfo(QString const& path, TWaveReadOptions options = {})
{
  TWaveReadInfo info;
  ReadWaveInfo(TFileName(path), options, info);
  return info;
}

// The text of a refusal, or empty when the bytes read.
QString RefusalOf(QByteArray const& bytes, TWaveReadOptions options = {})
{
  TMemoryWaveSource source(bytes.constData(), bytes.size());
  TWaveReadInfo info;
  try
  {
    ParseWaveChunks(source, options, info, QStringLiteral("test.wav"));
  }
  catch (TException const& e)
  {
    // An exception with an empty message gives the same result as a successful parse. A test that
    // expects a silent refusal therefore has to check for the throw as well.
    return QString::fromUtf16(e.GetMessage());
  }
  return {};
}

// The in-memory counterpart of ReadInfo: exceptions pass through to the test. The name given here
// is the one that RefusalOf gives too, and it shows up in the refusal texts that quote the file
// name.
TWaveReadInfo Parse(QByteArray const& bytes, TWaveReadOptions options = {})
{
  TMemoryWaveSource source(bytes.constData(), bytes.size());
  TWaveReadInfo info;
  ParseWaveChunks(source, options, info, QStringLiteral("test.wav"));
  return info;
}

// A RIFF file from chunk bytes (the RIFF size made to fit).
QByteArray RiffOf(QByteArray const& chunks)
{
  QByteArray file("RIFF");
  // The RIFF size leaves out its own eight bytes of id and size but counts the four bytes of
  // "WAVE", hence the 4.
  Riff::AppendU32(file, uint32_t(4 + chunks.size()));
  file.append("WAVE");
  file.append(chunks);
  return file;
}

// Builds the plain 16-byte format record at 44100 Hz. Bits are rounded up to whole bytes for the
// block align: 12 bits take 2 bytes, so stereo gives 4, while 0 bits give a block align of 0. With
// its chunk header the result is 24 bytes long.
QByteArray Fmt16(uint16_t tag, uint16_t channels, uint16_t bits)
{
  QByteArray data;
  Riff::AppendU16(data, tag);
  Riff::AppendU16(data, channels);
  Riff::AppendU32(data, 44100);
  Riff::AppendU32(data, 44100u * channels * ((bits + 7) / 8));
  Riff::AppendU16(data, uint16_t(channels * ((bits + 7) / 8)));
  Riff::AppendU16(data, bits);
  return ChunkBytes(Riff::FourCC("fmt "), data);
}

// The filler is not zero, so sample bytes stand out from padding; the tests that use it look at
// sizes and frame counts, not at values.
QByteArray DataChunk(int bytes)
{
  return ChunkBytes(Riff::FourCC("data"), QByteArray(bytes, '\x11'));
}

// googletest makes a new fixture object for each test, so each test has its own directory and
// fixed file names do not collide. The directory goes away with the fixture, also after a failed
// assertion or a skip.
class WaveFileTest : public testing::Test
{
protected:
  QString Path(QString const& name) const { return m_dir.filePath(name); }
  QTemporaryDir m_dir;
};
} // namespace

TEST_F(WaveFileTest, HeaderOfSixteenBitStereoWithoutFramesIsTheCanonicalFortyFourBytes)
{
  TSamplePattern const pattern = MakePattern(0x8105, 2);
  TMetaDataChunkList none;
  TWaveHeaderLayout layout;
  QByteArray const header = BuildWaveHeader(none, pattern, 0, {}, layout);
  // The fields are little-endian. The RIFF size 0x24 is 36, which is 44 less the first 8 bytes;
  // the byte rate 0x0002B110 is 176400, or 44100 frames of 4 bytes. The data size field at 40
  // follows the "data" id at 36.
  QByteArray const expected = QByteArray::fromHex("52494646"
                                                  "24000000"
                                                  "57415645"
                                                  "666d7420"
                                                  "10000000"
                                                  "0100"
                                                  "0200"
                                                  "44ac0000"
                                                  "10b10200"
                                                  "0400"
                                                  "1000"
                                                  "64617461"
                                                  "00000000");
  EXPECT_EQ(header.toHex(), expected.toHex());
  EXPECT_EQ(layout.dataOffset, 44);
  EXPECT_EQ(layout.dataSizePosition, 40);
}

// Other programs may rely on these offsets, so a change in header layout should show up here
// first. Each case builds a header for 10 frames and checks the reported offset against the real
// header length.
TEST_F(WaveFileTest, HeaderLayoutsPlaceTheFirstSampleWhereOtherToolsExpectIt)
{
  struct TCase
  {
    int32_t flags;
    int channels;
    bool fact;
    bool pad;
    int64_t dataOffset;
  };
  // Without padding the offsets add up from the parts: 12 bytes of RIFF and WAVE, 8 and the format
  // record, 8 for the data chunk's header. A record of 16 gives 44, one of 18 gives 46, one of 40
  // gives 68, and a 12-byte fact chunk turns 46 into 58. With padding, 24-bit stereo starts at
  // 12288, which is 2048 whole frames of 6 bytes, while the 8-bit case stays at 44.
  TCase const cases[] = {
      {0x8105, 2, false, false, 44}, {0x40111, 2, false, false, 46}, {0x2180, 1, true, false, 58},
      {0x2140, 2, true, false, 58},  {0x8105, 2, false, true, 4096}, {0x20105, 2, false, true, 12288},
      {0x2108, 2, false, true, 44},  {0x8105, 6, false, false, 68},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << std::hex << c.flags << std::dec << " x" << c.channels);
    // The caller's paddingAllowed is on in all cases, so this global switch decides: the first row
    // stays at 44 with the option allowed but the switch off.
    g_audioFileOptions.PadAudioFiles = c.pad;
    TMetaDataChunkList none;
    TWaveHeaderOptions options;
    options.wantFact = c.fact;
    options.paddingAllowed = true;
    TWaveHeaderLayout layout;
    QByteArray const header = BuildWaveHeader(none, MakePattern(c.flags, c.channels), 10, options, layout);
    EXPECT_EQ(layout.dataOffset, c.dataOffset);
    EXPECT_EQ(header.size(), c.dataOffset);
  }
  // The switch outlives this test and would shift the data offsets in later ones. The checks in
  // the loop are EXPECTs, which carry on after a failure, so a mismatch still reaches this line.
  g_audioFileOptions.PadAudioFiles = false;
}

TEST_F(WaveFileTest, MultichannelAndPaddedHeadersCarryValidBitsAndTheChannelMask)
{
  // Samples narrower than their container need the extensible form at any channel count, also where
  // the plain form is asked for: wBitsPerSample is the container, wValidBitsPerSample the depth.
  struct TCase
  {
    int32_t flags;
    int channels;
    bool plainFormatOnly;
    int containerBits, validBits, blockAlign;
    uint32_t mask;
  };
  // The block align is channels times container bytes, whatever the depth: six channels of 20 bits
  // in 24 give 18. The masks are the usual speaker sets: 0x4 is front centre for mono, 0x3 is left
  // and right, 0x3F is the six speakers of 5.1.
  TCase const cases[] = {
      {EFormatInt24, 6, false, 24, 24, 18, 0x3F},       {EFormatInt20, 1, false, 24, 20, 3, 0x4},
      {EFormatInt20, 2, true, 24, 20, 6, 0x3},          {EFormatInt20, 6, false, 24, 20, 18, 0x3F},
      {EFormatInt24In32Left, 2, false, 32, 24, 8, 0x3},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << std::hex << c.flags << std::dec << " x" << c.channels);
    TMetaDataChunkList none;
    TWaveHeaderLayout layout;
    TWaveHeaderOptions options;
    options.plainFormatOnly = c.plainFormatOnly;
    QByteArray const header = BuildWaveHeader(none, MakePattern(c.flags, c.channels), 0, options, layout);
    // The record starts after 12 bytes of RIFF and WAVE and 8 bytes of chunk header, with its size
    // at 16. The extensible form is 40 bytes: 18 of common fields, whose last two hold the
    // extension size 22, then valid bits at 18, the mask at 20 and the subformat GUID at 24.
    auto const* fmt = header.constData() + 20;
    EXPECT_EQ(Riff::ReadU32(header.constData() + 16), 40u);
    EXPECT_EQ(Riff::ReadU16(fmt), 0xFFFE);
    EXPECT_EQ(Riff::ReadU16(fmt + 12), c.blockAlign);
    EXPECT_EQ(Riff::ReadU16(fmt + 14), c.containerBits);
    EXPECT_EQ(Riff::ReadU16(fmt + 16), 22);
    EXPECT_EQ(Riff::ReadU16(fmt + 18), c.validBits);
    EXPECT_EQ(Riff::ReadU32(fmt + 20), c.mask);
    EXPECT_EQ(QByteArray(fmt + 24, 16).toHex(), QByteArray("0100000000001000800000aa00389b71"));
  }
}

// 20-bit files: libsndfile reads the extensible form we write as 24-bit samples, and so do we (sox
// reads neither this nor the old plain 20-bit form). The old form still opens.
TEST_F(WaveFileTest, TwentyBitFilesAreWrittenExtensibleAndTheOldFormStillReads)
{
  for (int channels : {1, 2})
  {
    SCOPED_TRACE(channels);
    QString const path = Path(QStringLiteral("twenty-%1.wav").arg(channels));
    QByteArray samples = TestSamples(EFormatInt20, channels, 301);
    // Samples are three bytes, lowest first, so clearing the low half of each first byte leaves 20
    // significant bits at the top: 0x12345F becomes 0x123450. Random low bits would not be valid
    // 20-bit content.
    for (int i = 0; i < samples.size(); i += 3)
      samples[i] = char(samples[i] & 0xF0); // 20 bits, left-justified
    WriteTestWave(path, MakePattern(EFormatInt20, channels), samples);
    SF_INFO info;
    QByteArray const raw = SndfileRaw(path, info);
    EXPECT_EQ(info.format, SF_FORMAT_WAVEX | SF_FORMAT_PCM_24);
    EXPECT_EQ(info.frames, 301);
    // Mono has 903 data bytes, an odd number, so the raw read may end with the pad byte; the
    // comparison stops at the samples.
    EXPECT_EQ(raw.left(samples.size()), samples);
    TWaveReadOptions check;
    check.checkFormat = true;
    TWaveReadInfo const read = ReadInfo(path, check);
    EXPECT_EQ(read.pattern.m_formatFlags, EFormatInt20);
    EXPECT_EQ(read.length, 301);
  }
  // The plain form says 20 bits with a block align of 6, which means two channels of 3 bytes. The
  // 60 data bytes below are then 10 frames.
  QByteArray plain;
  Riff::AppendU16(plain, 1);
  Riff::AppendU16(plain, 2);
  Riff::AppendU32(plain, 44100);
  Riff::AppendU32(plain, 44100 * 6);
  Riff::AppendU16(plain, 6);
  Riff::AppendU16(plain, 20);
  TWaveReadInfo const old = Parse(RiffOf(ChunkBytes(Riff::FourCC("fmt "), plain) + DataChunk(60)));
  EXPECT_EQ(old.pattern.m_formatFlags, EFormatInt20);
  EXPECT_EQ(old.length, 10);
}

// RIFF chunks start at even offsets, but the size field states the real length. If the size were
// rounded up, a reader would take the pad byte for content; if the pad were left out, the chunks
// after it would be misplaced.
TEST_F(WaveFileTest, OddHeaderChunkKeepsItsOddSizeAndItsPadByteAfterIt)
{
  TMetaDataChunkList chunks;
  chunks.Append(new Riff::Chunk(Riff::FourCC("abcd"), QByteArray(1001, 'x')));
  TWaveHeaderLayout layout;
  QByteArray const header = BuildWaveHeader(chunks, MakePattern(0x8105, 2), 0, {}, layout);
  // Building the header empties the list, so a caller cannot build a second header with the same
  // chunks from it.
  EXPECT_TRUE(chunks.IsEmpty());
  int const at = header.indexOf("abcd");
  ASSERT_GT(at, 0);
  EXPECT_EQ(Riff::ReadU32(header.constData() + at + 4), 1001u);
  EXPECT_EQ(header.at(at + 8 + 1001), '\0');
  // 1001 bytes and one pad byte make 1002, plus 8 for the chunk header: the data moves from 44 to
  // 1054.
  EXPECT_EQ(layout.dataOffset, 44 + 8 + 1002);
}

// Each file is judged four times: libsndfile for format and bytes, sox for the frame count,
// sndfile-info for complaints, and our reader for the way back. The frame count of 301 is odd on
// purpose of the checks, since mono 8-bit data then needs a pad byte.
TEST_F(WaveFileTest, EveryFormatWeWriteIsReadByLibsndfileSoxAndOurselves)
{
  for (TFormatCase const& format : kFormats)
    for (int channels : kChannelCounts)
    {
      SCOPED_TRACE(testing::Message() << format.name << " x" << channels);
      QString const path =
          Path(QStringLiteral("ours-%1-%2.wav").arg(QLatin1String(format.name)).arg(channels));
      TSamplePattern const pattern = MakePattern(format.flags, channels);
      QByteArray const samples = TestSamples(format.flags, channels, 301);
      TWaveHeaderOptions options;
      // The compressed formats, a-law and u-law, get a fact chunk, which states the frame count
      // apart from the data size.
      options.wantFact = format.flags == 0x2180 || format.flags == 0x2140;
      WriteTestWave(path, pattern, samples, {}, options);

      SF_INFO info;
      QByteArray const raw = SndfileRaw(path, info);
      EXPECT_EQ(info.channels, channels);
      EXPECT_EQ(info.samplerate, 44100);
      EXPECT_EQ(info.frames, 301);
      EXPECT_EQ(info.format & SF_FORMAT_SUBMASK, format.sndfileSubtype);
      // libsndfile hands the pad byte after odd data along with the samples.
      EXPECT_TRUE(raw.left(samples.size()) == samples) << raw.size() << " " << samples.size();

      // With --i -s, sox prints the number of samples per channel, so the answer is 301 at any
      // channel count.
      TToolRun const sox =
          RunTool(QStringLiteral("sox"), {QStringLiteral("--i"), QStringLiteral("-s"), path});
      EXPECT_EQ(sox.exitCode, 0) << sox.err.toStdString();
      EXPECT_EQ(sox.out.trimmed(), QByteArray("301"));
      TToolRun const info2 = RunTool(QStringLiteral("sndfile-info"), {path});
      EXPECT_FALSE(info2.out.contains("Error")) << info2.out.toStdString();

      TWaveReadInfo const read = ReadInfo(path);
      EXPECT_EQ(read.pattern.m_channelCount, channels);
      EXPECT_EQ(read.pattern.m_formatFlags, format.flags);
      EXPECT_EQ(read.length, 301);
      // Comparing the bytes at the reported offset catches a reader that gets the format right but
      // points a few bytes off.
      EXPECT_EQ(ReadAll(path).mid(int(read.dataOffset), samples.size()), samples);
    }
}

// The reverse direction: sox makes the file and TAudioFile has to open it. sox then also extracts
// the samples, so the expected data offset comes from an independent reader.
TEST_F(WaveFileTest, EveryFormatSoxWritesOpensHere)
{
  for (TFormatCase const& format : kFormats)
    for (int channels : kChannelCounts)
    {
      SCOPED_TRACE(testing::Message() << format.name << " x" << channels);
      QString const path =
          Path(QStringLiteral("sox-%1-%2.wav").arg(QLatin1String(format.name)).arg(channels));
      QString const raw = path + QStringLiteral(".raw");
      // 0.01 seconds at 48000 Hz make the 480 frames checked below. The rate differs from the
      // 44100 of the other tests, so a fixed rate in the reader would be noticed.
      TToolRun const made =
          RunTool(QStringLiteral("sox"),
                  {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("48000"), QStringLiteral("-c"),
                   QString::number(channels), QStringLiteral("-e"), QLatin1String(format.soxEncoding),
                   QStringLiteral("-b"), QString::number(format.soxBits), path, QStringLiteral("synth"),
                   QStringLiteral("0.01"), QStringLiteral("sine"), QStringLiteral("440")});
      ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
      // No encoding is given for the raw output, so sox keeps that of the input and the result can
      // be compared byte for byte with the data chunk.
      ASSERT_EQ(
          RunTool(QStringLiteral("sox"), {path, QStringLiteral("-t"), QStringLiteral("raw"), raw}).exitCode,
          0);

      TAudioFile file(TFileName(path), true);
      EXPECT_EQ(file.m_channelCount, channels);
      EXPECT_EQ(file.m_sampleRate, 48000);
      EXPECT_EQ(file.m_formatFlags, format.flags);
      EXPECT_EQ(file.GetLength(), 480);
      EXPECT_EQ(file.GetKind(), format.flags == 0x2180 ? 17 : format.flags == 0x2140 ? 15 : 3);
      QByteArray const expected = ReadAll(raw);
      EXPECT_EQ(ReadAll(path).mid(int(file.GetDataOffset()), expected.size()), expected);
    }
}

TEST_F(WaveFileTest, FormatRecordsReadAsTheirSampleFormats)
{
  struct TCase
  {
    char const* name;
    QByteArray fmt;
    int32_t flags;
    int32_t kind;
    bool supported;
  };
  QByteArray extensible24;
  {
    // Dropping the 8 bytes of chunk header leaves the bare 16-byte record, which the extension
    // follows: 22 is the size of what comes after it, 2 for valid bits, 4 for the mask and 16 for
    // the GUID.
    QByteArray data = Fmt16(0xFFFE, 2, 24).mid(8);
    Riff::AppendU16(data, 22);
    Riff::AppendU16(data, 24);
    Riff::AppendU32(data, 3);
    data.append(QByteArray::fromHex("0100000000001000800000aa00389b71"));
    extensible24 = ChunkBytes(Riff::FourCC("fmt "), data);
  }
  // Reading a format and supporting it are separate answers. The 12-bit, ADPCM and unknown-tag
  // rows parse without an exception and still get sample flags, and IsSupportedWaveFormat is what
  // turns them down.
  TCase const cases[] = {
      {"16-byte pcm16", Fmt16(1, 2, 16), 0x8105, 3, true},
      {"extensible pcm24", extensible24, 0x20105, 3, true},
      {"float64", Fmt16(3, 2, 64), 0x80111, 3, true},
      {"int32", Fmt16(1, 2, 32), 0x40105, 3, true},
      {"int12", Fmt16(1, 2, 12), 0x8105, 3, false},
      {"alaw", Fmt16(6, 1, 8), 0x2180, 17, true},
      {"adpcm", Fmt16(2, 1, 4), 0x8105, 18, false},
      {"unknown tag", Fmt16(0x99, 1, 12), 0x40111, 3, false},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    TWaveReadOptions options;
    options.wantFormatRecord = true;
    TWaveReadInfo const info = Parse(RiffOf(c.fmt + DataChunk(48)), options);
    EXPECT_EQ(info.pattern.m_formatFlags, c.flags);
    EXPECT_EQ(info.kind, c.kind);
    EXPECT_GE(info.formatRecord.size(), 18);
    EXPECT_EQ(IsSupportedWaveFormat(info.formatRecord), c.supported);
  }
  TWaveReadOptions options;
  options.wantFormatRecord = true;
  // A 16-byte record from the file comes back as 18 bytes, with room for the extension size field,
  // so users of the record can read that field for short records too.
  EXPECT_EQ(Parse(RiffOf(Fmt16(1, 2, 16) + DataChunk(8)), options).formatRecord.size(), 18);
}

// A "fmt " record with every field given: the extensible form when sub is not 0.
QByteArray FmtOf(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t blockAlign, uint16_t bits,
                 uint16_t validBits = 0, uint32_t sub = 0)
{
  QByteArray data;
  // With a subformat given, the tag argument has no effect; the extensible cases pass 0 for it.
  // The subformat number fills the first four bytes of the GUID, and the fixed 12 bytes appended
  // below complete it.
  Riff::AppendU16(data, sub ? 0xFFFE : tag);
  Riff::AppendU16(data, channels);
  Riff::AppendU32(data, rate);
  Riff::AppendU32(data, rate * blockAlign);
  Riff::AppendU16(data, blockAlign);
  Riff::AppendU16(data, bits);
  if (sub)
  {
    Riff::AppendU16(data, 22);
    Riff::AppendU16(data, validBits);
    Riff::AppendU32(data, channels == 1 ? 4 : 3);
    Riff::AppendU32(data, sub);
    data.append(QByteArray::fromHex("00001000800000aa00389b71"));
  }
  return ChunkBytes(Riff::FourCC("fmt "), data);
}

// The container of a sample comes from the block align (and, extensible, from wBitsPerSample with
// wValidBitsPerSample as the depth); a container larger than the samples that lays out none is
// refused, never read as packed samples. A block align too small for the samples is a broken field
// that libsndfile and sox read past: packed samples, with the malformed-header warning.
TEST_F(WaveFileTest, SampleLayoutsFollowTheBlockAlignOrAreRefused)
{
  struct TCase
  {
    char const* name;
    QByteArray fmt;
    int32_t flags; // 0: refused as damaged
    int64_t frames;
    int warnings;
  };
  // The 8008 data bytes tell the layouts apart by frame count: 8008 / 8 is 1001, 8008 / 6 is 1334
  // with 4 bytes left over, and 8008 / 4 is 2002. A block align of 7 for stereo 24-bit therefore
  // shows its fallback to 6 as 1334 frames and one warning. Valid bits of 0 mean the full
  // container, while 33 in a container of 32 is refused. The rate is accepted up to 384000.
  TCase const cases[] = {
      {"24 in 4-byte containers", FmtOf(1, 2, 44100, 8, 24), EFormatInt24In32Left, 1001, 0},
      {"extensible 32 valid 24", FmtOf(0, 2, 44100, 8, 32, 24, 1), EFormatInt24In32Left, 1001, 0},
      {"extensible 32 valid 0", FmtOf(0, 2, 44100, 8, 32, 0, 1), EFormatInt32, 1001, 0},
      {"extensible 24 valid 20", FmtOf(0, 2, 44100, 6, 24, 20, 1), EFormatInt20, 1334, 0},
      {"packed 24", FmtOf(1, 2, 44100, 6, 24), EFormatInt24, 1334, 0},
      {"extensible float 64", FmtOf(0, 1, 44100, 8, 64, 64, 3), EFormatFloat64, 1001, 0},
      {"rate at the top", FmtOf(1, 2, 384000, 4, 16), EFormatInt16, 2002, 0},
      {"no block align", FmtOf(1, 2, 44100, 0, 24), EFormatInt24, 1334, 1},
      {"block align without the channels", FmtOf(1, 2, 44100, 2, 16), EFormatInt16, 2002, 1},
      {"block align not per channel", FmtOf(1, 2, 44100, 7, 24), EFormatInt24, 1334, 1},
      {"float block align short", FmtOf(3, 2, 44100, 4, 32), EFormatFloat32, 1001, 1},
      {"16 in 4-byte containers", FmtOf(1, 2, 44100, 8, 16), 0, 0, 0},
      {"8 in 2-byte containers", FmtOf(1, 1, 44100, 2, 8), 0, 0, 0},
      {"64-bit integers", FmtOf(1, 1, 44100, 8, 64), 0, 0, 0},
      {"extensible container not the block align", FmtOf(0, 2, 44100, 8, 24, 24, 1), 0, 0, 0},
      {"extensible valid above the container", FmtOf(0, 2, 44100, 8, 32, 33, 1), 0, 0, 0},
      {"float of 16 bits", FmtOf(3, 1, 44100, 2, 16), 0, 0, 0},
      {"float 32 in 8 bytes", FmtOf(3, 1, 44100, 8, 32), 0, 0, 0},
      {"a-law in 2 bytes", FmtOf(6, 1, 8000, 2, 8), 0, 0, 0},
      {"rate 0", FmtOf(1, 2, 0, 4, 16), 0, 0, 0},
      {"rate above the largest", FmtOf(1, 2, 384001, 4, 16), 0, 0, 0},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    QByteArray const file = RiffOf(c.fmt + DataChunk(8008));
    // Refused rows must give the damaged-data text exactly; their frame and warning columns are
    // unused.
    if (c.flags == 0)
    {
      EXPECT_EQ(RefusalOf(file), WaveDamagedDataText());
      continue;
    }
    TWaveReadInfo const info = Parse(file);
    EXPECT_EQ(info.pattern.m_formatFlags, c.flags);
    EXPECT_EQ(info.length, c.frames);
    EXPECT_EQ(info.malformedHeaderWarnings, c.warnings);
  }
}

// libsndfile judges the layouts of samples narrower than their container: the same frames and the
// same samples as ours.
TEST_F(WaveFileTest, PaddedLayoutsReadAsLibsndfileReadsThem)
{
  QByteArray in32, in24;
  for (int i = 0; i < 1001 * 2; ++i)
  {
    // Spreads the values over -4194304 to 4194303, which fits 24 signed bits, and the product
    // stays below 2^31 for all 2002 samples. For i = 1 the value is -4070847, or 0xC1E241 in 24
    // bits: stored as 0xC1E24100 in the 32-bit container and as 0xC1E240 with 20 bits.
    int32_t const value = (i * 123457) % (1 << 23) - (1 << 22);
    Riff::AppendU32(in32, uint32_t(value) << 8);
    uint32_t const twenty = (uint32_t(value >> 4) << 4) & 0xFFFFFF;
    in24.append(char(twenty)).append(char(twenty >> 8)).append(char(twenty >> 16));
  }
  struct TCase
  {
    char const* name;
    QByteArray fmt;
    // A reference to one of the two buffers above, which must outlive the table and stay unchanged
    // while it is in use.
    QByteArray const& samples;
    int32_t flags;
  };
  TCase const cases[] = {
      {"24 in 4 bytes", FmtOf(1, 2, 44100, 8, 24), in32, EFormatInt24In32Left},
      {"extensible 32 valid 24", FmtOf(0, 2, 44100, 8, 32, 24, 1), in32, EFormatInt24In32Left},
      {"extensible 24 valid 20", FmtOf(0, 2, 44100, 6, 24, 20, 1), in24, EFormatInt20},
      {"plain 20", FmtOf(1, 2, 44100, 6, 20), in24, EFormatInt20},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    // All cases reuse one file name. The TAudioFile of a case is destroyed at the end of its pass,
    // before the next one overwrites the file.
    QString const path = Path(QStringLiteral("padded.wav"));
    WriteAll(path, RiffOf(c.fmt + ChunkBytes(Riff::FourCC("data"), c.samples)));
    std::unique_ptr<TAudioFile> file;
    std::vector<float> const ours = OurSamples(path, file);
    // Stops before the pointer is used, since a failed read may not have left a file object to
    // ask.
    ASSERT_FALSE(ours.empty());
    EXPECT_EQ(file->m_formatFlags, c.flags);
    EXPECT_EQ(file->GetLength(), 1001);
    SF_INFO info;
    std::vector<double> const theirs = SndfileSamples(path, info);
    EXPECT_EQ(info.frames, 1001);
    EXPECT_TRUE(SameSamples(ours, theirs));
  }
}

TEST_F(WaveFileTest, DamagedFilesAreRefusedWithOneOfTheReaderTexts)
{
  // The tag promises the extensible form, but the record has just 16 + 4 = 20 of the 40 bytes it
  // needs.
  QByteArray shortExtensible =
      ChunkBytes(Riff::FourCC("fmt "), Fmt16(0xFFFE, 2, 16).mid(8) + QByteArray(4, '\0'));
  struct TCase
  {
    char const* name;
    QByteArray bytes;
    QString text;
  };
  // The text tells the user what is wrong, so each kind of damage is tied to its own message. The
  // texts that quote a name must use the one RefusalOf passes in. The unreadable chunk id is fatal
  // here because it stands before the data; its byte array has an explicit length, as the string
  // would otherwise end at the first zero.
  TCase const cases[] = {
      {"too short for a header", QByteArray("RIFF"), WaveNotWaveText()},
      {"no format", RiffOf(DataChunk(8)), WaveWrongFormatText()},
      {"no data", RiffOf(Fmt16(1, 2, 16)), WaveWrongFormatText()},
      {"short format", RiffOf(ChunkBytes(Riff::FourCC("fmt "), QByteArray(12, '\1')) + DataChunk(8)),
       WaveDamagedDataText()},
      {"short extensible format", RiffOf(shortExtensible + DataChunk(8)), WaveDamagedDataText()},
      {"bad id before the data",
       RiffOf(Fmt16(1, 2, 16) + QByteArray("\x01\x02\x03\x04\0\0\0\0", 8) + DataChunk(8)),
       WaveDamagedDataText()},
      {"no bits", RiffOf(Fmt16(1, 2, 0) + DataChunk(8)), UnrecognizedFormatText(QStringLiteral("test.wav"))},
      {"no channels", RiffOf(Fmt16(1, 0, 16) + DataChunk(8)),
       UnrecognizedFormatText(QStringLiteral("test.wav"))},
      {"65 channels", RiffOf(Fmt16(1, 65, 16) + DataChunk(8)),
       UnrecognizedFormatText(QStringLiteral("test.wav"))},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RefusalOf(c.bytes), c.text);
  }
  // By default the reader accepts a format it can describe but not play, such as 12 bits. With
  // checkFormat on it refuses that one, and 32 bits still pass.
  TWaveReadOptions check;
  check.checkFormat = true;
  EXPECT_EQ(RefusalOf(RiffOf(Fmt16(1, 2, 12) + DataChunk(8)), check), WaveUnsupportedFormatText());
  EXPECT_EQ(RefusalOf(RiffOf(Fmt16(1, 2, 32) + DataChunk(8)), check), QString());
}

TEST_F(WaveFileTest, WalkToleratesWhatFollowsTheDataAndTruncatedData)
{
  // Garbage after format and data is ignored.
  TWaveReadInfo info =
      Parse(RiffOf(Fmt16(1, 2, 16) + DataChunk(8) + QByteArray("\x01\x02\x03\x04\0\0\0\0", 8)));
  EXPECT_EQ(info.length, 2);
  // A data chunk running past the RIFF chunk opens with one warning; strict sizes refuse it silently.
  QByteArray truncated = RiffOf(Fmt16(1, 2, 16) + DataChunk(8));
  // Offset 40 is the data size field: 12 bytes, 24 for the format chunk and 4 for the "data" id.
  // The RIFF size and the 8 real bytes stay as they were, so the claimed 4000 bytes give 1000
  // frames when the end is not checked.
  Riff::WriteU32(truncated.data() + 40, 4000);
  info = Parse(truncated);
  EXPECT_EQ(info.malformedHeaderWarnings, 1);
  EXPECT_EQ(info.length, 1000);
  TWaveReadOptions strict;
  strict.strictSizes = true;
  // The message is empty for success too, so this line and the next belong together: the second
  // proves that the parse did throw.
  EXPECT_EQ(RefusalOf(truncated, strict), QString());
  EXPECT_THROW(Parse(truncated, strict), TException);
  // Opening also checks the data's end against the file's: still one warning, and the frames present.
  TWaveReadOptions opening;
  // The 8 bytes present are 2 frames of 4 bytes. The warning count must stay at one although both
  // the RIFF size and the file's end contradict the data size.
  opening.checkDataEnd = true;
  info = Parse(truncated, opening);
  EXPECT_EQ(info.malformedHeaderWarnings, 1);
  EXPECT_EQ(info.length, 2);
  // A data size that is not whole frames gives the whole frames below it.
  EXPECT_EQ(Parse(RiffOf(Fmt16(1, 2, 16) + DataChunk(11))).length, 2);
}

TEST_F(WaveFileTest, ChunksGoToTheListTheBlockOrNowhere)
{
  QByteArray info =
      ChunkBytes(Riff::FourCC("LIST"), QByteArray("INFO") + ChunkBytes(Riff::FourCC("INAM"), "abc"));
  // Chunks stand both before and after the data, so the walk has to go on past the samples to find
  // "cue " and "id3 ".
  QByteArray const chunks = Fmt16(1, 1, 16) + ChunkBytes(Riff::FourCC("JUNK"), QByteArray(10, 0)) +
                            ChunkBytes(Riff::FourCC("PAD "), QByteArray(6, 0)) + info +
                            ChunkBytes(Riff::FourCC("cart"), QByteArray(20, 'c')) +
                            ChunkBytes(Riff::FourCC("bext"), QByteArray(602, 'b')) + DataChunk(10) +
                            ChunkBytes(Riff::FourCC("cue "), QByteArray(4, 0)) +
                            ChunkBytes(Riff::FourCC("id3 "), QByteArray("ID3xyz"));
  TWaveReadOptions options;
  options.wantId3Position = true;
  TWaveReadInfo const read = Parse(RiffOf(chunks), options);
  QList<QByteArray> listed;
  for (Riff::Chunk const* chunk : read.chunks)
    listed.append(Riff::IdText(chunk->id));
  // The list keeps file order and leaves out the format, the data, the filler chunks, LIST and
  // bext. The last two are found in the metadata block instead, while cart and id3 are in both
  // places.
  EXPECT_EQ(listed, (QList<QByteArray>{"cart", "cue ", "id3 "}));
  QByteArray block = read.metaDataBlock;
  EXPECT_TRUE(block.startsWith("LIST"));
  EXPECT_TRUE(block.contains("cart"));
  EXPECT_TRUE(block.contains("bext"));
  EXPECT_TRUE(block.contains("id3 "));
  EXPECT_FALSE(block.contains("JUNK"));
  EXPECT_GT(read.id3Position, 0);
}

TEST_F(WaveFileTest, SamplerChunksReadAndWriteTheirFields)
{
  struct TCase
  {
    uint32_t fraction;
    int note;
    int fine;
  };
  // The fraction is a part of a semitone in units of 1/2^32. 0x80000000 is a half, so 50 cents
  // above note 60. 0x828F5BF8 is 51 * 42949672, or 51 cents, which is past the half and reads as
  // note 61 less 49 cents.
  TCase const cases[] = {{0x80000000u, 60, 50}, {0x828F5BF8u, 61, -49}, {0, 60, 0}};
  for (TCase const& c : cases)
  {
    // The fixed part of the chunk takes 36 bytes and each loop another 24. The note is at 12, the
    // fraction at 16 and the loop count at 28; within a loop, start is at 8, end at 12 and play
    // count at 20.
    QByteArray smpl(36 + 24, '\0');
    smpl[12] = 60;
    Riff::WriteU32(smpl.data() + 16, c.fraction);
    Riff::WriteU32(smpl.data() + 28, 1);
    Riff::WriteU32(smpl.data() + 36 + 8, 100);
    // The file stores the last sample of the loop, while our end is one past it. Adding 1 to the
    // largest value wraps to 0, which the check below expects.
    Riff::WriteU32(smpl.data() + 36 + 12, 0xFFFFFFFFu);
    Riff::WriteU32(smpl.data() + 36 + 20, 3);
    TWaveReadInfo const info =
        Parse(RiffOf(Fmt16(1, 1, 16) + ChunkBytes(Riff::FourCC("smpl"), smpl) + DataChunk(4)));
    // An absent sampler would make the accesses below invalid, so this has to stop the test.
    ASSERT_TRUE(info.sampler);
    EXPECT_EQ(info.sampler->unityNote, c.note);
    EXPECT_EQ(info.sampler->fineTune, c.fine);
    EXPECT_EQ(info.sampler->loops[0].start, 100);
    EXPECT_EQ(info.sampler->loops[0].end, 0);
    EXPECT_EQ(info.sampler->loops[0].repeat, 2);
  }
  // Play counts of 0 and of 2^31 and more keep the repeat inside its range.
  for (uint32_t count : {0u, 0x80000000u, 0xFFFFFFFFu})
  {
    QByteArray smpl(36 + 24, '\0');
    Riff::WriteU32(smpl.data() + 28, 1);
    Riff::WriteU32(smpl.data() + 36 + 20, count);
    TWaveReadInfo const info =
        Parse(RiffOf(Fmt16(1, 1, 16) + ChunkBytes(Riff::FourCC("smpl"), smpl) + DataChunk(4)));
    ASSERT_TRUE(info.sampler);
    // A play count is one more than the repeat: 0x80000000 gives exactly 0x7FFFFFFF, and
    // 0xFFFFFFFF is held at that limit. A count of 0 becomes -1 and is not confused with a single
    // play.
    EXPECT_EQ(info.sampler->loops[0].repeat, count == 0 ? -1 : 0x7FFFFFFF);
  }
  // Chunks shorter than their fixed part say nothing.
  QByteArray const shortChunks = ChunkBytes(Riff::FourCC("smpl"), QByteArray(20, '\x7f')) +
                                 ChunkBytes(Riff::FourCC("inst"), QByteArray(3, '\x7f')) +
                                 ChunkBytes(Riff::FourCC("fact"), QByteArray(2, '\x7f'));
  TWaveReadInfo const info = Parse(RiffOf(Fmt16(1, 1, 16) + shortChunks + DataChunk(4)));
  EXPECT_FALSE(info.sampler);
  // The 4 data bytes are 2 mono 16-bit frames, so the count comes from the data and not from the 2
  // bytes of the short fact chunk.
  EXPECT_EQ(info.sampleCount, 2);

  TSamplerSettings settings;
  settings.unityNote = 60;
  settings.fineTune = -20;
  // Just the second loop is filled in. The writer skips the empty first one, so the chunk has a
  // loop count of 1 and this loop in its first slot.
  settings.loops[1].start = 10;
  settings.loops[1].end = 20;
  settings.loops[1].repeat = 4;
  QList<QByteArray> const built = BuildSamplerChunks(settings, 44100);
  ASSERT_EQ(built.size(), 2);
  QByteArray const& s = built[0];
  EXPECT_EQ(s.left(4), QByteArray("smpl"));
  EXPECT_EQ(Riff::ReadU32(s.constData() + 4), 36u + 24u);
  // The sample period in nanoseconds, cut to an integer: 10^9 / 44100 is 22675.7.
  EXPECT_EQ(Riff::ReadU32(s.constData() + 8 + 8), 22675u);
  // The fraction in the file cannot be negative, so note 60 less 20 cents is written as note 59
  // plus 80 cents. One cent is 2^32 / 100, cut to 42949672.
  EXPECT_EQ(Riff::ReadU32(s.constData() + 8 + 12), 59u);
  EXPECT_EQ(Riff::ReadU32(s.constData() + 8 + 16), 80u * 42949672u);
  EXPECT_EQ(Riff::ReadU32(s.constData() + 8 + 28), 1u);
  EXPECT_EQ(Riff::ReadU32(s.constData() + 8 + 36 + 8), 10u);
  // The end of 20 is one past the loop, so the file holds 19, the last sample played.
  EXPECT_EQ(Riff::ReadU32(s.constData() + 8 + 36 + 12), 19u);
  EXPECT_EQ(Riff::ReadU32(s.constData() + 8 + 36 + 20), 4u);
  EXPECT_EQ(built[1].size(), 8 + 8);
}

TEST_F(WaveFileTest, SamplerChunksWeWriteAreReadByLibsndfile)
{
  QString const path = Path(QStringLiteral("loops.wav"));
  TSamplerSettings settings;
  settings.unityNote = 64;
  settings.loops[0].start = 100;
  settings.loops[0].end = 200;
  settings.loops[0].repeat = 0;
  QList<QByteArray> const chunks = BuildSamplerChunks(settings, 44100);
  // The sampler chunks go after the samples here, so both libsndfile and our reader have to look
  // beyond the data chunk to find them.
  WriteTestWave(path, MakePattern(0x8105, 2), TestSamples(0x8105, 2, 1000), chunks[0] + chunks[1]);
  SF_INFO info{};
  SNDFILE* file = sf_open(path.toUtf8().constData(), SFM_READ, &info);
  ASSERT_TRUE(file);
  SF_INSTRUMENT instrument{};
  // The command answers SF_TRUE when the file has instrument data; otherwise the struct would
  // still be all zeros and the checks below would mislead.
  ASSERT_EQ(sf_command(file, SFC_GET_INSTRUMENT, &instrument, sizeof instrument), SF_TRUE);
  sf_close(file);
  EXPECT_EQ(instrument.basenote, 64);
  ASSERT_EQ(instrument.loop_count, 1);
  EXPECT_EQ(instrument.loops[0].start, 100u);
  // libsndfile also reports the end as one past the loop, so the 199 in the file comes back as
  // 200.
  EXPECT_EQ(instrument.loops[0].end, 200u);

  TWaveReadInfo const read = ReadInfo(path);
  ASSERT_TRUE(read.sampler);
  EXPECT_EQ(read.sampler->unityNote, 64);
  EXPECT_EQ(read.sampler->loops[0].start, 100);
  EXPECT_EQ(read.sampler->loops[0].end, 200);
}

TEST_F(WaveFileTest, OddDataGetsItsPadByteSoTrailingChunksStayVisible)
{
  QString const path = Path(QStringLiteral("odd.wav"));
  QByteArray const list =
      ChunkBytes(Riff::FourCC("LIST"), QByteArray("INFO") + ChunkBytes(Riff::FourCC("ICMT"), "odd"));
  WriteTestWave(path, MakePattern(0x2108, 1), QByteArray(101, '\x80'), list);
  QByteArray const bytes = ReadAll(path);
  // The data size stays 101, without the pad byte, but the RIFF size does count it. The samples
  // end at 44 + 101 = 145, the pad byte sits there, and LIST starts at 146. Without the pad, a
  // reader that rounds up to even offsets would land one byte inside LIST.
  EXPECT_EQ(Riff::ReadU32(bytes.constData() + 40), 101u);
  EXPECT_EQ(Riff::ReadU32(bytes.constData() + 4), uint32_t(bytes.size() - 8));
  EXPECT_EQ(bytes.mid(44 + 102, 4), QByteArray("LIST"));
  TToolRun const info = RunTool(QStringLiteral("sndfile-info"), {path});
  EXPECT_TRUE(info.out.contains("LIST")) << info.out.toStdString();
  EXPECT_TRUE(info.out.contains("ICMT")) << info.out.toStdString();
  TWaveReadInfo const read = ReadInfo(path);
  EXPECT_TRUE(read.metaDataBlock.contains("ICMT"));
}

// When the length is not known in advance, the header holds a JUNK chunk right after "WAVE", which
// can later turn into ds64 without moving the samples.
TEST_F(WaveFileTest, UnknownLengthReservesTheRoomOfDs64)
{
  TMetaDataChunkList none;
  TWaveHeaderOptions options;
  options.lengthUnknown = true;
  TWaveHeaderLayout layout;
  QByteArray const header = BuildWaveHeader(none, MakePattern(0x8105, 2), 0, options, layout);
  EXPECT_EQ(header.mid(12, 4), QByteArray("JUNK"));
  // The position is that of the chunk's contents: 12 bytes of RIFF and WAVE plus 8 of chunk
  // header. The chunk takes 36 bytes in all, 8 and 28 of contents.
  EXPECT_EQ(layout.ds64Position, 20);
  EXPECT_EQ(layout.dataOffset, 44 + 36);
  options.riff64 = false;
  // With riff64 off there is nothing to reserve for, so the header is back to 44 bytes even though
  // the length is still unknown.
  EXPECT_EQ(BuildWaveHeader(none, MakePattern(0x8105, 2), 0, options, layout).size(), 44);
}

// A file past 4 GiB: the samples are a hole of the sparse file, only header and tail are written.
TEST_F(WaveFileTest, Rf64PastFourGigabytesIsWrittenAndReadByBothSides)
{
  QString const path = Path(QStringLiteral("big.wav"));
  // The data comes to 4294967296 + 49380 bytes, just too much for a 32-bit size field.
  int64_t const frames = (int64_t(1) << 30) + 12345; // 16-bit stereo: 4 GiB + change
  uint64_t const dataSize = uint64_t(frames) * 4;
  TMetaDataChunkList none;
  TWaveHeaderOptions options;
  options.lengthUnknown = true;
  TWaveHeaderLayout layout;
  WriteWaveHeader(TFileName(path), none, MakePattern(0x8105, 2), 0, options, layout);
  {
    // The inner block closes this handle before the file is opened again through TFile. Growing
    // the file by resize writes no samples, so on a filesystem with sparse files it takes hardly
    // any disk space.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    if (!file.resize(layout.dataOffset + int64_t(dataSize)))
      GTEST_SKIP() << "this filesystem cannot hold a sparse file of 4 GiB";
  }
  QByteArray const list =
      ChunkBytes(Riff::FourCC("LIST"), QByteArray("INFO") + ChunkBytes(Riff::FourCC("ICMT"), "big"));
  {
    TFile file(TFileName(path), TFile::kReadWrite);
    // Called once the samples are in place: it fills in the sizes and adds the metadata after the
    // data. True means that the sizes could be represented.
    EXPECT_TRUE(FinishWaveHeader(file, layout, dataSize, 0, list, true));
    file.Close();
  }
  TWaveReadInfo const read = ReadInfo(path);
  EXPECT_TRUE(read.rf64);
  EXPECT_EQ(read.length, frames);
  // The samples must still be where the first header put them; a header that grew while being
  // finished would overwrite the first frames.
  EXPECT_EQ(read.dataOffset, layout.dataOffset);
  EXPECT_TRUE(read.metaDataBlock.contains("ICMT"));

  SF_INFO info{};
  SNDFILE* file = sf_open(path.toUtf8().constData(), SFM_READ, &info);
  ASSERT_TRUE(file) << sf_strerror(nullptr);
  EXPECT_EQ(info.frames, frames);
  EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_RF64);
  sf_close(file);
  // sndfile-info agrees; sox is left out here: it reads all 4 GiB before it answers.
  TToolRun const tool = RunTool(QStringLiteral("sndfile-info"), {path});
  EXPECT_TRUE(tool.out.contains("RF64")) << tool.out.toStdString();
  EXPECT_TRUE(tool.out.contains("ICMT")) << tool.out.toStdString();
  QFile::remove(path);
}

TEST_F(WaveFileTest, PastFourGigabytesWithoutRiff64TheSizesSaturateAndTheCallIsFalse)
{
  QString const path = Path(QStringLiteral("big32.wav"));
  // The low 32 bits of this size are 64, so a writer that merely cut the size down would leave a
  // plausible but tiny file. The test tells that apart from saturation.
  uint64_t const dataSize = (uint64_t(1) << 32) + 64;
  TMetaDataChunkList none;
  TWaveHeaderOptions options;
  options.riff64 = false;
  TWaveHeaderLayout layout;
  WriteWaveHeader(TFileName(path), none, MakePattern(0x8105, 2), 0, options, layout);
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    if (!file.resize(layout.dataOffset + int64_t(dataSize)))
      GTEST_SKIP() << "this filesystem cannot hold a sparse file of 4 GiB";
  }
  {
    TFile file(TFileName(path), TFile::kReadWrite);
    // The explicit 12 keeps the zeros of the size field in the array. The call is handed this
    // tail, but the file size checked below shows that none of it is written.
    EXPECT_FALSE(FinishWaveHeader(file, layout, dataSize, 0, QByteArray("LIST\4\0\0\0INFO", 12), false));
    file.Close();
  }
  QFile headFile(path);
  ASSERT_TRUE(headFile.open(QIODevice::ReadOnly));
  // Reads the header alone, as the whole file would be over 4 GiB in memory.
  QByteArray const head = headFile.read(44);
  EXPECT_EQ(head.left(4), QByteArray("RIFF"));
  EXPECT_EQ(Riff::ReadU32(head.constData() + 4), 0xFFFFFFFFu);
  EXPECT_EQ(Riff::ReadU32(head.constData() + 40), 0xFFFFFFFFu);
  // Header and samples and nothing more: the samples are kept in full although the size fields
  // cannot describe them.
  EXPECT_EQ(QFileInfo(path).size(), int64_t(44 + dataSize));
  QFile::remove(path);
}
