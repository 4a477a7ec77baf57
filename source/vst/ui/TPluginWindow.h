// TPluginWindow: the frameless floating tool window that shows the editor of a Master Section slot
// plug-in. It sizes itself to the editor's view (plus its title bar, slot tabs and command bar),
// folds to its bars, keeps its title bar on screen and goes when its editor goes, except the shared
// chain window, which stays empty while the Master Section holds plug-ins. It does not own its editor
// object. Main thread only.
#pragma once

#include "source/AudioEngine/TPluginUi.h"
#include "source/AudioEngine/TPluginUiWindow.h"
#include "source/vst/ui/TPluginTabs.h"
#include "source/vst/ui/TPluginViewWidget.h"
#include "source/vst/ui/TSlotCommandBar.h"

#include <QAction>
#include <QByteArray>
#include <QMainWindow>
#include <QPointer>
#include <QScrollArea>
#include <QSize>
#include <QToolButton>
#include <QWidget>

#include <cstdint>

class QLabel;
class QVBoxLayout;
class TMasterSection;
class TPlugin;
class TTitleBarAsCommandBar;
class TTitleLabel;
class TWindowMover;

// The scroll area around a host-drawn editor: as small as the editor allows.
class TMinScrollArea : public QScrollArea
{
  Q_OBJECT

public:
  using QScrollArea::QScrollArea;
  QSize minimumSizeHint() const override;
};

class TPluginWindow : public QMainWindow, public TPluginChainWindow
{
  Q_OBJECT

public:
  // kind 1: a window of a Master Section slot; the chain window is made while the arrangement is 18.
  explicit TPluginWindow(QWidget* parent = nullptr, int kind = 1, TMasterSection* masterSection = nullptr);
  ~TPluginWindow() override;

  // The plug-in whose editor the window shows; null while it shows none. Not owned.
  TPlugin* GetPlugin() const { return m_plugin; }
  void SetPlugin(TPlugin* plugin) { m_plugin = plugin; }
  int GetKind() const { return m_kind; }
  // What the window was made for (a montage for its chains' editors); null for the Master Section.
  QObject* GetOwner() const { return m_owner; }
  void SetOwner(QObject* owner) { m_owner = owner; }
  bool IsMasterSectionWindow() const { return m_kind == 1; }
  bool IsClosing() const { return m_closing; }
  TPluginViewWidget* GetPluginViewWidget() const { return m_viewWidget; }

  // The slot command bar, built with the decorations; null before. The window counts its height and
  // that of the chain window's slot tabs when it sizes itself.
  TSlotCommandBar* GetCommandBar() const { return m_commandBar; }
  // Puts the command bar into the tool-bar area of the preferences (with force also when it is
  // there already).
  void PlaceCommandBar(bool force = false);

  // The native window a plug-in's own view is opened in: a child of the window's view widget, made
  // when missing, so that it never moves to another parent once the plug-in holds its id.
  QWidget* PrepareNativeViewParent(int viewMode, QSize size);

  // TPluginUiWindow
  QByteArray SaveGeometry() const override;
  void RestorePlacement(QByteArray const& geometry, bool shaded) override;
  bool IsShaded() const override { return m_folded; }
  void SetShaded(bool shaded) override { _SetShading(shaded); }
  bool IsWindowVisible() const override { return isVisible(); }
  void ShowWindow() override;
  void HideWindow() override { hide(); }
  void RaiseWindow() override;
  bool IsParentWindowHidden() const override;
  // A Master Section window keeps its own title rule.
  void SetWindowTitleText(QString const& title) override;
  void MoveBy(QPoint const& offset) override { move(pos() + offset); }
  void AttachUi(TPlugin* plugin, TPluginUi* editor, int windowKind, int slot) override;
  void BuildDecorations(TPluginRef const& ref, int slot) override;
  void CreateViewWidget(int viewMode, QSize* size, void* nativeView, bool useContainer) override;
  void PluginViewResized(QSize size, bool unfoldFirst, bool applyLimits) override;
  void PrepareUiRemoval(bool canSaveParams, bool canDeleteWindow) override;
  void UiRemoved(bool canDeleteWindow, bool forceDelete) override;
  TPluginUi* GetEditor() const override { return m_editor; }
  QWidget* GetViewWidget() const override;
  QPoint FrameTopLeft() const override { return frameGeometry().topLeft(); }
  void SetPresetNameText(QString const& name) override;
  void RefreshChannelIcon() override { _UpdateCommandBarControls(); }

  // TPluginChainWindow: the tab bar itself is the selection bar's; the window keeps the current slot.
  void ShowNoEditor(int slot) override;
  void RefreshTabs() override;
  void SelectTab(int slot) override;
  bool IsTabShown(int slot) const override;
  bool HasTabBar() const override { return m_selectionBar != nullptr; }
  void CloseWindow() override { close(); }
  void ConnectEditor(TPluginUi* editor, int slotKind) override;
  // The slot of the current tab, -1 without tabs.
  int GetCurrentTab() const;

  void RestoreWindowState(QByteArray const& geometry, bool folded);
  void ToggleShading();
  void Unfold();
  // Moves the window vertically so that its top lies within the available area of its screen and at
  // least 20 px above its bottom.
  void KeepTitleBarOnScreen();
  // Limits the window to what the editor accepts for a view of that size.
  void MoveResize(QSize viewSize);

  // Title, icon and preset name of the window that shows the slot element (static: the chain window
  // when there is one, else the element's editor's window).
  static void UpdateTitle(TPlugin* plugin, int slot);
  // The same for this window.
  void ApplyTitle(TPlugin* plugin, int slot);
  void SetTitle(QString const& title);
  void UpdateHelp();
  void UpdateTitleColours();
  // The Master Section's plug-in menu for the window's slot at the global rectangle.
  void OpenPluginMenu(QRect const& globalRect);
  // The slot of the window's element, else of its current tab; -1 for none.
  int WindowSlot() const;

  // The shared chain window, or null; with the flag its deferred deletion is delivered first.
  static TPluginWindow* GetSharedWindow(bool deliverPendingDeletions);
  // The visible window whose editor shows a plug-in of the class id (any case): the active one under
  // the cursor first, then one under the cursor, then the active one, else the last one listed.
  static TPluginWindow* FindOpenWindowOfClass(QByteArray const& classId);
  // Closes the open pop-up menus and lists; true when one was open.
  static bool CloseActivePopupWidgets();

Q_SIGNALS:
  void SignalUpdatedShading(bool folded);
  void SignalFocusedSlot2(int slot);

public Q_SLOTS:
  void _PluginHasResizedItself(QSize size);
  void _OpenHelp();
  void _UpdateMainLayout();
  void _ShowHideControls();
  void _UpdateCommandBarControls();
  // With tabs, the first tab of the slot becomes current, which shows its editor; else nothing.
  void _SetCurrentTab(int slot);
  void _UpdateDecorations() { update(); }
  void _SetShading(bool on);
  void _AfterRemovingUiAndKeepingWindow();
  void _ClickClose();
  void _ClickPluginMenu();
  void _ClickPluginMenu2();

protected:
  bool event(QEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent*) override {}
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  // The content under the bars: the scroll area when present, else the view widget, else the
  // placeholder of an empty window.
  QWidget* Content() const;
  void SetContent(QWidget* content);
  int BarHeight() const;
  void PlaceContent();
  void UpdateShape();
  bool IsQuitting() const;
  void OpenPluginMenuAtCursor();

  TMasterSection* m_masterSection;
  // Drags the frameless window by its title bar.
  TWindowMover* m_mover = nullptr;
  QPointer<QObject> m_owner;
  int m_kind;
  int m_windowKind = 0;
  TPlugin* m_plugin = nullptr;
  QPointer<TPluginUi> m_editor;
  QWidget* m_body = nullptr;
  QVBoxLayout* m_bodyLayout = nullptr;
  QPointer<TPluginViewWidget> m_viewWidget;
  QPointer<TMinScrollArea> m_scrollArea;
  QPointer<QWidget> m_content;
  TTitleBarAsCommandBar* m_titleBar = nullptr;
  QPointer<TSlotCommandBar> m_commandBar;
  QPointer<TPluginSelectionBar> m_selectionBar;
  QPointer<QAction> m_shadeAction;
  QPointer<QAction> m_helpAction;
  QPointer<QToolButton> m_pluginMenuButton;
  TTitleLabel* m_titleLabel = nullptr;
  QLabel* m_iconLabel = nullptr;
  QString m_presetName;
  // The slot the window was last given for its element.
  int m_slot = -1;
  int m_openMenus = 0;
  int m_unfoldedHeight = 0;
  int m_unfoldedMaximumHeight = QWIDGETSIZE_MAX;
  int m_resizeLock = 0;
  int m_moveTimer = 0;
  bool m_folded = false;
  bool m_closing = false;
  int64_t m_lastHelpRequest = 0;

  friend class TTitleBarAsCommandBar;
  friend TTitleBarAsCommandBar* BuildTitleBar(TPluginWindow* window);
};

// The plug-in window whose title bar was pressed last (offered for screen captures).
extern QPointer<TPluginWindow> g_lastPluginWindow;

// Closes the plug-in windows made for the owner: each editor goes with its window.
void ClosePluginWindowsOf(QObject const* owner);

// Installs the window makers (and the closer), so that the Master Section's editors open in plug-in windows
// (the main window as their parent when there is one). Once at application start.
void InstallPluginWindowMakers();
