// The pauses around CD tracks that a marked range and CD track regions take in: back to the previous
// track's end, forward to just before the next track's start, and nothing when no track marker
// stands at the edge or the settings leave the pauses out; the sample pattern a render produces.
#include "source/renderjobs/RenderPreparation.h"

#include "source/render/RenderSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// Three CD tracks: 1000..4999, 6000..8999, 10000..11999, with pauses between them.
class RenderPreparationTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    for (auto const& [position, type] :
         std::initializer_list<std::pair<frame_t, int>>{{1000, EMarkerCdTrackStart},
                                                        {5000, EMarkerCdTrackEnd},
                                                        {6000, EMarkerCdTrackStart},
                                                        {9000, EMarkerCdTrackEnd},
                                                        {10000, EMarkerCdTrackStart},
                                                        {12000, EMarkerCdTrackEnd},
                                                        {7000, EMarkerGeneric}})
      markers.Insert(new TMarker(position, QString(), QString(), type, 0, 0));
  }

  TMarkerSequence markers;
};
} // namespace

TEST_F(RenderPreparationTest, TheMarkedRangeTakesInThePausesAroundItsTracks)
{
  struct
  {
    frame_t start, end;
    bool before, after;
    frame_t first, last;
  } const cases[] = {
      {6000, 9000, true, true, 5000, 9999},    // the second track, both pauses
      {6000, 9000, true, false, 5000, 9000},   // the pause before only
      {6000, 9000, false, true, 6000, 9999},   // the pause after only
      {6000, 9000, false, false, 6000, 9000},  // no pauses
      {1000, 5000, true, true, 0, 5999},       // the first track: nothing before it
      {10000, 12000, true, true, 9000, 12000}, // the last track: nothing after it
      {6500, 8000, true, true, 6500, 8000},    // only a generic marker inside
      {6100, 6200, true, true, 6100, 6200},    // no marker inside
  };
  for (auto const& c : cases)
  {
    TRenderSettings settings;
    settings.markedStart = c.start;
    settings.markedEnd = c.end;
    settings.pauseBeforeTrack = c.before;
    settings.pauseAfterTrack = c.after;
    EXPECT_EQ((std::pair<frame_t, frame_t>(c.first, c.last)), GetMarkedRangeWithPauses(&markers, settings))
        << c.start << ".." << c.end;
  }
  TRenderSettings settings;
  settings.markedStart = 6000;
  settings.markedEnd = 9000;
  settings.pauseBeforeTrack = true;
  EXPECT_EQ((std::pair<frame_t, frame_t>(6000, 9000)), GetMarkedRangeWithPauses(nullptr, settings));
}

TEST_F(RenderPreparationTest, CdTrackRegionsTakeInTheirPauses)
{
  auto region = [](frame_t start, frame_t end)
  {
    TMarkerRegion r;
    r.start = start;
    r.end = end;
    return r;
  };
  struct
  {
    bool before, after;
    std::vector<std::pair<frame_t, frame_t>> expected;
  } const cases[] = {
      {true, true, {{0, 5999}, {5000, 9999}, {9000, 11999}, {6500, 6999}}},
      {true, false, {{0, 4999}, {5000, 8999}, {9000, 11999}, {6500, 6999}}},
      {false, true, {{1000, 5999}, {6000, 9999}, {10000, 11999}, {6500, 6999}}},
      {false, false, {{1000, 4999}, {6000, 8999}, {10000, 11999}, {6500, 6999}}},
  };
  for (auto const& c : cases)
  {
    // The tracks, and a region whose edges stand on no track marker.
    QVector<TMarkerRegion> regions{region(1000, 4999), region(6000, 8999), region(10000, 11999),
                                   region(6500, 6999)};
    AddCdTrackPauses(markers, regions, c.before, c.after);
    std::vector<std::pair<frame_t, frame_t>> got;
    for (TMarkerRegion const& r : regions)
      got.emplace_back(r.start, r.end);
    EXPECT_EQ(c.expected, got) << c.before << c.after;
  }
}

TEST(RenderSamplePatternTest, TheSingleFormatAdaptsToTheSourceAndSeveralKeepIt)
{
  TSamplePattern const source(EFormatInt16, 2, true, 44100);
  struct
  {
    bool multi;
    int rate;
    int bits;
    bool matchRate, matchBits;
    int expectedRate, expectedBits;
  } const cases[] = {
      {false, 48000, 24, false, false, 48000, 24}, // the format's own rate and resolution
      {false, 48000, 24, true, true, 44100, 16},   // it follows the source
      {false, 0, 24, false, false, 44100, 24},     // no rate of its own
      {true, 48000, 24, false, false, 44100, 16},  // several formats: the source's pattern
  };
  for (auto const& c : cases)
  {
    TRenderSettings settings;
    settings.formats.useMulti = c.multi;
    settings.formats.single.m_sampleRate = c.rate;
    settings.formats.single.m_resolution = c.bits;
    settings.formats.single.m_matchSampleRate = c.matchRate;
    settings.formats.single.m_matchResolution = c.matchBits;
    TSamplePattern const pattern = GetRenderSamplePattern(settings, source);
    EXPECT_EQ(c.expectedRate, pattern.m_sampleRate) << c.rate << c.matchRate << c.multi;
    EXPECT_EQ(c.expectedBits, std::abs(pattern.GetSignedBitCount()));
    EXPECT_EQ(2, int(pattern.m_channelCount));
  }
}
