// TWaveSignaler: the global signaller of the active audio file document and its view; it keeps the
// active and the last view (TActiveAndLast). Main thread only.
#pragma once

#include "source/documents/TActiveAndLast.h"
#include "source/waveeditor/TWaveView.h"

#include <QObject>

class TWaveSignaler : public QObject, public TActiveAndLast<TWaveView>
{
  Q_OBJECT

public:
  TWaveSignaler() = default;
};

extern TWaveSignaler g_waveSignaler;
