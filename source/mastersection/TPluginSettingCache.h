// The placement cache of slot plug-in editor windows: per plug-in, the window's saved geometry and
// whether it was shaded, so that an editor reappears where it stood. One process-wide list, loaded
// from "Cache/PluginPlacements.dat" below the settings folder on first use and written back at quit
// when it changed. Main thread only.
#pragma once

#include "core/runtime/TObject.h"
#include "source/PlugIns/TPluginRef.h"

#include <QByteArray>

class TFileName;
class TVectorBase;

class TPluginSettingCache : public TObject
{
public:
  TPluginSettingCache() = default;
  TPluginSettingCache(TPluginRef const& ref, QByteArray const& geometry, bool shaded)
      : plugin(ref), geometry(geometry), shaded(shaded)
  {
  }

  // Same plug-in key bytes.
  bool IsEqual(TObject const& other, long context) const override;
  TObject* CreateClone(void* context) const override;
  // "uid" (the key bytes), "geo", "sha" in the entry's own section.
  void WriteState(TTaggedOutputStream& stream, long context, char const* tag, int index) const override;
  // A missing section changes nothing and answers false; an unregistered key gives the empty reference.
  bool RestoreState(TTaggedInputStream& stream, long context, char const* tag, int index) override;

  // Reads the file into the list (entries read before a failure stay); false for a missing, damaged
  // or foreign file.
  static bool Load(TVectorBase& list, TFileName const& file, char const* rootName);
  // The same from bytes.
  static bool Load(TVectorBase& list, QByteArray const& bytes, char const* rootName);
  static bool Save(TVectorBase const& list, TFileName const& file, char const* rootName);

  TPluginRef plugin;
  QByteArray geometry;
  bool shaded = false;
};

extern char const* const kPluginPlacementsRoot;
TFileName GetPluginPlacementsFile();

// The list, created and loaded on the first call.
TVectorBase* GetPluginPlacements();
// After a slot plug-in with an editor window was removed: updates its entry or appends one.
void UpdatePluginPlacement(TPluginRef const& plugin, QByteArray const& geometry, bool shaded);
// The placement of a plug-in's editor; false without an entry.
bool FindPluginPlacement(TPluginRef const& plugin, QByteArray* geometry, bool* shaded);
// At quit: writes the list when it changed (a failure is not reported), then frees it.
bool SavePluginPlacements();
