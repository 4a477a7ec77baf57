// A user's path through the time format dialog and the sample-rate menu editor, with keys and clicks
// on shown windows; a picture of each dialog is kept beside the test executable for a person's look.
// Runs offscreen with the other tests and once on a real X server (EntryDialogsOnXvfb).
#include "source/preferences/ui/TSampleRateMenuEditor.h"
#include "source/preferences/ui/TTimeFormatDialog.h"

#include "source/audiofile/SampleRateMenu.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace
{

// Drives two blocking dialogs from inside their own event loops and checks what they hand back.
// Each test first queues a callback with OnShown and then calls the Exec function. The callback
// runs once that dialog's loop turns, works its controls, saves pictures and closes it with Return
// or OK. Only then does Exec return, and the test compares the ruler or the sample-rate menu with
// what was typed. The order matters: a callback queued after Exec would come too late to close the
// dialog.
void KeepPicture(QWidget& w, char const* name)
{
  // The platform name in the file name keeps the pictures of an offscreen run and an X server run
  // from overwriting each other.
  QString const file =
      QCoreApplication::applicationDirPath() + "/" + name + "-" + QGuiApplication::platformName() + ".png";
  EXPECT_TRUE(w.grab().save(file)) << file.toStdString();
}

// Runs f on the first shown top-level widget of type T once the event loop runs.
template<class T> void OnShown(std::function<void(T&)> f)
{
  // The zero timer fires only when an event loop runs, which here is the one of the dialog opened
  // next. The lambda holds its own copy of f because OnShown has returned by then.
  QTimer::singleShot(0,
                     [f]
                     {
                       // The list of top-level widgets also holds hidden ones, so the type alone
                       // is not enough to find the open dialog.
                       for (QWidget* w : QApplication::topLevelWidgets())
                         if (auto* t = qobject_cast<T*>(w); t && t->isVisible())
                         {
                           EXPECT_TRUE(QTest::qWaitForWindowExposed(t));
                           f(*t);
                           return;
                         }
                       ADD_FAILURE() << "nothing shown";
                     });
}

} // namespace

TEST(EntryDialogsShown, ATimeRulerGetsItsNewTimecodeAndMusicSettings)
{
  TTimeRulerFormat ruler(48000);
  ruler.unit = ERulerTimecode;
  OnShown<TTimeFormatDialog>(
      [](TTimeFormatDialog& d)
      {
        // The entry is chosen by its data, so the test depends neither on its position nor on its
        // label.
        d.m_frameRate->setCurrentIndex(d.m_frameRate->findData(3000));
        // Without a point, mouseClick would aim at the centre of the widget, which can lie beyond
        // the part that reacts; this one lands near the left edge at half height.
        QTest::mouseClick(d.m_showQuarter, Qt::LeftButton, {}, QPoint(6, d.m_showQuarter->height() / 2));
        EXPECT_TRUE(d.m_timeCodeExample->text().startsWith("Example: 01:05:30."));
        KeepPicture(d, "TimeFormatDialog");
        // The page is switched first because a widget on a hidden tab page is not visible and
        // cannot take the keyboard focus.
        d.m_tabs->setCurrentIndex(2);
        d.m_tempo->setFocus();
        // With the old text selected, the first key typed replaces it instead of adding to it.
        d.m_tempo->lineEdit()->selectAll();
        QTest::keyClicks(d.m_tempo, "96.5");
        d.m_timeSignature->setFocus();
        d.m_timeSignature->selectAll();
        // The signature is typed with a blank between the numbers and must still arrive as 7 and
        // 8.
        QTest::keyClicks(d.m_timeSignature, "7 8");
        KeepPicture(d, "TimeFormatDialogMeter");
        // Return accepts the dialog, which ends its loop and makes the Exec call below return
        // true.
        QTest::keyClick(&d, Qt::Key_Return);
      });
  ASSERT_TRUE(ExecTimeFormatDialog(nullptr, nullptr, ruler, 0, -1));
  EXPECT_EQ(ruler.metrics.m_framesPerSecond, 30);
  EXPECT_EQ(ruler.timecodeFormat, 0x802);
  EXPECT_EQ(ruler.timeFormat, 0x802);
  EXPECT_EQ(ruler.metrics.m_music.m_tempo, 96.5);
  EXPECT_EQ(ruler.metrics.m_music.m_beatsPerBar, 7);
  EXPECT_EQ(ruler.metrics.m_music.m_beatUnit, 8);
}

TEST(EntryDialogsShown, ACustomRateJoinsTheMenuThroughTheEditor)
{
  QList<int> const saved = GetSampleRateMenuRates();
  // A known list without 37800 makes the result independent of the rates the menu held before.
  SetSampleRateMenuRates({22050, 44100, 48000, 88200, 96000});
  OnShown<TSampleRateMenuEditor>(
      [](TSampleRateMenuEditor& d)
      {
        KeepPicture(d, "SampleRateMenuEditor");
        // This second callback is queued before the click on New, since that click opens the input
        // dialog and comes back only after it has closed.
        OnShown<QInputDialog>(
            [](QInputDialog& input)
            {
              auto* edit = input.findChild<QLineEdit*>();
              // A failed assertion leaves only this lambda, not the test around it.
              ASSERT_NE(edit, nullptr);
              edit->selectAll();
              QTest::keyClicks(edit, "37800");
              KeepPicture(input, "CustomSampleRate");
              QTest::keyClick(edit, Qt::Key_Return);
            });
        QTest::mouseClick(d.m_new, Qt::LeftButton);
        KeepPicture(d, "SampleRateMenuEditorWithCustomRate");
        d.m_buttonBox->button(QDialogButtonBox::Ok)->click();
      });
  int selected = 0;
  ASSERT_TRUE(ExecSampleRateMenuEditor(nullptr, 44100, &selected));
  // 44100 was passed in as the current rate, so 37800 shows that the newly added rate became the
  // selection.
  EXPECT_EQ(selected, 37800);
  // The new rate is expected in ascending order, between 22050 and 44100, not at the end.
  EXPECT_EQ(GetSampleRateMenuRates(), QList<int>({22050, 37800, 44100, 48000, 88200, 96000}));
  SetSampleRateMenuRates(saved);
}
