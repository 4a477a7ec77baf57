/*
 * Checks that a meta-data item becomes a rich text line when no variable map is passed, and a map
 * entry when one is. The variable codes tested first have the same @...@ form as the keys of that
 * map.
 */
#include "source/metadata/id3/MetaDataLines.h"

#include <gtest/gtest.h>

TEST(MetaDataLinesTest, VariableCodes)
{
  EXPECT_EQ(MetaDataVariableCode("Id3v1_", "Title"), QStringLiteral("@Id3v1_Title@"));
  // The array holds 7 bytes, but the code ends at the zero after TIT2, so "xx" stays out of the
  // key.
  EXPECT_EQ(MetaDataVariableCode("Id3v2_", QByteArray("TIT2\0xx", 7)), QStringLiteral("@Id3v2_TIT2@"));
  EXPECT_EQ(MetaDataVariableCode(nullptr, static_cast<char const*>(nullptr)), QStringLiteral("@@"));
  EXPECT_EQ(MetaDataVariableCode("Bwf_", QByteArray()), QStringLiteral("@Bwf_@"));
}

TEST(MetaDataLinesTest, LinesOrVariables)
{
  QString description = QStringLiteral("before");
  TMetaDataVariables variables;
  // A null value adds nothing, with or without a map.
  AddMetaDataLine(description, "Label", QString(), "blue", "@x@", &variables);
  AddMetaDataLine(description, "Label", QString(), "blue", "@x@", nullptr);
  EXPECT_EQ(description, QStringLiteral("before"));
  EXPECT_TRUE(variables.isEmpty());

  AddMetaDataLine(description, "Label", "a < b & c", "blue", "@x@", &variables);
  EXPECT_EQ(description, QStringLiteral("before"));
  EXPECT_EQ(variables.value("@x@"), QStringLiteral("a < b & c"));
  // A second value under the same key replaces the first.
  AddMetaDataLine(description, "Label", "later", "blue", "@x@", &variables);
  EXPECT_EQ(variables.value("@x@"), QStringLiteral("later"));

  // Only the rich text is escaped; the map above got the raw characters.
  AddMetaDataLine(description, "Label", "a < b & c\nd", "blue", "@x@", nullptr);
  EXPECT_EQ(description,
            QStringLiteral("before<font color=\"blue\">Label</font>: a &lt; b &amp; c<br>d<br>"));
}
