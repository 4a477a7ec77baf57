// The native file-system tests' own folder, files written and read by plain POSIX calls, and a
// listener that records the change notices the messenger delivers.
#pragma once

#include "source/framework/attributes/FMessenger.h"
#include "source/framework/filesystem/FNFileSystem.h"

#include "tests/source/framework/NarrowText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace Tolvarine
{
// Holds the paths as text, so a test can compare them after the dispatch without keeping pointers
// from the notice.
struct RecordedChange
{
  int32 kind;
  std::string path;
  std::string other;
  std::string primary;
};

// A null path becomes empty text, which is how a test sees that a notice has no other path.
inline std::string FullText(FNPath const* path)
{
  if (!path)
    return std::string();
  String text;
  path->getFullPath(text);
  return Narrow(text);
}

class ChangeRecorder : public FileChangeListener
{
public:
  void changed(FileSysChange* change) override
  {
    // Recorded before the callback runs, so changes delivered from inside the callback are listed
    // after the one that caused them.
    changes.push_back(
        {change->kind, FullText(change->path), FullText(change->otherPath), FullText(change->primaryPath)});
    if (onChange)
      onChange(change);
  }

  std::vector<RecordedChange> changes;
  std::function<void(FileSysChange*)> onChange;
};

class FileSystemTestFolder : public ::testing::Test
{
protected:
  void SetUp() override
  {
    char folder[] = "/tmp/varnelo-nfs-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    m_folder = folder;
    // Notices of earlier tests go nowhere.
    if (gMessenger)
      gMessenger->DeliverPendingMessages();
  }
  void TearDown() override
  {
    // Removed before the last delivery, so leftover notices do not reach a recorder that is about
    // to be destroyed.
    FNFileSystem::instance()->removeChangeListener(&recorder);
    if (gMessenger)
      gMessenger->DeliverPendingMessages();
    // A folder whose write permission a test took away cannot be emptied, so the permissions are
    // given back first.
    std::system(("chmod -R u+rwx '" + m_folder + "' 2>/dev/null; rm -rf '" + m_folder + "'").c_str());
  }

  std::string File(std::string const& name) const { return m_folder + "/" + name; }
  FNPath Path(std::string const& name, int16 kind = FPath::kFile) const
  {
    FNPath path(kind);
    path.setNativePath(File(name).c_str());
    return path;
  }
  static void Write(std::string const& file, std::string const& bytes)
  {
    std::ofstream(file, std::ios::binary) << bytes;
  }
  static std::string Read(std::string const& file)
  {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  static bool Entry(std::string const& file)
  {
    // lstat does not follow links, so a symbolic link counts as an entry even when its target is
    // gone.
    struct stat info;
    return lstat(file.c_str(), &info) == 0;
  }
  static bool Same(std::string const& a, std::string const& b)
  {
    // cmp -s exits with 0 only for equal bytes, so a missing file also gives false.
    return std::system(("cmp -s '" + a + "' '" + b + "'").c_str()) == 0;
  }
  // Delivers what was posted, into the recorder.
  void Deliver()
  {
    ASSERT_NE(gMessenger, nullptr);
    gMessenger->DeliverPendingMessages();
  }
  void Listen() { FNFileSystem::instance()->addChangeListener(&recorder); }

  // The instance is shared by all tests, while the recorder and folder are new for each one.
  FNFileSystem& fs = *FNFileSystem::instance();
  ChangeRecorder recorder;
  std::string m_folder;
};
} // namespace Tolvarine
