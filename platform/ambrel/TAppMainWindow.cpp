/*
 * Runs the application's main window from start to quit. Set-up restores the saved dock layout or
 * falls back to the default one, then shows the window, and the start-up picture closes once it is
 * exposed. Files that are dropped or asked for go through OpenProperDocument one by one, and the
 * window closes only when the project lets its documents close. The layout is read and written
 * under one settings key, and it is stored only after set-up has begun. Many methods have empty
 * bodies and serve as steps or commands that do nothing at this level.
 */
#include "platform/ambrel/TAppMainWindow.h"

#include "core/files/TFileNameList.h"
#include "core/runtime/LogCategories.h"
#include "platform/ambrel/DocumentServices.h"
#include "platform/ambrel/TAppSettings.h"
#include "platform/ambrel/TAssistant.h"
#include "platform/ambrel/TDocFactory.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TDocument.h"
#include "platform/ambrel/TFilePlacement.h"
#include "platform/ambrel/TGuiApplication.h"
#include "platform/ambrel/TProject.h"
#include "platform/ambrel/TRibbon.h"
#include "platform/ambrel/TView.h"
#include "platform/ambrel/TWindowLayoutConfig.h"
#include "platform/ambrel/TWindowManager.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QUrl>
#include <QWindow>

namespace
{
// Closes the start-up picture once the main window is on the screen, then goes.
class TSplashCloser final : public QObject
{
public:
  using QObject::QObject;

  // Returns false in every case, so the window still handles the events that are watched here. An
  // expose event also comes when a window is hidden, hence the isExposed test.
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    if (event->type() == QEvent::Expose && !m_closed)
      if (auto* const window = qobject_cast<QWindow*>(watched); window && window->isExposed())
      {
        // deleteLater takes effect only back in the event loop, and another expose event may come
        // before that; the flag keeps the picture from being closed twice.
        m_closed = true;
        if (g_guiApp)
          g_guiApp->CloseSplashScreen();
        deleteLater();
      }
    return false;
  }

private:
  bool m_closed = false;
};

// The window constructed last; null before the first one and after that one is destroyed.
TAppMainWindow* s_mainWindow = nullptr;
} // namespace

TAppMainWindow::TAppMainWindow(QWidget* parent)
    : QMainWindow(parent), m_windowManager(std::make_unique<TWindowManager>(*this)),
      m_dockSite(std::make_unique<TDockSite>(nullptr, false))
{
  s_mainWindow = this;
  // Tool windows tab with each other and nest beside each other.
  setDockOptions(QMainWindow::AllowTabbedDocks | QMainWindow::AllowNestedDocks | QMainWindow::AnimatedDocks);
  // Files dropped anywhere on the window open (OnDropEventEx).
  setAcceptDrops(true);
}

TAppMainWindow::~TAppMainWindow()
{
  // A window made later may have registered itself in the meantime, and its entry must survive the
  // end of this one.
  if (s_mainWindow == this)
    s_mainWindow = nullptr;
  // The docks and panels are children of the window and go with it; the manager goes first.
  m_windowManager.reset();
}

TAppMainWindow* TAppMainWindow::GetAppMainWindow()
{
  return s_mainWindow;
}

// The help token is read at the click, not here, so the window may set or change the property
// after connecting. The window is also the connection's context, so the connection ends with it. A
// null button or window is ignored.
void TAppMainWindow::ConnectHelpButton(QAbstractButton* button, QWidget* window)
{
  if (!button || !window)
    return;
  QPointer<QWidget> const target(window);
  connect(button, &QAbstractButton::clicked, window,
          [target]
          {
            if (target)
              TAssistant::ShowPage(target->property("_ambrel_HelpToken").toString(), 0, target, true);
          });
}

// Points into this window, so it must not be kept: CloseStartupDialog resets the request it refers
// to. Null when no choice is being shown.
TStartupRequest* TAppMainWindow::GetStartupRequest()
{
  return m_showsStartupChoice ? &m_startupRequest : nullptr;
}

void TAppMainWindow::BeginStartupChoice(TStartupRequest const& request)
{
  m_startupRequest = request;
  m_showsStartupChoice = true;
}

void TAppMainWindow::CloseStartupDialog()
{
  if (!m_showsStartupChoice)
    return;
  // The state is cleared and the request copied before the signal goes out. A slot that calls this
  // method again then finds nothing to close, and one that begins a new choice does not have it
  // wiped afterwards.
  m_showsStartupChoice = false;
  TStartupRequest const request = m_startupRequest;
  m_startupRequest = TStartupRequest();
  emit SignalStartupChoiceMade(request);
}

char const kGeneralWindowLayoutSetting[] = "GeneralWindowLayout";

// Runs once; later calls return at the flag, which is set before the steps so that a step calling
// back in does not start them again. The order matters: the contents are made first, the layout is
// then applied to them, and the window is shown last, so the user does not see it being
// rearranged.
void TAppMainWindow::SetUpApplicationWindow()
{
  if (m_setUp)
    return;
  m_setUp = true;
  InitApplicationWindow();
  DoBeforeRestoreLayout();
  RestoreGeneralWindowLayout();
  DoAfterRestoreLayout();
  // The start-up picture stays until this window is on the screen.
  create();
  // create() has made the native window, so its handle exists before show() and the filter is in
  // place for the first expose event. The handle owns the filter, which goes with it if the window
  // is never exposed.
  if (QWindow* const handle = windowHandle())
    handle->installEventFilter(new TSplashCloser(handle));
  show();
}

void TAppMainWindow::InitApplicationWindow() {}

void TAppMainWindow::DoBeforeRestoreLayout() {}

void TAppMainWindow::DoAfterRestoreLayout() {}

// The Begin and End calls on the application enclose the whole change of layout, whichever way it
// goes, so a new early return between them would leave the restoring state open.
// _RestoredGeneralWindowLayout runs after the End call.
void TAppMainWindow::RestoreGeneralWindowLayout()
{
  if (g_guiApp)
    g_guiApp->BeginRestoringGeneralWindowLayout();
  bool restored = false;
  // 0 (nothing asked) and 4 (the default layout) keep the user's arrangement; 5 the factory one.
  if (g_commandLineStartupSetup != 5 && g_app)
  {
    QByteArray const bytes =
        g_app->GetAppSettings().GetSettings().value(kGeneralWindowLayoutSetting).toByteArray();
    TWindowLayoutConfig config;
    // Bytes that cannot be read are logged only when there are some: a first start has no saved
    // value and goes to the default layout silently.
    if (config.FromBytes(bytes))
    {
      ApplyGeneralWindowLayout(*this, config, false);
      restored = true;
    }
    else if (!bytes.isEmpty())
      qCWarning(LogStartup()) << "The saved window layout is damaged; the default layout is used";
  }
  // Reached with start-up value 5, without g_app, and with no readable saved layout. With 5 the
  // saved bytes are not even read, and they stay in the settings until the next store.
  if (!restored)
    ApplyDefaultWindowLayout();
  if (g_guiApp)
    g_guiApp->EndRestoringGeneralWindowLayout();
  _RestoredGeneralWindowLayout();
}

void TAppMainWindow::ApplyDefaultWindowLayout() {}

void TAppMainWindow::ResetWindowLayout() {}

QByteArray TAppMainWindow::SaveGeneralWindowLayout() const
{
  TWindowLayoutConfig config;
  config.Capture(*this);
  return config.ToBytes();
}

// Before set-up the window has no arrangement worth keeping, and storing it would overwrite the
// user's saved one. An empty capture is dropped for the same reason.
void TAppMainWindow::StoreGeneralWindowLayout() const
{
  if (!m_setUp || !g_app)
    return;
  QByteArray const bytes = SaveGeneralWindowLayout();
  if (bytes.isEmpty())
    return;
  QSettings& settings = g_app->GetAppSettings().GetSettings();
  // An equal layout is not set again: the settings file is then not rewritten at every quit.
  if (settings.value(kGeneralWindowLayoutSetting).toByteArray() != bytes)
    settings.setValue(kGeneralWindowLayoutSetting, bytes);
  // The ribbon stores its state again when it ends; stored now, it goes to the disk with the layout,
  // and that later store finds it unchanged: the quit writes and syncs the file once.
  if (auto* const ribbon = qobject_cast<TRibbon const*>(GetWindowRibbon()))
    ribbon->StoreConfig();
  // Called even when the layout was equal, because the ribbon may have just stored a change of its
  // own.
  settings.sync();
}

int TAppMainWindow::GetActiveDocType() const
{
  return 0;
}

bool TAppMainWindow::_WantedFiles(int, int, TFileNameList const& files)
{
  if (!g_app)
    return false;
  bool any = false;
  // The call stands left of "||" so that it runs for each file; with "any ||" first, opening would
  // stop after the first success. If the first of three files opens and the others fail, any stays
  // true.
  for (int i = 0; i < files.GetCount(); ++i)
    any = OpenProperDocument(g_app->GetDocManager(), this, *files[i], TFilePlacement::DefaultValid(), nullptr,
                             nullptr, nullptr, EVisibilityNormal) != nullptr ||
          any;
  HideBackstageView(1);
  return any;
}

void TAppMainWindow::HideBackstageView(int) {}

void TAppMainWindow::UndoViewNavigation() {}

void TAppMainWindow::RedoViewNavigation() {}

void TAppMainWindow::OnKeyCommandKey(int) {}

void TAppMainWindow::NewDocumentLike(QObject*) {}

// Opens the local files among the dropped addresses and skips others, such as web links. True when
// at least one opened, which dropEvent uses to accept or refuse the drop. The action and the
// keyboard modifiers do not change what happens here.
bool TAppMainWindow::OnDropEventEx(int, TFilePlacement const& placement, QMimeData const* data,
                                   Qt::KeyboardModifiers)
{
  if (!data || !g_app)
    return false;
  bool any = false;
  for (QUrl const& url : data->urls())
    if (url.isLocalFile())
      any = OpenProperDocument(g_app->GetDocManager(), this, TFileName(url.toLocalFile()), placement, nullptr,
                               nullptr, nullptr, EVisibilityNormal) != nullptr ||
            any;
  return any;
}

// Asked on every drag step as well as at the drop, so it should stay cheap and change nothing.
bool TAppMainWindow::IsSupportedMimeData(QMimeData const* data, bool) const
{
  return data && data->hasUrls() && TDocFactory::AreSupportedUrls(data->urls());
}

void TAppMainWindow::keyReleaseEvent(QKeyEvent* event)
{
  // Holding a key down makes Qt send repeated release events too; only the real release counts as
  // a command. The base class gets them all.
  if (!event->isAutoRepeat())
    OnKeyCommandKey(event->key());
  QMainWindow::keyReleaseEvent(event);
}

namespace
{
// A drop on the window copies unless the source asks only for a move.
Qt::DropAction WindowDropAction(QDropEvent const& event)
{
  // A source that offers copy and move but proposes move still gets copy. The proposed action is
  // used only when copy is not on offer.
  return (event.possibleActions() & Qt::CopyAction) ? Qt::CopyAction : event.proposedAction();
}
} // namespace

namespace
{
void AnswerDrag(TAppMainWindow const& window, QDragMoveEvent& event)
{
  if (window.IsSupportedMimeData(event.mimeData(), true))
  {
    // Set before a plain accept(): acceptProposedAction() would put the source's proposal back in
    // place of the choice made here.
    event.setDropAction(WindowDropAction(event));
    event.accept();
  }
  else
    event.ignore();
}
} // namespace

void TAppMainWindow::dragEnterEvent(QDragEnterEvent* event)
{
  AnswerDrag(*this, *event);
}

void TAppMainWindow::dragMoveEvent(QDragMoveEvent* event)
{
  AnswerDrag(*this, *event);
}

// The data is checked again before anything is opened, and OnDropEventEx is not called when the
// check fails. A move is passed on as 2 and every other action, a link included, as 1. When no
// file opened the drop is ignored, so the source is not told that it was taken.
void TAppMainWindow::dropEvent(QDropEvent* event)
{
  Qt::DropAction const action = WindowDropAction(*event);
  if (IsSupportedMimeData(event->mimeData(), true) &&
      OnDropEventEx(action == Qt::MoveAction ? 2 : 1, TFilePlacement::DefaultValid(), event->mimeData(),
                    event->keyboardModifiers()))
  {
    event->setDropAction(action);
    event->accept();
  }
  else
    event->ignore();
}

void TAppMainWindow::_RestoredGeneralWindowLayout() {}

void TAppMainWindow::_SetBestFocus() {}

void TAppMainWindow::_ActTest1() {}

void TAppMainWindow::_ActTest2() {}

void TAppMainWindow::_ActTest3() {}

QObject* TAppMainWindow::GetCustomActionTarget(QAction*, QVariant const&)
{
  return this;
}

// An index outside the list, such as -1, means the primary screen; without any screen the result
// is a null rectangle. The margin comes off each side: 1920 by 1040 at (0, 0) with margin 10 gives
// 1900 by 1020 at (10, 10).
QRect TAppMainWindow::AvailableScreenGeometry(int screen, int margin)
{
  QList<QScreen*> const screens = QGuiApplication::screens();
  QScreen* const chosen =
      screen >= 0 && screen < screens.size() ? screens.at(screen) : QGuiApplication::primaryScreen();
  if (!chosen)
    return QRect();
  return chosen->availableGeometry().adjusted(margin, margin, -margin, -margin);
}

void TAppMainWindow::changeEvent(QEvent* event)
{
  // The base class handles the change first, then the hook is told the state the window has now.
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange)
    OnMainWindowActivationChange(isActiveWindow());
}

void TAppMainWindow::OnMainWindowActivationChange(bool) {}

// Makes the action at the first call and returns the same one afterwards; the window owns it. Its
// text is chosen at that moment, the caption before the window title.
QAction* TAppMainWindow::FindActivateAction()
{
  if (!m_activateAction)
  {
    m_activateAction = new QAction(m_caption.isEmpty() ? windowTitle() : m_caption, this);
    m_activateAction->setObjectName(QStringLiteral("_ambrel_ActivateWindow"));
    m_activateAction->setCheckable(true);
    connect(m_activateAction, &QAction::triggered, this,
            [this]
            {
              raise();
              activateWindow();
            });
  }
  return m_activateAction;
}

void TAppMainWindow::closeEvent(QCloseEvent* event)
{
  // Asked before the base class sees the event; on a refusal the event is ignored and the window
  // stays open.
  if (!GetProject().CanCloseAllDocuments(this))
  {
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

// Opens only the files whose factory is the given one, compared by identity, and passes over the
// rest without an error. Opened documents are appended to the list, which is not cleared first and
// may be null. False means that none opened.
bool TAppMainWindow::OpenFiles(TFileNameList const& files, TDocFactory& factory, QList<TDocument*>* opened)
{
  if (!g_app)
    return false;
  bool any = false;
  for (int i = 0; i < files.GetCount(); ++i)
  {
    if (TDocFactory::FindFactoryForFile(*files[i]) != &factory)
      continue;
    TDocument* const document =
        OpenProperDocument(g_app->GetDocManager(), this, *files[i], TFilePlacement::DefaultValid(), nullptr,
                           nullptr, nullptr, EVisibilityNormal);
    if (!document)
      continue;
    any = true;
    if (opened)
      opened->append(document);
  }
  return any;
}

void TAppMainWindow::InstantiateTabGroups(bool) {}

QByteArray TAppMainWindow::GetHostTabGroupKey(QUuid const&, bool, int, bool)
{
  return QByteArray();
}

void TAppMainWindow::OnActiveProjectChanged() {}

QTabBar* TAppMainWindow::GetActiveTabBar() const
{
  return ActivePrevNextTabBar();
}

// Walks up from the focused widget, so with nested tab widgets the innermost one wins.
// isAncestorOf also requires the same window, which leaves out tabs in dialogs and floating
// panels; for those, as without any focus, the project's edit area is used. Null when there is no
// edit area either.
QTabBar* TAppMainWindow::ActivePrevNextTabBar() const
{
  for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget())
    if (auto* const tabs = qobject_cast<QTabWidget*>(widget); tabs && isAncestorOf(tabs))
      return tabs->tabBar();
  QTabWidget* const current = GetProject().GetEditArea();
  return current ? current->tabBar() : nullptr;
}

QWidget* TAppMainWindow::GetWindowRibbon() const
{
  return nullptr;
}

TDocument* TAppMainWindow::ActiveDoc() const
{
  return GetActiveDocument();
}

// A document titled "Plan" in an application called "App" gives "Plan - App"; without a document,
// or with an empty title, the application's name stands alone.
void TAppMainWindow::_UpdateTitle()
{
  QString const application = QGuiApplication::applicationDisplayName();
  TDocument const* const document = ActiveDoc();
  QString const title = document ? document->GetTitle() : QString();
  setWindowTitle(title.isEmpty() ? application : title + QStringLiteral(" - ") + application);
}
