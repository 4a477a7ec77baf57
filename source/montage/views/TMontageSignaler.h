// TMontageSignaler: the global signaller of the active montage and its view; it keeps the active and the
// last view (TActiveAndLast) and re-emits the active montage's signals as its own, so that tool
// windows follow whichever montage is active. Main thread only.
#pragma once

#include "platform/ambrel/WidgetHelpers.h"
#include "source/documents/TActiveAndLast.h"
#include "source/documents/TAudioObject.h"
#include "source/montage/views/TMontageView.h"

#include <QObject>
#include <QPointer>

class TMontage;

class TMontageSignaler : public QObject, public TActiveAndLast<TMontageView>
{
  Q_OBJECT

public:
  TMontageSignaler() = default;
  ~TMontageSignaler() override;

  // Makes the view (null: none) the active one and relays its montage's signals instead of the
  // previous one's; false when the active view stays the same.
  bool OnActiveViewChanged(TMontageView* view);
  // The montage of the live active view, or null.
  TMontage* GetActiveMontage() const;

signals:
  // A montage view became the active one and its montage's signals are relayed.
  void SignalNewActiveMontage();
  // The active montage's look may have changed (its views' thumbnails follow).
  void SignalPossibleStyleSwitch();
  // Its data, size, channels, bit format or sample rate changed.
  void SignalUpdatedMontage();
  void SignalUseMasterSection();
  void SignalSelectedRangeChanged();
  void SignalClipSelectionChanged();
  void SignalMovedOrResizedClips();
  void SignalNewCursorPosition(TAudioObject const* document, BUserAction userIntent);
  void SignalActiveClip(TMontage* montage);
  // The active view's visible time range changed (relayed from its track area once it has one).
  void SignalNewVisibleRange();

private:
  void CutConnections();

  TConnectionList m_connections;
  // The view whose montage the connections are for.
  QPointer<TMontageView> m_connectedView;
};

extern TMontageSignaler g_montageSignaler;

// Whether the live active montage view's montage has a focused clip.
bool HasActiveMontageFocusedClip();
