// TTransportBar: the transport control of the main window: go to start and end, rewind and forward
// (free move or between navigation anchors), play, play range, stop, record, loop and loop count, and
// the choice of what the playback range is. It shows and edits the transport configuration of the
// focused document's type and computes the playback range from the selection, the marked region the
// user clicked or the cursor's region. Main thread only.
#pragma once

#include "core/runtime/TEventSubscriber.h"
#include "core/runtime/TOperation.h"
#include "platform/ambrel/TDisplayNotifier.h"
#include "source/documents/TTimeRulerFormat.h"
#include "source/documents/base/FrameTypes.h"
#include "source/transport/TransportPlaySettings.h"
#include "source/transport/ui/Ui_TransportBar.h"

#include <QFrame>
#include <QPointer>

#include <functional>
#include <memory>
#include <utility>

class QAction;
class QActionGroup;
class QHelpEvent;
class QMouseEvent;
class QTimerEvent;
class TActionRegistry;
class TAudioEditingTracker;
class TAudioObject;
class TClip;
class TDocument;
class TMenu;
struct TPlayRegion;

class TTransportBar : public QFrame, public TEventSubscriber, public IDisplaySubscriber
{
  Q_OBJECT

public:
  // Navigation anchor kinds ("nan") in menu order, and the loop counts ("nlo") of the loop menu.
  static constexpr int kAnchorKinds[] = {0, 12, 16, 32, 64, 96, 128, 256, 384};
  static constexpr int kLoopModes[] = {0, 2, 3, 4, 5};
  // Play-range kinds ("ran").
  enum : int
  {
    ERangeNone = 0,
    ERangeTimeSelection = 2,
    ERangeMarkedRegion = 4,
    ERangeClip = 8
  };

  explicit TTransportBar(QWidget* parent = nullptr);
  ~TTransportBar() override;

  // Creates the widget set and the menus, wires the buttons and lays the bar out; mainWindow (may be
  // null) receives the commands and tells the bar about the focused document.
  void BuildUi(QWidget* mainWindow);
  // The play-range button's menu of the window's range actions, once they are registered.
  void BuildRangeMenu();
  void Refresh();
  // 2 montage, 1 audio file, anything else neither.
  void SetDocumentType(int type);
  int GetDocumentType() const { return m_documentType; }
  void SetPlayRangeKind(int kind, bool checked);
  void SetLoopMode(int count);
  void SetBackgroundMode(int mode);
  void ResetPlayRangeIcon();

  // What the views report: the document whose selection was shifted, the marker (its unique id)
  // clicked or moved, a moved or edited clip's document, a clip whose crossfade was resized (which 1:
  // the first clip, else the second). Each forgets the last playback range.
  void SetClickedDocument(TDocument* document);
  void SetClickedMarker(TDocument* document, int32_t markerId, frame_t position);
  // The document a gesture works in: kept, its clicked marker forgotten.
  void SetCurrentDocument(TDocument* document);
  void SetMovedClip(TDocument* document);
  void SetEditedClipDocument(TDocument* document);
  void SetClickedClip(TClip* clip, int which);
  // Only kind 1 is answered, with ComputePlayRegion.
  bool GetPlaybackRegion(int kind, TAudioObject* document, TPlayRegion& region);
  // The playback range as an explicit region (end exclusive, looped when "loo" is on); false when no
  // range can be built. A success is remembered as the last playback range.
  bool ComputePlayRegion(TAudioObject* document, TPlayRegion& region);
  // Start and end, both inclusive; end before start when there is none.
  std::pair<frame_t, frame_t> GetPlaybackRange(TAudioObject* document) const;
  // Moves the edit cursor to the next or previous navigation anchor from the position; false when
  // there is none.
  bool MoveToNextAnchor(frame_t position);
  bool MoveToPreviousAnchor(frame_t position);
  // The loop button's command: toggles "loo" and hands the new play mode to a running playback.
  void ToggleLoop();
  // A held rewind or forward button repeats its step this often.
  static constexpr int kRepeatIntervalMs = 200;
  // The clock the repetition reads (null: the system's); a test's clock makes it step on demand.
  void SetRepeatClock(TOperationClock const* clock) { m_repeatClock = clock; }
  // Takes the steps that are due by the clock while the button is held.
  void RepeatDueSteps();
  // The time label's menu of time units ("tu"), each entry checked when it is the unit; the chosen
  // entry's unit is stored (null changes nothing).
  TMenu* CreateTimeFormatMenu();
  void ChooseTimeFormat(QAction* chosen);

  // Display ticks redraw the time.
  void DisplayNotification(int code) override;
  void DisplayNotifierGone() override { m_notifier = nullptr; }

  TTransportConfig& GetCurrentConfig() { return *m_current; }

  // The claim of an editing gesture and the transport's play state (2, 3 and 4: playback started for
  // the transport or a claim).
  TAudioEditingTracker* GetCurrentClaim() const { return m_claim; }
  void SetCurrentClaim(TAudioEditingTracker* claim) { m_claim = claim; }
  int GetPlayState() const { return m_playState; }
  void SetPlayState(int state) { m_playState = state; }

public slots:
  void _BroadcastPlaybackHints() {}
  void _PlayRange(bool clicked);
  void _PlayRange();
  void _PrevAnchor();
  void _NextAnchor();
  void _MenuForUi0();
  void _GotoStart();
  void _GotoEnd();
  void _StartRewind();
  void _StartForward();
  void _AfterRewindOrForward();
  void _Record();
  void _Play();
  void _Stop();
  void _LoopModeSelected(bool checked);
  void _WrapAnchorsSelected();
  void _NavFree();
  void _NavTimeSel();
  void _NavMarkers();
  void _NavRegionStart();
  void _NavRegionEnd();
  void _NavRegionStartEnd();
  void _NavClipStart();
  void _NavClipEnd();
  void _NavClipStartEnd();
  void _PlayLoopForever();
  void _PlayTwice();
  void _Play3Times();
  void _Play4Times();
  void _Play5Times();
  void _ShowTransportExtension(bool show);
  // Old first, as the edit area's signal sends them.
  void _OnNewFocusedDocument(TDocument* oldDocument, TDocument* document);
  void _UpdateTime();
  void _PlayStopEvent(bool rearrangeContext);
  QString _ToolTipRequest(QWidget* widget, QHelpEvent* event);

protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

private:
  void StartFastMove(bool forward);
  void FastMoveStep();
  void TriggerWorkspaceAction(char const* name);
  void AfterLoopChange();
  void RefreshPlayButton();
  void ForgetRange() { m_lastRangeStart = 0, m_lastRangeEnd = -1; }
  std::pair<frame_t, frame_t> MarkedRegion(TAudioObject* document) const;
  void Move(TAudioObject* document, frame_t position);
  void BuildAnchorMenu();
  void BuildLoopMenu();
  void SetAnchorKind(int kind);
  void RefreshRangeActions();
  void ApplyBackgroundMode();
  void PrepareAnchorMenu();

  TTransportConfig* m_current = nullptr;
  TTransportConfig m_ownConfig;
  // The configuration of documents that are neither audio files nor montages.
  TTransportConfig m_otherConfig;
  QAction* m_cycleAction = nullptr;
  QAction* m_loopActions[5] = {};
  QAction* m_anchorActions[9] = {};
  QActionGroup* m_anchorGroup = nullptr;
  QActionGroup* m_loopGroup = nullptr;
  TMenu* m_anchorMenu = nullptr;
  TMenu* m_loopMenu = nullptr;
  Ui_TransportBar m_ui;
  bool m_built = false;
  QPointer<TDocument> m_clickedDocument;
  int32_t m_clickedMarkerId = -1;
  frame_t m_lastRangeStart = 0;
  frame_t m_lastRangeEnd = -1;
  int m_fastMoveTimer = 0;
  TOperationClock const* m_repeatClock = nullptr;
  int64_t m_nextRepeatMs = 0;
  QPointer<TDisplayNotifier> m_notifier;
  bool m_fastForward = false;
  bool m_ignoreClickedItem = true;
  int m_playState = 0;
  TAudioEditingTracker* m_claim = nullptr;
  bool m_refreshing = false;
  int m_backgroundMode = 0;
  int m_documentType = 0;
  QPointer<QWidget> m_mainWindow;
  // What the time label shows while no playback runs: the document and position it was formatted
  // from, with its rate and unit; not valid: formatted again at the next notification.
  struct TShownTime
  {
    bool valid = false;
    TAudioObject const* document = nullptr;
    frame_t position = 0;
    int sampleRate = 0;
    int unit = 0;
    // The view's ruler format gives the time's origin, frame rate and tempo.
    bool hasFormat = false;
    TTimeRulerFormat format;
    bool operator==(TShownTime const& other) const
    {
      return valid == other.valid && document == other.document && position == other.position &&
             sampleRate == other.sampleRate && unit == other.unit && hasFormat == other.hasFormat &&
             (!hasFormat || format == other.format);
    }
  };
  TShownTime ShownTimeNow() const;
  TShownTime m_shownTime;
};

// The transport actions of the main window, in their order.
extern char const* const kTransportActionNames[50]; // null-terminated
void CreateTransportActions(TActionRegistry& registry);

// The transport bar of a main window (its child), or null.
TTransportBar* FindTransportBar(QWidget* mainWindow);
