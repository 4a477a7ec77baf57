// TAppMainWindow: the framework's main window base, the document workspace of the application. It
// owns the window manager of the tool windows and the dock site, and drives the start-up in a fixed
// order (SetUpApplicationWindow): InitApplicationWindow, DoBeforeRestoreLayout, the restore of the
// general window layout (the user's, saved as the setting "GeneralWindowLayout" at quit, or the
// default one), _RestoredGeneralWindowLayout, DoAfterRestoreLayout, then the window is shown. Files
// handed to the window (_WantedFiles) open as their documents. While the main window shows its
// start-up choice it holds the start-up request that the choice fills; closing the start-up dialog
// ends the choice and hands the request on. One per process, main thread only.
#pragma once

#include "platform/ambrel/TControllableParameterProxy.h"
#include "platform/ambrel/TDockSite.h"

#include <QByteArray>
#include <QMainWindow>
#include <QStringList>

#include <memory>

class QAbstractButton;
class QAction;
class QMenu;
class QMimeData;
class QRect;
class QTabBar;
class QUuid;
class TDocFactory;
class TDocument;
class QVariant;
class TFileNameList;
class TFilePlacement;
class TWindowManager;

// The setting that keeps the user's general window layout between runs.
extern char const kGeneralWindowLayoutSetting[];

struct TStartupRequest
{
  enum EKind : int
  {
    EKindNone = 0,
    EKindOpenFiles = 6
  };

  int kind = EKindNone;
  QByteArray data; // what the kind needs beside the files
  QStringList files;
};

class TAppMainWindow : public QMainWindow, public TControllableParameterProxy
{
  Q_OBJECT

public:
  explicit TAppMainWindow(QWidget* parent = nullptr);
  ~TAppMainWindow() override;

  // The start-up of the window in the framework's order (see above); once.
  void SetUpApplicationWindow();
  // Hooks of that order. Defaults: nothing; the layout restore applies the user's layout or, when
  // there is none or the start-up choice asks for it, ApplyDefaultWindowLayout.
  virtual void InitApplicationWindow();
  virtual void DoBeforeRestoreLayout();
  virtual void DoAfterRestoreLayout();
  void RestoreGeneralWindowLayout();
  virtual void ApplyDefaultWindowLayout();
  // The reset of the user: the default does nothing.
  virtual void ResetWindowLayout();
  // The layout as it stands, as a TWindowLayoutConfig file's bytes; and writing it to the setting.
  QByteArray SaveGeneralWindowLayout() const;
  void StoreGeneralWindowLayout() const;

  TWindowManager& GetWindowManager() const { return *m_windowManager; }
  TDockSite& GetDockSite() { return *m_dockSite; }

  // The EDocType of the active document; 0 by default.
  virtual int GetActiveDocType() const;
  // Files handed to the window. The default opens each as its document (action 1 and others) and
  // then hides the backstage (how 1), so that the user sees what opened.
  virtual bool _WantedFiles(int action, int docType, TFileNameList const& files);
  // Hides the window's backstage view, if it has one; the default has none.
  virtual void HideBackstageView(int how);

  // Least form of the window's drop handlers (the edit area hands its drops to them).
  // Navigation of the focused view undone and redone; the default has no view to ask.
  virtual void UndoViewNavigation();
  virtual void RedoViewNavigation();
  // A key of a command was released (modifier keys included); the default does nothing.
  virtual void OnKeyCommandKey(int key);
  // A new document like the given one (null: the kind the sending command names); nothing here.
  virtual void NewDocumentLike(QObject* document);
  // A drop that reaches the window: the default opens the local files of the data as their
  // documents and answers whether any opened.
  virtual bool OnDropEventEx(int dropAction, TFilePlacement const& placement, QMimeData const* data,
                             Qt::KeyboardModifiers modifiers);
  // Whether the window takes the data: local files that a document kind reads. acceptInsertable is
  // for data that only inserts into a document.
  virtual bool IsSupportedMimeData(QMimeData const* data, bool acceptInsertable) const;
  // The object whose slot handles a custom action of a kind registered for this window
  // (TActionRegistry::RegisterCustomActions); data is the action's argument value. Null: nobody,
  // the action stays disabled. The default is the window itself.
  virtual QObject* GetCustomActionTarget(QAction* action, QVariant const& data);

  // ---- texts, geometry, menus ----
  // The identifier the window is known by in settings and scripts, and its caption for the user.
  void SetIdentifier(QByteArray const& identifier) { m_identifier = identifier; }
  QByteArray const& GetIdentifier() const { return m_identifier; }
  void SetCaption(QString const& caption) { m_caption = caption; }
  QString const& GetCaption() const { return m_caption; }
  // The room a screen leaves to windows (screen -1 or unknown: the primary one), less margin pixels on
  // every side; an empty rectangle without a screen.
  static QRect AvailableScreenGeometry(int screen, int margin);
  // The menu at the path of object names below the window ("MenuBarMain/MenuFile") is its file
  // menu.
  void IdentifyFileMenu(QByteArray const& path) { m_fileMenuPath = path; }

  // ---- hooks of the document workspace ----
  // The window became active or inactive; nothing by default.
  virtual void OnMainWindowActivationChange(bool active);
  // The checkable action that stands for the window in window lists, made on first use.
  QAction* FindActivateAction();
  // Opens the files of the factory's kind (files of other kinds are skipped) and appends the
  // documents to opened (may be null); false when none opened.
  virtual bool OpenFiles(TFileNameList const& files, TDocFactory& factory, QList<TDocument*>* opened);
  // The tab groups of the active project are made anew (reset: from the project's layout); nothing
  // here.
  virtual void InstantiateTabGroups(bool reset);
  // The key of the tab group that would host a new document of the type; empty when none fits (the
  // default).
  virtual QByteArray GetHostTabGroupKey(QUuid const& fileGroup, bool inFileGroup, int docType, bool force);
  // Another project became the active one; nothing by default.
  virtual void OnActiveProjectChanged();
  // The tab bar that the next and previous tab commands step through: the default is
  // ActivePrevNextTabBar.
  virtual QTabBar* GetActiveTabBar() const;
  // The tab bar of the tab group that holds the focus, else of the project's current tab group.
  QTabBar* ActivePrevNextTabBar() const;
  // The window's ribbon; none by default.
  virtual QWidget* GetWindowRibbon() const;
  // The active document; null when there is none.
  TDocument* ActiveDoc() const;
  // The title: the active document's, then the application's name.
  void _UpdateTitle();

  // A best focus was set once; the end of a general layout restore is not announced.
  bool m_bestFocusSetOnce = false;
  bool m_suppressGeneralWindowLayoutEnded = false;

  // The main window, or null.
  static TAppMainWindow* GetAppMainWindow();
  // A window's help button (shown or hidden): a click opens the help page of the window's help token
  // (its property "_ambrel_HelpToken"), as the window's help key does.
  static void ConnectHelpButton(QAbstractButton* button, QWidget* window);

  // The request while the start-up choice is shown, else null.
  TStartupRequest* GetStartupRequest();
  void BeginStartupChoice(TStartupRequest const& request);
  // Ends the start-up choice (nothing when none is shown) and emits the request as it stands.
  void CloseStartupDialog();

signals:
  void SignalStartupChoiceMade(TStartupRequest const& request);

public slots:
  // The framework's test hooks ("ActTest1" .. "ActTest3"): nothing here; a main window that runs
  // checks of its own overrides them and calls these.
  virtual void _ActTest1();
  virtual void _ActTest2();
  virtual void _ActTest3();

protected:
  void keyReleaseEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  // Asks every document of the project whether it may close (saving what the user wants saved);
  // one that refuses keeps the window open.
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

protected slots:
  // The end of a general layout restore; the default does nothing.
  virtual void _RestoredGeneralWindowLayout();
  virtual void _SetBestFocus();

private:
  std::unique_ptr<TWindowManager> m_windowManager;
  // The categories of tool windows the window docks; never shown itself.
  std::unique_ptr<TDockSite> m_dockSite;
  bool m_setUp = false;
  TStartupRequest m_startupRequest;
  bool m_showsStartupChoice = false;
  QByteArray m_identifier;
  QString m_caption;
  QByteArray m_fileMenuPath;
  QAction* m_activateAction = nullptr;
};
