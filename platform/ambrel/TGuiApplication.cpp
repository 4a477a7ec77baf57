#include "platform/ambrel/TGuiApplication.h"

#include "core/runtime/LogCategories.h"
#include "core/runtime/TMainThreadVitalMessageManager.h"

#include <QLoggingCategory>
#include <QPixmap>
#include <QSplashScreen>

TGuiApplication* g_guiApp = nullptr;

TGuiApplication::TGuiApplication(TApplicationId const& id, int& argc, char** argv)
    : TApplication(id, argc, argv)
{
  g_guiApp = this;
}

TGuiApplication::~TGuiApplication()
{
  GetDisplayNotifier().UnsubscribeAll(this);
  delete m_splash.data();
  if (g_guiApp == this)
    g_guiApp = nullptr;
}

void TGuiApplication::SplahScreen()
{
  if (!HasGui() || m_splash)
    return;
  QPixmap const picture(GetApplicationId().splashImage);
  if (picture.isNull())
  {
    qCInfo(LogStartup()).noquote() << "No splash picture" << GetApplicationId().splashImage;
    return;
  }
  m_splash = new QSplashScreen(picture);
  m_splash->show();
  processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TGuiApplication::CloseSplashScreen()
{
  if (!m_splash)
    return;
  m_splash->close();
  m_splash->deleteLater();
  m_splash.clear();
}

void TGuiApplication::PostCtorInit() {}

void TGuiApplication::PreDtorDeinit()
{
  CloseSplashScreen();
}

void TGuiApplication::DisplayNotification(int code)
{
  OnDisplayNotification(code);
}

void TGuiApplication::DisplayNotifierGone() {}

void TGuiApplication::OnDisplayNotification(int) {}

void TGuiApplication::CreateWorkspace() {}

void TGuiApplication::CreateMainWindow() {}

// The first regular task runs inside the event loop: start-up is over.
void TGuiApplication::DoRegularTasks()
{
  CloseSplashScreen();
}

void TGuiApplication::customEvent(QEvent* event)
{
  if (event->type() == EvExecuteMainThreadVitalMessages::Type())
  {
    event->accept();
    g_mainThreadVitalMessageManager.ExecuteAll();
    return;
  }
  if (event->type() == EvDecreaseMainThreadVitalMessageLock::Type())
  {
    event->accept();
    g_mainThreadVitalMessageManager.DecrementExecutionLock();
    return;
  }
  TApplication::customEvent(event);
}
