/*
 * Turns the record window's named buttons into actions with texts, icons and shortcuts, and links
 * their clicks to the window's slots. CreateButtonActionsByName must run before ConnectActions,
 * which walks the button table the former fills. A shortcut then takes one path: action, button
 * click, receiver's slot. The seed table supplies the defaults, and the user's own keys, looked up
 * under the registry name, replace them. CreateRecordWindowRegistry builds a separate registry
 * from the same table, without a window.
 */
#include "source/transport/ui/RecordActions.h"

#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/UserShortcuts.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QIcon>
#include <QKeySequence>
#include <QMetaMethod>
#include <QWidget>

// clang-format off
TActionSeed const kRecordActionSeeds[13] = {
    {"ActMonitorInput", nullptr, 1280, -1, -1, QT_TRANSLATE_NOOP("TAction", "Monitor"), nullptr, nullptr, nullptr, nullptr, nullptr, {kMeta | Qt::Key_D, 0, 0, 0}, 8, 0},
    {"ActMonitorMix", nullptr, 1280, -1, -1, QT_TRANSLATE_NOOP("TAction", "Mix with Playback"), nullptr, nullptr, nullptr, nullptr, nullptr, {kMeta | Qt::Key_X, 0, 0, 0}, 8, 0},
    {"ActStartRecord", nullptr, 1280, -1, -1, QT_TRANSLATE_NOOP("TAction", "Start"), nullptr, nullptr, nullptr, nullptr, "record", {Qt::Key_Asterisk, 0, 0, 0}, 0, 0},
    {"ActSplitNow", nullptr, 1280, -1, -1, QT_TRANSLATE_NOOP("TAction", "Split"), nullptr, nullptr, nullptr, nullptr, "split", {kMeta | Qt::Key_I, 0, 0, 0}, 0x200000, 0},
    {"ActPauseRecord", nullptr, 1280, -1, -1, QT_TRANSLATE_NOOP("TAction", "Pause"), nullptr, nullptr, nullptr, nullptr, "pause", {kMeta | Qt::Key_P, 0, 0, 0}, 0, 0},
    {"ActStopRecord", nullptr, 1280, -1, -1, QT_TRANSLATE_NOOP("TAction", "Stop"), nullptr, nullptr, nullptr, nullptr, "stop", {kMeta | Qt::Key_0, 0, 0, 0}, 0x200000, 0},
    {"ActDiscardRecord", nullptr, 1280, -1, -1, QT_TRANSLATE_NOOP("TAction", "Discard"), nullptr, nullptr, nullptr, nullptr, "delete", {kMeta | Qt::Key_Delete, 0, 0, 0}, 0x200000, 0},
    {"ActDropMarkerGen", nullptr, 1280, -1, -1, QT_TRANSLATE_NOOP("TAction", "Drop generic marker"), nullptr, nullptr, nullptr, nullptr, "GenericMarker", {kMeta | Qt::Key_M, 0, 0, 0}, 0, 0},
    {"ActDropMarkerRegLeft", nullptr, 1280, -1, -1, QT_TRANSLATE_NOOP("TAction", "Drop start of region marker"), nullptr, nullptr, nullptr, nullptr, "RegionStartMarker", {kMeta | Qt::Key_L, 0, 0, 0}, 0, 0},
    {"ActDropMarkerRegRight", nullptr, 1280, -1, -1, QT_TRANSLATE_NOOP("TAction", "Drop end of region marker"), nullptr, nullptr, nullptr, nullptr, "RegionEndMarker", {kMeta | Qt::Key_R, 0, 0, 0}, 0, 0},
    {"ActResetMeters", nullptr, 1280, -1, -1, QT_TRANSLATE_NOOP("TAction", "Reset Meters"), nullptr, nullptr, nullptr, nullptr, nullptr, {kMeta | Qt::Key_Y, 0, 0, 0}, 0, 0},
    {"ActSoloRecord", nullptr, 1280, -1, -1, QT_TRANSLATE_NOOP("TAction", "Solo"), nullptr, nullptr, nullptr, nullptr, nullptr, {kMeta | Qt::Key_Exclam, 0, 0, 0}, 4, 0},
    {},
};
// clang-format on

namespace
{

// Relies on the empty last row of the table, whose null name ends the loop; without that row the
// scan would run past the array. Names match exactly, case included, and an unknown name gives
// null.
TActionSeed const* FindSeed(QByteArray const& name)
{
  for (TActionSeed const* seed = kRecordActionSeeds; seed->name; ++seed)
    if (name == seed->name)
      return seed;
  return nullptr;
}

// Used both to look up the user's keys and to name the registry made below, so the two must stay
// the same or stored keys are no longer found.
constexpr char kRecordRegistryName[] = "RecordingRegistry";

// Fills a new action from its row. The icon is optional; a seed icon of "stop" becomes
// ":/icons/stop 16.png".
void ApplySeed(QAction* action, TActionSeed const& seed)
{
  action->setText(SeedText(seed.text));
  if (seed.icon)
    action->setIcon(LazyFileIcon(QStringLiteral(":/icons/%1 16.png").arg(QLatin1String(seed.icon))));
  // The user's keys win, and the seed's keys are decoded just when the lookup reports no entry.
  QKeySequence keys;
  if (!FindUserShortcut(QString::fromLatin1(kRecordRegistryName), QByteArray(seed.name), keys))
    keys = DecodeSeedKeys(seed);
  action->setShortcut(keys);
  if (seed.options & 8)
    action->setCheckable(true);
}

} // namespace

TRecordActionRegistry::TRecordActionRegistry(QByteArray const& name, int flags, QString const& icon,
                                             QString const& title)
    : m_name(name), m_flags(flags), m_icon(icon), m_title(title)
{
}

TRecordActionRegistry::~TRecordActionRegistry() = default;

// Works in two passes: first the buttons found under root, then the table rows that no button
// claimed. The second pass tests m_actions, so it has to come last or it would make duplicates.
void TRecordActionRegistry::CreateButtonActionsByName(QWidget* root)
{
  for (QAbstractButton* button : root->findChildren<QAbstractButton*>())
  {
    QByteArray const objectName = button->objectName().toLatin1();
    if (!objectName.startsWith("m_Act"))
      continue;
    // Drops the two characters "m_": "m_ActStopRecord" becomes "ActStopRecord", the form used by
    // the seed names and as the key of both tables.
    QByteArray const name = objectName.mid(2);
    auto* action = new QAction(root);
    action->setObjectName(QLatin1String(name));
    // A button with no row in the table still gets an action, with the button's own text and no
    // default keys.
    if (TActionSeed const* seed = FindSeed(name))
      ApplySeed(action, *seed);
    else
      action->setText(button->text());
    // A button drawn without text or picture (the marker drops) shows its command's picture and names
    // the command in its tip.
    if (button->text().isEmpty() && button->icon().isNull() && !action->icon().isNull())
    {
      button->setIcon(action->icon());
      if (button->toolTip().isEmpty())
        button->setToolTip(action->text());
    }
    action->setShortcutContext(Qt::WindowShortcut);
    root->addAction(action);
    QPointer<QAbstractButton> target(button);
    // The action clicks the button instead of calling the slot, so mouse and shortcut share one
    // route and a disabled button also blocks its shortcut. Visibility is not tested, so a hidden
    // but enabled button still answers.
    QObject::connect(action, &QAction::triggered, button,
                     [target]
                     {
                       if (target && target->isEnabled())
                         target->click();
                     });
    m_actions.insert(name, action);
    m_buttons.insert(name, button);
  }
  // The seeds without a button still list their command.
  for (TActionSeed const* seed = kRecordActionSeeds; seed->name; ++seed)
  {
    if (m_actions.contains(seed->name))
      continue;
    auto* action = new QAction(root);
    action->setObjectName(QLatin1String(seed->name));
    ApplySeed(action, *seed);
    m_actions.insert(seed->name, action);
  }
}

// Matches slots by name through the meta-object, so a handler must be declared as a slot to be
// found. A button whose slot is absent is skipped silently.
void TRecordActionRegistry::ConnectActions(QObject* receiver)
{
  QMetaObject const* meta = receiver->metaObject();
  for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it)
  {
    QAbstractButton* button = it.value();
    if (!button)
      continue;
    QByteArray const slot = "_" + it.key();
    // indexOfSlot gives -1 for no match. "ActPauseRecord" is looked up as "_ActPauseRecord(bool)"
    // and "_ActPauseRecord()"; when both exist the bool form is used.
    int const withBool = meta->indexOfSlot((slot + "(bool)").constData());
    int const plain = meta->indexOfSlot((slot + "()").constData());
    if (withBool < 0 && plain < 0)
      continue;
    QMetaMethod const method = meta->method(withBool >= 0 ? withBool : plain);
    QPointer<QObject> target(receiver);
    QObject::connect(button, &QAbstractButton::clicked, receiver,
                     [target, method, withBool](bool checked)
                     {
                       if (!target)
                         return;
                       if (withBool >= 0)
                         method.invoke(target, Qt::DirectConnection, Q_ARG(bool, checked));
                       else
                         method.invoke(target, Qt::DirectConnection);
                     });
  }
}

QAction* TRecordActionRegistry::Find(QByteArray const& name) const
{
  // An unknown name yields a null pointer, and so does an action that was deleted with its window,
  // because the table holds QPointers.
  return m_actions.value(name);
}

std::unique_ptr<TActionRegistry> CreateRecordWindowRegistry(bool withActions)
{
  auto registry = std::make_unique<TActionRegistry>();
  registry->SetName(QString::fromLatin1(kRecordRegistryName));
  registry->SetPresentation(2, QCoreApplication::translate("TRecordDialog", "Record Window"),
                            Icon(QStringLiteral("record 16")));
  // Without actions the registry carries just its name, title and icon.
  if (withActions)
    registry->CreateActionsFromArray(kRecordActionSeeds);
  return registry;
}
