// TPodcastSignaler: the global signaller of the active podcast and its view: it keeps the active view
// (set or cleared by the application's view activation) and the last view, which is kept only when it
// is not none and differs from the one it has. Main thread only.
#pragma once

#include <QObject>
#include <QPointer>

class TPodcastView;

class TPodcastSignaler : public QObject
{
  Q_OBJECT

public:
  TPodcastSignaler() = default;

  TPodcastView* GetActiveView() const { return m_activeView; }
  TPodcastView* GetLastView() const { return m_lastView; }

  // Null clears the active view; the last view only ever follows a view that is not null.
  void SetActiveView(TPodcastView* view);
  // Null leaves the last view as it is.
  void SetLastView(TPodcastView* view);

private:
  QPointer<TPodcastView> m_activeView;
  QPointer<TPodcastView> m_lastView;
};

extern TPodcastSignaler g_podcastSignaler;
