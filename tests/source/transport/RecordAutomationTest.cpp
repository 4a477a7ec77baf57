/*
 * Checks the rules that start, stop, pause and mark a recording without the user, and those that
 * pick its split length and input channels. The timer tests pass explicit clock times, and the
 * level tests turn a string of letters into level hints, run them through the rules and compare
 * one result letter per hint. Both kinds carry a TRecordAutomationState from call to call, so the
 * order of calls within a run is part of what is tested. The remaining tests are tables of
 * independent calls.
 */
#include "source/transport/RecordAutomation.h"

#include "source/transport/TRecordConfig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

QDateTime At(int y, int mo, int d, int h, int mi, int s = 0)
{
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

// One level report: the level and the milliseconds it covers. The silence rules add up these
// durations, so no test has to wait for real time to pass.
struct THint
{
  float level;
  int32_t ms;
};

constexpr float kLoud = 0.5f;
constexpr float kQuiet = 0.001f;

// Runs the hints as the window does: a sound start resumes, a pause pauses, a stop ends the run. Each
// hint leaves one letter: '.' nothing, 'R' resumed on sound, 'S' stop, 'P' pause, 'M' silence marker.
std::string RunHints(TRecordConfig const& config, std::vector<THint> const& hints, bool paused)
{
  // One state serves the whole run: the silence counted so far and a stop already given must carry
  // over from hint to hint.
  TRecordAutomationState state;
  std::string out;
  for (THint const& h : hints)
  {
    char c = '.';
    // The sound start is asked first and clears paused, so the silence rule below sees the same
    // hint as a running recording. A letter set by the silence rule replaces the 'R'.
    if (SoundStartDue(config, state, paused, h.level))
    {
      paused = false;
      c = 'R';
    }
    switch (ApplySilenceHint(config, state, paused, h.level, h.ms))
    {
    case ERecordSilenceAction::Stop:
      // The loop goes on after a stop, so the letters behind an 'S' show whether a second stop or
      // a marker would still come.
      c = 'S';
      break;
    case ERecordSilenceAction::Pause:
      c = 'P';
      paused = true;
      state.stopTriggered = false; // as the window's pause command does
      break;
    case ERecordSilenceAction::Marker:
      c = 'M';
      break;
    case ERecordSilenceAction::None:
      break;
    }
    out += c;
  }
  return out;
}

// Each letter stands for 400 ms, so two quiet hints (800 ms) stay below the 1000 ms limit and the
// third (1200 ms) passes it. Any letter other than L, e and a counts as quiet.
std::vector<THint> Hints(char const* pattern)
{
  std::vector<THint> hints;
  for (char const* p = pattern; *p; ++p)
    hints.push_back({*p == 'L' ? kLoud : *p == 'e' ? 0.01f : *p == 'a' ? 0.1f : kQuiet, 400});
  return hints;
}

} // namespace

TEST(RecordAutomation, ProgrammedTimes)
{
  struct Case
  {
    QDateTime now;
    int64_t seconds;
    bool tomorrow;
    QDateTime start;
  };
  // The seconds count from midnight: 3600 is 01:00 and 86399 is 23:59:59. Without tomorrow the
  // date stays that of now even if the time has passed: at 23:00 the result is 01:00 of the same
  // day. The 31 December case carries the day into the next year.
  for (Case const& c : {Case{At(2026, 3, 10, 23, 0), 3600, true, At(2026, 3, 11, 1, 0)},
                        Case{At(2026, 3, 10, 23, 0), 3600, false, At(2026, 3, 10, 1, 0)},
                        Case{At(2026, 12, 31, 8, 30), 43200, true, At(2027, 1, 1, 12, 0)},
                        Case{At(2026, 3, 10, 0, 0, 1), 86399, false, At(2026, 3, 10, 23, 59, 59)}})
    EXPECT_EQ(ProgrammedStartTime(c.now, c.seconds, c.tomorrow), c.start) << c.now.toString().toStdString();
  // The stop is an offset from the start, not a time of day: 300 seconds after 01:00 is 01:05.
  EXPECT_EQ(ProgrammedStopTime(At(2026, 3, 11, 1, 0), 300), At(2026, 3, 11, 1, 5));
}

TEST(RecordAutomation, ProgrammedStartAndStopFireOnce)
{
  TRecordConfig config;
  config.m_autoStartAtTime = true;
  config.m_autoStopAfterTime = true;
  QDateTime const start = At(2026, 3, 11, 1, 0);
  QDateTime const stop = At(2026, 3, 11, 1, 5);
  // Shared by all the checks down to the programmed stop; each one relies on what the earlier ones
  // left in it, so they cannot be reordered.
  TRecordAutomationState state;
  // Waiting: only the start counts, and only once the clock has reached it.
  EXPECT_EQ(CheckProgrammedTimes(config, state, true, start.addMSecs(-500), start, stop),
            ERecordTimerAction::None);
  // Reaching the start time exactly is enough. The same question one second later gives None,
  // because the state remembers that the start has fired.
  EXPECT_EQ(CheckProgrammedTimes(config, state, true, start, start, stop),
            ERecordTimerAction::ProgrammedStart);
  EXPECT_EQ(CheckProgrammedTimes(config, state, true, start.addSecs(1), start, stop),
            ERecordTimerAction::None);
  // Recording: the stop time passed while waiting does not count; the stop comes once.
  EXPECT_EQ(CheckProgrammedTimes(config, state, false, stop.addMSecs(-1), start, stop),
            ERecordTimerAction::None);
  // A check that comes late still stops: the clock need not hit the stop time, here it is seven
  // seconds past it.
  EXPECT_EQ(CheckProgrammedTimes(config, state, false, stop.addSecs(7), start, stop),
            ERecordTimerAction::ProgrammedStop);
  EXPECT_EQ(CheckProgrammedTimes(config, state, false, stop.addSecs(8), start, stop),
            ERecordTimerAction::None);
  // Without the switches nothing fires.
  TRecordConfig off;
  // A new state, so that None can only come from the switches being off and not from a start or
  // stop that has already fired.
  TRecordAutomationState fresh;
  EXPECT_EQ(CheckProgrammedTimes(off, fresh, true, stop, start, stop), ERecordTimerAction::None);
  EXPECT_EQ(CheckProgrammedTimes(off, fresh, false, stop, start, stop), ERecordTimerAction::None);
}

TEST(RecordAutomation, LevelHintSequences)
{
  struct Case
  {
    char const* name;
    // In order: start on sound, stop on silence, pause on silence, markers at silences.
    bool ass, asi, aps, msi;
    bool startPaused;
    char const* hints; // L loud, q quiet, e at the silence threshold, a between the thresholds
    char const* expected;
  };
  // Thresholds: sound 0.1 (a starts), silence 0.01 (e is quiet); 400 ms per hint, 1000 ms of silence.
  Case const cases[] = {
      {"stop after a silence", false, true, false, false, false, "qqLqqqqq", ".....S.."},
      {"stop at the threshold", false, true, false, false, false, "eee", "..S"},
      {"markers once per silence", false, false, false, true, false, "qqqqqLqqqq", "..M.....M."},
      {"markers with the stop after it", false, true, false, true, false, "qqqqqqLqqq", "..S..M...M"},
      {"wait for sound", true, false, false, false, true, "qqaLq", "..R.."},
      {"wait below the sound threshold", true, false, false, false, true, "qeqe", "...."},
      {"pause on silence and resume on sound", true, false, true, false, true, "LqqqqLqqqL", "R..P.R..PR"},
      {"paused hints count no silence", false, false, true, false, true, "qqqqqq", "......"},
      {"pause without sound start stays paused", false, false, true, false, false, "qqqLLL", "..P..."},
  };
  // In "markers with the stop after it" the third quiet hint gives the stop, and the marker
  // follows only after three more. The next silence gives just a marker, as the stop has been used
  // up. In "pause on silence and resume on sound" the pause clears that flag, so the second
  // silence pauses again.
  for (Case const& c : cases)
  {
    TRecordConfig config;
    config.m_autoStartOnSound = c.ass;
    config.m_autoStopOnSilence = c.asi;
    config.m_autoPauseOnSilence = c.aps;
    config.m_markersAtSilences = c.msi;
    config.m_levelThreshold = 0.1f;
    config.m_silenceThreshold = 0.01f;
    config.m_silenceMs = 1000;
    EXPECT_EQ(RunHints(config, Hints(c.hints), c.startPaused), c.expected) << c.name;
  }
}

// A marker needs both switches and a recording that is paused at that moment; the default
// configuration gives none even when paused.
TEST(RecordAutomation, MarkerWhereAPauseEnds)
{
  TRecordConfig config;
  EXPECT_FALSE(MarkerAtSoundStart(config, true));
  config.m_autoPauseOnSilence = true;
  config.m_markersAtPauses = true;
  EXPECT_TRUE(MarkerAtSoundStart(config, true));
  EXPECT_FALSE(MarkerAtSoundStart(config, false));
}

TEST(RecordAutomation, SplitLengths)
{
  struct Case
  {
    int kind, mode, bits, channels;
    bool named, rf64;
    int64_t frames;
  };
  // Mode 7 with two 16-bit channels allows 1073348608 frames, twice as many as mode 6, which is
  // the length for a single channel. Six channels get that number divided by six, rounded down to
  // 178891434. The result is 0 without a name, for kind 1, and for kind 3 once rf64 is set.
  for (Case const& c : {Case{4, 6, 16, 2, true, true, 536674304}, Case{5, 8, 16, 6, true, true, 178891434},
                        Case{3, 6, 16, 2, true, false, 536674304}, Case{3, 6, 16, 2, true, true, 0},
                        Case{4, 7, 16, 2, true, true, 1073348608}, Case{4, 1, 24, 1, true, true, 715587584},
                        Case{4, 6, 16, 2, false, true, 0}, Case{1, 6, 16, 2, true, false, 0}})
  {
    TAudioFileFormatConfig format;
    format.m_formatKind = c.kind;
    format.m_channelMode = c.mode;
    format.m_resolution = c.bits;
    EXPECT_EQ(RecordingSplitLength(format, c.named, c.rf64, c.channels), c.frames)
        << c.kind << " " << c.mode << " " << c.bits << " " << c.channels;
  }
}

TEST(RecordAutomation, ChannelMaskFollowsTheInputs)
{
  struct Case
  {
    uint64_t mask;
    std::vector<int32_t> ports;
    uint64_t expected;
  };
  // Bit n belongs to ports[n], and -1 means that no port feeds the channel; the port's own number
  // does not matter, so {4, -1} leaves bit 0. An empty mask, or one naming only unfed channels,
  // becomes all fed channels: 2 with {0, -1} gives 1. Mask 0xC lies wholly beyond the two ports
  // and comes back unchanged.
  for (Case const& c :
       {Case{3, {0, 1}, 3}, Case{0, {0, 1}, 3}, Case{3, {0}, 1}, Case{3, {4, -1}, 1}, Case{3, {-1, 5}, 2},
        Case{3, {}, 0}, Case{3, {-1, -1, 7}, 4}, Case{0xC, {0, 1}, 0xC}, Case{2, {0, -1}, 1}})
    EXPECT_EQ(ReduceChannelMaskToInputs(c.mask, c.ports), c.expected) << c.mask << " " << c.ports.size();
}
