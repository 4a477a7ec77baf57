// Plug-in scans of a test see none of the machine's installed plug-ins and write their cache, logs
// and ignore list into a settings root of their own: without this every scan probes the system's
// modules (slow, and what it finds depends on the machine) and leaves files in the user's root.
#pragma once

#include "core/files/TAutoSetting.h"
#include "core/files/TFileName.h"
#include "source/PlugIns/PluginUserSettings.h"
#include "support/StartUpSettingsFolder.h"
#include "support/TScopedConfigHome.h"

#include <QString>

// For the life of the object: the shared plug-in folders are off and XDG_CONFIG_HOME is temporary.
class TIsolatedPluginScan
{
public:
  TIsolatedPluginScan() : m_shared(g_useSharedVstFolder) { g_useSharedVstFolder = false; }
  ~TIsolatedPluginScan() { g_useSharedVstFolder = m_shared; }
  TIsolatedPluginScan(TIsolatedPluginScan const&) = delete;
  TIsolatedPluginScan& operator=(TIsolatedPluginScan const&) = delete;

private:
  TScopedConfigHome m_home;
  bool m_shared;
};

// Writes the plug-in settings of a program started with this settings root (the "varnelo" folder of
// its XDG_CONFIG_HOME) with the shared folders off, so that its start-up scan finds only the
// program's own "plugins" folder and the test's extra folders.
inline void WriteProgramPluginSettingsWithoutSharedFolders(QString const& settingsRoot)
{
  TAutoSetting& setting = PluginSettingsSetting();
  bool const shared = g_useSharedVstFolder;
  setting.SetSettingsFolder(TFileName(settingsRoot));
  g_useSharedVstFolder = false;
  CommitPluginSettings();
  g_useSharedVstFolder = shared;
  setting.SetSettingsFolder(StartUpSettingsFolder());
}
