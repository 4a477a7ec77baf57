// TSpectroscopePane: shows the spectroscope: for every shown channel 60 coloured bars with a one-pixel
// peak line on a dark background, a decibel grid every 12 dB labelled at the left, frequency labels
// under the bars and the channel's name. It embeds its TSpectroscope; the owner registers it as a raw
// meter (AddRawMeter) and removes it before the pane goes. Main thread.
#pragma once

#include "source/meters/TSpectroscope.h"
#include "source/meters/ui/TMeterPane.h"

#include <QRect>

#include <array>

// Band 0 red through yellow, green, cyan and blue to magenta for band 59: the 3D view's ramp.
QRgb SpectroscopeBandColour(int band);

// The low level of the recording range (the "Spectroscope" setting's, -70 dB by default).
int& SpectroscopeRecordRangeLow();
// The recording-range menu at the button: -44, -70 or -96 dB; true when one was chosen.
bool SpectroscopeRecordRangeMenu(QWidget* button);

class TSpectroscopePane : public TMeterPane
{
  Q_OBJECT

public:
  // forRecording: the setting's recording range, else its playback range.
  TSpectroscopePane(QWidget* parent, TAudioMeterManager& manager, int orientation = 0,
                    bool forRecording = true);
  ~TSpectroscopePane() override;

  TSpectroscope& GetSpectroscope() { return m_spectroscope; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void ComputeLayout() override;
  void PaintBackground(QPainter& painter) override;
  void PaintMeter(QPainter& painter) override;

private:
  int ShownChannels() const;

  TSpectroscope m_spectroscope;
  bool m_forRecording;
  int m_rangeLow = -70;
  int m_rangeHigh = -10;
  int m_labelMargin = 0;
  int m_barHeight = 0;
  int m_bandStep = 2;
  int m_barWidth = 0;
  float m_pixelsPerDb = 1;
};
