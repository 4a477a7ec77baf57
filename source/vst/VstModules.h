// Loaded plug-in modules, shared by path: a VST3 module (the folder "X.vst3" whose library is
// "Contents/x86_64-linux/X.so", or such a library itself) or a VST2 library (".so"). A module is
// loaded once, counted by its handles, unloaded 1000 ms after its last use on the thread that loaded
// it, and pinned until quit when its last use ends elsewhere or it must stay. Any thread; the table
// lock guards the table only, so a module that hangs in its entry blocks only loads of its own path.
#pragma once

#include "core/files/TFileName.h"
#include "core/runtime/TCriticalSection.h"
#include "core/runtime/TObject.h"
#include "platform/tolvarine/Vst2Abi.h"

#include <QString>
#include <QStringList>

#include <atomic>

class QThread;
class TVst3Plugin;
class TVstModule;

namespace Tolvarine
{
class IPluginFactory;
class IPluginFactory2;
class IPluginFactory3;
} // namespace Tolvarine

// One loaded module, the entry of the module table. Its own mutex is held by whoever creates or
// closes instances of it; loading holds it too, so a second load of the same path waits for the first.
class TVstModulePrivate : public THashableElement, public TMultithreadedObject
{
public:
  // A lookup key: touches no library.
  explicit TVstModulePrivate(QString const& path);
  ~TVstModulePrivate() override;
  TVstModulePrivate(TVstModulePrivate const&) = delete;
  TVstModulePrivate& operator=(TVstModulePrivate const&) = delete;

  // The paths, letter case ignored.
  int Compare(TObject const& other, long context) const override;
  uint32_t GetHashedValue() const override;

  // Gives up the handle's use and empties the handle; nothing for an empty handle.
  static void Release(TVstModule& handle);

  enum class EState
  {
    kKey,
    kLoading,
    kReady,
    kFailed
  };

  Tolvarine::Vst2::MainProc vst2Main = nullptr;
  QString path;
  std::atomic<int32_t> useCount{0};
  QThread* loadingThread = nullptr;
  bool isVst3 = false;
  bool loaded = false;
  bool pinned = false;
  void* library = nullptr;
  Tolvarine::IPluginFactory* factory = nullptr;
  Tolvarine::IPluginFactory3* factory3 = nullptr;
  std::atomic<EState> state{EState::kKey};

private:
  friend class TVstModule;
  struct TLoad
  {
  };
  TVstModulePrivate(QString const& path, TLoad);
  // Loads the library and its entries; the caller holds this module's mutex, not the table's.
  void LoadModule();
  void UnloadModule();
};

// Handle of a loaded module: owns one use of it when not empty. Destroying a handle does not give up
// its use: its owner calls TVstModulePrivate::Release.
class TVstModule
{
public:
  TVstModule() = default;
  TVstModule(TVstModule const& other);
  TVstModule& operator=(TVstModule const& other);
  ~TVstModule() = default;

  // True when the handle holds a module afterwards; a handle that holds one already keeps it.
  bool Load(TFileName const& path);
  bool Load(QString const& path);
  bool IsEmpty() const { return m_module == nullptr; }

  Tolvarine::IPluginFactory* GetFactory() const;
  // 3, 2 or 1 (also 1 when empty).
  Tolvarine::Vst2::MainProc GetVst2Main() const;
  TCriticalSection* GetMutex() const;
  TVstModulePrivate* GetModule() const { return m_module; }

private:
  friend class TVstModulePrivate;
  TVstModulePrivate* m_module = nullptr;
};

// The module must stay loaded until quit once used.
bool IsModuleKeptLoaded(QString const& path);
// The module is the program's own plug-in set.
bool IsOwnPluginSetModule(QString const& path);
// Called when an instance's VST3 plug-in is destroyed: false when this keeps the plug-in alive until
// CleanupVstDlls (the first own-set plug-in whose instance closes), true when the caller destroys it
// now. destroy ends a kept plug-in at quit.
bool KeepOwnSetPluginUntilQuit(TVst3Plugin* plugin, bool keptUntilQuit, void (*destroy)(TVst3Plugin*));

// The modules in the table and those waiting for their delayed unload (tests).
int GetLoadedModuleCount();

// At quit: lets pending unloads run, then unloads every module still loaded.
void CleanupVstDlls();

// The maker's full vendor name, which stands for its short one ("Tolvarine") in preset folders; the
// application passes it at start.
void SetPluginPresetMakerName(QString const& name);
// One folder name from a plug-in's text by the file-name rule; a text of dots only becomes "_" so
// that it never names the folder itself or its parent. Empty stays empty.
QString PluginPresetFolderElement(QString text);
// Where the presets of a plug-in of that kind (5 VST3) and vendor live: the base folder of the
// kind, then the vendor's and the plug-in's folders (baseOnly: the base alone). User presets: VST3
// "$HOME/.vst3/presets", other kinds "Presets/Plugins" below the settings root. Factory presets:
// VST3 the first of the application's "Plugins" factory folder and the system-wide roots that holds
// the plug-in's folder; other kinds none. Empty when there is none, or when the result would not
// lie below its base.
TFileName GetPluginPresetFolder(QString const& pluginName, QString const& vendor, bool factory, int kind,
                                bool baseOnly);
// The system-wide VST3 preset roots searched for factory presets, in order (tests replace them).
QStringList& SystemVst3PresetRoots();
// The path lies strictly below the folder once both are cleaned.
bool IsPresetPathBelow(QString const& path, QString const& folder);
