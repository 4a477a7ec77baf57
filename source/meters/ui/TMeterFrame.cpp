#include "source/meters/ui/TMeterFrame.h"

#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TPanelFrame.h"

#include <QCoreApplication>

#include <algorithm>

TMeterFrame::TMeterFrame(QWidget* parent) : TToolPanel(parent) {}

TMeterFrame::~TMeterFrame() = default;

QList<TToolPanel*>& FloatingMeterList()
{
  static QList<TToolPanel*> list;
  return list;
}

bool ToggleFloatingMeters(bool query)
{
  bool someVisible = false;
  bool someHidden = false;
  QList<TPanelFrame*> frames;
  QList<TToolPanel*> const panels = FloatingMeterList();
  for (TToolPanel* panel : panels)
  {
    TPanelFrame* const frame = PanelFrameOf(panel);
    if (!frame || !(frame->windowFlags() & Qt::Window))
      continue;
    frames.append(frame);
    (frame->isVisible() ? someVisible : someHidden) = true;
  }
  if (query)
    return someVisible || someHidden;
  if (someVisible)
  {
    RecentlyClosedMeters().clear();
    for (TPanelFrame* frame : frames)
      if (frame->isVisible())
      {
        frame->hide();
        RecentlyClosedMeters().insert(frame->GetPanel()->objectName().toUtf8());
      }
    return true;
  }
  if (someHidden)
  {
    bool shown = false;
    for (TPanelFrame* frame : frames)
      if (!frame->isVisible() && RecentlyClosedMeters().contains(frame->GetPanel()->objectName().toUtf8()))
      {
        frame->show();
        shown = true;
      }
    if (shown)
      return true;
  }
  AutoCloseMessage_Info(QCoreApplication::translate("Audio", "There is no visible floating meter, and no "
                                                             "floating meter was recently closed with "
                                                             "this command."),
                        2000);
  return false;
}
