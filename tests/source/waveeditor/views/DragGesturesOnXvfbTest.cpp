// A user's mouse on a real X server (Xvfb, no GL), moved by xdotool: in a sox-made stereo file with a
// marker, a drag selects from a column to the marker (the end snaps onto it), Shift-click extends
// the selection, and the selection is dragged through the system's drag and drop into a second
// file's window. The second file then equals sox's splice sample for sample and the drop undoes.
// The screenshot of both windows is kept.
#include "platform/ambrel/TMouseObserver.h"
#include "source/documents/base/WaveDocumentOptions.h"
#include "source/markers/TMarkerSequence.h"
#include "source/waveeditor/support/EditFixture.h"
#include "source/waveeditor/views/TWaveControl.h"
#include "source/waveeditor/views/TWaveScene.h"
#include "source/waveeditor/views/TWaveView.h"
#include "support/ShownWaveView.h"

#include <QDir>
#include <QGuiApplication>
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
    drag.push_back({MoveTo(drop), [&] { return b->GetDropSnapper() != nullptr; }});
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
