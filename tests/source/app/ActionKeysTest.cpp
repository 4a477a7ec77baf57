// Keys and commands of the main window: a key reaches the command of the document the user works on,
// argumented actions are labelled by the informer, the exclusive groups hold, and the informer's
// answers follow its tables. Offscreen: the application has no user interface, so no menu exists.
#include "platform/ambrel/ActionSeeds.h"
#include "platform/ambrel/TAction.h"
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TMenuCommandBarBuilder.h"
#include "source/AudioEngine/TAudioEngine.h"
#include "source/app/TVarneloApplication.h"
#include "source/documents/TWave.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TMontageView.h"
#include "source/waveeditor/views/TWaveView.h"
#include "source/workspace/TMainWorkspace.h"
#include "source/workspace/TVarneloActionInformer.h"

#include <QApplication>
#include <QIcon>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace
{
// Views whose command slots count their calls; every command they answer is enabled.
class TFakeWaveView : public TWaveView
{
  Q_OBJECT

public:
  using TWaveView::TWaveView;
  int properties = 0;

public slots:
  // The slot carries the action's name with an underscore in front, which ties it to
  // ActEditWaveProperties. A call for which IsExecuteContext answers false passes without being
  // counted, so asking about the command doesn't look like running it.
  void _ActEditWaveProperties(const TActionRegistry* r)
  {
    if (r->IsExecuteContext(true, false, nullptr, nullptr))
      ++properties;
  }
};

class TFakeMontageView : public TMontageView
{
  Q_OBJECT

public:
  using TMontageView::TMontageView;
  int properties = 0;
  int nextTrack = 0;
  int slot01 = 0;
  int slot10 = 0;

public slots:
  void _ActEditMontageAudioProperties(const TActionRegistry* r)
  {
    if (r->IsExecuteContext(true, false, nullptr, nullptr))
      ++properties;
  }
  void _ActFocusOnNextTrack(const TActionRegistry* r)
  {
    if (r->IsExecuteContext(true, false, nullptr, nullptr))
      ++nextTrack;
  }
  void _ActMsSelectSlot01(const TActionRegistry* r)
  {
    if (r->IsExecuteContext(true, false, nullptr, nullptr))
      ++slot01;
  }
  void _ActMsSelectSlot10(const TActionRegistry* r)
  {
    if (r->IsExecuteContext(true, false, nullptr, nullptr))
      ++slot10;
  }
};

class ActionKeysTest : public testing::Test
{
protected:
  // The workspace is shown and made the active window before the views exist, as shortcuts in Qt
  // need an active window. The views are its children and are deleted with it; the pointers here
  // own nothing.
  void SetUp() override
  {
    workspace = std::make_unique<TMainWorkspace>();
    workspace->resize(400, 300);
    workspace->show();
    QApplication::setActiveWindow(workspace.get());
    waveView = new TFakeWaveView(&wave, workspace.get());
    montageView = new TFakeMontageView(&montage, workspace.get());
  }
  // The active view is cleared first: destroying the workspace deletes both views, and the
  // application would otherwise be left with a pointer to one of them.
  void TearDown() override
  {
    g_varneloApplication->ActivateView(nullptr);
    workspace.reset();
  }

  void Activate(TView* view)
  {
    g_varneloApplication->ActivateView(view);
    view->setFocus();
  }
  // Plays a sequence stroke by stroke, up to the four that a QKeySequence holds. Each stroke is
  // one int with key and modifiers together, and the masks split it: Ctrl+U becomes the key U and
  // the Ctrl modifier. The focus is looked up anew for each stroke, since a command may move it;
  // without a focused widget the workspace gets the key.
  void Press(QString const& keys)
  {
    QKeySequence const sequence(keys, QKeySequence::PortableText);
    for (int i = 0; i < sequence.count(); ++i)
    {
      int const stroke = sequence[i];
      QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : workspace.get(),
                      Qt::Key(stroke & ~Qt::KeyboardModifierMask),
                      Qt::KeyboardModifiers(stroke & Qt::KeyboardModifierMask));
    }
  }
  TActionRegistry& Registry() { return workspace->GetActionRegistry(); }

  // Declared before the workspace, so the documents still exist whenever the views that refer to
  // them are destroyed.
  TWave wave{nullptr};
  TMontage montage;
  std::unique_ptr<TMainWorkspace> workspace;
  TFakeWaveView* waveView = nullptr;
  TFakeMontageView* montageView = nullptr;
};
} // namespace

TEST_F(ActionKeysTest, AKeyReachesTheCommandOfTheActiveDocument)
{
  // As the transport bar and the Master Section make them.
  for (char const* name : {"ActToggleCursorChannel", "ActMsSelectSlot01", "ActMsSelectSlot10"})
    Registry().CreateAction(name);
  // Ctrl+U is the key of both property commands. Only the command of the active document is
  // enabled and holds it, so the press isn't ambiguous.
  Activate(waveView);
  Press("Ctrl+U");
  EXPECT_EQ(waveView->properties, 1);
  EXPECT_EQ(montageView->properties, 0);
  EXPECT_FALSE(FindAction("ActEditMontageAudioProperties")->isEnabled());

  Activate(montageView);
  Press("Ctrl+U");
  EXPECT_EQ(waveView->properties, 1);
  EXPECT_EQ(montageView->properties, 1);
  EXPECT_TRUE(FindAction("ActEditWaveProperties")->shortcut().isEmpty())
      << "an inactive command holds no key";

  // Tab: the montage has no cursor channel, so the track focus takes the key.
  EXPECT_FALSE(FindAction("ActToggleCursorChannel")->isEnabled());
  Press("Tab");
  EXPECT_EQ(montageView->nextTrack, 1);

  // Multi-stroke keys: "1, 0, Q" is slot 10 alone, "1, Q" slot 1.
  Press("1, 0, Q");
  EXPECT_EQ(montageView->slot10, 1);
  EXPECT_EQ(montageView->slot01, 0);
  Press("1, Q");
  EXPECT_EQ(montageView->slot01, 1);
  EXPECT_EQ(montageView->slot10, 1);

  // No slot answers: disabled, and no key.
  QAction* const normalizer = FindAction("ActNormalizer");
  ASSERT_NE(normalizer, nullptr);
  EXPECT_FALSE(normalizer->isEnabled());
  EXPECT_TRUE(FindAction("ActCutInMontage")->shortcut().isEmpty());
}

TEST_F(ActionKeysTest, EveryArrayNameIsOneActionWithItsSeed)
{
  TActionRegistry& registry = Registry();
  // Walks all names and, for each live key, compares it with all the others, so a new action whose
  // key collides in this state fails here. Run-time actions are left out of the outer check, but
  // still count as a possible holder of the same key.
  for (QByteArray const& name : registry.GetActionNames())
  {
    auto* const action = qobject_cast<TAction*>(registry.Find(name));
    if (!action)
      continue; // a run-time action
    EXPECT_EQ(action->objectName().toLatin1(), name);
    // The default keys are compared, not the live shortcut, which is empty while a command is
    // inactive.
    EXPECT_EQ(action->GetDefaultKeys(), DecodeSeedKeys(action->GetSeed())) << name.constData();
    if (!(action->GetOptions() & (kSeedArgumented | kSeedTextArgument)))
    {
      EXPECT_EQ(action->text(), SeedText(action->GetSeed().text)) << name.constData();
    }
    // A live key is never held twice.
    if (action->shortcut().isEmpty())
      continue;
    for (QByteArray const& other : registry.GetActionNames())
    {
      if (other != name)
      {
        EXPECT_NE(registry.Find(other)->shortcut(), action->shortcut())
            << name.constData() << other.constData();
      }
    }
  }
  EXPECT_EQ(registry.Find("ActZoomSelection"), registry.Find("ActZoomSelection"));
  EXPECT_EQ(registry.GetActionNames().count("ActZoomSelection"), 1);
}

TEST_F(ActionKeysTest, RulerUnitsAndTrackColoursAreExclusive)
{
  TActionRegistry& registry = Registry();
  QAction* const clock = registry.Find("ActTimeRulerClock");
  QAction* const fileSize = registry.Find("ActTimeRulerFileSize");
  // Three units are checked before the clock; in an exclusive group of four the last one wins.
  // File size isn't in that group, so it stays checked beside the clock.
  for (char const* name : {"ActTimeRulerTimeCode", "ActTimeRulerSamples", "ActTimeRulerMeter"})
    registry.Find(name)->setChecked(true);
  fileSize->setChecked(true);
  clock->setChecked(true);
  for (char const* name : {"ActTimeRulerTimeCode", "ActTimeRulerSamples", "ActTimeRulerMeter"})
    EXPECT_FALSE(registry.Find(name)->isChecked()) << name;
  EXPECT_TRUE(fileSize->isChecked());
  EXPECT_EQ(clock->actionGroup()->actions().size(), 4);
  EXPECT_EQ(registry.Find("ActTimeRulerClock2")->actionGroup()->actions().size(), 4);
  EXPECT_EQ(registry.Find("ActLevelRulerDB")->actionGroup()->actions().size(), 4);
  EXPECT_EQ(registry.Find("ActLevelRuler24bit")->actionGroup(), nullptr);

  QActionGroup* const colours = registry.Find("ActTrackDefColor")->actionGroup();
  ASSERT_NE(colours, nullptr);
  // The default colour and the numbers 1 to 20 make 21 members; 0 and 21 lie just outside.
  EXPECT_EQ(colours->actions().size(), 21);
  EXPECT_EQ(registry.Find("ActTrackColor20")->actionGroup(), colours);
  EXPECT_EQ(registry.Find("ActTrackColor0"), nullptr);
  EXPECT_EQ(registry.Find("ActTrackColor21"), nullptr);
  // Every member of an exclusive group is checkable by its seed.
  for (QByteArray const& name : registry.GetActionNames())
  {
    auto* const action = qobject_cast<TAction*>(registry.Find(name));
    if (action && action->actionGroup())
    {
      // Exclusion works by checking one action and unchecking the rest, so a member that can't be
      // checked would never take part.
      EXPECT_TRUE(action->GetOptions() & kSeedCheckable) << name.constData();
    }
  }
}

TEST_F(ActionKeysTest, ArgumentedActionsAreLabelledByTheInformer)
{
  TActionRegistry& registry = Registry();
  // What follows the > is the argument, and the informer turns it into text: 7 is put into the
  // label, preset 2 becomes its name. An argument it can't resolve still gives a label, (?) for
  // the plug-in and the bare 9 for the preset.
  EXPECT_EQ(registry.CreateAction("ActNumShortcutMarker>7")->text(), QStringLiteral("Jump to Marker #7"));
  EXPECT_EQ(registry.CreateAction("ActMsInsertPlugin>[nosuch/1]")->text(),
            QStringLiteral("Insert Plug-in (?)"));
  EXPECT_EQ(registry.CreateAction("ActApplyTransportPreset>2")->text(), QStringLiteral("Loop Selection"));
  EXPECT_EQ(registry.CreateAction("ActApplyTransportPreset>9")->text(), QStringLiteral("9"));
  EXPECT_EQ(registry.CreateAction("ActNoSuchCommand"), nullptr);
  // Offscreen there is no user interface: no menu table, no bar.
  EXPECT_EQ(TMenuCommandBarBuilder::CreateMenuBar("MenuBarMain", registry, nullptr), nullptr);
}

TEST(ActionInformerTest, AnswersFollowItsTables)
{
  TVarneloActionInformer const informer;
  QByteArray key;
  EXPECT_TRUE(informer.GetActionCommandBarKey(1031, 0, key));
  EXPECT_EQ(key, QByteArray("WatchFolder"));
  key.clear();
  // For this group the informer has no answer of its own: the result must equal the base class's,
  // which is asked the same question.
  EXPECT_EQ(informer.GetActionCommandBarKey(1014, 0, key),
            TActionInformer().GetActionCommandBarKey(1014, 0, key));
  EXPECT_EQ(informer.GetActionLogicalGroupUiName(1019, 0), QStringLiteral("Audio Montage Track"));
  EXPECT_EQ(informer.GetActionLogicalGroupUiName(1000, 0), QStringLiteral("Audio Meters"));
  EXPECT_EQ(informer.GetActionShortcutContext(0x10500), 1);
  EXPECT_EQ(informer.GetActionShortcutContext(0x10300), TActionInformer().GetActionShortcutContext(0x10300));
  for (int group : {1007, 1013, 1029})
    EXPECT_EQ(informer.GetPreferredCommandBarArea(group, 0, nullptr, nullptr), 1) << group;
  bool flag = false;
  informer.GetPreferredCommandBarArea(1001, 0, nullptr, &flag);
  EXPECT_TRUE(flag);
  EXPECT_EQ(informer.GetActionContextUiName(0x10102, nullptr), QStringLiteral("Spectrum Editing"));
  EXPECT_EQ(informer.GetActionContextUiName(0x10300, nullptr),
            QStringLiteral("Shared Audio File and Montage"));
  EXPECT_EQ(informer.GetActionContextUiName(0x10500, nullptr), QStringLiteral("Master Section"));
  EXPECT_EQ(informer.AdjustActionText(QStringLiteral("x")), QStringLiteral("x"));

  TWave wave(nullptr);
  TWaveView view(&wave);
  g_varneloApplication->ActivateView(&view);
  // With a wave view active, 0x10100 answers yes. The low byte is dropped before the comparison,
  // so 0x10101 counts as 0x10100, while 0x10200 differs in the byte above and answers no.
  EXPECT_TRUE(informer.IsActionContextActive(0x10100));
  EXPECT_TRUE(informer.IsActionContextActive(0x10101)) << "the low byte is ignored";
  EXPECT_FALSE(informer.IsActionContextActive(0x10200));
  EXPECT_FALSE(informer.IsActionContextActive(0x10500)) << "the Master Section's keys live by their scope";
  for (int context : {0x100, 0x200, 0x300, 0x400})
    EXPECT_TRUE(informer.IsActionContextActive(context)) << context;
  EXPECT_FALSE(informer.IsActionContextActive(0x500));
  // Cleared before view goes out of scope, so the application keeps no pointer to it; the wave's
  // context must then be off.
  g_varneloApplication->ActivateView(nullptr);
  EXPECT_FALSE(informer.IsActionContextActive(0x10101));
}

#include "ActionKeysTest.moc"
