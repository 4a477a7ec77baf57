// The shortcut editor of File > Preferences along a user's path through the real main window (run by
// "ShortcutEditorOnXvfb" under xvfb-run, without GL): the Shortcuts area opened by the mouse, a
// command's row clicked, Ctrl+Alt+F11 typed into the key field and assigned; back in the window the
// key opens the command's area. The settings live in a folder of the test's own; the screenshot
// ShortcutEditorOnXvfb.png is kept. Skipped on other platforms.
#include "platform/ambrel/TActionModelItem.h"
#include "platform/ambrel/TCustomizeShortcutDialog.h"
#include "platform/ambrel/TNavigatorMenu.h"
#include "platform/ambrel/TRibbonControl.h"
#include "source/workspace/Backstage.h"
#include "source/workspace/TMainWorkspace.h"
#include "source/workspace/backstage/TBackstageOptionsPage.h"
#include "support/MainWindowHarness.h"
#include "support/TScopedConfigHome.h"

#include <QAbstractButton>
#include <QKeySequenceEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

TEST(ShortcutEditorOnXvfb, AnAssignedKeyOpensItsCommandFromTheWindow)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  TScopedConfigHome const home;
  ASSERT_TRUE(home.IsValid());
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  TMainWorkspace& window = harness.Window();
  TVarneloBackstageView& backstage = *window.GetBackstageView();
  auto const page = [&]
  { return qobject_cast<TBackstageOptionsPage*>(backstage.PageOfKind(EBackstagePreferences)); };

  // File, then Preferences, then its Shortcuts area, each clicked where the user sees it.
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(window.GetRibbon()->GetMainButton()));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return backstage.isVisible(); }));
  QAbstractButton* button = nullptr;
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&]
      { return (button = TMainWindowHarness::ShownButton<QAbstractButton>(&backstage, "Preferences")); }));
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(button, QPoint(12, button->height() / 2)));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return page() && page()->isVisible(); }));
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&] { return (button = TMainWindowHarness::ShownButton<QAbstractButton>(page(), "Shortcuts")); }));
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(button, QPoint(12, button->height() / 2)));
  TCustomizeShortcutDialog* editor = nullptr;
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&]
      {
        editor = page()->GetEditor()
                     ? qobject_cast<TCustomizeShortcutDialog*>(page()->GetEditor()->GetDialog())
                     : nullptr;
        return editor && editor->isVisible();
      }));

  // The command's row, found as the user reads the tree, clicked.
  QTreeWidget* const tree = editor->findChild<QTreeWidget*>(QStringLiteral("m_commands"));
  QTreeWidgetItem* row = nullptr;
  for (QTreeWidgetItemIterator it(tree); *it && !row; ++it)
    if (TActionModelItem const* const item = TCustomizeShortcutDialog::ItemOf(*it);
        item && item->GetName() == "ActRemoteControlDevices" &&
        item->GetRegistry() == &window.GetActionRegistry())
      row = *it;
  ASSERT_NE(row, nullptr);
  row->parent()->setExpanded(true);
  tree->scrollToItem(row);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return tree->visualItemRect(row).isValid(); }));
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(tree->viewport(), tree->visualItemRect(row).center()));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return tree->currentItem() == row; }));

  // The key typed into the key field and assigned.
  QKeySequenceEdit* const keys = editor->findChild<QKeySequenceEdit*>(QStringLiteral("m_keys"));
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(keys));
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&] { return keys->hasFocus() || keys->isAncestorOf(QApplication::focusWidget()); }));
  harness.Press(Qt::Key_F11, Qt::ControlModifier | Qt::AltModifier);
  QKeySequence const assigned(Qt::CTRL | Qt::ALT | Qt::Key_F11);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return keys->keySequence() == assigned; }));
  auto* const assign = editor->findChild<QPushButton*>(QStringLiteral("m_assign"));
  ASSERT_NE(assign, nullptr);
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(assign));
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&] { return row->text(1) == assigned.toString(QKeySequence::NativeText); }));
  EXPECT_EQ(editor->GetMessage(), QString());
  TMainWindowHarness::Screenshot("ShortcutEditorOnXvfb.png");

  // Back in the window, the key opens the Remote Devices area.
  harness.Press(Qt::Key_Escape);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return !backstage.isVisible(); }));
  ASSERT_TRUE(harness.Activate());
  harness.Press(Qt::Key_F11, Qt::ControlModifier | Qt::AltModifier);
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&]
      { return backstage.isVisible() && page() && page()->GetNavigator()->GetActiveFolder() == "Remote"; }));
}
