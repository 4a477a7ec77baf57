// TPanelFrame: the floating frame of a tool panel, a top-level window that holds one panel.
// PanelFrameOf finds the frame a panel sits in. Main thread. Least form: the frame and the look-up.
#pragma once

#include <QWidget>

class TToolPanel;

class TPanelFrame : public QWidget
{
  Q_OBJECT

public:
  // A top-level window around the panel, which it takes as its child.
  explicit TPanelFrame(TToolPanel* panel, QWidget* parent = nullptr);
  ~TPanelFrame() override;

  TToolPanel* GetPanel() const { return m_panel; }

private:
  TToolPanel* m_panel;
};

// The frame around the panel; null when it sits in none.
TPanelFrame* PanelFrameOf(TToolPanel const* panel);
