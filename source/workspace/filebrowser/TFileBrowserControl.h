// TFileBrowserControl: the tool window "FileBrowserWindow": a browser of its own (not the shared one)
// offering every editable document type, its menu bar "MenuBarFileBrowser", and its layout kept under
// "Ds" in the tool window's state. Main thread only.
#pragma once

#include "platform/ambrel/TToolPanel.h"

#include <QIcon>
#include <QString>

class TDocument;
class TFileBrowser;
class TTaggedInputStream;
class TTaggedOutputStream;

class TFileBrowserControl : public TToolPanel
{
  Q_OBJECT

public:
  static constexpr char const* kPanelName = "FileBrowserWindow";
  static constexpr char const* kRegistryName = "FileBrowserControlRegistry";
  // Closable, movable, floatable and its own title bar: 1 | 8 | 16 | 64.
  static constexpr int kDockFeatures = 89;

  // The workspace (the main window) receives the files the user asks to open.
  TFileBrowserControl(QWidget* parent, QObject* workspace);
  ~TFileBrowserControl() override;

  QSize sizeHint() const override;
  // At least 200 high and as wide as the content; at least 500 wide, or, on a screen less than 1400
  // wide, 230 wide, so that the documents and the Master Section beside it fit a laptop's screen.
  QSize minimumSizeHint() const override;
  static int MinimumWidthForScreen(int availableWidth);
  void SetDefaultFocus() override;
  bool HasContentState() const override { return true; }
  void WriteState(TTaggedOutputStream& stream, long context, char const* name, int index) const override;
  // False when the stream has no such section; the layout then stays as built.
  bool RestoreState(TTaggedInputStream& stream, long context, char const* name, int index) override;

protected slots:
  void _OnNewFocusedDocument(TDocument* oldDocument, TDocument* document);

private:
  TFileBrowser* m_browser = nullptr;
  QObject* m_workspace;
};
