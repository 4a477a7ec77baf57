#include "source/transport/TPlaybackEngine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
// Every publish below pairs a position with this second value; a torn read mixes two publishes.
frame_t SecondOf(frame_t position)
{
  return 3 * position + 1;
}
} // namespace

TEST(TPlaybackEngineTest, PositionAndSecondValueAreReadAsTheyWerePublished)
{
  TPlaybackEngine engine;
  frame_t second = 0;
  EXPECT_EQ(engine.GetPlaybackPosition(&second), -1);
  EXPECT_EQ(second, -1);

  EXPECT_TRUE(engine.TrySetPlaybackPosition(44100, 7));
  EXPECT_EQ(engine.GetPlaybackPosition(&second), 44100);
  EXPECT_EQ(second, 7);
  engine.SetPlaybackPosition(-1, -1);
  EXPECT_EQ(engine.GetPlaybackPosition(nullptr), -1);
}

TEST(TPlaybackEngineTest, ReaderNeverSeesAPairTornBetweenTwoPublishes)
{
  TPlaybackEngine engine;
  engine.SetPlaybackPosition(0, SecondOf(0));
  frame_t const publishes = 200000;
  std::atomic<int> writersLeft{2};
  std::atomic<frame_t> audioPublished{0};

  // The playback path publishes block after block and never waits ...
  std::thread audio(
      [&]
      {
        // A writer pre-empted while it holds the sequence makes every try of that moment fail: go
        // on past the count until some publishes have landed, so a loaded machine cannot leave none.
        frame_t landed = 0;
        for (frame_t n = 1; n <= publishes || landed < 1000; ++n)
          if (engine.TrySetPlaybackPosition(n, SecondOf(n)))
            ++landed;
        audioPublished = landed;
        --writersLeft;
      });
  // ... while another thread resets it now and then.
  std::thread other(
      [&]
      {
        for (frame_t n = 1; n <= publishes / 10; ++n)
          engine.SetPlaybackPosition(-n, SecondOf(-n));
        --writersLeft;
      });

  frame_t reads = 0;
  frame_t torn = 0;
  while (writersLeft > 0)
  {
    frame_t second = 0;
    frame_t const position = engine.GetPlaybackPosition(&second);
    if (second != SecondOf(position))
      ++torn;
    ++reads;
  }
  audio.join();
  other.join();

  EXPECT_EQ(torn, 0) << "of " << reads << " reads";
  EXPECT_GT(audioPublished.load(), 0);
  frame_t second = 0;
  frame_t const last = engine.GetPlaybackPosition(&second);
  EXPECT_EQ(second, SecondOf(last));
}
