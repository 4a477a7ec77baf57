// The folder the test executable's start gave every setting: the program's settings root where the
// executable starts the settings as the program does, none elsewhere. A test that points a setting
// at a folder of its own puts it back there.
#pragma once

#include "core/files/TFileName.h"

inline TFileName& StartUpSettingsFolder()
{
  static TFileName folder;
  return folder;
}
