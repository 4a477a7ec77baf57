#include "source/montage/FadeShapes.h"

#include <QCoreApplication>

#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace
{
double const kHalfPi = 1.5707963267948966;
double const kPi = 3.141592653589793;
// ln 100 and ln 1001, as the curves have always used them.
double const kLn100 = 4.6051702;
double const kLn1001 = 6.9087548;

std::uint32_t const kComplementMask = 0xc0000;
std::uint32_t const kEqualGain = 0x40000;
std::uint32_t const kEqualPower = 0x80000;

double PlainShape(int code, double x)
{
  switch (code)
  {
  case 1:
    return std::sin(x * kHalfPi);
  case 2:
    return std::sqrt(std::max(0.0, x));
  case 3:
    return (std::sin(x * kPi - kHalfPi) + 1) * 0.5;
  case 4:
    return x * x;
  case 5:
    return (std::exp(kLn100 * x) - 1) / 99;
  case 6:
    return std::log(1000 * x + 1) / kLn1001;
  default:
    return x;
  }
}

// Catalogue identifiers of the icon names, with the shape code each draws.
QHash<QString, int> const& ShapeCodesByIdentifier()
{
  static QHash<QString, int> const codes = {
      {QStringLiteral("linear"), 0},   {QStringLiteral("sinus"), 1}, {QStringLiteral("square_root"), 2},
      {QStringLiteral("sinusoid"), 3}, {QStringLiteral("log"), 6},   {QStringLiteral("exp"), 4},
      {QStringLiteral("exp_plus"), 5},
  };
  return codes;
}
} // namespace

float EvaluateFadeShape(std::uint32_t flags, double x)
{
  int const code = int((flags >> 20) & 0x1f);
  std::uint32_t const complement = flags & kComplementMask;
  double value;
  if (complement == 0)
  {
    value = PlainShape(code, x);
  }
  else
  {
    double const a = std::clamp(PlainShape(code, 1 - x), 0.0, 1.0);
    double const power = std::sqrt(1 - a * a);
    if (complement == kEqualGain)
      value = 1 - a;
    else if (complement == kEqualPower)
      value = power;
    else
      value = (power + (1 - a)) * 0.5;
  }
  return std::clamp(static_cast<float>(value), 0.0f, 1.0f);
}

QPixmap GetFadePixmap(QString const& name, int size)
{
  if (size < 1)
    return QPixmap();
  static QString const fadeIn = QStringLiteral("@fade_in_");
  bool const in = name.startsWith(fadeIn);
  QString identifier = name.mid(in ? 9 : 10);
  std::uint32_t complement = 0;
  struct TSuffix
  {
    char const* text;
    std::uint32_t bits;
  };
  for (TSuffix const& suffix :
       {TSuffix{"_ep", kEqualPower}, TSuffix{"_ea", kEqualGain}, TSuffix{"_mid", kComplementMask}})
  {
    if (identifier.endsWith(QLatin1String(suffix.text)))
    {
      complement = suffix.bits;
      identifier.chop(int(qstrlen(suffix.text)));
      break;
    }
  }
  std::uint32_t const bits =
      (std::uint32_t(ShapeCodesByIdentifier().value(identifier, 0)) << 20) | complement;

  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  int const samples = 4 * size - 16;
  // Too small for a curve inside its 2-pixel margins.
  if (samples <= 0)
    return pixmap;
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.setPen(QPen(Qt::black, size * 0.01 + 1.1, Qt::SolidLine, Qt::RoundCap));
  QPainterPath curve;
  for (int i = 0; i <= samples; ++i)
  {
    double const t = double(i) / samples;
    double const u = EvaluateFadeShape(bits, in ? t : 1 - t);
    QPointF const point(i / 4.0 + 2, (size - 2) - u * (size - 4));
    if (i == 0)
      curve.moveTo(point);
    else
      curve.lineTo(point);
  }
  painter.drawPath(curve);
  return pixmap;
}

int const g_fadeShapes[7] = {0, 1, 2, 3, 4, 5, 6};
int g_fadeInShape = 0;
int g_fadeOutShape = 0;

QString FadeShapeName(int shape)
{
  static char const* const names[] = {
      QT_TRANSLATE_NOOP("FadeShapes", "Linear"),      QT_TRANSLATE_NOOP("FadeShapes", "Sinus"),
      QT_TRANSLATE_NOOP("FadeShapes", "Square Root"), QT_TRANSLATE_NOOP("FadeShapes", "Sinusoid"),
      QT_TRANSLATE_NOOP("FadeShapes", "Logarithmic"), QT_TRANSLATE_NOOP("FadeShapes", "Exponential"),
      QT_TRANSLATE_NOOP("FadeShapes", "Exponential+")};
  return shape >= 0 && shape <= 6 ? QCoreApplication::translate("FadeShapes", names[shape]) : QString();
}

char const* FadeShapeIdentifier(int shape)
{
  static char const* const identifiers[] = {"linear", "sinus", "square_root", "sinusoid",
                                            "log",    "exp",   "exp_plus"};
  return shape >= 0 && shape <= 6 ? identifiers[shape] : identifiers[0];
}
