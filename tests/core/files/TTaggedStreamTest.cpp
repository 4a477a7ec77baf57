/*
 * Checks the tagged stream format from both sides: the writer's bytes against layouts built by
 * hand, and the reader against written, hand-made, byte-swapped and damaged input. A writer builds
 * a tree of groups and values below m_currentGroup, and GetAsByteArray closes it and returns the
 * bytes; a reader checks them and then looks tags up below its own m_currentGroup. Binary,
 * untagged and XML forms share this interface. Readers made over a byte array use it in place, so
 * the array must outlive them. Later tests add files, failed saves, and file names that survive a
 * move of their folder.
 */
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/files/TXmlTokenizer.h"
#include "support/FileBytes.h"

#include "core/files/TFile.h"
#include "core/runtime/MemoryAllocation.h"
#include "core/runtime/TException.h"
#include "core/runtime/TVector.h"
#include "core/text/TString.h"

#include "core/files/FileSizeLimit.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>
#include <zlib.h>

namespace
{
using Bytes = std::vector<unsigned char>;

// The checksum of the format is zlib's CRC-32: zlib itself judges what the writer stores.
uint32_t ReferenceCrc32(unsigned char const* p, size_t n)
{
  // The seed 0 starts a fresh checksum, so the result depends on these n bytes alone.
  return static_cast<uint32_t>(::crc32(0L, p, static_cast<uInt>(n)));
}

// Overwrites four existing bytes, low byte first: 0x01020304 becomes 04 03 02 01. The vector is
// not enlarged, so at + 4 must lie within it.
void Put32(Bytes& b, size_t at, uint32_t v)
{
  for (int i = 0; i < 4; ++i)
    b[at + static_cast<size_t>(i)] = static_cast<unsigned char>(v >> (8 * i));
}

// Fills in the CRC of bytes 12 to the end, as the writer does on closing.
Bytes WithCrc(Bytes b)
{
  // Needs at least 12 bytes, or the unsigned subtraction wraps around. The marker, the checksum
  // itself and the length lie before byte 12 and are not covered.
  Put32(b, 4, ReferenceCrc32(b.data() + 12, b.size() - 12));
  return b;
}

// Closes the stream for writing and copies its bytes. Calling it again gives the same bytes, but
// values have to be written before the first call.
Bytes Of(TTaggedOutputStream& out)
{
  QByteArray a = out.GetAsByteArray();
  return Bytes(a.begin(), a.end());
}

std::string Text(TTaggedOutputStream& out)
{
  QByteArray a = out.GetAsByteArray();
  return std::string(a.constData(), static_cast<size_t>(a.size()));
}

QString const kDamaged = "The file is damaged (or it is of the wrong format).";

// The small stream laid out by hand below, written through the API.
void WriteSmallStream(TTaggedOutputStream& out)
{
  out.SetValue(7, "ch");
  out.SetValue(true, "smv1");
  // MoveDown makes the new group current, so the old position is kept and put back; otherwise ofn
  // and z would land inside g2.
  int saved = out.m_currentGroup;
  out.MoveDown("g", 2);
  out.SetValue("ab", "t");
  out.m_currentGroup = saved;
  out.SetValue(u"", "ofn");
  out.SetBinary("", 0, "z");
}

// Root name "T"; root group at 16; values and the group g2 laid out as the format says.
Bytes const kSmallStream = WithCrc({
    'L', 'E', 0,   0,   0, 0,  0,  0, 148, 0,   0,   0, // marker, CRC, length
    'T', 0,   0,   0,                                   // root name, padding to 16
    0,   0,   0,   0,   0, 0,  20, 0, 0,   0,   0,   0,   44,  0,   0, 0,
    132, 0,   0,   0,                                                     // 16: Root, children 44..132
    'R', 'o', 'o', 't', 0, 0,  0,  0,                                     // 36: tag, padding to 44
    60,  0,   0,   0,   4, 12, 8,  0, 'c', 'h', 0,   0,   7,   0,   0, 0, // 44: int ch = 7
    76,  0,   0,   0,   1, 13, 8,  0, 's', 'm', 'v', '1', 0,   1,   0, 0, // 60: bool smv1, no padding
    116, 0,   0,   0,   0, 0,  20, 0, 16,  0,   0,   0,   100, 0,   0, 0,
    100, 0,   0,   0,                                                     // 76: group g2
    'g', '2', 0,   0,                                                     // 96
    0,   0,   0,   0,   3, 12, 8,  0, 't', 0,   0,   0,   'a', 'b', 0, 0, // 100: text t = "ab"
    132, 0,   0,   0,   2, 12, 8,  0, 'o', 'f', 'n', 0,   0,   0,   0, 0, // 116: empty UTF-16 ofn
    0,   0,   0,   0,   0, 16, 12, 0, 0,   0,   0,   0,   'z', 0,   0, 0, // 132: empty binary z
});

// The stream reads the caller's bytes in place and does not own them, so b has to live as long as
// the returned stream.
TTaggedInputStream ReadBytes(Bytes const& b, ECanException canThrow = ECanThrow,
                             EStreamMode mode = ETaggedMode)
{
  return TTaggedInputStream(mode, b.data(), static_cast<int>(b.size()), EVerifyChecksum, ENoAutoDelete,
                            canThrow);
}
} // namespace

// The stored checksum covers bytes 12 to the end; any change there shows.
TEST(TaggedStreamFormat, StoredChecksumIsZlibsCrc32OfTheBody)
{
  TTaggedOutputStream out(ETaggedMode, "Checked", EAutoDeleteItems);
  out.SetValue(123456, "num", 0);
  out.SetValue("some text", "txt", 0);
  Bytes const b = Of(out);
  ASSERT_GT(b.size(), 12u);
  uint32_t const stored = uint32_t(b[4]) | uint32_t(b[5]) << 8 | uint32_t(b[6]) << 16 | uint32_t(b[7]) << 24;
  EXPECT_EQ(stored, ReferenceCrc32(b.data() + 12, b.size() - 12));
  // A checksum started one byte later must differ, which fixes byte 12 as the first one covered.
  EXPECT_NE(stored, ReferenceCrc32(b.data() + 13, b.size() - 13));
}

TEST(TaggedStreamFormat, EmptyStreamHoldsHeaderRootNameAndRootGroup)
{
  // The 56 bytes are 12 of header, 16 for the root name padded to a multiple of 4, 20 for the root
  // group and 8 for its padded tag. With no children the child links stay 0.
  TTaggedOutputStream out(ETaggedMode, "GlobalObjects", EAutoDeleteItems);
  Bytes expected =
      WithCrc({'L', 'E', 0,   0,   0,   0,   0, 0, 56, 0, 0,   0,   'G', 'l', 'o', 'b', 'a', 'l', 'O',
               'b', 'j', 'e', 'c', 't', 's', 0, 0, 0,  0, 0,   0,   0,   0,   0,   20,  0,   0,   0,
               0,   0,   0,   0,   0,   0,   0, 0, 0,  0, 'R', 'o', 'o', 't', 0,   0,   0,   0});
  EXPECT_EQ(Of(out), expected);
  EXPECT_EQ(out.CloseWriting(), 56); // a second close keeps the stored size
}

TEST(TaggedStreamFormat, ValuesAndGroupsFollowTheNodeLayout)
{
  TTaggedOutputStream out(ETaggedMode, "T", EAutoDeleteItems);
  WriteSmallStream(out);
  EXPECT_EQ(Of(out), kSmallStream);
}

TEST(TaggedStreamFormat, LongValuesGetTheTwelveByteHeader)
{
  // 255 is the longest value whose length fits the one-byte field. From 256 on that field is 0 and
  // a 32-bit length follows, which moves tag and data back by 4 bytes.
  for (int length : {255, 256})
  {
    SCOPED_TRACE(length);
    TTaggedOutputStream out(ETaggedMode, "T", EAutoDeleteItems);
    std::string value(static_cast<size_t>(length), 'v');
    out.SetBinary(value.data(), length, "b");
    Bytes b = Of(out);
    // The first child starts at 44 for a one-letter root name: 12 header, 4 name, 20 root group, 8
    // for its tag.
    unsigned char const* node = b.data() + 44;
    if (length == 255)
    {
      EXPECT_EQ(node[4], 255);
      EXPECT_EQ(node[5], 12);
      EXPECT_EQ(node[6], 8);
    }
    else
    {
      EXPECT_EQ(node[4], 0);
      EXPECT_EQ(node[5], 16);
      EXPECT_EQ(node[6], 12);
      EXPECT_EQ(node[8] | node[9] << 8, 256);
    }
  }
}

TEST(TaggedStreamFormat, UntaggedFormHoldsRawValuesInOrder)
{
  TTaggedOutputStream out(EUntaggedMode, "U", EAutoDeleteItems);
  out.SetValue(5, "a");
  out.SetValue('c', "b");
  out.SetBinary("xy", 2, "c");
  out.SetValue("t", "d");
  // No tags are stored: 12 bytes of header, 2 of root name, 4 for the int, 1 for the char, 4 + 2
  // for the binary and 2 for the text make 27, padded to 28.
  Bytes expected = WithCrc(
      {'L', 'E', 0, 0, 0, 0, 0, 0, 28, 0, 0, 0, 'U', 0, 5, 0, 0, 0, 'c', 2, 0, 0, 0, 'x', 'y', 't', 0, 0});
  EXPECT_EQ(Of(out), expected);

  TTaggedInputStream in = ReadBytes(expected, ECanThrow, EUntaggedMode);
  // This form has no groups, so entering one of any name succeeds and leaves the read position
  // alone.
  EXPECT_TRUE(in.MoveDown("anything"));
  // The values must be asked for in the order they were written, because the tags cannot be
  // checked here.
  EXPECT_EQ(in.GetValue(0, "a"), 5);
  EXPECT_EQ(in.GetValue('0', "b"), 'c');
  // Asking for the size must not consume it: GetBinary still finds the length in front of the
  // bytes.
  EXPECT_EQ(in.GetBinarySize("c"), 2);
  EXPECT_EQ(in.GetBinary(QByteArray(), "c"), QByteArray("xy"));
  EXPECT_STREQ(in.GetValueA("", "d").c_str(), "t");
  // Without stored tags nothing can be looked up by name, so even a value that was written is not
  // found.
  EXPECT_FALSE(in.ExistKey("a", 0, 0));
}

TEST(TaggedStreamFormat, XmlFormHasOneLinePerValueAndCdataWhereNeeded)
{
  TTaggedOutputStream out(EXmlMode, "Doc:d", EAutoDeleteItems);
  int saved = out.m_currentGroup;
  out.MoveDown("Color:c", 0);
  out.SetValue(50, "R");
  out.m_currentGroup = saved;
  // Putting m_currentGroup back writes nothing by itself; this call writes the closing Color tag
  // before the next values.
  out.ExitXmlSection();
  out.SetValue("abc", "plain");
  out.SetValue("a<b", "lt");
  out.SetValue("a\tb", "tab");
  out.SetValue(u"\u00e9", "u");
  out.SetValue(-7, "it", 2);
  out.SetValue(true, "b");
  // The sequence that ends a CDATA section cannot stand inside one, so the text is split: the
  // first section holds "<]]" and the second ">x".
  out.SetValue("<]]>x", "c");
  out.SetBinary("abc", 3, "bin");
  EXPECT_EQ(Text(out), "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n"
                       "<Doc>\r\n"
                       "\t<Color>\r\n"
                       "\t\t<R>50</R>\r\n"
                       "\t</Color>\r\n"
                       "\t<plain>abc</plain>\r\n"
                       "\t<lt><![CDATA[a<b]]></lt>\r\n"
                       "\t<tab><![CDATA[a\tb]]></tab>\r\n"
                       "\t<u><![CDATA[\xc3\xa9]]></u>\r\n"
                       "\t<it-2>-7</it-2>\r\n"
                       "\t<b>1</b>\r\n"
                       "\t<c><![CDATA[<]]]]><![CDATA[>x]]></c>\r\n"
                       "\t<bin>YWJj</bin>\r\n"
                       "</Doc>\r\n");
}

TEST(TaggedStreamFormat, WriterReentersGroupsAndFollowsPaths)
{
  TTaggedOutputStream out(ETaggedMode, "T", EAutoDeleteItems);
  // Group positions are byte offsets in the stream, so they can be kept and compared as plain
  // ints.
  int root = out.m_currentGroup;
  out.MoveDown("x:a");
  int a = out.m_currentGroup;
  out.SetValue(1, "v1");
  out.m_currentGroup = root;
  out.MoveDown("a"); // "x:a" is stored as "a"
  EXPECT_EQ(out.m_currentGroup, a);
  // Added after the group was left and entered again, so a group's values need not be written in
  // one go; the reader finds v1 and v2 together.
  out.SetValue(2, "v2");
  out.m_currentGroup = root;
  // The index belongs to the last part of the path only: p, then q, then r with index 2.
  out.MoveDown("p/q/r", 2);
  out.SetValue(3, "deep");
  // A leading slash starts at the root, although the current group is three levels down.
  out.MoveDown("/a");
  EXPECT_EQ(out.m_currentGroup, a);

  QByteArray bytes = out.GetAsByteArray();
  TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  ASSERT_TRUE(in.MoveDown("a"));
  EXPECT_EQ(in.GetValue(0, "v1"), 1);
  EXPECT_EQ(in.GetValue(0, "v2"), 2);
  // An index is part of the stored tag, so r2 names the same group as r with index 2.
  EXPECT_TRUE(in.MoveDown("/p/q/r2"));
  EXPECT_EQ(in.GetValue(0, "deep"), 3);
  in.m_currentGroup = in.m_rootGroup;
  EXPECT_TRUE(in.MoveDown("p/q"));
  EXPECT_TRUE(in.MoveDown("r", 2));
}

TEST(TaggedStreamFormat, ScopedTagMakesOneLongValueNode)
{
  TTaggedOutputStream out(ETaggedMode, "T", EAutoDeleteItems);
  {
    // Nothing is written inside this scope, which gives a node of length 0; its end is at 60,
    // where the next node starts.
    TTaggedOutputStream::TScopedTag scope(out, "raw");
  }
  {
    TTaggedOutputStream::TScopedTag scope(out, "raw", 1);
    out.m_stream.WriteData("12345", 5);
  }
  Bytes b = Of(out);
  EXPECT_EQ(Bytes(b.begin() + 44, b.begin() + 60),
            Bytes({60, 0, 0, 0, 0, 16, 12, 0, 0, 0, 0, 0, 'r', 'a', 'w', 0}));
  // The length field gets its 5 when the scope ends. The long header is used even for so short a
  // value, and the tag raw1 with its NUL takes 8 bytes, so the data begins at 60 + 12 + 8 = 80.
  EXPECT_EQ(Bytes(b.begin() + 60, b.begin() + 81),
            Bytes({0, 0, 0, 0, 0, 20, 12, 0, 5, 0, 0, 0, 'r', 'a', 'w', '1', 0, 0, 0, 0, '1'}));

  QByteArray bytes = out.GetAsByteArray(); // read in place: kept alive while reading
  TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  int node = -1;
  // Besides returning the pointer, this sets the input position to the data, so ReadData below
  // reads the same five bytes.
  unsigned char const* data = in.MoveToDataStart("raw", 1, &node);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(node, 60);
  EXPECT_EQ(std::memcmp(data, "12345", 5), 0);
  char got[6] = {};
  in.m_input.ReadData(got, 5);
  EXPECT_STREQ(got, "12345");
  // A missing tag gives a null pointer and node 0, replacing the 60 left from the search before.
  EXPECT_EQ(in.MoveToDataStart("none", 0, &node), nullptr);
  EXPECT_EQ(node, 0);
}

// Every value kind read back as written, from the binary and from the XML form.
class TaggedRoundTrip : public testing::TestWithParam<EStreamMode>
{
};

TEST_P(TaggedRoundTrip, ReadsBackEveryValueKind)
{
  EStreamMode mode = GetParam();
  TTaggedOutputStream out(mode, "Kinds", EAutoDeleteItems);
  // Longer than 255, so that the binary form needs its long header.
  std::string longText(300, 'L');
  QUuid uuid = QUuid::createUuid();
  out.SetValue(true, "bo");
  out.SetValue('x', "ch");
  out.SetValue(static_cast<short>(-5), "sh");
  out.SetValue(123456, "in", 3);
  out.SetValue(-1234567890123LL, "ll");
  out.SetValue(1.5f, "fl");
  out.SetValue(-2.25e100, "db");
  // Holds the end marker of a CDATA section, so the XML reader has to join the split sections
  // again.
  out.SetValue("x]]>y<", "tx");
  out.SetValue(longText.c_str(), "lt");
  out.SetValue(u"wide \u20ac", "wd");
  out.SetValue(QString("q\u00fc"), "qs");
  out.SetValue(uuid, "id");
  out.SetBinary("\0\1\2", 3, "bn");
  int saved = out.m_currentGroup;
  out.MoveDown("grp", 1);
  // The same tag as the value above, but in another group: lookups must not cross from one group
  // into the other.
  out.SetValue(9, "in");
  out.m_currentGroup = saved;
  if (mode == EXmlMode)
    out.ExitXmlSection();
  out.SetValue(10, "after");

  QByteArray bytes = out.GetAsByteArray();
  TTaggedInputStream in(mode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  EXPECT_STREQ(in.m_rootName.c_str(), "Kinds");
  EXPECT_EQ(in.m_xmlSourced, mode == EXmlMode);
  EXPECT_EQ(in.GetValue(false, "bo"), true);
  EXPECT_EQ(in.GetValue('0', "ch"), 'x');
  EXPECT_EQ(in.GetValue(static_cast<short>(0), "sh"), -5);
  EXPECT_EQ(in.GetValue(0, "in", 3), 123456);
  // The index can be given apart or as part of the tag; this also holds for XML, where the element
  // is written as in-3.
  EXPECT_EQ(in.GetValue(0, "in3"), 123456);
  EXPECT_EQ(in.GetValue(0LL, "ll"), -1234567890123LL);
  EXPECT_EQ(in.GetValue(0.0f, "fl"), 1.5f);
  EXPECT_EQ(in.GetValue(0.0, "db"), -2.25e100);
  EXPECT_STREQ(in.GetValueA("", "tx").c_str(), "x]]>y<");
  EXPECT_STREQ(in.GetValueA("", "lt").c_str(), longText.c_str());
  EXPECT_EQ(std::u16string(in.GetValue(u"", "wd").c_str()), u"wide \u20ac");
  EXPECT_EQ(in.GetValue(QString(), "qs"), QString("q\u00fc"));
  EXPECT_EQ(in.GetValue(QUuid(), "id"), uuid);
  EXPECT_EQ(in.GetBinarySize("bn"), 3);
  // The explicit size keeps the bytes after the leading NUL in the comparison.
  EXPECT_EQ(in.GetBinary(QByteArray(), "bn"), QByteArray("\0\1\2", 3));
  EXPECT_EQ(in.GetValue(-1, "absent"), -1);
  EXPECT_STREQ(in.GetValueA("dflt", "absent").c_str(), "dflt");
  EXPECT_EQ(in.GetValue(-1, "after"), 10);

  int group = in.m_currentGroup;
  ASSERT_TRUE(in.MoveDown("grp", 1));
  EXPECT_EQ(in.GetValue(0, "in"), 9);
  in.m_currentGroup = group;
  // A group that is not there leaves the current group as it was, so a caller need not restore it
  // after a failure.
  EXPECT_FALSE(in.MoveDown("grp", 2));
  EXPECT_EQ(in.m_currentGroup, group);
}

INSTANTIATE_TEST_SUITE_P(BinaryAndXml, TaggedRoundTrip, testing::Values(ETaggedMode, EXmlMode));

TEST(TaggedInputStream, ReadsTheHandMadeStream)
{
  TTaggedInputStream in = ReadBytes(kSmallStream);
  EXPECT_STREQ(in.m_rootName.c_str(), "T");
  EXPECT_EQ(in.m_rootGroup, 16);
  EXPECT_EQ(in.GetValue(0, "ch"), 7);
  EXPECT_TRUE(in.GetValue(false, "smv1"));
  EXPECT_TRUE(in.ExistKey("g2", 0, 0));
  EXPECT_TRUE(in.ExistKey("g", 2, 0));
  // The default is not used here: a value that is present but empty reads as empty.
  EXPECT_EQ(in.GetValue(u"dflt", "ofn").GetLength(), 0);
  EXPECT_EQ(in.GetBinarySize("z"), 0);
  // A value shorter than the type asked for yields the default.
  EXPECT_EQ(in.GetValue(-1LL, "ch"), -1LL);
  ASSERT_TRUE(in.MoveDown("g", 2));
  EXPECT_STREQ(in.GetValueA("", "t").c_str(), "ab");
  in.MoveUp();
  EXPECT_EQ(in.m_currentGroup, 16);
}

TEST(TaggedInputStream, SearchResumesAfterTheLastHit)
{
  TTaggedOutputStream out(ETaggedMode, "T", EAutoDeleteItems);
  out.SetValue(1, "x");
  out.SetValue(2, "y");
  out.SetValue(3, "z");
  out.SetValue(4, "x");                    // a second node of one tag
  QByteArray bytes = out.GetAsByteArray(); // read in place: kept alive while reading
  TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  EXPECT_EQ(in.GetValue(0, "x"), 1);
  EXPECT_EQ(in.GetValue(0, "y"), 2);
  EXPECT_EQ(in.GetValue(0, "z"), 3);
  // With x, y, z, x in the group and the last hit on z, the search goes on to the second x and
  // gives 4, not 1.
  EXPECT_EQ(in.GetValue(0, "x"), 4); // found after the last hit
  EXPECT_EQ(in.GetValue(0, "y"), 2); // second pass from the first child
  // There is one y node only, so the cached node and the result of FindNode agree whichever of the
  // two is evaluated first.
  EXPECT_EQ(in.m_lastFoundNode, in.FindNode("y", 0, 0));
}

// Readers restore the search cache after each group, so in a group of many children every lookup
// starts afresh; the answers must stay those of the sibling walk, duplicates included.
TEST(TaggedInputStream, LargeGroupsAnswerAsSmallOnes)
{
  constexpr int kGroups = 300;
  TTaggedOutputStream out(ETaggedMode, "T", EAutoDeleteItems);
  int root = out.m_currentGroup;
  for (int i = 0; i < kGroups; ++i)
  {
    // True for 50, 150 and 250, which puts three values of one tag far apart among the groups.
    if (i % 100 == 50)
      out.SetValue(i, "dup");
    out.MoveDown("E", i);
    out.SetValue(i * 3, "v");
    out.m_currentGroup = root;
  }
  // E7 exists already, so w joins the v in it, and the count of groups stays 300.
  out.MoveDown("E", 7); // re-entered, not added
  out.SetValue(-7, "w");
  QByteArray bytes = out.GetAsByteArray();
  TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);

  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < kGroups; ++i)
    {
      // All three fields are saved: the current group alone would leave the search resuming from a
      // hit inside the group just read.
      int group = in.m_currentGroup;
      int lastNode = in.m_lastFoundNode;
      int lastGroup = in.m_lastFoundGroup;
      ASSERT_TRUE(in.MoveDown("E", i)) << i;
      EXPECT_EQ(in.GetValue(-1, "v"), i * 3);
      // Only the group entered twice has a w; the others must give the default and not a value of
      // a neighbour.
      EXPECT_EQ(in.GetValue(0, "w"), i == 7 ? -7 : 0);
      in.m_currentGroup = group;
      in.m_lastFoundNode = lastNode;
      in.m_lastFoundGroup = lastGroup;
    }
  // Duplicates: each search resumes after the last hit and wraps to the first.
  EXPECT_EQ(in.GetValue(0, "dup"), 50);
  EXPECT_EQ(in.GetValue(0, "dup"), 150);
  EXPECT_EQ(in.GetValue(0, "dup"), 250);
  EXPECT_EQ(in.GetValue(0, "dup"), 50);
  // Clearing the last hit starts the search at the first child again; without it the next answer
  // would be 150.
  in.m_lastFoundNode = 0;
  EXPECT_EQ(in.GetValue(0, "dup"), 50);
  EXPECT_FALSE(in.ExistKey("E", kGroups, 0));
}

TEST(TaggedInputStream, ForEachGroupVisitsGroupsOnly)
{
  TTaggedOutputStream out(ETaggedMode, "T", EAutoDeleteItems);
  int root = out.m_currentGroup;
  out.MoveDown("itm");
  out.SetValue(1, "v");
  out.m_currentGroup = root;
  out.SetValue(2, "cnt");
  out.MoveDown("itm", 1);
  out.SetValue(3, "v");
  QByteArray bytes = out.GetAsByteArray(); // read in place: kept alive while reading
  TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  struct Visit
  {
    // Copies the text, so the check after the walk does not depend on how long the pointer passed
    // to the callback stays valid.
    std::string tag;
    int ordinal;
    int value;
  };
  std::vector<Visit> visits;
  // The lambda captures nothing and so can serve as a plain function pointer; the vector's address
  // travels in the unsigned long instead, which is as wide as a pointer on 64-bit Linux.
  in.ForEachGroup(
      [](TTaggedInputStream* s, char const* tag, int ordinal, unsigned long user)
      {
        // The visited group is current during the callback, so v is read from that group; cnt is a
        // value and gets no visit.
        reinterpret_cast<std::vector<Visit>*>(user)->push_back({tag, ordinal, s->GetValue(0, "v")});
        return true;
      },
      reinterpret_cast<unsigned long>(&visits));
  ASSERT_EQ(visits.size(), 2u);
  EXPECT_EQ(visits[0].tag, "itm");
  EXPECT_EQ(visits[0].value, 1);
  EXPECT_EQ(visits[1].tag, "itm1");
  EXPECT_EQ(visits[1].ordinal, 1);
  EXPECT_EQ(visits[1].value, 3);
  EXPECT_EQ(in.m_currentGroup, in.m_rootGroup);
}

TEST(TaggedInputStream, EmptyStreamYieldsDefaults)
{
  TTaggedInputStream in(ETaggedMode, ECanThrow);
  // A stream without data counts as valid, unlike one whose bytes were rejected, but lookups in
  // both give the defaults.
  EXPECT_TRUE(in.IsValid());
  EXPECT_FALSE(in.MoveDown("a"));
  EXPECT_FALSE(in.ExistKey("a", 0, 0));
  EXPECT_EQ(in.GetBinarySize("a"), 0);
  EXPECT_EQ(in.GetValue(5, "a"), 5);
  EXPECT_STREQ(in.GetValueA("d", "a").c_str(), "d");
  EXPECT_EQ(in.MoveToDataStart("a", 0, nullptr), nullptr);
}

TEST(TaggedInputStream, ReadsByteSwappedStreamsWithoutTouchingTheCallersBytes)
{
  // The small stream with every number of the header and the node headers swapped.
  Bytes b = kSmallStream;
  auto swap32 = [&](size_t at)
  { std::reverse(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4); };
  b[0] = 'E';
  b[1] = 'L';
  // The length in the header and the 32-bit fields of the nodes. The one-byte length and offsets
  // inside a node have no byte order and stay as they are.
  for (size_t at : {8u, 16u, 24u, 28u, 32u, 44u, 60u, 76u, 84u, 88u, 92u, 100u, 116u, 132u, 140u})
    swap32(at);
  std::reverse(b.begin() + 56, b.begin() + 60); // the int value itself
  // Computed over the bytes after they were swapped, then stored swapped itself, so it has to come
  // last.
  Put32(b, 4, __builtin_bswap32(ReferenceCrc32(b.data() + 12, b.size() - 12)));
  // The reader normally works on the caller's bytes, so converting them must happen elsewhere; the
  // copy shows that b is left unchanged.
  Bytes copy = b;
  TTaggedInputStream in = ReadBytes(b);
  EXPECT_EQ(b, copy);
  EXPECT_EQ(in.GetValue(0, "ch"), 7);
  ASSERT_TRUE(in.MoveDown("g2"));
  EXPECT_STREQ(in.GetValueA("", "t").c_str(), "ab");
}

// Damaged streams, each with a correct CRC where the fault lies in the tree, so that only the
// structure checks can catch it.
TEST(TaggedInputStream, DamagedStreamsGiveTheDamagedMessageOnly)
{
  // Each case overwrites bytes of a fresh small stream at one offset. For example, 44 written into
  // the link at 60 makes the siblings run 44, 60, 44 and so on, which a plain walk would follow
  // for ever.
  struct Case
  {
    char const* what;
    size_t at;
    std::vector<unsigned char> bytes;
    bool fixCrc;
  } const cases[] = {
      {"child offset not on 4 bytes", 28, {46, 0, 0, 0}, true},
      {"child offset past the end", 28, {200, 0, 0, 0}, true},
      {"child offset huge", 28, {0, 0, 0, 0x80}, true},
      {"sibling loop back", 60, {44, 0, 0, 0}, true},
      {"sibling is itself", 44, {44, 0, 0, 0}, true},
      {"child shared with a sibling chain", 88, {116, 0, 0, 0}, true},
      {"child before its group", 88, {60, 0, 0, 0}, true},
      {"long length past the end", 140, {0xff, 0xff, 0xff, 0x7f}, true},
      {"data offset past the end", 132 + 5, {250}, true},
      {"short value past the end", 116 + 4, {200}, true},
      {"tag offset disagrees", 44 + 6, {12}, true},
      {"group tag offset disagrees", 76 + 6, {8}, true},
      {"tag without NUL before its data", 108, {'t', 't', 't', 't'}, true},
      {"group names another parent", 84, {0, 0, 0, 0}, true},
      {"root name without NUL", 12, {'T', 'T', 'T', 'T'}, true},
      {"length larger than the stream", 8, {149, 0, 0, 0}, true},
      {"length of 12", 8, {12, 0, 0, 0}, true},
      {"changed byte, CRC left", 70, {9}, false},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.what);
    Bytes b = kSmallStream;
    std::copy(c.bytes.begin(), c.bytes.end(), b.begin() + static_cast<long>(c.at));
    if (c.fixCrc)
    {
      // Taken from the patched bytes, because some cases change the length itself.
      uint32_t length = b[8] | b[9] << 8 | b[10] << 16 | static_cast<uint32_t>(b[11]) << 24;
      // A length of 149 or 12 is unusable as a range for the checksum, so the whole array is
      // covered then.
      size_t end = length > 12 && length <= b.size() ? length : b.size();
      Put32(b, 4, ReferenceCrc32(b.data() + 12, end - 12));
    }
    try
    {
      ReadBytes(b);
      ADD_FAILURE() << "no exception";
    }
    catch (TException const& e)
    {
      EXPECT_EQ(QString::fromUtf16(e.GetMessage()), kDamaged);
    }
    // The same bytes without exceptions: the stream exists but is invalid and empty, and its reads
    // give the defaults.
    TTaggedInputStream quiet = ReadBytes(b, ENoException);
    EXPECT_FALSE(quiet.IsValid());
    EXPECT_FALSE(quiet.HasData());
    EXPECT_EQ(quiet.GetValue(-1, "ch"), -1);
    EXPECT_FALSE(quiet.MoveDown("g2"));
  }

  // Nothing at all, a cut header, and a complete header with no root name after it.
  for (size_t size : {0u, 5u, 12u})
  {
    SCOPED_TRACE(size);
    Bytes shortStream(kSmallStream.begin(), kSmallStream.begin() + static_cast<long>(size));
    EXPECT_THROW(ReadBytes(shortStream), TException);
  }
  EXPECT_THROW(
      TTaggedInputStream(EXmlMode, QByteArray("no element here"), EVerifyChecksum, ENoAutoDelete, ECanThrow),
      TException);
}

TEST(TaggedInputStream, ChecksumCanBeLeftOut)
{
  Bytes b = kSmallStream;
  b[56] = 8; // the value of ch, CRC not updated
  // The twin of the changed-byte case above: without the check the altered value is simply read.
  TTaggedInputStream in(ETaggedMode, b.data(), static_cast<int>(b.size()), ENoChecksum, ENoAutoDelete,
                        ECanThrow);
  EXPECT_EQ(in.GetValue(0, "ch"), 8);
}

TEST(XmlConversion, BuildsGroupsAndTextValues)
{
  char const* head = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n";
  // Describes one search: the groups to enter from the root, then a tag and index, and the text
  // expected there.
  struct Lookup
  {
    std::vector<std::string> path;
    std::string tag;
    int index;
    char const* text; // null: absent
  };
  // The documents show the rules of the conversion: an empty element is absent, itm-1 becomes itm1
  // while the dash in Mid-Side stays, line breaks and tabs inside a text are dropped, stray angle
  // brackets remain text, and neighbouring CDATA sections are joined.
  struct Doc
  {
    std::string xml;
    std::vector<Lookup> lookups;
  } const docs[] = {
      {"<A><b>1</b><c><d>x</d></c></A>", {{{}, "b", 0, "1"}, {{"c"}, "d", 0, "x"}, {{}, "d", 0, nullptr}}},
      {"<A><g><a>1</a><b></b></g><h>2</h></A>",
       {{{"g"}, "a", 0, "1"}, {{"g"}, "b", 0, nullptr}, {{}, "h", 0, "2"}, {{"g"}, "h", 0, nullptr}}},
      {"<A><itm>1</itm><itm-1>2</itm-1></A>",
       {{{}, "itm", 0, "1"}, {{}, "itm1", 0, "2"}, {{}, "itm", 1, "2"}}},
      {"<A><Mid-Side>m</Mid-Side></A>", {{{}, "Mid-Side", 0, "m"}, {{}, "Mid", 0, nullptr}}},
      {"<A><t><![CDATA[a<b>c]]></t></A>", {{{}, "t", 0, "a<b>c"}}},
      {"<A><t>line1\r\n\tline2</t></A>", {{{}, "t", 0, "line1line2"}}},
      {"<A><t>a>b</t><u>c</u></A>", {{{}, "t", 0, "a>b"}, {{}, "u", 0, "c"}}},
      {"<A><t>x<y</t></A>", {{{}, "t", 0, "x<y"}}},
      {"<A><t><![CDATA[1]]]]><![CDATA[>2]]></t></A>", {{{}, "t", 0, "1]]>2"}}},
  };
  for (Doc const& doc : docs)
  {
    SCOPED_TRACE(doc.xml);
    std::string text = head + doc.xml;
    TTaggedInputStream in(EXmlMode, QByteArray(text.c_str()), EVerifyChecksum, ENoAutoDelete, ECanThrow);
    EXPECT_STREQ(in.m_rootName.c_str(), "A");
    for (Lookup const& l : doc.lookups)
    {
      SCOPED_TRACE(l.tag);
      // The searches of one document are independent, so each starts from the root again.
      in.m_currentGroup = in.m_rootGroup;
      bool found = true;
      // The && stops entering groups after the first one that is missing, so a later name is not
      // tried in the wrong place.
      for (std::string const& g : l.path)
        found = found && in.MoveDown(g.c_str());
      found = found && in.ExistKey(l.tag.c_str(), l.index, 0);
      EXPECT_EQ(found, l.text != nullptr);
      if (l.text && found)
      {
        EXPECT_STREQ(in.GetValueA("", l.tag.c_str(), l.index).c_str(), l.text);
      }
    }
  }
}

TEST(XmlConversion, KeysWithDashesComeBackInBothForms)
{
  struct TKey
  {
    char const* tag;
    int index;
    int value;
  };
  // XML marks an index by a dash and digits, so tags that contain or end in a dash, or already end
  // in such digits, are the ones that could be misread.
  TKey const keys[] = {{"Average-PreRoll", 0, 1500},
                       {"Long-PostRoll", 0, 20000},
                       {"Riff-64", 0, 64},
                       {"Riff-64", 3, 65},
                       {"Range-", 2, 7},
                       {"itm", 4, 9},
                       {"a-b-c", 0, 11},
                       {"-", 0, 12}};
  for (EStreamMode const mode : {ETaggedMode, EXmlMode})
  {
    TTaggedOutputStream out(mode, "T", EAutoDeleteItems);
    {
      TTaggedOutputStream::TScopedGroup const group(out, "G");
      for (TKey const& key : keys)
        out.SetValue(key.value, key.tag, key.index);
    }
    QByteArray const bytes = out.GetAsByteArray();
    TTaggedInputStream in(mode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
    TTaggedInputStream::TScopedGroup const group(in, "G");
    for (TKey const& key : keys)
      EXPECT_EQ(key.value, in.GetValue(-1, key.tag, key.index)) << mode << " " << key.tag << " " << key.index;
    // "Riff-64" of index 0 is not "Riff" of index 64.
    EXPECT_EQ(-1, in.GetValue(-1, "Riff", 64)) << mode;
  }
  // The tag itself ends like an index, so index 0 is written out to keep 64 in the name. A tag
  // whose dash is followed by letters needs no such addition.
  EXPECT_STREQ("Riff-64-0", GetXmlWriteTag("Riff-64", 0).c_str());
  EXPECT_STREQ("Average-PreRoll", GetXmlWriteTag("Average-PreRoll", 0).c_str());
}

TEST(XmlConversion, NumbersComeBackFromTheirTexts)
{
  QByteArray xml("<?xml version=\"1.0\" encoding=\"utf-8\" ?><A><s>-5</s><f>AACAPw==</f><R>7</R></A>");
  TTaggedInputStream in(EXmlMode, xml, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  // Whole numbers are stored as decimal text, floats as the base64 of their four bytes, so the
  // reader picks the conversion by the type asked for.
  EXPECT_EQ(in.GetValue(static_cast<short>(0), "s"), -5);
  EXPECT_EQ(in.GetValue(0.0f, "f"), 1.0f);
  EXPECT_EQ(in.GetValue(0, "R:rr"), 7); // converted streams look up the part before ":"
  EXPECT_STREQ(in.GetFormattedTag("R:rr").c_str(), "R");
}

TEST(TaggedInputStream, CompatibilityReadsPreferThePresentTag)
{
  TTaggedOutputStream out(ETaggedMode, "T", EAutoDeleteItems);
  out.SetValue(u"new", "nw");
  out.SetValue("caf\xe9", "old");
  QByteArray bytes = out.GetAsByteArray(); // read in place: kept alive while reading
  TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  bool usedOld = true;
  // nw8 is absent, so the older tag is used, and its single byte E9 is turned into the character
  // that takes two bytes in UTF-8.
  EXPECT_EQ(in.GetStringCompat(QString("d"), "nw8", "old", 0, &usedOld), QString::fromUtf8("caf\xc3\xa9"));
  EXPECT_TRUE(usedOld);
  // Both tags exist here, and the first one wins.
  EXPECT_EQ(std::u16string(in.GetValue(u"d", "nw", "old", 0).c_str()), u"new");
  // With neither tag present this form gives an empty text and not the default d.
  EXPECT_EQ(in.GetValue(u"d", "none", "none2", 0).GetLength(), 0);
}

TEST(XmlConversion, TagNamesAndBase64Readers)
{
  EXPECT_STREQ(GetXmlWriteTag("RangeInSource:rs6", 2).c_str(), "RangeInSource-2");
  EXPECT_STREQ(GetXmlWriteTag("itm", 0).c_str(), "itm");
  EXPECT_STREQ(GetXmlReadTag("rs6").c_str(), "rs6");
  EXPECT_STREQ(GetXmlReadTag("RangeInSource:rs6").c_str(), "RangeInSource");

  TVector<TString<char>> texts;
  texts.Append(TString<char>("AAAAAAAA8D8=")); // 1.0
  double d = -1;
  ReadXML(texts, 0, &d);
  EXPECT_EQ(d, 1.0);
  // An index past the end sets the value to 0 and does not leave the 1.0 from the call before.
  ReadXML(texts, 1, &d);
  EXPECT_EQ(d, 0.0);

  char const text[] = "YWJj\0YWJjZA==";
  // The size includes the final NUL, which ends the second text as the inner NUL ends the first.
  TInputMemoryStream in(text, sizeof text, ELittleEndian);
  unsigned char four[4] = {9, 9, 9, 9};
  // A text of the wrong length clears all four bytes instead of filling three, and it is still
  // consumed, so the next call reads the second text.
  ReadBinaryXML(in, four, 4); // "abc": 3 bytes where 4 are asked
  EXPECT_EQ(Bytes(four, four + 4), Bytes(4, 0));
  ReadBinaryXML(in, four, 4);
  EXPECT_EQ(Bytes(four, four + 4), Bytes({'a', 'b', 'c', 'd'}));
}

// --- Files ------------------------------------------------------------------------------------

namespace
{
class TaggedStreamFileTest : public testing::Test
{
protected:
  TFileName Name(char const* title) const { return TFileName(m_dir.filePath(title)); }
  static void WriteFile(TFileName const& name, QByteArray const& bytes)
  {
    QFile file(name.qString());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  }
  static QByteArray ReadFile(TFileName const& name) { return ReadAllOrMissing(name.qString()); }
  // Hidden files are listed too, so a temporary file left by a failed save would show up.
  QStringList Entries() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden); }
  static QString Message(TException const& e) { return QString::fromUtf16(e.GetMessage()); }

  QTemporaryDir m_dir;
};

void WriteDocument(TTaggedOutputStream& out)
{
  out.SetValue(42, "n");
  // The group stays open to the end of the function, so t lies inside g while n lies in the root.
  TTaggedOutputStream::TScopedGroup group(out, "g");
  out.SetValue("text", "t");
}
} // namespace

TEST_F(TaggedStreamFileTest, FilesReadBackInTheFormTheyHoldWhateverTheModeAsked)
{
  // The mode asked for is only a wish: the content decides, and m_xmlSourced tells which form was
  // found.
  struct Case
  {
    char const* what;
    EStreamMode written;
    bool byteOrderMark;
    EStreamMode asked;
    bool xml;
  } const cases[] = {
      {"binary", ETaggedMode, false, ETaggedMode, false},
      {"XML asked as binary", EXmlMode, false, ETaggedMode, true},
      {"XML after a byte-order mark", EXmlMode, true, ETaggedMode, true},
      {"XML asked as untagged", EXmlMode, false, EUntaggedMode, true},
      {"XML asked as XML", EXmlMode, true, EXmlMode, true},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.what);
    TFileName const name = Name("sub/doc.dat");
    TTaggedOutputStream out(c.written, "Doc", name, EAutoDeleteItems);
    EXPECT_EQ(out.GetFileName().qString(), name.qString());
    WriteDocument(out);
    ASSERT_TRUE(out.SaveAs(name, true, false, false));
    // Compared before the byte-order mark is added, because the file is then written again with
    // three more bytes in front.
    EXPECT_EQ(ReadFile(name), out.GetAsByteArray());
    if (c.byteOrderMark)
      WriteFile(name, "\xEF\xBB\xBF" + out.GetAsByteArray());

    TTaggedInputStream in(c.asked, name, EAutoDeleteItems, ECanThrow);
    EXPECT_STREQ(in.m_rootName.c_str(), "Doc");
    EXPECT_EQ(in.m_xmlSourced, c.xml);
    EXPECT_EQ(in.GetValue(0, "n"), 42);
    ASSERT_TRUE(in.MoveDown("g"));
    EXPECT_STREQ(in.GetValueA("", "t").c_str(), "text");
  }
}

TEST_F(TaggedStreamFileTest, DamagedFilesNameThemselvesAndMissingOnesThrowTheOpenError)
{
  TTaggedOutputStream out(ETaggedMode, "Doc", EAutoDeleteItems);
  WriteDocument(out);
  QByteArray changed = out.GetAsByteArray();
  // The last byte belongs to the part covered by the checksum, so changing it alone is enough to
  // have the file refused.
  changed[changed.size() - 1] = 'x';
  struct Case
  {
    char const* what;
    QByteArray bytes;
  } const cases[] = {
      {"changed byte", changed},
      {"too short", "LE"},
      {"XML without an element", "<?xml version=\"1.0\" ?>"},
      {"empty", ""},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.what);
    TFileName const name = Name("bad.dat");
    WriteFile(name, c.bytes);
    try
    {
      TTaggedInputStream in(ETaggedMode, name, EAutoDeleteItems, ECanThrow);
      ADD_FAILURE() << "no exception";
    }
    catch (TException const& e)
    {
      // A stream read from a file adds a blank line and the file's name to the message that bytes
      // in memory give.
      EXPECT_EQ(Message(e), kDamaged + "\n\n" + name.qString());
    }
    // ENoException covers damaged content, which leaves an invalid stream that yields defaults.
    TTaggedInputStream quiet(ETaggedMode, name, EAutoDeleteItems, ENoException);
    EXPECT_FALSE(quiet.IsValid());
    EXPECT_EQ(quiet.GetValue(-1, "n"), -1);
  }
  try
  {
    // A file that cannot be opened throws even with ENoException, so callers that pass it still
    // have to expect an exception.
    TTaggedInputStream in(ETaggedMode, Name("missing.dat"), EAutoDeleteItems, ENoException);
    ADD_FAILURE() << "no exception";
  }
  catch (TException const& e)
  {
    EXPECT_TRUE(Message(e).contains("could not be opened")) << Message(e).toStdString();
  }
}

TEST_F(TaggedStreamFileTest, FailedSaveAsLeavesTheOldFileAndTheStreamForAnotherTry)
{
  TFileName const name = Name("General.dat");
  WriteFile(name, "the settings of yesterday");
  TTaggedOutputStream out(ETaggedMode, "GlobalObjects", EAutoDeleteItems);
  std::string const big(100000, 'v');
  out.SetBinary(big.data(), static_cast<int>(big.size()), "blob");
  // Starts as true, so the false checked below can only come from SaveAs.
  bool saved = true;
  {
    // The stream needs more than 100000 bytes, so writing breaks off at 4096; the limit ends with
    // this block, and the later save can succeed.
    TFileSizeLimit const limit(4096);
    ASSERT_TRUE(limit.IsActive());
    saved = out.SaveAs(name, false, false, false);
  }
  EXPECT_FALSE(saved);
  EXPECT_EQ(ReadFile(name), QByteArray("the settings of yesterday"));
  EXPECT_EQ(Entries(), QStringList{"General.dat"});
  // A folder that cannot be made: false as well.
  EXPECT_FALSE(out.SaveAs(TFileName(name.qString() + "/inside.dat"), false, false, false));

  QDateTime const past(QDate(2001, 2, 3), QTime(4, 5, 6));
  ASSERT_TRUE(TFile::SetDateTime(name, nullptr, nullptr, &past));
  // The failed attempts have not used up the stream. With the last argument true the content is
  // replaced while the file keeps the modification time set above.
  ASSERT_TRUE(out.SaveAs(name, false, false, true));
  EXPECT_EQ(ReadFile(name), out.GetAsByteArray());
  EXPECT_EQ(TFile::GetModifDateTime(name), past);
  TTaggedInputStream in(ETaggedMode, name, EAutoDeleteItems, ECanThrow);
  EXPECT_EQ(in.GetBinarySize("blob"), static_cast<int>(big.size()));
}

TEST_F(TaggedStreamFileTest, WithoutAutoDeleteTheLoadedBytesOutliveTheStream)
{
  TFileName const name = Name("doc.dat");
  TTaggedOutputStream out(ETaggedMode, "Doc", EAutoDeleteItems);
  WriteDocument(out);
  ASSERT_TRUE(out.SaveAs(name, false, false, false));
  unsigned char* bytes = nullptr;
  {
    TTaggedInputStream in(ETaggedMode, name, ENoAutoDelete, ECanThrow);
    EXPECT_EQ(in.GetValue(0, "n"), 42);
    // Taken while the stream still exists. With ENoAutoDelete its destructor leaves the buffer
    // alone, and the caller has to release it.
    bytes = in.m_input.m_start;
  }
  // Three bytes are compared, the marker LE and the NUL behind it.
  EXPECT_EQ(std::memcmp(bytes, "LE", 3), 0);
  free_ex(bytes);
  TTaggedInputStream freed(ETaggedMode, name, ENoAutoDelete, ECanThrow);
  // The other way to release a buffer that is not deleted automatically: the stream frees it on
  // request and is empty afterwards.
  freed.FreeMemory();
  EXPECT_FALSE(freed.HasData());
}

// --- Movable names ----------------------------------------------------------------------------

namespace
{
class MoveableNameTest : public TaggedStreamFileTest
{
protected:
  QString Path(char const* relative) const { return m_dir.filePath(relative); }
  // Creates the folders above the file first. The files have to exist, since a relative name is
  // accepted only when something is found at its place.
  void Touch(char const* relative) const
  {
    QString const path = Path(relative);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    WriteFile(TFileName(path), "x");
  }
};
} // namespace

TEST_F(MoveableNameTest, NamesRoundTripWithAndWithoutBase)
{
  Touch("doc/audio/take.wav");
  TFileName const base(Path("doc"));
  TFileName const file(Path("doc/audio/take.wav"));
  TFileName const folder(Path("doc/audio"));
  for (EStreamMode mode : {ETaggedMode, EXmlMode})
  {
    SCOPED_TRACE(mode);
    TTaggedOutputStream out(mode, "Doc", EAutoDeleteItems);
    // Four entries: index 0 is stored without a base and index 1 with one, for a file and for a
    // folder.
    out.SetMoveableFileName(file, nullptr, "file");
    out.SetMoveableFileName(file, &base, "file", 1);
    out.SetMoveablePath(folder, nullptr, "path");
    out.SetMoveablePath(folder, &base, "path", 1);
    // Written last to show that the name entries leave the writer in the group where they found
    // it.
    out.SetValue(7, "after");

    QByteArray const bytes = out.GetAsByteArray();
    TTaggedInputStream in(mode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
    int const root = in.m_currentGroup;
    EXPECT_EQ(in.GetMoveableFileName(nullptr, "file").qString(), file.qString());
    EXPECT_EQ(in.GetMoveableFileName(&base, "file").qString(), file.qString());
    EXPECT_EQ(in.GetMoveableFileName(&base, "file", 1).qString(), file.qString());
    // A folder is looked up together with the name of a file expected in it, here take.wav.
    EXPECT_EQ(in.GetMoveablePath(nullptr, "take.wav", "path").qString(), folder.qString());
    EXPECT_EQ(in.GetMoveablePath(&base, "take.wav", "path", 1).qString(), folder.qString());
    EXPECT_TRUE(in.GetMoveableFileName(&base, "absent").IsEmpty());
    EXPECT_TRUE(in.GetMoveablePath(&base, "take.wav", "absent").IsEmpty());
    // Each name is stored as a group of its own, so the calls enter groups; found or absent, they
    // must return to the one they came from.
    EXPECT_EQ(in.m_currentGroup, root);
    EXPECT_EQ(in.GetValue(0, "after"), 7);

    // The stored texts: without a base the relative file name is empty and the relative folder absent.
    struct Stored
    {
      char const* group;
      int index;
      char const* tag;
      bool present;
      char16_t const* text;
    } const stored[] = {
        {"file", 0, "rfn", true, u""},          {"file", 1, "rfn", true, u"audio/take.wav"},
        {"file", 1, "afn", true, file.c_str()}, {"path", 0, "rpa", false, u""},
        {"path", 1, "rpa", true, u"audio"},     {"path", 1, "apa", true, folder.c_str()},
    };
    for (Stored const& s : stored)
    {
      SCOPED_TRACE(s.tag);
      TTaggedInputStream::TScopedGroup group(in, s.group, s.index);
      ASSERT_TRUE(group.Exists());
      // The XML form keeps no empty values.
      EXPECT_EQ(in.ExistKey(s.tag, 0, 0), s.present && (mode == ETaggedMode || s.text[0] != 0));
      // Where the value is absent, the empty default equals the expected text, so this check holds
      // in both forms.
      EXPECT_EQ(std::u16string(in.GetValue(u"", s.tag).c_str()), std::u16string(s.text));
    }
  }
}

// A document tree that moved is found again through the relative names; where the relative name
// leads nowhere, the stored absolute one is given.
TEST_F(MoveableNameTest, MovedTreeIsFoundAndMissingRelativeNamesFallBack)
{
  Touch("old/doc/audio/take.wav");
  Touch("old/side/beside.wav");
  TFileName const oldBase(Path("old/doc"));
  TTaggedOutputStream out(ETaggedMode, "Doc", EAutoDeleteItems);
  out.SetMoveableFileName(TFileName(Path("old/doc/audio/take.wav")), &oldBase, "inside");
  // Lies beside the base and not below it, so its relative name has to lead upwards first.
  out.SetMoveableFileName(TFileName(Path("old/side/beside.wav")), &oldBase, "beside");
  out.SetMoveableFileName(TFileName(Path("old/doc/audio")), &oldBase, "folderAsFile");
  out.SetMoveablePath(TFileName(Path("old/doc/audio")), &oldBase, "folder");
  out.SetMoveablePath(TFileName(Path("old/side")), &oldBase, "sideFolder");
  out.SetMoveablePath(TFileName("/elsewhere/audio"), &oldBase, "far");
  QByteArray const bytes = out.GetAsByteArray();
  // From here on the stored absolute names lead nowhere, so a result under new can only come from
  // a relative name.
  ASSERT_TRUE(QDir(m_dir.path()).rename("old", "new"));

  TFileName const newBase(Path("new/doc"));
  TFileName const emptyBase;
  // The relative name is joined to the base and tried first: new/doc with audio/take.wav exists
  // and is returned. With the base old/doc nothing is there any more, and the stored absolute name
  // comes back even though it does not exist either.
  struct Case
  {
    char const* tag;
    TFileName const* base;
    bool path;
    // The file that must exist in the folder for the relative place to be accepted; it is used for
    // folders only.
    char const* probe;
    QString expected;
  } const cases[] = {
      {"inside", &newBase, false, "", Path("new/doc/audio/take.wav")},
      {"beside", &newBase, false, "", Path("new/side/beside.wav")},
      {"folder", &newBase, true, "take.wav", Path("new/doc/audio")},
      {"sideFolder", &newBase, true, "beside.wav", Path("new/side")},
      // Falling back: nothing at the relative place, a folder where a file is wanted, a probe that is
      // not there, no probe, no base, and a folder on another top level that has no relative form.
      {"inside", &oldBase, false, "", Path("old/doc/audio/take.wav")},
      {"folderAsFile", &newBase, false, "", Path("old/doc/audio")},
      {"folder", &newBase, true, "missing.wav", Path("old/doc/audio")},
      {"folder", &newBase, true, "", Path("old/doc/audio")},
      {"folder", &emptyBase, true, "take.wav", Path("old/doc/audio")},
      {"inside", nullptr, false, "", Path("old/doc/audio/take.wav")},
      {"far", &newBase, true, "take.wav", "/elsewhere/audio"},
  };
  // One reader serves all the cases, so each lookup also depends on the one before it having
  // returned to the root group.
  TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  for (Case const& c : cases)
  {
    SCOPED_TRACE(std::string(c.tag) + " " + c.probe);
    TFileName const found =
        c.path ? in.GetMoveablePath(c.base, c.probe, c.tag) : in.GetMoveableFileName(c.base, c.tag);
    EXPECT_EQ(found.qString(), c.expected);
  }
}
