// What the montage asks of its window (a fake here), the table models made for a montage, and the
// montage document factory.
#include "source/montage/IMontageWindow.h"
#include "source/montage/MontageModels.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/TMontageFactory.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Answers the montage with neutral values and records just the calls to ShowFocusedClip. The
// pointer is stored without a null check, so a call with no clip would appear in the list too.
class TFakeWindow : public IMontageWindow
{
public:
  void Redraw(bool) override {}
  void RedrawTrackRow(int) override {}
  void SetDirty(bool) override {}
  void ShowFocusedClip(TClip const* clip) override { shown.push_back(clip); }
  void OnGrownRange() override {}
  void SetVisibleRange(frame_t, frame_t, int, bool) override {}
  bool RefuseLockedTrack(int) override { return false; }
  void GetScrollState(int32_t& first, int32_t& second) const override { first = second = 0; }
  void SetScrollState(int32_t, int32_t) override {}
  // Compared by address and never dereferenced, so the clips stay the montage's concern.
  std::vector<TClip const*> shown;
};
} // namespace

TEST(MontageWindow, TheAttachedWindowShowsEachFocusedClip)
{
  TMontage montage;
  TClip* const a = montage.AddClip(std::make_unique<TClip>());
  TClip* const b = montage.AddClip(std::make_unique<TClip>());
  montage.SetFocusedClip(a, false);
  TFakeWindow window;
  montage.SetWindow(&window);
  EXPECT_EQ(montage.GetWindow(), &window);
  montage.SetFocusedClip(b, false);
  montage.SetFocusedClip(b, false);
  montage.SetFocusedClip(nullptr, false);
  // Clip a was focused before the window was attached and leaves no entry. Focusing b twice gives
  // two entries, so a repeat is shown again, and clearing the focus gives none.
  EXPECT_EQ(window.shown, (std::vector<TClip const*>{b, b}));
  // Needed besides being tested: window is declared after montage and is destroyed first.
  montage.SetWindow(nullptr);
  montage.SetFocusedClip(a, false);
  EXPECT_EQ(window.shown.size(), 2u);
}

TEST(MontageModels, ColumnsRowsAndDragActions)
{
  TMontage montage;
  montage.AddClip(std::make_unique<TClip>());
  montage.AddClip(std::make_unique<TClip>());
  TClipListModel clips(&montage);
  EXPECT_EQ(clips.columnCount(), 6);
  // The model does not follow the montage by itself: the two clips count as rows only after
  // _Reset.
  EXPECT_EQ(clips.rowCount(), 0);
  clips._Reset();
  EXPECT_EQ(clips.rowCount(), 2);
  // A row has no child rows, as a flat Qt table model must report.
  EXPECT_EQ(clips.rowCount(clips.index(0, 0)), 0);
  // The value 3 is Qt::CopyAction (1) combined with Qt::MoveAction (2).
  EXPECT_EQ(static_cast<int>(clips.supportedDragActions()), 3);
  TMarkerListModel const markers(&montage);
  EXPECT_EQ(markers.columnCount(), 7);
  EXPECT_EQ(markers.GetMontage(), &montage);
}

TEST(MontageFactory, NamesTheMontageKind)
{
  TMontageFactory const factory;
  // The kind name has no space and the document type has one, so the two are not interchangeable
  // as keys.
  EXPECT_EQ(factory.GetKindName(), "AudioMontage");
  EXPECT_EQ(factory.GetDocType(), 2);
  EXPECT_EQ(factory.GetIdOrExtension(), "200");
  EXPECT_EQ(factory.GetDocumentType(), "Audio Montage");
}
