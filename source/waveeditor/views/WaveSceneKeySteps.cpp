// Keyboard operations of the audio file pane's scene.
#include "platform/ambrel/TMouseObserver.h"
#include "source/waveeditor/SegmentEdits.h"
#include "source/waveeditor/TWaveSceneHit.h"
#include "source/waveeditor/views/TWaveControl.h"
#include "source/waveeditor/views/TWaveScene.h"
#include "source/waveeditor/views/WaveSelectionGestures.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdlib>
#include <memory>

// A tenth of the width, kept between 5 and 30 pixels: a width of 40 gives 5, 200 gives 20 and 1000
// gives 30.
int GetAutoScrollStep(int width)
{
  return width < 50 ? 5 : std::min(width / 10, 30);
}

int GetAutoScrollStep(QWidget const* widget)
{
  // A null widget counts as width 0 and so gives the smallest step, 5.
  return GetAutoScrollStep(widget ? widget->width() : 0);
}

void TWaveScene::Nudge(bool right)
{
  TWave* const document = m_document;
  if (!document || !document->HasSelection())
    return;
  // The zoom factor cut to whole frames, but at least one, so that a nudge still moves when zoomed
  // in far: 0.4 gives 1 and 256.7 gives 256.
  frame_t const step = std::max<frame_t>(1, static_cast<frame_t>(m_zoom.m_factor));
  frame_t const start = document->GetSelectionStart();
  // A left nudge stops at frame 0: from 100 with a step of 256 it goes to 0. From 0 the
  // destination equals the start, and the nudge ends before any audio is touched.
  frame_t const destination = right ? start + step : std::max<frame_t>(0, start - step);
  if (destination == start)
    return;
  try
  {
    PushAudio(*document, document->GetEditChannels(), destination, start, document->GetSelectionEnd(), true);
    document->DoNotSaveUndoMementosWithName(
        QCoreApplication::translate("Audio", right ? "Nudge right" : "Nudge left"));
  }
  catch (...)
  {
    // A failed push ends the nudge; nothing further is shown.
  }
}

void TWaveScene::StepSelection(bool left, int pixels)
{
  TWave* const document = m_document;
  if (!document)
    return;
  // A cursor away from both edges starts a new selection, so the old one is cleared before the
  // edge is looked for.
  if (!document->IsCursorAtSelectionEdge())
    document->ClearSelection(true, BUserIntent);
  bool const atStart = document->IsCursorAtSelectionStart();
  bool const atEnd = document->IsCursorAtSelectionEnd();
  // Matters only when both edges are equally near. With the cursor at both, or at neither, a left
  // step takes the start and a right step the end.
  bool const preferStart = left ? (atStart || !atEnd) : (!atEnd && atStart);
  std::pair<int, uint32_t> const edge = NearestSelectionEdge(preferStart);
  ExtendSelectionByKeys(edge.first, left ? -pixels : pixels, edge.second);
}

void TWaveScene::ExtendSelectionLeftOnePoint()
{
  StepSelection(true, 1);
}

void TWaveScene::ExtendSelectionRightOnePoint()
{
  StepSelection(false, 1);
}

void TWaveScene::ExtendSelectionLeftBigStep()
{
  StepSelection(true, GetAutoScrollStep(this));
}

void TWaveScene::ExtendSelectionRightBigStep()
{
  StepSelection(false, GetAutoScrollStep(this));
}

std::pair<int, uint32_t> TWaveScene::NearestSelectionEdge(bool preferStart) const
{
  if (!m_document)
    return {0, 0};
  frame_t const cursor = m_document->GetCursorPosition();
  // Without a selection the cursor's own pixel is the starting point, and the flag 0 says that no
  // edge is being dragged.
  if (!m_document->HasSelection())
    return {FrameToPixel(cursor, 2), 0};
  frame_t const start = m_document->GetSelectionStart();
  frame_t const end = m_document->GetSelectionEnd();
  frame_t const toStart = std::abs(cursor - start);
  frame_t const toEnd = std::abs(cursor - end);
  if (toStart < toEnd || (toStart == toEnd && preferStart))
    return {FrameToPixel(start, 2), EWaveHitSelectionStart};
  return {FrameToPixelEnd(end, 2), EWaveHitSelectionEnd};
}

// Extends the selection by replaying a mouse drag: press at x, move by step, release. It thus goes
// through the same gesture as the mouse.
void TWaveScene::ExtendSelectionByKeys(int x, int step, uint32_t edgeFlag)
{
  TWave* const document = m_document;
  TMouseObserver* const observer = TMouseObserver::Of(this);
  if (!document || !observer)
    return;
  uint64_t const channels = document->GetEditChannels();
  bool const both = ChannelCount() == 1 || (channels & 3) == 3;
  int y;
  uint32_t flags;
  // The height decides which channels the gesture takes: the middle of the pane for both,
  // otherwise 2 pixels off the centre line of the single edited channel.
  if (both)
    y = (m_layout.m_top + m_layout.m_bottom) / 2, flags = EWaveHitChannel1 | EWaveHitBelowCentre;
  else if (channels == 1)
    y = m_layout.m_centreLine[0] - 2, flags = EWaveHitChannel1 | EWaveHitAboveCentre;
  else
    y = m_layout.m_centreLine[1] + 2, flags = EWaveHitChannel2 | EWaveHitBelowCentre;
  flags |= edgeFlag;
  TMouseRecord record;
  record.button = Qt::LeftButton;
  record.buttons = Qt::LeftButton;
  record.point = QPoint(x, y);
  // The least change that counts as done: the frames of one pixel, rounded up.
  frame_t const wanted = std::max<frame_t>(0, m_zoom.PixelsToFramesCeil(1));
  frame_t const length = document->GetSelectionLength();
  bool const hadSelection = document->HasSelection();
  if (x < 0)
    return;
  int const tool = m_pane ? m_pane->GetEffectiveTool() : EWaveToolSelect;
  auto const lost = [&] { return hadSelection && !document->HasSelection(); };
  auto const changedEnough = [&] { return std::abs(document->GetSelectionLength() - length) >= wanted; };
  // One move may change too little, so up to 31 presses of up to 31 moves each are tried. The
  // point carries over between presses, and the loops end on enough change, a lost selection, a
  // vanished document or the left border.
  for (int press = 0; press < 31; ++press)
  {
    observer->InitNewMouseAction(
        std::make_unique<TSelectWaveRangeAction>(this, record.point, flags, true, tool), record);
    for (int move = 0; move < 31; ++move)
    {
      record.point.rx() += step;
      if (record.point.x() < 0)
        break;
      observer->OnMouseMove(record);
      if (!m_document || lost() || changedEnough())
        break;
    }
    // Released on each way out of the inner loop, so that no press is left open.
    observer->ReleaseButton(record);
    if (!m_document || changedEnough() || record.point.x() < 0 || lost())
      break;
  }
}
