// TWaveSignaler: the global signaller of the active audio file document and its view: it keeps the
// active view (set or cleared by the application's view activation) and the last view, which is kept
// only when it is not none and differs from the one it has. Main thread only.
#pragma once

#include <QObject>
#include <QPointer>

class TWaveView;

class TWaveSignaler : public QObject
{
  Q_OBJECT

public:
  TWaveSignaler() = default;

  TWaveView* GetActiveView() const { return m_activeView; }
  TWaveView* GetLastView() const { return m_lastView; }

  // Null clears the active view; the last view only ever follows a view that is not null.
  void SetActiveView(TWaveView* view);
  // Null leaves the last view as it is.
  void SetLastView(TWaveView* view);

private:
  QPointer<TWaveView> m_activeView;
  QPointer<TWaveView> m_lastView;
};

extern TWaveSignaler g_waveSignaler;
