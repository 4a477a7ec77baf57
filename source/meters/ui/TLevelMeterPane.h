// TLevelMeterPane: shows a level meter: per channel a peak bar with its hold mark and readouts,
// optionally a VU bar with its recent range, and a decibel scale between the bars. It embeds its
// TLevelMeter and takes every range, zone and colour from the meter's settings. The owner registers
// the embedded meter with its manager (AddMeter) and removes it before the pane goes. Main thread.
// A stereo pair also gets the panning meter ("Pan"): the peak and VU balance drawn from the centre.
#pragma once

#include "source/meters/MeterWindowSettings.h"
#include "source/meters/TLevelMeter.h"
#include "source/meters/ui/TMeterPane.h"
#include "source/meters/ui/TTextImageCache.h"

#include <QRect>

#include <utility>
#include <vector>

class TLevelMeterPane : public TMeterPane
{
  Q_OBJECT

public:
  TLevelMeterPane(QWidget* parent, TAudioMeterManager& manager, int orientation = 0,
                  TLevelMeterConfig const* config = nullptr);
  ~TLevelMeterPane() override;

  TLevelMeter& GetLevelMeter() { return m_levelMeter; }
  // A new configuration: the next reset of the feeding takes it; the pane is laid out again.
  void SetConfig(TLevelMeterConfig const& config);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  // The readout of a maximum: the level, and the longest clip run in parentheses when there was one.
  static QString MaximumText(float level, int clipRun);
  // The tick step of the scale in dB for the pixels per dB and the scale top.
  static int ScaleStep(float pixelsPerDb, int scaleTop);
  // The x of a level in dB on the bars.
  int XOfDb(double db) const;
  // The scale's ticks from the top down, with their labels (without the unit).
  std::vector<std::pair<int, QString>> ScaleTicks() const;

protected:
  void ComputeLayout() override;
  void PaintBackground(QPainter& painter) override;
  void PaintMeter(QPainter& painter) override;

private:
  struct TRow
  {
    int channel;
    bool vu;
    QRect bar;
  };
  void PaintBar(QPainter& painter, QRect const& bar, double db, int middleZone, int topZone,
                QColor const& low, QColor const& middle, QColor const& top) const;
  void ClearBarFrom(QPainter& painter, QRect const& bar, int x) const;
  QColor ZoneColour(double db, bool vu) const;
  void PaintBalance(QPainter& painter, QRect const& row, int channel, float ratio, float maximum, float held,
                    QColor const& colour, int barEnd);

  TLevelMeter m_levelMeter;
  // The readouts: the same few texts come back frame after frame.
  TTextImageCache m_readouts;
  std::vector<TRow> m_rows;
  std::vector<int> m_scaleRows; // top of each scale row
  int m_scaleWidth = 0;
  int m_barThickness = 2;
  float m_pixelsPerDb = 1;
  int m_labelHeight = 10;
  int m_barFont = -1;  // TCommonFontSet number of the readouts, -1 when none fits
  int m_labelFont = 2; // of the channel names and scale labels
  QColor m_derivedColour;
  QRect m_panPeakRow;
  QRect m_panVuRow;
  int m_panLeft = 0;
  int m_panCentre = 0;
  int m_panRight = 0;
  float m_panPixelsPerDb = 1;
};
