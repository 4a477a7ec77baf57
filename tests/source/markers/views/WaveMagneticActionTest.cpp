// Snapping in a real audio file window, offscreen: a sox-made 10 s stereo file with cue markers
// written by libsndfile, at 200 frames per pixel. The scene's magnets after a paint, the cursor snap,
// and the magnetic action's hint arrow and indicator line.
#include "source/markers/views/TWaveMagneticAction.h"

#include "../../waveeditor/support/SoxWave.h"
#include "../../waveeditor/views/support/ShownWaveView.h"
#include "platform/ambrel/TPopupArrow.h"
#include "source/audiofile/PeakFiles.h"
#include "source/documents/WaveFactories.h"
#include "source/markers/MagnetOptions.h"
#include "source/markers/TMarkerSequence.h"
#include "source/markers/TWaveMagnetArray.h"
#include "source/waveeditor/TWaveSceneLayout.h"
#include "source/waveeditor/WaveformColumns.h"
#include "source/waveeditor/views/TWaveControl.h"
#include "source/waveeditor/views/TWaveScene.h"
#include "source/waveeditor/views/TWaveView.h"
#include "support/CueWave.h"
#include "support/PopupArrowLook.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace
{
using test_support::ShownArrow;

frame_t const c_cues[] = {66150, 123456, 150000, 300000, 400000};
frame_t const c_fpp = 200;

// Sets the two preferences for one test and puts the previous ones back.
struct TScopedMagnetOptions
{
  TMagnetOptions saved = g_magnetOptions;
  TScopedMagnetOptions(int mask, bool use) { g_magnetOptions = TMagnetOptions{mask, use}; }
  ~TScopedMagnetOptions() { g_magnetOptions = saved; }
};

class WaveMagneticActionTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    s_folder = new QTemporaryDir;
    QString const plain = s_folder->filePath("plain.wav");
    s_path = s_folder->filePath("m.wav");
    EXPECT_TRUE(RunTool("sox", {"-D", "-n", "-r", "44100", "-c", "2", "-b", "16", plain, "synth", "10",
                                "sine", "440"})
                    .Ok());
    EXPECT_TRUE(
        CopyWaveWithCues(plain, s_path, std::vector<sf_count_t>(std::begin(c_cues), std::end(c_cues))));
    CreateWaveColumnSpares();
  }
  static void TearDownTestSuite()
  {
    ReleaseWaveColumnSpares();
    EndPeakFileSystem();
    delete s_folder;
  }
  void SetUp() override
  {
    // As the user opens it: the markers come from the file's cue chunk.
    TWaveFactory factory;
    document.reset(static_cast<TWave*>(factory.CreateFromFile(nullptr, TFileName(s_path), nullptr, false, 0,
                                                              false, nullptr, nullptr, false)));
    ASSERT_TRUE(document);
    view = ShowWaveView(*document, c_fpp);
    ASSERT_TRUE(view);
    scene = view->GetMainScene();
    ASSERT_EQ(scene->GetFirstVisibleFrame(), 0);
    document->SelectRange(20000, 29999, 3, false, false);
    document->SetCursorPosition(3, 40000, false, false, false);
    scene->repaint();
  }
  void TearDown() override
  {
    view.reset();
    document.reset();
    DeleteCondemnedAudioFiles();
  }

  // The columns python3 computes for frames at the scene's zoom.
  std::vector<int> PythonColumns(std::vector<frame_t> const& frames) const
  {
    QString list;
    for (frame_t f : frames)
      list += QString::number(f) + ",";
    QByteArray const out = RunPython(QString("print(' '.join(str((f - %1) // %2) for f in [%3]))")
                                         .arg(scene->GetFirstVisibleFrame())
                                         .arg(c_fpp)
                                         .arg(list));
    std::vector<int> columns;
    for (QByteArray const& word : out.trimmed().split(' '))
      columns.push_back(word.toInt());
    return columns;
  }

  QRect Area() const { return scene->rect(); }
  QPoint At(frame_t frame, int dx, int y) const { return QPoint(scene->FrameToPixel(frame, 2) + dx, y); }

  std::unique_ptr<TWave> document;
  std::unique_ptr<TWaveView> view;
  TWaveScene* scene = nullptr;
  static QTemporaryDir* s_folder;
  static QString s_path;
};

QTemporaryDir* WaveMagneticActionTest::s_folder = nullptr;
QString WaveMagneticActionTest::s_path;
} // namespace

TEST_F(WaveMagneticActionTest, APaintLeavesTheFixedMagnetsTheVisibleMarkersAndTheGraduationsOnce)
{
  ASSERT_EQ(document->GetMarkers()->GetCount(), int(std::size(c_cues)));
  frame_t const last = scene->GetLastVisibleFrame();
  ASSERT_GT(last, 150000);
  ASSERT_LT(last, 300000);
  // Twice: the second paint reuses the buffer and must leave the same list.
  for (int pass = 0; pass < 2; ++pass)
  {
    TWaveMagnetArray const& magnets = scene->GetMagnets();
    std::vector<frame_t> fixed;
    std::vector<int> fixedColumns;
    for (int i = 0; i < TWaveMagnetArray::EFixedCount; ++i)
    {
      fixed.push_back(magnets[i].position);
      fixedColumns.push_back(magnets[i].rect.left());
    }
    // The end of file (441000) is out of view.
    EXPECT_EQ(fixed, (std::vector<frame_t>{0, 40000, 20000, 30000, -1}));
    std::vector<int> const expected = PythonColumns({0, 40000, 20000, 30000});
    fixedColumns.pop_back();
    EXPECT_EQ(fixedColumns, expected);

    std::vector<frame_t> markers;
    std::vector<int> markerColumns;
    std::map<frame_t, int> graduations;
    for (int i = TWaveMagnetArray::EFixedCount; i < magnets.GetCount(); ++i)
    {
      if (magnets[i].kind == EWaveMagnetKindMarker)
      {
        markers.push_back(magnets[i].position);
        markerColumns.push_back(magnets[i].rect.left());
        EXPECT_EQ(magnets[i].owner, scene);
      }
      else if (magnets[i].kind == EWaveMagnetKindTime)
        ++graduations[magnets[i].position];
    }
    EXPECT_EQ(markers, (std::vector<frame_t>{66150, 123456, 150000}));
    EXPECT_EQ(markerColumns, PythonColumns({66150, 123456, 150000}));
    EXPECT_GE(graduations.size(), 2u);
    for (auto const& [position, count] : graduations)
      EXPECT_EQ(count, 1) << position;
    // The cursor moves without a redraw of the buffer: its magnet follows the next paint.
    int const redraws = scene->GetBufferRedrawCount();
    document->SetCursorPosition(3, 40000, false, false, false);
    scene->repaint();
    if (pass == 1)
    {
      EXPECT_EQ(scene->GetBufferRedrawCount(), redraws);
    }
  }
  document->SetCursorPosition(3, 90000, false, false, false);
  scene->repaint();
  EXPECT_EQ(scene->GetMagnets()[TWaveMagnetArray::ECursor].position, 90000);
}

TEST_F(WaveMagneticActionTest, TheCursorSnapsToAMarkerThreePixelsAwayAndNotFive)
{
  struct TCase
  {
    int pixels;
    bool useMagnets;
    frame_t expected;
  };
  TCase const cases[] = {
      {3, true, 123456},
      {-3, true, 123456},
      {4, true, 123456},
      {5, true, 123456 + 5 * c_fpp},
      {-5, true, 123456 - 5 * c_fpp},
      {3, false, 123456 + 3 * c_fpp},
  };
  for (TCase const& c : cases)
  {
    TScopedMagnetOptions options(EWaveMagnetDefaultMask, c.useMagnets);
    frame_t const frame = 123456 + c.pixels * c_fpp;
    EXPECT_EQ(scene->SnapFrameToMagnet(frame, 0), c.expected) << c.pixels << " " << c.useMagnets;
  }
}

TEST_F(WaveMagneticActionTest, TheHintNamesTheMagnetBesideTheMouseAndTheIndicatorMarksItsColumn)
{
  TWaveSceneLayout const& layout = scene->GetLayout();
  int const y = layout.m_centreLine[1];
  QPoint const mouse = At(123456, 3, y);
  TWaveMagnet const* const marker =
      scene->GetMagnets().FindNearest(EWaveMagnetKindMarker, mouse.x(), 0, 0, nullptr, -1, -1, nullptr);
  ASSERT_TRUE(marker);
  ASSERT_EQ(marker->position, 123456);
  int const column = marker->rect.left();
  {
    TWaveMagneticAction action(scene, true);
    bool inside = true;
    EXPECT_EQ(action.ShowMagnetHint(mouse, marker, 1, Area(), 0, false, &inside), 123456);
    EXPECT_FALSE(inside);
    EXPECT_TRUE(action.IsSnapped());
    TPopupArrow* const arrow = ShownArrow();
    ASSERT_TRUE(arrow);
    EXPECT_EQ(arrow->GetText(), "Marker");
    // The box lies right of the point.
    EXPECT_EQ(arrow->geometry().left(), arrow->GetPoint().x());
    EXPECT_EQ(arrow->GetPoint(), scene->mapToGlobal(QPoint(column + 1, y - 30)));
    EXPECT_EQ(scene->GetSnapIndicatorMask(), 3u);
    // The same magnet again keeps the arrow.
    action.ShowMagnetHint(mouse + QPoint(1, 0), marker, 1, Area(), 0, true, nullptr);
    EXPECT_EQ(ShownArrow(), arrow);
    // With the per-channel flag, the zone under the mouse: the outer half of the lower channel.
    EXPECT_EQ(scene->GetSnapIndicatorMask(),
              uint64_t(scene->ChannelMaskAtPoint(mouse + QPoint(1, 0), false)));

    // The line runs through the channels at the magnet's column: the dashed black one on the grab.
    action.ShowMagnetHint(mouse, marker, 1, Area(), 0, false, nullptr);
    QImage const shot = scene->grab().toImage();
    int black = 0;
    for (int row = layout.m_channelTop[0]; row <= layout.m_channelBottom[1]; ++row)
      black += shot.pixelColor(column, row) == QColor(Qt::black);
    EXPECT_GT(black, (layout.m_channelBottom[1] - layout.m_channelTop[0]) / 3);

    // Without a magnet: the frame of the column (left side its first frame, right side its last),
    // no arrow.
    EXPECT_EQ(action.ShowMagnetHint(QPoint(500, y), nullptr, 0, Area(), 0, false, nullptr), 500 * c_fpp);
    EXPECT_EQ(action.ShowMagnetHint(QPoint(500, y), nullptr, 1, Area(), 0, false, nullptr), 501 * c_fpp - 1);
    EXPECT_FALSE(ShownArrow());
    EXPECT_FALSE(action.IsSnapped());
    EXPECT_EQ(action.ShowMagnetHint(QPoint(-40, y), nullptr, 0, Area(), 0, false, nullptr), 0);

    // Placement: below the mouse when the row above leaves the area, else the mark's middle.
    action.ShowMagnetHint(QPoint(mouse.x(), 10), marker, 0, Area(), 0, false, nullptr);
    ASSERT_TRUE(ShownArrow());
    EXPECT_EQ(ShownArrow()->geometry().right(), ShownArrow()->GetPoint().x()); // box on the left
    EXPECT_EQ(ShownArrow()->GetPoint(), scene->mapToGlobal(QPoint(column - 1, 40)));
  }
  {
    // The same magnet keeps its arrow; a new action in an area too small for either row places it
    // at the mark's middle.
    TWaveMagneticAction action(scene, false);
    action.ShowMagnetHint(QPoint(mouse.x(), 10), marker, 1, QRect(0, 5, 100, 10), 0, false, nullptr);
    QRect const& mark = marker->rect;
    ASSERT_TRUE(ShownArrow());
    EXPECT_EQ(ShownArrow()->GetPoint(),
              scene->mapToGlobal(QPoint(column + 1, mark.top() + (mark.bottom() - mark.top()) / 2)));
  }
  // The action's end takes the arrow and the line with it.
  EXPECT_EQ(scene->GetSnapIndicatorMask(), 0u);
  QWidgetList const windows = QApplication::topLevelWidgets();
  EXPECT_TRUE(std::none_of(windows.begin(), windows.end(),
                           [](QWidget* w) { return qobject_cast<TPopupArrow*>(w) != nullptr; }));
}

TEST_F(WaveMagneticActionTest, ADropOnItsOwnSourceShowsNeitherArrowNorLine)
{
  TWaveSceneLayout const& layout = scene->GetLayout();
  TWaveMagnet const& left = scene->GetMagnets()[TWaveMagnetArray::ELeftEdge];
  ASSERT_EQ(left.position, 20000);
  struct TCase
  {
    uint64_t sourceChannels;
    int y;
    bool inside;
  };
  // Row in the outer half of the upper channel; the source holds channel 1 only, then both.
  int const upper = layout.m_channelTop[0] + 2;
  int const lower = layout.m_channelBottom[1] - 2;
  TCase const cases[] = {{3, upper, true}, {1, upper, true}, {1, lower, false}, {2, upper, false}};
  for (TCase const& c : cases)
  {
    TWaveMagneticAction action(scene, true);
    action.SetSource(20000, 29999, c.sourceChannels);
    bool inside = !c.inside;
    QPoint const mouse(left.rect.left() + 2, c.y);
    EXPECT_EQ(action.ShowMagnetHint(mouse, &left, 0, Area(), 0, true, &inside), 20000);
    EXPECT_EQ(inside, c.inside) << c.sourceChannels << " " << c.y;
    EXPECT_EQ(ShownArrow() != nullptr, !c.inside);
    EXPECT_EQ(scene->GetSnapIndicatorMask() != 0, !c.inside);
  }
}

TEST_F(WaveMagneticActionTest, AKeptHintPassesToTheSceneAndAGoneSceneIsLeftAlone)
{
  TWaveMagnet const& cursor = scene->GetMagnets()[TWaveMagnetArray::ECursor];
  QPointer<TPopupArrow> kept;
  {
    TWaveMagneticAction action(scene, true);
    action.SetKeepHint(true);
    action.ShowMagnetHint(QPoint(cursor.rect.left(), 100), &cursor, 0, Area(), 0, false, nullptr);
    kept = ShownArrow();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->GetText(), "Cursor");
  }
  EXPECT_TRUE(kept);
  EXPECT_EQ(scene->GetSnapIndicatorMask(), 0u);
  // One at a time: a second kept hint replaces the first.
  QPointer<TPopupArrow> second;
  {
    TWaveMagneticAction action(scene, false);
    action.SetKeepHint(true);
    action.ShowMagnetHint(QPoint(cursor.rect.left(), 100), &cursor, 1, Area(), 0, false, nullptr);
    second = ShownArrow(kept);
  }
  EXPECT_FALSE(kept);
  ASSERT_TRUE(second);
  scene->DeleteKeptMagnetHint();
  EXPECT_FALSE(second);

  // An action that outlives its scene does nothing and removes its arrow.
  QPointer<TPopupArrow> orphan;
  {
    TWaveMagneticAction action(scene, true);
    action.ShowMagnetHint(QPoint(cursor.rect.left(), 100), &cursor, 0, Area(), 0, false, nullptr);
    orphan = ShownArrow();
    view.reset();
    EXPECT_EQ(action.GetScene(), nullptr);
    EXPECT_EQ(action.ShowMagnetHint(QPoint(10, 10), nullptr, 0, QRect(), 0, false, nullptr), 40000);
  }
  EXPECT_FALSE(orphan);
}

// Under a real X server: the arrow at the marker while a drag moves along, kept as a screenshot.
TEST_F(WaveMagneticActionTest, OnXvfbADragPathShowsTheMarkerHint)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
  TWaveSceneLayout const& layout = scene->GetLayout();
  int const y = layout.m_centreLine[0];
  int const column = scene->FrameToPixel(123456, 2);
  TWaveMagneticAction action(scene, true);
  TPopupArrow* arrow = nullptr;
  // From 12 pixels left of the marker towards it, as a cursor drag moves.
  for (int x = column - 12; x <= column + 3; ++x)
  {
    TWaveMagnet const* const magnet =
        scene->GetMagnets().FindNearest(EWaveMagnetKindCursor, x, 0, 0, nullptr, 0, -1, nullptr);
    frame_t const frame = action.ShowMagnetHint(QPoint(x, y), magnet, 0, scene->rect(), 0, false, nullptr);
    if (x < column - 4)
      EXPECT_FALSE(action.IsSnapped()) << x;
    else
      EXPECT_EQ(frame, 123456) << x;
    arrow = ShownArrow();
  }
  ASSERT_TRUE(arrow);
  EXPECT_EQ(arrow->GetText(), "Marker");
  ASSERT_TRUE(QTest::qWaitForWindowExposed(arrow));
  view->repaint();
  arrow->repaint();
  QCoreApplication::processEvents();
  EXPECT_EQ(scene->GetSnapIndicatorMask(), 3u);
  QImage const shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
  QPoint const line = scene->mapToGlobal(QPoint(column, layout.m_centreLine[1] - 10));
  EXPECT_EQ(shot.pixelColor(line), QColor(Qt::black));
  QString const file = QDir::current().absoluteFilePath("WaveMagnetsOnXvfb.png");
  EXPECT_TRUE(shot.save(file));
  std::printf("screenshot: %s\n", qPrintable(file));
  EXPECT_EQ(scene->SnapFrameToMagnet(123456 + 3 * c_fpp, 0), 123456);
  EXPECT_EQ(scene->SnapFrameToMagnet(123456 + 5 * c_fpp, 0), 123456 + 5 * c_fpp);
  {
    TScopedMagnetOptions off(EWaveMagnetDefaultMask, false);
    EXPECT_EQ(scene->SnapFrameToMagnet(123456 + 3 * c_fpp, 0), 123456 + 3 * c_fpp);
  }
}
