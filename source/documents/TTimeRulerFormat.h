// TTimeRulerFormat: what a time ruler shows: its unit, the active time format, the format chosen for
// each unit, an origin offset and the time metrics; it also gives the texts of positions and lengths
// in that format. TTimeRulerStyle: the display record of a time ruler inside a view style. Plain
// values, copied as a whole; one thread at a time.
#pragma once

#include "core/runtime/TTimeMetrics.h"
#include "source/documents/base/FrameTypes.h"

#include <QColor>
#include <QString>

class TTaggedInputStream;
class TTaggedOutputStream;

// Units of a ruler.
enum ETimeRulerUnit : int
{
  ERulerClock = 1,
  ERulerTimecode = 2,
  ERulerSamples = 3,
  ERulerBars = 4,
  ERulerFileSize = 5
};

struct TTimeRulerFormat
{
  TTimeRulerFormat() = default;
  explicit TTimeRulerFormat(int sampleRate) : metrics(sampleRate) {}

  bool operator==(TTimeRulerFormat const& other) const;
  bool operator!=(TTimeRulerFormat const& other) const { return !(*this == other); }

  // Sub-section (tag, index): "Off", "Uni", "Tim", "Clk", "tc", "bpf", then the metrics as "tm".
  void WriteState(TTaggedOutputStream& stream, char const* tag, int index) const;
  // False, unchanged, without the sub-section; absent keys keep their values. A rate, frame rate, tempo, tick
  // count, beat count or beat unit that is not finite and positive, keeps the current value of that field.
  bool ReadState(TTaggedInputStream& stream, char const* tag, int index);

  // The position (plus the origin offset when asked) in the time format; digit grouping is added for
  // the samples form.
  QString PositionToString(frame_t position, bool addOrigin, int options) const;
  // A length: no offset, bars counted from 0.
  QString LengthToString(frame_t length) const;
  // Bars and beats only: the length form with an origin offset, else the position form; true when
  // the time format changed.
  bool AdjustBarsFormat();

  frame_t originOffset = 0; // "Off"
  int unit = ERulerClock;   // "Uni"
  int timeFormat = 961;     // "Tim": the format shown now
  int timecodeFormat = 2;   // "tc"
  int clockFormat = 961;    // "Clk"
  TTimeMetrics metrics;     // "tm"
  int bytesPerFrame = 4;    // "bpf"
};

// The defaults that new windows copy, the setting group "TimeRulerFormat" (the keys
// "defWaveMainTimeRulerFormat", "defWaveAltTimeRulerFormat", "defMontageTimeRulerFormat"); main
// thread only.
extern TTimeRulerFormat g_defWaveMainTimeRulerFormat;
extern TTimeRulerFormat g_defWaveAltTimeRulerFormat;
extern TTimeRulerFormat g_defMontageTimeRulerFormat;
// The group's reader and writer: the three records in that order; an absent record stays as it is.
void ReadTimeRulerFormatSetting(TTaggedInputStream& stream);
void WriteTimeRulerFormatSetting(TTaggedOutputStream& stream);

// Whether metrics can drive a ruler: every rate, tempo and count finite and positive.
bool AreRulerMetricsSound(TTimeMetrics const& metrics);

struct TTimeRulerStyle
{
  // The colours take the ruler text colour of the active theme.
  TTimeRulerStyle();

  bool operator==(TTimeRulerStyle const& other) const;
  bool operator!=(TTimeRulerStyle const& other) const { return !(*this == other); }

  // Sub-section: "fla", "fon", "rou", the colours "cti" and "ctx", "mod".
  void WriteState(TTaggedOutputStream& stream, char const* tag, int index) const;
  bool ReadState(TTaggedInputStream& stream, char const* tag, int index);

  // Value & 3 = 1: filled background with a bottom line; flag 2: the record's own colours.
  int flags = 1;    // "fla"
  int font = 2;     // "fon": a font of the common font set
  int rounding = 0; // "rou"
  QColor tickColor; // "cti"
  QColor textColor; // "ctx"
  int mode = 2;     // "mod": 0 hidden, 1 marker line only, 2 marker line and time scale
};
