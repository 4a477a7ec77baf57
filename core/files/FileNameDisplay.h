// Names of the dynamic libraries that the application loads at run time, built from their plain
// names (the display members of TFileName are declared with it). Stateless; any thread.
#pragma once

#include "core/files/TFileName.h"
#include "core/text/TString.h"

#pragma GCC visibility push(default)

enum BDebugVersion : int
{
  BReleaseVersion = 0,
  BDebugVersionYes = 1
};

enum BPrependLibFolder : int
{
  BNoLibFolder = 0,
  BWithLibFolder = 1
};

// "System/" followed by the name: a library in the application's library folder.
TString<char> SystemLibraryRelPath(char const* name);
// The platform's file name of a library: a "dll", "dylib" or "so" extension replaced by "so", "_d"
// before it for a debug build, "lib64/" in front when asked.
TFileName OsLibraryFileName(char const* name, BDebugVersion debug, BPrependLibFolder prependLibFolder);
// "*.so" as a search pattern, else "so".
TString<char> OsLibraryExtA(bool asPattern);
TString<char16_t> OsLibraryExt(bool asPattern);
// The folder of installed applications; the argument has no effect.
TFileName GetProgramFilesPath(bool);

#pragma GCC visibility pop
