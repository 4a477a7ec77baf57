// TMontageSignaler: the global signaller of the active montage and its view: it keeps the active view
// (set or cleared by the application's view activation) and the last view, which is kept only when it
// is not none and differs from the one it has. Main thread only.
#pragma once

#include <QObject>
#include <QPointer>

class TMontageView;

class TMontageSignaler : public QObject
{
  Q_OBJECT

public:
  TMontageSignaler() = default;

  TMontageView* GetActiveView() const { return m_activeView; }
  TMontageView* GetLastView() const { return m_lastView; }

  // Null clears the active view; the last view only ever follows a view that is not null.
  void SetActiveView(TMontageView* view);
  // Null leaves the last view as it is.
  void SetLastView(TMontageView* view);

private:
  QPointer<TMontageView> m_activeView;
  QPointer<TMontageView> m_lastView;
};

extern TMontageSignaler g_montageSignaler;
