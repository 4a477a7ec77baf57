// The meta-data editor's loading of a block into its members, the INFO field tables, and a Wave file
// tagged by other programs (sox, mutagen) loading with the values exiftool and mutagen read from it.
#include "source/metadata/TMetaDataMembers.h"

#include "core/files/TTaggedOutputStream.h"
#include "source/audiofile/MetaDataBlock.h"
#include "source/audiofile/MetaDataEditingServices.h"
#include "source/audiofile/RiffChunk.h"
#include "source/audiofile/TAudioFile.h"
#include "source/metadata/id3/Id3TagWriting.h"
#include "support/RunTool.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstring>

namespace
{
// Builds one RIFF entry: four id bytes, a 32-bit size, the data and a zero byte after data of odd
// length. The size leaves the padding out: "3" under ITRK is stored with size 1 but takes 4 + 4 +
// 1 + 1 = 10 bytes.
QByteArray SubChunk(char const* id, QByteArray const& data)
{
  QByteArray entry(id, 4);
  Riff::AppendU32(entry, uint32_t(data.size()));
  entry.append(data);
  if (data.size() & 1)
    entry.append('\0');
  return entry;
}

// Fills a default record, writes the date into its 10-byte field and then forces the chunk to the
// wanted size. A size of 602 keeps just the fixed part and cuts the coding history off; 601 is one
// byte too short for a record.
QByteArray Bext(int size, char const* date = "", int version = 2)
{
  TBextRecord record;
  DefaultBextRecord(record);
  record.SetVersion(uint16_t(version));
  CopyToFixedField(QByteArray(date), record.OriginationDate(), 10);
  QByteArray data = MakeBextData(record, "A=PCM\r\n");
  data.resize(size);
  return data;
}

// Loads into fresh members, so nothing carries over between calls. The options pointer is stored
// in the result, so the caller's object has to outlive it; with null there is no place to write
// loaded options to.
TMetaDataMembers Load(QByteArray const& block, TMetaDataOptions* options = nullptr)
{
  TMetaDataMembers members;
  members.m_options = options;
  LoadMetaDataMembers(block, members);
  return members;
}
} // namespace

TEST(MetaDataMembersTest, InfoFieldTablesHoldTheEighteenIdsInDisplayOrder)
{
  // The order list, the names and the help texts must cover the same 18 ids; the loop below looks
  // each ordered id up in both of the other tables.
  QList<QByteArray> const order = InfoChunkFieldOrder();
  ASSERT_EQ(order.size(), 18);
  EXPECT_EQ(order.first(), QByteArray("INAM"));
  EXPECT_EQ(order.at(7), QByteArray("ISFT"));
  EXPECT_EQ(order.at(11), QByteArray("ICMT"));
  EXPECT_EQ(order.last(), QByteArray("IMED"));
  for (QByteArray const& id : order)
  {
    SCOPED_TRACE(id.constData());
    EXPECT_FALSE(InfoChunkFieldName(id).isEmpty());
    EXPECT_FALSE(InfoChunkFieldHelp(id).isEmpty());
  }
  EXPECT_EQ(InfoChunkFieldNames().size(), 18);
  EXPECT_EQ(InfoChunkFieldHelp().size(), 18);
  EXPECT_EQ(InfoChunkFieldName("IMED"), QStringLiteral("Dimension"));
  EXPECT_EQ(
      InfoChunkFieldHelp("IMED"),
      QStringLiteral("Describes the original medium of the file (e.g. \"media presentation\", \"album\")."));
  // The placeholder is expected literally: the table does not replace it with a program name.
  EXPECT_TRUE(InfoChunkFieldHelp("ISFT").contains(QStringLiteral("\"$APP_NAME$\"")));
  // Ids outside the table give an empty text. "inam" shows that letter case counts, "INA" that a
  // prefix does not match, and ITRK and IDIT are the kind of id the loader keeps as unknown.
  for (char const* outside : {"IDIT", "ITRK", "inam", "INA", ""})
  {
    EXPECT_EQ(InfoChunkFieldName(outside), QString()) << outside;
    EXPECT_EQ(InfoChunkFieldHelp(outside), QString()) << outside;
  }
}

TEST(MetaDataMembersTest, InfoListKeepsUnknownIdsInTheirOrderAndTheLaterOfTwoValues)
{
  // The text has 24 characters, and the length of 25 includes the closing zero, which the
  // constructor without a length would drop. The unknown list must return that zero too.
  QByteArray const idit("Wed Dec 30 10:11:12 2026\0", 25);
  // Mixes known and unknown ids, a repeated INAM and a value with a zero inside, so order,
  // duplicates and text ends are all tested on one list.
  QByteArray list = SubChunk("IDIT", idit) + SubChunk("INAM", QByteArray("first\0", 6)) +
                    SubChunk("ITRK", "3") + SubChunk("INAM", QByteArray("second\0", 7)) +
                    SubChunk("ICMT", QByteArray("ab\0cd", 5)) + SubChunk("ISMP", QByteArray("\xff\0", 2));
  // An entry whose size runs past the list ends it.
  QByteArray cut("IKEY", 4);
  // Announces 1000 bytes where 3 follow. The entry must be dropped without losing the ones before
  // it.
  Riff::AppendU32(cut, 1000);
  list += cut + "abc";
  TMetaDataMembers const members = Load(MakeMetaDataChunk(list, "LIST", "INFO"));

  // The raw list is kept byte for byte, the cut entry included; only the parsed views leave it
  // out.
  EXPECT_EQ(members.m_infoList, list);
  EXPECT_EQ(members.m_infoValues.value("INAM"), QByteArray("second"));
  // A value in the map ends at its first zero byte, so "ab\0cd" reads as "ab".
  EXPECT_EQ(members.m_infoValues.value("ICMT"), QByteArray("ab"));
  EXPECT_FALSE(members.m_infoValues.contains("IKEY"));
  ASSERT_EQ(members.m_unknownInfo.size(), 3);
  EXPECT_EQ(members.m_unknownInfo.at(0), qMakePair(QByteArray("IDIT"), idit));
  EXPECT_EQ(members.m_unknownInfo.at(1), qMakePair(QByteArray("ITRK"), QByteArray("3")));
  // The unknown list holds raw data: both bytes are kept, the zero among them.
  EXPECT_EQ(members.m_unknownInfo.at(2), qMakePair(QByteArray("ISMP"), QByteArray("\xff\0", 2)));
  // The unknown ids stay in the value map too, as the summary and the merge read it.
  EXPECT_EQ(members.m_infoValues.value("IDIT"), QByteArray("Wed Dec 30 10:11:12 2026"));
}

// A chunk one byte below its fixed size (602 for bext, 2048 for cart) must behave just like an
// absent one, so the cases come in pairs on either side of each limit.
TEST(MetaDataMembersTest, ShortChunksReadAsAbsentAndFullOnesGiveTheirDates)
{
  QString const today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
  QByteArray cart(TCartChunk::kSize, '\0');
  // The start date is written with slashes and the day first, so "02/01/2020" is 2 January 2020,
  // while the end date uses year, month and day with dashes. Both fields are 10 bytes wide and
  // filled without a closing zero.
  std::memcpy(cart.data() + TCartChunk::kStartDate, "02/01/2020", 10);
  std::memcpy(cart.data() + TCartChunk::kEndDate, "2021-03-04", 10);
  struct TCase
  {
    char const* name;
    QByteArray block;
    bool bextKept;
    QDate bextDate;
    QDate cartStart, cartEnd;
  };
  // Dates the cart members take when there is no usable cart chunk: today as the start and the
  // last day of 2099 as the end.
  QDate const defaultStart = QDate::currentDate(), defaultEnd(2099, 12, 31);
  // A bext chunk of full size with an unreadable date is still kept; only its date at load is
  // invalid.
  TCase const cases[] = {
      {"nothing", QByteArray(), false, QDate(), defaultStart, defaultEnd},
      {"bext of 601 bytes", MakeMetaDataChunk(Bext(601, "2024-05-06"), "bext"), false, QDate(), defaultStart,
       defaultEnd},
      {"bext of 602 bytes", MakeMetaDataChunk(Bext(602, "2024-05-06"), "bext"), true, QDate(2024, 5, 6),
       defaultStart, defaultEnd},
      {"bext with an unreadable date", MakeMetaDataChunk(Bext(610, "yesterday"), "bext"), true, QDate(),
       defaultStart, defaultEnd},
      {"cart of 2047 bytes", MakeMetaDataChunk(cart.left(2047), "cart"), false, QDate(), defaultStart,
       defaultEnd},
      {"cart of 2048 bytes", MakeMetaDataChunk(cart, "cart"), false, QDate(), QDate(2020, 1, 2),
       QDate(2021, 3, 4)},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    TMetaDataMembers members = Load(c.block);
    EXPECT_EQ(!members.m_bext.isEmpty(), c.bextKept);
    EXPECT_EQ(members.m_bextDateAtLoad, c.bextDate);
    // A rejected bext must leave the default record and not a half-read one, although the 601-byte
    // chunk does hold a date.
    if (!c.bextKept)
    {
      EXPECT_EQ(members.m_bextRecord.Version(), 2);
      for (int i = 0; i < 5; ++i)
        EXPECT_EQ(members.m_bextRecord.Loudness(i), 0x7FFF);
      EXPECT_EQ(FixedFieldToText(members.m_bextRecord.Description(), 256), QString());
    }
    EXPECT_EQ(members.m_cartStartDateAtLoad, c.cartStart);
    EXPECT_EQ(members.m_cartEndDateAtLoad, c.cartEnd);
    // The default start date is also written into the cart image as text, in year-month-day form.
    // The full cart is excluded here because its own start date lies in 2020.
    if (c.cartStart == defaultStart)
    {
      EXPECT_EQ(FixedFieldToText(members.m_cartImage.Field(TCartChunk::kStartDate), 10), today);
    }
  }
}

TEST(MetaDataMembersTest, AxmlIsTakenBeforeTheOtherSpelling)
{
  // "aXML" stands first in the block and "axml" still wins, so the choice depends on the spelling
  // and not on the position.
  QByteArray const both = MakeMetaDataChunk("<upper/>", "aXML") + MakeMetaDataChunk("<lower/>", "axml");
  EXPECT_EQ(Load(both).m_axml, QByteArray("<lower/>"));
  EXPECT_EQ(Load(MakeMetaDataChunk("<upper/>", "aXML")).m_axml, QByteArray("<upper/>"));
  EXPECT_EQ(Load(QByteArray()).m_axml, QByteArray());
}

// USER sections are matched in any letter case, taken out of the text and joined with a line feed.
// Each run of line breaks left in the text shrinks to one CR LF, while breaks inside a section
// stay.
TEST(MetaDataMembersTest, IxmlUserSectionsAreSplitOffTheText)
{
  struct TCase
  {
    char const* name;
    QByteArray chunk;
    QString text, user;
  };
  // In the first case, removing both sections leaves two line feeds on either side of the P
  // element, and each pair becomes one CR LF. A section without its closing tag counts as plain
  // text, and the text ends at the first zero byte, so "b" behind it is not found. The byte that
  // is no valid UTF-8 turns into the replacement character U+FFFD.
  TCase const cases[] = {
      {"two sections", "<X>\n<USER>a</USER>\n<P>1</P>\n<USER>b</USER>\n</X>", "<X>\r\n<P>1</P>\r\n</X>",
       "a\nb"},
      {"a section over lines, any letter case", "<X><user>\r\none\r\ntwo\r\n</User></X>", "<X></X>",
       "one\r\ntwo"},
      {"an unclosed section", "<X><USER>open\n\n</X>", "<X><USER>open\r\n</X>", ""},
      {"no section", "<X>\r\r\n\n</X>", "<X>\r\n</X>", ""},
      {"text behind a zero byte", QByteArray("<X><USER>a</USER>\0<USER>b</USER>", 33), "<X>", "a"},
      {"invalid UTF-8", "<X>\xff</X>", QString::fromUtf8("<X>\xef\xbf\xbd</X>"), ""},
      {"absent", QByteArray(), "", ""},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    TMetaDataMembers const members =
        Load(c.chunk.isEmpty() ? QByteArray() : MakeMetaDataChunk(c.chunk, "iXML"));
    // The chunk itself stays as it was stored, zero bytes and line breaks included; the split
    // affects only the two derived texts.
    EXPECT_EQ(members.m_iXml, c.chunk);
    EXPECT_EQ(members.m_iXmlText, c.text);
    EXPECT_EQ(members.m_iXmlUserText, c.user);
  }
}

TEST(MetaDataMembersTest, OptionsAreReadOnlyFromAProcessOptionsStream)
{
  TMetaDataOptions stored;
  stored.Set(TMetaDataOptions::EMd5, true);
  stored.Set(TMetaDataOptions::EUmid, true);
  // A well-formed tagged stream under another name: it must be refused for its name, whereas the
  // "garbage" case is no stream at all.
  TTaggedOutputStream foreign(ETaggedMode, "Other", EAutoDeleteItems);
  TMetaDataOptions mine;
  mine.Set(TMetaDataOptions::ELoudness, true);
  struct TCase
  {
    char const* name;
    QByteArray chunk;
    TMetaDataOptions want;
  };
  TCase const cases[] = {
      {"options", stored.ToByteArray(), stored},
      {"another stream", foreign.GetAsByteArray(), mine},
      {"garbage", "garbage", mine},
      {"absent", QByteArray(), mine},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    // A fresh copy for each case, because a successful load overwrites the options it is given.
    TMetaDataOptions options = mine;
    QByteArray const block = c.chunk.isEmpty() ? QByteArray() : MakeMetaDataChunk(c.chunk, "$mp$");
    Load(block, &options);
    // For the stored options the whole record must equal what was written; in the other cases the
    // caller's record stays as it was.
    EXPECT_TRUE(options == c.want);
    Load(block); // no options record: nothing to write
  }
}

// Loads two blocks into the same object. The second holds nothing but iXML, so whatever else the
// first one set must be empty afterwards; a member the loader forgets to reset would show the
// earlier file's data.
TEST(MetaDataMembersTest, AReloadReplacesEveryMemberOfTheEarlierBlock)
{
  TId3FrameMap frames;
  frames.insert("TIT2", BuildId3FrameBody("TIT2", QString(), "Title"));
  QByteArray const v2 = WriteId3v2Frames(frames, {});
  // Chunk ids have four characters, hence the trailing space in "MD5 " and "id3 ". The 128 bytes
  // of "id31" do not start with "TAG" and are still expected back, so the loader keeps them
  // without checking for that marker.
  QByteArray const first = MakeMetaDataChunk(SubChunk("IDIT", "x") + SubChunk("INAM", "n"), "LIST", "INFO") +
                           MakeMetaDataChunk(Bext(602), "bext") +
                           MakeMetaDataChunk("<USER>u</USER>", "iXML") +
                           MakeMetaDataChunk(QByteArray(16, '\1'), "MD5 ") + MakeMetaDataChunk(v2, "id3 ") +
                           MakeMetaDataChunk(QByteArray(128, 'T'), "id31");
  TMetaDataMembers members;
  LoadMetaDataMembers(first, members);
  EXPECT_EQ(members.m_unknownInfo.size(), 1);
  EXPECT_EQ(members.m_md5, QByteArray(16, '\1'));
  EXPECT_EQ(members.m_id3v1, QByteArray(128, 'T'));
  EXPECT_EQ(members.m_id3v2, v2);
  // value(0) gives an empty body when the frame is missing, so the comparison fails instead of
  // reading past the list.
  EXPECT_EQ(DecodeId3FrameText("TIT2", members.m_id3Tag.knownFrames.values("TIT2").value(0)), "Title");
  LoadMetaDataMembers(MakeMetaDataChunk("<P/>", "iXML"), members);
  EXPECT_TRUE(members.m_unknownInfo.isEmpty());
  EXPECT_TRUE(members.m_infoValues.isEmpty());
  EXPECT_TRUE(members.m_bext.isEmpty());
  EXPECT_TRUE(members.m_md5.isEmpty());
  EXPECT_TRUE(members.m_id3v1.isEmpty());
  EXPECT_TRUE(members.m_id3v2.isEmpty());
  EXPECT_EQ(members.m_iXmlUserText, QString());
  EXPECT_EQ(members.m_iXmlText, QStringLiteral("<P/>"));
}

namespace
{
// Finds the Python script next to this source file. The compiler may put a relative path into
// __FILE__; it is then resolved against the directory above the one holding the test program.
QString FixtureScript()
{
  QFileInfo file(QString::fromUtf8(__FILE__));
  if (file.isRelative())
    file =
        QFileInfo(QDir(QCoreApplication::applicationDirPath() + "/..").filePath(QString::fromUtf8(__FILE__)));
  return file.absoluteDir().filePath("wave_metadata_fixture.py");
}

QString Python()
{
  // The system's interpreter: the distribution's mutagen package is installed for it.
  return QFile::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
}
} // namespace

TEST(MetaDataMembersTest, AWaveFileTaggedByOtherProgramsLoadsWithTheValuesTheyRead)
{
  // Without the tools the test is skipped and does not fail. The first letter is enough to choose
  // the package name, as there are only two tools.
  for (char const* tool : {"sox", "exiftool"})
    if (QStandardPaths::findExecutable(tool).isEmpty())
      GTEST_SKIP() << "skipped: package " << (tool[0] == 's' ? "sox" : "libimage-exiftool-perl")
                   << " missing";
  // mutagen is a Python package and not a program, so trying the import is what shows whether it
  // is there.
  if (RunTool(Python(), {"-c", "import mutagen"}).exitCode != 0)
    GTEST_SKIP() << "skipped: package python3-mutagen missing";

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QString const path = dir.filePath("tagged.wav");
  // Makes a short mono file without dither: 0.05 s at 48000 Hz is 2400 samples, or 4800 bytes at
  // 16 bits.
  TToolRun const made = RunTool(
      "sox", {"-R", "-D", "-n", "-r", "48000", "-c", "1", "-b", "16", path, "synth", "0.05", "sine", "440"});
  ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
  TToolRun const tagged = RunTool(Python(), {FixtureScript(), "tag", path});
  ASSERT_EQ(tagged.exitCode, 0) << tagged.err.toStdString();
  // -G1 puts the group in front of each name, which gives keys such as "RIFF:Title", and -n prints
  // raw values. The INFO texts are declared as UTF-8 to match the fromUtf8 calls below. The output
  // is an array with one object per file, hence at(0).
  TToolRun const exif = RunTool("exiftool", {"-j", "-G1", "-n", "-charset", "riff=utf8", path});
  ASSERT_EQ(exif.exitCode, 0) << exif.err.toStdString();
  QJsonObject const tags = QJsonDocument::fromJson(exif.out).array().at(0).toObject();
  TToolRun const id3 = RunTool(Python(), {FixtureScript(), "id3", path});
  ASSERT_EQ(id3.exitCode, 0) << id3.err.toStdString();
  QJsonArray const frames = QJsonDocument::fromJson(id3.out).array();
  ASSERT_EQ(frames.size(), 5);

  TAudioFile file(TFileName(path), true);
  TMetaDataOptions options;
  TMetaDataMembers members;
  // Set before the load, so that the last check can show that the options were not written to.
  members.m_options = &options;
  LoadMetaDataMembers(file.GetMetaDataBlock(), members);
  // Goes through QVariant because the JSON can hold numbers as well as strings, and both are
  // compared as text.
  auto const tag = [&](char const* key) { return tags.value(QLatin1String(key)).toVariant().toString(); };

  // INFO, the date of the unknown IDIT included.
  EXPECT_EQ(QString::fromUtf8(members.m_infoValues.value("INAM")), tag("RIFF:Title"));
  EXPECT_EQ(QString::fromUtf8(members.m_infoValues.value("IART")), tag("RIFF:Artist"));
  EXPECT_EQ(QString::fromUtf8(members.m_infoValues.value("ICMT")), tag("RIFF:Comment"));
  // exiftool prints dates with colons where the chunk has dashes, so one side is converted.
  EXPECT_EQ(QString::fromUtf8(members.m_infoValues.value("ICRD")), tag("RIFF:DateCreated").replace(':', '-'));
  ASSERT_EQ(members.m_unknownInfo.size(), 1);
  EXPECT_EQ(members.m_unknownInfo.at(0).first, QByteArray("IDIT"));
  EXPECT_EQ(members.m_unknownInfo.at(0).second, QByteArray("Wed Dec 30 10:11:12 2026\0", 25));

  // bext, version 2 with loudness (which exiftool does not read: the fixture's values).
  TBextRecord& record = members.m_bextRecord;
  EXPECT_EQ(FixedFieldToText(record.Description(), 256), tag("RIFF:Description"));
  EXPECT_EQ(FixedFieldToText(record.Originator(), 32), tag("RIFF:Originator"));
  EXPECT_EQ(FixedFieldToText(record.OriginatorReference(), 32), tag("RIFF:OriginatorReference"));
  // exiftool joins the date and time fields into one value, so the two are put together here in
  // the same form.
  EXPECT_EQ(
      QString("%1 %2")
          .arg(FixedFieldToText(record.OriginationDate(), 10), FixedFieldToText(record.OriginationTime(), 8))
          .replace('-', ':'),
      tag("RIFF:DateTimeOriginal"));
  EXPECT_EQ(members.m_bextDateAtLoad, QDate(2026, 12, 30));
  EXPECT_EQ(QString::number(record.TimeReference()), tag("RIFF:TimeReference"));
  EXPECT_EQ(QString::number(record.Version()), tag("RIFF:BWFVersion"));
  // Compares 32 bytes of the UMID as 64 upper-case hex digits.
  EXPECT_EQ(QByteArray(reinterpret_cast<char const*>(record.Umid()), 32).toHex().toUpper(),
            tag("RIFF:BWF_UMID"));
  // Read from the raw chunk, because the history follows the fixed record and has no fixed length.
  EXPECT_EQ(QString::fromUtf8(GetCodingHistory(members.m_bext)), tag("RIFF:CodingHistory"));
  // Hundredths, as bext version 2 stores them: -2300 is -23 LUFS and -105 is a true peak of -1.05
  // dB.
  int16_t const loudness[] = {-2300, 450, -105, -1800, -2000};
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(record.Loudness(i), loudness[i]) << i;

  // iXML: the USER section exiftool reads is the user text, the rest keeps the project.
  EXPECT_EQ(members.m_iXmlUserText, tag("XML:BwfxmlUser"));
  EXPECT_TRUE(members.m_iXmlText.contains("<PROJECT>" + tag("XML:BwfxmlProject") + "</PROJECT>"));
  // The section's tags have to go along with its content.
  EXPECT_FALSE(members.m_iXmlText.contains("USER"));

  // cart (read by neither tool: the fixture's values).
  EXPECT_EQ(FixedFieldToText(members.m_cartImage.Field(TCartChunk::kTitle), 64), "Cart title");
  EXPECT_EQ(FixedFieldToText(members.m_cartImage.Field(TCartChunk::kUrl), 1024), "http://example.org/cart");
  EXPECT_EQ(members.m_cartImage.LevelReference(), 32768);
  EXPECT_EQ(members.m_cartStartDateAtLoad, QDate(2026, 1, 2));
  EXPECT_EQ(members.m_cartEndDateAtLoad, QDate(2027, 6, 7));
  EXPECT_EQ(GetCartTagText(members.m_cart), QByteArray("Tag text"));

  // ID3v2.3: every frame mutagen reads, with the texts exiftool reads for the main ones.
  EXPECT_EQ(members.m_id3v2.left(4), QByteArray("ID3\x03"));
  for (QJsonValue const& value : frames)
  {
    QJsonObject const frame = value.toObject();
    QByteArray const id = frame.value("id").toString().toLatin1();
    SCOPED_TRACE(id.constData());
    // The loader files the main comment in a map of its own, apart from the other known frames.
    TId3FrameMap const& map =
        id == "COMM" ? members.m_id3Tag.lyricsAndMainComment : members.m_id3Tag.knownFrames;
    bool found = false;
    // An id can occur more than once, so it is enough that one body has both the text and the
    // description mutagen reports.
    for (QByteArray const& body : map.values(id))
    {
      QString description;
      QString const text = DecodeId3FrameText(id, body, &description);
      found |= text == frame.value("text").toString() && description == frame.value("desc").toString();
    }
    EXPECT_TRUE(found);
  }
  EXPECT_EQ(DecodeId3FrameText("TIT2", members.m_id3Tag.knownFrames.values("TIT2").value(0)),
            tag("ID3v2_3:Title"));
  EXPECT_EQ(DecodeId3FrameText("TALB", members.m_id3Tag.knownFrames.values("TALB").value(0)),
            tag("ID3v2_3:Album"));
  // No "$mp$" chunk: the options stay as they were.
  EXPECT_TRUE(options == TMetaDataOptions());
}
