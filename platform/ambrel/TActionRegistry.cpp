/*
 * Keeps a table of named actions and finds out for each whether it can run now and who runs it. An
 * entry has an update function, a handler, or a slot looked up by name on a list of target
 * objects. Handlers and slots serve two passes: in the query pass IsExecuteContext stores the
 * reported state in the action and returns false; in the execute pass it lets the command go on.
 * m_context and m_contextAction carry the pass and are saved and restored around nested calls. The
 * enabled states then decide which of several actions with the same keys holds the shortcut.
 */
#include "platform/ambrel/TActionRegistry.h"

#include "platform/ambrel/ActionSeeds.h"
#include "platform/ambrel/AmbrelLogging.h"
#include "platform/ambrel/IActionFactory.h"
#include "platform/ambrel/TAction.h"
#include "platform/ambrel/TActionInformer.h"
#include "platform/ambrel/TAppMainWindow.h"
#include "platform/ambrel/TDocument.h"
#include "platform/ambrel/TMenuCommandBarBuilder.h"
#include "platform/ambrel/TToolPanel.h"
#include "platform/ambrel/TView.h"
#include "platform/ambrel/UserShortcuts.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCursor>
#include <QHash>
#include <QIcon>
#include <QLoggingCategory>
#include <QMenu>
#include <QMetaMethod>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace
{
// Qt announces every setEnabled(true), changed or not; refreshes set the same state again and again.
void SetEnabled(QAction* action, bool enabled)
{
  if (action->isEnabled() != enabled)
    action->setEnabled(enabled);
}

// QMetaObject::indexOfMethod, from a table of each class's signatures made once: a start looks up the
// slot of every action on each target class. The most derived class's method wins, as there.
int IndexOfMethod(QMetaObject const* meta, QByteArray const& signature)
{
  static QHash<QMetaObject const*, QHash<QByteArray, int>> tables;
  auto table = tables.find(meta);
  if (table == tables.end())
  {
    QHash<QByteArray, int> methods;
    // A meta-object numbers inherited methods before its own, so walking down from the last index
    // meets the most derived class first; the contains test keeps that first hit.
    for (int index = meta->methodCount() - 1; index >= 0; --index)
    {
      QByteArray const name = meta->method(index).methodSignature();
      if (!methods.contains(name))
        methods.insert(name, index);
    }
    table = tables.insert(meta, methods);
  }
  return table->value(signature, -1);
}
} // namespace

void TActionMapReceiver::_UpdateMappedActions()
{
  // sender() and senderSignalIndex() mean something only inside a slot called through a signal.
  // Together they let this one slot serve all mapped signals.
  m_registry.UpdateMapped(sender(), senderSignalIndex());
}

void TActionMapReceiver::_ActiveViewChanged()
{
  // The type is handed back unchanged; the call is made for the refresh of all actions that comes
  // with it.
  m_registry.ConfigureForDocumentType(m_registry.GetDocumentType());
}

TActionRegistry::TActionRegistry(QWidget* owner)
    : m_owner(owner), m_receiver(std::make_unique<TActionMapReceiver>(*this))
{
}

namespace
{
QList<TActionRegistry*>& Registries()
{
  // Created at first use, so registries built during static initialisation find it ready.
  static QList<TActionRegistry*> registries;
  return registries;
}
} // namespace

// Every connection has the receiver as its context and goes with it, before the tables it serves.
TActionRegistry::~TActionRegistry()
{
  Registries().removeAll(this);
}

void TActionRegistry::SetOwner(QWidget* owner)
{
  m_owner = owner;
}

void TActionRegistry::SetContextRule(bool on)
{
  // Leaving early when nothing changes also keeps the two connections below from being made twice.
  if (on == m_contextRule)
    return;
  m_contextRule = on;
  QObject::disconnect(m_viewConnection);
  QObject::disconnect(m_focusConnection);
  if (on)
  {
    m_viewConnection = QObject::connect(&GetViewNotifier(), &TViewNotifier::SignalNewActiveView,
                                        m_receiver.get(), &TActionMapReceiver::_ActiveViewChanged);
    // The focus widget is the commands' target: when it moves (from a tool window back into a
    // document's window, say) the states follow, or a key would meet the other target's state. The
    // refresh waits for the event loop: focus also moves while a window is being destroyed, whose
    // slots must not be asked then.
    if (auto* const application = qobject_cast<QApplication*>(QCoreApplication::instance()))
      m_focusConnection = QObject::connect(application, &QApplication::focusChanged, m_receiver.get(),
                                           [this](QWidget*, QWidget*)
                                           {
                                             // The first focus change of a burst finds false, sets
                                             // the flag and queues one refresh; the later ones
                                             // find true and return.
                                             if (std::exchange(m_focusRefreshPending, true))
                                               return;
                                             QMetaObject::invokeMethod(
                                                 m_receiver.get(),
                                                 [this]
                                                 {
                                                   // Cleared before the refresh, so that a focus change
                                                   // caused by the refresh itself queues another one.
                                                   m_focusRefreshPending = false;
                                                   UpdateAllActions();
                                                 },
                                                 Qt::QueuedConnection);
                                           });
  }
  UpdateAllActions();
}

void TActionRegistry::SetTargetFinder(TTargetFinder finder)
{
  m_targetFinder = std::move(finder);
}

QList<QObject*> TActionRegistry::DefaultTargets() const
{
  // The order is the precedence: FindSlot takes the first target that has the slot. A focused tool
  // panel thus answers before the view, then come the view's document, the owner and the
  // application.
  QList<QObject*> targets;
  for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget())
    if (auto* panel = qobject_cast<TToolPanel*>(widget))
    {
      // Only the innermost panel around the focus widget becomes a target.
      targets << panel;
      break;
    }
  if (TView* view = GetActiveView())
  {
    targets << view;
    if (TDocument* document = view->GetDocument())
      targets << document;
  }
  if (m_owner)
    targets << m_owner.data();
  if (QCoreApplication* application = QCoreApplication::instance())
    targets << application;
  return targets;
}

// ---- seed actions ----

void TActionRegistry::CreateActionsFromArray(char const* const* names)
{
  TUserShortcutBatch const batch;
  for (; names && *names; ++names)
    CreateAction(QByteArray(*names));
}

// The table ends with a seed whose name is null. It must outlive the actions, which keep a pointer
// to their seed.
void TActionRegistry::CreateActionsFromArray(TActionSeed const* table)
{
  TUserShortcutBatch const batch;
  for (TActionSeed const* seed = table; seed && seed->name; ++seed)
  {
    QByteArray const name(seed->name);
    // This asks for the entry, not the action: a name whose action was destroyed is not made again
    // here, while CreateAction makes a new one for it.
    if (!m_entries.contains(name))
      MakeSeedAction(name, *seed);
  }
}

QAction* TActionRegistry::CreateAction(QByteArray const& keyName)
{
  if (QAction* existing = GetAction(keyName))
    return existing;
  TActionSeed const* seed = FindActionSeedOrLog(keyName);
  return seed ? MakeSeedAction(keyName, *seed) : nullptr;
}

// Enters the action under keyName but takes the seed of germName, so several actions can be made
// from one seed. Null when the seed is unknown or the factory makes nothing; no entry is added
// then.
QAction* TActionRegistry::CreateAction(QByteArray const& keyName, QByteArray const& germName,
                                       IActionFactory& factory)
{
  if (QAction* existing = GetAction(keyName))
    return existing;
  TActionSeed const* seed = FindActionSeedOrLog(germName);
  if (!seed)
    return nullptr;
  TAction* const action = factory.MakeAction(*this, m_owner, keyName, *seed);
  if (action)
    Adopt(keyName, action);
  return action;
}

TAction* TActionRegistry::MakeSeedAction(QByteArray const& keyName, TActionSeed const& seed)
{
  // The action dies with its parent, the owner window if there is one. Its entry stays in the
  // table, which is why the lookups test the entry's action for null.
  QObject* const parent = m_owner ? static_cast<QObject*>(m_owner.data()) : m_receiver.get();
  auto* const action = new TAction(keyName, seed, parent, this);
  Adopt(keyName, action);
  return action;
}

// Files a new seed action in the key table and the entries. Its key is not live yet: that is
// decided by RefreshKey at the first update.
void TActionRegistry::Adopt(QByteArray const& keyName, TAction* action)
{
  // Qt offers an action's shortcut only through widgets the action was added to.
  if (m_owner)
    m_owner->addAction(action);
  // Must come before the key table is filled, or the action would be filed under its default keys
  // instead of the user's.
  ApplyUserKeys(keyName, action);
  if (action->HasKeys())
    m_byKey[action->GetKeys()].append(action);
  Enter(keyName, action, TUpdate(), THandler(), action);
}

void TActionRegistry::AddActionGroup(QVector<QByteArray> const& names)
{
  QList<QAction*> members;
  for (QByteArray const& name : names)
    if (QAction* action = GetAction(name))
      members << action;
  if (members.isEmpty())
    return;
  // When all members already share a group, a repeated call changes nothing. Otherwise a new group
  // takes them all, and Qt removes each from the group it was in.
  QActionGroup* const first = members.first()->actionGroup();
  bool const same = first && std::all_of(members.cbegin(), members.cend(),
                                         [first](QAction* a) { return a->actionGroup() == first; });
  if (same)
    return;
  auto* const group = new QActionGroup(m_owner ? static_cast<QObject*>(m_owner.data()) : m_receiver.get());
  group->setExclusive(true);
  for (QAction* action : qAsConst(members))
  {
    action->setCheckable(true);
    group->addAction(action);
  }
}

// ---- run-time actions ----

void TActionRegistry::Register(QByteArray const& name, QAction* action, TUpdate update)
{
  // No handler and no seed, so ConnectTrigger makes no connection: what the action does when
  // triggered stays with whoever registered it.
  Enter(name, action, std::move(update), THandler(), nullptr);
}

void TActionRegistry::RegisterHandler(QByteArray const& name, QAction* action, THandler handler)
{
  Enter(name, action, TUpdate(), std::move(handler), nullptr);
}

bool TActionRegistry::SetHandler(QByteArray const& name, THandler handler)
{
  auto found = m_entries.find(name);
  if (found == m_entries.end() || !found->action)
    return false;
  found->handler = std::move(handler);
  // The handler replaces the slot for good: with the slot name gone, setting an empty handler
  // later leaves the action without a command instead of returning it to its slot.
  found->slotName.clear();
  UpdateAction(name);
  return true;
}

// Adds or replaces the entry of a name. A replaced name keeps its place in m_order and m_sequence,
// so the order of updates is that of the first registration.
void TActionRegistry::Enter(QByteArray const& name, QAction* action, TUpdate update, THandler handler,
                            TAction* seedAction)
{
  if (name.isEmpty() || !action)
    return;
  action->setObjectName(QString::fromUtf8(name));
  auto const old = m_entries.constFind(name);
  bool const fresh = old == m_entries.constEnd();
  // Cut first, or an action entered twice would run its command twice for one trigger.
  if (!fresh)
    QObject::disconnect(old->triggered);
  else
    m_order.append(name);
  TEntry entry;
  entry.action = action;
  entry.seedAction = seedAction;
  entry.update = std::move(update);
  entry.handler = std::move(handler);
  // The slot is the base name with an underscore: "ActExitApp" looks for "_ActExitApp". Actions
  // that differ only in their argument share one slot, which can ask CurrentlyExecutedAction which
  // of them is running.
  if (seedAction && !entry.handler)
    entry.slotName = '_' + ActionBaseName(name);
  ConnectTrigger(name, entry);
  auto const stored = m_entries.insert(name, std::move(entry));
  // m_sequence points at the stored entry itself. This holds only while the container leaves its
  // values in place when others are inserted and no entry is removed.
  if (fresh)
    m_sequence.append(&stored.value());
  // A seed action waits, disabled, for the next refresh; a run-time one is brought up to date now.
  if (!seedAction)
    UpdateAction(name);
}

void TActionRegistry::ConnectTrigger(QByteArray const& name, TEntry& entry)
{
  // The connection captures the name, not the entry, so a trigger finds whatever handler the entry
  // has by then.
  if (entry.handler || entry.seedAction)
    entry.triggered = QObject::connect(entry.action.data(), &QAction::triggered, m_receiver.get(),
                                       [this, name] { ExecuteAction(name); });
}

bool TActionRegistry::HasAction(QByteArray const& name) const
{
  return GetAction(name) != nullptr;
}

QAction* TActionRegistry::GetAction(QByteArray const& name) const
{
  auto const found = m_entries.constFind(name);
  return found == m_entries.constEnd() ? nullptr : found->action.data();
}

// Runs a slot straight away, without a query pass and without an action. slotName is the bare
// method name; the form that takes the registry is preferred to the one without arguments. False
// when the target is null or has neither.
bool TActionRegistry::ExecuteSlot(QObject* target, QByteArray const& slotName)
{
  if (!target)
    return false;
  QMetaObject const* const meta = target->metaObject();
  // The temporary entry has no action, so CurrentlyExecutedAction is null while the slot runs.
  TEntry entry;
  entry.slot.index = meta->indexOfSlot(slotName + "(const TActionRegistry*)");
  entry.slot.withRegistry = entry.slot.index >= 0;
  if (entry.slot.index < 0)
    entry.slot.index = meta->indexOfSlot(slotName + "()");
  if (entry.slot.index < 0)
    return false;
  entry.slot.meta = meta;
  CallSlot(entry, target, EExecuteContext);
  return true;
}

QString TActionRegistry::WhatsThisOf(QByteArray const& name) const
{
  if (QAction const* const action = GetAction(name); action && !action->whatsThis().isEmpty())
    return action->whatsThis();
  return SeedWhatsThis(name);
}

// ---- updating ----

QList<QObject*> const& TActionRegistry::TargetsFor(int context, TTargetCache& targets) const
{
  // One refresh works out the targets once per context, however many actions share it. The cache
  // must not outlive the pass, since focus and active view move between passes.
  for (auto const& entry : targets)
    if (entry.first == context)
      return entry.second;
  targets.append(qMakePair(context, m_targetFinder ? m_targetFinder(*this, context) : DefaultTargets()));
  return targets.last().second;
}

char const* const TActionRegistry::kViewActionProperty = "_ambrel_ViewAction";
char const* const TActionRegistry::kWantsViewProperty = "_ambrel_WantsView";

void TActionRegistry::RegisterSpecificCustomActions(QByteArray const& baseName, TAppMainWindow* window)
{
  if (!baseName.isEmpty())
    m_specificCustomActions.insert(baseName, window);
}

void TActionRegistry::RegisterCustomActions(TAppMainWindow* window, int kind)
{
  // kind must have its low byte clear, because RouteCustomAction masks that byte off: context
  // 0x10102 is looked up as 0x10100.
  m_customActionKinds.insert(kind, window);
}

QVariant TActionRegistry::CustomActionData(QAction const* action)
{
  auto const* const seedAction = qobject_cast<TAction const*>(action);
  if (!seedAction)
    return action ? action->data() : QVariant();
  // The seed's data goes before the argument in the key name. Both come back as text, so an
  // argument of 0 arrives as the string "0".
  if (char const* const data = seedAction->GetSeed().data)
    return QString::fromUtf8(data);
  return QString::fromUtf8(ActionArgument(seedAction->GetKeyName()));
}

// Tells whether a main window is responsible for this argumented action; target is the object that
// should run it. True with a null target is a valid answer: the action is routed, but nobody can
// take it now.
bool TActionRegistry::RouteCustomAction(TAction const* action, QObject*& target) const
{
  target = nullptr;
  if (!action || !HasActionArgument(action->GetKeyName()))
    return false;
  // A registration for the base name goes before one for the whole kind of context.
  auto const specific = m_specificCustomActions.constFind(action->GetBaseName());
  if (specific != m_specificCustomActions.constEnd())
  {
    target = specific->data();
    return true;
  }
  auto const kind = m_customActionKinds.constFind(action->GetContext() & ~0xff);
  if (kind == m_customActionKinds.constEnd())
    return false;
  if (TAppMainWindow* const window = kind->data())
    target = window->GetCustomActionTarget(const_cast<TAction*>(action), CustomActionData(action));
  return true;
}

QObject* TActionRegistry::GetCustomActionTarget(QByteArray const& name) const
{
  QObject* target = nullptr;
  // The result of the routing is dropped, so null stands both for an action that is not routed and
  // for one that is routed but has no target.
  RouteCustomAction(qobject_cast<TAction const*>(GetAction(name)), target);
  return target;
}

bool TActionRegistry::FindSlot(TEntry& entry, TTargetCache& targets, QObject*& target)
{
  QObject* routed = nullptr;
  bool const custom = RouteCustomAction(entry.seedAction, routed);
  // A routed action has at most this one target and does not fall back to those of its context;
  // with no target, Update disables it.
  QList<QObject*> const customTargets = routed ? QList<QObject*>{routed} : QList<QObject*>();
  for (QObject* candidate : custom ? customTargets : TargetsFor(entry.seedAction->GetContext(), targets))
  {
    QMetaObject const* const meta = candidate->metaObject();
    // A method index is valid for one class only, so the remembered slot is reused just when the
    // candidate is of that same class.
    if (entry.slot.meta == meta && entry.slot.index >= 0)
    {
      target = candidate;
      return true;
    }
    // Classes never gain slots: a class looked at once without the slot is passed over from then on,
    // so that a refresh does not look up every earlier target's methods again.
    if (entry.slotless.contains(meta))
      continue;
    // The form with the registry comes first because it can report a state. The signature must be
    // spelled exactly as Qt normalises it, or the lookup misses.
    int index = IndexOfMethod(meta, entry.slotName + "(const TActionRegistry*)");
    bool const withRegistry = index >= 0;
    if (index < 0)
      index = IndexOfMethod(meta, entry.slotName + "()");
    if (index < 0)
    {
      entry.slotless.append(meta);
      continue;
    }
    entry.slot = TSlot{meta, index, withRegistry};
    target = candidate;
    return true;
  }
  return false;
}

// Calls the found slot in one of the two passes. False only in the query pass of a slot without
// the registry argument, which is not called then, since calling it would run the command.
bool TActionRegistry::CallSlot(TEntry& entry, QObject* target, EContext context)
{
  QAction* const action = entry.action;
  // Saved and put back below, because a slot may trigger or refresh other actions and come through
  // here again.
  EContext const savedContext = std::exchange(m_context, context);
  QAction* const savedAction = std::exchange(m_contextAction, action);
  bool const savedReported = std::exchange(m_reported, false);
  bool acted = true;
  if (entry.slot.withRegistry)
  {
    TActionRegistry const* self = this;
    // Qt's calling convention: the first place is for the return value, unused here, and the
    // others hold the addresses of the arguments.
    void* args[] = {nullptr, &self};
    QMetaObject::metacall(target, QMetaObject::InvokeMetaMethod, entry.slot.index, args);
    // A slot that returned without calling IsExecuteContext has reported nothing, and its action
    // counts as disabled.
    if (context == EQueryContext && !m_reported)
      SetEnabled(action, false);
  }
  else if (context == EExecuteContext)
  {
    void* args[] = {nullptr};
    QMetaObject::metacall(target, QMetaObject::InvokeMetaMethod, entry.slot.index, args);
  }
  else
  {
    // A command without a state to report is always enabled.
    SetEnabled(action, true);
    acted = false;
  }
  m_context = savedContext;
  m_contextAction = savedAction;
  m_reported = savedReported;
  return acted;
}

// Brings one action up to date: first its update function, then its handler or slot in the query
// pass, then its key and last the signal. The key must follow the state, because WantsKey reads
// whether the action is enabled.
void TActionRegistry::Update(TEntry& entry, TTargetCache& targets)
{
  QAction* const action = entry.action;
  if (entry.update)
  {
    // A copy: an update may register again and replace the entry.
    TUpdate const update = entry.update;
    update(*action);
  }
  if (entry.handler)
  {
    THandler const handler = entry.handler;
    EContext const savedContext = std::exchange(m_context, EQueryContext);
    QAction* const savedAction = std::exchange(m_contextAction, action);
    // Unlike a slot, a handler that reports nothing leaves the action's state as it was.
    handler(*this);
    m_context = savedContext;
    m_contextAction = savedAction;
  }
  else if (!entry.slotName.isEmpty())
  {
    QObject* target = nullptr;
    if (FindSlot(entry, targets, target))
      CallSlot(entry, target, EQueryContext);
    else
      SetEnabled(action, false);
  }
  if (entry.seedAction && entry.seedAction->HasKeys())
    RefreshKey(entry.seedAction);
  // Whoever mirrors the action (a menu it enables, a widget) follows its new state.
  if (auto* const updated = qobject_cast<TAction*>(entry.action.data()))
    emit updated->SignalUpdated();
}

QAction* TActionRegistry::UpdateAction(QByteArray const& name)
{
  auto found = m_entries.find(name);
  if (found == m_entries.end() || !found->action)
    return nullptr;
  // Guarded, because the update may destroy the action; the caller then gets null.
  QPointer<QAction> const action = found->action;
  TTargetCache targets;
  Update(*found, targets);
  return action;
}

void TActionRegistry::UpdateActions(QByteArrayList const& names)
{
  TTargetCache targets;
  for (QByteArray const& name : names)
  {
    auto found = m_entries.find(name);
    if (found != m_entries.end() && found->action)
      Update(*found, targets);
  }
}

void TActionRegistry::UpdateAllActions()
{
  TTargetCache targets;
  // A copy: an update may enter further actions.
  QVector<TEntry*> const sequence = m_sequence;
  for (TEntry* entry : sequence)
    if (entry->action)
      Update(*entry, targets);
}

void TActionRegistry::ConnectActions()
{
  UpdateAllActions();
}

void TActionRegistry::ConfigureForDocumentType(int documentType)
{
  m_documentType = documentType;
  UpdateAllActions();
}

// ---- keys ----

bool TActionRegistry::WantsKey(TAction* action) const
{
  // A disabled action gives up its key, so that an enabled one with the same keys can have it.
  if (!action->HasKeys() || !action->isEnabled())
    return false;
  // Without the context rule each enabled action with keys asks for them, wherever it belongs.
  if (!m_contextRule)
    return true;
  int const context = action->GetContext();
  TActionInformer const& informer = GetActionInformer();
  if (informer.GetActionShortcutContext(context) == 1)
    return true;
  if (!informer.IsActionContextActive(context))
    return false;
  // No view of this program edits a spectrum, so the spectrum-editing rows never take a key.
  return context != 0x10102;
}

namespace
{
// Spectrum editing shares the audio file's keys and wins them while it is live.
int KeyPriority(TAction const* action)
{
  return action->GetContext() == 0x10102 ? 1 : 0;
}
} // namespace

// Keeps at most one action live for each key sequence, the one in m_keyHolders. Two live actions
// with the same keys in one window would be ambiguous to Qt, and neither would be triggered.
void TActionRegistry::RefreshKey(TAction* action)
{
  if (!action->HasKeys())
    return;
  QKeySequence const& keys = action->GetKeys();
  bool const wants = WantsKey(action);
  TAction* const holder = m_keyHolders.value(keys);
  if (holder == action)
  {
    if (wants)
      return;
    // Released before another takes over, so that the two are not live together.
    action->SetKeyLive(false);
    m_keyHolders.remove(keys);
    // Another action of the same keys may take them over.
    for (TAction* other : m_byKey.value(keys))
      if (other != action && WantsKey(other))
      {
        other->SetKeyLive(true);
        m_keyHolders.insert(keys, other);
        break;
      }
    return;
  }
  if (!wants)
  {
    action->SetKeyLive(false);
    return;
  }
  // On equal priority the holder keeps the key for as long as it wants it; only a higher priority
  // or a holder that no longer wants it lets the newcomer in. A holder not yet refreshed in this
  // pass may still look enabled; when its own turn comes, the branch above hands the key on.
  if (holder && (KeyPriority(holder) >= KeyPriority(action) && WantsKey(holder)))
  {
    action->SetKeyLive(false);
    if (g_diagShortcuts)
      qCInfo(LogShortcuts()).noquote() << action->objectName() << "waits for" << holder->objectName();
    return;
  }
  if (holder)
    holder->SetKeyLive(false);
  action->SetKeyLive(true);
  m_keyHolders.insert(keys, action);
}

// ---- buttons bound by name ----

void TActionRegistry::CreateButtonActionsByName(QWidget* root)
{
  if (!root)
    return;
  TUserShortcutBatch const batch;
  for (QAbstractButton* button : root->findChildren<QAbstractButton*>())
  {
    QByteArray const objectName = button->objectName().toLatin1();
    if (!objectName.startsWith("m_Act") || button->property("_ambrel_NoActionToConnect").toBool())
      continue;
    // Dropping "m_" leaves the action's name: the button "m_ActExitApp" stands for "ActExitApp".
    QByteArray const name = objectName.mid(2);
    // A second call for the same window must not connect the button again, or one click would run
    // the command twice.
    if (m_buttons.value(name) == button)
      continue;
    QAction* const action = CreateAction(name);
    if (!action)
      continue;
    m_buttons.insert(name, button);
    QPointer<QAction> const guarded(action);
    QObject::connect(button, &QAbstractButton::clicked, m_receiver.get(),
                     [this, name] { ExecuteAction(name); });
    // The button is the connection's context, so the mirroring ends when the button is destroyed.
    QObject::connect(action, &QAction::changed, button,
                     [guarded, button]
                     {
                       if (!guarded)
                         return;
                       button->setEnabled(guarded->isEnabled());
                       if (guarded->isCheckable() && button->isChecked() != guarded->isChecked())
                       {
                         // Blocked so that listeners to the button's toggled signal do not take
                         // the mirrored state for a change by the user.
                         bool const blocked = button->blockSignals(true);
                         button->setChecked(guarded->isChecked());
                         button->blockSignals(blocked);
                       }
                     });
  }
}

void TActionRegistry::CheckActionButton(QByteArray const& name, bool checked)
{
  QAbstractButton* const button = m_buttons.value(name);
  // A button already in the wanted state ends the call, and the action is then left alone too.
  if (!button || button->isChecked() == checked)
    return;
  bool const blocked = button->blockSignals(true);
  button->setChecked(checked);
  button->blockSignals(blocked);
  if (QAction* const action = GetAction(name); action && action->isCheckable())
    action->setChecked(checked);
}

void TActionRegistry::EnableActionButton(QByteArray const& name, bool enabled)
{
  // The button is set directly as well, since an action already in that state emits no change for
  // it to follow. The next update of an action with a slot reports the state anew and replaces
  // this one.
  if (QAbstractButton* const button = m_buttons.value(name))
    button->setEnabled(enabled);
  if (QAction* const action = GetAction(name))
    SetEnabled(action, enabled);
}

void TActionRegistry::SetChecked(QByteArray const& name, bool checked)
{
  QAction* const action = GetAction(name);
  if (action && action->isCheckable() && action->isChecked() != checked)
    action->setChecked(checked);
}

// ---- executing ----

bool TActionRegistry::ExecuteAction(QByteArray const& name)
{
  auto found = m_entries.find(name);
  if (found == m_entries.end() || !found->action)
    return false;
  QPointer<QAction> const action = found->action;
  bool executed = false;
  if (found->handler)
  {
    // A copy, since the handler may replace itself while it runs. It is called without a query
    // pass; TriggerAction tests the state before it comes here.
    THandler const handler = found->handler;
    EContext const savedContext = std::exchange(m_context, EExecuteContext);
    QAction* const savedAction = std::exchange(m_contextAction, action.data());
    handler(*this);
    m_context = savedContext;
    m_contextAction = savedAction;
    executed = true;
  }
  else if (!found->slotName.isEmpty())
  {
    TTargetCache targets;
    QObject* target = nullptr;
    if (FindSlot(*found, targets, target))
    {
      // The query pass runs foreign code that may destroy the target, so it is checked again
      // before the command is called.
      QPointer<QObject> const guard(target);
      // The command runs only when the state it reports now allows it.
      CallSlot(*found, target, EQueryContext);
      if (action && guard && action->isEnabled())
      {
        // Looked up again because the query pass may have entered further actions and changed the
        // table.
        found = m_entries.find(name);
        if (found != m_entries.end())
          executed = CallSlot(*found, target, EExecuteContext);
      }
    }
  }
  else
  {
    return false;
  }
  // Under the context rule a command can change the state of other actions too, so all are
  // refreshed; otherwise only its own is.
  if (m_contextRule)
    UpdateAllActions();
  else if (action)
    UpdateAction(name);
  return executed;
}

// Runs an action from code as a key or menu would: refreshed first, refused when disabled.
bool TActionRegistry::TriggerAction(QByteArray const& name, int)
{
  QAction* const action = UpdateAction(name);
  if (!action || !action->isEnabled())
    return false;
  // No test for a missing name is needed: UpdateAction has just returned its action.
  auto const found = m_entries.constFind(name);
  // Calling ExecuteAction directly tells whether the command ran, which trigger() cannot. The
  // action emits no triggered signal on this way.
  if (found->handler || !found->slotName.isEmpty())
    return ExecuteAction(name);
  // An action with neither handler nor slot is served by whatever its owner connected to it.
  action->trigger();
  return true;
}

QAction* TActionRegistry::CurrentlyExecutedAction() const
{
  return m_context == EExecuteContext ? m_contextAction : nullptr;
}

void TActionRegistry::SetLinkedAction(QByteArray const& name, QByteArray const& linked)
{
  if (linked.isEmpty())
    m_linked.remove(name);
  else
    m_linked.insert(name, linked);
}

bool TActionRegistry::TriggerLinkedAction()
{
  // Works only from inside a running command. The lookup uses the object name, which Enter set to
  // the action's name.
  QAction* const executed = CurrentlyExecutedAction();
  if (!executed)
    return false;
  QByteArray const linked = m_linked.value(executed->objectName().toLatin1());
  return !linked.isEmpty() && TriggerAction(linked);
}

// The call by which a slot or handler tells its state and learns whether to go on; it must come
// before any work, and work may follow only when it returns true.
bool TActionRegistry::IsExecuteContext(bool enabled, bool checked, QString const* text,
                                       QIcon const* icon) const
{
  // While executing, the action is left untouched and the caller's own condition decides, so a
  // command whose condition fails does not run.
  if (m_context == EExecuteContext)
    return enabled;
  // Tells CallSlot that the slot gave a state; without it the action would be disabled.
  m_reported = true;
  if (QAction* const action = m_contextAction)
  {
    SetEnabled(action, enabled);
    if (action->isCheckable() && action->isChecked() != checked)
      action->setChecked(checked);
    // A null text or icon means no report about it, and the action keeps the one it has.
    if (text)
      action->setText(*text);
    if (icon)
      action->setIcon(*icon);
  }
  return false;
}

bool TActionRegistry::Executes(TActionRegistry const* registry, bool enabled, bool checked,
                               QString const* text)
{
  // A null registry means the slot was called directly, not through an action, so the command runs
  // whatever enabled says.
  return !registry || registry->IsExecuteContext(enabled, checked, text, nullptr);
}

// The short form reports the enabled state only and leaves the check mark as it is.
bool TActionRegistry::IsExecuteContext(bool enabled)
{
  if (m_context == EExecuteContext)
    return enabled;
  m_reported = true;
  if (m_contextAction)
    SetEnabled(m_contextAction, enabled);
  return false;
}

bool TActionRegistry::ExecPopupMenu(QWidget* widget, QByteArray const& menuName, QPoint const* pos, int)
{
  std::unique_ptr<QMenu> menu(TMenuCommandBarBuilder::BuildMenu(menuName, *this, widget));
  if (!menu)
    return false;
  // Blocks until the menu closes, so the menu can be deleted on return. True says that it was
  // shown, not that something was chosen.
  menu->exec(pos ? *pos : QCursor::pos());
  return true;
}

// ---- action maps ----

int TActionRegistry::SignalIndex(QObject const* sender, char const* signal)
{
  // The marker "2" tells a signal from a slot ("1") in Qt's signature texts.
  if (!sender || !signal || signal[0] != '2')
    return -1;
  // The text after the marker is brought to Qt's own spelling, so "2valueChanged( int )" is looked
  // up as "valueChanged(int)". A signal the sender does not have gives -1.
  QByteArray const normalized = QMetaObject::normalizedSignature(signal + 1);
  return sender->metaObject()->indexOfSignal(normalized.constData());
}

bool TActionRegistry::AddToActionMaps2(QObject* sender, char const* signal, QByteArray const& first,
                                       QByteArray const& second, bool updateNow)
{
  return AddActionsToActionMap(sender, signal, QByteArrayList{first, second}, updateNow);
}

bool TActionRegistry::AddToActionMaps7(QObject* sender, char const* signal, QByteArray const& a1,
                                       QByteArray const& a2, QByteArray const& a3, QByteArray const& a4,
                                       QByteArray const& a5, QByteArray const& a6, QByteArray const& a7,
                                       bool updateNow)
{
  // Places not needed may be empty names: the list does not take them in.
  return AddActionsToActionMap(sender, signal, QByteArrayList{a1, a2, a3, a4, a5, a6, a7}, updateNow);
}

// Makes the named actions refresh whenever the sender emits the signal. Calls add up: new names
// join those already mapped, and a name given twice is kept once. False, with nothing changed,
// when the sender has no such signal.
bool TActionRegistry::AddActionsToActionMap(QObject* sender, char const* signal,
                                            QByteArrayList const& actions, bool updateNow)
{
  int const index = SignalIndex(sender, signal);
  if (index < 0)
    return false;
  auto maps = m_maps.find(sender);
  if (maps == m_maps.end())
  {
    maps = m_maps.insert(sender, TSenderMaps());
    // Pointers of destroyed senders may come back for new objects: forget them at once.
    maps->destroyed = QObject::connect(sender, &QObject::destroyed, m_receiver.get(),
                                       [this](QObject* gone) { m_maps.remove(gone); });
  }
  auto list = maps->bySignal.find(index);
  if (list == maps->bySignal.end())
  {
    // Only the first mapping of a signal makes a Qt connection; later ones just lengthen the list,
    // so one emission causes one refresh.
    list = maps->bySignal.insert(index, QByteArrayList());
    // The slot is found by its text, so renaming the method without changing this string breaks
    // the connection without a compile error.
    static int const slot = TActionMapReceiver::staticMetaObject.indexOfSlot("_UpdateMappedActions()");
    QObject::connect(sender, sender->metaObject()->method(index), m_receiver.get(),
                     TActionMapReceiver::staticMetaObject.method(slot));
  }
  for (QByteArray const& action : actions)
    if (!action.isEmpty() && !list->contains(action))
      list->append(action);
  if (updateNow)
    UpdateActions(actions);
  return true;
}

// Takes back the mappings of one signal, or of the whole sender when signal is null. The names are
// collected before the lists are erased, so that updateNow can still refresh them.
void TActionRegistry::RemoveActionMap(QObject* sender, char const* signal, bool updateNow)
{
  auto maps = m_maps.find(sender);
  if (maps == m_maps.end())
    return;
  static int const slot = TActionMapReceiver::staticMetaObject.indexOfSlot("_UpdateMappedActions()");
  QMetaMethod const receiverSlot = TActionMapReceiver::staticMetaObject.method(slot);
  QByteArrayList removed;
  if (signal)
  {
    int const index = SignalIndex(sender, signal);
    auto const list = maps->bySignal.find(index);
    if (list == maps->bySignal.end())
      return;
    removed = *list;
    maps->bySignal.erase(list);
    QObject::disconnect(sender, sender->metaObject()->method(index), m_receiver.get(), receiverSlot);
  }
  else
  {
    for (QByteArrayList const& list : qAsConst(maps->bySignal))
      removed += list;
    maps->bySignal.clear();
    // An empty QMetaMethod stands for any signal of the sender. Naming the receiving slot keeps
    // the connection to destroyed, which is cut separately below.
    QObject::disconnect(sender, QMetaMethod(), m_receiver.get(), receiverSlot);
  }
  // With its last signal gone the sender is forgotten altogether, together with the watch on its
  // destruction.
  if (maps->bySignal.isEmpty())
  {
    QObject::disconnect(maps->destroyed);
    m_maps.erase(maps);
  }
  if (updateNow)
    UpdateActions(removed);
}

void TActionRegistry::UpdateMapped(QObject const* sender, int signalIndex)
{
  // The index is Qt's method index of the signal, the same numbering under which
  // AddActionsToActionMap stored the list.
  auto const maps = m_maps.constFind(sender);
  if (maps == m_maps.constEnd())
    return;
  // A copy: an update may change the maps.
  QByteArrayList const actions = maps->bySignal.value(signalIndex);
  UpdateActions(actions);
}

void TActionRegistry::UpdateMappedActionsDependantOn(QObject const* sender, char const* signal)
{
  auto const maps = m_maps.constFind(sender);
  if (maps == m_maps.constEnd())
    return;
  // With a null signal the lists of all signals are merged, each name once, so an action mapped to
  // two signals is refreshed a single time.
  QByteArrayList actions;
  if (signal)
    actions = maps->bySignal.value(SignalIndex(sender, signal));
  else
    for (QByteArrayList const& list : maps->bySignal)
      for (QByteArray const& name : list)
        if (!actions.contains(name))
          actions.append(name);
  UpdateActions(actions);
}

bool TriggerSlotOnKeyPressed(QObject* object, char const* slot)
{
  if (!object || !slot)
    return false;
  // slot is the bare method name, and only a method without arguments is found: "Find" is looked
  // up as "Find()".
  QByteArray const signature = QByteArray(slot) + "()";
  int const index = object->metaObject()->indexOfMethod(signature.constData());
  if (index < 0)
    return false;
  void* args[] = {nullptr};
  QMetaObject::metacall(object, QMetaObject::InvokeMetaMethod, index, args);
  return true;
}

// Copies the texts once; later changes of the action do not reach the widget. Only buttons take
// the text itself, other widgets just the three helps.
bool TActionRegistry::SetTextsFromActionToWidget(QByteArray const& name, QWidget* widget) const
{
  QAction const* const action = GetAction(name);
  if (!action || !widget)
    return false;
  if (auto* const button = qobject_cast<QAbstractButton*>(widget))
    button->setText(action->text());
  widget->setToolTip(action->toolTip());
  widget->setStatusTip(action->statusTip());
  widget->setWhatsThis(action->whatsThis());
  return true;
}

bool TActionRegistry::AddToActionMap(QObject* sender, char const* signal, QByteArray const& name,
                                     bool updateNow)
{
  return AddActionsToActionMap(sender, signal, {name}, updateNow);
}

void TActionRegistry::UpdateCheckableActionsOf(QWidget* window)
{
  TTargetCache targets;
  QVector<TEntry*> const sequence = m_sequence;
  // The window is compared with the registry's owner, not with each action: for another window
  // nothing is refreshed, and null sets no limit.
  for (TEntry* entry : sequence)
    if (entry->action && entry->action->isCheckable() && (!window || m_owner == window))
      Update(*entry, targets);
}

// ---- the shortcut editor ----

void TActionRegistry::SetPresentation(int flags, QString const& title, QIcon const& icon)
{
  m_flags = flags;
  m_title = title;
  m_icon = icon;
}

QKeySequence TActionRegistry::GetActionKeys(QByteArray const& name) const
{
  QAction* const action = GetAction(name);
  // A seed action's shortcut is empty while its key is not live, so the keys it keeps are asked
  // instead.
  if (auto* const seeded = qobject_cast<TAction*>(action))
    return seeded->GetKeys();
  return action ? action->shortcut() : QKeySequence();
}

QKeySequence TActionRegistry::GetDefaultActionKeys(QByteArray const& name) const
{
  QAction* const action = GetAction(name);
  if (auto* const seeded = qobject_cast<TAction*>(action))
    return seeded->GetDefaultKeys();
  // A run-time action keeps no defaults; its present shortcut stands for them.
  return action ? action->shortcut() : QKeySequence();
}

// Gives the action new keys and moves it within the key table. The old keys must be released
// before SetKeys, because both tables are filed by them. Empty keys leave the action without any.
bool TActionRegistry::SetActionKeys(QByteArray const& name, QKeySequence const& keys)
{
  QAction* const action = GetAction(name);
  if (!action)
    return false;
  auto* const seeded = qobject_cast<TAction*>(action);
  if (!seeded)
  {
    // Run-time actions are outside the key table, so they do not take part in the choice of a
    // holder.
    action->setShortcut(keys);
    return true;
  }
  if (seeded->HasKeys())
  {
    // A copy, because SetKeys below overwrites the sequence the reference would point to.
    QKeySequence const old = seeded->GetKeys();
    auto sharing = m_byKey.find(old);
    if (sharing != m_byKey.end())
    {
      sharing->removeAll(seeded);
      if (sharing->isEmpty())
        m_byKey.erase(sharing);
    }
    if (m_keyHolders.value(old) == seeded)
    {
      seeded->SetKeyLive(false);
      m_keyHolders.remove(old);
      // The action was taken off this list above, so it cannot be given its old key back.
      for (TAction* other : m_byKey.value(old))
        if (WantsKey(other))
        {
          other->SetKeyLive(true);
          m_keyHolders.insert(old, other);
          break;
        }
    }
  }
  seeded->SetKeys(keys);
  if (seeded->HasKeys())
  {
    m_byKey[keys].append(seeded);
    // The new key goes live only if the action wants it now and no holder keeps it.
    RefreshKey(seeded);
  }
  return true;
}

QAction* TActionRegistry::FindKeyClash(QByteArray const& name, QKeySequence const& keys) const
{
  if (keys.isEmpty())
    return nullptr;
  QAction* const named = GetAction(name);
  auto* const mine = qobject_cast<TAction*>(named);
  TActionInformer const& informer = GetActionInformer();
  auto const everywhere = [&informer](TAction const* action)
  { return informer.GetActionShortcutContext(action->GetContext()) == 1; };
  for (TEntry const* entry : m_sequence)
  {
    QAction* const other = entry->action;
    if (!other || other == named)
      continue;
    auto* const seeded = qobject_cast<TAction*>(other);
    // Whole sequences are compared: "Ctrl+K" does not clash with "Ctrl+K, Ctrl+C".
    if ((seeded ? seeded->GetKeys() : other->shortcut()) != keys)
      continue;
    // Without the context rule, or when either action is not made from a seed, contexts cannot
    // keep the two apart, so equal keys are a clash.
    if (!m_contextRule || !mine || !seeded)
      return other;
    // Actions of different contexts may share keys, unless the keys of one of them work
    // everywhere.
    if (seeded->GetContext() == mine->GetContext() || everywhere(seeded) || everywhere(mine))
      return other;
  }
  return nullptr;
}

void TActionRegistry::ApplyUserKeys(QByteArray const& keyName, TAction* action) const
{
  QKeySequence keys;
  // An entry that is found replaces the default keys even when its sequence is empty. A registry
  // without a name keeps the defaults.
  if (!m_name.isEmpty() && FindUserShortcut(m_name, keyName, keys))
    action->SetKeys(keys);
}

QList<TActionRegistry*> AllActionRegistries()
{
  // Returned by value, so registries may come and go while the caller walks the list.
  return Registries();
}

void RegisterActionRegistry(TActionRegistry* registry)
{
  // Registering twice has no effect. The list does not own the registries; each takes itself off
  // in its destructor.
  if (registry && !Registries().contains(registry))
    Registries().append(registry);
}
