/*
 * Wraps a tool panel in a top-level window without margins and finds that window again from the
 * panel.
 */
#include "platform/ambrel/TPanelFrame.h"

#include "platform/ambrel/TToolPanel.h"

#include <QVBoxLayout>

TPanelFrame::TPanelFrame(TToolPanel* panel, QWidget* parent) : QWidget(parent, Qt::Window), m_panel(panel)
{
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (panel)
    layout->addWidget(panel);
}

TPanelFrame::~TPanelFrame() = default;

TPanelFrame* PanelFrameOf(TToolPanel const* panel)
{
  // Starts at the parent and climbs, so the nearest frame wins at whatever depth the panel sits.
  for (QWidget* w = panel ? panel->parentWidget() : nullptr; w; w = w->parentWidget())
    if (auto* frame = qobject_cast<TPanelFrame*>(w))
      return frame;
  return nullptr;
}
