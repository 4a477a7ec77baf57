/*
 * Remembers editor window placements per plug-in in one lazily loaded list. FindEntry is the
 * lookup behind both the update and the query, and by going through GetPluginPlacements it
 * triggers the load. Updates only change memory and raise s_changed; the save hook of the static
 * setting object later writes the file if needed and frees the list. File and byte loading share
 * LoadFromStream, which accepts only streams with the expected root name.
 */
#include "source/mastersection/TPluginSettingCache.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TFile.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/TVectorBase.h"
#include "platform/ambrel/TAppSettings.h"
#include "source/AudioEngine/TAudioEngine.h"

#include <QDir>

// Written as the root name on saving and demanded on loading, so changing it makes existing files
// be refused. The extern declaration in the header gives this constant external linkage.
char const* const kPluginPlacementsRoot = "PluginPlacements";

namespace
{
TVectorBase* s_placements = nullptr;
// True when the list differs from what was loaded. GetPluginPlacements resets it when it creates
// the list, so it must be raised after that call, not before.
bool s_changed = false;

// Factory handed to the list; each call gives a new, empty entry.
TObject* CreateEntry(long, int, char const*)
{
  return new TPluginSettingCache;
}

bool LoadFromStream(TVectorBase& list, TTaggedInputStream& stream, char const* rootName)
{
  if (!stream.HasData() || !stream.IsValid() || qstrcmp(stream.m_rootName.c_str(), rootName) != 0)
    return false;
  return list.RestoreState(stream, 0, "sta", 0);
}

TPluginSettingCache* FindEntry(TPluginRef const& plugin)
{
  TVectorBase* list = GetPluginPlacements();
  for (int i = 0; i < list->count; ++i)
  {
    auto* entry = static_cast<TPluginSettingCache*>(list->GetAt(i));
    // Empty references never match, so entries restored with an unregistered key are not found.
    // The returned pointer belongs to the list and ends with it.
    if (entry && !plugin.IsEmpty() && entry->plugin.GetKey() == plugin.GetKey())
      return entry;
  }
  return nullptr;
}

// There is no load hook, because the list is read on first use instead; the save hook drops the
// result of the save.
TAutoSetting s_pluginSettings("PluginSettings", static_cast<TAutoSetting::THookLoad>(nullptr),
                              []() { SavePluginPlacements(); });
} // namespace

bool TPluginSettingCache::IsEqual(TObject const& other, long) const
{
  auto const* entry = dynamic_cast<TPluginSettingCache const*>(&other);
  return entry && entry->plugin.GetKey() == plugin.GetKey();
}

TObject* TPluginSettingCache::CreateClone(void*) const
{
  return new TPluginSettingCache(*this);
}

void TPluginSettingCache::WriteState(TTaggedOutputStream& stream, long, char const* tag, int index) const
{
  TTaggedOutputStream::TScopedGroup const group(stream, tag, index);
  QByteArray const& key = plugin.GetKey();
  stream.SetValue(key.constData(), "uid");
  // The geometry is binary and goes out with its size, since it may contain zero bytes.
  stream.SetBinary(geometry.constData(), static_cast<int>(geometry.size()), "geo");
  stream.SetValue(shaded, "sha");
}

bool TPluginSettingCache::RestoreState(TTaggedInputStream& stream, long, char const* tag, int index)
{
  TTaggedInputStream::TScopedGroup const group(stream, tag, index);
  if (!group.Exists())
    return false;
  QByteArray const key = stream.GetValueBS(QByteArray(), "uid");
  // Turning a key into a reference needs the audio engine; without it the entry still loads, but
  // with an empty reference.
  plugin = g_audioEngine ? g_audioEngine->RefOfKey(key) : TPluginRef();
  geometry = stream.GetBinary(QByteArray(), "geo");
  shaded = stream.GetValue(shaded, "sha");
  return true;
}

bool TPluginSettingCache::Load(TVectorBase& list, TFileName const& file, char const* rootName)
{
  if (file.IsEmpty() || !TFile::Exist(file))
    return false;
  // The stream is opened with ECanThrow; catching here turns such an exception into a plain false
  // for the caller.
  try
  {
    TTaggedInputStream stream(ETaggedMode, file, EAutoDeleteItems, ECanThrow);
    return LoadFromStream(list, stream, rootName);
  }
  catch (...)
  {
    return false;
  }
}

bool TPluginSettingCache::Load(TVectorBase& list, QByteArray const& bytes, char const* rootName)
{
  try
  {
    TTaggedInputStream stream(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
    return LoadFromStream(list, stream, rootName);
  }
  catch (...)
  {
    return false;
  }
}

bool TPluginSettingCache::Save(TVectorBase const& list, TFileName const& file, char const* rootName)
{
  try
  {
    // The folder is created first, as it may not exist yet on a first save; mkpath also succeeds
    // when it is already there.
    if (file.IsEmpty() || !QDir().mkpath(file.GetPath().qString()))
      return false;
    TTaggedOutputStream stream(ETaggedMode, rootName, EAutoDeleteItems);
    list.WriteState(stream, 0, "sta", 0);
    stream.CloseWriting();
    return stream.SaveAs(file, false, false, false);
  }
  catch (...)
  {
    return false;
  }
}

TFileName GetPluginPlacementsFile()
{
  return GetSettingFile("Cache/PluginPlacements.dat", ESettingScopeActive);
}

TVectorBase* GetPluginPlacements()
{
  if (!s_placements)
  {
    s_placements = new TVectorBase(8, 20, EAutoDeleteItems, &CreateEntry);
    s_changed = false;
    // The result is ignored on purpose of use: after a missing or unreadable file the list simply
    // holds whatever was read, possibly nothing.
    TPluginSettingCache::Load(*s_placements, GetPluginPlacementsFile(), kPluginPlacementsRoot);
  }
  return s_placements;
}

void UpdatePluginPlacement(TPluginRef const& plugin, QByteArray const& geometry, bool shaded)
{
  if (plugin.IsEmpty())
    return;
  if (TPluginSettingCache* entry = FindEntry(plugin))
  {
    // Unchanged values leave s_changed alone, so a window that reappears and closes in the same
    // place causes no write.
    if (entry->geometry != geometry || entry->shaded != shaded)
    {
      entry->geometry = geometry;
      entry->shaded = shaded;
      s_changed = true;
    }
    return;
  }
  GetPluginPlacements()->Append(new TPluginSettingCache(plugin, geometry, shaded));
  s_changed = true;
}

bool FindPluginPlacement(TPluginRef const& plugin, QByteArray* geometry, bool* shaded)
{
  TPluginSettingCache const* entry = FindEntry(plugin);
  if (!entry)
    return false;
  // Either output may be null if the caller doesn't want it; without an entry neither is touched.
  if (geometry)
    *geometry = entry->geometry;
  if (shaded)
    *shaded = entry->shaded;
  return true;
}

bool SavePluginPlacements()
{
  bool saved = false;
  // False therefore means either that nothing had to be written or that writing failed.
  if (s_placements && s_changed)
    saved = TPluginSettingCache::Save(*s_placements, GetPluginPlacementsFile(), kPluginPlacementsRoot);
  // The list is freed whatever the outcome, so pointers to it or its entries must not be kept
  // beyond this call. A later GetPluginPlacements would load the file again.
  delete s_placements;
  s_placements = nullptr;
  s_changed = false;
  return saved;
}
