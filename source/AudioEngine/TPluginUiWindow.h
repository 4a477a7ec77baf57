// What the headless code needs of the windows that show plug-in editors: an editor's own window
// (geometry, shaded flag, visibility) and the shared chain window of the Master Section with a tab
// per slot. The widgets implement them in the user-interface layer; the headless code never sees a
// widget. Main thread only.
#pragma once

#include "source/PlugIns/TPluginRef.h"

#include <QByteArray>
#include <QPoint>
#include <QSize>
#include <QString>

class QObject;
class TAutoSetting;
class QWidget;
class TPlugin;
class TPluginUi;

class TPluginUiWindow
{
public:
  virtual ~TPluginUiWindow() = default;

  // The toolkit's own geometry bytes.
  virtual QByteArray SaveGeometry() const = 0;
  // Without geometry the window goes to its remembered point, or near the top-left corner; else the
  // geometry is restored. Then the shaded flag is applied.
  virtual void RestorePlacement(QByteArray const& geometry, bool shaded) = 0;
  virtual bool IsShaded() const = 0;
  virtual void SetShaded(bool shaded) = 0;
  virtual bool IsWindowVisible() const = 0;
  virtual void ShowWindow() = 0;
  virtual void HideWindow() = 0;
  virtual void RaiseWindow() = 0;
  // A window whose parent's top-level window is hidden stays as it is when its editor asks to be
  // shown.
  virtual bool IsParentWindowHidden() const { return false; }
  virtual void SetWindowTitleText(QString const& title) = 0;
  virtual void MoveBy(QPoint const& offset) = 0;

  // The editor side of the window, in the order an editor is opened: the editor (or none) it shows
  // for the element, its decorations, then the widget that hosts the view (view kind 2: inside a
  // scroll area; a native view is embedded), last the view size applied to the window.
  virtual void AttachUi(TPlugin* element, TPluginUi* editor, int windowKind, int slot) = 0;
  virtual void BuildDecorations(TPluginRef const& ref, int slot) = 0;
  virtual void CreateViewWidget(int viewKind, QSize* size, void* nativeView, bool useContainer) = 0;
  virtual void PluginViewResized(QSize size, bool unfoldFirst, bool applyLimits) = 0;
  // Around the destruction of the editor's view. UiRemoved may delete the window; a window that goes
  // clears its editor's window pointer first.
  virtual void PrepareUiRemoval(bool canSaveParams, bool canDeleteWindow) = 0;
  virtual void UiRemoved(bool canDeleteWindow, bool forceDelete) = 0;
  // The editor shown, null for none.
  virtual TPluginUi* GetEditor() const = 0;
  // Null before CreateViewWidget.
  virtual QWidget* GetViewWidget() const = 0;
  // Top-left corner of the frame, in global coordinates.
  virtual QPoint FrameTopLeft() const = 0;
  virtual void SetPresetNameText(QString const& name) = 0;
  // The channel-processing action of the element's slot.
  virtual void RefreshChannelIcon() = 0;
  // Only the chain window has slot tabs.
  virtual bool HasTabBar() const { return false; }
};

// What a new plug-in window is made from; the audio engine fills it when it creates an editor.
struct TPluginWindowParams
{
  QObject* owner = nullptr;
  int sampleRate = 44100;
  int channelCount = 2;
  int context = 0;
  int windowKind = 0;
  TPluginRef ref;
  // Handed to a new window's constructor.
  void* pointer = nullptr;
  int value = 0;
  int slot = -1;
};

// Makes an editor's own window (its native window created); null when it cannot. The user interface
// installs it; without it an editor with a view of its own cannot be shown.
using FnPluginWindowMaker = TPluginUiWindow* (*)(TPluginWindowParams const& request);
void SetPluginWindowMaker(FnPluginWindowMaker maker);
FnPluginWindowMaker GetPluginWindowMaker();

// The one window in which the Master Section's slot editors share a tab per slot.
class TPluginChainWindow : public TPluginUiWindow
{
public:
  virtual void ShowNoEditor(int slot) = 0;
  virtual void RefreshTabs() = 0;
  virtual void SelectTab(int slot) = 0;
  virtual bool IsTabShown(int slot) const = 0;
  bool HasTabBar() const override = 0;
  virtual void CloseWindow() = 0;
  // Slot kind 2 (the resampler) also gets the sample-rate connections.
  virtual void ConnectEditor(TPluginUi* editor, int slotKind) = 0;
};

// "masterSectionPluginUiSelection": 1 one window per plug-in, 18 the shared chain window.
enum EPluginUiSelection : int
{
  EPluginUiSelectionWindows = 1,
  EPluginUiSelectionChain = 18
};
int GetPluginUiSelection();
void SetPluginUiSelection(int selection);
// The arrangement kept in the shared settings stream: the group "MontagePluginWindows", its value
// "masterSectionPluginUiSelection" (1 when absent).
extern TAutoSetting MontagePluginWindows;

// The shared chain window, made when create is set and the arrangement uses one; null while the
// user interface installed no maker.
using FnSharedChainWindow = TPluginChainWindow* (*)(bool create);
void SetSharedChainWindowMaker(FnSharedChainWindow maker);
TPluginChainWindow* GetSharedChainWindow(bool create);

// Closes every plug-in window made for the owner (the request's owner), with its editor; the user
// interface installs the closer, without it there is no window to close.
using FnPluginWindowCloser = void (*)(QObject const* owner);
void SetPluginWindowCloser(FnPluginWindowCloser closer);
void ClosePluginWindowsOfOwner(QObject const* owner);

// "%1:%2": the slot number (index + 1) and the plug-in name.
QString PluginWindowTitle(int slot, QString const& name);
