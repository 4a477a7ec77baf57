// Opening for documents: compressed audio inside Wave files is decoded or refused with the right
// text, and a Wave file of a partner sequencer's project opens from a shadow copy in the cache.
#include "source/audiofile/AudioFileDecoding.h"

#include "core/files/TFile.h"
#include "core/files/TFileCacheInfo.h"
#include "core/runtime/TException.h"
#include "source/audiofile/PeakFiles.h"
#include "source/audiofile/TAudioFile.h"
#include "source/audiofile/WaveFile.h"
#include "support/FileBytes.h"
#include "support/TScopedTempFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
QStringList s_warnings;

void RecordWarning(TException const& exception, bool)
{
  s_warnings << QString::fromUtf16(exception.GetMessage());
}

void Put16(QByteArray& bytes, uint16_t value)
{
  bytes.append(reinterpret_cast<char const*>(&value), 2);
}

void Put32(QByteArray& bytes, uint32_t value)
{
  bytes.append(reinterpret_cast<char const*>(&value), 4);
}

QByteArray Chunk(char const* id, QByteArray const& body)
{
  QByteArray bytes(id, 4);
  Put32(bytes, uint32_t(body.size()));
  bytes += body;
  if (body.size() % 2)
    bytes += '\0';
  return bytes;
}

// A Wave file of the format tag (with the layer field at byte 18 of the record) and data bytes.
QByteArray WaveOfTag(uint16_t tag, uint16_t layer, int dataBytes, QByteArray const& extraChunk = {})
{
  QByteArray format;
  Put16(format, tag);
  Put16(format, 2);
  Put32(format, 44100);
  Put32(format, 16000);
  Put16(format, tag == 1 ? 4 : 1);
  Put16(format, tag == 1 ? 16 : 0);
  Put16(format, 2); // extension size
  Put16(format, layer);
  QByteArray body("WAVE");
  body += Chunk("fmt ", format) + extraChunk + Chunk("data", QByteArray(dataBytes, '\x11'));
  QByteArray bytes("RIFF");
  Put32(bytes, uint32_t(body.size()));
  return bytes + body;
}

class AudioFileDecodingTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(folder.isValid());
    s_warnings.clear();
    SetWarnUserCallback(&RecordWarning);
  }
  void TearDown() override
  {
    SetWarnUserCallback(nullptr);
    DeleteCondemnedAudioFiles();
  }
  TAudioFile* Open(TFileName const& name, bool noDecoding = false)
  {
    return OpenAudioFileDecoding(nullptr, name, nullptr, true, nullptr, 0, EOpenNormal, false, false,
                                 noDecoding, true);
  }
  QTemporaryDir folder;
  TScopedTempFolder const temp{folder.filePath("temp")};
};
} // namespace

TEST_F(AudioFileDecodingTest, CompressedAudioInsideWaveFilesIsRefusedWithItsText)
{
  struct TCase
  {
    uint16_t tag;
    uint16_t layer;
    int dataBytes;
    QString warning; // empty: refused without a word
    bool decodable;  // refused without a word when decoding is refused
  };
  TFileName const name(folder.filePath("packed.wav"));
  TCase const cases[] = {
      {0x0050, 2, 400, MpegLayer2Text(), true},
      // The reader itself refuses a tag it does not know.
      {0x1234, 0, 400, UnrecognizedFormatText(name.qString()), false},
      {0x0050, 2, 0, DecodingFailedText(), true},
      // MPEG Layer-3 goes to the built-in decoder, which fails quietly when it cannot decode.
      {0x0055, 0, 400, QString(), true},
      {0x0050, 4, 400, QString(), true},
  };
  for (TCase const& c : cases)
  {
    WriteAll(name.qString(), WaveOfTag(c.tag, c.layer, c.dataBytes));
    s_warnings.clear();
    EXPECT_EQ(Open(name), nullptr) << c.tag;
    EXPECT_EQ(s_warnings, c.warning.isEmpty() ? QStringList() : QStringList() << c.warning) << c.tag;
    // Refusing decoding refuses such a file without a word.
    s_warnings.clear();
    EXPECT_EQ(Open(name, true), nullptr);
    EXPECT_EQ(s_warnings.isEmpty(), c.decodable) << c.tag;
  }
}

TEST_F(AudioFileDecodingTest, AProjectFileOfThePartnerSequencerOpensFromAShadowCopy)
{
  QByteArray const ixml =
      "<BWFXML><TOLVARINE><ATTR_LIST><ATTR><NAME>ZIDProjectPath</NAME><VALUE>/projects/song"
      "</VALUE></ATTR></ATTR_LIST></TOLVARINE></BWFXML>";
  TFileName const name(folder.filePath("asset.wav"));
  WriteAll(name.qString(), WaveOfTag(1, 0, 4000, Chunk("iXML", ixml)));
  TAudioFile* const file = Open(name);
  ASSERT_NE(file, nullptr) << s_warnings.join('\n').toStdString();
  TFileName const shadow(temp.Cache() + "/asset.wav-" + name.GetUniqueHexKey());
  EXPECT_EQ(file->GetFileName().qString(), shadow.qString());
  EXPECT_TRUE(file->IsDecodedCopy());
  EXPECT_EQ(file->GetLength(), 1000);
  EXPECT_EQ(ReadAll(shadow.qString()), ReadAll(name.qString()));
  ReleaseAudioFileObject(file);
  DeleteCondemnedAudioFiles();

  // A copy not older than the project's file is used again: a fresh copy would carry today's time.
  QDateTime const kept = QDateTime::currentDateTime().addDays(2);
  {
    QFile copy(shadow.qString());
    ASSERT_TRUE(copy.open(QIODevice::ReadWrite));
    ASSERT_TRUE(copy.setFileTime(kept, QFileDevice::FileModificationTime));
  }
  TAudioFile* const again = Open(name);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetFileName().qString(), shadow.qString());
  EXPECT_EQ(QFileInfo(shadow.qString()).lastModified().toSecsSinceEpoch(), kept.toSecsSinceEpoch());
  ReleaseAudioFileObject(again);

  // The opener that previews, the file-information cache and the rendered-file refresh share opens
  // it the same way.
  bool isNew = false;
  TAudioFile* const shared = GetOrOpenAudioFile(name, &isNew, true, true);
  ASSERT_NE(shared, nullptr) << s_warnings.join('\n').toStdString();
  EXPECT_TRUE(isNew);
  EXPECT_EQ(shared->GetFileName().qString(), shadow.qString());
  EXPECT_TRUE(shared->IsDecodedCopy());
  ReleaseAudioFileObject(shared);
}

TEST_F(AudioFileDecodingTest, APeakFileNameGivenToTheOpenerIsLoaded)
{
  TFileName const name(folder.filePath("plain.wav"));
  WriteAll(name.qString(), WaveOfTag(1, 0, 4 * 20000));
  TAudioFile* const first = Open(name);
  ASSERT_NE(first, nullptr) << s_warnings.join('\n').toStdString();
  ASSERT_EQ(first->LoadOrBuildPeaks(nullptr, -1, 0, nullptr, nullptr, false, false, nullptr), 1);
  ReleaseAudioFileObject(first);
  DeleteCondemnedAudioFiles();
  TFileName const peak(folder.filePath("elsewhere.gpk"));
  ASSERT_TRUE(QFile::rename(GetPeakFileName(-1, name).qString(), peak.qString()));

  TAudioFile* const file =
      OpenAudioFileDecoding(nullptr, name, &peak, true, nullptr, 0, EOpenNormal, false, false, false, true);
  ASSERT_NE(file, nullptr) << s_warnings.join('\n').toStdString();
  TPeakData const& record = file->GetPeakData(-1);
  EXPECT_TRUE(record.IsAvailable());
  ASSERT_NE(record.file, nullptr);
  EXPECT_EQ(record.file->GetName().qString(), peak.qString());
  ReleaseAudioFileObject(file);
}
