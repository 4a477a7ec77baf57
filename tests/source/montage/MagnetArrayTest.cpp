// The montage's snapping magnets: the fixed four and their refresh from the montage and the visible
// range, the search of one edge (reach, masks, veto, track preference, ties, candidates without
// allocation) and the combining of two and four dragged edges; the hint texts with their contexts.
#include "source/montage/MagnetArray.h"

#include "source/AudioEngine/AllocationHooks.h"
#include "source/montage/MontageTestSupport.h"

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using montage_test::TFakeWindow;
using montage_test::TSelectingMontage;

namespace
{
// Answers every text as "context|source|comment".
class TContextTranslator : public QTranslator
{
public:
  QString translate(char const* context, char const* source, char const* comment, int) const override
  {
    return QString("%1|%2|%3").arg(context, source, comment ? comment : "");
  }
  bool isEmpty() const override { return false; }
};

class MagnetArrayTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Three tracks shown in rows 0..2; one frame a pixel from 1000, 100 rows high.
    m_montage.InsertTrackOfKind(1, 2, 0, false);
    m_montage.InsertTrackOfKind(2, 2, 0, false);
    m_window.hasArea = true;
    m_window.visibleStart = 1000;
    m_window.visibleEnd = 1999;
    m_window.areaHeight = 100;
    m_window.shownTracks = {0, 1, 2};
    m_montage.SetWindow(&m_window);
    m_montage.GetOptions().m_magnetMask = -1;
    m_magnets.Update(-1, false, nullptr);
  }
  void TearDown() override { m_montage.SetWindow(nullptr); }

  // A magnet whose left column is x.
  void Add(int kind, int x, void const* owner = nullptr, int slot = -1)
  {
    m_magnets.AddMagnet(kind, 1000 + x, QRect(x, 0, 1, 10), owner, slot);
  }
  int FoundKind(int draggedKind, int x, int slot = -1, int allowed = -1, void const* dragged = nullptr)
  {
    TMontageMagnet const* const m =
        m_magnets.FindNearest(draggedKind, x, 0, 0, dragged, slot, allowed, nullptr);
    return m ? m->kind : 0;
  }
  void SelectTrack(int track, frame_t start, frame_t end)
  {
    m_montage.SetSelection(start, end);
    m_montage.GetTrack(track)->m_timeSelectionChannels = 3;
  }

  TSelectingMontage m_montage{TSamplePattern(0x8105, 2, true, 44100), "M"};
  TFakeWindow m_window;
  TMagnetArray m_magnets{&m_montage};
};
} // namespace

TEST(MontageMagnetHintTest, KindsHaveTheirTextsInTheirContexts)
{
  TContextTranslator translator;
  QCoreApplication::installTranslator(&translator);
  struct
  {
    int kind;
    char const* text;
  } const cases[] = {
      {1, "Audio|Time|-> Time ruler mark"},
      {2, "Audio|Source Marker|"},
      {4, "Audio|Right Selection Edge|"},
      {8, "Audio|Left Selection Edge|"},
      {16, "Audio|Cursor|"},
      {32, "AudioMontage|End cue point|"},
      {64, "AudioMontage|Left Clip Edge|"},
      {128, "AudioMontage|Right Clip Edge|"},
      {256, "AudioMontage|Start of Audio Montage|"},
      {512, "Audio|Marker|"},
      {1024, "AudioMontage|Cue point|"},
      {3, ""},
      {2048, ""},
  };
  for (auto const& c : cases)
    EXPECT_EQ(MontageMagnetHintText(c.kind).toStdString(), c.text) << c.kind;
  QCoreApplication::removeTranslator(&translator);
  EXPECT_EQ(MontageMagnetHintText(1024).toStdString(), "Cue point");
}

TEST_F(MagnetArrayTest, StartsWithTheFourFixedMagnets)
{
  TMagnetArray fresh(&m_montage);
  ASSERT_EQ(fresh.GetCount(), 4);
  int const kinds[] = {256, 16, 8, 4};
  for (int i = 0; i < 4; ++i)
  {
    EXPECT_EQ(fresh[i].kind, kinds[i]);
    EXPECT_EQ(fresh[i].position, 0);
    EXPECT_EQ(fresh[i].owner, nullptr);
    EXPECT_EQ(fresh[i].trackSlot, -1);
  }
  EXPECT_EQ(fresh.m_filledKinds, 0u);
}

TEST(MontageMagnetMaskTest, DraggedKindsAreAttractedByTheirMasks)
{
  struct
  {
    int dragged, mask;
  } const cases[] = {{4, 1779},    {8, 2035},   {16, 2031}, {32, 2047}, {64, 2047}, {512, 2047},
                     {1024, 2047}, {128, 1791}, {1, 0},     {2, 0},     {256, 0},   {0, 0}};
  for (auto const& c : cases)
    EXPECT_EQ(TMagnetArray::AttractingKinds(c.dragged), c.mask) << c.dragged;
}

TEST_F(MagnetArrayTest, FixedMagnetsFollowTheMontageAndTheVisibleRange)
{
  m_montage.SetCursorPosition(1500);
  m_montage.SetSelection(1200, 1299);
  m_magnets.Update(-1, false, nullptr);
  EXPECT_EQ(m_magnets[TMagnetArray::ECursor].position, 1500);
  EXPECT_EQ(m_magnets[TMagnetArray::ECursor].GetRect(), QRect(500, 0, 1, 100));
  EXPECT_EQ(m_magnets[TMagnetArray::ELeftSelection].position, 1200);
  EXPECT_EQ(m_magnets[TMagnetArray::ELeftSelection].left, 200);
  EXPECT_EQ(m_magnets[TMagnetArray::ERightSelection].position, 1300);
  EXPECT_EQ(m_magnets[TMagnetArray::ERightSelection].left, 300);
  // Pixel 0 shows 1000, not the start of the montage.
  EXPECT_EQ(m_magnets[TMagnetArray::EStart].position, -1);

  // Scrolled to the start: the start magnet is there, the cursor out of view is not, and the
  // selection edges out of view keep their last values.
  m_window.visibleStart = 0;
  m_window.visibleEnd = 999;
  m_magnets.Update(-1, false, nullptr);
  EXPECT_EQ(m_magnets[TMagnetArray::EStart].position, 0);
  EXPECT_EQ(m_magnets[TMagnetArray::EStart].GetRect(), QRect(0, 0, 1, 100));
  EXPECT_EQ(m_magnets[TMagnetArray::ECursor].position, -1);
  EXPECT_EQ(m_magnets[TMagnetArray::ELeftSelection].position, 1200);
  EXPECT_EQ(m_magnets[TMagnetArray::ELeftSelection].left, 200);
  EXPECT_EQ(m_magnets[TMagnetArray::ERightSelection].position, 1300);

  // Only the start in view: the left edge moves, the right one keeps its place.
  m_montage.SetSelection(900, 1299);
  m_magnets.UpdateSelectionMagnets();
  EXPECT_EQ(m_magnets[TMagnetArray::ELeftSelection].position, 900);
  EXPECT_EQ(m_magnets[TMagnetArray::ELeftSelection].left, 900);
  EXPECT_EQ(m_magnets[TMagnetArray::ERightSelection].position, 1300);

  // An empty selection takes both edges away; the cursor part alone leaves them.
  m_montage.SetSelection(1, 0);
  m_montage.SetCursorPosition(10);
  m_magnets.UpdateCursorMagnet();
  EXPECT_EQ(m_magnets[TMagnetArray::ECursor].position, 10);
  EXPECT_EQ(m_magnets[TMagnetArray::ELeftSelection].position, 900);
  m_magnets.Update(4, false, nullptr);
  EXPECT_EQ(m_magnets[TMagnetArray::ELeftSelection].position, -1);
  EXPECT_EQ(m_magnets[TMagnetArray::ERightSelection].position, -1);

  // Without a track area nothing is in view.
  m_montage.SetWindow(nullptr);
  m_magnets.Update(16 | 256, false, nullptr);
  EXPECT_EQ(m_magnets[TMagnetArray::ECursor].position, -1);
  EXPECT_EQ(m_magnets[TMagnetArray::EStart].position, -1);
}

TEST_F(MagnetArrayTest, UpdateDropsTheKindsAskedAndTheirFilledBits)
{
  int const a = 0, b = 0;
  Add(64, 10, &a);
  Add(512, 11);
  Add(1024, 12, &a);
  Add(1024, 13, &b);
  Add(128, 14, &b);
  m_magnets.m_filledKinds = 0xffff;
  m_magnets.Update(1056, true, &a);
  ASSERT_EQ(m_magnets.GetCount(), 8);
  EXPECT_EQ(m_magnets[4].left, 10);
  EXPECT_EQ(m_magnets[5].left, 11);
  EXPECT_EQ(m_magnets[6].left, 13);
  EXPECT_EQ(m_magnets[7].left, 14);
  EXPECT_EQ(m_magnets.m_filledKinds, 0xffffu & ~1056u);
  m_magnets.Update(1248, false, nullptr);
  ASSERT_EQ(m_magnets.GetCount(), 5);
  EXPECT_EQ(m_magnets[4].kind, 512);
  // The painters' entry adds through the same vector, the channel as track slot.
  static_cast<TAbstractMagnetArray&>(m_magnets).Add(1, 1020, QRect(20, 0, 1, 5), nullptr, 2);
  EXPECT_EQ(m_magnets[5].kind, 1);
  EXPECT_EQ(m_magnets[5].trackSlot, 2);
  EXPECT_EQ(m_magnets[5].GetRect(), QRect(20, 0, 1, 5));
}

TEST_F(MagnetArrayTest, ReachMasksAndExclusions)
{
  Add(64, 104);
  EXPECT_EQ(FoundKind(64, 100), 64);
  EXPECT_EQ(FoundKind(64, 108), 64);
  EXPECT_EQ(FoundKind(64, 99), 0);
  EXPECT_EQ(FoundKind(64, 109), 0);
  // The caller's allowed kinds and the montage's mask.
  EXPECT_EQ(FoundKind(64, 104, -1, ~64), 0);
  m_montage.GetOptions().m_magnetMask = ~64;
  EXPECT_EQ(FoundKind(64, 104), 0);
  // Snapping off: nothing, whatever the masks.
  m_montage.GetOptions().m_magnetMask = -1;
  m_montage.GetOptions().m_snapToMagnets = false;
  EXPECT_EQ(FoundKind(64, 104), 0);
  m_montage.GetOptions().m_snapToMagnets = true;

  // The default mask leaves the time ruler marks out.
  Add(1, 200);
  EXPECT_EQ(FoundKind(64, 200), 1);
  m_montage.GetOptions().m_magnetMask = -2;
  EXPECT_EQ(FoundKind(64, 200), 0);
  EXPECT_EQ(FoundKind(16, 200), 0);
  m_montage.GetOptions().m_magnetMask = -1;

  // What a dragged kind never takes: the cursor its own magnet, a right clip edge the start of the
  // montage, a selection edge either selection edge.
  m_montage.SetCursorPosition(1300);
  m_montage.SetSelection(1400, 1499);
  m_window.visibleStart = 0;
  m_window.visibleEnd = 1999;
  m_magnets.Update(16 | 256 | 4 | 8, false, nullptr);
  EXPECT_EQ(FoundKind(16, 1300), 0);
  EXPECT_EQ(FoundKind(64, 1300), 16);
  EXPECT_EQ(FoundKind(128, 0), 0);
  EXPECT_EQ(FoundKind(64, 0), 256);
  EXPECT_EQ(FoundKind(8, 1400), 0);
  EXPECT_EQ(FoundKind(4, 1500), 0);
  EXPECT_EQ(FoundKind(16, 1500), 4);
  EXPECT_EQ(FoundKind(4, 0), 0);
  EXPECT_EQ(FoundKind(8, 0), 256);

  // The dragged object's own magnets, and those the area vetoes.
  int const marker = 0;
  Add(512, 600, &marker);
  EXPECT_EQ(FoundKind(512, 600, -1, -1, &marker), 0);
  EXPECT_EQ(FoundKind(512, 600, -1, -1, nullptr), 512);
  int vetoedEdge = -1, vetoedKind = 0;
  m_window.veto = [&](int edge, TMontageMagnet const& m, void const*, int kind)
  {
    vetoedEdge = edge;
    vetoedKind = kind;
    return m.kind != 512;
  };
  TMontageMagnet const* const found = m_magnets.FindNearest(0, 0, 1024, 600, nullptr, -1, -1, nullptr);
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(vetoedEdge, 1);
  EXPECT_EQ(vetoedKind, 1024);
}

TEST_F(MagnetArrayTest, NearestWinsThenLaterThenGreatestKindOfTheFinalList)
{
  struct TMagnetAt
  {
    int kind, x;
  };
  struct
  {
    std::vector<TMagnetAt> magnets;
    int x, found, distance;
  } const cases[] = {
      // Equal distance: the later one.
      {{{64, 98}, {128, 102}}, 100, 128, 2},
      {{{128, 98}, {64, 102}}, 100, 64, 2},
      // A cue point later in the vector beats a nearer clip edge.
      {{{64, 101}, {1024, 103}}, 100, 1024, 1},
      // A nearer magnet later in the vector starts the list anew.
      {{{1024, 103}, {64, 101}}, 100, 64, 1},
      {{{1024, 103}, {64, 101}, {32, 104}, {512, 102}}, 100, 512, 1},
      {{{64, 100}, {32, 104}, {1024, 96}}, 100, 1024, 0},
  };
  for (auto const& c : cases)
  {
    m_magnets.Update(-1, false, nullptr);
    for (TMagnetAt const& m : c.magnets)
      Add(m.kind, m.x);
    TMagnetArray::TEdgeResult const r = m_magnets.FindNearestForEdge(0, 64, c.x, nullptr, -1, -1);
    ASSERT_NE(r.magnet, nullptr);
    EXPECT_EQ(r.magnet->kind, c.found);
    EXPECT_EQ(r.distance, c.distance);
    EXPECT_FALSE(r.trackMatched);
  }
}

TEST_F(MagnetArrayTest, TheGivenTrackIsPreferred)
{
  Add(64, 101, nullptr, 0);
  Add(128, 103, nullptr, 1);
  // Track 1's edge, though farther; track 2 has none within reach, so all count.
  TMagnetArray::TEdgeResult r = m_magnets.FindNearestForEdge(0, 64, 100, nullptr, 1, -1);
  ASSERT_NE(r.magnet, nullptr);
  EXPECT_EQ(r.magnet->kind, 128);
  EXPECT_TRUE(r.trackMatched);
  r = m_magnets.FindNearestForEdge(0, 64, 100, nullptr, 2, -1);
  ASSERT_NE(r.magnet, nullptr);
  EXPECT_EQ(r.magnet->kind, 128);
  EXPECT_EQ(r.distance, 1);
  EXPECT_FALSE(r.trackMatched);

  // Selection edges count on a track that holds the time selection.
  m_magnets.Update(-1, false, nullptr);
  SelectTrack(1, 1100, 1199);
  m_magnets.Update(4 | 8, false, nullptr);
  Add(64, 102, nullptr, 2);
  r = m_magnets.FindNearestForEdge(0, 64, 100, nullptr, 1, -1);
  ASSERT_NE(r.magnet, nullptr);
  EXPECT_EQ(r.magnet->kind, 8);
  EXPECT_TRUE(r.trackMatched);
  r = m_magnets.FindNearestForEdge(0, 64, 100, nullptr, 2, -1);
  EXPECT_EQ(r.magnet->kind, 64);
  EXPECT_TRUE(r.trackMatched);

  // Without a track, a dragged selection edge prefers magnets on selected tracks.
  Add(1024, 101, nullptr, 0);
  Add(32, 103, nullptr, 1);
  r = m_magnets.FindNearestForEdge(0, 4, 100, nullptr, -1, -1);
  EXPECT_EQ(r.magnet->kind, 32);
  EXPECT_TRUE(r.trackMatched);
  r = m_magnets.FindNearestForEdge(0, 64, 100, nullptr, -1, -1);
  EXPECT_EQ(r.magnet->kind, 1024);
  EXPECT_FALSE(r.trackMatched);
}

TEST_F(MagnetArrayTest, AtMostFortyCandidatesWithoutAllocation)
{
  for (int i = 0; i < 60; ++i)
    Add(i < 45 ? 64 : 1024, 100);
  m_window.veto = [](int, TMontageMagnet const&, void const*, int) { return true; };
  TMontageMagnet const* found = nullptr;
  long allocations = 0;
  {
    TAllocationCounter counter;
    found = m_magnets.FindNearest(64, 100, 0, 0, nullptr, -1, -1, nullptr);
    allocations = counter.Count();
  }
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(m_window.vetoCalls, 40);
  // The cue points came after the fortieth candidate.
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->kind, 64);
  EXPECT_EQ(found, &m_magnets[4 + 39]);
}

TEST_F(MagnetArrayTest, TwoEdgesCombine)
{
  struct
  {
    char const* name;
    int x0, x1, slot, winner, kind;
  } const cases[] = {
      {"only edge 1 reaches", 300, 104, -1, 1, 64},
      {"only edge 0 reaches", 204, 300, -1, 0, 128},
      {"the nearer", 203, 102, -1, 1, 64},
      {"the nearer 0", 201, 102, -1, 0, 128},
      {"equal distance, edge 1's kind smaller", 202, 102, -1, 0, 128},
      {"track matched beats nearer", 200, 103, 1, 1, 64},
  };
  Add(64, 100, nullptr, 1);
  Add(128, 200, nullptr, 0);
  for (auto const& c : cases)
  {
    int edge = -1;
    TMontageMagnet const* const m = m_magnets.FindNearest(128, c.x0, 64, c.x1, nullptr, c.slot, -1, &edge);
    ASSERT_NE(m, nullptr) << c.name;
    EXPECT_EQ(edge, c.winner) << c.name;
    EXPECT_EQ(m->kind, c.kind) << c.name;
  }
  // Equal distance, a greater kind on edge 1: edge 1.
  int edge = -1;
  EXPECT_EQ(m_magnets.FindNearest(64, 102, 128, 202, nullptr, -1, -1, &edge)->kind, 128);
  EXPECT_EQ(edge, 1);
  // A dragged kind of 0 leaves the edge out; nothing found leaves edge untouched.
  edge = -1;
  EXPECT_EQ(m_magnets.FindNearest(0, 200, 64, 400, nullptr, -1, -1, &edge), nullptr);
  EXPECT_EQ(edge, -1);
}

TEST_F(MagnetArrayTest, FourClipEdgesCombine)
{
  // Magnets at 100 (track slot 0), 200 (slot 1), 300 (slot 0), 400 (slot 1).
  Add(64, 100, nullptr, 0);
  Add(128, 200, nullptr, 1);
  Add(1024, 300, nullptr, 0);
  Add(32, 400, nullptr, 1);
  struct
  {
    char const* name;
    int xs[4];
    int slot, winner;
  } const cases[] = {
      {"edge 2 beats no magnet", {0, 0, 302, 0}, -1, 2},
      {"edge 3 nearer", {103, 0, 302, 401}, -1, 3},
      {"edge 2 equal distance, greater kind", {102, 0, 302, 0}, -1, 2},
      {"edge 3 equal distance, smaller kind", {0, 0, 302, 402}, -1, 2},
      {"only edge 1", {0, 202, 0, 0}, -1, 1},
      {"farther edge 2 loses", {101, 0, 303, 0}, -1, 0},
      {"track-matched edge 3 beats a nearer winner", {100, 0, 0, 404}, 1, 3},
      {"unmatched edge 3 never beats a matched winner", {104, 0, 0, 400}, 0, 0},
  };
  int const kinds[4] = {1024, 64, 128, 32};
  for (auto const& c : cases)
  {
    // Edges at x 0 reach nothing: the fixed magnets are out of view.
    int edge = -1;
    TMontageMagnet const* const m = m_magnets.FindBest(kinds, c.xs, nullptr, c.slot, -1, &edge);
    ASSERT_NE(m, nullptr) << c.name;
    EXPECT_EQ(edge, c.winner) << c.name;
  }
  int const none[4] = {0, 0, 0, 0};
  EXPECT_EQ(m_magnets.FindBest(none, none, nullptr, -1, -1, nullptr), nullptr);
  m_montage.GetOptions().m_snapToMagnets = false;
  int const xs[4] = {100, 200, 300, 400};
  EXPECT_EQ(m_magnets.FindBest(kinds, xs, nullptr, -1, -1, nullptr), nullptr);
}
