// TPodcastView: the editor window of a podcast document. Main thread only. Not built yet: the view
// shows nothing of the podcast; it exists so that view activation and the signaller can work with it.
#pragma once

#include "platform/ambrel/TView.h"

class TPodcast;

class TPodcastView : public TView
{
  Q_OBJECT

public:
  explicit TPodcastView(TPodcast* podcast, QWidget* parent = nullptr);
  ~TPodcastView() override;
};
