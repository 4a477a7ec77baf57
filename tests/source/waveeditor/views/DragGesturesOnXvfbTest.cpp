// A user's mouse on a real X server (Xvfb, no GL), moved by xdotool: in a sox-made stereo file with a
// marker, a drag selects from a column to the marker (the end snaps onto it), Shift-click extends
// the selection, and the selection is dragged through the system's drag and drop into a second
// file's window. The second file then equals sox's splice sample for sample and the drop undoes.
// The screenshot of both windows is kept. On the null device, paced by its clock: a double click
// selects a marker range, markers are moved, copied and deleted (the screenshot of the drag with its
// hint is kept), the ruler scrubs running playback, the play tool plays while held, Shift+arrows
// step the selection, a nudge moves it and a text dragged from a line edit becomes a marker; each
// edit undoes.
#include "source/transport/PlaybackTestSupport.h"

#include "core/runtime/TMainThreadVitalMessageManager.h"
#include "platform/ambrel/TMouseObserver.h"
#include "platform/ambrel/TPopupText.h"
#include "source/documents/base/WaveDocumentOptions.h"
#include "source/markers/TMarkerSequence.h"
#include "source/preferences/TWavePref.h"
#include "source/transport/Playback.h"
#include "source/transport/TPlaybackEngine.h"
#include "source/waveeditor/TWaveSceneLayout.h"
#include "source/waveeditor/support/EditFixture.h"
#include "source/waveeditor/views/TWaveControl.h"
#include "source/waveeditor/views/TWaveScene.h"
#include "source/waveeditor/views/TWaveView.h"
#include "support/ShownWaveView.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <vector>

namespace
{
// One xdotool call, then the state the program must reach before the next.
struct TStep
{
  QStringList arguments;
  std::function<bool()> reached;
};

// Whether a drag has reached the widget: the system's drag moves it sees.
class TDragArrival : public QObject
{
public:
  explicit TDragArrival(QWidget* widget) { widget->installEventFilter(this); }
  bool Arrived() const { return m_arrived; }
  bool eventFilter(QObject*, QEvent* event) override
  {
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove)
      m_arrived = true;
    return false;
  }

private:
  bool m_arrived = false;
};

// Runs the steps one after another from the event loop, so that they go on while a nested loop (the
// system's drag) runs; true when all were reached within the bound.
bool RunUserSteps(std::vector<TStep> const& steps, int timeoutMs)
{
  size_t next = 0;
  QProcess xdotool;
  bool waiting = false;
  QTimer timer;
  timer.setInterval(5);
  QObject::connect(&timer, &QTimer::timeout,
                   [&]
                   {
                     if (waiting)
                     {
                       if (xdotool.state() != QProcess::NotRunning || !steps[next].reached())
                         return;
                       waiting = false;
                       ++next;
                     }
                     if (next < steps.size())
                     {
                       xdotool.start(QStringLiteral("xdotool"), steps[next].arguments);
                       waiting = true;
                     }
                   });
  timer.start();
  bool const done = QTest::qWaitFor([&] { return next >= steps.size(); }, timeoutMs);
  timer.stop();
  xdotool.waitForFinished(10000);
  return done;
}

QStringList MoveTo(QPoint const& global)
{
  return {"mousemove", QString::number(global.x()), QString::number(global.y())};
}

class DragGesturesOnXvfb : public EditFixture
{
protected:
  std::unique_ptr<TWaveView> Show(TWave& document, QPoint const& at)
  {
    std::unique_ptr<TWaveView> view = ShowWaveView(document, 0);
    if (!view)
      return nullptr;
    view->move(at);
    view->resize(1000, 440);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    TWaveControl* const pane = view->GetMainControl();
    EXPECT_TRUE(QTest::qWaitFor([&] { return pane->SceneWidth() < 1000 && pane->IsInitialised(); }, 10000));
    pane->ShowRange({0, fpp * pane->SceneWidth() - 1}, 0, false, false);
    view->repaint();
    return view;
  }

  frame_t const fpp = 100;
};
} // namespace

TEST_F(DragGesturesOnXvfb, SelectSnapExtendAndDragIntoAnotherFile)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
    GTEST_SKIP() << "needs xdotool";
  bool const zeroCrossings = g_waveDocumentOptions.snapToZeroCrossing;
  g_waveDocumentOptions.snapToZeroCrossing = false;
  CreateWaveColumnSpares();
  {
    QString const sourcePath = Synth("a.wav", {"synth", "3", "sine", "440", "sine", "1000", "vol", "0.5"}, 2);
    QString const targetPath = Synth("b.wav", {"synth", "2", "sine", "300", "sine", "700", "vol", "0.5"}, 2);
    TWave& source = Open(sourcePath);
    TWave& target = Open(targetPath);
    frame_t const marker = 50000;
    source.GetWaveMarkers().Insert(new TMarker(marker, "verse", QString(), EMarkerGeneric, 0, 0));
    std::unique_ptr<TWaveView> sourceView = Show(source, QPoint(0, 0));
    std::unique_ptr<TWaveView> targetView = Show(target, QPoint(0, 520));
    ASSERT_TRUE(sourceView && targetView);
    TWaveScene* const a = sourceView->GetMainScene();
    TWaveScene* const b = targetView->GetMainScene();
    ASSERT_EQ(a->GetZoom().m_framesPerPixel, fpp);
    ASSERT_EQ(b->GetZoom().m_framesPerPixel, fpp);
    // The lower half of the upper band: both channels.
    int const y = a->GetLayout().m_channelBottom[0] - 4;
    auto at = [&](TWaveScene* scene, int x) { return scene->mapToGlobal(QPoint(x, y)); };
    int const markerX = a->FrameToPixel(marker, 0);
    frame_t const targetLength = target.GetLength();

    // A drag from column 200 to two columns before the marker: the end snaps onto it.
    std::vector<TStep> select = {
        {MoveTo(at(a, 200)), [] { return true; }},
        {{"mousedown", "1"}, [&] { return TMouseObserver::Of(a)->GetAction() != nullptr; }},
    };
    for (int x = 210; x <= markerX - 2; x += 10)
      select.push_back({MoveTo(at(a, std::min(x, markerX - 2))), [] { return true; }});
    select.push_back({MoveTo(at(a, markerX - 2)), [] { return true; }});
    select.push_back({{"mouseup", "1"}, [&] { return source.HasSelection(); }});
    ASSERT_TRUE(RunUserSteps(select, 60000));
    EXPECT_EQ(source.GetSelection(), std::make_pair(frame_t(200 * fpp), marker - 1));
    EXPECT_EQ(source.GetRawEditChannels(), 3u);

    // Shift-click at column 700 moves the end there.
    std::vector<TStep> const extend = {
        {MoveTo(at(a, 700)), [] { return true; }},
        {{"keydown", "shift"}, [] { return true; }},
        {{"click", "1"}, [&] { return source.GetSelection().second > marker; }},
        {{"keyup", "shift"}, [] { return true; }},
    };
    ASSERT_TRUE(RunUserSteps(extend, 60000));
    std::pair<frame_t, frame_t> const selection = source.GetSelection();
    EXPECT_EQ(selection, std::make_pair(frame_t(200 * fpp), frame_t(701 * fpp - 2)));

    // Dragged out of the selection into the second window at its column 300.
    QPoint const drop = at(b, 300);
    frame_t const position = b->PixelToFrame(300);
    std::vector<TStep> drag = {
        {MoveTo(at(a, 400)), [] { return true; }},
        {{"mousedown", "1"}, [&] { return TMouseObserver::Of(a)->GetAction() != nullptr; }},
    };
    QPoint const from = at(a, 400);
    for (int i = 1; i <= 20; ++i)
      drag.push_back({MoveTo(from + (drop - from) * i / 20), [] { return true; }});
    TDragArrival const arrival(b);
    drag.push_back({MoveTo(drop), [&] { return arrival.Arrived(); }});
    drag.push_back({MoveTo(drop + QPoint(1, 0)), [] { return true; }});
    drag.push_back({MoveTo(drop), [] { return true; }});
    drag.push_back({{"mouseup", "1"}, [&] { return target.GetLength() != targetLength; }});
    ASSERT_TRUE(RunUserSteps(drag, 60000));
    frame_t const length = selection.second - selection.first + 1;
    EXPECT_EQ(target.GetLength(), targetLength + length);

    sourceView->repaint();
    targetView->repaint();
    QCoreApplication::processEvents();
    QImage shot(1000, 960, QImage::Format_RGB32);
    shot.fill(Qt::black);
    {
      QPainter painter(&shot);
      painter.drawPixmap(0, 0, sourceView->grab());
      painter.drawPixmap(0, 520, targetView->grab());
    }
    QString const shotFile = QDir::current().absoluteFilePath("DragGesturesOnXvfb.png");
    EXPECT_TRUE(shot.save(shotFile));
    std::printf("screenshot: %s\n", qPrintable(shotFile));

    // sox's splice: the target up to the drop, the selected frames, the rest of the target.
    QString const before = Sox(targetPath, "before.wav", {"trim", "0s", QString("%1s").arg(position)});
    QString const middle = Sox(sourcePath, "middle.wav",
                               {"trim", QString("%1s").arg(selection.first), QString("%1s").arg(length)});
    QString const after = Sox(targetPath, "after.wav", {"trim", QString("%1s").arg(position)});
    QString const splice = SoxRaw({before, middle, after, "-b", "24", Path("splice.wav")});
    EXPECT_TRUE(SameSamples(FileSamples(SaveCopy(target, "dropped.wav")), FileSamples(splice)));

    // The drop is one undo step.
    ASSERT_TRUE(target.UndoCurrentState());
    EXPECT_EQ(target.GetLength(), targetLength);
    EXPECT_TRUE(SameSamples(DocumentSamples(target), FileSamples(targetPath)));
  }
  g_waveDocumentOptions.snapToZeroCrossing = zeroCrossings;
  ReleaseWaveColumnSpares();
  EndPeakFileSystem();
}

namespace
{
class DragGesturesOnXvfbPlaying : public PlaybackEngineFixture
{
protected:
  void SetUp() override
  {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
      GTEST_SKIP() << "needs an X server";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
      GTEST_SKIP() << "needs xdotool";
    Start("pacing = clock\nblock = 512\ncapture = " + FilePath("played.raw").toStdString() + "\n");
    g_audioStreamingConfig->shortFades = false;
    g_audioStreamingConfig->bufferNumber = 4;
    m_engine = new TPlaybackEngine;
    TPlaybackEngine::SetProcessEngine(m_engine);
    CreatePlaybackCommandThread();
    ASSERT_TRUE(EnsureAudioDevice(nullptr));
    StartPlaybackThreads();
    m_savedPref = g_wavePref;
    m_zeroCrossings = g_waveDocumentOptions.snapToZeroCrossing;
    g_waveDocumentOptions.snapToZeroCrossing = false;
    ASSERT_TRUE(RunTool("sox", {"-D", "-n", "-r", "44100", "-b", "16", "-c", "2", FilePath("w.wav"), "synth",
                                "4", "sine", "441", "sine", "700", "vol", "0.5"})
                    .Ok());
    CreateWaveColumnSpares();
    m_document = OpenDocument(FilePath("w.wav"));
    ASSERT_TRUE(m_document);
    m_document->SetUseMasterSection(false);
    m_view = ShowWaveView(*m_document, 0);
    ASSERT_TRUE(m_view);
    // Room above the window for a marker dragged off the top.
    m_view->move(0, 120);
    m_view->resize(1000, 440);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_view.get()));
    TWaveControl* const pane = m_view->GetMainControl();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane->SceneWidth() < 1000 && pane->IsInitialised(); }, 10000));
    pane->ShowRange({0, fpp * pane->SceneWidth() - 1}, 0, false, false);
    m_view->repaint();
  }
  void TearDown() override
  {
    if (!m_engine)
      return;
    StopPlayback();
    PumpUntilIdle();
    m_view.reset();
    m_document.reset();
    DeleteCondemnedAudioFiles();
    EndPlaybackCommandThread();
    delete m_engine;
    g_mainThreadVitalMessageManager.ExecuteAll();
    ReleaseWaveColumnSpares();
    EndPeakFileSystem();
    g_waveDocumentOptions.snapToZeroCrossing = m_zeroCrossings;
    g_wavePref = m_savedPref;
    DeviceEngineFixture::TearDown();
  }
  // The clock-paced device plays by itself: only the main thread's messages need a turn.
  bool WaitFor(std::function<bool()> const& condition)
  {
    return QTest::qWaitFor(
        [&]
        {
          g_mainThreadVitalMessageManager.ExecuteAll();
          return condition();
        },
        60000);
  }
  void PumpUntilIdle()
  {
    EXPECT_TRUE(WaitFor([&] { return IsPlaybackIdle(*m_engine); }));
  }
  std::vector<frame_t> Positions() const
  {
    std::vector<frame_t> out;
    for (TMarker const* m : m_document->GetWaveMarkers())
      out.push_back(m->GetPosition());
    return out;
  }
  // A press at from, moves in steps, the release at to; the condition reached after the last move.
  std::vector<TStep> Drag(QPoint const& from, QPoint const& to, std::function<bool()> const& moved,
                          std::function<bool()> const& released)
  {
    TWaveScene* const scene = m_view->GetMainScene();
    std::vector<TStep> steps = {
        {MoveTo(from), [] { return true; }},
        {{"mousedown", "1"}, [scene] { return TMouseObserver::Of(scene)->GetAction() != nullptr; }},
    };
    for (int i = 1; i <= 10; ++i)
      steps.push_back({MoveTo(from + (to - from) * i / 10), [] { return true; }});
    steps.push_back({MoveTo(to), moved});
    steps.push_back({{"mouseup", "1"}, released});
    return steps;
  }

  frame_t const fpp = 100;
  TPlaybackEngine* m_engine = nullptr;
  std::unique_ptr<TWave> m_document;
  std::unique_ptr<TWaveView> m_view;
  TWavePref m_savedPref;
  bool m_zeroCrossings = false;
};
} // namespace

TEST_F(DragGesturesOnXvfbPlaying, MarkersScrubPlayToolStepsNudgeAndATextDrop)
{
  TWave& document = *m_document;
  TWaveScene* const scene = m_view->GetMainScene();
  TWaveMarkerSequence& markers = document.GetWaveMarkers();
  markers.Insert(new TMarker(20000, "chorus", QString(), EMarkerRegionStart, 0, 0));
  markers.Insert(new TMarker(40000, "chorus", QString(), EMarkerRegionEnd, 0, 0));
  markers.Insert(new TMarker(60000, "verse", QString(), EMarkerGeneric, 0, 0));
  scene->update();
  TWaveSceneLayout const& layout = scene->GetLayout();
  int const wave = layout.m_channelBottom[0] - 4;
  int const line = MarkerLineRect(layout).center().y();
  int const scale = TimeScaleRect(layout).center().y();
  auto at = [&](int x, int y) { return scene->mapToGlobal(QPoint(x, y)); };
  auto handle = [&](frame_t frame) { return at(scene->FrameToPixel(frame, 2), line); };
  int const undoSteps = document.GetUndoList().GetCount();

  // A double click between the region's markers selects the range.
  std::vector<TStep> const range = {
      {MoveTo(at(300, wave)), [] { return true; }},
      {{"click", "--repeat", "2", "--delay", "40", "1"}, [&] { return document.GetSelectionEnd() == 39999; }},
  };
  ASSERT_TRUE(RunUserSteps(range, 60000));
  EXPECT_EQ(document.GetSelection(), std::make_pair(frame_t(20000), frame_t(39999)));

  // The generic marker dragged to column 700, its hint beside the mouse; the screenshot on the way.
  QString const shotFile = QDir::current().absoluteFilePath("MarkerDragOnXvfb.png");
  bool shot = false;
  auto hinted = [&]
  {
    if (!TPopupText::IsVisible())
      return false;
    QCoreApplication::processEvents();
    shot = QGuiApplication::primaryScreen()->grabWindow(0).save(shotFile);
    return true;
  };
  size_t const count = markers.GetCount();
  ASSERT_TRUE(RunUserSteps(
      Drag(handle(60000), at(700, line), hinted, [&] { return markers.FindAt(60000) == nullptr; }), 60000));
  EXPECT_TRUE(shot);
  std::printf("screenshot: %s\n", qPrintable(shotFile));
  ASSERT_EQ(size_t(markers.GetCount()), count);
  frame_t const moved = Positions().back();
  EXPECT_EQ(scene->FrameToPixel(moved, 0), 700);
  EXPECT_EQ(document.GetUndoList().GetCount(), undoSteps + 1);

  // Shift copies it back to column 600: two markers; off the top deletes the copy.
  std::vector<TStep> copy = {{{"keydown", "shift"}, [] { return true; }}};
  for (TStep const& step : Drag(
           handle(moved), at(600, line), [] { return true; },
           [&] { return size_t(markers.GetCount()) == count + 1; }))
    copy.push_back(step);
  copy.push_back({{"keyup", "shift"}, [] { return true; }});
  ASSERT_TRUE(RunUserSteps(copy, 60000));
  frame_t const copied =
      Positions().back() == moved ? Positions()[Positions().size() - 2] : Positions().back();
  EXPECT_EQ(scene->FrameToPixel(copied, 0), 600);
  ASSERT_TRUE(RunUserSteps(Drag(
                               handle(copied), at(scene->FrameToPixel(copied, 2), -60), [] { return true; },
                               [&] { return size_t(markers.GetCount()) == count; }),
                           60000));
  EXPECT_EQ(Positions(), (std::vector<frame_t>{20000, 40000, moved}));
  // Delete, copy and move each undo.
  for (std::vector<frame_t> const& expected :
       {std::vector<frame_t>{20000, 40000, copied, moved}, std::vector<frame_t>{20000, 40000, moved},
        std::vector<frame_t>{20000, 40000, 60000}})
  {
    ASSERT_TRUE(document.UndoCurrentState());
    std::vector<frame_t> positions = Positions();
    std::sort(positions.begin(), positions.end());
    EXPECT_EQ(positions, expected);
  }

  // Shift+arrows move the selection's end at the cursor out and back, as the window's keys do: the end
  // sits on the region's end marker, so the step leaves its magnet and the way back snaps onto it
  // again. Shift+= nudges the selection right by a column in one undo step.
  for (auto const& [key, slot] : {std::make_pair("Shift+Right", "_ActMoveCursorRightOnePointSel"),
                                  std::make_pair("Shift+Left", "_ActMoveCursorLeftOnePointSel"),
                                  std::make_pair("Shift+=", "_ActWaveNudgeRight")})
  {
    auto* const action = new QAction(m_view.get());
    action->setShortcut(QKeySequence(QString::fromLatin1(key)));
    action->setShortcutContext(Qt::WindowShortcut);
    TWaveControl* const pane = m_view->GetMainControl();
    char const* const name = slot;
    QObject::connect(action, &QAction::triggered,
                     [pane, name]
                     {
                       TActionRegistry const* const none = nullptr;
                       QMetaObject::invokeMethod(pane, name, Qt::DirectConnection,
                                                 Q_ARG(const TActionRegistry*, none));
                     });
    m_view->addAction(action);
  }
  m_view->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(m_view.get()));
  // The double click left the cursor where it clicked: the steps move the end with the cursor there.
  std::pair<frame_t, frame_t> const selection = document.GetSelection();
  document.SetCursorPosition(document.GetEditChannels(), selection.second + 1, false, false, false);
  frame_t grown = 0;
  std::vector<TStep> const keys = {
      {{"key", "shift+Right"},
       [&]
       {
         grown = document.GetSelectionEnd();
         return grown > selection.second;
       }},
      {{"key", "shift+Left"}, [&] { return document.GetSelectionEnd() < grown; }},
  };
  ASSERT_TRUE(RunUserSteps(keys, 60000));
  EXPECT_EQ(document.GetSelectionStart(), selection.first);
  document.SelectRange(selection.first, selection.second, 3, false, false);
  int const beforeNudge = document.GetUndoList().GetCount();
  std::vector<TStep> const nudge = {
      {{"key", "shift+equal"}, [&] { return document.GetUndoList().GetCount() == beforeNudge + 1; }},
  };
  ASSERT_TRUE(RunUserSteps(nudge, 60000));
  EXPECT_EQ(document.GetSelection(), std::make_pair(selection.first + fpp, selection.second + fpp));
  ASSERT_TRUE(document.UndoCurrentState());
  EXPECT_EQ(document.GetSelection(), selection);

  // The ruler scrubs running playback: pressed at column 700 it jumps there, dragged back to column
  // 300 it follows (playback alone never goes back); the release stops, the cursor at the last frame.
  g_wavePref.StopAfterPlaybackScrub = true;
  ASSERT_TRUE(document.PlayDocument(0, 0));
  ASSERT_TRUE(WaitFor([&] { return m_engine->IsPlaying(&document); }));
  std::vector<TStep> const scrub = {
      {MoveTo(at(700, scale)), [] { return true; }},
      {{"mousedown", "1"}, [&] { return m_engine->GetPlaybackPosition() >= 700 * fpp; }},
      {MoveTo(at(500, scale)), [] { return true; }},
      {MoveTo(at(300, scale)), [&] { return m_engine->GetPlaybackPosition() < 700 * fpp; }},
      {{"mouseup", "1"}, [&] { return !m_engine->IsPlaying(&document); }},
  };
  ASSERT_TRUE(RunUserSteps(scrub, 60000));
  PumpUntilIdle();
  EXPECT_EQ(document.GetCursorPosition(), 300 * fpp);

  // The play tool plays while the button is held; the cursor goes back to where it was pressed.
  m_view->SetTool(EWaveToolPlay);
  std::vector<TStep> const play = {
      {MoveTo(at(100, layout.m_channelTop[0] + 2)), [] { return true; }},
      {{"mousedown", "1"}, [&] { return m_engine->IsPlaying(&document); }},
      {{"mouseup", "1"}, [&] { return !m_engine->IsPlaying(&document); }},
  };
  ASSERT_TRUE(RunUserSteps(play, 60000));
  PumpUntilIdle();
  EXPECT_EQ(document.GetCursorPosition(), 100 * fpp);
  m_view->SetTool(EWaveToolSelect);

  // A text dragged out of a line edit becomes a Generic marker named by it, at the drop's column.
  QLineEdit edit;
  edit.setText(QStringLiteral("take two"));
  edit.setDragEnabled(true);
  edit.move(0, 600);
  edit.resize(300, 30);
  edit.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
  edit.selectAll();
  QPoint const grip = edit.mapToGlobal(QPoint(12, 15));
  QPoint const drop = at(500, wave);
  std::vector<TStep> text = {
      {MoveTo(grip), [] { return true; }},
      {{"mousedown", "1"}, [] { return true; }},
  };
  for (int i = 1; i <= 20; ++i)
    text.push_back({MoveTo(grip + (drop - grip) * i / 20), [] { return true; }});
  TDragArrival const arrival(scene);
  text.push_back({MoveTo(drop), [&] { return arrival.Arrived(); }});
  text.push_back({MoveTo(drop + QPoint(1, 0)), [] { return true; }});
  text.push_back({MoveTo(drop), [] { return true; }});
  text.push_back({{"mouseup", "1"}, [&] { return size_t(markers.GetCount()) == count + 1; }});
  ASSERT_TRUE(RunUserSteps(text, 60000));
  TMarker const* const dropped = markers.FindAt(scene->PixelToFrame(500));
  ASSERT_TRUE(dropped);
  EXPECT_EQ(dropped->GetName(), QStringLiteral("take two"));
  EXPECT_EQ(dropped->GetType(), EMarkerGeneric);
  ASSERT_TRUE(document.UndoCurrentState());
  EXPECT_EQ(size_t(markers.GetCount()), count);
}
