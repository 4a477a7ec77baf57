/*
 * Writes a colour into a tagged or XML stream in memory and restores it over another colour. Both
 * helpers use the tag "col" by default, and a restore finds its section by that tag. Each case
 * runs in both stream modes, because the result must not depend on the format.
 */
#include "platform/ambrel/ColorState.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

#include <gtest/gtest.h>

namespace
{
QByteArray Written(EStreamMode mode, QColor const& color)
{
  TTaggedOutputStream out(mode, "Root", EAutoDeleteItems);
  WriteState(color, out, "col");
  return out.GetAsByteArray();
}

// The current colour comes in by value: the restore overwrites this copy, or leaves it as it was
// when the tag is missing.
QColor ReadBack(EStreamMode mode, QByteArray const& bytes, QColor current, char const* tag = "col")
{
  TTaggedInputStream in(mode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
  RestoreState(current, in, tag);
  return current;
}
} // namespace

TEST(ColorStateTest, ColoursReadBackAsStored)
{
  QColor const hsv = QColor::fromHsv(200, 120, 90, 40);
  struct Case
  {
    char const* what;
    QColor stored;
    // Differs from the stored colour in every row, so a restore that did nothing would fail.
    QColor current;
    QColor expected;
  } const cases[] = {
      {"opaque RGB", QColor(10, 20, 30), Qt::white, QColor(10, 20, 30)},
      {"alpha kept", QColor(1, 2, 3, 4), Qt::white, QColor(1, 2, 3, 4)},
      {"another model reads as RGB", hsv, Qt::white, QColor::fromRgba64(hsv.rgba64())},
      {"invalid over a valid colour", QColor(), Qt::white, QColor()},
      {"valid over an invalid colour", QColor(5, 6, 7), QColor(), QColor(5, 6, 7)},
  };
  for (EStreamMode mode : {ETaggedMode, EXmlMode})
    for (Case const& c : cases)
    {
      SCOPED_TRACE(::testing::Message() << c.what << (mode == EXmlMode ? " (XML)" : " (tagged)"));
      QColor const read = ReadBack(mode, Written(mode, c.stored), c.current);
      EXPECT_EQ(read.isValid(), c.expected.isValid());
      // Equality holds only between colours of one model: RGB.
      if (c.expected.isValid())
      {
        EXPECT_EQ(read, QColor::fromRgba64(c.expected.rgba64()));
      }
    }
}

TEST(ColorStateTest, AbsentSectionKeepsTheCurrentColour)
{
  QByteArray const bytes = Written(ETaggedMode, QColor(10, 20, 30));
  QColor current(90, 80, 70);
  TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
  // The stream holds only "col", so asking for "oth" returns false and 90, 80, 70 stays.
  EXPECT_FALSE(RestoreState(current, in, "oth"));
  EXPECT_EQ(current, QColor(90, 80, 70));
}
