/*
 * Paints a hue ring with a shaded triangle inside it and turns mouse drags into colours. Painting
 * and picking both start from Geometry, which derives the corners from the widget's size and
 * m_hue, so what is drawn and what is hit agree. A press decides between ring and triangle, and
 * later moves go to PickAt under that choice until the release. The shaded triangle is a cached
 * image that paintEvent has renewed when hue or size changed.
 */
#include "platform/ambrel/QtColorTriangle.h"

#include <QConicalGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace
{

constexpr double kPi = 3.14159265358979323846;

// Twice the signed area of a, b, c. Dividing by the value of the whole triangle cancels the sign,
// so the corners' orientation does not matter.
double Cross(QPointF a, QPointF b, QPointF c)
{
  return (b.x() - a.x()) * (c.y() - a.y()) - (b.y() - a.y()) * (c.x() - a.x());
}

// The barycentric weights of p in the triangle (hue, black, white), each clamped into the triangle.
void Weights(QPointF p, QPointF h, QPointF b, QPointF w, double& wh, double& wb, double& ww)
{
  double const area = Cross(h, b, w);
  wh = area != 0 ? Cross(p, b, w) / area : 1;
  wb = area != 0 ? Cross(h, p, w) / area : 0;
  ww = area != 0 ? Cross(h, b, p) / area : 0;
  // A point outside has a negative weight; zeroing it and rescaling the rest brings the point to
  // the border. Weights 1.2, -0.4, 0.2 become 1.2, 0, 0.2 and then about 0.86, 0, 0.14.
  wh = std::max(0.0, wh);
  wb = std::max(0.0, wb);
  ww = std::max(0.0, ww);
  double const sum = wh + wb + ww;
  if (sum <= 0)
  {
    wh = 1;
    wb = ww = 0;
    return;
  }
  wh /= sum;
  wb /= sum;
  ww /= sum;
}

QColor HueColor(double hue)
{
  // The remainder turns a hue of 1.0, a full circle, into 0.
  return QColor::fromHsvF(std::fmod(hue, 1.0), 1, 1);
}

} // namespace

QtColorTriangle::QtColorTriangle(QWidget* parent) : QWidget(parent)
{
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  setFocusPolicy(Qt::StrongFocus);
  setMinimumSize(64, 64);
}

QtColorTriangle::~QtColorTriangle() = default;

QtColorTriangle::TGeometry QtColorTriangle::Geometry() const
{
  TGeometry g;
  g.center = QPointF(width() / 2.0, height() / 2.0);
  // Leaves a margin of 2 pixels but never falls below 1. A 200 by 200 widget gets outer 98 and
  // inner 80.36.
  g.outer = std::max(1.0, std::min(width(), height()) / 2.0 - 2);
  g.inner = g.outer * 0.82;
  // Screen angles grow clockwise (y points down): the hue's corner sits at the hue's angle.
  auto const corner = [&](double angle)
  { return g.center + QPointF(std::cos(angle), -std::sin(angle)) * (g.inner - 2); };
  double const a = m_hue * 2 * kPi;
  g.hue = corner(a);
  g.black = corner(a + 2 * kPi / 3);
  g.white = corner(a + 4 * kPi / 3);
  return g;
}

QPointF QtColorTriangle::PointOfColor() const
{
  TGeometry const g = Geometry();
  double const s = std::max(0.0, m_color.hsvSaturationF());
  double const v = m_color.valueF();
  // A colour is v * ((1 - s) * white + s * hue), black taking the rest.
  double const wh = v * s;
  double const ww = v * (1 - s);
  double const wb = 1 - v;
  return g.hue * wh + g.white * ww + g.black * wb;
}

void QtColorTriangle::setColor(QColor const& color)
{
  if (!color.isValid() || color.rgb() == m_color.rgb())
    return;
  m_color = color.toRgb();
  // Qt reports -1 as the hue of a grey, and m_hue then stays as it was.
  if (m_color.hsvHueF() >= 0)
    m_hue = m_color.hsvHueF();
  update();
}

void QtColorTriangle::setRed(double red)
{
  SetComponent(int(std::lround(red)), m_color.green(), m_color.blue());
}

void QtColorTriangle::setGreen(double green)
{
  SetComponent(m_color.red(), int(std::lround(green)), m_color.blue());
}

void QtColorTriangle::setBlue(double blue)
{
  SetComponent(m_color.red(), m_color.green(), int(std::lround(blue)));
}

void QtColorTriangle::SetComponent(int red, int green, int blue)
{
  // Clamped because a QColor made from components outside 0 to 255 is invalid, and setColor
  // ignores those.
  ChangeTo(QColor(std::clamp(red, 0, 255), std::clamp(green, 0, 255), std::clamp(blue, 0, 255)));
}

void QtColorTriangle::ChangeTo(QColor const& color)
{
  if (color.rgb() == m_color.rgb())
    return;
  setColor(color);
  // Emitted after the colour is stored, so a slot that calls color() sees the new one.
  emit colorChanged(m_color);
}

void QtColorTriangle::PickAt(QPointF point)
{
  TGeometry const g = Geometry();
  if (m_drag == k_hue)
  {
    QPointF const d = point - g.center;
    // The angle in turns, from -0.5 to 0.5, with the negative half moved up by 1. A point straight
    // below the centre gives -0.25, hence hue 0.75.
    double angle = std::atan2(-d.y(), d.x()) / (2 * kPi);
    if (angle < 0)
      angle += 1;
    m_hue = angle;
    double const s = std::max(0.0, m_color.hsvSaturationF());
    QColor const next = QColor::fromHsvF(m_hue, s, m_color.valueF());
    if (next.rgb() == m_color.rgb())
      update(); // the hue of a grey moves the triangle only
    else
    {
      m_color = next;
      update();
      emit colorChanged(m_color);
    }
    return;
  }
  double wh = 0, wb = 0, ww = 0;
  Weights(point, g.hue, g.black, g.white, wh, wb, ww);
  // The reverse of PointOfColor: weights hue 0.4 and white 0.4 give v = 0.8 and s = 0.5. At the
  // black corner v is 0 and the division is avoided.
  double const v = std::clamp(wh + ww, 0.0, 1.0);
  double const s = v > 0 ? std::clamp(wh / v, 0.0, 1.0) : 0;
  QColor const next = QColor::fromHsvF(m_hue, s, v).toRgb();
  if (next.rgb() != m_color.rgb())
  {
    // Stored directly, not through setColor, which would read the hue back from the rounded colour
    // and let the triangle turn during the drag.
    m_color = next;
    update();
    emit colorChanged(m_color);
  }
}

void QtColorTriangle::mousePressEvent(QMouseEvent* event)
{
  if (event->button() != Qt::LeftButton)
    return QWidget::mousePressEvent(event);
  TGeometry const g = Geometry();
  QPointF const d = event->localPos() - g.center;
  double const r = std::hypot(d.x(), d.y());
  // The whole disc inside the ring counts as triangle, since PickAt pulls outside points to its
  // border. The ring accepts 2 pixels beyond its edge.
  if (r > g.inner && r <= g.outer + 2)
    m_drag = k_hue;
  else if (r <= g.inner)
    m_drag = k_triangle;
  else
    return;
  PickAt(event->localPos());
}

void QtColorTriangle::mouseMoveEvent(QMouseEvent* event)
{
  // The mode chosen at the press holds: a drag begun on the ring keeps changing the hue even when
  // it crosses the triangle.
  if (m_drag != k_none)
    PickAt(event->localPos());
}

void QtColorTriangle::mouseReleaseEvent(QMouseEvent* event)
{
  if (m_drag != k_none && event->button() == Qt::LeftButton)
    m_drag = k_none;
}

void QtColorTriangle::resizeEvent(QResizeEvent* event)
{
  // No hue is negative, so -1 forces the image to be rebuilt at the next paint.
  m_triangleHue = -1;
  QWidget::resizeEvent(event);
}

void QtColorTriangle::UpdateTriangleImage()
{
  if (m_triangleHue == m_hue && m_triangle.size() == size())
    return;
  m_triangleHue = m_hue;
  m_triangle = QImage(size(), QImage::Format_ARGB32_Premultiplied);
  m_triangle.fill(Qt::transparent);
  TGeometry const g = Geometry();
  QColor const hue = HueColor(m_hue);
  double const area = Cross(g.hue, g.black, g.white);
  if (area == 0)
    return;
  // Only the triangle's bounding box, cut to the widget, is visited; the rest stays transparent.
  int const top = std::max(0, int(std::floor(std::min({g.hue.y(), g.black.y(), g.white.y()}))));
  int const bottom = std::min(height() - 1, int(std::ceil(std::max({g.hue.y(), g.black.y(), g.white.y()}))));
  int const left = std::max(0, int(std::floor(std::min({g.hue.x(), g.black.x(), g.white.x()}))));
  int const right = std::min(width() - 1, int(std::ceil(std::max({g.hue.x(), g.black.x(), g.white.x()}))));
  for (int y = top; y <= bottom; ++y)
  {
    auto* line = reinterpret_cast<QRgb*>(m_triangle.scanLine(y));
    for (int x = left; x <= right; ++x)
    {
      QPointF const p(x + 0.5, y + 0.5);
      double const wh = Cross(p, g.black, g.white) / area;
      double const wb = Cross(g.hue, p, g.white) / area;
      double const ww = 1 - wh - wb;
      if (wh < 0 || wb < 0 || ww < 0)
        continue;
      // Black adds nothing to a channel, so its weight is absent. A hue channel of 255 with wh =
      // 0.5 and ww = 0.25 gives 191.
      auto const mix = [&](int h) { return std::clamp(int(std::lround(wh * h + ww * 255)), 0, 255); };
      line[x] = qRgb(mix(hue.red()), mix(hue.green()), mix(hue.blue()));
    }
  }
}

void QtColorTriangle::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  TGeometry const g = Geometry();

  QConicalGradient ring(g.center, 0);
  // Stops at every sixth of the circle are the pure and mixed primaries, between which hues blend
  // linearly. The last stop repeats hue 0 to close the ring.
  for (int i = 0; i <= 6; ++i)
    ring.setColorAt(i / 6.0, HueColor(i / 6.0 == 1 ? 0 : i / 6.0));
  // The path's default odd-even fill leaves the inner ellipse empty, which makes the band.
  QPainterPath band;
  band.addEllipse(g.center, g.outer, g.outer);
  band.addEllipse(g.center, g.inner, g.inner);
  painter.fillPath(band, ring);

  UpdateTriangleImage();
  painter.drawImage(0, 0, m_triangle);

  // The hue marker on the ring and the colour's marker in the triangle.
  double const a = m_hue * 2 * kPi;
  QPointF const dir(std::cos(a), -std::sin(a));
  painter.setPen(QPen(Qt::black, 2));
  painter.drawLine(g.center + dir * g.inner, g.center + dir * g.outer);
  painter.setPen(QPen(m_color.valueF() > 0.5 ? Qt::black : Qt::white, 1.5));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(PointOfColor(), 4, 4);
  if (hasFocus())
  {
    painter.setPen(QPen(palette().highlight(), 1, Qt::DotLine));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
}
