// TPodcastSignaler: the global signaller of the active podcast and its view; it keeps the active and the
// last view (TActiveAndLast). Main thread only.
#pragma once

#include "source/documents/TActiveAndLast.h"
#include "source/podcast/views/TPodcastView.h"

#include <QObject>

class TPodcastSignaler : public QObject, public TActiveAndLast<TPodcastView>
{
  Q_OBJECT

public:
  TPodcastSignaler() = default;
};

extern TPodcastSignaler g_podcastSignaler;
