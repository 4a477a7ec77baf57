// The transport commands of the main window on a real X server (run by the test
// "TransportActionsOnXvfb" under xvfb-run, without GL): every one is in the window's own registry
// from start-up, and those that only the registry reaches (no button of their own) do their work
// when run through it, by their key where they have one. Skipped on other platforms.
#include "platform/ambrel/TActionRegistry.h"
#include "source/documents/TWave.h"
#include "source/transport/ui/TTransportBar.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "support/MainWindowHarness.h"
#include "tests/source/transport/ui/TransportBarControls.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

TEST(TransportActionsOnXvfb, EveryTransportCommandIsTheWindowsAndDoesItsWork)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  QTemporaryDir folder;
  QString const path = folder.filePath("tone.wav");
  ASSERT_EQ(QProcess::execute("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", path, "synth", "2", "sine",
                                      "440", "vol", "0.5"}),
            0);
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  TMainWorkspace& window = harness.Window();
  TActionRegistry& registry = window.GetActionRegistry();

  for (char const* const* name = kTransportActionNames; *name; ++name)
    EXPECT_NE(registry.GetAction(*name), nullptr) << *name;

  ASSERT_NE(harness.OpenFiles({path}), nullptr);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([] { return g_waveSignaler.GetActiveView() != nullptr; }));
  auto* const wave = qobject_cast<TWave*>(g_waveSignaler.GetActiveView()->GetDocument());
  ASSERT_NE(wave, nullptr);
  TTransportBar* const bar = FindTransportBar(&window);
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return bar->isVisible(); }));
  registry.UpdateAllActions();

  // The default marker names dialog is modal: it is seen, counted and cancelled.
  int namingDialogs = 0;
  QTimer dialogCloser;
  QObject::connect(&dialogCloser, &QTimer::timeout,
                   [&]
                   {
                     auto* const dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                     if (!dialog || !dialog->isVisible() ||
                         qstrcmp(dialog->metaObject()->className(), "TMarkerNamingDialog") != 0)
                       return;
                     ++namingDialogs;
                     dialog->reject();
                   });
  dialogCloser.start(20);

  struct TRow
  {
    char const* name;
    bool byKey;   // its own key, as the user presses it; else run through the registry
    bool toggles; // a second run puts it back
    std::function<int()> observed;
  };
  TRow const rows[] = {
      {"ActPlayThoughMasterSection", true, true, [&] { return int(wave->GetUseMasterSection()); }},
      {"ActToggleTransportExtension", false, true,
       [&] { return int(TTransportBarControls(*bar).m_extension1->isVisible()); }},
      {"ActMarkerNaming", false, false, [&] { return namingDialogs; }},
  };
  for (TRow const& row : rows)
  {
    SCOPED_TRACE(row.name);
    QAction* const action = registry.UpdateAction(row.name);
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(action->isEnabled());
    int const before = row.observed();
    auto const run = [&]
    {
      if (row.byKey)
      {
        ASSERT_TRUE(harness.PressKeyOf(row.name));
      }
      else
      {
        ASSERT_TRUE(registry.TriggerAction(row.name));
      }
    };
    run();
    EXPECT_TRUE(TMainWindowHarness::WaitFor([&] { return row.observed() != before; }));
    if (!row.toggles)
      continue;
    run();
    EXPECT_TRUE(TMainWindowHarness::WaitFor([&] { return row.observed() == before; }));
  }
  dialogCloser.stop();
  TMainWindowHarness::Screenshot("TransportActionsOnXvfb.png");
}
