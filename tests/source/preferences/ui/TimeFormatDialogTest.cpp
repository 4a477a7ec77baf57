// The time format dialog by its object names: the frame-rate choice, the timecode boxes, the clock
// style, the music settings, the pages by unit, and what OK and Cancel leave in the ruler's record.
#include "source/preferences/ui/TTimeFormatDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace
{

// Builds a 44100 Hz ruler record. Bit 1 of the options tells the two 29.97 entries apart: with it
// set the dialog shows drop-frame.
TTimeRulerFormat Ruler(int unit, double fps, int options = 0)
{
  TTimeRulerFormat f(44100);
  f.unit = unit;
  f.metrics.m_framesPerSecond = fps;
  f.metrics.m_options = options;
  return f;
}

// Runs the dialog; act works on it once it is shown, then presses OK or Cancel.
bool Exec(TTimeRulerFormat& format, int page, std::function<void(TTimeFormatDialog&)> const& act, bool ok)
{
  // Shows that the callback really found the dialog and worked on it; the returned result alone
  // would not tell.
  bool acted = false;
  // The timer has to be started before the blocking call below and fires inside the dialog's own
  // event loop. Capturing by reference holds because this function does not return before that
  // loop has ended.
  QTimer::singleShot(0,
                     [&]
                     {
                       // The dialog is created inside ExecTimeFormatDialog, which hands out no
                       // pointer, so it is looked up among the visible top-level windows.
                       for (QWidget* w : QApplication::topLevelWidgets())
                         if (auto* d = qobject_cast<TTimeFormatDialog*>(w); d && d->isVisible())
                         {
                           act(*d);
                           acted = true;
                           QTest::mouseClick(
                               d->m_buttonBox->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel),
                               Qt::LeftButton);
                         }
                     });
  // The record goes in and comes out through format; page -1 lets the ruler's unit choose the
  // page.
  bool const result = ExecTimeFormatDialog(nullptr, nullptr, format, 0, page);
  EXPECT_TRUE(acted);
  return result;
}

// A user's click lands on the indicator and its text, not on the middle of a stretched button.
void Click(QAbstractButton* button)
{
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

QString SelectedRate(TTimeFormatDialog& d)
{
  return d.m_frameRate->currentText();
}

} // namespace

TEST(TimeFormatDialog, OpensOnTheRulersFrameRateAndExample)
{
  {
    TTimeFormatDialog d(nullptr, nullptr, Ruler(ERulerTimecode, 25), 0, -1);
    EXPECT_EQ(d.objectName(), "TimeFormat");
    EXPECT_EQ(d.windowTitle(), "Time Format");
    EXPECT_EQ(d.m_tabs->count(), 3);
    EXPECT_EQ(d.m_tabs->currentIndex(), 0);
    EXPECT_EQ(SelectedRate(d), "25 (SMPTE EBU)");
    EXPECT_EQ(d.m_customFrameRate->GetSafeValue(), 1000);
    EXPECT_FALSE(d.m_customFrameRate->isEnabled());
    // The example time ends in half a second, which at 25 fps is 12.5 frames, shown as 12.
    EXPECT_EQ(d.m_timeCodeExample->text(), "Example: 01:05:30.12");
    EXPECT_EQ(d.m_frameRate->count(), 7);
  }
  {
    // The number 29.97 alone does not decide between drop and non-drop; the option bit passed here
    // does.
    TTimeFormatDialog d(nullptr, nullptr, Ruler(ERulerTimecode, 29.97, 1), 0, -1);
    EXPECT_EQ(SelectedRate(d), "29.97 (SMPTE Drop-frame)");
  }
  {
    // 23.976 is not among the listed rates, so the choice falls to Other, which enables the custom
    // field that was disabled for 25.
    TTimeFormatDialog d(nullptr, nullptr, Ruler(ERulerTimecode, 23.976), 0, -1);
    EXPECT_EQ(SelectedRate(d), "Other");
    EXPECT_TRUE(d.m_customFrameRate->isEnabled());
    EXPECT_DOUBLE_EQ(d.m_customFrameRate->property("max").toDouble(), 1000);
  }
  // Pages by unit; the unused-format label of the ruler's own page is hidden.
  struct
  {
    // The samples unit has no page of its own: it opens on page 0, and all three labels say that
    // their format is unused.
    int unit, page;
    bool tcUnused, clockUnused, meterUnused;
  } const rows[] = {{ERulerClock, 1, true, false, true},
                    {ERulerSamples, 0, true, true, true},
                    {ERulerBars, 2, true, true, false},
                    {ERulerTimecode, 0, false, true, true}};
  for (auto const& r : rows)
  {
    TTimeFormatDialog d(nullptr, nullptr, Ruler(r.unit, 25), 0, -1);
    EXPECT_EQ(d.m_tabs->currentIndex(), r.page) << r.unit;
    // These dialogs are not shown, so isVisible would be false for every label. isHidden reads the
    // label's own state instead.
    EXPECT_EQ(!d.m_timeCodeUnused->isHidden(), r.tcUnused) << r.unit;
    EXPECT_EQ(!d.m_clockUnused->isHidden(), r.clockUnused) << r.unit;
    EXPECT_EQ(!d.m_meterUnused->isHidden(), r.meterUnused) << r.unit;
  }
}

TEST(TimeFormatDialog, BoxesExcludeEachOtherAndBuildTheTimecodeFormat)
{
  TTimeRulerFormat f = Ruler(ERulerTimecode, 25);
  EXPECT_TRUE(Exec(
      f, -1,
      [](TTimeFormatDialog& d)
      {
        // The clicks build on each other. Quarter and hundredth clear one another, and absolute
        // frames clears and disables units, so the run ends with quarter and absolute frames
        // checked.
        Click(d.m_showUnits);
        Click(d.m_showQuarter);
        Click(d.m_showHundredth);
        EXPECT_FALSE(d.m_showQuarter->isChecked());
        Click(d.m_showQuarter);
        EXPECT_FALSE(d.m_showHundredth->isChecked());
        Click(d.m_showAbsFrames);
        EXPECT_FALSE(d.m_showUnits->isChecked());
        EXPECT_FALSE(d.m_showUnits->isEnabled());
        d.m_frameRate->setCurrentIndex(d.m_frameRate->findData(2998));
      },
      true));
  // 0x1000000 comes from the absolute frames and 0x800 from the quarter frames; both bits are gone
  // after the second run, which switches these boxes off.
  EXPECT_EQ(f.timecodeFormat, 0x1004002 | 0x800);
  // The ruler's unit is timecode, so the format in use follows the timecode format.
  EXPECT_EQ(f.timeFormat, f.timecodeFormat);
  EXPECT_DOUBLE_EQ(f.metrics.m_framesPerSecond, 29.97);
  EXPECT_EQ(f.metrics.m_options & 1, 1);
  EXPECT_EQ(f.metrics.m_sampleRate, 44100);

  // Non-drop clears the option; units without absolute frames give 0x2C002.
  EXPECT_TRUE(Exec(
      f, -1,
      [](TTimeFormatDialog& d)
      {
        // The second dialog opens with the boxes the first one saved, so this click switches
        // absolute frames off. It must come first, because the units box is disabled until then.
        Click(d.m_showAbsFrames);
        Click(d.m_showUnits);
        Click(d.m_showQuarter);
        d.m_frameRate->setCurrentIndex(d.m_frameRate->findData(2997));
      },
      true));
  // 0x2C002 is 0x20000 + 0x8000 + 0x4000 + 2. The last two were there in the first run as well;
  // 0x20000 and 0x8000 come with the units.
  EXPECT_EQ(f.timecodeFormat, 0x2C002);
  EXPECT_EQ(f.metrics.m_options & 1, 0);

  // A custom rate is saved as a whole number.
  TTimeRulerFormat other = Ruler(ERulerTimecode, 23.976);
  EXPECT_TRUE(Exec(
      other, -1, [](TTimeFormatDialog&) {}, true));
  // The fraction is cut off, as rounding would give 24.
  EXPECT_EQ(other.metrics.m_framesPerSecond, 23);
}

TEST(TimeFormatDialog, ClockStyleMusicSettingsAndCancel)
{
  TTimeRulerFormat f = Ruler(ERulerClock, 25);
  EXPECT_TRUE(Exec(
      f, -1,
      [](TTimeFormatDialog& d)
      {
        EXPECT_TRUE(d.m_showClockUnits->isChecked());
        Click(d.m_compactClock);
        EXPECT_TRUE(d.m_clockExample->text().startsWith("Example: 01:05:30.5"));
        // These fields belong to another page than the clock style, yet OK takes them without a
        // change of tab.
        d.m_timeSignature->SetSignature(6, 8);
        d.m_tempo->SetInitValue(97.5);
        d.m_sequencerResolution->SetInitValue(960);
      },
      true));
  EXPECT_EQ(f.clockFormat, 0x180002);
  // The unit is the clock, so here the format in use follows the clock format.
  EXPECT_EQ(f.timeFormat, 0x180002);
  EXPECT_EQ(f.metrics.m_music.m_beatsPerBar, 6);
  EXPECT_EQ(f.metrics.m_music.m_beatUnit, 8);
  EXPECT_EQ(f.metrics.m_music.m_tempo, 97.5);
  EXPECT_EQ(f.metrics.m_music.m_ticksPerQuarter, 960);

  // Cancel leaves the record as it was.
  TTimeRulerFormat const before = f;
  // Page 2 is asked for explicitly and wins over the clock's own page 1. The edits touch settings
  // of all three pages, so the comparison below covers each of them.
  EXPECT_FALSE(Exec(
      f, 2,
      [](TTimeFormatDialog& d)
      {
        EXPECT_EQ(d.m_tabs->currentIndex(), 2);
        Click(d.m_showClockUnits);
        d.m_tempo->SetInitValue(200);
        Click(d.m_showHundredth);
      },
      false));
  EXPECT_TRUE(f == before);
  // Limits of the fields.
  TTimeFormatDialog d(nullptr, nullptr, f, 0, -1);
  // Values out of range are moved to the nearest limit and not refused: a tempo of 1000 becomes
  // 300, and a resolution of 5 becomes 64.
  d.m_tempo->SetInitValue(1000);
  EXPECT_EQ(d.m_tempo->GetSafeValue(), 300);
  d.m_sequencerResolution->SetInitValue(5);
  EXPECT_EQ(d.m_sequencerResolution->GetSafeValue(), 64);
}
