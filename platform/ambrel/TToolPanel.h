// TToolPanel: the framework's tool panel, a frame inside a tool window. The panel that holds the focus
// (the application's focused tool panel) paints a highlight frame; the application's focus tracking
// repaints panels when that changes. Main thread only.
#pragma once

#include <QFrame>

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

protected:
  void paintEvent(QPaintEvent* event) override;
};
