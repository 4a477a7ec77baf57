// TPluginMenuRegistry: the plug-in menus of montage clips, tracks and the montage output, one per
// context for the whole run, built the first time each is popped up (later changes of the menu
// options reach them at the next start) and given fresh recently used entries at every pop-up. One
// process-wide instance among the core's global objects; main thread only.
#pragma once

#include "platform/ambrel/TMenu.h"
#include "source/PlugIns/PluginUserSettings.h"

#include <QPoint>
#include <QPointer>

class TPluginMenuRegistry
{
public:
  // Index 0 clips, 1 tracks, 2 the montage output.
  static constexpr int kMenuCount = 3;

  TPluginMenuRegistry() = default;
  TPluginMenuRegistry(TPluginMenuRegistry const&) = delete;
  TPluginMenuRegistry& operator=(TPluginMenuRegistry const&) = delete;
  // Deletes the menus that still exist.
  ~TPluginMenuRegistry();

  static EPluginContext ContextOf(int index);

  // Creates the three menus, empty and outdated, unless they exist already.
  void CreateMenus();
  // The menu of the index, built when outdated and with its recently used entries refilled, to be
  // shown at the position by the caller; null before CreateMenus, after its menu went, or for an
  // index outside 0-2.
  TMenu* PopupMenu(int index, QPoint const& pos);
  void DeleteMenus();

  // Null when not created or gone.
  TMenu* GetMenu(int index) const;

private:
  QPointer<TMenu> m_menus[kMenuCount];
};

// The instance of the global objects ("TPluginMenuRegistry"); null before they are created and after
// they are deleted.
extern TPluginMenuRegistry* g_pluginMenuRegistry;
