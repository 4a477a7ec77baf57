// TPodcastView: the editor window of a podcast document. Main thread only. Not built yet: the view
// shows nothing of the podcast; it exists so that view activation and the signaller can work with it.
// The framework opens podcasts in it (the view kind "Podcast").
#pragma once

#include "platform/ambrel/TView.h"

class TPodcastDoc;

class TPodcastView : public TView
{
  Q_OBJECT

public:
  explicit TPodcastView(TPodcastDoc* podcast, QWidget* parent = nullptr);
  ~TPodcastView() override;
};
