#include "source/transport/ui/RecordActions.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QIcon>
#include <QKeySequence>
#include <QMetaMethod>
#include <QWidget>

TRecordActionSeed const kRecordActionSeeds[12] = {
    {"ActMonitorInput", QT_TRANSLATE_NOOP("Record", "Monitor"), "", "Meta+D", 8},
    {"ActMonitorMix", QT_TRANSLATE_NOOP("Record", "Mix with Playback"), "", "Meta+X", 8},
    {"ActStartRecord", QT_TRANSLATE_NOOP("Record", "Start"), "record", "*", 0},
    {"ActSplitNow", QT_TRANSLATE_NOOP("Record", "Split"), "split", "Meta+I", 0x200000},
    {"ActPauseRecord", QT_TRANSLATE_NOOP("Record", "Pause"), "pause", "Meta+P", 0},
    {"ActStopRecord", QT_TRANSLATE_NOOP("Record", "Stop"), "stop", "Meta+0", 0x200000},
    {"ActDiscardRecord", QT_TRANSLATE_NOOP("Record", "Discard"), "delete", "Meta+Delete", 0x200000},
    {"ActDropMarkerGen", QT_TRANSLATE_NOOP("Record", "Drop generic marker"), "GenericMarker", "Meta+M", 0},
    {"ActDropMarkerRegLeft", QT_TRANSLATE_NOOP("Record", "Drop start of region marker"), "RegionStartMarker",
     "Meta+L", 0},
    {"ActDropMarkerRegRight", QT_TRANSLATE_NOOP("Record", "Drop end of region marker"), "RegionEndMarker",
     "Meta+R", 0},
    {"ActResetMeters", QT_TRANSLATE_NOOP("Record", "Reset Meters"), "", "Meta+Y", 0},
    {"ActSoloRecord", QT_TRANSLATE_NOOP("Record", "Solo"), "", "Meta+!", 4},
};

namespace
{

TRecordActionSeed const* FindSeed(QByteArray const& name)
{
  for (TRecordActionSeed const& seed : kRecordActionSeeds)
    if (name == seed.name)
      return &seed;
  return nullptr;
}

void ApplySeed(QAction* action, TRecordActionSeed const& seed)
{
  action->setText(QCoreApplication::translate("Record", seed.text));
  if (*seed.icon)
    action->setIcon(QIcon(QStringLiteral(":/icons/%1 16.png").arg(QLatin1String(seed.icon))));
  action->setShortcut(QKeySequence(QLatin1String(seed.shortcut)));
  if (seed.flags & 8)
    action->setCheckable(true);
}

} // namespace

TRecordActionRegistry::TRecordActionRegistry(QByteArray const& name, int flags, QString const& icon,
                                             QString const& title)
    : m_name(name), m_flags(flags), m_icon(icon), m_title(title)
{
}

TRecordActionRegistry::~TRecordActionRegistry() = default;

void TRecordActionRegistry::CreateButtonActionsByName(QWidget* root)
{
  for (QAbstractButton* button : root->findChildren<QAbstractButton*>())
  {
    QByteArray const objectName = button->objectName().toLatin1();
    if (!objectName.startsWith("m_Act"))
      continue;
    QByteArray const name = objectName.mid(2);
    auto* action = new QAction(root);
    action->setObjectName(QLatin1String(name));
    if (TRecordActionSeed const* seed = FindSeed(name))
      ApplySeed(action, *seed);
    else
      action->setText(button->text());
    action->setShortcutContext(Qt::WindowShortcut);
    root->addAction(action);
    QPointer<QAbstractButton> target(button);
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
  for (TRecordActionSeed const& seed : kRecordActionSeeds)
  {
    if (m_actions.contains(seed.name))
      continue;
    auto* action = new QAction(root);
    action->setObjectName(QLatin1String(seed.name));
    ApplySeed(action, seed);
    m_actions.insert(seed.name, action);
  }
}

void TRecordActionRegistry::ConnectActions(QObject* receiver)
{
  QMetaObject const* meta = receiver->metaObject();
  for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it)
  {
    QAbstractButton* button = it.value();
    if (!button)
      continue;
    QByteArray const slot = "_" + it.key();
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
  return m_actions.value(name);
}

int TRecordActionRegistry::GetSeedFlags(QByteArray const& name) const
{
  TRecordActionSeed const* seed = FindSeed(name);
  return seed ? seed->flags : 0;
}
