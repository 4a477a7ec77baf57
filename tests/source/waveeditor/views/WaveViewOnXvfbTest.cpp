// The audio file window on a real X server (Xvfb, no GL): a sox-made 10 s file whose left channel is
// a half-scale sine and whose right channel is silent. The screen shows the left lane filled to half
// its half height, the right lane as a flat zero line and the end-of-file line where the layout puts
// them; the screenshot is kept. Then playback positions move the line, page the view and go.
#include "source/waveeditor/views/TWaveView.h"

#include "../support/SoxWave.h"
#include "source/audiofile/PeakFiles.h"
#include "source/documents/base/WaveDocumentOptions.h"
#include "source/preferences/WaveStylePresets.h"
#include "source/waveeditor/WaveformColumns.h"
#include "source/waveeditor/views/TWaveControl.h"
#include "source/waveeditor/views/TWaveScene.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>

namespace
{
QRgb const kBackground = qRgb(30, 30, 30);
QRgb const kFill = qRgb(230, 40, 40);
QRgb const kEnd = qRgb(40, 220, 40);

// Flat colours that tell the layers apart; no ruler, no axes, no cursor.
void UseProbeStyle(TWaveStyle& style)
{
  for (TWaveChannelStyle& lane : style.m_channels)
  {
    lane.m_backgroundTop = {QColor(kBackground), QColor(kBackground), QColor(kBackground)};
    lane.m_backgroundBottom = lane.m_backgroundTop;
    lane.m_wave = {QColor(kFill), QColor(kFill), QColor(kFill)};
    lane.m_waveOutline = lane.m_wave;
    lane.m_axisColor = Qt::transparent;
    lane.m_halfAxisColor = Qt::transparent;
    lane.m_edge = {QColor(Qt::transparent), QColor(Qt::transparent), QColor(Qt::transparent)};
  }
  style.m_separatorColor = Qt::transparent;
  style.m_endOfFileColor = QColor(kEnd);
  style.m_editCursorColor = Qt::transparent;
  style.m_editCursorNoFocusColor = Qt::transparent;
  style.m_timeRuler.mode = 0;
}

bool Near(QRgb a, QRgb b)
{
  return std::abs(qRed(a) - qRed(b)) < 24 && std::abs(qGreen(a) - qGreen(b)) < 24 &&
         std::abs(qBlue(a) - qBlue(b)) < 24;
}

// The first and last row of the column inside [top, bottom] with the colour; -1, -1 for none.
std::pair<int, int> Extent(QImage const& image, int x, int top, int bottom, QRgb color)
{
  int first = -1;
  int last = -1;
  for (int y = top; y <= bottom; ++y)
  {
    if (Near(image.pixel(x, y), color))
    {
      if (first < 0)
        first = y;
      last = y;
    }
  }
  return {first, last};
}
} // namespace

TEST(WaveViewOnXvfb, AFileOpensWithItsLanesItsEndAndAMovingPlaybackLine)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  QTemporaryDir folder;
  QString const path = folder.filePath("f.wav");
  ASSERT_TRUE(RunTool("sox", {"-D", "-n", "-r", "44100", "-b", "16", "-c", "2", path, "synth", "10", "sine",
                              "441", "gain", "-6.0206", "remix", "1", "0"})
                  .Ok());
  CreateWaveColumnSpares();
  UseProbeStyle(WaveStyleEntry(0).main);
  UseProbeStyle(WaveStyleEntry(0).overview);
  {
    std::unique_ptr<TWave> document = OpenDocument(path);
    ASSERT_TRUE(document);
    ASSERT_EQ(
        document->GetAudioFile(0)->LoadOrBuildPeaks(nullptr, 1, 0, nullptr, nullptr, false, false, nullptr),
        1);
    auto view = std::make_unique<TWaveView>(document.get());
    view->resize(1000, 600);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    TWaveControl* const pane = view->GetMainControl();
    for (int i = 0; i < 500 && !pane->IsInitialised(); ++i)
      QTest::qWait(10);
    ASSERT_TRUE(pane->IsInitialised());
    QTest::qWait(300); // the first paints
    // However slow the machine: paint now, so the probes see the painted picture.
    view->repaint();
    QCoreApplication::processEvents();
    TWaveScene* const scene = view->GetMainScene();
    TWaveSceneLayout const& layout = scene->GetLayout();
    QPoint const origin = scene->mapToGlobal(QPoint(0, 0));
    QImage const shot = QGuiApplication::primaryScreen()
                            ->grabWindow(0, origin.x(), origin.y(), scene->width(), scene->height())
                            .toImage();
    ASSERT_EQ(shot.width(), scene->width());
    QString const shotFile = QDir::current().absoluteFilePath("WaveViewOnXvfb.png");
    EXPECT_TRUE(view->grab().save(shotFile));
    std::printf("screenshot: %s\n", qPrintable(shotFile));

    int const x = scene->width() / 3;
    int const half = layout.m_halfChannelHeight;
    // Lane 1: a 441 Hz sine at half scale fills each column to half of its half height around the
    // zero line.
    std::pair<int, int> const lane1 =
        Extent(shot, x, layout.m_channelTop[0], layout.m_channelBottom[0], kFill);
    EXPECT_NEAR(lane1.first, layout.m_centreLine[0] - half / 2, 1);
    EXPECT_NEAR(lane1.second, layout.m_centreLine[0] + half / 2, 1);
    // Lane 2: the flat zero line.
    std::pair<int, int> const lane2 =
        Extent(shot, x, layout.m_channelTop[1], layout.m_channelBottom[1], kFill);
    EXPECT_NEAR(lane2.first, layout.m_centreLine[1], 1);
    EXPECT_NEAR(lane2.second, layout.m_centreLine[1], 1);
    // The end of the file: a dotted line down the lanes at the column of the length (one column either
    // way), nowhere left of it.
    int const end = scene->FrameToPixel(document->GetLength(), 0);
    ASSERT_GT(end, x);
    ASSERT_LT(end, scene->width());
    int endRows = 0;
    for (int dx = -1; dx <= 1; ++dx)
    {
      std::pair<int, int> const line =
          Extent(shot, end + dx, layout.m_channelTop[0], layout.m_channelBottom[1], kEnd);
      if (line.first >= 0)
        endRows = std::max(endRows, line.second - line.first);
    }
    EXPECT_GT(endRows, layout.m_channelHeight);
    EXPECT_EQ(Extent(shot, x, layout.m_channelTop[0], layout.m_channelBottom[1], kEnd).first, -1);

    // Playback positions every 100 ms from 9.5 s, as the regular task reports them, zoomed in to the
    // first 10 s: the line moves with each; past the page the view pages to it (ScrollOnPlay 1).
    int const scrollOnPlay = g_waveDocumentOptions.scrollOnPlay;
    g_waveDocumentOptions.scrollOnPlay = 1;
    pane->ShowRange({0, 441000 - 1}, 0, false, false);
    frame_t const lastVisible = scene->GetLastVisibleFrame();
    int previousColumn = -1;
    for (frame_t frame = 418950; frame <= 441000 + 4410; frame += 4410)
    {
      document->ShowPlaybackPosition(frame, -1);
      QTest::qWait(1);
      EXPECT_EQ(scene->GetPlaybackLine(1).frame, frame);
      if (frame <= lastVisible)
      {
        EXPECT_GT(scene->GetPlaybackLine(1).pixel, previousColumn);
        previousColumn = scene->GetPlaybackLine(1).pixel;
      }
      else
        EXPECT_EQ(scene->GetFirstVisibleFrame(), std::min<frame_t>(frame, document->GetLengthWithMargin()));
    }
    document->ShowPlaybackPosition(-1, -1);
    EXPECT_EQ(scene->GetPlaybackLine(1).frame, -1);
    g_waveDocumentOptions.scrollOnPlay = scrollOnPlay;
  }
  g_waveStyles.clear();
  ReleaseWaveColumnSpares();
  EndPeakFileSystem();
  DeleteCondemnedAudioFiles();
}
