// The framework's action registry with a seed table of its own: slots by name answer the state and
// the command, a slot-less action stays disabled, an inactive context holds no key, one sequence is
// live on one action, and the helpers of executed and linked actions.
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/ActionSeeds.h"
#include "platform/ambrel/TAction.h"
#include "platform/ambrel/UserShortcuts.h"

#include "support/TScopedConfigHome.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace
{
// Contexts: 0x200 always active; 0x10100 a document's (inactive with the framework's informer).
TActionSeed const kSeeds[] = {
    {"ActAsks",
     nullptr,
     0x200,
     0,
     -1,
     "Asks",
     nullptr,
     nullptr,
     nullptr,
     nullptr,
     nullptr,
     {kCtrl | Qt::Key_1, 0, 0, 0},
     kSeedCheckable,
     0},
    {"ActPlain",
     nullptr,
     0x200,
     0,
     -1,
     "Plain",
     nullptr,
     nullptr,
     nullptr,
     nullptr,
     nullptr,
     {0, 0, 0, 0},
     0,
     0},
    {"ActNobody",
     nullptr,
     0x200,
     0,
     -1,
     "Nobody",
     nullptr,
     nullptr,
     nullptr,
     nullptr,
     nullptr,
     {kCtrl | Qt::Key_2, 0, 0, 0},
     0,
     0},
    {"ActDocument",
     nullptr,
     0x10100,
     0,
     -1,
     "Document",
     nullptr,
     nullptr,
     nullptr,
     nullptr,
     nullptr,
     {kCtrl | Qt::Key_3, 0, 0, 0},
     0,
     0},
    {"ActFirst",
     nullptr,
     0x200,
     0,
     -1,
     "First",
     nullptr,
     nullptr,
     nullptr,
     nullptr,
     nullptr,
     {kCtrl | Qt::Key_4, 0, 0, 0},
     0,
     0},
    {"ActSecond",
     nullptr,
     0x200,
     0,
     -1,
     "Second",
     nullptr,
     nullptr,
     nullptr,
     nullptr,
     nullptr,
     {kCtrl | Qt::Key_4, 0, 0, 0},
     0,
     0},
    {},
};

class TTarget : public QObject
{
  Q_OBJECT

public:
  bool enabled = true;
  bool checked = false;
  int asked = 0;
  int done = 0;
  int plain = 0;
  int pressed = 0;
  QAction* executed = nullptr;
  TActionRegistry* registry = nullptr;

public slots:
  void _ActAsks(const TActionRegistry* r)
  {
    ++asked;
    if (!r->IsExecuteContext(enabled, checked, nullptr, nullptr))
      return;
    ++done;
    executed = r->CurrentlyExecutedAction();
    registry->TriggerLinkedAction();
  }
  void _ActPlain() { ++plain; }
  void _ActDocument(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActFirst(const TActionRegistry* r) { r->IsExecuteContext(enabled, false, nullptr, nullptr); }
  void _ActSecond(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _Pressed() { ++pressed; }
};

// A class that declares a slot of its base again.
class TDerivedTarget : public TTarget
{
  Q_OBJECT

public:
  int derivedPlain = 0;

public slots:
  void _ActPlain() { ++derivedPlain; }
};
} // namespace

TEST(TActionRegistryTest, SlotsAnswerStateAndCommand)
{
  QWidget window;
  TTarget target;
  TActionRegistry registry(&window);
  target.registry = &registry;
  registry.SetTargetFinder([&target](TActionRegistry const&, int) { return QList<QObject*>{&target}; });
  registry.SetContextRule(true);
  registry.CreateActionsFromArray(kSeeds);
  registry.UpdateAllActions();

  QAction* const asks = registry.Find("ActAsks");
  ASSERT_NE(asks, nullptr);
  EXPECT_TRUE(window.actions().contains(asks)) << "its key works in the window";
  EXPECT_TRUE(asks->isEnabled());
  EXPECT_EQ(asks->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_1));
  EXPECT_EQ(target.done, 0) << "a refresh only asks";

  // Executing asks first and acts once; the slot sees itself as the executed action.
  target.checked = true;
  registry.SetLinkedAction("ActAsks", "ActPlain");
  EXPECT_TRUE(registry.TriggerAction("ActAsks"));
  EXPECT_EQ(target.done, 1);
  EXPECT_EQ(target.executed, asks);
  EXPECT_EQ(target.plain, 1) << "the linked action ran";
  EXPECT_TRUE(asks->isChecked());
  EXPECT_EQ(registry.CurrentlyExecutedAction(), nullptr);

  // Disabled: no key, and triggering does nothing.
  target.enabled = false;
  registry.UpdateAction("ActAsks");
  EXPECT_FALSE(asks->isEnabled());
  EXPECT_TRUE(asks->shortcut().isEmpty());
  EXPECT_FALSE(registry.TriggerAction("ActAsks"));
  EXPECT_EQ(target.done, 1);

  // Without a slot: disabled, no key. An inactive context: no key either.
  EXPECT_FALSE(registry.Find("ActNobody")->isEnabled());
  EXPECT_TRUE(registry.Find("ActNobody")->shortcut().isEmpty());
  EXPECT_TRUE(registry.Find("ActDocument")->isEnabled());
  EXPECT_TRUE(registry.Find("ActDocument")->shortcut().isEmpty());
  EXPECT_TRUE(registry.Find("ActPlain")->isEnabled()) << "a slot without a state is always enabled";

  // One sequence, one holder; the other takes it over when the first is disabled.
  target.enabled = true;
  registry.UpdateAllActions();
  QAction* const first = registry.Find("ActFirst");
  QAction* const second = registry.Find("ActSecond");
  EXPECT_NE(first->shortcut().isEmpty(), second->shortcut().isEmpty());
  target.enabled = false;
  registry.UpdateAllActions();
  EXPECT_TRUE(first->shortcut().isEmpty());
  EXPECT_EQ(second->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_4));
}

// With the context rule the focus widget's target answers, so moving the focus (from a tool window
// back into a document's window, say) refreshes the states: a key then meets the new target's state.
TEST(TActionRegistryTest, MovingTheFocusRefreshesTheStates)
{
  QWidget window;
  auto* const tool = new QLineEdit(&window);
  auto* const document = new QLineEdit(&window);
  TTarget toolTarget;
  TTarget documentTarget;
  toolTarget.enabled = false;
  TActionRegistry registry(&window);
  toolTarget.registry = documentTarget.registry = &registry;
  registry.SetTargetFinder([&](TActionRegistry const&, int)
                           { return QList<QObject*>{tool->hasFocus() ? &toolTarget : &documentTarget}; });
  registry.SetContextRule(true);
  registry.CreateActionsFromArray(kSeeds);
  window.show();
  QApplication::setActiveWindow(&window);
  QAction* const asks = registry.Find("ActAsks");
  // Each move refreshes once the event loop runs (a window being destroyed moves the focus too).
  for (QLineEdit* const to : {tool, document, tool})
  {
    to->setFocus();
    bool const enabled = to == document;
    EXPECT_TRUE(QTest::qWaitFor([&] { return to->hasFocus() && asks->isEnabled() == enabled; }))
        << (enabled ? "document" : "tool");
  }
}

// Buttons named "m_" and an action's name carry that action: a click executes it, and the button
// follows the action's enabled and check state; a button marked not to connect and a name without a
// seed stay unbound; a bound button is checked or enabled from outside without running the action.
TEST(TActionRegistryTest, ButtonsAreBoundToActionsByName)
{
  RegisterActionSeedTable(kSeeds);
  QWidget window;
  TTarget target;
  TActionRegistry registry(&window);
  target.registry = &registry;
  registry.SetTargetFinder([&target](TActionRegistry const&, int) { return QList<QObject*>{&target}; });
  auto* asks = new QToolButton(&window);
  asks->setObjectName(QStringLiteral("m_ActAsks"));
  asks->setCheckable(true);
  auto* skipped = new QToolButton(&window);
  skipped->setObjectName(QStringLiteral("m_ActPlain"));
  skipped->setProperty("_ambrel_NoActionToConnect", true);
  auto* unknown = new QToolButton(&window);
  unknown->setObjectName(QStringLiteral("m_ActNoSuchSeed"));
  window.show();
  registry.CreateButtonActionsByName(&window);
  registry.CreateButtonActionsByName(&window);
  registry.ConnectActions();
  EXPECT_FALSE(registry.HasAction("ActNoSuchSeed"));

  target.checked = true;
  QTest::mouseClick(asks, Qt::LeftButton);
  EXPECT_EQ(1, target.done) << "bound once, executed once";
  EXPECT_TRUE(asks->isChecked());
  QTest::mouseClick(skipped, Qt::LeftButton);
  EXPECT_EQ(0, target.plain);

  target.enabled = false;
  registry.UpdateAction("ActAsks");
  EXPECT_FALSE(asks->isEnabled());
  registry.CheckActionButton("ActAsks", false);
  EXPECT_FALSE(asks->isChecked());
  EXPECT_FALSE(registry.GetAction("ActAsks")->isChecked());
  registry.EnableActionButton("ActAsks", true);
  EXPECT_TRUE(asks->isEnabled());
  EXPECT_EQ(1, target.done);
  ClearSeedTables();
}

// A slot is looked up by its signature on each target's class; a class that declares its base's slot
// again answers with its own, and targets of the base class keep theirs.
TEST(TActionRegistryTest, TheMostDerivedDeclarationOfASlotAnswers)
{
  QWidget window;
  TDerivedTarget derived;
  TTarget plain;
  QObject* target = &derived;
  TActionRegistry registry(&window);
  derived.registry = &registry;
  plain.registry = &registry;
  registry.SetTargetFinder([&target](TActionRegistry const&, int) { return QList<QObject*>{target}; });
  registry.CreateActionsFromArray(kSeeds);
  registry.UpdateAllActions();
  EXPECT_TRUE(registry.TriggerAction("ActPlain"));
  EXPECT_EQ(derived.derivedPlain, 1);
  EXPECT_EQ(derived.plain, 0);
  // The base's own slots stay reachable through the derived class.
  EXPECT_TRUE(registry.TriggerAction("ActAsks"));
  EXPECT_EQ(derived.done, 1);

  TActionRegistry other(&window);
  other.SetTargetFinder([&plain](TActionRegistry const&, int) { return QList<QObject*>{&plain}; });
  other.CreateActionsFromArray(kSeeds);
  other.UpdateAllActions();
  EXPECT_TRUE(other.TriggerAction("ActPlain"));
  EXPECT_EQ(plain.plain, 1);
}

TEST(TActionRegistryTest, WithoutTheContextRuleKeysFollowTheEnabledState)
{
  QWidget window;
  TTarget target;
  TActionRegistry registry(&window);
  registry.SetTargetFinder([&target](TActionRegistry const&, int) { return QList<QObject*>{&target}; });
  registry.CreateActionsFromArray(kSeeds);
  registry.ConnectActions();
  EXPECT_EQ(registry.Find("ActDocument")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_3));
}

TEST(TActionRegistryTest, Helpers)
{
  EXPECT_EQ(ActionKeyWithId("ActTimeRulerClock", 0), QByteArray("ActTimeRulerClock"));
  EXPECT_EQ(ActionKeyWithId("ActTimeRulerClock", 2), QByteArray("ActTimeRulerClock2"));
  TTarget target;
  EXPECT_TRUE(TriggerSlotOnKeyPressed(&target, "_Pressed"));
  EXPECT_EQ(target.pressed, 1);
  EXPECT_FALSE(TriggerSlotOnKeyPressed(&target, "_NoSuchSlot"));
}

TEST(TActionRegistryTest, SlotsRunByNameAndTheWhatsThisOfCommands)
{
  // A control bound to a command runs its slot in the execute context, with or without the argument.
  TTarget target;
  TActionRegistry registry;
  target.registry = &registry;
  EXPECT_TRUE(registry.ExecuteSlot(&target, "_ActAsks"));
  EXPECT_EQ(target.done, 1);
  EXPECT_EQ(target.executed, nullptr);
  EXPECT_TRUE(registry.ExecuteSlot(&target, "_ActPlain"));
  EXPECT_EQ(target.plain, 1);
  target.enabled = false;
  EXPECT_TRUE(registry.ExecuteSlot(&target, "_ActAsks"));
  EXPECT_EQ(target.done, 1) << "a disabled command does not run";
  EXPECT_FALSE(registry.ExecuteSlot(&target, "_ActNobody"));
  EXPECT_FALSE(registry.ExecuteSlot(nullptr, "_ActAsks"));

  static TActionSeed const help[] = {
      {"ActHelped",
       nullptr,
       0x200,
       0,
       -1,
       "Helped",
       nullptr,
       nullptr,
       nullptr,
       "Does the helped thing.",
       nullptr,
       {0, 0, 0, 0},
       0,
       0},
      {"ActDialog",
       nullptr,
       0x200,
       0,
       -1,
       "Edit Something...",
       nullptr,
       nullptr,
       nullptr,
       nullptr,
       nullptr,
       {0, 0, 0, 0},
       0,
       0},
      {},
  };
  RegisterActionSeedTable(help);
  struct TCase
  {
    QByteArray name;
    QString whatsThis;
  };
  for (TCase const& c : {TCase{"ActHelped", "Does the helped thing."}, TCase{"ActDialog", "Edit Something"},
                         TCase{"ActUnknown", QString()}})
    EXPECT_EQ(registry.WhatsThisOf(c.name), c.whatsThis) << c.name.constData();
  // A created action's own text wins.
  registry.CreateAction("ActDialog")->setWhatsThis(QStringLiteral("Opens the dialog."));
  EXPECT_EQ(registry.WhatsThisOf("ActDialog"), QStringLiteral("Opens the dialog."));
  ClearSeedTables();
}

// The user's keys: a change moves the action in the key table (the sequence it left goes to the
// other action that has it), clashes are found where both keys may be live, stored keys reach the
// actions a registry of that name makes (only with those settings), and the registry list forgets
// a destroyed registry.
TEST(TActionRegistryTest, UserKeysKeepTheKeyTableInStep)
{
  TScopedConfigHome const home;
  QWidget window;
  TTarget target;
  auto registry = std::make_unique<TActionRegistry>(&window);
  registry->SetName(QStringLiteral("Tested"));
  target.registry = registry.get();
  registry->SetTargetFinder([&target](TActionRegistry const&, int) { return QList<QObject*>{&target}; });
  registry->SetContextRule(true);
  registry->CreateActionsFromArray(kSeeds);
  registry->UpdateAllActions();

  QKeySequence const ctrl4(Qt::CTRL | Qt::Key_4), ctrl5(Qt::CTRL | Qt::Key_5);
  QAction* const first = registry->Find("ActFirst");
  QAction* const second = registry->Find("ActSecond");
  QAction* const holder = first->shortcut() == ctrl4 ? first : second;
  QAction* const waiting = holder == first ? second : first;
  ASSERT_TRUE(registry->SetActionKeys(holder->objectName().toLatin1(), ctrl5));
  EXPECT_EQ(holder->shortcut(), ctrl5);
  EXPECT_EQ(waiting->shortcut(), ctrl4) << "the sequence left goes to the other action that has it";
  EXPECT_EQ(registry->GetDefaultActionKeys(holder->objectName().toLatin1()), ctrl4);
  // Disabled, the action gives its new keys up; enabled again it takes them back.
  target.enabled = false;
  registry->UpdateAllActions();
  EXPECT_TRUE(first->shortcut().isEmpty());
  target.enabled = true;
  registry->UpdateAllActions();
  EXPECT_EQ(holder->shortcut(), ctrl5);
  EXPECT_FALSE(registry->SetActionKeys("ActUnknown", ctrl5));

  struct TClash
  {
    char const* name;
    QKeySequence keys;
    char const* clash; // null: none
  } const clashes[] = {
      {"ActPlain", QKeySequence(Qt::CTRL | Qt::Key_1), "ActAsks"},
      {"ActAsks", QKeySequence(Qt::CTRL | Qt::Key_2), "ActNobody"},
      {"ActAsks", QKeySequence(Qt::CTRL | Qt::Key_1), nullptr},     // its own keys
      {"ActDocument", QKeySequence(Qt::CTRL | Qt::Key_1), nullptr}, // another context
      {"ActPlain", QKeySequence(), nullptr},
  };
  for (TClash const& c : clashes)
  {
    QAction const* const clash = registry->FindKeyClash(c.name, c.keys);
    EXPECT_EQ(clash ? clash->objectName() : QString(), QString::fromLatin1(c.clash ? c.clash : ""))
        << c.name << " " << c.keys.toString().toStdString();
  }

  ASSERT_TRUE(StoreUserShortcut(QStringLiteral("Tested"), "ActPlain", QKeySequence(Qt::CTRL | Qt::Key_7)));
  ASSERT_TRUE(StoreUserShortcut(QStringLiteral("Tested"), "ActAsks", QKeySequence()));
  auto const remade = [&]
  {
    registry = std::make_unique<TActionRegistry>(&window);
    registry->SetName(QStringLiteral("Tested"));
    target.registry = registry.get();
    registry->SetTargetFinder([&target](TActionRegistry const&, int) { return QList<QObject*>{&target}; });
    registry->CreateActionsFromArray(kSeeds);
    registry->UpdateAllActions();
  };
  remade();
  EXPECT_EQ(registry->Find("ActPlain")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_7));
  EXPECT_TRUE(registry->Find("ActAsks")->shortcut().isEmpty()) << "stored as none";
  ASSERT_TRUE(ForgetUserShortcut(QStringLiteral("Tested"), "ActAsks"));
  remade();
  EXPECT_EQ(registry->Find("ActAsks")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_1));
  {
    // Other settings, whose file holds keys that do not read: the defaults.
    TScopedConfigHome const other;
    ASSERT_TRUE(QDir().mkpath(other.Path() + QStringLiteral("/varnelo")));
    QFile file(other.Path() + QStringLiteral("/varnelo/Shortcuts.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Tested]\nActAsks=Ctrl+Nonsense\nActNobody=\"\x01\x02\"\n");
    file.close();
    remade();
    EXPECT_TRUE(registry->Find("ActPlain")->shortcut().isEmpty());
    EXPECT_EQ(registry->Find("ActAsks")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_1));
    EXPECT_EQ(registry->GetActionKeys("ActNobody"), QKeySequence(Qt::CTRL | Qt::Key_2));
  }

  RegisterActionRegistry(registry.get());
  RegisterActionRegistry(registry.get());
  EXPECT_EQ(AllActionRegistries().count(registry.get()), 1);
  TActionRegistry const* const gone = registry.get();
  registry.reset();
  EXPECT_FALSE(AllActionRegistries().contains(const_cast<TActionRegistry*>(gone)));
}

// A batch asks for the settings folder once: keys stored there reach every action of the batch,
// even where the environment names another folder meanwhile, and the next lookup after the batch
// reads the folder the environment names then.
TEST(TActionRegistryTest, ABatchLooksUpTheShortcutFolderOnce)
{
  TScopedConfigHome const home;
  QKeySequence const stored(Qt::CTRL | Qt::Key_7);
  ASSERT_TRUE(StoreUserShortcut(QStringLiteral("Batched"), "ActPlain", stored));
  QKeySequence keys;
  {
    TUserShortcutBatch const batch;
    ASSERT_TRUE(FindUserShortcut(QStringLiteral("Batched"), "ActPlain", keys));
    TScopedConfigHome const other;
    {
      TUserShortcutBatch const nested;
      keys = QKeySequence();
      EXPECT_TRUE(FindUserShortcut(QStringLiteral("Batched"), "ActPlain", keys));
      EXPECT_EQ(keys, stored);
    }
    EXPECT_TRUE(FindUserShortcut(QStringLiteral("Batched"), "ActPlain", keys)) << "still the outer batch";
  }
  {
    TScopedConfigHome const other;
    EXPECT_FALSE(FindUserShortcut(QStringLiteral("Batched"), "ActPlain", keys))
        << "the other folder has none";
  }
  EXPECT_TRUE(FindUserShortcut(QStringLiteral("Batched"), "ActPlain", keys));
  EXPECT_EQ(keys, stored);
}

#include "TActionRegistryTest.moc"
