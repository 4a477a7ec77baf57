// Qt 5's offscreen platform never deletes its screen (a plain QApplication leaks it too). Without
// frame pointers in Qt the leak checker sees two frames per block, so the screen's own blocks are
// named here; they are indirect leaks, and a direct leak of ours still shows with its own frames.
// Include this in the one file of an executable that holds main.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
extern "C" char const* __lsan_default_suppressions()
{
  return "leak:libqoffscreen.so\n"
         "leak:QScreen::QScreen\n"
         "leak:QPlatformScreen::QPlatformScreen\n"
         "leak:QWindowSystemInterface::handleScreenAdded\n"
         "leak:QObject::QObject\n"
         "leak:QtSharedPointer::ExternalRefCountData::getAndRef\n";
}
#endif
