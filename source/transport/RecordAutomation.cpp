/*
 * Decides from the times, levels and durations passed in when a recording should start, stop,
 * pause or get a marker, and leaves the action to the caller. Memory between calls is in
 * TRecordAutomationState: its triggered flags keep an action from being answered again, and the
 * stop, pause and marker rules share its one silence count. The split length and channel mask
 * rules are independent of it.
 */
#include "source/transport/RecordAutomation.h"

#include "source/transport/RecorderRules.h"
#include "source/transport/TRecordConfig.h"

#include <algorithm>
#include <limits>

namespace
{

std::function<QDateTime()> g_clock;

// The silence count never wraps, however long the input stays quiet.
int32_t AddMs(int32_t count, int32_t durationMs)
{
  // Added in 64 bits and then capped at the 32-bit maximum; a negative duration adds nothing.
  int64_t const sum = int64_t(count) + std::max(0, durationMs);
  return int32_t(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
}

// Counts a quiet block into the silence (a block of sound starts the count again); true once the
// silence has lasted long enough.
bool SilenceLasted(TRecordAutomationState& state, bool quiet, int32_t durationMs, int32_t neededMs)
{
  if (!quiet)
  {
    state.silenceMs = 0;
    return false;
  }
  state.silenceMs = AddMs(state.silenceMs, durationMs);
  return state.silenceMs >= neededMs;
}

} // namespace

QDateTime ProgrammedStartTime(QDateTime const& now, int64_t secondsAfterMidnight, bool tomorrow)
{
  // At 22:15 with tomorrow set, 27000 seconds give 07:30 on the next day.
  QDateTime const midnight(now.date().addDays(tomorrow ? 1 : 0), QTime(0, 0), now.timeSpec());
  return midnight.addSecs(secondsAfterMidnight);
}

QDateTime ProgrammedStopTime(QDateTime const& now, int64_t durationSeconds)
{
  return now.addSecs(durationSeconds);
}

ERecordTimerAction CheckProgrammedTimes(TRecordConfig const& config, TRecordAutomationState& state,
                                        bool paused, QDateTime const& now, QDateTime const& programmedStart,
                                        QDateTime const& programmedStop)
{
  // The start is looked at only in a pause and the stop only outside one, so a stop time that
  // passes during a pause takes effect at the first check after recording resumes.
  if (paused)
  {
    if (config.m_autoStartAtTime && !state.startTriggered && now >= programmedStart)
    {
      state.startTriggered = true;
      return ERecordTimerAction::ProgrammedStart;
    }
  }
  else if (config.m_autoStopAfterTime && !state.stopTriggered && now >= programmedStop)
  {
    state.stopTriggered = true;
    return ERecordTimerAction::ProgrammedStop;
  }
  return ERecordTimerAction::None;
}

bool SoundStartDue(TRecordConfig const& config, TRecordAutomationState& state, bool paused, float level)
{
  // Written as a negated comparison so that a NaN level never starts a recording.
  if (!config.m_autoStartOnSound || state.startTriggered || !paused || !(level >= config.m_levelThreshold))
    return false;
  state.startTriggered = true;
  return true;
}

bool MarkerAtSoundStart(TRecordConfig const& config, bool framesWritten)
{
  return config.m_autoPauseOnSilence && config.m_markersAtPauses && framesWritten;
}

ERecordSilenceAction ApplySilenceHint(TRecordConfig const& config, TRecordAutomationState& state, bool paused,
                                      float level, int32_t durationMs)
{
  bool const quiet = !paused && level <= config.m_silenceThreshold;
  // Stop on silence comes before pause and markers. A quiet hint returns here, so it is not
  // counted a second time below; a louder one falls through and merely clears the count again.
  if (config.m_autoStopOnSilence && !state.stopTriggered)
  {
    if (SilenceLasted(state, quiet, durationMs, config.m_silenceMs))
    {
      state.stopTriggered = true;
      state.silenceMs = 0;
      return ERecordSilenceAction::Stop;
    }
    if (quiet)
      return ERecordSilenceAction::None;
  }
  if (!config.m_autoPauseOnSilence || state.stopTriggered)
  {
    if (!config.m_markersAtSilences || !SilenceLasted(state, quiet, durationMs, config.m_silenceMs))
      return ERecordSilenceAction::None;
    // The same silence gives no second marker: the count starts again far below zero.
    state.silenceMs = std::numeric_limits<int32_t>::min();
    return ERecordSilenceAction::Marker;
  }
  if (!SilenceLasted(state, quiet, durationMs, config.m_silenceMs))
    return ERecordSilenceAction::None;
  state.stopTriggered = true;
  state.silenceMs = 0;
  // Cleared so that SoundStartDue can end this pause.
  state.startTriggered = false;
  return ERecordSilenceAction::Pause;
}

int64_t RecordingSplitLength(TAudioFileFormatConfig const& format, bool namedFile, bool supportsRf64,
                             int channels)
{
  int const kind = format.m_formatKind;
  // Kind 3 with RF64 support is not split and gives 0, as does a recording without a named file.
  if (!namedFile || !(kind == 4 || kind == 5 || (kind == 3 && !supportsRf64)))
    return 0;
  int const mode = format.m_channelMode;
  bool const singleChannelFiles = (mode >= 1 && mode <= 5) || mode == 7;
  return RecordSplitLength(format.m_resolution, singleChannelFiles ? 1 : std::max(1, channels));
}

// Only the first two bits are checked against the ports. A mask of 0 with ports {-1, -1, 4}
// becomes 3, loses both bits and ends as 4, the bit of the third port.
uint64_t ReduceChannelMaskToInputs(uint64_t mask, std::vector<int32_t> const& inputPorts)
{
  if (mask == 0)
    mask = 3;
  auto const exists = [&](size_t i) { return i < inputPorts.size() && inputPorts[i] >= 0; };
  if (!exists(0))
    mask &= ~uint64_t(1);
  if (!exists(1))
    mask &= ~uint64_t(2);
  if (mask == 0)
    for (size_t i = 0; i < inputPorts.size() && i < 64; ++i)
      if (exists(i))
        mask |= uint64_t(1) << i;
  return mask;
}

void SetRecordClock(std::function<QDateTime()> clock)
{
  g_clock = std::move(clock);
}

QDateTime RecordClockNow()
{
  return g_clock ? g_clock() : QDateTime::currentDateTime();
}
