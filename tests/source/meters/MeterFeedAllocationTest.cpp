// The feed runs on the thread that delivers the audio: metering a block must not allocate.
#include "source/AudioEngine/AllocationHooks.h"
#include "source/meters/TAudioMeterManager.h"
#include "source/meters/TLevelMeter.h"
#include "source/meters/TSpectroscope.h"
#include "tests/source/meters/support/QuietMeterView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST(MeterFeed, MeteringBlocksAllocatesNothing)
{
  TAudioMeterManager manager(1);
  manager.SetMeteredStream(TAudioMeterManager::EStreamRecording, true);
  TQuietView view;
  TLevelMeter level(manager, &view);
  TSpectroscope spectrum(manager, &view);
  manager.AddMeter(&level);
  manager.AddMeter(&spectrum);
  TSamplePattern const stereo(EFormatFloat32, 2, true, 48000);
  manager.StartFeeding(&stereo, TAudioMeterManager::EStreamRecording, true, 0);

  // Blocks that do not line up with the meters' block length, partial deliveries included.
  int constexpr kFrames = 1000;
  std::vector<float> left(kFrames), right(kFrames);
  for (int k = 0; k < kFrames; ++k)
  {
    left[size_t(k)] = float(0.5 * std::sin(0.05 * k));
    right[size_t(k)] = float(0.25 * std::cos(0.03 * k));
  }
  float const* rows[2] = {left.data(), right.data()};
  int64_t position = 0;
  auto feed = [&](int blocks)
  {
    for (int i = 0; i < blocks; ++i, position += kFrames)
      manager.FeedSamples(rows, 0, kFrames, 3, position, i % 3 == 0);
  };
  feed(8);
  TAllocationCounter counter;
  feed(200);
  EXPECT_EQ(0, counter.Count());
  EXPECT_GT(manager.GetFramesDelivered(), 0);
  manager.RemoveMeter(&spectrum);
  manager.RemoveMeter(&level);
}
