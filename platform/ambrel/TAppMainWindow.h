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

class QAction;
class QMimeData;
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

  // A best focus was set once; the end of a general layout restore is not announced.
  bool m_bestFocusSetOnce = false;
  bool m_suppressGeneralWindowLayoutEnded = false;

  // The main window, or null.
  static TAppMainWindow* GetAppMainWindow();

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
};
