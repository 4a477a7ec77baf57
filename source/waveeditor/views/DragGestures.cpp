/*
 * Two mouse gestures work on a selection that already exists. TDragWaveSelectionAction packs the
 * range and its picture into a system drag, and turns a press without a drag into an ordinary
 * selection click. TShiftWaveSelection slides the range along the file, holds it inside the file,
 * snaps it to magnets and passes it to looping playback. Ranges include both end frames, so the
 * last frame is the length minus one and a second value below the first means empty. Scene and
 * document are held by QPointer and checked before use, as either can disappear during a gesture.
 */
#include "source/waveeditor/views/DragGestures.h"

#include "platform/ambrel/TDocMimeData.h"
#include "platform/ambrel/TDrag.h"
#include "source/documents/TWave.h"
#include "source/markers/TMarkerSequence.h"
#include "source/transport/Playback.h"
#include "source/transport/ui/TTransportBar.h"
#include "source/waveeditor/AudioRangeExchange.h"
#include "source/waveeditor/TWaveSceneLayout.h"
#include "source/waveeditor/views/TWaveControl.h"
#include "source/waveeditor/views/TWaveScene.h"
#include "source/waveeditor/views/TWaveView.h"
#include "source/waveeditor/views/WaveSelectionGestures.h"
#include "source/workspace/TMainWorkspace.h"

#include <algorithm>

namespace
{
// Frame-to-pixel results far outside the view are limited to this.
int const c_pixelLimit = 20000;

// Yields a bar only for a scene inside the main workspace window. Any other window, or no scene,
// gives null, so callers test the result.
TTransportBar* TransportBarOf(TWaveScene const* scene)
{
  QWidget* const window = scene ? scene->window() : nullptr;
  return window && window == GetMainWorkspace() ? FindTransportBar(window) : nullptr;
}
} // namespace

QRect SelectionPictureRect(TWaveScene const& scene)
{
  TWave const* const document = scene.GetDocument();
  if (!document || !document->HasSelection())
    return QRect();
  std::pair<frame_t, frame_t> const selection = document->GetSelection();
  // Kept at 0 or more because std::clamp needs its lower bound not to exceed the upper one, which
  // a scene of zero width would otherwise break.
  int const last = std::max(0, scene.width() - 1);
  int const left = std::clamp(scene.FrameToPixel(selection.first, 2), 0, last);
  // This column is treated as the one after the selection. In a scene 800 wide, a selection
  // running past the right side gives 799 here, and the rectangle's last included column is 798.
  int const right = std::clamp(scene.FrameToPixelEnd(selection.second, 2), 0, last);
  TWaveSceneLayout const& layout = scene.GetLayout();
  int band = -1;
  if (layout.m_separatorY >= 0)
  {
    // Only the two lowest channel bits count: 1 selects band 0, 2 selects band 1, while 3 or 0
    // keeps -1 for the full height. Without a separator the bands do not apply.
    uint64_t const channels = document->GetRawEditChannels() & 3;
    band = channels == 1 ? 0 : channels == 2 ? 1 : -1;
  }
  QRect const rows = ChannelRect(layout, band);
  // Right and bottom excluded: QRect's right() and bottom() are the last ones included.
  return QRect(QPoint(left, rows.top()), QPoint(right - 1, rows.bottom()));
}

// Without a document the result is still a valid object, but carries no audio range.
QMimeData* CreateSelectionMimeData(TWaveScene& scene)
{
  TWave* const document = scene.GetDocument();
  auto* const data = new TDocMimeData(document, "Wave");
  if (!document)
    return data;
  std::pair<frame_t, frame_t> const selection = document->GetSelection();
  TWaveControl* const pane = scene.GetPane();
  QWidget* const view = pane ? static_cast<QWidget*>(pane->GetView()) : scene.window();
  // The end frame is included, so a file of 1000 frames is whole when the selection is 0 to 999.
  bool const whole = selection.first == 0 && selection.second == document->GetLength() - 1;
  TMarkerRegion const region(view ? view->windowTitle() : QString(),
                             TFrameRange{selection.first, selection.second}, whole, EMarkerRegionStart,
                             int64_t(document->GetRawEditChannels()));
  SetAudioRangeMimeData(*data, document->GetFileName().qString(), region);
  return data;
}

TDragWaveSelectionAction::TDragWaveSelectionAction(TWaveScene* scene, QPoint const&, uint32_t hitFlags)
    : TMouseAction(-1), m_document(scene ? scene->GetDocument() : nullptr), m_scene(scene),
      m_pressFlags(hitFlags), m_autoScroll(scene), m_alive(std::make_shared<bool>(true))
{
}

// Tells an OnStartDrag that is still inside ExecDrag that its object is gone.
TDragWaveSelectionAction::~TDragWaveSelectionAction()
{
  *m_alive = false;
}

int TDragWaveSelectionAction::OnStartDrag(bool)
{
  if (!m_scene || !m_document || !m_document->HasSelection())
    return EKeep;
  m_selection = m_document->GetSelection();
  m_taken = true;
  TWaveScene* const scene = m_scene;
  QRect const rect = SelectionPictureRect(*scene);
  TDragPicture const picture(scene, rect, 0, true);
  auto* const drag = new TDrag(scene, CreateSelectionMimeData(*scene), picture, GetPressPoint());
  // The gesture can be destroyed while ExecDrag runs. This local copy keeps the flag readable
  // afterwards, when m_alive itself may no longer exist; from there on, members are touched only
  // if the flag is still true.
  std::shared_ptr<bool> const alive = m_alive;
  drag->ExecDrag(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
  // The target may still read the mime data while its drop finishes.
  drag->deleteLater();
  if (*alive)
    SetSystemDraggingDone();
  return EKeep;
}

int TDragWaveSelectionAction::OnMouseMove(TMouseRecord const&)
{
  // m_taken stays false when OnStartDrag found nothing to carry, and then no scrolling is started.
  if (IsDragging() && m_taken)
    m_autoScroll.Enable(false);
  return EKeep;
}

// After a drag this only cleans up. Otherwise the press was held back until it was clear that no
// drag would follow, so it is now replayed into a fresh TSelectWaveRangeAction with the original
// point and modifiers.
int TDragWaveSelectionAction::OnButtonUp(TMouseRecord const&)
{
  if (HasDragged())
  {
    m_autoScroll.Disable();
    return EEnd;
  }
  // A click inside the selection is an ordinary click.
  if (!m_scene)
    return EEnd;
  TWaveControl* const pane = m_scene->GetPane();
  int const tool = pane ? pane->GetEffectiveTool() : EWaveToolSelect;
  auto next = std::make_unique<TSelectWaveRangeAction>(m_scene, GetPressPoint(), m_pressFlags, false,
                                                       tool == EWaveToolThree ? EWaveToolSelect : tool);
  TMouseRecord press;
  press.button = Qt::LeftButton;
  press.buttons = Qt::LeftButton;
  press.point = GetPressPoint();
  press.modifiers = GetPressModifiers();
  next->OnButtonDown(press, 0);
  TMouseRecord release = press;
  // As in a Qt release event, the released button is still named while the set of held buttons no
  // longer contains it.
  release.buttons = Qt::NoButton;
  int const result = next->OnButtonUp(release);
  if (result == EEnd)
    return EEnd;
  // The replayed click has not ended the new action, so it takes over from this one. Ownership
  // moves here, so next must not be used afterwards.
  SetNextAction(std::move(next));
  return ENext;
}

// Without a document the press selection becomes 0 to -1, the empty range that makes OnMouseMove
// return early. m_pressSelection reads m_document, so m_document has to stay declared before it in
// the class.
TShiftWaveSelection::TShiftWaveSelection(TWaveScene* scene, QPoint const& point)
    : TMouseAction(0), m_claim(scene ? scene->window() : nullptr, 12, 2, 0), m_autoScroll(scene),
      m_scene(scene), m_document(scene ? scene->GetDocument() : nullptr), m_magnets(scene, false),
      m_pressSelection(m_document ? m_document->GetSelection() : std::pair<frame_t, frame_t>(0, -1)),
      m_pressFrame(scene ? scene->PixelToFrame(point.x()) : 0)
{
  if (scene)
    scene->DeleteKeptMagnetHint();
  if (TTransportBar* const bar = TransportBarOf(scene))
    bar->SetCurrentDocument(m_document);
}

TShiftWaveSelection::~TShiftWaveSelection() = default;

bool TShiftWaveSelection::Looping() const
{
  return m_document && m_claim.GetState() == 2 && GetTransportLoop(m_document);
}

int TShiftWaveSelection::OnStartDrag(bool)
{
  m_autoScroll.Enable(false);
  return EKeep;
}

// Each move starts again from the selection and frame at the press, not from the last position.
// Limits and snaps therefore do not add up, and the range follows the pointer again as soon as
// they no longer apply.
int TShiftWaveSelection::OnMouseMove(TMouseRecord const& record)
{
  if (!IsDragging() || !m_scene || !m_document || m_pressSelection.second < m_pressSelection.first)
    return EKeep;
  TWaveScene& scene = *m_scene;
  TWave& document = *m_document;
  frame_t const last = document.GetLength() - 1;
  // One less than the number of frames, as both ends are included: 100 to 199 gives 99.
  frame_t const length = m_pressSelection.second - m_pressSelection.first;
  frame_t const d = scene.PixelToFrame(record.point.x()) - m_pressFrame;
  frame_t start = m_pressSelection.first + d;
  frame_t end = m_pressSelection.second + d;
  bool limited = false;
  // Moves the whole range back instead of cutting it. With 1000 frames and 100 to 199 pressed, a
  // shift of -150 gives 0 to 99, and a shift of 850 gives 950 to 1049, which becomes 900 to 999.
  if (start < 0)
  {
    start = 0;
    end = length;
    limited = true;
  }
  else if (end > last)
  {
    start -= end - last;
    end = last;
    limited = true;
  }
  if (!limited)
  {
    int const s = std::clamp(scene.FrameToPixel(start, 2), -c_pixelLimit, c_pixelLimit);
    int const e = std::clamp(scene.FrameToPixelEnd(end, 2), -c_pixelLimit, c_pixelLimit);
    int const span = scene.width() - 2;
    bool const startIn = s >= 0 && s <= span;
    bool const endIn = e >= 0 && e <= span;
    int const channel = std::max(0, ChannelAt(scene.GetLayout(), record.point));
    if (!startIn && !endIn)
      m_magnets.HideIndicator(false);
    else
    {
      int side = 0;
      // An edge outside the view passes 0 as its kind, so only visible edges ask for a magnet.
      // side reports which edge matched, with 1 for the end.
      TWaveMagnet const* const magnet = scene.GetMagnets().FindNearest(
          startIn ? EWaveMagnetKindLeftEdge : 0, s, endIn ? EWaveMagnetKindRightEdge : 0, e, nullptr, channel,
          -1, &side);
      // Without a magnet, the hint goes to the start if it is visible and otherwise to the end.
      bool const atEnd = magnet ? side == 1 : !startIn;
      if (magnet || !(startIn && endIn))
      {
        int const x = atEnd ? e : s;
        frame_t const snapped = m_magnets.ShowMagnetHint(QPoint(x, record.point.y()), magnet, atEnd ? 1 : 0,
                                                         scene.rect(), 0, false, nullptr);
        if (magnet)
        {
          // A snapped end is the frame after the selection, hence end + 1. With end 199 and a
          // magnet at 210 the shift is 10, so the range ends at 209 and the magnet lies just
          // behind it.
          frame_t const delta = atEnd ? snapped - (end + 1) : snapped - start;
          // The snap never pushes the range out of the file.
          frame_t const shift = std::clamp(delta, -start, last - end);
          // Both ends move by the same amount, so the length holds. With start 5 and a delta of -8
          // the shift is limited to -5, and the range begins at 0 instead of at the magnet.
          start += shift;
          end += shift;
        }
      }
      else
        m_magnets.HideIndicator(false);
    }
  }
  // Moves that give the same range are skipped; the second test still selects when the document
  // has lost its selection in the meantime.
  if (std::make_pair(start, end) != document.GetSelection() || !document.HasSelection())
  {
    document.SelectRange(start, end, document.GetEditChannels(), true, true);
    m_moved = true;
  }
  if (TTransportBar* const bar = TransportBarOf(m_scene))
    bar->SetCurrentDocument(m_document);
  if (Looping())
    document.UpdatePlayRangeWhilePlaying(TFrameRange{start, end});
  return EKeep;
}

int TShiftWaveSelection::OnButtonUp(TMouseRecord const&)
{
  // The claim is stopped here only when the press never became a drag.
  if (!HasDragged())
    m_claim.Stop();
  m_autoScroll.Disable();
  m_magnets.HideIndicator(false);
  // Sends the final range once more, read from the document because the gesture does not store its
  // last result.
  if (m_document && m_moved && Looping())
  {
    std::pair<frame_t, frame_t> const selection = m_document->GetSelection();
    m_document->UpdatePlayRangeWhilePlaying(TFrameRange{selection.first, selection.second});
  }
  return EEnd;
}
