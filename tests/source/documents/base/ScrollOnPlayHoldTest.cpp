// Gestures that keep playback from scrolling the view: holds overlapping in any order give the
// user's "ScrollOnPlay" back, and a value set meanwhile is the one that stays.
#include "source/documents/base/WaveDocumentOptions.h"

#include <gtest/gtest.h>

#include <memory>

TEST(ScrollOnPlayHold, OverlappingHoldsRestoreTheUsersValueWhateverTheirOrder)
{
  int const saved = g_waveDocumentOptions.scrollOnPlay;
  g_waveDocumentOptions.scrollOnPlay = 3;
  {
    // A click's gesture kept for the double click, replaced by a keyboard step's gesture: the first
    // one ends first.
    auto click = std::make_unique<TScrollOnPlayHold>();
    EXPECT_EQ(g_waveDocumentOptions.scrollOnPlay, 0);
    auto step = std::make_unique<TScrollOnPlayHold>();
    click.reset();
    EXPECT_EQ(g_waveDocumentOptions.scrollOnPlay, 0);
    EXPECT_EQ(UserScrollOnPlay(), 3);
    step.reset();
    EXPECT_EQ(g_waveDocumentOptions.scrollOnPlay, 3);
  }
  {
    // The preferences change while a gesture runs: the new value comes when it ends.
    TScrollOnPlayHold drag;
    SetUserScrollOnPlay(1);
    EXPECT_EQ(g_waveDocumentOptions.scrollOnPlay, 0);
    EXPECT_EQ(UserScrollOnPlay(), 1);
  }
  EXPECT_EQ(g_waveDocumentOptions.scrollOnPlay, 1);
  SetUserScrollOnPlay(2);
  EXPECT_EQ(g_waveDocumentOptions.scrollOnPlay, 2);
  g_waveDocumentOptions.scrollOnPlay = saved;
}
