#include "platform/ambrel/TGuiApplication.h"

#include "core/files/TFileName.h"
#include "core/runtime/LogCategories.h"
#include "core/runtime/TMainThreadVitalMessageManager.h"
#include "platform/ambrel/DocumentServices.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/ModernStyle.h"
#include "platform/ambrel/PngDecoding.h"
#include "platform/ambrel/TAppMainWindow.h"
#include "platform/ambrel/TAppSettings.h"
#include "platform/ambrel/TDocument.h"
#include "platform/ambrel/TFilePlacement.h"
#include "platform/ambrel/TIconCacheStyle.h"
#include "platform/ambrel/TProject.h"
#include "platform/ambrel/TToolPanel.h"
#include <QDir>

#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QImageReader>
#include <QLoggingCategory>
#include <QPixmap>
#include <QResource>
#include <QSessionManager>
#include <QSettings>
#include <QSplashScreen>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <future>
#include <vector>

TGuiApplication* g_guiApp = nullptr;

namespace
{
// The splash picture being decoded ahead, and the resource it comes from.
struct TSplashAhead
{
  QString name;
  std::future<QImage> picture;
};

TSplashAhead& SplashAhead()
{
  static TSplashAhead ahead;
  return ahead;
}

// The picture decoded ahead when it is the one asked for, else read here.
QPixmap TakeSplashPicture(QString const& name)
{
  TSplashAhead& ahead = SplashAhead();
  QImage decoded;
  if (ahead.picture.valid())
  {
    decoded = ahead.picture.get();
    if (ahead.name != name)
      decoded = QImage();
  }
  ahead = TSplashAhead();
  return decoded.isNull() ? QPixmap(name) : QPixmap::fromImage(decoded);
}

std::vector<std::function<void()>>& ThemeCacheClearers()
{
  static std::vector<std::function<void()>> functions;
  return functions;
}

// While the start-up picture shows, each window that opens (a question, a progress window) is
// raised over it, so that the picture never hides what the user must see or answer.
class TRaiseAboveSplash final : public QObject
{
public:
  explicit TRaiseAboveSplash(QSplashScreen* splash) : QObject(splash), m_splash(splash) {}

  bool eventFilter(QObject* watched, QEvent* event) override
  {
    if (event->type() == QEvent::Show)
      if (auto* const widget = qobject_cast<QWidget*>(watched);
          widget && widget->isWindow() && widget != m_splash && !qobject_cast<QSplashScreen*>(widget))
      {
        QPointer<QWidget> const shown(widget);
        // Once mapped: a window that is not on the screen yet is not stacked.
        QTimer::singleShot(0, widget,
                           [shown]
                           {
                             if (shown && shown->isVisible())
                               shown->raise();
                           });
      }
    return false;
  }

private:
  QSplashScreen* m_splash;
};
} // namespace

TGuiApplication::TGuiApplication(TApplicationId const& id, int& argc, char** argv)
    : TApplication(id, argc, argv)
{
  g_guiApp = this;
  // Before the first window, so that every widget is polished by it once.
  setStyle(new TIconCacheStyle);
  // The session's end asks the documents here once; Qt's own fallback would close the windows too and
  // ask again.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  setFallbackSessionManagementEnabled(false);
#pragma GCC diagnostic pop
  connect(this, &QGuiApplication::commitDataRequest, this, &TGuiApplication::_CommitDataRequest,
          Qt::DirectConnection);
  if (QClipboard* systemClipboard = clipboard())
    connect(systemClipboard, &QClipboard::dataChanged, this, [this] { OnClipboardChanged(); });
  // The user-interface theme of the last run, before the settings load the styles that follow it.
  bool known = false;
  int const stored = GetAppSettings().GetSettings().value(QStringLiteral("Theme")).toInt(&known);
  if (known && stored >= EThemeLight && stored <= EThemeBlack)
  {
    m_themeChosen = true;
    ChooseActiveThemeData(static_cast<ETheme>(stored));
  }
}

TGuiApplication::~TGuiApplication()
{
  if (m_imagePluginsAhead.joinable())
    m_imagePluginsAhead.join();
  // A picture decoded for a splash that was never shown.
  SplashAhead() = TSplashAhead();
  GetDisplayNotifier().UnsubscribeAll(this);
  delete m_splash.data();
  if (g_guiApp == this)
    g_guiApp = nullptr;
}

void TGuiApplication::SplahScreen()
{
  // The user may have switched the picture off in the global preferences.
  if (!HasGui() || m_splash || !ShowStartupScreen())
    return;
  QPixmap const picture = TakeSplashPicture(GetApplicationId().splashImage);
  if (picture.isNull())
  {
    qCInfo(LogStartup()).noquote() << "No splash picture" << GetApplicationId().splashImage;
    return;
  }
  m_splash = new QSplashScreen(picture);
  // Goes with the picture: what asks the user meanwhile comes up over it.
  installEventFilter(new TRaiseAboveSplash(m_splash));
  m_splash->show();
  processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TGuiApplication::LoadImagePluginsAhead()
{
  if (m_imagePluginsAhead.joinable())
    return;
  m_imagePluginsAhead = std::thread(
      []
      {
        // A reader asked for a named format that may still be detected asks every plug-in whether
        // it reads that format, which loads them all; they stay loaded for the whole process.
        QBuffer nothing;
        nothing.open(QIODevice::ReadOnly);
        QImageReader reader(&nothing, "png");
        reader.canRead();
      });
}

void TGuiApplication::ReadSplashPictureAhead(QString const& resourceName)
{
  TSplashAhead& ahead = SplashAhead();
  if (ahead.picture.valid())
    return;
  // The bytes of an uncompressed resource lie in the program for its whole run.
  QResource const resource(resourceName);
  if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression ||
      resource.size() <= 0)
    return;
  unsigned char const* const data = resource.data();
  std::size_t const size = static_cast<std::size_t>(resource.size());
  ahead.name = resourceName;
  ahead.picture = std::async(std::launch::async, [data, size] { return DecodePngPicture(data, size); });
}

void TGuiApplication::CloseSplashScreen()
{
  if (!m_splash)
    return;
  m_splash->close();
  m_splash->deleteLater();
  m_splash.clear();
}

void TGuiApplication::PostCtorInit()
{
  m_postCtorInitDone = true;
  // The stored theme's palette and images, now that the whole application object exists.
  if (m_themeChosen)
    SetActiveTheme(GetActiveTheme());
}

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

// The first regular task runs inside the event loop: start-up is over. The splash screen stays: the
// first tick may come inside a dialog's loop before the main window exists (the main window closes
// it once it is on the screen).
void TGuiApplication::DoRegularTasks()
{
  // Events processed before the loop runs (the splash screen's), and a dialog's loop before the
  // settings are in, are still start-up.
  if (m_postCtorInitDone && QThread::currentThread()->loopLevel() > 0)
    EndStartup();
}

bool TGuiApplication::StartupOrRestoringGeneralWindowLayout() const
{
  return m_startingUp || m_restoringGeneralLayout > 0;
}

void TGuiApplication::EndStartup()
{
  m_startingUp = false;
}

void TGuiApplication::BeginRestoringGeneralWindowLayout()
{
  ++m_restoringGeneralLayout;
}

void TGuiApplication::EndRestoringGeneralWindowLayout()
{
  if (m_restoringGeneralLayout > 0)
    --m_restoringGeneralLayout;
}

void TGuiApplication::SetRemoteParameterValue(TRemoteParameter const&, double) {}

double TGuiApplication::GetRemoteParameterValue(TRemoteParameter const&)
{
  return -1.0;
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

bool TGuiApplication::IsActionAllowedInMenu(QByteArray const&, QByteArray const&) const
{
  return true;
}

QMap<QString, QByteArray> TGuiApplication::CompleteToolWindowIds(QMap<QString, QByteArray> const& ids) const
{
  return ids;
}

int TGuiApplication::FindToolWindowIndex(QString const&) const
{
  return -1;
}

QList<QAction*> TGuiApplication::GetAddToActions(TPickedStuff const&, TDocument*, QWidget*)
{
  return {};
}

TMenu* TGuiApplication::BuildMontageAudioFileMenu(QWidget*, QByteArray const&, int,
                                                  TPickedStuffDelivery const&)
{
  return nullptr;
}

void TGuiApplication::OnClipboardChanged() {}

TToolPanel* TGuiApplication::GetFocusedToolPanel() const
{
  return qobject_cast<TToolPanel*>(m_focusedToolPanel.data());
}

void TGuiApplication::SetFocusedToolPanel(TToolPanel* panel)
{
  m_focusedToolPanel = panel;
}

void TGuiApplication::_LinkActivated(QString const& link, QPointer<QWidget> const&, QString const&)
{
  QUrl const url(link);
  QString const scheme = url.scheme().toLower();
  bool const external = scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                        scheme == QLatin1String("mailto");
  if (external && HasGui())
  {
    QDesktopServices::openUrl(url);
    return;
  }
  qCInfo(LogEvents()).noquote() << "Link without a handler:" << link;
}

QIcon TGuiApplication::GetApplicationIcon() const
{
  return QIcon();
}

QIcon TGuiApplication::GetTextVariablesIcon() const
{
  return QIcon();
}

void TGuiApplication::FillHintMenu(QWidget*, THintMenu*, int, ShAbstractContextData*) {}

QAction* TGuiApplication::GetApplicationAction(QByteArray const&) const
{
  return nullptr;
}

QString TGuiApplication::GetWindowIconName(QByteArray const& name) const
{
  return QString::fromUtf8(name);
}

int TGuiApplication::GetIconStates(QObject const*) const
{
  return EIconStateNormal;
}

TThemeAwareColors TGuiApplication::GetThemeAwareColors(QObject const* object) const
{
  return DefaultThemeAwareColors(object);
}

TThemeAwareColors TGuiApplication::GetThemeAwareDualColors(QObject const* object) const
{
  return DefaultThemeAwareDualColors(object);
}

QPixmap TGuiApplication::GetNamedPixmap(QString const&, int) const
{
  return QPixmap();
}

void TGuiApplication::OnModernStyleChanged() {}

void TGuiApplication::RegisterFunctionToClearThemeCaches(std::function<void()> function)
{
  if (function)
    ThemeCacheClearers().push_back(std::move(function));
}

void TGuiApplication::ClearThemeCaches()
{
  // By index: a function may register another one, which runs at the next change.
  size_t const count = ThemeCacheClearers().size();
  for (size_t i = 0; i < count; ++i)
    ThemeCacheClearers()[i]();
}

QWidget* TGuiApplication::GetWidgetForScreenCapture() const
{
  return nullptr;
}

int TGuiApplication::ChangeTheme(ETheme theme)
{
  ETheme const previous = GetActiveTheme();
  if (theme != EThemeLight && theme != EThemeDark && theme != EThemeBlack)
    return -1;
  if (theme == previous && m_themeChosen)
    return -1;
  m_themeChosen = true;
  SetActiveTheme(theme);
  GetAppSettings().GetSettings().setValue(QStringLiteral("Theme"), int(theme));
  return previous;
}

void TGuiApplication::OnEditedTheme()
{
  OnModernStyleChanged();
}

void TGuiApplication::ShowAboutBox(QWidget*) {}

int TGuiApplication::ProcessCommandLineTokens(QStringList const& tokens)
{
  TApplication::ProcessCommandLineTokens(tokens);
  // Documents open once, in the normal pass.
  if (IsEarlyCommandLinePass())
    return 0;
  for (QString const& token : tokens)
  {
    if (token.isEmpty())
      continue;
    QString const path = QDir::cleanPath(QDir::current().absoluteFilePath(token));
    qCInfo(LogCommandLine()).noquote() << "Opening" << path;
    TDocument* const document =
        OpenProperDocument(GetDocManager(), TAppMainWindow::GetAppMainWindow(), TFileName(path),
                           TFilePlacement::DefaultValid(), nullptr, nullptr, nullptr, EVisibilityNormal);
    qCInfo(LogCommandLine()).noquote() << (document ? "Opened" : "Not opened") << path;
  }
  return 0;
}

Qt::KeyboardModifiers TGuiApplication::TrueKeyboardModifiers()
{
  return QGuiApplication::queryKeyboardModifiers();
}

bool TGuiApplication::ShowStartupScreen()
{
  return !g_app ||
         g_app->GetAppSettings().GetSettings().value(QStringLiteral("ShowStartupScreen"), true).toBool();
}

void TGuiApplication::SetShowStartupScreen(bool on)
{
  if (g_app)
    g_app->GetAppSettings().GetSettings().setValue(QStringLiteral("ShowStartupScreen"), on);
}

void TGuiApplication::_WarnSettingAppliedAtNextSession()
{
  InfoMessage(QCoreApplication::translate(
      "TGuiApplication", "This setting will take effect the next time you launch $APP_NAME$."));
}

void TGuiApplication::_CommitDataRequest(QSessionManager& manager)
{
  if (IsQuitting() || IsBackgroundMode())
    return;
  QList<TDocument*> const documents = GetProject().GetDocuments();
  if (std::none_of(documents.begin(), documents.end(),
                   [](TDocument* document) { return document->IsChanged(); }))
    return;
  // Without a question the edits would be lost unseen.
  if (!manager.allowsInteraction())
  {
    qCInfo(LogQuitting()) << "Session end refused: changed documents, no question allowed";
    manager.cancel();
    return;
  }
  bool const agreed = GetProject().CanCloseAllDocuments(TAppMainWindow::GetAppMainWindow());
  manager.release();
  if (!agreed)
  {
    qCInfo(LogQuitting()) << "Session end refused by a document";
    manager.cancel();
  }
}
