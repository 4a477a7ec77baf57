// A "VirtualFileSystem" component for the tests: a read-only container of name/size/bytes records
// ("TVFS", a 32-bit count, then per record a 16-bit name length, the name, a 32-bit size and the
// bytes; little-endian). Names are inner paths such as "/Presets/a.txt"; a folder is known by the
// records below it. The counters show how often the framework mounted and terminated it.
#pragma once

#include "source/framework/files/FMemoryStream.h"
#include "source/framework/filesystem/FFileSystemAdapter.h"
#include "source/framework/modules/FComponentRegistry.h"

#include "tests/source/framework/NarrowText.h"

#include <atomic>
#include <map>
#include <string>
#include <vector>

namespace Tolvarine
{
namespace TestVfs
{
// The file type the component serves: extension "tvfs".
inline FFileType& ContainerType()
{
  // A single object for the process: Install registers its address and getFileType reads its
  // macType.
  static FFileType type(u"Test Container", u"TVFS", u"tvfs", u"tvfs", nullptr, nullptr);
  return type;
}

// Shared by all components in the process. Nothing here sets the counts back, so they add up from
// one test to the next unless a test resets them.
struct Counters
{
  int created = 0;
  int initialized = 0;
  int terminated = 0;
  int fileSystems = 0;
  // What the component answers to "CanWrite".
  tresult canWrite = kResultFalse;
};
inline Counters& counters()
{
  static Counters c;
  return c;
}

// Writes the layout that createFileSystem reads back. One record "/a" holding "hi" takes 18 bytes:
// 4 for the tag, 4 for the count, 2 for the name length, 2 for the name, 4 for the size and 2 for
// the content.
inline std::string MakeContainer(std::vector<std::pair<std::string, std::string>> const& records)
{
  std::string bytes = "TVFS";
  // Appends the low count bytes of value, lowest first. With two bytes for the name length, a name
  // must be shorter than 65536 bytes.
  auto put = [&bytes](uint32 value, int count)
  {
    for (int i = 0; i < count; ++i)
      bytes.push_back(char((value >> (8 * i)) & 0xFF));
  };
  put(uint32(records.size()), 4);
  for (auto const& record : records)
  {
    put(uint32(record.first.size()), 2);
    bytes += record.first;
    put(uint32(record.second.size()), 4);
    bytes += record.second;
  }
  return bytes;
}

// A counted object answering one interface besides FUnknown.
template<class I> class Counted : public I
{
public:
  // Must be virtual, because release deletes the object through this base.
  virtual ~Counted() = default;
  tresult queryInterface(TUID const iid, void** object) override
  {
    if (FUnknown::iid.Equals(iid) || I::iid.Equals(iid))
    {
      // The caller receives a reference of its own and has to release it.
      addRef();
      *object = this;
      return kResultOk;
    }
    *object = nullptr;
    return kNoInterface;
  }
  uint32 addRef() override { return ++m_count; }
  uint32 release() override
  {
    // The new count is kept in a local because the member is gone after the delete. The atomic
    // decrement lets just one caller see zero.
    uint32 const left = --m_count;
    if (left == 0)
      delete this;
    return left;
  }

private:
  // Starts at one: whoever creates the object holds the first reference, so objects made here are
  // handed out without another addRef.
  std::atomic<uint32> m_count{1};
};

// The inner path the plug-in is given: a whole "vfs" URL (the item after its last "//") or a path.
inline std::string InnerText(IPath* path)
{
  char16 buffer[kPathBufferLength];
  if (!path || path->getFullPathText(buffer) != kResultOk)
    return {};
  std::string text = Narrow(buffer);
  // Searching backwards from position 0 can match only at the start, so this tests for the prefix.
  if (text.rfind("vfs:", 0) == 0)
  {
    size_t const last = text.rfind("//");
    text = last == std::string::npos ? std::string() : text.substr(last + 1);
  }
  // Record names have no slash at the end, so /Presets/ has to become /Presets to be compared with
  // them.
  while (text.size() > 1 && text.back() == '/')
    text.pop_back();
  return text;
}

class Iterator : public Counted<IVirtualFileIterator>
{
public:
  struct Item
  {
    std::string path;
    int32 kind;
  };
  explicit Iterator(std::vector<Item> items) : m_items(std::move(items)) {}
  // Overwrites the path object the caller supplies. After the last item it keeps answering
  // kResultFalse until reset.
  tresult next(IPath* path) override
  {
    if (m_index >= m_items.size())
      return kResultFalse;
    Item const& item = m_items[m_index++];
    // Widens one char at a time, which suits ASCII names only.
    std::u16string const wide(item.path.begin(), item.path.end());
    return path->setFullPathText(wide.c_str(), item.kind);
  }
  tresult reset() override
  {
    m_index = 0;
    return kResultOk;
  }

private:
  std::vector<Item> m_items;
  size_t m_index = 0;
};

class FileSystem : public Counted<IVirtualFileSystem>
{
public:
  explicit FileSystem(std::map<std::string, std::string> records) : m_records(std::move(records)) {}

  tresult openForRead(IPath* path, int32, IBStream** stream) override
  {
    auto const found = m_records.find(InnerText(path));
    if (found == m_records.end())
      return kResultFalse;
    // Each opening gets its own stream with a copy of the record, so readers do not share a
    // position. The first reference passes to the caller.
    auto* memory = new FMemoryStream;
    memory->writeRaw(found->second.data(), int64(found->second.size()));
    memory->rewind();
    *stream = memory;
    return kResultOk;
  }
  tresult exists(IPath* path, int32) override
  {
    std::string const text = InnerText(path);
    if (m_records.count(text))
      return kResultOk;
    // A folder gets an answer of its own, different from both a file that exists and a path that
    // is missing.
    return isFolder(text) ? kNotImplemented : kResultFalse;
  }
  tresult getFileSize(IPath* path, int64* size) override
  {
    auto const found = m_records.find(InnerText(path));
    if (found == m_records.end())
      return kResultFalse;
    *size = int64(found->second.size());
    return kResultOk;
  }
  tresult newIterator(uint8, IPath* path, IVirtualFileIterator** iterator) override
  {
    std::string folder = InnerText(path);
    if (folder != "/" && !isFolder(folder))
      return kResultFalse;
    if (folder.back() != '/')
      folder += '/';
    std::vector<Iterator::Item> items;
    // The map is sorted, so records under the same folder follow one another, and remembering the
    // last folder is enough to list it once. From the root, /Presets/a.txt, /Presets/b.txt and
    // /c.txt give the folder /Presets and the file /c.txt.
    std::string lastFolder;
    for (auto const& record : m_records)
    {
      if (record.first.compare(0, folder.size(), folder) != 0)
        continue;
      std::string const rest = record.first.substr(folder.size());
      size_t const slash = rest.find('/');
      if (slash == std::string::npos)
        items.push_back({record.first, FPath::kFile});
      else if (rest.substr(0, slash) != lastFolder)
      {
        lastFolder = rest.substr(0, slash);
        items.push_back({folder + lastFolder, FPath::kFolder});
      }
    }
    *iterator = new Iterator(std::move(items));
    return kResultOk;
  }
  // The container is read-only, so this and the following calls that would change it just refuse,
  // whatever counters().canWrite says.
  tresult openForWrite(IPath*, int32, IBStream**) override { return kResultFalse; }
  tresult removeFile(IPath*) override { return kResultFalse; }
  tresult rename(IPath*, char16 const*) override { return kResultFalse; }
  tresult move(IPath*, IPath*, int32) override { return kResultFalse; }
  tresult createFolder(IPath*) override { return kResultFalse; }

private:
  bool isFolder(std::string const& text) const
  {
    // With the slash at its end, a record /Presets2/a.txt does not make /Presets a folder.
    std::string const prefix = text + "/";
    for (auto const& record : m_records)
      if (record.first.compare(0, prefix.size(), prefix) == 0)
        return true;
    return false;
  }

  std::map<std::string, std::string> m_records;
};

class Component : public Counted<IVirtualFileSystemComponent>
{
public:
  Component() { ++counters().created; }
  // Adds IPluginBase to what the base class answers, which is only FUnknown and the component
  // interface.
  tresult queryInterface(TUID const iid, void** object) override
  {
    if (IPluginBase::iid.Equals(iid))
    {
      addRef();
      *object = static_cast<IPluginBase*>(this);
      return kResultOk;
    }
    return Counted<IVirtualFileSystemComponent>::queryInterface(iid, object);
  }
  tresult initialize(FUnknown* context) override
  {
    // Counted before the context is checked, so a call refused for a null context counts as well.
    ++counters().initialized;
    return context ? kResultOk : kInvalidArgument;
  }
  tresult terminate() override
  {
    ++counters().terminated;
    return kResultOk;
  }
  tresult getFileType(FileTypeRecord* record) override
  {
    FileTypeRecord filled;
    filled.macType = int32(ContainerType().macType);
    std::string const dos = "tvfs";
    // Copies the four letters without a terminator; the rest of the record is as its constructor
    // left it, apart from macType.
    std::copy(dos.begin(), dos.end(), filled.dosType);
    *record = filled;
    return kResultOk;
  }
  // A null name is treated as an unknown capability. Writing is answered from the shared counters,
  // so a test can change the reply while it runs.
  tresult testCapability(char8 const* name) override
  {
    std::string const capability(name ? name : "");
    if (capability == "CanWrite")
      return counters().canWrite;
    return capability == "CanRead" || capability == "CanIterate" ? kResultOk : kResultFalse;
  }
  tresult createFileSystem(IBStream* container, IVirtualFileSystem** fileSystem) override
  {
    std::string bytes;
    char chunk[4096];
    int32 got = 0;
    // The caller may have left the stream anywhere, and the tag must be read from the first byte.
    container->seek(0, IBStream::kIBSeekSet, nullptr);
    while (container->read(chunk, int32(sizeof chunk), &got) == kResultOk && got > 0)
      bytes.append(chunk, size_t(got));
    std::map<std::string, std::string> records;
    // Eight bytes are the tag and the record count, the least a container can have.
    if (bytes.compare(0, 4, "TVFS") != 0 || bytes.size() < 8)
      return kResultFalse;
    size_t at = 4;
    auto take = [&bytes, &at](int count, uint32& value)
    {
      // Reads nothing and leaves the position alone when too few bytes remain, so a cut-off
      // container is refused instead of read past its end.
      if (at + size_t(count) > bytes.size())
        return false;
      value = 0;
      // The cast to uint8 keeps a byte above 0x7F from being sign-extended into the higher bits.
      // The bytes 02 01 give 0x0102, or 258.
      for (int i = 0; i < count; ++i)
        value |= uint32(uint8(bytes[at + size_t(i)])) << (8 * i);
      at += size_t(count);
      return true;
    };
    uint32 count = 0;
    // The result can be ignored because the length was checked above.
    take(4, count);
    for (uint32 i = 0; i < count; ++i)
    {
      uint32 nameLength = 0;
      uint32 size = 0;
      if (!take(2, nameLength) || at + nameLength > bytes.size())
        return kResultFalse;
      std::string const name = bytes.substr(at, nameLength);
      at += nameLength;
      if (!take(4, size) || at + size > bytes.size())
        return kResultFalse;
      // If a name occurs twice, the later record replaces the earlier one.
      records[name] = bytes.substr(at, size);
      at += size;
    }
    // Reached only when every record was read whole, so a refused container is not counted.
    ++counters().fileSystems;
    *fileSystem = new FileSystem(std::move(records));
    return kResultOk;
  }
};

// The new component already carries one reference, which goes to the caller.
inline FUnknown* CreateComponent(void*, FComponentDescription*, void*)
{
  return static_cast<IPluginBase*>(new Component);
}

// Registers the type and the component once for the process.
inline void Install()
{
  // A static local is initialized once even if several threads arrive together, so repeated calls
  // from different tests register nothing twice.
  static bool const installed = []
  {
    RegisterFileType(&ContainerType());
    FUID const id(0x7E570000, 0x0000F5F5, 0x1, 0x2);
    FComponentRegistry::Instance()->addDescription(
        new FComponentDescription(kVirtualFileSystemCategory, "Test Container", &CreateComponent, 1, &id));
    return true;
  }();
  (void)installed;
}
} // namespace TestVfs
} // namespace Tolvarine
