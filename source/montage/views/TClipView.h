// TClipView: what the track area shows of one clip in the visible range: its rectangle in its track
// row, the inner geometry (name box, fade handles, envelope lanes, cue point pixels) and the marks
// that tell the painter to refresh it or refill its peak columns. Built and reused by
// TTrackArea::UpdateClipViews; main thread only.
#pragma once

#include "source/documents/base/FrameTypes.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

#include <array>
#include <climits>
#include <cstdint>

class TClip;

class TClipView
{
public:
  // Edge flags: the clip's start or end lies in the visible range.
  static constexpr int kStartVisible = 1;
  static constexpr int kEndVisible = 2;
  // A cue point pixel that is not shown.
  static constexpr int kNoCue = INT_MAX;

  explicit TClipView(TClip* clip) : m_clip(clip) {}

  // The text the name box shows: room for the plug-in icon (six blanks) before the name when the
  // clip has plug-ins, else one blank; one blank after.
  static QString NameText(TClip const& clip);

  TClip* GetClip() const { return m_clip; }
  bool IsStartVisible() const { return (m_edges & kStartVisible) != 0; }
  bool IsEndVisible() const { return (m_edges & kEndVisible) != 0; }
  // Right and bottom exclusive.
  int Width() const { return m_right - m_left; }
  int Height() const { return m_bottom - m_top; }
  QRect GetRect() const { return QRect(m_left, m_top, m_right - m_left, m_bottom - m_top); }

  // The painter redraws the view; its peak columns are filled again from the media.
  void MarkForRefresh() { m_refresh = true; }
  void MarkForRefill() { m_refill = true; }

  TClip* m_clip = nullptr;
  // The clip rectangle, right and bottom exclusive.
  int m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
  int m_edges = 0;
  QString m_name;
  // The part of the clip in the visible range.
  frame_t m_visibleStart = 0;
  frame_t m_visibleEnd = -1;
  // The colour number: the clip's own when set, else its track's.
  int32_t m_colorNumber = 0;
  // The row's text offset for a text clip, else 0.
  int m_textOffset = 0;
  bool m_refresh = true;
  bool m_refill = true;
  // The media change stamp the peak columns were filled for.
  int64_t m_mediaStamp = -1;
  // The index of the view's row.
  int m_row = -1;
  // Met by the current build (views not met are deleted).
  bool m_met = false;

  // The zone rectangle: the clip rectangle, its top below the clip's own time ruler when it has one.
  int m_zoneLeft = 0, m_zoneTop = 0, m_zoneRight = 0, m_zoneBottom = 0;
  // Heights of the clip's own marker band and time ruler (0 without).
  int m_markerBandHeight = 0;
  int m_rulerHeight = 0;
  // The name box, empty without a name.
  QRect m_nameBox;
  // Fade handles: visible pixel widths (at most 5) and x (-1 when the edge is not visible).
  int m_fadeInWidth = 0, m_fadeOutWidth = 0;
  int m_fadeInX = -1, m_fadeOutX = -1;
  // The handles' frame spans.
  frame_t m_fadeInStart = 0, m_fadeInEnd = 0, m_fadeOutStart = 0, m_fadeOutEnd = 0;
  // Envelope lanes: lane 1 is -1 throughout for a one-lane clip.
  int m_laneCount = 1;
  int m_laneTop[2] = {0, -1}, m_laneQuarter[2] = {0, -1}, m_laneMiddle[2] = {0, -1},
      m_laneThreeQuarter[2] = {0, -1}, m_laneBottom[2] = {0, -1};
  int m_laneSplit = -1;
  // The level reference: lane 0's middle with one lane, the split with two.
  int m_levelReference = 0;
  int m_lineHeight = 0;
  // Pixels of the cue point and end cue point, kNoCue when not shown.
  int m_cueX = kNoCue;
  int m_endCueX = kNoCue;

  // The name's width and the line height in the font they were measured in.
  bool m_measured = false;
  QString m_measuredName;
  QFont m_measuredFont;
  int m_measuredWidth = 0;
  int m_measuredHeight = 0;

  // The clip's pixels in the track area's picture as last drawn, and everything they were drawn
  // from: a redraw of the picture copies them back while nothing of it changed and the view is not
  // marked for refresh. Null when none is kept; the key is valid from the last drawing of a clip
  // that may keep its pixels.
  static constexpr size_t kPictureKeySize = 80;
  QImage m_picture;
  std::array<int64_t, kPictureKeySize> m_pictureKey{};
  QString m_pictureName;
  bool m_pictureKeyValid = false;
};
