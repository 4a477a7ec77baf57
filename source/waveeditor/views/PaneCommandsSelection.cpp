// The pane's selection commands: nudging the selected audio, selecting all, toggling, from the cursor
// to an edge, extending to an edge, to the cursor, doubling and halving, the channels, the regions and
// the edges at the playback position. Each reads the document when called and acts only when enabled.
#include "platform/ambrel/TActionRegistry.h"
#include "source/documents/TWave.h"
#include "source/documents/WavePlayRequests.h"
#include "source/markers/TMarkerSequence.h"
#include "source/waveeditor/views/TWaveControl.h"
#include "source/waveeditor/views/TWaveScene.h"
#include "source/waveeditor/views/TWaveView.h"

#include <QCoreApplication>

namespace
{
// Turns the cursor, the markers and the current selection into a new selected range of frames.
// Ranges include both ends, so a range up to a position p ends at p - 1 and a whole file ends at
// its length - 1. Most slots compute their range and pass it to the document, while the extend,
// channel and region slots share one helper per group. Enabled states are worked out from the
// document on each call, before Executes decides whether to act. The document is tested again
// afterwards, since a null registry executes without regard to the enabled state.
int const kRangeHint = 1002;

// The last shown marker strictly before x, else 0; the first strictly after, else the length.
frame_t PreviousEdge(TWave& document, frame_t x)
{
  TMarker const* const marker = document.GetWaveMarkers().FindPrevious(x, nullptr, true, kAllMarkerTypes);
  // With markers at 1000 and 5000 in a file of 9000 frames, the edge before 5000 is 1000 and the
  // edge before 1000 is 0, the file start.
  return marker ? marker->GetPosition() : 0;
}

frame_t NextEdge(TWave& document, frame_t x)
{
  TMarker const* const marker = document.GetWaveMarkers().FindNext(x, nullptr, true, kAllMarkerTypes);
  // The fallback is the length, one past the last frame. After 5000 in the same file the next edge
  // is 9000, so callers subtract 1 to get the last frame to select.
  return marker ? marker->GetPosition() : document.GetLength();
}

void Select(TWave& document, frame_t start, frame_t end)
{
  // Keeps the channels now being edited, so a new range does not change which channels are
  // selected.
  document.SelectRange(start, end, document.ClampEditChannels(), true, true);
}
} // namespace

bool TWaveControl::HasLength() const
{
  // False without a document. Callers rely on this when they dereference m_document behind
  // HasLength() in the same && expression.
  return m_document && m_document->GetLength() > 0;
}

bool TWaveControl::HasDocumentSelection() const
{
  return m_document && m_document->HasSelection();
}

void TWaveControl::_ActWaveNudgeLeft(TActionRegistry const* ar)
{
  if (TActionRegistry::Executes(ar, HasDocumentSelection()) && m_document)
    m_scene->Nudge(false);
}

void TWaveControl::_ActWaveNudgeRight(TActionRegistry const* ar)
{
  if (TActionRegistry::Executes(ar, HasDocumentSelection()) && m_document)
    m_scene->Nudge(true);
}

void TWaveControl::_ActSelectAllWave(TActionRegistry const* ar)
{
  if (TActionRegistry::Executes(ar, HasLength()) && m_document)
    m_document->SelectAll(3, -1, true);
}

void TWaveControl::_ActToggleWaveSelection(TActionRegistry const* ar)
{
  // A remembered range counts only if it starts at 0 or later and does not end before its start:
  // {10, 10} is a valid single frame, {0, -1} is not.
  bool const previous = m_document && m_document->GetPreviousSelection().first >= 0 &&
                        m_document->GetPreviousSelection().second >= m_document->GetPreviousSelection().first;
  if (!TActionRegistry::Executes(ar, HasDocumentSelection() || previous) || !m_document)
    return;
  TWave& document = *m_document;
  // An existing selection takes precedence and is cleared; the remembered range is restored only
  // when nothing is selected.
  if (document.HasSelection())
  {
    document.ClearSelection(true, BUserIntent);
    EnsureCurrentPositionVisible();
  }
  else if (previous)
  {
    std::pair<frame_t, frame_t> const range = document.GetPreviousSelection();
    Select(document, range.first, range.second);
    // The start of the restored range is brought into view, as it may lie outside the part now
    // shown.
    EnsureFrameVisible(range.first, -1);
  }
}

void TWaveControl::_ActSelectWaveFromCursorTillStart(TActionRegistry const* ar)
{
  if (TActionRegistry::Executes(ar, HasLength() && m_document->GetCursorPosition() > 0) && m_document)
    m_document->SelectFromCursorTillStart(m_view);
}

void TWaveControl::_ActSelectWaveFromCursorTillEnd(TActionRegistry const* ar)
{
  if (TActionRegistry::Executes(ar,
                                HasLength() && m_document->GetCursorPosition() < m_document->GetLength()) &&
      m_document)
    m_document->SelectFromCursorTillEnd(m_view);
}

void TWaveControl::_ActSelectWaveFromCursorTillPrevEdge(TActionRegistry const* ar)
{
  if (!TActionRegistry::Executes(ar, HasLength() && m_document->GetCursorPosition() > 0) || !m_document)
    return;
  frame_t const c = m_document->GetCursorPosition();
  // The cursor sits before its frame, so the range ends at c - 1. With a marker at 1000 and the
  // cursor at 5000 this selects 1000 to 4999. At cursor 0 there is nothing to the left to select.
  if (c > 0)
    Select(*m_document, PreviousEdge(*m_document, c - 1), c - 1);
}

void TWaveControl::_ActSelectWaveFromCursorTillNextEdge(TActionRegistry const* ar)
{
  if (!TActionRegistry::Executes(ar,
                                 HasLength() && m_document->GetCursorPosition() < m_document->GetLength()) ||
      !m_document)
    return;
  TWave& document = *m_document;
  frame_t const c = document.GetCursorPosition();
  TMarker const* const marker = document.GetWaveMarkers().FindNext(c, nullptr, true, kAllMarkerTypes);
  Select(document, c, marker ? marker->GetPosition() : document.GetLength() - 1);
}

void TWaveControl::ExtendSelectionTill(int target)
{
  // Tested here as well, because the four extend slots pass HasLength() only to Executes.
  if (!m_document || m_document->GetLength() <= 0)
    return;
  TWave& document = *m_document;
  // A selection whose edges are both away from the cursor cannot be extended from it, so it is
  // dropped. This must come before the reads below, which would otherwise pick up the old range.
  if (!document.IsCursorAtSelectionEdge())
    document.ClearSelection(true, BUserIntent);
  frame_t const length = document.GetLength();
  frame_t const c = document.GetCursorPosition();
  frame_t const s = document.GetSelectionStart();
  frame_t const e = document.GetSelectionEnd();
  // The edge under the cursor is the one that moves, while the opposite edge stays fixed as the
  // anchor. If both flags are set, the end is taken as the moving edge.
  bool const atEnd = document.IsCursorAtSelectionEnd();
  bool const atStart = document.IsCursorAtSelectionStart();
  // 0 to -1 is the empty range.
  frame_t start = 0;
  frame_t end = -1;
  frame_t cursor = c;
  switch (target)
  {
  case 0: // the file start
    start = 0;
    // Moving the end past the anchor flips the selection to the other side: 100 to 199 with the
    // cursor at its end becomes 0 to 99. With the cursor at its start it grows to 0 to 199.
    end = atEnd ? s - 1 : atStart ? e : c;
    cursor = 0;
    break;
  case 1: // the file end
    // For 100 to 199 in 1000 frames, the cursor at the end gives 100 to 999. From the start it
    // flips to 200 to 999. The cursor goes to 1000, one past the last frame.
    start = atEnd ? s : atStart ? e + 1 : c;
    end = length - 1;
    cursor = length;
    break;
  case 2: // the previous edge
    if (atEnd)
    {
      // Take 100 to 199 with the cursor at 200. A marker at 150 shrinks it to 100 to 149, while
      // one at 50 as the nearest flips it to 50 to 99. A marker exactly at 100 gives 100 to 99,
      // which is empty and is cleared below.
      frame_t const d = PreviousEdge(document, c);
      start = d < s ? d : s;
      end = d < s ? s - 1 : d - 1;
      cursor = d;
    }
    else if (atStart)
      cursor = start = PreviousEdge(document, s), end = e;
    else
      cursor = start = PreviousEdge(document, c), end = c - 1;
    break;
  default: // the next edge
    // Searches from e + 1, the end's position as a cursor. For 100 to 199 and a marker at 300 the
    // result is 100 to 299 with the cursor at 300.
    if (atEnd)
      start = s, cursor = NextEdge(document, e + 1), end = cursor - 1;
    else if (atStart)
    {
      // Mirrors the case above with e + 1 as the anchor. For 100 to 199, a marker at 150 leaves
      // 150 to 199 and one at 300 as the nearest flips to 200 to 299. A marker at 200 leaves
      // nothing.
      frame_t const n = NextEdge(document, s);
      start = e + 1 < n ? e + 1 : n;
      end = e + 1 < n ? n - 1 : e;
      cursor = n;
    }
    else
      start = c, cursor = NextEdge(document, c), end = cursor - 1;
    break;
  }
  // Empty when the moving edge lands exactly on the anchor or had no room to move. The cursor is
  // still placed below.
  if (end < start || end < 0)
    document.ClearSelection(true, BUserIntent);
  else
    Select(document, start, end);
  // The cursor ends on the edge that was moved, so that the next call finds it there and carries
  // on from the same anchor.
  document.SetCursor(cursor, BUserIntent);
  EnsureFrameVisible(document.GetCursorPosition(), -1);
}

void TWaveControl::_ActSelectWaveExtendTillStart(TActionRegistry const* ar)
{
  if (TActionRegistry::Executes(ar, HasLength()))
    ExtendSelectionTill(0);
}

void TWaveControl::_ActSelectWaveExtendTillEnd(TActionRegistry const* ar)
{
  if (TActionRegistry::Executes(ar, HasLength()))
    ExtendSelectionTill(1);
}

void TWaveControl::_ActSelectWaveExtendTillPrevEdge(TActionRegistry const* ar)
{
  if (TActionRegistry::Executes(ar, HasLength()))
    ExtendSelectionTill(2);
}

void TWaveControl::_ActSelectWaveExtendTillNextEdge(TActionRegistry const* ar)
{
  if (TActionRegistry::Executes(ar, HasLength()))
    ExtendSelectionTill(3);
}

void TWaveControl::_ActSelectWaveExtendTillCursor(TActionRegistry const* ar)
{
  if (!TActionRegistry::Executes(ar, HasDocumentSelection()) || !m_document)
    return;
  TWave& document = *m_document;
  frame_t const s = document.GetSelectionStart();
  frame_t const e = document.GetSelectionEnd();
  frame_t const c = document.GetCursorPosition();
  if (s < 0)
    return;
  // The edge nearer the cursor moves. For 100 to 199 the midpoint is 149: a cursor at 160 gives
  // 100 to 159, one at 120 gives 120 to 199. A cursor outside extends the range, so 300 gives 100
  // to 299. Neither branch can produce an empty range.
  if (c > (s + e) / 2)
    document.SelectRange(s, c - 1, document.GetEditChannels(), true, true);
  else
    document.SelectRange(c, e, document.GetEditChannels(), true, true);
}

void TWaveControl::_ActDoubleWaveSelection(TActionRegistry const* ar)
{
  if (!TActionRegistry::Executes(ar, HasDocumentSelection()) || !m_document)
    return;
  frame_t const s = m_document->GetSelectionStart();
  frame_t const e = m_document->GetSelectionEnd();
  // The start stays and the frame count doubles: 100 to 199 is 100 frames, and 2 * 199 - 100 + 1 =
  // 299 makes it 200.
  Select(*m_document, s, 2 * e - s + 1);
}

void TWaveControl::_ActHalveWaveSelection(TActionRegistry const* ar)
{
  if (!TActionRegistry::Executes(ar, HasDocumentSelection()) || !m_document)
    return;
  frame_t const s = m_document->GetSelectionStart();
  frame_t const e = m_document->GetSelectionEnd();
  Select(*m_document, s, s + (e - s + 1) / 2);
}

void TWaveControl::SelectOnChannels(uint64_t channels, bool wholeWithoutSelection)
{
  // Requires a document, which the callers test before the call.
  TWave& document = *m_document;
  frame_t start = document.GetSelectionStart();
  frame_t end = document.GetSelectionEnd();
  // Without a selection, the flag decides between doing nothing and taking the whole file.
  if (!document.HasSelection())
  {
    if (!wholeWithoutSelection)
      return;
    start = 0;
    end = document.GetLength() - 1;
  }
  document.SelectRange(start, end, channels, false, true);
  document.NotifyViews(kRangeHint, start, end);
}

void TWaveControl::_ActSelectAllWaveChannels(TActionRegistry const* ar)
{
  // Channels are a bit mask: 1 is left, 2 is right, 3 is both. The action makes sense only for a
  // stereo selection that does not yet cover both.
  bool const enabled =
      HasDocumentSelection() && m_document->m_channelCount == 2 && m_document->GetEditChannels() != 3;
  if (TActionRegistry::Executes(ar, enabled) && m_document)
    SelectOnChannels(3, false);
}

void TWaveControl::_ActSelectLeftChannelOnly(TActionRegistry const* ar)
{
  static QString const text = QCoreApplication::translate("TWaveControl", "Left Channel Only");
  // No selection is needed here, because SelectOnChannels then takes the whole file on the one
  // channel.
  bool const enabled = m_document && m_document->m_channelCount == 2 && m_document->ClampEditChannels() != 1;
  if (TActionRegistry::Executes(ar, enabled, false, &text) && m_document)
    SelectOnChannels(1, true);
}

void TWaveControl::_ActSelectRightChannelOnly(TActionRegistry const* ar)
{
  static QString const text = QCoreApplication::translate("TWaveControl", "Right Channel Only");
  bool const enabled = m_document && m_document->m_channelCount == 2 && m_document->ClampEditChannels() != 2;
  if (TActionRegistry::Executes(ar, enabled, false, &text) && m_document)
    SelectOnChannels(2, true);
}

void TWaveControl::SelectRegionCommand(TActionRegistry const* ar, int kind)
{
  TMarkerSequence::ECachedKind const cached = static_cast<TMarkerSequence::ECachedKind>(kind);
  frame_t start = 0;
  frame_t end = -1;
  // Looks from position 0 and not from the cursor, so the enabled state does not depend on where
  // the cursor is.
  bool const exists = m_document && m_document->GetWaveMarkers().GetRegionAt(cached, 0, start, end, 2);
  if (!TActionRegistry::Executes(ar, exists) || !m_document)
    return;
  TWave& document = *m_document;
  // Asks again from the cursor and overwrites start and end. If this lookup finds no region, the
  // selection stays as it is.
  if (document.GetWaveMarkers().GetRegionAt(cached, document.GetCursorPosition(), start, end, 1))
    Select(document, start, end);
}

void TWaveControl::_ActSelectWaveLoopRegion(TActionRegistry const* ar)
{
  SelectRegionCommand(ar, TMarkerSequence::ELoops);
}

void TWaveControl::_ActSelectWaveMuteRegion(TActionRegistry const* ar)
{
  SelectRegionCommand(ar, TMarkerSequence::EExclusions);
}

void TWaveControl::_ActSelectWaveGenericRegion(TActionRegistry const* ar)
{
  SelectRegionCommand(ar, TMarkerSequence::ERegions);
}

frame_t TWaveControl::PlaybackOrCurrentPosition() const
{
  // The transport's position counts only while this very document is playing; otherwise the
  // document's own position is used. Callers must have made sure that there is a document.
  if (DocumentTransport::IsPlaying(m_document))
    return DocumentTransport::GetPlaybackPosition();
  return m_document->GetCurrentPosition();
}

void TWaveControl::_ActSelectionStartAtPlayback(TActionRegistry const* ar)
{
  // The action stays enabled even for an empty file, so the length is tested only when it
  // executes.
  if (!TActionRegistry::Executes(ar, true) || !HasLength())
    return;
  frame_t const p = PlaybackOrCurrentPosition();
  if (p >= 0)
    m_document->SetSelectionStart(p);
}

void TWaveControl::_ActSelectionEndAtPlayback(TActionRegistry const* ar)
{
  if (!TActionRegistry::Executes(ar, true) || !HasLength())
    return;
  frame_t const p = PlaybackOrCurrentPosition();
  // Only the end is handed over; a negative position is ignored and leaves the selection alone.
  if (p >= 0)
    m_document->SetSelectionEnd(p);
}
