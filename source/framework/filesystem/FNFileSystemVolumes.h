// The volumes of the native file system: the mount table (/proc/self/mounts unless a test names
// another table), the type rules that sort its lines into hidden, hard-disk, removable, disc and
// network volumes, and the volume that holds a native path. Each call reads the table anew; any
// thread.
#pragma once

#include "platform/tolvarine/SdkString.h"

#include <string>
#include <vector>

namespace Tolvarine
{
namespace Volumes
{
struct MountEntry
{
  std::string device;
  std::string mountPoint;
  std::string type;
};

// The lines of the table in their order, its octal escapes ("\040") decoded; empty when it cannot be
// read.
std::vector<MountEntry> ReadMountTable();
// The table and the /sys/block folder the rules read; null restores the system's own.
void SetMountTableForTesting(char const* mountTable, char const* sysBlockFolder);

// 0 hidden (pseudo file systems, tmpfs under /run), 2 hard disk, 4 removable drive, 8 disc, 32 network.
int32 VolumeTypeOf(MountEntry const& entry);
// The entry whose mount point holds the item (its nearest existing parent when it does not exist),
// the last of equal mount points; false when none does.
bool FindVolume(char const* native, MountEntry& volume);
// The mount point's last element, "/" for the root.
String VolumeName(MountEntry const& volume);
// statvfs of the mount point.
bool VolumeSpace(char const* native, uint64& free, uint64& total);
} // namespace Volumes
} // namespace Tolvarine
