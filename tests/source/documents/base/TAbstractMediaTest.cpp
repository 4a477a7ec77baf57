/*
 * Checks the defaults of an empty medium, then when a range item counts as its whole medium.
 * TVoidMedia supplies silence through both read calls, and TShortMedia supplies a fixed length of
 * 1000 frames for the range test.
 */
#include "source/documents/base/TAbstractMedia.h"
#include "source/documents/base/TSamplePattern.h"

#include <gtest/gtest.h>

#include <vector>

TEST(TAbstractMediaTest, VoidMediaIsADaySilentAndTitledEmpty)
{
  TVoidMedia media;
  // 86,400 seconds at 44,100 frames each, which is more than a signed 32-bit integer can hold.
  EXPECT_EQ(frame_t(3810240000), media.GetMediaLength(44100));
  EXPECT_EQ(QStringLiteral("Empty"), media.GetMediaTitle(0));
  EXPECT_EQ(media.GetMediaTitle(0), media.GetMediaTitle(1));
  TSamplePattern pattern;
  EXPECT_FALSE(media.GetSamplePattern(pattern));
  EXPECT_EQ(-1, media.GetTimeReference());
  EXPECT_EQ(16, media.GetPeakState(nullptr, 0, 0, false, nullptr));

  struct TCase
  {
    uint64_t mask;
    int frames;
    int zeroed;
  };
  // Buffers are filled in order for the channels in the mask. 0x107 has four bits set but clears
  // three buffers, as bit 8 does not count.
  for (TCase const c : {TCase{0x3, 64, 2}, TCase{0x1, 64, 1}, TCase{0x107, 64, 3}, TCase{0x3, 0, 0}})
  {
    // Ones make untouched samples visible. The first read clears frames 0 to 63 and the second, at
    // offset 8, frames 8 to 71, so the last eight of the 80 must stay 1.
    std::vector<std::vector<float>> channels(4, std::vector<float>(80, 1.0f));
    float* buffers[4] = {channels[0].data(), channels[1].data(), channels[2].data(), channels[3].data()};
    EXPECT_EQ(c.frames, media.ReadSamples(buffers, 1000, c.frames, c.mask, 0));
    EXPECT_EQ(c.frames, media.ReadSamplesAt(1000, c.frames, c.mask, buffers, 8));
    for (int b = 0; b < 4; ++b)
      for (int k = 0; k < 80; ++k)
        ASSERT_EQ(b < c.zeroed && k < c.frames + 8 ? 0.0f : 1.0f, channels[size_t(b)][size_t(k)])
            << "mask " << c.mask << " buffer " << b << " frame " << k;
  }
  EXPECT_EQ(32, media.ReadSamples(nullptr, 0, 32, 0x3, 0));
}

namespace
{
class TShortMedia : public TAbstractMedia
{
public:
  frame_t GetMediaLength(int) const override { return 1000; }
  bool GetSamplePattern(TSamplePattern& pattern) const override
  {
    pattern = TSamplePattern(EFormatInt16, 2, true, 48000);
    return true;
  }
};
} // namespace

TEST(TAbstractMediaTest, ARangeIsTheWholeMediaOnlyFromItsFirstToItsLastFrame)
{
  TShortMedia media;
  struct TCase
  {
    TAbstractMedia* media;
    int64_t start;
    int64_t end;
    bool whole;
  };
  // The end is inclusive, so a medium of 1000 frames ends at 999.
  for (TCase const c : {TCase{&media, 0, 999, true}, TCase{&media, 10, 999, false},
                        TCase{&media, 0, 998, false}, TCase{nullptr, 0, 999, false}})
  {
    TMediaRangeItem item;
    item.media = c.media;
    item.start = c.start;
    item.end = c.end;
    frame_t last = -7;
    EXPECT_EQ(c.whole, item.IsWholeMedia(&last)) << c.start << ".." << c.end;
    if (c.whole)
    {
      EXPECT_EQ(999, last);
    }
  }
  TMediaRangeItem const fresh;
  EXPECT_EQ(nullptr, fresh.media);
  EXPECT_EQ(-1, fresh.channelMask);
  EXPECT_EQ(-1, fresh.end);
}
