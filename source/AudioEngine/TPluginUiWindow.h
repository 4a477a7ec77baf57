// What the headless code needs of the windows that show plug-in editors: an editor's own window
// (geometry, shaded flag, visibility) and the shared chain window of the Master Section with a tab
// per slot. The widgets implement them in the user-interface layer; the headless code never sees a
// widget. Main thread only.
#pragma once

#include <QByteArray>
#include <QPoint>
#include <QString>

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
  virtual void SetWindowTitleText(QString const& title) = 0;
  virtual void MoveBy(QPoint const& offset) = 0;
};

// The one window in which the Master Section's slot editors share a tab per slot.
class TPluginChainWindow : public TPluginUiWindow
{
public:
  virtual void ShowNoEditor(int slot) = 0;
  virtual void RefreshTabs() = 0;
  virtual void SelectTab(int slot) = 0;
  virtual bool IsTabShown(int slot) const = 0;
  virtual bool HasTabBar() const = 0;
  virtual void CloseWindow() = 0;
  // Slot kind 2 (the resampler) also gets the sample-rate connections.
  virtual void ConnectEditor(TPluginUi* editor, int slotKind) = 0;
  virtual void InstallEditor(TPluginUi* editor, int slot) = 0;
};

// "masterSectionPluginUiSelection": 1 one window per plug-in, 18 the shared chain window.
enum EPluginUiSelection : int
{
  EPluginUiSelectionWindows = 1,
  EPluginUiSelectionChain = 18
};
int GetPluginUiSelection();
void SetPluginUiSelection(int selection);

// The shared chain window, made when create is set and the arrangement uses one; null while the
// user interface installed no maker.
using FnSharedChainWindow = TPluginChainWindow* (*)(bool create);
void SetSharedChainWindowMaker(FnSharedChainWindow maker);
TPluginChainWindow* GetSharedChainWindow(bool create);

// "%1:%2": the slot number (index + 1) and the plug-in name.
QString PluginWindowTitle(int slot, QString const& name);
