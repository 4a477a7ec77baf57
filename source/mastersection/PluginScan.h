// The start-up plug-in scan. Main thread. Searches the plug-in folders, has every module the scan
// cache cannot answer for probed on a work thread behind a progress window whose watchdog offers
// "Wait" or "Skip" for a module that stalls, registers what is accepted and the built-in elements,
// and guards against modules that crash ("Cache/try.txt") through the user's ignore list.
#pragma once

#include "source/PlugIns/PluginFramework.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

struct TPluginScanContext;
struct TScanFile;

void InitPlugIns();
// Called on the main thread once a scan has filled the registry: the plug-in organisation changed.
// The application installs its announcement to the plug-in menus; null: nobody is told.
extern void (*g_pluginOrganizationUpdated)();
// Starts reading the scan cache and searching the plug-in folders on a thread of its own, so that
// InitPlugIns finds both done; it uses them only when the folders, the cache file and the options
// they came from are still the same, and reads them itself otherwise or without this call.
void StartReadingPluginScanInputs();

// The shared VST folders when "useSharedVstFolder" is on: ~/.vst3, /usr/lib/vst3, /usr/local/lib/vst3,
// then the same for "vst" and "lxvst".
void AddSharedVstFolders(QStringList& folders);
// The folders the scan searches, in order: "plugins" beside the executable, the shared folders, the
// three extra folders that exist.
QStringList GetPluginScanFolders();
// The modules below the folders: "*.vst3" folders (as files) and "*.so" libraries, also inside
// "*.vst" folders, with the depth of each (1 directly in its folder); then the built-in set, minus
// the own set's bundles, the ignored folders' modules and later copies of one file name, sorted.
QList<TScanFile> FindPluginModules(QStringList const& folders);
// The same with the ignored folders given (the setting "ignoredFolders64" separated by ";", "," or "|").
QList<TScanFile> FindPluginModules(QStringList const& folders, QString const& ignoredFolderList);
// The modules' order: a before b by QString::compare without case.
bool PathLessIgnoringCase(QString const& a, QString const& b);
// Asks the user about a module named by a crash guard left by a start that crashed; OK puts it on
// the ignore list (written back). The guard is deleted.
void HandlePluginCrashGuard(QList<QByteArray>& ignoreList);
// The watchdog's tick: the module being checked and done of total into the progress, the
// "Wait"/"Skip" question after 30 s without progress, once per probe. True when the evaluation has
// ended.
bool CheckScanProgress(TPluginScanContext& context, TTriggerProgress* progress);
// The scan's progress window: "Checking Plug-ins" as title and text, at least 500 wide, its top-left
// corner a quarter of the main screen's width left of and a quarter of its height above the
// screen's centre (unplaced without a screen).
TTriggerWindow PluginScanProgressWindow(IPluginFramework& framework);

// The pseudo-module of the built-in VST3 set, probed like a module.
constexpr char const* kInternalPluginSetModule = "Vst3InternalPlugin/PluginSet-1002";
// Once at quit, before the modules are released: resets the Master Section, waits while its playback
// queue runs (99 steps of 20 ms at most), has the audio engine kill every queue and waits for their
// threads at most kQuitQueueWaitMs, the main thread's messages flowing meanwhile (a queue may wait
// for one); a queue still running then is abandoned with a log line. Last, unloads the modules.
void ReleasePluginsAtQuit();
// The same on the caller's monotonic clock (milliseconds): tests drive it.
void ReleasePluginsAtQuit(std::function<int64_t()> const& clock);

constexpr int kQuitQueueWaitMs = 3000;
