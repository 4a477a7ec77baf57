// TWaveScene: the drawing surface of one audio file pane: shows a TWave between a first and a last
// visible frame at a TZoomFactor, owns the pane's geometry, paints the waveform, rulers and markers
// into a surface buffer that is redrawn only when what it shows changed, and draws the overview's
// range box, the edit and playback cursors and the snap indicator over it on every paint. Also the
// frame, pixel and level conversions that rulers and gestures use. Main thread only.
#pragma once

#include "source/documents/TTimeRulerFormat.h"
#include "source/documents/base/FrameTypes.h"
#include "source/markers/IWaveMagnetSource.h"
#include "source/markers/TAbstractMagnetArray.h"
#include "source/markers/TWaveMagnetArray.h"
#include "source/transport/ui/TAudioEditingTracker.h"
#include "source/waveeditor/TWaveSceneHit.h"
#include "source/waveeditor/TWaveSceneLayout.h"
#include "source/waveeditor/TZoomFactor.h"
#include "source/waveeditor/WaveStyleSignals.h"

#include <QPointer>
#include <QVector>
#include <QWidget>

#include <memory>
#include <utility>

#include "platform/ambrel/TDropHandler.h"
#include "platform/ambrel/TMouseCursorHandler.h"
#include "source/documents/TWave.h"
class TMarker;
class TPopupArrow;
class TMouseAction;
class TWaveMagneticAction;
class TWaveColumnCache;
class TWaveControl;
class TWaveSurfaceBuffer;
struct TWaveSceneMemento;
struct TWaveStyle;

// The big step of keyboard moves in pixels: 5 for a width below 50, else width / 10, at most 30.
int GetAutoScrollStep(int width);
int GetAutoScrollStep(QWidget const* widget);

class TWaveScene : public QWidget, public IWaveMagnetSource
{
  Q_OBJECT

public:
  struct TPlaybackLine
  {
    frame_t frame = -1;
    int32_t pixel = 0;
  };
  struct TVerticalZoomRecord
  {
    double zoom = 1.0;
    double offset = 0.0;
  };

  explicit TWaveScene(QWidget* parent = nullptr);
  ~TWaveScene() override;

  void SetDocument(TWave* document, bool overview, TWaveSceneMemento const* memento);
  TWave* GetDocument() const { return m_document; }
  bool IsOverview() const { return m_overview; }

  void UpdateLayout();
  TWaveSceneLayout const& GetLayout() const { return m_layout; }
  void InvalidateImage();
  void InvalidateRuler();
  void RepaintRuler();
  // Repaints only the columns of the edit cursor: where it shows now and where it was last drawn
  // (the blink, or a cursor that moved without anything else changing).
  void RepaintEditCursor();

  void SetVerticalZoom(double factor);
  void SetVerticalOffset(double offset);
  double GetVerticalZoom() const { return m_verticalZoom.zoom; }
  bool IsVerticalZoomReset() const;
  int GetDisplayIndex() const { return m_displayIndex; }
  // 0 is the only display; any other index is taken as 0.
  void SetDisplayIndex(int index) { m_displayIndex = index * 0; }

  // 6 when anything changed, else 0.
  int SetZoom(frame_t first, int anchorX, bool centre, double factor);
  int SetVisibleRange(std::pair<frame_t, frame_t> range, bool refit);
  void SetVisibleRangeAndZoom(std::pair<frame_t, frame_t> range, TZoomFactor const& zoom);
  void FitZoomToVisibleRange(int width);
  void ApplyInitialZoom(int width);

  TZoomFactor const& GetZoom() const { return m_zoom; }
  frame_t GetFirstVisibleFrame() const override { return m_first; }
  frame_t GetLastVisibleFrame() const override { return m_last; }

  // Mode 2 limits the result to +-20000, mode 1 to the widget's columns.
  int FrameToPixel(frame_t frame, int mode) const override;
  int FrameToPixelEnd(frame_t frame, int mode) const override;
  frame_t PixelToFrame(int x) const override;
  frame_t PixelToFrameRange(int x) const override;
  frame_t FramesInPixels(int pixels) const;
  int64_t FirstVisiblePixel() const;
  int64_t ChannelMaskAtPoint(QPoint const& point, bool exact) const;
  // {level, scale} for the channel (0 or 1) at the height, and back.
  std::pair<double, double> LevelAtY(int channel, int y) const;
  int YAtLevel(int channel, double level) const;
  QString LevelTextAt(int y) const;
  // The vertical shift of the waveform in pixels, from the pane's vertical scroll bar.
  int VerticalShift() const;

  // The frame of the magnet within reach of the frame's column for a cursor move, else the frame.
  frame_t SnapFrameToMagnet(frame_t frame, int channel) const;
  bool AcceptMagnet(TMagnet const& magnet) const override;
  TWaveMagnetArray& GetMagnets() { return m_magnets; }
  TWaveMagnetArray const& GetMagnets() const { return m_magnets; }
  // A hint arrow kept past its gesture: one at a time, the previous one goes; the next gesture
  // deletes it.
  void KeepMagnetHint(TPopupArrow* arrow);
  void DeleteKeptMagnetHint();

  int MagnetTopRow() const override { return 0; }
  int MagnetBottomRow() const override { return height() - 1; }
  frame_t DocumentCursor() const override;
  TSelection DocumentSelection() const override;
  frame_t DocumentLength() const override;

  // Drops: the snapper lives from an accepted drag enter to the drop or the leave. A drop forwarded
  // without a drag over the scene (the level ruler's) sets one up first, limited to the magnets of
  // the mask.
  void SetUpDropSnapper(int magnetMask);
  // A drop another widget hands on. Not through sendEvent: Qt delivers a drop to the drag's current
  // target, which is the widget handing it on.
  void DropForwarded(QDropEvent* event) { dropEvent(event); }

  // What the point designates, with the cursor it shows, for the pane's tool and the modifiers.
  TWaveSceneHit HitTest(QPoint const& point, Qt::KeyboardModifiers modifiers) const;
  void UpdateHover(QPoint const& point, Qt::KeyboardModifiers modifiers);
  // The gesture for a request of the framework (kind 2 the context menu, 4 sliding the view, else a
  // press); none for a menu.
  std::unique_ptr<TMouseAction> CreateMouseAction(int kind, QPoint const& point,
                                                  Qt::KeyboardModifiers modifiers);

  // Returns whether the pane scrolled or a repaint was asked.
  bool SetPlaybackPosition(frame_t frame, frame_t secondFrame, bool line, bool follow);
  TPlaybackLine const& GetPlaybackLine(int line) const { return m_playbackLines[line ? 1 : 0]; }

  void GrabMemento(TWaveSceneMemento& memento) const;

  TTimeRulerFormat& GetRulerFormat() { return m_rulerFormat; }
  TTimeRulerFormat const& GetRulerFormat() const { return m_rulerFormat; }
  TWaveColumnCache& GetColumnCache() { return *m_columns; }
  // Whole redraws of the surface buffer so far (diagnostics and tests).
  int GetBufferRedrawCount() const { return m_bufferRedraws; }

  // Moves the selected audio of the edit channels by one pixel's frames (at least one), leaving
  // silence behind, each nudge one "Push" undo step.
  void Nudge(bool right);

  // ---- keyboard selection steps ----
  // The selection edge at the cursor moves by one pixel or by the big step; with the cursor off the
  // selection's edges a new selection starts at the cursor.
  void ExtendSelectionLeftOnePoint();
  void ExtendSelectionRightOnePoint();
  void ExtendSelectionLeftBigStep();
  void ExtendSelectionRightBigStep();
  // The column of the selection edge nearer to the cursor (a tie goes to the start with preferStart)
  // with its hit flag (0x20 start, 0x40 end); without a selection the cursor's column and 0. Columns
  // are limited to +-20000.
  std::pair<int, uint32_t> NearestSelectionEdge(bool preferStart) const;
  // Replays a drag of the edge at column x by step pixels per move through the mouse observer, so that
  // magnets, zero crossings and channel rules apply as with the mouse; presses again (at most 31 times)
  // until the selection's length changed by a pixel's frames.
  void ExtendSelectionByKeys(int x, int step, uint32_t edgeFlag);

  void SetRangeBoxVisible(bool visible);
  void SetSnapIndicator(uint64_t mask, int x);
  uint64_t GetSnapIndicatorMask() const { return m_snapMask; }

  // The transport's play range and anchor as the transport bar hands them over (mask 1 the range
  // part, 2 the anchor part); the ruler strip shows them.
  void SetTransportRange(TPlaybackHints const& range, int partMask);

  // Selection drags, zoom mode and context menus.
  TWaveControl* GetPane() const;
  // Ends the scene's live or kept gesture; its pane and view call it while they are still whole.
  void EndGesture();
  // The context menu of what the hit designates: on the marker line the insert-marker menu for the
  // clicked frame (with Alt after revealing the markers window), on the time scale the ruler's menu,
  // elsewhere the pane's selection menu. A marker's own menu is not opened here.
  void PopupContextMenu(TWaveSceneHit const& hit, QPoint const& point, Qt::KeyboardModifiers modifiers);
  void PopupTimeRulerMenu();

  // ---- ruler, scrub, play tool and marker gestures ----
  // 0 no ruler, 1 the marker line alone, 2 the marker line and the time scale.
  int GetRulerMode() const;
  int GetChannelCount() const { return ChannelCount(); }
  TMouseCursorHandler& GetCursorHandler() { return *m_cursorHandler; }
  // The marker's name with its position in the ruler format in brackets, or the position alone.
  QString MarkerLabel(TMarker const& marker) const;
  // The in-place editor at the mouse for the marker's name; an accepted new name is one undo step.
  static void RenameMarkerAtMouse(TWaveScene* scene, TWave* document, TMarker* marker);
  // The context menu of a marker: Delete and Rename...; Alt shows the Markers window first.
  void ShowMarkerMenu(TMarker* marker, QPoint const& point, Qt::KeyboardModifiers modifiers);

signals:
  void SignalMouseFramePosition(TWaveScene* scene, frame_t frame, int y);
  void SignalSceneZoomingX(double factor);
  void SignalSceneZoomingY();
  void SignalUpdatedSpectrumRegion();
  void SignalNewVisibleRange();

public slots:
  // The second pass of a drop, on the copy the first pass kept.
  void _PostedDropEvent(ShMimeData mimeData);
  void _ForceUpdate(EChange change);
  void _ForceUpdate();
  void _UpdatedSampleRate();

protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void customEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  TWaveStyle const& Style() const;
  int ChannelCount() const;
  // Returns what the edit cursor covers where it was drawn (empty when it was not).
  QRect DrawOverlays(QPainter& painter);
  // What a cursor bar at the frame covers, its glow included; empty when it is not in view.
  QRect CursorRect(frame_t frame, uint64_t mask) const;
  QRect DrawCursor(QPainter& painter, frame_t frame, uint64_t mask, QColor const& color);
  void StepSelection(bool left, int pixels);

  QPointer<TWaveControl> m_pane;
  TWaveSceneLayout m_layout;
  std::unique_ptr<TWaveSurfaceBuffer> m_buffer;
  uint64_t m_snapMask = 0;
  int32_t m_snapX = 0;
  QVector<QPoint> m_trail;
  TWaveColumnCache* m_columns = nullptr;
  int32_t m_columnsUseCount = 0;
  QPointer<TWave> m_document;
  mutable TWaveMagnetArray m_magnets{this};
  QPointer<TPopupArrow> m_keptHint;
  std::unique_ptr<TWaveMagneticAction> m_dropSnapper;
  bool m_rebuildForced = false;
  bool m_rangeBoxVisible = true;
  bool m_overview = false;
  TTimeRulerFormat m_rulerFormat;
  TPlaybackLine m_playbackLines[2];
  // Where the edit cursor may show on screen: drawn there by a paint and not painted over since.
  QRect m_shownEditCursor;
  int32_t m_displayIndex = 0;
  TVerticalZoomRecord m_verticalZoom;
  frame_t m_first = 0;
  frame_t m_last = -1;
  TZoomFactor m_zoom;
  int m_bufferRedraws = 0;
  TPlaybackHints m_transportRange;

  // ---- ruler, scrub, play tool and marker gestures ----
  bool m_markerTipShown = false;
  std::unique_ptr<TMouseCursorHandler> m_cursorHandler = std::make_unique<TMouseCursorHandler>(this);
};
