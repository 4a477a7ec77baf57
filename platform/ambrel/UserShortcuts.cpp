/*
 * Lookups and changes share one static cache of parsed key sequences, which Cache() loads when the
 * resolved file path differs from the one it holds. FindUserShortcut reads that cache alone;
 * StoreUserShortcut and ForgetUserShortcut go through Write, which updates the file first and the
 * cache after it. The batch class just counts nesting, and Cache() uses the count to avoid
 * resolving the path again.
 */
#include "platform/ambrel/UserShortcuts.h"

#include "platform/ambrel/TAppSettings.h"

#include <QHash>
#include <QSettings>
#include <QStringList>

namespace
{
using TRegistryKeys = QHash<QByteArray, QKeySequence>;

struct TCache
{
  QString path;
  QHash<QString, TRegistryKeys> registries;
};

QString ShortcutsFile()
{
  return GetSettingFile("Shortcuts.ini", ESettingScopeActive).qString();
}

// Open batches, and whether the current one has resolved the folder.
int s_batchDepth = 0;
bool s_batchResolved = false;

// The keys of the current settings folder; another folder (a changed environment) is read anew.
TCache& Cache()
{
  static TCache cache;
  if (s_batchResolved)
    return cache;
  // Outside a batch the flag stays false, so every call resolves the path again.
  s_batchResolved = s_batchDepth > 0;
  QString const path = ShortcutsFile();
  if (cache.path == path)
    return cache;
  cache.path = path;
  cache.registries.clear();
  QSettings settings(path, QSettings::IniFormat);
  for (QString const& registry : settings.childGroups())
  {
    // childGroups was evaluated once at the root, so entering a group here does not disturb the
    // outer loop.
    settings.beginGroup(registry);
    TRegistryKeys& keys = cache.registries[registry];
    for (QString const& action : settings.childKeys())
    {
      QString const text = settings.value(action).toString();
      QKeySequence const sequence = QKeySequence::fromString(text, QKeySequence::PortableText);
      // Keys that no longer read (a damaged or foreign file) leave the action its defaults.
      bool readable = text.isEmpty() || !sequence.isEmpty();
      // The modifiers are masked off first, so Ctrl with an unknown key is caught as well as the
      // bare unknown key.
      for (int i = 0; readable && i < sequence.count(); ++i)
        readable = (sequence[i] & ~Qt::KeyboardModifierMask) != Qt::Key_unknown;
      if (readable)
        keys.insert(action.toUtf8(), sequence);
    }
    settings.endGroup();
  }
  return cache;
}

bool Write(QString const& registry, QByteArray const& action, QKeySequence const* keys)
{
  if (registry.isEmpty() || action.isEmpty())
    return false;
  TCache& cache = Cache();
  QSettings settings(cache.path, QSettings::IniFormat);
  settings.beginGroup(registry);
  if (keys)
    settings.setValue(QString::fromUtf8(action), keys->toString(QKeySequence::PortableText));
  else
    settings.remove(QString::fromUtf8(action));
  settings.endGroup();
  settings.sync();
  if (settings.status() != QSettings::NoError)
    return false;
  // Reached only after a successful sync, so a failed write leaves the cache with the earlier
  // keys.
  if (keys)
    cache.registries[registry].insert(action, *keys);
  else
    cache.registries[registry].remove(action);
  return true;
}
} // namespace

TUserShortcutBatch::TUserShortcutBatch()
{
  ++s_batchDepth;
}

TUserShortcutBatch::~TUserShortcutBatch()
{
  // Only the outermost batch brings the count to 0; an inner one ending keeps the folder resolved.
  if (--s_batchDepth == 0)
    s_batchResolved = false;
}

bool FindUserShortcut(QString const& registry, QByteArray const& action, QKeySequence& keys)
{
  TCache const& cache = Cache();
  auto const found = cache.registries.constFind(registry);
  if (found == cache.registries.cend())
    return false;
  auto const entry = found->constFind(action);
  if (entry == found->cend())
    return false;
  // Written only on a hit, so on false the caller's value is untouched.
  keys = *entry;
  return true;
}

bool StoreUserShortcut(QString const& registry, QByteArray const& action, QKeySequence const& keys)
{
  return Write(registry, action, &keys);
}

bool ForgetUserShortcut(QString const& registry, QByteArray const& action)
{
  return Write(registry, action, nullptr);
}
