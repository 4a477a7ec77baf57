// TWaveSceneLayout: the geometry of one waveform area (wave rectangle, ruler strip heights, channel
// bands with their 50 % and zero lines), and the pure queries on it: which band or channel mask a
// point designates, where the ruler strip, marker line and time scale lie, and which part of a
// montage clip a point hits. Rectangles are left, top, right, bottom with right and bottom exclusive;
// y grows downwards. Values and pure functions; any thread.
#pragma once

#include <QPoint>
#include <QRect>

#include <cstdint>

struct TWaveSceneLayout
{
  int32_t m_left = 0;
  int32_t m_top = 0;
  int32_t m_right = 0;
  int32_t m_bottom = 0;
  // Label box of a montage clip; 0 in audio file panes.
  int32_t m_labelLeft = 0;
  int32_t m_labelTop = 0;
  int32_t m_labelRight = 0;
  int32_t m_labelBottom = 0;
  int32_t m_markerLineHeight = 0; // ruler font height + 2, 0 without ruler
  int32_t m_rulerHeight = 0;      // the whole strip above the wave rectangle, 0 without ruler
  // Montage clips: edge band height, left and right handle widths, a fourth word.
  int32_t m_edgeBandHeight = 0;
  int32_t m_leftHandleWidth = 0;
  int32_t m_rightHandleWidth = 0;
  int32_t m_clipWord = 0;
  int32_t m_splitY = 0; // divides the clip handles into an upper and a lower part
  int32_t m_words[2] = {-1, -1};
  int32_t m_separatorY = -1; // -1 with one band
  int32_t m_channelHeight = 0;
  int32_t m_halfChannelHeight = 0;
  int32_t m_channelTop[2] = {0, -1};
  int32_t m_quarterLine[2] = {0, -1};
  int32_t m_centreLine[2] = {0, -1};
  int32_t m_threeQuarterLine[2] = {0, -1};
  int32_t m_channelBottom[2] = {0, -1};
};

// The layout of an audio file pane of that size: ruler mode 0 none, 1 the marker line, 2 the marker
// line and the time scale; two bands for two channels, one otherwise.
TWaveSceneLayout ComputeWaveSceneLayout(int width, int height, int rulerMode, int rulerFontHeight,
                                        int timeScaleHeight, int channelCount);

// Band 0 or 1 across the wave rectangle; any other index the whole rectangle.
QRect ChannelRect(TWaveSceneLayout const& layout, int band);
QRect RectWithRuler(TWaveSceneLayout const& layout);
// 0, 1, or -1 outside both bands.
int ChannelAt(TWaveSceneLayout const& layout, QPoint const& point);
// Without exact, the outer half of a band designates its channel and the inner halves both; -1 outside.
int64_t ChannelMaskAt(TWaveSceneLayout const& layout, QPoint const& point, bool exact);
QRect RulerStripRect(TWaveSceneLayout const& layout);
QRect TimeScaleRect(TWaveSceneLayout const& layout);
QRect MarkerLineRect(TWaveSceneLayout const& layout);
int ChannelTop(TWaveSceneLayout const& layout, int band);
int ChannelBottom(TWaveSceneLayout const& layout, int band);
// (-1, 0) for a mask with neither channel.
void ChannelMaskExtent(TWaveSceneLayout const& layout, uint64_t mask, int* top, int* bottom);

// Zones of a montage clip.
enum EClipZone : int
{
  EClipZoneTopBand = 2,
  EClipZoneBottomBand = 4,
  EClipZoneLeftUpper = 8,
  EClipZoneLeftLower = 16,
  EClipZoneRightUpper = 32,
  EClipZoneRightLower = 64,
  EClipZoneLabel = 128,
  EClipZoneAboveSeparator = 256,
  EClipZoneBelowSeparator = 512,
  EClipZoneAboveCentre = 1024,
  EClipZoneBelowCentre = 2048
};
int ClipZoneAt(TWaveSceneLayout const& clip, QPoint const& point, bool testLabel);
