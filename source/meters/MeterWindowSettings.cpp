/*
 * Keeps three groups of meter window settings as process-wide values and moves them to and from
 * tagged streams. Each group has an accessor to its one instance and a read and write pair working
 * on that instance, which a TAutoSetting object ties to the setting's name. The tag names and
 * indexes in a pair must stay equal, or stored values are no longer found.
 */
#include "source/meters/MeterWindowSettings.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

#include <algorithm>

namespace
{
// The accessors hold their values in function-local statics, built at first use, so the callbacks
// do not depend on the order in which global objects are constructed.
TAutoSetting s_metersSetting("Meters", &ReadMetersSetting, &WriteMetersSetting);
TAutoSetting s_levelMeterSetting("LevelMeter", &ReadLevelMeterSetting, &WriteLevelMeterSetting);
TAutoSetting s_spectroscopeSetting("Spectroscope", &ReadSpectroscopeSetting, &WriteSpectroscopeSetting);

// Without the group the range keeps its present value; with the group but without a tag, that end
// gets its default.
void ReadRange(TTaggedInputStream& stream, char const* group, TSpectroscopeRange& range)
{
  TTaggedInputStream::TScopedGroup const scoped(stream, group);
  if (!scoped.Exists())
    return;
  // A missing tag gives the default, not the value before.
  TSpectroscopeRange const defaults;
  range = SanitizedSpectroscopeRange(stream.GetValue(defaults.min, "min", 0),
                                     stream.GetValue(defaults.max, "max", 0));
}

void WriteRange(TTaggedOutputStream& stream, char const* group, TSpectroscopeRange const& range)
{
  TTaggedOutputStream::TScopedGroup const scoped(stream, group);
  stream.SetValue(range.min, "min", 0);
  stream.SetValue(range.max, "max", 0);
}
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
  // Cleared first, so a name without a true tag does not survive from before.
  set.clear();
  for (QByteArray const& name : MeterWindowNames())
    if (stream.GetValue(false, name.constData(), 0))
      set.insert(name);
}

void WriteMetersSetting(TTaggedOutputStream& stream)
{
  // A QSet has no fixed order; sorting gives the same tag order for the same names.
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
  // The present value serves as the default, so a missing tag changes nothing.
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

TSpectroscopeSetting& SpectroscopeSetting()
{
  static TSpectroscopeSetting setting;
  return setting;
}

// Limits first, then compares: -200 and 6 become -144 and 0, while 10 and 20 both become 0 and so
// give the default range.
TSpectroscopeRange SanitizedSpectroscopeRange(int32_t min, int32_t max)
{
  // A hand-edited or damaged file must not give the pane an empty or reversed level scale.
  TSpectroscopeRange range{std::clamp(min, -144, 0), std::clamp(max, -144, 0)};
  if (range.min >= range.max)
    return TSpectroscopeRange();
  return range;
}

void ReadSpectroscopeSetting(TTaggedInputStream& stream)
{
  TSpectroscopeSetting& s = SpectroscopeSetting();
  // Here a missing tag means false, unlike in the level meter's setting, which keeps its present
  // value.
  s.hideFrame = stream.GetValue(false, "HideFrame", 0);
  ReadRange(stream, "playOptions", s.play);
  ReadRange(stream, "recordOptions", s.record);
  for (int i = 0; i < 2; ++i)
    s.geometries[i] = stream.GetBinary(s.geometries[i], "geo", i);
}

void WriteSpectroscopeSetting(TTaggedOutputStream& stream)
{
  TSpectroscopeSetting const& s = SpectroscopeSetting();
  stream.SetValue(s.hideFrame, "HideFrame", 0);
  WriteRange(stream, "playOptions", s.play);
  WriteRange(stream, "recordOptions", s.record);
  for (int i = 0; i < 2; ++i)
    stream.SetBinary(s.geometries[i].constData(), s.geometries[i].size(), "geo", i);
}
