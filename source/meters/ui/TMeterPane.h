// TMeterPane: the widget base of every meter display. It points at one meter (the derived pane embeds
// it), paints it in two layers (a cached background and the live values over it) and turns between a
// horizontal and a vertical orientation. Main thread; painting holds the meter's paint mutex, so a
// reset of the meter by its manager on another thread never overlaps a paint.
#pragma once

#include "source/meters/TAbstractAudioMeter.h"

#include <QPixmap>
#include <QWidget>

class QPainter;

class TMeterPane : public QWidget, public IMeterView
{
  Q_OBJECT

public:
  // Orientation 0 horizontal, 1 vertical, 2 the natural one.
  TMeterPane(QWidget* parent, int naturalOrientation, TAbstractAudioMeter* meter, int orientation);
  ~TMeterPane() override;

  virtual void SetOrientation(int orientation);
  int GetOrientation() const { return m_orientation; }
  // Lays the pane out anew at the next paint.
  void Refresh();

  void RequestRepaint() override { update(); }
  void ThreadSafeUpdate() override;
  bool IsLayoutComputed() const override { return m_layoutComputed; }
  void MarkLayoutDirty() override { m_layoutDirty = true; }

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
  void MarkBackgroundDirty() { m_backgroundDirty = true; }

  TAbstractAudioMeter* m_meter;
  int m_naturalOrientation;
  int m_orientation;

private:
  QPixmap m_background;
  bool m_backgroundDirty = true;
  bool m_layoutComputed = false;
  bool m_layoutDirty = false;
};
