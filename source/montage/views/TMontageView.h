// TMontageView: the editor window of a montage document: the form "MontageFrame" with the track
// headers, the track area, the scroll bars, the zoom wheels, the track-view buttons and the status
// bar. It shows what the montage notifies and drives the visible range and the window of shown
// tracks, recording every change of them in its own navigation history (separate from the montage's
// undo history). It never edits the montage itself. Main thread only.
#pragma once

#include "core/runtime/TEventSubscription.h"
#include "core/runtime/TLogMap.h"
#include "platform/ambrel/TScrollBar.h"
#include "source/documents/base/FrameTypes.h"
#include "source/montage/IMontageWindow.h"
#include "source/montage/MontageWindowMemento.h"
#include "source/montage/views/ITrackAreaWindow.h"
#include "source/montage/views/TAudioObjectWidget.h"
#include "source/montage/views/TTrackLayout.h"

#include <QPointer>

#include <memory>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QStatusBar;
class QToolButton;
class QVBoxLayout;
class QtThumbWheel;
class TActionRegistry;
class TMontage;
class TOperation;
class TStatusBarLabel;
class TTrackArea;
class TTrackHeaders;
struct TMontageMagnet;

class TMontageView : public TAudioObjectWidget, public IMontageWindow, public ITrackAreaWindow
{
  Q_OBJECT

public:
  explicit TMontageView(TMontage* montage, QWidget* parent = nullptr);
  ~TMontageView() override;

  TMontage* GetMontage() const;
  TTrackArea* GetTrackArea() const { return m_trackArea; }
  TTrackHeaders* GetTrackHeaders() const { return m_trackHeader; }
  TTrackLayout& GetTrackLayout() { return m_trackLayout; }
  QStatusBar* GetStatusBar() const { return m_statusBar; }
  QToolButton* GetMasterSectionButton() const override { return m_bypassButton; }
  TMontageViewDelayedMemento const& GetDelayedMemento() const { return m_memento; }
  // The unique id of the montage's focused marker (0: none), kept for the marker nudges.
  int GetFocusedMarker() const { return m_focusedMarkerId; }
  void SetFocusedMarker(int id) { m_focusedMarkerId = id; }
  bool IsFullyInitialized() const { return m_initialised; }
  // The zoom of the vertical wheel's maps (frames per pixel horizontally, level factor vertically).
  TLogMap const& GetHorizontalZoomMap() const { return m_horzZoomMap; }
  TLogMap const& GetVerticalZoomMap() const { return m_vertZoomMap; }

  // Switches the view's twelve subscriptions to the montage's notifications on or off.
  void SubscribeToDocument(bool on);
  bool IsSubscribedToDocument() const;
  void OnNotification(int event, long value, double number, void* data, TEventPublisher* publisher,
                      int extra) override;

  // Shows the track area's hint inside the status bar (empty hides it).
  void ShowHint(QString const& text);
  void ShowHintLine(QString const& html) override { ShowHint(html); }
  // Mute (kind 1) and solo (2) buttons of a shown track follow its flags; kind 0 re-lays out.
  void UpdateTrackHeaderButton(int track, int kind);

  void EnableEdit(bool enable, int editingType);
  QPixmap GrabThumbnail();
  void RedrawContent(bool showCursor) override;
  void SetTimeRulerFormat(TTimeRulerFormat const& format, int partsMask) override;
  bool EnsureFrameVisible(frame_t frame, int mode);
  void MoveCursorBySteps(int direction, int unit, double amount) override;
  // Moves the edit cursor by the pixels (negative: left) as one navigation step.
  void MoveCursorByPixels(int pixels, bool centre);

  // ---- the navigation history ----
  // A step nests in a pending one; the outermost end records it unless the view state is unchanged.
  void BeginNavigationStep(bool flushFirst, bool immediate) override;
  void EndNavigationStep() override;
  // Applying a recorded state records nothing.
  void SetNavigationSuspended(bool suspended) { m_navigationSuspended = suspended; }
  bool IsNavigationSuspended() const;
  // Without a registry they act at once.
  void UndoNavigation(TActionRegistry const* registry);
  void RedoNavigation(TActionRegistry const* registry);
  void NavigateBackwards() { UndoNavigation(nullptr); }
  void NavigateForwards() { RedoNavigation(nullptr); }

  // Gives the montage's focused clip the user's colour number (1 to 20; 0 lets the colour conditions
  // choose) and repaints; false without a focused clip or for a number out of range.
  bool SetClipColor(TActionRegistry const* registry, int color);
  // Least form until the montage window has its new-montage command: no montage made.
  void NewMontageLike(TActionRegistry const* registry);
  // The remote steps (speed 0 fine, 1 normal, 2 coarse).
  void ZoomTimeBy(int speed, double steps);
  void ScrollTimeBy(int speed, double steps);
  void ZoomLevelBy(int speed, double steps);
  void ScrollTracksBy(int speed, double steps);
  void SelectTrackByDelta(int delta);

  // ---- IMontageWindow ----
  void Redraw(bool rebuild) override;
  void RedrawTrackRow(int track) override;
  void SetDirty(bool notify) override;
  void ShowFocusedClip(TClip const* clip) override;
  void OnGrownRange() override;
  void SetVisibleRange(frame_t start, frame_t end, int marginPercent, bool onlyGrow) override;
  // A position outside the view is brought into its middle (a marker row's header clicked).
  void EnsureVisible(frame_t position) override;
  bool RefuseLockedTrack(int track) override;
  void GetScrollState(int32_t& first, int32_t& second) const override;
  void SetScrollState(int32_t first, int32_t second) override;
  bool GetVisibleRange(frame_t& start, frame_t& end) const override;
  bool GetShownTracks(int32_t& first, int32_t& count) const override;

  // ---- ITrackAreaWindow ----
  void UpdateHorizontalScrollBar(int64_t startPixel, int width) override;
  void ResetHorizontalZoomWheel(double factor, frame_t lengthWithMargin) override;
  void ClickTrackZoomButton(bool zoomIn) override;
  void StepVerticalScrollBar(bool add) override;
  void StepVerticalZoomWheel(bool add) override;
  void PageStepHorizontalZoomWheel(bool add, int stepDirection) override;
  void StepHorizontalScrollBar(bool add) override;
  void EnableHorizontalAutoScroll(QWidget* widget, QRect const& rect) override;
  void DisableHorizontalAutoScroll() override;
  void SetCornerMinimumHeight(int height) override;
  void GetRememberedTracks(int& first, int& count) const override;
  void UpdateVerticalScrollBar(int first, int count, int trackCount) override;
  void RelayoutTrackHeaders() override;
  void UpdateAction(char const* name) override;
  bool IsCoveredByBackstage() const override;
  int GetFocusedMarkerId() const override { return m_focusedMarkerId != 0 ? m_focusedMarkerId : -1; }

  // The enabling of the six track-view buttons from the vertical scroll bar and the focused track.
  void UpdateTrackViewButtons();

signals:
  void SignalNavigationEvent();

public slots:
  // A montage has no cursor channel: never enabled, so that Tab reaches the montage's own command.
  void _ActToggleCursorChannel(const TActionRegistry* registry);

  // The montage's own undo and redo, one operation each (not the window's navigation history).
  void _ActUndo(const TActionRegistry* registry);
  void _ActRedo(const TActionRegistry* registry);

  // Markers (MontageViewEditCommands.cpp): generic, region start and region end markers at the
  // cursor, the marker dialog, and the shown marker types of the montage's list.
  void _ActInsertGenericMarker(const TActionRegistry* registry);
  void _ActInsertGenericMarkerEx(const TActionRegistry* registry);
  void _ActInsertRegionStartMarker(const TActionRegistry* registry);
  void _ActInsertRegionEndMarker(const TActionRegistry* registry);
  void _ActFilterGenericMarker(const TActionRegistry* registry);
  void _ActFilterRegionMarkers(const TActionRegistry* registry);

  void _DragStart();
  void _IncreasedMontageRange();
  void _UpdatedCursorPosition();
  void _UpdatedSelectionRange();
  void _UpdatedAudioProperties();
  void _UpdatedSceneZoomingX();
  void _MontageZoomMenu();
  void _ChangedMouseFramePosition(TTrackArea* area, frame_t position, int y);
  void _UpdatedSampleRate();
  void _UseMasterSection();
  void _InitializationFullyDone();

  // ---- wheels, bars and buttons ----
  void _GuiOnHorzZooming(int index);
  void _GuiOnVertZooming(int index);
  void _GuiOnHorzScrolling(int64_t position);
  void _GuiOnVertScrolling(int64_t position);
  void _GuiOnResizedRange(EAbsolutePosition fixedEdge, double rangePercent);
  void _GuiOnResizedTrackNumber(EAbsolutePosition fixedEdge, double rangePercent);
  void _ResetVerticalZoom();
  void _ResetHorizontalZoom();
  void _OneZoomInTrigger();
  void _OneZoomOutTrigger();
  void _ZoomTrackIn();
  void _ZoomTrackOut();
  void _ViewTrackUp();
  void _ViewTrackDown();
  void _ViewTrackUpDown();
  void _ViewTrackOnly();
  void _VewClipCentered0();
  void _VewClipCentered1();
  void _VewClipCentered2();

  // ---- zoom, track and navigation commands ----
  void _ActZoom1_1(const TActionRegistry* registry);
  void _ActZoomMicroscope(const TActionRegistry* registry);
  void _ActZoomCustom(const TActionRegistry* registry);
  void _ActZoomInAudio(const TActionRegistry* registry);
  void _ActZoomInAudio2(const TActionRegistry* registry);
  void _ActZoomOutAudio(const TActionRegistry* registry);
  void _ActZoomOutAudio2(const TActionRegistry* registry);
  void _ActZoomInAudio10(const TActionRegistry* registry);
  void _ActZoomOutAudio10(const TActionRegistry* registry);
  void _ActZoomForOverview(const TActionRegistry* registry);
  void _ActZoomSelection(const TActionRegistry* registry);
  void _ZoomOutSelectionOrAll(const TActionRegistry* registry);
  void _ActZoom_20MS(const TActionRegistry* registry);
  void _ActZoom_100MS(const TActionRegistry* registry);
  void _ActZoom_500MS(const TActionRegistry* registry);
  void _ActZoom_2SEC(const TActionRegistry* registry);
  void _ActZoom_10SEC(const TActionRegistry* registry);
  void _ActZoom_30SEC(const TActionRegistry* registry);
  void _ActZoom_1MIN(const TActionRegistry* registry);
  void _ActZoom_4MIN(const TActionRegistry* registry);
  void _ActZoom_20MIN(const TActionRegistry* registry);
  void _ActZoom_6dB(const TActionRegistry* registry);
  void _ActZoom_12dB(const TActionRegistry* registry);
  void _ActZoom_24dB(const TActionRegistry* registry);
  void _ActZoom_48dB(const TActionRegistry* registry);
  void _ActZoom_96dB(const TActionRegistry* registry);
  void _ActZoomResetVertical(const TActionRegistry* registry);
  void _ActZoomInVertical(const TActionRegistry* registry);
  void _ActZoomOutVertical(const TActionRegistry* registry);
  void _ActMontageToolZoom(const TActionRegistry* registry);
  void _ActShowLessTracks(const TActionRegistry* registry);
  void _ActShowMoreTracks(const TActionRegistry* registry);
  void _ActFocusOnNextTrack(const TActionRegistry* registry);
  void _ActFocusOnPrevTrack(const TActionRegistry* registry);
  void _ActNavigateBackwards(const TActionRegistry* registry) { UndoNavigation(registry); }
  void _ActNavigateBackwards2(const TActionRegistry* registry) { UndoNavigation(registry); }
  void _ActNavigateBackwards3(const TActionRegistry* registry) { UndoNavigation(registry); }
  void _ActNavigateForwards(const TActionRegistry* registry) { RedoNavigation(registry); }
  void _ActNavigateForwards2(const TActionRegistry* registry) { RedoNavigation(registry); }
  void _ActNavigateForwards3(const TActionRegistry* registry) { RedoNavigation(registry); }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  void BuildForm();
  void ApplyCornerPalette();
  void SetupStatusBar();
  void SetupGroupColors();
  void SetupBypassButton();
  // The track area's width changed (or the first width arrived).
  void OnTrackAreaResized(int width);
  // Sets the zoom (frames per pixel) around the anchor and refreshes the wheel and the scroll bar.
  void ApplyHorizontalZoom(frame_t anchor, int anchorPixel, bool centre, double factor);
  // The horizontal map for the width and the montage length, the wheel at the zoom, the bar's
  // metrics; both guards held.
  void RefreshHorizontalControls();
  double ClampedZoom(double factor) const;
  void ZoomToDuration(TActionRegistry const* registry, int milliseconds);
  void ZoomLevelToDb(TActionRegistry const* registry, double db);
  // Shows count tracks beginning at first (clamped), as one navigation step.
  void ShowTracks(int first, int count);
  void ChangeShownCount(int delta);
  void ViewSelectedClips(int marginPercent);
  bool SelectedClipsRange(frame_t& start, frame_t& end) const;
  int TrackAreaWidth() const;
  frame_t LengthWithMargin() const;

  // Form widgets of "MontageFrame".
  QGridLayout* m_gridLayout = nullptr;
  QVBoxLayout* m_verticalLayout = nullptr;
  QWidget* m_corner = nullptr;
  TTrackHeaders* m_trackHeader = nullptr;
  TTrackArea* m_trackArea = nullptr;
  QVBoxLayout* m_verticalScrollLayout = nullptr;
  TScrollBar* m_vertScrollBar = nullptr;
  QToolButton* m_zoomTrackIn = nullptr;
  QToolButton* m_zoomTrackOut = nullptr;
  QToolButton* m_viewTrackUp = nullptr;
  QToolButton* m_viewTrackUpDown = nullptr;
  QToolButton* m_viewTrackDown = nullptr;
  QToolButton* m_viewTrackOnly = nullptr;
  QtThumbWheel* m_vertZoom = nullptr;
  QHBoxLayout* m_horizontalScrollLayout = nullptr;
  TScrollBar* m_horzScrollBar = nullptr;
  QToolButton* m_viewClipCentered2 = nullptr;
  QToolButton* m_viewClipCentered1 = nullptr;
  QToolButton* m_viewClipCentered0 = nullptr;
  QtThumbWheel* m_horzZoom = nullptr;
  QStatusBar* m_statusBar = nullptr;

  TTrackLayout m_trackLayout;
  int m_focusedMarkerId = 0;
  bool m_rangeGrew = false;
  QLabel* m_hintLabel = nullptr;
  // Guarded: a montage deleted before its window (its document's end deletes the views) reads as none.
  QPointer<TMontage> m_montage;
  TSubscriptionGroup m_subscriptions;
  TSubscriptionGroup m_documentSubscriptions;
  TMontageViewDelayedMemento m_memento;
  std::unique_ptr<TOperation> m_pendingStep;
  int m_navigationNesting = 0;
  bool m_navigationSuspended = false;
  QLabel* m_mousePositionLabel = nullptr;
  TStatusBarLabel* m_cursorLabel = nullptr;
  TStatusBarLabel* m_rangeLabel = nullptr;
  TStatusBarLabel* m_zoomLabel = nullptr;
  TStatusBarLabel* m_propertiesLabel = nullptr;
  QToolButton* m_bypassButton = nullptr;
  int m_zoomGuard = 0;
  bool m_initialised = false;
  int m_scrollGuard = 0;
  TLogMap m_horzZoomMap;
  TLogMap m_vertZoomMap;
  int m_lastWidth = -1;

public:
  // Magnet queries (TMontageViewMagnets.cpp)
  // What the montage's magnet array reads of the track area (IMontageWindow), forwarded to it; without
  // a track area the answers leave the fixed magnets absent and veto nothing.
  int MagnetPixel(frame_t position) const override;
  frame_t MagnetPosition(int x) const override;
  int MagnetAreaHeight() const override;
  int ShownTrackAt(int slot) const override;
  bool AcceptsMagnet(int edge, TMontageMagnet const& magnet, void const* dragged,
                     int draggedKind) const override;

private:
  TTrackArea* MagnetTrackArea() const { return m_trackArea; }
  // Markers (MontageViewEditCommands.cpp)
  void InsertMarkerCommand(const TActionRegistry* registry, int type);
  void ToggleShownMarkerTypes(const TActionRegistry* registry, uint32_t bits, bool clearWhenAny);
};
