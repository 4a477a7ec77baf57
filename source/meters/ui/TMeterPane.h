// TMeterPane: the widget base of every meter display. It points at one meter (the derived pane embeds
// it), paints it in two layers (a cached background and the live values over it), turns between a
// horizontal and a vertical orientation and remembers the geometry of the window it sits in, one per
// layout slot. Main thread; painting holds the meter's paint mutex, so a reset of the meter by its
// manager on another thread never overlaps a paint.
#pragma once

#include "platform/ambrel/TPixmapCache.h"
#include "platform/ambrel/TPositionChecker.h"
#include "source/meters/TAbstractAudioMeter.h"

#include <QByteArray>
#include <QWidget>

#include <atomic>

class QPainter;

class TMeterPane : public QWidget, public TPositionChecker, public IMeterView
{
  Q_OBJECT

public:
  // Orientation 0 horizontal, 1 vertical, 2 the natural one.
  TMeterPane(QWidget* parent, int naturalOrientation, TAbstractAudioMeter* meter, int orientation);
  ~TMeterPane() override;

  virtual void SetOrientation(int orientation);
  // Lays the pane out anew at the next paint.
  void Refresh();

  bool IsPositionChecker() const override { return true; }
  void RequestRepaint() override { update(); }
  void ThreadSafeUpdate() override;
  bool IsLayoutComputed() const override { return m_layoutComputed; }
  // Also called by the thread that resets the meter (a recorder starting to feed it).
  void MarkLayoutDirty() override { m_layoutDirty.store(true); }
  // Saves the window's geometry into the slot of the shown channels, or, after a format change,
  // asks the window to take back the one saved there.
  void TrackWindowGeometry() override;

  void GetWindowGeometries(QByteArray& first, QByteArray& second) const;
  void SetWindowGeometries(QByteArray const& first, QByteArray const& second);

public slots:
  void _AutoSetOrientation();

protected:
  // Grows along the bars: horizontally when horizontal (orientation 0), vertically when vertical.
  virtual void UpdateSizePolicy();
  virtual void ComputeLayout() = 0;
  virtual void OnResized(QSize) {}
  virtual bool UsesBackgroundCache() const { return true; }
  virtual void PaintBackground(QPainter& painter) = 0;
  virtual void PaintMeter(QPainter& painter) = 0;

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

  // The extent along the bars and across them, whatever the orientation.
  int Length() const;
  int Thickness() const;
  // Turns the painter so that the horizontal drawing lands in a vertical pane.
  void Orient(QPainter& painter) const;
  void SetLayoutComputed() { m_layoutComputed = true; }
  void MarkBackgroundDirty() { m_background.MarkDirty(); }

  TAbstractAudioMeter* m_meter;
  QByteArray m_windowGeometries[2];
  int m_naturalOrientation;
  int m_orientation;

private:
  void LayOut();

  bool m_layoutComputed = false;
  TPixmapCache m_background;
  std::atomic<bool> m_layoutDirty{false};
};
