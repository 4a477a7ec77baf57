// TWaveControl: one pane of the audio file editor window: a drawing surface framed by a level ruler,
// a vertical scroll bar and zoom wheel, and a bottom row with the horizontal scroll bar and zoom
// wheel. It turns the wheels and bars into the surface's visible range and zooms, keeps them in step
// with the surface, hands its range to the linked pane, and offers the operations that move the
// view. The main pane keeps the view's navigation history (its TChiefOperator). Main thread only.
#pragma once

#include "core/runtime/TChiefOperator.h"
#include "core/runtime/TLogMap.h"
#include "platform/ambrel/TMouseWheelFilter.h"
#include "platform/ambrel/TScrollBar.h"
#include "source/documents/IMarkerPositionSnap.h"
#include "source/documents/TWaveControlSnapshot.h"
#include "source/documents/base/FrameTypes.h"

#include <QPointer>
#include <QWidget>

#include <utility>

class QTabBar;
class TActionRegistry;
class QToolButton;
class QtThumbWheel;
class TLevelRuler;
class TOp_ApplyWaveControlSnapshot;
class TWave;
class TWaveScene;
class TWaveView;
struct TTimeRulerFormat;
struct TWaveSceneMemento;
struct TWaveStyle;
struct TZoomFactor;

// Without the flag the document's length with margin; with it the length plus a twentieth, or
// "OpenWaveSec" seconds (at least one) for an empty file.
frame_t GetOverviewLength(TWave const* document, bool overview);

class TWaveControl : public QWidget, public TChiefOperator, public IMarkerPositionSnap
{
  Q_OBJECT

public:
  explicit TWaveControl(QWidget* parent = nullptr);
  ~TWaveControl() override;

  void Init(TWaveView* view, TWave* document, int isOverview, TWaveSceneMemento const* memento);

  TWave* GetDocument() const { return m_document; }
  // The button's icon in four tinted states: the theme's icon ink when checked (and, for a button
  // with "CheckStateWithIcon", also unchecked), black otherwise and under the mouse.
  static void SetupCheckStateIcon(QToolButton* button);
  TWaveView* GetView() const { return m_view; }
  bool IsOverview() const { return m_isOverview != 0; }
  bool IsInitialised() const { return m_initialised; }
  TWaveScene* GetScene() const { return m_scene; }
  TLevelRuler* GetLevelRuler() const { return m_levelRuler; }
  QtThumbWheel* GetVertZoom() const { return m_vertZoom; }
  // Position and scroll range (extent - page) of the vertical scroll bar.
  void GetVerticalScroll(int64_t* position, int64_t* range) const;
  int SceneWidth() const;

  void SetVisibleRange(std::pair<frame_t, frame_t> range, int width, bool refit);
  void FollowRange(std::pair<frame_t, frame_t> range, TZoomFactor const& zoom);
  bool SetZoom(frame_t frame, int pixel, bool centre, bool refreshWheel, double factor);
  void SetZoomCentred(double factor);
  void ShowRange(std::pair<frame_t, frame_t> range, int margin, bool onlyIfOutside, bool separateStep);
  bool EnsureFrameVisible(frame_t frame, int mode);
  bool EnsureFrameCentred(frame_t frame) { return EnsureFrameVisible(frame, -1); }
  bool EnsureCurrentPositionVisible();
  frame_t ScrollToFrame(frame_t frame, bool force);
  frame_t SetFirstVisibleFrame(frame_t frame, bool withStep);
  frame_t SetFirstVisiblePixel(int64_t pixel, bool withStep);
  frame_t SetFirstVisibleFrameClamped(frame_t frame, bool repaintNow);
  void MoveCursorByPixels(int pixels, bool centre);
  // The cursor from outside (remote controls): amount pixels (unit 0), big steps (1) or ten big steps
  // (2), truncated to whole pixels; to the left for direction 2.
  void MoveCursorBySteps(int direction, int unit, double amount);
  frame_t FramesInPixels(int pixels) const;
  TWaveControl* GetOtherPane() const;
  TWaveStyle const& GetStyle() const;
  int GetStyleIndex() const { return m_styleIndex; }
  void SetStyleIndex(int index) { m_styleIndex = index; }
  bool GetTimeFormat(TTimeRulerFormat& format) const;
  int GetEffectiveTool() const;
  bool IsRedrawPending() const;
  void RequestRepaint(bool deferred);
  void RedrawUnlessCovered();
  void SetLinkedControl(TWaveControl* pane);
  void PushRangeToLinked();

  void UpdateHorzZoomWheel(int width, frame_t length, double factor);
  void UpdateHorzScrollBar(int width);
  void UpdateVertScrollBar(TScrollBar::TMetrics const* metrics, double zoom);
  void OnSceneWidthChanged(int width);

  virtual QString PositionText(frame_t frame) const;

  // Remote-control steps: speed 0 fine, 1 normal, 2 coarse; a signed amount.
  void ZoomBySteps(int speed, double steps);
  void ScrollBySteps(int speed, double steps);
  void ScrollVerticallyBySteps(int speed, double steps);
  void ZoomVerticallyBySteps(int speed, double steps);
  // The vertical zoom at which the loudest visible column nearly fills its lane; no step of its own.
  void OptimizeVerticalZoom();
  // The frame within the file, on a zero crossing for region, loop and exclusion edges when the
  // preference asks for it.
  frame_t SnapMarkerPosition(int markerType, frame_t frame) const override;
  void EnableAutoScroll(bool tall);
  void DisableAutoScroll();

  // A navigation step of the main pane around the changes of a view operation: the outermost step
  // records the state from before it when the view changed. forceNew closes an open step first;
  // immediate steps are the "IM" kind.
  void BeginNavigationStep(bool forceNew, bool immediate);
  void EndNavigationStep();
  // The pane's view state now: document cursor, selection and edit channels, the surface's visible
  // range and vertical zoom, every restore flag set.
  TWaveControlSnapshot CaptureSnapshot(int kind) const;

signals:
  void SignalNavigationEvent();

public slots:
  void _OnNewAudioObjectSize();
  void _NewCursorPosition();
  void _InitializationFullyDone();
  void _NewDisplayType(int index);
  void _ViewSettings();
  void _SyncViews(bool on);
  void _WaveZoomMenu();
  void _ResetVerticalOffset();
  void _ResetVerticalZoom();
  void _ResetHorizontalZoom();
  void _GuiOnHorzZooming(int index);
  void _GuiOnVertZooming(int index);
  void _GuiOnHorzScrolling(int64_t pos);
  void _GuiOnVertScrolling(int64_t pos);
  void _GuiOnResizedRange(EAbsolutePosition fixedEdge, double rangePercent);

  // ---- command slots, in the order of the command table (the registry asks each for its state and
  // runs it only when enabled; views/PaneCommands*.cpp) ----
  void _ActNavigateBackwards(TActionRegistry const* ar);
  void _ActNavigateForwards(TActionRegistry const* ar);
  void _ActNavigateBackwards2(TActionRegistry const* ar);
  void _ActNavigateForwards2(TActionRegistry const* ar);
  void _ActNavigateBackwards3(TActionRegistry const* ar);
  void _ActNavigateForwards3(TActionRegistry const* ar);
  void _ActToggleCursorChannel(TActionRegistry const* ar);
  void _ActZoomInAudio(TActionRegistry const* ar);
  void _ActZoomInAudio10(TActionRegistry const* ar);
  void _OneZoomInTrigger();
  void _OneZoomOutTrigger();
  void _ActZoomInAudio2(TActionRegistry const* ar);
  void _ActZoomOutAudio(TActionRegistry const* ar);
  void _ActZoomOutAudio2(TActionRegistry const* ar);
  void _ActZoomOutAudio10(TActionRegistry const* ar);
  void _ActMoveCursorToStart(TActionRegistry const* ar);
  void _ActMoveCursorToEnd(TActionRegistry const* ar);
  void _ActMoveCursorLeftBigStep(TActionRegistry const* ar);
  void _ActMoveCursorRightBigStep(TActionRegistry const* ar);
  void _ActMoveCursorLeftOnePoint(TActionRegistry const* ar);
  void _ActMoveCursorLeftBigStep2(TActionRegistry const* ar);
  void _ActMoveCursorLeftOnePointSel(TActionRegistry const* ar);
  void _ActMoveCursorRightOnePoint(TActionRegistry const* ar);
  void _ActMoveCursorRightBigStep2(TActionRegistry const* ar);
  void _ActMoveCursorRightOnePointSel(TActionRegistry const* ar);
  void _ActMoveCursorLeftBigStepSel(TActionRegistry const* ar);
  void _ActMoveCursorRightBigStepSel(TActionRegistry const* ar);
  void _ActMoveCursorToStartSel(TActionRegistry const* ar);
  void _ActMoveCursorToEndSel(TActionRegistry const* ar);
  void _ActMoveCursorToPrevMarker(TActionRegistry const* ar);
  void _ActMoveCursorToNextMarker(TActionRegistry const* ar);
  void _ActMoveCursorToPrevRegionEdge(TActionRegistry const* ar);
  void _ActMoveCursorToNextRegionEdge(TActionRegistry const* ar);
  void _ActSaveSelection(TActionRegistry const* ar);
  void _ActUploadToSoundCloud(TActionRegistry const* ar);
  void _ActSaveLeftChannel(TActionRegistry const* ar);
  void _ActSaveRightChannel(TActionRegistry const* ar);
  void _ActUndo(TActionRegistry const* ar);
  void _ActUndo2(TActionRegistry const* ar);
  void _ActRedo(TActionRegistry const* ar);
  void _ActRedo2(TActionRegistry const* ar);
  void _ActPurgeUndo(TActionRegistry const* ar);
  void _ActPasteOverwrite(TActionRegistry const* ar);
  void _ActPasteAppend(TActionRegistry const* ar);
  void _ActPastePrepend(TActionRegistry const* ar);
  void _ActPasteMultipleCopies(TActionRegistry const* ar);
  void _ActPasteMix(TActionRegistry const* ar);
  void _ActInsertWaveAtStart(TActionRegistry const* ar);
  void _ActInsertWaveAtEnd(TActionRegistry const* ar);
  void _ActInsertWaveAtCursor(TActionRegistry const* ar);
  void _ActTrimWave(TActionRegistry const* ar);
  void _ActRemoveWaveRange(TActionRegistry const* ar);
  void _ActFastMute(TActionRegistry const* ar);
  void _ActSilence(TActionRegistry const* ar);
  void _ActSwapChannels(TActionRegistry const* ar);
  void _ActWaveNudgeLeft(TActionRegistry const* ar);
  void _ActWaveNudgeRight(TActionRegistry const* ar);
  void _ActSelectAllWave(TActionRegistry const* ar);
  void _ActToggleWaveSelection(TActionRegistry const* ar);
  void _ActSelectWaveFromCursorTillStart(TActionRegistry const* ar);
  void _ActSelectWaveFromCursorTillEnd(TActionRegistry const* ar);
  void _ActSelectWaveFromCursorTillPrevEdge(TActionRegistry const* ar);
  void _ActSelectWaveFromCursorTillNextEdge(TActionRegistry const* ar);
  void _ActSelectWaveExtendTillStart(TActionRegistry const* ar);
  void _ActSelectWaveExtendTillEnd(TActionRegistry const* ar);
  void _ActSelectWaveExtendTillPrevEdge(TActionRegistry const* ar);
  void _ActSelectWaveExtendTillNextEdge(TActionRegistry const* ar);
  void _ActSelectWaveExtendTillCursor(TActionRegistry const* ar);
  void _ActDoubleWaveSelection(TActionRegistry const* ar);
  void _ActHalveWaveSelection(TActionRegistry const* ar);
  void _ActSelectAllWaveChannels(TActionRegistry const* ar);
  void _ActSelectLeftChannelOnly(TActionRegistry const* ar);
  void _ActSelectRightChannelOnly(TActionRegistry const* ar);
  void _ActSelectWaveLoopRegion(TActionRegistry const* ar);
  void _ActSelectWaveMuteRegion(TActionRegistry const* ar);
  void _ActSelectWaveGenericRegion(TActionRegistry const* ar);
  void _ActSelectionStartAtPlayback(TActionRegistry const* ar);
  void _ActSelectionEndAtPlayback(TActionRegistry const* ar);
  void _ActInsertGenericMarker(TActionRegistry const* ar);
  void _ActInsertGenericMarkerEx(TActionRegistry const* ar);
  void _ActInsertRegionStartMarker(TActionRegistry const* ar);
  void _ActInsertRegionEndMarker(TActionRegistry const* ar);
  void _ActCreateGenericRegionFromSelection(TActionRegistry const* ar);
  void _ActDeleteSelectedMarkers(TActionRegistry const* ar);
  void _ActSelectedAllMarkers(TActionRegistry const* ar);
  void _ActSelectMarkersInTimeRange(TActionRegistry const* ar);
  void _ActInvertMarkerSelection(TActionRegistry const* ar);
  void _ActDeselectMarkers(TActionRegistry const* ar);
  void _ActMarkerNaming(TActionRegistry const* ar);
  void _ActFilterGenericMarker(TActionRegistry const* ar);
  void _ActFilterRegionMarkers(TActionRegistry const* ar);
  void _ActCutWave(TActionRegistry const* ar);
  void _ActCopyWave(TActionRegistry const* ar);
  void _ActPasteWave(TActionRegistry const* ar);
  void _ActWaveToolTimeSelection(TActionRegistry const* ar);
  void _ActWaveToolSpectrumSelection(TActionRegistry const* ar);
  void _ActWaveToolPlay(TActionRegistry const* ar);
  void _ActWaveToolZoom(TActionRegistry const* ar);
  void _ActWaveToolPen(TActionRegistry const* ar);
  void _ActWaveLeftChannelCopy(TActionRegistry const* ar);
  void _ActWaveRightChannelCopy(TActionRegistry const* ar);
  void _ActWaveEmptyCopy(TActionRegistry const* ar);
  void _ActWaveCopyAsIs(TActionRegistry const* ar);
  void _ActWaveCopyToStereo(TActionRegistry const* ar);
  void _ActWaveCopyToMono(TActionRegistry const* ar);
  void _ActWaveCopyToMonoAlt(TActionRegistry const* ar);
  void _ActCreateAudioMontageFromWave(TActionRegistry const* ar);
  void _ActCreatePodcastFromWave(TActionRegistry const* ar);
  void _ActWaveLevelEnvelope(TActionRegistry const* ar);
  void _ActGain(TActionRegistry const* ar);
  void _ActNormalizer(TActionRegistry const* ar);
  void _ActRebuildPeakDisplay(TActionRegistry const* ar);
  void _ActZoomForOverview(TActionRegistry const* ar);
  void _ZoomOutSelectionOrAll(TActionRegistry const* ar);
  void _ActZoom1_1(TActionRegistry const* ar);
  void _ActZoomMicroscope(TActionRegistry const* ar);
  void _ActZoomSelection(TActionRegistry const* ar);
  void _ActZoomCustom(TActionRegistry const* ar);
  void _ActZoomOptimizeVertical(TActionRegistry const* ar);
  void _ActZoomResetVertical(TActionRegistry const* ar);
  void _ActZoomInVertical(TActionRegistry const* ar);
  void _ActZoomOutVertical(TActionRegistry const* ar);
  void _ActZoom_20MS(TActionRegistry const* ar);
  void _ActZoom_100MS(TActionRegistry const* ar);
  void _ActZoom_500MS(TActionRegistry const* ar);
  void _ActZoom_2SEC(TActionRegistry const* ar);
  void _ActZoom_10SEC(TActionRegistry const* ar);
  void _ActZoom_30SEC(TActionRegistry const* ar);
  void _ActZoom_1MIN(TActionRegistry const* ar);
  void _ActZoom_4MIN(TActionRegistry const* ar);
  void _ActZoom_20MIN(TActionRegistry const* ar);
  void _ActZoom_6dB(TActionRegistry const* ar);
  void _ActZoom_12dB(TActionRegistry const* ar);
  void _ActZoom_24dB(TActionRegistry const* ar);
  void _ActZoom_48dB(TActionRegistry const* ar);
  void _ActZoom_96dB(TActionRegistry const* ar);
  void _ActScrollToStart(TActionRegistry const* ar);
  void _ActScrollToEnd(TActionRegistry const* ar);
  void _ActScrollToSelectionStart(TActionRegistry const* ar);
  void _ActScrollToSelectionEnd(TActionRegistry const* ar);
  void _ActScrollToCursor(TActionRegistry const* ar);
  void _ActMoveCursorCustom(TActionRegistry const* ar);
  void _ActSnapCursor(TActionRegistry const* ar);
  void _ActEasyFade(TActionRegistry const* ar);
  void _ActFadeIn(TActionRegistry const* ar);
  void _ActFadeInLinear(TActionRegistry const* ar);
  void _ActFadeInSinus(TActionRegistry const* ar);
  void _ActFadeInSquareRoot(TActionRegistry const* ar);
  void _ActFadeInSinusoid(TActionRegistry const* ar);
  void _ActFadeInLog(TActionRegistry const* ar);
  void _ActFadeInExp(TActionRegistry const* ar);
  void _ActFadeInExpPlus(TActionRegistry const* ar);
  void _ActFadeOut(TActionRegistry const* ar);
  void _ActFadeOutLinear(TActionRegistry const* ar);
  void _ActFadeOutSinus(TActionRegistry const* ar);
  void _ActFadeOutSquareRoot(TActionRegistry const* ar);
  void _ActFadeOutSinusoid(TActionRegistry const* ar);
  void _ActFadeOutLog(TActionRegistry const* ar);
  void _ActFadeOutExp(TActionRegistry const* ar);
  void _ActFadeOutExpPlus(TActionRegistry const* ar);
  void _ActXFade(TActionRegistry const* ar);
  void _ActXFadeLinear(TActionRegistry const* ar);
  void _ActXFadeSinus(TActionRegistry const* ar);
  void _ActXFadeSquareRoot(TActionRegistry const* ar);
  void _ActInvertPhase(TActionRegistry const* ar);
  void _ActReverseWave(TActionRegistry const* ar);
  void _ActEliminateDcOffset(TActionRegistry const* ar);
  void _ActWaveformRestorer(TActionRegistry const* ar);
  void _ActTimeStretching(TActionRegistry const* ar);
  void _ActPitchCorrection(TActionRegistry const* ar);
  void _ActPitchQuantize(TActionRegistry const* ar);
  void _ActConvertSampleRate(TActionRegistry const* ar);
  void _ActTimeRulerTimeCode(TActionRegistry const* ar);
  void _ActTimeRulerClock(TActionRegistry const* ar);
  void _ActTimeRulerSamples(TActionRegistry const* ar);
  void _ActTimeRulerMeter(TActionRegistry const* ar);
  void _ActTimeRulerFileSize(TActionRegistry const* ar);
  void _ActTimeRulerFormat(TActionRegistry const* ar);
  void _ActTimeRulerSaveDef(TActionRegistry const* ar);
  void _ActTimeRulerOffset0(TActionRegistry const* ar);
  void _ActTimeRulerOffsetBwf(TActionRegistry const* ar);
  void _ActTimeRulerOffsetCursor(TActionRegistry const* ar);
  void _ActTimeRulerTimeCode2(TActionRegistry const* ar);
  void _ActTimeRulerClock2(TActionRegistry const* ar);
  void _ActTimeRulerSamples2(TActionRegistry const* ar);
  void _ActTimeRulerMeter2(TActionRegistry const* ar);
  void _ActTimeRulerFileSize2(TActionRegistry const* ar);
  void _ActTimeRulerFormat2(TActionRegistry const* ar);
  void _ActTimeRulerSaveDef2(TActionRegistry const* ar);
  void _ActLevelRulerDB(TActionRegistry const* ar);
  void _ActLevelRulerPercent(TActionRegistry const* ar);
  void _ActLevelRulerNorm(TActionRegistry const* ar);
  void _ActLevelRuler16bit(TActionRegistry const* ar);
  void _ActLevelRuler24bit(TActionRegistry const* ar);
  void _ActLevelRulerSaveDef(TActionRegistry const* ar);
  void _ActLevelRulerDB2(TActionRegistry const* ar);
  void _ActLevelRulerPercent2(TActionRegistry const* ar);
  void _ActLevelRulerNorm2(TActionRegistry const* ar);
  void _ActLevelRuler16bit2(TActionRegistry const* ar);
  void _ActLevelRuler24bit2(TActionRegistry const* ar);
  void _ActLevelRulerSaveDef2(TActionRegistry const* ar);
  void _ActPlayThoughMasterSection(TActionRegistry const* ar);
  void _ActSpectrum3D(TActionRegistry const* ar);
  void _ActLoudnessDistribution(TActionRegistry const* ar);

public:
  // The selection context menu at the mouse, over the main workspace's actions.
  void ShowSelectionMenu();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  // The command slots' shared steps (views/PaneCommands*.cpp).
  void FadeCommand(TActionRegistry const* ar, bool fadeIn, int shape);
  void CrossfadeCommand(TActionRegistry const* ar, int shape);
  void PasteCommand(TActionRegistry const* ar, int mode);
  void TimePresetCommand(TActionRegistry const* ar, int milliseconds);
  void LevelPresetCommand(TActionRegistry const* ar, double decibels);
  bool IsFrameVisible(frame_t frame) const;
  void ApplyZoomStep(double factor);
  void BuildForm();
  frame_t LengthWithMargin() const;
  // Document, tool and ruler commands (views/PaneCommandsDocuments.cpp, PaneCommandsRulers.cpp).
  void InsertWaveCommand(TActionRegistry const* ar, int where);
  void ChannelCopyCommand(TActionRegistry const* ar, bool enabled, uint64_t channels, bool convert,
                          bool alternative);
  void RulerKindCommand(TActionRegistry const* ar, TWaveControl* pane, int kind);
  void RulerFormatCommand(TActionRegistry const* ar, TWaveControl* pane);
  void RulerSaveDefCommand(TActionRegistry const* ar, TWaveControl* pane);
  void RulerOriginCommand(TActionRegistry const* ar, int origin);
  void LevelUnitCommand(TActionRegistry const* ar, TWaveControl* pane, int unit);
  void LevelSaveDefCommand(TActionRegistry const* ar, TWaveControl* pane);
  void AnnounceTimeFormat();
  void RepaintScene();
  // Shared steps of the cursor, selection and marker commands (views/PaneCommandsCursor.cpp,
  // PaneCommandsSelection.cpp, PaneCommandsMarkers.cpp, PaneCommandsZoomSteps.cpp).
  frame_t CursorOrZero() const;
  bool HasLength() const;
  bool HasDocumentSelection() const;
  void StepCursor(int pixels);
  void GoToMarker(bool forwards, uint32_t types);
  void ExtendSelectionStep(bool left, bool big);
  // 0 the file start, 1 the file end, 2 the previous edge, 3 the next edge.
  void ExtendSelectionTill(int target);
  void SelectOnChannels(uint64_t channels, bool wholeWithoutSelection);
  void SelectRegionCommand(TActionRegistry const* ar, int kind);
  frame_t PlaybackOrCurrentPosition() const;
  void ZoomStepCommand(TActionRegistry const* ar, bool in);
  void InsertMarkerCommand(TActionRegistry const* ar, int type);
  void MarkerSelectionChanged();
  QWidget* ToolDialogParent();

  // A snapshot applies itself with the pane's recording flag held.
  friend struct TWaveControlSnapshot;

  TLevelRuler* m_levelRuler = nullptr;
  TWaveScene* m_scene = nullptr;
  TScrollBar* m_vertScrollBar = nullptr;
  QtThumbWheel* m_vertZoom = nullptr;
  QTabBar* m_sceneSwitches = nullptr;
  QToolButton* m_viewSettings = nullptr;
  QToolButton* m_sync = nullptr;
  TScrollBar* m_horzScrollBar = nullptr;
  QtThumbWheel* m_horzZoom = nullptr;

  TWave* m_document = nullptr;
  TLogMap m_horzZoomMap;
  TLogMap m_vertZoomMap;
  TWaveView* m_view = nullptr;
  QPointer<TWaveControl> m_linkedControl;
  TMouseWheelFilter m_wheelFilter{0};
  int32_t m_styleIndex = 0;
  bool m_applyingSnapshot = false;
  bool m_initialised = false;
  int32_t m_lastSceneWidth = -1;
  TOp_ApplyWaveControlSnapshot* m_pendingStep = nullptr;
  int32_t m_stepDepth = 0;
  int32_t m_isOverview = 0;
  int32_t m_zoomUpdateDepth = 0;
  int32_t m_scrollUpdateDepth = 0;
  int32_t m_wheelDepth = 0;
  TWaveControlSnapshot m_initialSnapshot;
  // The wheel event being handled: the mouse in surface coordinates and the modifiers.
  QPoint m_wheelPoint;
  Qt::KeyboardModifiers m_wheelModifiers;
};

// A scoped navigation step of the pane (none with skip).
class TWaveControlUpdateLock
{
public:
  TWaveControlUpdateLock(TWaveControl& pane, bool forceNew = false, bool immediate = true, bool skip = false)
      : m_pane(skip ? nullptr : &pane)
  {
    if (m_pane)
      m_pane->BeginNavigationStep(forceNew, immediate);
  }
  ~TWaveControlUpdateLock()
  {
    if (m_pane)
      m_pane->EndNavigationStep();
  }
  TWaveControlUpdateLock(TWaveControlUpdateLock const&) = delete;
  TWaveControlUpdateLock& operator=(TWaveControlUpdateLock const&) = delete;

private:
  QPointer<TWaveControl> m_pane;
};
