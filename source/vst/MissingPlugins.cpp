/*
 * Answers questions about the remapping and usage tables and passes the choice of replacements to
 * a replaceable hook, which may fill the remapping in place.
 */
#include "source/vst/MissingPlugins.h"

#include "source/PlugIns/PluginFramework.h"

#include <algorithm>
#include <utility>

namespace
{
TMissingPluginsDialogHook& DialogHook()
{
  // Created on first use, so installing the hook does not depend on the order of static
  // initialisation.
  static TMissingPluginsDialogHook hook;
  return hook;
}
} // namespace

QList<QByteArray> MissingPluginKeys(TPluginRemapping const& remapping)
{
  QList<QByteArray> keys = remapping.keys();
  std::sort(keys.begin(), keys.end());
  return keys;
}

TPluginRef MissingPluginRef(TPluginUsageTable const& usage, QByteArray const& key)
{
  // constFind leaves the table unchanged for an unknown key; a key with an empty usage list also
  // takes the fallback below.
  auto const found = usage.constFind(key);
  if (found != usage.constEnd() && !found->isEmpty())
    return found->first().ref;
  return TPluginRef::Create(QString::fromUtf8(key), 0, QByteArray()).WithKey(key);
}

bool HasUnreplacedPlugins(TPluginRemapping const& remapping)
{
  // An empty table gives false.
  return std::any_of(remapping.cbegin(), remapping.cend(),
                     [](TPluginRef const& ref) { return ref.IsEmpty(); });
}

void SetMissingPluginsDialogHook(TMissingPluginsDialogHook hook)
{
  DialogHook() = std::move(hook);
}

bool RunMissingPluginsDialog(QObject* parent, QString const& montageFileName, TPluginRemapping& remapping,
                             TPluginUsageTable const& usage)
{
  // The hook is tested before it is called, since calling an empty std::function throws.
  if (remapping.isEmpty() || !DialogHook() || !GetPluginFramework().HasGui())
    return true;
  return DialogHook()(parent, montageFileName, remapping, usage);
}
