// Feeds outside bytes to the readers of the setting groups "LevelMeter", "Meters", "FftFreq3D" and
// "Spectroscope" and of a level meter preset, in the tagged and the XML form. Nothing may crash; damage
// gives defaults or changes nothing; the 3D analysis' frequencies stay in range, its angle in 0..359,
// the remembered meters among the nine names, the spectroscope's level ranges within -144..0 dB and
// never empty; what was read is written and read back to the same values.
// CI budget: 6000 runs
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/meters/MeterWindowSettings.h"
#include "source/meters/Spectrum3dSettings.h"
#include "source/meters/TLevelMeterConfig.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
void Check(bool condition)
{
  if (!condition)
    std::abort();
}

TLevelMeterConfig g_preset;

void ReadAll(TTaggedInputStream& stream)
{
  {
    TTaggedInputStream::TScopedGroup const group(stream, "LevelMeter");
    ReadLevelMeterSetting(stream);
  }
  {
    TTaggedInputStream::TScopedGroup const group(stream, "Meters");
    ReadMetersSetting(stream);
  }
  {
    TTaggedInputStream::TScopedGroup const group(stream, "FftFreq3D");
    ReadSpectrum3dSetting(stream);
  }
  {
    TTaggedInputStream::TScopedGroup const group(stream, "Spectroscope");
    ReadSpectroscopeSetting(stream);
  }
  try
  {
    g_preset.RestoreState(stream, 0, "lm", 0);
  }
  catch (...)
  {
    // A damaged preset group throws and leaves the preset as it was.
  }
}

QByteArray WriteAll(EStreamMode mode)
{
  TTaggedOutputStream out(mode, "GlobalObjects", EAutoDeleteItems);
  {
    TTaggedOutputStream::TScopedGroup const group(out, "LevelMeter");
    WriteLevelMeterSetting(out);
  }
  {
    TTaggedOutputStream::TScopedGroup const group(out, "Meters");
    WriteMetersSetting(out);
  }
  {
    TTaggedOutputStream::TScopedGroup const group(out, "FftFreq3D");
    WriteSpectrum3dSetting(out);
  }
  {
    TTaggedOutputStream::TScopedGroup const group(out, "Spectroscope");
    WriteSpectroscopeSetting(out);
  }
  g_preset.WriteState(out, 0, "lm", 0);
  return out.GetAsByteArray();
}

void CheckRead()
{
  TSpectrum3dSetting const& s = Spectrum3dSetting();
  Check(s.frequencies.low >= 2 && s.frequencies.low <= 40000);
  Check(s.frequencies.high >= 4 && s.frequencies.high <= 40000);
  Check(s.frequencies.low <= s.frequencies.high);
  Check(s.angle >= 0 && s.angle < 360);
  Check(s.display.colors >= 0 && s.display.colors <= 2);
  Check(s.display.background == 0 || s.display.background == 1);
  Check(s.display.ampScale == 0 || s.display.ampScale == 1);
  for (QByteArray const& name : RecentlyClosedMeters())
    Check(MeterWindowNames().contains(name));
  for (TSpectroscopeRange const& range : {SpectroscopeSetting().play, SpectroscopeSetting().record})
    Check(range.min >= -144 && range.max <= 0 && range.min < range.max);
}

void RoundTrip(EStreamMode mode)
{
  TSpectrum3dSetting const spectrum = Spectrum3dSetting();
  QSet<QByteArray> const meters = RecentlyClosedMeters();
  TLevelMeterSetting const level = LevelMeterSetting();
  TLevelMeterConfig const preset = g_preset;
  TSpectroscopeSetting const spectroscope = SpectroscopeSetting();
  QByteArray const bytes = WriteAll(mode);
  TTaggedInputStream again(mode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
  ReadAll(again);
  TSpectrum3dSetting const& s = Spectrum3dSetting();
  Check(s.frequencies == spectrum.frequencies && s.display == spectrum.display && s.angle == spectrum.angle);
  Check(s.geometry == spectrum.geometry);
  Check(RecentlyClosedMeters() == meters);
  TLevelMeterSetting const& l = LevelMeterSetting();
  Check(l.hideFrame == level.hideFrame && l.geometries[0] == level.geometries[0] &&
        l.geometries[1] == level.geometries[1]);
  for (int i = 0; i < 5; ++i)
    Check(l.texts[i] == level.texts[i]);
  TSpectroscopeSetting const& p = SpectroscopeSetting();
  Check(p.hideFrame == spectroscope.hideFrame && p.play == spectroscope.play &&
        p.record == spectroscope.record);
  Check(p.geometries[0] == spectroscope.geometries[0] && p.geometries[1] == spectroscope.geometries[1]);
  TLevelMeterConfig expected = preset;
  expected.m_spare = 0; // never read back
  Check(g_preset == expected);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  QByteArray const bytes(reinterpret_cast<char const*>(data), int(size));
  for (EStreamMode mode : {ETaggedMode, EXmlMode})
  {
    {
      TTaggedInputStream stream(mode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
      ReadAll(stream);
    }
    CheckRead();
    RoundTrip(mode);
  }
  return 0;
}
