// The setting "FftFreq3D" of the 3D frequency analysis: its frequency range and axis, the display
// options a new view starts with, the start angle and the last view's geometry. Process-wide values,
// read at start and written at quit; main thread.
#pragma once

#include <QByteArray>

class TTaggedInputStream;
class TTaggedOutputStream;

struct TSpectrum3dFrequencies
{
  int low = 20;     // Hz, 2 to 40000
  int high = 20000; // Hz, 4 to 40000
  bool logarithmic = true;
  bool operator==(TSpectrum3dFrequencies const& o) const
  {
    return low == o.low && high == o.high && logarithmic == o.logarithmic;
  }
};

struct TSpectrum3dDisplay
{
  int colors = 2;     // 0 black and white, 1 grayscale, 2 colours
  int background = 0; // 0 black, 1 white
  int ampScale = 0;   // 0 linear, 1 logarithmic
  bool operator==(TSpectrum3dDisplay const& o) const
  {
    return colors == o.colors && background == o.background && ampScale == o.ampScale;
  }
};

struct TSpectrum3dSetting
{
  TSpectrum3dFrequencies frequencies;
  TSpectrum3dDisplay display;
  int angle = 30; // degrees, 0 to 359
  QByteArray geometry;
};

TSpectrum3dSetting& Spectrum3dSetting();
// Keeps the low frequency in 2..40000, the high one in 4..40000 and a reversed pair swapped.
void NormaliseSpectrum3dFrequencies(TSpectrum3dFrequencies& frequencies);
// Every key with its current value as the default, but "Angle" with 30; values out of their range
// take their default, "Angle" is taken modulo 360.
void ReadSpectrum3dSetting(TTaggedInputStream& stream);
void WriteSpectrum3dSetting(TTaggedOutputStream& stream);
