#include "source/vst/MissingPlugins.h"

#include "source/PlugIns/PluginFramework.h"

#include <utility>

TPluginRef const g_removePluginSlotRef =
    TPluginRef::Create(QStringLiteral("Remove plug-in slot"), 5, "{C27B8C22-A943-4DE0-BEFF-F3FFB2BA68F1}");

namespace
{
TMissingPluginsDialogHook& DialogHook()
{
  static TMissingPluginsDialogHook hook;
  return hook;
}
} // namespace

void TPluginRemappingTable::AddMissing(TPluginRef const& missing)
{
  if (missing.IsEmpty() || m_index.contains(missing.GetKey()))
    return;
  m_index.insert(missing.GetKey(), m_entries.size());
  m_entries.append({missing, TPluginRef()});
}

int TPluginRemappingTable::IndexOf(QByteArray const& key) const
{
  return m_index.value(key, -1);
}

TPluginRef TPluginRemappingTable::Replacement(QByteArray const& key) const
{
  int const index = IndexOf(key);
  return index < 0 ? TPluginRef() : m_entries[index].replacement;
}

void TPluginRemappingTable::SetReplacement(QByteArray const& key, TPluginRef const& replacement)
{
  int const index = IndexOf(key);
  if (index >= 0)
    m_entries[index].replacement = replacement;
}

bool TPluginRemappingTable::HasUnreplaced() const
{
  for (TEntry const& entry : m_entries)
    if (entry.replacement.IsEmpty())
      return true;
  return false;
}

void SetMissingPluginsDialogHook(TMissingPluginsDialogHook hook)
{
  DialogHook() = std::move(hook);
}

bool RunMissingPluginsDialog(QWidget* parent, QString const& montageFileName,
                             TPluginRemappingTable& remapping, TPluginUsageTable const& usage)
{
  if (remapping.IsEmpty() || !DialogHook() || !GetPluginFramework().HasGui())
    return true;
  return DialogHook()(parent, montageFileName, remapping, usage);
}
