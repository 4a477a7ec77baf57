// The end cue point offset dialog: its form, the offset in frames of the montage, its range of one
// hour and the conversions to and from the milliseconds a clip keeps.
#include "source/montage/ui/TEndCuePointOffset.h"

#include "source/preferences/ui/ValueEditControls.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

TEST(TEndCuePointOffsetTest, MillisecondsAndFramesConvertAsTheClipKeepsThem)
{
  struct TCase
  {
    int ms;
    int rate;
    long long frames;
    int ms2;  // milliseconds of the frames, truncated
    int back; // milliseconds of one frame more
  } const cases[] = {{1500, 44100, 66150, 1500, 1500},
                     {0, 44100, 0, 0, 0},
                     {1, 44100, 44, 0, 1},
                     {1, 48000, 48, 1, 1},
                     {3600000, 96000, 345600000, 3600000, 3600000},
                     {999, 8000, 7992, 999, 999},
                     {2, 44100, 88, 1, 2}};
  for (TCase const& c : cases)
  {
    EXPECT_EQ(TEndCuePointOffset::MsToFrames(c.ms, c.rate), c.frames) << c.ms << " " << c.rate;
    EXPECT_EQ(TEndCuePointOffset::FramesToMs(c.frames, c.rate), c.ms2) << c.ms << " " << c.rate;
    EXPECT_EQ(TEndCuePointOffset::FramesToMs(c.frames + 1, c.rate), c.back) << c.ms << " " << c.rate;
  }
  EXPECT_EQ(TEndCuePointOffset::FramesToMs(1000, 0), 0);
}

TEST(TEndCuePointOffsetTest, TheFieldShowsFramesUpToOneHour)
{
  long long const hour = 3600LL * 44100;
  TEndCuePointOffset dialog(nullptr, TEndCuePointOffset::MsToFrames(1500, 44100), 44100);
  EXPECT_EQ(dialog.objectName(), QString("EndCuePointOffset"));
  EXPECT_EQ(dialog.windowTitle(), QString("End Cue Point Offset"));
  TTimeEditControl* field = dialog.findChild<TTimeEditControl*>(QStringLiteral("m_offset"));
  EXPECT_EQ(field->objectName(), QString("m_offset"));
  EXPECT_EQ(field->whatsThis(), QString("Fixed position of the cue point, from the end of the clip."));
  EXPECT_EQ(dialog.GetFrames(), 66150);
  auto* box = dialog.findChild<QDialogButtonBox*>("m_buttonBox");
  ASSERT_NE(box, nullptr);
  EXPECT_NE(box->button(QDialogButtonBox::Ok), nullptr);
  EXPECT_NE(box->button(QDialogButtonBox::Cancel), nullptr);
  EXPECT_DOUBLE_EQ(field->GetMaxMs(), 3600000.0);

  // Values outside 0 .. one hour are refused: the field keeps to its range.
  struct TCase
  {
    long long entered;
    long long kept;
  } const cases[] = {{66151, 66151}, {hour, hour}, {hour + 1, hour}, {2 * hour, hour}, {-5, 0}, {0, 0}};
  for (TCase const& c : cases)
  {
    field->SetInitValueInt64(c.entered);
    EXPECT_EQ(dialog.GetFrames(), c.kept) << c.entered;
  }
  // One frame more than 1500 ms still stores 1500 ms.
  field->SetInitValueInt64(66151);
  EXPECT_EQ(TEndCuePointOffset::FramesToMs(dialog.GetFrames(), 44100), 1500);
}

TEST(TEndCuePointOffsetTest, OkWithATextTheFieldCannotReadKeepsTheDialogOpenOnIt)
{
  TEndCuePointOffset dialog(nullptr, TEndCuePointOffset::MsToFrames(2000, 44100), 44100);
  dialog.show();
  TTimeEditControl* const field = dialog.findChild<TTimeEditControl*>(QStringLiteral("m_offset"));
  QString const shown = field->text();
  QPushButton* const ok = dialog.findChild<QDialogButtonBox*>("m_buttonBox")->button(QDialogButtonBox::Ok);
  // Not in the field's format: the typed text stays for the user to correct, nothing is accepted.
  field->lineEdit()->setText("1.5 seconds");
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), 0);
  EXPECT_EQ(field->text(), QString("1.5 seconds"));
  EXPECT_EQ(dialog.GetFrames(), 88200);
  // The shown text itself reads back and closes the dialog.
  field->lineEdit()->setText(shown);
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
  EXPECT_EQ(dialog.GetFrames(), 88200);
}
