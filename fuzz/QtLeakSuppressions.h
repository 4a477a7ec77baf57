// Included by exactly one file of a fuzz target that starts Qt offscreen: the offscreen platform,
// the fonts and the file-system watchers live until the process ends. Their blocks are Qt's; a leak
// of ours still shows with its own frames.
#pragma once

extern "C" char const* __lsan_default_suppressions()
{
  return "leak:libqoffscreen.so\n"
         "leak:libQt5Gui.so\n"
         "leak:libQt5Widgets.so\n"
         "leak:libQt5Core.so\n"
         "leak:libfreetype.so\n"
         "leak:libharfbuzz.so\n"
         "leak:libfontconfig.so\n"
         "leak:QObject::QObject\n";
}
