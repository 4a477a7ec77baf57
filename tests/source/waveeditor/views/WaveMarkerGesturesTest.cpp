// Dragging a marker by its handle on an audio file pane, offscreen: it moves and snaps onto another
// marker, Shift copies it, a release above the pane deletes it, each one undo step that undoes; a
// locked marker stays and the user is told.
#include "../support/SoxWave.h"
#include "core/runtime/TException.h"
#include "source/audiofile/PeakFiles.h"
#include "source/documents/TWave.h"
#include "source/markers/TMarkerSequence.h"
#include "source/waveeditor/TWaveSceneLayout.h"
#include "source/waveeditor/WaveformColumns.h"
#include "source/waveeditor/views/TWaveControl.h"
#include "source/waveeditor/views/TWaveScene.h"
#include "source/waveeditor/views/TWaveView.h"
#include "support/ShownWaveView.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
QString s_warning;

class WaveMarkerGesturesTest : public TShownWaveSuite
{
protected:
  static void SetUpTestSuite() { SetUpWave("4"); }
  void SetUp() override
  {
    s_warning.clear();
    SetWarnUserCallback([](TException const& e, bool) { s_warning = QString::fromUtf16(e.GetMessage()); });
    document = OpenDocument(s_path);
    ASSERT_TRUE(document);
    document->GetWaveMarkers().Insert(new TMarker(20000, "a", QString(), EMarkerGeneric, 0, 0));
    document->GetWaveMarkers().Insert(new TMarker(60000, "b", QString(), EMarkerGeneric, 0, 0));
    view = ShowWaveView(*document, 100);
    ASSERT_TRUE(view);
    scene = view->GetMainScene();
    line = MarkerLineRect(scene->GetLayout()).center().y();
  }
  void TearDown() override
  {
    TShownWaveSuite::TearDown();
    SetWarnUserCallback(nullptr);
  }
  void Send(QEvent::Type type, int x, int y, Qt::KeyboardModifiers modifiers)
  {
    SendMouse(scene, type, x, y, modifiers);
  }
  // From the handle of the marker at the frame to (x, y).
  void DragMarker(frame_t frame, int x, int y, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
  {
    int const from = scene->FrameToPixel(frame, 2);
    Send(QEvent::MouseButtonPress, from, line, modifiers);
    Send(QEvent::MouseMove, (from + x) / 2, line, modifiers);
    Send(QEvent::MouseMove, x, y, modifiers);
    Send(QEvent::MouseButtonRelease, x, y, modifiers);
    QApplication::processEvents();
  }
  std::vector<frame_t> Positions() const
  {
    std::vector<frame_t> out;
    for (TMarker const* m : document->GetWaveMarkers())
      out.push_back(m->GetPosition());
    return out;
  }

  int line = 0;
};

} // namespace

TEST_F(WaveMarkerGesturesTest, MoveSnapCopyAndDeleteEachUndo)
{
  int const lane = scene->GetLayout().m_centreLine[0];
  // To column 400: frame 40000.
  DragMarker(20000, 400, lane);
  EXPECT_EQ(Positions(), (std::vector<frame_t>{40000, 60000}));
  EXPECT_EQ(UndoName(), "Move marker");
  // With Shift a copy goes to column 300; the original stays.
  DragMarker(40000, 300, lane, Qt::ShiftModifier);
  EXPECT_EQ(Positions(), (std::vector<frame_t>{30000, 40000, 60000}));
  EXPECT_EQ(UndoName(), "Copy marker");
  // Snapping: released 3 columns right of the start of file's column pulls the marker to frame 0.
  DragMarker(30000, 3, lane);
  EXPECT_EQ(Positions(), (std::vector<frame_t>{0, 40000, 60000}));
  // Above the pane: deleted.
  DragMarker(60000, 600, -20);
  EXPECT_EQ(Positions(), (std::vector<frame_t>{0, 40000}));
  EXPECT_EQ(UndoName(), "Delete marker");
  using TList = std::vector<frame_t>;
  for (TList const& state :
       {TList{0, 40000, 60000}, TList{30000, 40000, 60000}, TList{40000, 60000}, TList{20000, 60000}})
  {
    ASSERT_TRUE(document->UndoCurrentState());
    EXPECT_EQ(Positions(), state);
  }
}

TEST_F(WaveMarkerGesturesTest, ALockedMarkerStaysAndTheUserIsTold)
{
  document->GetWaveMarkers().At(0)->AddFlags(EMarkerLocked);
  DragMarker(20000, 400, scene->GetLayout().m_centreLine[0]);
  EXPECT_EQ(Positions(), (std::vector<frame_t>{20000, 60000}));
  EXPECT_EQ(s_warning, "To move this marker, you must first unlock it.");
  EXPECT_TRUE(document->GetUndoList().IsEmpty());
}
