/*
 * Checks the AIFF and AIFC reader and writer against exact header bytes, against small files built
 * in memory, and against files exchanged with libsndfile and sox. The builders nest: numbers and
 * samples go into chunks, Form wraps these into a file, and Refusal hands it to the chunk parser
 * and returns the error text, or an empty string when the file is accepted. Files on disk go
 * through WriteOurs, whose order matters: a header for no frames, the samples at the data offset
 * that the reader reports, then the header finished with the number of sample bytes.
 */
#include "WaveTestSupport.h"

#include "core/runtime/TException.h"
#include "source/audiofile/AiffFile.h"
#include "source/audiofile/AudioFileTexts.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/base/TCommonTexts.h"
#include "support/FileBytes.h"

#include <QFileInfo>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Keeps the low 16 bits, high byte first, so negative values come out in two's complement: -1
// gives ff ff, which Inst uses for absent markers.
QByteArray Be16(int v)
{
  return QByteArray(1, char(v >> 8)) + char(v);
}
// Joins two halves that Be16 cuts to 16 bits each: 1000 gives 00 00 03 e8 and -4 gives ff ff ff
// fc.
QByteArray Be32(int64_t v)
{
  return Be16(int(v >> 16)) + Be16(int(v));
}
// Relies on the encoder under test, so cases that need an unusual bit pattern pass raw bytes to
// Comm instead.
QByteArray Rate(double rate)
{
  uint8_t bytes[10];
  EncodeExtended80(rate, bytes);
  return QByteArray(reinterpret_cast<char const*>(bytes), 10);
}
// The size field counts the data alone. Odd data get a zero byte that is not counted: a NAME chunk
// holding "x" declares size 1 and takes 10 bytes. Without that byte the chunks behind it would be
// out of place.
QByteArray Chunk(char const* id, QByteArray const& data)
{
  QByteArray out = QByteArray(id, 4) + Be32(data.size()) + data;
  if (data.size() % 2)
    out += '\0';
  return out;
}
// Without a type the data are the 18 bytes of a plain AIFF file: 2 + 4 + 2 + 10. A type adds its
// four characters and two zero bytes for an empty name, 24 in all. The form type plays no part
// here, so a case can combine a compression type with AIFF, or leave it out of AIFC.
QByteArray Comm(int channels, int frames, int bits, QByteArray const& rate = Rate(44100),
                QByteArray const& type = {})
{
  QByteArray data = Be16(channels) + Be32(frames) + Be16(bits) + rate;
  if (!type.isEmpty())
    data += type + QByteArray("\0\0", 2);
  return Chunk("COMM", data);
}
// The filler bytes stand between the two 4-byte fields and the samples, and the first field
// announces them. Behind a plain COMM the samples start at 54 + offset, which is 58 for an offset
// of 4.
QByteArray Ssnd(QByteArray const& samples, int offset = 0)
{
  return Chunk("SSND", Be32(offset) + Be32(0) + QByteArray(offset, '\x55') + samples);
}
// The FORM size covers the type and the chunks but not the first 8 bytes of the file, hence the +
// 4. Whatever a case appends to the result lies outside the form.
QByteArray Form(QByteArray const& chunks, char const* type = "AIFF")
{
  return "FORM" + Be32(chunks.size() + 4) + QByteArray(type, 4) + chunks;
}
// Gives 20 bytes of data: 8 fixed ones for notes, velocities and gain, then mode, begin marker and
// end marker for the sustain loop and again for the release loop. The release loop has mode 0 and
// -1 for both markers, so it is absent.
QByteArray Inst(int sustainMode, int beginId, int endId)
{
  return Chunk("INST", QByteArray::fromHex("3c05107f207f0700") + Be16(sustainMode) + Be16(beginId) +
                           Be16(endId) + Be16(0) + Be16(-1) + Be16(-1));
}
// The name is a length byte with its characters, padded until both together are even: "a" takes 2
// bytes and no pad, "bc" takes 3 and one pad.
QByteArray Marker(int id, int position, QByteArray const& name)
{
  QByteArray out = Be16(id) + Be32(position) + char(name.size()) + name;
  if ((name.size() + 1) % 2)
    out += '\0';
  return out;
}
// The count comes first, so an empty list still gives a well-formed chunk of 2 bytes; the "count
// 0" case uses that.
QByteArray Mark(QList<QByteArray> const& markers)
{
  QByteArray data = Be16(markers.size());
  for (QByteArray const& m : markers)
    data += m;
  return Chunk("MARK", data);
}

// Eight bytes serve several formats: two frames of 16-bit stereo, four of 16-bit mono, eight of
// 8-bit mono or one of 64-bit mono.
QByteArray const kSamples = QByteArray::fromHex("0102030405060708");

// The file name passed here appears in the text for an unrecognized format, so the expected text
// must be built with the same name.
void Parse(QByteArray const& bytes, TAiffReadInfo& info)
{
  TMemoryWaveSource source(bytes.constData(), bytes.size());
  ParseAiffChunks(source, info, QStringLiteral("name.aif"));
}

// Turns the parser's exception into its message, so one comparison covers both outcomes. The
// caller keeps info and can check what a refusal left in it. Exceptions of other types pass
// through and fail the test.
QString Refusal(QByteArray const& bytes, TAiffReadInfo& info)
{
  try
  {
    Parse(bytes, info);
  }
  catch (TException const& e)
  {
    return QString::fromUtf16(e.GetMessage());
  }
  return {};
}

// Keeps the order of the list, so a comparison catches reordered chunks as well as lost ones.
QList<QByteArray> ChunkIds(TMetaDataChunkList const& list)
{
  QList<QByteArray> ids;
  for (Riff::Chunk const* chunk : list)
    ids << Riff::IdText(chunk->id);
  return ids;
}

// Comparing hex text instead of raw bytes keeps zero bytes visible in a failure message.
QString Hex(QByteArray const& bytes)
{
  return QString::fromLatin1(bytes.toHex());
}
} // namespace

// The 53-bit mantissa of a double fits into the 64 bits of the extended format, and its exponent
// into the 15 bits there, so the round trip must be exact and not merely close.
TEST(AiffFileTest, Extended80RoundTripsAndDecodesTheSpecialValues)
{
  for (double value : {44100.0, 48000.0, 11025.5, 1.0, -1.5, 384000.0, 1e300, 1e-300})
  {
    uint8_t bytes[10];
    EncodeExtended80(value, bytes);
    EXPECT_EQ(DecodeExtended80(bytes), value) << value;
  }
  uint8_t bytes[10];
  // 44100 is 0xac44 and lies between 2^15 and 2^16. The exponent is therefore 16383 + 15 = 0x400e,
  // and the mantissa begins with the number itself because its top bit is stored.
  EncodeExtended80(44100, bytes);
  EXPECT_EQ(Hex(QByteArray(reinterpret_cast<char*>(bytes), 10)), QStringLiteral("400eac44000000000000"));
  // Negative zero loses its sign and gives ten zero bytes, while negative infinity below keeps the
  // sign bit in ffff over an empty mantissa.
  EncodeExtended80(-0.0, bytes);
  EXPECT_EQ(Hex(QByteArray(reinterpret_cast<char*>(bytes), 10)), QStringLiteral("00000000000000000000"));
  EncodeExtended80(-std::numeric_limits<double>::infinity(), bytes);
  EXPECT_EQ(Hex(QByteArray(reinterpret_cast<char*>(bytes), 10)), QStringLiteral("ffff0000000000000000"));
  // std::isinf accepts both signs, so the sign is covered by the bytes compared above and not by
  // this check.
  EXPECT_TRUE(std::isinf(DecodeExtended80(bytes)));
}

TEST(AiffFileTest, HeadersHaveTheExactLayout)
{
  TMetaDataChunkList none;
  // This count is input and output: frames go in, and the length of the whole file in bytes comes
  // out. It has to be set again before each call.
  int32_t frames = 0;
  // The 54 bytes are 12 for FORM with its type, 26 for COMM and 16 for SSND up to its samples. The
  // FORM size is 0x2e = 46, the file without its first 8 bytes.
  QByteArray header = BuildAiffHeader(MakePattern(EFormatInt16BE, 2), none, frames, nullptr);
  EXPECT_EQ(Hex(header),
            QStringLiteral("464f524d0000002e41494646434f4d4d000000120002000000000010400eac4400000000"
                           "000053534e44000000080000000000000000"));
  EXPECT_EQ(frames, 54);

  frames = 250;
  header = BuildAiffHeader(MakePattern(EFormatInt16BE, 2), none, frames, nullptr);
  // 250 frames of 4 bytes make 1000, plus 54 for the header. FORM leaves out 8 of these; SSND
  // counts its two 4-byte fields with the samples, 8 + 1000.
  EXPECT_EQ(frames, 1054);
  EXPECT_EQ(Hex(header.mid(4, 4)), QStringLiteral("00000416"));  // 1046
  EXPECT_EQ(Hex(header.mid(42, 4)), QStringLiteral("000003f0")); // SSND 1008

  frames = 1;
  header = BuildAiffHeader(MakePattern(EFormatInt24BE, 1), none, frames, nullptr);
  EXPECT_EQ(frames, 58); // 54 + 3 + pad
  // 8 + 3 = 11: the pad byte counts in the length of the file but not in the size of the chunk.
  EXPECT_EQ(Hex(header.mid(42, 4)), QStringLiteral("0000000b"));

  // Float: AIFC with the 44-byte COMM; the codes and little-endian PCM: AIFC with an empty name.
  frames = 0;
  header = BuildAiffHeader(MakePattern(EFormatFloat32BE, 1), none, frames, nullptr);
  EXPECT_EQ(header.mid(8, 4), QByteArray("AIFC"));
  // 0x2c = 44 is 18 for the plain fields, 4 for the code, 1 for the length byte and 21 for the
  // name.
  EXPECT_EQ(Hex(header.mid(16, 4)), QStringLiteral("0000002c"));
  // The literal is split after \x15, the name's length of 21, because a hex escape would otherwise
  // swallow the digits 32 that follow.
  EXPECT_EQ(header.mid(38, 26), QByteArray("fl32\x15"
                                           "32-bit Floating Point"));
  struct
  {
    int32_t flags;
    char const* type;
    int bits;
  } const codes[] = {{EFormatMuLaw8, "ulaw", 8},
                     {EFormatALaw8, "alaw", 8},
                     {EFormatInt16, "sowt", 16},
                     {EFormatUnsigned8, "sowt", 8}};
  for (auto const& c : codes)
  {
    frames = 0;
    header = BuildAiffHeader(MakePattern(c.flags, 1), none, frames, nullptr);
    EXPECT_EQ(header.mid(8, 4), QByteArray("AIFC")) << c.type;
    EXPECT_EQ(Hex(header.mid(16, 4)), QStringLiteral("00000018")) << c.type;
    // The COMM data start at 20, and 2 bytes of channels and 4 of frames precede the bit depth,
    // hence 26.
    EXPECT_EQ(Hex(header.mid(26, 2)), Hex(Be16(c.bits))) << c.type;
    EXPECT_EQ(header.mid(38, 6), QByteArray(c.type) + QByteArray(2, '\0')) << c.type;
  }
}

TEST(AiffFileTest, LoopsBecomeMarkAndInstChunks)
{
  TSamplerSettings settings;
  settings.loops[0].start = 100;
  settings.loops[0].end = 200;
  settings.loops[0].name = QStringLiteral("beg");
  settings.loops[0].comment = QStringLiteral("end");
  TMetaDataChunkList none;
  int32_t frames = 0;
  QByteArray header = BuildAiffHeader(MakePattern(EFormatInt16BE, 2), none, frames, &settings);
  // MARK comes right after COMM, at 38. Its size 0x16 = 22 is the 2-byte count and two markers of
  // 10 bytes. The begin marker at 0x64 = 100 carries the loop's name, the end marker at 0xc8 = 200
  // its comment.
  EXPECT_EQ(Hex(header.mid(38, 30)),
            QStringLiteral("4d41524b00000016") + "0002000100000064036265670002000000c803656e64");
  // MARK takes 8 + 22 bytes, so INST starts at 68. The sustain loop has mode 1 with markers 1 and
  // 2; the release loop has mode 0 and ffff twice. The base note 0x48 is the 72 that libsndfile
  // reads back in FinishingRewritesTheHeaderInPlace.
  EXPECT_EQ(Hex(header.mid(68, 28)),
            QStringLiteral("494e535400000014") + "4800007f017f0000000100010002" + "0000ffffffff");

  // Only the release loop: markers 1 and 2 are its own; a name of 300 bytes is cut to 255.
  TSamplerSettings release;
  release.loops[1].start = 5;
  release.loops[1].end = 9;
  release.loops[1].name = QString(300, QLatin1Char('x'));
  frames = 0;
  header = BuildAiffHeader(MakePattern(EFormatInt16BE, 1), none, frames, &release);
  TAiffReadInfo info;
  // A header for 0 frames is already a complete file for the parser, so the writer's result can be
  // read back without a disk.
  Parse(header, info);
  ASSERT_TRUE(info.instrument);
  EXPECT_EQ(info.instrument->loops[1].beginMarkerId, 1);
  EXPECT_EQ(info.instrument->loops[1].endMarkerId, 2);
  EXPECT_EQ(info.instrument->loops[1].start, 5);
  EXPECT_EQ(info.instrument->loops[1].end, 9);
  EXPECT_EQ(info.instrument->loops[1].name, QString(255, QLatin1Char('x')));
  // The missing sustain loop comes back with mode 0 and position -1, which cannot be confused with
  // a loop that starts at frame 0.
  EXPECT_EQ(info.instrument->loops[0].playMode, 0);
  EXPECT_EQ(info.instrument->loops[0].start, -1);
}

// Hand-built files: what the reader accepts and what it makes of it.
TEST(AiffFileTest, LoopPositionsFollowARateChange)
{
  TSamplerSettings settings;
  settings.loops[0].start = 1000;
  settings.loops[0].end = 3001;
  settings.loops[1].end = 500; // no loop: its begin is negative
  TSamplerSettings same = settings;
  same.ScaleLoopPositions(1.0);
  EXPECT_EQ(same.loops[0].end, 3001);

  // 1000 / 3 is 333.33 and 3001 / 3 is 1000.33, which become 333 and 1000. The second loop has no
  // begin, so its end stays at 500 and does not become 166.
  settings.ScaleLoopPositions(1.0 / 3.0);
  EXPECT_EQ(settings.loops[0].start, 333); // truncated toward zero
  EXPECT_EQ(settings.loops[0].end, 1000);
  EXPECT_EQ(settings.loops[1].start, -1);
  EXPECT_EQ(settings.loops[1].end, 500);
}

// The frame count is taken from COMM and not worked out from the samples: the NONE and enon cases
// announce two stereo frames of 24 and 32 bits, 12 and 16 bytes, over the 8 bytes of kSamples and
// still report 2.
TEST(AiffFileTest, ReadsHandBuiltFiles)
{
  QByteArray const comm = Comm(2, 2, 16);
  QByteArray const mark = Mark({Marker(7, 10, "a"), Marker(8, 20, "bc")});
  struct TCase
  {
    char const* name;
    QByteArray file;
    // The compression type decides the format even in a file of type AIFF, where sowt still means
    // little-endian. AIFC without a type is read as big-endian PCM, 12 bits as 16-bit samples, and
    // ulaw and alaw as 8-bit formats although their COMM says 16.
    int32_t flags;
    // Rates of 500, 400000, 2^31 and infinity give 44100 and no refusal, while 11025.5 is accepted
    // and loses its fraction.
    int rate;
    int64_t frames;
    // With SSND first the samples start at 12 + 16 = 28.
    int64_t dataOffset; // -1: not checked
    // The ids of the kept chunks, joined by blanks; the last blank of the ID3 case belongs to the
    // four-character id. COMM, SSND and DGDA do not appear. An APPL chunk of 1,000,000 bytes
    // stays, one of 1,000,001 bytes and its pad byte goes.
    char const* chunks;
  };
  TCase const cases[] = {
      {"plain", Form(comm + Ssnd(kSamples)), EFormatInt16BE, 44100, 2, 54, ""},
      {"COMM after SSND", Form(Ssnd(kSamples) + comm), EFormatInt16BE, 44100, 2, 28, ""},
      {"SSND offset", Form(comm + Ssnd(kSamples, 4)), EFormatInt16BE, 44100, 2, 58, ""},
      {"trailing bytes", Form(comm + Ssnd(kSamples)) + "\x01\x02garbage", EFormatInt16BE, 44100, 2, 54, ""},
      {"chunks kept in order",
       Form(Chunk("NAME", "x") + comm + Chunk("ANNO", "yz") + Ssnd(kSamples) + Chunk("ID3 ", "tag")),
       EFormatInt16BE, 44100, 2, -1, "NAME ANNO ID3 "},
      {"DGDA dropped", Form(Chunk("DGDA", "d") + comm + Ssnd(kSamples)), EFormatInt16BE, 44100, 2, -1, ""},
      {"1,000,000 kept", Form(Chunk("APPL", QByteArray(1000000, 'a')) + comm + Ssnd(kSamples)),
       EFormatInt16BE, 44100, 2, -1, "APPL"},
      {"1,000,002 dropped", Form(Chunk("APPL", QByteArray(1000001, 'a')) + comm + Ssnd(kSamples)),
       EFormatInt16BE, 44100, 2, -1, ""},
      {"swapped rate", Form(Comm(2, 2, 16, QByteArray::fromHex("0e40ac44000000000000")) + Ssnd(kSamples)),
       EFormatInt16BE, 44100, 2, -1, ""},
      {"rate 500", Form(Comm(2, 2, 16, Rate(500)) + Ssnd(kSamples)), EFormatInt16BE, 44100, 2, -1, ""},
      {"rate 400000", Form(Comm(2, 2, 16, Rate(400000)) + Ssnd(kSamples)), EFormatInt16BE, 44100, 2, -1, ""},
      {"rate 2^31", Form(Comm(2, 2, 16, QByteArray::fromHex("401e8000000000000000")) + Ssnd(kSamples)),
       EFormatInt16BE, 44100, 2, -1, ""},
      {"rate infinite", Form(Comm(2, 2, 16, QByteArray::fromHex("7fff0000000000000000")) + Ssnd(kSamples)),
       EFormatInt16BE, 44100, 2, -1, ""},
      {"rate 11025.5", Form(Comm(2, 2, 16, Rate(11025.5)) + Ssnd(kSamples)), EFormatInt16BE, 11025, 2, -1,
       ""},
      {"12 bits", Form(Comm(1, 4, 12) + Ssnd(kSamples)), EFormatInt16BE, 44100, 4, -1, ""},
      {"8 bits", Form(Comm(1, 8, 8) + Ssnd(kSamples)), EFormatSigned8, 44100, 8, -1, ""},
      {"AIFC with COMM 18", Form(Comm(2, 2, 16) + Ssnd(kSamples), "AIFC"), EFormatInt16BE, 44100, 2, -1, ""},
      {"AIFF with sowt", Form(Comm(2, 2, 16, Rate(44100), "sowt") + Ssnd(kSamples)), EFormatInt16, 44100, 2,
       -1, ""},
      {"NONE", Form(Comm(2, 2, 24, Rate(48000), "NONE") + Ssnd(kSamples), "AIFC"), EFormatInt24BE, 48000, 2,
       -1, ""},
      {"enon", Form(Comm(2, 2, 32, Rate(48000), "enon") + Ssnd(kSamples), "AIFC"), EFormatInt32BE, 48000, 2,
       -1, ""},
      {"FL32", Form(Comm(1, 2, 32, Rate(44100), "FL32") + Ssnd(kSamples), "AIFC"), EFormatFloat32BE, 44100, 2,
       -1, ""},
      {"fl64", Form(Comm(1, 1, 64, Rate(44100), "fl64") + Ssnd(kSamples), "AIFC"), EFormatFloat64BE, 44100, 1,
       -1, ""},
      {"ulaw", Form(Comm(1, 8, 16, Rate(8000), "ulaw") + Ssnd(kSamples), "AIFC"), EFormatMuLaw8, 8000, 8, -1,
       ""},
      {"alaw", Form(Comm(1, 8, 16, Rate(8000), "alaw") + Ssnd(kSamples), "AIFC"), EFormatALaw8, 8000, 8, -1,
       ""},
      {"MARK without INST kept", Form(comm + mark + Ssnd(kSamples)), EFormatInt16BE, 44100, 2, -1, "MARK"},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    TAiffReadInfo info;
    EXPECT_EQ(Refusal(c.file, info), QString());
    EXPECT_EQ(info.pattern.m_formatFlags, c.flags);
    EXPECT_EQ(info.pattern.m_sampleRate, c.rate);
    EXPECT_EQ(info.frames, c.frames);
    if (c.dataOffset >= 0)
    {
      EXPECT_EQ(info.dataOffset, c.dataOffset);
    }
    EXPECT_EQ(ChunkIds(info.chunks).join(' '), QByteArray(c.chunks));
    // The kind is set even when no chunk was kept. BuildAiffHeader goes by it: a list of another
    // kind is left out of the header, as RefusalsAndLimits checks.
    EXPECT_EQ(info.chunks.m_fileType, kAiffChunkListKind);
    // A MARK chunk alone makes no instrument; it stays an ordinary chunk.
    EXPECT_FALSE(info.instrument);
  }
}

// A missing COMM counts as damage, even when SSND is missing too, whereas COMM without SSND is
// reported as having no data. Counts of 3 and 6 channels have a text of their own; 0 and -1
// channels, 0 and 40 bits and an unknown compression type are unrecognized formats.
TEST(AiffFileTest, RefusesDamagedFilesWithTheirTexts)
{
  QByteArray const comm = Comm(2, 2, 16);
  QByteArray const ssnd = Ssnd(kSamples);
  QString const damaged = DamagedDataText();
  QString const notRecognized = UnrecognizedFormatText(QStringLiteral("name.aif"));
  QByteArray hugeChunk = Form(Chunk("NAME", "x") + comm + ssnd);
  // The size field of the first chunk is at 16, behind the 12 bytes of FORM and the 4 of the id.
  // The new value is the first one that a signed 32-bit integer cannot hold.
  hugeChunk.replace(12 + 4, 4, QByteArray::fromHex("80000000"));
  QByteArray markPastChunk = Mark({Marker(1, 10, "abc")});
  // The data really take 12 bytes: 2 for the count, 2 for the id, 4 for the position and 4 for the
  // name with its length byte. A size of 8 ends the chunk just before that length byte.
  markPastChunk.replace(4, 4, Be32(8)); // the name runs past the declared size
  struct TCase
  {
    char const* name;
    QByteArray file;
    QString text;
  };
  TCase const cases[] = {
      {"not FORM", "RIFF" + Form(comm + ssnd).mid(4), WrongAiffFormatText()},
      {"form type", Form(comm + ssnd, "WAVE"), WrongAiffFormatText()},
      {"only COMM", Form(comm), NoDataText()},
      {"only SSND", Form(ssnd), damaged},
      {"empty", Form({}), damaged},
      {"bad id first", Form(QByteArray("\x01\x02\x03\x04", 4) + Be32(2) + "ab" + comm + ssnd), damaged},
      {"size of 2^31", hugeChunk, damaged},
      {"COMM of 16 bytes", Form(Chunk("COMM", Comm(2, 2, 16).mid(8, 16)) + ssnd), damaged},
      {"negative frames", Form(Comm(2, -1, 16) + ssnd), damaged},
      {"SSND offset outside", Form(comm + Chunk("SSND", Be32(1000) + Be32(0))), damaged},
      {"SSND negative offset", Form(comm + Chunk("SSND", Be32(-4) + Be32(0))), damaged},
      {"SSND of 4 bytes", Form(comm + Chunk("SSND", Be32(0))), damaged},
      {"INST of 10 bytes", Form(comm + Chunk("INST", QByteArray(10, '\0')) + ssnd), damaged},
      {"MARK past its chunk", Form(comm + Inst(1, 1, 2) + markPastChunk + ssnd), damaged},
      {"3 channels", Form(Comm(3, 2, 16) + ssnd), AiffTooManyChannelsText()},
      {"6 channels", Form(Comm(6, 2, 16) + ssnd), AiffTooManyChannelsText()},
      {"0 channels", Form(Comm(0, 2, 16) + ssnd), notRecognized},
      {"-1 channels", Form(Comm(-1, 2, 16) + ssnd), notRecognized},
      {"40 bits", Form(Comm(2, 2, 40) + ssnd), notRecognized},
      {"0 bits", Form(Comm(2, 2, 0) + ssnd), notRecognized},
      {"unknown type", Form(Comm(2, 2, 16, Rate(44100), "ima4") + ssnd, "AIFC"), notRecognized},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    TAiffReadInfo info;
    // The chunk appended here keeps the bytes from ending where the form does, and the text must
    // stay the same.
    EXPECT_EQ(Refusal(c.file + Chunk("NAME", "after"), info), c.text);
    // A refusal leaves neither chunks nor an instrument behind, even when INST was read before the
    // damage, as in the "MARK past its chunk" case.
    EXPECT_TRUE(info.chunks.IsEmpty());
    EXPECT_FALSE(info.instrument);
  }
}

// A COMM chunk that the end of the file cuts before its compression type is not read as plain PCM.
TEST(AiffFileTest, RefusesACommChunkCutByTheEndOfTheFile)
{
  QByteArray const file = Form(Ssnd(kSamples) + Comm(2, 2, 16, Rate(44100), "sowt"));
  TAiffReadInfo info;
  // Cutting 6 bytes removes the type and the empty name, which leaves exactly the 18 bytes of a
  // plain COMM. The declared size is still 24, and that tells the two apart; read as plain PCM,
  // the little-endian samples would be taken as big-endian.
  EXPECT_EQ(Refusal(file.left(file.size() - 6), info), DamagedDataText());
  EXPECT_EQ(Refusal(file, info), QString());
  EXPECT_EQ(info.pattern.m_formatFlags, EFormatInt16);
}

TEST(AiffFileTest, ReadsLoopsFromTheFirstMarkChunk)
{
  QByteArray const comm = Comm(2, 2, 16);
  QByteArray const ssnd = Ssnd(kSamples);
  // Marker 9 stands between the two that count: INST names its markers by id, so the loop runs
  // from 100 to 300 wherever they are in the chunk.
  QByteArray const mark = Mark({Marker(1, 100, "one"), Marker(9, 1, "skip"), Marker(2, 300, "two")});
  struct TCase
  {
    char const* name;
    QByteArray file;
    // INST needs a MARK chunk to give an instrument. An empty MARK is enough, but then the loop's
    // positions stay at -1 and its texts empty.
    bool instrument;
    // Modes 0 and 1 stay as they are, 2 in the file becomes 3, and the unknown 5 is taken as 1.
    int mode;
    int64_t start;
    int64_t end;
  };
  TCase const cases[] = {
      {"forward", Form(comm + Inst(1, 1, 2) + mark + ssnd), true, 1, 100, 300},
      {"MARK before INST", Form(comm + mark + Inst(2, 1, 2) + ssnd), true, 3, 100, 300},
      {"mode 0", Form(comm + Inst(0, 1, 2) + mark + ssnd), true, 0, 100, 300},
      {"mode 5", Form(comm + Inst(5, 1, 2) + mark + ssnd), true, 1, 100, 300},
      {"second MARK ignored", Form(comm + Inst(1, 1, 2) + mark + Mark({Marker(1, 5, "x")}) + ssnd), true, 1,
       100, 300},
      {"count 0", Form(comm + Inst(1, 1, 2) + Mark({}) + ssnd), true, 1, -1, -1},
      {"INST without MARK", Form(comm + Inst(1, 1, 2) + ssnd), false, 0, 0, 0},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    TAiffReadInfo info;
    ASSERT_EQ(Refusal(c.file, info), QString());
    // INST becomes settings and does not stay among the chunks, even in the case where the missing
    // MARK leaves it without effect.
    EXPECT_FALSE(ChunkIds(info.chunks).contains("INST"));
    ASSERT_EQ(bool(info.instrument), c.instrument);
    if (!c.instrument)
      continue;
    TSamplerSettings const& s = *info.instrument;
    EXPECT_EQ(s.loops[0].playMode, c.mode);
    EXPECT_EQ(s.loops[0].start, c.start);
    EXPECT_EQ(s.loops[0].end, c.end);
    EXPECT_EQ(s.loops[0].name, c.start < 0 ? QString() : QStringLiteral("one"));
    EXPECT_EQ(s.loops[0].comment, c.start < 0 ? QString() : QStringLiteral("two"));
    // These values come from the fixed bytes in Inst.
    EXPECT_EQ(s.unityNote, 0x3c);
    EXPECT_EQ(s.fineTune, 5);
    EXPECT_EQ(s.lowNote, 0x10);
    EXPECT_EQ(s.lowVelocity, 0x20);
    EXPECT_EQ(s.gain, 7);
    EXPECT_EQ(s.loops[1].beginMarkerId, -1);
  }
}

namespace
{
struct TFormat
{
  char const* name;
  int32_t flags;
  // The subtype says nothing about byte order, so both 16-bit rows share one value.
  int sndfileSubtype;
  char const* soxEncoding; // null: this sox cannot read the file
  int soxBits;
};
TFormat const kFormats[] = {
    {"s8", EFormatSigned8, SF_FORMAT_PCM_S8, "signed-integer", 8},
    {"s16", EFormatInt16BE, SF_FORMAT_PCM_16, "signed-integer", 16},
    {"s24", EFormatInt24BE, SF_FORMAT_PCM_24, "signed-integer", 24},
    {"s32", EFormatInt32BE, SF_FORMAT_PCM_32, "signed-integer", 32},
    {"f32", EFormatFloat32BE, SF_FORMAT_FLOAT, "floating-point", 32},
    {"f64", EFormatFloat64BE, SF_FORMAT_DOUBLE, "floating-point", 64},
    {"s16 little-endian", EFormatInt16, SF_FORMAT_PCM_16, "signed-integer", 16},
    {"ulaw", EFormatMuLaw8, SF_FORMAT_ULAW, nullptr, 8},
    {"alaw", EFormatALaw8, SF_FORMAT_ALAW, nullptr, 8},
};

// Our writer and finisher: header for 0 frames, the samples appended, the header finished.
void WriteOurs(QString const& path, TSamplePattern const& pattern, QByteArray const& samples,
               TSamplerSettings const* instrument = nullptr)
{
  TMetaDataChunkList none;
  int32_t length = 0;
  WriteAiffHeaderFile(TFileName(path), pattern, none, length, instrument);
  TAudioFile file;
  // Reading the unfinished file back supplies the data offset. It depends on the format and on the
  // loops, so it cannot be taken as 54.
  ReadAiffFile(file, TFileName(path));
  TFile disk(TFileName(path), TFile::kReadWrite);
  disk.Seek(file.GetDataOffset(), TFile::ESeekBegin, ECanThrow);
  if (!samples.isEmpty())
    disk.Write(samples.constData(), unsigned(samples.size()));
  // The size is in bytes, not frames. The instrument must be the one the header was created with,
  // or the header would need another length. A failed ASSERT leaves this helper alone; the calling
  // test goes on.
  ASSERT_TRUE(FinishAiffHeader(file, disk, uint32_t(samples.size()), instrument));
  disk.Close();
}

// Returns the sample bytes as stored, without conversion, so float and companded formats can be
// compared exactly. If the file cannot be opened, the error text comes back in their place and
// shows up in the caller's comparison.
QByteArray SndfileRaw(QString const& path, SF_INFO& info)
{
  // libsndfile expects the format field to be zero when a file is opened for reading.
  info = SF_INFO();
  SNDFILE* file = sf_open(path.toUtf8().constData(), SFM_READ, &info);
  if (!file)
    return "open failed: " + QByteArray(sf_strerror(nullptr));
  QByteArray bytes(1 << 20, '\0');
  int const frame = std::max(1, int(info.channels) * 4);
  bytes.truncate(bytes.size() / frame * frame);
  // sf_read_raw wants whole frames. 48 is a multiple of the frame sizes used here, 1, 2, 3, 4, 6,
  // 8 and 16 bytes, so the request is cut from 1048576 to 1048560 bytes, far more than these files
  // hold.
  sf_count_t const got = sf_read_raw(file, bytes.data(), bytes.size() / (3 * 4 * 4) * 3 * 4 * 4);
  sf_close(file);
  bytes.truncate(int(std::max<sf_count_t>(got, 0)));
  return bytes;
}
} // namespace

// Ours read by libsndfile and sox, sample for sample, and by ourselves.
TEST(AiffFileTest, OurFilesReadBackInOtherReaders)
{
  QTemporaryDir dir;
  // 0 frames tests a file that is all header. 1 and 501 are odd, so mono data of 8 and 24 bits end
  // on an odd byte and need a pad byte.
  for (TFormat const& f : kFormats)
    for (int channels : {1, 2})
      for (int64_t frames : {int64_t(0), int64_t(1), int64_t(501)})
      {
        SCOPED_TRACE(testing::Message() << f.name << " " << channels << " " << frames);
        TSamplePattern const pattern = MakePattern(f.flags, channels, 48000);
        QByteArray samples = TestSamples(f.flags & ~EFormatLittleEndian, channels, frames);
        int const width = WaveBytesPerSample(f.flags);
        if (f.flags & EFormatFloat) // big-endian in the file
          for (int i = 0; i + width <= samples.size(); i += width)
            std::reverse(samples.data() + i, samples.data() + i + width);
        QString const path =
            dir.filePath(QStringLiteral("ours-%1-%2-%3.aif").arg(f.name).arg(channels).arg(frames));
        WriteOurs(path, pattern, samples);
        QByteArray const bytes = ReadAll(path);
        // The header was first written for 0 frames, so this shows that finishing updated the FORM
        // size too.
        EXPECT_EQ(Hex(bytes.mid(4, 4)), Hex(Be32(bytes.size() - 8)));

        TAudioFile ours;
        ReadAiffFile(ours, TFileName(path));
        EXPECT_EQ(ours.m_formatFlags, f.flags);
        EXPECT_EQ(ours.m_channelCount, channels);
        EXPECT_EQ(ours.m_sampleRate, 48000);
        EXPECT_EQ(ours.GetLength(), frames);
        EXPECT_EQ(bytes.mid(int(ours.GetDataOffset()), samples.size()), samples);

        SF_INFO info;
        QByteArray const raw = SndfileRaw(path, info);
        EXPECT_EQ(info.channels, channels);
        EXPECT_EQ(info.samplerate, 48000);
        EXPECT_EQ(info.frames, frames);
        EXPECT_EQ(info.format & SF_FORMAT_SUBMASK, f.sndfileSubtype);
        // libsndfile counts the pad byte after odd data as sample data.
        EXPECT_EQ(raw.left(samples.size()), samples);

        if (!f.soxEncoding || frames == 0)
          continue;
        // sox decodes the file and writes bare samples of the same encoding and width, big-endian
        // because of -B, which can be compared byte by byte.
        TToolRun const sox = RunTool(QStringLiteral("sox"),
                                     {path, QStringLiteral("-t"), QStringLiteral("raw"), QStringLiteral("-e"),
                                      QLatin1String(f.soxEncoding), QStringLiteral("-b"),
                                      QString::number(f.soxBits), QStringLiteral("-B"), QStringLiteral("-")});
        ASSERT_EQ(sox.exitCode, 0) << sox.err.constData();
        QByteArray expected = samples;
        // The file holds the low byte first while sox writes the high byte first, so 01 02 is
        // expected as 02 01. Swapping pairs is enough because the little-endian PCM row is 16 bits
        // wide.
        if (f.flags & EFormatLittleEndian)
          for (int i = 0; i + 1 < expected.size(); i += 2)
            std::swap(expected.data()[i], expected.data()[i + 1]);
        EXPECT_EQ(sox.out, expected);
      }
}

// Theirs: files of sox and libsndfile open in ours with their samples, loops and chunks.
TEST(AiffFileTest, TheirFilesOpenInOurs)
{
  QTemporaryDir dir;
  struct TCase
  {
    char const* name;
    int format;
    int32_t flags;
  };
  TCase const cases[] = {
      {"pcm16", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, EFormatInt16BE},
      {"pcm24", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, EFormatInt24BE},
      {"fl32 with FVER", SF_FORMAT_AIFF | SF_FORMAT_FLOAT, EFormatFloat32BE},
      {"fl64", SF_FORMAT_AIFF | SF_FORMAT_DOUBLE, EFormatFloat64BE},
      {"sowt", SF_FORMAT_AIFF | SF_FORMAT_PCM_16 | SF_ENDIAN_LITTLE, EFormatInt16},
      {"ulaw", SF_FORMAT_AIFF | SF_FORMAT_ULAW, EFormatMuLaw8},
      {"alaw", SF_FORMAT_AIFF | SF_FORMAT_ALAW, EFormatALaw8},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    QString const path = dir.filePath(QString::fromLatin1(c.name) + ".aif");
    SF_INFO info{};
    info.channels = 2;
    info.samplerate = 22050;
    info.format = c.format;
    SNDFILE* out = sf_open(path.toUtf8().constData(), SFM_WRITE, &info);
    ASSERT_TRUE(out) << sf_strerror(nullptr);
    // The title is set before any samples are written; it becomes the NAME chunk that the reader
    // must keep.
    sf_set_string(out, SF_STR_TITLE, "take");
    std::vector<short> samples(2 * 300);
    // The values climb in steps of 97 from -10000 and wrap below 10000, so neighbouring samples
    // differ and a wrong offset shows.
    for (size_t i = 0; i < samples.size(); ++i)
      samples[i] = short((int(i) * 97) % 20000 - 10000);
    sf_writef_short(out, samples.data(), 300);
    sf_close(out);

    TAudioFile ours;
    ASSERT_NO_THROW(ReadAiffFile(ours, TFileName(path)));
    EXPECT_EQ(ours.m_formatFlags, c.flags);
    EXPECT_EQ(ours.m_channelCount, 2);
    EXPECT_EQ(ours.m_sampleRate, 22050);
    EXPECT_EQ(ours.GetLength(), 300);
    SF_INFO readInfo;
    // Some formats change the 16-bit input, so the reference is what libsndfile reads raw from its
    // own file, and the same bytes must lie at our data offset.
    QByteArray const raw = SndfileRaw(path, readInfo);
    EXPECT_EQ(ReadAll(path).mid(int(ours.GetDataOffset()), raw.size()), raw);
    QList<QByteArray> const ids = ChunkIds(ours.GetChunkList());
    EXPECT_TRUE(ids.contains("NAME"));
    if (c.flags == EFormatFloat32BE)
    {
      EXPECT_TRUE(ids.contains("FVER"));
    }
  }

  // sox synth, through its own writer.
  QString const synth = dir.filePath(QStringLiteral("synth.aiff"));
  TToolRun const sox =
      RunTool(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                                      QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-b"),
                                      QStringLiteral("24"), synth, QStringLiteral("synth"),
                                      QStringLiteral("0.1"), QStringLiteral("sine"), QStringLiteral("440")});
  ASSERT_EQ(sox.exitCode, 0) << sox.err.constData();
  TAudioFile ours;
  ASSERT_NO_THROW(ReadAiffFile(ours, TFileName(synth)));
  EXPECT_EQ(ours.m_formatFlags, EFormatInt24BE);
  // 0.1 s at 44100 Hz.
  EXPECT_EQ(ours.GetLength(), 4410);
  SF_INFO readInfo;
  QByteArray const raw = SndfileRaw(synth, readInfo);
  EXPECT_EQ(ReadAll(synth).mid(int(ours.GetDataOffset()), raw.size()), raw);
}

TEST(AiffFileTest, FinishingRewritesTheHeaderInPlace)
{
  QTemporaryDir dir;
  QString const path = dir.filePath(QStringLiteral("finish.aif"));
  QByteArray const samples = TestSamples(EFormatInt16, 2, 250);
  WriteOurs(path, MakePattern(EFormatInt16BE, 2), samples);
  QByteArray const bytes = ReadAll(path);
  EXPECT_EQ(bytes.size(), 1054);
  // The frame count follows the 2 bytes of channels at 20.
  EXPECT_EQ(Hex(bytes.mid(22, 4)), QStringLiteral("000000fa")); // 250 frames
  EXPECT_EQ(bytes.mid(54), samples);

  // The audio file object opens it through its own classification.
  TAudioFile opened(TFileName(path), true);
  EXPECT_EQ(opened.GetFileType(), EFileTypeAiff);
  EXPECT_EQ(opened.GetKind(), EFileTypeAiff);
  EXPECT_EQ(opened.GetLength(), 250);
  EXPECT_EQ(opened.GetDataOffset(), 54);
  EXPECT_EQ(opened.m_formatFlags, EFormatInt16BE);

  // Odd sample data get their pad byte.
  QString const odd = dir.filePath(QStringLiteral("odd.aif"));
  WriteOurs(odd, MakePattern(EFormatInt24BE, 1), QByteArray::fromHex("010203"));
  QByteArray const oddBytes = ReadAll(odd);
  EXPECT_EQ(oddBytes.size(), 58);
  // 0x32 = 50 = 58 - 8, so FORM counts the pad byte although SSND does not.
  EXPECT_EQ(Hex(oddBytes.mid(4, 4)), QStringLiteral("00000032"));
  SF_INFO info;
  EXPECT_EQ(SndfileRaw(odd, info).left(3), QByteArray::fromHex("010203"));
  EXPECT_EQ(info.frames, 1);

  // Loops given at the end that were not in the header would need a longer one: refused, untouched.
  TSamplerSettings settings;
  settings.loops[0].start = 1;
  settings.loops[0].end = 2;
  TAudioFile file;
  ReadAiffFile(file, TFileName(path));
  {
    // The inner scope closes the file before its bytes are read again below.
    TFile disk(TFileName(path), TFile::kReadWrite);
    // MARK and INST stand before SSND, so adding them would push back the samples already written.
    EXPECT_FALSE(FinishAiffHeader(file, disk, 1000, &settings));
  }
  EXPECT_EQ(ReadAll(path), bytes);

  // With the same loops as at creation the header keeps its length.
  QString const looped = dir.filePath(QStringLiteral("looped.aif"));
  WriteOurs(looped, MakePattern(EFormatInt16BE, 2), samples, &settings);
  TAudioFile loopFile;
  ReadAiffFile(loopFile, TFileName(looped));
  ASSERT_TRUE(loopFile.GetSamplerSettings());
  EXPECT_EQ(loopFile.GetSamplerSettings()->loops[0].start, 1);
  EXPECT_EQ(loopFile.GetLength(), 250);
  // libsndfile reads our loop.
  SF_INFO loopInfo{};
  SNDFILE* in = sf_open(looped.toUtf8().constData(), SFM_READ, &loopInfo);
  ASSERT_TRUE(in);
  SF_INSTRUMENT instrument{};
  EXPECT_EQ(sf_command(in, SFC_GET_INSTRUMENT, &instrument, sizeof(instrument)), SF_TRUE);
  sf_close(in);
  EXPECT_EQ(instrument.basenote, 72);
  // INST has room for two loops; the release loop has no markers and is not counted.
  EXPECT_EQ(instrument.loop_count, 1);
  EXPECT_EQ(instrument.loops[0].mode, SF_LOOP_FORWARD);
  EXPECT_EQ(instrument.loops[0].start, 1u);
  EXPECT_EQ(instrument.loops[0].end, 2u);
}

TEST(AiffFileTest, RefusalsAndLimits)
{
  QTemporaryDir dir;
  // More than two channels: refused with that reason before any file exists, and when read.
  QString const path = dir.filePath(QStringLiteral("six.aif"));
  TMetaDataChunkList none;
  int32_t length = 0;
  try
  {
    WriteAiffHeaderFile(TFileName(path), MakePattern(EFormatInt16BE, 6), none, length, nullptr);
    // Without this line a call that returns normally would pass unnoticed.
    ADD_FAILURE() << "no exception";
  }
  catch (TException const& e)
  {
    EXPECT_EQ(QString::fromUtf16(e.GetMessage()), AiffTooManyChannelsText());
  }
  EXPECT_FALSE(QFileInfo::exists(path));
  WriteAll(path, Form(Comm(6, 2, 16) + Ssnd(kSamples)));
  TAudioFile file;
  // The list is filled beforehand, so the check after the refusal shows that a failed read also
  // clears what the object held earlier.
  file.GetChunkList().AddChunk(new Riff::Chunk(Riff::FourCC("NAME"), 0), kAiffChunkListKind);
  EXPECT_THROW(ReadAiffFile(file, TFileName(path)), TException);
  EXPECT_TRUE(file.GetChunkList().IsEmpty());
  EXPECT_FALSE(file.GetSamplerSettings());

  // A FORM size that would reach 2^31.
  int32_t frames = 536870000; // 16-bit stereo: just below 2 GiB of samples plus the header
  // 536870000 frames of 4 bytes and 54 for the header make 2147480054, which is 3594 below 2^31,
  // so the length still fits the 32-bit count that returns it.
  EXPECT_NO_THROW(BuildAiffHeader(MakePattern(EFormatInt16BE, 2), none, frames, nullptr));
  // 2^29 frames of 4 bytes are exactly 2^31 bytes before any header is added.
  frames = 536870912;
  try
  {
    BuildAiffHeader(MakePattern(EFormatInt16BE, 2), none, frames, nullptr);
    ADD_FAILURE() << "no exception";
  }
  catch (TException const& e)
  {
    EXPECT_EQ(QString::fromUtf16(e.GetMessage()), AiffFileTooLargeText());
  }

  // A list of another kind is not written into AIFF files; one of ours is, in order, padded.
  TMetaDataChunkList wave;
  wave.AddChunk(new Riff::Chunk(Riff::FourCC("LIST"), QByteArray("INFOxx")), 3);
  frames = 0;
  // The size stays at 54, so the LIST chunk was left out without an error.
  EXPECT_EQ(BuildAiffHeader(MakePattern(EFormatInt16BE, 2), wave, frames, nullptr).size(), 54);
  TMetaDataChunkList aiff;
  aiff.AddChunk(new Riff::Chunk(Riff::FourCC("NAME"), QByteArray("abc")), kAiffChunkListKind);
  frames = 0;
  QByteArray const header = BuildAiffHeader(MakePattern(EFormatInt16BE, 2), aiff, frames, nullptr);
  // The length is given because the literal contains zero bytes: 4 for the id, 4 for the size of
  // 3, 3 for the text and 1 for the pad.
  EXPECT_EQ(header.mid(38, 12), QByteArray("NAME\0\0\0\3abc\0", 12));
}

TEST(AiffFileTest, RefusalTextsFollowTheInstalledCommonTexts)
{
  QString const english = NoDataText();
  TCommonTexts texts;
  texts.damagedData = QStringLiteral("Kaputt");
  // The installed texts are shared by the whole process, and the other tests compare against the
  // same functions. The checks that follow are EXPECTs, so a failure still reaches the call that
  // takes the local object out again.
  SetCommonTexts(&texts);
  EXPECT_EQ(DamagedDataText(), QStringLiteral("Kaputt"));
  EXPECT_EQ(NoDataText(), english); // empty: the English text
  SetCommonTexts(nullptr);
  EXPECT_NE(DamagedDataText(), QStringLiteral("Kaputt"));
}
