// TToolPanel: the framework's tool panel, a frame inside a tool window. The panel that holds the focus
// (the application's focused tool panel) paints a highlight frame; the application's focus tracking
// repaints panels when that changes. A panel describes its tab (title, icon, dock features) for the
// dock system, and one that keeps a content state writes and reads it under a tag and an index.
// Main thread only.
#pragma once

#include <QByteArray>
#include <QFrame>
#include <QIcon>
#include <QString>

class TTaggedInputStream;
class TTaggedOutputStream;

// The framework's dock feature bits. Those with a counterpart here become the dock's features; the
// others are kept for the framework and change nothing on this platform.
enum EToolPanelDockFeature : int
{
  EDockClosable = 0x1,
  EDockMovable = 0x8,
  EDockFloatable = 0x10
};

// What the dock system shows of a panel. The title carries colour parts, "<color1>MASTER</color1>
// <color2>SECTION</color2>"; a dock's title bar shows the words alone.
struct TTabPanelDescription
{
  QByteArray name; // the content's name in the tab-panel registry
  QString title;
  QIcon icon;
  int dockFeatures = 0; // 0: the dock's own defaults
};

class TToolPanel : public QFrame
{
  Q_OBJECT

public:
  explicit TToolPanel(QWidget* parent = nullptr);
  ~TToolPanel() override;

  // The application's focused tool panel is this one.
  bool HasFocusHighlight() const;
  // Where the focus goes when the panel is revealed: its first child that takes it, else itself.
  virtual void SetDefaultFocus();

  // The title and icon also become the panel's window title and icon.
  void SetTabPanelDescription(TTabPanelDescription description);
  TTabPanelDescription const& GetTabPanelDescription() const { return m_description; }
  QIcon TabIcon() const { return m_description.icon; }
  int DockFeatures() const { return m_description.dockFeatures; }
  // A title's colour parts as the plain words ("MASTER SECTION"); name when the title is empty.
  static QString PlainTitle(QString title, QByteArray const& name = QByteArray());

  // Whether the panel keeps a content state (written and read with the two below).
  virtual bool HasContentState() const { return false; }
  // The content state in the sub-group tag with index; a panel without one writes nothing.
  virtual void WriteState(TTaggedOutputStream& stream, long context, char const* tag, int index) const;
  // False, the panel as it was, when the stream has no such sub-group.
  virtual bool RestoreState(TTaggedInputStream& stream, long context, char const* tag, int index);
  // Lays out the panel's bars: stacked, each bar on a row of its own above the content; else side by
  // side on one row. A panel without bars does nothing.
  virtual void ArrangeBars(bool stacked);

  // A panel may leave its contents to its first show (a tool window the layout keeps behind a tab
  // then costs the start nothing); this builds them now unless they are built. Once.
  void EnsureContents() const;
  bool HasContents() const { return m_contentsBuilt; }
  // Builds them once the panel is seen: shown, and not a docked tab behind another.
  void EnsureContentsWhenSeen();

protected:
  // The part of the construction left to EnsureContents; the default builds nothing.
  virtual void BuildContents() {}
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  TTabPanelDescription m_description;
  bool m_contentsBuilt = false;
};
