#include "source/podcast/views/TPodcastSignaler.h"

#include "source/podcast/views/TPodcastView.h"

TPodcastSignaler g_podcastSignaler;

void TPodcastSignaler::SetActiveView(TPodcastView* view)
{
  m_activeView = view;
  SetLastView(view);
}

void TPodcastSignaler::SetLastView(TPodcastView* view)
{
  if (view && view != m_lastView)
    m_lastView = view;
}
