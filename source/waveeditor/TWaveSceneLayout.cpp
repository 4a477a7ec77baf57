/*
 * Turns a pane's size, ruler mode and channel count into a set of pixel rows, then answers
 * questions about points and bands from them. ComputeWaveSceneLayout fills the record and the
 * other functions only read it, so its fields must stay consistent with each other. A negative
 * m_separatorY marks a layout with one band, and the band queries branch on it. With two bands the
 * separator row belongs to neither: band 0 ends before it and band 1 starts one row below it.
 */
#include "source/waveeditor/TWaveSceneLayout.h"

namespace
{
QRect Rect(int left, int top, int right, int bottom)
{
  // QRect's two-point constructor takes inclusive corners, hence the - 1: top 40 and bottom 219
  // cover rows 40 to 218. Equal edges give an extent of 0.
  return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

int Band0End(TWaveSceneLayout const& l)
{
  return l.m_separatorY >= 0 ? l.m_separatorY : l.m_bottom;
}
} // namespace

// Example: height 400, rulerMode 2, font height 12, time scale 26, two channels. The strip is 14 +
// 26 = 40, which leaves 360 rows; the separator lies at 40 + 180 - 1 = 219, each channel is 180 -
// 10 = 170 high, and band 0 has its centre line at 45 + 85 = 130.
TWaveSceneLayout ComputeWaveSceneLayout(int width, int height, int rulerMode, int rulerFontHeight,
                                        int timeScaleHeight, int channelCount)
{
  TWaveSceneLayout l;
  if (rulerMode != 0)
  {
    l.m_markerLineHeight = rulerFontHeight + 2;
    l.m_rulerHeight = l.m_markerLineHeight + (rulerMode == 2 ? timeScaleHeight : 0);
  }
  int const ruler = l.m_rulerHeight;
  l.m_left = 0;
  l.m_top = ruler;
  l.m_right = width;
  l.m_bottom = height;
  int const a = height - ruler;
  bool const stereo = channelCount == 2;
  if (stereo)
  {
    l.m_separatorY = ruler + a / 2 - 1;
    l.m_channelHeight = a / 2 - 10;
  }
  else
  {
    l.m_separatorY = -1;
    l.m_channelHeight = a - 10;
  }
  l.m_halfChannelHeight = l.m_channelHeight / 2;
  l.m_channelTop[0] = ruler + 5;
  l.m_channelTop[1] = stereo ? l.m_separatorY + 5 : -1;
  for (int n = 0; n < 2; ++n)
  {
    if (n == 1 && !stereo)
    {
      l.m_quarterLine[1] = l.m_centreLine[1] = l.m_threeQuarterLine[1] = l.m_channelBottom[1] = -1;
      continue;
    }
    l.m_quarterLine[n] = l.m_channelTop[n] + l.m_halfChannelHeight / 2;
    l.m_centreLine[n] = l.m_channelTop[n] + l.m_halfChannelHeight;
    l.m_threeQuarterLine[n] = l.m_centreLine[n] + l.m_halfChannelHeight / 2;
  }
  l.m_channelBottom[0] = ruler + l.m_channelHeight + 4;
  if (stereo)
    l.m_channelBottom[1] = l.m_separatorY + l.m_channelHeight + 4;
  // One band has no separator, so its centre line divides the handles instead.
  l.m_splitY = stereo ? l.m_separatorY : l.m_centreLine[0];
  return l;
}

QRect ChannelRect(TWaveSceneLayout const& l, int band)
{
  if (band == 0)
    return Rect(l.m_left, l.m_top, l.m_right, Band0End(l));
  if (band == 1)
    return Rect(l.m_left, l.m_separatorY >= 0 ? l.m_separatorY + 1 : l.m_top, l.m_right, l.m_bottom);
  return Rect(l.m_left, l.m_top, l.m_right, l.m_bottom);
}

QRect RectWithRuler(TWaveSceneLayout const& l)
{
  return Rect(l.m_left, l.m_top - l.m_rulerHeight, l.m_right, l.m_bottom);
}

int ChannelAt(TWaveSceneLayout const& l, QPoint const& p)
{
  if (p.x() < l.m_left || p.x() >= l.m_right)
    return -1;
  if (p.y() >= l.m_top && p.y() < Band0End(l))
    return 0;
  if (l.m_separatorY >= 0 && p.y() > l.m_separatorY && p.y() < l.m_bottom)
    return 1;
  return -1;
}

// With bands at rows 40 to 218 and 220 to 399 and without exact, y = 128 gives 1, 129 to 218 and
// 220 to 309 give 3, and 310 gives 2. The separator row 219 gives -1.
int64_t ChannelMaskAt(TWaveSceneLayout const& l, QPoint const& p, bool exact)
{
  if (p.x() < l.m_left || p.x() >= l.m_right)
    return -1;
  int const g = Band0End(l);
  int const y = p.y();
  if (y >= l.m_top && y < g)
  {
    if (exact)
      return 1;
    return y < l.m_top + (g - l.m_top) / 2 ? 1 : 3;
  }
  int const c = l.m_separatorY >= 0 ? l.m_separatorY + 1 : l.m_top;
  if (y < c || y >= l.m_bottom)
    return -1;
  if (exact)
    return 2;
  return y < l.m_bottom - (l.m_bottom - c) / 2 ? 3 : 2;
}

QRect RulerStripRect(TWaveSceneLayout const& l)
{
  return Rect(l.m_left, l.m_top - l.m_rulerHeight, l.m_right, l.m_top);
}

QRect TimeScaleRect(TWaveSceneLayout const& l)
{
  // Equal heights mean that the strip holds nothing but the marker line; the result is then the
  // whole strip, the same as MarkerLineRect.
  int const m = l.m_markerLineHeight == l.m_rulerHeight ? 0 : l.m_markerLineHeight;
  return Rect(l.m_left, l.m_top - l.m_rulerHeight + m, l.m_right, l.m_top);
}

QRect MarkerLineRect(TWaveSceneLayout const& l)
{
  int const top = l.m_top - l.m_rulerHeight;
  return Rect(l.m_left, top, l.m_right, top + l.m_markerLineHeight);
}

int ChannelTop(TWaveSceneLayout const& l, int band)
{
  return band >= 1 ? l.m_separatorY + 1 : l.m_top;
}

int ChannelBottom(TWaveSceneLayout const& l, int band)
{
  return band == 0 && l.m_separatorY >= 0 ? l.m_separatorY : l.m_bottom;
}

void ChannelMaskExtent(TWaveSceneLayout const& l, uint64_t mask, int* top, int* bottom)
{
  *top = -1;
  *bottom = 0;
  // Mask 3 spans both bands including the separator row. With one band, either bit yields the
  // whole wave rectangle.
  if (mask & 1)
  {
    *top = l.m_top;
    *bottom = (l.m_separatorY < 0 || (mask & 2)) ? l.m_bottom : l.m_separatorY;
  }
  else if (mask & 2)
  {
    *top = l.m_separatorY >= 0 ? l.m_separatorY + 1 : l.m_top;
    *bottom = l.m_bottom;
  }
}

// The first match wins, so the order decides overlaps: the label beats everything, and the edge
// bands beat the handles in the corners. The last two returns test y alone, so a point outside the
// clip also gets a zone.
int ClipZoneAt(TWaveSceneLayout const& g, QPoint const& p, bool testLabel)
{
  int const x = p.x();
  int const y = p.y();
  if (testLabel && x >= g.m_labelLeft && x < g.m_labelRight && y >= g.m_labelTop && y < g.m_labelBottom)
    return EClipZoneLabel;
  int bandTop;
  int bandBottom;
  // With a ruler the strip above the wave rectangle serves as the top band; without one the band
  // is cut from the rectangle's own top rows.
  if (g.m_rulerHeight != 0)
  {
    bandTop = g.m_top - g.m_rulerHeight;
    bandBottom = g.m_top;
  }
  else
  {
    bandTop = g.m_top;
    bandBottom = g.m_top + g.m_edgeBandHeight;
  }
  if (x >= g.m_left && x < g.m_right)
  {
    if (y >= bandTop && y < bandBottom)
      return EClipZoneTopBand;
    if (y >= g.m_bottom - g.m_edgeBandHeight && y < g.m_bottom)
      return EClipZoneBottomBand;
  }
  if (x >= g.m_left && x < g.m_left + g.m_leftHandleWidth)
  {
    if (y >= g.m_top && y < g.m_splitY)
      return EClipZoneLeftUpper;
    if (y >= g.m_splitY && y < g.m_bottom)
      return EClipZoneLeftLower;
  }
  if (x >= g.m_right - g.m_rightHandleWidth && x < g.m_right)
  {
    if (y >= g.m_top && y < g.m_splitY)
      return EClipZoneRightUpper;
    if (y >= g.m_splitY && y < g.m_bottom)
      return EClipZoneRightLower;
  }
  if (g.m_separatorY >= 0)
    return y < g.m_separatorY ? EClipZoneAboveSeparator : EClipZoneBelowSeparator;
  return y < g.m_centreLine[0] ? EClipZoneAboveCentre : EClipZoneBelowCentre;
}
