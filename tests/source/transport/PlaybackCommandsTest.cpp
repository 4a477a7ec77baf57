/*
 * Drives the playback commands against engines that live on the test's stack, with no audio device
 * opened. Tests that need an engine register it as the process engine and unregister it before it
 * goes out of scope. Commands are either handed straight to the command handler or sent through
 * the running command thread, where the sender's timeout matters. Handlers and queries installed
 * on the way are process-wide too, and are reset to null at the end of their test.
 */
#include "source/devices/StreamingServices.h"
#include "source/documents/ActiveAudioObject.h"
#include "source/documents/TAudioObject.h"
#include "source/transport/Playback.h"
#include "source/transport/TPlaybackEngine.h"

#include "support/ProcessUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

TEST(PlaybackCommandsTest, OnlyTheFinalStopOfMessage273ChangesAnIdleEngineAndEveryAnswerIsOne)
{
  struct TCase
  {
    int message;
    long id;
    bool finalStop;
  };
  // The row {274, 1038} carries the final stop's id under another message, so a handler that
  // looked at the id alone would fail it.
  TCase const cases[] = {{273, 1033, false}, {273, 1034, false}, {273, 1035, false}, {273, 1036, false},
                         {273, 1037, false}, {273, 1038, true},  {273, 1031, false}, {273, 1039, false},
                         {274, 1038, false}, {274, 1032, false}, {0, 0, false}};
  for (TCase const& c : cases)
  {
    // A new engine for each row, so the final stop set by one row cannot show up in the next.
    TPlaybackEngine engine;
    TPlaybackEngine::SetProcessEngine(&engine);
    // The handler is called directly on the test's thread, so its effect can be read right after
    // it returns.
    TMainCommandThread thread;
    EXPECT_EQ(1, thread.OnCommand(c.message, c.id, 0)) << c.message << " " << c.id;
    EXPECT_EQ(c.finalStop, engine.IsFinalStop()) << c.message << " " << c.id;
    EXPECT_FALSE(engine.IsStartPending()) << c.message << " " << c.id;
    EXPECT_FALSE(engine.IsStopRequested()) << c.message << " " << c.id;
    EXPECT_EQ(0, engine.GetPlaybackNumber()) << c.message << " " << c.id;
    EXPECT_TRUE(engine.GetInputFinishedEvent().IsSet() && engine.GetOutputFinishedEvent().IsSet());
    TPlaybackEngine::SetProcessEngine(nullptr);
  }
}

namespace
{
// At namespace scope because the warning handler is a lambda that captures nothing.
QString s_warning;
} // namespace

TEST(PlaybackCommandsTest, AMoveThatRunsAfterItsSenderGaveUpWorksOnItsOwnCopyAndTheUserIsWarned)
{
  TPlaybackEngine engine;
  TPlaybackEngine::SetProcessEngine(&engine);
  CreatePlaybackCommandThread();
  StartPlaybackThreads();
  SetPlaybackWarningHandler([](QString const& text) { s_warning = text; });
  std::atomic<bool> release{false};
  std::atomic<bool> held{false};
  // The command waits for the engine mutex past its sender's 7000 ms.
  std::thread holder(
      [&]
      {
        // The flag is raised only once the lock is taken. Waiting for it below ensures that the
        // move cannot get the mutex first.
        TScopedCriticalSection const lock(engine.GetMutex());
        held = true;
        while (!release)
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
      });
  while (!held)
    std::this_thread::yield();
  // Returns only after the sender's timeout, so this test takes about seven seconds.
  EXPECT_FALSE(MovePlaybackTo(1234));
  release = true;
  // With the holder gone, the engine mutex is free for both the delayed command and the next one.
  holder.join();
  // The delayed command ran on its copy; the mailbox takes the next one.
  EXPECT_TRUE(MovePlaybackTo(0));
  ASSERT_TRUE(ProcessUntil([] { return !s_warning.isEmpty(); }));
  EXPECT_EQ(QStringLiteral("The playback engine did not respond in time."), s_warning);
  SetPlaybackWarningHandler(nullptr);
  // The command thread ends while the engine is still registered and alive.
  EndPlaybackCommandThread();
  TPlaybackEngine::SetProcessEngine(nullptr);
}

namespace
{
// Records the arguments of each stop as text, so that a test can compare the number of calls and
// their values in one step.
class TStoppedDocument : public TAudioObject
{
public:
  TStoppedDocument() : TAudioObject(TSamplePattern(EFormatInt16, 2, true, 44100), nullptr, nullptr, QString())
  {
  }
  void DoAfterStopCommand(frame_t start, frame_t stop, bool restart, bool always, bool end,
                          bool back) override
  {
    // The flags print as 0 or 1 in parameter order: start 0, stop -1 and four false flags give "0
    // -1 0000".
    calls
        << QStringLiteral("%1 %2 %3%4%5%6").arg(start).arg(stop).arg(restart).arg(always).arg(end).arg(back);
  }
  QStringList calls;
};

TStoppedDocument* s_active = nullptr;
} // namespace

// The stop for the document that is not active must leave no call on either one, so the single
// entry comes from the first stop.
TEST(PlaybackCommandsTest, ASecondStopPressWhileNothingPlaysReachesTheActiveDocumentOnce)
{
  TPlaybackEngine engine;
  TPlaybackEngine::SetProcessEngine(&engine);
  TStoppedDocument active;
  TStoppedDocument other;
  s_active = &active;
  SetActiveAudioObjectQuery([]() -> TAudioObject* { return s_active; });
  GlobalPlayStop(&active);
  GlobalPlayStop(&other);
  EXPECT_EQ(QStringList{QStringLiteral("0 -1 0000")}, active.calls);
  EXPECT_TRUE(other.calls.isEmpty());
  // Documents outside a view follow no transport settings.
  EXPECT_FALSE(GetTransportLoop(&active));
  EXPECT_FALSE(ShouldReturnToStartAfterStop(&active));
  SetActiveAudioObjectQuery(nullptr);
  s_active = nullptr;
  TPlaybackEngine::SetProcessEngine(nullptr);
}

TEST(PlaybackCommandsTest, PlaybackKeysJoinTheirPartsWithADash)
{
  EXPECT_EQ(QStringLiteral("/a/b.wav-7"), GetPlaybackKey(QStringLiteral("/a/b.wav"), 7));
  TStoppedDocument document;
  QString const key = MakePlayRangeKey(&document, {10, 20}, 3);
  // Only the tail is fixed here: the range's two frames, then the last argument. What precedes it
  // depends on the document.
  EXPECT_TRUE(key.endsWith(QStringLiteral("-10-20-3"))) << key.toStdString();
  EXPECT_NE(key, MakePlayRangeKey(&document, {10, 21}, 3));
  // A position is no range: playing from frame 10 is another request than playing frames 10..20.
  QString const position = MakePlayPositionKey(&document, 10, 3);
  EXPECT_NE(position, key);
  // Equal arguments must give equal keys, while a change in the last argument alone must give
  // another one.
  EXPECT_EQ(position, MakePlayPositionKey(&document, 10, 3));
  EXPECT_NE(position, MakePlayPositionKey(&document, 10, 0));
  EXPECT_TRUE(GetPlaybackKey(&document, int64_t(5), int64_t(6)).endsWith(QStringLiteral("-5-6")));
}
