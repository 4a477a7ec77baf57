// TRubberBand: the framework's rubber band over a widget, the rectangle a zoom gesture sweeps. It
// keeps the rectangle as shown (normalised) and whether the one given was inverted (right left of
// left). Gestures hold it by shared reference; it goes with the last holder or its widget. Main
// thread only.
#pragma once

#include <QPointer>
#include <QRect>

class QRubberBand;
class QWidget;

class TRubberBand
{
public:
  explicit TRubberBand(QWidget* widget);
  ~TRubberBand();
  TRubberBand(TRubberBand const&) = delete;
  TRubberBand& operator=(TRubberBand const&) = delete;

  // Shows the band over rect (widget coordinates, both edges included); style 0 is the only one.
  void ProcessRubberBand(QRect const& rect, int style);
  void Hide();
  bool IsVisible() const { return m_visible; }
  QRect const& GetRect() const { return m_rect; }
  bool IsInverted() const { return m_inverted; }

private:
  QPointer<QWidget> m_widget;
  QPointer<QRubberBand> m_band;
  QRect m_rect;
  bool m_visible = false;
  bool m_inverted = false;
};
