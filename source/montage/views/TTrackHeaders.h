// TTrackHeaders: the column left of the montage track area with one header per shown track row:
// fold, mute and solo buttons, the track-number button with the track menu, the two gain faders and
// the level meter of audio tracks, the kind of other tracks. The meters read the playing stream's
// peak records under the montage lock on the display tick, never the audio thread's buffers. Main
// thread only.
#pragma once

#include "core/runtime/TEventSubscriber.h"
#include "core/runtime/TEventSubscription.h"
#include "platform/ambrel/TDisplayNotifier.h"
#include "source/montage/views/TObjectWindow.h"

#include <QPointer>

#include <memory>
#include <vector>

class TMontage;
class TMontageView;
class TTrackLayout;
class TButtonObject;

class TTrackHeaders : public TObjectWindow, public TEventSubscriber, public IDisplaySubscriber
{
  Q_OBJECT

public:
  explicit TTrackHeaders(QWidget* parent = nullptr);
  ~TTrackHeaders() override;

  // Binds the headers to their window (may be null), the window's shared layout and the montage and
  // subscribes to the montage; once.
  void Attach(TMontageView* view, TTrackLayout* layout, TMontage* montage);
  TMontageView* GetView() const { return m_view; }
  TTrackLayout* GetLayout() const { return m_layout; }

  // The width of the column in a new window.
  static int GetDefaultWidth();

  // The objects of every shown row, anew.
  void RebuildObjects();
  // Focuses the track and opens the track menu at the mouse.
  void ShowTrackMenu(int track);
  // The mute (kind 1) or solo (2) button shows the track's state.
  void UpdateButton(int track, int kind);
  // The meter level of a track (0 .. 1).
  float GetMeterLevel(int track) const;

  void OnNotification(int event, long value, double number, void* data, TEventPublisher* publisher,
                      int extra) override;
  void DisplayNotification(int code) override;
  void DisplayNotifierGone() override;

protected:
  void PaintObjects(QPainter& painter, QRect const& update) override;
  void PressOutsideObjects(QPoint const& point, bool leftButton) override;
  void WheelObject(TGuiObject& object, int steps, Qt::KeyboardModifiers modifiers) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  // The header rectangle of a layout row, in this widget's coordinates.
  QRect HeaderRect(int row) const;
  void ReadMeterLevels();
  void Unsubscribe();

  TMontageView* m_view = nullptr;
  TTrackLayout* m_layout = nullptr;
  TMontage* m_montage = nullptr;
  QPointer<QObject> m_montageGuard;
  std::unique_ptr<TSubscriptionGroup> m_subscriptions;
  TDisplayNotifier* m_notifier = nullptr;
  std::vector<float> m_levels;
  std::vector<float> m_peaks;
  bool m_meterDecayPending = false;
};
