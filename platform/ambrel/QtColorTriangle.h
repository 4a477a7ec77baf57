// A colour picker: a hue ring around a triangle whose corners are the ring's hue, black and white.
// The user drags on the ring to change the hue and inside the triangle to change saturation and value;
// colorChanged reports every colour the user or the setRed/setGreen/setBlue slots made, setColor
// (a colour shown from outside) reports nothing. Main thread.
#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QWidget>

class QtColorTriangle : public QWidget
{
  Q_OBJECT

public:
  explicit QtColorTriangle(QWidget* parent = nullptr);
  ~QtColorTriangle() override;

  QColor color() const { return m_color; }
  QSize sizeHint() const override { return QSize(200, 200); }
  int heightForWidth(int width) const override { return width; }

  // Where the colour lies in the triangle, in widget coordinates (for tests and the marker).
  QPointF PointOfColor() const;

signals:
  void colorChanged(QColor const& color);

public slots:
  void setColor(QColor const& color);
  void setRed(double red);
  void setGreen(double green);
  void setBlue(double blue);

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  enum EDrag
  {
    k_none,
    k_hue,
    k_triangle
  };
  struct TGeometry
  {
    QPointF center;
    double outer = 0;
    double inner = 0;
    QPointF hue, black, white; // the triangle's corners
  };

  TGeometry Geometry() const;
  void SetComponent(int red, int green, int blue);
  void PickAt(QPointF point);
  void ChangeTo(QColor const& color);
  void UpdateTriangleImage();

  QColor m_color = Qt::white;
  // Kept apart from the colour: a grey has no hue of its own, and the triangle keeps the one it had.
  double m_hue = 0;
  EDrag m_drag = k_none;
  QImage m_triangle;
  double m_triangleHue = -1;
};
