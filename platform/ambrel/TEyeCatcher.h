// TEyeCatcher: draws the user's eye to a widget for a moment: a coloured frame over it that goes
// by itself after the time. Main thread.
#pragma once

#include <QPointer>
#include <QWidget>

class TEyeCatcher : public QWidget
{
  Q_OBJECT

public:
  // The frame over the widget (its parent) for the milliseconds; false for a hidden or null widget.
  static bool Run(QWidget* widget, bool addFrame, int milliseconds);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  explicit TEyeCatcher(QWidget* widget);
};
