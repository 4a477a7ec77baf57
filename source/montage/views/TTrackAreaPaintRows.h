// The backgrounds of one track row of the track area, painted from one code byte per pixel column:
// which colour set (empty track, clip body, clip edge, overlap) and whether a selected clip wrote it.
// Runs of equal codes are filled in one call per lane, so every column is filled once per lane.
// Main thread only.
#pragma once

#include <QRect>

#include <cstdint>

class QPainter;
class TAudioTrack;
class TClip;
class TMontageStyle;

// Low 7 bits of a column code: 1 empty; 2 + set a clip body; 37 + set a clip edge.
constexpr uint8_t kColumnEmpty = 1;
constexpr uint8_t kColumnBodyBase = 2;
constexpr uint8_t kColumnEdgeBase = 37;
// Bit 7: a selected clip wrote the code.
constexpr uint8_t kColumnSelected = 0x80;
// The sets a clip takes before its own colour: locked, muted, overlapping clips, a mid/side pair.
constexpr int kLockedClipSet = 21;
constexpr int kMutedClipSet = 22;
constexpr int kOverlapClipSet = 23;
constexpr int kMidSideClipSet = 24;
// Sets past this one have no codes of their own.
constexpr int kLastCodedClipSet = 24;

// The colour set a clip of the track is painted in: muted (clip or track), locked, mid/side, else the
// clip's own colour or, without one, its track's.
int ClipColorSet(TClip const& clip, TAudioTrack const& track);

// One clip in a row's columns: its visible columns [first, last], its colour set and selection, and
// the columns of its first and last pixel when its start or end lies in the visible range (-1: no
// edge).
struct TColumnClip
{
  int first = 0;
  int last = -1;
  int set = 0;
  bool selected = false;
  int startEdge = -1;
  int endEdge = -1;
};

// codes[0] is column t; columns t..u become empty, codes[u - t + 1] is 0.
void ResetColumnCodes(uint8_t* codes, int t, int u);
// Lays the clip over the columns: empty columns take its body, bodies under it become overlap, edges
// stay; then its edge columns take its edge code. Whether any of its columns lies in t..u.
bool AddClipColumns(uint8_t* codes, int t, int u, TColumnClip const& clip);

// What the runs of a row need of its track and place.
struct TRowLook
{
  // Left, top, right, bottom of the row (right and bottom exclusive).
  int top = 0;
  int bottom = 0;
  int channels = 1;
  bool muted = false;
  bool folded = false;
  bool audioTrack = true;
  // The last row gets no separator line.
  bool lastRow = false;
  int widgetWidth = 0;
};

// Paints the runs of columns t..u (codes[0] is column t) into the row, clipped to update; with
// s0 <= s1 the columns s0..s1 take the "sel" colours. Then the row's separator line.
void PaintRowRuns(QPainter& painter, QRect const& update, TRowLook const& row, TMontageStyle const& style,
                  uint8_t const* codes, int t, int u, int s0, int s1);

// Where a clip's phase and lock icons go along the bottom of its zone (left, right exclusive): the
// phase icon at left + 2 when left + 18 < right; the lock icon after the room of the phase icon
// (phaseWidth + 3, also when it was not drawn) or at left + 2, when it ends before right. -1: not
// drawn.
struct TClipIconPlaces
{
  int phase = -1;
  int lock = -1;
};
TClipIconPlaces PlaceClipIcons(int left, int right, bool phase, bool locked, int phaseWidth);
