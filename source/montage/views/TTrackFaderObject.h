// TTrackFaderObject: one of the two gain faders of an audio track's header (channel 0 left, 1 right),
// from -48 to +6 dB. A press on the handle drags it (Shift a tenth as far, the left button without Alt
// moves both channels), Control resets to 0 dB, the wheel steps; each gesture records one track gain
// step. The gain is written atomically: the streamer reads it while playing. Main thread only.
#pragma once

#include "source/documents/base/FrameTypes.h"
#include "source/montage/views/TGuiObject.h"

#include <QElapsedTimer>

class TTrackFaderObject : public TGuiObject
{
public:
  TTrackFaderObject(TObjectWindow* window, int trackIndex, int channel);

  void Paint(QPainter& painter) override;
  void MouseButton(bool pressed, bool leftButton, QPoint const* point) override;
  void MouseDrag(QPoint const& point) override;
  void GetHint(QString& text, bool fromHover) override;
  // Steps of the wheel (positive up) with the keys held.
  void WheelStep(int steps, Qt::KeyboardModifiers modifiers);

  int GetChannel() const { return m_channel; }
  // The level shown, in dB (at least the floor of the level texts).
  double GetLevel() const;
  // The handle's top, from the fader's top.
  int HandleOffset() const;
  static int HandleOffset(double db, int height);
  static void GetRange(double& minimum, double& maximum);

private:
  void SetLevel(int channel, double db);
  // The other fader of the same track in the window; null when none.
  TTrackFaderObject* Partner() const;
  void NotifyLevel();

  int m_channel;
  bool m_linked = false;
  bool m_dragging = false;
  QPoint m_pressPoint;
  bool m_firstMove = true;
  int m_grabOffset = 0;
  int m_lastTop = 0;
  QElapsedTimer m_lastWheel;
  float m_startGains[2] = {1.0f, 1.0f};
  double m_reference = 0;
};
