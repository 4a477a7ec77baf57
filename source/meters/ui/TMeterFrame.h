// TMeterFrame: the tool panel of a floating meter window; it tells the main workspace when a meter's
// visibility changed. The floating-meter toggle hides every visible floating meter window with one
// command and shows the ones it hid with the next; the names of those it hid are kept in the setting
// "Meters", so a restart keeps them. Main thread.
#pragma once

#include "platform/ambrel/TToolPanel.h"
#include "source/meters/MeterWindowSettings.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QSet>

class TMeterFrame : public TToolPanel
{
  Q_OBJECT

public:
  explicit TMeterFrame(QWidget* parent = nullptr);
  ~TMeterFrame() override;

signals:
  // The panel was shown or hidden, or its frame floated or docked; sent once the change is done.
  void SignalMeterVisibilityChange();

protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void WatchFrame();
  void ReportChange();

  QPointer<QWidget> m_watchedFrame;
  bool m_reportPending = false;
};

// The tool panels of the floating meter windows; a window that takes part in the toggle adds its
// panel when it is made and removes it when it goes. Starts empty.
QList<TToolPanel*>& FloatingMeterList();

// query: whether any floating meter window exists (visible or hidden). Otherwise hides the visible
// ones and remembers them, or shows those it hid; false, with a short message, when nothing changed.
bool ToggleFloatingMeters(bool query);
