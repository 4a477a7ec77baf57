/*
 * Drives the transport bar alone and inside a main workspace, and checks what its menus, buttons
 * and slots do to the configuration, the cursor and the range to be played. The bar keeps a
 * configuration for each document type in process-wide settings, so tests that change them put the
 * old ones back. Small audio and montage documents stand in for the active one; the bar reaches
 * them through a global query that a guard object sets and clears. Markers, clips and selections
 * put into these documents become anchors to jump to and ranges to play. Time is driven by hand,
 * through display notifications and a clock that moves when told.
 */
#include "source/transport/ui/TTransportBar.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "platform/ambrel/TAction.h"
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TCommonFontSet.h"
#include "platform/ambrel/TMenu.h"
#include "source/documents/ActiveAudioObject.h"
#include "source/documents/TWave.h"
#include "source/documents/base/TPlayRegion.h"
#include "source/markers/TMarkerSequence.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TMontageSignaler.h"
#include "source/montage/views/TMontageView.h"
#include "source/transport/PlaybackRequests.h"
#include "source/transport/TransportPlaySettings.h"
#include "source/transport/ui/TAudioEditingTracker.h"
#include "source/transport/ui/Ui_TransportBar.h"
#include "source/workspace/ActionSeedTables.h"
#include "source/workspace/TMainWorkspace.h"
#include "source/workspace/WorkspaceTransport.h"
#include "tests/source/transport/ui/TransportBarControls.h"

#include <QAction>
#include <QFile>
#include <QFontMetrics>
#include <QProxyStyle>
#include <QSignalSpy>

#include <memory>
#include <thread>

#include <gtest/gtest.h>

namespace
{
// The bar edits the process-wide configurations of audio files and montages: each test gets them back.
struct TBuiltBar
{
  TBuiltBar() { bar.BuildUi(nullptr); }
  // Runs while the bar is still alive, as members are destroyed after the destructor's body.
  ~TBuiltBar() { GetTransportSettings() = saved; }
  // Declared before the bar, and so copied before the bar is constructed and can touch the
  // settings.
  TTransportSettings const saved = GetTransportSettings();
  TTransportBar bar;
};

// Asks the actions and not the menu, so the result is right for a menu that was never opened.
// Separators and actions without text are left out.
QStringList VisibleTexts(QMenu* menu)
{
  QStringList texts;
  for (QAction* action : menu->actions())
    if (action->isVisible() && !action->isSeparator() && !action->text().isEmpty())
      texts << action->text();
  return texts;
}
} // namespace

// The bar's buttons show the program's own icons: the style's stand-in is asked for only where one
// is missing (making a style icon decodes each of its sizes).
TEST(TTransportBarTest, TheStylesIconStandsInOnlyForAMissingIcon)
{
  // Counts the requests for a standard icon. The counter is mutable because standardIcon is const.
  class TCountingStyle : public QProxyStyle
  {
  public:
    QIcon standardIcon(StandardPixmap which, QStyleOption const* option, QWidget const* widget) const override
    {
      ++asked;
      return QProxyStyle::standardIcon(which, option, widget);
    }
    mutable int asked = 0;
  };
  auto* const style = new TCountingStyle;
  QWidget owner;
  // Hands the style to the widget, which deletes it at the end of the test.
  style->setParent(&owner);
  ASSERT_TRUE(QFile::exists(":/icons/stop 16.png"));
  EXPECT_FALSE(TransportIcon("stop 16", style, QStyle::SP_MediaStop).isNull());
  EXPECT_EQ(style->asked, 0);
  QIcon const standIn = TransportIcon("no such icon 16", style, QStyle::SP_MediaStop);
  EXPECT_FALSE(standIn.isNull());
  // The style makes it when it is first drawn, and only then.
  EXPECT_EQ(style->asked, 0);
  EXPECT_EQ(standIn.pixmap(QSize(16, 16)).toImage(),
            style->QProxyStyle::standardIcon(QStyle::SP_MediaStop).pixmap(QSize(16, 16)).toImage());
  EXPECT_EQ(style->asked, 1);
}

TEST(TTransportBarTest, MenusHoldTheAnchorKindsAndLoopModes)
{
  TBuiltBar built;
  TTransportBar& bar = built.bar;
  struct TEntry
  {
    int value;
    char const* text;
  };
  // The kinds are bits that combine: 96 is 32 + 64 and 384 is 128 + 256, so the "Start/End"
  // entries cover both single kinds.
  TEntry const anchors[] = {
      {0, "No Anchor (Free Move)"}, {12, "Time Selection Borders"}, {16, "All Markers"}, {32, "Region Start"},
      {64, "Region End"},           {96, "Region Start/End"},       {128, "Clip Start"}, {256, "Clip End"},
      {384, "Clip Start/End"}};
  for (TEntry const& entry : anchors)
  {
    QAction* action = TransportAnchorEntry(bar, entry.value);
    ASSERT_NE(action, nullptr) << entry.value;
    EXPECT_EQ(action->text(), QString::fromLatin1(entry.text));
    EXPECT_TRUE(action->isCheckable());
    EXPECT_FALSE(action->whatsThis().isEmpty());
  }
  // The playback markers kind has no menu entry.
  EXPECT_EQ(TransportAnchorEntry(bar, 512), nullptr);
  EXPECT_EQ(TransportAnchorMenu(bar)->title(), QStringLiteral("Navigation Anchors"));
  EXPECT_EQ(TransportCycleEntry(bar)->text(), QStringLiteral("Cycle"));

  TEntry const loops[] = {{0, "Play Continuously"},
                          {2, "Play Twice"},
                          {3, "Play 3 Times"},
                          {4, "Play 4 Times"},
                          {5, "Play 5 Times"}};
  for (TEntry const& entry : loops)
  {
    QAction* action = TransportLoopEntry(bar, entry.value);
    ASSERT_NE(action, nullptr) << entry.value;
    EXPECT_EQ(action->text(), QString::fromLatin1(entry.text));
  }
  // Playing once is not a loop mode: the entries run from 0, which is endless, straight to 2.
  EXPECT_EQ(TransportLoopEntry(bar, 1), nullptr);
  EXPECT_EQ(TransportLoopMenu(bar)->title(), QStringLiteral("Loop Mode"));
  EXPECT_TRUE(TransportLoopEntry(bar, 0)->isChecked());
  EXPECT_EQ(bar.property("_ambrel_StopLayoutPropagation").toBool(), true);
}

TEST(TTransportBarTest, LoopModeChecksExactlyOneActionAndMarksTheIcon)
{
  TBuiltBar built;
  TTransportBar& bar = built.bar;
  for (int count : TTransportBar::kLoopModes)
  {
    bar.SetLoopMode(count);
    EXPECT_EQ(bar.GetCurrentConfig().loopCount, count);
    // Goes through all the modes for each chosen one, so an old check mark that stays on is caught
    // as well as a missing new one.
    for (int other : TTransportBar::kLoopModes)
      EXPECT_EQ(TransportLoopEntry(bar, other)->isChecked(), other == count) << count << " " << other;
    EXPECT_EQ(TTransportBarControls(bar).m_loop->property("_loopCount").toInt(), count);
  }
  // Choosing from the menu goes through the action's slot.
  TransportLoopEntry(bar, 3)->trigger();
  EXPECT_EQ(bar.GetCurrentConfig().loopCount, 3);
}

TEST(TTransportBarTest, AnchorMenuFollowsTheKindAndTheActiveMontage)
{
  TBuiltBar built;
  TTransportBar& bar = built.bar;
  // A montage window becomes active where the signaler is told so, as the workspace tells it.
  TMontage montage;
  TMontageView montageView(&montage);
  auto const activeMontage = [&montageView](bool active)
  { g_montageSignaler.ActivateView(active ? &montageView : nullptr); };
  // Starts with no active montage, whatever an earlier test left. The last call below clears it
  // again, before the local view is destroyed.
  activeMontage(false);

  TransportAnchorEntry(bar, 0)->trigger();
  // The menu is brought up to date when it is about to show. Emitting the signal by hand does this
  // without opening a popup, and it is repeated after each change of state.
  emit TransportAnchorMenu(bar)->aboutToShow();
  // With free movement there is no list of anchors to go round, so "Cycle" is disabled until a
  // kind is chosen.
  EXPECT_FALSE(TransportCycleEntry(bar)->isEnabled());
  EXPECT_EQ(VisibleTexts(TransportAnchorMenu(bar)),
            QStringList({"No Anchor (Free Move)", "Time Selection Borders", "All Markers", "Region Start",
                         "Region End", "Region Start/End", "Cycle"}));

  TransportAnchorEntry(bar, 96)->trigger();
  EXPECT_EQ(bar.GetCurrentConfig().anchorKind, 96);
  EXPECT_TRUE(TransportAnchorEntry(bar, 96)->isChecked());
  // The active montage view alone changes the menu here, as the bar's document type has not been
  // set. The time selection entry goes and the clip entries appear.
  activeMontage(true);
  emit TransportAnchorMenu(bar)->aboutToShow();
  EXPECT_TRUE(TransportCycleEntry(bar)->isEnabled());
  EXPECT_FALSE(TransportAnchorEntry(bar, 12)->isVisible());
  EXPECT_TRUE(TransportAnchorEntry(bar, 384)->isVisible());

  // Back to an audio file: the clip anchors go the next time the menu opens, whatever kind is stored.
  bar.SetDocumentType(2);
  TransportAnchorEntry(bar, 128)->trigger();
  bar.SetDocumentType(1);
  activeMontage(false);
  emit TransportAnchorMenu(bar)->aboutToShow();
  EXPECT_FALSE(TransportAnchorEntry(bar, 128)->isVisible());
  EXPECT_FALSE(TransportAnchorEntry(bar, 128)->isEnabled());

  // trigger() flips a checkable action before its slot runs. Starting from checked, the first
  // trigger turns wrapping off and the second turns it on.
  TransportCycleEntry(bar)->setChecked(true);
  TransportCycleEntry(bar)->trigger();
  EXPECT_FALSE(bar.GetCurrentConfig().wrapAnchors);
  TransportCycleEntry(bar)->trigger();
  EXPECT_TRUE(bar.GetCurrentConfig().wrapAnchors);
}

TEST(TTransportBarTest, DocumentTypeChoosesConfigurationAndControls)
{
  TBuiltBar built;
  TTransportBar& bar = built.bar;
  TTransportBarControls const ui(bar);
  struct TCase
  {
    int type;
    bool buttons;
    bool clipAnchors;
  };
  // Types 1 and 2 are the ones with working transport controls, and clip anchors need type 2. The
  // other types tried, 0 included, disable the buttons and hide the time.
  for (TCase const& c : {TCase{1, true, false}, TCase{2, true, true}, TCase{4, false, false},
                         TCase{16, false, false}, TCase{0, false, false}})
  {
    bar.SetDocumentType(c.type);
    EXPECT_EQ(ui.m_gotoStart->isEnabled(), c.buttons) << c.type;
    EXPECT_EQ(ui.m_record->isEnabled(), c.buttons) << c.type;
    EXPECT_EQ(ui.m_loop->isEnabled(), c.buttons) << c.type;
    // The bar is never shown in this test, so isVisible would be false throughout. isVisibleTo
    // asks whether the label would show if the bar did.
    EXPECT_EQ(ui.m_time->isVisibleTo(&bar), c.buttons) << c.type;
    EXPECT_EQ(TransportAnchorEntry(bar, 256)->isEnabled(), c.clipAnchors) << c.type;
  }
  // Each type keeps its own configuration.
  bar.SetDocumentType(0);
  bar.SetLoopMode(4);
  bar.SetDocumentType(1);
  bar.SetLoopMode(2);
  bar.SetDocumentType(0);
  EXPECT_EQ(bar.GetCurrentConfig().loopCount, 4);
  EXPECT_TRUE(TransportLoopEntry(bar, 4)->isChecked());
}

TEST(TTransportBarTest, PlayRangeKindAndRegion)
{
  TBuiltBar built;
  TTransportBar& bar = built.bar;
  // Passing false takes the kind away and leaves 0, no kind. Passing true stores the kind's own
  // value, 2 for the time selection.
  bar.SetPlayRangeKind(TTransportBar::ERangeMarkedRegion, false);
  EXPECT_EQ(bar.GetCurrentConfig().rangeKind, 0);
  bar.SetPlayRangeKind(TTransportBar::ERangeTimeSelection, true);
  EXPECT_EQ(bar.GetCurrentConfig().rangeKind, 2);

  TPlayRegion region;
  // Without a document no region is built, and the mode stays 1. A region that was built has mode
  // 0, as ComputePlayRegionIsEndExclusiveAndLoops shows.
  EXPECT_FALSE(bar.GetPlaybackRegion(1, nullptr, region));
  EXPECT_FALSE(bar.GetPlaybackRegion(2, nullptr, region));
  EXPECT_EQ(region.mode, 1);
  // A range that cannot be built says so.
  bar._PlayRange();
}

TEST(TTransportBarTest, LoopButtonAndPlayRangeIcon)
{
  TBuiltBar built;
  TTransportBar& bar = built.bar;
  TTransportBarControls(bar).m_loop->click();
  EXPECT_TRUE(bar.GetCurrentConfig().loop);
  TTransportBarControls(bar).m_loop->click();
  EXPECT_FALSE(bar.GetCurrentConfig().loop);

  QToolButton* range = TTransportBarControls(bar).m_playRange;
  // The property is put there by the test, so that the reset has something to remove. An invalid
  // value afterwards means the property is gone, not merely set to false.
  range->setProperty("_ambrel_StopIcon", true);
  bar.ResetPlayRangeIcon();
  EXPECT_FALSE(range->property("_ambrel_StopIcon").isValid());

  bar.SetBackgroundMode(1);
  EXPECT_TRUE(bar.autoFillBackground());
  EXPECT_EQ(bar.palette().color(QPalette::Inactive, QPalette::Window), bar.palette().color(QPalette::Dark));
  EXPECT_EQ(bar._ToolTipRequest(nullptr, nullptr), QString());
}

TEST(TTransportBarTest, AWindowFindsItsOwnBarAsASearchOfItsTreeWould)
{
  QWidget window;
  QWidget other;
  EXPECT_EQ(FindTransportBar(&window), nullptr);
  auto* const inner = new QWidget(&window);
  // The bars are made without BuildUi: being a child of the window is enough to be found. The
  // second bar, in another window, must not turn up in the first.
  auto* const bar = new TTransportBar(inner);
  new TTransportBar(&other);
  EXPECT_EQ(FindTransportBar(&window), bar);
  EXPECT_EQ(FindTransportBar(inner), bar);
  // The search covers what lies below the widget and not the widget itself.
  EXPECT_EQ(FindTransportBar(bar), nullptr);
  // Of two bars, the one nearer the window's top comes first.
  auto* const top = new TTransportBar(&window);
  EXPECT_EQ(FindTransportBar(&window), top);
  // Deleting the nearer bar brings the deeper one back, and deleting that leaves null, so no
  // pointer to a deleted bar is handed out.
  delete top;
  EXPECT_EQ(FindTransportBar(&window), bar);
  delete bar;
  EXPECT_EQ(FindTransportBar(&window), nullptr);
}

TEST(TTransportSettingsTest, PreRollComesFromTheTransportSettings)
{
  TTransportSettings const saved = GetTransportSettings();
  GetTransportSettings() = TTransportSettings();
  double seconds = 0;
  // The default pre-roll and post-roll are three seconds: 3 * 48000 = 144000 and 3 * 44100 =
  // 132300 frames.
  EXPECT_EQ(GetPreRollFrames(48000, &seconds), 144000);
  EXPECT_DOUBLE_EQ(seconds, 3.0);
  EXPECT_EQ(GetPostRollFrames(44100), 132300);
  // The setting is in milliseconds: 500 at 48000 frames a second gives 24000. The pointer for the
  // seconds may be left out.
  GetTransportSettings().averagePreRoll = 500;
  EXPECT_EQ(GetPreRollFrames(48000), 24000);
  GetTransportSettings() = saved;
}

TEST(TAudioEditingTrackerTest, ClaimsOnlyTheWorkspaceBarAndGivesUpOnlyItsOwnClaim)
{
  // Declared before the trackers that claim its bar, so that it outlives them.
  TMainWorkspace workspace;
  auto* bar = new TTransportBar(&workspace);
  bar->BuildUi(&workspace);
  {
    // The tracker is given the bar itself and not the workspace, and therefore claims nothing.
    TAudioEditingTracker other(bar, 1, 2, 3);
    EXPECT_EQ(bar->GetCurrentClaim(), nullptr);
  }
  auto first = std::make_unique<TAudioEditingTracker>(&workspace, 1, 2, 3);
  EXPECT_EQ(bar->GetCurrentClaim(), first.get());
  // The newest tracker takes the claim over without the first having let go.
  TAudioEditingTracker second(&workspace, 4, 5, 6);
  EXPECT_EQ(bar->GetCurrentClaim(), &second);
  // The first is no longer the claim: going away leaves the bar's claim alone, and so does its Stop.
  bar->SetPlayState(3);
  first->Stop();
  EXPECT_EQ(bar->GetPlayState(), 3);
  first.reset();
  EXPECT_EQ(bar->GetCurrentClaim(), &second);
  second.Stop();
  EXPECT_EQ(bar->GetPlayState(), 0);
  EXPECT_EQ(bar->GetCurrentClaim(), nullptr);
}

TEST(TPlaybackHintsTest, CopyTakesThePartsOfTheMask)
{
  TPlaybackHints source;
  source.rangeStart = 10;
  source.rangeEnd = 20;
  source.anchorPosition = 15;
  source.finalWord = 9;
  struct TCase
  {
    int mask;
    int64_t start;
    int64_t anchor;
  };
  // Bit 1 of the mask copies the range and bit 2 the anchor. A part not copied keeps its default,
  // 0 for the start and -1 for the anchor. The final word is copied even with mask 0.
  for (TCase const& c : {TCase{0, 0, -1}, TCase{1, 10, -1}, TCase{2, 0, 15}, TCase{3, 10, 15}})
  {
    TPlaybackHints hints;
    hints.Copy(source, c.mask);
    EXPECT_EQ(hints.rangeStart, c.start) << c.mask;
    EXPECT_EQ(hints.anchorPosition, c.anchor) << c.mask;
    EXPECT_EQ(hints.finalWord, 9) << c.mask;
  }
}

// An audio document of ten seconds whose cursor and markers the bar moves and reads.
class TAnchorDocument : public TAudioObject
{
public:
  TAnchorDocument()
      : TAudioObject(TSamplePattern(EFormatFloat32, 2, true, 44100), nullptr, nullptr, QString())
  {
  }
  // Ten seconds at 44100 frames a second.
  frame_t GetLength() const override { return 441000; }
  TMarkerSequence* GetMarkers() override { return &markers; }
  void SetCursor(frame_t position, BUserAction) override { SetCursorPosition(position); }
  bool GetViewTimeRulerFormat(TTimeRulerFormat& format) const override
  {
    format = rulerFormat;
    return true;
  }
  // Both frames belong to the selection: (100, 199) is 100 frames long, and (0, -1) is an empty
  // selection.
  void SetSelectionRaw(frame_t start, frame_t end)
  {
    m_selectionStart = start;
    m_selectionEnd = end;
  }
  // Inserts a marker in order and then updates the regions, so that starts and ends are paired
  // anew after each insertion. Returns the id, by which SetClickedMarker names a marker.
  int32_t Add(frame_t position, int type)
  {
    auto* marker = new TMarker(position, QString(), QString(), type, 0, 0);
    InsertSorted(markers, marker);
    markers.UpdateRegions();
    return marker->GetId();
  }
  TMarkerSequence markers;
  TTimeRulerFormat rulerFormat{44100};
};

// Kept outside the guard so that the query lambda needs no capture. There is one such pointer, so
// two guards must not live at once.
TAudioObject* s_activeDocument = nullptr;

// Makes a document the active one for as long as the guard lives. Declare it after the document,
// so that the query is cleared before the document is destroyed.
struct TActiveDocument
{
  explicit TActiveDocument(TAudioObject* document)
  {
    s_activeDocument = document;
    SetActiveAudioObjectQuery([]() { return s_activeDocument; });
  }
  ~TActiveDocument()
  {
    SetActiveAudioObjectQuery(nullptr);
    s_activeDocument = nullptr;
  }
};

TEST(TTransportBarRegionTest, PlaybackRangeFollowsTheKindTheSelectionAndTheLastRange)
{
  TBuiltBar built;
  TTransportBar& bar = built.bar;
  bar.SetDocumentType(1);
  TAnchorDocument document;
  using TRange = std::pair<frame_t, frame_t>;
  // An end of -1 lies before the start and so marks an empty range.
  EXPECT_EQ(bar.GetPlaybackRange(nullptr).second, -1);
  // No kind: the whole document.
  EXPECT_EQ(bar.GetPlaybackRange(&document), TRange(0, 441000));
  // A selection is played whatever the kind.
  document.SetSelectionRaw(100, 199);
  // The selection wins over the stored kind, with no kind at all as well as with each of the
  // others.
  for (int kind : {0, 2, 4, 8})
  {
    bar.SetPlayRangeKind(kind, true);
    EXPECT_EQ(bar.GetPlaybackRange(&document), TRange(100, 199)) << kind;
  }
  document.SetSelectionRaw(0, -1);

  // The marked region: the clicked marker and its partner, either one of them.
  bar.SetPlayRangeKind(TTransportBar::ERangeMarkedRegion, true);
  int32_t const start = document.Add(1000, 11);
  int32_t const end = document.Add(3000, 12);
  int32_t const splice = document.Add(5000, 4);
  document.Add(9000, 3);
  // Clicking either marker of the pair gives the same range. It ends one frame before the end
  // marker: markers at 1000 and 3000 give 1000 to 2999.
  bar.SetClickedMarker(&document, end, 3000);
  EXPECT_EQ(bar.GetPlaybackRange(&document), TRange(1000, 2999));
  bar.SetClickedMarker(&document, start, 1000);
  EXPECT_EQ(bar.GetPlaybackRange(&document), TRange(1000, 2999));
  // A CD track splice opens a range.
  bar.SetClickedMarker(&document, splice, 5000);
  EXPECT_EQ(bar.GetPlaybackRange(&document), TRange(5000, 8999));
  // A vanished marker falls back to the cursor: inside the region, then past its end.
  bar.SetClickedMarker(&document, 123456789, 0);
  document.SetCursorPosition(2000);
  EXPECT_EQ(bar.GetPlaybackRange(&document), TRange(1000, 2999));
  // Past the end: no marked region, so the last range that was computed.
  TPlayRegion region;
  // Computing the region makes the bar remember 1000 to 2999. At 3500 the cursor is outside the
  // region, and this remembered range is what comes back.
  ASSERT_TRUE(bar.ComputePlayRegion(&document, region));
  document.SetCursorPosition(3500);
  EXPECT_EQ(bar.GetPlaybackRange(&document), TRange(1000, 2999));
  // A click forgets it: the whole document.
  bar.SetClickedDocument(&document);
  EXPECT_EQ(bar.GetPlaybackRange(&document), TRange(0, 441000));
  // A marker clicked in another document gives no marked region here.
  TAnchorDocument other;
  // The cursor at 2000 lies inside this document's region, yet it is not consulted: a click in
  // another document still counts as the latest choice until the focus changes.
  bar.SetClickedMarker(&other, start, 1000);
  document.SetCursorPosition(2000);
  EXPECT_EQ(bar.GetPlaybackRange(&document), TRange(0, 441000));
  // A new focused document: the edit cursor decides again.
  bar._OnNewFocusedDocument(nullptr, &document);
  EXPECT_EQ(bar.GetPlaybackRange(&document), TRange(1000, 2999));
}

TEST(TTransportBarRegionTest, TheCurrentDocumentForgetsItsClickedMarker)
{
  TBuiltBar built;
  TTransportBar& bar = built.bar;
  bar.SetDocumentType(1);
  bar.SetPlayRangeKind(TTransportBar::ERangeMarkedRegion, true);
  TAnchorDocument document;
  TAnchorDocument other;
  int32_t const start = document.Add(1000, 11);
  document.Add(3000, 12);
  using TRange = std::pair<frame_t, frame_t>;
  struct TCase
  {
    TAnchorDocument* current;
    frame_t cursor;
    TRange range;
  } const cases[] = {
      // The clicked marker no longer counts: the edit cursor decides, in the document kept.
      {&document, 3500, TRange(0, 441000)},
      {&document, 2000, TRange(1000, 2999)},
      // Another document: nothing marked here.
      {&other, 2000, TRange(0, 441000)},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.cursor);
    // Frame 500 is outside the region, so the computed range must come from the clicked marker.
    // The cursor moves to the case's position only after that range has been remembered.
    document.SetCursorPosition(500);
    bar.SetClickedMarker(&document, start, 1000);
    TPlayRegion region;
    ASSERT_TRUE(bar.ComputePlayRegion(&document, region));
    document.SetCursorPosition(c.cursor);
    // Both the clicked marker and the remembered range are dropped. With the cursor at 3500 the
    // answer is the whole document and not the 1000 to 2999 computed just before.
    bar.SetCurrentDocument(c.current);
    EXPECT_EQ(bar.GetPlaybackRange(&document), c.range);
  }
}

TEST(TTransportBarRegionTest, ComputePlayRegionIsEndExclusiveAndLoops)
{
  TBuiltBar built;
  TTransportBar& bar = built.bar;
  TWave document(nullptr);
  document.SetSelectionRaw(100, 199);
  TPlayRegion region;
  // For this audio document kind 2 is refused and kind 1 accepted.
  EXPECT_FALSE(bar.GetPlaybackRegion(2, &document, region));
  ASSERT_TRUE(bar.GetPlaybackRegion(1, &document, region));
  EXPECT_EQ(region.mode, 0);
  EXPECT_EQ(region.start, 100);
  // The selection's last frame is 199. The region's end is the frame after it, 200.
  EXPECT_EQ(region.end, 200);
  EXPECT_EQ(region.fromTransportRange, 1);
  EXPECT_EQ(region.subMode, 0);
  // With the loop button off the count is endless but subMode is 0. With it on, subMode is 8.
  EXPECT_EQ(region.loopCount, TPlayRegion::kEndlessLoops);

  struct TCase
  {
    int count;
    int32_t loops;
  };
  TTransportBarControls(bar).m_loop->click();
  // The configuration counts plays and the region counts repeats, so "Play 3 Times" gives 2. Mode
  // 0 gives the endless count.
  for (TCase const& c : {TCase{0, TPlayRegion::kEndlessLoops}, TCase{2, 1}, TCase{3, 2}, TCase{5, 4}})
  {
    bar.SetLoopMode(c.count);
    ASSERT_TRUE(bar.ComputePlayRegion(&document, region));
    EXPECT_EQ(region.subMode, 8);
    EXPECT_EQ(region.loopCount, c.loops) << c.count;
  }
  TTransportBarControls(bar).m_loop->click();
  // An empty document without a range: (0, 0) is still a range of its end.
  document.SetSelectionRaw(0, -1);
  // Forgets the range 100 to 199 remembered above, which would otherwise be played again.
  bar.SetClickedDocument(&document);
  ASSERT_TRUE(bar.ComputePlayRegion(&document, region));
  EXPECT_EQ(region.start, 0);
  EXPECT_EQ(region.end, 1);
}

// Next and previous anchor of each case's kind from its position: where the cursor ends up.
struct TAnchorCase
{
  int kind;
  frame_t from;
  frame_t next; // -1: no move
  // Here too -1 stands for no move.
  frame_t previous;
};

// Tries both directions from each position and puts the cursor back in between, so the second move
// does not start where the first one ended. A move that is not possible must return false and
// leave the cursor where it was. The kind is written straight into the configuration, which also
// reaches 512, a kind without a menu entry.
template<size_t N>
void CheckAnchors(TTransportBar& bar, TAudioObject& document, TAnchorCase const (&cases)[N])
{
  for (TAnchorCase const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " from " << c.from);
    bar.GetCurrentConfig().anchorKind = c.kind;
    document.SetCursorPosition(c.from);
    EXPECT_EQ(bar.MoveToNextAnchor(c.from), c.next >= 0);
    EXPECT_EQ(document.GetCursorPosition(), c.next >= 0 ? c.next : c.from);
    document.SetCursorPosition(c.from);
    EXPECT_EQ(bar.MoveToPreviousAnchor(c.from), c.previous >= 0);
    EXPECT_EQ(document.GetCursorPosition(), c.previous >= 0 ? c.previous : c.from);
  }
}

TEST(TTransportBarAnchorTest, AnchorsWalkTheMarkersAndWrap)
{
  TBuiltBar built;
  TTransportBar& bar = built.bar;
  bar.SetDocumentType(1);
  TAnchorDocument document;
  TActiveDocument const active(&document);
  document.Add(10000, 0);  // generic
  document.Add(20000, 11); // region start
  document.Add(30000, 12); // region end
  document.Add(40000, 10); // playback start
  document.Add(50000, 4);  // CD track splice: start and end
  // The last selected frame is 24999, so the borders that kind 12 stops at are 15000 and 25000.
  document.SetSelectionRaw(15000, 24999);
  // Kind 16 also stops at the document's start and end: from 50000 it goes on to 441000, and from
  // 10000 back to 0. The other kinds have no such stops, so 32 finds nothing before 20000. The
  // splice at 50000 serves as a start for 32 and as an end for 64. Kind 0 moves half a second,
  // 22050 frames, and not at all if that would leave the document: 430000 + 22050 is past 441000.
  TAnchorCase const cases[] = {
      {16, 0, 10000, -1},         {16, 10000, 20000, 0},      {16, 5000, 10000, 0},
      {16, 50000, 441000, 40000}, {16, 441000, -1, 50000},    {32, 0, 20000, -1},
      {32, 20000, 50000, -1},     {64, 0, 30000, -1},         {64, 40000, 50000, 30000},
      {96, 25000, 30000, 20000},  {512, 0, 40000, -1},        {512, 45000, -1, 40000},
      {12, 0, 15000, -1},         {12, 15000, 25000, -1},     {12, 30000, -1, 25000},
      {0, 0, 22050, -1},          {0, 100000, 122050, 77950}, {0, 430000, -1, 407950},
  };
  CheckAnchors(bar, document, cases);

  // All markers: the slots walk to the end and wrap to 0 only with "Cycle".
  TransportAnchorEntry(bar, 16)->trigger();
  // At the very end and without wrapping, the slot leaves the cursor in place.
  document.SetCursorPosition(441000);
  bar._NextAnchor();
  EXPECT_EQ(document.GetCursorPosition(), 441000);
  TransportCycleEntry(bar)->trigger();
  ASSERT_TRUE(bar.GetCurrentConfig().wrapAnchors);
  bar._NextAnchor();
  EXPECT_EQ(document.GetCursorPosition(), 0);
  bar._PrevAnchor();
  EXPECT_EQ(document.GetCursorPosition(), 441000);
  std::vector<frame_t> walked;
  // From the end at 441000 the first click wraps to 0. The next five visit the markers and the
  // seventh reaches the end again.
  for (int i = 0; i < 7; ++i)
  {
    TTransportBarControls(bar).m_forward->click();
    walked.push_back(document.GetCursorPosition());
  }
  EXPECT_EQ(walked, std::vector<frame_t>({0, 10000, 20000, 30000, 40000, 50000, 441000}));
  // A click is a press and a release, so no repeating may be left running.
  EXPECT_FALSE(TransportFastMoving(bar));
}

// A montage of ten seconds with clips on two tracks that overlap.
class TAnchorMontage : public TMontage
{
public:
  frame_t GetLength() const override { return 441000; }
  void SetCursor(frame_t position, BUserAction) override { SetCursorPosition(position); }
  // The end is the clip's last frame: a clip from 1000 to 1999 has its end anchor at 2000. The
  // montage takes the clip over, and the returned pointer serves to focus or click it later.
  TClip* Add(frame_t start, frame_t end, int track)
  {
    auto clip = std::make_unique<TClip>();
    clip->m_start = start;
    clip->m_end = end;
    clip->m_track = track;
    return AddClip(std::move(clip));
  }
};

TEST(TTransportBarAnchorTest, ClipAnchorsAndTheFocusedClipsRange)
{
  TBuiltBar built;
  TTransportBar& bar = built.bar;
  bar.SetDocumentType(2);
  TAnchorMontage montage;
  TActiveDocument const active(&montage);
  TClip* first = montage.Add(1000, 1999, 0);
  TClip* second = montage.Add(1500, 4999, 1);
  montage.Add(8000, 8999, 0);
  EXPECT_EQ(first->m_montage, &montage);
  EXPECT_NE(first->m_uid, second->m_uid);
  // The starts are 1000, 1500 and 8000, the ends 2000, 5000 and 9000, merged in time order
  // whatever the track. Kind 384 walks both lists as one: from 1500 it goes on to the first clip's
  // end at 2000, although the second clip is still running.
  TAnchorCase const cases[] = {
      {128, 0, 1000, -1},    {128, 1000, 1500, -1},   {128, 1500, 8000, 1000}, {128, 9000, -1, 8000},
      {256, 0, 2000, -1},    {256, 2000, 5000, -1},   {256, 5000, 9000, 2000}, {256, 9000, -1, 5000},
      {384, 1000, 1500, -1}, {384, 1500, 2000, 1000}, {384, 5000, 8000, 2000}, {384, 8500, 9000, 8000},
  };
  CheckAnchors(bar, montage, cases);

  // A montage plays its focused clip whatever the kind; without one the last range, else all of it.
  using TRange = std::pair<frame_t, frame_t>;
  EXPECT_EQ(bar.GetPlaybackRange(&montage), TRange(0, 441000));
  montage.SetFocusedClip(second);
  for (int kind : {0, 2, 4, 8})
  {
    bar.SetPlayRangeKind(kind, true);
    EXPECT_EQ(bar.GetPlaybackRange(&montage), TRange(1500, 4999)) << kind;
  }
  TPlayRegion region;
  // The region ends one frame after the clip's last frame, 4999. Computing it also makes the range
  // the remembered one, which is still given once the focus is gone.
  ASSERT_TRUE(bar.ComputePlayRegion(&montage, region));
  EXPECT_EQ(region.start, 1500);
  EXPECT_EQ(region.end, 5000);
  montage.SetFocusedClip(nullptr);
  EXPECT_EQ(bar.GetPlaybackRange(&montage), TRange(1500, 4999));

  // A resized crossfade's clips: the last range is forgotten.
  bar.SetClickedClip(first, 1);
  bar.SetClickedClip(second, 2);
  EXPECT_EQ(bar.GetPlaybackRange(&montage), TRange(0, 441000));
}

TEST(TTransportBarAnchorTest, ClipAnchorsStopAtSelectedEnvelopePoints)
{
  TBuiltBar built;
  TTransportBar& bar = built.bar;
  bar.SetDocumentType(2);
  TAnchorMontage montage;
  TActiveDocument const active(&montage);
  TClip* clip = montage.Add(1000, 4999, 0);
  TClipEnvelope envelope;
  envelope.Clear();
  // Positions count from the clip's start: 500 and 1500 in a clip at 1000 are frames 1500 and 2500
  // of the montage. These two are selected; the points at 0 and 3999 are not and must not become
  // stops.
  for (double position : {0.0, 500.0, 1500.0, 3999.0})
  {
    TEnvelopePoint point;
    point.position = position;
    point.flags = position == 500.0 || position == 1500.0 ? decltype(point.flags)(EnvPointSelected) : 0;
    envelope.AppendPoint(point);
  }
  clip->m_envelopes.Append(envelope);
  TAnchorCase const cases[] = {
      {128, 0, 1000, -1},
      {128, 1000, 1500, -1},
      {128, 1500, 2500, 1000},
      {128, 2500, -1, 1500},
  };
  CheckAnchors(bar, montage, cases);
}

TEST(TTransportBarAnchorTest, NothingMovesWithoutAnActiveDocument)
{
  TBuiltBar built;
  TTransportBar& bar = built.bar;
  bar.GetCurrentConfig().anchorKind = 16;
  EXPECT_FALSE(bar.MoveToNextAnchor(0));
  EXPECT_FALSE(bar.MoveToPreviousAnchor(100));
  // Without a document the first step fails, and a failed first step does not start the repeating.
  bar._StartForward();
  EXPECT_FALSE(TransportFastMoving(bar));
  bar.GetCurrentConfig().anchorKind = 0;
  TAnchorDocument document;
  TActiveDocument const active(&document);
  // The same slot with an active document and free movement can step, so repeating starts and
  // lasts until _AfterRewindOrForward.
  bar._StartForward();
  EXPECT_TRUE(TransportFastMoving(bar));
  bar._AfterRewindOrForward();
  EXPECT_FALSE(TransportFastMoving(bar));
}

TEST(TTransportBarTest, TransportActionNamesInOrder)
{
  int count = 0;
  // The table ends with a null pointer. Its 49 names have the indices 0 to 48, so the three names
  // checked are the first, one in the middle and the last.
  while (kTransportActionNames[count])
    ++count;
  EXPECT_EQ(count, 49);
  EXPECT_STREQ(kTransportActionNames[0], "ActTranspRangeClip");
  EXPECT_STREQ(kTransportActionNames[22], "ActPlayToggle");
  EXPECT_STREQ(kTransportActionNames[48], "ActStartRender");
}

TEST(TTransportBarWorkspaceTest, RangeActionsFollowAndSetTheRangeKind)
{
  TTransportSettings const saved = GetTransportSettings();
  TMainWorkspace workspace;
  AttachWorkspaceTransport(workspace);
  TTransportBar* bar = FindTransportBar(&workspace);
  ASSERT_NE(bar, nullptr);
  TActionRegistry& registry = workspace.GetActionRegistry();
  QAction* selection = registry.GetAction("ActTranspRangeSel");
  QAction* markers = registry.GetAction("ActTranspRangeMarkers");
  ASSERT_TRUE(selection && markers && registry.GetAction("ActTranspRangeClip"));
  // The three range kinds exclude each other: choosing one unchecks the one before.
  markers->trigger();
  EXPECT_EQ(bar->GetCurrentConfig().rangeKind, TTransportBar::ERangeMarkedRegion);
  EXPECT_TRUE(markers->isChecked());
  EXPECT_FALSE(selection->isChecked());
  selection->trigger();
  EXPECT_EQ(bar->GetCurrentConfig().rangeKind, TTransportBar::ERangeTimeSelection);
  EXPECT_FALSE(markers->isChecked());
  // Triggering the kind already chosen takes it away and leaves 0, so the actions toggle and do
  // not behave like radio buttons.
  selection->trigger();
  EXPECT_EQ(bar->GetCurrentConfig().rangeKind, 0);
  EXPECT_FALSE(selection->isChecked());
  ASSERT_NE(TTransportBarControls(*bar).m_playRange->menu(), nullptr);
  EXPECT_EQ(TTransportBarControls(*bar).m_playRange->menu()->actions().size(), 3);
  GetTransportSettings() = saved;
}

TEST(TTransportBarTest, PlaySettingsFollowTheBarsCurrentConfigurationWhileItLives)
{
  EXPECT_EQ(nullptr, GetTransportPlaySettings());
  {
    TBuiltBar built;
    TTransportBar& bar = built.bar;
    bar.SetDocumentType(1);
    // Written straight into the configuration, with no call to tell the bar. The play settings
    // read below must still show it.
    bar.GetCurrentConfig().loop = true;
    bar.GetCurrentConfig().returnAfterRange = true;
    bar.SetLoopMode(3);
    bar.SetPlayRangeKind(TTransportBar::ERangeTimeSelection, true);
    TTransportPlaySettings const* settings = GetTransportPlaySettings();
    ASSERT_NE(nullptr, settings);
    EXPECT_TRUE(settings->loop);
    EXPECT_TRUE(settings->range);
    EXPECT_EQ(3, settings->loopCount);
    EXPECT_FALSE(settings->returnToStartNormal);
    // returnAfterRange appears as returnToStartOther and leaves returnToStartNormal alone.
    EXPECT_TRUE(settings->returnToStartOther);
    // Another document type: its own configuration, read on any thread.
    bar.SetDocumentType(0);
    // Starts as true, so a false afterwards must have been read by the thread. The join comes
    // before the check, so the two threads do not touch the variable at the same time.
    bool loop = true;
    std::thread([&loop] { loop = GetTransportPlaySettings()->loop; }).join();
    EXPECT_FALSE(loop);
  }
  // With the bar gone there are no play settings, and callers must expect null.
  EXPECT_EQ(nullptr, GetTransportPlaySettings());
}

TEST(TTransportBarTest, TimeFormatMenuChoosesTheUnit)
{
  TBuiltBar built;
  TTransportBar& bar = built.bar;
  // The caller owns the menu. A new one is made for each opening and takes its check mark from the
  // configuration.
  std::unique_ptr<TMenu> menu(bar.CreateTimeFormatMenu());
  QStringList texts;
  for (QAction* action : menu->actions())
    texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
  EXPECT_EQ(texts,
            QStringList({"Use Time Ruler Format", "-", "Timecode", "Clock", "Samples", "Bars and Beats"}));
  EXPECT_TRUE(menu->actions().first()->isChecked());
  // The separator counts as an action, so index 4 is "Samples", which is stored as unit 3.
  bar.ChooseTimeFormat(menu->actions().at(4));
  EXPECT_EQ(bar.GetCurrentConfig().timeUnit, 3);
  // Dismissed: nothing changes.
  bar.ChooseTimeFormat(nullptr);
  EXPECT_EQ(bar.GetCurrentConfig().timeUnit, 3);
  std::unique_ptr<TMenu> again(bar.CreateTimeFormatMenu());
  EXPECT_TRUE(again->actions().at(4)->isChecked());
  EXPECT_FALSE(again->actions().first()->isChecked());
}

TEST(TTransportBarTest, DisplayTicksReachTheBarWhileItLives)
{
  TDisplayNotifier notifier;
  // Set before the bar is made, as the bar subscribes in its constructor, without BuildUi. The
  // notifier is declared outside the block so that it is still there when the bar goes.
  TDisplayNotifier::SetApplicationNotifier(&notifier);
  {
    TTransportBar bar;
    EXPECT_TRUE(notifier.IsSubscribed(&bar, 1));
  }
  TDisplayNotifier::SetApplicationNotifier(nullptr);
}

// Between plays the label is formatted again only when what it shows changed.
TEST(TTransportBarTest, TheTimeFollowsTheCursorBetweenPlays)
{
  TBuiltBar built;
  TTransportBar& bar = built.bar;
  bar.SetDocumentType(1);
  bar.show();
  TAnchorDocument document;
  TActiveDocument const active(&document);
  QLabel* const time = TTransportBarControls(bar).m_time;
  ASSERT_TRUE(time->isVisible());
  // Stands for a tick of the display timer, the moment at which the bar looks whether the time has
  // changed.
  bar.DisplayNotification(1);
  QString const atStart = time->text();
  EXPECT_FALSE(atStart.isEmpty());
  // Nothing changed: a text put there stays.
  time->setText(QStringLiteral("stale"));
  bar.DisplayNotification(1);
  EXPECT_EQ(time->text(), QStringLiteral("stale"));
  // The cursor, then the unit: each shows at the next notification.
  document.SetCursorPosition(44100);
  bar.DisplayNotification(1);
  QString const moved = time->text();
  EXPECT_NE(moved, QStringLiteral("stale"));
  EXPECT_NE(moved, atStart);
  bar.GetCurrentConfig().timeUnit = 3;
  bar.DisplayNotification(1);
  EXPECT_NE(time->text(), moved);
  // The view's ruler shows its clock in another form: the time follows it.
  bar.GetCurrentConfig().timeUnit = 1;
  bar.DisplayNotification(1);
  QString const clock = time->text();
  document.rulerFormat.clockFormat = ETimeSamples;
  bar.DisplayNotification(1);
  EXPECT_NE(time->text(), clock);
  // A new time format formats at once, whatever moved.
  time->setText(QStringLiteral("stale"));
  // Called directly, it formats although neither the cursor nor the unit has changed since the
  // last notification.
  bar._UpdateTime();
  EXPECT_NE(time->text(), QStringLiteral("stale"));
  // Hidden, it is formatted again once it shows.
  bar.hide();
  document.SetCursorPosition(88200);
  // Sent while hidden, with the cursor already at its new place. Showing the bar must lead to a
  // new format at the next notification, although the cursor does not move again.
  bar.DisplayNotification(1);
  time->setText(QStringLiteral("stale"));
  bar.show();
  bar.DisplayNotification(1);
  EXPECT_NE(time->text(), QStringLiteral("stale"));
}

namespace
{
// Time stands still until a test sets it, so the repeat steps do not depend on how fast the test
// runs.
struct TStepClock : TOperationClock
{
  int64_t GetMilliseconds() const override { return now; }
  int64_t now = 1000;
};
} // namespace

// Held down, forward steps at once and then every 200 ms by the clock, until it is let go.
TEST(TTransportBarAnchorTest, AHeldButtonRepeatsEvery200Milliseconds)
{
  TBuiltBar built;
  TTransportBar& bar = built.bar;
  bar.SetDocumentType(1);
  TAnchorDocument document;
  TActiveDocument const active(&document);
  // Markers 10000 frames apart from 10000 to 90000, so the cursor position divided by 10000 is the
  // number of steps made.
  for (frame_t position = 10000; position <= 90000; position += 10000)
    document.Add(position, 0);
  TStepClock clock;
  // Set before the button goes down, because the repeat times are counted from the press. It is
  // taken out again at the end, as the bar outlives this local clock.
  bar.SetRepeatClock(&clock);
  bar.GetCurrentConfig().anchorKind = 16;
  document.SetCursorPosition(0);
  bar._StartForward();
  EXPECT_TRUE(TransportFastMoving(bar));
  struct TCase
  {
    int64_t elapsed;
    // The press makes the first step, and the others fall due at 200, 400, 600 and 800 ms. A late
    // call catches up: at 650 the steps of 400 and 600 are both made. The schedule stays tied to
    // the press, so the next step is due at 800 and not at 850.
    frame_t cursor;
  } const cases[] = {{0, 10000}, {199, 10000}, {200, 20000}, {399, 20000}, {650, 40000}, {800, 50000}};
  for (TCase const& c : cases)
  {
    clock.now = 1000 + c.elapsed;
    bar.RepeatDueSteps();
    EXPECT_EQ(document.GetCursorPosition(), c.cursor) << c.elapsed;
  }
  bar._AfterRewindOrForward();
  EXPECT_FALSE(TransportFastMoving(bar));
  // A full second after the release would be worth five steps, and none may happen.
  clock.now += 1000;
  bar.RepeatDueSteps();
  EXPECT_EQ(document.GetCursorPosition(), 50000);

  // Rewind alike, backwards.
  clock.now = 5000;
  bar._StartRewind();
  clock.now = 5400;
  bar.RepeatDueSteps();
  EXPECT_EQ(document.GetCursorPosition(), 20000);
  bar._AfterRewindOrForward();
  bar.SetRepeatClock(nullptr);
}

TEST(TTransportBarWorkspaceTest, TheExtensionToggleShowsAndHidesBothAreas)
{
  TTransportSettings const saved = GetTransportSettings();
  // Set before the workspace is made, so the bar is built with its extension hidden.
  GetTransportSettings().showTransportExtension = false;
  TMainWorkspace workspace;
  AttachWorkspaceTransport(workspace);
  TTransportBar* bar = FindTransportBar(&workspace);
  ASSERT_NE(bar, nullptr);
  TTransportBarControls const ui(*bar);
  ASSERT_TRUE(ui.m_extension1 && ui.m_extension2);
  // The workspace is never shown, so isVisible would be false either way. isHidden tells whether
  // the area itself was hidden.
  EXPECT_TRUE(ui.m_extension1->isHidden());
  EXPECT_TRUE(ui.m_extension2->isHidden());
  // The window's command, as the menu runs it.
  for (bool shown : {true, false, true})
  {
    EXPECT_TRUE(workspace.GetActionRegistry().ExecuteSlot(&workspace, "_ActToggleTransportExtension"));
    EXPECT_EQ(GetTransportSettings().showTransportExtension, shown);
    EXPECT_EQ(!ui.m_extension1->isHidden(), shown);
    EXPECT_EQ(!ui.m_extension2->isHidden(), shown);
  }
  GetTransportSettings() = saved;
}

// The frame as the window builds it: the buttons carry the program's named icons and their actions'
// help, and the time display its fixed width in its own font.
TEST(TTransportBarWorkspaceTest, TheFrameShowsNamedIconsActionHelpAndAFixedTimeDisplay)
{
  // Registered before the workspace is made, so its actions can be built from these tables.
  RegisterProgramActionSeedTables();
  TTransportSettings const saved = GetTransportSettings();
  TMainWorkspace workspace;
  AttachWorkspaceTransport(workspace);
  TTransportBar* bar = FindTransportBar(&workspace);
  ASSERT_NE(bar, nullptr);
  TTransportBarControls const ui(*bar);

  auto sameImage = [](QIcon const& icon, char const* name)
  {
    QString const file = QStringLiteral(":/icons/%1.png").arg(QLatin1String(name));
    // Icons have no comparison of their own, so their drawn pixels are compared. The file must
    // exist, or two empty images would count as equal.
    return QFile::exists(file) && icon.pixmap(16, 16).toImage() == QIcon(file).pixmap(16, 16).toImage();
  };
  struct
  {
    QToolButton* button;
    char const* icon;
  } const icons[] = {
      {ui.m_rewind, "fast_rewind 16"},
      {ui.m_forward, "fast_forward 16"},
      {ui.m_loop, "loop 16"},
      {ui.m_stop, "stop 16"},
      {ui.m_play, "play 16"},
      {ui.m_record, "record 16"},
      {ui.m_playRange, "play_range 16"},
  };
  for (auto const& c : icons)
    EXPECT_TRUE(sameImage(c.button->icon(), c.icon)) << c.icon;

  struct
  {
    QToolButton* button;
    char const* action;
  } const helped[] = {
      {ui.m_gotoStart, "ActMoveCursorToStart"},
      {ui.m_gotoEnd, "ActMoveCursorToEnd"},
      {ui.m_loop, "ActLoop"},
      {ui.m_record, "ActRecord"},
  };
  for (auto const& c : helped)
  {
    SCOPED_TRACE(c.action);
    auto const* action = qobject_cast<TAction const*>(workspace.GetActionRegistry().GetAction(c.action));
    ASSERT_NE(action, nullptr);
    // The expected tip is the action's text and, if it has a key, the key on a second line.
    QString tip = action->GetGerm().text;
    if (!action->GetKeys().isEmpty())
      tip += QLatin1Char('\n') + action->GetKeys().toString(QKeySequence::NativeText);
    EXPECT_EQ(c.button->toolTip(), tip);
    // No help page is there to open: no link to one.
    EXPECT_FALSE(c.button->whatsThis().contains(QStringLiteral("href=")));
  }
  // Makes sure that at least one tip in the table above really went through the branch with a key.
  EXPECT_TRUE(ui.m_gotoStart->toolTip().contains(QLatin1Char('\n'))) << "the start button shows its key";
  EXPECT_TRUE(ui.m_play->toolTip().startsWith(QStringLiteral("Start Playback from Cursor\n")));
  EXPECT_FALSE(ui.m_play->whatsThis().contains(QStringLiteral("href=")));

  QFont const font = TCommonFontSet::Font(6, 1);
  EXPECT_EQ(ui.m_time->font().toString(), font.toString());
  // The sample text gives the width in the label's own font. Equal minimum and maximum widths fix
  // it, so the bar's layout does not shift as the digits run.
  int const width = QFontMetrics(font).horizontalAdvance(QStringLiteral("00shs00smns00sss000sms"));
  EXPECT_EQ(ui.m_time->minimumWidth(), width);
  EXPECT_EQ(ui.m_time->maximumWidth(), width);
  EXPECT_EQ(ui.m_time->height(), 25);
  EXPECT_EQ(ui.m_time->margin(), 5);
  // Bright text over the background picture; without one the text keeps the colour the bar shows.
  QPalette const palette = ui.m_time->palette();
  // Whether the background picture is there depends on the resources at hand, so the text colour
  // is checked for both situations.
  if (Pixmap(QStringLiteral("Controls/LabelBackground1")).isNull())
  {
    EXPECT_EQ(palette.color(QPalette::WindowText), ui.m_buttons->palette().color(QPalette::WindowText));
  }
  else
  {
    EXPECT_EQ(palette.color(QPalette::Inactive, QPalette::WindowText), palette.color(QPalette::BrightText));
  }
  GetTransportSettings() = saved;
}
