// TPictureLabel: the view of one picture (an ID3 picture of the meta-data editor or tool window). It
// tells when it was resized or double-clicked, and keeps a size hint of its own while a picture is
// placed. Main thread only.
#pragma once

#include <QLabel>

class TPictureLabel : public QLabel
{
  Q_OBJECT

public:
  explicit TPictureLabel(QWidget* parent = nullptr);
  ~TPictureLabel() override;

  // Non-zero while a picture is being placed: the resize that causes is not a new placing.
  int m_busy = 0;
  Qt::TransformationMode m_transformation = Qt::SmoothTransformation;
  // The size hint while either dimension is non-zero; QLabel's otherwise.
  QSize m_sizeHint{-1, -1};

  QSize sizeHint() const override;

signals:
  void SignalDoubleClick();
  void SignalResized();

protected:
  void resizeEvent(QResizeEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};
