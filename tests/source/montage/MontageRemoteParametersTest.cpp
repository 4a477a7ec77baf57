/*
 * Drives a montage through its remote-control entry points and checks what reaches the focused
 * track, the undo history, the event listeners and the window. Relative moves go in through
 * OnRemoteStep, absolute values and button presses through OnRemoteValue, and GetRemoteValue gives
 * the state that is fed back to a controller. The gain tests share one decibel range, -48 to 6,
 * whichever way the value arrives. The fixture focuses track 1 and its helpers read and set that
 * same track, so the two must stay in step.
 */
#include "source/montage/MontageRemoteParameters.h"

#include "core/runtime/TChiefOperator.h"
#include "platform/ambrel/TControllableParameterRegistry.h"
#include "platform/ambrel/TRemoteParameter.h"
#include "source/documents/base/LevelUnits.h"
#include "source/montage/ClipEnvelope.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "tests/source/montage/MontageTestSupport.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <cmath>
#include <limits>

namespace
{
using montage_test::TEventCounter;
using montage_test::TFakeMedia;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Stands in for the montage window and records the name of each view action instead of running it,
// so a test can see which commands a remote message caused.
class TCommandWindow : public montage_test::TFakeWindow
{
public:
  bool RunViewAction(char const* name) override
  {
    commands << QString::fromLatin1(name);
    return true;
  }
  QStringList commands;
};

class MontageRemoteParametersTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    montage_test::EnsureTracks(m_montage, 2);
    m_montage.SetFocusedTrack(1, false);
    m_montage.SetWindow(&m_window);
    m_montage.SubscribeAll(m_events);
  }
  void TearDown() override
  {
    // m_events and m_window are declared after m_montage and so are destroyed before it; they are
    // detached here so that the montage is not left pointing at them.
    m_montage.UnsubscribeAll(m_events);
    m_montage.SetWindow(nullptr);
  }
  double Db(int channel) const { return GainToDb(m_montage.GetTrack(1)->GetGain(channel), -144.0); }
  void SetGains(float first, float second)
  {
    m_montage.GetTrack(1)->SetGain(0, first);
    m_montage.GetTrack(1)->SetGain(1, second);
  }
  int Steps() { return m_montage.GetHistory().GetNumUndoableOperations(); }

  // Must stay above m_media, which is built with its address.
  TMontage m_document;
  TFakeMedia m_media{&m_document, 100000};
  TMontage m_montage{TSamplePattern(0x8105, 2, true, 44100), 0, "M"};
  TCommandWindow m_window;
  TEventCounter m_events;
};

TEST(MontageParameterTable, HoldsTheMontageRowsEndedByAnEmptyRow)
{
  QStringList rows;
  TControllableParameter::TSeed const* seed = MontageParameterTable();
  // The table carries no length: a null context marks its end. After the loop seed points at that
  // closing row, which the checks below rely on.
  for (; seed->context; ++seed)
  {
    EXPECT_STREQ(seed->context, "AudioMontage");
    rows << QStringLiteral("%1[%2]").arg(seed->name).arg(seed->index);
  }
  EXPECT_EQ(seed->name, nullptr);
  EXPECT_EQ(seed->flags, 0);
  EXPECT_EQ(rows, (QStringList{"Nudge[0]", "NudgetDefValue[0]", "MonEditFadeIn[0]", "MonEditFadeOut[0]",
                               "MonEditVol[0]", "ScrollTracks[0]", "SelectPrevTrack[0]", "SelectNextTrack[0]",
                               "TrackGainBoth[0]", "TrackGain[0]", "TrackGain[1]", "MoveCursorToPrevClip[0]",
                               "MoveCursorToNextClip[0]"}));

  // Registered as the remote control manager registers it at start-up.
  TControllableParameterRegistry registry;
  registry.RegisterControllableParameters(MontageParameterTable());
  ASSERT_EQ(registry.Parameters().size(), 13);
  // The lookup name is the row's context and name joined, "AudioMontage" + "TrackGain"; the index
  // then tells the two TrackGain rows apart.
  TControllableParameter const* gain = registry.FindParameter("AudioMontageTrackGain", 1);
  ASSERT_NE(gain, nullptr);
  EXPECT_STREQ(gain->GetSeed().label, "Track output level");
  EXPECT_EQ(gain->GetControlKind(), 5);
}

TEST_F(MontageRemoteParametersTest, StepsRaiseOrLowerTheFocusedTracksGainWithinTheFader)
{
  struct TCase
  {
    char const* name;
    int index, speed;
    double delta, first, second;
  };
  // Each case starts at 0 dB. One unit of delta is worth 3 dB at speed 2, 0.5 dB at speed 1 and
  // 0.1 dB at speed 0, and speed 7 also counts 0.1 dB: -3 gives -0.3. Results are held within the
  // range, so 10 * 3 = 30 dB ends at 6 and -300 dB at -48.
  for (TCase const& c : {
           TCase{"TrackGainBoth", 0, 2, 1.0, 3.0, 3.0},
           TCase{"TrackGainBoth", 0, 1, -2.0, -1.0, -1.0},
           TCase{"TrackGain", 1, 0, 1.0, 0.0, 0.1},
           TCase{"TrackGain", 0, 7, -3.0, -0.3, 0.0},
           TCase{"TrackGainBoth", 0, 2, 10.0, 6.0, 6.0},
           TCase{"TrackGainBoth", 0, 2, -100.0, -48.0, -48.0},
       })
  {
    SCOPED_TRACE(testing::Message() << c.name << "[" << c.index << "] speed " << c.speed << " delta "
                                    << c.delta);
    SetGains(1.0f, 1.0f);
    // Clearing after SetGains makes the counts below belong to the remote step alone.
    m_montage.GetHistory().CleanupHistory(false);
    m_events.Clear();
    m_montage.OnRemoteStep(TRemoteParameter{c.name, c.index}, c.speed, c.delta);
    EXPECT_NEAR(Db(0), c.first, 1e-4);
    EXPECT_NEAR(Db(1), c.second, 1e-4);
    // One event and one undo step are expected even when both channels change, so a single undo
    // brings both back.
    EXPECT_EQ(m_events.Count(88), 1);
    ASSERT_EQ(Steps(), 1);
    ASSERT_TRUE(m_montage.GetHistory().UndoOperation(1));
    EXPECT_EQ(m_montage.GetTrack(1)->GetGain(0), 1.0f);
    EXPECT_EQ(m_montage.GetTrack(1)->GetGain(1), 1.0f);
  }
  // At the top a step up changes nothing and records nothing; bad deltas are ignored.
  SetGains(float(DbToGain(6.0)), float(DbToGain(6.0)));
  m_montage.GetHistory().CleanupHistory(false);
  for (double delta : {1.0, kNaN, kInf, -kInf, 0.0})
    m_montage.OnRemoteStep(TRemoteParameter{"TrackGainBoth", 0}, 2, delta);
  EXPECT_NEAR(Db(0), 6.0, 1e-4);
  EXPECT_EQ(Steps(), 0);
}

TEST_F(MontageRemoteParametersTest, AFaderValueSetsOneChannelAndNeverLeavesTheRange)
{
  struct TCase
  {
    double value, db;
  };
  // The fader has two straight parts that meet at 0.5 = 0 dB. The lower half spans 48 dB, so 0.25
  // gives -24; the upper half spans 6 dB, so 0.75 gives 3. Values outside 0 to 1, infinities
  // included, stop at the nearer end.
  for (TCase const& c :
       {TCase{0.0, -48.0}, TCase{0.25, -24.0}, TCase{0.5, 0.0}, TCase{0.75, 3.0}, TCase{1.0, 6.0},
        TCase{10.0, 6.0}, TCase{-3.0, -48.0}, TCase{kInf, 6.0}, TCase{-kInf, -48.0}})
  {
    SCOPED_TRACE(c.value);
    SetGains(0.5f, 0.5f);
    m_events.Clear();
    m_montage.OnRemoteValue(TRemoteParameter{"TrackGain", 1}, c.value);
    EXPECT_EQ(m_montage.GetTrack(1)->GetGain(0), 0.5f);
    EXPECT_NEAR(Db(1), c.db, 1e-4);
    EXPECT_EQ(m_events.Count(88), 1);
  }
  m_montage.GetHistory().CleanupHistory(false);
  SetGains(0.5f, 0.5f);
  // Unlike an infinity, NaN has no nearer end to stop at, so the message is dropped and the gain
  // stays.
  m_montage.OnRemoteValue(TRemoteParameter{"TrackGain", 0}, kNaN);
  EXPECT_EQ(m_montage.GetTrack(1)->GetGain(0), 0.5f);
  EXPECT_EQ(Steps(), 0);
}

TEST_F(MontageRemoteParametersTest, TheFedBackValueIsTheFaderPositionWithinZeroAndOne)
{
  for (double x : {0.0, 0.1, 0.25, 0.5, 0.6, 0.9, 1.0})
  {
    SCOPED_TRACE(x);
    m_montage.OnRemoteValue(TRemoteParameter{"TrackGain", 0}, x);
    double const read = m_montage.GetRemoteValue("TrackGain", 0);
    EXPECT_NEAR(read, x, 1e-6);
    float const gain = m_montage.GetTrack(1)->GetGain(0);
    // Sending the fed-back position in again must give the identical float, so a controller that
    // echoes what it receives does not make the gain drift.
    m_montage.OnRemoteValue(TRemoteParameter{"TrackGain", 0}, read);
    EXPECT_EQ(m_montage.GetTrack(1)->GetGain(0), gain);
  }
  struct TCase
  {
    float gain;
    double value;
  };
  // Gains beyond the fader still read as a position on it: 4.0 is about 12 dB and reads 1.0, while
  // zero, negative and NaN gains read 0.0.
  for (TCase const& c : {TCase{4.0f, 1.0}, TCase{0.0f, 0.0}, TCase{-1.0f, 0.0}, TCase{float(kNaN), 0.0},
                         TCase{float(kInf), 1.0}, TCase{1.0f, 0.5}})
  {
    SCOPED_TRACE(c.gain);
    SetGains(1.0f, c.gain);
    EXPECT_EQ(m_montage.GetRemoteValue("TrackGain", 1), c.value);
  }
  // -1 lies outside the fader range and means that there is no value to feed back, be it for a
  // name not in the table or for a row such as TrackGainBoth.
  EXPECT_EQ(m_montage.GetRemoteValue("MoveCursor"), -1.0);
  EXPECT_EQ(m_montage.GetRemoteValue("TrackGainBoth"), -1.0);
}

TEST_F(MontageRemoteParametersTest, EditButtonsToggleTheRemoteTargetAndTheDefaultValueNudgesIt)
{
  TClip* clip = montage_test::AddAudioClip(m_montage, &m_media, 1, 1000, 0, 9999);
  clip->Select();
  m_montage.SetFocusedClip(clip);

  m_montage.OnRemoteValue(TRemoteParameter{"NudgetDefValue", 0}, 1.0);
  EXPECT_TRUE(m_window.commands.isEmpty()) << "no remote target";

  m_montage.OnRemoteValue(TRemoteParameter{"MonEditVol", 0}, 1.0);
  EXPECT_EQ(m_montage.GetRemoteEditTarget(), 13);
  EXPECT_EQ(m_montage.GetNudgeTarget(), 13);
  EXPECT_EQ(m_montage.GetRemoteValue("MonEditVol"), 1.0);
  EXPECT_EQ(m_montage.GetRemoteValue("MonEditFadeIn"), 0.0);
  EXPECT_TRUE(clip->HasEnvelopeOfKind(0x20002, -1));
  // Pressing the active button again switches the target off, back to 0.
  m_montage.OnRemoteValue(TRemoteParameter{"MonEditVol", 0}, 1.0);
  EXPECT_EQ(m_montage.GetRemoteEditTarget(), 0);
  EXPECT_EQ(m_montage.GetRemoteValue("MonEditVol"), 0.0);

  m_montage.OnRemoteValue(TRemoteParameter{"MonEditFadeOut", 0}, 1.0);
  EXPECT_EQ(m_montage.GetRemoteValue("MonEditFadeOut"), 1.0);
  // Only one target is held at a time: choosing the fade-in replaces the fade-out without a press
  // to release it.
  m_montage.OnRemoteValue(TRemoteParameter{"MonEditFadeIn", 0}, 1.0);
  EXPECT_EQ(m_montage.GetRemoteEditTarget(), 4);
  EXPECT_EQ(m_montage.GetRemoteValue("MonEditFadeOut"), 0.0);
  // Taken as a press, this would have toggled the target off; it stays at 4.
  m_montage.OnRemoteValue(TRemoteParameter{"MonEditFadeIn", 0}, kNaN);
  EXPECT_EQ(m_montage.GetRemoteEditTarget(), 4);
  m_montage.OnRemoteValue(TRemoteParameter{"NudgetDefValue", 0}, 1.0);
  // The list holds this single entry, so none of the button presses above sent a command to the
  // window.
  EXPECT_EQ(m_window.commands, QStringList{"ActApplyDefaultFadeIn"});
  EXPECT_EQ(m_montage.GetHistory().GetNumUndoableOperations(), 0);
}
} // namespace
