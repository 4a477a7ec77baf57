/*
 * Keeps the plug-in preferences in globals, moves them to and from tagged streams and decides
 * which plug-ins a context offers. Two static settings objects carry the load and save callbacks;
 * the main pair handles the menu options group first, then the plain values. The user records sit
 * in one hash by plug-in key, which the group reader fills, GetPluginUserSettings extends on
 * demand and the context test consults. Tags and indexes must agree between each reader and its
 * writer, or a value silently falls back to its default.
 */
#include "source/PlugIns/PluginUserSettings.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/files/TaggedValuePersistence.h"
#include "core/runtime/ProcessMode.h"
#include "source/PlugIns/OwnPluginIds.h"

TPluginMenuOptions g_pluginMenuOptions;
QHash<QByteArray, TPluginUserSettings> g_pluginUserSettings;
bool g_useSharedVstFolder = true;
bool g_fastVstGraphics = true;
bool g_keepPluginsLoadedUntilExit = true;
int g_vstKnobMode = 2;
QString g_ignoredFolders64 = QStringLiteral("Ignore");
QString g_extraVstFolder64[3];
QString g_ignoredFolders;
QString g_extraVstFolder[3];
bool g_clearNewPlugins = false;

namespace
{
// The default is empty, not the current path, so a path missing from the stream clears its slot,
// unlike the plain settings, which keep their value.
QString ReadPath(TTaggedInputStream& stream, char const* tag, int index)
{
  TString<char16_t> const text = stream.GetValue(u"", tag, index);
  return QString::fromUtf16(text.c_str(), text.GetLength());
}

void WritePath(TTaggedOutputStream& stream, QString const& path, char const* tag, int index)
{
  // The cast only changes the pointer type, as both are 16-bit units; the text is zero-terminated
  // and stays valid while path is unchanged.
  stream.SetValue(reinterpret_cast<char16_t const*>(path.utf16()), tag, index);
}

void LoadPluginSettings(TTaggedInputStream& stream)
{
  ReadPluginMenuOptions(stream);
  g_useSharedVstFolder = stream.GetValue(g_useSharedVstFolder, "useSharedVstFolder");
  g_fastVstGraphics = stream.GetValue(g_fastVstGraphics, "fastVstGraphics");
  g_keepPluginsLoadedUntilExit = stream.GetValue(g_keepPluginsLoadedUntilExit, "KeepPluginsLoadedUntilExit");
  // A service never unloads a module while it runs.
  if (g_isService)
    g_keepPluginsLoadedUntilExit = true;
  g_vstKnobMode = stream.GetValue(g_vstKnobMode, "knobMode");
  g_ignoredFolders64 = stream.GetValue(g_ignoredFolders64, "ignoredFolders64");
  for (int i = 0; i < 3; ++i)
    g_extraVstFolder64[i] = ReadPath(stream, "extraVstFolder64", i);
  g_ignoredFolders = stream.GetValue(g_ignoredFolders, "ignoredFolders");
  for (int i = 0; i < 3; ++i)
    g_extraVstFolder[i] = ReadPath(stream, "extraVstFolder", i);
}

void SavePluginSettings(TTaggedOutputStream& stream)
{
  WritePluginMenuOptions(stream);
  stream.SetValue(g_useSharedVstFolder, "useSharedVstFolder");
  stream.SetValue(g_fastVstGraphics, "fastVstGraphics");
  stream.SetValue(g_keepPluginsLoadedUntilExit, "KeepPluginsLoadedUntilExit");
  stream.SetValue(g_vstKnobMode, "knobMode");
  stream.SetValue(g_ignoredFolders64, "ignoredFolders64");
  for (int i = 0; i < 3; ++i)
    WritePath(stream, g_extraVstFolder64[i], "extraVstFolder64", i);
  stream.SetValue(g_ignoredFolders, "ignoredFolders");
  for (int i = 0; i < 3; ++i)
    WritePath(stream, g_extraVstFolder[i], "extraVstFolder", i);
}

void LoadClearNewPlugins(TTaggedInputStream& stream)
{
  g_clearNewPlugins = stream.GetValue(g_clearNewPlugins, "clearNewPlugins");
}

void SaveClearNewPlugins(TTaggedOutputStream& stream)
{
  stream.SetValue(g_clearNewPlugins, "clearNewPlugins");
}

// Loaded at start, never saved at quit: the flags carry no save bit and nothing marks it modified.
TAutoSetting s_pluginSettings("PluginSettings", &LoadPluginSettings, &SavePluginSettings, "PluginSettings",
                              TString<char16_t>(u"Preferences/PluginSettings.dat"), "Plug-in Settings",
                              TAutoSetting::ELoadAtStart | TAutoSetting::EBinaryStream, nullptr);
// A setting of its own, so that CommitPluginSettings, which saves only the other one, does not
// write the one-shot flag.
TAutoSetting s_clearNewPluginsSetting("PluginSettings1", &LoadClearNewPlugins, &SaveClearNewPlugins);
} // namespace

TAutoSetting& PluginSettingsSetting()
{
  return s_pluginSettings;
}

void CommitPluginSettings()
{
  s_pluginSettings.Save(true, nullptr);
}

char const* PluginContextName(EPluginContext context)
{
  // Indexed by the value of EPluginContext, so the order must follow the enum. TPluginHistorian
  // names its stored groups with these strings; a renamed entry would no longer find its old list.
  static char const* const names[] = {"AnyContext",  "MasterSection", "PostMaster",   "PlaybackProcessing",
                                      "MontageClip", "MontageTrack",  "MasterOutput", "Batch"};
  return context >= 0 && context < 8 ? names[context] : "";
}

void TPluginMenuOptions::RebuildCategoryMap()
{
  // Only complete pairs count: with three names in one list and two in the other, the third is
  // ignored. Empty names and names mapped to themselves are left out, and for a name listed twice
  // the later pair wins.
  categoryMap.clear();
  int const pairs = qMin(categoriesFrom.size(), categoriesTo.size());
  for (int i = 0; i < pairs; ++i)
    if (!categoriesFrom[i].isEmpty() && !categoriesTo[i].isEmpty() && categoriesFrom[i] != categoriesTo[i])
      categoryMap.insert(categoriesFrom[i], categoriesTo[i]);
}

TPluginUserSettings GetPluginUserSettings(QByteArray const& key)
{
  // Even a pure query can insert and so rehash; do not call this while iterating over the hash.
  // The caller gets a copy, so changing it leaves the stored record as it was.
  auto it = g_pluginUserSettings.find(key);
  if (it == g_pluginUserSettings.end())
    it = g_pluginUserSettings.insert(key, TPluginUserSettings());
  return it.value();
}

bool IsPluginAllowedInContext(TPluginRef const& ref, QString const& category, EPluginContext context,
                              bool fromFullMenu)
{
  TPluginUserSettings const r = GetPluginUserSettings(ref.GetKey());
  // With all three flags off the plug-in is hidden in every context but EAnyContext.
  if (context != EAnyContext && !r.active && !r.postMaster && !r.playbackProcessing)
    return false;
  int const kind = ref.GetKind();
  if ((kind & 0x40) != 0 || kind == 2)
    return false;
  // Kinds with this bit pass only for the recently used plug-ins of the batch context: context 7
  // with fromFullMenu false goes on, with true it is refused.
  if ((kind & 8) != 0 && !(context == EBatchContext && !fromFullMenu))
    return false;
  // The range tests rely on the enum order: 4 to 6 are the montage contexts and 7, the batch,
  // follows them directly.
  bool const montage = context >= EMontageClipContext && context <= EMontageOutputContext;
  bool const montageOrBatch = context >= EMontageClipContext && context <= EBatchContext;
  bool checkCategory = true;
  if (kind == 4)
  {
    if (montage)
      return false;
  }
  else if ((kind & 0x20) != 0)
  {
    if (montageOrBatch)
      return false;
    checkCategory = false;
  }
  else if (kind == 3)
  {
    // This kind is refused even in EAnyContext; only the batch context gets past here.
    if (context != EBatchContext)
      return false;
    if (ref.GetKey() == TPluginRef::MakeKey(QStringLiteral("Master Section Volume"), 3, QByteArray()))
      return false;
  }
  if (checkCategory && montageOrBatch && category == QLatin1String("Generator"))
    return false;
  if (montage)
  {
    // The whole value is compared, not single bits, so kind 5 with a further bit set, such as
    // 0x15, is refused too.
    if (kind != 5 && kind != 7)
      return false;
    if (kind == 5 && IsOwnPluginIdOutsideMontage(ref.GetId()))
      return false;
  }
  else if (kind == 7 && ref.GetName() == QLatin1String("Ravu Ruzuzo"))
    return false;
  // The batch context does not ask which flag is set, as the first test already required one. With
  // active off and postMaster on, a plug-in that passed the tests above is offered in batch and
  // post-master but not in the master section or the montage.
  switch (context)
  {
  case EPlaybackProcessingContext:
    return r.playbackProcessing;
  case EPostMasterContext:
    return r.postMaster;
  case EAnyContext:
  case EBatchContext:
    return true;
  default:
    return r.active;
  }
}

void ReadPluginMenuOptions(TTaggedInputStream& stream)
{
  TTaggedInputStream::TScopedGroup group(stream, "pluginMenuOptions");
  if (!group.Exists())
    return;
  {
    // The inner block closes this group before the menu options are read, because their tags
    // belong to the enclosing group.
    TTaggedInputStream::TScopedGroup records(stream, "Opt");
    for (int i = 0; records.Exists(); ++i)
    {
      // The key lies beside the group with its values, under the same index, so it is read before
      // that group is entered.
      QByteArray const key = stream.GetValueBS(QByteArray(), "key", i);
      if (key.isEmpty())
        break;
      TTaggedInputStream::TScopedGroup values(stream, "opt", i);
      if (!values.Exists())
        break;
      // Each record starts from the defaults: a value one record lacks is not the previous one's.
      TPluginUserSettings record;
      record.active = stream.GetValue(record.active, "ena");
      record.postMaster = stream.GetValue(record.postMaster, "pm");
      record.playbackProcessing = stream.GetValue(record.playbackProcessing, "pp");
      record.genericEditor = stream.GetValue(record.genericEditor, "gen");
      record.favourite = stream.GetValue(record.favourite, "fav");
      // The cast back restores the sign where char is unsigned: -1 is held as 255 and becomes -1
      // again.
      record.dyn = static_cast<signed char>(stream.GetValue(static_cast<char>(record.dyn), "Dyn"));
      record.categories = stream.GetValue(record.categories, "cat");
      // Replaces a record already held for the key; records the stream does not mention stay in
      // the hash.
      g_pluginUserSettings.insert(key, record);
    }
  }
  TPluginMenuOptions& o = g_pluginMenuOptions;
  o.sortMode = stream.GetValue(o.sortMode, "Srt");
  o.compressHierarchy = stream.GetValue(o.compressHierarchy, "chi");
  o.compressThreshold = stream.GetValue(o.compressThreshold, "cth");
  o.prefixThreshold = stream.GetValue(o.prefixThreshold, "mis");
  o.recentCount = stream.GetValue(o.recentCount, "nrp");
  o.recentPerContext = stream.GetValue(o.recentPerContext, "lpc");
  o.useRecentMenu = stream.GetValue(o.useRecentMenu, "ure");
  o.mergeSingleSubMenus = stream.GetValue(o.mergeSingleSubMenus, "msf");
  o.prefixSubMenus = stream.GetValue(o.prefixSubMenus, "apm");
  RestoreState(o.categoriesFrom, stream, 0, "org", 0);
  RestoreState(o.categoriesTo, stream, 0, "mod", 0);
  // The map is not stored, so it must be rebuilt once both lists are restored, or the menus would
  // use the old replacements.
  o.RebuildCategoryMap();
}

void WritePluginMenuOptions(TTaggedOutputStream& stream)
{
  TTaggedOutputStream::TScopedGroup group(stream, "pluginMenuOptions");
  {
    TTaggedOutputStream::TScopedGroup records(stream, "Opt");
    int i = 0;
    // Hash order is arbitrary: the index only numbers the records without gaps, and a plug-in may
    // get another one at the next save.
    for (auto it = g_pluginUserSettings.cbegin(); it != g_pluginUserSettings.cend(); ++it, ++i)
    {
      stream.SetValue(it.key().constData(), "key", i);
      // Closed at the end of each pass, so the next key is written beside this group and not
      // inside it.
      TTaggedOutputStream::TScopedGroup values(stream, "opt", i);
      TPluginUserSettings const& r = it.value();
      stream.SetValue(r.active, "ena");
      stream.SetValue(r.postMaster, "pm");
      stream.SetValue(r.playbackProcessing, "pp");
      stream.SetValue(r.genericEditor, "gen");
      stream.SetValue(r.favourite, "fav");
      stream.SetValue(static_cast<char>(r.dyn), "Dyn");
      stream.SetValue(r.categories, "cat");
    }
  }
  TPluginMenuOptions const& o = g_pluginMenuOptions;
  stream.SetValue(o.sortMode, "Srt");
  stream.SetValue(o.compressHierarchy, "chi");
  stream.SetValue(o.compressThreshold, "cth");
  stream.SetValue(o.prefixThreshold, "mis");
  stream.SetValue(o.recentCount, "nrp");
  stream.SetValue(o.recentPerContext, "lpc");
  stream.SetValue(o.useRecentMenu, "ure");
  stream.SetValue(o.mergeSingleSubMenus, "msf");
  stream.SetValue(o.prefixSubMenus, "apm");
  WriteState(o.categoriesFrom, stream, 0, "org", 0);
  WriteState(o.categoriesTo, stream, 0, "mod", 0);
}
