// TGuiApplication: the framework's GUI application base, on TApplication: the splash screen, the
// start-up and quit hooks, the main-thread message queue of the core library (run from customEvent),
// the display hook and the main-window hooks. One per process, main thread; g_guiApp points to it.
#pragma once

#include "platform/ambrel/ModernStyle.h"
#include "platform/ambrel/ModernStyleColors.h"
#include "platform/ambrel/TAbstractContextData.h"
#include "platform/ambrel/TApplication.h"
#include "platform/ambrel/TDisplayNotifier.h"
#include "platform/ambrel/TRemoteParameter.h"

#include <QByteArray>
#include <QIcon>
#include <QList>
#include <QMap>
#include <QPixmap>
#include <QPointer>
#include <QString>

#include <functional>
#include <thread>

class QAction;
class QSessionManager;
class QSplashScreen;
class QWidget;
class TDocument;
class THintMenu;
class TMenu;
class TPickedStuffDelivery;
class TToolPanel;
struct TPickedStuff;

class TGuiApplication : public TApplication, public IDisplaySubscriber
{
  Q_OBJECT

public:
  TGuiApplication(TApplicationId const& id, int& argc, char** argv);
  ~TGuiApplication() override;

  // With a user interface, shows the identity's splash picture until the main window is on the
  // screen (or CloseSplashScreen), any window shown meanwhile raised over it; nothing when the
  // picture is missing or ShowStartupScreen is off.
  void SplahScreen();
  void CloseSplashScreen();
  // Before the application object exists: decodes the splash picture, a PNG resource stored
  // uncompressed, on a thread of its own for SplahScreen (which reads any other picture itself).
  static void ReadSplashPictureAhead(QString const& resourceName);

  // Loads Qt's image format plug-ins on a thread of its own: the first picture read by its file
  // name (an icon) would otherwise load and question each of them on the main thread. Once only.
  void LoadImagePluginsAhead();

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

  // Start-up lasts until the regular tasks first run inside an event loop once PostCtorInit has run
  // (or until EndStartup); a restore of the general window layout lasts from Begin to End (they
  // nest). Regular work that could disturb either waits while this is true.
  bool StartupOrRestoringGeneralWindowLayout() const;
  void EndStartup();
  void BeginRestoringGeneralWindowLayout();
  void EndRestoringGeneralWindowLayout();

  // The remote-parameter interface: the remote-control manager sets and reads the parameters of the
  // application's context ("Global") through these. Defaults: nothing, and -1 (no value).
  virtual void SetRemoteParameterValue(TRemoteParameter const& parameter, double value);
  virtual double GetRemoteParameterValue(TRemoteParameter const& parameter);

  // Questions of the menus, tool windows and pickers. Defaults: every action is allowed, the ids stay
  // as given, no window has an index (-1), there are no add-to actions and no picker menu.
  virtual bool IsActionAllowedInMenu(QByteArray const& actionName, QByteArray const& menuPath) const;
  // Map from a tool window's short id to the name of its show action.
  virtual QMap<QString, QByteArray> CompleteToolWindowIds(QMap<QString, QByteArray> const& ids) const;
  virtual int FindToolWindowIndex(QString const& windowName) const;
  virtual QList<QAction*> GetAddToActions(TPickedStuff const& picked, TDocument* document, QWidget* parent);
  // A new menu owned by the caller, or null.
  virtual TMenu* BuildMontageAudioFileMenu(QWidget* parent, QByteArray const& kind, int selectionMode,
                                           TPickedStuffDelivery const& delivery);
  // The framework's token handling: in the normal pass every token is a file to open as its
  // document (a relative name against the current folder); a file that fails gives its message and
  // the next goes on. The early pass opens nothing. 0.
  int ProcessCommandLineTokens(QStringList const& tokens) override;
  // The system clipboard changed (connected at construction); the default does nothing.
  virtual void OnClipboardChanged();

  // Icons, theme colours and pictures. Defaults: no application icon; window icon names as given;
  // the framework's icon states (EIconStateNormal) and colours (DefaultThemeAwareColors,
  // DefaultThemeAwareDualColors); no pixmaps drawn by name; nothing when the style changed (called
  // after the theme's palette is in place); no about picture.
  virtual QIcon GetApplicationIcon() const;
  // The icon of the text-variables dialogs; none by default.
  virtual QIcon GetTextVariablesIcon() const;
  // Adds what the program offers to a text field's hint menu once its sub-menus are gathered
  // (kind 0 a line edit, 1 a multi-line text field; the context as the menu holds it); nothing by
  // default.
  virtual void FillHintMenu(QWidget* widget, THintMenu* menu, int kind, ShAbstractContextData* context);
  // An action of the program's own that hint menus list by name; null by default and for unknown names.
  virtual QAction* GetApplicationAction(QByteArray const& name) const;
  virtual QString GetWindowIconName(QByteArray const& name) const;
  virtual int GetIconStates(QObject const* object) const;
  virtual TThemeAwareColors GetThemeAwareColors(QObject const* object) const;
  virtual TThemeAwareColors GetThemeAwareDualColors(QObject const* object) const;
  virtual QPixmap GetNamedPixmap(QString const& name, int size) const;
  virtual void OnModernStyleChanged();
  // A function that drops a cache of pictures drawn for the theme, for the process's life; every
  // theme change (SetActiveTheme) runs them all, oldest first, before the application hears of it,
  // so that the next use draws them in the new theme.
  static void RegisterFunctionToClearThemeCaches(std::function<void()> function);
  static void ClearThemeCaches();
  // Switches the user-interface theme and keeps it in the start-up switches ("Theme"); the theme
  // active before, or -1 when nothing switched (the same theme, or no such theme).
  virtual int ChangeTheme(ETheme theme);
  // The colours of the current theme were edited.
  virtual void OnEditedTheme();
  virtual void ShowAboutBox(QWidget* parent);
  // The widget a screen capture takes; the framework makes no choice of its own (null).
  virtual QWidget* GetWidgetForScreenCapture() const;

  // The tool panel that holds the focus, as the application's focus tracking keeps it; null when none.
  TToolPanel* GetFocusedToolPanel() const;
  void SetFocusedToolPanel(TToolPanel* panel);

signals:
  // The main window's general layout restore has ended (once per start-up).
  void SignalGeneralWindowLayoutEnded();

public:
  // The modifier keys physically held, asked of the window system: keys that remote control holds
  // on the user's behalf do not count.
  static Qt::KeyboardModifiers TrueKeyboardModifiers();

  // The splash picture is shown at start (on by default); kept in the start-up settings.
  static bool ShowStartupScreen();
  static void SetShowStartupScreen(bool on);

public slots:
  // Tells the user that the setting changed takes effect at the next start.
  void _WarnSettingAppliedAtNextSession();
  // A link of a text was activated in the widget (null when it is gone). The default opens web and
  // mail links with the desktop's handler when there is a user interface and logs any other link.
  virtual void _LinkActivated(QString const& link, QPointer<QWidget> const& widget, QString const& extra);
  // The desktop session ends (Qt's commit-data request): the changed documents ask as quitting does;
  // a refusal, or changed documents when the session manager allows no question, asks the session
  // manager to stop the ending. Nothing quits here: the session manager ends the program.
  void _CommitDataRequest(QSessionManager& manager);

public:
protected:
  // Runs the core's main-thread message queue (EvExecuteMainThreadVitalMessages) and releases its
  // execution lock (EvDecreaseMainThreadVitalMessageLock); other types go to Qt.
  void customEvent(QEvent* event) override;

private:
  std::thread m_imagePluginsAhead;
  QPointer<QSplashScreen> m_splash;
  QPointer<QWidget> m_focusedToolPanel;
  int m_restoringGeneralLayout = 0;
  bool m_startingUp = true;
  bool m_postCtorInitDone = false;
  bool m_themeChosen = false;
};

extern TGuiApplication* g_guiApp;
