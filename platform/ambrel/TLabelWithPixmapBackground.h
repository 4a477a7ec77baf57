// TLabelWithPixmapBackground: a label that draws a picture stretched over its whole area under its
// text, as the transport bar's time display does. Without a picture it paints as a plain QLabel.
// Main thread.
#pragma once

#include <QLabel>
#include <QPixmap>

class TLabelWithPixmapBackground : public QLabel
{
  Q_OBJECT

public:
  explicit TLabelWithPixmapBackground(QWidget* parent = nullptr);
  ~TLabelWithPixmapBackground() override;

  // A null picture turns the background off.
  void SetBackgroundPixmap(QPixmap const& pixmap);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QPixmap m_background;
};
