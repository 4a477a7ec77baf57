// The offscreen application of the workspace benchmarks, with the program's action and menu tables.
#pragma once

#include "platform/ambrel/ActionSeeds.h"
#include "platform/ambrel/AmbrelActions.h"
#include "source/workspace/ActionSeedTables.h"

#include <QApplication>

#include <memory>

inline QApplication& Application()
{
  static int argc = 1;
  static char name[] = "workspace_bench";
  static char* argv[] = {name, nullptr};
  static std::unique_ptr<QApplication> application = []
  {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    auto app = std::make_unique<QApplication>(argc, argv);
    RegisterActionSeedTable(g_ambrelActionSeeds);
    RegisterProgramActionSeedTables();
    RegisterProgramMenuSeedTables();
    return app;
  }();
  return *application;
}
