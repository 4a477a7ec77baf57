// The stored settings of the meter windows: "Meters", the names of the floating meter windows the
// floating-meter toggle hid (only the nine meter window names are read), and "LevelMeter", five texts
// and "HideFrame" kept as they were read and the two saved window geometries of level meter panes.
// Process-wide values, read at start and written at quit; main thread.
#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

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
