/*
 * Keeps a non-owning pointer to the installed application, null until one is set.
 */
#include "source/workspace/WorkspaceApplication.h"

namespace
{
TWorkspaceApplication* s_application = nullptr;
}

TWorkspaceApplication* GetWorkspaceApplication()
{
  return s_application;
}

void SetWorkspaceApplication(TWorkspaceApplication* application)
{
  s_application = application;
}
