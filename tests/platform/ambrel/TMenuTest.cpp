// The framework menu's bound option entries: a checkable entry flips its flag, check functions run
// once or are kept and run again, a sticky menu stays open over a checkable entry; and a hint menu's
// slot entry runs the slot on its target instead of inserting text.
#include "platform/ambrel/TMenu.h"

#include "platform/ambrel/THintMenu.h"

#include <QAction>
#include <QApplication>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace
{
class TSlotTarget : public QObject
{
  Q_OBJECT

public:
  QStringList calls;

public slots:
  void _Plain() { calls << "plain"; }
  void _Flag(bool on) { calls << (on ? "true" : "false"); }
};

TEST(TMenuOptions, CheckableEntryFlipsItsFlagAndCheckFunctionsAreKeptOnlyWhenStored)
{
  TMenu menu(QStringLiteral("Options"));
  bool flag = true;
  QAction* const entry = menu.AddAndConnectCheckableAction("Flag", &flag);
  EXPECT_TRUE(entry->isCheckable());
  EXPECT_TRUE(entry->isChecked());
  entry->trigger();
  EXPECT_FALSE(flag);
  entry->trigger();
  EXPECT_TRUE(flag);

  int runs = 0;
  menu.AddCheckFunctions([&runs] { ++runs; });
  EXPECT_EQ(runs, 1);
  menu._ExecuteCheckFunctions();
  EXPECT_EQ(runs, 1);

  menu.SetStoreCheckFunctions(true);
  menu.AddCheckFunctions([&runs] { ++runs; });
  EXPECT_EQ(runs, 2);
  menu._ExecuteCheckFunctions();
  EXPECT_EQ(runs, 3);
  menu.ClearCheckFunctions();
  menu._ExecuteCheckFunctions();
  EXPECT_EQ(runs, 3);
}

TEST(TMenuOptions, StickyMenuStaysOpenOverACheckableEntry)
{
  for (bool sticky : {true, false})
  {
    TMenu menu(QStringLiteral("Options"));
    bool flag = false;
    QAction* const entry = menu.AddAndConnectCheckableAction("Flag", &flag);
    menu.SetSticky(sticky);
    menu.popup(QPoint(100, 100));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu)) << sticky;
    QTest::mouseClick(&menu, Qt::LeftButton, Qt::NoModifier, menu.actionGeometry(entry).center());
    EXPECT_TRUE(flag) << sticky;
    EXPECT_EQ(menu.isVisible(), sticky) << sticky;
    menu.close();
  }
}

TEST(THintMenuSlots, SlotEntryRunsOnTheTargetWithItsArgument)
{
  TSlotTarget target;
  struct TCase
  {
    char const* slot;
    char const* call;
  };
  TCase const cases[] = {{"_Plain", "plain"}, {"_Flag(true)", "true"}, {"_Flag(false)", "false"}};
  for (TCase const& c : cases)
  {
    target.calls.clear();
    QAction entry(nullptr);
    entry.setProperty("_ambrel_hintSlot", QString::fromLatin1(c.slot));
    EXPECT_TRUE(RunHintSlot(entry, &target)) << c.slot;
    EXPECT_EQ(target.calls, QStringList{c.call}) << c.slot;
  }
  QAction text(nullptr);
  text.setData(QStringLiteral("insert me"));
  EXPECT_FALSE(RunHintSlot(text, &target));
}
} // namespace

#include "TMenuTest.moc"
