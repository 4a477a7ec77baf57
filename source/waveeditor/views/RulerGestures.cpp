/*
 * Turns presses, moves, releases and timer ticks into cursor moves, zooming, scrolling and
 * playback. In the ruler gesture, moves only note the frame to scrub to; the timer later carries
 * playback there, and the release settles the final cursor and position. The sliding gesture
 * measures from the state at the press, and the play tool runs playback from construction to
 * release. Scene and document are held through QPointer because either can vanish during a
 * gesture, so handlers check them before use.
 */
#include "source/waveeditor/views/RulerGestures.h"

#include "source/documents/TPlaybackRequest.h"
#include "source/documents/TWave.h"
#include "source/documents/TWavePlaybackAgent.h"
#include "source/documents/WavePlayRequests.h"
#include "source/documents/base/AudioConnectionState.h"
#include "source/markers/TMarkerSequence.h"
#include "source/preferences/TWavePref.h"
#include "source/waveeditor/TWaveSceneHit.h"
#include "source/waveeditor/TWaveSceneLayout.h"
#include "source/waveeditor/TWaveStyle.h"
#include "source/waveeditor/views/TWaveControl.h"
#include "source/waveeditor/views/TWaveScene.h"
#include "source/waveeditor/views/TWaveView.h"
#include "source/waveeditor/views/WaveSceneCursors.h"

#include <QApplication>
#include <QCursor>

#include <algorithm>
#include <cmath>
#include <cstdlib>

uint64_t PlayToolChannels(uint32_t hitFlags, int channelCount)
{
  // The flags are compared as a whole, so a combination with any further bit set falls through to
  // both channels.
  if (hitFlags == (EWaveHitChannel1 | EWaveHitAboveCentre) || channelCount < 2)
    return 1;
  if (hitFlags == (EWaveHitChannel2 | EWaveHitBelowCentre))
    return 2;
  return 3;
}

double RulerDragZoom(double pressZoom, int y, int timeScaleTop, int waveTop)
{
  // The - 1 makes the zoom start without a jump: with timeScaleTop 20, row 19 gives 2^0 and leaves
  // the zoom alone, while row -1 gives 2^1 and doubles it.
  if (y < timeScaleTop)
    return pressZoom * std::pow(2.0, double(timeScaleTop - y - 1) / 20.0);
  if (y > waveTop)
    return pressZoom / std::pow(2.0, double(y - waveTop - 1) / 20.0);
  return pressZoom;
}

TMouseZoomingAction::TMouseZoomingAction(TWaveScene* scene, QPoint const& point)
    : TMouseAction(0), m_scene(scene), m_document(scene ? scene->GetDocument() : nullptr),
      m_magnets(scene, false)
{
  if (!scene || !m_document)
    return;
  if (TWaveControl* const pane = scene->GetPane())
    m_updateLock = std::make_unique<TWaveControlUpdateLock>(*pane);
  // Drags compute their zoom from this value, and the release measures the length of the press
  // from the time taken next.
  m_pressZoom = scene->GetZoom().m_factor;
  m_pressMs = TMouseObserver::Clock().GetMilliseconds();
  frame_t const f = Frame(point.x());
  TWaveControl* const pane = scene->GetPane();
  if (pane && pane->GetEffectiveTool() == EWaveToolPlay)
  {
    // After a false result the document or the gesture is gone, so nothing more is set up.
    if (!Play(4, f, nullptr))
      return;
    m_scrubbing = m_startedPlayback = true;
    m_pendingScrub = f;
    QApplication::setOverrideCursor(WaveSceneCursor(EWaveSceneCursor::Play));
  }
  else
  {
    QApplication::setOverrideCursor(QCursor(Qt::SizeAllCursor));
    // With the other tools a press does not start playback here; it scrubs only what is already
    // running, and only if the preference does not reserve scrubbing for the play tool.
    if (DocumentTransport::IsPlaybackActive() && !g_wavePref.ScrubberOnlyForPlayTool)
    {
      m_scrubbing = true;
      m_pendingScrub = f;
    }
  }
  m_overrideCursor = true;
}

TMouseZoomingAction::~TMouseZoomingAction()
{
  // Qt stacks override cursors, so each one set must be restored exactly once; OnButtonUp clears
  // the flag when it has already done so.
  if (m_overrideCursor)
    QApplication::restoreOverrideCursor();
  *m_alive = false;
}

frame_t TMouseZoomingAction::Frame(int x) const
{
  // Positions left of the file's start become frame 0; there is no upper limit here.
  return m_scene ? std::max<frame_t>(0, m_scene->PixelToFrame(x)) : 0;
}

void TMouseZoomingAction::SetCursor(frame_t frame)
{
  if (m_document)
    m_document->SetCursorPosition(m_document->GetEditChannels(), frame, true, false, true);
}

void TMouseZoomingAction::KeepVisibleInOtherPane(frame_t frame)
{
  TWaveControl* const pane = m_scene ? m_scene->GetPane() : nullptr;
  if (TWaveControl* const other = pane ? pane->GetOtherPane() : nullptr)
    other->EnsureFrameCentred(frame);
}

bool TMouseZoomingAction::Play(int kind, frame_t start, QObject* view)
{
  // PlayDocument may delete this gesture, so the check afterwards uses only locals: the weak
  // pointer expires together with m_alive, and the QPointer copy turns null with the document. No
  // member may be touched after the call.
  std::weak_ptr<bool> const alive = m_alive;
  QPointer<TWave> const document = m_document;
  if (document)
    document->PlayDocument(kind, start, 0, view);
  return !alive.expired() && document;
}

int TMouseZoomingAction::OnButtonDown(TMouseRecord const& record, int clickCount)
{
  if (!m_scene || !m_document)
    return EEnd;
  if (clickCount == 0 && m_scrubbing && !m_timerStarted)
  {
    // The observer adopts a gesture after building it: its timer can start only now.
    SetTimer(std::max(1, g_wavePref.ScrubberDelay));
    m_timerStarted = true;
  }
  if (clickCount == 1)
  {
    // A second press starts playback unless this gesture has already done so, and ends the gesture
    // either way.
    if (!m_startedPlayback)
    {
      TWaveControl* const pane = m_scene->GetPane();
      if (!Play(0, -1, pane ? pane->GetView() : nullptr))
        return EEnd;
    }
    m_scrubbing = m_startedPlayback = true;
    CancelAction();
    return EEnd;
  }
  if (clickCount != 0)
    return EKeep;
  frame_t const f = Frame(record.point.x());
  // Another document is playing: this one takes over at the pressed frame. If this document plays,
  // or nothing does, the press just moves the cursor, unless the gesture itself started playback.
  if (DocumentTransport::IsPlaybackActive() && !m_document->IsBeingPlayed())
  {
    if (!m_startedPlayback)
    {
      if (!Play(0, f, nullptr))
        return EEnd;
      m_scrubbing = m_startedPlayback = true;
    }
  }
  else if (!m_startedPlayback)
    SetCursor(f);
  return EKeep;
}

int TMouseZoomingAction::OnMouseMove(TMouseRecord const& record)
{
  if (!m_scene || !m_document || !IsDragging())
    return EKeep;
  TWaveScene& scene = *m_scene;
  TWaveControl* const pane = scene.GetPane();
  if (pane)
    pane->EnableAutoScroll(true);
  // Read before the cursor moves below, so the zoom is anchored at the frame where the cursor
  // stood before this event.
  frame_t const c = m_document->GetCursorPosition();
  QPoint const point = record.point;
  TWaveSceneLayout const& layout = scene.GetLayout();
  QRect const timeScale = TimeScaleRect(layout);
  bool const onTimeScale = timeScale.contains(point) && scene.GetRulerMode() == 2;
  if (!onTimeScale && pane)
  {
    // Working from the zoom at the press rather than the current one keeps moves from adding up:
    // returning to the starting row brings back the starting zoom.
    double const wanted = RulerDragZoom(m_pressZoom, point.y(), timeScale.top(), layout.m_top);
    double const factor = ClampZoomFactor(m_document->GetLengthWithMargin(), scene.width(), wanted);
    if (factor != scene.GetZoom().m_factor)
    {
      // A cursor outside the view is pinned to the nearer edge: at width 800, column -50 becomes 0
      // and 900 becomes 799. The inner max keeps the upper bound from falling below the lower one
      // at width 0, which std::clamp does not allow.
      int const column = std::clamp(scene.FrameToPixel(c, 2), 0, std::max(0, scene.width() - 1));
      pane->SetZoom(c, column, false, true, factor);
    }
  }
  // With Shift held the drag only zooms; cursor and pending scrub position stay as they are.
  if (record.modifiers & Qt::ShiftModifier)
    scene.update();
  else
  {
    int const band = ChannelAt(layout, point);
    frame_t e = Frame(point.x());
    if (!(g_wavePref.NoSnapIfHyperZoom && scene.GetZoom().m_factor < 0.5))
    {
      // Outside the channels band is negative; the search then uses band 0, while the hint below
      // is given -1.
      TWaveMagnet const* const magnet = scene.GetMagnets().FindNearest(
          EWaveMagnetKindCursor, point.x(), 0, 0, nullptr, std::max(0, band), -1, nullptr);
      e = m_magnets.ShowMagnetHint(point, magnet, 0, ChannelRect(layout, band < 0 ? -1 : band), 0, false,
                                   nullptr);
    }
    SetCursor(e);
    scene.update();
    // Only noted here. OnTimer does the jump, so a fast drag does not move playback on every mouse
    // event.
    m_pendingScrub = e;
    KeepVisibleInOtherPane(e);
  }
  if ((record.modifiers & Qt::ControlModifier) && pane)
    pane->OptimizeVerticalZoom();
  return EKeep;
}

int TMouseZoomingAction::OnKeyDown(int key)
{
  TWaveControl* const pane = m_scene ? m_scene->GetPane() : nullptr;
  // Fits the vertical zoom as soon as Control goes down, without waiting for the next move.
  if (key == Qt::Key_Control && pane)
    pane->OptimizeVerticalZoom();
  return EKeep;
}

int TMouseZoomingAction::OnTimer()
{
  int64_t const now = TMouseObserver::Clock().GetMilliseconds();
  // Too early a tick leaves the pending frame for a later one: with a delay of 50 and the last
  // jump at 1000, a tick at 1040 does nothing and one at 1050 jumps.
  if (m_pendingScrub < 0 || now - m_lastScrubMs < g_wavePref.ScrubberDelay)
    return EKeep;
  if (m_pendingScrub != m_lastScrub)
  {
    DocumentTransport::MovePlaybackTo(m_pendingScrub);
    m_lastScrub = m_pendingScrub;
    m_lastScrubMs = now;
  }
  m_pendingScrub = -1;
  return EKeep;
}

int TMouseZoomingAction::OnButtonUp(TMouseRecord const& record)
{
  if (!m_scene || !m_document)
    return EEnd;
  TWaveScene& scene = *m_scene;
  if (TWaveControl* const pane = scene.GetPane())
    pane->DisableAutoScroll();
  m_magnets.HideIndicator(false);
  if (m_overrideCursor)
  {
    QApplication::restoreOverrideCursor();
    m_overrideCursor = false;
  }
  bool const dragged = HasDragged();
  // A drag released off the time scale ends here, leaving the cursor where the last move put it.
  if (dragged && !TimeScaleRect(scene.GetLayout()).contains(record.point))
    return EEnd;
  // A snapped position wins over the raw pixel, so the release does not undo the snapping.
  frame_t const a = m_magnets.HasPosition() ? m_magnets.GetPosition() : Frame(record.point.x());
  SetCursor(a);
  KeepVisibleInOtherPane(a);
  // A plain click during scrubbing is left to the timer: the return value below keeps the gesture
  // alive, and the pending frame with it.
  if (DocumentTransport::IsPlaybackActive() && (!m_scrubbing || dragged))
  {
    // A non-negative m_lastScrub means the timer has jumped at least once; the cursor then goes to
    // that frame, not to the release point.
    if (g_wavePref.StopAfterPlaybackScrub && m_lastScrub >= 0)
    {
      DocumentTransport::StopPlayback();
      SetCursor(m_lastScrub);
    }
    else if (a != m_lastScrub)
    {
      bool const late = TMouseObserver::Clock().GetMilliseconds() - m_pressMs >= 500;
      if (!Play(0, a, nullptr))
        return EEnd;
      if (late)
        m_document->SetCursorMovedByUser(true);
      m_scrubbing = true;
      // Otherwise the next tick could move playback again to a frame noted earlier in the drag.
      m_pendingScrub = -1;
    }
  }
  // After a click the gesture stays to receive a possible second press.
  return dragged ? EEnd : EKeep;
}

// The marker is kept by id, not by pointer, because it may be deleted between the press and the
// second click.
TSlideWaveAction::TSlideWaveAction(TWaveScene* scene, QPoint const&, TMarker* marker, uint32_t hitFlags)
    : TMouseAction(0), m_scene(scene), m_markerId(marker ? marker->GetId() : -1), m_flags(hitFlags),
      m_pressFirst(scene ? scene->GetFirstVisibleFrame() : 0)
{
}

int TSlideWaveAction::OnMouseMove(TMouseRecord const& record)
{
  TWaveControl* const pane = m_scene ? m_scene->GetPane() : nullptr;
  if (!pane || !IsDragging())
    return EKeep;
  int const dx = record.point.x() - GetPressPoint().x();
  frame_t const n = m_scene->GetZoom().PixelsToFramesCeil(std::abs(dx));
  // The content follows the mouse: at 100 frames per pixel and a first frame of 10000, 30 pixels
  // to the right give 7000 and 30 to the left give 13000. Dragging right past the start stops at
  // 0.
  frame_t const first = std::max<frame_t>(0, dx > 0 ? m_pressFirst - n : m_pressFirst + n);
  pane->SetFirstVisibleFrame(first, true);
  return EKeep;
}

int TSlideWaveAction::OnButtonUp(TMouseRecord const& record)
{
  if (!(m_flags & EWaveHitMarkerLabel))
    return EEnd;
  // The first release on a label waits for a second click, which then opens the comment request
  // with Control held, or else the renaming.
  if (GetClickCount() == 0)
    return EKeep;
  TWave* const document = m_scene ? m_scene->GetDocument() : nullptr;
  if (!document)
    return EEnd;
  TWaveMarkerSequence& markers = document->GetWaveMarkers();
  TMarker* const marker = markers.At(markers.IndexOfId(m_markerId));
  if (!marker)
    return EEnd;
  if (record.modifiers & Qt::ControlModifier)
    emit document->SignalMarkerCommentRequest(marker);
  else
    TWaveScene::RenameMarkerAtMouse(m_scene, document, marker);
  return EEnd;
}

TPlayToolAction::TPlayToolAction(TWaveScene* scene, QPoint const& point, uint32_t hitFlags)
    : TMouseAction(0), m_scene(scene), m_document(scene ? scene->GetDocument() : nullptr),
      m_pressFrame(scene ? std::max<frame_t>(0, scene->PixelToFrame(point.x())) : 0),
      m_channels(PlayToolChannels(hitFlags, scene ? scene->GetChannelCount() : 1))
{
  if (!m_document)
    return;
  TWave& document = *m_document;
  TPlaybackRequest request(new TWavePlaybackAgent);
  request.document = &document;
  request.samplePattern = document;
  request.channelMask = m_channels;
  request.sampleFormatCode = 0x40111;
  request.streamingBitDepth = GetStreamingBitDepth(GetAudioConnectionPlaybackResolution());
  request.useMasterSection = document.GetUseMasterSection();
  request.region.mode = 0;
  request.region.subMode = 1;
  request.region.start = m_pressFrame;
  request.startPosition = m_pressFrame;
  request.returnPosition = m_pressFrame;
  m_playing = DocumentTransport::StartPlayback(request);
}

TPlayToolAction::~TPlayToolAction()
{
  // OnButtonUp clears the flag, so playback started elsewhere after the release is not stopped
  // from here.
  if (m_playing)
    DocumentTransport::StopPlayback();
}

int TPlayToolAction::OnButtonUp(TMouseRecord const&)
{
  if (m_playing)
    DocumentTransport::StopPlayback();
  m_playing = false;
  // The cursor returns to the pressed frame even if playback could not start.
  if (m_document)
    m_document->SetCursorPosition(m_document->GetEditChannels(), m_pressFrame, true, false, true);
  return EEnd;
}
