// TTransportBar: the transport control of the main window: go to start and end, rewind and forward,
// previous and next navigation anchor, play, play range, stop, record, loop and loop count, and the
// choice of what the playback range is. It shows and edits the transport configuration of the focused
// document's type. The commands themselves belong to the main window: each button calls the window's
// slot of the same name when it has one. Main thread only.
#pragma once

#include "core/runtime/TEventSubscriber.h"
#include "source/documents/base/FrameTypes.h"
#include "source/transport/TransportPlaySettings.h"
#include "source/transport/ui/Ui_TransportBar.h"

#include <QFrame>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QActionGroup;
class QHelpEvent;
class TAudioEditingTracker;
class TAudioObject;
class TDocument;
class TMenu;
struct TPlayRegion;

class TTransportBar : public QFrame, public TEventSubscriber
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
  void Refresh();
  // 2 montage, 1 audio file, anything else neither.
  void SetDocumentType(int type);
  int GetDocumentType() const { return m_documentType; }
  void SetPlayRangeKind(int kind, bool checked);
  void SetLoopMode(int count);
  void SetBackgroundMode(int mode);
  int GetBackgroundMode() const { return m_backgroundMode; }
  void ResetPlayRangeIcon();

  // The last marker clicked or moved in a view (its type and position), for the playback range.
  void SetClickedMarker(TDocument* document, int markerType, frame_t position);
  // Only kind 1 is answered: the bar's playback range for the document as an explicit region; false
  // when the range is empty.
  bool GetPlaybackRegion(int kind, TAudioObject* document, TPlayRegion& region);

  TTransportConfig& GetCurrentConfig() { return *m_current; }
  Ui_TransportBar& GetUi() { return m_ui; }
  TMenu* GetAnchorMenu() const { return m_anchorMenu; }
  TMenu* GetLoopMenu() const { return m_loopMenu; }
  QAction* GetAnchorAction(int kind) const;
  QAction* GetLoopModeAction(int count) const;
  QAction* GetCycleAction() const { return m_cycleAction; }

  // The claim of an editing gesture and the transport's play state (2, 3 and 4: playback started for
  // the transport or a claim).
  TAudioEditingTracker* GetCurrentClaim() const { return m_claim; }
  void SetCurrentClaim(TAudioEditingTracker* claim) { m_claim = claim; }
  int GetPlayState() const { return m_playState; }
  void SetPlayState(int state) { m_playState = state; }

  // Whether an audio montage is active, asked when the anchor menu opens; the montage signaler by
  // default.
  void SetActiveMontageQuery(std::function<bool()> query) { m_hasActiveMontage = std::move(query); }

public slots:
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
  void _NavPlaybackMarkers();
  void _NavClipStart();
  void _NavClipEnd();
  void _NavClipStartEnd();
  void _PlayLoopForever();
  void _PlayTwice();
  void _Play3Times();
  void _Play4Times();
  void _Play5Times();
  void _ClickedTimeRangeClicked(bool checked);
  void _ClickedMarkedRegion(bool checked);
  void _ClickedClipRange(bool checked);
  void _ShowTransportExtension(bool show);
  void _OnNewFocusedDocument(TDocument* document, TDocument* previous);
  void _UpdateTime();
  void _PlayStopEvent(bool hiddenPass);
  QString _ToolTipRequest(QWidget* widget, QHelpEvent* event);

protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void BuildAnchorMenu();
  void BuildLoopMenu();
  void SetAnchorKind(int kind);
  void RefreshRangeActions();
  void ApplyBackgroundMode();
  void PrepareAnchorMenu();
  // Calls the main window's slot of that name, when it offers one.
  void Forward(char const* slot);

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
  int m_clickedMarkerType = -1;
  frame_t m_clickedPosition = -1;
  frame_t m_rangeStart = -1;
  frame_t m_rangeEnd = -1;
  int m_playState = 0;
  TAudioEditingTracker* m_claim = nullptr;
  bool m_refreshing = false;
  int m_backgroundMode = 0;
  int m_documentType = 0;
  QPointer<QWidget> m_mainWindow;
  std::function<bool()> m_hasActiveMontage;
};

// The transport bar of a main window (its child), or null.
TTransportBar* FindTransportBar(QWidget* mainWindow);
