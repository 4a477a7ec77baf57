// TWindowManager: the framework's keeper of the main window's tool windows. Each tool window is a
// content (a name and the document categories it is meaningful for) whose panel the dock-system's
// tab-panel factory builds on first need; the manager puts each panel into a dock widget of the
// main window, shows, hides and floats it, tells where it stands (visibility and placement), and
// keeps four floating control windows by name. The layout of all of it is saved and restored as one
// state (TWindowLayoutConfig). One per main window (g_windowManager), main thread only.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSharedPointer>
#include <QStringList>

class QDockWidget;
class QMainWindow;
class QSplitter;
class QTabWidget;
class QWidget;
class TDockSpace;
class TToolPanel;

// The panels the manager shows are tool panels.
using TAbstractTabPanel = TToolPanel;
// A group of tabs in a dock space.
using TTabGroup = QTabWidget;

// A tool window's name and the categories ("Common", "Wave", "AudioMontage", "File", ...) in which
// it is meaningful. An empty content has neither.
struct TContent
{
  QByteArray name;
  QSet<QByteArray> categories;

  bool IsEmpty() const { return name.isEmpty(); }
};

// Tool-window name -> content; an unknown name gives an empty content.
extern QHash<QByteArray, TContent> g_tabPanelRegistry;
// Category key (one category, or TagSortKey of several) -> sort priority.
extern QHash<QByteArray, int> g_tabPanelSortPriority;
// The key of a list of categories: sorted, joined by "|"; the same for any order.
QByteArray TagSortKey(QList<QByteArray> categories);
// The content registered under the name, else an empty one.
TContent FindContent(QByteArray const& name);

// The factories the dock system builds its parts with.
class ITabPanelFactory
{
public:
  virtual ~ITabPanelFactory() = default;
  // The panel of the content, or null; notFound (when given) tells a document tab that is missing.
  virtual TAbstractTabPanel* CreateTabPanel(TContent const& content, bool* notFound) = 0;
};

class ITabGroupFactory
{
public:
  virtual ~ITabGroupFactory() = default;
  virtual TTabGroup* CreateTabGroup(TDockSpace* space, QByteArray const& key, QByteArray const& name) = 0;
};

// The framework's own tab groups: a plain tab widget.
class TTabGroupFactory : public ITabGroupFactory
{
public:
  TTabGroup* CreateTabGroup(TDockSpace* space, QByteArray const& key, QByteArray const& name) override;
};

class TDockSplitterFactory
{
public:
  virtual ~TDockSplitterFactory() = default;
  virtual QSplitter* CreateSplitter(QWidget* parent);
};

class TPanelFrameFactory
{
public:
  virtual ~TPanelFrameFactory() = default;
  // The frame around a docked panel: the panel itself here.
  virtual QWidget* CreatePanelFrame(QWidget* panel);
};

class IEditAreaFactory
{
public:
  virtual ~IEditAreaFactory() = default;
  virtual QWidget* CreateEditArea(QWidget* parent) = 0;
};

// The five factories, each under shared ownership.
struct TDockSystemFactory
{
  QSharedPointer<TDockSplitterFactory> splitter;
  QSharedPointer<ITabPanelFactory> tabPanel;
  QSharedPointer<ITabGroupFactory> fileTabGroup;
  QSharedPointer<TPanelFrameFactory> panelFrame;
  QSharedPointer<IEditAreaFactory> editArea;
};

class TWindowManager : public QObject
{
  Q_OBJECT

public:
  // Visibility status of a panel.
  enum EVisibility : int
  {
    EVisibilityUnknown = 0,
    EVisibilityClosed = 1,
    EVisibilityCovered = 2, // a tab behind another, an inactive floating window
    EVisibilityFront = 3
  };
  // Where a panel stands.
  enum EPlacement : int
  {
    EPlacementNone = 0,
    EPlacementDocked = 1,
    EPlacementControlWindow = 2,
    EPlacementFloating = 3
  };
  static constexpr int kControlWindows = 4;

  explicit TWindowManager(QMainWindow& window);
  ~TWindowManager() override;

  QMainWindow& GetWindow() const { return m_window; }
  TDockSystemFactory& GetDockSystemFactory() { return m_factory; }

  // The panel registered under the name (null when none); registering returns the panel.
  TAbstractTabPanel* RegisteredTabPanel(QByteArray const& name) const;
  TAbstractTabPanel* RegisterTabPanel(QByteArray const& name, TAbstractTabPanel* panel);
  // The registered panel, else the one the tab-panel factory builds for the registered content.
  TAbstractTabPanel* ToolPanel(QByteArray const& name);
  // The dock widget of the panel, made on first need (null for a name without a panel).
  QDockWidget* DockOf(QByteArray const& name, bool create);
  QList<QByteArray> GetDockedNames() const;
  // The names of the panels registered so far, sorted.
  QList<QByteArray> GetRegisteredNames() const;

  // Shows the panel in front (made when needed); eyeCatcher draws the eye to it. Null when the name
  // has no panel.
  TAbstractTabPanel* RevealToolPanel(QByteArray const& name, bool eyeCatcher);
  // Hides the panel; it stays registered.
  void ClosePanel(QByteArray const& name);
  void CloseAllPanels();
  bool IsPanelOpen(QByteArray const& name) const;
  void GetTabPanelVisibilityStatus(QByteArray const& name, int* status, int* placement) const;

  // The four control windows: floating windows known by name, shown and hidden by the user.
  QStringList const& GetControlWindowNames() const { return m_controlWindowNames; }
  void SetControlWindowNames(QStringList const& names);
  void ToggleControlWindow(int index);
  // Asks the user for the four names (dialog "RenameControlWindows"); a blank entry keeps its name.
  // False, nothing renamed, when the user cancels.
  bool RenameControlWindows(QWidget* parent);
  bool IsControlWindowVisible(int index) const;
  void SetControlWindowVisible(int index, bool visible);
  // The control window (a small main window of its own) when it was made, else null.
  QMainWindow* GetControlWindow(int index) const;
  // Puts the panel's dock into control window index (made and shown when needed), or back into the
  // main window with -1. False for a name without a panel or an index out of range.
  bool MovePanelToControlWindow(QByteArray const& name, int index);
  // The control window that holds the panel, else -1.
  int ControlWindowOf(QByteArray const& name) const;

  // No area is maximised in this dock system.
  bool IsAreaMaximized(QWidget const* area) const;
  void ToggleMaximizedState(QWidget* area);

  // Nesting: a restore of a window layout is under way.
  void BeginRestore() { ++m_restoring; }
  void EndRestore() { --m_restoring; }

  // The main windows follow the active document's type (EDocType, 0 none). Least form: the type is
  // kept and announced when it changes.
  void ConfigureMainWindowsForDocumentType(int docType);

signals:
  void SignalUpdatedControlWindowNames();
  // A panel's dock was shown or hidden, by the manager or by the user.
  void SignalPanelShownOrHidden(QByteArray const& name);
  void SignalMainWindowsDocumentType(int docType);

private:
  QMainWindow* ControlWindow(int index);
  // The main window or control window the dock sits in.
  QMainWindow* HostOf(QDockWidget* dock) const;

  QMainWindow& m_window;
  TDockSystemFactory m_factory;
  QHash<QByteArray, QPointer<TToolPanel>> m_panels;
  QHash<QByteArray, QPointer<QDockWidget>> m_docks;
  QList<QByteArray> m_dockOrder;
  QHash<QByteArray, bool> m_open;
  QStringList m_controlWindowNames;
  QList<QPointer<QMainWindow>> m_controlWindows;
  int m_restoring = 0;
  int m_documentType = 0;
};

// The main window's manager, or null.
extern TWindowManager* g_windowManager;

// Marks a restore of the window layout as under way for its lifetime.
class TScopedInitEnd_RestoreWindowLayout
{
public:
  explicit TScopedInitEnd_RestoreWindowLayout(bool on);
  ~TScopedInitEnd_RestoreWindowLayout();
  TScopedInitEnd_RestoreWindowLayout(TScopedInitEnd_RestoreWindowLayout const&) = delete;
  TScopedInitEnd_RestoreWindowLayout& operator=(TScopedInitEnd_RestoreWindowLayout const&) = delete;

private:
  bool m_on;
};
