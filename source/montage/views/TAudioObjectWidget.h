// TAudioObjectWidget: the base of the windows that show an audio document (audio file views and
// montage views), on the framework's TView. It knows whether it counts as the active view and looks
// so, and the blink of its edit cursor: a countdown above 0 draws the cursor. It is also a publisher
// ("WaveObjectView"), a subscriber and the history of the view's own view-state steps (at most 1000,
// none older than 600 s; never edits of the document). Main thread only.
#pragma once

#include "core/runtime/TChiefOperator.h"
#include "core/runtime/TEventPublisher.h"
#include "core/runtime/TEventSubscriber.h"
#include "core/runtime/TTimeMetrics.h"
#include "core/text/TimeFormatting.h"

#include "platform/ambrel/TStatusBarProgressControl.h"
#include "platform/ambrel/TView.h"

#include <QByteArray>
#include <QIcon>

#include <initializer_list>

class QLabel;
class QStatusBar;
class QToolButton;

class TActionRegistry;
class TAudioObject;
class TStatusBarLabel;
struct TTimeRulerFormat;

class TAudioObjectWidget : public TView,
                           public TEventPublisher,
                           public TEventSubscriber,
                           public TChiefOperator
{
  Q_OBJECT

public:
  explicit TAudioObjectWidget(TAudioObject* document, QWidget* parent = nullptr);
  ~TAudioObjectWidget() override;

  TAudioObject* GetAudioObject() const;

  // Counts the view as the active one (true) or not, and repaints it when that changed.
  void SetActiveView(bool active);

  // Moves the edit cursor one step in the direction (1 forwards, 2 backwards) at the speed mode and
  // factor: MoveCursorBySteps with the speed mode as the unit.
  void MoveCursorContinuously(int direction, int speedMode, double factor);
  // Moves the edit cursor by amount steps backwards (direction 2) or forwards: pixels (unit 0), big
  // steps (unit 1) or ten big steps (unit 2). A view without an edit cursor moves nothing.
  virtual void MoveCursorBySteps(int direction, int unit, double amount);

  // The cursor shows now and until the second following blink tick (true), or is hidden (false);
  // then RedrawContent.
  void ScheduleRedraw(bool showCursor);
  bool IsCursorVisible() const { return m_blinkCountdown > 0; }
  int GetBlinkCountdown() const { return m_blinkCountdown; }
  // True while RedrawContent runs for a blink tick, when only the cursor changed.
  bool IsBlinkRedraw() const { return m_blinkRedraw; }
  // The application's periodic tick: the active view alternates its cursor; a view that lost
  // activity hides it once.
  void OnBlinkTick(bool active);
  // Repaints the content (the panes) unless a covering view hides it; nothing here.
  virtual void RedrawContent(bool showCursor);
  // The view's Master Section bypass button; none here.
  virtual QToolButton* GetMasterSectionButton() const { return nullptr; }
  // The button is enabled while playback passes the Master Section; it shows the plain icon when the
  // document uses it too, and otherwise blinks red with the phase (false: red).
  void UpdateMasterSectionButton(bool phase);

  // The speaker while the document plays, else the framework's icon.
  QIcon TabIcon() const override;
  // Copies the parts of the format the mask names into the view's time ruler; nothing here.
  virtual void SetTimeRulerFormat(TTimeRulerFormat const& format, int partsMask);
  // The progress display of the view's long operations, bound to its status bar by the derived view.
  TStatusBarProgressControl& GetProgressControl() { return m_progressControl; }
  void OnProgress(TDurationPredictor const& predictor, EProgress status)
  {
    m_progressControl.OnProgress(predictor, status);
  }
  // Puts the tab icon on the tab when it changed since the last call.
  void RefreshTabIcon();

protected:
  // The status bar's label of the edit cursor, with its picture and help; its clicks are the view's.
  TStatusBarLabel* NewCursorLabel(QWidget* statusBar);
  // The status bar's zoom label, its help naming what the left and the right click do.
  TStatusBarLabel* NewZoomLabel(QWidget* statusBar, QString const& leftClick, QString const& rightClick);
  // The status bar's right end: the mouse-position label, then the labels in one group and the
  // button (the Master Section bypass) in another.
  static void AddStatusBarGroups(QStatusBar* statusBar, QLabel* mousePosition,
                                 std::initializer_list<QWidget*> labels, QToolButton* button);

signals:
  // The view's time format or time metrics changed (its cursor and range displays follow).
  void SignalNewTimeFormat(ETimeFormat format, TTimeMetrics const& metrics);

public slots:
  // Play and stop in one command, always enabled: stops whatever plays, else plays this document.
  void _ActPlayToggle(const TActionRegistry* registry);

private:
  bool m_active = false;
  int m_blinkCountdown = 0;
  bool m_blinkRedraw = false;
  QByteArray m_masterSectionIconName;
  qint64 m_tabIconKey = QIcon().cacheKey();
  TStatusBarProgressControl m_progressControl;
};

// The tab icon of a playing document, built once per theme.
QIcon GetTabSpeakerIcon();
// The main window of the active audio document, else of the last active one; null without either.
TAudioObjectWidget* GetActiveOrLastAudioObjectWidget();

// The What's This of a command, for the texts of the controls that run it (the main window's, else
// the seed's).
QString CommandWhatsThis(char const* name);
// Runs a command slot of the target by name as its action would; false when the target has none.
bool RunCommandSlot(QObject* target, char const* slot);
