#include "source/montage/ui/FadePixmaps.h"

#include "source/montage/FadeShapes.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <cstdint>

namespace
{
std::uint32_t const kComplementMask = 0xc0000;
std::uint32_t const kEqualGain = 0x40000;
std::uint32_t const kEqualPower = 0x80000;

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
