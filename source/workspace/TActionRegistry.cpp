#include "source/workspace/TActionRegistry.h"

#include "platform/ambrel/ViewList.h"
#include "source/documents/TWave.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "source/waveeditor/views/TWaveView.h"

#include <QAction>
#include <QMetaMethod>

#include <utility>

void TActionMapReceiver::_UpdateMappedActions()
{
  m_registry.UpdateMapped(sender(), senderSignalIndex());
}

TActionRegistry::TActionRegistry() : m_receiver(std::make_unique<TActionMapReceiver>(*this)) {}

TActionRegistry::~TActionRegistry()
{
  for (TSenderMaps const& maps : qAsConst(m_maps))
    QObject::disconnect(maps.destroyed);
  for (TEntry const& entry : qAsConst(m_entries))
    QObject::disconnect(entry.triggered);
}

void TActionRegistry::Register(QByteArray const& name, QAction* action, TUpdate update)
{
  Enter(name, action, std::move(update), THandler());
}

void TActionRegistry::RegisterHandler(QByteArray const& name, QAction* action, THandler handler)
{
  Enter(name, action, TUpdate(), std::move(handler));
}

void TActionRegistry::Enter(QByteArray const& name, QAction* action, TUpdate update, THandler handler)
{
  if (name.isEmpty() || !action)
    return;
  action->setObjectName(QString::fromUtf8(name));
  auto const old = m_entries.constFind(name);
  if (old != m_entries.constEnd())
    QObject::disconnect(old->triggered);
  TEntry entry{action, std::move(update), std::move(handler), {}};
  if (entry.handler)
    entry.triggered = QObject::connect(action, &QAction::triggered, m_receiver.get(),
                                       [this, name] { ExecuteAction(name); });
  m_entries.insert(name, std::move(entry));
  UpdateAction(name);
}

bool TActionRegistry::HasAction(QByteArray const& name) const
{
  return GetAction(name) != nullptr;
}

QAction* TActionRegistry::GetAction(QByteArray const& name) const
{
  auto const found = m_entries.constFind(name);
  return found == m_entries.constEnd() ? nullptr : found->action.data();
}

QAction* TActionRegistry::UpdateAction(QByteArray const& name)
{
  auto found = m_entries.find(name);
  if (found == m_entries.end() || !found->action)
    return nullptr;
  // Keep copies: an update may register again and replace the entry.
  TUpdate const update = found->update;
  THandler const handler = found->handler;
  QAction* const action = found->action;
  if (update)
    update(*action);
  if (handler)
  {
    EContext const savedContext = std::exchange(m_context, EQueryContext);
    QAction* const savedAction = std::exchange(m_contextAction, action);
    handler(*this);
    m_context = savedContext;
    m_contextAction = savedAction;
  }
  return action;
}

void TActionRegistry::UpdateActions(QByteArrayList const& names)
{
  for (QByteArray const& name : names)
    UpdateAction(name);
}

bool TActionRegistry::ExecuteAction(QByteArray const& name)
{
  auto const found = m_entries.constFind(name);
  if (found == m_entries.constEnd() || !found->action || !found->handler)
    return false;
  THandler const handler = found->handler;
  EContext const savedContext = std::exchange(m_context, EExecuteContext);
  QAction* const savedAction = std::exchange(m_contextAction, found->action.data());
  handler(*this);
  m_context = savedContext;
  m_contextAction = savedAction;
  return true;
}

bool TActionRegistry::IsExecuteContext(bool enabled)
{
  if (m_context == EExecuteContext)
    return enabled;
  if (m_contextAction)
    m_contextAction->setEnabled(enabled);
  return false;
}

int TActionRegistry::SignalIndex(QObject const* sender, char const* signal)
{
  // The marker "2" tells a signal from a slot ("1") in Qt's signature texts.
  if (!sender || !signal || signal[0] != '2')
    return -1;
  QByteArray const normalized = QMetaObject::normalizedSignature(signal + 1);
  return sender->metaObject()->indexOfSignal(normalized.constData());
}

bool TActionRegistry::AddToActionMaps2(QObject* sender, char const* signal, QByteArray const& first,
                                       QByteArray const& second, bool updateNow)
{
  return AddActionsToActionMap(sender, signal, QByteArrayList{first, second}, updateNow);
}

bool TActionRegistry::AddActionsToActionMap(QObject* sender, char const* signal,
                                            QByteArrayList const& actions, bool updateNow)
{
  int const index = SignalIndex(sender, signal);
  if (index < 0)
    return false;
  auto maps = m_maps.find(sender);
  if (maps == m_maps.end())
  {
    maps = m_maps.insert(sender, TSenderMaps());
    // Pointers of destroyed senders may come back for new objects: forget them at once.
    maps->destroyed = QObject::connect(sender, &QObject::destroyed, m_receiver.get(),
                                       [this](QObject* gone) { m_maps.remove(gone); });
  }
  auto list = maps->bySignal.find(index);
  if (list == maps->bySignal.end())
  {
    list = maps->bySignal.insert(index, QByteArrayList());
    static int const slot = TActionMapReceiver::staticMetaObject.indexOfSlot("_UpdateMappedActions()");
    QObject::connect(sender, sender->metaObject()->method(index), m_receiver.get(),
                     TActionMapReceiver::staticMetaObject.method(slot));
  }
  for (QByteArray const& action : actions)
    if (!action.isEmpty() && !list->contains(action))
      list->append(action);
  if (updateNow)
    UpdateActions(actions);
  return true;
}

void TActionRegistry::RemoveActionMap(QObject* sender, char const* signal, bool updateNow)
{
  auto maps = m_maps.find(sender);
  if (maps == m_maps.end())
    return;
  static int const slot = TActionMapReceiver::staticMetaObject.indexOfSlot("_UpdateMappedActions()");
  QMetaMethod const receiverSlot = TActionMapReceiver::staticMetaObject.method(slot);
  QByteArrayList removed;
  if (signal)
  {
    int const index = SignalIndex(sender, signal);
    auto const list = maps->bySignal.find(index);
    if (list == maps->bySignal.end())
      return;
    removed = *list;
    maps->bySignal.erase(list);
    QObject::disconnect(sender, sender->metaObject()->method(index), m_receiver.get(), receiverSlot);
  }
  else
  {
    for (QByteArrayList const& list : qAsConst(maps->bySignal))
      removed += list;
    maps->bySignal.clear();
    QObject::disconnect(sender, QMetaMethod(), m_receiver.get(), receiverSlot);
  }
  if (maps->bySignal.isEmpty())
  {
    QObject::disconnect(maps->destroyed);
    m_maps.erase(maps);
  }
  if (updateNow)
    UpdateActions(removed);
}

QByteArrayList TActionRegistry::GetActionMap(QObject const* sender, char const* signal) const
{
  auto const maps = m_maps.constFind(sender);
  if (maps == m_maps.constEnd())
    return {};
  return maps->bySignal.value(SignalIndex(sender, signal));
}

void TActionRegistry::UpdateMapped(QObject const* sender, int signalIndex)
{
  auto const maps = m_maps.constFind(sender);
  if (maps == m_maps.constEnd())
    return;
  // A copy: an update may change the maps.
  QByteArrayList const actions = maps->bySignal.value(signalIndex);
  UpdateActions(actions);
}

namespace
{
TWaveView* FirstWaveView(TWave& document)
{
  QList<QObject*> const views = GetViewObjectsOf(&document);
  return views.isEmpty() ? nullptr : qobject_cast<TWaveView*>(views.first());
}

char const kClipboardSignal[] = "2SignalUpdatedAudioClipboard()";
} // namespace

void RegisterWaveActionUpdates(TActionRegistry& registry, TWave& document, QObject* application)
{
  if (TWaveView* const view = FirstWaveView(document))
  {
    TWaveViewParts const parts = GetWaveViewParts(*view);
    if (parts.mainPane)
    {
      char const navigation[] = "2SignalNavigationEvent()";
      registry.AddToActionMaps2(parts.mainPane, navigation, "ActNavigateBackwards", "ActNavigateForwards",
                                false);
      registry.AddToActionMaps2(parts.mainPane, navigation, "ActNavigateBackwards2", "ActNavigateForwards2",
                                false);
      registry.AddToActionMaps2(parts.mainPane, navigation, "ActNavigateBackwards3", "ActNavigateForwards3",
                                false);
    }
    if (parts.scene)
      registry.AddActionsToActionMap(parts.scene, "2SignalUpdatedSpectrumRegion()",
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
                                      "ActTimeFreqProcess"},
                                     false);
  }
  registry.AddActionsToActionMap(&document, "2SignalNewFileName()", {"ActTriggerSequencerEventUpdate"},
                                 false);
  registry.AddActionsToActionMap(&document, "2SignalSaved()", {"ActUndo", "ActUndo2", "ActRedo", "ActRedo2"},
                                 false);
  registry.AddActionsToActionMap(&document, "2SignalSaved()",
                                 {"ActSave", "ActPurgeUndo", "ActRevertToSavedDoc"}, false);
  registry.AddActionsToActionMap(&document, "2SignalMarkerSelection()", {"ActDeleteSelectedMarkers"}, false);
  if (application)
    registry.AddActionsToActionMap(application, kClipboardSignal,
                                   {"ActPasteWave", "ActPasteOverwrite", "ActPasteAppend", "ActPastePrepend",
                                    "ActPasteMultipleCopies", "ActPasteMix", "ActXFade", "ActXFadeLinear",
                                    "ActXFadeSinus", "ActXFadeSquareRoot"},
                                   false);
  registry.AddActionsToActionMap(&document, "2SignalDataChanged()",
                                 {"ActUndo", "ActUndo2", "ActRedo", "ActRedo2"}, false);
  registry.AddActionsToActionMap(&document, "2SignalDataChanged()",
                                 {"ActPurgeUndo", "ActRevertToSavedDoc",
                                  "ActCreateGenericRegionFromSelection", "ActSelectWaveLoopRegion",
                                  "ActSelectWaveMuteRegion", "ActSelectWaveGenericRegion"},
                                 false);
  registry.AddActionsToActionMap(&document, "2SignalMarkerSelection()", {"ActDeselectMarkers"}, false);
  registry.AddActionsToActionMap(&document, "2SignalUpdatedSelectedRange(const TAudioObject*, BUserAction)",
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
                                  "ActSpectrum3D"},
                                 false);
  registry.AddActionsToActionMap(
      &document, "2SignalNewCursorPosition(const TAudioObject*, BUserAction)",
      {"ActScrollToCursor", "ActMoveCursorToStart", "ActMoveCursorToEnd", "ActMoveCursorLeftOnePoint",
       "ActMoveCursorLeftBigStep", "ActMoveCursorLeftBigStepSel", "ActMoveCursorLeftOnePointSel",
       "ActSelectWaveFromCursorTillStart", "ActSelectWaveFromCursorTillEnd",
       "ActSelectWaveFromCursorTillPrevEdge", "ActSelectWaveFromCursorTillNextEdge",
       "ActSelectWaveLoopRegion", "ActSelectWaveMuteRegion", "ActSelectWaveGenericRegion",
       "ActTimeFreqDeselect", "ActTimeFreqSwapChannels", "ActDefineSourceAtCursor",
       "ActDefineDestinationAtCursor"},
      false);
}

void UnregisterWaveActionUpdates(TActionRegistry& registry, TWave& document, QObject* view,
                                 QObject* application)
{
  if (auto* const waveView = qobject_cast<TWaveView*>(view))
  {
    TWaveViewParts const parts = GetWaveViewParts(*waveView);
    if (parts.mainPane)
      registry.RemoveActionMap(parts.mainPane, nullptr, false);
    if (parts.scene)
      registry.RemoveActionMap(parts.scene, nullptr, false);
  }
  registry.RemoveActionMap(&document, nullptr, false);
  QObject::disconnect(&document, nullptr, registry.GetActionReceiver(), nullptr);
  if (application)
    registry.RemoveActionMap(application, kClipboardSignal, false);
}
