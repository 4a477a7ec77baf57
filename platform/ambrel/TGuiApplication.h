// TGuiApplication: the framework's GUI application base, on TApplication: the splash screen, the
// start-up and quit hooks, the main-thread message queue of the core library (run from customEvent),
// the display hook and the main-window hooks. One per process, main thread; g_guiApp points to it.
#pragma once

#include "platform/ambrel/TApplication.h"
#include "platform/ambrel/TDisplayNotifier.h"

#include <QPointer>

class QSplashScreen;

class TGuiApplication : public TApplication, public IDisplaySubscriber
{
  Q_OBJECT

public:
  TGuiApplication(TApplicationId const& id, int& argc, char** argv);
  ~TGuiApplication() override;

  // With a user interface, shows the identity's splash picture until the event loop has run a
  // moment (or CloseSplashScreen); nothing when the picture is missing.
  void SplahScreen();
  void CloseSplashScreen();

  // After the settings are loaded, and after the event loop; the defaults do nothing.
  virtual void PostCtorInit();
  virtual void PreDtorDeinit();

  // Display notifications reach OnDisplayNotification with the rate they were subscribed at.
  void DisplayNotification(int code) override;
  void DisplayNotifierGone() override;
  virtual void OnDisplayNotification(int code);

  // Called by the main window while it is set up; the defaults do nothing.
  virtual void CreateWorkspace();
  virtual void CreateMainWindow();

  void DoRegularTasks() override;

protected:
  // Runs the core's main-thread message queue (EvExecuteMainThreadVitalMessages) and releases its
  // execution lock (EvDecreaseMainThreadVitalMessageLock); other types go to Qt.
  void customEvent(QEvent* event) override;

private:
  QPointer<QSplashScreen> m_splash;
};

extern TGuiApplication* g_guiApp;
