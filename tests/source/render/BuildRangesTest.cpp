// The range planner on a 1000-frame document whose every sample is its own position, with the
// selection [100, 199], a Playback Start marker at 300, a marker at 500, the loop region [600, 699]
// and the exclusion region [800, 849]: the frames a walk of the planned list reads show the plan.
#include "source/AudioEngine/TSampleCollector.h"
#include "source/documents/base/TPlayRegion.h"
#include "source/markers/TMarkerSequence.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
// A one-channel source that writes each frame's own position as its sample, so the samples that
// come out reveal which frames were read. Positions this small are exact in a float. Reads are not
// clamped to the length: a plan that ran past the end would show up as frames from 1000 on.
class TPlanDocument : public TSampleReadSource
{
public:
  std::recursive_mutex& GetReadMutex() override { return mutex; }
  uint64_t GetChannelMask() const override { return 1; }
  int64_t GetPlayableLength() override { return 1000; }
  // Hands out a copy of the present view, so a test can change `view` between two plans and the
  // next one sees the change.
  void GetPlanningView(TPlanningView& out) override { out = view; }
  TSampleReadAgent* CreateReadAgent(uint64_t, int count, TSampleReadOptions const&) override
  {
    return new TSampleReadAgent(count);
  }
  int ReadThroughAgent(TSampleReadAgent*, float** buffers, int offset, int64_t position, int frames, bool,
                       TSampleReadOptions const&, bool, int, bool) override
  {
    // `offset` moves the place in the buffer, not the position: offset 10 at position 300 puts 300
    // into element 10.
    for (int i = 0; i < frames; ++i)
      buffers[0][offset + i] = float(position + i);
    return frames;
  }

  std::recursive_mutex mutex;
  TPlanningView view;
};

using TRuns = std::vector<std::pair<int64_t, int64_t>>;

// Pairs the document with a collector that reads from it. The view is filled after the collector
// is constructed, which is in time because the ranges are planned later, in BuildRanges().
struct TPlanner
{
  TPlanner() : collector(false, &document, 262417, 1, {})
  {
    document.view.selectionStart = 100;
    document.view.selectionEnd = 199;
    document.view.markers = {{300, EMarkerPlaybackStart},  {500, 0},
                             {600, EMarkerLoopStart},      {699, EMarkerLoopEnd},
                             {800, EMarkerExclusionStart}, {849, EMarkerExclusionEnd}};
    // Region ends in the view are inclusive, while the expected runs end one past the last frame:
    // {600, 699} loops at 700, and playing resumes at 850 after {800, 849}. Both regions also
    // appear among the markers above.
    document.view.loops = {{600, 699}};
    document.view.exclusions = {{800, 849}};
  }

  // The runs of consecutive frames a walk reads (at most 5000 frames).
  TRuns Walk()
  {
    TRuns runs;
    std::vector<float> block(64);
    float* channels[] = {block.data()};
    // The limit ends the walk if a plan loops without end; the longest plan in the tables has 2000
    // frames. Otherwise a short read ends it, which includes a read of 0 when the plan is an exact
    // multiple of 64 frames.
    for (int total = 0; total < 5000;)
    {
      int const read = collector.ReadSamples(channels, 0, 64, nullptr, false, false, 0, false, nullptr);
      for (int i = 0; i < read; ++i)
      {
        int64_t const frame = int64_t(block[size_t(i)]);
        // A run grows while the next frame is the one expected. For {0, 200}, {100, 1000} the
        // run's end stands at 200 when frame 100 arrives, so a new run {100, 101} begins. A jump
        // to the very next frame is not visible as a break.
        if (!runs.empty() && runs.back().second == frame)
          ++runs.back().second;
        else
          runs.push_back({frame, frame + 1});
      }
      total += read;
      if (read < 64)
        break;
    }
    return runs;
  }

  // The collector holds a pointer to the document, so the document has to be declared first: it is
  // then constructed before the collector and destroyed after it.
  TPlanDocument document;
  TSampleCollector collector;
};

struct TRow
{
  char const* name;
  // `mode` picks the start and `subMode` the end, as in the row names; start 3 with end 3 is the
  // selection alone, {100, 200}.
  int mode, subMode, skipMode;
  // An anchor of -1 means that there is none, and start mode 8 then falls back to the position.
  // The rolls are lengths in frames: a start of 300 with a pre-roll of 100 begins at 200.
  int64_t start, end, anchor, preRoll, postRoll;
  TRuns runs;
};

void Check(TRow const& row, TPlanner& planner, int64_t position, bool playback = true)
{
  SCOPED_TRACE(row.name);
  TPlayRangeRequest request;
  request.mode = row.mode;
  request.subMode = row.subMode;
  request.skipMode = row.skipMode;
  request.loopCount = 1;
  request.start = row.start;
  request.end = row.end;
  request.anchor = row.anchor;
  request.preRoll = row.preRoll;
  request.postRoll = row.postRoll;
  int64_t const at =
      TSampleCollector::BuildRanges(&planner.collector, request, position, -1, -1, false, 0, true, playback);
  // BuildRanges() returns the first frame to be read, or 0 for an empty plan. It has to run before
  // Walk(), which reads the list it has just built.
  EXPECT_EQ(at, row.runs.empty() ? 0 : row.runs.front().first);
  EXPECT_EQ(planner.Walk(), row.runs);
}
} // namespace

// From position 400 the neighbouring markers are 300 and 500. One loop repeat means two passes, so
// "end 5" reads {0, 1000} twice. With both rolls at 10, "skip 3" plays up to 300, leaves out the
// requested range and stops at 400 + 10 = 410.
TEST(BuildRanges, EveryStartEndAndSkipMode)
{
  // The position handed over is 400; loops repeat once.
  TRow const rows[] = {
      // Start modes, to the document's end.
      {"start 0: the request's start", 0, 1, 0, 50, 0, -1, 0, 0, {{50, 1000}}},
      {"start 1: the position", 1, 1, 0, 0, 0, -1, 0, 0, {{400, 1000}}},
      {"start 2: zero", 2, 1, 0, 0, 0, -1, 0, 0, {{0, 1000}}},
      {"start 3: the selection", 3, 1, 0, 0, 0, -1, 0, 0, {{100, 1000}}},
      {"start 4: after the selection", 4, 1, 0, 0, 0, -1, 0, 0, {{200, 1000}}},
      {"start 5: the Playback Start marker", 5, 1, 0, 0, 0, -1, 0, 0, {{300, 1000}}},
      {"start 6: the previous marker", 6, 1, 0, 0, 0, -1, 0, 0, {{300, 1000}}},
      {"start 7: the next marker", 7, 1, 0, 0, 0, -1, 0, 0, {{500, 1000}}},
      {"start 8: the anchor", 8, 1, 0, 0, 0, 700, 0, 0, {{700, 1000}}},
      {"start 8 without an anchor: the position", 8, 1, 0, 0, 0, -1, 0, 0, {{400, 1000}}},
      {"a pre-roll before the start", 0, 1, 0, 300, 0, -1, 100, 0, {{200, 1000}}},
      // End modes, from zero.
      {"end 0: the request's end", 2, 0, 0, 0, 250, -1, 0, 0, {{0, 250}}},
      {"end 0 with a post-roll", 2, 0, 0, 0, 250, -1, 0, 20, {{0, 270}}},
      {"end 1: the document's end", 2, 1, 0, 0, 0, -1, 0, 0, {{0, 1000}}},
      {"end 2: the selection start", 2, 2, 0, 0, 0, -1, 0, 0, {{0, 100}}},
      {"end 3: after the selection", 2, 3, 0, 0, 0, -1, 0, 0, {{0, 200}}},
      {"end 4: the next marker", 2, 4, 0, 0, 0, -1, 0, 0, {{0, 500}}},
      {"end 5: the whole loops", 2, 5, 0, 0, 0, -1, 0, 0, {{0, 1000}, {0, 1000}}},
      {"end 6: the selection loops", 2, 6, 0, 0, 0, -1, 0, 0, {{0, 200}, {100, 1000}}},
      {"end 7: the loop regions loop", 2, 7, 0, 0, 0, -1, 0, 0, {{0, 700}, {600, 1000}}},
      {"end 8: the explicit range loops", 0, 8, 0, 100, 300, -1, 0, 0, {{100, 300}, {100, 300}}},
      {"end 9: the planned span loops", 3, 9, 0, 0, 0, -1, 0, 0, {{100, 1000}, {100, 1000}}},
      // Skips.
      {"skip 1: the selection", 2, 1, 1, 0, 0, -1, 0, 0, {{0, 100}, {200, 1000}}},
      {"skip 2: the exclusion regions", 2, 1, 2, 0, 0, -1, 0, 0, {{0, 800}, {850, 1000}}},
      {"skip 3 without a pre-roll: nothing", 2, 1, 3, 300, 400, -1, 0, 10, {{0, 410}}},
      {"skip 3: start to end", 2, 1, 3, 300, 400, -1, 10, 10, {{0, 300}, {400, 410}}},
      // Bad requests never read outside the document.
      {"a start beyond the list: its first start", 0, 1, 0, 5000, 0, -1, 0, 0, {{0, 1000}}},
      {"a negative start", 0, 1, 0, -50, 0, -1, 0, 0, {{0, 1000}}},
      {"a reversed range", 0, 0, 0, 600, 300, -1, 0, 0, {{0, 300}}},
      {"an end past the file", 2, 0, 0, 0, 5000, -1, 0, 0, {{0, 1000}}},
      {"a post-roll past the end stops at the end", 2, 0, 0, 0, 990, -1, 0, 50, {{0, 1000}}},
  };
  for (TRow const& row : rows)
  {
    // A fresh planner for each row, so that no plan or read position is carried over from the row
    // before.
    TPlanner planner;
    Check(row, planner, 400);
  }
}

TEST(BuildRanges, EmptySelectionsAndExclusionsEverywhere)
{
  TPlanner planner;
  // With an inclusive end, a start of 1 and an end of 0 hold no frame, which is how the view
  // expresses "no selection".
  planner.document.view.selectionStart = 1;
  planner.document.view.selectionEnd = 0;
  Check({"start 3 without a selection: the position", 3, 1, 0, 0, 0, -1, 0, 0, {{400, 1000}}}, planner, 400);
  Check({"end 6 without a selection: the whole loops", 1, 6, 0, 0, 0, -1, 0, 0, {{400, 1000}, {0, 1000}}},
        planner, 400);
  // The two regions meet without a gap, 499 then 500, and cover frames 0 to 999. Nothing is left
  // to play, so the range list itself has to be empty.
  planner.document.view.exclusions = {{0, 499}, {500, 999}};
  Check({"exclusions over the whole file: nothing", 2, 1, 2, 0, 0, -1, 0, 0, {}}, planner, 400);
  EXPECT_TRUE(planner.collector.GetRangeList().GetSlots().empty());
}

TEST(BuildRanges, TheSpanMeasurementHoldsExactlyThePlan)
{
  // Not for playback: the list is cut to [start, end) and nothing is marked.
  TPlanner planner;
  Check({"the selection only", 3, 3, 0, 0, 0, -1, 0, 0, {{100, 200}}}, planner, 400, false);
  // The collector's own span measurement: without the exclusion region, and endless with the loop
  // region's loop.
  EXPECT_EQ(planner.collector.SetRange(0, 1000, false, true, 100000), 950);
  // The call before counts 1000 frames less the 50 of the exclusion region, 950. Here the loop
  // region repeats without limit, so no finite length exists and -1 is returned.
  EXPECT_EQ(planner.collector.SetRange(0, 1000, true, true, 100000), -1);
}
