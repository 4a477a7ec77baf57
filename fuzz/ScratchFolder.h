// A folder of the fuzzing process for the files a target must read from disk, removed when the
// process exits, so that long campaigns and CI replays leave nothing behind.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <stdlib.h>

inline std::vector<std::string>& ScratchFolders()
{
  static std::vector<std::string> folders;
  return folders;
}

inline std::string MakeScratchFolder(char const* prefix)
{
  char const* const base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + "-XXXXXX";
  if (!mkdtemp(pattern.data()))
    std::abort();
  if (ScratchFolders().empty())
    std::atexit(
        []
        {
          std::error_code ignored;
          for (std::string const& folder : ScratchFolders())
            std::filesystem::remove_all(folder, ignored);
        });
  ScratchFolders().push_back(pattern);
  return pattern;
}
