// The user's settings of the plug-in menus and of each plug-in (offered or not, generic editor,
// own categories), and which plug-ins a context offers. Main thread only.
#pragma once

#include "source/PlugIns/TPluginRef.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

class TAutoSetting;
class TTaggedInputStream;
class TTaggedOutputStream;

// Where a plug-in is chosen for.
enum EPluginContext : int
{
  EAnyContext = 0,
  EMasterSectionContext = 1,
  EPostMasterContext = 2,
  EPlaybackProcessingContext = 3,
  EMontageClipContext = 4,
  EMontageTrackContext = 5,
  EMontageOutputContext = 6,
  EBatchContext = 7
};

// The name a context's stored lists go under ("AnyContext", "MasterSection", ...).
char const* PluginContextName(EPluginContext context);

struct TPluginUserSettings
{
  bool active = true;
  bool postMaster = false;
  bool playbackProcessing = false;
  bool genericEditor = false;
  signed char dyn = -1;
  bool favourite = false;
  // Several separated by "|".
  QString categories;

  bool operator==(TPluginUserSettings const& other) const
  {
    return active == other.active && postMaster == other.postMaster &&
           playbackProcessing == other.playbackProcessing && genericEditor == other.genericEditor &&
           dyn == other.dyn && favourite == other.favourite && categories == other.categories;
  }
};

struct TPluginMenuOptions
{
  // 0 by category, 1 category then vendor, 2 by vendor, 3 vendor then category.
  int sortMode = 3;
  bool compressHierarchy = true;
  int compressThreshold = 25;
  int prefixThreshold = 2;
  int recentCount = 20;
  bool recentPerContext = true;
  bool mergeSingleSubMenus = true;
  bool prefixSubMenus = true;
  bool useRecentMenu = true;
  // Pairwise: a plug-in category and the name that replaces it in the menus.
  QStringList categoriesFrom;
  QStringList categoriesTo;
  // Derived from the two lists.
  QHash<QString, QString> categoryMap;

  void RebuildCategoryMap();
};

extern TPluginMenuOptions g_pluginMenuOptions;
// Plug-in key to its record; records are only ever added.
extern QHash<QByteArray, TPluginUserSettings> g_pluginUserSettings;

// The plug-in's record, a default one added first when it has none.
TPluginUserSettings GetPluginUserSettings(QByteArray const& key);
// Whether the plug-in (its reference and registry category) is offered in the context; fromFullMenu
// is false for the recently used plug-ins.
bool IsPluginAllowedInContext(TPluginRef const& ref, QString const& category, EPluginContext context,
                              bool fromFullMenu);

// The group "pluginMenuOptions": the menu options and every user record. Absent values keep the
// current ones; the record list ends at its first gap.
void ReadPluginMenuOptions(TTaggedInputStream& stream);
void WritePluginMenuOptions(TTaggedOutputStream& stream);

// The rest of "Preferences/PluginSettings.dat". Only the plug-in settings dialog's commit writes
// the file, never the quit.
extern bool g_useSharedVstFolder;
extern bool g_fastVstGraphics;
extern bool g_keepPluginsLoadedUntilExit;
// Handed to a plug-in's editor: 0 circular, 1 circular relative, 2 linear.
extern int g_vstKnobMode;
// Folder names the scan skips, separated by ";", "," or "|".
extern QString g_ignoredFolders64;
// Searched by the scan; the dialog shows only the first.
extern QString g_extraVstFolder64[3];
// Kept for older versions of the program: read and written back unchanged.
extern QString g_ignoredFolders;
extern QString g_extraVstFolder[3];
// One-shot: the next scan drops every plug-in's new mark, and sets it back.
extern bool g_clearNewPlugins;

// The setting behind "Preferences/PluginSettings.dat" (loaded at start).
TAutoSetting& PluginSettingsSetting();
// The dialog's commit: writes the file whole.
void CommitPluginSettings();
