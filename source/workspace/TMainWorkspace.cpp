#include "source/workspace/TMainWorkspace.h"

#include "source/app/TVarneloApplication.h"

#include <QCoreApplication>

namespace
{
TMainWorkspace* s_mainWorkspace = nullptr;
} // namespace

TMainWorkspace::TMainWorkspace(QWidget* parent) : QMainWindow(parent)
{
  s_mainWorkspace = this;
  // Nobody else deletes the main window: it goes when it is closed, or when the event loop ends with
  // the window still open.
  setAttribute(Qt::WA_DeleteOnClose);
  if (QCoreApplication* application = QCoreApplication::instance())
    connect(application, &QCoreApplication::aboutToQuit, this, [this] { delete this; });
}

TMainWorkspace::~TMainWorkspace()
{
  if (s_mainWorkspace == this)
    s_mainWorkspace = nullptr;
}

void TMainWorkspace::InitApplicationWindow()
{
  // No stored layouts yet: the default layout stands as restored.
  DoAfterRestoreLayout();
  // The user needs the window to work in and to quit from.
  show();
}

void TMainWorkspace::DoAfterRestoreLayout()
{
  if (g_varneloApplication)
    g_varneloApplication->StartRegularTimer();
}

TMainWorkspace* GetMainWorkspace()
{
  return s_mainWorkspace;
}
