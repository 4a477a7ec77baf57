/*
 * Drives a TLevelMeter by hand, with blocks given straight to AnalyseBlock and time advanced by
 * Tick, and checks the levels it would show. Clip runs can be read as soon as a block is analysed,
 * while peaks, balance and maximum are read after a tick has taken up a waiting block.
 * StartFeeding with a null format clears the shown state between cases. Whether a recording runs
 * is asked through a shared hook, which the fixture replaces and later restores.
 */
#include "source/meters/TLevelMeter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
class TFakeView : public IMeterView
{
public:
  void RequestRepaint() override { ++repaints; }
  void ThreadSafeUpdate() override {}
  bool IsLayoutComputed() const override { return true; }
  void MarkLayoutDirty() override {}
  int repaints = 0;
};

class LevelMeterTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // A recording runs unless a test says otherwise.
    m_saved = MeterTransportHooks();
    // The lambda reads m_recording at each call, so a test stops the transport by changing the
    // flag. It captures the fixture, so TearDown must put the saved hooks back before the fixture
    // is gone.
    MeterTransportHooks().isRecording = [this] { return m_recording; };
    m_manager.SetMeteredStream(TAudioMeterManager::EStreamRecording, true);
    m_manager.AddMeter(&m_meter);
    TSamplePattern const stereo(EFormatFloat32, 2, true, 48000);
    m_manager.StartFeeding(&stereo, TAudioMeterManager::EStreamRecording, true, 0);
  }
  void TearDown() override
  {
    m_manager.RemoveMeter(&m_meter);
    MeterTransportHooks() = m_saved;
  }

  // One block straight into the meter: left and right samples.
  void Analyse(std::vector<float> const& left, std::vector<float> const& right)
  {
    // The frame count is taken from left alone, so right must hold at least as many samples.
    float const* rows[2] = {left.data(), right.data()};
    m_meter.AnalyseBlock(rows, int(left.size()), 0);
  }
  TLevelMeterState const& State() const { return m_meter.GetShownState(); }

  TMeterTransportHooks m_saved;
  bool m_recording = true;
  // The meter is built from the manager and the view, so both are declared before it and destroyed
  // after it.
  TAudioMeterManager m_manager{1};
  TFakeView m_view;
  TLevelMeter m_meter{m_manager, &m_view};
};
} // namespace

TEST_F(LevelMeterTest, ClippedSamplesAreThoseAboveTwoStepsBelowOneOrBelowMinusOne)
{
  struct Case
  {
    float sample;
    int run;
  };
  // The limits differ by sign: 1.0 counts as clipped and -1.0 does not, while -1.0001 does.
  for (Case const c : {Case{1.0f, 1}, Case{0.99999f, 0}, Case{-1.0f, 0}, Case{-1.0001f, 1}, Case{1.5f, 1}})
  {
    m_manager.StartFeeding(nullptr, TAudioMeterManager::EStreamRecording, true, 0);
    Analyse({c.sample}, {0});
    EXPECT_EQ(State().peak[0].longestClipRun, c.run) << c.sample;
  }
  m_manager.StartFeeding(nullptr, TAudioMeterManager::EStreamRecording, true, 0);
  // Three clipped samples, a gap, then two more: the longest run stays 3 while the current one
  // starts again and stands at 2.
  Analyse({1, 1, 1, 0, 1, 1}, {0, 0, 0, 0, 0, 0});
  EXPECT_EQ(State().peak[0].longestClipRun, 3);
  EXPECT_EQ(State().peak[0].clipRun, 2);
}

TEST_F(LevelMeterTest, APairShowsItsBalanceAsTheLouderOverTheQuieter)
{
  struct Case
  {
    float left, right, ratioLeft, ratioRight;
  };
  // 0.5 / 0.25 gives 2 on the louder side and 1 on the other. Against silence the ratio stays
  // finite at 1.5849e7, about 144 dB, and two silent channels give 1 and 1.
  for (Case const c : {Case{0.5f, 0.25f, 2, 1}, Case{0, 0.25f, 1, 1.5849e7f}, Case{0, 0, 1, 1}})
  {
    m_manager.StartFeeding(nullptr, TAudioMeterManager::EStreamRecording, true, 0);
    Analyse({c.left}, {c.right});
    m_manager.Tick(50);
    EXPECT_NEAR(State().panPeak[0].falling, c.ratioLeft, c.ratioLeft * 1e-4) << c.left << " " << c.right;
    EXPECT_NEAR(State().panPeak[1].falling, c.ratioRight, c.ratioRight * 1e-4) << c.left << " " << c.right;
  }
}

TEST_F(LevelMeterTest, PeaksFallAtTheReleaseRateAndTheHoldEndsOnTheTickAfterItsTime)
{
  Analyse({0.5f}, {0.25f});
  m_manager.Tick(50);
  EXPECT_FLOAT_EQ(State().peak[0].falling, 0.5f);
  EXPECT_FLOAT_EQ(State().peak[0].held, 0.5f);
  EXPECT_FLOAT_EQ(State().peak[0].maximum, 0.5f);
  // The tick that takes up the block shows it in full; the fall begins with this one, by 1 dB,
  // from 0.5 to about 0.4456.
  m_manager.Tick(50);
  EXPECT_NEAR(State().peak[0].falling, 0.5 * std::pow(10.0, -1.0 / 20.0), 1e-6) << "20 dB/s over 50 ms";
  // Counted from the tick that took up the peak, the loop ends at tick 20, or 1000 ms. The next
  // tick, at 1050 ms, ends the hold.
  for (int tick = 2; tick <= 20; ++tick)
    m_manager.Tick(50);
  EXPECT_FLOAT_EQ(State().peak[0].held, 0.5f) << "still held after 1000 ms";
  m_manager.Tick(50);
  EXPECT_EQ(State().peak[0].held, 0.0f) << "gone on the 21st tick";
  EXPECT_FLOAT_EQ(State().peak[0].maximum, 0.5f) << "the maximum stays until a reset";
  m_manager.StartFeeding(nullptr, TAudioMeterManager::EStreamRecording, true, 0);
  EXPECT_EQ(State().peak[0].maximum, 0.0f);
}

TEST_F(LevelMeterTest, ARecordingShowsOneBlockPerTickAndKeepsTheLatestTwo)
{
  Analyse({0.1f}, {0});
  Analyse({0.2f}, {0});
  Analyse({0.4f}, {0}); // overwrites the oldest
  EXPECT_EQ(m_meter.GetPendingCount(), 2);
  m_manager.Tick(1);
  // With 0.1 overwritten, the older of the two kept blocks is shown first: 0.2 now and 0.4 on the
  // next tick.
  EXPECT_FLOAT_EQ(State().peak[0].maximum, 0.2f);
  EXPECT_EQ(m_meter.GetPendingCount(), 1);
  m_manager.Tick(1);
  EXPECT_FLOAT_EQ(State().peak[0].maximum, 0.4f);
  EXPECT_GT(m_view.repaints, 0);
}

TEST_F(LevelMeterTest, AtRestWithTheTransportStandingNothingIsRepainted)
{
  // The transport stands: what was measured is dropped and every level comes to rest.
  m_recording = false;
  Analyse({0.5f}, {0.5f});
  for (int i = 0; i < 3; ++i)
    m_manager.Tick(50);
  // Counted after three ticks have let the meter settle; from here on Animate returns 0 and the
  // number must not move.
  int const repaints = m_view.repaints;
  EXPECT_EQ(m_meter.Animate(50), 0.0);
  m_manager.Tick(50);
  EXPECT_EQ(m_view.repaints, repaints);
}
