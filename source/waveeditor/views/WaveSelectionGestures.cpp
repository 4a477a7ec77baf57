/*
 * Turns presses, drags and releases over the waveform into cursor moves, selections and play range
 * updates on the document. A press records the grabbed edge's offset or sets the cursor, the start
 * of a drag fixes the anchor and the side that moves, each move selects between anchor and mouse,
 * and the release snaps to zero crossings and places the cursor. Those calls share the anchor, the
 * moving side and the marker range, so their order matters. Selections are inclusive frame pairs
 * while the cursor sits on a boundary, hence the many steps of one frame. A second action drags
 * the edit cursor alone.
 */
#include "source/waveeditor/views/WaveSelectionGestures.h"

#include "platform/ambrel/ScreenSpecs.h"
#include "source/documents/TWave.h"
#include "source/documents/ZeroCrossing.h"
#include "source/markers/TMarkerSequence.h"
#include "source/preferences/TWavePref.h"
#include "source/transport/Playback.h"
#include "source/waveeditor/TWaveSceneHit.h"
#include "source/waveeditor/TWaveSceneLayout.h"
#include "source/waveeditor/views/TWaveControl.h"
#include "source/waveeditor/views/TWaveScene.h"

#include <algorithm>

namespace
{
// Room the magnet hint needs beside the moving edge.
int const c_hintReach = 150;
} // namespace

uint64_t ChannelMaskOfHitFlags(uint32_t flags)
{
  // The lower half of channel 1 and the upper half of channel 2 face each other in the middle; a
  // hit in either designates both channels.
  bool const innerUpper = (flags & EWaveHitChannel1) && (flags & EWaveHitBelowCentre);
  bool const innerLower = (flags & EWaveHitChannel2) && (flags & EWaveHitAboveCentre);
  if (innerUpper || innerLower)
    return 3;
  // The hit flag bits are returned unchanged as the mask, so the values of the channel flags must
  // agree with the channel bits.
  uint64_t const mask = flags & (EWaveHitChannel1 | EWaveHitChannel2);
  return mask != 0 ? mask : 1;
}

// m_selectionAtPress reads m_document while initializing, so m_document must stay declared before
// it in the class.
TSelectWaveRangeAction::TSelectWaveRangeAction(TWaveScene* scene, QPoint const&, uint32_t hitFlags,
                                               bool keyboardMode, int tool)
    : TMouseAction((hitFlags & (EWaveHitSelectionStart | EWaveHitSelectionEnd)) ? 0 : -1),
      m_claim(scene ? scene->window() : nullptr, 12, 2, 4), m_autoScroll(scene), m_scene(scene),
      m_document(scene ? scene->GetDocument() : nullptr), m_magnets(scene, false), m_pressFlags(hitFlags),
      m_flags(hitFlags), m_tool(tool), m_keyboardMode(keyboardMode),
      m_selectionAtPress(m_document && m_document->HasSelection())
{
  if (scene)
    scene->DeleteKeptMagnetHint();
  m_magnets.SetKeepHint(keyboardMode);
  // Comes last because it reads the scene, the press flags and the tool stored above.
  StartZoomMode();
}

bool TSelectWaveRangeAction::Looping() const
{
  return m_document && m_claim.GetState() == 2 && GetTransportLoop(m_document);
}

frame_t TSelectWaveRangeAction::Frame(int x) const
{
  return m_scene ? m_scene->PixelToFrame(x) : 0;
}

bool TSelectWaveRangeAction::SnappingAllowed() const
{
  // A factor of exactly 0.5 still snaps. The answer governs both the magnets during a drag and the
  // zero crossings on release.
  return !(g_wavePref.NoSnapIfHyperZoom && m_scene && m_scene->GetZoom().m_factor < 0.5);
}

// The range runs from the previous marker, or frame 0, to the frame before the next one, or the
// file's end. Markers at 100 and 500 around the frame give 100 to 499; no markers in a file of
// 1000 frames give 0 to 999. An empty file gives {0, -1}, which callers recognise by the end lying
// before the start.
std::pair<frame_t, frame_t> TSelectWaveRangeAction::MarkerRangeAt(frame_t frame) const
{
  TMarkerSequence const& markers = m_document->GetWaveMarkers();
  TMarker const* const previous = markers.FindPrevious(frame);
  frame_t const p = previous ? previous->GetPosition() : 0;
  TMarker const* const next = markers.FindNext(p);
  frame_t const n = next ? next->GetPosition() : m_document->GetLength();
  if (n > p && n != 0)
    return {p, n - 1};
  return {0, -1};
}

void TSelectWaveRangeAction::Select(frame_t start, frame_t end)
{
  m_document->SelectRange(start, end, ChannelMaskOfHitFlags(m_flags), true, true);
}

int TSelectWaveRangeAction::OnButtonDown(TMouseRecord const& record, int clickCount)
{
  if (!m_scene || !m_document || m_tool != EWaveToolSelect)
    return EKeep;
  TWave& document = *m_document;
  int const x = record.point.x();
  // The count starts at 0 for a single click, so 1 is the double click and 2 the triple click.
  if (clickCount == 1)
  {
    std::pair<frame_t, frame_t> range = MarkerRangeAt(Frame(x));
    if (range.second >= range.first)
    {
      if ((GetPressModifiers() & Qt::ShiftModifier) && document.HasSelection())
      {
        std::pair<frame_t, frame_t> const selection = document.GetSelection();
        // The union also covers a gap: a selection of 50 to 80 and a marker range of 100 to 199
        // give 50 to 199.
        range = {std::min(range.first, selection.first), std::max(range.second, selection.second)};
      }
      Select(range.first, range.second);
      m_markerRangeMode = true;
      m_markerRange = range;
      m_anchor = range.first;
    }
    return EKeep;
  }
  if (clickCount == 2)
  {
    Select(0, document.GetLength() - 1);
    return EKeep;
  }
  std::pair<frame_t, frame_t> const selection = document.GetSelection();
  bool const hasSelection = document.HasSelection();
  // Keeps the edge from jumping to the mouse: an edge at pixel 200 grabbed at 203 stores -3, which
  // OnMouseMove adds to each later position.
  if (m_pressFlags & EWaveHitSelectionStart)
    m_edgeOffset = hasSelection ? m_scene->FrameToPixel(selection.first, 2) - x : 0;
  else if (m_pressFlags & EWaveHitSelectionEnd)
    m_edgeOffset = hasSelection ? m_scene->FrameToPixelEnd(selection.second, 2) - x : 0;
  else if (record.modifiers & Qt::ShiftModifier)
  {
    // Shift-click goes through the drag path at once, so the selection extends without any mouse
    // movement. The trigger must come first, as OnMouseMove does nothing in this mode unless a
    // drag is under way.
    TriggerOnStartDrag(true);
    OnMouseMove(record);
  }
  else
  {
    if (hasSelection)
    {
      document.ClearSelection(true, BUserIntent);
      // The selection about to be dragged is a new one, so the release may snap both of its edges
      // to zero crossings.
      m_selectionAtPress = false;
    }
    document.SetCursorPosition(ChannelMaskOfHitFlags(m_flags), Frame(x), true, false, true);
  }
  return EKeep;
}

int TSelectWaveRangeAction::OnStartDrag(bool flag)
{
  if (!m_scene || !m_document || m_tool != EWaveToolSelect)
    return EKeep;
  TWave& document = *m_document;
  bool const hasSelection = document.HasSelection();
  std::pair<frame_t, frame_t> const selection = document.GetSelection();
  frame_t const cursor = document.GetCursorPosition();
  if (m_pressFlags & (EWaveHitSelectionStart | EWaveHitSelectionEnd))
  {
    if (!hasSelection)
      m_anchor = cursor;
    else
    {
      m_movingStart = (m_pressFlags & EWaveHitSelectionStart) != 0;
      // The anchor is a boundary: with 100 to 199 selected, a moving start is anchored at 200 and
      // a moving end at 100.
      m_anchor = m_movingStart ? selection.second + 1 : selection.first;
    }
  }
  else if (flag)
  {
    frame_t const f = Frame(GetPoint().x());
    if (!hasSelection)
    {
      m_anchor = cursor;
      m_movingStart = f < cursor;
    }
    else
    {
      // The half that was clicked decides which edge moves. With 100 to 199 selected the middle is
      // 149, so frame 120 moves the start and 160 moves the end.
      m_movingStart = f < (selection.first + selection.second) / 2;
      m_anchor = m_movingStart ? selection.second + 1 : selection.first;
    }
  }
  else
  {
    // Without a selection the drag direction picks the side. With one, the cursor tells: on the
    // first frame it means the start, one past the last frame the end, and elsewhere the nearer
    // half.
    if (!hasSelection)
      m_movingStart = GetPoint().x() <= GetPressPoint().x();
    else
      m_movingStart = cursor == selection.first ||
                      (cursor != selection.second + 1 && cursor < (selection.first + selection.second) / 2);
    TZoomFactor const& zoom = m_scene->GetZoom();
    int const pressX = GetPressPoint().x();
    frame_t const offset = m_movingStart ? zoom.PixelToFrameRange(pressX) : zoom.PixelsToFrames(pressX);
    // The pixel conversion above knows nothing of scrolling, so the first visible frame is added;
    // the anchor never goes below 0.
    m_anchor = std::max<frame_t>(0, offset + m_scene->GetFirstVisibleFrame());
  }
  m_autoScroll.Enable(false);
  return EKeep;
}

int TSelectWaveRangeAction::OnMouseMove(TMouseRecord const& record)
{
  if (m_scene && m_document && m_tool == EWaveToolZoom && IsDragging())
    ZoomModeMove(record.point);
  if (!m_scene || !m_document || m_tool != EWaveToolSelect || !IsDragging())
    return EKeep;
  TWaveScene& scene = *m_scene;
  TWave& document = *m_document;
  QPoint const point = record.point;
  TWaveSceneHit const hit = scene.HitTest(point, record.modifiers);
  uint32_t const channelBits =
      EWaveHitChannel1 | EWaveHitChannel2 | EWaveHitBelowCentre | EWaveHitAboveCentre;
  // Replaced only while the mouse is over a channel, so beside the channels the last designation
  // stays in force.
  if (hit.flags & channelBits)
    m_flags = (m_flags & ~channelBits) | (hit.flags & channelBits);
  if (m_markerRangeMode)
  {
    std::pair<frame_t, frame_t> const range = MarkerRangeAt(Frame(point.x()));
    std::pair<frame_t, frame_t> const selection = document.GetSelection();
    // Nothing changes until the mouse enters another marker range.
    if (range.second < range.first || range == m_markerRange)
      return EKeep;
    frame_t start = std::min(selection.first, range.first);
    frame_t end = std::max(selection.second, range.second);
    // With 100 to 199 selected, moving to the range 0 to 99 does not overlap: 0 to 199 is selected
    // and the anchor becomes 199. Moving back into 100 to 199 overlaps, and since the anchor is
    // not the selection's start, the start follows and 100 to 199 remains.
    if (range.second >= selection.first && range.first <= selection.second)
    {
      // Overlapping: the side away from the anchor follows the range.
      if (m_anchor == selection.first)
        start = selection.first, end = range.second;
      else
        start = range.first, end = selection.second;
    }
    else
      m_anchor = range.first > selection.second ? selection.first : selection.second;
    Select(start, end);
    m_markerRange = range;
    return EKeep;
  }
  int const x = point.x() + m_edgeOffset;
  if (document.HasSelection() && !(m_pressFlags & (EWaveHitSelectionStart | EWaveHitSelectionEnd)))
  {
    std::pair<frame_t, frame_t> const selection = document.GetSelection();
    frame_t const cursor = document.GetCursorPosition();
    // Works because each move leaves the cursor on the moving edge, even after the edges swapped.
    // Grabbed edges skip this and keep the flag from the start of the drag.
    m_movingStart = cursor == selection.first ||
                    (cursor != selection.second + 1 && cursor < (selection.first + selection.second) / 2);
  }
  int const channel = std::max(0, ChannelAt(scene.GetLayout(), point));
  TWaveMagnet const* const magnet =
      SnappingAllowed()
          ? scene.GetMagnets().FindNearest(m_movingStart ? EWaveMagnetKindLeftEdge : EWaveMagnetKindRightEdge,
                                           x, 0, 0, nullptr, channel, -1, nullptr)
          : nullptr;
  // The hint goes beside the moving edge, away from the selection, unless the screen ends there.
  QRect const beside = m_movingStart ? QRect(x - c_hintReach, point.y(), c_hintReach, 1)
                                     : QRect(x + 1, point.y(), c_hintReach, 1);
  bool fits = true;
  FindScreenFromRect(QRect(scene.mapToGlobal(beside.topLeft()), beside.size()), &fits);
  // When the hint fits, a moving start gives 0 and a moving end 1; when it does not, the two swap.
  bool const side = m_movingStart != fits;
  // The returned frame, not the raw mouse position, becomes the moving edge.
  frame_t const u = m_magnets.ShowMagnetHint(QPoint(x, point.y()), magnet, side ? 1 : 0, scene.rect(),
                                             m_keyboardMode ? 1000 : 0, false, nullptr);
  frame_t const v = m_anchor;
  frame_t start;
  frame_t end;
  // Crossing the anchor swaps the sides: with the anchor at 200 and a moving start, frame 250
  // selects 200 to 249 and the end moves from then on.
  if (m_movingStart)
  {
    if (v < u)
      m_movingStart = false, start = v, end = u - 1;
    else
      start = u, end = v - 1;
  }
  else if (u < v)
    m_movingStart = true, start = u, end = v - 1;
  else
    start = v, end = u - 1;
  uint64_t const mask = ChannelMaskOfHitFlags(m_flags);
  // Fails when the moving edge is exactly on the anchor; the selection is then cleared and just
  // the cursor remains there.
  if (end >= start)
  {
    document.SelectRange(start, end, mask, true, true);
    document.SetCursorPosition(mask, m_movingStart ? start : end + 1, true, false, true);
    if (Looping())
      document.UpdatePlayRangeWhilePlaying(TFrameRange{start, end});
  }
  else
  {
    document.ClearSelection(true, BUserIntent);
    document.SetCursorPosition(mask, u, true, false, true);
  }
  return EKeep;
}

int TSelectWaveRangeAction::OnButtonUp(TMouseRecord const& record)
{
  if (m_scene && m_document && m_tool == EWaveToolZoom)
    return ZoomModeRelease(record.point);
  if (!m_scene || !m_document || m_tool != EWaveToolSelect || GetClickCount() == 2)
    return EEnd;
  TWave& document = *m_document;
  uint64_t const mask = ChannelMaskOfHitFlags(m_flags);
  // A click stops what played; a drag never does, so a looping selection follows it.
  if (!HasDragged() && GetClickCount() == 0)
    m_claim.Stop();
  if (HasDragged())
  {
    m_autoScroll.Disable();
    if (document.HasSelection())
    {
      // With a selection at the press, just the moving edge is snapped; a new selection gets both.
      // Marker ranges and an edge already held by a magnet keep their exact frames.
      if (g_waveDocumentOptions.snapToZeroCrossing && !m_markerRangeMode && SnappingAllowed() &&
          !m_magnets.IsSnapped())
        SnapSelectionToZeroCrossings(document, m_movingStart || !m_selectionAtPress,
                                     !m_movingStart || !m_selectionAtPress, nullptr, 0);
      // Read again, as the snapping above may have moved the edges.
      std::pair<frame_t, frame_t> const selection = document.GetSelection();
      // A keyboard step leaves the cursor on the moving edge also while playing, so the next step
      // finds it there.
      if (!document.IsBeingPlayed() || m_keyboardMode)
        document.SetCursorPosition(mask, m_movingStart ? selection.first : selection.second + 1, true, false,
                                   true);
      if (document.IsBeingPlayed() && Looping() && selection != m_markerRange)
        document.UpdatePlayRangeWhilePlaying(TFrameRange{selection.first, selection.second});
    }
  }
  else if (document.HasSelection() && (m_pressFlags & (EWaveHitSelectionStart | EWaveHitSelectionEnd)))
  {
    std::pair<frame_t, frame_t> const selection = document.GetSelection();
    // A click on an edge without a drag puts the cursor on that boundary: for 100 to 199 that is
    // 100 or 200.
    frame_t const edge = (m_pressFlags & EWaveHitSelectionStart) ? selection.first : selection.second + 1;
    document.SetCursorPosition(mask, edge, true, false, true);
  }
  m_magnets.HideIndicator(m_keyboardMode);
  // Other than after a triple click, the action is kept, so the next press can reach it with a
  // higher click count.
  return EKeep;
}

TCursorMouseAction::TCursorMouseAction(TWaveScene* scene, QPoint const&)
    : TMouseAction(0), m_autoScroll(scene), m_scene(scene),
      m_document(scene ? scene->GetDocument() : nullptr), m_magnets(scene, false),
      m_channels(m_document ? m_document->GetEditChannels() : 1)
{
}

int TCursorMouseAction::OnMouseMove(TMouseRecord const& record)
{
  if (!m_scene || !m_document)
    return EKeep;
  TWaveScene& scene = *m_scene;
  m_autoScroll.Enable(true);
  QPoint const point = record.point;
  int const band = ChannelAt(scene.GetLayout(), point);
  TWaveMagnet const* const magnet = scene.GetMagnets().FindNearest(EWaveMagnetKindCursor, point.x(), 0, 0,
                                                                   nullptr, std::max(0, band), -1, nullptr);
  // Outside the channel bands the band is negative: the magnet search above then uses channel 0,
  // while the hint area is asked for with -1.
  QRect const area = ChannelRect(scene.GetLayout(), band < 0 ? -1 : band);
  frame_t const frame = m_magnets.ShowMagnetHint(point, magnet, 0, area, 0, false, nullptr);
  uint32_t const flags = scene.HitTest(point, record.modifiers).flags;
  // The channels noted at the start apply unless a forced stereo selection or the band under the
  // mouse overrides them; the forced one wins.
  uint64_t mask = m_channels;
  if (m_document->HasSelection() && g_wavePref.forceStereoSelection)
    mask = m_document->GetEditChannels();
  else if (flags & (EWaveHitChannel1 | EWaveHitChannel2))
    mask = ChannelMaskOfHitFlags(flags);
  m_document->SetCursorPosition(mask, frame, true, false, true);
  return EKeep;
}

int TCursorMouseAction::OnButtonUp(TMouseRecord const&)
{
  m_autoScroll.Disable();
  m_magnets.HideIndicator(false);
  return EEnd;
}
