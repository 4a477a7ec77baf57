// TPodcastSignaler: the one process-wide signaller of "the active podcast": guarded references to the
// active podcast window and to the most recent one, on the document signaller base that audio files
// and montages share. It relays no document signals, so its connection list stays empty. Main thread
// only.
#pragma once

#include "source/documents/views/TDocSignaler.h"
#include "source/podcast/TPodcastDoc.h"
#include "source/podcast/views/TPodcastView.h"

#include <QObject>

class TPodcastSignaler : public QObject, public TDocSignaler<TPodcastDoc, TPodcastView>
{
  Q_OBJECT

public:
  TPodcastSignaler() = default;
};

extern TPodcastSignaler g_podcastSignaler;
