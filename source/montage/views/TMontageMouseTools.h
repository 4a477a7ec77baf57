// The montage gestures the track area starts on a press: moving, resizing and splitting clips,
// sliding their source, zooming and scrolling the view, selecting clips with a rectangle, moving the
// edit cursor, unfolding a track. Each changes the montage live and records at most one undo step at
// the release; cancelled (Escape, or a second button that drops the gesture) it leaves the clips as
// they were before the press. Main thread only.
#pragma once

#include "source/montage/views/TMagneticAction.h"
#include "source/montage/views/TMontageMouseAction.h"
#include "source/transport/ui/TAudioEditingTracker.h"

#include <QPointer>
#include <QRect>

#include <memory>
#include <vector>

class TClipMoveState;
class TMarker;
class TClipResizeState;
class TRubberBand;

// Drags the edit cursor (the cursor tool, or Shift at the cursor), snapping to magnets.
class TMontageCursorMouseAction : public TMontageMouseAction, public TMagneticAction
{
public:
  explicit TMontageCursorMouseAction(TTrackArea* area);
  ~TMontageCursorMouseAction() override;
  int OnMouseMove(TMouseRecord const& record) override;
  int OnButtonUp(TMouseRecord const& record) override;

private:
  bool m_overrideCursor = false;
};

// Zooms to the rectangle dragged (at least 11 pixels high, right edge not left of the left one).
class TRubberZoomAction : public TMontageMouseAction
{
public:
  explicit TRubberZoomAction(TTrackArea* area);
  ~TRubberZoomAction() override;
  int OnMouseMove(TMouseRecord const& record) override;
  int OnButtonUp(TMouseRecord const& record) override;

private:
  std::unique_ptr<TRubberBand> m_band;
  QRect m_rect;
};

// Selects the clips a dragged rectangle touches (Control adds them to the selection).
class TClipRubberAction : public TMontageMouseAction
{
public:
  explicit TClipRubberAction(TTrackArea* area);
  ~TClipRubberAction() override;
  int OnButtonDown(TMouseRecord const& record, int clickCount) override;
  int OnMouseMove(TMouseRecord const& record) override;
  int OnButtonUp(TMouseRecord const& record) override;

private:
  std::unique_ptr<TRubberBand> m_band;
  std::vector<std::pair<TClip*, bool>> m_before;
};

// Moves the selected clips in time and between tracks of their type; a click sets the edit cursor.
class TMoveClipAction : public TMontageMouseAction, public TMagneticAction, public TAudioEditingTracker
{
public:
  TMoveClipAction(TTrackArea* area, TClip* clip, bool sourceFixed);
  ~TMoveClipAction() override;
  int OnButtonDown(TMouseRecord const& record, int clickCount) override;
  int OnStartDrag(bool flag) override;
  int OnMouseMove(TMouseRecord const& record) override;
  int OnKeyDown(int key) override;
  int OnButtonUp(TMouseRecord const& record) override;

private:
  // Puts every moved clip back where it was at the press.
  void Restore();
  frame_t Snap(frame_t offset);

  TClip* m_clip;
  QPointer<TMontage> m_montage;
  std::unique_ptr<TClipMoveState> m_state;
  frame_t m_pressPosition = 0;
  frame_t m_clipStart = 0;
  int m_clipTrack = 0;
  frame_t m_lastOffset = 0;
  bool m_keepTime = false;
  bool m_sourceFixed;
};

// Moves a clip edge (edge modes 5, 9, 10, 6 as TClipResizeState reads them). Edge mode 1024 is the
// boundary of a crossfade: the start of the later clip (mode 5) with the earlier one as its partner.
class TResizeClipAction : public TMontageMouseAction, public TMagneticAction, public TAudioEditingTracker
{
public:
  TResizeClipAction(TTrackArea* area, TClip* clip, int edgeMode, TClip* partner = nullptr);
  ~TResizeClipAction() override;
  int OnStartDrag(bool flag) override;
  int OnMouseMove(TMouseRecord const& record) override;
  int OnKeyDown(int key) override;
  int OnButtonUp(TMouseRecord const& record) override;

private:
  bool IsEndEdge() const { return (m_edgeMode & 2) != 0; }
  frame_t PositionAt(int x) const;
  void Restore();
  // The delta that brings the edge's reference points (as at the press) onto the best magnet; the
  // delta itself when none is in reach.
  frame_t Snap(frame_t delta);

  TClip* m_clip;
  QPointer<TMontage> m_montage;
  std::unique_ptr<TClipResizeState> m_state;
  TClip* m_partner;
  int m_edgeMode;
  bool m_crossfadePair;
  frame_t m_pressPosition = 0;
  frame_t m_lastDelta = 0;
  frame_t m_clipStart = 0;
  frame_t m_clipEnd = 0;
};

// Slides the audio inside a clip: the clip stays, its source range follows the mouse.
class TSlideSourceAction : public TMontageMouseAction
{
public:
  TSlideSourceAction(TTrackArea* area, TClip* clip);
  ~TSlideSourceAction() override;
  int OnMouseMove(TMouseRecord const& record) override;
  int OnKeyDown(int key) override;
  int OnButtonUp(TMouseRecord const& record) override;

private:
  void SetSource(frame_t start, frame_t end);

  TClip* m_clip;
  QPointer<TMontage> m_montage;
  frame_t m_sourceStart, m_sourceEnd;
  frame_t m_newStart = -1;
};

// Scrolls the view by dragging (kind 3); a click on a marker label (kind 6) renames the marker.
class TSlideDisplayAction : public TMontageMouseAction
{
public:
  TSlideDisplayAction(TTrackArea* area, int marker, int kind);
  int OnMouseMove(TMouseRecord const& record) override;
  int OnButtonUp(TMouseRecord const& record) override;

private:
  int m_marker;
  int m_kind;
  frame_t m_visibleStart;
};

// Moves a marker of the marker band; Shift at the release leaves a copy there instead, released
// above the area it is deleted (Control: its region partner too). A locked marker stays.
class TMoveMarkerAction : public TMontageMouseAction, public TMagneticAction, public TAudioEditingTracker
{
public:
  TMoveMarkerAction(TTrackArea* area, int marker);
  ~TMoveMarkerAction() override;
  bool AcceptsPosition(int lane, frame_t position) const override;
  int OnButtonDown(TMouseRecord const& record, int clickCount) override;
  int OnMouseMove(TMouseRecord const& record) override;
  int OnButtonUp(TMouseRecord const& record) override;
  void GetDragHint(TDragHint& hint) const override;

private:
  TMarker* Marker() const;
  void ClearMoving();

  QPointer<TMontage> m_montage;
  int32_t m_markerId = 0;
  frame_t m_snapped = -1;
  bool m_above = false;
};

// A click on a clip's name box renames the clip; a drag selects it.
class TNameFieldAction : public TMontageMouseAction
{
public:
  TNameFieldAction(TTrackArea* area, TClip* clip);
  int OnStartDrag(bool flag) override;
  int OnButtonUp(TMouseRecord const& record) override;

private:
  TClip* m_clip;
};

// Drags copies of the selected clips out as an in-process montage item (with the clip's source as
// file and range); a click opens the clip's source for editing.
class TCopyClipAction : public TMontageMouseAction
{
public:
  TCopyClipAction(TTrackArea* area, TClip* clip);
  ~TCopyClipAction() override;
  int OnStartDrag(bool flag) override;
  int OnMouseMove(TMouseRecord const& record) override;
  int OnButtonUp(TMouseRecord const& record) override;

private:
  void MarkMagnets(bool all);

  TClip* m_clip;
  QPointer<TMontage> m_montage;
  int m_selectedCount = 0;
};

// Unfolds a folded track at the press.
class TUnfoldTrackAction : public TMouseAction
{
public:
  TUnfoldTrackAction(TMontage* montage, int track);
  int OnButtonDown(TMouseRecord const& record, int clickCount) override;
  int OnButtonUp(TMouseRecord const& record) override;

private:
  QPointer<TMontage> m_montage;
  int m_track;
};

// Splits the clip at the edit cursor kept at the press.
class TCutClipAction : public TMouseAction
{
public:
  TCutClipAction(TMontage* montage, TClip* clip, frame_t position);
  int OnButtonDown(TMouseRecord const& record, int clickCount) override;
  int OnButtonUp(TMouseRecord const& record) override;

private:
  QPointer<TMontage> m_montage;
  TClip* m_clip;
  frame_t m_position;
};
