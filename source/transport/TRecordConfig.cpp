/*
 * Keeps the recording settings as a preset that can be copied, compared, reset and stored under
 * short tags. Copying, resetting and restoring all go through AssignFields, while the base class
 * part changes only on copy construction and assignment. A restore gathers the values in a copy
 * and takes them over at the end. A new setting that is to be stored needs its line in
 * AssignFields, Compare, WriteState and RestoreState; the compiler does not report a forgotten
 * one.
 */
#include "source/transport/TRecordConfig.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/documents/base/LevelUnits.h"
#include "source/documents/base/TSamplePattern.h"

#include <cmath>

namespace
{
float DefaultThreshold()
{
  // The level handed in is 0.0078125; both thresholds of a new configuration start from the scaled
  // result.
  return ScaleLevelForUnit(10, 1.0f / 128.0f);
}

// The process's default sample format: 16-bit stereo at 44100 Hz.
TAudioFileFormatConfig DefaultFormat()
{
  return TAudioFileFormatConfig(
      TSamplePattern(EFormat16Bit | EFormatRightJustified | EFormatSigned | EFormatLittleEndian, 2, true,
                     44100),
      0);
}

// Equal values first: an infinite threshold set in code still equals its own copy.
bool SameThreshold(float a, float b)
{
  // Values less than 0.0001 apart count as equal: 0.25 and 0.25005 match, 0.25 and 0.2502 do not.
  // NaN matches nothing, not even itself, so a configuration holding one would differ from its own
  // copy.
  return a == b || std::fabs(double(a) - double(b)) < 0.0001;
}

// A threshold that is no finite number means nothing to the level checks: the current one stays.
float FiniteThreshold(TTaggedInputStream& stream, float current, char const* tag)
{
  // The current value goes in as the fallback and also replaces an infinity or NaN read from the
  // stream, so the result is finite whenever the current one is.
  float const value = stream.GetValue(current, tag);
  return std::isfinite(value) ? value : current;
}
} // namespace

// ResetToDefaults and CreateDefault both build their values with this constructor, so a default
// changed here reaches them too.
TRecordConfig::TRecordConfig()
    : TAbstractPreset("Recording", "Presets/Recording", false, nullptr), m_levelThreshold(DefaultThreshold()),
      m_silenceThreshold(DefaultThreshold()), m_temporaryFormat(DefaultFormat()),
      m_namedFormat(DefaultFormat())
{
}

TRecordConfig::TRecordConfig(TRecordConfig const& other) : TAbstractPreset(other)
{
  // The settings are first built with their defaults and then overwritten, so one missing in
  // AssignFields would silently hold its default in every copy.
  AssignFields(other);
}

TRecordConfig& TRecordConfig::operator=(TRecordConfig const& other)
{
  if (this != &other)
  {
    // The base part is assigned here because AssignFields leaves it alone.
    TAbstractPreset::operator=(other);
    AssignFields(other);
  }
  return *this;
}

TRecordConfig::~TRecordConfig() = default;

// Copies the settings and nothing of the base class, which lets ResetToDefaults and RestoreState
// change the values while the preset keeps its base part. A field missing here but present in
// Compare would make a fresh copy count as different.
void TRecordConfig::AssignFields(TRecordConfig const& o)
{
  m_startTime = o.m_startTime;
  m_duration = o.m_duration;
  m_meterType = o.m_meterType;
  m_levelThreshold = o.m_levelThreshold;
  m_silenceThreshold = o.m_silenceThreshold;
  m_autoStartAtTime = o.m_autoStartAtTime;
  m_autoStopAfterTime = o.m_autoStopAfterTime;
  m_autoStartOnSound = o.m_autoStartOnSound;
  m_autoStopOnSilence = o.m_autoStopOnSilence;
  m_autoPauseOnSilence = o.m_autoPauseOnSilence;
  m_markersAtPauses = o.m_markersAtPauses;
  m_markersAtSilences = o.m_markersAtSilences;
  m_cdi = o.m_cdi;
  m_cst = o.m_cst;
  m_cmk = o.m_cmk;
  m_sdb = o.m_sdb;
  m_owa = o.m_owa;
  m_addMarkersOnInsert = o.m_addMarkersOnInsert;
  m_stayOnTop = o.m_stayOnTop;
  m_addNumber = o.m_addNumber;
  m_monitorAtOpen = o.m_monitorAtOpen;
  m_ame = o.m_ame;
  m_stopPlayback = o.m_stopPlayback;
  m_getStartIds = o.m_getStartIds;
  m_splitMode = o.m_splitMode;
  m_moveCursorToEnd = o.m_moveCursorToEnd;
  m_counter = o.m_counter;
  m_monitor = o.m_monitor;
  m_mixWithPlayback = o.m_mixWithPlayback;
  m_silenceMs = o.m_silenceMs;
  m_soundKeepMs = o.m_soundKeepMs;
  m_pauseMemoryMs = o.m_pauseMemoryMs;
  m_fileKind = o.m_fileKind;
  m_fileName = o.m_fileName;
  m_tomorrow = o.m_tomorrow;
  m_sas = o.m_sas;
  m_phm = o.m_phm;
  m_sps = o.m_sps;
  m_spT = o.m_spT;
  m_lmp = o.m_lmp;
  m_cursorOffsetMs = o.m_cursorOffsetMs;
  m_temporaryFormat = o.m_temporaryFormat;
  m_namedFormat = o.m_namedFormat;
  m_markerDelayMs = o.m_markerDelayMs;
  m_channelMask = o.m_channelMask;
  m_rcd = o.m_rcd;
  m_levelMeter = o.m_levelMeter;
}

// Tells equal from different only: 0 for equal, 1 for everything else, including a preset of
// another type. The result gives no order and cannot be used for sorting.
int TRecordConfig::Compare(TAbstractPreset const& base) const
{
  // The cast gives null for another preset type, which then counts as different.
  auto const* other = dynamic_cast<TRecordConfig const*>(&base);
  if (!other)
    return 1;
  TRecordConfig const& o = *other;
  // Times are compared by their spans, thresholds with the tolerance of SameThreshold, the file
  // name and both formats through their own Compare, and the remaining settings exactly. What the
  // base class holds plays no part.
  bool const same =
      m_startTime.m_span == o.m_startTime.m_span && m_duration.m_span == o.m_duration.m_span &&
      m_meterType == o.m_meterType && SameThreshold(m_levelThreshold, o.m_levelThreshold) &&
      SameThreshold(m_silenceThreshold, o.m_silenceThreshold) && m_autoStartAtTime == o.m_autoStartAtTime &&
      m_autoStopAfterTime == o.m_autoStopAfterTime && m_autoStartOnSound == o.m_autoStartOnSound &&
      m_autoStopOnSilence == o.m_autoStopOnSilence && m_autoPauseOnSilence == o.m_autoPauseOnSilence &&
      m_markersAtPauses == o.m_markersAtPauses && m_markersAtSilences == o.m_markersAtSilences &&
      m_cdi == o.m_cdi && m_cst == o.m_cst && m_cmk == o.m_cmk && m_sdb == o.m_sdb && m_owa == o.m_owa &&
      m_addMarkersOnInsert == o.m_addMarkersOnInsert && m_stayOnTop == o.m_stayOnTop &&
      m_addNumber == o.m_addNumber && m_monitorAtOpen == o.m_monitorAtOpen && m_ame == o.m_ame &&
      m_stopPlayback == o.m_stopPlayback && m_getStartIds == o.m_getStartIds &&
      m_splitMode == o.m_splitMode && m_moveCursorToEnd == o.m_moveCursorToEnd && m_counter == o.m_counter &&
      m_monitor == o.m_monitor && m_mixWithPlayback == o.m_mixWithPlayback && m_silenceMs == o.m_silenceMs &&
      m_soundKeepMs == o.m_soundKeepMs && m_pauseMemoryMs == o.m_pauseMemoryMs &&
      m_fileKind == o.m_fileKind && m_fileName.Compare(o.m_fileName, 0) == 0 && m_tomorrow == o.m_tomorrow &&
      m_sas == o.m_sas && m_phm == o.m_phm && m_sps == o.m_sps && m_spT == o.m_spT && m_lmp == o.m_lmp &&
      m_cursorOffsetMs == o.m_cursorOffsetMs && m_temporaryFormat.Compare(o.m_temporaryFormat) == 0 &&
      m_namedFormat.Compare(o.m_namedFormat) == 0 && m_markerDelayMs == o.m_markerDelayMs &&
      m_channelMask == o.m_channelMask && m_rcd == o.m_rcd && m_levelMeter == o.m_levelMeter;
  return same ? 0 : 1;
}

TRecordConfig* TRecordConfig::Clone() const
{
  // The caller gets a new heap object with the base part copied as well, independent of this one.
  return new TRecordConfig(*this);
}

TRecordConfig* TRecordConfig::CreateDefault() const
{
  // Takes nothing from this object, neither settings nor base part.
  return new TRecordConfig();
}

bool TRecordConfig::ResetToDefaults()
{
  // The defaults come from a temporary that is gone after this line; the base part of this preset
  // stays as it was. There is no failing case, so the result is true.
  AssignFields(TRecordConfig());
  return true;
}

void TRecordConfig::WriteState(TTaggedOutputStream& stream, long context, char const* tag, int index) const
{
  // The group stays open for as long as this object lives, so it must be declared before the first
  // value is written and last to the end of the method.
  TTaggedOutputStream::TScopedGroup const group(stream, tag, index);
  m_startTime.WriteState64(stream, context, "st6");
  m_duration.WriteState64(stream, context, "du7");
  // Integer settings pass through int here and in RestoreState, so both sides use the same kind of
  // value. The tags are the stored format: renaming one cuts off the values saved under it.
  stream.SetValue(int(m_meterType), "mty");
  stream.SetValue(m_levelThreshold, "Att");
  stream.SetValue(m_silenceThreshold, "ast");
  stream.SetValue(m_autoStartAtTime, "atm");
  stream.SetValue(m_autoStopAfterTime, "stm");
  stream.SetValue(m_autoStartOnSound, "ass");
  stream.SetValue(m_autoStopOnSilence, "asi");
  stream.SetValue(m_autoPauseOnSilence, "aps");
  stream.SetValue(m_markersAtPauses, "mpa");
  stream.SetValue(m_markersAtSilences, "msi");
  stream.SetValue(m_cdi, "cdi");
  stream.SetValue(m_cst, "cst");
  stream.SetValue(m_cmk, "cmk");
  stream.SetValue(m_sdb, "sdb");
  stream.SetValue(m_owa, "owa");
  stream.SetValue(m_addMarkersOnInsert, "ama");
  stream.SetValue(m_stayOnTop, "sot");
  stream.SetValue(int(m_rcd), "rcd");
  stream.SetValue(int(m_cursorOffsetMs), "cof");
  stream.SetValue(m_moveCursorToEnd, "mca");
  stream.SetValue(m_addNumber, "anb");
  stream.SetValue(int(m_counter), "can");
  stream.SetValue(m_monitor, "mon");
  stream.SetValue(m_mixWithPlayback, "mmo");
  stream.SetValue(int(m_silenceMs), "mis");
  stream.SetValue(int(m_soundKeepMs), "sde");
  stream.SetValue(int(m_pauseMemoryMs), "pbs");
  stream.SetValue(int(m_fileKind), "tof");
  stream.SetValue(m_fileName.qString(), "fnM");
  stream.SetValue(m_monitorAtOpen, "amw");
  stream.SetValue(m_ame, "ame");
  stream.SetValue(m_stopPlayback, "asp");
  stream.SetValue(m_tomorrow, "tom");
  stream.SetValue(m_getStartIds, "dsi");
  stream.SetValue(m_splitMode, "spm");
  stream.SetValue(m_sas, "sas");
  stream.SetValue(m_phm, "phm");
  stream.SetValue(int(m_sps), "sps");
  stream.SetValue(int(m_spT), "spT");
  stream.SetValue(int(m_lmp), "lmp");
  // The two formats write the same kind of content, so their own tags, ft0 and ft1, keep them
  // apart.
  m_temporaryFormat.WriteState(stream, context, "ft0", 0);
  m_namedFormat.WriteState(stream, context, "ft1", 0);
  stream.SetValue(int(m_markerDelayMs), "del");
  m_levelMeter.WriteState(stream, context, "lmc", 0);
}

bool TRecordConfig::RestoreState(TTaggedInputStream& stream, long context, char const* tag, int index)
{
  TTaggedInputStream::TScopedGroup const group(stream, tag, index);
  // Without the group nothing is changed, and false tells the caller that there was nothing to
  // restore.
  if (!group.Exists())
    return false;
  // Read into a copy so a damaged group leaves this one as it was.
  TRecordConfig r(*this);
  r.m_startTime.RestoreState64(stream, context, "st6");
  r.m_duration.RestoreState64(stream, context, "du7");
  // The value held so far goes in as the fallback, so a state without this tag leaves the setting
  // alone. The other reads that pass their own field work the same way.
  r.m_meterType = stream.GetValue(int(r.m_meterType), "mty");
  // The thresholds go through the finite check because a single NaN or infinity would upset the
  // level comparisons later.
  r.m_levelThreshold = FiniteThreshold(stream, r.m_levelThreshold, "Att");
  r.m_silenceThreshold = FiniteThreshold(stream, r.m_silenceThreshold, "ast");
  r.m_autoStartAtTime = stream.GetValue(r.m_autoStartAtTime, "atm");
  r.m_autoStopAfterTime = stream.GetValue(r.m_autoStopAfterTime, "stm");
  r.m_autoStartOnSound = stream.GetValue(r.m_autoStartOnSound, "ass");
  r.m_autoStopOnSilence = stream.GetValue(r.m_autoStopOnSilence, "asi");
  r.m_autoPauseOnSilence = stream.GetValue(r.m_autoPauseOnSilence, "aps");
  r.m_markersAtPauses = stream.GetValue(r.m_markersAtPauses, "mpa");
  r.m_markersAtSilences = stream.GetValue(r.m_markersAtSilences, "msi");
  r.m_cdi = stream.GetValue(r.m_cdi, "cdi");
  r.m_cst = stream.GetValue(r.m_cst, "cst");
  r.m_cmk = stream.GetValue(r.m_cmk, "cmk");
  r.m_sdb = stream.GetValue(r.m_sdb, "sdb");
  r.m_owa = stream.GetValue(r.m_owa, "owa");
  r.m_addMarkersOnInsert = stream.GetValue(r.m_addMarkersOnInsert, "ama");
  // The fallback here is 0 and not the current value, so a state without this tag resets the
  // field.
  r.m_rcd = stream.GetValue(0, "rcd");
  r.m_cursorOffsetMs = stream.GetValue(int(r.m_cursorOffsetMs), "cof");
  r.m_moveCursorToEnd = stream.GetValue(r.m_moveCursorToEnd, "mca");
  r.m_addNumber = stream.GetValue(r.m_addNumber, "anb");
  // Not taken from the stream, although WriteState stores it: a configuration saved with 7 comes
  // back with 0.
  r.m_counter = 0;
  r.m_monitor = stream.GetValue(r.m_monitor, "mon");
  r.m_mixWithPlayback = stream.GetValue(r.m_mixWithPlayback, "mmo");
  r.m_silenceMs = stream.GetValue(int(r.m_silenceMs), "mis");
  r.m_soundKeepMs = stream.GetValue(int(r.m_soundKeepMs), "sde");
  r.m_pauseMemoryMs = stream.GetValue(int(r.m_pauseMemoryMs), "pbs");
  r.m_fileKind = stream.GetValue(int(r.m_fileKind), "tof");
  // Stored as plain text, so the file name object is built anew from the string.
  r.m_fileName = TFileName(stream.GetValue(r.m_fileName.qString(), "fnM"));
  r.m_monitorAtOpen = stream.GetValue(r.m_monitorAtOpen, "amw");
  r.m_ame = stream.GetValue(r.m_ame, "ame");
  r.m_stopPlayback = stream.GetValue(r.m_stopPlayback, "asp");
  r.m_tomorrow = stream.GetValue(r.m_tomorrow, "tom");
  r.m_getStartIds = stream.GetValue(r.m_getStartIds, "dsi");
  r.m_splitMode = stream.GetValue(r.m_splitMode, "spm");
  r.m_sas = stream.GetValue(r.m_sas, "sas");
  r.m_phm = stream.GetValue(r.m_phm, "phm");
  r.m_sps = stream.GetValue(int(r.m_sps), "sps");
  r.m_spT = stream.GetValue(int(r.m_spT), "spT");
  r.m_lmp = stream.GetValue(int(r.m_lmp), "lmp");
  r.m_temporaryFormat.RestoreState(stream, context, "ft0", 0);
  r.m_namedFormat.RestoreState(stream, context, "ft1", 0);
  r.m_markerDelayMs = stream.GetValue(int(r.m_markerDelayMs), "del");
  r.m_levelMeter.RestoreState(stream, context, "lmc", 0);
  // The mask is not part of the stored state. Each successful restore sets it to 3, the two lowest
  // bits, whatever it was before.
  r.m_channelMask = 3;
  // The first change to this object: an exception thrown by a read above leaves it untouched.
  // Using AssignFields rather than the assignment operator leaves the base part alone.
  AssignFields(r);
  return true;
}
