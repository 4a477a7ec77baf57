// The marker list: order, searches, position edits, cached regions and the CD-track tidying.
#include "source/markers/TMarkerSequence.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A marker in short form for the tables below. Names and comments are left out because the tests
// that use it look at positions and types.
struct TSpec
{
  frame_t position;
  int type;
  int flags = 0;
};

// Insert only puts the marker in its place by order. Unlike AddMarker, it does not tidy CD-track
// markers, so a test can set up an unfinished list. The list takes over the markers made here.
void Fill(TMarkerSequence& list, std::vector<TSpec> const& specs)
{
  for (TSpec const& s : specs)
    list.Insert(new TMarker(s.position, QString(), QString(), s.type, s.flags, 0));
}

// Gives position and type in list order, so one comparison checks both content and sorting. Flags,
// names and ids are not in it and need checks of their own.
std::vector<std::pair<frame_t, int>> Contents(TMarkerSequence const& list)
{
  std::vector<std::pair<frame_t, int>> out;
  for (TMarker const* m : list)
    out.emplace_back(m->GetPosition(), m->GetType());
  return out;
}

using P = std::vector<std::pair<frame_t, int>>;
} // namespace

// The order is by position, then by type from high to low, then by arrival. At 50 the Region End
// (12) stands before the Region Start (11), so a region that ends where the next begins is closed
// first. At 100 both are Generic, so the earlier one stays in front.
TEST(TMarkerSequence, OrderPutsHigherTypesFirstAndNewcomersLast)
{
  TMarkerSequence list;
  auto* first = new TMarker(100, "a", QString(), EMarkerGeneric, 0, 0);
  list.Insert(new TMarker(50, QString(), QString(), EMarkerRegionEnd, 0, 0));
  list.Insert(new TMarker(50, QString(), QString(), EMarkerRegionStart, 0, 0));
  list.Insert(first);
  auto* second = new TMarker(100, "b", QString(), EMarkerGeneric, 0, 0);
  list.Insert(second);
  EXPECT_EQ(Contents(list), (P{{50, 12}, {50, 11}, {100, 0}, {100, 0}}));
  EXPECT_EQ(list.At(2), first);
  EXPECT_EQ(list.At(3), second);
  EXPECT_LT(first->GetId(), second->GetId());
  EXPECT_EQ(list.FindById(second->GetId()), second);
}

TEST(TMarkerSequence, TypeTableAndSharing)
{
  EXPECT_EQ(GetMarkerTypeName(0), "Generic");
  EXPECT_EQ(GetMarkerTypeName(16), "Correction End");
  // The table holds types 0 to 16; an index past its end gives an empty name.
  EXPECT_EQ(GetMarkerTypeName(17), "");
  EXPECT_EQ(GetPartnerType(EMarkerLoopStart), EMarkerLoopEnd);
  // A Splice ends one track and starts the next, so it has no single partner and gives -1, though
  // it still belongs to the CD-track kind.
  EXPECT_EQ(GetPartnerType(EMarkerCdTrackSplice), -1);
  EXPECT_EQ(GetRegionKindOfType(EMarkerCdTrackSplice), 2);
  EXPECT_FALSE(CanShareMarkerPosition(EMarkerLoopStart, EMarkerLoopEnd));
  EXPECT_FALSE(CanShareMarkerPosition(EMarkerCdTrackIndex, EMarkerCdTrackStart));
  EXPECT_TRUE(CanShareMarkerPosition(EMarkerGeneric, EMarkerLoopStart));
}

TEST(TMarkerSequence, Searches)
{
  TMarkerSequence list;
  // An empty list answers without a marker: the last position is -1, a search gives null, and the
  // range around any position runs from 0 to the given last frame.
  EXPECT_EQ(list.GetLastPosition(), -1);
  EXPECT_EQ(list.FindNext(0), nullptr);
  TFrameRange const empty = list.GetRangeAt(10, 999);
  EXPECT_EQ(empty.first, 0);
  EXPECT_EQ(empty.last, 999);
  Fill(list, {{10, 0}, {20, 6}, {30, 0}, {40, 7}});
  int index = -1;
  // FindNext and FindPrevious skip a marker at the given position itself: from 10 the next is 20,
  // and from 30 the previous is 20. The two "At" searches accept it, so both give 30.
  EXPECT_EQ(list.FindNext(10, &index)->GetPosition(), 20);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(list.FindPrevious(30)->GetPosition(), 20);
  EXPECT_EQ(list.FindAtOrAfter(30)->GetPosition(), 30);
  EXPECT_EQ(list.FindAtOrBefore(30)->GetPosition(), 30);
  EXPECT_EQ(list.FindNext(0, nullptr, false, MarkerTypeBit(EMarkerLoopEnd))->GetPosition(), 40);
  // The partner of a start is looked for to the right and that of an end to the left: 20 and 40
  // find each other past the Generic at 30.
  EXPECT_EQ(list.FindPartner(*list.At(1), false, false)->GetPosition(), 40);
  EXPECT_EQ(list.FindPartner(*list.At(3), false, false)->GetPosition(), 20);
  TMarker* start = nullptr;
  // Position 35 lies in the loop from 20 to 40. The Generic at 30 does not cut the range, and the
  // last frame is 39 because an end marker stands one frame behind its region.
  TFrameRange const loop = list.GetRangeAt(35, 999, &start);
  EXPECT_EQ(loop.first, 20);
  EXPECT_EQ(loop.last, 39);
  // With the third argument set, hidden types are passed over: the Generic at 10 is skipped and
  // the Loop Start at 20 is found.
  list.SetVisibleTypes(~MarkerTypeBit(EMarkerGeneric));
  EXPECT_EQ(list.FindNext(0, nullptr, true)->GetPosition(), 20);
}

TEST(TMarkerSequence, PositionEdits)
{
  TMarkerSequence list;
  Fill(list, {{100, EMarkerLoopEnd},
              {100, EMarkerGeneric},
              {150, EMarkerGeneric},
              {200, EMarkerLoopEnd},
              {200, EMarkerGeneric}});
  // Five markers at 100, 150 and 200 shrink to a Loop End and a Generic, both at 100. The
  // comparison shows position and type, not which of the original markers they are.
  list.DeleteRange(100, 200);
  EXPECT_EQ(Contents(list), (P{{100, 7}, {100, 0}}));

  TMarkerSequence stretch;
  Fill(stretch, {{3, EMarkerGeneric}, {3, EMarkerLoopEnd}, {150, EMarkerGeneric}});
  // Position 3 times 0.5 is 1.5, which is rounded to 2. The marker at 150 lies behind the
  // stretched range and stays. The two at 2 still stand with the higher type first.
  stretch.StretchPositions(0, 100, 0, 0.5);
  EXPECT_EQ(Contents(stretch), (P{{2, 7}, {2, 0}, {150, 0}}));

  TMarkerSequence move;
  Fill(move, {{10, 0}, {20, 0}, {50, 0}});
  // The range moves as a block: 10 goes to 100, and 20 keeps its distance and goes to 110. The
  // marker at 50 closes the gap by 20 - 10 and ends at 40.
  move.MoveRange(10, 20, 100);
  EXPECT_EQ(Contents(move), (P{{40, 0}, {100, 0}, {110, 0}}));
}

TEST(TMarkerSequence, MoveClampsAndRefusesLockedMarkers)
{
  TMarkerSequence list;
  auto* marker = new TMarker(500, QString(), QString(), EMarkerGeneric, 0, 0);
  list.AddMarker(nullptr, marker);
  // A target before the file is moved to 0 and still counts as a success. A locked marker is
  // refused by an exception instead, and the check after it shows that nothing was changed before
  // the throw.
  EXPECT_TRUE(list.MoveMarker(nullptr, marker, -20));
  EXPECT_EQ(marker->GetPosition(), 0);
  marker->AddFlags(EMarkerLocked);
  EXPECT_ANY_THROW(list.MoveMarker(nullptr, marker, 40));
  EXPECT_EQ(marker->GetPosition(), 0);
}

TEST(TMarkerSequence, CopyGetsNewId)
{
  TMarkerSequence list;
  auto* marker = new TMarker(10, "x", QString(), EMarkerGeneric, 0, 0);
  list.Insert(marker);
  ASSERT_TRUE(list.CopyMarkerTo(nullptr, *marker, 20));
  ASSERT_EQ(list.GetCount(), 2);
  // A copy that kept the id would make FindById ambiguous; with an id of its own, the old id still
  // leads to the original.
  EXPECT_NE(list.At(1)->GetId(), marker->GetId());
  EXPECT_EQ(list.FindById(marker->GetId()), marker);
  EXPECT_TRUE(list.IsModified());
}

TEST(TMarkerSequence, AbsorbingIntoAListWithMarkersTakesEveryMarkerOnce)
{
  TMarkerSequence list;
  Fill(list, {{100, EMarkerGeneric}, {300, EMarkerGeneric}, {500, EMarkerGeneric}});
  TMarkerSequence other;
  Fill(other, {{200, EMarkerGeneric}});
  // Absorb moves the markers over and does not copy them: the other list is empty afterwards, and
  // 200 lands between 100 and 300 instead of at the end.
  list.Absorb(other);
  EXPECT_TRUE(other.IsEmpty());
  EXPECT_EQ(Contents(list),
            (P{{100, EMarkerGeneric}, {200, EMarkerGeneric}, {300, EMarkerGeneric}, {500, EMarkerGeneric}}));
}

TEST(TMarkerSequence, SelectionAndFamilies)
{
  TMarkerSequence list;
  Fill(list, {{10, 0}, {20, 0}, {30, 0}});
  list.SelectBetween(list.At(1), list.At(1));
  EXPECT_EQ(list.GetSelectedIds(), QList<int>{list.At(1)->GetId()});
  // Both ends count: the range from 15 to 30 takes in the marker at 30 as well as the one at 20.
  EXPECT_TRUE(list.SelectInRange({15, 30}, false));
  EXPECT_EQ(list.GetSelectedIds().size(), 2);
  // 0x1C is bits 2, 3 and 4: CD Track Start, End and Splice. That family is visible already, so
  // showing it returns false and does not mark the list as changed. Showing the loop family adds
  // bits 6 and 7: 0x1C + 0xC0 = 0xDC.
  list.SetVisibleTypes(0x1C);
  EXPECT_FALSE(list.ShowTypeFamily(EMarkerCdTrackEnd, false));
  EXPECT_FALSE(list.IsChanged());
  EXPECT_TRUE(list.ShowTypeFamily(EMarkerLoopEnd, false));
  EXPECT_EQ(list.GetVisibleTypes(), 0xDCu);
}

TEST(TMarkerSequence, CachedRegions)
{
  TMarkerSequence loops;
  // Nested loops: in the cached regions an end closes the start opened last, so 200 to 299 comes
  // first and 100 to 399 follows. GetRegions does not nest: it runs from the first start to the
  // first end, 100 to 299. Code that needs inner loops has to use the cache.
  Fill(loops, {{100, 6}, {200, 6}, {300, 7}, {400, 7}});
  loops.UpdateRegions();
  auto const& cached = loops.GetCachedRegions(TMarkerSequence::ELoops);
  ASSERT_EQ(cached.size(), 2);
  EXPECT_EQ(cached[0].start, 200);
  EXPECT_EQ(cached[0].end, 299);
  EXPECT_EQ(cached[1].start, 100);
  EXPECT_EQ(cached[1].end, 399);
  auto const regions = loops.GetRegions(0x40, -1);
  ASSERT_EQ(regions.size(), 1);
  EXPECT_EQ(regions[0].start, 100);
  EXPECT_EQ(regions[0].end, 299);

  TMarkerSequence list;
  // A second End without a new Start extends the region: it ends at 299, not at 199.
  Fill(list, {{100, 11}, {200, 12}, {300, 12}});
  list.UpdateRegions();
  frame_t start = 0;
  frame_t end = 0;
  // Position 5000 lies behind the region. Mode 1 still finds it, while mode 0 does not and sets
  // the start to -1, so a caller must not count on its old values after a failure.
  EXPECT_TRUE(list.GetRegionAt(TMarkerSequence::ERegions, 5000, start, end, 1));
  EXPECT_EQ(start, 100);
  EXPECT_EQ(end, 299);
  EXPECT_FALSE(list.GetRegionAt(TMarkerSequence::ERegions, 5000, start, end, 0));
  EXPECT_EQ(start, -1);
  EXPECT_FALSE(list.GetRegionAt(TMarkerSequence::ELoops, 150, start, end, 2));

  TMarkerSequence named;
  // The start marker has no name, so the region takes its name from the end marker. The channel
  // value 3 is handed through to the result.
  named.Insert(new TMarker(100, QString(), QString(), EMarkerRegionStart, 0, 0));
  named.Insert(new TMarker(200, "Verse", QString(), EMarkerRegionEnd, 0, 0));
  auto const one = named.GetRegions(0x800, 3);
  ASSERT_EQ(one.size(), 1);
  EXPECT_EQ(one[0].name, "Verse");
  EXPECT_EQ(one[0].end, 199);
  EXPECT_EQ(one[0].type, EMarkerRegionStart);
  EXPECT_EQ(one[0].channels, 3);
}

// Tidying: markers before, the length and createMissing, the markers after.
struct TTidyCase
{
  char const* what;
  std::vector<TSpec> before;
  frame_t length;
  bool createMissing;
  // May be given in any order, since the test sorts it before comparing.
  P after;
};

TEST(TMarkerSequence, CdTrackTidying)
{
  // At 44.1 kHz a CD frame is 588 samples, which explains several numbers. The aligned End at 1000
  // goes to 2 x 588 = 1176, and the Splice made at 10000 goes to 17 x 588 = 9996. In the third
  // case the End at 300 is less than one CD frame from its Start and goes; the Start is then
  // without an End and, as createMissing is false, goes too. A position equal to the length is
  // still valid.
  std::vector<TTidyCase> const cases = {
      {"an End with no start gets one", {{1000, 3}}, 100000, true, {{0, 2}, {1000, 3}}},
      {"an End with no start goes", {{1000, 3}}, 100000, false, {}},
      {"an End 587 frames or less after its Start goes, then the Start",
       {{0, 2}, {300, 3}},
       100000,
       false,
       {}},
      {"an aligned End moves to the nearest CD frame",
       {{0, 2}, {1000, 3, 0x4}},
       100000,
       true,
       {{1176, 3}, {0, 2}}},
      {"the last Start gets an End at the length",
       {{100000 - 44100, 2}},
       100000,
       true,
       {{55900, 2}, {100000, 3}}},
      {"markers beyond the length move to it", {{5, 0}, {200000, 0}}, 1000, true, {{5, 0}, {1000, 0}}},
      {"an Exclusion End before a Start at one position stays",
       {{50, 9}, {50, 8}},
       1000,
       true,
       {{50, 9}, {50, 8}}},
      {"End then Start at one position become an aligned Splice",
       {{0, 2}, {10000, 3}, {10000, 2}, {30000, 3}},
       100000,
       true,
       {{0, 2}, {9996, 4}, {30000, 3}}},
      {"an Index outside a track goes",
       {{50, 5}, {1000, 2}, {5000, 3}},
       100000,
       true,
       {{1000, 2}, {5000, 3}}},
  };
  for (TTidyCase const& c : cases)
  {
    TMarkerSequence list;
    Fill(list, c.before);
    list.NormalizeForLength(c.length, c.createMissing);
    P sorted = c.after;
    // Sorts by the list's own rule, position and then the higher type first, so the table need not
    // follow it.
    std::sort(sorted.begin(), sorted.end(),
              [](auto const& a, auto const& b)
              { return a.first < b.first || (a.first == b.first && a.second > b.second); });
    EXPECT_EQ(Contents(list), sorted) << c.what;
  }
}

TEST(TMarkerSequence, AddingCdMarkersMergesThemIntoSplices)
{
  TMarkerSequence list;
  // Each AddMarker call tidies the whole list, so the state after one call is the input of the
  // next. The order of these calls is part of the test.
  list.AddMarker(nullptr, new TMarker(0, QString(), QString(), EMarkerCdTrackStart, 0, 0));
  list.AddMarker(nullptr, new TMarker(44100, QString(), QString(), EMarkerCdTrackEnd, 0, 0));
  list.AddMarker(nullptr, new TMarker(88200, QString(), QString(), EMarkerCdTrackEnd, 0, 0));
  // Without a document the list ends at its last marker + 1; the second End became a splice.
  int const result =
      list.AddMarker(nullptr, new TMarker(44100, QString(), QString(), EMarkerCdTrackStart, 0, 0));
  EXPECT_EQ(result & 2, 0);
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.At(1)->GetType(), EMarkerCdTrackSplice);
  // 44100 is 75 x 588, so the position already falls on a CD frame.
  EXPECT_TRUE(list.At(1)->HasFlag(EMarkerCdAligned));
  // An Index may not stand where the Splice is: the call gives 0 and the list keeps its three
  // markers.
  EXPECT_EQ(list.AddMarker(nullptr, new TMarker(44100, QString(), QString(), EMarkerCdTrackIndex, 0, 0)), 0);
  EXPECT_EQ(list.GetCount(), 3);
}

TEST(TMarkerSequence, CdTrackRangeCheck)
{
  TMarkerSequence list;
  Fill(list, {{1000, 2}, {50000, 3}});
  QString shown;
  auto const saved = g_showCdTrackRangeMessage;
  // The message function captures nothing, so it reaches the local text through this static
  // pointer.
  static QString* sink = nullptr;
  sink = &shown;
  g_showCdTrackRangeMessage = [](QString const& message) { *sink = message; };
  // The range covers the track exactly, as the End at 50000 stands one frame behind its last
  // frame. It passes only when the second argument is true; the refusal after it shows no message.
  EXPECT_TRUE(list.CheckCdTrackRange({1000, 49999}, true, true));
  EXPECT_FALSE(list.CheckCdTrackRange({1000, 49999}, false, true));
  EXPECT_TRUE(shown.isEmpty());
  EXPECT_FALSE(list.CheckCdTrackRange({500, 2000}, true, true));
  EXPECT_EQ(shown, "The audio range contains a start or end CD track marker. This is not allowed.");
  // A range wholly outside a track passes, and so does one wholly inside it. A range whose last
  // frame lies before its first is refused.
  EXPECT_TRUE(list.CheckCdTrackRange({60000, 70000}, false, false));
  EXPECT_TRUE(list.CheckCdTrackRange({2000, 3000}, false, false));
  EXPECT_FALSE(list.CheckCdTrackRange({3000, 2000}, true, false));
  // The old function must be put back, since the pointer it would otherwise use leads to a text
  // that ends with this test.
  g_showCdTrackRangeMessage = saved;
}

TEST(TMarkerSequence, EqualityIgnoresIdsAndSelection)
{
  TMarkerSequence a;
  Fill(a, {{10, 0}, {20, 6, EMarkerLocked}});
  // A copy keeps the ids, unlike CopyMarkerTo, which makes a new marker. Selecting a marker does
  // not affect equality, but a different Locked flag does. RenewIds changes the ids and leaves the
  // content equal.
  TMarkerSequence b(a);
  EXPECT_TRUE(a.IsEqualTo(b));
  EXPECT_TRUE(a.HasSameIds(b));
  b.At(0)->AddFlags(EMarkerSelected);
  EXPECT_TRUE(a.IsEqualTo(b));
  b.At(1)->ClearFlags(EMarkerLocked);
  EXPECT_FALSE(a.IsEqualTo(b));
  TMarkerSequence c;
  c = a;
  c.RenewIds();
  EXPECT_FALSE(a.HasSameIds(c));
  EXPECT_TRUE(a.IsEqualTo(c));
}
