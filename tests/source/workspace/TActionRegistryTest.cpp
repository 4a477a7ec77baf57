/*
 * Checks how named actions are kept up to date, from a single entry up to the wiring of a whole
 * audio file document. An action is entered under a name with an optional update or handler, which
 * runs once on entry and again on request. Action maps add a second trigger: they tie a sender's
 * signal to names, so that emitting it runs the updates of those actions. The later tests count
 * these runs to see which actions a signal reached, and repeat the signals after removing the maps
 * to see that none is reached any more.
 */
#include "source/workspace/TActionRegistry.h"

#include "source/documents/TWave.h"
#include "source/waveeditor/views/TWaveControl.h"
#include "source/waveeditor/views/TWaveScene.h"
#include "source/waveeditor/views/TWaveView.h"

#include <QAction>
#include <QMap>
#include <QPair>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

TEST(TActionRegistryTest, UpdatesBringTheNamedActionUpToDate)
{
  QObject owner;
  TActionRegistry registry;
  int updates = 0;
  auto* paste = new QAction("Paste", &owner);
  registry.Register("ActPaste", paste,
                    [&updates](QAction& action)
                    {
                      ++updates;
                      // Enabled on every even run: the run at registration (1) disables the action
                      // and the explicit one (2) enables it, so the state shows which run came
                      // last.
                      action.setEnabled(updates % 2 == 0);
                    });
  // Registering brings the state up to date once.
  EXPECT_EQ(1, updates);
  EXPECT_FALSE(paste->isEnabled());
  EXPECT_EQ(QStringLiteral("ActPaste"), paste->objectName());
  EXPECT_EQ(paste, registry.UpdateAction("ActPaste"));
  EXPECT_EQ(2, updates);
  EXPECT_TRUE(paste->isEnabled());

  EXPECT_TRUE(registry.HasAction("ActPaste"));
  EXPECT_FALSE(registry.HasAction("ActOther"));
  EXPECT_EQ(nullptr, registry.UpdateAction("ActOther"));

  // An action without an update is returned as it is.
  auto* plain = new QAction("Plain", &owner);
  registry.Register("ActPlain", plain);
  EXPECT_EQ(plain, registry.UpdateAction("ActPlain"));

  // A second registration replaces the first.
  auto* replacement = new QAction("Paste", &owner);
  // The old update goes with the old action: the counter stays at 2 although the name is updated
  // again below.
  registry.Register("ActPaste", replacement);
  EXPECT_EQ(replacement, registry.GetAction("ActPaste"));
  EXPECT_EQ(replacement, registry.UpdateAction("ActPaste"));
  EXPECT_EQ(2, updates);
}

TEST(TActionRegistryTest, ADestroyedActionDropsOut)
{
  TActionRegistry registry;
  // Without a parent, the action dies exactly when the test resets the pointer.
  auto action = std::make_unique<QAction>("Batch", nullptr);
  int updates = 0;
  registry.Register("ActAddToBatch", action.get(), [&updates](QAction&) { ++updates; });
  // Nobody tells the registry about the deletion; it has to notice by itself. The name then counts
  // as unknown, and the count stays at the one run made by the registration.
  action.reset();
  EXPECT_FALSE(registry.HasAction("ActAddToBatch"));
  EXPECT_EQ(nullptr, registry.UpdateAction("ActAddToBatch"));
  EXPECT_EQ(1, updates);
  // A nameless action or a null one is not entered.
  QObject owner;
  // The refused action still belongs to the owner, which deletes it.
  registry.Register("", new QAction("Nameless", &owner));
  registry.Register("ActNull", nullptr);
  EXPECT_FALSE(registry.HasAction(""));
  EXPECT_FALSE(registry.HasAction("ActNull"));
}

// Senders with the signals the action maps name.
class TFakeSender : public QObject
{
  Q_OBJECT

signals:
  void SignalSaved();
  void SignalNewFileName();
  void SignalNavigationEvent();
  void SignalUpdatedSpectrumRegion();
  void SignalUpdatedAudioClipboard();
  // Its second parameter is spelled differently from the text used to map it below, which makes it
  // the case for normalised signatures.
  void SignalPicked(int index, QString const& name);
};

// An audio file document that declares the two file signals itself, so a test can emit them
// without saving or renaming a file.
class TSavingWave : public TWave
{
  Q_OBJECT

public:
  TSavingWave() : TWave(nullptr) {}

signals:
  void SignalSaved();
  void SignalNewFileName();
};

namespace
{
// Actions that count how often they were brought up to date.
struct TCountedActions
{
  explicit TCountedActions(TActionRegistry& registry) : m_registry(registry) {}
  void Add(QByteArray const& name)
  {
    // The callback holds this object's address, so the object must stay in place for as long as
    // its actions can be updated. Registering already runs the callback once, hence the reset to 0
    // on the next line.
    m_registry.Register(name, new QAction(&m_owner), [this, name](QAction&) { ++counts[name]; });
    counts[name] = 0;
  }
  void Reset()
  {
    for (auto& count : counts)
      count = 0;
  }
  // Gives the sorted names of actions updated at least once since the last Reset(). Expected lists
  // must be sorted too, and a test that cares about repeated updates has to read counts itself.
  QByteArrayList Updated() const
  {
    QByteArrayList names;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
      if (it.value() > 0)
        names << it.key();
    std::sort(names.begin(), names.end());
    return names;
  }
  TActionRegistry& m_registry;
  QObject m_owner;
  QMap<QByteArray, int> counts;
};
} // namespace

TEST(TActionRegistryTest, MappedSignalsReevaluateTheirActionsUntilTheMapIsRemoved)
{
  TActionRegistry registry;
  TCountedActions actions(registry);
  for (char const* name : {"ActA", "ActB", "ActC", "ActD"})
    actions.Add(name);
  auto sender = std::make_unique<TFakeSender>();
  // The leading 2 is what Qt's SIGNAL() macro puts before a signature, and 1 is what SLOT() puts
  // there. The last argument false enters the map without updating its actions at once.
  EXPECT_TRUE(registry.AddToActionMaps2(sender.get(), "2SignalSaved()", "ActA", "ActB", false));
  // Maps of one signal add up, each action once; signatures are normalised.
  EXPECT_TRUE(registry.AddActionsToActionMap(sender.get(), "2SignalSaved()", {"ActB", "ActC"}, false));
  EXPECT_TRUE(
      registry.AddActionsToActionMap(sender.get(), "2SignalPicked(int,const QString&)", {"ActD"}, false));
  // No signal marker, a slot marker or an unknown signal: no map.
  for (char const* signal : {"SignalSaved()", "1SignalSaved()", "2SignalMissing()"})
    EXPECT_FALSE(registry.AddActionsToActionMap(sender.get(), signal, {"ActA"}, false)) << signal;

  actions.Reset();
  // ActB stands in both maps of this signal but must be updated once: the maps are merged, not run
  // one after the other.
  emit sender->SignalSaved();
  EXPECT_EQ(actions.Updated(), (QByteArrayList{"ActA", "ActB", "ActC"}));
  EXPECT_EQ(actions.counts["ActB"], 1);
  actions.Reset();
  emit sender->SignalPicked(1, QStringLiteral("x"));
  EXPECT_EQ(actions.Updated(), QByteArrayList{"ActD"});

  // Naming a signal removes just that signal's map, so the one for SignalPicked still works; a
  // null signal, as used further down, removes what is left for the sender.
  registry.RemoveActionMap(sender.get(), "2SignalSaved()", false);
  actions.Reset();
  emit sender->SignalSaved();
  emit sender->SignalPicked(1, QStringLiteral("x"));
  EXPECT_EQ(actions.Updated(), QByteArrayList{"ActD"});
  registry.RemoveActionMap(sender.get(), nullptr, false);
  actions.Reset();
  emit sender->SignalPicked(1, QStringLiteral("x"));
  EXPECT_TRUE(actions.Updated().isEmpty());

  // A destroyed sender takes its maps with it.
  registry.AddActionsToActionMap(sender.get(), "2SignalSaved()", {"ActA"}, true);
  EXPECT_EQ(actions.Updated(), QByteArrayList{"ActA"});
  // Kept as a bare address to ask the registry about; the test does not use the object through it
  // after the deletion.
  QObject const* const gone = sender.get();
  sender.reset();
  actions.Reset();
  registry.UpdateMappedActionsDependantOn(gone, nullptr);
  EXPECT_TRUE(actions.Updated().isEmpty());
}

TEST(TActionRegistryTest, HandlersReportTheirStateAndExecuteOnlyWhenEnabled)
{
  TActionRegistry registry;
  QObject owner;
  auto* const save = new QAction(&owner);
  bool canSave = false;
  int saves = 0;
  // One handler serves both purposes. IsExecuteContext() takes the current condition, sets the
  // action's enabled state from it, and returns true just when the action is being executed and
  // the condition holds. Registering with canSave false therefore disables the action and leaves
  // saves at 0.
  registry.RegisterHandler("ActSave", save,
                           [&](TActionRegistry& r)
                           {
                             if (r.IsExecuteContext(canSave))
                               ++saves;
                           });
  EXPECT_FALSE(save->isEnabled());
  EXPECT_EQ(saves, 0);
  canSave = true;
  // A name that is not registered is passed over in the list.
  registry.UpdateActions({"ActSave", "ActUnknown"});
  EXPECT_TRUE(save->isEnabled());
  EXPECT_EQ(saves, 0);
  save->trigger();
  EXPECT_EQ(saves, 1);
  // The state changed since the last update: nothing is done.
  canSave = false;
  // The result says that a handler exists for the name, not that it did its work: the handler asks
  // canSave afresh, finds it false and skips the save.
  EXPECT_TRUE(registry.ExecuteAction("ActSave"));
  EXPECT_EQ(saves, 1);
  EXPECT_FALSE(registry.ExecuteAction("ActUnknown"));
  // Outside a handler nothing is asked.
  EXPECT_FALSE(registry.IsExecuteContext(true));
}

TEST(TActionRegistryTest, AnAudioFileDocumentsSignalsViewAndClipboardBringTheirActionsUpToDate)
{
  // Each row: one signal of the document, its view's pane or scene, or the clipboard, and which of a
  // fixed set of actions it must bring up to date; the rest of the set must stay untouched, so a
  // mapping that goes to the wrong signal or sender shows on both sides.
  struct Row
  {
    char const* what;
    // Such a row is still run without a view; its emit is then skipped and no update is expected.
    bool needsView;
    std::function<void()> emitSignal;
    QByteArrayList updated;
  };
  // Plays the sender of the clipboard signal. It outlives the registry of each pass, so the same
  // object is wired up twice.
  TFakeSender application;
  for (bool withView : {true, false})
  {
    SCOPED_TRACE(withView ? "with an editor view" : "without an editor view");
    TActionRegistry registry;
    TSavingWave document;
    // Created before the updates are registered, since that call gets the document but not the
    // view and so has to reach the pane and the scene through the document. Declared after the
    // document, the view is also destroyed before it.
    std::unique_ptr<TWaveView> view(withView ? new TWaveView(&document) : nullptr);
    TCountedActions actions(registry);
    for (char const* name : {"ActSave",
                             "ActPurgeUndo",
                             "ActRevertToSavedDoc",
                             "ActUndo",
                             "ActUndo2",
                             "ActRedo",
                             "ActRedo2",
                             "ActPasteWave",
                             "ActXFade",
                             "ActNavigateBackwards",
                             "ActNavigateForwards3",
                             "ActTimeFreqProcess",
                             "ActDefineDestinationAtCursor",
                             "ActTriggerSequencerEventUpdate",
                             "ActDeleteSelectedMarkers",
                             "ActDeselectMarkers",
                             "ActCutWave",
                             "ActSpectrum3D",
                             "ActSelectWaveLoopRegion",
                             "ActScrollToCursor"})
      actions.Add(name);
    RegisterWaveActionUpdates(registry, document, &application);
    // An action may depend on several signals: ActXFade follows both the clipboard and the
    // selected range, and the undo and redo actions follow both saving and changed data.
    Row const rows[] = {
        {"navigation",
         true,
         [&]
         {
           if (view)
             emit view->GetMainControl()->SignalNavigationEvent();
         },
         {"ActNavigateBackwards", "ActNavigateForwards3"}},
        {"spectrum region",
         true,
         [&]
         {
           if (view)
             emit view->GetMainScene()->SignalUpdatedSpectrumRegion();
         },
         {"ActDefineDestinationAtCursor", "ActTimeFreqProcess"}},
        {"new file name",
         false,
         [&] { emit document.SignalNewFileName(); },
         {"ActTriggerSequencerEventUpdate"}},
        {"saved",
         false,
         [&] { emit document.SignalSaved(); },
         {"ActPurgeUndo", "ActRedo", "ActRedo2", "ActRevertToSavedDoc", "ActSave", "ActUndo", "ActUndo2"}},
        {"marker selection",
         false,
         [&] { emit document.SignalMarkerSelection(); },
         {"ActDeleteSelectedMarkers", "ActDeselectMarkers"}},
        {"clipboard",
         false,
         [&] { emit application.SignalUpdatedAudioClipboard(); },
         {"ActPasteWave", "ActXFade"}},
        {"data changed",
         false,
         [&] { emit document.SignalDataChanged(); },
         {"ActPurgeUndo", "ActRedo", "ActRedo2", "ActRevertToSavedDoc", "ActSelectWaveLoopRegion", "ActUndo",
          "ActUndo2"}},
        {"selected range",
         false,
         [&] { emit document.SignalUpdatedSelectedRange(&document, BUserIntent); },
         {"ActCutWave", "ActSpectrum3D", "ActXFade"}},
        {"cursor", false, [&] { emit document.SignalNewCursorPosition(&document, BUserIntent); },
         // With a view its pane takes the move as a navigation step.
         withView ? QByteArrayList{"ActDefineDestinationAtCursor", "ActNavigateBackwards",
                                   "ActNavigateForwards3", "ActScrollToCursor", "ActSelectWaveLoopRegion"}
                  : QByteArrayList{"ActDefineDestinationAtCursor", "ActScrollToCursor",
                                   "ActSelectWaveLoopRegion"}},
    };
    for (Row const& row : rows)
    {
      // Clears the runs left by registration and by the row before, so a row sees just its own
      // signal.
      actions.Reset();
      row.emitSignal();
      EXPECT_EQ(actions.Updated(), (row.needsView && !withView) ? QByteArrayList() : row.updated) << row.what;
    }

    // Removal with the view takes the pane's, the scene's, the document's and the clipboard's maps.
    UnregisterWaveActionUpdates(registry, document, view.get(), &application);
    for (Row const& row : rows)
    {
      actions.Reset();
      row.emitSignal();
      EXPECT_TRUE(actions.Updated().isEmpty()) << row.what;
    }
  }
}

#include "TActionRegistryTest.moc"
