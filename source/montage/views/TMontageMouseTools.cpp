/*
 * Turns mouse and key events in the montage's track area into edits: placing the cursor, zooming,
 * box selection, moving, resizing, sliding, copying and splitting clips, and moving markers.
 * Handlers return EKeep to go on or EEnd to finish. The drag tools note where things stood at the
 * start and work out each new offset from there, so rounding and snapping do not add up over a
 * drag. In the clip move and resize tools a live m_state means an edit that can still be undone:
 * Escape or destruction rolls it back, while a normal release settles it and drops the state
 * first.
 */
#include "source/montage/views/TMontageMouseTools.h"

#include "core/runtime/TCriticalSection.h"
#include "core/runtime/TException.h"
#include "platform/ambrel/EditTextAtMouse.h"
#include "platform/ambrel/TDrag.h"
#include "platform/ambrel/TRubberBand.h"
#include "source/documents/base/TAbstractMedia.h"
#include "source/markers/TMarkerSequence.h"
#include "source/montage/ClipSplitOperations.h"
#include "source/montage/MagnetArray.h"
#include "source/montage/MontageModels.h"
#include "source/montage/MontageOptions.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/TClip.h"
#include "source/montage/TClipMoveState.h"
#include "source/montage/TClipResizeState.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/ITrackAreaWindow.h"
#include "source/montage/views/TTrackArea.h"
#include "source/montage/views/TTrackLayout.h"
#include "source/waveeditor/AudioRangeExchange.h"
#include "source/workspace/TMainWorkspace.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMimeData>
#include <QUrl>

#include <algorithm>

namespace
{
QString Tr(char const* text)
{
  // All texts share the "AudioMontage" context. With no entry there, Qt returns the text passed
  // in, so a string filed under another context shows up untranslated.
  return QCoreApplication::translate("AudioMontage", text);
}

QRect NormalisedRect(QPoint const& a, QPoint const& b)
{
  // The two points may come in any order, as a drag can go up or left. QRect built from two
  // corners includes both, so right() and bottom() are the last pixels inside.
  return QRect(a, b).normalized();
}

// A pixel counts as a snapping reference only inside the area.
bool Visible(TTrackArea const& area, int x)
{
  return x >= 0 && x < area.width();
}

// Pixel value for a reference point that takes no part in snapping. It lies far left of the area,
// and goes along with a kind of 0 in the same slot.
constexpr int kNoReference = -100000;

// The offset that puts the reference point that won (0 cue point, 1 start, 2 last sample, 3 end cue
// point, of a clip at start .. end before the offset) onto the magnet.
frame_t OffsetOntoMagnet(int edge, frame_t magnet, frame_t start, frame_t end, frame_t cue, frame_t endCue)
{
  // Clip ends are inclusive, so an end edge stops one sample before the magnet. With end 3999 and
  // magnet 5000, case 2 gives 1000 and the clip ends at 4999, leaving 5000 free for a neighbour.
  // With start 1000, cue 200 and magnet 1500, case 0 gives 300: the clip starts at 1300 and its
  // cue point lands on 1500.
  switch (edge)
  {
  case 0:
    return magnet - start - cue;
  case 1:
    return magnet - start;
  case 2:
    return magnet - 1 - end;
  default:
    return magnet - 1 - end - endCue;
  }
}
} // namespace

// ---- the cursor tool ----

TMontageCursorMouseAction::TMontageCursorMouseAction(TTrackArea* area)
    : TMontageMouseAction(area, 0), TMagneticAction(area, true, 0)
{
  QApplication::setOverrideCursor(QCursor(Qt::SizeHorCursor));
  // Override cursors form an application-wide stack, so this push needs exactly one pop. The flag
  // records that it is still owed, whether the release or the destructor gets there first.
  m_overrideCursor = true;
}

TMontageCursorMouseAction::~TMontageCursorMouseAction()
{
  if (m_overrideCursor)
    QApplication::restoreOverrideCursor();
}

int TMontageCursorMouseAction::OnMouseMove(TMouseRecord const& record)
{
  TTrackArea* area = Area();
  TMontage* montage = Montage();
  if (!area || !montage)
    return EKeep;
  area->EnableAutoScroll();
  TMontageMagnet const* magnet = nullptr;
  if (TMagnetArray const* magnets = area->GetMagnets())
    magnet = magnets->FindNearest(kMagnetCursor, record.point.x(), 0, 0, nullptr, -1, kMagnetAll, nullptr);
  frame_t const position = ShowMagnetHint(record.point, magnet, 0);
  // A drag beyond the left end can give a position below zero; the cursor then stays at 0.
  montage->SetCursorPosition(std::max<frame_t>(position, 0), true, BUserIntent);
  area->Redraw(false);
  return EKeep;
}

int TMontageCursorMouseAction::OnButtonUp(TMouseRecord const& record)
{
  if (TTrackArea* area = Area())
    area->DisableAutoScroll();
  HideIndicator();
  if (m_overrideCursor)
    QApplication::restoreOverrideCursor();
  // Cleared so that the destructor does not pop a cursor that some other code has pushed.
  m_overrideCursor = false;
  return TMontageMouseAction::OnButtonUp(record);
}

// ---- zooming to a rectangle ----

TRubberZoomAction::TRubberZoomAction(TTrackArea* area) : TMontageMouseAction(area, -1) {}

TRubberZoomAction::~TRubberZoomAction() = default;

int TRubberZoomAction::OnMouseMove(TMouseRecord const& record)
{
  if (!IsDragging() || !Area())
    return EKeep;
  // Created on the first real drag move, so a plain click has no band and OnButtonUp then does not
  // zoom.
  if (!m_band)
    m_band = std::make_unique<TRubberBand>(Area());
  m_rect = NormalisedRect(GetPressPoint(), record.point);
  m_band->ProcessRubberBand(m_rect, 0);
  return EKeep;
}

int TRubberZoomAction::OnButtonUp(TMouseRecord const& record)
{
  TTrackArea* area = Area();
  // The band is read and hidden before the base class handles the release. A button value of 0
  // skips the zoom.
  if (area && m_band && m_band->IsVisible() && ButtonValue() != 0)
  {
    QRect const rect = m_band->GetRect();
    m_band->Hide();
    // Right and bottom inclusive, as the band shows them.
    if (rect.right() >= rect.left() && rect.height() > 10)
    {
      frame_t const start = area->PixelToPosition(rect.left());
      frame_t const end = area->PixelToPositionEnd(rect.right());
      int tracks[2] = {area->TrackIndexAt(rect.topLeft(), nullptr, true),
                       area->TrackIndexAt(QPoint(rect.left(), rect.bottom()), nullptr, true)};
      if (tracks[0] < 0)
        tracks[0] = 0;
      // A bottom edge that hits no track, or one above the first, extends the range to the last
      // row shown. With first track 2 and 5 rows that is track 6. Without a layout just the one
      // track is used.
      if (tracks[1] < tracks[0])
        tracks[1] = area->GetLayout()
                        ? area->GetLayout()->GetFirstTrack() + area->GetLayout()->GetRowCount() - 1
                        : tracks[0];
      area->ZoomToRangeAndTracks({start, end}, tracks, 0);
    }
  }
  int const result = TMontageMouseAction::OnButtonUp(record);
  // The zoom tool works for one release, even if the band was too small to zoom; the window's
  // action is then refreshed to show it as off.
  if (area && area->IsZoomTool())
  {
    area->SetZoomTool(false);
    if (area->GetWindow())
      area->GetWindow()->UpdateAction("ActMontageToolZoom");
  }
  return result;
}

// ---- selecting clips with a rectangle ----

TClipRubberAction::TClipRubberAction(TTrackArea* area) : TMontageMouseAction(area, -1) {}

TClipRubberAction::~TClipRubberAction()
{
  if (Area())
    Area()->DisableAutoScroll();
}

int TClipRubberAction::OnButtonDown(TMouseRecord const& record, int clickCount)
{
  TMontageMouseAction::OnButtonDown(record, clickCount);
  TMontage* montage = Montage();
  if (!montage)
    return EKeep;
  // This has to come before the selection is recorded below. Without Ctrl the record then holds
  // only unselected clips and the box starts afresh; with Ctrl it holds the old selection to build
  // on.
  if (!(record.modifiers & Qt::ControlModifier))
    montage->DeselectAllClips();
  for (TClip* clip : montage->GetClips())
    m_before.emplace_back(clip, clip->IsSelected());
  Area()->SetHintText(Tr("Selecting clips"));
  return EKeep;
}

int TClipRubberAction::OnMouseMove(TMouseRecord const& record)
{
  TTrackArea* area = Area();
  TMontage* montage = Montage();
  if (!IsDragging() || !area || !montage)
    return EKeep;
  if (!m_band)
    m_band = std::make_unique<TRubberBand>(area);
  QRect rect = NormalisedRect(GetPressPoint(), record.point);
  m_band->ProcessRubberBand(rect, 0);
  TTrackLayout const* layout = area->GetLayout();
  // Keeps the box 3 pixels above the bottom of the last row, so a drag into the empty space below
  // still ends in that row. A row bottom of 400 limits the box to 397.
  if (layout && layout->GetRowCount() > 0)
    rect.setBottom(std::min(rect.bottom(), layout->RowAt(layout->GetRowCount() - 1).bottom - 3));
  int above = 0;
  int first = area->TrackIndexAt(rect.topLeft(), &above, true);
  // When an edge of the box hits no track, the row count in above picks one. The top edge takes
  // the row at that index and the bottom edge the one before it, both kept within the rows. With
  // above at 2 of 5 rows, the top edge takes row 2 and the bottom edge row 1.
  if (first < 0 && layout && layout->GetRowCount() > 0)
    first = layout->RowAt(std::min(above, layout->GetRowCount() - 1)).track;
  int last = area->TrackIndexAt(QPoint(rect.left(), rect.bottom()), &above, true);
  if (last < 0 && layout && layout->GetRowCount() > 0)
    last = layout->RowAt(std::min(std::max(above - 1, 0), layout->GetRowCount() - 1)).track;
  // Each move starts again from the selection recorded on the press, not from the result of the
  // last move. Otherwise clips that the box has left again would stay marked.
  for (auto const& [clip, selected] : m_before)
    clip->m_groupMark = selected;
  montage->SelectClipsInBox(first, last, area->PixelToPosition(rect.left()),
                            area->PixelToPositionEnd(rect.right()), 2);
  area->Redraw(true);
  area->SetHintText(Tr("Selecting clips"));
  return EKeep;
}

int TClipRubberAction::OnButtonUp(TMouseRecord const& record)
{
  int const result = TMontageMouseAction::OnButtonUp(record);
  if (Area())
    Area()->DisableAutoScroll();
  m_band.reset();
  return result;
}

// ---- moving clips ----

TMoveClipAction::TMoveClipAction(TTrackArea* area, TClip* clip, bool sourceFixed)
    : TMontageMouseAction(area, -1), TMagneticAction(area, false, 0),
      TAudioEditingTracker(area ? area->window() : nullptr, 384, 8, 8), m_clip(clip),
      m_montage(area ? area->GetMontage() : nullptr), m_clipStart(clip->m_start), m_clipTrack(clip->m_track),
      m_sourceFixed(sourceFixed)
{
}

TMoveClipAction::~TMoveClipAction()
{
  // Dropped without its release (a second button): nothing of the move stays.
  Restore();
  if (Area())
    Area()->SetDraggedClipView(nullptr, false);
}

// Does nothing without m_state, so it can run from both Escape and the destructor, and after a
// finished move it leaves the clips where they are. The track and the offset are put back through
// the state object, so it must be reset last.
void TMoveClipAction::Restore()
{
  if (!m_state || !m_montage)
    return;
  m_state->MoveToTrack(m_clipTrack);
  m_state->MoveTo(0);
  m_montage->EndLiveClipEdit(true, false);
  m_state.reset();
  if (Area())
  {
    Area()->DisableAutoScroll();
    HideIndicator();
  }
}

int TMoveClipAction::OnButtonDown(TMouseRecord const& record, int clickCount)
{
  TMontageMouseAction::OnButtonDown(record, clickCount);
  // Position under the pointer at the press. Offsets are measured from here and not from the
  // clip's start, so the clip keeps its place under the pointer.
  if (Area())
    m_pressPosition = std::max<frame_t>(Area()->PixelToPosition(record.point.x()), 0);
  return EKeep;
}

int TMoveClipAction::OnStartDrag(bool)
{
  TMontage* montage = m_montage.data();
  if (!montage || !Area())
    return EKeep;
  Qt::KeyboardModifiers const keys = GetPressModifiers();
  // The clip can then change track but not time. Besides the flags, Shift alone does this; Shift
  // with Ctrl or Alt does not.
  m_keepTime = (m_clip->m_flags & 0x804) != 0 ||
               ((keys & Qt::ShiftModifier) && !(keys & (Qt::ControlModifier | Qt::AltModifier)));
  montage->ResetClipMoveState();
  TGlobalMontageOptions const& options = GlobalMontageOptions();
  // Built when the drag begins and not on the press, so a plain click leaves no move to settle or
  // undo.
  m_state = std::make_unique<TClipMoveState>(*montage, montage->GetWindow(), *m_clip, 3,
                                             options.snapXFadeToWaveform, options.snapXFadeToWaveformEx,
                                             options.snapXFade, m_keepTime, m_sourceFixed);
  // What the user last touched is what a controller nudges next.
  montage->SetNudgeTarget(1, false);
  Area()->SetDraggedClipView(Area()->FindClipView(m_clip), true);
  Area()->EnableAutoScroll();
  return EKeep;
}

// Takes an offset from the clip's original start and returns one on the same basis, pulled onto a
// magnet if one fits. Up to four points of the clip compete: cue point, start, last sample and end
// cue point. With no magnets or no match the offset comes back as it was.
frame_t TMoveClipAction::Snap(frame_t offset)
{
  TTrackArea* area = Area();
  TMagnetArray const* magnets = area ? area->GetMagnets() : nullptr;
  if (!magnets || !m_montage)
    return offset;
  int32_t const mask = m_montage->GetOptions().m_magnetMask;
  frame_t const start = m_clipStart + offset;
  frame_t const end = start + (m_clip->m_end - m_clip->m_start);
  int const startX = area->PositionToPixel(start);
  int const lastX = area->PositionToPixelEnd(end);
  bool const pictureOrText = m_clip->m_mediaType == 1 || m_clip->m_mediaType == 3;
  bool const startCounts = (mask & 0x400) && Visible(*area, startX);
  bool const lastCounts = !pictureOrText && Visible(*area, lastX);
  // The cue points do not snap on their own: with both edges out of view or switched off, the
  // search is not made at all.
  if (!startCounts && !lastCounts)
    return offset;
  int const cueX = area->PositionToPixel(start + m_clip->m_cuePoint);
  frame_t const endCue = m_clip->GetDfmInSamples();
  int const endCueX = area->PositionToPixel(end + 1 + endCue);
  // Slot order must match the edge numbers in OffsetOntoMagnet, because FindBest reports the
  // winner as an index into these arrays. A 0 marks a slot that does not count.
  int const kinds[4] = {Visible(*area, cueX) ? int(kMagnetCue) : 0,
                        startCounts ? int(kMagnetLeftClipEdge) : 0,
                        lastCounts ? int(kMagnetRightClipEdge) : 0,
                        (mask & 0x20) && Visible(*area, endCueX) ? int(kMagnetEndCue) : 0};
  int const xs[4] = {kinds[0] ? cueX : kNoReference, startX, lastX, kinds[3] ? endCueX : kNoReference};
  int edge = -1;
  TMontageMagnet const* magnet = magnets->FindBest(kinds, xs, m_clip, m_clip->m_track, kMagnetAll, &edge);
  if (!magnet || magnet->position < 0)
  {
    ShowMagnetHint(GetPoint(), nullptr, 0);
    return offset;
  }
  // Computed from the original bounds and not from the moved ones, so the result replaces the
  // offset instead of adding to it. With the original start at 1000, an offset of 480 and a magnet
  // at 1500, the start edge gives 500.
  frame_t const snapped =
      OffsetOntoMagnet(edge, magnet->position, m_clipStart, m_clipStart + (m_clip->m_end - m_clip->m_start),
                       m_clip->m_cuePoint, endCue);
  frame_t limited = snapped;
  // The magnet may lie where the clips cannot go. The constrained offset is then used and no
  // magnet hint is shown, as the clip does not reach it.
  if (m_state && m_state->ConstrainOffset(limited))
    return limited;
  ShowMagnetHint(GetPoint(), magnet, edge == 0 ? 0 : 1);
  return snapped;
}

int TMoveClipAction::OnMouseMove(TMouseRecord const& record)
{
  TTrackArea* area = Area();
  TMontage* montage = m_montage.data();
  if (!IsDragging() || !m_state || !area || !montage || m_state->GetMovedClips().empty())
    return EKeep;
  bool trackChanged = false;
  if (TTrackLayout const* layout = area->GetLayout())
  {
    int const track = layout->TrackAtY(record.point.y(), false, m_clip->m_track);
    if (track >= 0)
    {
      // Over a track of another type the whole move is ignored, sideways motion included, and the
      // clip stays where it last was. A pointer over no track still moves the clip in time.
      TAudioTrack const* target = montage->GetTrack(track);
      if (target && target->m_trackType != m_clip->m_mediaType)
        return EKeep;
      if (track != m_clip->m_track)
        trackChanged = m_state->MoveToTrack(track);
    }
  }
  if (m_keepTime)
  {
    m_state->MoveTo(0);
    return EKeep;
  }
  frame_t offset = std::max<frame_t>(area->PixelToPosition(record.point.x()), 0) - m_pressPosition;
  if (offset != 0)
    m_state->ConstrainOffset(offset);
  // Compares the offset before snapping, so pointer moves that change nothing are dropped early. A
  // track change must get through even at the same offset, since the new track may have other
  // limits.
  if (!trackChanged && offset == m_lastOffset)
    return EKeep;
  // Stored before Snap, to match what the next move compares. Storing the snapped value would make
  // the test above compare two different things.
  m_lastOffset = offset;
  offset = Snap(offset);
  m_state->MoveTo(offset);
  area->ShowPositionInfo(Tr("Clip Start: "), m_clip->m_start);
  TellMovedClip(m_clip);
  montage->SendNotification(53, m_clip->m_track, double(m_clip->m_start), area);
  return EKeep;
}

int TMoveClipAction::OnKeyDown(int key)
{
  if (key != Qt::Key_Escape)
    return EKeep;
  Restore();
  Stop();
  CancelAction();
  return EEnd;
}

int TMoveClipAction::OnButtonUp(TMouseRecord const& record)
{
  if (ButtonValue() == 0)
    Stop();
  EndNavigation();
  TTrackArea* area = Area();
  if (HasDragged())
  {
    if (area)
      area->DisableAutoScroll();
    HideIndicator();
    if (m_state)
      m_state->AdjustOffset(0);
    // With the state gone, Restore in the destructor finds nothing to undo, and the move stays.
    m_state.reset();
    return EEnd;
  }
  m_state.reset();
  if (area && m_montage)
  {
    // No drag took place, so the press was a plain click on the clip and places the cursor there.
    m_montage->SetCursorPosition(std::max<frame_t>(area->PixelToPosition(record.point.x()), 0), true,
                                 BUserIntent);
    area->Redraw(false);
  }
  return EEnd;
}

// ---- resizing a clip edge ----

TResizeClipAction::TResizeClipAction(TTrackArea* area, TClip* clip, int edgeMode, TClip* partner)
    : TMontageMouseAction(area, -1), TMagneticAction(area, false, 0),
      TAudioEditingTracker(area ? area->window() : nullptr, 384, 16, 8), m_clip(clip),
      m_montage(area ? area->GetMontage() : nullptr), m_partner(edgeMode == 1024 ? partner : nullptr),
      m_edgeMode(edgeMode == 1024 ? 5 : edgeMode), m_crossfadePair(edgeMode == 1024 && partner)
{
  TellClickedDocument();
  // The edge with its source fixed is what a controller nudges next; the following edges are not.
  if (m_montage && (m_edgeMode == 5 || m_edgeMode == 10))
    m_montage->SetNudgeTarget(m_edgeMode == 5 ? 2 : 3, false);
}

TResizeClipAction::~TResizeClipAction()
{
  Restore();
}

frame_t TResizeClipAction::PositionAt(int x) const
{
  TTrackArea const* area = Area();
  if (!area)
    return 0;
  // An end edge is inclusive and needs the last sample of a pixel, a start edge the first. The
  // press and the later moves both convert through here, so an unmoved pointer gives a delta of 0.
  return IsEndEdge() ? area->PixelToPositionEnd(x) : area->PixelToPosition(x);
}

void TResizeClipAction::Restore()
{
  if (!m_state)
    return;
  // Offset 0 puts the rippled clips back; the saved entries bring back what the edge edit fitted
  // (fades, manual ranges, cue points).
  m_state->MoveEdgeTo(0);
  if (m_montage)
  {
    TScopedCriticalSection const lock(m_montage->GetCriticalSection());
    // Iterates by value, so the swap works on a copy of each entry and not on the list the state
    // holds. The clip's fields change under the montage's lock, and the notification goes out
    // after it is released.
    for (TClipResizeEntry saved : m_state->GetSavedStates())
      if (saved.m_clip)
        saved.SwapWith(*saved.m_clip);
  }
  if (m_montage)
    m_montage->SendNotification(28, 0, 0, m_clip);
  m_state.reset();
  if (Area())
    Area()->DisableAutoScroll();
  HideIndicator();
}

int TResizeClipAction::OnStartDrag(bool)
{
  if (!m_montage || !Area())
    return EKeep;
  // Uses the press point and not the current pointer, so the distance covered before the drag was
  // recognised counts too.
  m_pressPosition = PositionAt(GetPressPoint().x());
  m_clipStart = m_clip->m_start;
  m_clipEnd = m_clip->m_end;
  bool const alt = GetPressModifiers() & Qt::AltModifier;
  m_state = std::make_unique<TClipResizeState>(*m_montage, m_montage->GetWindow(), *m_clip, m_edgeMode, 3,
                                               false, alt, m_partner, m_crossfadePair);
  Area()->EnableAutoScroll();
  return EKeep;
}

int TResizeClipAction::OnMouseMove(TMouseRecord const& record)
{
  TTrackArea* area = Area();
  if (!IsDragging() || !m_state || !area || !m_montage)
    return EKeep;
  frame_t delta = PositionAt(record.point.x()) - m_pressPosition;
  m_state->ClampOffset(delta, -1);
  if (delta == m_lastDelta)
    return EKeep;
  // Holds the clamped delta before snapping, so it can be compared with the next pointer delta.
  // Once the pointer goes past the limit, the clamped value stops changing and the moves end here.
  m_lastDelta = delta;
  delta = Snap(delta);
  m_state->ClampOffset(delta, -1);
  m_state->MoveEdgeTo(delta);
  // Both bounds are inclusive, hence the + 1: a clip from 1000 to 1999 is 1000 samples long.
  area->ShowRangeInfo(Tr("Clip from "), Tr(" to "), m_clip->m_start, m_clip->m_end - m_clip->m_start + 1);
  m_montage->SendNotification(53, m_clip->m_track, double(IsEndEdge() ? m_clip->m_end : m_clip->m_start),
                              area);
  TellClickedDocument();
  return EKeep;
}

frame_t TResizeClipAction::Snap(frame_t delta)
{
  TTrackArea* area = Area();
  TMagnetArray const* magnets = area ? area->GetMagnets() : nullptr;
  if (!magnets || !m_montage || !m_state)
    return delta;
  int32_t const mask = m_montage->GetOptions().m_magnetMask;
  // Only the edge being dragged moves and can snap, along with the cue point that belongs to it;
  // the other edge keeps its original position.
  bool const startEdge = !IsEndEdge();
  frame_t const start = startEdge ? m_clipStart + delta : m_clipStart;
  frame_t const end = startEdge ? m_clipEnd : m_clipEnd + delta;
  int const startX = area->PositionToPixel(start);
  int const lastX = area->PositionToPixelEnd(end);
  bool const startCounts = startEdge && Visible(*area, startX);
  bool const lastCounts = !startEdge && Visible(*area, lastX);
  if (!startCounts && !lastCounts)
    return delta;
  frame_t const cue = m_clip->GetCuePoint();
  int const cueX = area->PositionToPixel(start + cue);
  frame_t const endCue = m_clip->GetDfmInSamples();
  int const endCueX = area->PositionToPixel(end + endCue);
  int const kinds[4] = {startEdge && (mask & 0x400) && Visible(*area, cueX) ? int(kMagnetCue) : 0,
                        startCounts ? int(kMagnetLeftClipEdge) : 0,
                        lastCounts ? int(kMagnetRightClipEdge) : 0,
                        !startEdge && (mask & 0x20) && Visible(*area, endCueX) ? int(kMagnetEndCue) : 0};
  int const xs[4] = {kinds[0] ? cueX : kNoReference, startX, lastX, kinds[3] ? endCueX : kNoReference};
  int edge = -1;
  TMontageMagnet const* magnet = magnets->FindBest(kinds, xs, m_clip, m_clip->m_track, kMagnetAll, &edge);
  if (!magnet || magnet->position < 0)
  {
    ShowMagnetHint(GetPoint(), nullptr, 0);
    return delta;
  }
  frame_t const snapped = OffsetOntoMagnet(edge, magnet->position, m_clipStart, m_clipEnd, cue, endCue);
  frame_t limited = snapped;
  // If the limits of the resize stop the edge short of the magnet, the clamped delta is used
  // without a hint.
  if (m_state->ClampOffset(limited, -1))
    return limited;
  ShowMagnetHint(GetPoint(), magnet, edge == 0 ? 0 : 1);
  return snapped;
}

int TResizeClipAction::OnKeyDown(int key)
{
  if (key != Qt::Key_Escape)
    return EKeep;
  Restore();
  Stop();
  CancelAction();
  return EEnd;
}

int TResizeClipAction::OnButtonUp(TMouseRecord const& record)
{
  (void)record;
  if (ButtonValue() == 0)
    Stop();
  EndNavigation();
  if (HasDragged() && m_state)
  {
    HideIndicator();
    // Commit must come before the reset. Dropping the state alone would leave the edit
    // uncommitted, and the destructor's Restore would have nothing to bring it back with.
    m_state->Commit(0, nullptr);
    m_state.reset();
    if (Area())
      Area()->DisableAutoScroll();
    return EEnd;
  }
  m_state.reset();
  if (m_montage && Area())
    m_montage->SendNotification(53, m_clip->m_track, double(IsEndEdge() ? m_clip->m_end : m_clip->m_start),
                                Area());
  return EEnd;
}

// ---- sliding the source ----

TSlideSourceAction::TSlideSourceAction(TTrackArea* area, TClip* clip)
    : TMontageMouseAction(area, -1), m_clip(clip), m_montage(area ? area->GetMontage() : nullptr),
      m_sourceStart(clip->m_sourceStart), m_sourceEnd(clip->m_sourceEnd)
{
}

TSlideSourceAction::~TSlideSourceAction()
{
  // Dropped without its release: the source goes back.
  if (m_newStart >= 0 && m_montage)
    SetSource(m_sourceStart, m_sourceEnd);
}

// Moves the part of the source that the clip plays, while the clip stays in place on its track.
// Both bounds change under one lock, so code holding it does not see a new start with an old end.
// Notifications are sent once the lock is free.
void TSlideSourceAction::SetSource(frame_t start, frame_t end)
{
  {
    TScopedCriticalSection const lock(m_montage->GetCriticalSection());
    m_clip->m_sourceStart = start;
    m_clip->m_sourceEnd = end;
  }
  m_montage->SendNotification(28, 0, 0, m_clip);
  if (m_montage->UpdateClipBoundMarkers(false, m_clip, 0))
    m_montage->SendNotification(14, 1);
}

int TSlideSourceAction::OnMouseMove(TMouseRecord const& record)
{
  TTrackArea* area = Area();
  if (!IsDragging() || !area || !m_montage)
    return EKeep;
  // Press minus pointer: dragging left brings later source into the clip, as if the audio moved
  // with the hand. PixelsToLength gets a positive count and the sign is put back afterwards.
  int const pixels = GetPressPoint().x() - record.point.x();
  frame_t const delta = pixels >= 0 ? area->PixelsToLength(pixels) : -area->PixelsToLength(-pixels);
  frame_t start = m_sourceStart + delta;
  frame_t end = m_sourceEnd + delta;
  // Both limits shift the range and do not shorten it. From 100 to 1099 with a delta of -300, the
  // range becomes -200 to 799 and is then moved to 0 to 999.
  if (start < 0)
  {
    end -= start;
    start = 0;
  }
  // Last sample of the media at the montage's sample rate. Without media, end itself is the limit,
  // so the range can slide later without bound.
  frame_t const last = m_clip->m_media ? m_clip->m_media->GetMediaLength(m_montage->m_sampleRate) - 1 : end;
  if (end > last)
  {
    end = last;
    start = end - (m_sourceEnd - m_sourceStart);
  }
  if (start == m_clip->m_sourceStart && end == m_clip->m_sourceEnd)
    return EKeep;
  m_newStart = start;
  SetSource(start, end);
  return EKeep;
}

int TSlideSourceAction::OnKeyDown(int key)
{
  if (key != Qt::Key_Escape)
    return EKeep;
  if (m_newStart >= 0 && m_montage)
    SetSource(m_sourceStart, m_sourceEnd);
  m_newStart = -1;
  CancelAction();
  return EEnd;
}

int TSlideSourceAction::OnButtonUp(TMouseRecord const& record)
{
  int const result = TMontageMouseAction::OnButtonUp(record);
  // The clip already has the new bounds from the drag. SlideClipSource gets both the old and the
  // new start, so the slide is passed on as one step. A slide that ended where it began is left
  // out.
  if (HasDragged() && m_newStart >= 0 && m_newStart != m_sourceStart && m_montage)
  {
    TManualFades const fades = TManualFades::Of(*m_clip);
    m_montage->SlideClipSource(*m_clip, m_sourceStart, m_newStart, fades);
  }
  // Has to follow the call above; otherwise the destructor would put the old source range back.
  m_newStart = -1;
  return result;
}

// ---- scrolling the view ----

TSlideDisplayAction::TSlideDisplayAction(TTrackArea* area, int marker, int kind)
    : TMontageMouseAction(area, 0), m_marker(marker), m_kind(kind),
      m_visibleStart(area ? area->GetVisibleStart() : 0)
{
}

int TSlideDisplayAction::OnMouseMove(TMouseRecord const& record)
{
  TTrackArea* area = Area();
  if (!area)
    return EKeep;
  int const pixels = record.point.x() - GetPressPoint().x();
  frame_t const delta = pixels >= 0 ? area->PixelsToLength(pixels) : -area->PixelsToLength(-pixels);
  // Counts from the view start at construction, not from the current one. If dragging right by
  // some pixels equals 4000 samples, a view that began at 10000 goes to 6000, and never below 0.
  area->ScrollTo(std::max<frame_t>(m_visibleStart - delta, 0), true);
  return EKeep;
}

int TSlideDisplayAction::OnButtonUp(TMouseRecord const& record)
{
  int const result = TMontageMouseAction::OnButtonUp(record);
  // Only a click on kind 6 goes on to rename the marker; a drag was a scroll and ends here.
  if (m_kind != 6 || ButtonValue() == 0 || HasDragged() || !Area())
    return result;
  TMontage* montage = Montage();
  TMarker* marker = montage ? montage->GetMontageMarkers().At(m_marker) : nullptr;
  if (marker && Area()->m_renameMarker)
  {
    montage->GetMontageMarkers().SelectMarker(marker, true, false);
    montage->SetFocusedMarker(marker);
    montage->SendNotification(44, 1);
    Area()->m_renameMarker(marker);
  }
  return result;
}

// ---- unfolding a track ----

TUnfoldTrackAction::TUnfoldTrackAction(TMontage* montage, int track) : m_montage(montage), m_track(track) {}

int TUnfoldTrackAction::OnButtonDown(TMouseRecord const&, int)
{
  // The track is looked up by index at the press, and nothing happens if there is none.
  if (m_montage)
    if (TAudioTrack* track = m_montage->GetTrack(m_track))
      track->SetFolded(false);
  return EKeep;
}

int TUnfoldTrackAction::OnButtonUp(TMouseRecord const&)
{
  return EEnd;
}

// ---- splitting a clip ----

TCutClipAction::TCutClipAction(TMontage* montage, TClip* clip, frame_t position)
    : m_montage(montage), m_clip(clip), m_position(position)
{
}

int TCutClipAction::OnButtonDown(TMouseRecord const&, int)
{
  if (!m_montage || !m_clip)
    return EKeep;
  // The split is made on the press, with no drag needed. Its fade length is 0 when automatic fades
  // are off.
  frame_t const fade = m_montage->IsAutoCreateFades() ? m_montage->GetFadeInFrames(false) : 0;
  TOp_SplitClip::Create(*m_montage, *m_clip, m_position, fade);
  return EKeep;
}

int TCutClipAction::OnButtonUp(TMouseRecord const&)
{
  return EEnd;
}

// ---- moving a marker ----

TMoveMarkerAction::TMoveMarkerAction(TTrackArea* area, int marker)
    : TMontageMouseAction(area, -1), TMagneticAction(area, true, 0),
      TAudioEditingTracker(area ? area->window() : nullptr, 16, 0, 0),
      m_montage(area ? area->GetMontage() : nullptr)
{
  if (!m_montage)
    return;
  TMarkerSequence& markers = m_montage->GetMontageMarkers();
  if (TMarker* found = markers.At(marker))
  {
    // Keeps the id and not the pointer, because the marker may be deleted or replaced while the
    // action is alive. Marker() looks it up again on each use and callers must expect null.
    m_markerId = found->GetId();
    m_snapped = found->GetPosition();
    if (markers.FindPartner(*found, false, false))
      m_values[1] = 4;
  }
}

TMoveMarkerAction::~TMoveMarkerAction()
{
  ClearMoving();
}

bool TMoveMarkerAction::AcceptsPosition(int, frame_t) const
{
  // Any position will do for a marker, so no magnet is ruled out here.
  return true;
}

TMarker* TMoveMarkerAction::Marker() const
{
  return m_montage ? m_montage->GetMontageMarkers().FindById(m_markerId) : nullptr;
}

void TMoveMarkerAction::ClearMoving()
{
  if (TMarker* marker = Marker())
    marker->ClearFlags(EMarkerMoving);
}

int TMoveMarkerAction::OnButtonDown(TMouseRecord const& record, int clickCount)
{
  TMontageMouseAction::OnButtonDown(record, clickCount);
  TMarker* marker = Marker();
  if (!marker)
    return EEnd;
  marker->AddFlags(EMarkerMoving);
  TMarkerSequence& markers = m_montage->GetMontageMarkers();
  bool const control = record.modifiers & Qt::ControlModifier;
  bool const shift = record.modifiers & Qt::ShiftModifier;
  // Fetched before the selection changes, as it is the other end of a Shift range. With nothing
  // selected, Shift falls back to selecting this marker.
  TMarker* first = markers.FindFirstSelected();
  if (shift && first)
    markers.SelectBetween(first, marker);
  else
    markers.SelectMarker(marker, !control, control);
  m_montage->SetFocusedMarker(marker);
  m_montage->SendNotification(44, 1);
  if (Area())
    Area()->RedrawMarkerBand();
  if (ButtonValue() != 1)
    return EKeep;
  // Alt wins over Ctrl. Ctrl plays from the marker, no modifier places the cursor there, and Shift
  // alone only changes the selection.
  if (record.modifiers & Qt::AltModifier)
  {
    if (TMainWorkspace* workspace = GetMainWorkspace())
      workspace->ShowMarkerInMarkersWindow(false, marker->GetId());
  }
  else if (control)
    m_montage->Play(true, 4, marker->GetPosition(), 0, nullptr, 0, nullptr);
  else if (!shift)
    m_montage->SetCursorPosition(marker->GetPosition(), true, BUserIntent);
  return EKeep;
}

int TMoveMarkerAction::OnMouseMove(TMouseRecord const& record)
{
  TTrackArea* area = Area();
  TMarker* marker = Marker();
  if (!IsDragging() || !area || !marker)
    return EKeep;
  if (marker->IsLocked())
  {
    // The action has to be cancelled first, since the throw leaves this method and the drag would
    // otherwise go on, raising the message on every move.
    CancelAction();
    TExceptionThrower(true).SetAndThrow(Tr("To move this marker, you must first unlock it."));
  }
  area->EnableAutoScroll();
  // Above the top of the area is the delete zone. There m_snapped keeps its last value, as no
  // position is being chosen.
  m_above = record.point.y() < 0;
  area->GetCursorHandler().SetCursor(QCursor(m_above ? Qt::ForbiddenCursor : Qt::SizeHorCursor));
  if (!m_above)
  {
    TMontageMagnet const* magnet = nullptr;
    if (TMagnetArray const* magnets = area->GetMagnets())
      magnet = magnets->FindNearest(kMagnetMarker, record.point.x(), 0, 0, marker, -1, kMagnetAll, nullptr);
    m_snapped = std::max<frame_t>(ShowMagnetHint(record.point, magnet, 0), 0);
  }
  return EKeep;
}

void TMoveMarkerAction::GetDragHint(TDragHint& hint) const
{
  TMarker const* marker = Marker();
  hint.show = true;
  if (m_above && marker && !marker->IsLocked())
  {
    hint.text = Tr("Delete");
    hint.placement = 15;
    hint.icon = 1;
    return;
  }
  if (Area() && marker)
    hint.text = Area()->FormatPositionHint(marker->GetName(), m_snapped, marker);
  hint.placement = 10;
  hint.icon = IsSnapped() ? 4 : 0;
}

int TMoveMarkerAction::OnButtonUp(TMouseRecord const& record)
{
  if (ButtonValue() == 0)
    Stop();
  EndNavigation();
  if (Area())
    Area()->DisableAutoScroll();
  // Cleared before the marker is copied, moved or deleted. The destructor clears it again for a
  // drag that gets no release.
  ClearMoving();
  TMarker* marker = Marker();
  if (HasDragged() && marker && !marker->IsLocked() && ButtonValue() != 0)
  {
    HideIndicator();
    TMarkerSequence& markers = m_montage->GetMontageMarkers();
    // The release point decides: above the area deletes, with Ctrl taking the partner along; Shift
    // leaves the marker and drops a copy; otherwise the marker moves.
    if (record.point.y() < 0)
    {
      std::vector<int32_t> ids{m_markerId};
      if (record.modifiers & Qt::ControlModifier)
        if (TMarker const* partner = markers.FindPartner(*marker, false, false))
          ids.push_back(partner->GetId());
      m_montage->DeleteMarkers(ids);
    }
    else if (m_snapped >= 0 && (record.modifiers & Qt::ShiftModifier))
    {
      auto* copy = new TMarker(*marker);
      // The copy starts with the id of the original. Without a new one, lookups by id could not
      // tell the two apart. It also drops the selected and moving flags, so it arrives as an
      // ordinary marker.
      copy->RenewId();
      copy->ClearFlags(EMarkerSelected | EMarkerMoving);
      copy->SetPosition(m_snapped);
      m_montage->AddMarker(copy, nullptr);
    }
    else if (m_snapped >= 0)
      m_montage->MoveMarker(m_markerId, m_snapped, false);
    if (Area())
      Area()->GetCursorHandler().SetCursor(QCursor(Qt::ArrowCursor));
  }
  if (Area())
    Area()->RedrawMarkerBand();
  return EEnd;
}

// ---- the clip's name box ----

TNameFieldAction::TNameFieldAction(TTrackArea* area, TClip* clip)
    : TMontageMouseAction(area, -1), m_clip(clip)
{
}

int TNameFieldAction::OnStartDrag(bool)
{
  if (Area())
    Area()->SelectClipOnPress(m_clip, false, false, GetPressModifiers());
  return EKeep;
}

int TNameFieldAction::OnButtonUp(TMouseRecord const& record)
{
  int const result = TMontageMouseAction::OnButtonUp(record);
  TMontage* montage = Montage();
  if (ButtonValue() == 0 || HasDragged() || !montage || !Area())
    return result;
  // The timer is stopped before the dialog, which holds this method until the user has finished
  // with it.
  KillTimer();
  QString name = m_clip->m_name;
  // An unchanged name is not passed on, so confirming the dialog as it stands makes no edit.
  if (EditTextAtMouse(Area(), Tr("Clip Name"), Tr("Clip Name"), name) && name != m_clip->m_name)
    montage->RenameClip(*m_clip, name);
  return result;
}

// ---- dragging copies of clips ----

TCopyClipAction::TCopyClipAction(TTrackArea* area, TClip* clip)
    : TMontageMouseAction(area, -1), m_clip(clip), m_montage(area ? area->GetMontage() : nullptr)
{
}

TCopyClipAction::~TCopyClipAction()
{
  MarkMagnets(true);
}

void TCopyClipAction::MarkMagnets(bool all)
{
  // In a ripple mode the pickable state is left alone, both when the drag starts and when it ends.
  if (!m_montage || m_montage->GetRippleMode() != 0)
    return;
  if (all)
    m_montage->SetClipsPickable(true);
  else
    m_montage->SetUnselectedClipsPickable();
}

int TCopyClipAction::OnStartDrag(bool)
{
  TTrackArea* area = Area();
  if (!area || !m_montage)
    return EKeep;
  // The dragged clips do not snap to themselves.
  MarkMagnets(false);
  // A copy drags the selection; with none the pressed clip is the selection.
  if (m_montage->CountSelectedClips(-1) == 0)
    m_montage->SelectClip(m_clip, false, false, false);
  m_selectedCount = m_montage->CountSelectedClips(-1);
  auto* data = new TMontageDropableItem(m_clip, area);
  if (m_clip->m_media)
  {
    TFileName name;
    m_clip->m_media->GetFileNames(&name, nullptr, nullptr, nullptr);
    if (!name.qString().isEmpty())
    {
      // Other windows and programs take the clip's source range of its file.
      TSamplePattern pattern;
      // The length is measured at the file's own rate if the media reports one, otherwise at the
      // montage's.
      int const rate =
          m_clip->m_media->GetSamplePattern(pattern) ? pattern.m_sampleRate : int(m_montage->m_sampleRate);
      frame_t const sourceLast = m_clip->m_media->GetMediaLength(rate) - 1;
      // The end is inclusive and cannot pass the end of the file. A clip from 0 to 999 with source
      // start 500 gives 1499, or 1199 if that is the file's last sample.
      frame_t const end = std::min(m_clip->m_sourceStart + (m_clip->m_end - m_clip->m_start), sourceLast);
      bool const wholeFile = m_clip->m_mediaType == 0 && m_clip->m_sourceStart == 0 && end == sourceLast;
      SetAudioRangeMimeData(*data, name.qString(),
                            TMarkerRegion(m_clip->m_name, {m_clip->m_sourceStart, end}, wholeFile,
                                          EMarkerRegionStart, int64_t(m_clip->m_channelMask)));
      data->setUrls({QUrl::fromLocalFile(name.qString())});
    }
  }
  TDragPicture const picture(
      area, area->FindClipView(m_clip) ? area->FindClipView(m_clip)->GetRect() : QRect(), 0, true);
  TDrag drag(area, data, picture, GetPressPoint());
  drag.SetDragCursor(area->GetDragCursor(*data).pixmap(), Qt::CopyAction);
  // Copy is the only action offered, so the target cannot ask for a move and the original clips
  // stay.
  drag.ExecDrag(Qt::CopyAction, Qt::CopyAction);
  SetSystemDraggingDone();
  return EKeep;
}

int TCopyClipAction::OnMouseMove(TMouseRecord const&)
{
  if (IsDragging() && Area())
    Area()->EnableAutoScroll();
  return EKeep;
}

int TCopyClipAction::OnButtonUp(TMouseRecord const& record)
{
  TMontageMouseAction::OnButtonUp(record);
  if (HasDragged())
  {
    if (Area())
      Area()->DisableAutoScroll();
    // Makes all clips pickable again after the drag; the destructor does the same in case no
    // release arrives.
    MarkMagnets(true);
  }
  // A click (not a copy that was dragged out) opens the clip's source.
  else if (ButtonValue() != 0 && Area())
    Area()->EditClipSource(m_clip);
  return EEnd;
}
