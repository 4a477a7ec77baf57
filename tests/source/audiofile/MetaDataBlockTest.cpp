/*
 * Tests the metadata of Wave files from single fields up to complete files. Most tests work on a
 * metadata block, a byte array of entries with id, size and data, which they build with Entry and
 * InfoBlock, change through the block functions and then search again. Others put chunks into a
 * TMetaDataChunkList, which BuildPostWriteChunks turns into the bytes after the samples and
 * CompleteWaveMetaData adds to an existing file. What lands on disk is then judged by libsndfile,
 * sndfile-info or mutagen as well as by ReadWaveInfo, so a mistake shared by our writer and reader
 * would still show.
 */
#include "WaveTestSupport.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/TException.h"
#include "source/audiofile/IxmlHelpers.h"
#include "source/audiofile/MetaDataBlock.h"
#include "source/audiofile/MetaDataChunkFields.h"
#include "source/audiofile/MetaDataEditingServices.h"
#include "source/audiofile/MetaDataSummary.h"
#include "source/metadata/id3/Id3ReplayGain.h"
#include "source/metadata/id3/Id3TagWriting.h"

#include "support/FileBytes.h"
#include <QImage>

#include <QFileInfo>

#include <QMap>
#include <QRegularExpression>

#include <sndfile.h>

namespace
{
// The id has to be four characters long, so shorter names need their blank, as in "id3 ". An odd
// number of data bytes gets a pad byte that the size does not count.
QByteArray Entry(char const* id, QByteArray const& data)
{
  return ChunkBytes(Riff::IdFromBytes(id), data);
}

QByteArray InfoBlock(QMap<QByteArray, QByteArray> const& entries)
{
  return MakeMetaDataChunk(BuildInfoList(entries), "LIST", "INFO");
}
} // namespace

TEST(MetaDataBlockTest, SearchesCheckEveryEntryAndStopAtTheFirstThatDoesNotFit)
{
  // The first entry takes 12 bytes, 8 of header, 3 of data and a pad byte, so the iXML entry
  // starts at 12. The damaged variants below rely on these offsets.
  QByteArray const good = Entry("bext", "abc") + Entry("iXML", "<x/>");
  EXPECT_EQ(FindMetaDataChunk(good, "iXML"), QByteArray("<x/>"));
  // Absent entries give an empty array, the same as a present entry without data.
  EXPECT_EQ(FindMetaDataChunk(good, "cart"), QByteArray());

  struct TCase
  {
    char const* name;
    QByteArray block;
  };
  QByteArray oversized = good;
  Riff::WriteU32(oversized.data() + 4, 1000);
  QByteArray badLater = Entry("bext", "abc") + QByteArray("iX\x01L", 4) + good.mid(12);
  QByteArray zeroSize = Entry("bext", "");
  // Each of these blocks still contains an intact iXML entry, but a bad entry in front of it ends
  // the search. The search does not skip ahead to look for the next plausible id.
  TCase const cases[] = {{"control character", QByteArray("b\x01xt", 4) + good.mid(4)},
                         {"first size 0", zeroSize + Entry("iXML", "<x/>")},
                         {"first size too large", oversized},
                         {"later id unprintable", badLater}};
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FindMetaDataChunk(c.block, "iXML"), QByteArray());
  }
  // An entry cut by the end of the block is never read.
  QByteArray cut = good;
  // Changes the size of the second entry, at 12 + 4. Unlike an oversized first entry, this leaves
  // the ones before it readable.
  Riff::WriteU32(cut.data() + 12 + 4, 100);
  EXPECT_EQ(FindMetaDataChunk(cut, "iXML"), QByteArray());
  EXPECT_EQ(FindMetaDataChunk(cut, "bext"), QByteArray("abc"));
}

TEST(MetaDataBlockTest, ListEntriesAreFoundByTypeAndReplacedOrRemoved)
{
  QByteArray const made = MakeMetaDataChunk("abcde", "LIST", "INFO");
  // The header is 8 bytes and the list type 4, then come 5 data bytes and the pad. The size field
  // says 9, as it counts the type but not the pad.
  EXPECT_EQ(made.size(), 12 + 5 + 1);
  EXPECT_EQ(Riff::ReadU32(made.constData() + 4), 9u);
  // A LIST of another type stands first, so the search has to compare the type too and go on.
  QByteArray block = Entry("LIST", QByteArray("adtlxxxx")) + made;
  EXPECT_EQ(FindMetaDataChunk(block, "LIST", "INFO"), QByteArray("abcde"));

  SetMetaDataChunk("xy", block, "LIST", "INFO");
  EXPECT_EQ(FindMetaDataChunk(block, "LIST", "INFO"), QByteArray("xy"));
  EXPECT_EQ(FindMetaDataChunk(block, "LIST", "adtl"), QByteArray("xxxx"));
  // Setting empty data removes the entry.
  SetMetaDataChunk(QByteArray(), block, "LIST", "INFO");
  EXPECT_EQ(FindMetaDataChunk(block, "LIST", "INFO"), QByteArray());

  QByteArray id3 = Entry("bext", "b") + Entry("ID32", "old");
  // The ID3 tag is known under several ids. Writing one spelling also removes an entry under
  // another, so a block does not end up with two tags.
  SetMetaDataChunk("new", id3, "id3 ");
  EXPECT_EQ(FindMetaDataChunk(id3, "ID32"), QByteArray());
  EXPECT_EQ(GetId3Chunk(id3), QByteArray("new"));
  EXPECT_TRUE(id3.contains("id3 "));
}

TEST(MetaDataBlockTest, ProcessingOptionsComeFromTheEntryOverTheDefaults)
{
  QByteArray const other = Entry("bext", "b");
  EXPECT_TRUE(ReadMetaDataOptions(other).IsDefault());
  // An entry that cannot be read counts as if it were absent and gives the defaults.
  EXPECT_TRUE(ReadMetaDataOptions(other + Entry("$mp$", "garbage")).IsDefault());

  TMetaDataOptions stored;
  stored.Set(TMetaDataOptions::EMd5, true);
  stored.Set(TMetaDataOptions::ECmk, false);
  TMetaDataOptions const read = ReadMetaDataOptions(other + MakeMetaDataChunk(stored.ToByteArray(), "$mp$"));
  EXPECT_EQ(read, stored);
  EXPECT_FALSE(read.IsDefault());
}

TEST(MetaDataBlockTest, InfoListsAreBuiltInIdOrderAndReadWithinTheirData)
{
  QMap<QByteArray, QByteArray> entries;
  entries["INAM"] = "Song";
  // The size 5 covers "Song" and its terminating zero; the second zero is the pad byte. The whole
  // entry takes 4 + 4 + 5 + 1 = 14 bytes.
  EXPECT_EQ(BuildInfoList(entries).toHex(), QByteArray("494e414d05000000536f6e670000"));
  entries["IART"] = "";
  // An empty value writes no entry, so the size is still 14.
  EXPECT_EQ(BuildInfoList(entries).size(), 14);
  entries["ICMT"] = "ab";
  QByteArray const data = BuildInfoList(entries);
  // QMap iterates by key, so the order of insertion has no effect on the bytes.
  EXPECT_TRUE(data.startsWith("ICMT"));
  QMap<QByteArray, QByteArray> read;
  ParseInfoList(data, read);
  EXPECT_EQ(read.value("ICMT"), QByteArray("ab"));
  EXPECT_EQ(read.value("INAM"), QByteArray("Song"));

  // The second entry claims more than there is: the first is kept, nothing beyond the data is read.
  QByteArray damaged = data;
  // The ICMT entry takes 8 + 3 + 1 = 12 bytes, so this is the size of the INAM entry. The value is
  // the largest positive 32-bit integer: added to an offset in 32-bit signed arithmetic it would
  // overflow, so the check has to hold for that too.
  Riff::WriteU32(damaged.data() + 12 + 4, 0x7FFFFFFF);
  QMap<QByteArray, QByteArray> partial;
  ParseInfoList(damaged, partial);
  EXPECT_EQ(partial.keys(), QList<QByteArray>{"ICMT"});
}

TEST(MetaDataBlockTest, BroadcastExtensionFields)
{
  // Tells a missing chunk, -1, from a stored time of 0. A chunk one byte short of the 602 fixed
  // bytes is still read.
  EXPECT_EQ(GetBextTimeReference(QByteArray()), -1);
  EXPECT_EQ(GetBextTimeReference(Entry("bext", QByteArray(601, '\0'))), 0);
  TBextRecord record;
  DefaultBextRecord(record);
  EXPECT_EQ(record.Version(), 2);
  // The loudness fields hold 0x7FFF while no value is set.
  EXPECT_EQ(record.Loudness(4), 0x7FFF);
  // The time is stored as two 32-bit halves, here 1 and 5, so mixing them up would show.
  record.SetTimeReference((uint64_t(1) << 32) + 5);
  QByteArray block = Entry("bext", MakeBextData(record, {}));
  EXPECT_EQ(GetBextTimeReference(block), (int64_t(1) << 32) + 5);
  // The result tells whether the block changed, and the same value again does not count as a
  // change.
  EXPECT_FALSE(SetBextTimeReference(block, (int64_t(1) << 32) + 5));

  QByteArray empty;
  // Time 0 in a block without the chunk creates nothing, whereas 5 creates the chunk.
  EXPECT_FALSE(SetBextTimeReference(empty, 0));
  EXPECT_TRUE(empty.isEmpty());
  EXPECT_TRUE(SetBextTimeReference(empty, 5));
  EXPECT_EQ(GetBextTimeReference(empty), 5);

  QByteArray const withHistory = MakeBextData(record, "A=P");
  // The 602 fixed bytes are followed by the three characters and one more byte. Exactly 602 bytes
  // mean there is no history.
  EXPECT_EQ(withHistory.size(), 606);
  EXPECT_EQ(GetCodingHistory(withHistory), QByteArray("A=P"));
  EXPECT_EQ(GetCodingHistory(QByteArray(602, 'x')), QByteArray());
}

TEST(MetaDataBlockTest, CartDefaultsAndEmptiness)
{
  TCartChunk image;
  EXPECT_EQ(FixedFieldToText(image.Field(TCartChunk::kEndDate), 10), QStringLiteral("2099-12-31"));
  EXPECT_EQ(FixedFieldToText(image.Field(TCartChunk::kEndTime), 8), QStringLiteral("23:59:59"));
  // The version text and the level reference do not count as content, so an image with only these
  // changed is still empty. Any title makes it a real one.
  image.bytes[0] = '0';
  image.SetLevelReference(0x8000);
  EXPECT_TRUE(IsCartEmpty(image));
  CopyToFixedField(QByteArray("Title"), image.Field(TCartChunk::kTitle), 64);
  EXPECT_FALSE(IsCartEmpty(image));
  QByteArray const data = MakeCartData(image, "tag");
  EXPECT_EQ(data.size(), 2048 + 4);
  EXPECT_EQ(GetCartTagText(data), QByteArray("tag"));
  TCartChunk fromShort;
  // Data shorter than the 2048 fixed bytes is not copied in part: the image keeps its defaults,
  // and the title does not start with "x".
  GetCartChunk(QByteArray(100, 'x'), fromShort);
  EXPECT_EQ(fromShort.bytes[TCartChunk::kTitle], 0);
}

TEST(MetaDataBlockTest, UmidLayout)
{
  TUmidSettings settings;
  // A fixed UUID makes the material number, the last 16 bytes of the basic form, predictable.
  QUuid const uuid(QStringLiteral("{01234567-89ab-cdef-0123-456789abcdef}"));
  QByteArray const basic = GenerateUmid(settings, &uuid);
  ASSERT_EQ(basic.size(), 32);
  // The last of these bytes is the length of what follows it: 0x13 is 19, and 13 + 19 = 32. The
  // extended form has 0x33, which is 51, and 13 + 51 = 64.
  EXPECT_EQ(basic.left(13).toHex(), QByteArray("060a2b34010101010101022113"));
  EXPECT_EQ(basic.mid(16, 16), uuid.toRfc4122());
  settings.extended = true;
  settings.longitude = -0.5;
  settings.latitude = 12.345678;
  settings.countryCode = "DE";
  settings.dateTime = QDateTime(QDate(2020, 1, 2), QTime(0, 0, 1));
  QByteArray const extended = GenerateUmid(settings, &uuid);
  ASSERT_EQ(extended.size(), 64);
  EXPECT_EQ(uint8_t(extended[12]), 0x33);
  // Coordinates are stored as eight decimal digits with five decimals, lowest pair first. The
  // longitude -0.5 is stored as 179.5, so 17950000 gives 00 00 95 17. The latitude is rounded to
  // 12.34568 in the same way.
  EXPECT_EQ(extended.mid(44, 4).toHex(), QByteArray("00009517"));
  EXPECT_EQ(extended.mid(48, 4).toHex(), QByteArray("68452301")); // 1234568
  // Time of day counts in samples: one second after midnight is 48000.
  EXPECT_EQ(Riff::ReadU32(extended.constData() + 32), 48000u);
  EXPECT_EQ(extended.mid(52, 4), QByteArray("DE  "));
  // MJD 58850 of 2020-01-02.
  EXPECT_EQ(extended.mid(36, 4).toHex(), QByteArray("50880580"));
}

TEST(MetaDataBlockTest, UmidSettingsSurviveTheTaggedStream)
{
  TUmidSettings settings;
  settings.altitude = 120;
  settings.longitude = 7.5;
  settings.countryCode = "FR";
  settings.instance = 77;
  settings.extended = true;
  TTaggedOutputStream out(ETaggedMode, "Test", EAutoDeleteItems);
  settings.WriteState(out, "Umid", 0);
  QByteArray const bytes = out.GetAsByteArray();
  // Restoring finds the settings by the name and index they were written with. Another name gives
  // false, which is what the last check needs.
  TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
  TUmidSettings read;
  ASSERT_TRUE(read.RestoreState(in, "Umid", 0));
  EXPECT_EQ(read.altitude, 120);
  EXPECT_EQ(read.longitude, 7.5);
  EXPECT_EQ(read.countryCode, QByteArray("FR"));
  EXPECT_EQ(read.instance, 77u);
  EXPECT_TRUE(read.extended);
  TUmidSettings missing;
  EXPECT_FALSE(missing.RestoreState(in, "Other", 0));
}

TEST(MetaDataBlockTest, TextMergeAndBlockMerge)
{
  struct TCase
  {
    char const* existing;
    char const* incoming;
    char const* result;
    bool changed;
  };
  // Unmarked text fills only an empty field, so existing metadata survives a template unless the
  // template asks for a change with a marker.
  TCase const cases[] = {{"Title", "#Source# (live)", "Title (live)", true},
                         {"Title", "#Remove#", "", true},
                         {"Title", "Other", "Title", false},
                         {"", "Other", "Other", true},
                         {"", "", "", false}};
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.incoming);
    QString text = QString::fromUtf8(c.existing);
    EXPECT_EQ(MergeMetaText(text, QString::fromUtf8(c.incoming)), c.changed);
    EXPECT_EQ(text, QString::fromUtf8(c.result));
  }

  QMap<QByteArray, QByteArray> base, incoming;
  base["INAM"] = "Song";
  base["IART"] = "Band";
  incoming["INAM"] = "#Source# (edit)";
  incoming["IART"] = "#Remove#";
  incoming["ICMT"] = "new";
  // The second block acts on the first, key by key: INAM is extended, IART is removed together
  // with its entry, and ICMT is added because the base has none.
  QByteArray const merged = MergeMetaData(InfoBlock(base), InfoBlock(incoming));
  QMap<QByteArray, QByteArray> result;
  ParseInfoList(FindMetaDataChunk(merged, "LIST", "INFO"), result);
  EXPECT_EQ(result.value("INAM"), QByteArray("Song (edit)"));
  EXPECT_FALSE(result.contains("IART"));
  EXPECT_EQ(result.value("ICMT"), QByteArray("new"));

  TBextRecord record;
  DefaultBextRecord(record);
  CopyToFixedField(QByteArray("desc"), record.Description(), 256);
  TBextRecord other;
  DefaultBextRecord(other);
  CopyToFixedField(QByteArray("#Source# 2"), other.Description(), 256);
  CopyToFixedField(QByteArray("me"), other.Originator(), 32);
  // The same rules apply to the fixed fields of a record: "#Source# 2" on "desc" gives "desc 2",
  // and the empty originator takes the new text.
  QByteArray const bext =
      MergeMetaData(Entry("bext", MakeBextData(record, {})), Entry("bext", MakeBextData(other, {})));
  TBextRecord mergedRecord;
  ReadBextRecord(FindMetaDataChunk(bext, "bext"), mergedRecord);
  EXPECT_EQ(FixedFieldToText(mergedRecord.Description(), 256), QStringLiteral("desc 2"));
  EXPECT_EQ(FixedFieldToText(mergedRecord.Originator(), 32), QStringLiteral("me"));
}

TEST(MetaDataBlockTest, IxmlHelpers)
{
  QByteArray const ixml =
      "<?xml version=\"1.0\"?><BWFXML><TOLVARINE><ATTR_LIST><ATTR><NAME>ZIDProjectPath</NAME>"
      "<VALUE>/p/x.prj</VALUE></ATTR><ATTR><NAME>ZIDAssetLength</NAME><VALUE> 12.5 </VALUE>"
      "</ATTR></ATTR_LIST></TOLVARINE></BWFXML>";
  TIxmlPairs const pairs = ReadIxmlVendorValues(ixml);
  ASSERT_EQ(pairs.size(), 2);
  EXPECT_EQ(GetIxmlProjectPath(pairs), QStringLiteral("/p/x.prj"));
  // The blanks around " 12.5 " are ignored, and the missing start time reads as 0.
  EXPECT_EQ(GetZidAssetLength(pairs), 12.5);
  EXPECT_EQ(GetZidAssetStartTime(pairs), 0);
  // A NAME outside the private block is not taken for one of its attributes. Text that breaks off
  // inside the block gives no pairs at all.
  EXPECT_TRUE(ReadIxmlVendorValues("<BWFXML><NAME>x</NAME><TOLVARINE></TOLVARINE></BWFXML>").isEmpty());
  EXPECT_TRUE(ReadIxmlVendorValues("<BWFXML></BWFXML>").isEmpty());
  EXPECT_TRUE(ReadIxmlVendorValues("<TOLVARINE><ATTR_LIST><ATTR>").isEmpty());

  QString text = QString::fromUtf8(ixml);
  // The first argument is the text as bytes for parsing, the second the string that gets edited,
  // so both have to hold the same document.
  RemoveIxmlAttribute(ixml, text, QStringLiteral("ZIDProjectPath"));
  EXPECT_FALSE(text.contains(QLatin1String("ZIDProjectPath")));
  EXPECT_TRUE(text.contains(QLatin1String("ZIDAssetLength")));

  QStringList lines;
  QString doc = QStringLiteral("<BWFXML><note>a</note><NOTE>b</NOTE><keep/></BWFXML>");
  // Old elements go whatever their case, while the new line is spelled with the given name.
  AddIxmlElement(lines, "NOTE", QStringLiteral("c"), doc);
  EXPECT_EQ(lines, QStringList{QStringLiteral("\t<NOTE>c</NOTE>")});
  EXPECT_EQ(doc, QStringLiteral("<BWFXML><keep/></BWFXML>"));
}

TEST(MetaDataBlockTest, IsrcComesFromAxmlThenId3)
{
  QByteArray const axml = Entry("axml", "<dc:identifier>ISRC:DEAB12345678</dc:identifier>");
  EXPECT_EQ(GetIsrcFromMetaData(axml), QByteArray("DEAB12345678"));
  // An "@" is not allowed in an ISRC, so the identifier is refused as a whole instead of being
  // returned as found.
  EXPECT_EQ(GetIsrcFromMetaData(Entry("axml", "<dc:identifier>ISRC:DE@B12345678</dc:identifier>")),
            QByteArray());
  // A tag of version 2.3 with a single frame. The size 0x17 is 23: 10 bytes of frame header and 13
  // of body. The 13 are one encoding byte and the twelve characters of the code.
  QByteArray tag("ID3\x03\0\0\0\0\0\x17", 10);
  tag += QByteArray("TSRC\0\0\0\x0d\0\0\0", 11) + "GBAYE0000001";
  EXPECT_EQ(GetIsrcFromMetaData(Entry("id3 ", tag)), QByteArray("GBAYE0000001"));
  EXPECT_EQ(GetIsrcFromMetaData(QByteArray()), QByteArray());
}

// A cart chunk of odd size whose tag text holds a NUL comes back with its size and its tag text as
// read, the pad byte after the chunk.
TEST(MetaDataBlockTest, PostWriteCartKeepsItsTagTextAndOddSize)
{
  TMetaDataChunkList chunks;
  // The length 15 includes the zero that ends the literal, which makes the chunk 2048 + 15 = 2063
  // bytes, an odd size. With its pad byte it takes 2064.
  QByteArray const tail("tags\0more text", 15);
  chunks.Append(new Riff::Chunk(Riff::FourCC("cart"), QByteArray(2048, '\0') + tail));
  TMetaDataWriteInfo write;
  write.chunks = &chunks;
  QByteArray const appended = BuildPostWriteChunks(write, MakePattern(0x8105, 2), TMetaDataOptions());
  ASSERT_EQ(appended.left(4), QByteArray("cart"));
  EXPECT_EQ(Riff::ReadU32(appended.constData() + 4), 2063u);
  EXPECT_EQ(appended.size(), 8 + 2064);
  EXPECT_EQ(appended.mid(8 + 2048, 15), tail);
}

TEST(MetaDataBlockTest, PostWriteChunksComeInKeyOrderWithGeneratedFields)
{
  TMetaDataChunkList chunks;
  TBextRecord record;
  DefaultBextRecord(record);
  chunks.Append(new Riff::Chunk(Riff::FourCC("bext"), MakeBextData(record, "hist")));
  // Ten bytes are too short for a cart image, so the chunk written later is built on the defaults
  // and does not hold the "x" bytes.
  chunks.Append(new Riff::Chunk(Riff::FourCC("cart"), QByteArray(10, 'x')));
  QByteArray info("INFO");
  info += BuildInfoList({{"INAM", "Song"}});
  chunks.Append(new Riff::Chunk(Riff::FourCC("LIST"), info));
  chunks.Append(new Riff::Chunk(Riff::FourCC("iXML"),
                                "<BWFXML>\n<BEXT>\n<BWF_VERSION>1</BWF_VERSION>\n</BEXT>\n</BWFXML>"));
  TMetaDataWriteInfo write;
  write.chunks = &chunks;
  auto sampler = QSharedPointer<TSamplerSettings>::create();
  // One sampler setting gives two chunks, "smpl" and "inst".
  sampler->loops[0].start = 0;
  sampler->loops[0].end = 10;
  write.sampler = sampler;
  write.md5 = QByteArray::fromHex("00112233445566778899aabbccddeeff");
  write.integratedLoudness = -23.456f;
  // Stands for no measured peak: the field comes out as 0x7FFF and not as a number.
  write.maxTruePeak = -150;
  TMetaDataOptions options;
  options.Set(TMetaDataOptions::ELoudness, true);
  options.Set(TMetaDataOptions::EIxml, true);
  QByteArray const appended = BuildPostWriteChunks(write, MakePattern(0x20105, 2), options);

  QList<QByteArray> ids;
  for (int at = 0; at + 8 <= appended.size();)
  {
    ids.append(appended.mid(at, 4));
    // Rounds the size up to even, so 5 becomes 6 and 6 stays 6.
    at += 8 + ((Riff::ReadU32(appended.constData() + at + 4) + 1) & ~1u);
  }
  // The order is that of the pass and not of the list, where "bext" came first and "LIST" third.
  EXPECT_EQ(ids, (QList<QByteArray>{"LIST", "MD5 ", "smpl", "inst", "bext", "cart", "iXML"}));
  // The digest is stored with its bytes in reverse order, and this holds for the reading side as
  // well.
  EXPECT_EQ(FindMetaDataChunk(appended, "MD5 ").toHex(), QByteArray("ffeeddccbbaa99887766554433221100"));
  TBextRecord bext;
  QByteArray const bextData = FindMetaDataChunk(appended, "bext");
  ReadBextRecord(bextData, bext);
  EXPECT_EQ(bext.Version(), 2);
  // Values are kept in hundredths: -23.456 becomes -2345.6 and is rounded to -2346. The iXML text
  // below shows the rounded value too.
  EXPECT_EQ(bext.Loudness(0), -2346);
  EXPECT_EQ(bext.Loudness(2), 0x7FFF);
  EXPECT_EQ(GetCodingHistory(bextData), QByteArray("hist"));
  TCartChunk cart;
  GetCartChunk(FindMetaDataChunk(appended, "cart"), cart);
  // The level reference depends on the sample pattern: 0x800000 here, 0x8000 for the one in the
  // libsndfile test.
  EXPECT_EQ(cart.LevelReference(), 0x800000);
  QByteArray const ixml = FindMetaDataChunk(appended, "iXML");
  // The BEXT part in the stored iXML is replaced by one made from the new record, so version 1 is
  // gone and there is no second part beside it.
  EXPECT_EQ(ixml.count("<BEXT>"), 1);
  EXPECT_TRUE(ixml.contains("\t<BWF_VERSION>2</BWF_VERSION>"));
  EXPECT_TRUE(ixml.contains("\t<BWF_CODING_HISTORY>hist</BWF_CODING_HISTORY>"));
  EXPECT_TRUE(ixml.contains("\t<BWF_LOUDNESS_VALUE>-23.46 LUFS</BWF_LOUDNESS_VALUE>"));
  EXPECT_FALSE(ixml.contains("\n\n"));

  // Without loudness values a stored record keeps its version and loudness, also when the USID is
  // renewed; a record made for the USID alone is version 1 with zero fields.
  TBextRecord measured;
  DefaultBextRecord(measured);
  // Five different values, -2300 to -1900, so that swapped or cleared fields would be noticed.
  for (int i = 0; i < 5; ++i)
    measured.SetLoudness(i, int16_t(-2300 + 100 * i));
  for (bool usid : {false, true})
  {
    SCOPED_TRACE(usid);
    TMetaDataChunkList again;
    again.Append(new Riff::Chunk(Riff::FourCC("bext"), MakeBextData(measured, "hist")));
    TMetaDataWriteInfo plain;
    plain.chunks = &again;
    // The loudness option is still on from above, but this write info has no loudness values. The
    // stored ones must therefore not be overwritten with unset marks.
    TMetaDataOptions kept = options;
    kept.Set(TMetaDataOptions::EUsid, usid);
    QByteArray const data =
        FindMetaDataChunk(BuildPostWriteChunks(plain, MakePattern(0x8105, 2), kept), "bext");
    ReadBextRecord(data, bext);
    EXPECT_EQ(bext.Version(), 2);
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(bext.Loudness(i), -2300 + 100 * i);
    EXPECT_EQ(GetCodingHistory(data), QByteArray("hist"));
  }
  TMetaDataWriteInfo none;
  TMetaDataOptions usidOnly;
  usidOnly.Set(TMetaDataOptions::EUsid, true);
  ReadBextRecord(FindMetaDataChunk(BuildPostWriteChunks(none, MakePattern(0x8105, 2), usidOnly), "bext"),
                 bext);
  EXPECT_EQ(bext.Version(), 1);
  EXPECT_EQ(bext.Loudness(0), 0);
}

// Chunks the pass knows nothing of follow the known ones, each once, unchanged, in the list's order
// (also two of one id, and one of odd length with its pad byte).
TEST(MetaDataBlockTest, ForeignChunksFollowTheKnownOnesInTheirOrder)
{
  TMetaDataChunkList chunks;
  // Stands first in the list but is written after "LIST" and "bext", which the pass knows.
  chunks.Append(new Riff::Chunk(Riff::FourCC("umid"), QByteArray(24, 'u')));
  QByteArray info("INFO");
  info += BuildInfoList({{"INAM", "Song"}});
  chunks.Append(new Riff::Chunk(Riff::FourCC("LIST"), info));
  chunks.Append(new Riff::Chunk(Riff::FourCC("XPRV"), QByteArray("\x01\x02\x03\x04\x05", 5)));
  chunks.Append(new Riff::Chunk(Riff::FourCC("XPRV"), QByteArray("ab")));
  TBextRecord record;
  DefaultBextRecord(record);
  chunks.Append(new Riff::Chunk(Riff::FourCC("bext"), MakeBextData(record, {})));
  TMetaDataWriteInfo write;
  write.chunks = &chunks;
  QByteArray const appended = BuildPostWriteChunks(write, MakePattern(0x8105, 2), TMetaDataOptions());
  // The expected bytes are taken from the list after the pass has run, so this also needs the pass
  // to leave the chunks in the list.
  QByteArray expected =
      ChunkToBytes(chunks.Find(Riff::FourCC("LIST"))) + ChunkToBytes(chunks.Find(Riff::FourCC("bext")));
  expected += QByteArray("umid\x18\0\0\0", 8) + QByteArray(24, 'u');
  // Five data bytes get a pad zero that the size does not count: 8 + 5 + 1 = 14.
  expected += QByteArray("XPRV\x05\0\0\0\x01\x02\x03\x04\x05\0", 14);
  expected += QByteArray("XPRV\x02\0\0\0ab", 10);
  EXPECT_EQ(appended.toHex(), expected.toHex());
}

TEST(MetaDataBlockTest, UsidKeepsTheGivenCodes)
{
  TMetaDataChunkList chunks;
  TBextRecord record;
  DefaultBextRecord(record);
  // Only the country code is given. It has to survive, while the rest of the 32 characters is
  // filled in.
  CopyToFixedField(QByteArray("DE"), record.OriginatorReference(), 32);
  chunks.Append(new Riff::Chunk(Riff::FourCC("bext"), MakeBextData(record, {})));
  TMetaDataWriteInfo write;
  write.chunks = &chunks;
  TMetaDataOptions options;
  options.Set(TMetaDataOptions::EUsid, true);
  TBextRecord out;
  ReadBextRecord(FindMetaDataChunk(BuildPostWriteChunks(write, MakePattern(0x8105, 2), options), "bext"),
                 out);
  QString const usid = FixedFieldToText(out.OriginatorReference(), 32);
  ASSERT_EQ(usid.size(), 32);
  // After the 2 given letters come 3 "O" and 12 "N" as placeholders, 17 characters in all. The
  // other 15 are generated, so they are only checked to be digits.
  EXPECT_TRUE(usid.startsWith(QLatin1String("DEOOONNNNNNNNNNNN")));
  EXPECT_TRUE(usid.mid(17).contains(QRegularExpression(QStringLiteral("^[0-9]{15}$"))));
}

// Our Wave with loops, INFO, bext, cart, iXML and MD5 reads back field for field in libsndfile and here.
TEST(MetaDataBlockTest, MetaDataWeWriteReadsBackInLibsndfileAndHere)
{
  QTemporaryDir dir;
  QString const path = dir.filePath(QStringLiteral("meta.wav"));
  TSamplePattern const pattern = MakePattern(0x8105, 2);
  // The file with its samples has to exist first, because CompleteWaveMetaData works on a finished
  // Wave file.
  WriteTestWave(path, pattern, TestSamples(0x8105, 2, 500));

  TMetaDataChunkList chunks;
  TBextRecord record;
  DefaultBextRecord(record);
  CopyToFixedField(QByteArray("A description"), record.Description(), 256);
  CopyToFixedField(QByteArray("varnelo"), record.Originator(), 32);
  CopyToFixedField(QByteArray("2024-05-06"), record.OriginationDate(), 10);
  CopyToFixedField(QByteArray("07:08:09"), record.OriginationTime(), 8);
  record.SetTimeReference(123456);
  chunks.Append(new Riff::Chunk(Riff::FourCC("bext"), MakeBextData(record, "A=PCM,F=44100")));
  TCartChunk cart;
  std::memcpy(cart.bytes, "0101", 4);
  CopyToFixedField(QByteArray("Cart title"), cart.Field(TCartChunk::kTitle), 64);
  CopyToFixedField(QByteArray("Cart artist"), cart.Field(TCartChunk::kArtist), 64);
  chunks.Append(new Riff::Chunk(Riff::FourCC("cart"), MakeCartData(cart, "cart tag")));
  QByteArray info("INFO");
  info += BuildInfoList({{"INAM", "The name"}, {"IART", "The artist"}});
  chunks.Append(new Riff::Chunk(Riff::FourCC("LIST"), info));
  chunks.Append(new Riff::Chunk(Riff::FourCC("iXML"), "<?xml version=\"1.0\"?>\n<BWFXML>\n</BWFXML>"));
  TMetaDataWriteInfo write;
  write.chunks = &chunks;
  auto sampler = QSharedPointer<TSamplerSettings>::create();
  sampler->unityNote = 61;
  sampler->loops[0].start = 50;
  sampler->loops[0].end = 400;
  write.sampler = sampler;
  write.md5 = QByteArray::fromHex("0123456789abcdef0123456789abcdef");
  TMetaDataOptions options;
  options.Set(TMetaDataOptions::EIxml, true);
  CompleteWaveMetaData(TFileName(path), write, pattern, options);

  QByteArray const bytes = ReadAll(path);
  // The RIFF size covers all but the first 8 bytes, so it has to be updated when chunks are added.
  EXPECT_EQ(Riff::ReadU32(bytes.constData() + 4), uint32_t(bytes.size() - 8));

  SF_INFO sfInfo{};
  SNDFILE* file = sf_open(path.toUtf8().constData(), SFM_READ, &sfInfo);
  ASSERT_TRUE(file) << sf_strerror(nullptr);
  EXPECT_EQ(sfInfo.frames, 500);
  SF_BROADCAST_INFO bext{};
  ASSERT_EQ(sf_command(file, SFC_GET_BROADCAST_INFO, &bext, sizeof bext), SF_TRUE);
  EXPECT_EQ(QByteArray(bext.description), QByteArray("A description"));
  EXPECT_EQ(QByteArray(bext.originator), QByteArray("varnelo"));
  // The date field is exactly 10 bytes long and has no terminating zero, so the length has to be
  // given.
  EXPECT_EQ(QByteArray(bext.origination_date, 10), QByteArray("2024-05-06"));
  EXPECT_EQ(bext.time_reference_low, 123456u);
  // Only the beginning is compared, so text after our own history does not matter.
  EXPECT_TRUE(QByteArray(bext.coding_history, int(bext.coding_history_size)).startsWith("A=PCM,F=44100"));
  SF_CART_INFO cartInfo{};
  ASSERT_EQ(sf_command(file, SFC_GET_CART_INFO, &cartInfo, sizeof cartInfo), SF_TRUE);
  EXPECT_EQ(QByteArray(cartInfo.title), QByteArray("Cart title"));
  EXPECT_EQ(QByteArray(cartInfo.artist), QByteArray("Cart artist"));
  EXPECT_EQ(cartInfo.level_reference, 0x8000);
  EXPECT_EQ(QByteArray(cartInfo.tag_text, int(cartInfo.tag_text_size)).left(8), QByteArray("cart tag"));
  SF_INSTRUMENT instrument{};
  ASSERT_EQ(sf_command(file, SFC_GET_INSTRUMENT, &instrument, sizeof instrument), SF_TRUE);
  EXPECT_EQ(instrument.basenote, 61);
  EXPECT_EQ(instrument.loops[0].start, 50u);
  EXPECT_EQ(instrument.loops[0].end, 400u);
  EXPECT_EQ(QByteArray(sf_get_string(file, SF_STR_TITLE)), QByteArray("The name"));
  EXPECT_EQ(QByteArray(sf_get_string(file, SF_STR_ARTIST)), QByteArray("The artist"));
  sf_close(file);

  TWaveReadInfo read;
  ReadWaveInfo(TFileName(path), {}, read);
  EXPECT_EQ(read.length, 500);
  QMap<QByteArray, QByteArray> entries;
  ParseInfoList(FindMetaDataChunk(read.metaDataBlock, "LIST", "INFO"), entries);
  EXPECT_EQ(entries.value("INAM"), QByteArray("The name"));
  // Reading gives the stored bytes, which are in reverse order of the digest passed in.
  EXPECT_EQ(FindMetaDataChunk(read.metaDataBlock, "MD5 ").toHex(),
            QByteArray("efcdab8967452301efcdab8967452301"));
  EXPECT_EQ(GetBextTimeReference(read.metaDataBlock), 123456);
  // The iXML we passed in had no BEXT part; this element was made from the broadcast record.
  EXPECT_TRUE(FindMetaDataChunk(read.metaDataBlock, "iXML")
                  .contains("<BWF_DESCRIPTION>A description</BWF_DESCRIPTION>"));
  TCartChunk readCart;
  GetCartChunk(FindMetaDataChunk(read.metaDataBlock, "cart"), readCart);
  EXPECT_EQ(FixedFieldToText(readCart.Field(TCartChunk::kTitle), 64), QStringLiteral("Cart title"));
  ASSERT_TRUE(read.sampler);
  EXPECT_EQ(read.sampler->unityNote, 61);
  EXPECT_EQ(read.sampler->loops[0].start, 50);
  EXPECT_EQ(read.sampler->loops[0].end, 400);
  // A second look at the whole file: sndfile-info prints what it finds wrong in the chunks.
  TToolRun const tool = RunTool(QStringLiteral("sndfile-info"), {path});
  EXPECT_FALSE(tool.out.contains("Error")) << tool.out.toStdString();
}

TEST(MetaDataBlockTest, ReplayGainPlaceholdersKeepTheTagLength)
{
  // The placeholders reserve 10 characters for each value. The length 23 is that of the text
  // without its zero, which is added separately.
  QByteArray tag = QByteArray("xxREPLAYGAIN_TRACK_GAIN", 23) + '\0' + "+000.00 dB" +
                   "yyREPLAYGAIN_TRACK_PEAK" + '\0' + "000.000000";
  int const size = tag.size();
  WriteReplayGainFrames(tag, -20.0f, -6.0f);
  EXPECT_EQ(tag.size(), size);
  // The new value has 8 characters, so two zeros fill the rest of the place and nothing behind it
  // moves. The gain is -16.41 minus the loudness, here -16.41 + 20 = 3.59.
  EXPECT_TRUE(tag.contains(QByteArray("+3.59 dB\0\0", 10)));
  // The peak is written as a linear factor: -6 dB is 10^(-6/20), about 0.501187.
  EXPECT_TRUE(tag.contains("0.501187"));
  EXPECT_EQ(InfoChunkFieldName("IENG"), QStringLiteral("Engineer"));
  EXPECT_EQ(InfoChunkFieldName("XXXX"), QString());
}

TEST(MetaDataBlockTest, SummaryShowsEachGroupWithItsRows)
{
  TBextRecord record;
  DefaultBextRecord(record);
  // The loudness fields belong to version 2, so with version 1 the summary leaves them out
  // whatever they contain.
  record.SetVersion(1);
  CopyToFixedField(QByteArray("Desc <1>"), record.Description(), 256);
  // The time counts in samples, so the rate passed to the summary turns it into 61 seconds, shown
  // as 0:01:01.000.
  record.SetTimeReference(48000 * 61);
  // Given in reverse, as it is stored; the summary turns the bytes round and shows them rising
  // from 00.
  QByteArray block = Entry("bext", MakeBextData(record, {})) + InfoBlock({{"IENG", "Someone"}}) +
                     Entry("MD5 ", QByteArray::fromHex("0f0e0d0c0b0a09080706050403020100"));
  TCartChunk cart;
  block += Entry("cart", MakeCartData(cart, {}));
  QString text;
  EXPECT_TRUE(MetaDataSummaryText(block, 48000, text, QStringLiteral("blue")));
  EXPECT_TRUE(
      text.contains(QLatin1String("<b>INFO</b><br><font color=\"blue\">Engineer</font>: Someone<br>")));
  // Texts from the file are escaped, because the summary itself is HTML.
  EXPECT_TRUE(text.contains(QLatin1String("Description</font>: Desc &lt;1&gt;<br>")));
  EXPECT_TRUE(text.contains(QLatin1String("Time Reference</font>: 0:01:01.000<br>")));
  EXPECT_FALSE(text.contains(QLatin1String("Loudness"))); // version 1
  EXPECT_FALSE(text.contains(QLatin1String("UMID")));     // all zero
  EXPECT_FALSE(text.contains(QLatin1String("CART")));     // an empty image
  EXPECT_TRUE(text.contains(QLatin1String("<b>MD5</b><br>000102030405060708090a0b0c0d0e0f<br>")));
  QString none;
  EXPECT_FALSE(MetaDataSummaryText(QByteArray(), 48000, none, QStringLiteral("blue")));
}

TEST(MetaDataBlockTest, SummaryEndsWithTheId3Tags)
{
  TId3v1Tag record;
  TextToId3v1Field(QStringLiteral("Old title"), record.bytes + TId3v1Tag::kTitle, 30);
  TId3FrameMap frames;
  frames.insert("TIT2", BuildId3FrameBody("TIT2", QString(), QStringLiteral("New title")));
  QByteArray const tag = WriteId3v2Frames(frames, {});
  QByteArray const block = InfoBlock({{"IENG", "Someone"}}) + Entry("id31", QByteArray(record.bytes, 128)) +
                           MakeMetaDataChunk(tag, "id3 ");
  QString text;
  QImage picture;
  TMetaDataVariables variables;
  EXPECT_TRUE(MetaDataSummaryText(block, 48000, text, QStringLiteral("blue"), &picture));
  int const info = text.indexOf(QLatin1String("<b>INFO</b>"));
  int const v1 =
      text.indexOf(QLatin1String("<b>ID3v1</b><br><font color=\"blue\">Title</font>: Old title<br>"));
  int const v2 =
      text.indexOf(QLatin1String("<b>ID3v2</b><br><font color=\"blue\">Title</font>: New title<br>"));
  // The positions are compared as well, since the ID3 groups have to come after the others,
  // version 1 before version 2.
  EXPECT_TRUE(info >= 0 && v1 > info && v2 > v1) << text.toStdString();
  QString withTable;
  MetaDataSummaryText(block, 48000, withTable, QStringLiteral("blue"), &picture, &variables);
  // The table is an optional extra result with a key for each field, made up of the tag kind and
  // the field name or frame id.
  EXPECT_EQ(variables.value("@Id3v1_Title@"), QStringLiteral("Old title"));
  EXPECT_EQ(variables.value("@Id3v2_TIT2@"), QStringLiteral("New title"));
  // A cut ID3v1 record counts as absent.
  QString cut;
  MetaDataSummaryText(Entry("id31", QByteArray(record.bytes, 100)), 48000, cut, QStringLiteral("blue"));
  EXPECT_FALSE(cut.contains(QLatin1String("ID3v1")));
}

TEST(MetaDataBlockTest, SummaryShowsAVersionTwoChunksLoudnessAgainstTheReference)
{
  TBextRecord record;
  DefaultBextRecord(record);
  record.SetVersion(2);
  // Loudness, range, true peak, maximum momentary, maximum short-term; the last one unset.
  int16_t const values[] = {-2000, 750, -150, -1800, 0x7FFF};
  for (int i = 0; i < 5; ++i)
    record.SetLoudness(i, values[i]);
  QString text;
  EXPECT_TRUE(
      MetaDataSummaryText(Entry("bext", MakeBextData(record, {})), 48000, text, QStringLiteral("blue")));
  // Loudness is compared with a reference of -23 LUFS: -20.0 is 3 LU above it and -18.0 is 5 LU
  // above. Stored values are hundredths, so -2000 reads as -20.0.
  EXPECT_TRUE(text.contains(QLatin1String("Loudness</font>: -20.0 LUFS (reference + 3 LU)<br>")))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QLatin1String("Loudness range</font>: +7.5 LU<br>")));
  EXPECT_TRUE(text.contains(QLatin1String("Maximum true peak</font>: -1.5 dB<br>")));
  EXPECT_TRUE(
      text.contains(QLatin1String("Maximum momentary loudness</font>: -18.0 LUFS (reference + 5 LU)<br>")));
  // An unset value, 0x7FFF, gives no row at all.
  EXPECT_FALSE(text.contains(QLatin1String("short-term")));
}

namespace
{
// The warning callback is a plain function and cannot carry state, so the texts are collected
// here. A test has to clear the list before it uses it.
QStringList s_warnings;
void CatchWarning(TException const& exception, bool)
{
  s_warnings.append(QString::fromUtf16(exception.GetMessage()));
}
} // namespace

// A RIFF file cannot grow past 4 GiB: the pass leaves the chunks out and says so; RF64 files take them.
// A template's ID3 tag is merged into the new file's tag, the ReplayGain values are patched into the
// written file without moving a byte, and mutagen reads the tag of the Wave file.
TEST(MetaDataBlockTest, Id3TemplateMergesAndReplayGainIsPatchedInPlace)
{
  // The frame map has to keep several frames under one id: the block below has two TXXX frames,
  // and mutagen finds both at the end.
  auto tagOf = [](QList<QPair<QByteArray, QPair<QString, QString>>> const& frames)
  {
    TId3FrameMap map;
    for (auto const& frame : frames)
      map.insert(frame.first, BuildId3FrameBody(frame.first, frame.second.first, frame.second.second));
    return WriteId3v2Frames(map, {});
  };
  // The ReplayGain texts are placeholders of 10 characters each. They hold the room for the real
  // values, which are known only after the samples have been written.
  QByteArray block = MakeMetaDataChunk(tagOf({{"TIT2", {"", "Song"}},
                                              {"TXXX", {"REPLAYGAIN_TRACK_GAIN", "+000.00 dB"}},
                                              {"TXXX", {"REPLAYGAIN_TRACK_PEAK", "000.000000"}}}),
                                       "id3 ");
  QByteArray const templ =
      MakeMetaDataChunk(tagOf({{"TIT2", {"", "#Source# (live)"}}, {"TPE1", {"", "Artist"}}}), "id3 ");
  TWaveMetaDataTarget target;
  target.metaDataMode = 3;
  target.block = &block;
  TMetaDataChunkList header, other;
  // Merges the template into the block's tag and puts the tag into the header list, so it is
  // written together with the Wave file and not appended later.
  PrepareWaveMetaDataChunks(target, header, other, nullptr, false, templ);

  QTemporaryDir dir;
  QString const path = dir.filePath(QStringLiteral("tagged.wav"));
  TSamplePattern const pattern = MakePattern(0x8105, 2);
  WriteTestWave(path, pattern, TestSamples(0x8105, 2, 300), {}, {}, &header);
  int64_t const size = QFileInfo(path).size();
  TMetaDataWriteInfo write;
  write.chunks = &other;
  write.replayGainLoudness = -18.0f;
  write.maxTruePeak = -1.0f;
  TMetaDataOptions options;
  options.Set(TMetaDataOptions::EReplayGain, true);
  CompleteWaveMetaData(TFileName(path), write, pattern, options);
  // Patching in place must not change the length of the file, as nothing in it can be moved.
  EXPECT_EQ(QFileInfo(path).size(), size);

  QString const script = QStringLiteral(
      "import sys\nfrom mutagen.wave import WAVE\nt = WAVE(sys.argv[1]).tags\n"
      "print(t['TIT2'].text[0]); print(t['TPE1'].text[0])\n"
      "print(t['TXXX:REPLAYGAIN_TRACK_GAIN'].text[0]); print(t['TXXX:REPLAYGAIN_TRACK_PEAK'].text[0])\n");
  TToolRun const judge = RunTool(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path});
  EXPECT_EQ(judge.exitCode, 0) << judge.err.toStdString();
  // The title went through the #Source# rule and the artist was added. The numbers are -16.41 + 18
  // = 1.59 and 10^(-1/20), about 0.891251.
  EXPECT_EQ(judge.out, QByteArray("Song (live)\nArtist\n+1.59 dB\n0.891251\n"));
}

TEST(MetaDataBlockTest, PostWritePassNearFourGigabytes)
{
  QTemporaryDir dir;
  QString const path = dir.filePath(QStringLiteral("near4g.wav"));
  TMetaDataChunkList none;
  TWaveHeaderOptions options;
  options.riff64 = false;
  TWaveHeaderLayout layout;
  // With a header of 44 bytes the file ends 16 bytes below the largest 32-bit size. The iXML chunk
  // needs 8 + 64 = 72, so it cannot be added.
  uint64_t const dataSize = 0xFFFFFFFFull - 44 - 16;
  WriteWaveHeader(TFileName(path), none, MakePattern(0x2108, 1), int64_t(dataSize), options, layout);
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Resizing makes a sparse file, so the test needs hardly any disk space; where that is not
    // possible, it is skipped.
    if (!file.resize(layout.endOfData))
      GTEST_SKIP() << "this filesystem cannot hold a sparse file of 4 GiB";
  }
  int64_t const size = QFileInfo(path).size();
  TMetaDataChunkList chunks;
  chunks.Append(new Riff::Chunk(Riff::FourCC("iXML"), QByteArray(64, 'x')));
  TMetaDataWriteInfo write;
  write.chunks = &chunks;
  s_warnings.clear();
  SetWarnUserCallback(&CatchWarning);
  CompleteWaveMetaData(TFileName(path), write, MakePattern(0x2108, 1), TMetaDataOptions());
  // The callback is global, so it is taken back before the checks.
  SetWarnUserCallback(nullptr);
  EXPECT_EQ(QFileInfo(path).size(), size);
  EXPECT_EQ(s_warnings, QStringList{WaveFileTooLargeText()});
  QFile::remove(path);

  // The same chunks go after the samples of an RF64 file, whose ds64 size follows.
  QString const big = dir.filePath(QStringLiteral("rf64.wav"));
  TWaveHeaderOptions rf64;
  // The length is not known when this header is written, so FinishWaveHeader sets the sizes below,
  // once the file has been extended.
  rf64.lengthUnknown = true;
  WriteWaveHeader(TFileName(big), none, MakePattern(0x8105, 2), 0, rf64, layout);
  // Lies 400 bytes above 2^32, so neither this size nor that of the file fits into 32 bits.
  uint64_t const bigData = (uint64_t(1) << 32) + 400;
  {
    QFile file(big);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(layout.dataOffset + int64_t(bigData)));
  }
  {
    TFile file(TFileName(big), TFile::kReadWrite);
    ASSERT_TRUE(FinishWaveHeader(file, layout, bigData, 0, {}, true));
    file.Close();
  }
  CompleteWaveMetaData(TFileName(big), write, MakePattern(0x8105, 2), TMetaDataOptions());
  QFile head(big);
  ASSERT_TRUE(head.open(QIODevice::ReadOnly));
  QByteArray const bytes = head.read(28);
  EXPECT_EQ(bytes.left(4), QByteArray("RF64"));
  // In RF64 the real size is the first 64-bit value of the "ds64" chunk. It is at offset 20, after
  // "RF64", its size field, "WAVE" and the chunk's own header of 8 bytes.
  EXPECT_EQ(int64_t(Riff::ReadU64(bytes.constData() + 20)), QFileInfo(big).size() - 8);
  TWaveReadInfo read;
  ReadWaveInfo(TFileName(big), {}, read);
  EXPECT_EQ(FindMetaDataChunk(read.metaDataBlock, "iXML"), QByteArray(64, 'x'));
  QFile::remove(big);
}

TEST(MetaDataBlockTest, PreparedChunksFollowTheMetaDataMode)
{
  auto ids = [](TMetaDataChunkList const& list)
  {
    QList<QByteArray> result;
    for (Riff::Chunk const* chunk : list)
      result.append(Riff::IdText(chunk->id));
    return result;
  };
  QByteArray const ixml =
      "<BWFXML><TOLVARINE><ATTR_LIST><ATTR><NAME>ZIDProjectPath</NAME><VALUE>/p</VALUE></ATTR>"
      "\n</ATTR_LIST></TOLVARINE></BWFXML>";
  QByteArray const base = InfoBlock({{"INAM", "Name"}}) + Entry("id3 ", "ID3tag") +
                          Entry("cart", QByteArray(2048, '\0')) + Entry("iXML", ixml);
  // Gathers chunks as from a source file of type 3. Those for markers, sampler and cart must not
  // be passed on as they are; "abcd" is not known and has to stay.
  auto fill = [](TMetaDataChunkList& other)
  {
    other.m_fileType = 3;
    for (char const* id : {"cart", "cue ", "smpl", "inst", "r64m", "abcd"})
      other.Append(new Riff::Chunk(Riff::IdFromBytes(id), QByteArray("data")));
    other.Append(new Riff::Chunk(Riff::FourCC("LIST"), QByteArray("adtlxxxx")));
  };
  // Edits the text in place and tells whether it did, so only the INAM value "Name" is expanded.
  TInfoTextExpansion const expansion = [](QByteArray& text)
  {
    if (text != "Name")
      return false;
    text = "Expanded";
    return true;
  };

  QByteArray block = base;
  TMetaDataChunkList header, other;
  fill(other);
  PrepareWaveMetaDataChunks({3, 3, &block, {}}, header, other, &expansion, true, QByteArray());
  EXPECT_EQ(ids(header), QList<QByteArray>{"id3 "});
  // The gathered cart and "adtl" list are gone. The "LIST" here is the INFO list of the block, and
  // "cart" and "iXML" come from the block too.
  EXPECT_EQ(ids(other), (QList<QByteArray>{"abcd", "LIST", "cart", "iXML"}));
  // The block itself is changed, not only the chunks made from it.
  EXPECT_FALSE(FindMetaDataChunk(block, "iXML").contains("ZIDProjectPath"));
  QMap<QByteArray, QByteArray> info;
  // The data of a list chunk starts with its type, so the four bytes "INFO" are skipped before
  // parsing.
  ParseInfoList(QByteArray(reinterpret_cast<char const*>(other[1]->data), int(other[1]->size)).mid(4), info);
  EXPECT_EQ(info.value("INAM"), QByteArray("Expanded"));

  // Mode 1 writes nothing; a configuration of another file type drops what was gathered.
  for (TWaveMetaDataTarget target :
       {TWaveMetaDataTarget{3, 1, &block, {}}, TWaveMetaDataTarget{4, 3, &block, {}}})
  {
    TMetaDataChunkList h, o;
    fill(o);
    PrepareWaveMetaDataChunks(target, h, o, &expansion, true, QByteArray());
    EXPECT_TRUE(h.IsEmpty());
    EXPECT_TRUE(o.IsEmpty()) << target.fileType;
  }
}

TEST(MetaDataBlockTest, EditedChunksComeFirstAndTheEntryBlocksOtherEntriesFollowInOrder)
{
  // The state of the chunks when editing began. If the edited chunks equal it, the entry block
  // comes back byte for byte, in its old order.
  TEditedChunks const atOpen = {
      {"LIST", "INFO", "a"}, {"id3 ", {}, "i"}, {"axml", {}, "x"}, {"$mp$", {}, {}}};
  struct TCase
  {
    char const* name;
    QByteArray entry;
    TEditedChunks chunks;
    QByteArray expected;
  };
  QByteArray const adtl = Entry("LIST", "adtlxyz");
  // A changed kind is written at the front and its old entry dropped, while the others keep their
  // order. Only the spelling that was loaded is replaced: "ID3 " goes but "ID32" stays, unlike in
  // SetMetaDataChunk, where writing "id3 " also removes "ID32". Empty data drops the old entry and
  // writes nothing, as for the INFO list and "$mp$".
  TCase const cases[] = {{"unchanged chunks give the entry block",
                          Entry("chna", "c") + Entry("LIST", "INFOa"), atOpen,
                          Entry("chna", "c") + Entry("LIST", "INFOa")},
                         {"the loaded ID3 spelling is replaced, another one stays",
                          Entry("ID3 ", "old") + Entry("ID32", "other") + adtl,
                          {{"id3 ", {}, "new"}},
                          Entry("id3 ", "new") + Entry("ID32", "other") + adtl},
                         {"aXML read for want of axml is replaced",
                          Entry("aXML", "<a/>") + Entry("umid", "u"),
                          {{"axml", {}, "<b/>"}},
                          Entry("axml", "<b/>") + Entry("umid", "u")},
                         {"empty data removes the kind, unwritten kinds stay",
                          Entry("$mp$", "o") + Entry("iXML", "<i/>") + Entry("LIST", "INFOb"),
                          {{"LIST", "INFO", {}}, {"$mp$", {}, {}}},
                          Entry("iXML", "<i/>")}};
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AssembleEditedMetaData(c.chunks, atOpen, c.entry), c.expected);
  }
}
