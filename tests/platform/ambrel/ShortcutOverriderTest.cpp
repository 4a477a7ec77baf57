// The shortcut overrider: which keys each flag keeps from the window's shortcuts, and the filter on a
// table view and its viewport accepting the override, replaced and removed.
#include "platform/ambrel/KeyboardServices.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTableView>

#include <gtest/gtest.h>

TEST(ShortcutOverrider, FlagsKeepTheirKeys)
{
  // The modifiers matter as much as the key. Shift leaves an arrow or a typed letter kept, while
  // Ctrl takes a letter or the space bar out again, and Ctrl with Alt is no longer select all. The
  // rows with bare numbers show that a combined value keeps only what its flags cover: 927 holds
  // Ctrl+C but neither Escape nor Tab.
  struct TCase
  {
    int flags, key;
    Qt::KeyboardModifiers modifiers;
    bool kept;
  } const cases[] = {
      {EOverrideArrows, Qt::Key_Down, Qt::ShiftModifier, true},
      {EOverridePaging, Qt::Key_Down, Qt::NoModifier, false},
      {EOverridePaging, Qt::Key_End, Qt::ControlModifier, true},
      {EOverrideSpace, Qt::Key_Space, Qt::NoModifier, true},
      {EOverrideSpace, Qt::Key_Space, Qt::ControlModifier, false},
      {EOverrideReturn, Qt::Key_Enter, Qt::KeypadModifier, true},
      {EOverrideDelete, Qt::Key_Delete, Qt::NoModifier, true},
      {EOverrideTab, Qt::Key_Backtab, Qt::ShiftModifier, true},
      {EOverrideEscape, Qt::Key_Escape, Qt::NoModifier, true},
      {EOverrideSelectAll, Qt::Key_A, Qt::ControlModifier, true},
      {EOverrideSelectAll, Qt::Key_A, Qt::ControlModifier | Qt::AltModifier, false},
      {EOverrideTyping, Qt::Key_A, Qt::ShiftModifier, true},
      {EOverrideTyping, Qt::Key_7, Qt::NoModifier, true},
      {EOverrideTyping, Qt::Key_S, Qt::ControlModifier, false},
      {EOverrideTyping, Qt::Key_F5, Qt::NoModifier, false},
      {EOverrideClipboard, Qt::Key_V, Qt::ControlModifier, true},
      {EOverrideClipboard, Qt::Key_V, Qt::NoModifier, false},
      {927, Qt::Key_Escape, Qt::NoModifier, false},
      {927, Qt::Key_Tab, Qt::NoModifier, false},
      {927, Qt::Key_C, Qt::ControlModifier, true},
      {256, Qt::Key_Delete, Qt::NoModifier, false},
  };
  for (TCase const& test : cases)
    EXPECT_EQ(ShortcutOverriderKeeps(test.flags, test.key, test.modifiers), test.kept)
        << test.flags << " key " << std::hex << test.key;
}

TEST(ShortcutOverrider, FilterAcceptsTheOverrideOnTheViewAndItsViewport)
{
  QTableView table;
  auto accepted = [](QObject* target, int key)
  {
    QKeyEvent event(QEvent::ShortcutOverride, key, Qt::NoModifier);
    // Qt creates events as accepted, so without this the helper would answer true even when nobody
    // handled the key.
    event.ignore();
    QCoreApplication::sendEvent(target, &event);
    return event.isAccepted();
  };
  // The bare table does not take Delete, so the acceptance seen later comes from the filter.
  EXPECT_FALSE(accepted(&table, Qt::Key_Delete));
  InstallShortcutOverrider(&table, 927);
  InstallShortcutOverrider(&table, 927);
  EXPECT_EQ(table.findChildren<QObject*>("_ambrel_ShortcutOverrider").size(), 1);
  EXPECT_TRUE(accepted(&table, Qt::Key_Delete));
  EXPECT_TRUE(accepted(table.viewport(), Qt::Key_Down));
  EXPECT_FALSE(accepted(&table, Qt::Key_Escape));
  // New flags replace the old ones and are not added to them: Escape is now kept and Delete no
  // longer is.
  InstallShortcutOverrider(&table, EOverrideEscape);
  EXPECT_TRUE(accepted(&table, Qt::Key_Escape));
  EXPECT_FALSE(accepted(&table, Qt::Key_Delete));
  InstallShortcutOverrider(&table, 0);
  EXPECT_FALSE(accepted(&table, Qt::Key_Escape));
  // No event loop runs in between, so the filter object has to be destroyed at once; a deferred
  // deletion would still be found here.
  EXPECT_TRUE(table.findChildren<QObject*>("_ambrel_ShortcutOverrider").isEmpty());
}
