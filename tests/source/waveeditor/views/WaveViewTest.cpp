// The audio file editor window on sox-made files at 1000 x 600, offscreen: first zoom, wheels and
// mouse wheel (anchored at the mouse or the cursor), scroll bars, linked panes, ranges, status texts,
// view messages and the memento of a reopened window. Asserts on ranges and metrics, not on pixels.
#include "source/waveeditor/views/TWaveView.h"

#include "../support/SoxWave.h"
#include "core/files/TAutoSetting.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/text/LevelFormatting.h"
#include "platform/ambrel/ActionSeeds.h"
#include "platform/ambrel/ModernStyle.h"
#include "platform/ambrel/ModernStyleColors.h"
#include "platform/ambrel/QtThumbWheel.h"
#include "platform/ambrel/TDocMimeData.h"
#include "platform/ambrel/TDockSite.h"
#include "platform/ambrel/TFileTabGroup.h"
#include "platform/ambrel/TProject.h"
#include "platform/ambrel/TSplitter.h"
#include "platform/ambrel/TStatusBarLabel.h"
#include "platform/ambrel/TTabGroupBar.h"
#include "source/audiofile/PeakFiles.h"
#include "source/devices/TAudioStreamingConfig.h"
#include "source/documents/AudioEditorPane.h"
#include "source/documents/TTimeRulerFormat.h"
#include "source/documents/TWaveMemento.h"
#include "source/documents/WaveFactories.h"
#include "source/documents/WavePlayRequests.h"
#include "source/documents/WaveUndo.h"
#include "source/documents/base/WaveDocumentOptions.h"
#include "source/preferences/TWavePref.h"
#include "source/transport/ui/TAudioEditingTracker.h"
#include "source/waveeditor/Drops.h"
#include "source/waveeditor/TWaveStyle.h"
#include "source/waveeditor/TZoomFactor.h"
#include "source/waveeditor/WaveWindowMemento.h"
#include "source/waveeditor/WaveformColumns.h"
#include "source/waveeditor/views/TLevelRuler.h"
#include "source/waveeditor/views/TOp_ApplyWaveControlSnapshot.h"
#include "source/waveeditor/views/TWaveControl.h"
#include "source/waveeditor/views/TWaveScene.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "source/waveeditor/views/WaveEditorFunctions.h"
#include "source/workspace/ActionSeedTables.h"
#include "source/workspace/WorkspaceApplication.h"
#include "support/IconLook.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QPaintEvent>
#include <QProgressBar>
#include <QRegion>
#include <QScreen>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace
{
class WaveViewTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    s_folder = new QTemporaryDir;
    auto make = [](QString const& name, QStringList const& format, QStringList const& effect)
    {
      QString const path = s_folder->filePath(name);
      EXPECT_TRUE(
          RunTool("sox", QStringList{"-D", "-n"} + format + QStringList{path, "synth"} + effect).Ok());
      return path;
    };
    s_stereo = make("stereo.wav", {"-r", "44100", "-b", "16", "-c", "2"}, {"2", "sine", "441"});
    s_mono = make("mono.wav", {"-r", "44100", "-b", "16", "-c", "1"}, {"60", "sine", "441"});
    s_half = make("half.wav", {"-r", "44100", "-b", "16", "-c", "1"}, {"2", "sine", "441", "vol", "0.5"});
    CreateWaveColumnSpares();
  }
  static void TearDownTestSuite()
  {
    ReleaseWaveColumnSpares();
    EndPeakFileSystem();
    delete s_folder;
  }
  void TearDown() override
  {
    view.reset();
    document.reset();
    DeleteCondemnedAudioFiles();
  }

  // A shown window on the file, its panes past their first layout.
  // With a document memento the file opens as the program opens it: through the audio file factory.
  void Open(QString const& path, TWaveViewMemento const* memento = nullptr,
            QSharedPointer<TDocMemento> const& docMemento = {})
  {
    if (docMemento)
    {
      TWaveFactory factory;
      document.reset(static_cast<TWave*>(factory.CreateFromFile(nullptr, TFileName(path), docMemento, false,
                                                                0, false, nullptr, nullptr, true)));
    }
    else
      document = OpenDocument(path);
    ASSERT_TRUE(document);
    // Peaks built before the window paints, so no build runs behind the test.
    ASSERT_EQ(
        document->GetAudioFile(0)->LoadOrBuildPeaks(nullptr, 1, 0, nullptr, nullptr, false, false, nullptr),
        1);
    view = std::make_unique<TWaveView>(document.get(), nullptr, memento);
    view->resize(1000, 600);
    view->show();
    for (int i = 0; i < 200 && !(Main()->IsInitialised() && Overview()->IsInitialised()); ++i)
      QApplication::processEvents();
    ASSERT_TRUE(Main()->IsInitialised());
    QApplication::processEvents();
  }

  TWaveControl* Main() const { return view->GetMainControl(); }
  TWaveControl* Overview() const { return view->GetOverviewControl(); }
  TWaveScene* Scene(TWaveControl* pane) const { return pane->GetScene(); }
  frame_t First(TWaveControl* pane) const { return Scene(pane)->GetFirstVisibleFrame(); }
  frame_t Last(TWaveControl* pane) const { return Scene(pane)->GetLastVisibleFrame(); }
  // The pane's scroll bars and zoom wheels, by the names the pane gives them.
  static TScrollBar* HorzBar(TWaveControl* pane) { return pane->findChild<TScrollBar*>("m_horzScrollBar"); }
  static TScrollBar* VertBar(TWaveControl* pane) { return pane->findChild<TScrollBar*>("m_vertScrollBar"); }
  static QtThumbWheel* HorzWheel(TWaveControl* pane) { return pane->findChild<QtThumbWheel*>("m_horzZoom"); }

  // A wheel turn over the surface at x; the surface passes wheel events on to its pane (Qt does so
  // only for spontaneous events, so the test hands it to the pane as the surface's parent gets it).
  void Wheel(TWaveControl* pane, int x, int delta, Qt::KeyboardModifiers modifiers)
  {
    TWaveScene* const scene = Scene(pane);
    QPoint const inScene(x, scene->height() / 2);
    QPointF const local(scene->mapTo(pane, inScene));
    QWheelEvent event(local, scene->mapToGlobal(inScene), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(pane, &event);
  }

  std::unique_ptr<TWave> document;
  std::unique_ptr<TWaveView> view;
  static QTemporaryDir* s_folder;
  static QString s_stereo;
  static QString s_mono;
  static QString s_half;
};

QTemporaryDir* WaveViewTest::s_folder = nullptr;
QString WaveViewTest::s_stereo;
QString WaveViewTest::s_mono;
QString WaveViewTest::s_half;
} // namespace

TEST_F(WaveViewTest, FirstLayoutShowsTheWholeShortFileAndTheFirstSecondsOfALongOne)
{
  Open(s_stereo);
  frame_t const length = document->GetLength();
  ASSERT_EQ(length, 88200);
  int const width = Main()->SceneWidth();
  ASSERT_GT(width, 500);
  for (TWaveControl* pane : {Main(), Overview()})
  {
    EXPECT_EQ(First(pane), 0);
    // The length and a twentieth fill the width.
    TZoomFactor fit;
    fit.SetToFit(length + length / 20, pane->SceneWidth());
    EXPECT_EQ(Scene(pane)->GetZoom().m_factor, fit.m_factor);
    EXPECT_EQ(Last(pane), Scene(pane)->GetZoom().PixelsToFramesCeil(pane->SceneWidth()) - 1);
  }
  view.reset();

  Open(s_mono);
  EXPECT_EQ(First(Main()), 0);
  TZoomFactor tenSeconds;
  tenSeconds.SetToFit(441000, Main()->SceneWidth());
  EXPECT_EQ(Scene(Main())->GetZoom().m_factor, tenSeconds.m_factor);
  // The overview shows the whole file.
  EXPECT_GE(Last(Overview()), document->GetLength() - 1);
  // Status bar: the zoom text, the length without selection.
  EXPECT_EQ(view->findChild<TStatusBarLabel*>(QStringLiteral("m_zoomLabel"))->text(),
            Scene(Main())->GetZoom().ToString());
  EXPECT_TRUE(test_support::ShowsIcon(view->findChild<TStatusBarLabel*>(QStringLiteral("m_selectionLabel")),
                                      QStringLiteral("horizontal_ruler 12")));
  document->SelectRange(1000, 44099, 1, false, true);
  EXPECT_TRUE(test_support::ShowsIcon(view->findChild<TStatusBarLabel*>(QStringLiteral("m_selectionLabel")),
                                      QStringLiteral("wave_selection 12")));
  EXPECT_EQ(view->findChild<TStatusBarLabel*>(QStringLiteral("m_selectionLabel"))->text(),
            Scene(Main())->GetRulerFormat().LengthToString(43100));
}

// A file opened as the program opens it (the factory's default memento) has no selection: the label
// shows the ruler icon and the file's length. A memento stored with a real selection brings it back.
TEST_F(WaveViewTest, AFileOpensWithoutSelectionAndAStoredSelectionComesBack)
{
  Open(s_stereo, nullptr, TWaveFactory().CreateDefaultDocMemento());
  TStatusBarLabel* label = view->findChild<TStatusBarLabel*>(QStringLiteral("m_selectionLabel"));
  EXPECT_EQ(document->GetSelection(), std::make_pair(frame_t(-1), frame_t(-2)));
  EXPECT_TRUE(test_support::ShowsIcon(label, QStringLiteral("horizontal_ruler 12")));
  EXPECT_EQ(label->text(), Scene(Main())->GetRulerFormat().LengthToString(88200));
  document->SelectRange(100, 44199, 3, false, true);
  EXPECT_TRUE(test_support::ShowsIcon(label, QStringLiteral("wave_selection 12")));
  EXPECT_EQ(label->text(), Scene(Main())->GetRulerFormat().LengthToString(44100));

  // The memento as the settings keep it, read back into a default one.
  TTaggedOutputStream out(ETaggedMode, "T", EAutoDeleteItems);
  document->GrabMemento()->WriteState(out, 0, "doc", 0);
  QByteArray const bytes = out.GetAsByteArray();
  TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  QSharedPointer<TWaveMemento> const stored(new TWaveMemento);
  ASSERT_TRUE(stored->RestoreState(in, 0, "doc", 0));
  view.reset();
  document.reset();
  DeleteCondemnedAudioFiles();

  Open(s_stereo, nullptr, stored);
  label = view->findChild<TStatusBarLabel*>(QStringLiteral("m_selectionLabel"));
  EXPECT_EQ(document->GetSelection(), std::make_pair(frame_t(100), frame_t(44199)));
  EXPECT_TRUE(test_support::ShowsIcon(label, QStringLiteral("wave_selection 12")));
  EXPECT_EQ(label->text(), Scene(Main())->GetRulerFormat().LengthToString(44100));
}

TEST_F(WaveViewTest, ControlWheelZoomsAtTheMouseAndPlainWheelScrolls)
{
  Open(s_mono);
  TWaveScene* const scene = Scene(Main());
  int const x = 300;
  frame_t const under = scene->PixelToFrame(x);
  double const before = scene->GetZoom().m_factor;
  Wheel(Main(), x, 120, Qt::ControlModifier);
  double const after = scene->GetZoom().m_factor;
  EXPECT_LT(after, before);
  // The audio under the mouse stays under it (within the frames of one pixel).
  EXPECT_NEAR(double(scene->PixelToFrame(x)), double(under), std::max(1.0, after));
  // Zooming out again.
  Wheel(Main(), x, -120, Qt::ControlModifier);
  EXPECT_GT(scene->GetZoom().m_factor, after);

  // A notch (120) is four steps of the filter (threshold 30); a scroll step is a sixtieth of the
  // width, towards the end for a turn towards the user.
  frame_t const first = First(Main());
  int64_t const pixel = scene->FirstVisiblePixel();
  Wheel(Main(), x, -120, Qt::NoModifier);
  EXPECT_EQ(scene->FirstVisiblePixel(), pixel + 4 * (Main()->SceneWidth() / 60));
  EXPECT_GT(First(Main()), first);
  EXPECT_EQ(HorzBar(Main())->GetPosition(), scene->FirstVisiblePixel());
  // Small deltas add up to a step (threshold 30).
  int64_t const before2 = scene->FirstVisiblePixel();
  Wheel(Main(), x, 20, Qt::NoModifier);
  EXPECT_EQ(scene->FirstVisiblePixel(), before2);
  Wheel(Main(), x, 20, Qt::NoModifier);
  EXPECT_EQ(scene->FirstVisiblePixel(), before2 - Main()->SceneWidth() / 60);

  // Shift alone zooms vertically.
  Wheel(Main(), x, 120, Qt::ShiftModifier);
  EXPECT_GT(scene->GetVerticalZoom(), 1.0);
}

TEST_F(WaveViewTest, ControlShiftWheelKeepsTheVisibleCursorsColumnAndCentresAnOffScreenOne)
{
  Open(s_mono);
  TWaveScene* const scene = Scene(Main());
  document->SetCursor(100000, BUserIntent);
  int const column = scene->FrameToPixel(100000, 1);
  Wheel(Main(), 700, 120, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_NEAR(scene->FrameToPixel(100000, 1), column, 1);
  document->SetCursor(2000000, BUserIntent);
  Wheel(Main(), 700, 120, Qt::ControlModifier | Qt::ShiftModifier);
  frame_t const middle = (First(Main()) + Last(Main())) / 2;
  EXPECT_NEAR(double(middle), 2000000.0, double(Last(Main()) - First(Main())) / 50 + 2);
}

TEST_F(WaveViewTest, LinkedPanesFollowEachOtherWithoutEcho)
{
  Open(s_mono);
  view->SetSyncViews(true, Overview());
  // The main pane takes the overview's range and zoom at once.
  EXPECT_EQ(First(Main()), First(Overview()));
  EXPECT_EQ(Last(Main()), Last(Overview()));
  EXPECT_EQ(Scene(Main())->GetZoom(), Scene(Overview())->GetZoom());
  Main()->ShowRange({441000, 882000}, 0, false, false);
  EXPECT_EQ(First(Overview()), First(Main()));
  EXPECT_EQ(Last(Overview()), Last(Main()));
  Wheel(Overview(), 100, -120, Qt::NoModifier);
  EXPECT_EQ(First(Main()), First(Overview()));
  view->SetSyncViews(false, nullptr);
  frame_t const overviewFirst = First(Overview());
  Main()->ShowRange({0, 44100}, 0, false, false);
  EXPECT_EQ(First(Overview()), overviewFirst);
}

TEST_F(WaveViewTest, RangesFramesAndEdgesOfThePane)
{
  Open(s_mono);
  TWaveControl* const pane = Main();
  int const width = pane->SceneWidth();
  // One frame: at least (width + 31) / 32 frames, centred on it.
  pane->ShowRange({500000, 500000}, 0, false, false);
  frame_t const m = (width + 31) / 32;
  frame_t const h = (m - 0) / 2;
  EXPECT_EQ(First(pane), 500000 - h);
  TZoomFactor fit;
  fit.SetToFit(2 * h + 1, width);
  EXPECT_EQ(Scene(pane)->GetZoom().m_factor, fit.m_factor);
  // A range before the start keeps its length from 0.
  pane->ShowRange({-10, 9990}, 0, false, false);
  EXPECT_EQ(First(pane), 0);
  // A frame 10 pixels from the right edge goes to column width - 20.
  pane->ShowRange({0, 441000}, 0, false, false);
  frame_t const nearRight = Scene(pane)->PixelToFrame(width - 10);
  EXPECT_TRUE(pane->EnsureFrameVisible(nearRight, 1));
  EXPECT_EQ(Scene(pane)->FrameToPixelEnd(nearRight, 0), width - 20);
  // Near the left edge at the start of the file counts as visible.
  pane->SetFirstVisibleFrame(0, false);
  EXPECT_FALSE(pane->EnsureFrameVisible(Scene(pane)->PixelToFrame(10), 0));
  // Past the end the range moves back to end at the last frame.
  frame_t const end = document->GetLengthWithMargin();
  pane->SetVisibleRange({end + 5000, end + 6000}, width, false);
  EXPECT_EQ(First(pane), end - 1 - 1000);
  EXPECT_GE(Last(pane), end - 1);
}

TEST_F(WaveViewTest, VerticalScrollBarFollowsTheZoomAndResets)
{
  Open(s_stereo);
  TWaveControl* const pane = Main();
  TScrollBar* const bar = VertBar(pane);
  ASSERT_TRUE(bar);
  pane->UpdateVertScrollBar(nullptr, 2.0);
  EXPECT_EQ(bar->GetMetrics().extent, 400);
  EXPECT_EQ(bar->GetMetrics().page, 100);
  EXPECT_EQ(bar->GetPosition(), 150);
  struct TCase
  {
    int64_t position;
    int64_t expected;
  };
  for (TCase const c : {TCase{200, 466}, TCase{151, 350}})
  {
    pane->UpdateVertScrollBar(nullptr, 2.0);
    bar->SetMetrics(c.position, 400, 100, 1);
    pane->UpdateVertScrollBar(nullptr, 4.0);
    EXPECT_EQ(bar->GetMetrics().extent, 800);
    EXPECT_EQ(bar->GetPosition(), c.expected);
  }
  pane->GetVertZoom()->setValue(20);
  EXPECT_GT(Scene(pane)->GetVerticalZoom(), 1.0);
  pane->_ResetVerticalZoom();
  EXPECT_EQ(Scene(pane)->GetVerticalZoom(), 1.0);
  EXPECT_EQ(pane->GetVertZoom()->value(), 0);
  EXPECT_EQ(bar->GetMetrics().extent, 200);
  EXPECT_EQ(bar->GetMetrics().page, 100);
  EXPECT_EQ(bar->GetPosition(), 50);
  EXPECT_TRUE(Scene(pane)->IsVerticalZoomReset());
}

TEST_F(WaveViewTest, ZoomWheelEndsAndTheResizedScrollBarHandle)
{
  Open(s_mono);
  TWaveControl* const pane = Main();
  QtThumbWheel* const wheel = HorzWheel(pane);
  ASSERT_TRUE(wheel);
  wheel->setValue(wheel->maximum());
  EXPECT_EQ(Scene(pane)->GetZoom().m_factor, 1.0 / 32);
  wheel->setValue(0);
  double const fit = double(document->GetLengthWithMargin()) / pane->SceneWidth();
  EXPECT_LE(Scene(pane)->GetZoom().m_factor, fit);
  EXPECT_GT(Scene(pane)->GetZoom().m_factor, fit * 0.9);
  // The handle's end dragged to a quarter of the length keeps the first frame.
  pane->ShowRange({1000, 100000}, 0, false, false);
  frame_t const first = First(pane);
  pane->_GuiOnResizedRange(EAbsoluteStart, 0.25);
  EXPECT_EQ(First(pane), first);
  frame_t const quarter = document->GetLengthWithMargin() / 4;
  EXPECT_NEAR(double(Last(pane) - First(pane) + 1), double(quarter), double(quarter) / 100);
}

TEST_F(WaveViewTest, PlaybackMessagesMoveAndRemoveTheLine)
{
  Open(s_mono);
  int const before = g_waveDocumentOptions.scrollOnPlay;
  g_waveDocumentOptions.scrollOnPlay = 1;
  view->OnViewMessage(1005, 22050, -1);
  EXPECT_EQ(Scene(Main())->GetPlaybackLine(1).frame, 22050);
  EXPECT_EQ(Scene(Main())->GetPlaybackLine(1).pixel, Scene(Main())->FrameToPixel(22050, 0));
  // Beyond the page (ScrollOnPlay 1): the view pages to the frame.
  view->OnViewMessage(1005, 600000, -1);
  EXPECT_EQ(First(Main()), 600000);
  view->OnViewMessage(1006, 0, 0);
  EXPECT_EQ(Scene(Main())->GetPlaybackLine(1).frame, -1);
  EXPECT_EQ(Scene(Overview())->GetPlaybackLine(1).frame, -1);
  g_waveDocumentOptions.scrollOnPlay = before;
}

TEST_F(WaveViewTest, TheEditorOfAnObjectIsWhatTheCrossCastFinds)
{
  Open(s_mono);
  QObject plain;
  QWidget widget;
  for (QObject* object :
       std::initializer_list<QObject*>{view.get(), Main(), Scene(Main()), &plain, &widget, nullptr})
    EXPECT_EQ(AsEditorPane(object), dynamic_cast<IAudioEditorPane*>(object));
  EXPECT_EQ(GetFirstEditorPane(document.get()), static_cast<IAudioEditorPane*>(view.get()));
  TTimeRulerFormat format;
  ASSERT_TRUE(document->GetViewTimeRulerFormat(format));
  EXPECT_EQ(format, Scene(Main())->GetRulerFormat());
}

TEST_F(WaveViewTest, AReopenedWindowRestoresItsView)
{
  Open(s_mono);
  Main()->ShowRange({441000, 661500}, 0, false, false);
  Main()->GetVertZoom()->setValue(15);
  view->SetSyncViews(false, nullptr);
  std::unique_ptr<TWaveViewMemento> const memento = view->GetMemento();
  frame_t const first = First(Main());
  frame_t const last = Last(Main());
  double const zoom = Scene(Main())->GetVerticalZoom();
  view.reset();
  view = std::make_unique<TWaveView>(document.get(), nullptr, memento.get());
  view->resize(1000, 600);
  view->show();
  for (int i = 0; i < 200 && !Main()->IsInitialised(); ++i)
    QApplication::processEvents();
  EXPECT_EQ(First(Main()), first);
  EXPECT_NEAR(double(Last(Main())), double(last), double(last - first) / 100);
  EXPECT_EQ(Scene(Main())->GetVerticalZoom(), zoom);

  // A memento of a range beyond a file that shrank shows the file's end.
  TWaveViewMemento stale;
  stale.m_mainMemento.first = document->GetLength() * 3;
  stale.m_mainMemento.last = document->GetLength() * 3 + 44100;
  view.reset();
  view = std::make_unique<TWaveView>(document.get(), nullptr, &stale);
  EXPECT_LE(Last(Main()), document->GetLengthWithMargin() - 1);
  EXPECT_GE(First(Main()), 0);
}

TEST_F(WaveViewTest, AnHourFullyZoomedInScrollsToItsLastFrame)
{
  QString const path = s_folder->filePath("hour.wav");
  // An hour of whole 50-frame periods: one synthesised second repeated, far quicker than synthesising
  // the hour.
  ASSERT_TRUE(RunTool("sox", {"-D", "-n", "-r", "22050", "-b", "8", "-c", "1", path, "synth", "1", "sine",
                              "441", "repeat", "3599"})
                  .Ok());
  Open(path);
  ASSERT_EQ(document->GetLength(), frame_t(3600) * 22050);
  TWaveControl* const pane = Main();
  HorzWheel(pane)->setValue(HorzWheel(pane)->maximum());
  EXPECT_EQ(Scene(pane)->GetZoom().m_pixelsPerFrame, 32);
  TScrollBar* const bar = HorzBar(pane);
  ASSERT_TRUE(bar);
  // More pixels than an int holds.
  EXPECT_GT(bar->GetMetrics().extent, int64_t(INT32_MAX));
  bar->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_GE(Last(pane), document->GetLength() - 1);
  EXPECT_EQ(bar->GetPosition(), bar->GetMaximumPosition());
}

namespace
{
// A history clock the test moves by hand.
class TManualClock : public TOperationClock
{
public:
  int64_t GetMilliseconds() const override { return now; }
  int64_t GetWallClockMilliseconds() const override { return now; }
  int64_t now = 1000000;
};

struct TViewState
{
  frame_t first;
  frame_t last;
  frame_t cursor;
  std::pair<frame_t, frame_t> selection;
  bool operator==(TViewState const& o) const
  {
    return first == o.first && last == o.last && cursor == o.cursor && selection == o.selection;
  }
};
} // namespace

class WaveViewHistoryTest : public WaveViewTest
{
protected:
  void SetUp() override
  {
    Open(s_mono);
    Main()->SetClock(&clock);
    Main()->CleanupHistory(false);
  }
  void TearDown() override
  {
    if (view)
      Main()->SetClock(nullptr);
    WaveViewTest::TearDown();
  }
  TViewState State() const
  {
    return {First(Main()), Last(Main()), document->GetCursorPosition(), document->GetSelection()};
  }
  TManualClock clock;
};

TEST_F(WaveViewHistoryTest, WheelStepsCloseInTimeMergeAndUndoRedoIsExact)
{
  struct TCase
  {
    int64_t gapMs;
    int steps;
  };
  for (TCase const c : {TCase{100, 1}, TCase{600, 3}})
  {
    SCOPED_TRACE(c.gapMs);
    Main()->ShowRange({0, 441000}, 0, false, false);
    Main()->CleanupHistory(false);
    TViewState const before = State();
    for (int i = 0; i < 3; ++i)
    {
      clock.now += c.gapMs;
      Wheel(Main(), 400, 120, Qt::ControlModifier);
    }
    TViewState const after = State();
    ASSERT_FALSE(after == before);
    EXPECT_EQ(Main()->GetNumUndoableOperations(), c.steps);
    EXPECT_EQ(Main()->GetUndoDescription(0), QStringLiteral("Apply Snapshot"));
    for (int i = 0; i < c.steps; ++i)
      ASSERT_TRUE(Main()->UndoOperation());
    EXPECT_TRUE(State() == before);
    for (int i = 0; i < c.steps; ++i)
      ASSERT_TRUE(Main()->RedoOperation());
    EXPECT_TRUE(State() == after);
  }
}

TEST_F(WaveViewHistoryTest, AStepThatChangesNothingRecordsNothing)
{
  QSignalSpy events(Main(), &TWaveControl::SignalNavigationEvent);
  {
    TWaveControlUpdateLock const lock(*Main());
    Main()->ShowRange({First(Main()), Last(Main())}, 0, false, false);
  }
  EXPECT_EQ(Main()->GetNumUndoableOperations(), 0);
  EXPECT_EQ(events.count(), 0);
  // Nested steps make one.
  {
    TWaveControlUpdateLock const outer(*Main());
    Main()->ShowRange({44100, 88200}, 0, false, false);
    Main()->SetFirstVisibleFrame(100000, true);
  }
  EXPECT_EQ(Main()->GetNumUndoableOperations(), 1);
  EXPECT_EQ(events.count(), 1);
}

TEST_F(WaveViewHistoryTest, ACursorMoveIntoAnEmptyHistoryUndoesToTheInitialView)
{
  frame_t const cursor = document->GetCursorPosition();
  frame_t const first = First(Main());
  document->SetCursor(300000, BUserIntent);
  ASSERT_EQ(Main()->GetNumUndoableOperations(), 1);
  ASSERT_TRUE(Main()->UndoOperation());
  EXPECT_EQ(document->GetCursorPosition(), cursor);
  EXPECT_EQ(First(Main()), first);
  ASSERT_TRUE(Main()->RedoOperation());
  EXPECT_EQ(document->GetCursorPosition(), 300000);
}

TEST_F(WaveViewHistoryTest, UndoingAnEditPutsBackTheViewOfTheStep)
{
  bool const before = g_waveDocumentOptions.undoRedoWithSnapshot;
  g_waveDocumentOptions.undoRedoWithSnapshot = true;
  Main()->ShowRange({441000, 882000}, 0, false, false);
  document->SetCursor(500000, BUserIntent);
  TViewState const atEdit = State();
  {
    TWaveUndoTransaction transaction(*document, kUndoAudio, "Cut");
    for (TVirtualWave& channel : document->GetChannels())
      channel.RemoveRange(0, 99);
    ASSERT_TRUE(transaction.Commit());
  }
  Main()->ShowRange({0, 44100}, 0, false, false);
  document->SetCursor(10, BUserIntent);
  ASSERT_TRUE(document->UndoCurrentState());
  // The new length puts the range on the pixel grid: within the frames of one pixel.
  EXPECT_NEAR(double(First(Main())), double(atEdit.first), double(Scene(Main())->GetZoom().m_framesPerPixel));
  EXPECT_EQ(document->GetCursorPosition(), atEdit.cursor);
  g_waveDocumentOptions.undoRedoWithSnapshot = before;
}

TEST_F(WaveViewTest, EditorFunctionsFindTheFirstWindowsMainPane)
{
  EXPECT_EQ(GetMainWaveControl(nullptr), nullptr);
  EXPECT_EQ(GetMidSideMode(nullptr), 0);
  EXPECT_EQ(GetActiveMidSideMode(), 0);
  Open(s_stereo);
  EXPECT_EQ(GetMainWaveControl(document.get()), Main());
  EXPECT_EQ(GetMidSideMode(document.get()), 0);
  // The signaler relays the active window's main surface.
  ASSERT_TRUE(g_waveSignaler.ActivateView(view.get()));
  QSignalSpy ranges(&g_waveSignaler, &TWaveSignaler::SignalNewVisibleRange);
  Main()->ShowRange({1000, 20000}, 0, false, false);
  EXPECT_GE(ranges.count(), 1);
  g_waveSignaler.ActivateView(nullptr);
}

TEST_F(WaveViewTest, RemoteStepsStopAtTheEndsAndTheVerticalFitTakesThePeak)
{
  Open(s_mono);
  TWaveControl* const pane = Main();
  TScrollBar* const bar = HorzBar(pane);
  ASSERT_TRUE(bar);
  ASSERT_EQ(bar->GetPosition(), 0);
  pane->ScrollBySteps(2, -1);
  EXPECT_EQ(bar->GetPosition(), 0);
  EXPECT_EQ(First(pane), 0);
  pane->ScrollBySteps(2, 1);
  EXPECT_EQ(bar->GetPosition(), bar->GetMetrics().page);
  for (int i = 0; i < 10; ++i)
    pane->ScrollBySteps(2, 1);
  EXPECT_EQ(bar->GetPosition(), bar->GetMetrics().extent - bar->GetMetrics().page);
  pane->ScrollBySteps(1, -1);
  EXPECT_EQ(bar->GetPosition(),
            bar->GetMetrics().extent - bar->GetMetrics().page - 2 * bar->GetMetrics().step);

  // Vertical zoom steps stay within 1 and 1048576.
  pane->ZoomVerticallyBySteps(2, -50);
  EXPECT_EQ(Scene(pane)->GetVerticalZoom(), 1.0);
  pane->ZoomVerticallyBySteps(2, 500);
  EXPECT_LE(Scene(pane)->GetVerticalZoom(), 1048576.0);
  EXPECT_GT(Scene(pane)->GetVerticalZoom(), 1000.0);

  // Markers: within the file; a generic marker never snaps.
  EXPECT_EQ(pane->SnapMarkerPosition(0, -5), 0);
  EXPECT_EQ(pane->SnapMarkerPosition(0, document->GetLength() + 100), document->GetLength());
  EXPECT_EQ(pane->SnapMarkerPosition(0, 1234), 1234);
  view.reset();

  // Half scale: 0.98 / 0.5, then the wheel's nearest index.
  Open(s_half);
  Main()->OptimizeVerticalZoom();
  // The vertical zoom wheel's steps: 1 to 1048576, five a doubling.
  TLogMap map;
  map.Reset(1, 1048576, 5);
  EXPECT_EQ(Scene(Main())->GetVerticalZoom(), map.IndexToValue(map.ValueToIndex(1.96, false), false));
  EXPECT_NEAR(Scene(Main())->GetVerticalZoom(), 1.96, 0.2);
}

TEST_F(WaveViewTest, DraggingOnTheLevelRulerZoomsVerticallyAndADoubleClickFitsOrResets)
{
  Open(s_half);
  TLevelRuler* const ruler = Main()->GetLevelRuler();
  ASSERT_TRUE(ruler->isVisible());
  // The default style's ruler font is font 0.
  EXPECT_EQ(ruler->width(), 30);
  QtThumbWheel* const wheel = Main()->GetVertZoom();
  int const before = wheel->value();
  auto send = [ruler](QEvent::Type type, int x, int y, Qt::MouseButtons buttons)
  {
    QMouseEvent event(type, QPointF(x, y), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(ruler, &event);
  };
  send(QEvent::MouseButtonPress, 10, 100, Qt::LeftButton);
  send(QEvent::MouseMove, 30, 100, Qt::LeftButton);
  EXPECT_EQ(wheel->value(), before + 10);
  send(QEvent::MouseMove, 30, 10, Qt::LeftButton);
  EXPECT_EQ(wheel->value(), before + 10);
  send(QEvent::MouseButtonRelease, 30, 10, Qt::NoButton);
  // The drag was one navigation step.
  EXPECT_EQ(Main()->GetNumUndoableOperations(), 1);
  // Double click at zoom 1 fits to the peak; again, it resets.
  Main()->_ResetVerticalZoom();
  send(QEvent::MouseButtonPress, 10, 100, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, 10, 100, Qt::NoButton);
  send(QEvent::MouseButtonDblClick, 10, 100, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, 10, 100, Qt::NoButton);
  EXPECT_NEAR(Scene(Main())->GetVerticalZoom(), 1.96, 0.2);
  send(QEvent::MouseButtonPress, 10, 100, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, 10, 100, Qt::NoButton);
  send(QEvent::MouseButtonDblClick, 10, 100, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, 10, 100, Qt::NoButton);
  EXPECT_EQ(Scene(Main())->GetVerticalZoom(), 1.0);
  // It paints a scale without failing.
  QImage image(ruler->size(), QImage::Format_ARGB32_Premultiplied);
  ruler->render(&image);
}

TEST_F(WaveViewTest, TheCursorBlinksAndTheMasterSectionButtonFollowsBothSwitches)
{
  Open(s_stereo);
  // A shown cursor stays for the next tick, goes at the second, then alternates.
  view->ScheduleRedraw(true);
  EXPECT_TRUE(Main()->IsRedrawPending());
  int const expected[] = {1, 0, 1, 0};
  for (int countdown : expected)
  {
    view->OnBlinkTick(true);
    EXPECT_EQ(view->GetBlinkCountdown(), countdown);
  }
  view->OnBlinkTick(true);
  view->OnBlinkTick(false);
  EXPECT_FALSE(view->IsCursorVisible());

  struct TCase
  {
    bool playThrough;
    bool use;
    bool phase;
    char const* icon;
  };
  TCase const cases[] = {
      {true, true, false, "master_section_off 12"},
      {true, false, false, "master_section_off_red 12"},
      {true, false, true, "master_section_off 12"},
      {false, true, false, "master_section_off_red 12"},
  };
  bool const before = g_playThroughMasterSection;
  for (TCase const& c : cases)
  {
    g_playThroughMasterSection = c.playThrough;
    document->SetUseMasterSection(c.use);
    view->UpdateMasterSectionButton(c.phase);
    EXPECT_EQ(view->GetMasterSectionButton()->property("iconName").toString(), QString::fromLatin1(c.icon));
    EXPECT_EQ(view->GetMasterSectionButton()->isEnabled(), c.playThrough);
  }
  g_playThroughMasterSection = before;
  // The properties: format and rate.
  EXPECT_TRUE(view->findChild<TStatusBarLabel*>(QStringLiteral("m_propertiesLabel"))
                  ->text()
                  .contains(QStringFromSampleRate(44100)));
  EXPECT_TRUE(test_support::ShowsIcon(view->findChild<TStatusBarLabel*>(QStringLiteral("m_cursorLabel")),
                                      QStringLiteral("edit_cursor 12")));
  EXPECT_TRUE(test_support::ShowsIcon(view->findChild<TStatusBarLabel*>(QStringLiteral("m_zoomLabel")),
                                      QStringLiteral("zoom 12")));
}

namespace
{
// The regions a widget paints.
class TPaintRecorder : public QObject
{
public:
  bool eventFilter(QObject*, QEvent* event) override
  {
    if (event->type() == QEvent::Paint)
      painted += static_cast<QPaintEvent*>(event)->region();
    return false;
  }
  QRegion painted;
};

// What the window shows of the scene, and what a whole paint of it draws now.
QImage Shown(TWaveScene* scene)
{
  QWidget* const window = scene->window();
  QPoint const at = scene->mapTo(window, QPoint(0, 0));
  return window->windowHandle()
      ->screen()
      ->grabWindow(window->winId(), at.x(), at.y(), scene->width(), scene->height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}
QImage Painted(TWaveScene* scene)
{
  QImage image(scene->size(), QImage::Format_RGB32);
  scene->render(&image);
  return image;
}
} // namespace

// The blink repaints the edit cursor's columns in both panes and nothing else, and the window then
// shows what a whole paint shows: the cursor where it is, or no cursor, also after it moved.
TEST_F(WaveViewTest, TheBlinkRepaintsOnlyTheCursorColumns)
{
  Open(s_stereo);
  TWaveScene* const scene = Scene(Main());
  TPaintRecorder mainPaints;
  TPaintRecorder overviewPaints;
  scene->installEventFilter(&mainPaints);
  Scene(Overview())->installEventFilter(&overviewPaints);
  int const cursorWidth = Main()->GetStyle().m_cursorWidth;
  struct TStep
  {
    int x;   // the cursor's column in the main pane
    bool on; // the blink shows it
  };
  for (TStep const step : {TStep{300, true}, TStep{300, false}, TStep{300, true}, TStep{620, true}})
  {
    SCOPED_TRACE(step.x);
    frame_t const before = document->GetCursorPosition();
    document->SetCursorPosition(scene->PixelToFrame(step.x));
    ASSERT_EQ(scene->FrameToPixel(document->GetCursorPosition(), 2), step.x);
    mainPaints.painted = QRegion();
    overviewPaints.painted = QRegion();
    do
      view->OnBlinkTick(true);
    while (view->IsCursorVisible() != step.on);
    QApplication::processEvents();
    // The columns of the cursor bar and its glow, where it was and where it is.
    auto columns = [&](TWaveScene* s)
    {
      QRegion region;
      for (frame_t frame : {before, document->GetCursorPosition()})
        region += QRect(s->FrameToPixel(frame, 2) - 2, 0, cursorWidth + 4, s->height());
      return region;
    };
    EXPECT_FALSE(mainPaints.painted.isEmpty());
    EXPECT_TRUE(mainPaints.painted.subtracted(columns(scene)).isEmpty());
    EXPECT_TRUE(overviewPaints.painted.subtracted(columns(Scene(Overview()))).isEmpty());
    EXPECT_EQ(Shown(scene), Painted(scene));
    EXPECT_EQ(Shown(Scene(Overview())), Painted(Scene(Overview())));
  }
}

TEST_F(WaveViewTest, StatusLabelsExplainAndRunTheirCommands)
{
  RegisterProgramActionSeedTables();
  Open(s_mono);
  // Each text names what its clicks do, with the commands' own help, as rich text.
  struct TText
  {
    QWidget* label;
    QStringList parts;
  };
  TText const texts[] = {
      {view->findChild<TStatusBarLabel*>(QStringLiteral("m_cursorLabel")),
       {"Displays audio information where the mouse cursor hovers.",
        "<b>Left click:</b> Open a dialog to edit",
        "<b>Right click:</b> Scroll the display to make the edit cursor visible."}},
      {view->findChild<TStatusBarLabel*>(QStringLiteral("m_selectionLabel")),
       {"if selected.<br><br><b>Left click:</b> Zoom to the range."}},
      {view->findChild<TStatusBarLabel*>(QStringLiteral("m_zoomLabel")),
       {"(pixels: samples)<br><br><b>Left click:</b> Open a dialog to edit the zoom factor.",
        "<b>Right click:</b> Menu with various zooming functions."}},
      {view->findChild<TStatusBarLabel*>(QStringLiteral("m_propertiesLabel")),
       {"(according to the file header).<br><br><b>Left click:</b> Audio properties"}},
  };
  for (TText const& t : texts)
  {
    QString const text = t.label->whatsThis();
    EXPECT_TRUE(text.startsWith("<qt>")) << text.toStdString();
    for (QString const& part : t.parts)
      EXPECT_TRUE(text.contains(part)) << text.toStdString();
  }
  ClearSeedTables();

  // Right click on the cursor field brings the cursor into view; left click on the selection field
  // shows the whole file.
  document->SetCursor(50 * 44100, BUserIntent);
  ASSERT_GT(50 * 44100, Last(Main()));
  QTest::mouseClick(view->findChild<TStatusBarLabel*>(QStringLiteral("m_cursorLabel")), Qt::RightButton);
  EXPECT_LE(First(Main()), 50 * 44100);
  EXPECT_GE(Last(Main()), 50 * 44100);
  QTest::mouseClick(view->findChild<TStatusBarLabel*>(QStringLiteral("m_selectionLabel")), Qt::LeftButton);
  EXPECT_EQ(First(Main()), 0);
  EXPECT_GE(Last(Main()), document->GetLength() - 1);

  // The four fields are one group, the bypass button stands alone; an operation holding the window
  // shows the progress bar in place of the fields.
  EXPECT_TRUE(view->findChild<TStatusBarLabel*>(QStringLiteral("m_zoomLabel"))
                  ->property("_ambrel_ButtonGroup")
                  .toBool());
  EXPECT_FALSE(view->GetMasterSectionButton()->property("_ambrel_ButtonGroup").toBool());
  QProgressBar* const bar = view->GetProgressControl().GetBar();
  ASSERT_TRUE(bar);
  EXPECT_FALSE(bar->isVisibleTo(view.get()));
  view->EnableEdit(false, 1);
  EXPECT_TRUE(bar->isVisibleTo(view.get()));
  EXPECT_FALSE(view->findChild<TStatusBarLabel*>(QStringLiteral("m_cursorLabel"))->isVisibleTo(view.get()));
  view->EnableEdit(true, 1);
  EXPECT_FALSE(bar->isVisibleTo(view.get()));
  EXPECT_TRUE(view->findChild<TStatusBarLabel*>(QStringLiteral("m_cursorLabel"))->isVisibleTo(view.get()));

  // A file of a codec with a bit rate shows it.
  QString const plain = view->findChild<TStatusBarLabel*>(QStringLiteral("m_propertiesLabel"))->text();
  document->GetFileType().properties.bitRate = 320000;
  view->_UpdatedAudioProperties();
  EXPECT_EQ(view->findChild<TStatusBarLabel*>(QStringLiteral("m_propertiesLabel"))->text(),
            plain + " [320 kbps]");
}

TEST_F(WaveViewTest, TheTabShowsTheSpeakerWhilePlayingAndTheThemeRedrawsIt)
{
  Open(s_stereo);
  QTabWidget tabs;
  tabs.addTab(view.get(), QStringLiteral("stereo"));
  GetProject().SetEditArea(&tabs);
  auto const before = DocumentTransportHooks().isPlaying;
  static TAudioObject const* s_playing = nullptr;
  DocumentTransportHooks().isPlaying = [](TAudioObject const* d) { return d == s_playing; };
  s_playing = document.get();
  view->OnViewMessage(1005, 100, -1);
  EXPECT_EQ(tabs.tabIcon(0).cacheKey(), GetTabSpeakerIcon().cacheKey());
  EXPECT_FALSE(tabs.tabIcon(0).pixmap(16, QIcon::Normal, QIcon::On).isNull());
  // A theme change builds the icon again.
  qint64 const key = GetTabSpeakerIcon().cacheKey();
  ETheme const theme = GetActiveTheme();
  SetActiveTheme(theme == EThemeDark ? EThemeLight : EThemeDark);
  EXPECT_NE(GetTabSpeakerIcon().cacheKey(), key);
  SetActiveTheme(theme);
  s_playing = nullptr;
  view->OnViewMessage(1006, 0, 0);
  EXPECT_TRUE(tabs.tabIcon(0).isNull());
  DocumentTransportHooks().isPlaying = before;
  GetProject().SetEditArea(nullptr);
  tabs.removeTab(0);
  view->setParent(nullptr);
}

namespace
{
// An application that names one document as handed over by the sequencer.
class TSequencerApplication : public TWorkspaceApplication
{
public:
  void AddAppMiscMenuReference(TMenuReferenceList&) override {}
  void StartRegularTimer() override {}
  void MasterSectionWindowCreated(QWidget*) override {}
  bool IsSequencerDocument(QUuid const& id) const override
  {
    return !handedOver.isNull() && id == handedOver;
  }
  QUuid handedOver;
};
} // namespace

TEST_F(WaveViewTest, TheTabMarksTheDocumentHandedOverByTheSequencerUnlessItPlays)
{
  Open(s_stereo);
  TFileTabGroup group("G", QByteArray());
  group.addTab(new QWidget, QStringLiteral("other"));
  group.addTab(view.get(), QStringLiteral("stereo"));
  TSequencerApplication application;
  TWorkspaceApplication* const installed = GetWorkspaceApplication();
  SetWorkspaceApplication(&application);
  auto const before = DocumentTransportHooks().isPlaying;
  static bool s_playing = false;
  DocumentTransportHooks().isPlaying = [](TAudioObject const*) { return s_playing; };
  qint64 const orvane = [&]
  {
    application.handedOver = document->GetId();
    return view->TabIcon().cacheKey();
  }();
  struct TCase
  {
    char const* what;
    bool handedOver;
    bool playing;
    char const* icon; // "orvane", "speaker" or "" for the framework's
  };
  for (TCase const& c :
       {TCase{"handed over", true, false, "orvane"}, TCase{"handed over, playing", true, true, "speaker"},
        TCase{"another document handed over", false, false, ""},
        TCase{"handed over again", true, false, "orvane"}})
  {
    SCOPED_TRACE(c.what);
    application.handedOver = c.handedOver ? document->GetId() : QUuid::createUuid();
    s_playing = c.playing;
    view->RefreshTabIcon();
    QIcon const shown = group.tabIcon(1);
    if (std::string(c.icon) == "orvane")
    {
      EXPECT_EQ(shown.cacheKey(), orvane);
      EXPECT_FALSE(shown.pixmap(16).isNull());
    }
    else if (std::string(c.icon) == "speaker")
      EXPECT_EQ(shown.cacheKey(), GetTabSpeakerIcon().cacheKey());
    else
      EXPECT_TRUE(shown.isNull());
    EXPECT_TRUE(group.tabIcon(0).isNull()) << "the other tab keeps its icon";
  }
  DocumentTransportHooks().isPlaying = before;
  SetWorkspaceApplication(installed);
  group.removeTab(1);
  view->setParent(nullptr);
}

TEST_F(WaveViewTest, TheTabSpinsWhileEditingIsDisabledAndFollowsItsTab)
{
  Open(s_stereo);
  TFileTabGroup group("G", QByteArray());
  group.addTab(new QWidget, QStringLiteral("other"));
  group.addTab(view.get(), QStringLiteral("stereo"));
  group.setCurrentIndex(0);
  group.show();
  TTabGroupBar* const bar = group.GetTabGroupBar();
  ASSERT_EQ(bar, group.tabBar());
  view->EnableEdit(false, 1);
  EXPECT_TRUE(bar->IsBusySpin(1));
  EXPECT_FALSE(bar->IsBusySpin(0));
  // A second disable keeps one spinner; the spinner moves with its tab.
  view->EnableEdit(false, 1);
  bar->moveTab(1, 0);
  EXPECT_TRUE(bar->IsBusySpin(0));
  EXPECT_FALSE(bar->IsBusySpin(1));
  EXPECT_EQ(group.findChildren<QWidget*>("BusySpinner").size(), 1);
  view->EnableEdit(true, 1);
  EXPECT_FALSE(bar->IsBusySpin(0));
  EXPECT_TRUE(group.findChildren<QWidget*>("BusySpinner").isEmpty());
  // Indexes outside the bar do nothing.
  for (int index : {-1, 2, 100})
  {
    bar->SetBusySpin(index, true);
    EXPECT_FALSE(bar->IsBusySpin(index));
  }
  // A view outside a tab group spins nothing.
  group.removeTab(0);
  view->setParent(nullptr);
  view->EnableEdit(false, 1);
  view->EnableEdit(true, 1);
  EXPECT_TRUE(group.findChildren<QWidget*>("BusySpinner").isEmpty());
}

TEST_F(WaveViewTest, TimeFormatPartsAndTheTimeFormatDialog)
{
  Open(s_stereo);
  TWaveScene* const scene = Scene(Main());
  TTimeRulerFormat given;
  given.originOffset = 441;
  given.unit = ERulerSamples;
  given.timeFormat = 3;
  given.metrics = TTimeMetrics(48000);
  struct TCase
  {
    int mask;
    bool origin;
    bool unit;
    bool metrics;
  };
  for (TCase const& c : {TCase{1, true, false, false}, TCase{2, false, true, false},
                         TCase{4, false, false, true}, TCase{7, true, true, true}})
  {
    SCOPED_TRACE(c.mask);
    TTimeRulerFormat const old = scene->GetRulerFormat();
    view->SetTimeRulerFormat(given, c.mask);
    TTimeRulerFormat const& now = scene->GetRulerFormat();
    EXPECT_EQ(now.originOffset, c.origin ? given.originOffset : old.originOffset);
    EXPECT_EQ(now.unit, c.unit ? given.unit : old.unit);
    EXPECT_EQ(now.timeFormat, c.unit ? given.timeFormat : old.timeFormat);
    EXPECT_EQ(now.metrics.m_sampleRate, c.metrics ? 48000 : old.metrics.m_sampleRate);
    scene->GetRulerFormat() = old;
  }

  // The dialog accepted on the main pane announces the format; on the overview it does not.
  QSignalSpy announced(view.get(), &TWaveView::SignalNewTimeFormat);
  for (TWaveControl* pane : {Main(), Overview()})
  {
    QTimer::singleShot(0,
                       []
                       {
                         if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                           dialog->accept();
                       });
    EXPECT_TRUE(view->EditTimeRulerFormat(nullptr, pane, 0, 0));
  }
  EXPECT_EQ(announced.size(), 1);
}

TEST_F(WaveViewTest, TheWindowIsDraggedAsItsDocument)
{
  Open(s_stereo);
  std::unique_ptr<TDocViewMimeData> const data(view->CreateDragData());
  // A drop elsewhere takes it as an audio file document, a drop on the document itself is refused.
  EXPECT_TRUE(IsWaveMimeData(data.get(), nullptr));
  EXPECT_FALSE(IsWaveMimeData(data.get(), document.get()));
  EXPECT_EQ(GetWaveFromMimeData(data.get()), document.get());
  EXPECT_EQ(data->GetView(), view.get());
  EXPECT_TRUE(data->GetPlacement().IsValidForView());
}

TEST_F(WaveViewTest, ToolsOverviewAndLinkingFromTheMemento)
{
  Open(s_mono);
  // The overview zooms without modifiers whatever the tool; the main pane uses the tool.
  view->SetTool(1);
  EXPECT_EQ(view->GetPaneTool(false), 2);
  EXPECT_EQ(view->GetPaneTool(true), 1);
  view->SetGestureTool(2);
  EXPECT_EQ(view->GetPaneTool(true), 2);
  EXPECT_EQ(view->GetTool(), 2);
  view->SetGestureTool(-1);
  EXPECT_EQ(view->GetTool(), 1);
  // The main pane can never be collapsed.
  EXPECT_FALSE(view->findChild<TSplitter*>(QStringLiteral("m_waveControls"))->isCollapsible(1));
  view.reset();

  // Without the overview preference the overview starts collapsed.
  bool const before = g_wavePref.OpenWaveWithOverView;
  g_wavePref.OpenWaveWithOverView = false;
  Open(s_mono);
  EXPECT_TRUE(view->findChild<TSplitter*>(QStringLiteral("m_waveControls"))->IsCollapsed(0));
  EXPECT_EQ(view->GetOverviewScene(), nullptr);
  g_wavePref.OpenWaveWithOverView = before;
  view.reset();

  // A memento with "sla": linked panes, neither moved.
  TWaveViewMemento memento;
  memento.m_syncViews = true;
  memento.m_mainMemento.first = 44100;
  memento.m_mainMemento.last = 88199;
  memento.m_overviewMemento.first = 0;
  memento.m_overviewMemento.last = 2646000;
  view = std::make_unique<TWaveView>(document.get(), nullptr, &memento);
  EXPECT_TRUE(view->GetSyncViews());
  // The ranges are not pushed at construction; the first layout of a pane leads from then on.
  EXPECT_EQ(First(Main()), 44100);
  EXPECT_EQ(First(Overview()), 0);
  view->resize(1000, 600);
  view->show();
  for (int i = 0; i < 200 && !(Main()->IsInitialised() && Overview()->IsInitialised()); ++i)
    QApplication::processEvents();
  // The overview's own sync button gives the main pane its range at once.
  view->SetSyncViews(false, nullptr);
  Overview()->_SyncViews(true);
  EXPECT_EQ(First(Main()), First(Overview()));
  EXPECT_EQ(Last(Main()), Last(Overview()));
}

TEST_F(WaveViewTest, ANewWindowInACrowdedDockSpaceStartsWithoutItsOverview)
{
  document = OpenDocument(s_stereo);
  ASSERT_TRUE(document);
  // Peaks built before the windows paint, so no build runs behind the test.
  ASSERT_EQ(
      document->GetAudioFile(0)->LoadOrBuildPeaks(nullptr, 1, 0, nullptr, nullptr, false, false, nullptr), 1);
  TDockSpace space;
  auto* const first = new TFileTabGroup("A", QByteArray());
  space.Dock(first, TDockLocation());
  space.resize(1200, 800);
  space.show();
  struct TCase
  {
    char const* what;
    bool secondGroup;
    bool extraTabGroupPref;
    bool collapsed;
  };
  bool const before = g_wavePref.openWaveWithOverViewInExtraTabGroup;
  for (TCase const& c :
       {TCase{"alone in its space", false, false, false}, TCase{"beside another group", true, false, true},
        TCase{"beside another group, asked to keep it", true, true, false}})
  {
    SCOPED_TRACE(c.what);
    if (c.secondGroup && space.TabGroups().size() == 1)
      space.Dock(new TFileTabGroup("B", QByteArray()), TDockLocation{first, 3, -1});
    g_wavePref.openWaveWithOverViewInExtraTabGroup = c.extraTabGroupPref;
    TWaveView window(document.get(), first);
    window.resize(1000, 600);
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(window.findChild<TSplitter*>(QStringLiteral("m_waveControls"))->IsCollapsed(0), c.collapsed);
  }
  g_wavePref.openWaveWithOverViewInExtraTabGroup = before;
}

TEST_F(WaveViewTest, ThePaneButtonsShowTheirCheckedStateInTheIconInk)
{
  Open(s_mono);
  for (char const* name : {"m_sync", "m_viewSettings"})
  {
    auto* const button = view->GetMainControl()->findChild<QToolButton*>(QString::fromLatin1(name));
    ASSERT_TRUE(button) << name;
    EXPECT_EQ(button->property("_zod_GroupColor").toInt(), 1) << name;
  }

  // The states of a plain white picture, with and without "CheckStateWithIcon".
  QColor const ink = GetModernStyleData().Color(EStyleIconInk);
  ASSERT_NE(ink.rgb(), QColor(Qt::black).rgb());
  QPixmap white(12, 12);
  white.fill(Qt::white);
  auto const colourOf = [](QToolButton const& button, QIcon::Mode mode, QIcon::State state)
  { return QColor(button.icon().pixmap(QSize(12, 12), mode, state).toImage().pixel(5, 5)).rgb(); };
  for (bool const withIcon : {false, true})
  {
    QToolButton button;
    button.setIcon(QIcon(white));
    if (withIcon)
      button.setProperty("CheckStateWithIcon", true);
    TWaveControl::SetupCheckStateIcon(&button);
    EXPECT_EQ(colourOf(button, QIcon::Normal, QIcon::On), ink.rgb());
    EXPECT_EQ(colourOf(button, QIcon::Normal, QIcon::Off), withIcon ? ink.rgb() : QColor(Qt::black).rgb());
    EXPECT_EQ(colourOf(button, QIcon::Active, QIcon::On), QColor(Qt::black).rgb());
    EXPECT_EQ(colourOf(button, QIcon::Active, QIcon::Off), QColor(Qt::black).rgb());
  }
}
