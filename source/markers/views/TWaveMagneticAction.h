// TWaveMagneticAction: the snapping companion of one gesture in an audio file pane. It turns the
// mouse position and the magnet the scene's array found into the frame to use, names the magnet in a
// hint arrow beside the mouse and drives the scene's snap indicator line. A gesture that outlives its
// scene does nothing to it; the arrow goes with the action unless the gesture keeps it, and then
// passes to the scene. Main thread only.
#pragma once

#include "source/documents/base/FrameTypes.h"
#include "source/markers/TWaveMagnet.h"

#include <QPoint>
#include <QPointer>
#include <QRect>

#include <cstdint>
#include <utility>

class TPopupArrow;
class TWaveScene;

class TWaveMagneticAction
{
public:
  TWaveMagneticAction(TWaveScene* scene, bool showsIndicator);
  ~TWaveMagneticAction();
  TWaveMagneticAction(TWaveMagneticAction const&) = delete;
  TWaveMagneticAction& operator=(TWaveMagneticAction const&) = delete;

  // The frame to use for the mouse at point (scene coordinates) and the magnet found on side 0 (left)
  // or 1 (right), or none; the arrow stays within area. With perChannel the indicator runs through the
  // channels under the mouse, else through both. inside (when given) tells whether the position lies
  // in the drag source on its channels.
  frame_t ShowMagnetHint(QPoint const& point, TWaveMagnet const* magnet, int side, QRect const& area,
                         int option, bool perChannel, bool* inside);
  void HideIndicator(bool keepHint);
  void SetPosition(frame_t position);

  // The dragged audio of a drop: its frames (end included) and channels; a drop on it does nothing.
  void SetSource(frame_t start, frame_t end, uint64_t channels);
  std::pair<frame_t, frame_t> GetSource() const { return {m_sourceStart, m_sourceEnd}; }
  uint64_t GetSourceChannels() const { return m_sourceChannels; }
  // The magnets a drop may snap to (the user mask of the search); -1 for all.
  void SetMagnetMask(int mask) { m_magnetMask = mask; }
  int GetMagnetMask() const { return m_magnetMask; }
  // The arrow outlives the action, held by the scene until the next gesture.
  void SetKeepHint(bool keep) { m_keepHint = keep; }

  frame_t GetPosition() const { return m_position; }
  bool HasPosition() const { return m_positionSet; }
  bool IsSnapped() const { return m_snapped; }
  TWaveScene* GetScene() const;

private:
  QPointer<TWaveScene> m_scene;
  QPointer<TPopupArrow> m_arrow;
  TWaveMagnet m_lastMagnet;
  frame_t m_sourceStart = 0;
  frame_t m_sourceEnd = -1;
  uint64_t m_sourceChannels = ~uint64_t(0);
  int m_magnetMask = -1;
  int m_indicatorX = 0;
  frame_t m_position = 0;
  bool m_snapped = false;
  bool m_showsIndicator;
  bool m_indicatorShown = false;
  bool m_positionSet = false;
  bool m_keepHint = false;
};
