// The stored settings of the meter windows: "Meters", the names of the floating meter windows the
// floating-meter toggle hid (only the nine meter window names are read), "LevelMeter", five texts
// and "HideFrame" kept as they were read and the two saved window geometries of level meter panes, and
// "Spectroscope", the frame flag, the level ranges of playback and recording panes and two geometries.
// Process-wide values, read at start and written at quit; main thread.
#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <cstdint>

class TTaggedInputStream;
class TTaggedOutputStream;

// The nine meter window names, in their fixed order.
QList<QByteArray> const& MeterWindowNames();
// The names of the meter windows the last toggle hid.
QSet<QByteArray>& RecentlyClosedMeters();
// One true tag per remembered name.
void ReadMetersSetting(TTaggedInputStream& stream);
void WriteMetersSetting(TTaggedOutputStream& stream);

struct TLevelMeterSetting
{
  QString texts[5];
  bool hideFrame = false;
  QByteArray geometries[2];
};
TLevelMeterSetting& LevelMeterSetting();
void ReadLevelMeterSetting(TTaggedInputStream& stream);
void WriteLevelMeterSetting(TTaggedOutputStream& stream);

// A displayed level range in dB: low and high end, -144 to 0 with low below high.
struct TSpectroscopeRange
{
  int32_t min = -70;
  int32_t max = -10;
  bool operator==(TSpectroscopeRange const& other) const { return min == other.min && max == other.max; }
};
struct TSpectroscopeSetting
{
  bool hideFrame = false;
  TSpectroscopeRange play;
  TSpectroscopeRange record;
  QByteArray geometries[2];
};
TSpectroscopeSetting& SpectroscopeSetting();
// A range as read: each end limited to -144..0 dB; a range that is empty or reversed gives -70..-10.
TSpectroscopeRange SanitizedSpectroscopeRange(int32_t min, int32_t max);
void ReadSpectroscopeSetting(TTaggedInputStream& stream);
void WriteSpectroscopeSetting(TTaggedOutputStream& stream);
