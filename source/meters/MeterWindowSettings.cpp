#include "source/meters/MeterWindowSettings.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

#include <algorithm>

namespace
{
TAutoSetting s_metersSetting("Meters", &ReadMetersSetting, &WriteMetersSetting);
TAutoSetting s_levelMeterSetting("LevelMeter", &ReadLevelMeterSetting, &WriteLevelMeterSetting);
} // namespace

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

TLevelMeterSetting& LevelMeterSetting()
{
  static TLevelMeterSetting setting;
  return setting;
}

void ReadLevelMeterSetting(TTaggedInputStream& stream)
{
  TLevelMeterSetting& s = LevelMeterSetting();
  for (int i = 0; i < 5; ++i)
    s.texts[i] = stream.GetValue(s.texts[i], "levelMeter", i);
  s.hideFrame = stream.GetValue(s.hideFrame, "HideFrame", 0);
  for (int i = 0; i < 2; ++i)
    s.geometries[i] = stream.GetBinary(s.geometries[i], "geo", i);
}

void WriteLevelMeterSetting(TTaggedOutputStream& stream)
{
  TLevelMeterSetting const& s = LevelMeterSetting();
  for (int i = 0; i < 5; ++i)
    stream.SetValue(s.texts[i], "levelMeter", i);
  stream.SetValue(s.hideFrame, "HideFrame", 0);
  for (int i = 0; i < 2; ++i)
    stream.SetBinary(s.geometries[i].constData(), s.geometries[i].size(), "geo", i);
}
