// TSlider: the framework's slider, a QSlider whose double click asks for the control's reset value
// (SignalResetValueRequest); what that value is stays with the owner. Main thread.
#pragma once

#include <QSlider>

class TSlider : public QSlider
{
  Q_OBJECT

public:
  explicit TSlider(QWidget* parent = nullptr);
  TSlider(Qt::Orientation orientation, QWidget* parent = nullptr);

Q_SIGNALS:
  void SignalResetValueRequest();

protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};
