// The shared marker-type and region lists: which entries each option set gives and in what order, the
// type menu's codes, and which region the region combo selects.
#include "source/markers/ui/MarkerTypeLists.h"

#include "source/documents/TAudioObject.h"
#include "source/markers/TMarkerSequence.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Reads the type codes in the order of the entries, so comparing the vectors checks content and
// order together.
std::vector<int> Codes(QComboBox const& box)
{
  std::vector<int> codes;
  for (int i = 0; i < box.count(); ++i)
    codes.push_back(box.itemData(i).toInt());
  return codes;
}

QStringList Texts(QComboBox const& box)
{
  QStringList texts;
  for (int i = 0; i < box.count(); ++i)
    texts << box.itemText(i);
  return texts;
}

// A document that is nothing but its marker list and its selection.
class TMarkedDocument : public TAudioObject
{
public:
  TMarkedDocument() { m_sampleRate = 44100; }
  TMarkerSequence* GetMarkers() override { return &markers; }
  // Writes the selection fields directly. Both ends belong to the selection, as in the ranges the
  // region combo compares with it.
  void Select(frame_t start, frame_t end)
  {
    m_selectionStart = start;
    m_selectionEnd = end;
  }
  void Add(frame_t position, int type, QString const& name = QString())
  {
    markers.Insert(new TMarker(position, name, QString(), type, 0, 0));
    // Regions are formed from the markers in the list, so they are worked out again after every
    // insertion. A start added alone gets its region once its end follows.
    markers.UpdateRegions();
  }

  TMarkerSequence markers;
};
} // namespace

TEST(MarkerTypeCombo, EachOptionSetGivesItsEntriesWithThePlaybackMarkerLast)
{
  // Option 4 lists every single type, and without it a pair appears once, under its start's code:
  // 11 stands for 11 and 12. Options 1 and 2 put the entries -1 and -2 first, 8 uses the short
  // labels, and 0x10 keeps type 4 among the pairs. Code 10 comes last wherever the mask has it.
  struct TCase
  {
    char const* what;
    uint32_t mask;
    int options;
    std::vector<int> codes;
  } const cases[] = {
      {"single types", kAllMarkerTypes, 4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 10}},
      {"pairs", kAllMarkerTypes, 0, {0, 1, 2, 5, 6, 8, 11, 13, 15, 10}},
      {"pairs with the splice", kAllMarkerTypes, 0x10, {0, 1, 2, 4, 5, 6, 8, 11, 13, 15, 10}},
      {"nothing and all types first", MarkerTypeBit(0) | MarkerTypeBit(10), 3 | 4, {-1, -2, 0, 10}},
      {"both region bits as one short entry", MarkerTypeBit(11) | MarkerTypeBit(12), 8, {11}},
      {"the playback marker after the regions",
       MarkerTypeBit(10) | MarkerTypeBit(11) | MarkerTypeBit(12),
       8,
       {11, 10}},
      {"an empty mask", 0, 4, {}},
  };
  // One box serves all the cases, so each fill also has to remove the entries of the one before;
  // the empty mask at the end must leave it empty.
  QComboBox box;
  int changes = 0;
  // A combo box normally reports a new current index when it is cleared or gets its first entry.
  // Filling has to keep that quiet, or listeners would take it for a choice by the user.
  QObject::connect(&box, QOverload<int>::of(&QComboBox::currentIndexChanged), [&changes] { ++changes; });
  for (TCase const& c : cases)
  {
    FillMarkerTypeCombo(&box, c.mask, c.options);
    EXPECT_EQ(Codes(box), c.codes) << c.what;
  }
  EXPECT_EQ(changes, 0);
}

TEST(MarkerTypeCombo, LabelsFollowTheOptions)
{
  QComboBox box;
  FillMarkerTypeCombo(&box, MarkerTypeBit(11) | MarkerTypeBit(12), 8);
  EXPECT_EQ(Texts(box), QStringList{"Regions"});
  // Only the start's bit, 11, is in the mask, yet the label names both ends.
  FillMarkerTypeCombo(&box, MarkerTypeBit(2) | MarkerTypeBit(6) | MarkerTypeBit(11), 0);
  EXPECT_EQ(Texts(box), (QStringList{"CD Track Markers (Start/End)", "Loop Markers (Start/End)",
                                     "Region Markers (Start/End)"}));
  FillMarkerTypeCombo(&box, MarkerTypeBit(2) | MarkerTypeBit(8), 8);
  EXPECT_EQ(Texts(box), (QStringList{"CD Tracks", "Exclusion regions"}));
  // The two general entries come before the types, and with option 4 type 16 is named as a single
  // end. The playback marker follows it although its code, 10, is lower.
  FillMarkerTypeCombo(&box, MarkerTypeBit(0) | MarkerTypeBit(10) | MarkerTypeBit(16), 1 | 2 | 4);
  EXPECT_EQ(Texts(box), (QStringList{"Nothing", "All Marker Types", "Generic Marker", "Correction End",
                                     "Playback Marker"}));
}

TEST(MarkerTypeMenu, EntriesCarryTheirCodes)
{
  QMenu menu;
  BuildMarkerTypeMenu(menu);
  std::vector<int> codes;
  QStringList texts;
  int separators = 0;
  for (QAction const* action : menu.actions())
  {
    // Separators are counted apart so that codes and texts stay in step.
    if (action->isSeparator())
    {
      ++separators;
      continue;
    }
    codes.push_back(action->property("_ambrel_MarkerType").toInt());
    texts << action->text();
  }
  // 31 is the code of the Delete entry and lies beyond the marker types 0 to 16, so it can't be
  // mistaken for one.
  EXPECT_EQ(codes, (std::vector<int>{31, 0, 11, 12}));
  EXPECT_EQ(texts,
            (QStringList{"Delete", GetMarkerTypeName(0), GetMarkerTypeName(11), GetMarkerTypeName(12)}));
  EXPECT_EQ(separators, 3);
}

TEST(RegionCombo, SelectsTheRegionThatMatchesExactly)
{
  TMarkedDocument document;
  QComboBox box;
  // Starts with a stray region, so an empty list after the call shows that the fill clears it even
  // when the document has no regions.
  QVector<TMarkerRegion> regions{TMarkerRegion()};
  EXPECT_EQ(FillRegionCombo(&box, &document, 0, kAllMarkerTypes, nullptr, &regions), -1);
  EXPECT_TRUE(regions.isEmpty());
  // Neither a document nor an output list is required; without a document nothing is selected.
  EXPECT_EQ(FillRegionCombo(&box, nullptr, 0, kAllMarkerTypes, nullptr, nullptr), -1);

  document.Add(100, EMarkerRegionStart, "one");
  document.Add(200, EMarkerRegionEnd);
  document.Add(300, EMarkerLoopStart, "loop");
  document.Add(400, EMarkerLoopEnd);
  // The lowest frame of all, added last: a marker that bounds no region must neither appear nor
  // shift the entries.
  document.Add(50, EMarkerGeneric, "generic");

  // No selection and no preferred range: nothing selected.
  EXPECT_EQ(FillRegionCombo(&box, &document, 0, kAllMarkerTypes, nullptr, &regions), -1);
  ASSERT_EQ(box.count(), 2);
  EXPECT_EQ(regions.size(), 2);
  EXPECT_TRUE(box.itemText(0).startsWith("one > "));
  // An entry's data is its first and last frame. The end marker at 200 lies just past the region,
  // so the last frame is 199.
  EXPECT_EQ(box.itemData(0).toString(), QString("100:199"));
  EXPECT_EQ(box.itemData(0, kRegionTypeRole).toInt(), int(EMarkerRegionStart));
  EXPECT_EQ(box.itemData(1).toString(), QString("300:399"));
  EXPECT_EQ(box.itemData(1, kRegionTypeRole).toInt(), int(EMarkerLoopStart));

  struct TCase
  {
    char const* what;
    TFrameRange selection;
    TFrameRange const* preferred;
    int index;
  };
  TFrameRange const loop{300, 399};
  // A last frame before the first means an empty range, which counts as no preference.
  TFrameRange const none{1, 0};
  // One frame short of the loop region, to show that a near match is no match.
  TFrameRange const near{300, 398};
  // A preferred range that isn't empty decides alone: if it matches no region, the result is -1
  // even though the selection 100 to 199 would match the first entry. Both ends have to agree, so
  // 100 to 200 selects nothing.
  TCase const cases[] = {
      {"the selection matches", {100, 199}, nullptr, 0},
      {"the selection matches no region", {100, 200}, nullptr, -1},
      {"the preferred range wins", {100, 199}, &loop, 1},
      {"an empty preferred range leaves the selection", {100, 199}, &none, 0},
      {"a preferred range that matches nothing", {100, 199}, &near, -1},
  };
  for (TCase const& c : cases)
  {
    document.Select(c.selection.first, c.selection.last);
    EXPECT_EQ(FillRegionCombo(&box, &document, 0, kAllMarkerTypes, c.preferred, nullptr), c.index) << c.what;
  }

  // Only the kinds asked for.
  document.Select(300, 399);
  EXPECT_EQ(FillRegionCombo(&box, &document, 0, MarkerTypeBit(11) | MarkerTypeBit(12), nullptr, nullptr), -1);
  EXPECT_EQ(box.count(), 1);
}
