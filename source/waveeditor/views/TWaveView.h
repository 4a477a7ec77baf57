// TWaveView: the editor window of an audio file document: an overview pane above the main pane in a
// vertical splitter, and a status bar with the mouse position, edit cursor, selection length, zoom,
// audio properties and the Master Section bypass button. It links the panes when asked, chooses
// their styles, relays the document's view messages to them, and writes and reads its state as a
// TWaveViewMemento. What the document asks of its editor (IAudioEditorPane) the main pane answers.
// Main thread only.
#pragma once

#include "source/documents/AudioEditorPane.h"
#include "source/documents/TPlaybackRequest.h"
#include "source/montage/views/TAudioObjectWidget.h"
#include "source/waveeditor/WaveStyleSignals.h"

#include <QList>
#include <memory>

class QLabel;
class QStatusBar;
class QToolButton;
class TActionRegistry;
class TDocViewMimeData;
class TDocument;
class TFilePlacement;
struct TPlaybackHints;
class TSplitter;
class TStatusBarLabel;
class TWave;
class TWaveControl;
class TWaveScene;
class TWaveViewMemento;

class TWaveView : public TAudioObjectWidget, public IAudioEditorPane
{
  Q_OBJECT

public:
  // The memento may be null: then the document's pending window memento, when it holds one.
  explicit TWaveView(TWave* document, QWidget* parent = nullptr, TWaveViewMemento const* memento = nullptr);
  ~TWaveView() override;

  TWave* GetWave() const { return m_document; }
  TWaveControl* GetMainControl() const { return m_mainWaveControl; }
  TWaveControl* GetOverviewControl() const { return m_topWaveControl; }
  TWaveScene* GetMainScene() const;
  // Null while the overview pane is collapsed away.
  TWaveScene* GetOverviewScene() const;
  QStatusBar* GetStatusBar() const { return m_statusBar; }
  QToolButton* GetMasterSectionButton() const override { return m_masterSectionButton; }

  void SetSyncViews(bool on, TWaveControl* pane);
  bool GetSyncViews() const { return m_syncViews; }
  void SetTool(int tool);
  void SetGestureTool(int tool);
  int GetTool() const { return m_gestureTool != -1 ? m_gestureTool : m_tool; }
  int GetPaneTool(bool mainPane) const;

  // The range (null: the whole document) and channels of the document as a new document, the main
  // workspace as parent, options 10; see the free function.
  TDocument* CopyRangeToNewDocument(TFrameRange const* range, uint64_t channels, bool allowMerge,
                                    bool mergeFlag, TFilePlacement const& placement);

  // The play range of the transport, shown by the main surface's ruler.
  void SetTransportRange(TPlaybackHints const& range, int partMask);
  // The mask's parts of the format (1 the origin, 2 the unit and time formats, 4 the metrics and
  // frame size) go to the main surface's ruler.
  void SetTimeRulerFormat(TTimeRulerFormat const& format, int partsMask) override;
  // Runs the time format dialog on the pane's ruler format; after OK the ruler is drawn again and,
  // for the main pane, the new format is announced. True when accepted.
  bool EditTimeRulerFormat(QWidget* parent, TWaveControl* pane, frame_t cursor, int page);

  // The drag data of the window: its document of kind "Wave", the window and its placement.
  TDocViewMimeData* CreateDragData();

  // Refreshes one named action of the main workspace.
  static void UpdateAction(QByteArray const& name);

  std::unique_ptr<TWaveViewMemento> GetMemento() const;
  void ApplyMemento(TWaveViewMemento const& memento);
  void EnableEdit(bool enable, int editingType);
  void DeferRedraw(bool defer);
  bool OnViewMessage(int message, int64_t a, int64_t b);
  void RedrawContent(bool showCursor) override;
  // The main pane's cursor steps.
  void MoveCursorBySteps(int direction, int unit, double amount) override;

  // IAudioEditorPane, answered by the main pane.
  void EnsureFrameVisible(frame_t frame, int mode) override;
  void ScrollToFrame(frame_t frame, bool forced) override;
  frame_t PixelsToFrames(int pixels) const override;
  bool IsViewVisible() const override;
  // The speaker while the document plays, else "orvane 16" for the document the sequencer handed
  // over, else the framework's icon.
  QIcon TabIcon() const override;
  frame_t TakePendingScrollFrame() override;
  void MoveCursorRemotely(int direction, int mode, double magnitude) override;
  TTimeRulerFormat GetTimeRulerFormat() const override;
  QString FormatPosition(frame_t frame) const override;
  QByteArray GetViewMemento() const override;
  bool GetControlSnapshot(TWaveControlSnapshot& snapshot) const override;
  void ApplyControlSnapshot(TWaveControlSnapshot const& snapshot) override;
  IMarkerPositionSnap const* GetMarkerPositionSnap() const override;

signals:
  void SignalNewTimeFormat(int timeFormat);

public slots:
  void _UpdatedMainControlXZoom();
  void _SelectStyle();
  void _UpdatedWaveStyle(EChange change);
  void _ChangedMouseFramePosition(TWaveScene* scene, frame_t frame, int y);
  void _UpdatedCursorPosition();
  void _UpdatedSelectionRange();
  void _UpdatedAudioProperties();
  void _UpdatedSceneZoomingX();
  void _UpdatedMusicKey();
  void _UseMasterSection();
  void _OperationDone(QString const& mess, int recommendedReadTimeAsMs, int nElapsedSeconds);
  void _UserResizedSplitter();
  // Drags the window as its document (copy or move, copy by default).
  void _DragStart();
  // Plays the document with the range options and answers the key of what plays; with the play
  // actions' query hint it only answers that key. Empty when there is nothing to play.
  QString _Play(QString hint, EPlayRangeOptions options);
  // "ActEditWaveProperties": the document's rate and resolution through the properties dialog.
  void _ActEditWaveProperties(TActionRegistry const* ar);

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  void SetupStatusBar();
  void SetupMasterSectionButton();
  void GroupStatusBarButtons();

  TSplitter* m_waveControls = nullptr;
  TWaveControl* m_topWaveControl = nullptr;
  TWaveControl* m_mainWaveControl = nullptr;
  QStatusBar* m_statusBar = nullptr;

  TWave* m_document = nullptr;
  bool m_syncViews = false;
  QLabel* m_mousePositionLabel = nullptr;
  TStatusBarLabel* m_cursorLabel = nullptr;
  TStatusBarLabel* m_selectionLabel = nullptr;
  TStatusBarLabel* m_zoomLabel = nullptr;
  TStatusBarLabel* m_propertiesLabel = nullptr;
  QToolButton* m_masterSectionButton = nullptr;
  int32_t m_tool = 0;
  int32_t m_gestureTool = -1;
  QList<int> m_splitterSizes;
  frame_t m_pendingScrollFrame = -1;
};

// Refreshes the three tool actions of the main workspace ("ActWaveToolTimeSelection", "ActWaveToolPlay",
// "ActWaveToolZoom"), unless the application is quitting.
void UpdateWaveToolActions();
