/*
 * Checks how mounted volumes are listed, classified, named and measured. Two tests compare the
 * live machine with outside tools: Python's reading of the mount table, and df for the space. The
 * third points the Volumes functions at a mount table and a block device tree written into the
 * test folder, so the type rules can be checked with known input. That redirection outlasts the
 * test object, so TearDown has to take it back.
 */
#include "tests/source/framework/filesystem/FileSystemTestSupport.h"

#include "source/framework/filesystem/FNFileSystemVolumes.h"
#include "source/framework/objects/CmLinkedList.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <map>
#include <set>
#include <sys/statvfs.h>

namespace Tolvarine
{
namespace
{
class VolumesTest : public FileSystemTestFolder
{
protected:
  void TearDown() override
  {
    // Done before the base class tears down the folder, since the redirected table and device tree
    // lie in it.
    Volumes::SetMountTableForTesting(nullptr, nullptr);
    FileSystemTestFolder::TearDown();
  }

  // Returns the root paths of the volumes whose type the mask selects, in the order they were
  // collected. The list owns the path objects, so their texts are copied out before it goes.
  std::vector<std::string> Collect(uint32 mask)
  {
    CmLinkedList list;
    list.SetOwnership(CmContainer::kOwning);
    fs.collectVolumes(&list, mask);
    std::vector<std::string> roots;
    for (int32 i = 0; i < list.GetSize(); ++i)
    {
      FPath* root = static_cast<FPath*>(list.At(i));
      EXPECT_TRUE(root->isFolder());
      String text;
      root->getFullPath(text);
      roots.push_back(Narrow(text));
    }
    return roots;
  }

  // Returns the whole output as one string, or an empty one if the command could not be started.
  static std::string Run(std::string const& command)
  {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
      char chunk[512];
      while (size_t got = std::fread(chunk, 1, sizeof chunk, pipe))
        output.append(chunk, got);
      pclose(pipe);
    }
    return output;
  }
};

TEST_F(VolumesTest, CollectedVolumesAreTheMountTableAsPythonReadsIt)
{
  // The backslashes pass through three readers: eight in the source are four in the string, the
  // shell's double quotes make them two, and the regular expression takes those as one. It then
  // turns an escape such as \040 back into the character with that octal code, a space.
  std::string const listing =
      Run("/usr/bin/python3 -c \"import re\n"
          "for line in open('/proc/self/mounts'):\n"
          "  point = line.split(' ')[1]\n"
          "  print(re.sub(r'\\\\\\\\([0-7]{3})', lambda m: chr(int(m.group(1), 8)), point))\"");
  ASSERT_FALSE(listing.empty()) << "python3 could not read the mount table";
  // A multiset, because a mount point can be in the table more than once when mounts are stacked.
  std::multiset<std::string> expected;
  size_t start = 0;
  for (size_t end; (end = listing.find('\n', start)) != std::string::npos; start = end + 1)
    expected.insert(listing.substr(start, end - start));

  // The wide mask must leave hidden volumes out. An entry returned by both calls would be in the
  // union twice and break the comparison below.
  std::vector<std::string> const shown = Collect(0x7FFFFFFF);
  std::vector<std::string> const hidden = Collect(FNFileSystem::kHiddenVolumesMask);
  std::multiset<std::string> collected(shown.begin(), shown.end());
  collected.insert(hidden.begin(), hidden.end());
  EXPECT_EQ(collected, expected);
  EXPECT_NE(std::find(shown.begin(), shown.end(), "/"), shown.end());
  EXPECT_NE(std::find(hidden.begin(), hidden.end(), "/proc"), hidden.end());

  // These counts are only printed for the log, since the types found depend on the machine.
  std::map<int32, int32> seen;
  for (Volumes::MountEntry const& entry : Volumes::ReadMountTable())
    ++seen[Volumes::VolumeTypeOf(entry)];
  std::cout << "volume types seen on this machine:";
  for (auto const& [type, count] : seen)
    std::cout << " " << type << " (" << count << "x)";
  std::cout << std::endl;
}

TEST_F(VolumesTest, VolumeSpaceIsWhatDfShowsWithinOneBlock)
{
  struct statvfs info;
  ASSERT_EQ(statvfs(m_folder.c_str(), &info), 0);
  // The block size is the tolerance, as the two sides may round differently.
  uint64 const block = info.f_frsize;
  auto df = [&](uint64& available, uint64& size)
  {
    // -B1 makes df print bytes, and tail drops the heading.
    std::string const out = Run("df -B1 --output=avail,size '" + m_folder + "' | tail -1");
    return std::sscanf(out.c_str(), "%llu %llu", reinterpret_cast<unsigned long long*>(&available),
                       reinterpret_cast<unsigned long long*>(&size)) == 2;
  };
  // Other writers change the free space meanwhile: ours must lie between two readings of df.
  bool matched = false;
  for (int attempt = 0; attempt < 5 && !matched; ++attempt)
  {
    uint64 before = 0, size = 0, after = 0, size2 = 0;
    ASSERT_TRUE(df(before, size));
    uint64 free = 0, total = 0;
    // The item and its parent folder do not exist, yet the space of the volume they would lie on
    // is expected.
    ASSERT_TRUE(fs.getVolumeSpace(Path("missing/child.wav"), free, &total));
    ASSERT_TRUE(df(after, size2));
    // The values are unsigned, so the smaller is taken from the larger to keep the difference from
    // wrapping.
    EXPECT_LE(std::max(total, size) - std::min(total, size), block);
    // With readings of 1000000 and 996000 and a block of 4096, anything from 991904 to 1004096 is
    // accepted. The block is added on the left instead of subtracted on the right, which could
    // wrap below zero.
    matched = free + block >= std::min(before, after) && free <= std::max(before, after) + block;
  }
  EXPECT_TRUE(matched);

  uint64 free = 0;
  FNPath empty;
  // An empty path fails but still sets the free space to a fixed value. The total is optional and
  // may be null.
  EXPECT_FALSE(fs.getVolumeSpace(empty, free, nullptr));
  EXPECT_EQ(free, 2147483647u);
}

TEST_F(VolumesTest, TypeRulesSortAFixtureMountTable)
{
  // Parents come before their children, because mkdir makes one level only.
  for (char const* folder : {"sys", "sys/block", "sys/block/sdb", "sys/block/sdb/sdb1", "sys/block/sda",
                             "sys/block/sda/sda1", "stick", "disk"})
    ASSERT_EQ(mkdir(File(folder).c_str(), 0777), 0) << folder;
  // Only the whole disks have this flag. The partition sdb1 has none, so its type must come from
  // the disk folder above it.
  Write(File("sys/block/sdb/removable"), "1\n");
  Write(File("sys/block/sda/removable"), "0\n");
  // The type is the expected result. Neither the device nor the file system settles it alone:
  // tmpfs is hidden (0) at /run/user/0 but a hard disk (2) at /mnt/ram, and ext4 is removable (4)
  // on sdb but a hard disk on sda1.
  struct Line
  {
    std::string text;
    int32 type;
  } const lines[] = {
      {"server:/export /mnt/nfs nfs4 rw 0 0", 32},
      {"//host/share /mnt/smb cifs rw 0 0", 32},
      {"/dev/sr0 /media/cdrom iso9660 ro 0 0", 8},
      {"/dev/sr1 /media/dvd udf ro 0 0", 8},
      {"/dev/sdb1 " + File("stick") + " vfat rw 0 0", 4},
      {"/dev/sdb /media/whole ext4 rw 0 0", 4},
      {"proc /proc proc rw 0 0", 0},
      {"tmpfs /run/user/0 tmpfs rw 0 0", 0},
      {"cgroup2 /sys/fs/cgroup cgroup2 rw 0 0", 0},
      {"/dev/sda1 / ext4 rw 0 0", 2},
      {"tmpfs /mnt/ram tmpfs rw 0 0", 2},
      {"/dev/sda1 " + File("disk") + " ext4 rw 0 0", 2},
      {"/dev/sda2 /mnt/with\\040space ext4 rw 0 0", 2},
  };
  std::string table;
  for (Line const& line : lines)
    table += line.text + "\n";
  Write(File("mounts"), table);
  Volumes::SetMountTableForTesting(File("mounts").c_str(), File("sys/block").c_str());

  std::vector<Volumes::MountEntry> const entries = Volumes::ReadMountTable();
  // Must stop the test on a mismatch, because the loop uses the same index for both lists.
  ASSERT_EQ(entries.size(), std::size(lines));
  for (size_t i = 0; i < entries.size(); ++i)
    EXPECT_EQ(Volumes::VolumeTypeOf(entries[i]), lines[i].type) << lines[i].text;
  EXPECT_EQ(entries.back().mountPoint, "/mnt/with space");
  // The name is the last part of the mount point. The root has no such part and is named by its
  // slash, as entry 9 shows.
  EXPECT_EQ(Narrow(Volumes::VolumeName(entries.back())), "with space");
  EXPECT_EQ(Narrow(Volumes::VolumeName(entries[9])), "/");

  EXPECT_EQ(Collect(FNFileSystem::kHiddenVolumesMask),
            (std::vector<std::string>{"/proc", "/run/user/0", "/sys/fs/cgroup"}));
  EXPECT_EQ(Collect(FNFileSystem::kRemovableDrive),
            (std::vector<std::string>{File("stick"), "/media/whole"}));
  // Type bits can be combined in one mask, and the volumes keep the order of the table.
  EXPECT_EQ(Collect(FNFileSystem::kNetworkDrive | FNFileSystem::kCompactDisc),
            (std::vector<std::string>{"/mnt/nfs", "/mnt/smb", "/media/cdrom", "/media/dvd"}));

  // The volume of an item is its nearest mount point, for a missing item through its parent.
  EXPECT_EQ(fs.getVolumeType(Path("stick/take.wav")), FNFileSystem::kRemovableDrive);
  String name;
  // Neither the folder missing nor the file exists, so the search has to climb two levels to reach
  // stick.
  EXPECT_TRUE(fs.getVolumeName(Path("stick/missing/take.wav"), name));
  EXPECT_EQ(Narrow(name), "stick");
  FPath* root = fs.getVolumeRoot(Path("disk/a/b.wav"));
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(FullText(static_cast<FNPath*>(root)), File("disk"));
  // The returned root belongs to the caller.
  root->release();
  // No fixture mount but / covers this path, so it gets the type of the sda1 line.
  EXPECT_EQ(fs.getVolumeType(Path("other.wav")), FNFileSystem::kHardDisk);

  EXPECT_EQ(Narrow(String(fs.getVolumeTypeName(FNFileSystem::kHardDisk))), "Harddisk");
  EXPECT_EQ(Narrow(String(fs.getVolumeTypeName(FNFileSystem::kRemovableDrive))), "Removable Drive");
  EXPECT_EQ(Narrow(String(fs.getVolumeTypeName(FNFileSystem::kCompactDisc))), "Compact Disc");
  EXPECT_EQ(Narrow(String(fs.getVolumeTypeName(FNFileSystem::kNetworkDrive))), "Network Drive");
  // Hidden and archive volumes have no display name; callers must expect null.
  EXPECT_EQ(fs.getVolumeTypeName(FNFileSystem::kHiddenVolume), nullptr);
  EXPECT_EQ(fs.getVolumeTypeName(FNFileSystem::kArchiveVolume), nullptr);
}
} // namespace
} // namespace Tolvarine
