#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// Points ALSA at a configuration of the test's own, in a folder removed when the test program ends
// (each test runs in its own process: a folder left per process piles up in /tmp).
inline std::string InstallAlsaTestConfig(char const* folderTemplate, char const* text)
{
  static std::string folder;
  std::string name = folderTemplate;
  folder = mkdtemp(name.data());
  std::string const path = folder + "/alsa.conf";
  std::ofstream(path) << text;
  setenv("ALSA_CONFIG_PATH", path.c_str(), 1);
  std::atexit(
      []
      {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
      });
  return path;
}
