// The track area's clip views: one per clip of the visible range, placed in its row, with the
// geometry the painting and the hit test read.
#include "source/montage/views/TTrackArea.h"

#include "platform/ambrel/TCommonFontSet.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TTrackLayout.h"

#include <QFontMetrics>

#include <algorithm>
#include <unordered_map>

namespace
{
// Media types of clips.
constexpr int kPictureClip = 1;
constexpr int kTextClip = 3;
// Clip state bit: the clip shows its own time ruler.
constexpr int kOwnRulerState = 4;
// The largest pixel width of a fade handle.
constexpr int kFadeHandlePixels = 5;

bool IsPictureOrText(TClip const& clip)
{
  return clip.m_mediaType == kPictureClip || clip.m_mediaType == kTextClip;
}
} // namespace

// Works as mark and sweep over m_clipViews: the m_met marks are cleared, clips found in the range
// set them again, and views left without one are erased at the end. A clip that stays in range
// thus keeps its view, and with it the text measurements LayoutClipView stores there.
void TTrackArea::UpdateClipViews()
{
  int const w = width();
  // The last visible frame is inclusive, so the range is taken at pixel w - 1. Without a width the
  // range shrinks to the single frame m_visibleStart.
  m_visibleEnd = m_visibleStart + (w > 0 ? m_zoom.PixelToFrameRange(w - 1) : 0);

  int const rowCount = m_layout != nullptr ? m_layout->GetRowCount() : 0;
  // The row lists hold plain pointers into m_clipViews, so they are emptied here and refilled
  // below with met views only, before the unmet ones are destroyed.
  m_rowClipViews.assign(static_cast<size_t>(rowCount), {});
  for (auto const& view : m_clipViews)
    view->m_met = false;

  std::unordered_map<int, int> rowOfTrack;
  for (int i = 0; i < rowCount; ++i)
    rowOfTrack.emplace(m_layout->RowAt(i).track, i);

  std::vector<TClip*> clips;
  if (m_montage != nullptr && rowCount > 0)
    m_montage->GetClipsInRange(clips, m_visibleStart, m_visibleEnd, -1, 0, -1, false, false);

  std::unordered_map<TClip const*, TClipView*> existing;
  existing.reserve(m_clipViews.size());
  // The views sit behind unique_ptr, so these pointers stay valid when push_back below makes the
  // vector grow.
  for (auto const& view : m_clipViews)
    existing.emplace(view->m_clip, view.get());

  for (TClip* clip : clips)
  {
    auto const found = rowOfTrack.find(clip->m_track);
    // A clip whose track has no row gets no view; one it had before stays unmet and is erased
    // below.
    if (found == rowOfTrack.end())
      continue;
    TTrackRow const& row = m_layout->RowAt(found->second);

    TClipView* view = nullptr;
    auto const old = existing.find(clip);
    if (old != existing.end())
      view = old->second;
    else
    {
      m_clipViews.push_back(std::make_unique<TClipView>(clip));
      view = m_clipViews.back().get();
      existing.emplace(clip, view);
    }
    view->m_met = true;
    view->m_row = found->second;

    frame_t const visibleStart = std::max(clip->m_start, m_visibleStart);
    frame_t const visibleEnd = std::min(clip->m_end, m_visibleEnd);
    int const x0 = PositionToPixel(visibleStart);
    // The right edge is one past the last pixel. The max keeps a very short clip visible: with x0
    // = 120 and an end pixel of 119, x1 becomes 121, one pixel wide.
    int const x1 = std::max(PositionToPixelEnd(visibleEnd), x0) + 1;
    view->m_left = x0;
    view->m_top = row.top;
    view->m_right = x1;
    view->m_bottom = row.bottom - 1;
    view->m_edges = 0;
    if (clip->m_start >= m_visibleStart && clip->m_start <= m_visibleEnd)
      view->m_edges |= TClipView::kStartVisible;
    if (clip->m_end >= m_visibleStart && clip->m_end <= m_visibleEnd)
      view->m_edges |= TClipView::kEndVisible;
    view->m_name = TClipView::NameText(*clip);
    view->m_visibleStart = visibleStart;
    view->m_visibleEnd = visibleEnd;
    TAudioTrack const* track = m_montage->GetTrack(row.GetTrack());
    // Colour 0 on a clip means none of its own: the track's colour is used, or 0 without a track.
    view->m_colorNumber = clip->m_color != 0 ? clip->m_color : (track != nullptr ? track->m_color : 0);
    view->m_textOffset = clip->m_mediaType == kTextClip ? row.textOffset : 0;

    // The rectangle and the name must be set before this call, which derives the zone and the name
    // box from them.
    LayoutClipView(*view, true);
    UpdateClipCueMagnets(*view, false);
    view->m_refresh = true;

    std::vector<TClipView*>& list = m_rowClipViews[static_cast<size_t>(found->second)];
    if (IsPictureOrText(*clip))
    {
      // The view goes before the first one whose left edge is not smaller: with edges 10 and 40 in
      // the list, a new 40 lands between them. Other media types keep the order in which the
      // montage returned them.
      auto const at = std::find_if(list.begin(), list.end(),
                                   [view](TClipView const* other) { return other->m_left >= view->m_left; });
      list.insert(at, view);
    }
    else
      list.push_back(view);
  }

  m_clipViews.erase(std::remove_if(m_clipViews.begin(), m_clipViews.end(),
                                   [this](std::unique_ptr<TClipView> const& view)
                                   {
                                     if (view->m_met)
                                       return false;
                                     // The drag's pointer is cleared before the view it names is
                                     // destroyed, or it would dangle.
                                     if (m_draggedClipView == view.get())
                                       m_draggedClipView = nullptr;
                                     return true;
                                   }),
                    m_clipViews.end());
  m_clipViewOrder.clear();
  for (auto const& list : m_rowClipViews)
    m_clipViewOrder.insert(m_clipViewOrder.end(), list.begin(), list.end());

  RegisterClipViewMagnets();
  m_dirty = false;
}

void TTrackArea::LayoutClipView(TClipView& view, bool isWindowArea)
{
  TClip const& clip = *view.m_clip;
  view.m_zoneLeft = view.m_left;
  view.m_zoneTop = view.m_top;
  view.m_zoneRight = view.m_right;
  view.m_zoneBottom = view.m_bottom;
  if ((clip.m_state & kOwnRulerState) != 0 && isWindowArea)
  {
    view.m_markerBandHeight = m_markerBandHeight;
    view.m_rulerHeight = m_rulerHeight;
    view.m_zoneTop += m_rulerHeight;
  }
  else
  {
    view.m_markerBandHeight = 0;
    view.m_rulerHeight = 0;
  }

  // Measuring shapes the name's text, the most of a view's layout: it is measured again only when
  // the name or the font changed.
  QFont const font = TCommonFontSet::Font(8, 0);
  if (!view.m_measured || view.m_measuredName != view.m_name || view.m_measuredFont != font)
  {
    QFontMetrics const metrics(font);
    view.m_measuredWidth = view.m_name.isEmpty() ? 0 : metrics.horizontalAdvance(view.m_name);
    // The height is taken for an empty name too, because it also serves as m_lineHeight.
    view.m_measuredHeight = metrics.height();
    view.m_measuredName = view.m_name;
    view.m_measuredFont = font;
    view.m_measured = true;
  }
  if (!view.m_name.isEmpty())
  {
    int const w = view.m_measuredWidth;
    int const h = view.m_measuredHeight;
    // A name wider than the zone sticks out evenly: a zone from 100 to 140 and a width of 60 give
    // left 90.
    int const left = view.m_zoneLeft + (view.m_zoneRight - view.m_zoneLeft - w) / 2;
    view.m_nameBox = QRect(left, view.m_zoneBottom - h, w, h);
  }
  else
    view.m_nameBox = QRect();

  TAudioTrack const* track = m_montage != nullptr ? m_montage->GetTrack(clip.m_track) : nullptr;
  // On a folded track the fade and lane fields stay as an earlier layout left them.
  if (track != nullptr && track->m_folded)
    return;

  frame_t const span = m_zoom.PixelsToFramesCeil(kFadeHandlePixels);
  view.m_fadeInStart = clip.m_start;
  view.m_fadeInEnd = clip.m_start + span;
  view.m_fadeOutStart = clip.m_end - span;
  view.m_fadeOutEnd = clip.m_end;
  // Handles that would overlap all collapse to the middle: a clip from 0 to 100 with a span of 60
  // gives 60 and 40, so all four frames become 50.
  if (view.m_fadeOutStart < view.m_fadeInEnd)
  {
    frame_t const middle = clip.m_start + (clip.m_end - clip.m_start) / 2;
    view.m_fadeInStart = view.m_fadeInEnd = view.m_fadeOutStart = view.m_fadeOutEnd = middle;
  }
  auto visibleWidth = [this](frame_t first, frame_t last)
  {
    first = std::max(first, m_visibleStart);
    last = std::min(last, m_visibleEnd);
    if (last < first)
      return 0;
    return std::clamp(PositionToPixelEnd(last) - PositionToPixel(first) + 1, 0, kFadeHandlePixels);
  };
  view.m_fadeInWidth = visibleWidth(view.m_fadeInStart, view.m_fadeInEnd);
  view.m_fadeOutWidth = visibleWidth(view.m_fadeOutStart, view.m_fadeOutEnd);
  view.m_fadeInX = view.IsStartVisible() ? view.m_left : -1;
  view.m_fadeOutX = view.IsEndVisible() ? view.m_right - 1 : -1;

  view.m_lineHeight = view.m_measuredHeight;
  bool const twoLanes = clip.m_channelMask == 3;
  view.m_laneCount = twoLanes ? 2 : 1;
  int const zoneHeight = view.m_zoneBottom - view.m_zoneTop;
  // With top 20 and a zone height of 100, two lanes give o = 50, q = 48 and w = 12: the first
  // lane's lines lie at 21, 33, 45, 57 and 68, the split at 69, the second lane's at 71, 83, 95,
  // 107 and 118.
  int const o = twoLanes ? zoneHeight / 2 : zoneHeight;
  int const top = view.m_zoneTop;
  int const q = o - 2;
  int const w = q / 4;
  view.m_laneTop[0] = top + 1;
  view.m_laneQuarter[0] = top + 1 + w;
  view.m_laneMiddle[0] = top + 1 + q / 2;
  view.m_laneThreeQuarter[0] = view.m_laneMiddle[0] + w;
  view.m_laneBottom[0] = top + o - 2;
  if (twoLanes)
  {
    int const v = top + o - 1;
    view.m_laneSplit = v;
    view.m_laneTop[1] = v + 2;
    view.m_laneQuarter[1] = v + w + 2;
    view.m_laneMiddle[1] = v + 2 + q / 2;
    view.m_laneThreeQuarter[1] = view.m_laneMiddle[1] + w;
    view.m_laneBottom[1] = v + o - 1;
    view.m_levelReference = v;
  }
  else
  {
    // Views are reused, so the second lane is reset to -1, lest values of an earlier two-lane
    // layout remain.
    view.m_laneSplit = -1;
    view.m_laneTop[1] = view.m_laneQuarter[1] = view.m_laneMiddle[1] = view.m_laneThreeQuarter[1] =
        view.m_laneBottom[1] = -1;
    view.m_levelReference = view.m_laneMiddle[0];
  }
}

void TTrackArea::UpdateClipCueMagnets(TClipView& view, bool invalidate)
{
  TClip const& clip = *view.m_clip;
  view.m_cueX = TClipView::kNoCue;
  // The cue point is an offset from the clip's start, and 0 means none.
  if (clip.m_cuePoint != 0)
  {
    frame_t const cue = clip.m_start + clip.m_cuePoint;
    if (cue >= m_visibleStart && cue <= m_visibleEnd)
      view.m_cueX = PositionToPixel(cue);
  }
  view.m_endCueX = TClipView::kNoCue;
  if (m_montage != nullptr && (m_montage->GetOptions().m_magnetMask & kMagnetEndCue) != 0)
  {
    // m_end is the clip's last frame, so the end cue counts from the frame after it: an end of 999
    // and a distance of 200 give 1200.
    frame_t const endCue = clip.m_end + 1 + clip.GetDfmInSamples();
    if (endCue >= m_visibleStart && endCue <= m_visibleEnd)
      view.m_endCueX = PositionToPixel(endCue);
  }
  if (invalidate)
    UpdateClipCueMagnets(view.m_clip);
}
