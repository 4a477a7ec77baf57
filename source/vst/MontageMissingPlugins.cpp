#include "source/vst/MontageMissingPlugins.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TFile.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/TException.h"
#include "source/AudioEngine/TAudioEngine.h"
#include "source/PlugIns/PluginFramework.h"

namespace MontageMissingPlugins
{
char const kHistoryRootName[] = "PluginsRemappingHistory";

namespace
{
bool s_saveAsDefault = true;

void ReadSetting(TTaggedInputStream& stream)
{
  s_saveAsDefault = stream.GetValue(s_saveAsDefault, "saveAsDefault");
}

void WriteSetting(TTaggedOutputStream& stream)
{
  stream.SetValue(s_saveAsDefault, "saveAsDefault");
}

TAutoSetting s_missingPluginsSetting("MissingPlugins", &ReadSetting, &WriteSetting);

// False when the stream is no history.
bool ReadPairs(TTaggedInputStream& stream, TPluginLookup const& lookup, THistory& out)
{
  if (!stream.HasData() || QByteArray(stream.m_rootName.c_str()) != kHistoryRootName)
    return false;
  TTaggedInputStream::TScopedGroup group(stream, "sta");
  if (!group.Exists())
    return true;
  // The file says nothing of its length: the first empty key ends it.
  for (int i = 0;; ++i)
  {
    QByteArray const key = stream.GetValueBS(QByteArray(), "key", i);
    if (key.isEmpty())
      break;
    QByteArray const value = stream.GetValueBS(QByteArray(), "val", i);
    // A replacement that is no longer installed is not proposed, nor kept.
    if (!ResolveReplacement(value, lookup).IsEmpty())
      out.insert(key, value);
  }
  return true;
}

void WritePairs(TTaggedOutputStream& stream, THistory const& history)
{
  TTaggedOutputStream::TScopedGroup group(stream, "sta");
  int index = 0;
  for (auto it = history.cbegin(); it != history.cend(); ++it, ++index)
  {
    stream.SetValue(it.key().constData(), "key", index);
    stream.SetValue(it.value().constData(), "val", index);
  }
}
} // namespace

TPluginRef LookUpInstalled(QByteArray const& key)
{
  return g_audioEngine ? g_audioEngine->RefOfKey(key) : TPluginRef();
}

TPluginRef ResolveReplacement(QByteArray const& key, TPluginLookup const& lookup)
{
  if (key.isEmpty())
    return TPluginRef();
  // Removing the slots was the user's choice as much as a plug-in is: it is proposed again.
  if (key == g_removePluginSlotRef.GetKey())
    return g_removePluginSlotRef;
  return lookup ? lookup(key) : TPluginRef();
}

bool ParseHistory(QByteArray const& bytes, TPluginLookup const& lookup, THistory& out)
{
  try
  {
    TTaggedInputStream stream(ETaggedMode, bytes, ENoChecksum, ENoAutoDelete, ENoException);
    return ReadPairs(stream, lookup, out);
  }
  catch (TException const&)
  {
    return false;
  }
}

QByteArray FormatHistory(THistory const& history)
{
  TTaggedOutputStream stream(ETaggedMode, kHistoryRootName, EAutoDeleteItems);
  WritePairs(stream, history);
  return stream.GetAsByteArray();
}

void LoadHistory(TFileName const& file, TPluginLookup const& lookup, THistory& out)
{
  try
  {
    if (!TFile::Exist(file))
      return;
    TTaggedInputStream stream(ETaggedMode, file, EAutoDeleteItems, ENoException);
    ReadPairs(stream, lookup, out);
  }
  catch (TException const&)
  {
  }
}

bool SaveHistory(TFileName const& file, THistory const& history)
{
  try
  {
    TFile::EnsurePath(file.GetPath(), ENoException);
    TTaggedOutputStream stream(ETaggedMode, kHistoryRootName, EAutoDeleteItems);
    WritePairs(stream, history);
    return stream.SaveAs(file, false, false, false);
  }
  catch (TException const&)
  {
    return false;
  }
}

TFileName GetHistoryFile()
{
  return GetPluginFramework().GetSettingFile(QStringLiteral("Preferences/PluginRemappingHistory.dat"),
                                             IPluginFramework::kUserScope);
}

THistory& GetHistory()
{
  static THistory history;
  return history;
}

void EnsureHistoryLoaded(TFileName const& file, TPluginLookup const& lookup)
{
  // A file another process changed is not read again while the map holds entries.
  if (GetHistory().isEmpty())
    LoadHistory(file, lookup, GetHistory());
}

void ProposeReplacements(TPluginRemapping& remapping, THistory const& history, TPluginLookup const& lookup)
{
  for (auto it = remapping.begin(); it != remapping.end(); ++it)
  {
    TPluginRef const replacement = ResolveReplacement(history.value(it.key()), lookup);
    if (!replacement.IsEmpty())
      it.value() = replacement;
  }
}

bool RememberReplacements(TPluginRemapping const& remapping, THistory& history)
{
  bool changed = false;
  for (auto it = remapping.cbegin(); it != remapping.cend(); ++it)
  {
    QByteArray const& value = it.value().GetKey();
    if (history.value(it.key()) == value)
      continue;
    history.insert(it.key(), value);
    changed = true;
  }
  return changed;
}

bool GetSaveAsDefault()
{
  return s_saveAsDefault;
}

void SetSaveAsDefault(bool on)
{
  if (s_saveAsDefault == on)
    return;
  s_saveAsDefault = on;
  s_missingPluginsSetting.SetModified();
}
} // namespace MontageMissingPlugins
