// TColorPicker: a button that shows a colour and lets the user choose another one (the standard
// colour dialog, alpha included). Main thread.
#pragma once

#include <QColor>
#include <QToolButton>

class TColorPicker : public QToolButton
{
  Q_OBJECT

public:
  explicit TColorPicker(QWidget* parent = nullptr);
  ~TColorPicker() override;

  QColor GetColor() const { return m_color; }
  // Shows the colour; no signal.
  void SetColor(QColor const& color);

signals:
  // The user chose a different colour.
  void SignalColorChanged(QColor color);

private:
  void Choose();

  QColor m_color;
};
