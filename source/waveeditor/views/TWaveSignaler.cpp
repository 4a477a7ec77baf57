/*
 * Feeds the signals of whichever audio file view is active through one global object, so a
 * receiver connects once and stays connected while views come and go. ActivateView does the
 * switching: the base class settles which view is connected, the relays to its document and scene
 * are collected in m_connections, and the new active file is announced last.
 */
#include "source/waveeditor/views/TWaveSignaler.h"

#include "source/documents/TWave.h"
#include "source/documents/WavePeakProgress.h"
#include "source/waveeditor/views/TWaveControl.h"
#include "source/waveeditor/views/TWaveScene.h"
#include "source/workspace/TActionRegistry.h"
#include "source/workspace/TMainWorkspace.h"

TWaveSignaler g_waveSignaler;

namespace
{
// The active audio file's peak build moved on or ended: its tool windows and dialogs hear of it.
struct TInstallPeakHook
{
  TInstallPeakHook()
  {
    // Runs during static initialisation; g_waveSignaler is defined above in the same file, so it
    // is already constructed. The lambda names the global and captures nothing.
    SetActiveWavePeakHook([] { emit g_waveSignaler.SignalUpdatedPeakFile(); });
  }
} const s_installPeakHook;

} // namespace

TWaveViewParts GetWaveViewParts(TWaveView& view)
{
  return TWaveViewParts{view.GetMainControl(), view.GetMainScene()};
}

bool TWaveSignaler::ActivateView(TWaveView* view)
{
  if (!TDocSignaler::ActivateView(view))
    return false;
  TWaveView* const connected = m_connectedView;
  auto* const document = connected ? qobject_cast<TWave*>(connected->GetAudioObject()) : nullptr;
  // Without a connected view, or with one whose audio object is not a TWave, the call still
  // succeeds but SignalNewActiveWave is not sent.
  if (!document)
    return true;
  // Five document signals merge into SignalUpdatedWave, so its receivers cannot tell which
  // property changed. A cursor move is relayed twice: as a selection change marked BProgramAction,
  // and as SignalNewCursorPosition with the real user action.
  m_connections
      << connect(document, &TDocument::SignalDataChanged, this, &TWaveSignaler::SignalUpdatedWave)
      << connect(document, &TAudioObject::SignalNewSize, this, &TWaveSignaler::SignalUpdatedWave)
      << connect(document, &TAudioObject::SignalUpdatedChannels, this, &TWaveSignaler::SignalUpdatedWave)
      << connect(document, &TAudioObject::SignalUpdatedBitFormat, this, &TWaveSignaler::SignalUpdatedWave)
      << connect(document, &TAudioObject::SignalUpdatedSampleRate, this, &TWaveSignaler::SignalUpdatedWave)
      << connect(document, &TAudioObject::SignalUseMasterSection, this,
                 &TWaveSignaler::SignalUseMasterSection)
      << connect(document, &TAudioObject::SignalPossibleStyleSwitch, this,
                 &TWaveSignaler::SignalPossibleStyleSwitch)
      << connect(
             document, &TAudioObject::SignalUpdatedSelectedRange, this,
             [this](TAudioObject const*, BUserAction userAction)
             { emit SignalWaveSelectionChanged(userAction); },
             Qt::DirectConnection)
      << connect(
             document, &TAudioObject::SignalNewCursorPosition, this,
             [this](TAudioObject const*, BUserAction) { emit SignalWaveSelectionChanged(BProgramAction); },
             Qt::DirectConnection)
      << connect(document, &TAudioObject::SignalNewCursorPosition, this,
                 &TWaveSignaler::SignalNewCursorPosition);
  if (QObject* const scene = GetWaveViewParts(*connected).scene)
    m_connections << connect(scene, SIGNAL(SignalNewVisibleRange()), this, SIGNAL(SignalNewVisibleRange()));
  // Kept in m_connections like the relays, as a new one is made on each activation.
  m_connections << connect(
      this, &TWaveSignaler::SignalNewVisibleRange, this,
      []
      {
        if (TMainWorkspace* const workspace = GetMainWorkspace())
          workspace->GetActionRegistry().UpdateActions({"ActScrollToStart", "ActScrollToEnd",
                                                        "ActScrollToSelectionStart",
                                                        "ActScrollToSelectionEnd", "ActScrollToCursor"});
      },
      Qt::DirectConnection);
  emit SignalNewActiveWave();
  return true;
}

void ConnectWaveSignals(TWaveSignaler* signaler, QObject* receiver, char const* slot)
{
  if (!signaler || !receiver || !slot)
    return;
  // The same slot text serves both signals, so the slot must be callable without arguments.
  QObject::connect(signaler, SIGNAL(SignalUpdatedWave()), receiver, slot);
  QObject::connect(signaler, SIGNAL(SignalWaveSelectionChanged(BUserAction)), receiver, slot);
}
