/*
 * Bundles the show, hide, dock and float events of a meter panel into one queued signal, and
 * implements the command that hides and re-shows floating meters. The panel sees its own events in
 * event() and those of its surrounding frame through an event filter, and both end in
 * ReportChange. The toggle is separate: it walks the registered panels, finds their frames and
 * keeps the object names of the ones it hides.
 */
#include "source/meters/ui/TMeterFrame.h"

#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TPanelFrame.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>

TMeterFrame::TMeterFrame(QWidget* parent) : TToolPanel(parent)
{
  WatchFrame();
}

TMeterFrame::~TMeterFrame() = default;

bool TMeterFrame::event(QEvent* event)
{
  switch (event->type())
  {
  case QEvent::Show:
  case QEvent::Hide:
    ReportChange();
    break;
  case QEvent::ParentChange:
    // The new parent can belong to another frame, so the filter moves there before the change is
    // reported.
    WatchFrame();
    ReportChange();
    break;
  default:
    break;
  }
  return TToolPanel::event(event);
}

bool TMeterFrame::eventFilter(QObject* watched, QEvent* event)
{
  // The frame floated or docked: its parent or its window flags changed.
  if (watched == m_watchedFrame && event->type() == QEvent::ParentChange)
    ReportChange();
  return TToolPanel::eventFilter(watched, event);
}

void TMeterFrame::WatchFrame()
{
  // May be null: the old frame then loses the filter and nothing is watched until the next parent
  // change.
  QWidget* const frame = PanelFrameOf(this);
  if (frame == m_watchedFrame)
    return;
  if (m_watchedFrame)
    m_watchedFrame->removeEventFilter(this);
  m_watchedFrame = frame;
  if (frame)
    frame->installEventFilter(this);
}

void TMeterFrame::ReportChange()
{
  // A float or a dock hides and shows the panel on the way: one report once it is done.
  if (m_reportPending)
    return;
  m_reportPending = true;
  QMetaObject::invokeMethod(
      this,
      [this]
      {
        // Cleared before the emit, so a change made by a connected slot queues a report of its
        // own.
        m_reportPending = false;
        emit SignalMeterVisibilityChange();
      },
      Qt::QueuedConnection);
}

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
    // A docked panel, whose frame is not a window of its own, takes no part.
    if (!frame || !(frame->windowFlags() & Qt::Window))
      continue;
    frames.append(frame);
    (frame->isVisible() ? someVisible : someHidden) = true;
  }
  if (query)
    return someVisible || someHidden;
  // One visible window is enough to choose hiding. With two shown and a third already hidden, only
  // the two are remembered, so the next call brings back just those.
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
