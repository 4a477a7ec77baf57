// TWaveSceneHit: what a point of an audio file pane designates (channel band and its half, the
// selection and its edges, the time scale, the marker line, a marker's handle or label, the
// overview's range box, the edit cursor) and which mouse cursor it shows, computed from the pane's
// layout, zoom, selection, markers, modifiers and tool. Values and a pure function; main thread (it
// reads the marker list).
#pragma once

#include "source/documents/base/FrameTypes.h"
#include "source/waveeditor/TWaveSceneLayout.h"

#include <QPoint>
#include <QRect>

#include <cstdint>

class TMarker;
class TMarkerSequence;
struct TZoomFactor;

enum EWaveHitFlag : uint32_t
{
  EWaveHitChannel1 = 0x1,
  EWaveHitChannel2 = 0x2,
  EWaveHitBelowCentre = 0x4,
  EWaveHitAboveCentre = 0x8,
  EWaveHitInSelection = 0x10,
  EWaveHitSelectionStart = 0x20,
  EWaveHitSelectionEnd = 0x40,
  EWaveHitTimeScale = 0x80,
  EWaveHitMarkerLine = 0x100,
  EWaveHitMarkerHandle = 0x200,
  EWaveHitMarkerLabel = 0x400,
  EWaveHitRangeBoxLeft = 0x800,
  EWaveHitRangeBoxRight = 0x1000,
  EWaveHitRangeBoxInside = 0x2000,
  EWaveHitRangeBox = 0x800 | 0x1000 | 0x2000,
  EWaveHitEditCursor = 0x4000,
  EWaveHitLeftOfSurface = 0x8000,
  EWaveHitRightOfSurface = 0x10000
};

// The pane's tools (the pane's effective tool).
enum EWaveTool : int
{
  EWaveToolSelect = 0,
  EWaveToolPlay = 1,
  EWaveToolZoom = 2,
  EWaveToolThree = 3
};

// The mouse cursors a hit may ask for; the scene turns them into the framework's and the
// application's cursors.
enum class EWaveHitCursor : int
{
  None,
  Default,
  SizeHorizontal,
  SizeAll,
  RangeMove,
  Drag,
  SelectUpperChannel,
  SelectLowerChannel,
  Play,
  PlayUpperChannel,
  PlayLowerChannel,
  Zoom,
  ToolThree,
  MarkerLine,
  MarkerHandle,
  MarkerLabel
};

struct TWaveSceneHit
{
  uint32_t flags = 0;
  EWaveHitCursor cursor = EWaveHitCursor::None;
  TMarker* marker = nullptr;
  QRect handle;
};

struct TWaveHitContext
{
  TWaveSceneLayout const* layout = nullptr;
  TZoomFactor const* zoom = nullptr;
  int width = 0;
  frame_t firstVisible = 0;
  frame_t lastVisible = -1;
  int channelCount = 1;
  // Inclusive; end below start without a selection.
  frame_t selectionStart = 0;
  frame_t selectionEnd = -1;
  uint64_t selectedChannels = 0;
  frame_t cursor = -1;
  int cursorWidth = 1;
  int tool = EWaveToolSelect;
  bool shift = false;
  bool control = false;
  bool forceStereoSelection = false;
  // 0 none, 1 the marker line alone, 2 the marker line and the time scale.
  int rulerMode = 2;
  TMarkerSequence const* markers = nullptr;
  // The overview's range box: the main pane's visible frames; none in the main pane.
  bool overview = false;
  frame_t mainFirst = 0;
  frame_t mainLast = -1;
};

TWaveSceneHit ComputeWaveSceneHit(TWaveHitContext const& context, QPoint const& point);

// The handle columns of a marker type at column t: from t + first - 1 up to, not including, t + last + 1.
void MarkerHandleSpan(int type, int* first, int* last);
