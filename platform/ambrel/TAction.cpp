#include "platform/ambrel/TAction.h"

#include "platform/ambrel/ActionSeeds.h"
#include "platform/ambrel/TAmbrelImage.h"

#include <QHash>
#include <QIcon>

namespace
{
// Seeds name pictures the resources may not hold (yet): those get no icon, and no complaint.
QIcon SeedIcon(char const* name)
{
  if (!name || !*name)
    return QIcon();
  QString const full = QString::fromLatin1(name);
  // Drawn icons come from the application's lookup; pictures load when first shown.
  if (full.startsWith(QLatin1Char('@')))
    return Icon(full);
  QString const address = QStringLiteral(":/icons/%1.png").arg(full);
  // The resources do not change while the process runs: look each name up once.
  static QHash<char const*, bool> known;
  auto found = known.find(name);
  if (found == known.end())
    found = known.insert(name, ResourcePictureExists(address));
  // A name without a size stands for every size the resources hold of it.
  return *found ? LazyFileIcon(address) : GetAllSizeIcon(full);
}
} // namespace

TAction::TAction(QByteArray const& keyName, TActionSeed const& seed, QObject* parent,
                 TActionRegistry* registry)
    : QAction(parent), m_keyName(keyName), m_germ{&seed, SeedText(seed.text)},
      m_defaultKeys(DecodeSeedKeys(seed)), m_keys(m_defaultKeys), m_context(seed.context),
      m_hasKeys(!m_keys.isEmpty())
{
  setObjectName(QString::fromLatin1(keyName));
  TActionInformer const& informer = GetActionInformer();
  setText(informer.AdjustActionText(GetActionUiName(keyName, m_germ, registry)));
  if (seed.whatsThis)
  {
    QString const help = HasActionArgument(keyName)
                             ? informer.GetArgumentedActionWhatsThis(keyName, m_germ, nullptr)
                             : SeedText(seed.whatsThis);
    setWhatsThis(help);
    setStatusTip(help);
  }
  if (seed.shortText)
    setIconText(SeedText(seed.shortText));
  if (seed.icon)
    setIcon(SeedIcon(seed.icon));
  if (seed.options & kSeedCheckable)
    setCheckable(true);
  if (int const role = informer.GetMenuRole(HasActionArgument(keyName) ? ActionBaseName(keyName) : keyName))
    setMenuRole(static_cast<QAction::MenuRole>(role));
  // Until the registry decides otherwise the action waits for its handler.
  setEnabled(false);
  informer.PolishAction(registry, this);
}

TAction::~TAction() = default;

QByteArray TAction::GetBaseName() const
{
  return ActionBaseName(m_keyName);
}

int TAction::GetGroup() const
{
  return m_germ.seed->group;
}

int TAction::GetOptions() const
{
  return m_germ.seed->options;
}

void TAction::SetKeyLive(bool live)
{
  live = live && m_hasKeys;
  if (live == m_keyLive)
    return;
  m_keyLive = live;
  setShortcut(live ? m_keys : QKeySequence());
}

void TAction::SetKeys(QKeySequence const& keys)
{
  m_keys = keys;
  m_hasKeys = !keys.isEmpty();
  if (m_keyLive)
    setShortcut(m_hasKeys ? m_keys : QKeySequence());
  m_keyLive = m_keyLive && m_hasKeys;
}

QString TAction::GetActionUiName(QByteArray const& keyName, TGerm const& germ, TActionRegistry* registry)
{
  bool const argumented = germ.seed && ((germ.seed->options & (kSeedArgumented | kSeedTextArgument)) ||
                                        HasActionArgument(keyName));
  if (!argumented)
    return germ.text;
  return GetActionInformer().GetArgumentedActionUiName(keyName, germ, nullptr, registry);
}
