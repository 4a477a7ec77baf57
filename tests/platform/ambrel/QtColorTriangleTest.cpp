// The colour triangle: a colour shown from outside is kept and reported to nobody; the component slots
// and the mouse report what they made, once, and a click lands on the colour its point stands for.
#include "platform/ambrel/QtColorTriangle.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cmath>

namespace
{

void Click(QtColorTriangle& triangle, QPointF at)
{
  QMouseEvent press(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&triangle, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&triangle, &release);
}

void ExpectNear(QColor expected, QColor actual)
{
  EXPECT_NEAR(expected.red(), actual.red(), 4) << actual.name().toStdString();
  EXPECT_NEAR(expected.green(), actual.green(), 4) << actual.name().toStdString();
  EXPECT_NEAR(expected.blue(), actual.blue(), 4) << actual.name().toStdString();
}

} // namespace

TEST(QtColorTriangleTest, ShownColoursStaySilentAndComponentsReportOnce)
{
  QtColorTriangle triangle;
  QSignalSpy changes(&triangle, &QtColorTriangle::colorChanged);
  for (QColor const& c : {QColor(0, 0, 0), QColor(255, 255, 255), QColor(12, 200, 99), QColor(128, 128, 128)})
  {
    triangle.setColor(c);
    EXPECT_EQ(c.rgb(), triangle.color().rgb());
  }
  triangle.setColor(QColor());
  EXPECT_EQ(QColor(128, 128, 128).rgb(), triangle.color().rgb());
  EXPECT_EQ(0, changes.count());

  struct TCase
  {
    void (QtColorTriangle::*slot)(double);
    double value;
    QColor expected;
  };
  TCase const cases[] = {
      {&QtColorTriangle::setRed, 10, QColor(10, 128, 128)},
      {&QtColorTriangle::setGreen, 300, QColor(10, 255, 128)},
      {&QtColorTriangle::setBlue, -5, QColor(10, 255, 0)},
      {&QtColorTriangle::setBlue, 0, QColor(10, 255, 0)}, // no change: nothing reported
  };
  for (TCase const& c : cases)
    (triangle.*c.slot)(c.value);
  ASSERT_EQ(3, changes.count());
  EXPECT_EQ(QColor(10, 255, 0).rgb(), changes.last().at(0).value<QColor>().rgb());
  EXPECT_EQ(QColor(10, 255, 0).rgb(), triangle.color().rgb());
}

TEST(QtColorTriangleTest, ClicksPickTheTrianglesColourAndTheRingsHue)
{
  QtColorTriangle triangle;
  triangle.resize(200, 200);
  triangle.setColor(QColor(200, 60, 60));
  QPointF const point = triangle.PointOfColor();
  triangle.setColor(QColor(255, 0, 0)); // the same hue
  QSignalSpy changes(&triangle, &QtColorTriangle::colorChanged);

  Click(triangle, point);
  ASSERT_EQ(1, changes.count());
  ExpectNear(QColor(200, 60, 60), triangle.color());

  // A third of the way round the ring: green, with saturation and value kept.
  double const angle = 2 * 3.14159265358979323846 / 3;
  Click(triangle, QPointF(100, 100) + QPointF(std::cos(angle), -std::sin(angle)) * 92);
  ASSERT_EQ(2, changes.count());
  ExpectNear(QColor(60, 200, 60), triangle.color());

  // Outside the ring nothing happens.
  Click(triangle, QPointF(1, 1));
  EXPECT_EQ(2, changes.count());

  // The painted triangle shows the colour under its marker.
  QImage const image = triangle.grab().toImage();
  ExpectNear(triangle.color(), image.pixelColor(triangle.PointOfColor().toPoint() + QPoint(0, 0)));
}
