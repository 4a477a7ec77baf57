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

#include <initializer_list>
#include <memory>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QStatusBar;
class QToolButton;
class QVBoxLayout;
class QtThumbWheel;
class TActionRegistry;
class TClip;
class TMontage;
class TOperation;
struct TPickedStuff;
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
  TTrackLayout& GetTrackLayout() { return m_trackLayout; }
  QStatusBar* GetStatusBar() const { return m_statusBar; }
  QToolButton* GetMasterSectionButton() const override { return m_bypassButton; }
  // The unique id of the montage's focused marker (0: none), kept for the marker nudges.
  int GetFocusedMarker() const { return m_focusedMarkerId; }
  void SetFocusedMarker(int id) { m_focusedMarkerId = id; }
  bool IsFullyInitialized() const { return m_initialised; }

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
  bool IsNavigationSuspended() const;
  // Without a registry they act at once.
  void UndoNavigation(TActionRegistry const* registry);
  void RedoNavigation(TActionRegistry const* registry);

  // Gives the montage's focused clip the user's colour number (1 to 20; 0 lets the colour conditions
  // choose) and repaints; false without a focused clip or for a number out of range.
  bool SetClipColor(TActionRegistry const* registry, int color);
  // A new montage with this montage's properties and no clips (MontageViewCommandsDocument.cpp); a
  // registry that only asks gets the state.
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
  // Through the main window's action registry.
  bool RunViewAction(char const* name) override;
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

  // ---- window commands (MontageViewCommands*.cpp) ----
  // Each reports its state through the registry and acts only when executed and enabled; every
  // montage change but the colours is one undo step of the montage's history.
  // Edit and clipboard (MontageViewCommandsClipboard.cpp).
  void _ActCutInMontage(const TActionRegistry* registry);
  void _ActCopyInMontage(const TActionRegistry* registry);
  void _ActCopyInMontage0(const TActionRegistry* registry);
  void _ActPasteInMontage(const TActionRegistry* registry);
  void _ActDeleteInMontage(const TActionRegistry* registry);
  void _ActMontageDeleteSelection(const TActionRegistry* registry);
  void _ActSelectClipsAtCursorLeft(const TActionRegistry* registry);
  void _ActSelectClipsAtCursorRight(const TActionRegistry* registry);
  void _ActDeselectClips(const TActionRegistry* registry);
  // Clips (MontageViewCommandsClips.cpp).
  void _ActSplitAtCursor(const TActionRegistry* registry);
  void _ActSplitActiveClip(const TActionRegistry* registry);
  void _ActSplitSelectedAtCursor(const TActionRegistry* registry);
  void _ActDeleteClip(const TActionRegistry* registry);
  void _ActCutClip(const TActionRegistry* registry);
  void _ActCopyClip(const TActionRegistry* registry);
  void _ActZoomClip(const TActionRegistry* registry);
  void _ActLockClip(const TActionRegistry* registry);
  void _ActTimeLockClip(const TActionRegistry* registry);
  void _ActMuteClip(const TActionRegistry* registry);
  void _ActCuePointAtCursor(const TActionRegistry* registry);
  void _ActCuePointAtPreGap(const TActionRegistry* registry);
  void _ActCustomEndCuePoint(const TActionRegistry* registry);
  void _ActAutoFadeInChanges(const TActionRegistry* registry);
  void _ActAutoFadeOutChanges(const TActionRegistry* registry);
  void _ActCuePointFadeIn(const TActionRegistry* registry);
  void _ActCuePointFadeOut(const TActionRegistry* registry);
  void _ActZoomClipFadeIn(const TActionRegistry* registry);
  void _ActZoomClipFadeOut(const TActionRegistry* registry);
  void _ActZoomClipSelection(const TActionRegistry* registry);
  // Montage options (MontageViewCommandsOptions.cpp).
  void _ActAutoCreateFades(const TActionRegistry* registry);
  void _ActNoXFadingFreeOverlap(const TActionRegistry* registry);
  void _ActNoAutoXFading(const TActionRegistry* registry);
  void _ActGlobalSnap(const TActionRegistry* registry);
  void _ActMonMagnetizeTime(const TActionRegistry* registry);
  void _ActMonMagnetizeCursor(const TActionRegistry* registry);
  void _ActMonMagnetizeEndCue(const TActionRegistry* registry);
  void _ActMonMagnetizeClipStart(const TActionRegistry* registry);
  void _ActMonMagnetizeClipEnd(const TActionRegistry* registry);
  void _ActMonMagnetizeStart(const TActionRegistry* registry);
  void _ActMonMagnetizeMarkers(const TActionRegistry* registry);
  void _ActMonMagnetizeCue(const TActionRegistry* registry);
  void _ActFullClipAttachment(const TActionRegistry* registry);
  void _ActMonShowGrid(const TActionRegistry* registry);
  // Clip and track colours, changed directly without undo (MontageViewCommandsColors.cpp).
  void _ActClipColor0(const TActionRegistry* registry);
  void _ActClipColor1(const TActionRegistry* registry);
  void _ActClipColor2(const TActionRegistry* registry);
  void _ActClipColor3(const TActionRegistry* registry);
  void _ActClipColor4(const TActionRegistry* registry);
  void _ActClipColor5(const TActionRegistry* registry);
  void _ActClipColor6(const TActionRegistry* registry);
  void _ActClipColor7(const TActionRegistry* registry);
  void _ActClipColor8(const TActionRegistry* registry);
  void _ActClipColor9(const TActionRegistry* registry);
  void _ActClipColor10(const TActionRegistry* registry);
  void _ActClipColor11(const TActionRegistry* registry);
  void _ActClipColor12(const TActionRegistry* registry);
  void _ActClipColor13(const TActionRegistry* registry);
  void _ActClipColor14(const TActionRegistry* registry);
  void _ActClipColor15(const TActionRegistry* registry);
  void _ActClipColor16(const TActionRegistry* registry);
  void _ActClipColor17(const TActionRegistry* registry);
  void _ActClipColor18(const TActionRegistry* registry);
  void _ActClipColor19(const TActionRegistry* registry);
  void _ActClipColor20(const TActionRegistry* registry);
  void _ActTrackDefColor(const TActionRegistry* registry);
  void _ActTrackColor1(const TActionRegistry* registry);
  void _ActTrackColor2(const TActionRegistry* registry);
  void _ActTrackColor3(const TActionRegistry* registry);
  void _ActTrackColor4(const TActionRegistry* registry);
  void _ActTrackColor5(const TActionRegistry* registry);
  void _ActTrackColor6(const TActionRegistry* registry);
  void _ActTrackColor7(const TActionRegistry* registry);
  void _ActTrackColor8(const TActionRegistry* registry);
  void _ActTrackColor9(const TActionRegistry* registry);
  void _ActTrackColor10(const TActionRegistry* registry);
  void _ActTrackColor11(const TActionRegistry* registry);
  void _ActTrackColor12(const TActionRegistry* registry);
  void _ActTrackColor13(const TActionRegistry* registry);
  void _ActTrackColor14(const TActionRegistry* registry);
  void _ActTrackColor15(const TActionRegistry* registry);
  void _ActTrackColor16(const TActionRegistry* registry);
  void _ActTrackColor17(const TActionRegistry* registry);
  void _ActTrackColor18(const TActionRegistry* registry);
  void _ActTrackColor19(const TActionRegistry* registry);
  void _ActTrackColor20(const TActionRegistry* registry);
  // Clip envelopes and fades, all through TMontage::ExecuteClipEnvelopeCommand
  // (MontageViewCommandsEnvelopes.cpp).
  void _ActEnvResetAll(const TActionRegistry* registry);
  void _ActEnvSustain0(const TActionRegistry* registry);
  void _ActApplyDefaultFadeIn(const TActionRegistry* registry);
  void _ActApplyDefaultFadeOut(const TActionRegistry* registry);
  void _ActSetFadeInTime(const TActionRegistry* registry);
  void _ActSetFadeOutTime(const TActionRegistry* registry);
  void _ActStoreFadeInDefault(const TActionRegistry* registry);
  void _ActStoreFadeOutDefault(const TActionRegistry* registry);
  void _ActStoreXFadeInDefault(const TActionRegistry* registry);
  void _ActStoreXFadeOutDefault(const TActionRegistry* registry);
  void _ActCopyEnvelope(const TActionRegistry* registry);
  void _ActCopyFadeOut(const TActionRegistry* registry);
  void _ActEnvDeleteSelPoints(const TActionRegistry* registry);
  void _ActEnvResetSelectedPoints(const TActionRegistry* registry);
  void _ActEnvDeselectAllPoints(const TActionRegistry* registry);
  void _ActClipFadeInLinear(const TActionRegistry* registry);
  void _ActClipFadeInSinus(const TActionRegistry* registry);
  void _ActClipFadeInSqRoot(const TActionRegistry* registry);
  void _ActClipFadeInSinusoid(const TActionRegistry* registry);
  void _ActClipFadeInExp(const TActionRegistry* registry);
  void _ActClipFadeInExpPlus(const TActionRegistry* registry);
  void _ActClipFadeInLog(const TActionRegistry* registry);
  void _ActClipFadeOutLinear(const TActionRegistry* registry);
  void _ActClipFadeOutSinus(const TActionRegistry* registry);
  void _ActClipFadeOutSqRoot(const TActionRegistry* registry);
  void _ActClipFadeOutSinusoid(const TActionRegistry* registry);
  void _ActClipFadeOutExp(const TActionRegistry* registry);
  void _ActClipFadeOutExpPlus(const TActionRegistry* registry);
  void _ActClipFadeOutLog(const TActionRegistry* registry);
  void _ActEnvNewPoint(const TActionRegistry* registry);
  void _ActEnvDeletePoint(const TActionRegistry* registry);
  void _ActEnvResetPoint(const TActionRegistry* registry);
  // The ribbon's fade-in and fade-out parts, and the zoom onto the level between the fades.
  void _ActEditFadeIn(const TActionRegistry* registry);
  void _ActEditFadeOut(const TActionRegistry* registry);
  void _ActZoomEnvelope(const TActionRegistry* registry);
  // Cursor and scroll (MontageViewCommandsCursor.cpp).
  void _ActScrollToStart(const TActionRegistry* registry);
  void _ActScrollToEnd(const TActionRegistry* registry);
  void _ActScrollToSelectionStart(const TActionRegistry* registry);
  void _ActScrollToSelectionEnd(const TActionRegistry* registry);
  void _ActScrollToCursor(const TActionRegistry* registry);
  void _ActMoveCursorToStart(const TActionRegistry* registry);
  void _ActMoveCursorToEnd(const TActionRegistry* registry);
  void _ActMoveCursorLeftBigStep(const TActionRegistry* registry);
  void _ActMoveCursorLeftBigStep2(const TActionRegistry* registry);
  void _ActMoveCursorRightBigStep(const TActionRegistry* registry);
  void _ActMoveCursorRightBigStep2(const TActionRegistry* registry);
  void _ActMoveCursorLeftOnePoint(const TActionRegistry* registry);
  void _ActMoveCursorRightOnePoint(const TActionRegistry* registry);
  void _ActMoveCursorLeftOnePointSel(const TActionRegistry* registry);
  void _ActMoveCursorLeftBigStepSel(const TActionRegistry* registry);
  void _ActMoveCursorRightOnePointSel(const TActionRegistry* registry);
  void _ActMoveCursorRightBigStepSel(const TActionRegistry* registry);
  void _ActMoveCursorToStartSel(const TActionRegistry* registry);
  void _ActMoveCursorToEndSel(const TActionRegistry* registry);
  void _ActMoveCursorToPrevMarker(const TActionRegistry* registry);
  void _ActMoveCursorToNextMarker(const TActionRegistry* registry);
  void _ActMoveCursorToPrevRegionEdge(const TActionRegistry* registry);
  void _ActMoveCursorToNextRegionEdge(const TActionRegistry* registry);
  void _ActMoveCursorToPrevClip(const TActionRegistry* registry);
  void _ActMoveCursorToNextClip(const TActionRegistry* registry);
  void _ActMoveCursorCustom(const TActionRegistry* registry);
  // Markers and the time ruler (MontageViewCommandsMarkersRuler.cpp).
  void _ActMarkerNaming(const TActionRegistry* registry);
  void _ActDeleteSelectedMarkers(const TActionRegistry* registry);
  void _ActInvertMarkerSelection(const TActionRegistry* registry);
  void _ActDeselectMarkers(const TActionRegistry* registry);
  void _ActAttachMarkerToClipStart(const TActionRegistry* registry);
  void _ActAttachMarkerToClipEnd(const TActionRegistry* registry);
  void _ActDetachMarker(const TActionRegistry* registry);
  void _ActTimeRulerClock(const TActionRegistry* registry);
  void _ActTimeRulerTimeCode(const TActionRegistry* registry);
  void _ActTimeRulerSamples(const TActionRegistry* registry);
  void _ActTimeRulerMeter(const TActionRegistry* registry);
  void _ActTimeRulerOffset0(const TActionRegistry* registry);
  void _ActTimeRulerOffsetCursor(const TActionRegistry* registry);
  void _ActTimeRulerSaveDef(const TActionRegistry* registry);
  void _ActTimeRulerFormat(const TActionRegistry* registry);
  // Document commands (MontageViewCommandsDocument.cpp).
  void _ActSelectAllClips(const TActionRegistry* registry);
  void _ActSelectedAllMarkers(const TActionRegistry* registry);
  void _ActEditMontageAudioProperties(const TActionRegistry* registry);
  void _ActPlayThoughMasterSection(const TActionRegistry* registry);
  void _ActMontageEmptyCopy(const TActionRegistry* registry);
  void _ActSaveAsTemplate(const TActionRegistry* registry); // MontageViewCommandsTemplates.cpp
  // Clip sources, playing clips, files added and the header layout (MontageViewCommandsSources.cpp).
  void _ActPlayClip(const TActionRegistry* registry);
  void _ActPlayClipPreRoll(const TActionRegistry* registry);
  void _ActPlayClipSelection(const TActionRegistry* registry);
  void _ActEditClipSource(const TActionRegistry* registry);
  void _ActReplaceClipSource(const TActionRegistry* registry);
  void _ActAutoSplitClip(const TActionRegistry* registry);
  void _ActAddAudioFilesAtCursor(const TActionRegistry* registry);
  void _ActCloneMontage(const TActionRegistry* registry);
  void _ResetTrackHeaderLayout();
  // Tracks (MontageViewCommandsTracks.cpp).
  void _ActMuteTrack(const TActionRegistry* registry);
  void _ActSoloTrack(const TActionRegistry* registry);
  void _ActAddStereoTrack(const TActionRegistry* registry);
  void _ActAddMonoTrack(const TActionRegistry* registry);
  void _ActMoveTrackUp(const TActionRegistry* registry);
  void _ActMoveTrackDown(const TActionRegistry* registry);
  void _ActDeleteTrack(const TActionRegistry* registry);
  void _ActLockTrack(const TActionRegistry* registry);
  void _ActTrackZoom(const TActionRegistry* registry);

public:
  // The clip the cut and copy commands take: the first selected picture or text clip, else the clip
  // under the time selection of its track (a range meant), else the first selected clip; null when
  // none qualifies (with messages, the user is told why a time selection found none).
  TClip* FindCutCopyTarget(bool messages, bool& wholeClips);
  // Inserts a track of the kind (1 mono, 2 stereo) below the focused track or its mid/side pair, or
  // above it with control.
  void InsertTrackOfKind(int kind, bool control);
  // Deletes the focused track (a mid/side pair together) after the lock and clips questions.
  void DeleteFocusedTrack();
  // Selects and focuses the marker of the index and asks for its new name at the mouse; a changed
  // name is one undo step.
  void RenameMarkerAtMouse(int index);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  // Runs each time the window has been shown; the montage window has nothing to do then.
  virtual void AfterShow() {}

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
  // The hint's whole text; the label may show it cut.
  QString m_hintText;
  void PlaceHintLabel();
  // Guarded: a montage deleted before its window (its document's end deletes the views) reads as none.
  QPointer<TMontage> m_montage;
  TSubscriptionGroup m_subscriptions;
  TSubscriptionGroup m_documentSubscriptions;
  TMontageViewDelayedMemento m_memento;
  std::unique_ptr<TOperation> m_pendingStep;
  int m_navigationNesting = 0;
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
  // Window commands (MontageViewCommands*.cpp)
  void CutCopyInMontage(const TActionRegistry* registry, bool cut);
  void SplitAtPosition(const TActionRegistry* registry, bool selectedFirst, bool messageBox);
  void ToggleMagnet(const TActionRegistry* registry, int32_t bit);
  void ApplyClipColor(const TActionRegistry* registry, int color);
  void ApplyTrackColor(const TActionRegistry* registry, int color);
  void MoveFocusedTrack(const TActionRegistry* registry, int direction);
  int BigStepPixels() const;
  // Sets the cursor as one navigation step and centres it when it moved.
  void MoveCursorVisibly(frame_t position);
  void MoveCursorCommand(const TActionRegistry* registry, int pixels);
  void ShowCursorAtMargin(const TActionRegistry* registry, bool left);
  void MoveCursorToSelectionEdge(const TActionRegistry* registry, bool end);
  void MoveCursorToMarker(const TActionRegistry* registry, bool next, uint32_t types);
  void CuePointAtFade(const TActionRegistry* registry, bool fadeIn);
  // The envelope command of the key on the focused audio clip; kind 1 needs selected points on its active
  // envelope, 2 and 3 tick the fade-in (fade-out) shape command of the current shape, 4 needs the level
  // envelope as the edited kind.
  void RunClipEnvelopeCommand(const TActionRegistry* registry, char const* key, int kind);
  void EditFadePart(const TActionRegistry* registry, bool fadeIn);
  void ZoomOntoFade(const TActionRegistry* registry, bool fadeIn);
  // The clip's track alone and the clip across the width, as one navigation step.
  void ZoomToClip(TClip const& clip);
  void AttachSelectedMarkers(const TActionRegistry* registry, int kind);
  void RulerUnitCommand(const TActionRegistry* registry, int unit);
  // The ruler changed: the area redrawn, the view, the montage and the main window announce it.
  void AnnounceRulerChange();
  // After a command: the named actions of the registry (and of the main window's) ask again.
  void RefreshActions(const TActionRegistry* registry, std::initializer_list<char const*> names);
};

// The picked files' audio documents inserted at the active montage's cursor on its focused track, one
// undo step; nothing without an active montage window. The insert panel's and the track area's file
// menus call it.
void InsertPickedFilesIntoActiveMontage(TPickedStuff const& picked);
// Every clip of the montage without the user's colour takes its automatic colour again; when any
// changed, the montage's window rebuilds its picture. Whether any changed.
bool RefreshAutomaticClipColors(TMontage& montage);
void ShowNoSelectedClipMessage();
