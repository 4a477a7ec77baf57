#include "source/framework/modules/FModuleBase.h"

#include "source/framework/modules/FDynLibrary.h"

#include <atomic>
#include <cstdio>
#include <string>

#include <dlfcn.h>

namespace Tolvarine
{
namespace
{
FUnknown* CreateFModuleBase()
{
  return new FModuleBase;
}

std::atomic<bool> g_deferredUnloading{true};
std::atomic<IModuleUnloadQueue*> g_unloadQueue{nullptr};

std::string Utf8(String const& text)
{
  String copy(text);
  if (!copy.toMultiByte(kCP_Utf8) || !copy.text8())
    return std::string();
  return copy.text8();
}

using BundleEntry = bool (*)(void*);
using BundleExit = bool (*)();
} // namespace

MetaClass FModuleBase::metaClass;
static bool const g_fModuleBaseRegistered = RegisterMetaClass(
    &FModuleBase::metaClass, "FModuleBase", &CreateFModuleBase, nullptr, &CmObject::metaClass);

FModuleBase::FModuleBase(String const& path) : m_path(path) {}

FModuleBase::~FModuleBase()
{
  if (IModuleUnloadQueue* queue = g_unloadQueue.load())
    queue->CancelMessages(this, false);
}

bool FModuleBase::IsEqual(CmObject const* other) const
{
  if (other == this)
    return true;
  if (!other || !other->isTypeOf("FModuleBase"))
    return false;
  return m_path.compare(static_cast<FModuleBase const*>(other)->m_path) == 0;
}

void FModuleBase::copyStateTo(FModuleBase& copy) const
{
  FGuard guard(m_lock);
  copy.m_path = m_path;
  copy.m_useCount = m_useCount;
  copy.m_moduleFlags = m_moduleFlags;
  // The copy's own handle on the same code, so each copy's unload closes only its own.
  if (m_bundle)
    copy.m_bundle = ::dlopen(FDynLibrary::BundleExecutablePath(Utf8(m_path)).c_str(), RTLD_NOW | RTLD_LOCAL);
}

CmObject* FModuleBase::Clone() const
{
  auto* copy = new FModuleBase;
  copyStateTo(*copy);
  return copy;
}

int32 FModuleBase::addUse()
{
  if (IModuleUnloadQueue* queue = g_unloadQueue.load())
    queue->CancelMessages(this, true);
  FGuard guard(m_lock);
  return ++m_useCount;
}

int32 FModuleBase::releaseUse()
{
  FGuard guard(m_lock);
  if (m_useCount > 1)
    return --m_useCount;
  if (!(m_moduleFlags & kNeverUnload))
  {
    IModuleUnloadQueue* queue = g_unloadQueue.load();
    if (g_deferredUnloading.load() && queue)
      queue->PostUnload(this);
    else
      unload();
  }
  m_useCount = 0;
  return 0;
}

void FModuleBase::HandleUnload()
{
  FGuard guard(m_lock);
  if (m_useCount < 1)
    unload();
}

void FModuleBase::getName(String& name) const
{
  std::string path = Utf8(m_path);
  while (path.size() > 1 && path.back() == '/')
    path.pop_back();
  std::string::size_type const slash = path.rfind('/');
  std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string::size_type const dot = file.rfind('.');
  if (dot != std::string::npos && dot > 0)
    file.erase(dot);
  name = String(file.c_str());
  name.toWideString(kCP_Utf8);
}

void* FModuleBase::lookUp(char const* name) const
{
  return m_bundle ? ::dlsym(m_bundle, name) : nullptr;
}

bool FModuleBase::load()
{
  FGuard guard(m_lock);
  if (!m_bundle)
  {
    std::string const bundle = Utf8(m_path);
    // Only a bundle named by its full path is loaded: a relative one would reach the loader's search.
    if (!bundle.empty() && bundle[0] == '/')
    {
      std::string const executable = FDynLibrary::BundleExecutablePath(bundle);
      void* handle = ::dlopen(executable.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (!handle)
      {
        char const* error = ::dlerror();
        std::fprintf(stderr, "%s: %s\n", bundle.c_str(), error ? error : "the bundle could not be loaded");
      }
      else
      {
        auto entry = reinterpret_cast<BundleEntry>(::dlsym(handle, "bundleEntry"));
        if (entry && entry(handle))
          m_bundle = handle;
        else
          ::dlclose(handle);
      }
    }
  }
  if (m_bundle && initFactory())
    return true;
  unload();
  return false;
}

void FModuleBase::unload()
{
  FGuard guard(m_lock);
  if (!m_bundle)
    return;
  releaseFactory();
  if (auto exit = reinterpret_cast<BundleExit>(::dlsym(m_bundle, "bundleExit")))
    exit();
  ::dlclose(m_bundle);
  m_bundle = nullptr;
  m_useCount = 0;
}

int32 FModuleBase::getUseCount() const
{
  FGuard guard(m_lock);
  return m_useCount;
}

bool FModuleBase::isLoaded() const
{
  FGuard guard(m_lock);
  return m_bundle != nullptr;
}

uint8_t FModuleBase::getModuleFlags() const
{
  FGuard guard(m_lock);
  return m_moduleFlags;
}

void* FModuleBase::getBundle() const
{
  FGuard guard(m_lock);
  return m_bundle;
}

void FModuleBase::SetDeferredUnloading(bool on)
{
  g_deferredUnloading.store(on);
}

bool FModuleBase::IsDeferredUnloading()
{
  return g_deferredUnloading.load();
}

void FModuleBase::SetUnloadQueue(IModuleUnloadQueue* queue)
{
  g_unloadQueue.store(queue);
}

} // namespace Tolvarine
