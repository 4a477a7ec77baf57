/*
 * Turns an icon name into a fade curve and paints it. The name is split into a direction, a
 * catalogue shape and a variant suffix; shape and variant become the bits that EvaluateFadeShape
 * takes, and its samples become the points. DrawFadeShapeIcon strokes those points on a
 * transparent square.
 */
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

// Catalogue identifiers of the icon names, with the catalogue index each names.
QHash<QString, int> const& IndexesByIdentifier()
{
  static QHash<QString, int> const indexes = []
  {
    QHash<QString, int> map;
    for (int index : FadeMenuShapes())
      map.insert(QLatin1String(FadeShapeIdentifier(index)), index);
    return map;
  }();
  return indexes;
}
} // namespace

QPolygonF FadeShapeIconCurve(QString const& name, int size)
{
  static QString const fadeIn = QStringLiteral("@fade_in_");
  bool const in = name.startsWith(fadeIn);
  QString identifier = name.mid(in ? 9 : 10);
  std::uint32_t complement = 0;
  struct TSuffix
  {
    char const* text;
    std::uint32_t bits;
  };
  // The suffix is cut off before the lookup, which knows the bare identifiers: "square_root_ep"
  // leaves "square_root" and the bits 0x80000.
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
  // An identifier that is not found takes index 0. The shape's code starts at bit 20, just above
  // the two variant bits.
  std::uint32_t const bits =
      (std::uint32_t(FadeShapeEnvelopeCode(IndexesByIdentifier().value(identifier, 0))) << 20) | complement;

  QPolygonF curve;
  // Size 32 gives 112 steps, so 113 points from x = 2 to x = 30; size 4 gives none.
  int const samples = 4 * size - 16;
  if (samples <= 0)
    return curve;
  curve.reserve(samples + 1);
  for (int i = 0; i <= samples; ++i)
  {
    double const t = double(i) / samples;
    // A fade-out is the same shape read backwards. At size 32, u = 0 lands on y = 30 and u = 1 on
    // y = 2.
    double const u = EvaluateFadeShape(bits, in ? t : 1 - t);
    curve.append(QPointF(i / 4.0 + 2, (size - 2) - u * (size - 4)));
  }
  return curve;
}

QPixmap DrawFadeShapeIcon(QString const& name, int size)
{
  if (size < 1)
    return QPixmap();
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPolygonF const curve = FadeShapeIconCurve(name, size);
  // Too small for a curve inside its 2-pixel margins.
  if (curve.isEmpty())
    return pixmap;
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.setPen(QPen(Qt::black, size * 0.01 + 1.1, Qt::SolidLine, Qt::RoundCap));
  QPainterPath path;
  path.addPolygon(curve);
  painter.drawPath(path);
  return pixmap;
}
