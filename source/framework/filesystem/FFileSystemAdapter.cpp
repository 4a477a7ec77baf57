/*
 * Finds a plug-in for a container file and presents the container as a file system. Mounting walks
 * the registered classes, picks the first whose file type matches, opens the container and has the
 * component make its file-system object, to which the adapter takes its own reference. Each
 * forwarded task first checks the capability bits, hands the plug-in a copy of the path and turns
 * the result code into the framework's answer. Streams and iterators from the plug-in are wrapped
 * before they reach the caller. Terminating the component is left to shutDown; the destructor
 * merely releases references.
 */
#include "source/framework/filesystem/FFileSystemAdapter.h"

#include "source/framework/files/FStreamProxy.h"
#include "source/framework/filesystem/FNFileSystem.h"
#include "source/framework/modules/FComponentRegistry.h"
#include "source/framework/modules/StandardPluginContext.h"

namespace Tolvarine
{
namespace
{
// The plug-in gets a copy of the caller's path, so that nothing it does changes the caller's.
class PathForPlugin
{
public:
  explicit PathForPlugin(FPath const& path) : m_path(path.Clone()) {}
  // A copied holder would release the one cloned path twice.
  PathForPlugin(PathForPlugin const&) = delete;
  PathForPlugin& operator=(PathForPlugin const&) = delete;
  ~PathForPlugin() { m_path->release(); }
  IPath* get() const { return static_cast<IPath2*>(m_path); }

private:
  FPath* m_path;
};

// Only kResultOk sets a bit: a component that reads and iterates but can't write gives 1 | 4 = 5.
uint32 CapabilitiesOf(IVirtualFileSystemComponent* component)
{
  uint32 bits = 0;
  if (component->testCapability("CanRead") == kResultOk)
    bits |= FFileSystemAdapter::kCanRead;
  if (component->testCapability("CanWrite") == kResultOk)
    bits |= FFileSystemAdapter::kCanWrite;
  if (component->testCapability("CanIterate") == kResultOk)
    bits |= FFileSystemAdapter::kCanIterate;
  return bits;
}
} // namespace

FFileSystemAdapter* FFileSystemAdapter::mount(FPath& container, FFileSystem& containerSystem)
{
  FFileType const containerType(container.getFileType());
  if (!containerType.isKnown())
    return nullptr;
  FComponentRegistry* registry = FComponentRegistry::Instance();
  int32 const count = registry->countClasses(kVirtualFileSystemCategory);
  for (int32 index = 0; index < count; ++index)
  {
    FComponentDescription* description = registry->findByIndex(kVirtualFileSystemCategory, index);
    if (!description)
      continue;
    FUnknown* instance = registry->createByClassID(description->getClassID());
    if (!instance)
      continue;
    // The query adds a second reference to the same object, so once it succeeds each way out of
    // the loop body releases both component and instance.
    auto* component = QueryInterface<IVirtualFileSystemComponent>(instance);
    if (!component)
    {
      instance->release();
      continue;
    }
    FileTypeRecord record;
    FFileType served;
    if (component->getFileType(&record) == kResultOk)
      served.fromRecord(record);
    if (!served.matches(containerType))
    {
      component->release();
      instance->release();
      continue;
    }

    // The first match decides, whether it mounts or not.
    FFileSystemAdapter* adapter = nullptr;
    if (component->initialize(StandardPluginContext::instance()) == kResultOk)
    {
      bool writable = component->testCapability("CanWrite") == kResultOk;
      FStream* stream =
          containerSystem.openForRead(container, writable ? kOpenForReadWrite : kOpenForRead, nullptr);
      // A container that can't be opened for writing, such as a read-only file, is tried again for
      // reading, and the cleared flag then keeps the adapter from offering writes.
      if (!stream && writable)
      {
        writable = false;
        stream = containerSystem.openForRead(container, kOpenForRead, nullptr);
      }
      if (stream)
      {
        IVirtualFileSystem* fileSystem = nullptr;
        if (component->createFileSystem(stream, &fileSystem) == kResultOk && fileSystem)
        {
          adapter = new FFileSystemAdapter(fileSystem, instance, stream, writable);
          fileSystem->release();
        }
        else if (fileSystem)
          fileSystem->release();
        stream->release();
      }
      // With an adapter the component stays initialized until shutDown; without one its work ends
      // here.
      if (!adapter)
        component->terminate();
    }
    component->release();
    instance->release();
    return adapter;
  }
  return nullptr;
}

FFileSystemAdapter* FFileSystemAdapter::mount(FPath& container)
{
  return mount(container, *FNFileSystem::instance());
}

FFileSystemAdapter::FFileSystemAdapter(IVirtualFileSystem* pluginFileSystem, FUnknown* component,
                                       FStream* containerStream, bool writable)
    : m_pluginFileSystem(pluginFileSystem), m_component(component), m_containerStream(containerStream)
{
  if (m_pluginFileSystem)
    m_pluginFileSystem->addRef();
  if (m_component)
    m_component->addRef();
  if (m_containerStream)
    m_containerStream->addRef();
  // A component without this interface leaves the bits at 0, and then every task that asks for a
  // capability refuses.
  if (auto* vfs = QueryInterface<IVirtualFileSystemComponent>(m_component))
  {
    m_capabilities = CapabilitiesOf(vfs);
    vfs->release();
  }
  // A component with all three capabilities over a container opened for reading goes from 7 to 5.
  if (!writable)
    m_capabilities &= ~uint32(kCanWrite);
}

FFileSystemAdapter::~FFileSystemAdapter()
{
  // The plug-in's file system goes first, while the stream and the component it was made from are
  // still referenced.
  if (m_pluginFileSystem)
    m_pluginFileSystem->release();
  if (m_containerStream)
    m_containerStream->release();
  if (m_component)
    m_component->release();
}

FStream* FFileSystemAdapter::proxyFor(IBStream* stream)
{
  // Counted before the proxy exists, which gets the counter's address. The plug-in's reference to
  // the stream is given up below, so callers must not use the stream afterwards.
  __atomic_add_fetch(&m_openStreams, 1, __ATOMIC_SEQ_CST);
  auto* proxy = new FPluginStreamProxy(stream, this, &m_openStreams);
  stream->release();
  return proxy;
}

FStream* FFileSystemAdapter::openForWrite(FPath const& path, int32 mode, int32*)
{
  if (!can(kCanWrite) || !m_pluginFileSystem)
    return nullptr;
  IBStream* stream = nullptr;
  // The temporary path copy lives until the whole condition is evaluated, so it outlasts the call.
  // The mask keeps the four low mode bits: 0x12 becomes 2.
  if (m_pluginFileSystem->openForWrite(PathForPlugin(path).get(), mode & 0xF, &stream) != kResultOk ||
      !stream)
  {
    if (stream)
      stream->release();
    return nullptr;
  }
  return proxyFor(stream);
}

FStream* FFileSystemAdapter::openForRead(FPath const& path, int32 mode, int32*)
{
  if (!can(kCanRead) || !m_pluginFileSystem)
    return nullptr;
  IBStream* stream = nullptr;
  if (m_pluginFileSystem->openForRead(PathForPlugin(path).get(), mode & 0xF, &stream) != kResultOk || !stream)
  {
    if (stream)
      stream->release();
    return nullptr;
  }
  return proxyFor(stream);
}

bool FFileSystemAdapter::closeStream(FStream* stream)
{
  if (stream)
    stream->release();
  return true;
}

bool FFileSystemAdapter::removeFile(FPath const& path)
{
  return can(kCanWrite) && m_pluginFileSystem &&
         m_pluginFileSystem->removeFile(PathForPlugin(path).get()) == kResultOk;
}

bool FFileSystemAdapter::exists(FPath const& path)
{
  if (!can(kCanRead) || !m_pluginFileSystem)
    return false;
  tresult const answer = m_pluginFileSystem->exists(PathForPlugin(path).get(), 0);
  // A plug-in that doesn't implement the question counts as having the file, so copyAcross without
  // overwrite refuses such a destination.
  return answer == kResultOk || answer == kNotImplemented;
}

bool FFileSystemAdapter::rename(FPath const& path, String const& newName)
{
  if (!can(kCanWrite) || !m_pluginFileSystem)
    return false;
  String wide(newName);
  return m_pluginFileSystem->rename(PathForPlugin(path).get(), wide.text16()) == kResultOk;
}

bool FFileSystemAdapter::moveFile(FPath const& source, FPath const& destination, int32 flag)
{
  return can(kCanWrite) && m_pluginFileSystem &&
         m_pluginFileSystem->move(PathForPlugin(source).get(), PathForPlugin(destination).get(), flag) ==
             kResultOk;
}

FPath const* FFileSystemAdapter::copyFile(FPath const&, FPath const&, FCopyProgress*, int32*)
{
  // copyAcross isn't virtual and doesn't pass through here, so copies into or out of the container
  // can still be made with it.
  return nullptr;
}

bool FFileSystemAdapter::createFolder(FPath const& path)
{
  return can(kCanWrite) && m_pluginFileSystem &&
         m_pluginFileSystem->createFolder(PathForPlugin(path).get()) == kResultOk;
}

bool FFileSystemAdapter::setCurrentFolder(FPath const&)
{
  return false;
}

bool FFileSystemAdapter::getVolumeName(FPath const&, String&)
{
  return false;
}

bool FFileSystemAdapter::removeFolder(FPath const&, bool)
{
  return false;
}

bool FFileSystemAdapter::getFileTimes(FPath const&, CmTime&, CmTime&)
{
  return false;
}

int64 FFileSystemAdapter::getFileSize(FPath const& path)
{
  // A missing capability or file system gives -1, a failed query 0. With 0, copyAcross runs
  // without its indicator.
  if (!can(kCanRead) || !m_pluginFileSystem)
    return -1;
  int64 size = 0;
  if (m_pluginFileSystem->getFileSize(PathForPlugin(path).get(), &size) != kResultOk)
    return 0;
  return size;
}

int64 FFileSystemAdapter::getStreamFileSize(FStream*)
{
  return -1;
}

bool FFileSystemAdapter::isVirtual(FPath const&)
{
  return true;
}

bool FFileSystemAdapter::legalizeName(String&, char16, bool)
{
  return false;
}

FFileIterator* FFileSystemAdapter::newIterator(FPath const& folder, bool resolveAliases)
{
  if (!can(kCanIterate) || !m_pluginFileSystem)
    return nullptr;
  IVirtualFileIterator* iterator = nullptr;
  if (m_pluginFileSystem->newIterator(uint8(resolveAliases ? 1 : 0), PathForPlugin(folder).get(),
                                      &iterator) != kResultOk ||
      !iterator)
  {
    if (iterator)
      iterator->release();
    return nullptr;
  }
  auto* adapter = new FFileSysIteratorAdapter(iterator);
  iterator->release();
  return adapter;
}

int32 FFileSystemAdapter::countFiles(FPath const&, bool, bool, int64*)
{
  // The base answers 0 for a folder it can't iterate; -1 sets this refusal apart from an empty
  // folder. The total is left untouched.
  return -1;
}

void FFileSystemAdapter::shutDown()
{
  if (auto* base = QueryInterface<IPluginBase>(m_component))
  {
    // Balances the initialize call in mount. The references stay until the destructor.
    base->terminate();
    base->release();
  }
}

FFileSysIteratorAdapter::FFileSysIteratorAdapter(IVirtualFileIterator* iterator) : m_iterator(iterator)
{
  if (m_iterator)
    m_iterator->addRef();
}

FFileSysIteratorAdapter::~FFileSysIteratorAdapter()
{
  if (m_current)
    m_current->release();
  if (m_iterator)
    m_iterator->release();
}

FPath* FFileSysIteratorAdapter::fetch()
{
  if (m_current)
  {
    m_current->release();
    m_current = nullptr;
  }
  if (!m_iterator)
    return nullptr;
  // Each entry gets a new path instead of refilling the old one, so an entry that a caller kept by
  // reference doesn't change.
  auto* path = new FPath;
  // Any answer but kResultOk counts as the end, an error included, and current() then gives null.
  if (m_iterator->next(static_cast<IPath2*>(path)) != kResultOk)
  {
    path->release();
    return nullptr;
  }
  m_current = path;
  return m_current;
}

FPath* FFileSysIteratorAdapter::next()
{
  return fetch();
}

void FFileSysIteratorAdapter::reset()
{
  if (m_current)
  {
    m_current->release();
    m_current = nullptr;
  }
  if (!m_iterator)
    return;
  m_iterator->reset();
  // Fetching at once makes current() answer the first entry; a following next() goes on to the
  // second.
  fetch();
}
} // namespace Tolvarine
