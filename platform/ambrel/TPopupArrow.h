// TPopupArrow: a small frameless tool window beside the mouse that names what a gesture reached: a
// text in a box with an arrow whose point sits on a global screen position. It never takes the focus.
// Callers hold it by QPointer (the window may go with its screen) and remove it with Delete. Main
// thread only.
#pragma once

#include <QPainterPath>
#include <QPointer>
#include <QString>
#include <QWidget>

class TPopupArrow : public QWidget
{
  Q_OBJECT

public:
  // Shape 0: the box lies left of the point, the arrow pointing right at it; 1: the box lies right.
  // The colour picks a framework hint colour (5: the magnet hint); the option is the caller's and is
  // kept as given. The text is shown as plain text.
  static TPopupArrow* Show(QString const& text, int shape, int color, QPoint const& globalPoint, int option);
  static void Delete(QPointer<TPopupArrow>& arrow);

  QString const& GetText() const { return m_text; }
  int GetOption() const { return m_option; }
  // Where the arrow's point sits, in global coordinates.
  QPoint GetPoint() const { return m_point; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  TPopupArrow(QString const& text, int shape, int color, QPoint const& globalPoint, int option);
  QRectF BoxRect() const;
  QPainterPath Outline() const;

  QString m_text;
  int m_shape;
  int m_color;
  int m_option;
  QPoint m_point;
};
