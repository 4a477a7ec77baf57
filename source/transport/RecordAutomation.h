// The automatic functions of a recording: the programmed start and stop, the start on sound, the stop
// or pause after a silence and the markers at silences. The record window feeds them its 500 ms clock
// and the recorder's level hints and carries out what they answer; the rules themselves hold no
// window and no thread. Also the small rules the window applies to the device: the split length of a
// named recording and the channel mask reduced to the existing inputs.
#pragma once

#include "source/audiofile/TAudioFileFormatConfig.h"

#include <QDateTime>

#include <cstdint>
#include <functional>
#include <vector>

class TRecordConfig;

// What the automatic functions remember during one recording.
struct TRecordAutomationState
{
  bool startTriggered = false; // an automatic start took place (or is not wanted again)
  bool stopTriggered = false;  // an automatic stop or pause was requested
  int32_t silenceMs = 0;       // quiet input counted so far
};

// The programmed start: today's midnight (local time), one day later when tomorrow is set, plus the
// seconds after midnight.
QDateTime ProgrammedStartTime(QDateTime const& now, int64_t secondsAfterMidnight, bool tomorrow);
// The programmed stop: the duration after now.
QDateTime ProgrammedStopTime(QDateTime const& now, int64_t durationSeconds);

enum class ERecordTimerAction
{
  None,
  ProgrammedStart, // resume the waiting recording
  ProgrammedStop   // stop the recording
};
// The 500 ms check of the programmed times while a recording (not monitoring) runs; sets the
// matching triggered flag when it answers an action.
ERecordTimerAction CheckProgrammedTimes(TRecordConfig const& config, TRecordAutomationState& state,
                                        bool paused, QDateTime const& now, QDateTime const& programmedStart,
                                        QDateTime const& programmedStop);

// A level hint at least at the sound threshold resumes a recording waiting for sound (once per
// trigger). Sets startTriggered when it answers true.
bool SoundStartDue(TRecordConfig const& config, TRecordAutomationState& state, bool paused, float level);
// A marker goes where a pause ends when markers at pauses are wanted with the pause on silence and
// something was written already.
bool MarkerAtSoundStart(TRecordConfig const& config, bool framesWritten);

enum class ERecordSilenceAction
{
  None,
  Stop,  // stop the recording after the silence
  Pause, // pause it; sound may start it again
  Marker // a generic marker at the silence
};
// Counts quiet hints (level at or below the silence threshold while not paused) and answers what a
// silence of the required length asks for. A louder or paused hint clears the count, so quiet stretches
// never add up across a louder block; one silence gives one marker however long it lasts.
ERecordSilenceAction ApplySilenceHint(TRecordConfig const& config, TRecordAutomationState& state, bool paused,
                                      float level, int32_t durationMs);

// Frames per file of a named recording in a format with a 2 GB limit (kinds 4 and 5, kind 3 without
// RF64), 0 when it is not split. channels is the count of the recorded input; a file of one channel (modes
// 1 to 5) or one file per channel (mode 7) holds one.
int64_t RecordingSplitLength(TAudioFileFormatConfig const& format, bool namedFile, bool supportsRf64,
                             int channels);

// The mask of recorded channels (0 read as 3) without the first two inputs the connection lacks
// (a missing or negative port); when nothing is left, the bits of the ports that exist.
uint64_t ReduceChannelMaskToInputs(uint64_t mask, std::vector<int32_t> const& inputPorts);

// The clock of the automatic functions; tests install their own. Null restores the system clock.
void SetRecordClock(std::function<QDateTime()> clock);
QDateTime RecordClockNow();
