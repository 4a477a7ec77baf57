// TActionRegistry: the named actions of the main workspace, each with the function that brings its
// state (enabled, checked, text) up to date, and the action maps: which signal of which object makes
// which actions ask their handlers again. The actions belong to their Qt parents; an action or a
// sender that is destroyed drops out of the registry. Main thread only.
#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class TActionRegistry;
class TAudioObject;
class TWave;
class TWaveView;

// The object the mapped signals are connected to; it re-evaluates the actions of the signal's map.
class TActionMapReceiver : public QObject
{
  Q_OBJECT

public:
  explicit TActionMapReceiver(TActionRegistry& registry) : m_registry(registry) {}

public slots:
  void _UpdateMappedActions();

private:
  TActionRegistry& m_registry;
};

class TActionRegistry
{
public:
  using TUpdate = std::function<void(QAction&)>;
  // Asked with the registry: reports the action's state through IsExecuteContext and acts only when
  // that answers true.
  using THandler = std::function<void(TActionRegistry&)>;

  TActionRegistry();
  ~TActionRegistry();
  TActionRegistry(TActionRegistry const&) = delete;
  TActionRegistry& operator=(TActionRegistry const&) = delete;

  // Enters the action under its name (which also becomes its object name), replacing an entry of the
  // same name; the update (may be empty) then runs once.
  void Register(QByteArray const& name, QAction* action, TUpdate update = TUpdate());
  // The same with a handler, which the triggered action runs in the execute context.
  void RegisterHandler(QByteArray const& name, QAction* action, THandler handler);
  bool HasAction(QByteArray const& name) const;
  // The action, or null.
  QAction* GetAction(QByteArray const& name) const;
  // Brings the action's state up to date and returns it; null when there is no such action.
  QAction* UpdateAction(QByteArray const& name);
  void UpdateActions(QByteArrayList const& names);
  // Runs the action's handler in the execute context; false when there is none.
  bool ExecuteAction(QByteArray const& name);

  // For handlers: while the registry only asks, the enabled state is taken and the answer is false;
  // while it executes, the answer is whether the action is enabled.
  bool IsExecuteContext(bool enabled);

  // Action maps. The signal is a Qt signal signature with the signal marker "2" in front
  // ("2SignalSaved()"); maps of the same sender and signal add up, each action once. With updateNow
  // the actions are brought up to date at once. False when the sender has no such signal.
  bool AddToActionMaps2(QObject* sender, char const* signal, QByteArray const& first,
                        QByteArray const& second, bool updateNow);
  bool AddActionsToActionMap(QObject* sender, char const* signal, QByteArrayList const& actions,
                             bool updateNow);
  // Removes the map of the signal, or with a null signal every map of the sender; with updateNow
  // the actions that were mapped are brought up to date.
  void RemoveActionMap(QObject* sender, char const* signal, bool updateNow);
  // The actions mapped to the sender's signal, in the order they were added.
  QByteArrayList GetActionMap(QObject const* sender, char const* signal) const;
  QObject* GetActionReceiver() const { return m_receiver.get(); }

private:
  friend class TActionMapReceiver;
  struct TEntry
  {
    QPointer<QAction> action;
    TUpdate update;
    THandler handler;
    QMetaObject::Connection triggered;
  };
  struct TSenderMaps
  {
    QHash<int, QByteArrayList> bySignal; // signal index → actions
    QMetaObject::Connection destroyed;
  };
  enum EContext
  {
    ENoContext,
    EQueryContext,
    EExecuteContext
  };

  void Enter(QByteArray const& name, QAction* action, TUpdate update, THandler handler);
  void UpdateMapped(QObject const* sender, int signalIndex);
  static int SignalIndex(QObject const* sender, char const* signal);

  QHash<QByteArray, TEntry> m_entries;
  QHash<QObject const*, TSenderMaps> m_maps;
  std::unique_ptr<TActionMapReceiver> m_receiver;
  EContext m_context = ENoContext;
  QAction* m_contextAction = nullptr;
};

// The action maps of an audio file document: its own signals, its editor view's main pane and
// drawing surface (when its first view is an audio file editor) and the application's clipboard
// signal (application may be null).
void RegisterWaveActionUpdates(TActionRegistry& registry, TWave& document, QObject* application);
// Removes them again; view is the view being torn down (may be null). The application's clipboard
// map goes as well.
void UnregisterWaveActionUpdates(TActionRegistry& registry, TWave& document, QObject* view,
                                 QObject* application);
