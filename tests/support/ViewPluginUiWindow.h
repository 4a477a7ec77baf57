// A plug-in window reduced to what an editor hands it, for editor tests: a real widget hosts the
// view; the view's size, the native view and how often decorations were built are kept for the test.
// Main thread.
#pragma once

#include "source/AudioEngine/TPluginUi.h"
#include "source/AudioEngine/TPluginUiWindow.h"

#include <QByteArray>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include <memory>

class TViewPluginUiWindow : public TPluginUiWindow
{
public:
  ~TViewPluginUiWindow() override
  {
    if (editor && editor->GetWindow() == this)
      editor->SetWindow(nullptr);
  }
  QByteArray SaveGeometry() const override { return QByteArray(); }
  void RestorePlacement(QByteArray const&, bool) override {}
  bool IsShaded() const override { return false; }
  void SetShaded(bool) override {}
  bool IsWindowVisible() const override { return false; }
  void ShowWindow() override {}
  void HideWindow() override {}
  void RaiseWindow() override {}
  void SetWindowTitleText(QString const&) override {}
  void MoveBy(QPoint const&) override {}
  void AttachUi(TPlugin*, TPluginUi* e, int, int) override { editor = e; }
  void BuildDecorations(TPluginRef const&, int) override { ++decorations; }
  void CreateViewWidget(int, QSize*, void* view, bool) override
  {
    viewWidget = std::make_unique<QWidget>();
    nativeView = view;
  }
  void PluginViewResized(QSize size, bool, bool) override { viewSize = size; }
  void PrepareUiRemoval(bool, bool) override {}
  void UiRemoved(bool, bool) override { editor = nullptr; }
  TPluginUi* GetEditor() const override { return editor; }
  QWidget* GetViewWidget() const override { return viewWidget.get(); }
  QPoint FrameTopLeft() const override { return QPoint(); }
  void SetPresetNameText(QString const&) override {}
  void RefreshChannelIcon() override {}

  QPointer<TPluginUi> editor;
  std::unique_ptr<QWidget> viewWidget;
  void* nativeView = nullptr;
  QSize viewSize{-2, -2};
  int decorations = 0;
};
