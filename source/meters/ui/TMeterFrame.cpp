#include "source/meters/ui/TMeterFrame.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TPanelFrame.h"

#include <QCoreApplication>

#include <algorithm>

namespace
{
TAutoSetting s_metersSetting("Meters", &ReadMetersSetting, &WriteMetersSetting);
} // namespace

TMeterFrame::TMeterFrame(QWidget* parent) : TToolPanel(parent) {}

TMeterFrame::~TMeterFrame() = default;

QList<TToolPanel*>& FloatingMeterList()
{
  static QList<TToolPanel*> list;
  return list;
}

QList<QByteArray> const& MeterWindowNames()
{
  static QList<QByteArray> const names = {"TimeCodeWindow",      "LevelMeterWindow",   "BitMeterWindow",
                                          "LoudnessMeterWindow", "SpectrometerWindow", "SpectroscopeWindow",
                                          "PhasescopeWindow",    "OscilloscopeWindow", "WavescopeWindow"};
  return names;
}

QSet<QByteArray>& RecentlyClosedMeters()
{
  static QSet<QByteArray> set;
  return set;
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

void ReadMetersSetting(TTaggedInputStream& stream)
{
  QSet<QByteArray>& set = RecentlyClosedMeters();
  set.clear();
  for (QByteArray const& name : MeterWindowNames())
    if (stream.GetValue(false, name.constData(), 0))
      set.insert(name);
}

void WriteMetersSetting(TTaggedOutputStream& stream)
{
  QList<QByteArray> names = RecentlyClosedMeters().values();
  std::sort(names.begin(), names.end());
  for (QByteArray const& name : names)
    stream.SetValue(true, name.constData(), 0);
}
