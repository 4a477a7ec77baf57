// TMontageSignaler: the global signaller of the active montage and its window: on the shared
// TDocSignaler it keeps the active and the last window and re-emits the active montage's signals as
// its own, so that tool windows follow whichever montage is active. Main thread only.
#pragma once

#include "source/documents/TAudioObject.h"
#include "source/documents/views/TDocSignaler.h"
#include "source/montage/views/TMontageView.h"

#include <QObject>

class TClip;
class TMontage;

class TMontageSignaler : public QObject, public TDocSignaler<TMontage, TMontageView>
{
  Q_OBJECT

public:
  TMontageSignaler() = default;

  // Makes the window (null: none) the active one and relays its montage's signals instead of the
  // previous one's, then announces it; false when the active window stays the same (nothing is
  // reconnected nor announced) and for none.
  bool ActivateView(TMontageView* view) override;
  // The montage of the live active window, or null.
  TMontage* GetActiveMontage() const;
  TMontageView* GetActiveMontageView() const { return GetActiveView(); }
  // The focused clip of the active montage; none without an active window.
  TClip* GetActiveMontageFocusedClip() const;

signals:
  // A montage window became the active one and its montage's signals are relayed.
  void SignalNewActiveMontage();
  // Its data, size, channels, bit format or sample rate changed.
  void SignalUpdatedMontage();
  void SignalSelectedRangeChanged();
  void SignalClipSelectionChanged();
  void SignalActiveClip(TMontage* montage);
  void SignalNewCursorPosition(TAudioObject const* document, BUserAction userIntent);
  // The active montage's look may have changed (its windows' thumbnails follow).
  void SignalPossibleStyleSwitch();
  // The active window's visible time range changed (relayed from its track area).
  void SignalNewVisibleRange();
  void SignalUseMasterSection();
  void SignalMovedOrResizedClips();
};

extern TMontageSignaler g_montageSignaler;

// Whether the live active montage window's montage has a focused clip.
bool HasActiveMontageFocusedClip();
