// TMontageSignaler: the global signaller of the active montage and its view; it keeps the active and the
// last view (TActiveAndLast). Main thread only.
#pragma once

#include "source/documents/TActiveAndLast.h"
#include "source/montage/views/TMontageView.h"

#include <QObject>

class TMontageSignaler : public QObject, public TActiveAndLast<TMontageView>
{
  Q_OBJECT

public:
  TMontageSignaler() = default;

signals:
  // The active montage's look may have changed (its views' thumbnails follow).
  void SignalPossibleStyleSwitch();
};

extern TMontageSignaler g_montageSignaler;
