// TWaveSignaler: the one process-wide signaller of "the active audio file". It holds a weak reference
// to the focused audio file editor view, relays the signals of that view's document and drawing
// surface as its own and announces each change of the active audio file, so tool windows, ribbons
// and dialogs need not track views themselves. Main thread only.
#pragma once

#include "platform/ambrel/WidgetHelpers.h"
#include "source/documents/TAudioObject.h"
#include "source/waveeditor/views/TWaveView.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>

class TWave;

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

// The parts of an audio file editor view that send signals of their own: the main pane and its
// drawing surface. A test may install a locator of its own; without one they are the view's.
struct TWaveViewParts
{
  QObject* mainPane = nullptr;
  QObject* scene = nullptr;
};
TWaveViewParts GetWaveViewParts(TWaveView& view);
void SetWaveViewPartsLocator(std::function<TWaveViewParts(TWaveView&)> locator);

class TWaveSignaler : public QObject, public TDocSignaler<TWave, TWaveView>
{
  Q_OBJECT

public:
  TWaveSignaler() = default;

  // Connects the new active view's document and drawing surface and announces the new active
  // audio file; null (a view of another kind) only cuts the connections.
  bool ActivateView(TWaveView* view) override;

signals:
  void SignalUpdatedWave();
  void SignalWaveSelectionChanged(BUserAction userAction);
  void SignalUpdatedPeakFile();
  void SignalNewCursorPosition(TAudioObject const* document, BUserAction userAction);
  void SignalNewActiveWave();
  void SignalPossibleStyleSwitch();
  void SignalNewVisibleRange();
  void SignalUseMasterSection();
};

extern TWaveSignaler g_waveSignaler;

// Connects the signaller's SignalUpdatedWave() and SignalWaveSelectionChanged(BUserAction) to the
// receiver's slot (a Qt slot signature, SLOT(...)); the connections are not kept.
void ConnectWaveSignals(TWaveSignaler* signaler, QObject* receiver, char const* slot);
