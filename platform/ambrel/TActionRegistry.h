// TActionRegistry: the named actions of a window. Actions come from their seeds (by name, from a name
// array or from a whole seed table) or are entered at run time with an update function or a handler.
// A seed action without a handler of its own is answered by the slot "_" plus its base name
// ("_ActX(const TActionRegistry*)", or "_ActX()" for a command that is always enabled) of the first
// target that has one: the focused tool panel, the active view, its document, the owner window, the
// application (the application may install its own list per context). The slot reports through
// IsExecuteContext and acts only when that answers true; an action that nobody answers stays
// disabled. The action maps say which signal of which object makes which actions ask again.
//
// In a registry with the context rule (the main window's) a key is live only on an enabled action
// whose context is active (the informer's IsActionContextActive; shortcut context 1 always), and one
// sequence is live on one action only, so Qt never meets an ambiguous shortcut. Other registries keep
// their keys live in their window. Actions and senders that are destroyed drop out. Main thread only.
#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QHash>
#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QVarLengthArray>
#include <QVariant>
#include <QVector>
#include <QWidget>

#include <functional>
#include <memory>

class IActionFactory;
class QAbstractButton;
class QAction;
class QPoint;
class QWidget;
class TAction;
class TActionRegistry;
class TAppMainWindow;
struct TActionSeed;

// The object the mapped signals are connected to; it re-evaluates the actions of the signal's map.
class TActionMapReceiver : public QObject
{
  Q_OBJECT

public:
  explicit TActionMapReceiver(TActionRegistry& registry) : m_registry(registry) {}

public slots:
  void _UpdateMappedActions();
  void _ActiveViewChanged();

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
  // The objects asked for the slot of an action of the context, first first.
  using TTargetFinder = std::function<QList<QObject*>(TActionRegistry const& registry, int context)>;

  // owner (may be null): the window whose actions these are; seed actions join it, so that their keys
  // work there.
  explicit TActionRegistry(QWidget* owner = nullptr);
  ~TActionRegistry();
  TActionRegistry(TActionRegistry const&) = delete;
  TActionRegistry& operator=(TActionRegistry const&) = delete;

  QWidget* GetOwner() const { return m_owner; }
  // The name by which the shortcut editor and others know the registry (may be empty).
  void SetName(QString const& name) { m_name = name; }
  QString const& GetName() const { return m_name; }
  void SetOwner(QWidget* owner);
  // The main window's rule for keys (above); it follows the active view from then on.
  void SetContextRule(bool on);
  void SetTargetFinder(TTargetFinder finder);
  // The default targets: focused tool panel, active view, its document, owner, application.
  QList<QObject*> DefaultTargets() const;

  // ---- seed actions ----
  // Creates each named action (null-terminated array) from its seed, skipping names present; a name
  // without a seed creates nothing (and is logged once).
  void CreateActionsFromArray(char const* const* names);
  // Creates an action for every row of the table (the window's own table).
  void CreateActionsFromArray(TActionSeed const* table);
  // One action by key name; the existing one when present; null without a seed.
  QAction* CreateAction(QByteArray const& keyName);
  // An action under keyName made by the factory from the seed of germName (the existing one when
  // present); null without such a seed.
  QAction* CreateAction(QByteArray const& keyName, QByteArray const& germName, IActionFactory& factory);
  // The named actions become one exclusive group; declaring the same group again changes nothing.
  void AddActionGroup(QVector<QByteArray> const& names);

  // ---- buttons bound by name ----
  // Every button under root whose object name is "m_" followed by an action name (the action made
  // from its seed when missing) carries that action: a click executes it, and the button shows the
  // action's enabled state (and its check state when the action is checkable). Buttons with the
  // property "_ambrel_NoActionToConnect" set to true and names without a seed are skipped; binding a
  // button again changes nothing.
  void CreateButtonActionsByName(QWidget* root);
  // Sets the bound button's check state without triggering the action; nothing without one.
  void CheckActionButton(QByteArray const& name, bool checked);
  void EnableActionButton(QByteArray const& name, bool enabled);
  // Sets a checkable action's check mark; nothing for an unknown name.
  void SetChecked(QByteArray const& name, bool checked);

  // ---- custom actions ----
  // Argumented actions ("Name>arg") whose handler object is chosen rather than found among the
  // usual targets: those of a base name registered specifically are answered by the window itself;
  // those of a registered kind (the seed's context without its sub-context byte) by the object the
  // window's GetCustomActionTarget picks, none leaving the action disabled. A specific name wins over
  // its kind; registering a name or kind again replaces the window.
  void RegisterSpecificCustomActions(QByteArray const& baseName, TAppMainWindow* window);
  void RegisterCustomActions(TAppMainWindow* window, int kind);
  // The object that answers the named custom action now; null for none or another action.
  QObject* GetCustomActionTarget(QByteArray const& name) const;
  // What a custom action hands its target: the seed's fixed data, else the argument of its name.
  static QVariant CustomActionData(QAction const* action);
  // Dynamic properties a custom action may carry: it works on a view, and it asks for the view itself
  // rather than one of the view's panes.
  static char const* const kViewActionProperty;
  static char const* const kWantsViewProperty;

  // ---- run-time actions ----
  // Enters the action under its name (which also becomes its object name), replacing an entry of the
  // same name; the update (may be empty) then runs once.
  void Register(QByteArray const& name, QAction* action, TUpdate update = TUpdate());
  // The same with a handler, which the triggered action runs in the execute context.
  void RegisterHandler(QByteArray const& name, QAction* action, THandler handler);
  // Gives a seed action a handler of its own in place of the slot.
  bool SetHandler(QByteArray const& name, THandler handler);

  bool HasAction(QByteArray const& name) const;
  // The action, or null.
  QAction* GetAction(QByteArray const& name) const;
  QAction* Find(QByteArray const& name) const { return GetAction(name); }
  // The names in creation order.
  QByteArrayList GetActionNames() const { return m_order; }

  // The What's This of the named action, for texts that point to a command: the action's own when it
  // was created here, else its seed's (its text when the seed has none); empty for an unknown name.
  QString WhatsThisOf(QByteArray const& name) const;

  // Brings the action's state up to date and returns it; null when there is no such action.
  QAction* UpdateAction(QByteArray const& name);
  QAction* UpdateMappedAction(QByteArray const& name) { return UpdateAction(name); }
  void UpdateActions(QByteArrayList const& names);
  void UpdateAllActions();
  // Every slot-driven action is answered by its slot from now on; brings all up to date.
  void ConnectActions();
  // The document type of the activated document (0 none): brings every action and key up to date.
  void ConfigureForDocumentType(int documentType);
  int GetDocumentType() const { return m_documentType; }

  // Runs the action's handler or slot in the execute context, once it is enabled; false when it
  // is not.
  bool ExecuteAction(QByteArray const& name);
  bool TriggerAction(QByteArray const& name, int flags = 0);
  // Runs the command slot of the target by its name ("_ActX"), with or without the registry argument,
  // in the execute context, as a click on a control bound to it does; false when the target has no
  // such slot.
  bool ExecuteSlot(QObject* target, QByteArray const& slotName);
  // The action being executed, or null.
  QAction* CurrentlyExecutedAction() const;
  // An action that stands for another (a button's variant): TriggerLinkedAction of the executed
  // action triggers the linked one.
  void SetLinkedAction(QByteArray const& name, QByteArray const& linked);
  // The action linked to name, or empty.
  QByteArray GetLinkedAction(QByteArray const& name) const { return m_linked.value(name); }
  bool TriggerLinkedAction();

  // For handlers: while the registry only asks, the state is taken and the answer is false; while it
  // executes, the answer is whether the action is enabled. checked applies to checkable actions;
  // text and icon (may be null) replace the action's.
  bool IsExecuteContext(bool enabled, bool checked, QString const* text, QIcon const* icon) const;
  bool IsExecuteContext(bool enabled);
  // For a handler that is also called directly, without a registry: a direct call acts; with one,
  // the answer of IsExecuteContext.
  static bool Executes(TActionRegistry const* registry, bool enabled, bool checked = false,
                       QString const* text = nullptr);

  // Builds the named pop-up menu of the tables over widget and runs it (at pos, or at the cursor when
  // null); false when there is no such menu.
  bool ExecPopupMenu(QWidget* widget, QByteArray const& menuName, QPoint const* pos, int menuContext);

  // Action maps. The signal is a Qt signal signature with the signal marker "2" in front
  // ("2SignalSaved()"); maps of the same sender and signal add up, each action once. With updateNow
  // the actions are brought up to date at once. False when the sender has no such signal.
  bool AddToActionMaps2(QObject* sender, char const* signal, QByteArray const& first,
                        QByteArray const& second, bool updateNow);
  bool AddActionsToActionMap(QObject* sender, char const* signal, QByteArrayList const& actions,
                             bool updateNow);
  // Seven actions of one signal (AddActionsToActionMap with those seven).
  bool AddToActionMaps7(QObject* sender, char const* signal, QByteArray const& a1, QByteArray const& a2,
                        QByteArray const& a3, QByteArray const& a4, QByteArray const& a5,
                        QByteArray const& a6, QByteArray const& a7, bool updateNow);
  // Removes the map of the signal, or with a null signal every map of the sender; with updateNow
  // the actions that were mapped are brought up to date.
  void RemoveActionMap(QObject* sender, char const* signal, bool updateNow);
  // Brings the actions mapped to the sender's signal (every signal of the sender when null) up to
  // date, as when that signal is emitted.
  void UpdateMappedActionsDependantOn(QObject const* sender, char const* signal);
  QObject* GetActionReceiver() const { return m_receiver.get(); }

  // ---- widgets, contexts, checkable actions ----
  // The named action's text, tool tip, status tip and What's This become the widget's (a button
  // takes the text as its own); false, with the widget left as it is, for an unknown name.
  bool SetTextsFromActionToWidget(QByteArray const& name, QWidget* widget) const;
  // True unless the registry is only asking the actions for their state: what runs now is a real
  // execution (or a trigger outside the registry), so it may change what the user sees.
  bool IsExecuteContextRO() const { return m_context != EQueryContext; }
  // One action's map entry (AddActionsToActionMap with that action alone).
  bool AddToActionMap(QObject* sender, char const* signal, QByteArray const& name, bool updateNow);
  // Brings every checkable action whose owner window is the given one up to date (all checkable
  // actions for a null window).
  void UpdateCheckableActionsOf(QWidget* window);

  // ---- the shortcut editor ----
  // Flag 2: the registry carries its own title and icon, which the shortcut editor shows as the
  // category of all its actions.
  void SetPresentation(int flags, QString const& title, QIcon const& icon);
  int GetFlags() const { return m_flags; }
  QString const& GetTitle() const { return m_title; }
  QIcon const& GetIcon() const { return m_icon; }
  // The keys the action has now (the user's or its defaults), and its defaults; empty for an unknown
  // name.
  QKeySequence GetActionKeys(QByteArray const& name) const;
  QKeySequence GetDefaultActionKeys(QByteArray const& name) const;
  // Gives the action other keys (an empty sequence: none) and keeps the key table in step; false for
  // an unknown name. A named registry's actions take the user's stored keys when they are made.
  bool SetActionKeys(QByteArray const& name, QKeySequence const& keys);
  // Another action than the named one whose keys are these and whose key may be live at the same
  // time: with the context rule one of the same action context, or either one live everywhere; in
  // other registries any. Null when there is none.
  QAction* FindKeyClash(QByteArray const& name, QKeySequence const& keys) const;

private:
  friend class TActionMapReceiver;
  struct TSlot
  {
    QMetaObject const* meta = nullptr;
    int index = -1;
    bool withRegistry = false;
  };
  struct TEntry
  {
    QPointer<QAction> action;
    TAction* seedAction = nullptr; // the same action when made from a seed
    TUpdate update;
    THandler handler;
    QMetaObject::Connection triggered;
    QByteArray slotName;                             // "_ActX" for slot-driven seed actions
    TSlot slot;                                      // the last slot found
    QVarLengthArray<QMetaObject const*, 4> slotless; // target classes without the slot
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
  // The targets of each context asked in one pass.
  using TTargetCache = QVarLengthArray<QPair<int, QList<QObject*>>, 8>;

  TAction* MakeSeedAction(QByteArray const& keyName, TActionSeed const& seed);
  // Enters a new seed action: it joins the owner and the keys' table.
  void Adopt(QByteArray const& keyName, TAction* action);
  void Enter(QByteArray const& name, QAction* action, TUpdate update, THandler handler, TAction* seedAction);
  void ConnectTrigger(QByteArray const& name, TEntry& entry);
  void Update(TEntry& entry, TTargetCache& targets);
  bool FindSlot(TEntry& entry, TTargetCache& targets, QObject*& target);
  // False when the action is no custom action; else true with its target (may be null).
  bool RouteCustomAction(TAction const* action, QObject*& target) const;
  bool CallSlot(TEntry& entry, QObject* target, EContext context);
  QList<QObject*> const& TargetsFor(int context, TTargetCache& targets) const;
  void RefreshKey(TAction* action);
  bool WantsKey(TAction* action) const;
  void UpdateMapped(QObject const* sender, int signalIndex);
  static int SignalIndex(QObject const* sender, char const* signal);

  QPointer<QWidget> m_owner;
  QString m_name;
  // Entries stay where they are (Qt's hash nodes do not move); the sequence keeps creation order.
  QHash<QByteArray, TEntry> m_entries;
  QByteArrayList m_order;
  QVector<TEntry*> m_sequence;
  QHash<QObject const*, TSenderMaps> m_maps;
  QHash<QByteArray, QByteArray> m_linked;
  QHash<QByteArray, QPointer<QAbstractButton>> m_buttons;
  QHash<QByteArray, QPointer<TAppMainWindow>> m_specificCustomActions;
  QHash<int, QPointer<TAppMainWindow>> m_customActionKinds;
  // The actions of each default key sequence, and the one that holds it now.
  QHash<QKeySequence, QVector<TAction*>> m_byKey;
  QHash<QKeySequence, TAction*> m_keyHolders;
  std::unique_ptr<TActionMapReceiver> m_receiver;
  TTargetFinder m_targetFinder;
  mutable EContext m_context = ENoContext;
  QAction* m_contextAction = nullptr;
  mutable bool m_reported = false;
  int m_documentType = 0;
  bool m_contextRule = false;
  QMetaObject::Connection m_viewConnection;
  QMetaObject::Connection m_focusConnection;
  bool m_focusRefreshPending = false;
  int m_flags = 0;
  QString m_title;
  QIcon m_icon;

  void ApplyUserKeys(QByteArray const& keyName, TAction* action) const;
};

// Calls the object's slot (no arguments) now; the key's auto-repeat calls it again while the key
// stays down. False when the object has no such slot.
bool TriggerSlotOnKeyPressed(QObject* object, char const* slot);

// Every registry of the program's windows and panes, in registration order, for the shortcut
// editor; a registry leaves the list when it is destroyed. Registering one again changes nothing.
QList<TActionRegistry*> AllActionRegistries();
void RegisterActionRegistry(TActionRegistry* registry);
