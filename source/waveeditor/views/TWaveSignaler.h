// TWaveSignaler: the one process-wide signaller of "the active audio file". It holds a weak reference
// to the focused audio file editor view, relays the signals of that view's document and drawing
// surface as its own and announces each change of the active audio file, so tool windows, ribbons
// and dialogs need not track views themselves. Main thread only.
#pragma once

#include "platform/ambrel/WidgetHelpers.h"
#include "source/documents/TAudioObject.h"
#include "source/documents/views/TDocSignaler.h"
#include "source/waveeditor/views/TWaveView.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

class TWave;

// The parts of an audio file editor view that send signals of their own: the main pane and its
// drawing surface.
struct TWaveViewParts
{
  QObject* mainPane = nullptr;
  QObject* scene = nullptr;
};
TWaveViewParts GetWaveViewParts(TWaveView& view);

class TWaveSignaler : public QObject, public TDocSignaler<TWave, TWaveView>
{
  Q_OBJECT

public:
  TWaveSignaler() = default;

  // Connects the new active view's document and drawing surface and announces the new active
  // audio file; null (a view of another kind) only cuts the connections.
  bool ActivateView(TWaveView* view) override;

signals:
  void SignalUpdatedWave();
  void SignalWaveSelectionChanged(BUserAction userAction);
  void SignalUpdatedPeakFile();
  void SignalNewCursorPosition(TAudioObject const* document, BUserAction userAction);
  void SignalNewActiveWave();
  void SignalPossibleStyleSwitch();
  void SignalNewVisibleRange();
  void SignalUseMasterSection();
};

extern TWaveSignaler g_waveSignaler;

// Connects the signaller's SignalUpdatedWave() and SignalWaveSelectionChanged(BUserAction) to the
// receiver's slot (a Qt slot signature, SLOT(...)); the connections are not kept.
void ConnectWaveSignals(TWaveSignaler* signaler, QObject* receiver, char const* slot);
