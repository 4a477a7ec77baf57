// TDocSignaler: the base of each document kind's process-wide signaller (audio files, montages): the
// active view, whose document's signals the signaller relays through its connection list, and the
// candidate (last) view. Both are guarded: a destroyed view reads as none. Main thread only.
#pragma once

#include "platform/ambrel/WidgetHelpers.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

// The signaller of one document kind and its view kind: the connected view (whose document's signals
// are relayed) and the current view (the last one given to either setter). Both let go of a view that
// is destroyed.
template<typename TDoc, typename TView> class TDocSignaler
{
public:
  virtual ~TDocSignaler() { CutConnections(); }

  // Null cuts the connections of the connected view; the same view changes nothing (false);
  // another view becomes the connected and the current view (true).
  virtual bool ActivateView(TView* view)
  {
    if (!view)
    {
      if (m_connectedView)
      {
        CutConnections();
        m_connectedView = nullptr;
      }
      return false;
    }
    if (view == m_connectedView)
      return false;
    CutConnections();
    m_currentView = view;
    m_connectedView = view;
    return true;
  }
  // Stores the view as the current one without touching connections; false for null or the same.
  virtual bool SetCurrentView(TView* view)
  {
    if (!view || view == m_currentView)
      return false;
    m_currentView = view;
    return true;
  }
  bool SetLastView(TView* view) { return SetCurrentView(view); }
  // The names the application's view activation and tab-group building use (the montage's candidate
  // view is its current one).
  bool SetActiveView(TView* view) { return ActivateView(view); }
  bool SetRecentView(TView* view) { return SetCurrentView(view); }
  bool SetCandidateView(TView* view) { return SetCurrentView(view); }

  // The active view: the connected one while it lives.
  TView* GetActiveView() const { return m_connectedView; }
  TView* GetLastView() const { return m_currentView; }

protected:
  void CutConnections()
  {
    for (QMetaObject::Connection const& connection : qAsConst(m_connections))
      QObject::disconnect(connection);
    m_connections.clear();
  }

  TConnectionList m_connections;
  QPointer<TView> m_connectedView;
  QPointer<TView> m_currentView;
};
