// TPopupText: the framework's one small text window beside the mouse (tooltips of views, the hint a
// gesture shows while dragging). One at a time: a new Show replaces the last one, shown after its
// delay and hidden after its duration (0: until Hide); it belongs to the widget's window. The text is shown
// as plain text, so names read from files can hold no markup. Main thread only.
#pragma once

#include <QIcon>
#include <QPoint>
#include <QRect>
#include <QString>

class QWidget;

class TPopupText
{
public:
  struct TDelays
  {
    int showMs = 0;
    // 0 keeps it until Hide or the next Show.
    int hideMs = 0;
  };
  // The rectangle is in the widget's coordinates. Placements: 0 below the rectangle, 10 right of and below it
  // (beside a dragging mouse), 15 above it.
  static void Show(QString const& text, QWidget* widget, QRect const& rect, TDelays delays, int placement = 0,
                   QIcon const& icon = QIcon());
  static void Hide();

  // What is shown or waits for its delay; empty when nothing.
  static QString GetText();
  static int GetPlacement();
  static bool IsVisible();
  // Where it is placed, in global coordinates.
  static QRect GetGeometry();
};
