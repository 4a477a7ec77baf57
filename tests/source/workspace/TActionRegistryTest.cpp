#include "source/workspace/TActionRegistry.h"

#include "source/documents/TWave.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "source/waveeditor/views/TWaveView.h"

#include <QAction>
#include <QMap>
#include <QPair>
#include <gtest/gtest.h>

#include <algorithm>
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
  registry.Register("ActPaste", replacement);
  EXPECT_EQ(replacement, registry.GetAction("ActPaste"));
  EXPECT_EQ(replacement, registry.UpdateAction("ActPaste"));
  EXPECT_EQ(2, updates);
}

TEST(TActionRegistryTest, ADestroyedActionDropsOut)
{
  TActionRegistry registry;
  auto action = std::make_unique<QAction>("Batch", nullptr);
  int updates = 0;
  registry.Register("ActAddToBatch", action.get(), [&updates](QAction&) { ++updates; });
  action.reset();
  EXPECT_FALSE(registry.HasAction("ActAddToBatch"));
  EXPECT_EQ(nullptr, registry.UpdateAction("ActAddToBatch"));
  EXPECT_EQ(1, updates);
  // A nameless action or a null one is not entered.
  QObject owner;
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
  void SignalPicked(int index, QString const& name);
};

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
    m_registry.Register(name, new QAction(&m_owner), [this, name](QAction&) { ++counts[name]; });
    counts[name] = 0;
  }
  void Reset()
  {
    for (auto& count : counts)
      count = 0;
  }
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
  EXPECT_TRUE(registry.AddToActionMaps2(sender.get(), "2SignalSaved()", "ActA", "ActB", false));
  // Maps of one signal add up, each action once; signatures are normalised.
  EXPECT_TRUE(registry.AddActionsToActionMap(sender.get(), "2SignalSaved()", {"ActB", "ActC"}, false));
  EXPECT_TRUE(
      registry.AddActionsToActionMap(sender.get(), "2SignalPicked(int,const QString&)", {"ActD"}, false));
  EXPECT_EQ(registry.GetActionMap(sender.get(), "2SignalSaved()"), (QByteArrayList{"ActA", "ActB", "ActC"}));
  // No signal marker, a slot marker or an unknown signal: no map.
  for (char const* signal : {"SignalSaved()", "1SignalSaved()", "2SignalMissing()"})
    EXPECT_FALSE(registry.AddActionsToActionMap(sender.get(), signal, {"ActA"}, false)) << signal;

  actions.Reset();
  emit sender->SignalSaved();
  EXPECT_EQ(actions.Updated(), (QByteArrayList{"ActA", "ActB", "ActC"}));
  EXPECT_EQ(actions.counts["ActB"], 1);
  actions.Reset();
  emit sender->SignalPicked(1, QStringLiteral("x"));
  EXPECT_EQ(actions.Updated(), QByteArrayList{"ActD"});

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
  QObject const* const gone = sender.get();
  sender.reset();
  EXPECT_TRUE(registry.GetActionMap(gone, "2SignalSaved()").isEmpty());
}

TEST(TActionRegistryTest, HandlersReportTheirStateAndExecuteOnlyWhenEnabled)
{
  TActionRegistry registry;
  QObject owner;
  auto* const save = new QAction(&owner);
  bool canSave = false;
  int saves = 0;
  registry.RegisterHandler("ActSave", save,
                           [&](TActionRegistry& r)
                           {
                             if (r.IsExecuteContext(canSave))
                               ++saves;
                           });
  EXPECT_FALSE(save->isEnabled());
  EXPECT_EQ(saves, 0);
  canSave = true;
  registry.UpdateActions({"ActSave", "ActUnknown"});
  EXPECT_TRUE(save->isEnabled());
  EXPECT_EQ(saves, 0);
  save->trigger();
  EXPECT_EQ(saves, 1);
  // The state changed since the last update: nothing is done.
  canSave = false;
  EXPECT_TRUE(registry.ExecuteAction("ActSave"));
  EXPECT_EQ(saves, 1);
  EXPECT_FALSE(registry.ExecuteAction("ActUnknown"));
  // Outside a handler nothing is asked.
  EXPECT_FALSE(registry.IsExecuteContext(true));
}

TEST(TActionRegistryTest, AnAudioFileDocumentMapsItsSignalsViewAndClipboardToItsActions)
{
  enum ESender
  {
    EPane,
    EScene,
    EDocument,
    EApplication
  };
  struct Row
  {
    ESender sender;
    char const* signal;
    QByteArrayList actions;
  };
  Row const rows[] = {
      {EPane, "2SignalNavigationEvent()", {"ActNavigateBackwards", "ActNavigateForwards"}},
      {EPane, "2SignalNavigationEvent()", {"ActNavigateBackwards2", "ActNavigateForwards2"}},
      {EPane, "2SignalNavigationEvent()", {"ActNavigateBackwards3", "ActNavigateForwards3"}},
      {EScene,
       "2SignalUpdatedSpectrumRegion()",
       {"ActTimeFreqDeselect",
        "ActTimeFreqSwapChannels",
        "ActTimeFreqZoom",
        "ActTimeFreqSelectTillSOF",
        "ActTimeFreqSelectTillEOF",
        "ActTimeFreqSelectSelectAllLength",
        "ActTimeFreqSelectTillTopFreq",
        "ActTimeFreqSelectTillBotFreq",
        "ActTimeFreqMoveForw",
        "ActTimeFreqMoveBack",
        "ActTimeFreqMoveUp",
        "ActTimeFreqMoveDown",
        "ActTimeFreqMoveUp1Octave",
        "ActTimeFreqMoveDown1Octave",
        "ActDefineSource",
        "ActDefineTarget",
        "ActClearAllTimeRanges",
        "ActDefineSourceAtCursor",
        "ActDefineDestinationAtCursor",
        "ActCopySourceToCursor",
        "ActCopyFromCursorToDest",
        "ActCopyFromCursorToSelection",
        "ActCopySrceToDest",
        "ActTimeFreqProcess"}},
      {EDocument, "2SignalNewFileName()", {"ActTriggerSequencerEventUpdate"}},
      {EDocument, "2SignalSaved()", {"ActUndo", "ActUndo2", "ActRedo", "ActRedo2"}},
      {EDocument, "2SignalSaved()", {"ActSave", "ActPurgeUndo", "ActRevertToSavedDoc"}},
      {EDocument, "2SignalMarkerSelection()", {"ActDeleteSelectedMarkers"}},
      {EApplication,
       "2SignalUpdatedAudioClipboard()",
       {"ActPasteWave", "ActPasteOverwrite", "ActPasteAppend", "ActPastePrepend", "ActPasteMultipleCopies",
        "ActPasteMix", "ActXFade", "ActXFadeLinear", "ActXFadeSinus", "ActXFadeSquareRoot"}},
      {EDocument, "2SignalDataChanged()", {"ActUndo", "ActUndo2", "ActRedo", "ActRedo2"}},
      {EDocument,
       "2SignalDataChanged()",
       {"ActPurgeUndo", "ActRevertToSavedDoc", "ActCreateGenericRegionFromSelection",
        "ActSelectWaveLoopRegion", "ActSelectWaveMuteRegion", "ActSelectWaveGenericRegion"}},
      {EDocument, "2SignalMarkerSelection()", {"ActDeselectMarkers"}},
      {EDocument,
       "2SignalUpdatedSelectedRange(const TAudioObject*, BUserAction)",
       {"ActSaveSelection",
        "ActSelectMarkersInTimeRange",
        "ActCutWave",
        "ActSelectAllWave",
        "ActToggleWaveSelection",
        "ActSelectWaveExtendTillStart",
        "ActSelectWaveExtendTillEnd",
        "ActSelectWaveExtendTillPrevEdge",
        "ActSelectWaveExtendTillNextEdge",
        "ActSelectWaveExtendTillCursor",
        "ActDoubleWaveSelection",
        "ActHalveWaveSelection",
        "ActSelectAllWaveChannels",
        "ActSelectLeftChannelOnly",
        "ActSelectRightChannelOnly",
        "ActCreateGenericRegionFromSelection",
        "ActWaveCopyAsIs",
        "ActWaveCopyToStereo",
        "ActWaveCopyToMono",
        "ActWaveCopyToMonoAlt",
        "ActTrimWave",
        "ActWaveNudgeLeft",
        "ActWaveNudgeRight",
        "ActRemoveWaveRange",
        "ActFastMute",
        "ActZoomSelection",
        "ActScrollToSelectionStart",
        "ActScrollToSelectionEnd",
        "ActMoveCursorToStartSel",
        "ActMoveCursorToEndSel",
        "ActInvertPhase",
        "ActReverseWave",
        "ActEliminateDcOffset",
        "ActFadeIn",
        "ActFadeOut",
        "ActXFade",
        "ActXFadeLinear",
        "ActXFadeSinus",
        "ActXFadeSquareRoot",
        "ActCopySelectionLength",
        "ActSwapChannels",
        "ActSpectrum3D"}},
      {EDocument,
       "2SignalNewCursorPosition(const TAudioObject*, BUserAction)",
       {"ActScrollToCursor", "ActMoveCursorToStart", "ActMoveCursorToEnd", "ActMoveCursorLeftOnePoint",
        "ActMoveCursorLeftBigStep", "ActMoveCursorLeftBigStepSel", "ActMoveCursorLeftOnePointSel",
        "ActSelectWaveFromCursorTillStart", "ActSelectWaveFromCursorTillEnd",
        "ActSelectWaveFromCursorTillPrevEdge", "ActSelectWaveFromCursorTillNextEdge",
        "ActSelectWaveLoopRegion", "ActSelectWaveMuteRegion", "ActSelectWaveGenericRegion",
        "ActTimeFreqDeselect", "ActTimeFreqSwapChannels", "ActDefineSourceAtCursor",
        "ActDefineDestinationAtCursor"}},
  };

  TFakeSender pane, scene, application;
  SetWaveViewPartsLocator([&](TWaveView&) { return TWaveViewParts{&pane, &scene}; });
  for (bool withView : {true, false})
  {
    SCOPED_TRACE(withView ? "with an editor view" : "without an editor view");
    TActionRegistry registry;
    TSavingWave document;
    std::unique_ptr<TWaveView> view(withView ? new TWaveView(&document) : nullptr);
    RegisterWaveActionUpdates(registry, document, &application);
    QObject* const senders[] = {&pane, &scene, &document, &application};
    // The rows of one sender and signal add up, in row order, each action once.
    QMap<QPair<int, QByteArray>, QByteArrayList> expected;
    for (Row const& row : rows)
    {
      if (!withView && (row.sender == EPane || row.sender == EScene))
        continue;
      QByteArrayList& list = expected[qMakePair(int(row.sender), QByteArray(row.signal))];
      for (QByteArray const& action : row.actions)
        if (!list.contains(action))
          list << action;
    }
    for (Row const& row : rows)
      EXPECT_EQ(registry.GetActionMap(senders[row.sender], row.signal),
                expected.value(qMakePair(int(row.sender), QByteArray(row.signal))))
          << row.signal;

    // After a save: the save, purge, revert and the four undo and redo actions.
    TCountedActions actions(registry);
    for (char const* name : {"ActSave", "ActPurgeUndo", "ActRevertToSavedDoc", "ActUndo", "ActUndo2",
                             "ActRedo", "ActRedo2", "ActPasteWave", "ActNavigateBackwards"})
      actions.Add(name);
    actions.Reset();
    emit document.SignalSaved();
    EXPECT_EQ(actions.Updated(), (QByteArrayList{"ActPurgeUndo", "ActRedo", "ActRedo2", "ActRevertToSavedDoc",
                                                 "ActSave", "ActUndo", "ActUndo2"}));

    // Removal with the view takes the pane's, the scene's, the document's and the clipboard's maps.
    UnregisterWaveActionUpdates(registry, document, view.get(), &application);
    actions.Reset();
    emit document.SignalSaved();
    emit application.SignalUpdatedAudioClipboard();
    emit pane.SignalNavigationEvent();
    EXPECT_TRUE(actions.Updated().isEmpty());
    for (Row const& row : rows)
      EXPECT_TRUE(registry.GetActionMap(senders[row.sender], row.signal).isEmpty()) << row.signal;
  }
  SetWaveViewPartsLocator(nullptr);
}

#include "TActionRegistryTest.moc"
