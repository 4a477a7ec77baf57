#include "source/PlugIns/TPluginHistorian.h"

#include "core/files/TConfig.h"
#include "core/runtime/ProcessMode.h"
#include "source/PlugIns/PluginFramework.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdlib>
#include <cstring>

namespace
{
char const* const kRoot = "lru";
char const* const kValue = "id";
} // namespace

TPluginHistorian::TPluginHistorian()
    : TPluginHistorian(GetPluginFramework().GetSettingFile(QStringLiteral("Cache/lru_plugins.txt"),
                                                           IPluginFramework::kUserScope))
{
}

TPluginHistorian::TPluginHistorian(TFileName const& file) : m_file(file)
{
  Load();
}

TPluginHistorian::~TPluginHistorian()
{
  WriteIfDirty();
}

bool TPluginHistorian::IsStorableKey(QByteArray const& key)
{
  if (key.isEmpty() || key.size() > kMaxKeyBytes)
    return false;
  for (char const c : key)
  {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
      return false;
  }
  // The config text drops blanks at a value's end: such a key would not read back.
  return key.back() != ' ';
}

void TPluginHistorian::AddPlugin(QByteArray const& key, EPluginContext context)
{
  if (context < 0 || context >= kContextCount || !IsStorableKey(key))
    return;
  m_dirty = true;
  AddToList(key, context);
  if (context != EAnyContext)
    AddToList(key, EAnyContext);
}

void TPluginHistorian::AddToList(QByteArray const& key, EPluginContext context)
{
  QList<QByteArray>& list = m_lists[context];
  list.removeOne(key);
  list.prepend(key);
  while (list.size() > kMaxKeys)
    list.removeLast();
  emit SignalAddedPlugin(key, context);
}

QList<QByteArray> TPluginHistorian::GetRecentPlugins(int context) const
{
  return context >= 0 && context < kContextCount ? m_lists[context] : QList<QByteArray>();
}

bool TPluginHistorian::ParseHistory(QByteArray const& text, TLists& lists)
{
  for (QList<QByteArray>& list : lists)
    list.clear();
  if (text.size() > kMaxFileBytes)
    return false;
  TConfig config(kRoot);
  if (!config.BuildFromTextBlock(text.constData(), text.size()) ||
      std::strcmp(config.GetRoot().GetName().c_str(), kRoot) != 0)
    return false;
  for (int context = 0; context < kContextCount; ++context)
  {
    config.MoveTo(&config.GetRoot());
    if (!config.MoveDownIfExist(PluginContextName(static_cast<EPluginContext>(context))))
      continue;
    QList<QByteArray>& list = lists[context];
    // Skipped keys count too: a group of any size costs a bounded number of lookups.
    for (int i = 0; list.size() < kMaxKeys && i < 4 * kMaxKeys; ++i)
    {
      TString<char> const value = config.GetValue("", kValue, i);
      if (value.GetLength() == 0)
        break;
      QByteArray const key(value.c_str(), value.GetLength());
      if (IsStorableKey(key) && !list.contains(key))
        list.append(key);
    }
  }
  return true;
}

QByteArray TPluginHistorian::FormatHistory(TLists const& lists)
{
  TConfig config(kRoot);
  for (int context = 0; context < kContextCount; ++context)
  {
    if (lists[context].isEmpty())
      continue;
    config.MoveTo(&config.GetRoot());
    config.MoveDown(PluginContextName(static_cast<EPluginContext>(context)));
    int i = 0;
    for (QByteArray const& key : lists[context])
      config.SetValue(key.constData(), kValue, i++);
  }
  config.MoveTo(nullptr);
  int length = 0;
  char* block = config.GetAsBlock(&length);
  QByteArray const text(block, length);
  std::free(block);
  return text;
}

void TPluginHistorian::Load()
{
  m_dirty = false;
  if (m_file.IsEmpty())
    return;
  QFile in(m_file.qString());
  if (!in.open(QIODevice::ReadOnly))
    return;
  // One byte past the bound tells a file that is too large.
  QByteArray const text = in.read(kMaxFileBytes + 1);
  if (!ParseHistory(text, m_lists))
  {
    // Nothing of a damaged file is trusted; the next write replaces it whole.
    qWarning("The list of recently used plug-ins in %s is damaged and was not read",
             qUtf8Printable(m_file.qString()));
  }
}

bool TPluginHistorian::WriteIfDirty()
{
  if (!m_dirty || m_file.IsEmpty() || !CanWriteSettings())
    return true;
  // A new tree each time: a context's group holds its list and nothing of what the file held
  // before, so keys behind a gap or beyond a shortened list cannot come back.
  QByteArray const text = FormatHistory(m_lists);
  QString const path = m_file.qString();
  QDir().mkpath(QFileInfo(path).absolutePath());
  QSaveFile file(path);
  bool const written =
      file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.flush() && file.commit();
  if (!written)
  {
    qWarning("Cannot write the list of recently used plug-ins to %s", qUtf8Printable(path));
    return false;
  }
  m_dirty = false;
  return true;
}
