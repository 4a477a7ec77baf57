// What the framework offers the main window and its ribbon: actions tell when the registry brought
// them up to date, the registry tells an execution from a mere question and hands its texts to
// widgets, menus ask to be enabled before they show (unless told not to), composite menus hold
// widgets, the ribbon panel's check boxes and menu buttons, and the project's end.
#include "platform/ambrel/ActionSeeds.h"
#include "platform/ambrel/TAction.h"
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TDocument.h"
#include "platform/ambrel/TFilePlacement.h"
#include "platform/ambrel/TMenu.h"
#include "platform/ambrel/TProject.h"
#include "platform/ambrel/TRibbon.h"

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QWidgetAction>
#include <gtest/gtest.h>

namespace
{
// Drives the hooks without a main window: one seeded checkable action goes through a registry
// whose target finder hands out a test object, and that object's slot records the registry's
// context and answers with a checked state. Signal counts carry over from step to step, so the
// order of calls inside a test matters. The menu and ribbon tests compare widgets with the QAction
// behind them. The last test works on the shared project from GetProject() and ends it empty.
TActionSeed const kHookSeeds[] = {
    {"ActHooked",
     nullptr,
     0x200,
     0,
     -1,
     "Hooked",
     nullptr,
     nullptr,
     nullptr,
     nullptr,
     nullptr,
     {0, 0, 0, 0},
     kSeedCheckable,
     0},
    {},
};

class THookTarget : public QObject
{
  Q_OBJECT

public:
  bool checked = false;
  QList<bool> executing; // IsExecuteContextRO as each call saw it

public slots:
  // Serves questions and executions alike. The seed names no slot, so the link is the name:
  // "ActHooked" reaches _ActHooked.
  void _ActHooked(const TActionRegistry* r)
  {
    executing << r->IsExecuteContextRO();
    // Hands back the test's current `checked`, which a question carries over into the action; that
    // is how isChecked() becomes true below.
    r->IsExecuteContext(true, checked, nullptr, nullptr);
  }
};
} // namespace

TEST(FrameworkHooks, ActionsTellTheirUpdatesAndTheRegistryItsContext)
{
  QWidget window;
  THookTarget target;
  TActionRegistry registry(&window);
  registry.SetTargetFinder([&target](TActionRegistry const&, int) { return QList<QObject*>{&target}; });
  registry.CreateActionsFromArray(kHookSeeds);
  auto* const action = qobject_cast<TAction*>(registry.Find("ActHooked"));
  ASSERT_NE(action, nullptr);
  QSignalSpy updated(action, &TAction::SignalUpdated);
  target.checked = true;
  registry.UpdateAction("ActHooked");
  EXPECT_EQ(updated.count(), 1);
  EXPECT_TRUE(action->isChecked());
  registry.UpdateCheckableActionsOf(&window);
  EXPECT_EQ(updated.count(), 2) << "a checkable action of the window";
  EXPECT_TRUE(registry.TriggerAction("ActHooked"));
  // Every question saw a question; the one execution saw an execution.
  EXPECT_EQ(target.executing.count(true), 1);
  // The two explicit updates account for two questions; where the others come from is left open,
  // hence a lower bound.
  EXPECT_GE(target.executing.count(false), 3);
  // True is also the resting value, so it does not by itself prove that an execution is running.
  EXPECT_TRUE(registry.IsExecuteContextRO()) << "outside any question";

  QPushButton button;
  action->setToolTip(QStringLiteral("Tip"));
  EXPECT_TRUE(registry.SetTextsFromActionToWidget("ActHooked", &button));
  EXPECT_EQ(button.text(), action->text());
  EXPECT_EQ(button.toolTip(), QStringLiteral("Tip"));
  EXPECT_FALSE(registry.SetTextsFromActionToWidget("ActNone", &button));

  QObject sender;
  // The leading 2 is the code Qt's SIGNAL() macro puts before a signal's signature.
  EXPECT_TRUE(registry.AddToActionMap(&sender, "2objectNameChanged(QString)", "ActHooked", false));
  int const before = updated.count();
  // Qt emits objectNameChanged only when the name really changes, so the new name must differ from
  // the empty one.
  sender.setObjectName(QStringLiteral("renamed"));
  EXPECT_EQ(updated.count(), before + 1) << "the mapped signal asks the action again";
}

TEST(FrameworkHooks, MenusAskToBeEnabledAndCompositeMenusHoldWidgets)
{
  TMenu menu(QStringLiteral("Menu"));
  QSignalSpy asked(&menu, &TMenu::SignalAboutToBeAutoEnabled);
  // Emitted by hand, so the hook runs without a popup appearing.
  emit menu.aboutToShow();
  EXPECT_EQ(asked.count(), 1);
  menu.setProperty("_ambrel_PreventAutoEnablingMenu", true);
  emit menu.aboutToShow();
  EXPECT_EQ(asked.count(), 1) << "told not to";

  TCompositeMenu composite;
  auto* gallery = new QWidget;
  QAction* const holder = composite.AddWidget(gallery);
  QAction entry(QStringLiteral("after"));
  composite.AddAction(&entry);
  ASSERT_EQ(composite.actions().size(), 2);
  // A QWidgetAction owns its default widget, so the gallery is not deleted here.
  EXPECT_EQ(qobject_cast<QWidgetAction*>(holder)->defaultWidget(), gallery);
  EXPECT_EQ(composite.actions().at(1), &entry);
}

TEST(FrameworkHooks, RibbonPanelCheckBoxesAndMenuButtons)
{
  TRibbonPanel panel(QStringLiteral("Panel"), 1, nullptr);
  QAction snap(QStringLiteral("Snap"));
  snap.setObjectName(QStringLiteral("ActSnap"));
  snap.setCheckable(true);
  QCheckBox* const box = panel.AddCheckBox(&snap);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(panel.AddCheckBox(nullptr), nullptr);
  EXPECT_EQ(box->text(), QStringLiteral("Snap"));
  snap.setChecked(true);
  EXPECT_TRUE(box->isChecked());
  snap.setEnabled(false);
  EXPECT_FALSE(box->isEnabled());
  // A disabled check box ignores click(), so the action has to be enabled again first.
  snap.setEnabled(true);
  // Both start checked. One click must toggle the action exactly once; a second toggle on the way
  // back to the box would leave both checked.
  box->click();
  EXPECT_FALSE(snap.isChecked()) << "the click toggles the action";
  EXPECT_FALSE(box->isChecked());

  TMenu menu(QStringLiteral("Shapes"));
  QAction paste(QStringLiteral("Paste"));
  QToolButton* const button = panel.AddActionKeyWithMenu(&paste, 2, Qt::ToolButtonTextUnderIcon, &menu, 1);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->menu(), &menu);
  // With an action of its own the button splits: the main part triggers Paste, the arrow opens the
  // menu. The button below has only the menu, so a press anywhere opens it.
  EXPECT_EQ(button->popupMode(), QToolButton::MenuButtonPopup);
  EXPECT_EQ(button->iconSize(), QSize(32, 32));
  QToolButton* const own =
      panel.AddAction(QIcon(), QStringLiteral("Color"), Qt::ToolButtonTextUnderIcon, &menu, 2);
  EXPECT_EQ(own->popupMode(), QToolButton::InstantPopup);
  EXPECT_EQ(own->text(), QStringLiteral("Color"));
}

TEST(FrameworkHooks, TheProjectsEndLeavesNothing)
{
  GetProject().CreateEmptyFileGroup(1, QUuid::createUuid(), true);
  GetProject().CreateEmptyFileGroup(2, QUuid::createUuid(), true);
  // QPointer turns null when the document is destroyed, which shows that ending the project
  // deletes its documents.
  QPointer<TDocument> const document = new TDocument;
  ASSERT_TRUE(GetProject().InsertDoc(document, TProject::kHidden, TFilePlacement::DefaultValid(), 0));
  GetProject().EndProject();
  EXPECT_TRUE(GetProject().GetFileGroups().isEmpty());
  EXPECT_TRUE(GetProject().GetDocuments().isEmpty());
  EXPECT_TRUE(document.isNull());
  // Ending a project that is already empty must be harmless.
  GetProject().EndProject();
}

#include "FrameworkHooksTest.moc"
