// Markers on an audio file pane, offscreen with the click clock set: dragging by the handle moves and
// snaps onto another marker, Shift copies, a release above the pane deletes, each one undo step that
// undoes; a locked marker stays and the user is told; the drag's cursor and hint; clicks, double
// clicks with their modifiers, the context menu and renaming in place.
#include "source/waveeditor/views/WaveMarkerGestures.h"
#include "../support/SoxWave.h"
#include "core/runtime/TException.h"
#include "core/runtime/TOperation.h"
#include "platform/ambrel/TMouseObserver.h"
#include "platform/ambrel/TPopupText.h"
#include "source/audiofile/PeakFiles.h"
#include "source/documents/TPlaybackRequest.h"
#include "source/documents/TWave.h"
#include "source/documents/WavePlayRequests.h"
#include "source/markers/TMarkerSequence.h"
#include "source/transport/ui/TTransportBar.h"
#include "source/waveeditor/TWaveSceneLayout.h"
#include "source/waveeditor/WaveformColumns.h"
#include "source/waveeditor/views/TWaveControl.h"
#include "source/waveeditor/views/TWaveScene.h"
#include "source/waveeditor/views/TWaveView.h"
#include "source/waveeditor/views/WaveSceneCursors.h"
#include "source/workspace/TMainWorkspace.h"
#include "support/ShownWaveView.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Whether the application shows the cursor of the kind over everything (a gesture's override).
bool ShowsCursor(EWaveSceneCursor kind)
{
  // overrideCursor() is null when no override is set. Cursors made from pixmaps all report the
  // same bitmap shape, so the images have to be compared too.
  QCursor const* const shown = QApplication::overrideCursor();
  QCursor const expected = WaveSceneCursor(kind);
  return shown && shown->shape() == expected.shape() &&
         shown->pixmap().toImage() == expected.pixmap().toImage();
}

// Kept at file level so that the callbacks installed in SetUp, which capture nothing, can write to
// them. SetUp empties both, so a test sees only its own warnings and play starts.
QString s_warning;
std::vector<frame_t> s_playStarts;

// Time that moves only when a test adds to now. Whether two presses make a double click then
// doesn't depend on how fast the machine runs.
struct TTestClock : TOperationClock
{
  int64_t now = 9000000;
  int64_t GetMilliseconds() const override { return now; }
};

// Answers the next menu the scene opens with the action of that object name.
void ChooseInNextMenu(QString const& name)
{
  // The timer fires at the next turn of an event loop, which is the one the open menu runs. This
  // must therefore be called before the click that opens the menu.
  QTimer::singleShot(0,
                     [name]
                     {
                       auto* const menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                       ASSERT_TRUE(menu);
                       QAction* const action = menu->findChild<QAction*>(name);
                       ASSERT_TRUE(action);
                       // Return triggers the active entry, so the choice goes through the menu's
                       // own key handling and closes it, as it would for a user.
                       menu->setActiveAction(action);
                       QTest::keyClick(menu, Qt::Key_Return);
                     });
}

// Answers the next in-place editor with the text; a null text cancels it. Until it opens (a menu may
// come first) it looks again at the next turn of the event loop.
void AnswerNextEditor(QString const& text, int turns = 1000)
{
  QTimer::singleShot(0,
                     [text, turns]
                     {
                       auto* const box = qobject_cast<QDialog*>(QApplication::activePopupWidget());
                       // The cast gives null for a menu as well as for no popup at all, so a menu
                       // that is still open counts as "not yet". Each retry passes one turn fewer;
                       // at 0 the code falls through to the assertion, and a missing editor fails
                       // instead of being polled forever.
                       if (!box && turns > 0)
                       {
                         AnswerNextEditor(text, turns - 1);
                         return;
                       }
                       ASSERT_TRUE(box);
                       ASSERT_EQ(box->objectName(), "EditTextAtMouse");
                       auto* const edit = box->findChild<QLineEdit*>("m_text");
                       ASSERT_TRUE(edit);
                       // Null and empty differ here: QString() cancels, while an empty but
                       // non-null text would be typed in and confirmed.
                       if (text.isNull())
                       {
                         box->reject();
                         return;
                       }
                       edit->setText(text);
                       QTest::keyClick(edit, Qt::Key_Return);
                     });
}

class WaveMarkerGesturesTest : public TShownWaveSuite
{
protected:
  static void SetUpTestSuite() { SetUpWave("4"); }
  void SetUp() override
  {
    s_warning.clear();
    s_playStarts.clear();
    TMouseObserver::SetClock(&clock);
    // The hooks are returned by reference and shared by the whole program, so they are copied
    // before startPlayback is replaced. The replacement notes the start frame and reports success
    // without playing anything.
    savedHooks = DocumentTransportHooks();
    DocumentTransportHooks().startPlayback = [](TPlaybackRequest const& request)
    {
      s_playStarts.push_back(request.startPosition);
      return true;
    };
    SetWarnUserCallback([](TException const& e, bool) { s_warning = QString::fromUtf16(e.GetMessage()); });
    document = OpenDocument(s_path);
    ASSERT_TRUE(document);
    // With 100 frames to a column, the two markers stand at columns 200 and 600, far enough apart
    // for a drag to one place not to reach the other.
    document->GetWaveMarkers().Insert(new TMarker(20000, "a", QString(), EMarkerGeneric, 0, 0));
    document->GetWaveMarkers().Insert(new TMarker(60000, "b", QString(), EMarkerGeneric, 0, 0));
    view = ShowWaveView(*document, 100);
    ASSERT_TRUE(view);
    scene = view->GetMainScene();
    // The height at which presses are sent, in the middle of the strip that holds the marker
    // handles.
    line = MarkerLineRect(scene->GetLayout()).center().y();
  }
  void TearDown() override
  {
    // The base class tears down while the callback, hooks and clock of the test are still
    // installed. The clock is a member of this fixture, so the observer must drop its address
    // before the fixture is destroyed.
    TShownWaveSuite::TearDown();
    SetWarnUserCallback(nullptr);
    DocumentTransportHooks() = savedHooks;
    TMouseObserver::SetClock(nullptr);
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
    // The half-way move stays on the marker line, so the pointer has travelled sideways before it
    // leaves for y. A drag from column 200 to 400 passes through 300.
    Send(QEvent::MouseMove, (from + x) / 2, line, modifiers);
    Send(QEvent::MouseMove, x, y, modifiers);
    Send(QEvent::MouseButtonRelease, x, y, modifiers);
    // Runs whatever the release has queued, so the caller reads the final state.
    QApplication::processEvents();
  }
  std::vector<frame_t> Positions() const
  {
    std::vector<frame_t> out;
    for (TMarker const* m : document->GetWaveMarkers())
      out.push_back(m->GetPosition());
    return out;
  }

  // Presses and releases at the column of the marker at the frame, count times in a row.
  void ClickMarker(frame_t frame, int count, Qt::KeyboardModifiers modifiers = Qt::NoModifier, int dx = 0)
  {
    // The jump of ten seconds keeps the first press from pairing with an earlier click. Inside the
    // loop the presses are 50 ms apart, so a count of 2 is a double click.
    clock.now += 10000;
    // With dx 0 the press hits the handle; a positive dx moves it right, onto the name label.
    int const x = scene->FrameToPixel(frame, 2) + dx;
    for (int i = 0; i < count; ++i)
    {
      clock.now += 50;
      Send(QEvent::MouseButtonPress, x, line, modifiers);
      Send(QEvent::MouseButtonRelease, x, line, modifiers);
    }
  }
  void RightClick(int x, int y)
  {
    // Same jump as in ClickMarker, so a right click never continues an earlier click.
    clock.now += 10000;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(x, y), QPointF(scene->mapToGlobal(QPoint(x, y))),
                      Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(scene, &press);
    // A release reports the buttons still held afterwards, hence NoButton here against RightButton
    // in the press. Both events are delivered synchronously, so answers to a menu have to be
    // queued before this method is called.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(x, y), QPointF(scene->mapToGlobal(QPoint(x, y))),
                        Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(scene, &release);
  }
  TMoveWaveMarkerAction* Live() const
  {
    // Null both when no gesture is running and when the running one is of another kind.
    return dynamic_cast<TMoveWaveMarkerAction*>(TMouseObserver::Of(scene)->GetAction());
  }
  std::vector<bool> Selected() const
  {
    std::vector<bool> out;
    for (TMarker const* m : document->GetWaveMarkers())
      out.push_back(m->IsSelected());
    return out;
  }

  int line = 0;
  TTestClock clock;
  TDocumentTransportHooks savedHooks;
};

} // namespace

TEST_F(WaveMarkerGesturesTest, MoveSnapCopyAndDeleteEachUndo)
{
  // The middle of the first lane is well inside the pane, so a release at this height moves the
  // marker and doesn't delete it.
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
  // Column 3 alone would give frame 300. No marker stands at 0, so the start of the file itself
  // attracts the drop.
  EXPECT_EQ(Positions(), (std::vector<frame_t>{0, 40000, 60000}));
  // Above the pane: deleted.
  DragMarker(60000, 600, -20);
  // Column 600 is the marker's own column, so only the height of -20 makes this a deletion.
  EXPECT_EQ(Positions(), (std::vector<frame_t>{0, 40000}));
  EXPECT_EQ(UndoName(), "Delete marker");
  using TList = std::vector<frame_t>;
  // The lists run backwards through the four gestures. Each drag sent two moves, yet one undo
  // takes back the whole gesture.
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
  // The same drag moves an unlocked marker to 40000 in the test above.
  EXPECT_EQ(Positions(), (std::vector<frame_t>{20000, 60000}));
  EXPECT_EQ(s_warning, "To move this marker, you must first unlock it.");
  // A refused move must not leave an empty step for the user to undo.
  EXPECT_TRUE(document->GetUndoList().IsEmpty());
}

TEST(MarkerDragCursor, ByTypeAndWhetherTheDropDeletes)
{
  using C = EWaveSceneCursor;
  struct TCase
  {
    // The rows cover types 0 to 16, each once. Type 10 has a row of its own because it pairs the
    // start marker's move cursor with the plain marker's delete cursor.
    std::vector<int> types;
    C move;
    C remove;
  } const cases[] = {
      {{2, 6, 11, 13, 15}, C::StartMarkerMove, C::StartMarkerDelete},
      {{10}, C::StartMarkerMove, C::MarkerDelete},
      {{3, 7, 12, 14, 16}, C::EndMarkerMove, C::EndMarkerDelete},
      {{4}, C::SpliceMove, C::SpliceDelete},
      {{0, 1, 5, 8, 9}, C::MarkerMove, C::MarkerDelete},
  };
  for (TCase const& c : cases)
    for (int type : c.types)
    {
      EXPECT_EQ(MarkerDragCursor(type, false), c.move) << type;
      EXPECT_EQ(MarkerDragCursor(type, true), c.remove) << type;
    }
}

TEST_F(WaveMarkerGesturesTest, TheDragShowsItsCursorAndHintAndTheHoverTheLabel)
{
  // 300 characters, longer than the hint shows, so that the cut at 200 becomes visible.
  document->GetWaveMarkers().At(0)->SetComment(QString(300, QLatin1Char('c')));
  int const from = scene->FrameToPixel(20000, 2);
  // Hovering the handle: the label and the first 200 characters of the comment, after a delay.
  QMouseEvent hover(QEvent::MouseMove, QPointF(from, line), QPointF(scene->mapToGlobal(QPoint(from, line))),
                    Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(scene, &hover);
  QString const label = scene->MarkerLabel(*document->GetWaveMarkers().At(0));
  EXPECT_TRUE(label.startsWith("a (")) << label.toStdString();
  EXPECT_EQ(TPopupText::GetText(), label + "\n" + QString(200, QLatin1Char('c')));
  EXPECT_FALSE(TPopupText::IsVisible());

  clock.now += 10000;
  Send(QEvent::MouseButtonPress, from, line, Qt::NoModifier);
  EXPECT_FALSE(QApplication::overrideCursor()) << "no override before the drag";
  Send(QEvent::MouseMove, from + 100, line, Qt::NoModifier);
  ASSERT_TRUE(Live());
  EXPECT_TRUE(ShowsCursor(EWaveSceneCursor::MarkerMove));
  // The marker's column is 200, so the pointer is at 300 and the hint has to name frame 300 * 100
  // = 30000, in the ruler's format.
  EXPECT_EQ(TPopupText::GetText(), scene->GetRulerFormat().PositionToString((from + 100) * 100, true, 0));
  EXPECT_EQ(TPopupText::GetPlacement(), 10);
  // Still the same drag: crossing the top edge alone swaps the cursor, the hint and its placement,
  // before any button is released.
  Send(QEvent::MouseMove, from + 100, -10, Qt::NoModifier);
  EXPECT_TRUE(ShowsCursor(EWaveSceneCursor::MarkerDelete));
  EXPECT_EQ(TPopupText::GetText(), "Delete");
  EXPECT_EQ(TPopupText::GetPlacement(), 15);
  Send(QEvent::MouseButtonRelease, from + 100, -10, Qt::NoModifier);
  // Override cursors form a stack for the whole application, so one left behind would cover every
  // widget after the gesture.
  EXPECT_FALSE(QApplication::overrideCursor()) << "the gesture gives the cursor back";
  EXPECT_TRUE(TPopupText::GetText().isEmpty());
  EXPECT_EQ(Positions(), (std::vector<frame_t>{60000}));
}

TEST_F(WaveMarkerGesturesTest, ClicksSelectAndDoubleClicksActByModifier)
{
  TWaveMarkerSequence& markers = document->GetWaveMarkers();
  markers.Insert(new TMarker(80000, "c", QString(), EMarkerRegionStart, 0, 0));
  markers.Insert(new TMarker(90000, "d", QString(), EMarkerRegionEnd, 0, 0));
  ClickMarker(20000, 1);
  EXPECT_EQ(Selected(), (std::vector<bool>{true, false, false, false}));
  // Shift extends from the marker clicked before, so "b" in between is selected as well and "d"
  // beyond the click is not.
  ClickMarker(80000, 1, Qt::ShiftModifier);
  EXPECT_EQ(Selected(), (std::vector<bool>{true, true, true, false}));
  // Control flips the clicked marker only, here from selected to not selected.
  ClickMarker(60000, 1, Qt::ControlModifier);
  EXPECT_EQ(Selected(), (std::vector<bool>{true, false, true, false}));

  // Double clicks on the region start.
  ClickMarker(80000, 2);
  EXPECT_EQ(document->GetCursorPosition(), 80000);
  // Brings the cursor back to 0. The Control double click below can then be seen to play from
  // 80000 without moving the cursor there.
  document->SetCursorPosition(3, 0, true, false, true);
  ClickMarker(80000, 2, Qt::ControlModifier);
  EXPECT_EQ(s_playStarts, (std::vector<frame_t>{80000}));
  EXPECT_EQ(document->GetCursorPosition(), 0);
  ClickMarker(80000, 2, Qt::ShiftModifier);
  // The region runs from the start marker to its end marker at 90000. The selection's last frame
  // is inclusive, hence 89999.
  EXPECT_EQ(document->GetSelection(), std::make_pair(frame_t(80000), frame_t(89999)));
  // Alt without a Markers window changes nothing else.
  ClickMarker(20000, 2, Qt::AltModifier);
  EXPECT_EQ(document->GetCursorPosition(), 0);
  // Selecting, moving the cursor and playing aren't edits, so none of the clicks above adds an
  // undo step.
  EXPECT_TRUE(document->GetUndoList().IsEmpty());
}

TEST_F(WaveMarkerGesturesTest, TheMenuDeletesOrRenamesAndTheLabelRenamesInPlace)
{
  int const at = scene->FrameToPixel(20000, 2);
  ChooseInNextMenu("Delete");
  RightClick(at, line);
  EXPECT_EQ(Positions(), (std::vector<frame_t>{60000}));
  EXPECT_EQ(UndoName(), "Delete marker");

  int const b = scene->FrameToPixel(60000, 2);
  ChooseInNextMenu("Rename");
  // Both answers are queued before the right click, which returns only after the menu is done.
  // This one keeps waiting while the menu is the active popup. The tags in the name check that it
  // is stored as typed.
  AnswerNextEditor("<b>renamed</b>");
  RightClick(b, line);
  EXPECT_EQ(document->GetWaveMarkers().At(0)->GetName(), "<b>renamed</b>");
  EXPECT_EQ(UndoName(), "Change marker name");
  EXPECT_TRUE(document->GetWaveMarkers().At(0)->IsSelected());

  // A double click on the name label edits it; cancelling changes nothing, Control asks for the
  // comment instead.
  AnswerNextEditor("b2");
  // 20 columns right of the handle lies the label. On the handle itself the same double click
  // would move the cursor instead.
  ClickMarker(60000, 2, Qt::NoModifier, 20);
  EXPECT_EQ(document->GetWaveMarkers().At(0)->GetName(), "b2");
  AnswerNextEditor(QString());
  ClickMarker(60000, 2, Qt::NoModifier, 20);
  EXPECT_EQ(document->GetWaveMarkers().At(0)->GetName(), "b2");
  int requests = 0;
  QObject::connect(document.get(), &TWave::SignalMarkerCommentRequest, [&](TMarker*) { ++requests; });
  // No editor answer is queued here, because Control must only emit the request.
  ClickMarker(60000, 2, Qt::ControlModifier, 20);
  EXPECT_EQ(requests, 1);
  // Exactly two steps exist, "b2" and the renaming before it. Had the cancelled edit or the
  // comment request added one, the first undo would still read "b2".
  for (QString const& name : {QString("<b>renamed</b>"), QString("b")})
  {
    ASSERT_TRUE(document->UndoCurrentState());
    EXPECT_EQ(document->GetWaveMarkers().At(0)->GetName(), name);
  }
}

// In a main window the gesture claims the transport: 16 and 4 for a marker whose region partner is
// there, else 16 and 0. A click on a marker stops what played; a drag leaves it playing.
TEST_F(WaveMarkerGesturesTest, ClaimsTheTransportAndAClickStopsIt)
{
  auto* const workspace = new TMainWorkspace;
  auto* const bar = new TTransportBar(workspace);
  bar->BuildUi(workspace);
  // Puts the pane into the main window, which is how the gesture comes to have a transport bar to
  // claim.
  view->setParent(workspace);
  TWaveMarkerSequence& markers = document->GetWaveMarkers();
  markers.Insert(new TMarker(30000, "s", QString(), EMarkerRegionStart, 0, 0));
  markers.Insert(new TMarker(40000, "e", QString(), EMarkerRegionEnd, 0, 0));
  markers.Insert(new TMarker(50000, "l", QString(), EMarkerLoopStart, 0, 0));
  // 30000 and 40000 are the two ends of one region, so each has its partner. The loop start at
  // 50000 has no loop end, and the marker at 20000 is of a type without one.
  struct TCase
  {
    frame_t position;
    int32_t second;
  } const cases[] = {{20000, 0}, {30000, 4}, {40000, 4}, {50000, 0}};
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.position);
    // Constructing the action is enough to make the claim, and its destruction at the end of each
    // round gives it up. That's why no claim is left after the loop.
    TMoveWaveMarkerAction const action(scene, markers.FindAt(c.position), QPoint(), Qt::NoModifier);
    TAudioEditingTracker const* const claim = bar->GetCurrentClaim();
    ASSERT_TRUE(claim);
    EXPECT_EQ(std::vector<int32_t>(claim->m_values, claim->m_values + 3),
              (std::vector<int32_t>{16, c.second, 0}));
  }
  EXPECT_EQ(bar->GetCurrentClaim(), nullptr);
  for (bool const drag : {false, true})
  {
    SCOPED_TRACE(drag);
    bar->SetPlayState(3);
    // DragMarker doesn't advance the clock itself. Without this the drag's press would come right
    // after the click of the first round, on the same marker, and could count as a double click.
    clock.now += 10000;
    if (drag)
      DragMarker(60000, scene->FrameToPixel(70000, 2), line);
    else
      ClickMarker(60000, 1);
    EXPECT_EQ(bar->GetPlayState(), drag ? 3 : 0);
  }
  // The drop lands on a whole column, so the expected frame is that of the column of 70000, not
  // 70000 itself.
  EXPECT_EQ(Positions(), (std::vector<frame_t>{20000, 30000, 40000, 50000,
                                               scene->PixelToFrame(scene->FrameToPixel(70000, 2))}));
  bar->SetPlayState(0);
  // Takes the pane out first, since deleting the workspace deletes its children and the fixture
  // still uses the view.
  view->setParent(nullptr);
  delete workspace;
}
