// A file system in memory for the tests of what every file system shares: files by full path, folders
// known by the files below them or made explicitly. A written file appears when its stream is closed;
// writes may be cut short after a number of bytes and opening for writing (mode 15) may be refused.
#pragma once

#include "source/framework/files/FMemoryStream.h"
#include "source/framework/filesystem/FFileSystem.h"

#include "tests/source/framework/NarrowText.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace Tolvarine
{
namespace MemoryFs
{
// Refuses every byte beyond a limit, as a full disk does.
class LimitedStream : public FMemoryStream
{
public:
  // A negative limit means no limit.
  explicit LimitedStream(int64 limit) : m_limit(limit) {}
  int64 writeRaw(void const* buffer, int64 size) override
  {
    // The limit applies to the position and not to the sum of bytes written. With a limit of 10 at
    // position 8, a write of 5 bytes is cut to 2 and returns 2; the next one returns 0.
    if (m_limit >= 0 && tell() + size > m_limit)
      size = m_limit - tell();
    return size <= 0 ? 0 : FMemoryStream::writeRaw(buffer, size);
  }

private:
  int64 m_limit;
};

// Takes over one reference to each entry and releases it at the end, so a caller must not release
// what next or current returns.
class Iterator : public FFileIterator
{
public:
  explicit Iterator(std::vector<FPath*> entries) : m_entries(std::move(entries)) {}
  ~Iterator() override
  {
    for (FPath* entry : m_entries)
      entry->release();
  }
  FPath* current() override
  {
    // m_index is one past the current entry, so there is none before the first next. After the end
    // it stays at the last entry.
    return m_index > 0 && m_index <= m_entries.size() ? m_entries[m_index - 1] : nullptr;
  }
  FPath* next() override { return m_index < m_entries.size() ? m_entries[m_index++] : nullptr; }
  void reset() override { m_index = 0; }

private:
  std::vector<FPath*> m_entries;
  size_t m_index = 0;
};

class FileSystem : public FFileSystem
{
public:
  FileSystem* Clone() const override { return new FileSystem(*this); }

  // Trailing slashes are cut so that a folder path and a plain path to the same item share one
  // key; the root keeps its single slash.
  static std::string Key(FPath const& path)
  {
    String full;
    path.getFullPath(full);
    std::string text = Narrow(full);
    while (text.size() > 1 && text.back() == '/')
      text.pop_back();
    return text;
  }

  FStream* openForRead(FPath const& path, int32 mode, int32*) override
  {
    // Noted before any refusal, so a refused attempt is recorded too.
    modesAsked.push_back(mode);
    if (mode == kOpenForReadWrite && refuseWriting)
      return nullptr;
    auto const found = files.find(Key(path));
    if (found == files.end())
      return nullptr;
    // The stream holds a copy of the bytes. It is not entered in pending, so anything written to
    // it is dropped on closing.
    auto* stream = new FMemoryStream;
    stream->writeRaw(found->second.data(), int64(found->second.size()));
    // Filling the stream left its position at the end.
    stream->rewind();
    return stream;
  }
  FStream* openForWrite(FPath const& path, int32, int32*) override
  {
    auto* stream = new LimitedStream(writeLimit);
    pending[stream] = Key(path);
    // An existing file keeps its old bytes until the stream is closed.
    files[Key(path)]; // the file is there from its opening, as on a disk
    return stream;
  }
  bool closeStream(FStream* stream) override
  {
    auto const found = pending.find(stream);
    if (found != pending.end())
    {
      // The cast holds because openForWrite alone fills pending, always with a LimitedStream.
      auto* memory = static_cast<FMemoryStream*>(stream);
      // data may be null when nothing was written, and assign must not be given a null pointer.
      files[found->second].assign(memory->data() ? memory->data() : "", size_t(memory->size()));
      pending.erase(found);
    }
    // Released last, since the bytes are read from the stream just above.
    stream->release();
    return true;
  }
  bool removeFile(FPath const& path) override { return files.erase(Key(path)) == 1; }
  bool exists(FPath const& path) override { return files.count(Key(path)) || isFolder(Key(path)); }
  int64 getFileSize(FPath const& path) override
  {
    auto const found = files.find(Key(path));
    return found == files.end() ? 0 : int64(found->second.size());
  }
  // False if the folder was already made explicitly. Parents need not exist.
  bool createFolder(FPath const& path) override { return folders.insert(Key(path)).second; }
  FFileIterator* newIterator(FPath const& folder, bool) override
  {
    std::string const key = Key(folder);
    if (!isFolder(key))
      return nullptr;
    // The root already ends in a slash; adding another would match nothing.
    std::string const prefix = key == "/" ? key : key + "/";
    std::set<std::string> children;
    std::vector<FPath*> entries;
    auto visit = [&](std::string const& item, bool isFile)
    {
      if (item.compare(0, prefix.size(), prefix) != 0 || item.size() == prefix.size())
        return;
      std::string const rest = item.substr(prefix.size());
      size_t const slash = rest.find('/');
      std::string const child = prefix + rest.substr(0, slash);
      bool const file = isFile && slash == std::string::npos;
      // Many items can share one child, so only the first of them adds an entry.
      if (children.insert(child).second)
        entries.push_back(new FPath(String(child.c_str()), file ? FPath::kFile : FPath::kFolder));
    };
    for (auto const& file : files)
      visit(file.first, true);
    for (auto const& made : folders)
      visit(made, false);
    return new Iterator(std::move(entries));
  }

  bool isFolder(std::string const& key) const
  {
    if (key == "/" || folders.count(key))
      return true;
    // The slash keeps /ab/x from making /a a folder.
    std::string const prefix = key + "/";
    for (auto const& file : files)
      if (file.first.compare(0, prefix.size(), prefix) == 0)
        return true;
    for (auto const& made : folders)
      if (made.compare(0, prefix.size(), prefix) == 0)
        return true;
    return false;
  }

  std::map<std::string, std::string> files;
  std::set<std::string> folders;
  // The key each stream opened for writing is stored under when closeStream gets it.
  std::map<FStream*, std::string> pending;
  std::vector<int32> modesAsked;
  // Read when a file is opened, so a change does not affect streams already open.
  int64 writeLimit = -1;
  bool refuseWriting = false;
};
} // namespace MemoryFs
} // namespace Tolvarine
