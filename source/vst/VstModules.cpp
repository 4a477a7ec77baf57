/*
 * Loads plug-in libraries, shares each by its path and unloads it some time after its last use; it
 * also works out where presets live. Load puts a placeholder into the table, runs the library's
 * entry under the module's own mutex and publishes the result through the module's state. Release
 * gives a use back, then either starts a delayed unload or leaves the module to CleanupVstDlls.
 * The table, the pending set and changes of use counts share one mutex, which is not held while a
 * module's code runs. The preset functions stand apart: they clean each folder name and refuse a
 * result outside its base.
 */
#include "source/vst/VstModules.h"

#include "core/runtime/LogCategories.h"
#include "core/runtime/TFlexHashMap.h"
#include "core/text/StringUtilities.h"
#include "platform/tolvarine/IPluginFactory.h"
#include "source/PlugIns/PluginFramework.h"
#include "source/PlugIns/PluginUserSettings.h"
#include "source/PlugIns/vst3set/Vst3PluginSet.h"
#include "source/documents/base/AppLogCategories.h"
#include "source/vst/Vst3HostObjects.h"

#include <QAbstractEventDispatcher>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSet>
#include <QThread>
#include <QTimer>

#include <dlfcn.h>

using namespace Tolvarine;

namespace
{
using TModuleEntry = bool (*)(void*);
using TModuleExit = bool (*)();
using TGetFactory = IPluginFactory* (*)();

TCriticalSection& TableMutex()
{
  static TCriticalSection mutex;
  return mutex;
}

TFlexHashMap<TVstModulePrivate>& Table()
{
  static TFlexHashMap<TVstModulePrivate> table(100, EAutoDeleteItems);
  return table;
}

// Modules detached from the table whose delayed unload has not run yet; CleanupVstDlls unloads
// those a thread without an event loop never will. Guarded by the table mutex.
QSet<TVstModulePrivate*>& PendingUnloads()
{
  static QSet<TVstModulePrivate*> pending;
  return pending;
}

// At most one plug-in is held here. Both pointers are set together, so a non-null plug-in has its
// destroy function.
TVst3Plugin* g_retainedPlugin = nullptr;
void (*g_destroyRetained)(TVst3Plugin*) = nullptr;

// Own-set bundle names; the keep-loaded list adds no other words here.
char const* const kOwnSetFragments[] = {"Vst3InternalPlugin"};

bool ContainsFragment(QString const& path)
{
  for (char const* fragment : kOwnSetFragments)
    if (path.contains(QLatin1String(fragment), Qt::CaseInsensitive))
      return true;
  return false;
}

// The library of a VST3 module folder, or the path itself.
QString Vst3Library(QString const& path)
{
  QFileInfo const info(path);
  if (!info.isDir())
    return path;
  // completeBaseName drops the last suffix only: the folder "/p/My.Echo.vst3" gives
  // "/p/My.Echo.vst3/Contents/x86_64-linux/My.Echo.so".
  return QDir(path).filePath(QStringLiteral("Contents/x86_64-linux/") + info.completeBaseName() +
                             QStringLiteral(".so"));
}

void ScheduleUnload(TVstModulePrivate* module)
{
  // Without a context object the timer belongs to the calling thread's event loop.
  QTimer::singleShot(1000, Qt::PreciseTimer,
                     [module]
                     {
                       {
                         TScopedCriticalSection lock(TableMutex());
                         // Membership in the pending set decides who deletes the module. If
                         // CleanupVstDlls has cleared the set, the pointer may already dangle; it
                         // is only compared here, not followed.
                         if (!PendingUnloads().remove(module))
                           return; // unloaded at quit already
                       }
                       // Deleted after the lock is released: the destructor runs the module's exit
                       // code, and a slow one would otherwise hold up loads of all other paths.
                       delete module;
                     });
}
} // namespace

TVstModulePrivate::TVstModulePrivate(QString const& modulePath) : path(modulePath) {}

TVstModulePrivate::TVstModulePrivate(QString const& modulePath, TLoad)
    : path(modulePath), loadingThread(QThread::currentThread()),
      isVst3(modulePath.endsWith(QLatin1String(".vst3"), Qt::CaseInsensitive)), loaded(true)
{
  state = EState::kLoading;
}

TVstModulePrivate::~TVstModulePrivate()
{
  // A lookup key has loaded false and skips this. A module made for loading has it true from the
  // start, so a failed one also gives back what it still holds.
  if (loaded)
    UnloadModule();
}

int TVstModulePrivate::Compare(TObject const& other, long) const
{
  return path.compare(static_cast<TVstModulePrivate const&>(other).path, Qt::CaseInsensitive);
}

uint32_t TVstModulePrivate::GetHashedValue() const
{
  return GetHashValue(reinterpret_cast<char16_t const*>(path.utf16()), path.size(), 0xFFFFFFFFu, true);
}

void TVstModulePrivate::LoadModule()
{
  if (path.contains(QLatin1String("InternalPlugin")) && path.contains(QLatin1String("Vst3InternalPlugin")))
  {
    // The built-in set comes from the program itself: library stays null, and UnloadModule then
    // has only the factory to release.
    factory = GetInternalPluginFactory();
  }
  else
  {
    QString const file = isVst3 ? Vst3Library(path) : path;
    // RTLD_NOW makes a missing symbol fail here rather than at some later call; RTLD_LOCAL keeps
    // one module's symbols from resolving those of another.
    library = dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
      qCInfo(LogPluginScanning()) << "Bundle not loaded!" << dlerror();
    else if (isVst3)
    {
      auto const entry = reinterpret_cast<TModuleEntry>(dlsym(library, "ModuleEntry"));
      if (entry)
      {
        if (!entry(library))
        {
          // The entry refused, so there is no ModuleExit to balance it. The null library keeps
          // UnloadModule from closing it a second time.
          dlclose(library);
          library = nullptr;
        }
        else
        {
          auto const getFactory = reinterpret_cast<TGetFactory>(dlsym(library, "GetPluginFactory"));
          factory = getFactory ? getFactory() : nullptr;
          if (!factory)
          {
            // ModuleEntry has succeeded by now, so ModuleExit has to run before the library is
            // closed.
            if (auto const exitCall = reinterpret_cast<TModuleExit>(dlsym(library, "ModuleExit")))
              exitCall();
            dlclose(library);
            library = nullptr;
          }
        }
      }
    }
    else
    {
      vst2Main = reinterpret_cast<Vst2::MainProc>(dlsym(library, "VSTPluginMain"));
      if (!vst2Main)
        vst2Main = reinterpret_cast<Vst2::MainProc>(dlsym(library, "main"));
      if (!vst2Main)
      {
        dlclose(library);
        library = nullptr;
      }
    }
  }
  if (factory)
  {
    // The module keeps exactly one reference, to the newest factory interface it offers.
    void* upgraded = nullptr;
    if (factory->queryInterface(IPluginFactory3::iid.data, &upgraded) == kResultOk && upgraded)
    {
      factory->release();
      factory3 = static_cast<IPluginFactory3*>(upgraded);
      // queryInterface handed over a reference of its own, which replaces the one just released.
      // factory and factory3 share it, so UnloadModule releases once and clears both.
      factory = factory3;
    }
    else if (factory->queryInterface(IPluginFactory2::iid.data, &upgraded) == kResultOk && upgraded)
    {
      factory->release();
      factory = static_cast<IPluginFactory2*>(upgraded);
    }
  }
  if (factory3)
    GetVstHostApplication()->SetFactoryHostContext(factory3);
}

void TVstModulePrivate::UnloadModule()
{
  // The order matters: the factory's code lies in the library and ModuleExit ends what the factory
  // relies on, so the factory goes first, then the exit call, then dlclose.
  if (factory)
  {
    factory->release();
    factory = nullptr;
    factory3 = nullptr;
  }
  if (library)
  {
    if (isVst3)
      if (auto const exitCall = reinterpret_cast<TModuleExit>(dlsym(library, "ModuleExit")))
        exitCall();
    dlclose(library);
    library = nullptr;
  }
}

void TVstModulePrivate::Release(TVstModule& handle)
{
  TVstModulePrivate* const module = handle.m_module;
  if (!module)
    return;
  handle.m_module = nullptr;
  bool unload = false;
  {
    // The count drops under the same lock that Load holds while it finds a module and adds a use,
    // so no load can pick up a module between its count reaching 0 and its leaving the table.
    TScopedCriticalSection lock(TableMutex());
    if (--module->useCount == 0)
    {
      // A thread without an event loop would never run the delayed unload: such a module is pinned.
      if (QThread::currentThread() == module->loadingThread && !GetPluginFramework().IsQuitting() &&
          QAbstractEventDispatcher::instance() != nullptr)
      {
        // A later load of the path loads a fresh module.
        Table().Detach(module);
        PendingUnloads().insert(module);
        unload = true;
      }
      else
      {
        // Another thread, or the quit: left for CleanupVstDlls.
        module->pinned = true;
        // Puts back the use just taken, now owned by nobody. The module stays in the table with a
        // count of 1; a later load makes it 2 and its release 1, so it does not reach 0 again.
        ++module->useCount;
      }
    }
  }
  if (unload)
    ScheduleUnload(module);
}

TVstModule::TVstModule(TVstModule const& other) : m_module(other.m_module)
{
  if (m_module)
  {
    TScopedCriticalSection lock(TableMutex());
    ++m_module->useCount;
  }
}

TVstModule& TVstModule::operator=(TVstModule const& other)
{
  // Two handles of the same module already own one use each, so the counts are right as they are.
  if (this == &other || m_module == other.m_module)
    return *this;
  // The new use is taken before the old one is given up. It then passes to this handle by pointer,
  // so the copy raises the count by one in total.
  TVstModule taken(other);
  TVstModulePrivate::Release(*this);
  m_module = taken.m_module;
  taken.m_module = nullptr;
  return *this;
}

bool TVstModule::Load(TFileName const& path)
{
  return Load(path.qString());
}

bool TVstModule::Load(QString const& path)
{
  // A handle that holds a module keeps it even when the path is a different one; Release it first
  // to load another.
  if (m_module)
    return true;
  if (path.isEmpty())
    return false;
  TVstModulePrivate const key(path);
  TVstModulePrivate* module = nullptr;
  bool loader = false;
  {
    TScopedCriticalSection lock(TableMutex());
    module = Table().FindEqual(key);
    if (!module)
    {
      // A placeholder: later loads of the path find it and wait on its mutex, other paths go on.
      module = new TVstModulePrivate(path, TVstModulePrivate::TLoad());
      Table().Add(module);
      // Locked before the table lock is released, so a second load that finds the placeholder is
      // sure to wait. Nobody else knows the new module yet, so this does not block.
      module->Lock();
      loader = true;
    }
    // Counted for the loader and for those who wait alike; this use keeps the module alive through
    // the steps below, which run without the table lock.
    ++module->useCount;
  }
  if (loader)
  {
    module->LoadModule();
    bool const ok = module->vst2Main || module->factory;
    {
      TScopedCriticalSection lock(TableMutex());
      if (ok)
      {
        if (g_keepPluginsLoadedUntilExit || IsModuleKeptLoaded(path))
        {
          module->pinned = true;
          // One use beyond the handle's own: the count is 2 after the first load, and releasing
          // the handle leaves 1.
          ++module->useCount;
        }
        // Set after the entry points are in place: a load that finds kReady skips the module's
        // mutex and uses them at once.
        module->state = TVstModulePrivate::EState::kReady;
      }
      else
      {
        // Out of the table, so that the next load of the path tries afresh instead of finding the
        // failure.
        Table().Detach(module);
        module->state = TVstModulePrivate::EState::kFailed;
      }
    }
    module->Unlock();
  }
  else if (module->state == TVstModulePrivate::EState::kLoading)
  {
    module->Lock(); // until the loader is done
    module->Unlock();
  }
  if (module->state != TVstModulePrivate::EState::kReady)
  {
    bool last = false;
    {
      TScopedCriticalSection lock(TableMutex());
      // The loader and each waiter give back their own use, and the last one deletes. With one
      // waiter the count goes from 2 to 1 to 0, whichever thread comes first.
      last = --module->useCount == 0 && module->state == TVstModulePrivate::EState::kFailed;
    }
    if (last)
      delete module; // unloads whatever it still holds
    return false;
  }
  m_module = module;
  return true;
}

IPluginFactory* TVstModule::GetFactory() const
{
  return m_module ? m_module->factory : nullptr;
}

Vst2::MainProc TVstModule::GetVst2Main() const
{
  return m_module ? m_module->vst2Main : nullptr;
}

TCriticalSection* TVstModule::GetMutex() const
{
  return m_module ? m_module->GetMutex() : nullptr;
}

bool IsModuleKeptLoaded(QString const& path)
{
  return ContainsFragment(path);
}

bool IsOwnPluginSetModule(QString const& path)
{
  return ContainsFragment(path);
}

bool KeepOwnSetPluginUntilQuit(TVst3Plugin* plugin, bool keptUntilQuit, void (*destroy)(TVst3Plugin*))
{
  if (!plugin || g_retainedPlugin || !keptUntilQuit || !destroy)
    return true;
  g_retainedPlugin = plugin;
  g_destroyRetained = destroy;
  return false;
}

int GetLoadedModuleCount()
{
  TScopedCriticalSection lock(TableMutex());
  // A module waiting for its unload has left the table, so none is counted twice. Modules still
  // loading count too.
  return Table().GetCount() + PendingUnloads().size();
}

void CleanupVstDlls()
{
  TScopedLoggingInfo const scope(LogQuitting(), "CleanupVstDlls");
  // The kept plug-in ends while its module is still loaded; the modules go afterwards.
  if (g_retainedPlugin)
  {
    g_destroyRetained(g_retainedPlugin);
    g_retainedPlugin = nullptr;
  }
  try
  {
    if (GetLoadedModuleCount() == 0)
      return;
    qCInfo(LogQuitting()) << "Before releasing plugin modules";
    // As long as the delay in ScheduleUnload, so that timers already started on this thread can
    // fire.
    GetPluginFramework().WaitWhileProcessingApplicationEvents(1000);
    QList<TVstModulePrivate*> modules;
    {
      TScopedCriticalSection lock(TableMutex());
      // A module still in its entry (a probe that was abandoned) is left alone: its thread holds it.
      TVstModulePrivate* module = Table().GetHead();
      while (module)
      {
        // Read before Detach takes the module out of the list.
        TVstModulePrivate* const next = TFlexHashMap<TVstModulePrivate>::GetNext(module);
        if (module->state != TVstModulePrivate::EState::kLoading)
          modules.append(Table().Detach(module));
        module = next;
      }
      for (TVstModulePrivate* module : PendingUnloads())
        modules.append(module);
      PendingUnloads().clear();
    }
    // Use counts are not looked at, so pinned modules go as well. Handles must not be used after
    // this.
    for (TVstModulePrivate* module : modules)
      delete module;
    qCInfo(LogQuitting()) << "After releasing plugin modules";
  }
  catch (...)
  {
  }
}

namespace
{
constexpr int kVst3Kind = 5;

QString& MakerVendorName()
{
  static QString name;
  return name;
}

QString VendorFolder(QString vendor)
{
  // Without a maker name the short name stays as it is.
  if (vendor.compare(QLatin1String("Tolvarine"), Qt::CaseInsensitive) == 0 && !MakerVendorName().isEmpty())
    vendor = MakerVendorName();
  else if (vendor.compare(QLatin1String("iZotope, Inc."), Qt::CaseInsensitive) == 0)
    vendor = QStringLiteral("iZotope, Inc_");
  return PluginPresetFolderElement(vendor);
}

QString AppendFolders(QString const& base, QStringList const& parts)
{
  QString folder = base;
  for (QString const& part : parts)
  {
    // An empty vendor or name adds no level: "/a" with "" and "b" gives "/a/b".
    if (part.isEmpty())
      continue;
    if (!folder.endsWith(QLatin1Char('/')))
      folder += QLatin1Char('/');
    folder += part;
  }
  return folder;
}

bool IsFolder(QString const& path)
{
  return QFileInfo(path).isDir();
}
} // namespace

void SetPluginPresetMakerName(QString const& name)
{
  MakerVendorName() = name;
}

QString PluginPresetFolderElement(QString text)
{
  // A text of dots only would name the folder itself or its parent.
  bool const dotsOnly =
      !text.trimmed().isEmpty() && text.trimmed().count(QLatin1Char('.')) == text.trimmed().size();
  TFileName::ImposeGoodElementFormat(text, true, false, '-');
  // Whatever the format rule let through, no separator is left, so the text cannot become two
  // folders.
  text.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char('\\'), QLatin1Char('-'));
  if (dotsOnly || text == QLatin1String(".") || text == QLatin1String(".."))
    return QStringLiteral("_");
  return text;
}

QStringList& SystemVst3PresetRoots()
{
  static QStringList roots{QStringLiteral("/usr/share/vst3/presets"),
                           QStringLiteral("/usr/local/share/vst3/presets")};
  return roots;
}

bool IsPresetPathBelow(QString const& path, QString const& folder)
{
  if (path.isEmpty() || folder.isEmpty())
    return false;
  QString const root = QDir::cleanPath(folder);
  QString const cleaned = QDir::cleanPath(path);
  QString const prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
  // The slash in the prefix keeps "/ab/x" from counting as below "/a", and cleaning turns
  // "/a/../b" into "/b". The size test matters for the root "/", which starts with its own prefix.
  // Links are not resolved.
  return cleaned.startsWith(prefix) && cleaned.size() > prefix.size();
}

TFileName GetPluginPresetFolder(QString const& pluginName, QString const& vendor, bool factory, int kind,
                                bool baseOnly)
{
  bool const vst3 = kind == kVst3Kind;
  QStringList parts;
  if (!baseOnly)
  {
    QString name = pluginName;
    int const prefix = vst3 ? name.indexOf(QLatin1String(": ")) : -1;
    // "Maker: Echo" has the separator at 5, so the name goes on from 7: "Echo".
    if (prefix >= 0)
      name = name.mid(prefix + 2);
    parts << VendorFolder(vendor) << PluginPresetFolderElement(name);
  }
  QString const settingsRoot = GetPluginFramework().GetSettingPath(IPluginFramework::kUserScope).qString();
  QStringList bases;
  if (!factory)
    bases << (vst3 ? QDir::homePath() + QStringLiteral("/.vst3/presets")
                   : AppendFolders(settingsRoot, {QStringLiteral("Presets/Plugins")}));
  else if (vst3)
    bases << AppendFolders(GetPluginFramework().GetSettingPath(IPluginFramework::kFactoryScope).qString(),
                           {QStringLiteral("Plugins")})
          << SystemVst3PresetRoots();
  for (QString const& base : bases)
  {
    if (base.isEmpty())
      continue;
    QString const folder = AppendFolders(base, parts);
    // The folder equals its base for baseOnly or when both names are empty; otherwise it has to
    // lie below.
    if (folder != base && !IsPresetPathBelow(folder, base))
      continue;
    // A factory base counts only when it holds the plug-in's folder.
    if (factory && !IsFolder(folder))
      continue;
    // A user folder is returned without a look at the disk, so it may not exist yet.
    return TFileName(folder);
  }
  return TFileName();
}
