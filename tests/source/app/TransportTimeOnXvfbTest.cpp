// The transport bar's time display of the real main window on an X server (the test
// "TransportTimeOnXvfb" under xvfb-run, without GL), between plays: the time format chosen from the
// display's own menu, the edit cursor moved by the key of the window's command and another open file
// brought to the front each show on the display. The screenshot TransportTimeOnXvfb.png keeps the
// last state. Skipped on other platforms.
#include "source/documents/ActiveAudioObject.h"
#include "source/transport/ui/TTransportBar.h"
#include "support/MainWindowHarness.h"
#include "tests/source/transport/ui/TransportBarControls.h"

#include <QMenu>
#include <QTabBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

namespace
{
// The display's text as a number of samples: the digits alone, without their grouping.
QString Digits(QString const& text)
{
  QString digits;
  for (QChar const c : text)
    if (c.isDigit())
      digits += c;
    else if (c != QLatin1Char(',') && c != QLatin1Char('.') && c != QLatin1Char(' ') && c != QChar(0x2009) &&
             c != QChar(0xa0))
      return QString();
  return digits;
}

// The user clicks the time display and chooses the entry of that text from the menu it opens.
bool ChooseTimeFormat(QLabel* time, QString const& entry)
{
  std::vector<TMainWindowHarness::TStep> const steps = {
      {[time] { return TMainWindowHarness::ClickOn(time); },
       [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }},
      {[entry]
       {
         auto* const menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
         if (!menu)
           return QStringList();
         for (QAction* const action : menu->actions())
           if (action->text() == entry)
             return TMainWindowHarness::ClickOn(menu, menu->actionGeometry(action).center());
         return QStringList();
       },
       [] { return QApplication::activePopupWidget() == nullptr; }},
  };
  return TMainWindowHarness::RunSteps(steps);
}
} // namespace

TEST(TransportTimeOnXvfb, TheTimeDisplayFollowsTheFormatTheCursorAndTheFileInFront)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  ASSERT_TRUE(TMainWindowHarness::HasXdoTool());
  QTemporaryDir folder;
  QStringList const paths = TMainWindowHarness::SoxSines(folder.path(), {"one.wav", "two.wav"}, 2, 1);
  ASSERT_EQ(paths.size(), 2);
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  TFileTabGroup* const tabs = harness.OpenFiles(paths);
  ASSERT_NE(tabs, nullptr);
  TTransportBar* const bar = FindTransportBar(&harness.Window());
  ASSERT_NE(bar, nullptr);
  QLabel* const time = TTransportBarControls(*bar).m_time;
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return time->isVisible() && GetActiveAudioObject(); }));
  TAudioObject* const first = GetActiveAudioObject();
  ASSERT_EQ(first->GetCurrentPosition(), 0);

  // The clock at the start, then the samples chosen from the display's menu.
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return !time->text().isEmpty(); }));
  QString const clock = time->text();
  EXPECT_TRUE(Digits(clock).isEmpty()) << clock.toStdString();
  ASSERT_TRUE(ChooseTimeFormat(time, QStringLiteral("Samples")));
  EXPECT_TRUE(TMainWindowHarness::WaitFor([&] { return Digits(time->text()) == QLatin1String("0"); }))
      << time->text().toStdString();

  // The key of the window's command puts the cursor at the file's end: the display shows it.
  ASSERT_TRUE(harness.PressKeyOf("ActMoveCursorToEnd"));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return first->GetCurrentPosition() > 0; }));
  QString const end = QString::number(first->GetCurrentPosition());
  EXPECT_GE(first->GetCurrentPosition(), first->GetLength() - 1);
  EXPECT_TRUE(TMainWindowHarness::WaitFor([&] { return Digits(time->text()) == end; }))
      << time->text().toStdString() << " for " << end.toStdString();

  // The other file's tab clicked: the display shows that file's cursor, still at its start.
  QTabBar* const tabBar = tabs->tabBar();
  int other = -1;
  for (int i = 0; i < tabBar->count(); ++i)
    if (i != tabBar->currentIndex())
      other = i;
  ASSERT_GE(other, 0);
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(tabBar, tabBar->tabRect(other).center()));
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&] {
        return GetActiveAudioObject() && GetActiveAudioObject() != first && tabBar->currentIndex() == other;
      }));
  ASSERT_EQ(GetActiveAudioObject()->GetCurrentPosition(), 0);
  EXPECT_TRUE(TMainWindowHarness::WaitFor([&] { return Digits(time->text()) == QLatin1String("0"); }))
      << time->text().toStdString();

  // Back to the clock from the menu.
  ASSERT_TRUE(ChooseTimeFormat(time, QStringLiteral("Use Time Ruler Format")));
  EXPECT_TRUE(TMainWindowHarness::WaitFor([&] { return time->text() == clock; }))
      << time->text().toStdString();
  TMainWindowHarness::Screenshot("TransportTimeOnXvfb.png");
}
