/*
 * Sorts mounted file systems into volume types and finds the one that holds a native path.
 * FindVolume resolves the path to its nearest existing folder and matches that folder against the
 * entries of ReadMountTable. VolumeTypeOf judges one entry by its file system type, then by its
 * mount point, and last by the removable flag of its block device. Two shared strings say where
 * the mount table and the block folder are read from.
 */
#include "source/framework/filesystem/FNFileSystemVolumes.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <mntent.h>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <sys/statvfs.h>

namespace Tolvarine
{
namespace Volumes
{
namespace
{
// Guards the two strings below, where empty means the system's own place. Their readers return
// copies, so the lock is not held while files are read.
std::mutex g_tableLock;
std::string g_mountTable;
std::string g_sysBlock;

std::string MountTableFile()
{
  std::lock_guard<std::mutex> lock(g_tableLock);
  return g_mountTable.empty() ? std::string("/proc/self/mounts") : g_mountTable;
}

std::string SysBlockFolder()
{
  std::lock_guard<std::mutex> lock(g_tableLock);
  return g_sysBlock.empty() ? std::string("/sys/block") : g_sysBlock;
}

// Matches whole path elements: "/media/usb" holds "/media/usb/a" but not "/media/usb2", because a
// slash or the end must follow the folder's text.
bool Under(std::string const& path, std::string const& folder)
{
  // The root already ends in its slash; in "/home" the character after it is 'h', which the
  // general test would refuse.
  if (folder == "/")
    return !path.empty() && path[0] == '/';
  return path.compare(0, folder.size(), folder) == 0 &&
         (path.size() == folder.size() || path[folder.size()] == '/');
}

bool ReadsOne(std::string const& file)
{
  // A file that does not open counts as "not removable". The "e" keeps the handle from being
  // inherited by a program started through exec.
  FILE* const handle = std::fopen(file.c_str(), "re");
  if (!handle)
    return false;
  int const c = std::fgetc(handle);
  std::fclose(handle);
  return c == '1';
}

// The block device behind "/dev/NAME" has removable media: its own entry in the block folder or the
// disk whose folder holds it as a partition.
bool IsRemovableDevice(std::string const& device)
{
  if (device.compare(0, 5, "/dev/") != 0)
    return false;
  std::string name = device.substr(5);
  std::string const sys = SysBlockFolder();
  // With a test's block folder the name is taken from the text alone, so the device need not exist
  // on the machine.
  if (sys == "/sys/block")
  {
    // Links such as /dev/disk/by-uuid/... name the real device.
    char real[PATH_MAX];
    if (realpath(device.c_str(), real) && std::strncmp(real, "/dev/", 5) == 0)
      name = real + 5;
  }
  // The name becomes one path element below, so a device still named with a subfolder, such as
  // "mapper/x", is refused.
  if (name.empty() || name.find('/') != std::string::npos)
    return false;
  struct stat info;
  if (stat((sys + "/" + name).c_str(), &info) == 0)
    return ReadsOne(sys + "/" + name + "/removable");
  // A partition: the disk's name is the longest prefix whose folder holds it.
  for (size_t length = name.size() - 1; length > 0; --length)
  {
    std::string const disk = name.substr(0, length);
    if (stat((sys + "/" + disk + "/" + name).c_str(), &info) == 0)
      return ReadsOne(sys + "/" + disk + "/removable");
  }
  return false;
}

// The nearest existing folder of the text, links resolved.
std::string ExistingFolderOf(char const* native)
{
  std::string text(native ? native : "");
  while (!text.empty())
  {
    char real[PATH_MAX];
    if (realpath(text.c_str(), real))
      return real;
    size_t const slash = text.rfind('/');
    if (slash == std::string::npos)
      return std::string();
    // Drops the last element and tries again: "/home/new/file" becomes "/home/new", then "/home".
    // Relative text ends with an empty result once no slash is left.
    text = slash == 0 ? std::string("/") : text.substr(0, slash);
  }
  return std::string();
}
} // namespace

void SetMountTableForTesting(char const* mountTable, char const* sysBlockFolder)
{
  std::lock_guard<std::mutex> lock(g_tableLock);
  g_mountTable = mountTable ? mountTable : "";
  g_sysBlock = sysBlockFolder ? sysBlockFolder : "";
}

std::vector<MountEntry> ReadMountTable()
{
  std::vector<MountEntry> entries;
  FILE* const table = setmntent(MountTableFile().c_str(), "re");
  if (!table)
    return entries;
  mntent entry;
  // The strings of the entry point into this buffer, which the next line of the table overwrites,
  // so each entry is copied at once.
  char buffer[4096];
  while (getmntent_r(table, &entry, buffer, sizeof buffer))
    entries.push_back({entry.mnt_fsname ? entry.mnt_fsname : "", entry.mnt_dir ? entry.mnt_dir : "",
                       entry.mnt_type ? entry.mnt_type : ""});
  endmntent(table);
  return entries;
}

// The order of the tests decides: an iso9660 disc mounted under "/run/media" is 8 whatever its
// device says. A tmpfs on "/run/user/1000" is hidden, while one on "/tmp" passes every test and
// ends as 2.
int32 VolumeTypeOf(MountEntry const& entry)
{
  static std::set<std::string> const network = {"nfs", "nfs4", "cifs", "smb3", "sshfs", "fuse.sshfs"};
  static std::set<std::string> const discs = {"iso9660", "udf"};
  static std::set<std::string> const pseudo = {
      "proc",        "sysfs",    "devtmpfs",   "devpts",    "securityfs", "debugfs", "tracefs",
      "pstore",      "bpf",      "mqueue",     "hugetlbfs", "configfs",   "fusectl", "binfmt_misc",
      "autofs",      "efivarfs", "rpc_pipefs", "nsfs",      "selinuxfs",  "ramfs",   "fuse.gvfsd-fuse",
      "fuse.portal", "nfsd"};
  if (network.count(entry.type))
    return 32;
  if (discs.count(entry.type))
    return 8;
  // The prefix covers both "cgroup" and "cgroup2".
  if (pseudo.count(entry.type) || entry.type.compare(0, 6, "cgroup") == 0)
    return 0;
  if (entry.type == "tmpfs" && Under(entry.mountPoint, "/run"))
    return 0;
  // What the kernel shows under its own folders is no volume a user keeps files on.
  if (Under(entry.mountPoint, "/proc") || Under(entry.mountPoint, "/sys") || Under(entry.mountPoint, "/dev"))
    return 0;
  if (IsRemovableDevice(entry.device))
    return 4;
  return 2;
}

bool FindVolume(char const* native, MountEntry& volume)
{
  std::string const folder = ExistingFolderOf(native);
  if (folder.empty())
    return false;
  bool found = false;
  for (MountEntry const& entry : ReadMountTable())
  {
    if (!Under(folder, entry.mountPoint))
      continue;
    // The longest mount point wins: for "/home/a", "/home" replaces "/". Equal lengths mean the
    // same mount point, and the later entry is the one mounted on top.
    if (!found || entry.mountPoint.size() >= volume.mountPoint.size())
    {
      volume = entry;
      found = true;
    }
  }
  return found;
}

String VolumeName(MountEntry const& volume)
{
  std::string name = volume.mountPoint;
  if (name != "/")
  {
    // "/media/usb/" loses its trailing slash first; otherwise the text after the last slash would
    // be empty instead of "usb".
    while (name.size() > 1 && name.back() == '/')
      name.pop_back();
    size_t const slash = name.rfind('/');
    if (slash != std::string::npos)
      name = name.substr(slash + 1);
  }
  String text(name.c_str());
  text.toWideString(kCP_Utf8);
  return text;
}

bool VolumeSpace(char const* native, uint64& free, uint64& total)
{
  // A path that does not exist yet is answered for its nearest existing parent, so the space for a
  // new file can be asked beforehand.
  std::string const folder = ExistingFolderOf(native);
  struct statvfs info;
  if (folder.empty() || statvfs(folder.c_str(), &info) != 0)
    return false;
  // f_bavail leaves out blocks reserved for privileged users, so free can be less than total minus
  // used. Both factors are widened before multiplying, which keeps large volumes from overflowing
  // a narrower type.
  free = uint64(info.f_bavail) * uint64(info.f_frsize);
  total = uint64(info.f_blocks) * uint64(info.f_frsize);
  return true;
}
} // namespace Volumes
} // namespace Tolvarine
