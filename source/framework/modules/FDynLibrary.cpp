#include "source/framework/modules/FDynLibrary.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tolvarine
{
namespace
{
std::string ToUtf8(char16 const* text)
{
  String s(text);
  if (!s.toMultiByte(kCP_Utf8) || !s.text8())
    return std::string();
  return std::string(s.text8());
}

bool IsFolder(std::string const& path)
{
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The folder of the own image with its trailing "/", or empty when the image path is unknown.
std::string OwnImageFolder()
{
  String image;
  if (!GetOwnImagePath(image))
    return std::string();
  std::string path = ToUtf8(image.text16());
  std::string::size_type slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Only a path that names a folder reaches dlopen, so the loader never searches its own list of
// folders (LD_LIBRARY_PATH, the cache, the working folder through an empty entry) for the name.
void* OpenByPath(std::string const& path)
{
  if (path.empty() || path[0] != '/')
    return nullptr;
  return ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

// An absolute name is used as given; a relative one is put behind the own image's folder, or is not
// tried at all when that folder is unknown.
std::string Placed(std::string const& name)
{
  if (!name.empty() && name[0] == '/')
    return name;
  std::string folder = OwnImageFolder();
  return folder.empty() ? std::string() : folder + name;
}
} // namespace

std::string FDynLibrary::BundleExecutablePath(std::string const& bundlePath)
{
  std::string folder = bundlePath;
  while (folder.size() > 1 && folder.back() == '/')
    folder.pop_back();
  std::string::size_type slash = folder.rfind('/');
  std::string stem = slash == std::string::npos ? folder : folder.substr(slash + 1);
  std::string::size_type dot = stem.rfind('.');
  if (dot != std::string::npos && dot > 0)
    stem.erase(dot);
  return folder + "/Contents/x86_64-linux/" + stem + ".so";
}

FDynLibrary::FDynLibrary(char16 const* name, bool addExtension)
{
  if (name)
    load(name, addExtension);
}

FDynLibrary::~FDynLibrary()
{
  // A bundle's handle is closed: the loader unloads the code only when no other handle holds it.
  // Images stay in the process.
  if (m_isLoaded && m_isBundle && m_handle)
    ::dlclose(m_handle);
  m_handle = nullptr;
  m_isLoaded = false;
}

void FDynLibrary::load(char16 const* name, bool addExtension)
{
  if (m_isLoaded)
    return;
  std::string const base = ToUtf8(name);
  if (base.empty())
    return;

  std::string bundle = Placed(addExtension ? base + ".bundle" : base);
  if (!bundle.empty() && IsFolder(bundle))
  {
    if (void* handle = OpenByPath(BundleExecutablePath(bundle)))
    {
      m_isBundle = true;
      m_handle = handle;
      m_isLoaded = true;
      return;
    }
  }

  std::string image = Placed(addExtension ? base + ".so" : base);
  if (!image.empty() && !IsFolder(image))
  {
    if (void* handle = OpenByPath(image))
    {
      m_handle = handle;
      m_isLoaded = true;
    }
  }
  // The bare name is never tried: the loader's search path is not ours to trust.
}

void* FDynLibrary::getFunctionPointer(char8 const* name)
{
  if (!m_isLoaded || !m_handle || !name)
    return nullptr;
  void* symbol = ::dlsym(m_handle, name);
  if (symbol && !m_isBundle && !m_firstSymbol)
    m_firstSymbol = symbol;
  return symbol;
}

FDynLibHostClass::~FDynLibHostClass()
{
  if (m_library)
    m_library->release();
}

tresult FDynLibHostClass::queryInterface(TUID const iid, void** object)
{
  if (!object)
    return kInvalidArgument;
  if (FUID::FromBytes(reinterpret_cast<uint8_t const*>(iid)) == IDynamicLibrary::iid)
  {
    addRef();
    *object = static_cast<IDynamicLibrary*>(this);
    return kResultOk;
  }
  return CmObject::queryInterface(iid, object);
}

tresult FDynLibHostClass::init(String const& path)
{
  if (m_library)
    return 4;
  String text(path);
  FDynLibrary* library = new FDynLibrary(text.text16(), false);
  if (library->isLoaded())
  {
    m_library = library;
    return kResultOk;
  }
  library->release();
  return kResultFalse;
}

void* FDynLibHostClass::getHandle()
{
  return m_library ? m_library->getHandle() : nullptr;
}

void* FDynLibHostClass::getFunctionPointer(char8 const* name)
{
  return m_library ? m_library->getFunctionPointer(name) : nullptr;
}

bool GetOwnImagePath(String& path)
{
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&GetOwnImagePath), &info) == 0 || !info.dli_fname ||
      !info.dli_fname[0])
    return false;
  std::string image = info.dli_fname;
  // For the main program the loader names the image as it was started, which may be relative.
  if (image[0] != '/')
  {
    char buffer[4096];
    ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0)
      return false;
    image.assign(buffer, static_cast<std::string::size_type>(length));
  }
  String text(image.c_str());
  if (!text.toWideString(kCP_Utf8))
    return false;
  path = text;
  return true;
}

void* GetApplicationBundle()
{
  return nullptr;
}

namespace
{
FUnknown* CreateDynLibHostClass()
{
  return static_cast<IDynamicLibrary*>(new FDynLibHostClass);
}

MetaClass g_dynLibHostClass;
bool const g_dynLibHostClassRegistered =
    RegisterMetaClass(&g_dynLibHostClass, nullptr, &CreateDynLibHostClass, &IDynamicLibrary::iid, nullptr);
} // namespace
} // namespace Tolvarine
