// The one QApplication of a benchmark executable, on the offscreen platform. Never deleted: it would
// go after the static folders and objects that need it.
#pragma once

#include <QApplication>

inline void EnsureOffscreenApplication()
{
  static QApplication* app = nullptr;
  if (!app)
  {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "workspace_bench";
    static char* argv[] = {name, nullptr};
    app = new QApplication(argc, argv);
  }
}
