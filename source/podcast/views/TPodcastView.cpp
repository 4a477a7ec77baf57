#include "source/podcast/views/TPodcastView.h"

#include "source/podcast/TPodcast.h"

TPodcastView::TPodcastView(TPodcast* podcast, QWidget* parent) : TView(podcast, parent) {}

TPodcastView::~TPodcastView() = default;
