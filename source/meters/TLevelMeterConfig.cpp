/*
 * Copies, compares, saves and restores the level meter's settings as a preset. The full list of
 * fields appears four times, in AssignFields, operator==, WriteState and RestoreState, and a new
 * field has to go into each of them. Cloning, resetting and restoring all end in the copy
 * operations, which pass the base part to TAbstractPreset and the rest to AssignFields. Saved
 * values are found by their tags, so changing a tag cuts the link to settings already stored.
 */
#include "source/meters/TLevelMeterConfig.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

namespace
{
// A colour is one tagged 32-bit value, ARGB.
void WriteColour(TTaggedOutputStream& stream, QColor const& colour, char const* tag)
{
  // The alpha sits in the top byte, so opaque colours are stored as negative numbers: opaque
  // black, 0xff000000, becomes -16777216.
  stream.SetValue(int(colour.rgba()), tag);
}

QColor ReadColour(TTaggedInputStream& stream, QColor const& current, char const* tag)
{
  // The way back goes through unsigned to recover the same 32 bits, and fromRgba keeps the alpha,
  // which the QColor constructor from a QRgb would drop. The current colour is passed along as the
  // value to fall back on.
  return QColor::fromRgba(QRgb(unsigned(stream.GetValue(int(current.rgba()), tag))));
}
} // namespace

TLevelMeterConfig::TLevelMeterConfig()
    : TAbstractPreset("LevelMeterConfig", "Presets/LevelMeter", false, nullptr)
{
}

TLevelMeterConfig::TLevelMeterConfig(TLevelMeterConfig const& other) : TAbstractPreset(other)
{
  // The base constructor copies only its own part; a field left out of AssignFields would silently
  // keep its initial value in each copy.
  AssignFields(other);
}

TLevelMeterConfig& TLevelMeterConfig::operator=(TLevelMeterConfig const& other)
{
  if (this != &other)
  {
    // Both calls are needed: the base operator knows nothing of the meter fields, and AssignFields
    // does not touch the base.
    TAbstractPreset::operator=(other);
    AssignFields(other);
  }
  return *this;
}

TLevelMeterConfig::~TLevelMeterConfig() = default;

// Shared by the copy constructor and the assignment, and through them by Clone, ResetToDefaults
// and RestoreState. A field missing here is lost even when RestoreState has read it, because the
// result is assigned from a copy.
void TLevelMeterConfig::AssignFields(TLevelMeterConfig const& o)
{
  m_scaleLow = o.m_scaleLow;
  m_scaleTop = o.m_scaleTop;
  m_peakMiddleZone = o.m_peakMiddleZone;
  m_peakTopZone = o.m_peakTopZone;
  m_peakReleaseRate = o.m_peakReleaseRate;
  m_peakHoldMs = o.m_peakHoldMs;
  m_vuResolutionMs = o.m_vuResolutionMs;
  m_vuRangeInertiaMs = o.m_vuRangeInertiaMs;
  m_cursorScanMs = o.m_cursorScanMs;
  m_cursorPeakUnit = o.m_cursorPeakUnit;
  m_peakLowColour = o.m_peakLowColour;
  m_peakMiddleColour = o.m_peakMiddleColour;
  m_peakTopColour = o.m_peakTopColour;
  m_vuLowColour = o.m_vuLowColour;
  m_vuMiddleColour = o.m_vuMiddleColour;
  m_vuTopColour = o.m_vuTopColour;
  m_vuMiddleZone = o.m_vuMiddleZone;
  m_vuTopZone = o.m_vuTopZone;
  m_vuMode = o.m_vuMode;
  m_spare = o.m_spare;
  m_panPeakLeftColour = o.m_panPeakLeftColour;
  m_panPeakRightColour = o.m_panPeakRightColour;
  m_panVuLeftColour = o.m_panVuLeftColour;
  m_panVuRightColour = o.m_panVuRightColour;
  m_backgroundColour = o.m_backgroundColour;
  m_marksColour = o.m_marksColour;
  m_gridColour = o.m_gridColour;
  m_panRange = o.m_panRange;
  m_showPan = o.m_showPan;
  m_showVu = o.m_showVu;
  m_showSingleSample = o.m_showSingleSample;
}

// Compares the meter settings only. The base part is not looked at, so two presets that differ
// just there are equal.
bool TLevelMeterConfig::operator==(TLevelMeterConfig const& o) const
{
  return m_scaleLow == o.m_scaleLow && m_scaleTop == o.m_scaleTop && m_peakMiddleZone == o.m_peakMiddleZone &&
         m_peakTopZone == o.m_peakTopZone && m_peakReleaseRate == o.m_peakReleaseRate &&
         m_peakHoldMs == o.m_peakHoldMs && m_vuResolutionMs == o.m_vuResolutionMs &&
         m_vuRangeInertiaMs == o.m_vuRangeInertiaMs && m_cursorScanMs == o.m_cursorScanMs &&
         m_cursorPeakUnit == o.m_cursorPeakUnit && m_peakLowColour == o.m_peakLowColour &&
         m_peakMiddleColour == o.m_peakMiddleColour && m_peakTopColour == o.m_peakTopColour &&
         m_vuLowColour == o.m_vuLowColour && m_vuMiddleColour == o.m_vuMiddleColour &&
         m_vuTopColour == o.m_vuTopColour && m_vuMiddleZone == o.m_vuMiddleZone &&
         m_vuTopZone == o.m_vuTopZone && m_vuMode == o.m_vuMode && m_spare == o.m_spare &&
         m_panPeakLeftColour == o.m_panPeakLeftColour && m_panPeakRightColour == o.m_panPeakRightColour &&
         m_panVuLeftColour == o.m_panVuLeftColour && m_panVuRightColour == o.m_panVuRightColour &&
         m_backgroundColour == o.m_backgroundColour && m_marksColour == o.m_marksColour &&
         m_gridColour == o.m_gridColour && m_panRange == o.m_panRange && m_showPan == o.m_showPan &&
         m_showVu == o.m_showVu && m_showSingleSample == o.m_showSingleSample;
}

// Tells only equal (0) from different (1) and gives no order, so it cannot serve for sorting. A
// preset of another type fails the cast and counts as different.
int TLevelMeterConfig::Compare(TAbstractPreset const& other) const
{
  auto const* o = dynamic_cast<TLevelMeterConfig const*>(&other);
  return o && *this == *o ? 0 : 1;
}

// The copy is made with new and handed over as a raw pointer, so the caller has to take care of
// it.
TLevelMeterConfig* TLevelMeterConfig::Clone() const
{
  return new TLevelMeterConfig(*this);
}

// Takes nothing from this object, whatever its settings are; as with Clone, the new object passes
// to the caller.
TLevelMeterConfig* TLevelMeterConfig::CreateDefault() const
{
  return new TLevelMeterConfig();
}

// Assigns a freshly built configuration, so the base part is overwritten along with the fields.
bool TLevelMeterConfig::ResetToDefaults()
{
  *this = TLevelMeterConfig();
  return true;
}

int TLevelMeterConfig::VuHeadroomDb() const
{
  // Maps the VU mode to decibels: mode 2 gives 14, for example. Mode 0 and any value outside 1 to
  // 3, which a stored group may hold, give 0.
  switch (m_vuMode)
  {
  case 1:
    return 12;
  case 2:
    return 14;
  case 3:
    return 20;
  default:
    return 0;
  }
}

void TLevelMeterConfig::WriteState(TTaggedOutputStream& stream, long, char const* tag, int index) const
{
  // The group stays open for as long as this object lives, so the base state and all the values
  // below land inside it.
  TTaggedOutputStream::TScopedGroup const group(stream, tag, index);
  WriteBaseState(stream);
  stream.SetValue(int(m_scaleLow), "min");
  stream.SetValue(int(m_scaleTop), "max");
  stream.SetValue(int(m_peakMiddleZone), "pyl");
  stream.SetValue(int(m_peakTopZone), "prl");
  stream.SetValue(int(m_peakReleaseRate), "prr");
  stream.SetValue(int(m_peakHoldMs), "pht");
  stream.SetValue(int(m_vuResolutionMs), "rat");
  stream.SetValue(int(m_vuRangeInertiaMs), "rra");
  stream.SetValue(m_showPan, "Pan");
  stream.SetValue(m_showVu, "Rms");
  WriteColour(stream, m_vuLowColour, "Rgr");
  WriteColour(stream, m_vuMiddleColour, "Rye");
  WriteColour(stream, m_vuTopColour, "Rrd");
  stream.SetValue(int(m_vuMiddleZone), "Ryl");
  stream.SetValue(int(m_vuTopZone), "Rrl");
  stream.SetValue(int(m_vuMode), "Rmm");
  // Still written, though RestoreState does not read this tag back.
  stream.SetValue(int(m_spare), "Pk");
  stream.SetValue(m_showSingleSample, "sss");
  stream.SetValue(int(m_cursorPeakUnit), "pu");
  // Differs from the VU mode's tag "Rmm" only in the case of the first letter, so the case of
  // these tags matters.
  stream.SetValue(int(m_cursorScanMs), "rmm");
  WriteColour(stream, m_peakLowColour, "cgz");
  WriteColour(stream, m_peakMiddleColour, "cyz");
  WriteColour(stream, m_peakTopColour, "crz");
  WriteColour(stream, m_panPeakLeftColour, "pnl");
  WriteColour(stream, m_panPeakRightColour, "pnr");
  WriteColour(stream, m_panVuLeftColour, "rpl");
  WriteColour(stream, m_panVuRightColour, "rpr");
  WriteColour(stream, m_backgroundColour, "cbk");
  WriteColour(stream, m_marksColour, "cmk");
  WriteColour(stream, m_gridColour, "cgr");
  stream.SetValue(int(m_panRange), "pdr");
}

bool TLevelMeterConfig::RestoreState(TTaggedInputStream& stream, long, char const* tag, int index)
{
  // Must be opened before any value is read, as the tags are looked up inside it. Without such a
  // group the function returns false and nothing has changed.
  TTaggedInputStream::TScopedGroup const group(stream, tag, index);
  if (!group.Exists())
    return false;
  // Read into a copy so a damaged group leaves this one as it was.
  TLevelMeterConfig r(*this);
  r.RestoreBaseState(stream);
  // Each read passes the field's present value as the fallback, so a group that lacks a tag leaves
  // that setting as it is instead of setting it to zero.
  r.m_scaleLow = stream.GetValue(int(r.m_scaleLow), "min");
  r.m_scaleTop = stream.GetValue(int(r.m_scaleTop), "max");
  r.m_peakMiddleZone = stream.GetValue(int(r.m_peakMiddleZone), "pyl");
  r.m_peakTopZone = stream.GetValue(int(r.m_peakTopZone), "prl");
  r.m_peakReleaseRate = stream.GetValue(int(r.m_peakReleaseRate), "prr");
  r.m_peakHoldMs = stream.GetValue(int(r.m_peakHoldMs), "pht");
  // The number is taken as read, with no range applied here. TLevelMeter::Reset raises this and
  // the inertia to at least 1 ms before it divides by them.
  r.m_vuResolutionMs = stream.GetValue(int(r.m_vuResolutionMs), "rat");
  r.m_vuRangeInertiaMs = stream.GetValue(int(r.m_vuRangeInertiaMs), "rra");
  r.m_showPan = stream.GetValue(r.m_showPan, "Pan");
  r.m_showVu = stream.GetValue(r.m_showVu, "Rms");
  r.m_vuLowColour = ReadColour(stream, r.m_vuLowColour, "Rgr");
  r.m_vuMiddleColour = ReadColour(stream, r.m_vuMiddleColour, "Rye");
  r.m_vuTopColour = ReadColour(stream, r.m_vuTopColour, "Rrd");
  r.m_vuMiddleZone = stream.GetValue(int(r.m_vuMiddleZone), "Ryl");
  r.m_vuTopZone = stream.GetValue(int(r.m_vuTopZone), "Rrl");
  r.m_vuMode = stream.GetValue(int(r.m_vuMode), "Rmm");
  // Set to 0 whatever the group holds, so a stored value does not come back.
  r.m_spare = 0;
  r.m_showSingleSample = stream.GetValue(r.m_showSingleSample, "sss");
  r.m_cursorPeakUnit = stream.GetValue(int(r.m_cursorPeakUnit), "pu");
  r.m_cursorScanMs = stream.GetValue(int(r.m_cursorScanMs), "rmm");
  r.m_peakLowColour = ReadColour(stream, r.m_peakLowColour, "cgz");
  r.m_peakMiddleColour = ReadColour(stream, r.m_peakMiddleColour, "cyz");
  r.m_peakTopColour = ReadColour(stream, r.m_peakTopColour, "crz");
  r.m_panPeakLeftColour = ReadColour(stream, r.m_panPeakLeftColour, "pnl");
  r.m_panPeakRightColour = ReadColour(stream, r.m_panPeakRightColour, "pnr");
  r.m_panVuLeftColour = ReadColour(stream, r.m_panVuLeftColour, "rpl");
  r.m_panVuRightColour = ReadColour(stream, r.m_panVuRightColour, "rpr");
  r.m_backgroundColour = ReadColour(stream, r.m_backgroundColour, "cbk");
  r.m_marksColour = ReadColour(stream, r.m_marksColour, "cmk");
  r.m_gridColour = ReadColour(stream, r.m_gridColour, "cgr");
  // The last read; only after it are the collected values assigned to this object in one step,
  // base part included.
  r.m_panRange = stream.GetValue(int(r.m_panRange), "pdr");
  *this = r;
  return true;
}
