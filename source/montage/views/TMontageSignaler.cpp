#include "source/montage/views/TMontageSignaler.h"

#include "source/montage/TMontage.h"

TMontageSignaler g_montageSignaler;

TMontageSignaler::~TMontageSignaler()
{
  CutConnections();
}

void TMontageSignaler::CutConnections()
{
  for (QMetaObject::Connection const& connection : qAsConst(m_connections))
    disconnect(connection);
  m_connections.clear();
}

TMontage* TMontageSignaler::GetActiveMontage() const
{
  TMontageView* const view = GetActiveView();
  return view ? qobject_cast<TMontage*>(view->GetAudioObject()) : nullptr;
}

bool TMontageSignaler::OnActiveViewChanged(TMontageView* view)
{
  SetActiveView(view);
  if (view == m_connectedView)
    return false;
  CutConnections();
  m_connectedView = view;
  TMontage* const montage = GetActiveMontage();
  if (!montage)
    return true;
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
      << connect(montage, &TMontage::SignalActiveClip, this, &TMontageSignaler::SignalActiveClip);
  emit SignalNewActiveMontage();
  return true;
}

bool HasActiveMontageFocusedClip()
{
  TMontage const* const montage = g_montageSignaler.GetActiveMontage();
  return montage && montage->GetFocusedClip(false);
}
