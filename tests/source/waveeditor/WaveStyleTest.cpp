/*
 * Exercises TWaveStyle through tagged streams in memory: styles are written with WriteFields under
 * the group "sty", read back with ReadFields in the same mode and compared as whole objects. The
 * parameterised test does this for the tagged and the XML form. The others pin the defaults, how a
 * condition's text is split into words, the order of tags in the XML, and what a stream holding
 * just two fields does to a default style. The translator class serves only the last of these,
 * which needs it installed while the reading runs.
 */
#include "source/waveeditor/TWaveStyle.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "support/SoxWave.h"

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

namespace
{
QByteArray Written(TWaveStyle const& style, EStreamMode mode)
{
  TTaggedOutputStream out(mode, "Doc", EAutoDeleteItems);
  style.WriteFields(out, 0, "sty", 0);
  return out.GetAsByteArray();
}

class TRedTranslator : public QTranslator
{
public:
  QString translate(char const* context, char const* source, char const*, int) const override
  {
    // Only an empty or null context with exactly "Red" matches. For anything else the null string
    // returned below makes Qt go on to other translators and finally to the source text.
    if ((!context || !*context) && QByteArray(source) == "Red")
      return QStringLiteral("Rot");
    return QString();
  }
  // The base class counts as empty while no translation data is loaded; the answers here come from
  // code instead.
  bool isEmpty() const override { return false; }
};

class WaveStyleModes : public testing::TestWithParam<EStreamMode>
{
};
} // namespace

TEST(WaveStyle, Defaults)
{
  TWaveStyle const s;
  TWaveChannelStyle const lane;
  EXPECT_EQ(s.m_channels[0], lane);
  // The second channel mirrors the first: its background runs from the lane's bottom colour to its
  // top colour, while the wave colours stay the same.
  EXPECT_EQ(s.m_channels[1].m_backgroundTop, lane.m_backgroundBottom);
  EXPECT_EQ(s.m_channels[1].m_backgroundBottom, lane.m_backgroundTop);
  EXPECT_EQ(s.m_channels[1].m_wave, lane.m_wave);
  EXPECT_EQ(lane.m_backgroundTop.m_selected, QColor(0xac, 0xac, 0xcc));
  EXPECT_EQ(lane.m_axisFlags, 10);
  EXPECT_EQ(lane.m_halfAxisFlags, 6);
  EXPECT_EQ(s.m_npo, 66);
  EXPECT_EQ(s.m_cursorWidth, 2);
  EXPECT_EQ(s.m_clipNameBackground, QColor(Qt::transparent));
  EXPECT_EQ(s.m_markerLineColor, QColor(0xb4, 0, 0xb4, 100));
  EXPECT_EQ(s.m_editCursorColor, QColor(0xc8, 0, 0, 150));
  EXPECT_EQ(s.m_playCursorColor, QColor(0xff, 0x63, 0x47));
  EXPECT_EQ(s.m_levelRuler.mode, 1);
  EXPECT_EQ(s.m_condition.m_highestSampleRate, 192000);
}

TEST_P(WaveStyleModes, RoundTripKeepsEveryField)
{
  TWaveStyle style;
  style.m_name = QStringLiteral("Mine");
  style.m_npo = 17;
  style.m_channels[1].m_axisFlags = 0x7f04;
  style.m_channels[0].m_edge.m_selected = QColor(1, 2, 3, 4);
  style.m_condition.m_keywordText = QStringLiteral("take, mix;final");
  style.m_condition.m_useKeyword = true;
  style.m_timeRuler.mode = 1;
  style.m_levelRuler.tickColor = QColor(9, 8, 7);
  style.m_cursorWidth = 5;
  QByteArray const bytes = Written(style, GetParam());
  TTaggedInputStream in(GetParam(), bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  TWaveStyle read;
  // Neither the default 2 nor the written 5, so equality below shows that the stored width
  // replaced it.
  read.m_cursorWidth = 1;
  ASSERT_TRUE(read.ReadFields(in, 0, "sty", 0));
  EXPECT_EQ(read, style);
  // Only the text was set on the written style; the three words are derived from it, and matching
  // them ignores case.
  EXPECT_EQ(read.m_condition.m_keywordWords, QStringList({"take", "mix", "final"}));
  EXPECT_TRUE(read.m_condition.ContainsKeyword("My FINAL take"));
  TWaveStyle absent;
  // A group that is not in the stream gives false and leaves the defaults untouched.
  EXPECT_FALSE(absent.ReadFields(in, 0, "missing", 0));
  EXPECT_EQ(absent, TWaveStyle());
}

INSTANTIATE_TEST_SUITE_P(Modes, WaveStyleModes, testing::Values(ETaggedMode, EXmlMode));

// The condition's texts split at blanks, commas and semicolons; what lies between is trimmed and
// empty pieces drop out.
TEST(WaveStyle, ConditionWordsSplitAtBlanksCommasAndSemicolons)
{
  struct TCase
  {
    char const* text;
    QStringList words;
  };
  // A tab does not separate words, so "take\tone" stays whole, but at a piece's ends it is trimmed
  // like a line break: "\tx\n" gives "x".
  TCase const cases[] = {
      {"", {}},
      {" ,; ", {}},
      {"wav", {"wav"}},
      {"  a;;b , c ", {"a", "b", "c"}},
      {"take\tone,mix", {"take\tone", "mix"}},
      {"\tx\n;y", {"x", "y"}},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.text);
    TWaveStyleCondition condition;
    condition.m_extensionText = QString::fromLatin1(c.text);
    condition.m_keywordText = QString::fromLatin1(c.text);
    condition.UpdateWordLists();
    EXPECT_EQ(condition.m_extensionWords, c.words);
    EXPECT_EQ(condition.m_keywordWords, c.words);
  }
}

TEST(WaveStyle, XmlFormIsWellFormedAndInOrder)
{
  QByteArray const xml = Written(TWaveStyle(), EXmlMode);
  QTemporaryDir folder;
  QString const path = folder.filePath("style.xml");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(xml);
  file.close();
  EXPECT_TRUE(RunTool("xmllint", {"--noout", path}).Ok());
  int const bna = xml.indexOf("bna");
  int const bns = xml.indexOf("bns");
  ASSERT_GE(bna, 0);
  // A missing "bns" gives index -1 and fails here, because bna is known to be at least 0.
  EXPECT_LT(bna, bns);
  // The "con" group may be absent; the size of the XML then stands in for its position, so the
  // comparison still holds.
  EXPECT_LT(xml.indexOf("\"cha\""), xml.indexOf("\"con\"") < 0 ? xml.size() : xml.indexOf("\"con\""));
  EXPECT_LT(xml.indexOf("lru"), xml.indexOf("cml"));
}

TEST(WaveStyle, OnlyTheStoredFieldsChangeAndColourWordsTranslateOnce)
{
  TTaggedOutputStream out(ETaggedMode, "Doc", EAutoDeleteItems);
  {
    TTaggedOutputStream::TScopedGroup group(out, "sty", 0);
    out.SetValue(3, "cw");
    out.SetValue(QStringLiteral("Red Red red"), "na8");
  }
  QByteArray const bytes = out.GetAsByteArray();
  TRedTranslator translator;
  // Must be installed before ReadFields, since the colour word is translated while reading.
  QCoreApplication::installTranslator(&translator);
  TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  TWaveStyle read;
  ASSERT_TRUE(read.ReadFields(in, 0, "sty", 0));
  QCoreApplication::removeTranslator(&translator);
  EXPECT_EQ(read.m_cursorWidth, 3);
  // One "Red" is replaced; the second one and the lower-case "red" stay.
  EXPECT_EQ(read.m_name, QStringLiteral("Rot Red red"));
  TWaveStyle expected;
  expected.m_cursorWidth = 3;
  // Taken over from the result, so that the comparison is about the fields that were not stored.
  expected.m_name = read.m_name;
  EXPECT_EQ(read, expected);
}
