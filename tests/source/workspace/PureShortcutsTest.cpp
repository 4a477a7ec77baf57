// The shortcut editor's registry of numeric shortcuts: one action per shortcut, in family order,
// carrying its key text and a sort key that orders numbers numerically.
#include "source/workspace/PureShortcuts.h"

#include "platform/ambrel/ActionSeeds.h"
#include "platform/ambrel/TAction.h"
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TApplication.h"
#include "source/workspace/TVarneloActionInformer.h"
#include "source/workspace/WorkspaceShortcuts.h"

#include <QKeySequence>
#include <gtest/gtest.h>

TEST(PureShortcuts, ArgumentedKeyNames)
{
  EXPECT_EQ(CreateArgumentedKeyName("ActNumShortcutMarker", QStringLiteral("3")), "ActNumShortcutMarker>3");
  // The name is split at the first '>', so an argument may hold one itself: "ActX>a>b" gives back
  // "a>b".
  EXPECT_EQ(ActionArgument(CreateArgumentedKeyName("ActX", QStringLiteral("a>b"))), "a>b");
  EXPECT_EQ(ActionBaseName(CreateArgumentedKeyName("ActX", QStringLiteral("12"))), "ActX");
}

TEST(PureShortcuts, OneActionPerShortcutOfEveryFamily)
{
  // The program's informer fills in the number of "#%1".
  ASSERT_NE(g_app, nullptr);
  TActionInformer* const saved = g_app->GetActionInformer();
  // The informer lives on this test's stack, so it is installed just while the registry is built,
  // and the saved one is back before a failing check can leave the test. The texts checked below
  // must therefore be filled in during creation.
  TVarneloActionInformer informer;
  g_app->SetActionInformer(&informer);
  std::unique_ptr<TActionRegistry> const registry = CreatePureShortcutsRegistry();
  g_app->SetActionInformer(saved);
  EXPECT_EQ(registry->GetName(), QStringLiteral("PureShortcuts"));
  EXPECT_EQ(registry->GetOwner(), nullptr);

  QByteArrayList expected;
  // Numbers run from 1 to the family's count. The list comparison fixes the order too: families as
  // in the table, and rising numbers within a family.
  for (TNumShortcutFamily const& family : g_numShortcutFamilies)
    for (int n = 1; n <= family.count; ++n)
      expected << QByteArray(family.actionName) + '>' + QByteArray::number(n);
  ASSERT_EQ(registry->GetActionNames(), expected);

  struct TCase
  {
    char const* key;
    QKeySequence keys;
    char const* text;
    // One less than the shortcut's number: marker 12 has index 11.
    int index;
  };
  // A one-digit number follows a single family letter, as in M, 3; a two-digit one doubles the
  // letter, as in M, M, 1, 2.
  TCase const cases[] = {
      {"ActNumShortcutFileTab>1", QKeySequence(Qt::Key_F, Qt::Key_1), "Activate File Tab #1", 0},
      {"ActNumShortcutMarker>3", QKeySequence(Qt::Key_M, Qt::Key_3), "Jump to Marker #3", 2},
      {"ActNumShortcutMarker>12", QKeySequence(Qt::Key_M, Qt::Key_M, Qt::Key_1, Qt::Key_2),
       "Jump to Marker #12", 11},
      {"ActNumShortcutRibbonTab>10", QKeySequence(Qt::Key_D, Qt::Key_D, Qt::Key_1, Qt::Key_0),
       "Activate Ribbon Tab #10", 9},
      {"ActNumShortcutControlWindow>4", QKeySequence(Qt::Key_W, Qt::Key_4), "Activate Control Window #4", 3},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.key);
    auto* const action = qobject_cast<TAction*>(registry->GetAction(c.key));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->data().toString(), c.keys.toString(QKeySequence::NativeText));
    EXPECT_EQ(action->text(), QString::fromLatin1(c.text));
    // The sort key is the text followed by the index in four digits: marker 3 gives "Jump to
    // Marker #3" and then "0002".
    EXPECT_EQ(action->property("_ambrel_SortKey").toString(),
              QString::fromLatin1(c.text) + QStringLiteral("%1").arg(c.index, 4, 10, QLatin1Char('0')));
    EXPECT_EQ(action->parent(), registry->GetActionReceiver());
    // The editor shows the key; the action itself answers no key.
    EXPECT_TRUE(action->shortcut().isEmpty());
  }
}
