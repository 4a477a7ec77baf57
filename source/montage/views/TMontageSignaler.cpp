/*
 * Keeps one global relay of the active montage window's signals, so a listener connects once to
 * g_montageSignaler and follows each switch of window. ActivateView lets the base class switch the
 * window, connects the new montage's signals to this object's own and then announces the change.
 * The getters resolve window, montage and focused clip anew at each call and give null as soon as
 * one link is absent.
 */
#include "source/montage/views/TMontageSignaler.h"

#include "source/montage/TMontage.h"
#include "source/montage/views/TTrackArea.h"

TMontageSignaler g_montageSignaler;

TMontage* TMontageSignaler::GetActiveMontage() const
{
  TMontageView* const view = GetActiveView();
  return view ? qobject_cast<TMontage*>(view->GetAudioObject()) : nullptr;
}

TClip* TMontageSignaler::GetActiveMontageFocusedClip() const
{
  TMontage const* const montage = GetActiveMontage();
  return montage ? montage->GetFocusedClip(false) : nullptr;
}

bool TMontageSignaler::ActivateView(TMontageView* view)
{
  if (!TDocSignaler::ActivateView(view))
    return false;
  TMontage* const montage = GetActiveMontage();
  // A window without a montage still counts as activated: the result is true, yet nothing is
  // connected or announced.
  if (!montage)
    return true;
  // Qt needs both pointer types registered by name to carry them in queued connections; repeating
  // the registration at each switch does no harm.
  qRegisterMetaType<TMontage*>("TMontage*");
  qRegisterMetaType<TTrackArea*>("TTrackArea*");
  m_connections
      << connect(montage, &TDocument::SignalDataChanged, this, &TMontageSignaler::SignalUpdatedMontage)
      << connect(montage, &TAudioObject::SignalNewSize, this, &TMontageSignaler::SignalUpdatedMontage)
      << connect(montage, &TAudioObject::SignalUpdatedChannels, this, &TMontageSignaler::SignalUpdatedMontage)
      << connect(montage, &TAudioObject::SignalUpdatedBitFormat, this,
                 &TMontageSignaler::SignalUpdatedMontage)
      << connect(montage, &TAudioObject::SignalUpdatedSampleRate, this,
                 &TMontageSignaler::SignalUpdatedMontage)
      << connect(montage, &TAudioObject::SignalUseMasterSection, this,
                 &TMontageSignaler::SignalUseMasterSection)
      << connect(montage, &TAudioObject::SignalPossibleStyleSwitch, this,
                 &TMontageSignaler::SignalPossibleStyleSwitch)
      << connect(montage, &TAudioObject::SignalUpdatedSelectedRange, this,
                 [this](TAudioObject const*, BUserAction) { emit SignalSelectedRangeChanged(); })
      << connect(montage, &TMontage::SignalClipSelection, this, &TMontageSignaler::SignalClipSelectionChanged)
      << connect(montage, &TMontage::SignalMovedOrResizedClips, this,
                 &TMontageSignaler::SignalMovedOrResizedClips)
      << connect(montage, &TAudioObject::SignalNewCursorPosition, this,
                 &TMontageSignaler::SignalNewCursorPosition)
      << connect(montage, &TMontage::SignalActiveClip, this, &TMontageSignaler::SignalActiveClip)
      << connect(view->GetTrackArea(), &TTrackArea::SignalNewVisibleRange, this,
                 &TMontageSignaler::SignalNewVisibleRange);
  // Announced last, so a listener that reacts by changing the montage already gets the relayed
  // signals.
  emit SignalNewActiveMontage();
  return true;
}

bool HasActiveMontageFocusedClip()
{
  return g_montageSignaler.GetActiveMontageFocusedClip() != nullptr;
}
