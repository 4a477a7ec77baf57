#include "source/transport/ui/TTransportBar.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "platform/ambrel/TMenu.h"
#include "source/documents/TWave.h"
#include "source/documents/base/TPlayRegion.h"
#include "source/markers/TMarkerSequence.h"
#include "source/transport/PlaybackRequests.h"
#include "source/transport/TransportPlaySettings.h"
#include "source/transport/ui/TAudioEditingTracker.h"
#include "source/workspace/TMainWorkspace.h"
#include "source/workspace/WorkspaceTransport.h"

#include <QAction>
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
  ~TBuiltBar() { GetTransportSettings() = saved; }
  TTransportSettings const saved = GetTransportSettings();
  TTransportBar bar;
};

QStringList VisibleTexts(QMenu* menu)
{
  QStringList texts;
  for (QAction* action : menu->actions())
    if (action->isVisible() && !action->isSeparator() && !action->text().isEmpty())
      texts << action->text();
  return texts;
}
} // namespace

TEST(TTransportBarTest, MenusHoldTheAnchorKindsAndLoopModes)
{
  TBuiltBar built;
  TTransportBar& bar = built.bar;
  struct TEntry
  {
    int value;
    char const* text;
  };
  TEntry const anchors[] = {
      {0, "No Anchor (Free Move)"}, {12, "Time Selection Borders"}, {16, "All Markers"}, {32, "Region Start"},
      {64, "Region End"},           {96, "Region Start/End"},       {128, "Clip Start"}, {256, "Clip End"},
      {384, "Clip Start/End"}};
  for (TEntry const& entry : anchors)
  {
    QAction* action = bar.GetAnchorAction(entry.value);
    ASSERT_NE(action, nullptr) << entry.value;
    EXPECT_EQ(action->text(), QString::fromLatin1(entry.text));
    EXPECT_TRUE(action->isCheckable());
    EXPECT_FALSE(action->whatsThis().isEmpty());
  }
  // The playback markers kind has no menu entry.
  EXPECT_EQ(bar.GetAnchorAction(512), nullptr);
  EXPECT_EQ(bar.GetAnchorMenu()->title(), QStringLiteral("Navigation Anchors"));
  EXPECT_EQ(bar.GetCycleAction()->text(), QStringLiteral("Cycle"));

  TEntry const loops[] = {{0, "Play Continuously"},
                          {2, "Play Twice"},
                          {3, "Play 3 Times"},
                          {4, "Play 4 Times"},
                          {5, "Play 5 Times"}};
  for (TEntry const& entry : loops)
  {
    QAction* action = bar.GetLoopModeAction(entry.value);
    ASSERT_NE(action, nullptr) << entry.value;
    EXPECT_EQ(action->text(), QString::fromLatin1(entry.text));
  }
  EXPECT_EQ(bar.GetLoopModeAction(1), nullptr);
  EXPECT_EQ(bar.GetLoopMenu()->title(), QStringLiteral("Loop Mode"));
  EXPECT_TRUE(bar.GetLoopModeAction(0)->isChecked());
  EXPECT_EQ(bar.property("_zod_StopLayoutPropagation").toBool(), true);
}

TEST(TTransportBarTest, LoopModeChecksExactlyOneActionAndMarksTheIcon)
{
  TBuiltBar built;
  TTransportBar& bar = built.bar;
  for (int count : TTransportBar::kLoopModes)
  {
    bar.SetLoopMode(count);
    EXPECT_EQ(bar.GetCurrentConfig().loopCount, count);
    for (int other : TTransportBar::kLoopModes)
      EXPECT_EQ(bar.GetLoopModeAction(other)->isChecked(), other == count) << count << " " << other;
    EXPECT_EQ(bar.GetUi().m_loop->property("_loopCount").toInt(), count);
  }
  // Choosing from the menu goes through the action's slot.
  bar.GetLoopModeAction(3)->trigger();
  EXPECT_EQ(bar.GetCurrentConfig().loopCount, 3);
}

TEST(TTransportBarTest, AnchorMenuFollowsTheKindAndTheActiveMontage)
{
  TBuiltBar built;
  TTransportBar& bar = built.bar;
  bool montage = false;
  bar.SetActiveMontageQuery([&] { return montage; });

  bar.GetAnchorAction(0)->trigger();
  emit bar.GetAnchorMenu()->aboutToShow();
  EXPECT_FALSE(bar.GetCycleAction()->isEnabled());
  EXPECT_EQ(VisibleTexts(bar.GetAnchorMenu()),
            QStringList({"No Anchor (Free Move)", "Time Selection Borders", "All Markers", "Region Start",
                         "Region End", "Region Start/End", "Cycle"}));

  bar.GetAnchorAction(96)->trigger();
  EXPECT_EQ(bar.GetCurrentConfig().anchorKind, 96);
  EXPECT_TRUE(bar.GetAnchorAction(96)->isChecked());
  montage = true;
  emit bar.GetAnchorMenu()->aboutToShow();
  EXPECT_TRUE(bar.GetCycleAction()->isEnabled());
  EXPECT_FALSE(bar.GetAnchorAction(12)->isVisible());
  EXPECT_TRUE(bar.GetAnchorAction(384)->isVisible());

  // Back to an audio file: the clip anchors go the next time the menu opens, whatever kind is stored.
  bar.SetDocumentType(2);
  bar.GetAnchorAction(128)->trigger();
  bar.SetDocumentType(1);
  montage = false;
  emit bar.GetAnchorMenu()->aboutToShow();
  EXPECT_FALSE(bar.GetAnchorAction(128)->isVisible());
  EXPECT_FALSE(bar.GetAnchorAction(128)->isEnabled());

  bar.GetCycleAction()->setChecked(true);
  bar.GetCycleAction()->trigger();
  EXPECT_FALSE(bar.GetCurrentConfig().wrapAnchors);
  bar.GetCycleAction()->trigger();
  EXPECT_TRUE(bar.GetCurrentConfig().wrapAnchors);
}

TEST(TTransportBarTest, DocumentTypeChoosesConfigurationAndControls)
{
  TBuiltBar built;
  TTransportBar& bar = built.bar;
  Ui_TransportBar& ui = bar.GetUi();
  struct TCase
  {
    int type;
    bool buttons;
    bool clipAnchors;
  };
  for (TCase const& c : {TCase{1, true, false}, TCase{2, true, true}, TCase{4, false, false},
                         TCase{16, false, false}, TCase{0, false, false}})
  {
    bar.SetDocumentType(c.type);
    EXPECT_EQ(ui.m_gotoStart->isEnabled(), c.buttons) << c.type;
    EXPECT_EQ(ui.m_record->isEnabled(), c.buttons) << c.type;
    EXPECT_EQ(ui.m_loop->isEnabled(), c.buttons) << c.type;
    EXPECT_EQ(ui.m_time->isVisibleTo(&bar), c.buttons) << c.type;
    EXPECT_EQ(bar.GetAnchorAction(256)->isEnabled(), c.clipAnchors) << c.type;
  }
  // Each type keeps its own configuration.
  bar.SetDocumentType(0);
  bar.SetLoopMode(4);
  bar.SetDocumentType(1);
  bar.SetLoopMode(2);
  bar.SetDocumentType(0);
  EXPECT_EQ(bar.GetCurrentConfig().loopCount, 4);
  EXPECT_TRUE(bar.GetLoopModeAction(4)->isChecked());
}

TEST(TTransportBarTest, PlayRangeKindAndRegion)
{
  TBuiltBar built;
  TTransportBar& bar = built.bar;
  bar.SetPlayRangeKind(TTransportBar::ERangeMarkedRegion, false);
  EXPECT_EQ(bar.GetCurrentConfig().rangeKind, 0);
  bar.SetPlayRangeKind(TTransportBar::ERangeTimeSelection, true);
  EXPECT_EQ(bar.GetCurrentConfig().rangeKind, 2);

  TPlayRegion region;
  EXPECT_FALSE(bar.GetPlaybackRegion(1, nullptr, region));
  EXPECT_FALSE(bar.GetPlaybackRegion(2, nullptr, region));
  EXPECT_EQ(region.mode, 1);
}

TEST(TTransportBarTest, LoopButtonAndPlayRangeIcon)
{
  TBuiltBar built;
  TTransportBar& bar = built.bar;
  bar.GetUi().m_loop->click();
  EXPECT_TRUE(bar.GetCurrentConfig().loop);
  bar.GetUi().m_loop->click();
  EXPECT_FALSE(bar.GetCurrentConfig().loop);

  QToolButton* range = bar.GetUi().m_playRange;
  range->setProperty("_zod_StopIcon", true);
  bar.ResetPlayRangeIcon();
  EXPECT_FALSE(range->property("_zod_StopIcon").isValid());

  bar.SetBackgroundMode(1);
  EXPECT_TRUE(bar.autoFillBackground());
  EXPECT_EQ(bar.palette().color(QPalette::Inactive, QPalette::Window), bar.palette().color(QPalette::Dark));
  EXPECT_EQ(bar._ToolTipRequest(nullptr, nullptr), QString());
}

TEST(TTransportSettingsTest, PreRollComesFromTheTransportSettings)
{
  TTransportSettings const saved = GetTransportSettings();
  GetTransportSettings() = TTransportSettings();
  double seconds = 0;
  EXPECT_EQ(GetPreRollFrames(48000, &seconds), 144000);
  EXPECT_DOUBLE_EQ(seconds, 3.0);
  EXPECT_EQ(GetPostRollFrames(44100), 132300);
  GetTransportSettings().averagePreRoll = 500;
  EXPECT_EQ(GetPreRollFrames(48000), 24000);
  GetTransportSettings() = saved;
}

TEST(TAudioEditingTrackerTest, ClaimsOnlyTheWorkspaceBarAndGivesUpOnlyItsOwnClaim)
{
  TMainWorkspace workspace;
  auto* bar = new TTransportBar(&workspace);
  bar->BuildUi(&workspace);
  {
    TAudioEditingTracker other(bar, 1, 2, 3);
    EXPECT_EQ(bar->GetCurrentClaim(), nullptr);
  }
  auto first = std::make_unique<TAudioEditingTracker>(&workspace, 1, 2, 3);
  EXPECT_EQ(bar->GetCurrentClaim(), first.get());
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
  for (TCase const& c : {TCase{0, 0, -1}, TCase{1, 10, -1}, TCase{2, 0, 15}, TCase{3, 10, 15}})
  {
    TPlaybackHints hints;
    hints.Copy(source, c.mask);
    EXPECT_EQ(hints.rangeStart, c.start) << c.mask;
    EXPECT_EQ(hints.anchorPosition, c.anchor) << c.mask;
    EXPECT_EQ(hints.finalWord, 9) << c.mask;
  }
}

// A main window that records the commands the bar forwards.
class TCommandWindow : public QWidget
{
  Q_OBJECT

public:
  QStringList calls;

public slots:
  void _ActGlobalPlayStart() { calls << "play"; }
  void _ActGlobalPlayStop() { calls << "stop"; }
  void _GotoStart() { calls << "start"; }
  void _StartRewind() { calls << "rewind"; }
  void _AfterRewindOrForward() { calls << "after"; }
};

TEST(TTransportBarCommandsTest, ButtonsReachTheMainWindow)
{
  TCommandWindow window;
  TTransportBar bar;
  bar.BuildUi(&window);
  bar.SetDocumentType(1);
  Ui_TransportBar& ui = bar.GetUi();
  ui.m_play->click();
  ui.m_stop->click();
  ui.m_gotoStart->click();
  ui.m_rewind->click();
  // Commands the window does not offer are dropped.
  ui.m_gotoEnd->click();
  ui.m_record->click();
  EXPECT_EQ(window.calls, QStringList({"play", "stop", "start", "rewind", "after"}));
}

TEST(TTransportBarRegionTest, SelectionAndMarkedRegionBecomeExplicitRegions)
{
  TBuiltBar built;
  TTransportBar& bar = built.bar;
  TWave document(nullptr);
  document.SetSelectionRaw(100, 199);
  TPlayRegion region;
  EXPECT_FALSE(bar.GetPlaybackRegion(1, &document, region)); // no range kind

  bar.SetPlayRangeKind(TTransportBar::ERangeTimeSelection, true);
  ASSERT_TRUE(bar.GetPlaybackRegion(1, &document, region));
  EXPECT_EQ(region.start, 100);
  EXPECT_EQ(region.end, 200);
  EXPECT_EQ(region.fromTransportRange, 1);
  EXPECT_EQ(region.subMode, 0);

  // Looping: sub-mode 8 and the repetitions after the first pass.
  struct TCase
  {
    int count;
    int32_t loops;
  };
  bar.GetUi().m_loop->click();
  for (TCase const& c : {TCase{0, TPlayRegion::kEndlessLoops}, TCase{2, 1}, TCase{5, 4}})
  {
    bar.SetLoopMode(c.count);
    ASSERT_TRUE(bar.GetPlaybackRegion(1, &document, region));
    EXPECT_EQ(region.subMode, 8);
    EXPECT_EQ(region.loopCount, c.loops) << c.count;
  }
  bar.GetUi().m_loop->click();

  bar.SetPlayRangeKind(TTransportBar::ERangeMarkedRegion, true);
  InsertSorted(*document.GetMarkers(), new TMarker(1000, QString(), QString(), 11, 0, 0));
  InsertSorted(*document.GetMarkers(), new TMarker(3000, QString(), QString(), 12, 0, 0));
  document.GetMarkers()->UpdateRegions();
  EXPECT_FALSE(bar.GetPlaybackRegion(1, &document, region)); // nothing clicked
  bar.SetClickedMarker(&document, 12, 3000);
  ASSERT_TRUE(bar.GetPlaybackRegion(1, &document, region));
  EXPECT_EQ(region.start, 1000);
  EXPECT_EQ(region.end, 3001);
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
  markers->trigger();
  EXPECT_EQ(bar->GetCurrentConfig().rangeKind, TTransportBar::ERangeMarkedRegion);
  EXPECT_TRUE(markers->isChecked());
  EXPECT_FALSE(selection->isChecked());
  selection->trigger();
  EXPECT_EQ(bar->GetCurrentConfig().rangeKind, TTransportBar::ERangeTimeSelection);
  EXPECT_FALSE(markers->isChecked());
  selection->trigger();
  EXPECT_EQ(bar->GetCurrentConfig().rangeKind, 0);
  EXPECT_FALSE(selection->isChecked());
  ASSERT_NE(bar->GetUi().m_playRange->menu(), nullptr);
  EXPECT_EQ(bar->GetUi().m_playRange->menu()->actions().size(), 3);
  GetTransportSettings() = saved;
}

#include "TTransportBarTest.moc"

TEST(TTransportBarTest, PlaySettingsFollowTheBarsCurrentConfigurationWhileItLives)
{
  EXPECT_EQ(nullptr, GetTransportPlaySettings());
  {
    TBuiltBar built;
    TTransportBar& bar = built.bar;
    bar.SetDocumentType(1);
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
    EXPECT_TRUE(settings->returnToStartOther);
    // Another document type: its own configuration, read on any thread.
    bar.SetDocumentType(0);
    bool loop = true;
    std::thread([&loop] { loop = GetTransportPlaySettings()->loop; }).join();
    EXPECT_FALSE(loop);
  }
  EXPECT_EQ(nullptr, GetTransportPlaySettings());
}
