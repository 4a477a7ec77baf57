// The test modules' trace: each call they receive is appended as one line to the file that
// VARNELO_TEST_PLUGIN_LOG names (nothing without it), with the monotonic clock in milliseconds, so a
// test sees what a module was asked and when.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <ctime>

inline void TestPluginLog(char const* module, char const* call)
{
  char const* path = std::getenv("VARNELO_TEST_PLUGIN_LOG");
  if (!path || !*path)
    return;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  long long const ms = static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
  if (FILE* file = std::fopen(path, "a"))
  {
    std::fprintf(file, "%s %s %lld\n", module, call, ms);
    std::fclose(file);
  }
}

#define TEST_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))
