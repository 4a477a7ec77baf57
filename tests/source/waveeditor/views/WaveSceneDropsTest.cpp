// Drops on an audio file pane, offscreen, on sox-made files: a text becomes a Generic marker named by
// its first 50 characters, the second pass runs on its own copy after the drag's data is gone, audio
// dropped back on its own selection does nothing, elsewhere it is inserted, unsupported files are
// refused at the enter, and the level ruler's drop lands on the start of the file.
#include "../support/SoxWave.h"
#include "platform/ambrel/TDocMimeData.h"
#include "source/audiofile/PeakFiles.h"
#include "source/documents/TWave.h"
#include "source/markers/TMarkerSequence.h"
#include "source/markers/views/TWaveMagneticAction.h"
#include "source/waveeditor/AudioRangeExchange.h"
#include "source/waveeditor/WaveformColumns.h"
#include "source/waveeditor/views/TWaveControl.h"
#include "source/waveeditor/views/TWaveScene.h"
#include "source/waveeditor/views/TWaveView.h"
#include "support/ShownWaveView.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace
{
class WaveSceneDropsTest : public TShownWaveSuite
{
protected:
  static void SetUpTestSuite() { SetUpWave("2"); }
  void SetUp() override
  {
    OpenShown(0);
    document->SelectRange(10000, 19999, 3, false, false);
    document->SetCursorPosition(3, 10000, false, false, false);
    scene->repaint();
  }

  // Enters, moves and drops at x in the upper channel's outer half; the data goes before the second
  // pass runs, as a foreign program's does.
  bool Drop(std::unique_ptr<QMimeData> data, int x, Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction)
  {
    QPoint const point(x, scene->GetLayout().m_channelTop[0] + 2);
    QDragEnterEvent enter(point, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(scene, &enter);
    if (!enter.isAccepted())
      return false;
    QDropEvent drop(point, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(scene, &drop);
    data.reset();
    QApplication::processEvents();
    return true;
  }
  std::unique_ptr<QMimeData> OwnSelection() const
  {
    // As the pane's drag out builds it.
    auto data = std::make_unique<TDocMimeData>(document.get(), "Wave");
    SetAudioRangeMimeData(*data, s_path,
                          TMarkerRegion("t", TFrameRange{10000, 19999}, false, EMarkerRegionStart, 3));
    return data;
  }
};

} // namespace

TEST_F(WaveSceneDropsTest, ATextBecomesAGenericMarkerNamedByItsFirstFiftyCharacters)
{
  int const x = 700;
  frame_t const expected = scene->PixelToFrame(x);
  auto data = std::make_unique<QMimeData>();
  QString const text = QString("0123456789").repeated(6);
  data->setText(text);
  ASSERT_TRUE(Drop(std::move(data), x));
  ASSERT_EQ(document->GetWaveMarkers().GetCount(), 1);
  TMarker const* const marker = document->GetWaveMarkers().At(0);
  EXPECT_EQ(marker->GetName(), text.left(50));
  EXPECT_EQ(marker->GetType(), EMarkerGeneric);
  EXPECT_EQ(marker->GetPosition(), expected);
  EXPECT_EQ(scene->GetSnapIndicatorMask(), 0u);
}

TEST_F(WaveSceneDropsTest, AudioOnItsOwnSelectionDoesNothingAndElsewhereIsInserted)
{
  frame_t const length = document->GetLength();
  int const inside = scene->FrameToPixel(15000, 2);
  ASSERT_TRUE(Drop(OwnSelection(), inside));
  EXPECT_EQ(document->GetLength(), length);

  // At the end of the file, its magnet: the copy lands there.
  int const end = scene->FrameToPixelEnd(length, 2);
  ASSERT_TRUE(Drop(OwnSelection(), end + 1, Qt::CopyAction));
  EXPECT_EQ(document->GetLength(), length + 10000);
}

TEST_F(WaveSceneDropsTest, UnsupportedFilesAreRefusedAtTheEnter)
{
  QString const other = s_folder->filePath("notes.xyz");
  QFile file(other);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not audio");
  file.close();
  auto data = std::make_unique<QMimeData>();
  data->setUrls({QUrl::fromLocalFile(other)});
  EXPECT_FALSE(Drop(std::move(data), 500));
  EXPECT_EQ(document->GetWaveMarkers().GetCount(), 0);
}

TEST_F(WaveSceneDropsTest, ADropForwardedWithoutADragSnapsOnlyToTheStartOfTheFile)
{
  scene->SetUpDropSnapper(EWaveMagnetKindStart);
  auto data = std::make_unique<QMimeData>();
  data->setText("start");
  QDropEvent drop(QPointF(2, scene->GetLayout().m_channelTop[0] + 2), Qt::CopyAction, data.get(),
                  Qt::LeftButton, Qt::NoModifier);
  scene->DropForwarded(&drop);
  data.reset();
  QApplication::processEvents();
  ASSERT_EQ(document->GetWaveMarkers().GetCount(), 1);
  EXPECT_EQ(document->GetWaveMarkers().At(0)->GetPosition(), 0);
}
