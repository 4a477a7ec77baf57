// The transport bar of the real main window on an X server (the test "TransportBarHelpOnXvfb" under
// xvfb-run, without GL): with a file open, the mouse resting on the start button shows its command's
// text and key; the buttons carry the program's named icons and the time display its fixed width.
// The screenshot TransportBarHelpOnXvfb.png keeps the tip. Skipped on other platforms.
#include "platform/ambrel/TAction.h"
#include "platform/ambrel/TCommonFontSet.h"
#include "source/transport/ui/TTransportBar.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "support/MainWindowHarness.h"
#include "tests/source/transport/ui/TransportBarControls.h"

#include <QFile>
#include <QFontMetrics>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>
#include <QToolTip>
#include <gtest/gtest.h>

TEST(TransportBarHelpOnXvfb, TheStartButtonShowsItsCommandsTextAndKey)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  if (!TMainWindowHarness::HasXdoTool())
    GTEST_SKIP() << "skipped: package xdotool missing";
  QTemporaryDir folder;
  QString const path = folder.filePath("tone.wav");
  ASSERT_EQ(QProcess::execute("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", path, "synth", "2", "sine",
                                      "440", "vol", "0.5"}),
            0);
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  ASSERT_NE(harness.OpenFiles({path}), nullptr);
  TTransportBar* const bar = FindTransportBar(&harness.Window());
  ASSERT_NE(bar, nullptr);
  TTransportBarControls const ui(*bar);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return ui.m_time->isVisible(); }));

  // What the user sees: the named icons and the time display in its fixed width.
  auto named = [](QIcon const& icon, char const* name)
  {
    QString const file = QStringLiteral(":/icons/%1.png").arg(QLatin1String(name));
    return QFile::exists(file) && icon.pixmap(16, 16).toImage() == QIcon(file).pixmap(16, 16).toImage();
  };
  EXPECT_TRUE(named(ui.m_stop->icon(), "stop 16"));
  EXPECT_TRUE(named(ui.m_play->icon(), "play 16"));
  EXPECT_TRUE(named(ui.m_record->icon(), "record 16"));
  EXPECT_TRUE(named(ui.m_rewind->icon(), "fast_rewind 16"));
  int const width =
      QFontMetrics(TCommonFontSet::Font(6, 1)).horizontalAdvance(QStringLiteral("00shs00smns00sss000sms"));
  EXPECT_EQ(ui.m_time->width(), width);

  auto const* action =
      qobject_cast<TAction const*>(harness.Window().GetActionRegistry().GetAction("ActMoveCursorToStart"));
  ASSERT_NE(action, nullptr);
  ASSERT_FALSE(action->GetKeys().isEmpty());
  QString const tip =
      action->GetGerm().text + QLatin1Char('\n') + action->GetKeys().toString(QKeySequence::NativeText);

  // The user rests the mouse on the start button and reads its tip.
  QToolButton* const start = ui.m_gotoStart;
  ASSERT_TRUE(TMainWindowHarness::IsStill(start));
  ASSERT_TRUE(TMainWindowHarness::IsSeenAt(start));
  ASSERT_TRUE(TMainWindowHarness::Xdo(TMainWindowHarness::MouseMoveTo(start, start->rect().center())));
  // The window adds the hint that the button has What's-This help below the command's lines.
  EXPECT_TRUE(
      TMainWindowHarness::WaitFor([&] { return QToolTip::isVisible() && QToolTip::text().startsWith(tip); }))
      << QToolTip::isVisible() << " " << QToolTip::text().toStdString() << " / " << tip.toStdString();
  TMainWindowHarness::Screenshot("TransportBarHelpOnXvfb.png");
}
