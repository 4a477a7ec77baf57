// TAppSettings: where settings live, and the application's start-up switches (a QSettings INI file
// beside the settings folders). Roots follow the XDG base directories and are computed on every
// call, so a changed environment is seen at once; the QSettings object is the main thread's.
#pragma once

#include "core/files/TFileName.h"

#include <QString>

#include <memory>

class QSettings;

// Settings scopes.
enum ESettingScope : int
{
  ESettingScopeUser = 0,      // the user's own settings: the same folder as the active settings
  ESettingScopeSystem = 1,    // shared by all users: first XDG_CONFIG_DIRS entry (/etc/xdg) + "varnelo"
  ESettingScopeActive = 1001, // where settings are read and written: XDG_CONFIG_HOME + "varnelo"
  ESettingScopeFactory = 1003 // data installed with the program: the core's factory folder
};

class TAppSettings
{
public:
  // Opens the start-up switches file; its folder is created when the file is first written.
  TAppSettings();
  ~TAppSettings();
  TAppSettings(TAppSettings const&) = delete;
  TAppSettings& operator=(TAppSettings const&) = delete;

  // The root folder of a scope, without a trailing separator; empty for an unknown scope.
  static TFileName GetRootPath(int scope);
  // The user's presets: "Presets" in the active root.
  static TFileName GetUserPresetRoot();
  // The presets installed with the program: "Presets" in the factory root.
  static TFileName GetFactoryPresetRoot();
  // A preset's relative name below the user's presets when that file exists, else below the factory
  // presets; *factory tells which. Empty for an empty name or one that leaves its root.
  static TFileName GetUserPresetElseFactoryPresetFileNameForReadOnly(QString const& relative,
                                                                     bool* factory = nullptr);
  // "varnelo.ini" in the active root.
  static TFileName GetStartupSettingsFileName();

  QSettings& GetSettings() { return *m_settings; }

private:
  std::unique_ptr<QSettings> m_settings;
};

// A file (or folder) below the root of a scope; an empty name gives the root itself, an unknown
// scope an empty name.
TFileName GetSettingFile(QString const& name, int scope);
TFileName GetSettingFile(char const* name, int scope); // UTF-8

// Folder for the side files (view settings) of the files of one folder, below the active root's
// "Cache/Mementos"; empty for an empty folder.
TFileName GetMementoFolder(TFileName const& folder);

// Installs the factory-folder provider of the core: "share/varnelo" of the installation when it
// exists, else the source tree's "resources" folder. Idempotent.
void InstallFactoryFolder();
