/*
 * Builds AU headers byte by byte in memory and checks what ParseAuHeader makes of them: format,
 * data offset and frame count when it accepts one, the exception's text when it refuses. RefusalOf
 * turns that exception into a string, so both outcomes can be checked from tables of cases. The
 * last test writes such headers to disk and follows them through ClassifyAudioFile and TAudioFile.
 */
#include "source/audiofile/AuFile.h"

#include "WaveTestSupport.h"
#include "core/runtime/TException.h"
#include "source/audiofile/AudioFileTexts.h"
#include "source/audiofile/AudioFileTypes.h"
#include "source/audiofile/TAudioFile.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "support/FileBytes.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
// The shifts work on the value, so the most significant byte comes first on any machine: 1200 is
// 0x4B0 and gives 00 00 04 B0.
QByteArray Be32(uint32_t value)
{
  QByteArray bytes(4, '\0');
  for (int i = 0; i < 4; ++i)
    bytes[i] = char(value >> (24 - 8 * i));
  return bytes;
}

// The magic and the five fields take 4 + 5 * 4 = 24 bytes. A larger offset is padded so that
// samples appended by the caller start exactly there: offset 40 adds 16 bytes.
QByteArray AuHeader(uint32_t offset, uint32_t size, uint32_t encoding, uint32_t rate, uint32_t channels)
{
  QByteArray header(".snd");
  for (uint32_t value : {offset, size, encoding, rate, channels})
    header += Be32(value);
  if (offset > 24)
    header += QByteArray(int(offset) - 24, 'n'); // the annotation
  return header;
}

// The text of a refusal, or empty when the header reads.
QString RefusalOf(QByteArray const& bytes, TAuReadInfo& info)
{
  TMemoryWaveSource source(bytes.constData(), bytes.size());
  try
  {
    ParseAuHeader(source, info, QStringLiteral("test.au"));
  }
  catch (TException const& e)
  {
    return QString::fromUtf16(e.GetMessage());
  }
  return {};
}
} // namespace

TEST(AuFileTest, HeadersGiveFormatDataOffsetAndLength)
{
  // 1200 is a multiple of each frame size in the table, from 1 byte for mono mu-law to 24 bytes
  // for six 32-bit channels.
  QByteArray const data(1200, '\x11');
  struct TCase
  {
    char const* name;
    QByteArray file;
    int32_t flags;
    int channels;
    int64_t dataOffset;
    int64_t frames;
  };
  // The frame count follows the size field or the bytes present, whichever is smaller, in whole
  // frames. At 4 bytes a frame, a size of 400 gives 100 although 1200 bytes follow, and a size of
  // 4000 gives only 300. With the size unknown, 1202 bytes also give 300: the trailing "xy" is
  // half a frame and is dropped.
  TCase const cases[] = {
      {"mu-law", AuHeader(24, 1200, 1, 8000, 1) + data, EFormatMuLaw8, 1, 24, 1200},
      {"8-bit linear", AuHeader(24, 1200, 2, 8000, 2) + data, EFormatSigned8, 2, 24, 600},
      {"16-bit", AuHeader(24, 1200, 3, 44100, 2) + data, EFormatInt16BE, 2, 24, 300},
      {"24-bit", AuHeader(24, 1200, 4, 48000, 1) + data, EFormatInt24BE, 1, 24, 400},
      {"32-bit", AuHeader(24, 1200, 5, 48000, 6) + data, EFormatInt32BE, 6, 24, 50},
      {"float", AuHeader(24, 1200, 6, 96000, 2) + data, EFormatFloat32BE, 2, 24, 150},
      {"double", AuHeader(24, 1200, 7, 96000, 1) + data, EFormatFloat64BE, 1, 24, 150},
      {"a-law", AuHeader(24, 1200, 27, 8000, 1) + data, EFormatALaw8, 1, 24, 1200},
      {"annotation", AuHeader(40, 1200, 3, 44100, 2) + data, EFormatInt16BE, 2, 40, 300},
      {"size unknown: to the end", AuHeader(24, 0xFFFFFFFF, 3, 44100, 2) + data + "xy", EFormatInt16BE, 2, 24,
       300},
      {"size below the file", AuHeader(24, 400, 3, 44100, 2) + data, EFormatInt16BE, 2, 24, 100},
      {"cut short", AuHeader(24, 4000, 3, 44100, 2) + data, EFormatInt16BE, 2, 24, 300},
      {"no samples", AuHeader(24, 0, 3, 44100, 2), EFormatInt16BE, 2, 24, 0},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    TAuReadInfo info;
    ASSERT_EQ(RefusalOf(c.file, info), QString());
    EXPECT_EQ(info.pattern.m_formatFlags, c.flags);
    EXPECT_EQ(info.pattern.m_channelCount, c.channels);
    EXPECT_EQ(info.dataOffset, c.dataOffset);
    EXPECT_EQ(info.frames, c.frames);
  }
}

TEST(AuFileTest, DamagedOrUnknownHeadersAreRefusedWithTheReadersTexts)
{
  QByteArray const data(64, '\0');
  QString const damaged = DamagedDataText();
  QString const unknown = UnrecognizedFormatText(QStringLiteral("test.au"));
  struct TCase
  {
    char const* name;
    QByteArray file;
    QString text;
  };
  // The offset cases overwrite bytes 4 to 7 of a finished header, so only the field is wrong and
  // the layout stays the same. The file has 24 + 64 = 88 bytes, which puts offset 1000 past its
  // end. Impossible values count as damage, while 65 channels or an encoding without a reader
  // count as an unknown format.
  TCase const cases[] = {
      {"short header", AuHeader(24, 64, 3, 44100, 2).left(20), damaged},
      {"offset inside the header", AuHeader(24, 64, 3, 44100, 2).replace(4, 4, Be32(20)) + data, damaged},
      {"offset past the end", AuHeader(24, 64, 3, 44100, 2).replace(4, 4, Be32(1000)) + data, damaged},
      {"rate 0", AuHeader(24, 64, 3, 0, 2) + data, damaged},
      {"rate above the largest", AuHeader(24, 64, 3, 384001, 2) + data, damaged},
      {"no channels", AuHeader(24, 64, 3, 44100, 0) + data, damaged},
      {"65 channels", AuHeader(24, 64, 3, 44100, 65) + data, unknown},
      {"G.721", AuHeader(24, 64, 23, 8000, 1) + data, unknown},
      {"encoding 0", AuHeader(24, 64, 0, 8000, 1) + data, unknown},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    TAuReadInfo info;
    EXPECT_EQ(RefusalOf(c.file, info), c.text);
  }
}

TEST(AuFileTest, AuFilesAreClassifiedAndOpenWithTheirTypeAndKind)
{
  QTemporaryDir dir;
  struct TCase
  {
    uint32_t encoding;
    int32_t flags;
    int kind;
  };
  TCase const cases[] = {{3, EFormatInt16BE, 5},   {4, EFormatInt24BE, 5},   {5, EFormatInt32BE, 5},
                         {6, EFormatFloat32BE, 5}, {7, EFormatFloat64BE, 5}, {1, EFormatMuLaw8, 5},
                         {27, EFormatALaw8, 17},   {2, EFormatSigned8, 12}};
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.encoding);
    // The extension says nothing: the header decides.
    QString const path = dir.filePath(QStringLiteral("take%1.xyz").arg(c.encoding));
    // The unknown size makes the length come from the 400 bytes present. Stereo 24-bit has 6-byte
    // frames, so 400 / 6 gives 66 and the last 4 bytes are left out.
    WriteAll(path, AuHeader(32, 0xFFFFFFFF, c.encoding, 22050, 2) + QByteArray(400, '\x22'));
    EXPECT_EQ(ClassifyAudioFile(TFileName(path)), EFileTypeAu);
    TAudioFile file(TFileName(path), true);
    EXPECT_EQ(file.GetFileType(), EFileTypeAu);
    EXPECT_EQ(file.GetKind(), c.kind);
    EXPECT_EQ(file.m_formatFlags, c.flags);
    EXPECT_EQ(file.m_sampleRate, 22050);
    EXPECT_EQ(file.GetDataOffset(), 32);
    EXPECT_EQ(file.GetLength(), 400 / file.GetBytesPerFrame());
    EXPECT_TRUE(file.GetChunkList().IsEmpty());
    // A save in place writes the coding the file has.
    TAudioFileFormatConfig config(file.GetTypeRecord());
    // The type record and the signed bit count together must lead back to the flags that were
    // read, or saving would change the coding.
    config.m_resolution = file.GetSignedBitCount();
    EXPECT_EQ(config.m_fileType, EFileTypeAu);
    EXPECT_EQ(GetSampleFormatWord(config), c.flags);
  }
  // A header without samples is an AU file too.
  QString const empty = dir.filePath(QStringLiteral("empty.au"));
  // The data offset equals the file's length here, which is still accepted.
  WriteAll(empty, AuHeader(24, 0, 3, 44100, 1));
  EXPECT_EQ(ClassifyAudioFile(TFileName(empty)), EFileTypeAu);
  TAudioFile file(TFileName(empty), true);
  EXPECT_EQ(file.GetLength(), 0);
}
