/*
 * Holds the one instance of the 3D analysis setting and reads and writes it under the name
 * "FftFreq3D". Values from the stream are brought into range while reading, so the writer stores
 * them as they are. Both functions must use the same keys.
 */
#include "source/meters/Spectrum3dSettings.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

#include <algorithm>

namespace
{
TAutoSetting s_setting("FftFreq3D", &ReadSpectrum3dSetting, &WriteSpectrum3dSetting);

// An outside value is replaced, not moved to the nearest limit: an ampScale of 5 becomes 0, not 1.
int InRange(int value, int low, int high, int fallback)
{
  return value < low || value > high ? fallback : value;
}
} // namespace

TSpectrum3dSetting& Spectrum3dSetting()
{
  static TSpectrum3dSetting setting;
  return setting;
}

// Swaps before limiting, because the two ends have different lower limits: 50000 and 1 become 1
// and 50000, then 2 and 40000.
void NormaliseSpectrum3dFrequencies(TSpectrum3dFrequencies& f)
{
  if (f.high < f.low)
    std::swap(f.low, f.high);
  f.low = std::clamp(f.low, 2, 40000);
  f.high = std::clamp(f.high, 4, 40000);
}

void ReadSpectrum3dSetting(TTaggedInputStream& stream)
{
  TSpectrum3dSetting& s = Spectrum3dSetting();
  s.frequencies.low = stream.GetValue(s.frequencies.low, "LowFreq");
  s.frequencies.high = stream.GetValue(s.frequencies.high, "HighFreq");
  s.frequencies.logarithmic = stream.GetValue(s.frequencies.logarithmic, "LogFreq");
  NormaliseSpectrum3dFrequencies(s.frequencies);
  int const angle = stream.GetValue(30, "Angle");
  // In C++ the remainder keeps the sign, so 360 is added before the second modulo: -30 gives 330,
  // 725 gives 5.
  s.angle = (angle % 360 + 360) % 360;
  s.display.ampScale = InRange(stream.GetValue(s.display.ampScale, "ampScale"), 0, 1, 0);
  s.display.background = InRange(stream.GetValue(s.display.background, "backColor"), 0, 1, 0);
  s.display.colors = InRange(stream.GetValue(s.display.colors, "colors"), 0, 2, 2);
  s.geometry = stream.GetBinary(s.geometry, "geometry");
}

void WriteSpectrum3dSetting(TTaggedOutputStream& stream)
{
  TSpectrum3dSetting const& s = Spectrum3dSetting();
  stream.SetValue(s.frequencies.low, "LowFreq");
  stream.SetValue(s.frequencies.high, "HighFreq");
  stream.SetValue(s.frequencies.logarithmic, "LogFreq");
  stream.SetValue(s.angle, "Angle");
  stream.SetValue(s.display.ampScale, "ampScale");
  stream.SetValue(s.display.background, "backColor");
  stream.SetValue(s.display.colors, "colors");
  stream.SetBinary(s.geometry.constData(), s.geometry.size(), "geometry");
}
