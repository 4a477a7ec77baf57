// The scale of a level ruler: which levels of a channel band get a tick and a label, and the label
// texts in dB, percent, normalised, 16-bit or 24-bit sample values. Pure functions; any thread.
#pragma once

#include <QString>
#include <QVector>

#include <functional>

enum ELevelRulerUnit : int
{
  ELevelRulerDecibels = 0,
  ELevelRulerPercent = 1,
  ELevelRulerNormalised = 2,
  ELevelRulerSamples16 = 3,
  ELevelRulerSamples24 = 4
};

struct TLevelLabel
{
  QString text;
  int decimals = 0;
  double level = 0;
  int y = 0;
};

// The label text of a level; decimals > 0 fixes them, else up to 2 without trailing zeros. The count
// of decimals of the text goes to *count when given.
QString FormatLevelLabel(int unit, int digits, int decimals, int* count, double level);

// The labels of one band from top to bottom (the lowest computed one is left out, as it is never
// drawn), with the legend before a zero or minus infinity. levelAt and yAt convert between a height
// and a normalised level in the band; textHeight is the height of "-00000", zoom the vertical zoom.
QVector<TLevelLabel> ComputeLevelScale(int unit, int bandTop, int bandBottom, int textHeight, double zoom,
                                       std::function<double(int)> const& levelAt,
                                       std::function<int(double)> const& yAt);
// "dB ", "%  ", "N  ", "s16  ", "s24  ".
QString LevelUnitLegend(int unit);

// The setting group "LevelRulerFormat": the units new panes start with.
struct TLevelRulerFormat
{
  int mainUnit = 0; // "defWaveMainLevelUnit"
  int altUnit = 0;  // "defWaveAltLevelUnit"
};
extern TLevelRulerFormat g_levelRulerFormat;
class TTaggedInputStream;
class TTaggedOutputStream;
// The group's reader and writer; an absent key keeps the current value.
void ReadLevelRulerFormat(TTaggedInputStream& stream);
void WriteLevelRulerFormat(TTaggedOutputStream& stream);
