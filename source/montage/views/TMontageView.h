// TMontageView: the editor window of a montage document. Main thread only. Not built yet: the view
// shows nothing of the montage; it exists so that view activation and the signaller can work with it.
#pragma once

#include "source/documents/base/FrameTypes.h"
#include "source/montage/views/TAudioObjectWidget.h"

#include <QPointer>

class TActionRegistry;
class TMontage;
class TTrackArea;
struct TMontageMagnet;

class TMontageView : public TAudioObjectWidget
{
  Q_OBJECT

public:
  explicit TMontageView(TMontage* montage, QWidget* parent = nullptr);
  ~TMontageView() override;

  // Gives the montage's focused clip the user's colour number (1 to 20; 0 lets the colour conditions
  // choose) and repaints; false without a focused clip or for a number out of range.
  bool SetClipColor(TActionRegistry const* registry, int color);
  // Least forms until the montage view has a navigation history and its new-montage command: no
  // step to undo or redo (the registry's check reports them disabled), no montage made.
  void UndoNavigation(TActionRegistry const* registry);
  void RedoNavigation(TActionRegistry const* registry);
  void NewMontageLike(TActionRegistry const* registry);
  // Least forms until the montage view has its time line and tracks: the remote steps (speed 0 fine,
  // 1 normal, 2 coarse) change nothing.
  void ZoomTimeBy(int speed, double steps);
  void ScrollTimeBy(int speed, double steps);
  void ZoomLevelBy(int speed, double steps);
  void ScrollTracksBy(int speed, double steps);
  void SelectTrackByDelta(int delta);

public slots:
  // A montage has no cursor channel: never enabled, so that Tab reaches the montage's own command.
  void _ActToggleCursorChannel(const TActionRegistry* registry);

public:
  // Magnet queries (TMontageViewMagnets.cpp)
  // What the montage's magnet array reads of the track area (IMontageWindow), forwarded to it; without
  // a track area the answers leave the fixed magnets absent and veto nothing.
  int MagnetPixel(frame_t position) const;
  frame_t MagnetPosition(int x) const;
  int MagnetAreaHeight() const;
  int ShownTrackAt(int slot) const;
  bool AcceptsMagnet(int edge, TMontageMagnet const& magnet, void const* dragged, int draggedKind) const;

private:
  TTrackArea* MagnetTrackArea() const;
  mutable QPointer<TTrackArea> m_magnetTrackArea;
};
