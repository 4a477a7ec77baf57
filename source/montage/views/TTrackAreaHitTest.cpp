// The track area's hit test: the place under the mouse as a zone, over a clip a tool, and the cursor
// shape that goes with them.
#include "platform/ambrel/TAmbrelImage.h"
#include "source/markers/TMarkerSequence.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/ClipEnvelopeGeometry.h"
#include "source/montage/views/TTrackArea.h"
#include "source/montage/views/TTrackLayout.h"

#include <QCursor>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace
{
// A flag, not a zone: it is the bit above the highest zone code, 8192, so HitTestClips can add it
// to any code and others can mask it off again.
constexpr int kShiftNearCursor = 0x4000;

// True when either bit, 0x4 or 0x800, is set. Such a clip gets no resize cursor; the lock cursor
// in HitTest depends on 0x4 alone.
bool IsFixedClip(TClip const& clip)
{
  return (clip.m_flags & 0x804) != 0;
}

bool AltAlone(Qt::KeyboardModifiers keys)
{
  return (keys & Qt::AltModifier) && !(keys & (Qt::ControlModifier | Qt::ShiftModifier));
}

struct TCursorPicture
{
  TTrackArea::ECursorKind kind;
  char const* picture;
  // A negative value means the middle of the picture, as 0 is a valid hot spot at its left or top
  // edge.
  int hotX, hotY;
  // Used when the picture cannot be loaded; it brings its own hot spot.
  Qt::CursorShape fallback;
};

TCursorPicture const kCursorPictures[] = {
    {TTrackArea::ECursorMarker, "DragMarker", 5, 11, Qt::PointingHandCursor},
    {TTrackArea::ECursorMarkerBand, "HandMove", -1, -1, Qt::OpenHandCursor},
    {TTrackArea::ECursorMarkerLabel, "HandMove", -1, -1, Qt::IBeamCursor},
    {TTrackArea::ECursorZoom, "CrossZoom", -1, -1, Qt::CrossCursor},
    {TTrackArea::ECursorSlideSelection, "HandMove", -1, -1, Qt::SizeHorCursor},
    {TTrackArea::ECursorMove, "MoveClip", 0, 0, Qt::SizeAllCursor},
    {TTrackArea::ECursorMoveSourceFixed, "MoveClipEx", 0, 0, Qt::SizeAllCursor},
    {TTrackArea::ECursorCopy, "CopyClip", 0, 0, Qt::DragCopyCursor},
    {TTrackArea::ECursorSlide, "SlideClip", -1, -1, Qt::SplitHCursor},
    {TTrackArea::ECursorResizeLeftFixed, "MoveLeftClipEdgeRF", -1, -1, Qt::SizeHorCursor},
    {TTrackArea::ECursorResizeLeftFollows, "MoveLeftClipEdgeLF", -1, -1, Qt::SizeHorCursor},
    {TTrackArea::ECursorResizeRightFixed, "MoveRightClipEdgeLF", -1, -1, Qt::SizeHorCursor},
    {TTrackArea::ECursorResizeRightFollows, "MoveRightClipEdgeRF", -1, -1, Qt::SizeHorCursor},
    {TTrackArea::ECursorSplit, "Scissor", -1, -1, Qt::SplitVCursor},
    {TTrackArea::ECursorEnvelopeSelection, "RubberEnv", 0, 0, Qt::CrossCursor},
    {TTrackArea::ECursorClipSelection, "RubberClip", 0, 0, Qt::CrossCursor},
    {TTrackArea::ECursorMoveXFade, "MoveXFade", -1, -1, Qt::SplitHCursor},
    {TTrackArea::ECursorResizeXFade, "ResizeXFade", -1, -1, Qt::SplitHCursor},
    {TTrackArea::ECursorLocked, "Lock", -1, -1, Qt::ForbiddenCursor},
};

// The resize and move cursors of the clip tools.
TTrackArea::ECursorKind ToolCursor(int tool)
{
  // Tools 4 and 17 are not listed because HitTest sets their cursors itself; tool 0 ends in the
  // default.
  switch (tool)
  {
  case 1:
    return TTrackArea::ECursorMove;
  case 2:
    return TTrackArea::ECursorCopy;
  case 3:
    return TTrackArea::ECursorSlide;
  case 7:
    return TTrackArea::ECursorResizeLeftFixed;
  case 8:
    return TTrackArea::ECursorResizeLeftFollows;
  case 9:
    return TTrackArea::ECursorResizeRightFixed;
  case 10:
    return TTrackArea::ECursorResizeRightFollows;
  case 11:
    return TTrackArea::ECursorName;
  case 12:
  case 13:
    return TTrackArea::ECursorEnvelope;
  case 14:
    return TTrackArea::ECursorSplit;
  case 15:
    return TTrackArea::ECursorEnvelopeSelection;
  case 16:
    return TTrackArea::ECursorClipSelection;
  case 18:
    return TTrackArea::ECursorMoveSourceFixed;
  case 19:
    return TTrackArea::ECursorMoveXFade;
  case 20:
    return TTrackArea::ECursorResizeXFade;
  default:
    return TTrackArea::ECursorDefault;
  }
}

// The zone code of a point inside a view's rectangle (Part of the view's inner geometry).
int ClipZoneCode(TClipView const& view, QPoint const& p)
{
  // The order of the tests is the priority: name box, fades, top band, bottom band, then the body.
  // The result is never 0, which HitTestClips relies on to tell a hit from no clip at all.
  int const x = p.x(), y = p.y();
  if (!view.m_nameBox.isEmpty() && view.m_nameBox.contains(p))
    return 128;
  bool const below = y >= view.m_levelReference;
  // A negative position means there is no such zone. The fade-in runs to the right from its
  // position, the fade-out to the left: at 100 and 300 with a width of 10 they cover 100 to 109
  // and 291 to 300. A width of 0 still leaves one pixel to grab.
  if (view.m_fadeInX >= 0 && x >= view.m_fadeInX && x < view.m_fadeInX + std::max(1, view.m_fadeInWidth))
    return below ? 16 : 8;
  if (view.m_fadeOutX >= 0 && x <= view.m_fadeOutX && x > view.m_fadeOutX - std::max(1, view.m_fadeOutWidth))
    return below ? 64 : 32;
  // With a ruler the top band is the ruler itself, above m_zoneTop; without one it is the first
  // text line below. For m_zoneTop 40, a ruler of 12 gives 28 to 39, and no ruler with a line of
  // 10 gives 40 to 49.
  if (view.m_rulerHeight > 0 ? (y >= view.m_zoneTop - view.m_rulerHeight && y < view.m_zoneTop)
                             : (y >= view.m_zoneTop && y < view.m_zoneTop + view.m_lineHeight))
    return 2;
  if (y >= view.m_zoneBottom - view.m_lineHeight && y < view.m_zoneBottom)
    return 4;
  // Two lanes are parted at their own split, anything else at the level reference. ToolForZone
  // treats 256 like 1024 and 512 like 2048.
  if (view.m_laneCount == 2)
    return y < view.m_laneSplit ? 256 : 512;
  return below ? 2048 : 1024;
}

// The shown envelopes of an audio clip under the point: 4096 on an editable point (its 7 x 7 box),
// 8192 within 4 pixels of the segment under the point, else 0; the envelope, the point (of a segment
// its start) and the box or the projection go to the result.
int EnvelopeZoneCode(TTrackArea const& area, TClipView const& view, QPoint const& p,
                     TTrackArea::THitResult& result)
{
  // The caller has to make sure that the view has a clip.
  TClip const& clip = *view.GetClip();
  if (clip.m_mediaType != 0)
    return 0;
  // The first envelope with a hit wins. Within one envelope the points come before the segments,
  // but a segment of an earlier envelope still beats a point of a later one.
  for (int e = 0; e < clip.m_envelopes.Count(); ++e)
  {
    TClipEnvelope const& envelope = clip.m_envelopes[e];
    int const n = envelope.PointCount();
    if (!(envelope.m_flags & 1) || n == 0)
      continue;
    int found = -1;
    QRect box;
    for (int k = 0; k < n; ++k)
    {
      QPoint const at = EnvelopePointPixel(area, view, clip, envelope, k);
      // Skipping on the left and stopping on the right depends on the points running in ascending
      // x. The margin of 7 is wider than the box, so the box test below makes the decision.
      if (at.x() + 7 < p.x())
        continue;
      if (at.x() - 7 >= p.x())
        break;
      QRect const r(at.x() - 3, at.y() - 3, 7, 7);
      // A point that cannot be edited is passed over here, though the segments next to it can
      // still be hit.
      if (!r.contains(p) || !envelope.IsPointEditable(envelope.Point(k)))
        continue;
      found = k;
      box = r;
      // Where boxes overlap, the search goes on until a point lies right of the mouse. With points
      // at 50 and 53 on one height and the mouse at 51, the first is found, then replaced by the
      // second; at 49 the first stays.
      if (p.x() < at.x())
        break;
    }
    if (found >= 0)
    {
      result.envelope = e;
      result.point = found;
      result.box = box;
      return 4096;
    }
    // An envelope with a single point has no segment, so the loop does not run.
    for (int k = 0; k + 1 < n; ++k)
    {
      QPoint const a = EnvelopePointPixel(area, view, clip, envelope, k);
      QPoint const b = EnvelopePointPixel(area, view, clip, envelope, k + 1);
      if (b.x() < p.x())
        continue;
      if (a.x() > p.x())
        break;
      double const dx = b.x() - a.x();
      double const dy = b.y() - a.y();
      double const length = std::sqrt(dx * dx + dy * dy);
      // The cross product over the length gives the distance to the endless line. From (0,0) to
      // (30,40) with the mouse at (15,25) it is |600 - 750| / 50 = 3, a hit. Two points on the
      // same pixel have no direction, so the height difference serves instead.
      double const distance = length > 0 ? std::fabs(dy * (p.x() - a.x()) - dx * (p.y() - a.y())) / length
                                         : std::abs(p.y() - a.y());
      // The height limits keep a steep line from being hit beyond its ends, as the distance alone
      // knows no ends.
      if (distance <= 4 && p.y() >= std::min(a.y(), b.y()) - 4 && p.y() <= std::max(a.y(), b.y()) + 4)
      {
        // The share of the way from a to b: 1450 / 2500 = 0.58 in the example above, which puts
        // the projection at (17,23).
        double const t = length > 0 ? ((p.x() - a.x()) * dx + (p.y() - a.y()) * dy) / (length * length) : 0;
        result.envelope = e;
        result.point = k;
        result.projection = QPoint(a.x() + int(std::lround(t * dx)), a.y() + int(std::lround(t * dy)));
        return 8192;
      }
      // The one segment spanning the mouse has been tested and missed; the next envelope takes its
      // turn.
      break;
    }
  }
  return 0;
}
} // namespace

QCursor TTrackArea::CursorOf(ECursorKind kind)
{
  switch (kind)
  {
  case ECursorDefault:
  case ECursorArrow:
    return QCursor(Qt::ArrowCursor);
  case ECursorSizeAll:
    return QCursor(Qt::SizeAllCursor);
  case ECursorSizeHor:
    return QCursor(Qt::SizeHorCursor);
  case ECursorRange:
    return QCursor(Qt::IBeamCursor);
  case ECursorSelection:
  case ECursorName:
    return QCursor(Qt::PointingHandCursor);
  case ECursorEnvelope:
    return QCursor(Qt::CrossCursor);
  default:
    break;
  }
  // Each kind is built once. The fallback is kept as well, so a picture that failed to load is not
  // tried again.
  static QHash<int, QCursor> cursors;
  auto const found = cursors.constFind(kind);
  if (found != cursors.constEnd())
    return *found;
  // Stays an arrow for a kind that has neither a case above nor an entry in the table.
  QCursor cursor(Qt::ArrowCursor);
  for (TCursorPicture const& entry : kCursorPictures)
    if (entry.kind == kind)
    {
      QPixmap const pixmap = TAmbrelImage::Load(MouseCursorAdr(QString::fromLatin1(entry.picture)));
      if (pixmap.isNull())
        cursor = QCursor(entry.fallback);
      else
        cursor = QCursor(pixmap, entry.hotX < 0 ? pixmap.width() / 2 : entry.hotX,
                         entry.hotY < 0 ? pixmap.height() / 2 : entry.hotY);
    }
  cursors.insert(kind, cursor);
  return cursor;
}

// Turns a zone code into a tool number. The four bands of a clip follow the montage options, while
// fades, name box and envelopes have fixed tools; 0 means no tool.
int TTrackArea::ToolForZone(int zone, QPoint const& point) const
{
  // Near the edit cursor, Shift takes over the plain body and the empty track. Other zones lose
  // the flag and keep their tool: 0x4000 + 1024 gives 17, but 0x4000 + 8 goes on as 8 and gives 7.
  if (zone & kShiftNearCursor)
  {
    int const body = zone & ~kShiftNearCursor;
    if (body == 0 || body == 256 || body == 512 || body == 1024 || body == 2048)
      return 17;
    zone = body;
  }
  // Index into both m_splitNearCursor and the tools array below: top band, upper body, lower body,
  // bottom band. The two must keep the same order.
  int band = -1;
  switch (zone)
  {
  case 2:
    band = 0;
    break;
  case 256:
  case 1024:
    band = 1;
    break;
  case 512:
  case 2048:
    band = 2;
    break;
  case 4:
    band = 3;
    break;
  default:
    break;
  }
  if (band >= 0)
  {
    if (!m_montage)
      return 0;
    TMontage::TOptions const& options = m_montage->GetOptions();
    // Splitting goes before the band's stored tool within 4 pixels of the edit cursor: with the
    // cursor at 200, from 196 to 204.
    if (options.m_splitNearCursor[band])
    {
      int const cursorPixel = PositionToPixelClamped(m_montage->GetCursorPosition(), 1);
      if (std::abs(point.x() - cursorPixel) <= 4)
        return 14;
    }
    int32_t const tools[4] = {options.m_taa, options.m_upa, options.m_lpa, options.m_baa};
    // A stored tool that needs an envelope point or a crossfade partner (or is none) moves instead.
    static constexpr bool kBandTool[21] = {false, true,  true, true, true, false, false,
                                           true,  true,  true, true, true, false, false,
                                           true,  false, true, true, true, false, false};
    // The range test has to come first, as the stored number indexes a table of 21 entries. A
    // stored 4 stays 4, while 12 or -1 becomes 1.
    int32_t const tool = tools[band];
    return tool >= 0 && tool <= 20 && kBandTool[tool] ? tool : 1;
  }
  switch (zone)
  {
  case 8:
  case 16:
    return 7;
  case 32:
  case 64:
    return 9;
  case 128:
    return 11;
  case 4096:
    return 12;
  case 8192:
    return 13;
  default:
    return 0;
  }
}

// Returns the zone code and fills in the view, the half and any envelope hit. HitTest calls it a
// second time with the found clip as except, to see what lies beneath it. Without a clip the code
// can still be the Shift flag alone, with a null clipView.
int TTrackArea::HitTestClips(QPoint const& point, Qt::KeyboardModifiers keys, TClip const* except,
                             THitResult& result)
{
  int code = 0;
  TClipView* hit = nullptr;
  if (m_layout && m_montage)
  {
    for (int row = 0; row < m_layout->GetRowCount(); ++row)
    {
      TTrackRow const& trackRow = m_layout->RowAt(row);
      if (!trackRow.GetRect().contains(point))
        continue;
      TAudioTrack const* track = m_montage->GetTrack(trackRow.track);
      if (!track || track->m_folded)
        continue;
      std::vector<TClipView*> const& views = GetRowClipViews(row);
      // Selected clips lie on top.
      for (int pass = 0; pass < 2; ++pass)
        for (auto it = views.rbegin(); it != views.rend(); ++it)
        {
          TClipView* view = *it;
          TClip const* clip = view->GetClip();
          // The first pass takes the selected clips and the second the others, each from the last
          // view to the first.
          if (!clip || clip == except || clip->IsSelected() != (pass == 0) ||
              !view->GetRect().contains(point))
            continue;
          // Returns at once, even if a clip tested earlier already gave a code, so an envelope
          // underneath stays reachable through the clip above. This way out skips the Shift flag
          // below.
          if (int const envelopeCode = EnvelopeZoneCode(*this, *view, point, result))
          {
            result.upperPart = point.y() < view->m_levelReference;
            result.clipView = view;
            return envelopeCode;
          }
          int const viewCode = ClipZoneCode(*view, point);
          // The first clip found keeps the hit unless a clip tested later offers one of these fade
          // zones. Upper clip 1024 and lower clip 8 end as 8 on the lower clip.
          if (code == 0 || viewCode == 8 || viewCode == 16 || viewCode == 64)
          {
            code = viewCode;
            hit = view;
            result.upperPart = point.y() < view->m_levelReference;
          }
        }
    }
  }
  if (hit)
  {
    int const media = hit->GetClip()->m_mediaType;
    // Media type 2 keeps just its left and right edges, reduced to 8 and 32, the two codes HitTest
    // asks for; other types that are not audio are all body.
    if (media == 2)
      code = (code == 8 || code == 16) ? 8 : (code == 32 || code == 64) ? 32 : 2048;
    else if (media != 0)
      code = 2048;
  }
  result.clipView = hit;
  if ((keys & Qt::ShiftModifier) && m_montage)
  {
    int const cursorPixel = PositionToPixelClamped(m_montage->GetCursorPosition(), 2);
    // Covers five pixels, 199 to 203 for a cursor at 200. The flag is set over an empty track as
    // well, which makes the code non-zero there.
    if (point.x() >= cursorPixel - 1 && point.x() <= cursorPixel + 3)
      code |= kShiftNearCursor;
  }
  return code;
}

// Goes from the outside in: marker band, ruler, zoom tool, row, time selection, clips. An area
// that claims the point returns at once, so the order is the priority. The views in the result are
// plain pointers into the current layout.
TTrackArea::THitResult TTrackArea::HitTest(QPoint const& point, bool noPartner, Qt::KeyboardModifiers keys)
{
  // The views must be up to date before the test, or it would work on old rectangles.
  if (IsDirty())
    UpdateClipViews();
  THitResult result;
  result.position = PixelToPosition(point.x());
  int const x = point.x(), y = point.y();
  int const w = width();
  int const bandBottom = m_markerBandHeight;
  int const layoutTop = m_layout ? m_layout->GetTop() : bandBottom + m_rulerHeight;
  bool const control = keys & Qt::ControlModifier;
  bool const shift = keys & Qt::ShiftModifier;
  // The code below uses m_montage without asking again; without one the result holds just the
  // position.
  if (!m_montage)
    return result;

  // The marker band, walked from the visible end towards the start.
  if (x >= 0 && x < w && y >= 0 && y < bandBottom)
  {
    result.zone = 3;
    result.cursor = ECursorMarkerBand;
    TMarkerSequence const& markers = m_montage->GetMontageMarkers();
    uint32_t const visible = markers.GetVisibleTypes();
    // Going backwards lets the later of two overlapping markers win.
    for (int i = markers.GetCount() - 1; i >= 0; --i)
    {
      TMarker const* marker = markers.At(i);
      if (marker->GetPosition() > m_visibleEnd || !(MarkerTypeBit(marker->GetType()) & visible))
        continue;
      // Ends the walk, which is right as long as the markers are sorted by position.
      if (marker->GetPosition() < m_visibleStart)
        break;
      int const m = PositionToPixel(marker->GetPosition());
      if (m < 0)
        break;
      // For a marker at pixel 100 the handle covers 94 to 105 and the label 107 to 137.
      if (x >= m - 6 && x < m + 6)
      {
        result.zone = 5;
        result.marker = i;
        result.cursor = ECursorMarker;
        result.box = QRect(QPoint(m - 6, 0), QPoint(m + 6, bandBottom));
        return result;
      }
      if (x > m + 6 && x < m + 38)
      {
        result.zone = 6;
        result.marker = i;
        result.cursor = ECursorMarkerLabel;
        return result;
      }
    }
    return result;
  }
  if (x >= 0 && x < w && y >= bandBottom && y < layoutTop)
  {
    result.zone = 4;
    result.cursor = ECursorSizeAll;
    return result;
  }
  // Comes after the band and the ruler, so these still react while the zoom tool is on.
  if (m_zoomTool)
  {
    result.zone = 8;
    result.cursor = ECursorZoom;
    return result;
  }
  int row = -1;
  if (m_layout)
    for (int i = 0; i < m_layout->GetRowCount(); ++i)
      if (m_layout->RowAt(i).GetRect().contains(point))
        row = i;
  if (row < 0)
    return result;
  result.row = row;
  int const trackIndex = m_layout->RowAt(row).track;
  TAudioTrack const* track = m_montage->GetTrack(trackIndex);
  if (track && track->m_folded)
  {
    result.zone = 2;
    result.cursor = ECursorArrow;
    return result;
  }

  // The time selection's edges on its track.
  THitResult edge = result;
  // The edge is a copy made before the clips are tested, with position and row but no clip. It is
  // held back and wins over an empty track, tool 4 and the resize tools; name box, envelopes and
  // the move tools go before it.
  bool hasEdge = false;
  TFrameRange selection{m_montage->GetSelectionStart(), m_montage->GetSelectionEnd()};
  bool const selectionHere = m_montage->HasSelection() && m_montage->HasTimeSelectionOnTrack(trackIndex);
  if (selectionHere && selection.last >= m_visibleStart && selection.first <= m_visibleEnd)
  {
    int const s0 = PositionToPixelClamped(std::max(selection.first, m_visibleStart), 2);
    // selection.last belongs to the range, so the right edge is the pixel before the one where the
    // next frame starts.
    int const s1 = PositionToPixelClamped(std::min(selection.last, m_visibleEnd) + 1, 2) - 1;
    if (!shift)
    {
      // An edge at 100 reacts from 93 to 106. In a very short selection the start is asked first
      // and wins.
      if (x >= s0 - 7 && x < s0 + 7)
        edge.zone = 12, hasEdge = true;
      else if (x >= s1 - 7 && x < s1 + 7)
        edge.zone = 13, hasEdge = true;
      edge.cursor = ECursorSizeHor;
    }
    else if (control)
    {
      // Ctrl and Shift together grab the whole range, before the clips are looked at.
      int const w0 = PositionToPixelClamped(selection.first, 2);
      int const w1 = PositionToPixelClamped(selection.last + 1, 2) - 1;
      if (x >= w0 && x <= w1)
      {
        result.zone = 11;
        result.cursor = ECursorSlideSelection;
        return result;
      }
    }
  }

  int const code = HitTestClips(point, keys, nullptr, result);
  if (code == 0)
  {
    if (hasEdge)
      return edge;
    // No modifier or Shift gives the range tool and Ctrl alone the zoom; with both held the zone
    // stays unset.
    if (!control)
    {
      result.zone = 9;
      result.cursor = ECursorRange;
    }
    else if (!shift)
    {
      result.zone = 8;
      result.cursor = ECursorZoom;
    }
    return result;
  }
  result.zone = 1;
  // Null when the code is just the Shift flag over an empty track.
  TClip const* clip = result.clipView ? result.clipView->GetClip() : nullptr;
  if (!noPartner && result.clipView)
  {
    // A result of its own keeps the second search from overwriting the first hit. A partner counts
    // when both clips are audio.
    THitResult other;
    HitTestClips(point, keys, clip, other);
    if (other.clipView && other.clipView->GetClip() != clip && clip->m_mediaType == 0 &&
        other.clipView->GetClip()->m_mediaType == 0)
      result.partnerView = other.clipView;
  }
  // The band tools of the options are for audio clips. Other clips can be moved or resized at
  // their edges, and a fixed one gets tool 0 there.
  if (clip && clip->m_mediaType != 0)
  {
    int const body = code & ~kShiftNearCursor;
    if (code & kShiftNearCursor)
      result.tool = 17;
    else if (body == 32)
      result.tool = IsFixedClip(*clip) ? 0 : 9;
    else if (body == 8)
      result.tool = IsFixedClip(*clip) ? 0 : 7;
    else
      result.tool = 1;
  }
  else
    result.tool = ToolForZone(code, point);
  int const tool = result.tool;
  // Alt alone starts an envelope selection, except on the fade zones and on an envelope itself,
  // where Alt belongs to the gesture.
  if (AltAlone(keys) && tool != 7 && tool != 9 && tool != 12 && tool != 13)
  {
    result.tool = 15;
    result.cursor = ECursorEnvelopeSelection;
    return result;
  }
  // Exactly one of Ctrl and Shift has to be down: Ctrl gives 19, Shift 20. An envelope point keeps
  // its own tool even inside a crossfade.
  if (tool != 12 && (control != shift) && result.partnerView)
  {
    result.tool = control ? 19 : 20;
    result.cursor = control ? ECursorMoveXFade : ECursorResizeXFade;
    return result;
  }
  if (tool == 4)
  {
    if (hasEdge)
      return edge;
    if (control)
    {
      result.zone = 8;
      result.tool = 0;
      // The zoom is not about a clip, so the result looks as it does over an empty track.
      result.clipView = result.partnerView = nullptr;
      result.cursor = ECursorZoom;
      return result;
    }
    result.cursor = ECursorRange;
    if (selectionHere && result.position >= selection.first && result.position <= selection.last)
    {
      result.insideSelection = true;
      result.cursor = ECursorSelection;
    }
  }
  else if (tool >= 7 && tool <= 10)
  {
    if (hasEdge)
      return edge;
    // A fixed clip keeps its tool number but gets no resize cursor.
    if (clip && !IsFixedClip(*clip))
      result.cursor = ToolCursor(tool);
  }
  else if (tool == 12 || tool == 13)
  {
    // These zones make mouseMoveEvent show the envelope's value.
    result.zone = tool == 12 ? 14 : 15;
    result.cursor = ECursorEnvelope;
  }
  else if (tool == 17)
  {
    // Tool 17 concerns the edit cursor, not the clip below it. Dropping the view also keeps the
    // lock cursor away, as the test at the end asks for it.
    result.clipView = nullptr;
    result.partnerView = nullptr;
    result.cursor = ECursorSizeHor;
  }
  else
    result.cursor = ToolCursor(tool);
  // Replaces just the cursor; zone and tool stay in the result. Tool 4 is left out, so a time
  // range can still be drawn over such a clip with its usual cursor.
  if (tool != 4 && clip && (clip->m_flags & 0x4) && result.clipView)
    result.cursor = ECursorLocked;
  return result;
}
