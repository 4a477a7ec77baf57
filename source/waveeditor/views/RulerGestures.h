// The gestures of an audio file pane that work on time: a press on the ruler moves the cursor, zooms
// by the vertical distance and scrubs running playback; a press on the marker line slides the view
// with the content under the mouse; the play tool plays while the button is held. Each keeps
// playback from scrolling the view while it lives. Main thread only.
#pragma once

#include "platform/ambrel/TMouseObserver.h"
#include "source/documents/base/FrameTypes.h"
#include "source/documents/base/WaveDocumentOptions.h"
#include "source/markers/views/TWaveMagneticAction.h"

#include <QPointer>

#include <cstdint>
#include <memory>

class TMarker;
class TWave;
class TWaveControl;
class TWaveControlUpdateLock;
class TWaveScene;

// The channels the play tool plays for the hit flags: 1 in the top quarter of the first channel (or
// for a mono file), 2 in the bottom quarter of the second, else both.
uint64_t PlayToolChannels(uint32_t hitFlags, int channelCount);

// The zoom factor a ruler drag to row y asks for: above the time scale's first row t it grows by
// 2^((t - y - 1) / 20), below the wave rectangle's top w it shrinks by 2^((y - w - 1) / 20); between
// them it stays. Not clamped.
double RulerDragZoom(double pressZoom, int y, int timeScaleTop, int waveTop);

class TMouseZoomingAction : public TMouseAction
{
public:
  TMouseZoomingAction(TWaveScene* scene, QPoint const& point);
  ~TMouseZoomingAction() override;

  int OnButtonDown(TMouseRecord const& record, int clickCount) override;
  int OnMouseMove(TMouseRecord const& record) override;
  int OnKeyDown(int key) override;
  int OnTimer() override;
  int OnButtonUp(TMouseRecord const& record) override;

private:
  frame_t Frame(int x) const;
  void SetCursor(frame_t frame);
  void KeepVisibleInOtherPane(frame_t frame);
  // Playback of the document; false when the call took the gesture with it.
  bool Play(int kind, frame_t start, QObject* view);

  TScrollOnPlayHold m_scrollHold;
  std::unique_ptr<TWaveControlUpdateLock> m_updateLock;
  QPointer<TWaveScene> m_scene;
  QPointer<TWave> m_document;
  TWaveMagneticAction m_magnets;
  // Gone with the gesture: a call that may delete it checks this afterwards.
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
  double m_pressZoom = 0.0;
  int64_t m_pressMs = 0;
  int64_t m_lastScrubMs = 0;
  frame_t m_pendingScrub = -1;
  frame_t m_lastScrub = -1;
  bool m_scrubbing = false;
  bool m_startedPlayback = false;
  bool m_overrideCursor = false;
  bool m_timerStarted = false;
};

class TSlideWaveAction : public TMouseAction
{
public:
  TSlideWaveAction(TWaveScene* scene, QPoint const& point, TMarker* marker, uint32_t hitFlags);

  int OnMouseMove(TMouseRecord const& record) override;
  int OnButtonUp(TMouseRecord const& record) override;

private:
  QPointer<TWaveScene> m_scene;
  int32_t m_markerId;
  uint32_t m_flags;
  frame_t m_pressFirst;
};

class TPlayToolAction : public TMouseAction
{
public:
  TPlayToolAction(TWaveScene* scene, QPoint const& point, uint32_t hitFlags);
  // Playback started here stops with the gesture when no release ended it.
  ~TPlayToolAction() override;

  int OnButtonUp(TMouseRecord const& record) override;

  uint64_t GetChannels() const { return m_channels; }

private:
  TScrollOnPlayHold m_scrollHold;
  QPointer<TWaveScene> m_scene;
  QPointer<TWave> m_document;
  frame_t m_pressFrame;
  uint64_t m_channels;
  bool m_playing = false;
};
