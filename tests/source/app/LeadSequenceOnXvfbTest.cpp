// Lead-sequence playback on a real X server (run by the test "LeadSequenceOnXvfb" under xvfb-run,
// without GL): in an audio file with the edit cursor at 1 s, "Start Lead Sequence" of the main
// window's registry plays the file from there through the null device. Stopped, the file keeps where
// playback stood; "Resume Lead Sequence", offered only then, plays from that position though the
// cursor went back to the start. The screenshot LeadSequenceOnXvfb.png keeps the playing window.
// Skipped on other platforms.
#include "source/devices/KestroEngine.h"
#include "source/transport/Playback.h"
#include "support/MainWindowHarness.h"
#include "support/MainWindowRoads.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
constexpr frame_t kSecond = 44100;

// The first position the device reports for the document's playback.
frame_t FirstPlayedPosition(TAudioObject const* document)
{
  frame_t position = -1;
  TMainWindowHarness::WaitFor(
      [&]
      {
        position = document->IsBeingPlayed() ? GetPlaybackPosition() : -1;
        return position >= 0;
      });
  return position;
}
} // namespace

TEST(LeadSequenceOnXvfb, StartPlaysFromTheCursorAndResumeFromWherePlaybackStopped)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  QTemporaryDir folder;
  QStringList const files = TMainWindowHarness::SoxSines(folder.path(), {"lead.wav"}, 2, 30);
  ASSERT_EQ(files.size(), 1);
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  TWave* const wave = OpenWaveInFront(harness, files[0]);
  ASSERT_NE(wave, nullptr);
  TActionRegistry& registry = harness.Window().GetActionRegistry();
  QAction* const start = registry.Find("ActStartLeadSequence");
  QAction* const resume = registry.Find("ActResumeLeadSequence");
  ASSERT_TRUE(start && resume);
  EXPECT_EQ(start->text(), QStringLiteral("Start Lead Sequence"));
  EXPECT_EQ(resume->text(), QStringLiteral("Resume Lead Sequence"));

  // Nothing played yet: no position to resume from.
  wave->SetCursor(kSecond, BUserIntent);
  ASSERT_EQ(wave->GetCursorPosition(), kSecond);
  EXPECT_LT(wave->GetResumePosition(), 0);
  EXPECT_TRUE(registry.UpdateAction("ActStartLeadSequence")->isEnabled());
  EXPECT_FALSE(registry.UpdateAction("ActResumeLeadSequence")->isEnabled());

  start->trigger();
  ASSERT_TRUE(TMainWindowHarness::WaitFor([wave] { return wave->IsBeingPlayed(); }));
  EXPECT_GE(FirstPlayedPosition(wave), kSecond);
  harness.Window().repaint();
  EXPECT_FALSE(TMainWindowHarness::Screenshot(QStringLiteral("LeadSequenceOnXvfb.png")).isEmpty());
  // While its own lead sequence plays the file offers no resume.
  EXPECT_FALSE(registry.UpdateAction("ActResumeLeadSequence")->isEnabled());

  ASSERT_TRUE(registry.TriggerAction("ActStopPlayback"));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([wave] { return !wave->IsBeingPlayed(); }));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([wave] { return wave->GetResumePosition() >= kSecond; }));
  frame_t const stoppedAt = wave->GetResumePosition();
  EXPECT_TRUE(registry.UpdateAction("ActResumeLeadSequence")->isEnabled());

  // The cursor back at the start; resuming plays from where playback stopped.
  wave->SetCursor(0, BUserIntent);
  resume->trigger();
  ASSERT_TRUE(TMainWindowHarness::WaitFor([wave] { return wave->IsBeingPlayed(); }));
  EXPECT_GE(FirstPlayedPosition(wave), stoppedAt);
  ASSERT_TRUE(registry.TriggerAction("ActStopPlayback"));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([wave] { return !wave->IsBeingPlayed(); }));
  StopKestroEngineThread();
}
