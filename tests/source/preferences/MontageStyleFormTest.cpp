// The montage colour style's object and stream form: 34 colour sets, "Default" and "Custom 1" ..
// "Custom 20" named, stored as "swf" 0 .. 33 with the two background triples "cbc" and "cbb" and the
// nine single colours, every value coming back from both stream forms and a missing group changing
// nothing.
#include "source/preferences/TMontageStyle.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

#include <gtest/gtest.h>

namespace
{
class MontageStyleFormTest : public ::testing::TestWithParam<EStreamMode>
{
};

TEST_P(MontageStyleFormTest, TheSetsAndColoursTravelUnderTheirKeys)
{
  TMontageStyle style;
  ASSERT_EQ(kMontageSchemeCount, 34);
  EXPECT_EQ(style.m_schemes[0].m_name, QStringLiteral("Default"));
  for (int i = 1; i <= 20; ++i)
    EXPECT_EQ(style.m_schemes[i].m_name, QStringLiteral("Custom %1").arg(i));
  style.m_schemes[33].m_npo = 12;
  style.m_schemes[22].m_name = QStringLiteral("Muted");
  style.m_backgroundTop.m_selected = QColor(0x80, 0x80, 0x80);
  style.m_backgroundBottom.m_normal = Qt::white;
  style.m_editCursor = QColor(0x93, 0x00, 0xad);
  style.m_trackGroup = Qt::white;

  TTaggedOutputStream out(GetParam(), "AmStyle", EAutoDeleteItems);
  style.WriteState(out, "cfg", 0);
  out.CloseWriting();
  QByteArray const bytes = out.GetAsByteArray();

  {
    TTaggedInputStream in(GetParam(), bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
    TTaggedInputStream::TScopedGroup const group(in, "cfg", 0);
    ASSERT_TRUE(group.Exists());
    for (int i = 0; i < kMontageSchemeCount; ++i)
    {
      TTaggedInputStream::TScopedGroup const set(in, "swf", i);
      EXPECT_TRUE(set.Exists()) << i;
    }
    for (char const* triple : {"cbc", "cbb"})
    {
      TTaggedInputStream::TScopedGroup const set(in, triple, 0);
      EXPECT_TRUE(set.Exists()) << triple;
    }
  }
  TMontageStyle read;
  for (TWaveStyle& scheme : read.m_schemes)
    scheme.m_npo = 1;
  {
    TTaggedInputStream in(GetParam(), bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
    ASSERT_TRUE(read.RestoreState(in, "cfg", 0));
  }
  EXPECT_TRUE(read == style);

  TMontageStyle untouched;
  TTaggedInputStream in(GetParam(), bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
  EXPECT_FALSE(untouched.RestoreState(in, "AmStyle2", 0));
  EXPECT_TRUE(untouched == TMontageStyle());
}

INSTANTIATE_TEST_SUITE_P(BothForms, MontageStyleFormTest, ::testing::Values(ETaggedMode, EXmlMode));
} // namespace
