// Draws the program's own icons, pixmaps, mouse cursors and pictures, and writes the Qt resource
// file that lists them. Run through make-images.sh; its output is checked in beside it, so a build
// needs neither this tool nor its fonts. Everything is drawn here from simple shapes.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace
{
// Set once in main before anything is drawn. Save and WriteResourceFile put it in front of their
// relative names.
QString s_outFolder;
// The relative names of the images written so far, in drawing order. Save checks it for
// duplicates, WriteResourceFile lists it, and main prints its length.
QStringList s_files;

// The program's palette: one colour per marker family, the accent of the logo, neutral greys.
QColor const kInk(0, 0, 0); // colour-keyed images draw this in the theme's ink
QColor const kAmber(242, 182, 50);
QColor const kGrey(150, 156, 163);
QColor const kGreen(61, 187, 91);
QColor const kBlue(58, 142, 230);
QColor const kOrange(230, 128, 57);
QColor const kRed(224, 72, 72);
QColor const kTeal(43, 179, 168);
QColor const kPurple(160, 101, 216);
QColor const kLime(155, 213, 58);
QColor const kLogoTop(38, 132, 214);
QColor const kLogoBottom(16, 64, 122);
QColor const kWaveBlue(40, 110, 200);

// Makes the empty picture that cursors and icons are drawn on. The premultiplied format is the one
// QPainter blends into most directly, and Save converts it before writing.
QImage Canvas(int width, int height)
{
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has undefined pixels, so without this fill the parts left unpainted would show
  // leftover memory instead of being transparent.
  image.fill(Qt::transparent);
  return image;
}

// Writes one picture below the output folder and records its name. A duplicate name or a failed
// write ends the whole tool with exit code 1, which leaves the files written before it in place
// and the resource file unwritten.
void Save(QImage const& image, QString const& relative)
{
  // Two drawings under one name would leave whichever came last.
  if (s_files.contains(relative))
  {
    std::fprintf(stderr, "%s is drawn twice\n", qPrintable(relative));
    std::exit(1);
  }
  QString const path = s_outFolder + QLatin1Char('/') + relative;
  // Names may contain folders of their own, as in "icons/Tab/wave_scene_selector.png", and QImage
  // does not create them. mkpath also succeeds when the folder is already there.
  QDir().mkpath(QFileInfo(path).absolutePath());
  // Quality 0 is the strongest compression of the PNG writer. An opaque picture is written without
  // an alpha channel: it decodes faster and its window needs no translucent background.
  QImage::Format const format = image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
  if (!image.convertToFormat(format).save(path, "PNG", 0))
  {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    std::exit(1);
  }
  // Recorded after the file has been written, so the resource file cannot name a picture that
  // failed to save.
  s_files << relative;
}

// A QPainter with smooth edges switched on from the start. Its destructor ends the painting, which
// is why most callers keep it in a block of its own that closes before Save reads the image.
struct TPainter : QPainter
{
  explicit TPainter(QImage* image) : QPainter(image)
  {
    setRenderHint(QPainter::Antialiasing);
    setRenderHint(QPainter::SmoothPixmapTransform);
  }
};

// Sizes the font in pixels instead of points, so the screen resolution of the machine that runs
// the tool does not change the lettering.
QFont Font(int pixelSize, bool bold)
{
  // Qt substitutes another family when this one is not installed, and the letters in the pictures
  // would then come out differently.
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  // Hinting would snap the outlines to whole pixels at one size. Without it the letters keep their
  // proportions when the painter is scaled, as it is for the scaled icons.
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

// Lets the drawings write their corner points as a braced list. The polygon is as given: it is not
// closed by repeating its first point.
QPolygonF Poly(std::initializer_list<QPointF> points)
{
  return QPolygonF(QVector<QPointF>(points));
}

// ---------------------------------------------------------------- cursor primitives
// Cursors are black on white with a white halo, so they stay visible on any background.

void HaloFill(QPainter& p, QPainterPath const& path, QColor const& fill, qreal outline = 1.2)
{
  // The white halo goes down first and the shape covers its inner half. A stroke is centred on its
  // path, so the default outline of 1.2 over white of 3.6 leaves 1.2 pixels of white showing
  // outside. The fill hides the white that falls inside, as long as it is opaque.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(Qt::white, outline + 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(path);
  p.setBrush(fill);
  p.setPen(QPen(Qt::black, outline, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(path);
}

// The counterpart of HaloFill for open lines. The default width of 1.6 lies on white of 4.0, so
// 1.2 pixels of white show along both sides of the line.
void HaloStroke(QPainter& p, QPainterPath const& path, qreal width = 1.6, QColor const& colour = Qt::black)
{
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(Qt::white, width + 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(path);
  p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(path);
}

// addPolygon leaves the outline open, so without closeSubpath the side from the last point back to
// the first would get no stroke.
QPainterPath PolyPath(QPolygonF const& polygon)
{
  QPainterPath path;
  path.addPolygon(polygon);
  path.closeSubpath();
  return path;
}

// The path starts at a, which saves a moveTo. A path is returned instead of a drawn line because
// HaloStroke has to stroke it twice.
QPainterPath Line(QPointF a, QPointF b)
{
  QPainterPath path(a);
  path.lineTo(b);
  return path;
}

// The pointer arrow, tip at the given point.
void Arrow(QPainter& p, QPointF tip, qreal scale = 1.0)
{
  // The points are measured from the tip, which is the first of them at 0, 0. Scaling them before
  // the tip is added keeps the tip in place: at 1.0 the arrow covers 11.5 by 18.5 pixels, at 0.9
  // it covers 10.35 by 16.65 from the same point.
  QPolygonF shape = Poly({{0, 0}, {0, 16}, {4, 12.5}, {7, 18.5}, {9.5, 17.5}, {6.6, 11.4}, {11.5, 11.4}});
  for (QPointF& point : shape)
    point = tip + point * scale;
  HaloFill(p, PolyPath(shape), Qt::white);
}

// The text-insertion bar with its serifs, centred on x.
void Bar(QPainter& p, qreal x, qreal top, qreal bottom)
{
  // Stem and serifs form one path, so the white halo of the whole bar lies under the whole black
  // line. Stroked one by one, the halo of a serif would cut into the stem drawn before it.
  QPainterPath path;
  path.moveTo(x, top);
  path.lineTo(x, bottom);
  path.moveTo(x - 3, top);
  path.lineTo(x + 3, top);
  path.moveTo(x - 3, bottom);
  path.lineTo(x + 3, bottom);
  HaloStroke(p, path, 1.5);
}

// Draws a plus sign in a white box centred on c. The box reaches r + 1.5 from the centre and the
// arms r - 0.5, so the default r of 3.5 gives a box of 10 pixels with a margin of 2 around the
// sign.
void Plus(QPainter& p, QPointF c, qreal r = 3.5)
{
  QPainterPath box;
  box.addRoundedRect(QRectF(c.x() - r - 1.5, c.y() - r - 1.5, 2 * r + 3, 2 * r + 3), 1.5, 1.5);
  HaloFill(p, box, Qt::white, 1.0);
  QPainterPath cross;
  cross.moveTo(c.x() - r + 0.5, c.y());
  cross.lineTo(c.x() + r - 0.5, c.y());
  cross.moveTo(c.x(), c.y() - r + 0.5);
  cross.lineTo(c.x(), c.y() + r - 0.5);
  // Flat caps end the arms exactly at the points given, which keeps the margin to the box even.
  p.setPen(QPen(Qt::black, 1.6, Qt::SolidLine, Qt::FlatCap));
  p.drawPath(cross);
}

// Two diagonals of a square that reaches r from its centre to each side. Both are in one path, so
// neither halo cuts the other stroke where they meet.
void Cross(QPainter& p, QPointF c, qreal r, QColor const& colour = kRed)
{
  QPainterPath path;
  path.moveTo(c + QPointF(-r, -r));
  path.lineTo(c + QPointF(r, r));
  path.moveTo(c + QPointF(r, -r));
  path.lineTo(c + QPointF(-r, r));
  HaloStroke(p, path, 2.2, colour);
}

// Turns the text into an outline, because drawText could not give it a halo. baseLeft is the left
// end of the baseline, so the letters stand above that point and not below it.
void Letter(QPainter& p, QString const& text, QPointF baseLeft, int size = 9)
{
  QPainterPath path;
  path.addText(baseLeft, Font(size, true), text);
  p.setBrush(Qt::NoBrush);
  // The pen straddles the glyph outline. Filling the glyph afterwards covers the inner half and
  // leaves 1.3 pixels of white around letters of full weight.
  p.setPen(QPen(Qt::white, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(path);
  p.fillPath(path, Qt::black);
}

// A horizontal arrow with heads at both ends (or one, by the flags).
void HArrow(QPainter& p, qreal x0, qreal x1, qreal y, bool left = true, bool right = true)
{
  // The heads reach 3 pixels back from the ends and 3 to either side of the line, whatever the
  // length. With both flags false a plain line remains.
  QPainterPath path;
  path.moveTo(x0, y);
  path.lineTo(x1, y);
  if (left)
  {
    path.moveTo(x0 + 3, y - 3);
    path.lineTo(x0, y);
    path.lineTo(x0 + 3, y + 3);
  }
  if (right)
  {
    path.moveTo(x1 - 3, y - 3);
    path.lineTo(x1, y);
    path.lineTo(x1 - 3, y + 3);
  }
  HaloStroke(p, path, 1.5);
}

// Four arms that reach r from the centre, with an open head on each. The heads are 2.8 pixels deep
// and do not scale with r, so the smallest one used here, with r of 4.5, still leaves some shaft
// between them.
void FourWay(QPainter& p, QPointF c, qreal r)
{
  QPainterPath path;
  path.moveTo(c.x() - r, c.y());
  path.lineTo(c.x() + r, c.y());
  path.moveTo(c.x(), c.y() - r);
  path.lineTo(c.x(), c.y() + r);
  qreal const h = 2.8;
  path.moveTo(c.x() - r + h, c.y() - h);
  path.lineTo(c.x() - r, c.y());
  path.lineTo(c.x() - r + h, c.y() + h);
  path.moveTo(c.x() + r - h, c.y() - h);
  path.lineTo(c.x() + r, c.y());
  path.lineTo(c.x() + r - h, c.y() + h);
  path.moveTo(c.x() - h, c.y() - r + h);
  path.lineTo(c.x(), c.y() - r);
  path.lineTo(c.x() + h, c.y() - r + h);
  path.moveTo(c.x() - h, c.y() + r - h);
  path.lineTo(c.x(), c.y() + r);
  path.lineTo(c.x() + h, c.y() + r - h);
  HaloStroke(p, path, 1.5);
}

// Leaves 2 pixels free on each side of the centre, so the point being aimed at stays visible. r
// has to be larger than 2, or the arms would run the wrong way.
void Crosshair(QPainter& p, QPointF c, qreal r)
{
  QPainterPath path;
  path.moveTo(c.x() - r, c.y());
  path.lineTo(c.x() - 2, c.y());
  path.moveTo(c.x() + 2, c.y());
  path.lineTo(c.x() + r, c.y());
  path.moveTo(c.x(), c.y() - r);
  path.lineTo(c.x(), c.y() - 2);
  path.moveTo(c.x(), c.y() + 2);
  path.lineTo(c.x(), c.y() + r);
  HaloStroke(p, path, 1.3);
}

// A small waveform in a white box.
void WaveBadge(QPainter& p, QRectF r)
{
  QPainterPath box;
  box.addRoundedRect(r, 1.5, 1.5);
  HaloFill(p, box, Qt::white, 1.0);
  QPainterPath wave;
  int const steps = 24;
  for (int i = 0; i <= steps; ++i)
  {
    qreal const t = qreal(i) / steps;
    qreal const x = r.left() + 1.5 + t * (r.width() - 3);
    // Two full periods across the box, growing from 0.4 of the height at the left to all of it at
    // the right. The subtraction makes the first hump rise, as y runs downwards. The 2 taken off
    // half the height keeps the line inside: a box 11 high allows 3.5 either way.
    qreal const y = r.center().y() - std::sin(t * 4 * M_PI) * (r.height() / 2 - 2) * (0.4 + 0.6 * t);
    if (i == 0)
      wave.moveTo(x, y);
    else
      wave.lineTo(x, y);
  }
  p.setPen(QPen(kWaveBlue, 1.2));
  // The brush is still the white that HaloFill used for the box. The area this open path encloses
  // is filled with it too, which does not show on the white box.
  p.drawPath(wave);
}

// Draws a clip of the montage: a light blue box with a dense zigzag in it. The 17 points alternate
// above and below the middle line and swell towards the centre.
void ClipBox(QPainter& p, QRectF r)
{
  QPainterPath box;
  box.addRoundedRect(r, 2, 2);
  HaloFill(p, box, QColor(150, 196, 240), 1.0);
  QPainterPath wave;
  for (int i = 0; i <= 16; ++i)
  {
    qreal const t = qreal(i) / 16;
    qreal const x = r.left() + 2 + t * (r.width() - 4);
    // The sine raises the swing from 0.3 at both ends to 1.0 in the middle. Half the height less
    // 2.5 is the most it can be: 2.5 for a box 10 high, 0.5 for the 6 high boxes in the montage
    // cursors. A box has to be higher than 5 for the zigzag to have any height.
    qreal const y =
        r.center().y() + ((i % 2) ? 1 : -1) * (r.height() / 2 - 2.5) * (0.3 + 0.7 * std::sin(t * M_PI));
    if (i == 0)
      wave.moveTo(x, y);
    else
      wave.lineTo(x, y);
  }
  p.setPen(QPen(kLogoBottom, 1.0));
  // The brush left by HaloFill has the colour of the box, so the area the zigzag encloses is
  // filled invisibly and just the line shows.
  p.drawPath(wave);
}

// A window with a black title bar 3 pixels high. The bar is filled after the frame, so it covers
// the top edge, and the dividing line of a split window starts below it.
void WindowBox(QPainter& p, QRectF r, bool split = false)
{
  QPainterPath box;
  box.addRect(r);
  HaloFill(p, box, Qt::white, 1.0);
  p.fillRect(QRectF(r.left(), r.top(), r.width(), 3), Qt::black);
  if (split)
  {
    p.setPen(QPen(Qt::black, 1.0));
    p.drawLine(QPointF(r.center().x(), r.top() + 3), QPointF(r.center().x(), r.bottom()));
  }
}

// A page with its upper right corner cut off by 3 pixels and lines of text on it.
void DocumentBox(QPainter& p, QRectF r)
{
  QPainterPath page;
  page.moveTo(r.topLeft());
  page.lineTo(r.right() - 3, r.top());
  page.lineTo(r.right(), r.top() + 3);
  page.lineTo(r.bottomRight());
  page.lineTo(r.bottomLeft());
  page.closeSubpath();
  HaloFill(p, page, Qt::white, 1.0);
  p.setPen(QPen(kGrey, 1.0));
  // The lines are 2.5 apart and stop short of the bottom edge. On a page 14 high they lie at 3.5,
  // 6, 8.5 and 11 below the top; the next one, at 13.5, would touch the edge.
  for (qreal y = r.top() + 3.5; y < r.bottom() - 1; y += 2.5)
    p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
}

// The tab at the upper left has fixed measures and ends 10 pixels from the left, so the rectangle
// has to be wider than that. The one used by the cursors is 15 wide.
void FolderBox(QPainter& p, QRectF r)
{
  QPainterPath path;
  path.moveTo(r.left(), r.top() + 2);
  path.lineTo(r.left() + 4, r.top() + 2);
  path.lineTo(r.left() + 5.5, r.top());
  path.lineTo(r.left() + 9, r.top());
  path.lineTo(r.left() + 10, r.top() + 2);
  path.lineTo(r.right(), r.top() + 2);
  path.lineTo(r.bottomRight());
  path.lineTo(r.bottomLeft());
  path.closeSubpath();
  HaloFill(p, path, kAmber, 1.0);
}

// The handle runs down to the right at 45 degrees. It starts at 0.72 of r along both axes, which
// lies just outside the rim, and ends at 1.9 of r: with r of 5 around 20, 20 that is 29.5, 29.5,
// still inside a cursor of 32 pixels.
void Magnifier(QPainter& p, QPointF c, qreal r, bool plus)
{
  QPainterPath handle = Line(c + QPointF(r * 0.72, r * 0.72), c + QPointF(r * 1.9, r * 1.9));
  HaloStroke(p, handle, 2.6);
  QPainterPath lens;
  lens.addEllipse(c, r, r);
  // The lens comes after the handle, so its rim covers the joint. The fill lets a little of what
  // lies underneath show through.
  HaloFill(p, lens, QColor(255, 255, 255, 200), 1.3);
  if (plus)
  {
    p.setPen(QPen(Qt::black, 1.3));
    p.drawLine(c + QPointF(-r * 0.5, 0), c + QPointF(r * 0.5, 0));
    p.drawLine(c + QPointF(0, -r * 0.5), c + QPointF(0, r * 0.5));
  }
}

// Two fades crossing in a box.
void CrossfadeBox(QPainter& p, QRectF r)
{
  QPainterPath box;
  box.addRoundedRect(r, 1.5, 1.5);
  HaloFill(p, box, Qt::white, 1.0);
  QPainterPath in, out;
  int const steps = 20;
  for (int i = 0; i <= steps; ++i)
  {
    qreal const t = qreal(i) / steps;
    qreal const x = r.left() + 1.5 + t * (r.width() - 3);
    // The two curves are a quarter of a sine and of a cosine, whose squares add up to 1: an
    // equal-power crossfade. They meet in the middle at about 0.71 of the height instead of at
    // half of it.
    qreal const up = std::sin(t * M_PI / 2);
    qreal const down = std::cos(t * M_PI / 2);
    // A level of 0 lies 1.5 above the bottom edge and a level of 1 lies 1.5 below the top. The
    // level is subtracted because y runs downwards.
    qreal const yIn = r.bottom() - 1.5 - up * (r.height() - 3);
    qreal const yOut = r.bottom() - 1.5 - down * (r.height() - 3);
    if (i == 0)
    {
      in.moveTo(x, yIn);
      out.moveTo(x, yOut);
    }
    else
    {
      in.lineTo(x, yIn);
      out.lineTo(x, yOut);
    }
  }
  p.setPen(QPen(kGreen.darker(120), 1.4));
  p.drawPath(in);
  p.setPen(QPen(kRed, 1.4));
  p.drawPath(out);
}

// Draws the loudspeaker with the given number of sound waves to its right; zero leaves the bare
// speaker. The body is placed relative to c, which lies inside it near the wide end.
void Speaker(QPainter& p, QPointF c, int waves)
{
  QPainterPath body = PolyPath(Poly({c + QPointF(-7, -3), c + QPointF(-4, -3), c + QPointF(1, -8),
                                     c + QPointF(1, 8), c + QPointF(-4, 3), c + QPointF(-7, 3)}));
  HaloFill(p, body, Qt::black, 1.0);
  for (int i = 1; i <= waves; ++i)
  {
    QPainterPath arc;
    // The radii are 5.5, 8.5 and so on, all around a centre one pixel to the right of c, so the
    // waves are parallel.
    qreal const r = 2.5 + 3 * i;
    // The arc starts 40 degrees above the horizontal and sweeps 80 degrees clockwise to 40 below
    // it. Without arcMoveTo the path would begin at the origin, and arcTo would draw a line from
    // there to the arc.
    arc.arcMoveTo(QRectF(c.x() - r + 1, c.y() - r, 2 * r, 2 * r), 40);
    arc.arcTo(QRectF(c.x() - r + 1, c.y() - r, 2 * r, 2 * r), 40, -80);
    HaloStroke(p, arc, 1.4);
  }
}

// Draws the shackle first and the body over it, so the body hides the lower ends of the legs. The
// proportions follow the rectangle: in one 16 high the legs end 7.68 below the top, while the body
// starts at 7.2.
void Padlock(QPainter& p, QRectF r, QColor const& body = QColor(230, 190, 60))
{
  QPainterPath shackle;
  qreal const w = r.width() * 0.34;
  shackle.moveTo(r.center().x() - w, r.top() + r.height() * 0.48);
  shackle.lineTo(r.center().x() - w, r.top() + w);
  // Starts at the left end of the circle, and the negative sweep runs clockwise over the top to
  // the right. A positive sweep would hang the bow downwards through the body.
  shackle.arcTo(QRectF(r.center().x() - w, r.top(), 2 * w, 2 * w), 180, -180);
  shackle.lineTo(r.center().x() + w, r.top() + r.height() * 0.48);
  HaloStroke(p, shackle, 1.6);
  QPainterPath box;
  box.addRoundedRect(QRectF(r.left(), r.top() + r.height() * 0.45, r.width(), r.height() * 0.55), 1.5, 1.5);
  HaloFill(p, box, body, 1.0);
}

void Scissors(QPainter& p, QPointF tip, bool pointingUp)
{
  // Two blades from the tip, two rings at the far end.
  qreal const d = pointingUp ? 1 : -1;
  // The rings lie 14 pixels from the tip, below it when d is 1, since y runs downwards, and above
  // it when d is -1. With their radius of 2.8 the scissors take up nearly 17 pixels.
  QPointF const ringA = tip + QPointF(-4, d * 14);
  QPointF const ringB = tip + QPointF(4, d * 14);
  QPainterPath blades;
  // Each blade goes from the tip to the near edge of its ring. Both are one path, so their halos
  // do not cut each other at the tip.
  blades.moveTo(tip);
  blades.lineTo(ringB + QPointF(-1, -d * 3));
  blades.moveTo(tip);
  blades.lineTo(ringA + QPointF(1, -d * 3));
  HaloStroke(p, blades, 1.8);
  QPainterPath rings;
  rings.addEllipse(ringA, 2.8, 2.8);
  rings.addEllipse(ringB, 2.8, 2.8);
  HaloStroke(p, rings, 1.5, kRed);
}

enum EFlag
{
  EFlagRight,
  EFlagLeft,
  EFlagBoth,
  EFlagRect
};

// A marker stem from top to bottom at x with its flag at the top.
void MarkerShape(QPainter& p, qreal x, qreal top, qreal bottom, EFlag flag, QColor const& colour)
{
  // The stem goes down before the flag, so the outline of the flag closes over it where the two
  // touch.
  HaloStroke(p, Line(QPointF(x, top), QPointF(x, bottom)), 1.5);
  QPainterPath head;
  switch (flag)
  {
  case EFlagRight:
    head = PolyPath(Poly({{x, top}, {x + 7, top + 3.5}, {x, top + 7}}));
    break;
  case EFlagLeft:
    head = PolyPath(Poly({{x, top}, {x - 7, top + 3.5}, {x, top + 7}}));
    break;
  case EFlagBoth:
    // Two triangles whose points meet on the stem. The outline passes through the point on the
    // stem twice, so one closed polygon covers both sides.
    head = PolyPath(Poly({{x, top + 3.5},
                          {x - 5.5, top},
                          {x - 5.5, top + 7},
                          {x, top + 3.5},
                          {x + 5.5, top},
                          {x + 5.5, top + 7}}));
    break;
  case EFlagRect:
    head.addRect(QRectF(x, top, 6.5, 5.5));
    break;
  }
  HaloFill(p, head, colour, 1.0);
}

// ---------------------------------------------------------------- cursors

struct TCursorRecipe
{
  // Becomes the file name, as in "cursors/InsertLeft.png", and so part of the resource path.
  char const* name;
  std::function<void(QPainter&)> draw;
};

// Returns the table of cursor names and drawings. The lambdas at the top build families of
// drawings that differ in a few values. The functions they return capture those values by copy,
// because MakeCursors calls them after the helpers and this function have returned; a capture by
// reference would point at dead variables.
std::vector<TCursorRecipe> CursorRecipes()
{
  // The marker stands at x 15 near the middle of the picture, with the red cross to the lower
  // right, where it leaves the stem free.
  auto markerWithCross = [](EFlag flag)
  {
    return [flag](QPainter& p)
    {
      MarkerShape(p, 15, 5, 24, flag, kAmber);
      Cross(p, QPointF(23, 22), 3.5);
      // The hot spot lies on the stem.
    };
  };
  // A marker 15 pixels high with a double arrow 4 pixels below its foot, placed by the top of its
  // stem.
  auto dragMarker = [](qreal x, qreal y, EFlag flag, QColor colour)
  {
    return [=](QPainter& p)
    {
      MarkerShape(p, x, y, y + 15, flag, colour);
      // The left end is held at 1, so that the head is not cut off at the edge. For x of 3 the
      // arrow would begin at -2 and runs from 1 to 15 instead; for x of 8 it runs from 3 to 20.
      HArrow(p, x - 5 < 1 ? 1 : x - 5, x + 12, y + 19);
    };
  };
  // A vertical line at x with a green triangle pointing at it, on the left for forward playing and
  // on the right for reverse. The triangle stops 4 pixels short of the line: for x of 28 it spans
  // 15 to 24.
  auto playFrom = [](qreal x, bool reverse, QString letter)
  {
    return [=](QPainter& p)
    {
      HaloStroke(p, Line(QPointF(x, 5), QPointF(x, 25)), 1.5);
      QPolygonF const triangle = reverse ? Poly({{x + 13, 9}, {x + 13, 21}, {x + 4, 15}})
                                         : Poly({{x - 13, 9}, {x - 13, 21}, {x - 4, 15}});
      HaloFill(p, PolyPath(triangle), kGreen);
      // The letter stands at the bottom of the picture, on the side where the triangle is. An
      // empty string leaves it out.
      if (!letter.isEmpty())
        Letter(p, letter, QPointF(reverse ? x + 14 : x - 24, 31));
    };
  };
  // Both halves are drawn, the chosen one filled in blue and the other as a bare outline, so the
  // pair reads as two channels beside the bar.
  auto selectChannel = [](bool upper)
  {
    return [=](QPainter& p)
    {
      Bar(p, 15, 6, 24);
      QPainterPath band;
      band.addRect(upper ? QRectF(19, 6, 9, 8) : QRectF(19, 16, 9, 8));
      HaloFill(p, band, kBlue);
      QPainterPath other;
      other.addRect(upper ? QRectF(19, 16, 9, 8) : QRectF(19, 6, 9, 8));
      HaloStroke(p, other, 1.0);
    };
  };
  // Combines the pointer arrow with a badge drawn by the caller. The badge comes second and lies
  // on top where the two overlap.
  auto arrowWith = [](QPointF tip, std::function<void(QPainter&)> badge)
  {
    return [=](QPainter& p)
    {
      Arrow(p, tip);
      badge(p);
    };
  };
  auto waveThere = [](qreal y, bool copy, QString letters)
  {
    return [=](QPainter& p)
    {
      // An arrow pointing at the left edge, the wave to its right.
      HArrow(p, 0.5, 11, y, true, false);
      // The box is centred on the line of the arrow, from 6 above y to 6 below it. The mark under
      // it says what happens: a plus for copying, a four-way arrow for moving.
      WaveBadge(p, QRectF(12, y - 6, 17, 12));
      if (copy)
        Plus(p, QPointF(25, y + 11), 3);
      else
        FourWay(p, QPointF(24, y + 11), 4.5);
      if (!letters.isEmpty())
        Letter(p, letters, QPointF(2, y + 15), 8);
    };
  };
  // Like waveThere, but with two clips, one above and one below the line of the arrow, as a
  // montage has several tracks. The mark sits 3 pixels lower, because the clips reach down to y +
  // 7.
  auto montageThere = [](qreal y, bool copy)
  {
    return [=](QPainter& p)
    {
      HArrow(p, 0.5, 11, y, true, false);
      ClipBox(p, QRectF(12, y - 7, 16, 6));
      ClipBox(p, QRectF(14, y + 1, 14, 6));
      if (copy)
        Plus(p, QPointF(25, y + 14), 3);
      else
        FourWay(p, QPointF(24, y + 14), 4.5);
    };
  };
  // The wave goes down first and the arrow over it. The letters and the plus are optional, so the
  // same helper serves plain, numbered and copying drags.
  auto dragWave = [](QString letters, bool plus)
  {
    return [=](QPainter& p)
    {
      WaveBadge(p, QRectF(15, 2, 16, 11));
      Arrow(p, QPointF(6, 12), 0.9);
      if (plus)
        Plus(p, QPointF(25, 25), 3);
      if (!letters.isEmpty())
        Letter(p, letters, QPointF(17, 23), 8);
    };
  };
  auto dragItem = [](std::function<void(QPainter&)> item, bool plus)
  {
    return [=](QPainter& p)
    {
      // The dragged item is drawn before the arrow. The arrow reaches to x 15.35 at its scale of
      // 0.9 and would otherwise lose its right edge under an item that starts at 14 or 15.
      item(p);
      Arrow(p, QPointF(5, 9), 0.9);
      if (plus)
        Plus(p, QPointF(25, 25), 3);
    };
  };
  // A crosshair in the upper left corner, with its centre at 5, 5 marking the insertion point, and
  // the shape to be inserted in a fixed rectangle to the lower right. The rectangle is handed to
  // the shape, so the drawings in the table need no positions of their own.
  auto insertShape = [](std::function<void(QPainter&, QRectF)> shape)
  {
    return [=](QPainter& p)
    {
      Crosshair(p, QPointF(5, 5), 5);
      shape(p, QRectF(14, 14, 14, 12));
    };
  };
  auto clipEdge = [](qreal x, bool leftEdge, bool risingFade)
  {
    return [=](QPainter& p)
    {
      // The clip edge as a bracket at x, its fade beside it, arrows under it.
      QPainterPath bracket;
      // The ends of the bracket point into the clip: to the right for a left edge, to the left for
      // a right edge.
      qreal const d = leftEdge ? 3 : -3;
      bracket.moveTo(x + d, 2);
      bracket.lineTo(x, 2);
      bracket.lineTo(x, 20);
      bracket.lineTo(x + d, 20);
      HaloStroke(p, bracket, 1.6);
      // The fade is 8 pixels wide and lies inside the clip, 3 pixels from the edge: for a left
      // edge at 8 it spans 11 to 19, for a right edge at 21 it spans 10 to 18.
      qreal const fx0 = leftEdge ? x + 3 : x - 11;
      QPainterPath fade = risingFade ? Line(QPointF(fx0, 16), QPointF(fx0 + 8, 6))
                                     : Line(QPointF(fx0, 6), QPointF(fx0 + 8, 16));
      HaloStroke(p, fade, 1.3, kBlue);
      HArrow(p, x - 7, x + 7, 25);
    };
  };
  auto window = [](bool two, bool split)
  {
    return [=](QPainter& p)
    {
      // The second window is drawn over the first one, 5 pixels to the right and 6 down, so it
      // appears in front. A single window is larger and sits between those two places.
      if (two)
      {
        WindowBox(p, QRectF(6, 5, 15, 12), split);
        WindowBox(p, QRectF(11, 11, 15, 12), split);
      }
      else
      {
        WindowBox(p, QRectF(8, 9, 16, 14), split);
      }
      Plus(p, QPointF(25, 25), 3);
    };
  };

  return {
      {"InsertLeft",
       [](QPainter& p)
       {
         Bar(p, 4, 7, 25);
         HaloFill(p, PolyPath(Poly({{14, 11}, {14, 21}, {8, 16}})), Qt::black);
       }},
      {"InsertRight",
       [](QPainter& p)
       {
         Bar(p, 4, 7, 25);
         HaloFill(p, PolyPath(Poly({{8, 11}, {8, 21}, {14, 16}})), Qt::black);
       }},
      {"InsertMid",
       [](QPainter& p)
       {
         Bar(p, 4, 7, 25);
         HaloFill(p, PolyPath(Poly({{11, 11}, {15, 16}, {11, 21}, {7.5, 16}})), Qt::black);
       }},
      {"InsertSide",
       [](QPainter& p)
       {
         Bar(p, 4, 7, 25);
         HArrow(p, 8, 20, 16);
       }},
      {"CopyClip", arrowWith({0, 0},
                             [](QPainter& p)
                             {
                               ClipBox(p, QRectF(12, 14, 16, 8));
                               Plus(p, QPointF(25, 26), 3);
                             })},
      {"DragEndMarker", dragMarker(8, 7, EFlagLeft, kAmber)},
      {"DragFrontierMarker", dragMarker(6, 6, EFlagBoth, kGreen)},
      {"DragMarker",
       [](QPainter& p)
       {
         MarkerShape(p, 5, 1, 11, EFlagRect, kAmber);
         HArrow(p, 1, 17, 16);
       }},
      {"DragStartMarker", dragMarker(3, 7, EFlagRight, kAmber)},
      {"MarkerDel", markerWithCross(EFlagRect)},
      {"MarkerEndDel", markerWithCross(EFlagLeft)},
      {"MarkerFrontierDel", markerWithCross(EFlagBoth)},
      {"MarkerStartDel", markerWithCross(EFlagRight)},
      {"PlayFrom", playFrom(28, false, QString())},
      {"PlayFromRev", playFrom(1, true, QString())},
      {"ArrowDragCross", arrowWith({0, 0}, [](QPainter& p) { FourWay(p, QPointF(22, 22), 7); })},
      {"RubberEnv", arrowWith({0, 0},
                              [](QPainter& p)
                              {
                                QPainterPath box;
                                box.addRect(QRectF(12, 13, 17, 14));
                                p.setPen(QPen(Qt::black, 1.0, Qt::DashLine));
                                p.setBrush(QColor(255, 255, 255, 160));
                                p.drawPath(box);
                                QPainterPath env(QPointF(13, 24));
                                env.lineTo(18, 17);
                                env.lineTo(23, 20);
                                env.lineTo(28, 15);
                                HaloStroke(p, env, 1.3, kOrange);
                              })},
      {"ArrowButton", arrowWith({0, 0},
                                [](QPainter& p)
                                {
                                  QPainterPath button;
                                  button.addRoundedRect(QRectF(13, 18, 15, 9), 2.5, 2.5);
                                  HaloFill(p, button, QColor(220, 224, 230), 1.0);
                                })},
      {"HandMove",
       [](QPainter& p)
       {
         QPainterPath hand;
         // Four fingers, 4 pixels apart and 3.6 wide, the two in the middle 1.5 longer than the
         // others. The palm added afterwards overlaps their lower ends.
         for (int i = 0; i < 4; ++i)
           hand.addRoundedRect(QRectF(9.5 + i * 4, 9 - (i == 1 || i == 2 ? 1.5 : 0), 3.6, 11), 1.8, 1.8);
         hand.addRoundedRect(QRectF(9.5, 15, 15.6, 12), 4, 4);
         QPainterPath thumb;
         thumb.addRoundedRect(QRectF(0, 0, 3.6, 9), 1.8, 1.8);
         // The thumb is made at the origin. The transform first turns it by -35 degrees about that
         // point and then moves it to 6, 14; with the calls in the other order it would swing away
         // around the corner of the picture.
         QTransform t;
         t.translate(6, 14);
         t.rotate(-35);
         hand.addPath(t.map(thumb));
         // simplified joins the overlapping fingers, palm and thumb into one outline. Without it
         // their inner edges would be stroked, and overlapping parts would be left out of the fill
         // by the default odd-even rule.
         HaloFill(p, hand.simplified(), Qt::white);
       }},
      {"Forbidden",
       [](QPainter& p)
       {
         QPainterPath ring;
         ring.addEllipse(QPointF(15, 15), 9, 9);
         HaloStroke(p, ring, 2.6, kRed);
         // The ends of the bar lie about 8.5 from the centre, just inside the ring of radius 9, so
         // the thick strokes merge without sticking out.
         HaloStroke(p, Line(QPointF(9, 21), QPointF(21, 9)), 2.6, kRed);
       }},
      {"Finder",
       [](QPainter& p)
       {
         QPainterPath ring;
         ring.addEllipse(QPointF(15, 16), 7, 7);
         HaloStroke(p, ring, 1.4);
         // The arms are longer than the radius of the ring, 11 against 7, so they cross it and
         // stick out by 4 pixels.
         Crosshair(p, QPointF(15, 16), 11);
       }},
      {"NewWin", window(false, false)},
      {"NewWinGen",
       [](QPainter& p)
       {
         WindowBox(p, QRectF(7, 8, 16, 14));
         Letter(p, QStringLiteral("*"), QPointF(12, 23), 11);
       }},
      {"NewWin2", window(true, false)},
      {"PushLeft",
       [](QPainter& p)
       {
         HArrow(p, 2, 15, 18, true, false);
         ClipBox(p, QRectF(16, 13, 13, 10));
       }},
      {"PushRight",
       [](QPainter& p)
       {
         ClipBox(p, QRectF(2, 13, 13, 10));
         HArrow(p, 16, 29, 18, false, true);
       }},
      {"Crossfade", [](QPainter& p) { CrossfadeBox(p, QRectF(7, 7, 17, 14)); }},
      {"Playing", [](QPainter& p) { Speaker(p, QPointF(15, 15), 2); }},
      {"PlayingLeft",
       [](QPainter& p)
       {
         Speaker(p, QPointF(17, 13), 1);
         Letter(p, QStringLiteral("L"), QPointF(4, 30));
       }},
      {"PlayingRight",
       [](QPainter& p)
       {
         Speaker(p, QPointF(17, 13), 1);
         Letter(p, QStringLiteral("R"), QPointF(4, 30));
       }},
      {"PlayFromL", playFrom(30, false, QStringLiteral("L"))},
      {"PlayFromR", playFrom(30, false, QStringLiteral("R"))},
      {"PlayFromM", playFrom(30, false, QStringLiteral("M"))},
      {"PlayFromS", playFrom(30, false, QStringLiteral("S"))},
      {"InsertZoom",
       [](QPainter& p)
       {
         Bar(p, 3, 6, 24);
         Magnifier(p, QPointF(15, 14), 5, true);
       }},
      {"CrossZoom",
       [](QPainter& p)
       {
         Crosshair(p, QPointF(9, 9), 8);
         Magnifier(p, QPointF(20, 20), 5, true);
       }},
      {"DeleteWave",
       [](QPainter& p)
       {
         WaveBadge(p, QRectF(4, 7, 18, 12));
         Cross(p, QPointF(13, 13), 4.5);
       }},
      {"_0db",
       [](QPainter& p)
       {
         HaloStroke(p, Line(QPointF(3, 15), QPointF(27, 15)), 1.4);
         Letter(p, QStringLiteral("0 dB"), QPointF(6, 12), 8);
       }},
      {"DragWaveL", dragWave(QStringLiteral("L"), false)},
      {"CutWave",
       [](QPainter& p)
       {
         p.setPen(QPen(Qt::black, 1.2, Qt::DashLine));
         p.drawLine(QPointF(11, 2), QPointF(11, 30));
         HaloStroke(p, Line(QPointF(11, 18), QPointF(11, 18.1)), 1.5);
         Scissors(p, QPointF(20, 10), true);
       }},
      {"CopyWave", arrowWith({3, 9},
                             [](QPainter& p)
                             {
                               WaveBadge(p, QRectF(14, 14, 16, 11));
                               Plus(p, QPointF(25, 27), 3);
                             })},
      {"CopyWaveThereLeft", waveThere(12, true, QStringLiteral("L"))},
      {"CopyWaveThereRight", waveThere(13, true, QStringLiteral("R"))},
      {"CopyWaveThereLeftRight", waveThere(14, true, QStringLiteral("LR"))},
      {"CopyWaveThere", waveThere(10, true, QString())},
      {"MoveWaveThereLeft", waveThere(12, false, QStringLiteral("L"))},
      {"MoveWaveThereRight", waveThere(13, false, QStringLiteral("R"))},
      {"MoveWaveThereLeftRight", waveThere(14, false, QStringLiteral("LR"))},
      {"MoveWaveThere", waveThere(10, false, QString())},
      {"CrossfadeL",
       [](QPainter& p)
       {
         CrossfadeBox(p, QRectF(7, 8, 17, 14));
         Letter(p, QStringLiteral("L"), QPointF(3, 31));
       }},
      {"CrossfadeR",
       [](QPainter& p)
       {
         CrossfadeBox(p, QRectF(7, 8, 17, 14));
         Letter(p, QStringLiteral("R"), QPointF(3, 31));
       }},
      {"DragWave2", dragWave(QStringLiteral("2"), false)},
      {"DragWave3", dragWave(QStringLiteral("3"), false)},
      {"DragWave3Plus", dragWave(QStringLiteral("3"), true)},
      {"DragWavePlus", dragWave(QString(), true)},
      {"CopyMwaveThere", montageThere(10, true)},
      {"MoveMwaveThere", montageThere(10, false)},
      {"DragWaveR", dragWave(QStringLiteral("R"), false)},
      {"DragItem", dragItem([](QPainter& p) { DocumentBox(p, QRectF(15, 13, 11, 14)); }, false)},
      {"DragItemAdd", dragItem([](QPainter& p) { DocumentBox(p, QRectF(15, 13, 11, 14)); }, true)},
      {"DragItemMany", dragItem(
                           [](QPainter& p)
                           {
                             // The rear page is drawn first, 3 pixels to the right and 3 up, so
                             // the front one covers it and both read as a stack.
                             DocumentBox(p, QRectF(18, 10, 11, 14));
                             DocumentBox(p, QRectF(15, 13, 11, 14));
                           },
                           false)},
      {"DragItemManyAdd", dragItem(
                              [](QPainter& p)
                              {
                                DocumentBox(p, QRectF(18, 10, 11, 14));
                                DocumentBox(p, QRectF(15, 13, 11, 14));
                              },
                              true)},
      {"DragFolder", dragItem([](QPainter& p) { FolderBox(p, QRectF(14, 15, 15, 11)); }, false)},
      {"DragFolderAdd", dragItem([](QPainter& p) { FolderBox(p, QRectF(14, 15, 15, 11)); }, true)},
      {"NewWinS", window(false, true)},
      {"NewWin2S", window(true, true)},
      {"MoveClip",
       [](QPainter& p)
       {
         ClipBox(p, QRectF(4, 16, 22, 10));
         FourWay(p, QPointF(14, 11), 8);
       }},
      {"SlideClip",
       [](QPainter& p)
       {
         ClipBox(p, QRectF(3, 12, 24, 11));
         HArrow(p, 5, 23, 7);
       }},
      {"MoveClipEx",
       [](QPainter& p)
       {
         ClipBox(p, QRectF(4, 12, 22, 10));
         FourWay(p, QPointF(15, 6), 5.5);
         Plus(p, QPointF(25, 26), 3);
       }},
      {"MoveLeftClipEdgeLF", clipEdge(8, true, true)},
      {"MoveLeftClipEdgeRF", clipEdge(10, true, false)},
      {"MoveRightClipEdgeLF", clipEdge(19, false, true)},
      {"MoveRightClipEdgeRF", clipEdge(21, false, false)},
      {"Scissor", [](QPainter& p) { Scissors(p, QPointF(14, 2), true); }},
      {"DragCdTrack",
       [](QPainter& p)
       {
         MarkerShape(p, 9, 3, 19, EFlagRight, kGreen);
         HArrow(p, 2, 17, 24);
       }},
      {"Lock", [](QPainter& p) { Padlock(p, QRectF(4, 5, 12, 16)); }},
      {"RubberClip", arrowWith({0, 0},
                               [](QPainter& p)
                               {
                                 QPainterPath box;
                                 box.addRect(QRectF(12, 13, 17, 14));
                                 p.setPen(QPen(Qt::black, 1.0, Qt::DashLine));
                                 p.setBrush(QColor(150, 196, 240, 140));
                                 p.drawPath(box);
                               })},
      {"InsertImage", insertShape(
                          [](QPainter& p, QRectF r)
                          {
                            QPainterPath frame;
                            frame.addRect(r);
                            HaloFill(p, frame, Qt::white, 1.0);
                            // No pen from here on, so the landscape and the sun are plain areas
                            // within the black frame that HaloFill drew.
                            p.setPen(Qt::NoPen);
                            p.setBrush(kGreen);
                            p.drawPolygon(Poly({r.bottomLeft() + QPointF(1, -1), r.center() + QPointF(-1, 0),
                                                r.bottomRight() + QPointF(-1, -1)}));
                            p.setBrush(kAmber);
                            p.drawEllipse(r.topRight() + QPointF(-4, 3.5), 1.8, 1.8);
                          })},
      {"InsertText", insertShape([](QPainter& p, QRectF r)
                                 { Letter(p, QStringLiteral("T"), r.bottomLeft() + QPointF(2, 0), 13); })},
      {"InsertList", insertShape(
                         [](QPainter& p, QRectF r)
                         {
                           QPainterPath lines;
                           // Three entries 4 pixels apart, each a small dot and a line. They are
                           // gathered in one path, so the halo lies under the whole list.
                           for (int i = 0; i < 3; ++i)
                           {
                             qreal const y = r.top() + 2 + i * 4;
                             lines.addEllipse(QPointF(r.left() + 1.5, y), 0.8, 0.8);
                             lines.moveTo(r.left() + 4, y);
                             lines.lineTo(r.right(), y);
                           }
                           HaloStroke(p, lines, 1.3);
                         })},
      {"InsertCircle", insertShape(
                           [](QPainter& p, QRectF r)
                           {
                             QPainterPath circle;
                             circle.addEllipse(r.adjusted(1, 0, -1, 0));
                             HaloStroke(p, circle, 1.4);
                           })},
      {"InsertRoundedRectangle", insertShape(
                                     [](QPainter& p, QRectF r)
                                     {
                                       QPainterPath box;
                                       box.addRoundedRect(r, 4, 4);
                                       HaloStroke(p, box, 1.4);
                                     })},
      {"InsertRectangle", insertShape(
                              [](QPainter& p, QRectF r)
                              {
                                QPainterPath box;
                                box.addRect(r);
                                HaloStroke(p, box, 1.4);
                              })},
      {"InsertLine",
       insertShape([](QPainter& p, QRectF r) { HaloStroke(p, Line(r.bottomLeft(), r.topRight()), 1.6); })},
      {"zoomIn", [](QPainter& p) { Magnifier(p, QPointF(6.5, 6.5), 5.5, true); }},
      {"MoveXFade",
       [](QPainter& p)
       {
         CrossfadeBox(p, QRectF(6, 12, 19, 14));
         HArrow(p, 6, 24, 6);
       }},
      // Selecting one channel of a stereo file: the insertion bar over a half band, the chosen half
      // filled. The hot spot lies on the bar's middle.
      {"SelectUpperChannel", selectChannel(true)},
      {"SelectLowerChannel", selectChannel(false)},
      {"ResizeXFade",
       [](QPainter& p)
       {
         CrossfadeBox(p, QRectF(9, 12, 13, 14));
         HArrow(p, 2, 13, 6, true, false);
         HArrow(p, 17, 28, 6, false, true);
         HaloStroke(p, Line(QPointF(15, 2), QPointF(15, 10)), 1.4);
       }},
  };
}

// Renders each recipe on a transparent canvas of 32 by 32 pixels and saves it under "cursors/".
// The coordinates in the recipes are therefore pixels, and what lies beyond 32 is cut off.
void MakeCursors()
{
  for (TCursorRecipe const& recipe : CursorRecipes())
  {
    QImage image = Canvas(32, 32);
    {
      // The painter lives in this inner block, so painting has ended before Save converts and
      // writes the image.
      TPainter p(&image);
      recipe.draw(p);
    }
    Save(image, QStringLiteral("cursors/%1.png").arg(QLatin1String(recipe.name)));
  }
}

// ---------------------------------------------------------------- icons

void SaveIcon(QString const& name, int width, int height, std::function<void(QPainter&)> draw)
{
  // The working form for icons: a transparent canvas, the drawing in its own painter, then the
  // file under "icons/". The name is used as it is, so callers that want the size in it, as in
  // "delete 16", write it themselves.
  QImage image = Canvas(width, height);
  {
    TPainter p(&image);
    draw(p);
  }
  Save(image, QStringLiteral("icons/%1.png").arg(name));
}

// The form for square icons. It hands over to the one above, so both share the same canvas and
// naming.
void SaveIcon(QString const& name, int size, std::function<void(QPainter&)> draw)
{
  SaveIcon(name, size, size, draw);
}

// Marker glyphs are drawn on 16 pixels: the stem in the key colour (it takes the theme's ink), the
// flag in the colour of the marker family.
enum EHead
{
  EHeadRect,
  EHeadTriangle,
  EHeadDisc,
  // Besides the shape of the head this value makes MakeMarkerIcons draw the stem dotted.
  EHeadDot,
  EHeadPlay,
  EHeadIndex
};

// Draws a head against a stem at x, mirrored to the left when right is false. EHeadDot is centred
// on the stem, and EHeadPlay and EHeadIndex point right whatever the flag says, so those three
// look the same both ways.
void MarkerHead(QPainter& p, qreal x, EHead head, bool right, QColor const& colour)
{
  qreal const d = right ? 1 : -1;
  p.setPen(QPen(colour.darker(150), 0.8));
  p.setBrush(colour);
  switch (head)
  {
  case EHeadRect:
    // A rectangle needs its left edge, so the mirrored one starts 6.5 before the stem instead of
    // using the sign d.
    p.drawRect(QRectF(right ? x : x - 6.5, 1.5, 6.5, 5.5));
    break;
  case EHeadTriangle:
    p.drawPolygon(Poly({{x, 1}, {x + d * 7, 4.5}, {x, 8}}));
    break;
  case EHeadDisc:
  {
    QPainterPath half;
    half.moveTo(x, 1);
    // The arc begins at the top, where moveTo already put the path, and sweeps clockwise for a
    // bulge to the right or the other way for one to the left. closeSubpath then draws the
    // straight side along the stem.
    half.arcTo(QRectF(x - 4, 1, 8, 7.5), 90, right ? -180 : 180);
    half.closeSubpath();
    p.drawPath(half);
    break;
  }
  case EHeadDot:
    p.drawEllipse(QPointF(x, 4.5), 3.5, 3.5);
    break;
  case EHeadPlay:
    p.drawPolygon(Poly({{x, 1}, {x + 7.5, 5}, {x, 9}}));
    break;
  case EHeadIndex:
    p.drawPolygon(Poly({{x, 6}, {x + 5, 8.5}, {x, 11}}));
    break;
  }
}

// A line one pixel wide lies centred on x. At 4.5 or 11.5 it fills exactly one column, while a
// whole number would smear it over two with smooth edges on.
void MarkerStem(QPainter& p, qreal x, bool dashed)
{
  p.setPen(QPen(kInk, 1.0, dashed ? Qt::DotLine : Qt::SolidLine, Qt::FlatCap));
  p.drawLine(QPointF(x, 1), QPointF(x, 15.5));
}

// One row of the marker table. The direction decides the side of the flag, where the stem stands
// and where the padlock goes.
struct TMarkerIcon
{
  char const* name;
  EHead head;
  int direction; // 1 right, -1 left, 0 both
  QColor colour;
};

void SmallPadlock(QPainter& p)
{
  p.setPen(QPen(kInk, 1.2));
  p.setBrush(Qt::NoBrush);
  // drawArc counts in sixteenths of a degree, so 180 * 16 is the upper half circle. Both lock
  // parts use the key colour and follow the theme's ink.
  p.drawArc(QRectF(11, 8.5, 4, 5), 0, 180 * 16);
  p.setPen(Qt::NoPen);
  p.setBrush(kInk);
  p.drawRoundedRect(QRectF(10, 11, 6, 4.5), 1, 1);
}

// Writes two icons per marker of the table, plain and locked, so 17 rows give 34 files such as
// "LoopEndMarker 16" and "LoopEndMarkerLocked 16". A second table then yields the icons that show
// a start and an end marker together.
void MakeMarkerIcons()
{
  std::vector<TMarkerIcon> const markers = {
      {"GenericMarker", EHeadRect, 1, kAmber},           {"TemporaryMarker", EHeadDot, 1, kGrey},
      {"TrackStartMarker", EHeadTriangle, 1, kGreen},    {"TrackEndMarker", EHeadTriangle, -1, kGreen},
      {"TrackFrontierMarker", EHeadTriangle, 0, kGreen}, {"TrackIndexMarker", EHeadIndex, 1, kGreen},
      {"LoopStartMarker", EHeadDisc, 1, kBlue},          {"LoopEndMarker", EHeadDisc, -1, kBlue},
      {"MuteStartMarker", EHeadRect, 1, kOrange},        {"MuteEndMarker", EHeadRect, -1, kOrange},
      {"ErrorStartMarker", EHeadTriangle, 1, kRed},      {"ErrorEndMarker", EHeadTriangle, -1, kRed},
      {"CorrectionStartMarker", EHeadDisc, 1, kTeal},    {"CorrectionEndMarker", EHeadDisc, -1, kTeal},
      {"PlaybackStarterMarker", EHeadPlay, 1, kLime},    {"RegionStartMarker", EHeadRect, 1, kPurple},
      {"RegionEndMarker", EHeadRect, -1, kPurple},
  };
  for (TMarkerIcon const& marker : markers)
  {
    for (bool locked : {false, true})
    {
      QString const name =
          QString::fromLatin1(marker.name) + (locked ? QStringLiteral("Locked 16") : QStringLiteral(" 16"));
      // The lambda captures by reference. That is fine here, because SaveIcon runs the drawing
      // before it returns, while marker and locked still exist.
      SaveIcon(name, 16,
               [&](QPainter& p)
               {
                 // Start flags lean on a stem left of the middle, end flags on one right of it.
                 qreal const x = marker.direction > 0 ? 4.5 : (marker.direction < 0 ? 11.5 : 7.5);
                 MarkerStem(p, x, marker.head == EHeadDot);
                 // Zero means both sides: two heads back to back on a stem at 7.5. With triangles
                 // 7 wide they span 0.5 to 14.5, which fills the icon.
                 if (marker.direction == 0)
                 {
                   MarkerHead(p, x, marker.head, true, marker.colour);
                   MarkerHead(p, x, marker.head, false, marker.colour);
                 }
                 else
                 {
                   MarkerHead(p, x, marker.head, marker.direction > 0, marker.colour);
                 }
                 if (locked)
                 {
                   // The padlock covers x 10 to 16, right where an end marker has its stem at
                   // 11.5. Moving the painter by -9 puts the lock at 1 to 7, to the left of that
                   // stem and below the flag.
                   if (marker.direction < 0)
                     p.translate(-9, 0);
                   SmallPadlock(p);
                 }
               });
    }
  }

  struct TEdge
  {
    char const* name;
    EHead head;
    QColor colour;
  };
  std::vector<TEdge> const edges = {
      {"RegionEdgeMarkers", EHeadRect, kPurple},   {"LoopEdgeMarkers", EHeadDisc, kBlue},
      {"TrackEdgeMarkers", EHeadTriangle, kGreen}, {"MuteEdgeMarkers", EHeadRect, kOrange},
      {"ErrorEdgeMarkers", EHeadTriangle, kRed},   {"CorrectionEdgeMarkers", EHeadDisc, kTeal},
  };
  for (TEdge const& edge : edges)
  {
    SaveIcon(QString::fromLatin1(edge.name) + QStringLiteral(" 16"), 16,
             [&](QPainter& p)
             {
               // A dotted line in the family's colour joins the two stems near the foot and stands
               // for the range between the markers.
               p.setPen(QPen(edge.colour, 1.0, Qt::DotLine));
               p.drawLine(QPointF(2, 12.5), QPointF(14, 12.5));
               MarkerStem(p, 1.5, false);
               MarkerStem(p, 14.5, false);
               // Two triangles 7 wide would overlap between stems 13 apart. Narrowed to 0.8 they
               // are 5.6 wide and end at 7.1 and 8.9. The stems are drawn before this call, so
               // they keep their width.
               p.scale(0.8, 1.0);
               // The position is divided by the scale that was just set, so the head still lands
               // on the stem: 1.875 times 0.8 is 1.5.
               MarkerHead(p, 1.5 / 0.8, edge.head, true, edge.colour);
               MarkerHead(p, 14.5 / 0.8, edge.head, false, edge.colour);
             });
  }
}

// The program's mark: a rounded square with a waveform that rises into a "V".
void DrawLogo(QPainter& p, QRectF r)
{
  // The measures are fractions of the width, so the same drawing serves the 16-pixel icon and the
  // 140-pixel mark in the about picture. The height is assumed to be the same as the width.
  qreal const s = r.width();
  QLinearGradient gradient(r.topLeft(), r.bottomLeft());
  gradient.setColorAt(0, kLogoTop);
  gradient.setColorAt(1, kLogoBottom);
  QPainterPath box;
  box.addRoundedRect(r.adjusted(s * 0.03, s * 0.03, -s * 0.03, -s * 0.03), s * 0.2, s * 0.2);
  // From 32 pixels on a darker outline is added, half a pixel wide at 32 and 4 pixels at 256.
  // Below that it would just muddy the edge.
  p.setPen(s >= 32 ? QPen(QColor(10, 40, 80), s / 64.0) : Qt::NoPen);
  p.setBrush(gradient);
  p.drawPath(box);
  QPainterPath wave;
  int const steps = 64;
  for (int i = 0; i <= steps; ++i)
  {
    qreal const t = qreal(i) / steps;
    // A "V" whose arms carry a waveform that grows towards the top.
    qreal const envelope = std::fabs(t - 0.5) * 2;
    qreal const x = r.left() + s * (0.2 + 0.6 * t);
    // The envelope is 0 in the middle and 1 at both ends, so the line runs from 0.26 of the height
    // down to 0.78 and up again, which makes the V. The ripple grows with the envelope and is left
    // out below 24 pixels, where it could not be made out.
    qreal const y = r.top() + s * (0.78 - 0.52 * envelope) +
                    (s >= 24 ? std::sin(t * 10 * M_PI) * s * 0.035 * envelope : 0.0);
    if (i == 0)
      wave.moveTo(x, y);
    else
      wave.lineTo(x, y);
  }
  p.setBrush(Qt::NoBrush);
  // The stroke grows with the mark: 1.36 pixels at 16 and nearly 22 at 256.
  p.setPen(QPen(Qt::white, std::max(1.3, s * 0.085), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(wave);
}

// Three periods of a sine that swell from nothing at the left edge to half the height in the
// middle and fade out again. Since both ends lie on the centre line, the glyph can be set next to
// other shapes without a loose end.
void DrawWaveGlyph(QPainter& p, QRectF r, QColor const& colour)
{
  QPainterPath wave;
  int const steps = 40;
  for (int i = 0; i <= steps; ++i)
  {
    qreal const t = qreal(i) / steps;
    qreal const x = r.left() + t * r.width();
    qreal const y = r.center().y() - std::sin(t * 6 * M_PI) * r.height() / 2 * std::sin(t * M_PI);
    if (i == 0)
      wave.moveTo(x, y);
    else
      wave.lineTo(x, y);
  }
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(colour, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(wave);
}

void DrawSuperClip(QPainter& p, int s, bool extended)
{
  // One unit is a sixteenth of the size. The coordinates are multiplied by it instead of scaling
  // the painter, so 24 pixels give units of 1.5 and the lines grow along.
  qreal const u = s / 16.0;
  p.setPen(QPen(kLogoBottom, u));
  p.setBrush(QColor(150, 196, 240));
  p.drawRoundedRect(QRectF(1 * u, 3 * u, 14 * u, 10 * u), 2 * u, 2 * u);
  p.setBrush(QColor(220, 236, 252));
  p.drawRoundedRect(QRectF(3 * u, 5 * u, 5 * u, 6 * u), 1 * u, 1 * u);
  p.drawRoundedRect(QRectF(8.5 * u, 5 * u, 4.5 * u, 6 * u), 1 * u, 1 * u);
  // The extended form adds an orange arrow at the upper right, drawn last so that it lies over the
  // edge of the clip.
  if (extended)
  {
    p.setPen(QPen(kOrange, 1.4 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(10 * u, 2 * u), QPointF(15 * u, 2 * u));
    p.drawLine(QPointF(13 * u, 0.5 * u), QPointF(15 * u, 2 * u));
    p.drawLine(QPointF(13 * u, 3.5 * u), QPointF(15 * u, 2 * u));
  }
}

// The bright spot of the gradient lies above and to the left of the centre, which makes the disc
// look rounded.
void DrawLed(QPainter& p, int size, QColor const& colour)
{
  QRadialGradient glow(QPointF(size * 0.4, size * 0.35), size * 0.6);
  glow.setColorAt(0, colour.lighter(170));
  glow.setColorAt(1, colour.darker(130));
  p.setPen(QPen(colour.darker(200), 0.8));
  p.setBrush(glow);
  // Half a pixel is left free all round, so the thin outline is not cut off at the edge of the
  // canvas.
  p.drawEllipse(QRectF(0.5, 0.5, size - 1, size - 1));
}

// Draws a Solo or Mute button for a canvas of 18 by 16 pixels. Switched on, the face has the
// button's own colour and a dark letter; switched off, it is dark grey with a light letter.
void DrawButtonFace(QPainter& p, QString const& letter, bool on, bool active, QColor const& onColour)
{
  QRectF const r(0.5, 0.5, 17, 15);
  QColor fill = on ? onColour : QColor(72, 76, 82);
  // An active button is lighter whether it is on or off. For one that is off, the letter rises
  // from grey 200 to 240 as well.
  if (active)
    fill = fill.lighter(125);
  p.setPen(QPen(on ? onColour.darker(160) : QColor(40, 42, 46), 1.0));
  p.setBrush(fill);
  p.drawRoundedRect(r, 3, 3);
  p.setPen(on ? QColor(20, 20, 20) : QColor(active ? 240 : 200, active ? 240 : 200, active ? 240 : 200));
  p.setFont(Font(11, true));
  p.drawText(r, Qt::AlignCenter, letter);
}

// The editor window's tab and menu icons, 16 pixels: the speaker of a playing document (light and
// dark inks), the partner sequencer's mark, the audio file menu's wave, and the round numbers.
void MakeEditorTabIcons()
{
  // Returns a drawing of the speaker in the given ink, so the three theme variants share one
  // shape. The ink is captured by copy, because the returned function outlives this call.
  auto speaker = [](QColor ink)
  {
    return [ink](QPainter& p)
    {
      p.setPen(Qt::NoPen);
      p.setBrush(ink);
      QPolygonF body;
      body << QPointF(2, 6) << QPointF(5, 6) << QPointF(9, 2.5) << QPointF(9, 13.5) << QPointF(5, 10)
           << QPointF(2, 10);
      p.drawPolygon(body);
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(ink, 1.2));
      // Angles are in sixteenths of a degree, counted counter-clockwise from the right. Starting
      // at -60 and sweeping 120 gives a wave that opens symmetrically to the right.
      p.drawArc(QRectF(7, 4.5, 5, 7), -60 * 16, 120 * 16);
      p.drawArc(QRectF(7, 2.5, 8, 11), -60 * 16, 120 * 16);
    };
  };
  SaveIcon(QStringLiteral("speaker_file_tab_light 16"), 16, speaker(QColor(0, 0, 0)));
  SaveIcon(QStringLiteral("speaker_file_tab_light2 16"), 16, speaker(QColor(235, 235, 235)));
  SaveIcon(QStringLiteral("speaker_file_tab_dark 16"), 16, speaker(QColor(40, 44, 52)));
  SaveIcon(QStringLiteral("orvane 16"), 16,
           [](QPainter& p)
           {
             p.setPen(QPen(kBlue.darker(140), 1));
             p.setBrush(kBlue);
             p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
             p.setPen(QPen(Qt::white, 1.6));
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QRectF(5, 5, 6, 6));
           });
  SaveIcon(QStringLiteral("wave_ribbon 16"), 16,
           [](QPainter& p)
           {
             p.setPen(QPen(QColor(0, 0, 0), 1.3));
             QPolygonF wave;
             for (int x = 0; x <= 16; ++x)
               wave << QPointF(x, 8 - 5 * std::sin(x * 0.8) * std::exp(-std::abs(x - 8) / 8.0));
             p.drawPolyline(wave);
           });
  // The display-type tabs of a pane: five states stacked (hovered, normal, selected active, selected
  // inactive, selected and hovered), each 18 pixels high, drawn as nine parts with 2-pixel edges.
  SaveIcon(QStringLiteral("Tab/wave_scene_selector"), 24, 90,
           [](QPainter& p)
           {
             QColor const fills[5] = {QColor(128, 128, 128, 60), QColor(0, 0, 0, 0),
                                      QColor(58, 142, 230, 150), QColor(128, 128, 128, 110),
                                      QColor(58, 142, 230, 200)};
             for (int state = 0; state < 5; ++state)
             {
               // State n takes the 18 rows from 18 * n on, so state 2 is drawn from 36.5 to 53.5.
               // The half pixels put the thin outline on whole rows. The order of the fills has to
               // match the order of the states.
               QRectF const r(0.5, state * 18 + 0.5, 23, 17);
               // State 1, the normal one, has a transparent fill and no pen, so its part of the
               // strip stays empty and the background shows through.
               p.setPen(state == 1 ? Qt::NoPen : QPen(QColor(0, 0, 0, 70), 1));
               p.setBrush(fills[state]);
               p.drawRect(r);
             }
           });
  for (bool checked : {false, true})
    for (QString const& label :
         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("any")})
    {
      QString const name =
          (checked ? QStringLiteral("number_round_checked_") : QStringLiteral("number_round_")) + label +
          QStringLiteral(" 16");
      SaveIcon(name, 16,
               [checked, label](QPainter& p)
               {
                 QColor const ink = checked ? QColor(0, 0, 0) : QColor(70, 80, 95);
                 p.setPen(QPen(ink, 1.2));
                 p.setBrush(checked ? QColor(0, 0, 0, 40) : QColor(Qt::transparent));
                 p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
                 // The label "any" goes into the file name but is drawn as an n, in a slightly
                 // smaller size. The numbers 4 to 8 in the unchecked style are made in
                 // MakeSeededIcons.
                 p.setFont(Font(label == QLatin1String("any") ? 9 : 10, true));
                 p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter,
                            label == QLatin1String("any") ? QStringLiteral("n") : label);
               });
    }
}

// The status bar and pane buttons of the audio file window, 12 pixels.
void MakeEditorIcons()
{
  QColor const ink(70, 80, 95);
  SaveIcon(QStringLiteral("edit_cursor 12"), 12,
           [ink](QPainter& p)
           {
             p.setPen(QPen(ink, 1));
             p.drawLine(QPointF(6, 1), QPointF(6, 11));
             p.drawLine(QPointF(3.5, 1), QPointF(8.5, 1));
             p.drawLine(QPointF(3.5, 11), QPointF(8.5, 11));
           });
  SaveIcon(QStringLiteral("horizontal_ruler 12"), 12,
           [ink](QPainter& p)
           {
             p.setPen(QPen(ink, 1));
             p.drawRect(QRectF(0.5, 3.5, 11, 5));
             // Ticks at every second pixel from 2 to 10. Those at 4 and 8 are a pixel longer, like
             // the main divisions of a ruler.
             for (int x = 2; x < 11; x += 2)
               p.drawLine(QPointF(x + 0.5, 3.5), QPointF(x + 0.5, x % 4 == 0 ? 6.5 : 5.5));
           });
  SaveIcon(QStringLiteral("wave_selection 12"), 12,
           [ink](QPainter& p)
           {
             // The selection is filled before the wave, so the ink of the wave stays crisp on top
             // of the translucent blue.
             p.fillRect(QRectF(3, 0, 6, 12), QColor(kBlue.red(), kBlue.green(), kBlue.blue(), 90));
             p.setPen(QPen(ink, 1));
             QPolygonF wave;
             for (int x = 0; x <= 12; ++x)
               wave << QPointF(x, 6 - 4 * std::sin(x * 0.9));
             p.drawPolyline(wave);
           });
  SaveIcon(QStringLiteral("zoom 12"), 12,
           [ink](QPainter& p)
           {
             p.setPen(QPen(ink, 1.3));
             p.drawEllipse(QRectF(1, 1, 7, 7));
             p.drawLine(QPointF(7.2, 7.2), QPointF(11, 11));
           });
  // The montage window's track-view buttons: rows of tracks, the focused one filled.
  SaveIcon(QStringLiteral("zoom 10"), 12,
           [ink](QPainter& p)
           {
             p.setPen(QPen(ink, 1.3));
             p.drawEllipse(QRectF(1, 1, 7, 7));
             p.drawLine(QPointF(7.2, 7.2), QPointF(11, 11));
             p.drawLine(QPointF(3, 4.5), QPointF(6, 4.5));
           });
  // A row of the table below: which of three track bars count as shown. Row 1 is the focused track
  // in the middle.
  struct TTrackViewIcon
  {
    char const* name;
    int firstShown;
    int lastShown;
  };
  for (TTrackViewIcon const icon :
       {TTrackViewIcon{"view_track_above 12", 0, 1}, TTrackViewIcon{"view_track_below_above 12", 0, 2},
        TTrackViewIcon{"view_track_below 12", 1, 2}})
    SaveIcon(
        QString::fromLatin1(icon.name), 12,
        [ink, icon](QPainter& p)
        {
          for (int row = 0; row < 3; ++row)
          {
            QRectF const bar(1, 1 + 4 * row, 10, 2.5);
            bool const shown = row >= icon.firstShown && row <= icon.lastShown;
            // The focused row is blue, the other shown rows are in full ink and the rest in faint
            // ink. For the view above, rows 0 and 1 count as shown and row 2 is faint.
            p.fillRect(bar, row == 1 ? kBlue : shown ? ink : QColor(ink.red(), ink.green(), ink.blue(), 70));
          }
        });
  // Clips fitted into all, half or a quarter of the width.
  struct TClipViewIcon
  {
    char const* name;
    qreal width;
  };
  for (TClipViewIcon const icon :
       {TClipViewIcon{"view_clip_centered_100 12", 10}, TClipViewIcon{"view_clip_centered_50 12", 5},
        TClipViewIcon{"view_clip_centered_25 12", 2.5}})
    SaveIcon(QString::fromLatin1(icon.name), 12,
             [ink, icon](QPainter& p)
             {
               p.setPen(QPen(ink, 1));
               p.drawLine(QPointF(0.5, 1), QPointF(0.5, 11));
               p.drawLine(QPointF(11.5, 1), QPointF(11.5, 11));
               // The bar is centred on x 6 between the two edge lines. Widths of 10, 5 and 2.5
               // stand for the 100, 50 and 25 in the names.
               p.fillRect(QRectF(6 - icon.width / 2, 3, icon.width, 6), kBlue);
             });
  SaveIcon(QStringLiteral("info 12"), 12,
           [](QPainter& p)
           {
             p.setPen(Qt::NoPen);
             p.setBrush(kBlue);
             p.drawEllipse(QRectF(0.5, 0.5, 11, 11));
             p.setBrush(Qt::white);
             p.drawRect(QRectF(5.2, 5, 1.6, 4.5));
             p.drawEllipse(QRectF(5.1, 2.4, 1.8, 1.8));
           });
  for (bool red : {false, true})
  {
    SaveIcon(red ? QStringLiteral("master_section_off_red 12") : QStringLiteral("master_section_off 12"), 12,
             [red, ink](QPainter& p)
             {
               QColor const colour = red ? kRed : ink;
               p.setPen(QPen(colour, 1));
               for (int i = 0; i < 3; ++i)
               {
                 // The sliders stand at 2.5, 6 and 9.5, and their knobs step down by 2.5 from one
                 // to the next, so the group reads as faders at different settings.
                 double const x = 2.5 + i * 3.5;
                 p.drawLine(QPointF(x, 1), QPointF(x, 11));
                 p.fillRect(QRectF(x - 1.5, 3 + i * 2.5, 3, 2), colour);
               }
             });
  }
  SaveIcon(QStringLiteral("settings 12"), 12,
           [ink](QPainter& p)
           {
             p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap));
             for (int i = 0; i < 4; ++i)
             {
               // Four lines through the centre, 45 degrees apart, give the eight teeth of a gear.
               // The white disc drawn last is its hole.
               double const a = i * M_PI / 4;
               p.drawLine(QPointF(6 + 5 * std::cos(a), 6 + 5 * std::sin(a)),
                          QPointF(6 - 5 * std::cos(a), 6 - 5 * std::sin(a)));
             }
             p.setPen(Qt::NoPen);
             p.setBrush(Qt::white);
             p.drawEllipse(QRectF(4, 4, 4, 4));
           });
  SaveIcon(QStringLiteral("switch_vertical 12"), 12,
           [ink](QPainter& p)
           {
             p.setPen(QPen(ink, 1.2));
             p.drawLine(QPointF(4, 1), QPointF(4, 11));
             p.drawLine(QPointF(4, 1), QPointF(1.5, 3.5));
             p.drawLine(QPointF(4, 1), QPointF(6.5, 3.5));
             p.drawLine(QPointF(8, 1), QPointF(8, 11));
             p.drawLine(QPointF(8, 11), QPointF(5.5, 8.5));
             p.drawLine(QPointF(8, 11), QPointF(10.5, 8.5));
           });
}

// ---------------------------------------------------------------- command icons
// The icons of menus, ribbon groups and buttons. Each is drawn on a 16-unit grid and scaled, so one
// drawing serves every size it is asked at.

void SaveScaledIcon(QString const& name, int size, std::function<void(QPainter&)> draw)
{
  // Appends the size to the name, so "open" at 24 becomes "icons/open 24.png". Callers must pass
  // the bare name, unlike those of SaveIcon.
  SaveIcon(QStringLiteral("%1 %2").arg(name).arg(size), size,
           [=](QPainter& p)
           {
             // Maps the 16-unit grid to the canvas: a factor of 0.75 at 12 pixels, 1.5 at 24 and 2
             // at 32. Pen widths and font sizes scale along, since they are set on the scaled
             // painter.
             p.scale(size / 16.0, size / 16.0);
             draw(p);
           });
}

QColor const kIconInk(70, 80, 95);

void PageShape(QPainter& p, QRectF r, QColor const& fill = Qt::white)
{
  // A page whose upper right corner is folded over 3.5 units. The outline leaves the corner out
  // and the line drawn last adds the fold. The pen and the fill stay set on the painter
  // afterwards.
  QPainterPath page;
  page.moveTo(r.topLeft());
  page.lineTo(r.right() - 3.5, r.top());
  page.lineTo(r.right(), r.top() + 3.5);
  page.lineTo(r.bottomRight());
  page.lineTo(r.bottomLeft());
  page.closeSubpath();
  p.setPen(QPen(kIconInk, 1.0));
  p.setBrush(fill);
  p.drawPath(page);
  p.drawPolyline(
      Poly({{r.right() - 3.5, r.top()}, {r.right() - 3.5, r.top() + 3.5}, {r.right(), r.top() + 3.5}}));
}

void FolderShape(QPainter& p, QRectF r, bool open)
{
  // The back with its tab is a darker amber and the front is laid over it, so the folder has depth
  // without shading.
  p.setPen(QPen(kAmber.darker(150), 0.9));
  p.setBrush(kAmber.darker(110));
  p.drawPolygon(Poly({{r.left(), r.top() + 1.5},
                      {r.left() + 4.5, r.top() + 1.5},
                      {r.left() + 6, r.top() + 3},
                      {r.right(), r.top() + 3},
                      {r.right(), r.bottom()},
                      {r.left(), r.bottom()}}));
  p.setBrush(kAmber);
  if (open)
    p.drawPolygon(Poly({{r.left() + 2.5, r.top() + 5.5},
                        {r.right() + 1.5, r.top() + 5.5},
                        {r.right() - 1, r.bottom()},
                        {r.left(), r.bottom()}}));
  else
    p.drawRect(QRectF(r.left(), r.top() + 5, r.width(), r.height() - 5));
}

// A thick arrow from one point to another, head at the end.
void ThickArrow(QPainter& p, QPointF from, QPointF to, QColor const& colour, qreal width = 2.2)
{
  QLineF const line(from, to);
  // The unit vector points from the tip back along the shaft. The head is 4 units long and 6.4
  // wide, whatever the length or width of the shaft. Start and end must differ, as the direction
  // comes from them.
  QLineF const back = QLineF(to, from).unitVector();
  QPointF const d = (back.p2() - back.p1()) * 4.0;
  QPointF const n(-d.y() * 0.8, d.x() * 0.8);
  p.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap));
  // The shaft ends in the middle of the head, so its blunt end does not show beside the tip. From
  // 2, 8 to 14, 8 the shaft stops at 12 and the head spans 10 to 14.
  p.drawLine(from, to + d * 0.5);
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawPolygon(Poly({to, to + d + n, to + d - n}));
  Q_UNUSED(line);
}

// Pale tints from the centre outwards suggest the sheen of a disc, and a white circle of fixed
// size is the hole in its middle.
void Disc(QPainter& p, QRectF r)
{
  p.setPen(QPen(kIconInk, 0.9));
  QRadialGradient shine(r.center(), r.width() / 2);
  shine.setColorAt(0, QColor(245, 245, 250));
  shine.setColorAt(0.6, QColor(200, 215, 235));
  shine.setColorAt(1, QColor(225, 205, 240));
  p.setBrush(shine);
  p.drawEllipse(r);
  p.setBrush(Qt::white);
  p.drawEllipse(QRectF(r.center().x() - 1.6, r.center().y() - 1.6, 3.2, 3.2));
}

void Gear(QPainter& p, QPointF c, qreal r, QColor const& colour)
{
  QPainterPath gear;
  int const teeth = 8;
  for (int i = 0; i < teeth * 2; ++i)
  {
    // The rim is made of 16 steps of 22.5 degrees, tooth and gap in turn. Each step contributes
    // two points at the same radius; the next one begins at the same angle with the other radius,
    // which draws the flank of the tooth.
    qreal const a0 = (i - 0.5) * M_PI / teeth;
    qreal const a1 = (i + 0.5) * M_PI / teeth;
    qreal const radius = i % 2 ? r * 0.78 : r;
    QPointF const p0 = c + QPointF(std::cos(a0), std::sin(a0)) * radius;
    QPointF const p1 = c + QPointF(std::cos(a1), std::sin(a1)) * radius;
    if (i == 0)
      gear.moveTo(p0);
    else
      gear.lineTo(p0);
    gear.lineTo(p1);
  }
  gear.closeSubpath();
  QPainterPath hole;
  hole.addEllipse(c, r * 0.32, r * 0.32);
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  // The hole is cut out of the shape instead of being painted white, so whatever lies behind the
  // gear shows through it.
  p.drawPath(gear.subtracted(hole));
}

// Points to the right and fills the rectangle: its left side is the base and the tip is in the
// middle of the right side.
void Triangle(QPainter& p, QRectF r, QColor const& colour)
{
  p.setPen(QPen(colour.darker(150), 0.8));
  p.setBrush(colour);
  p.drawPolygon(Poly({r.topLeft(), {r.right(), r.center().y()}, r.bottomLeft()}));
}

void LoopArrows(QPainter& p, QRectF r, QColor const& colour)
{
  p.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  // Two arcs of 150 degrees, one over the top and one under the bottom. Each leaves a gap of 30
  // degrees, one just above the right end and one just below the left end.
  p.drawArc(r, 30 * 16, 150 * 16);
  p.drawArc(r, 210 * 16, 150 * 16);
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  QPointF const right(r.right(), r.center().y());
  QPointF const left(r.left(), r.center().y());
  // The heads sit at the right and left ends, beside those gaps. The right one points down and the
  // left one up, so both arrows run clockwise.
  p.drawPolygon(Poly({right + QPointF(-2.8, -1.5), right + QPointF(2.8, -1.5), right + QPointF(0, 2.2)}));
  p.drawPolygon(Poly({left + QPointF(-2.8, 1.5), left + QPointF(2.8, 1.5), left + QPointF(0, -2.2)}));
}

// Pictures that serve several names.
void DrawPaste(QPainter& p)
{
  // The brown board and its clip come first and the page last, since the page partly covers them.
  p.setPen(QPen(QColor(120, 80, 40), 0.9));
  p.setBrush(QColor(190, 140, 80));
  p.drawRoundedRect(QRectF(1.5, 2.5, 10, 12.5), 1, 1);
  p.setBrush(QColor(200, 200, 205));
  p.drawRoundedRect(QRectF(4, 1, 5, 3), 1, 1);
  PageShape(p, QRectF(6.5, 6, 8, 9.5));
}

void DrawStop(QPainter& p)
{
  p.setPen(QPen(QColor(60, 60, 60), 0.8));
  p.setBrush(QColor(110, 115, 125));
  p.drawRect(QRectF(3, 3, 10, 10));
}

void DrawCheck(QPainter& p)
{
  p.setPen(QPen(kGreen.darker(130), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  // The points follow the 16-unit grid, and the red variant of the tick uses the same three, so
  // both marks line up in a list.
  p.drawPolyline(Poly({{2.5, 8.5}, {6.5, 12.5}, {13.5, 3.5}}));
}

void DrawLocked(QPainter& p)
{
  p.setPen(QPen(kIconInk, 1.8));
  p.setBrush(Qt::NoBrush);
  p.drawArc(QRectF(4.5, 1.5, 7, 9), 0, 180 * 16);
  // Straight pieces lengthen the bow down behind the body. The body starts at 7.5 and is drawn
  // last, so it hides where they end at 8.
  p.drawLine(QPointF(4.5, 6), QPointF(4.5, 8));
  p.drawLine(QPointF(11.5, 6), QPointF(11.5, 8));
  p.setPen(QPen(kAmber.darker(150), 0.8));
  p.setBrush(kAmber);
  p.drawRoundedRect(QRectF(2.5, 7.5, 11, 7.5), 1, 1);
}

void DrawSpeakerGlyph(QPainter& p)
{
  p.setPen(QPen(kIconInk, 0.8));
  p.setBrush(kIconInk);
  // The body of the speaker is filled in the icon ink. The brush is taken away before the two
  // sound waves, which are bare arcs.
  p.drawPolygon(Poly({{1.5, 6}, {4.5, 6}, {8.5, 2.5}, {8.5, 13.5}, {4.5, 10}, {1.5, 10}}));
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(kIconInk, 1.2, Qt::SolidLine, Qt::RoundCap));
  p.drawArc(QRectF(6.5, 5, 5, 6), -50 * 16, 100 * 16);
  p.drawArc(QRectF(6.5, 2.5, 8, 11), -50 * 16, 100 * 16);
}

void DrawPlay(QPainter& p)
{
  Triangle(p, QRectF(3.5, 2, 10.5, 12), kGreen);
}

void DrawOpenFolder(QPainter& p)
{
  FolderShape(p, QRectF(1, 2.5, 13, 11), true);
}

// For the large ribbon buttons. The drawing still uses the 16-unit grid and comes out at twice the
// size, with " 32" added to the name.
void Ribbon32(QString const& name, std::function<void(QPainter&)> draw)
{
  SaveScaledIcon(name, 32, draw);
}

// Draws the icons whose sizes are chosen one by one. The names share one folder with the other
// groups, so a name may appear in several groups only with different sizes: "locked" is saved here
// at 12 and by MakeSeededIcons at 16 and 32. A clash would make Save end the tool.
void MakeCommandIcons()
{
  // Keeps the text of entries without a picture in line with those that have one.
  SaveIcon(QStringLiteral("Nil 16"), 16, [](QPainter&) {});
  for (int size : {16, 24})
  {
    SaveScaledIcon(QStringLiteral("new"), size,
                   [](QPainter& p)
                   {
                     PageShape(p, QRectF(3.5, 1.5, 10, 13));
                     p.setPen(Qt::NoPen);
                     p.setBrush(kAmber);
                     p.drawEllipse(QRectF(9, 9, 6, 6));
                     p.setPen(QPen(Qt::white, 1.2));
                     p.drawLine(QPointF(12, 10.2), QPointF(12, 13.8));
                     p.drawLine(QPointF(10.2, 12), QPointF(13.8, 12));
                   });
    SaveScaledIcon(QStringLiteral("open"), size, DrawOpenFolder);
    SaveScaledIcon(QStringLiteral("save_as"), size,
                   [](QPainter& p)
                   {
                     p.setPen(QPen(kBlue.darker(160), 0.9));
                     p.setBrush(kBlue);
                     p.drawRoundedRect(QRectF(1.5, 1.5, 12, 12), 1.5, 1.5);
                     p.setBrush(Qt::white);
                     p.drawRect(QRectF(4, 1.5, 7, 4.5));
                     p.setBrush(QColor(220, 228, 238));
                     p.drawRect(QRectF(3.5, 8.5, 8, 5));
                     // The orange stroke over the disk is a pencil, which tells this icon from the
                     // plain "save".
                     p.setPen(QPen(kOrange, 2.0, Qt::SolidLine, Qt::RoundCap));
                     p.drawLine(QPointF(9.5, 14.5), QPointF(15, 9));
                   });
    SaveScaledIcon(QStringLiteral("import"), size,
                   [](QPainter& p)
                   {
                     PageShape(p, QRectF(5.5, 1.5, 9, 13));
                     ThickArrow(p, QPointF(0.5, 8), QPointF(10, 8), kGreen.darker(120));
                   });
  }
  // The plug-in Presets menu: save over the current preset, browse the preset folder, the presets
  // that came with the plug-in.
  SaveScaledIcon(QStringLiteral("save"), 16,
                 [](QPainter& p)
                 {
                   p.setPen(QPen(kBlue.darker(160), 0.9));
                   p.setBrush(kBlue);
                   p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1.5, 1.5);
                   p.setBrush(Qt::white);
                   p.drawRect(QRectF(4, 1.5, 8, 5));
                   p.setBrush(QColor(220, 228, 238));
                   p.drawRect(QRectF(3.5, 9, 9, 5.5));
                 });
  SaveScaledIcon(QStringLiteral("explore"), 16,
                 [](QPainter& p)
                 {
                   // The folder drawn for "open" serves as the base, and the lens is laid over its
                   // lower right corner.
                   DrawOpenFolder(p);
                   p.setPen(QPen(kIconInk, 1.6));
                   p.setBrush(QColor(255, 255, 255, 200));
                   p.drawEllipse(QRectF(7.5, 6.5, 5, 5));
                   p.setPen(QPen(kIconInk, 2.0, Qt::SolidLine, Qt::RoundCap));
                   p.drawLine(QPointF(12, 11), QPointF(14.5, 13.5));
                 });
  SaveScaledIcon(QStringLiteral("preset_factory"), 16,
                 [](QPainter& p)
                 {
                   PageShape(p, QRectF(2.5, 1.5, 10, 13));
                   p.setPen(QPen(kAmber.darker(140), 0.8));
                   p.setBrush(kAmber);
                   QPolygonF star;
                   for (int i = 0; i < 10; ++i)
                   {
                     // Ten points in turn on a radius of 4.8 and of 2.2 make a star with five
                     // tips. Taking 0.5 off turns the first point to -90 degrees, so one tip
                     // points straight up.
                     double const angle = (i / 5.0 - 0.5) * 3.14159265358979;
                     double const radius = i % 2 ? 2.2 : 4.8;
                     star << QPointF(10.5 + radius * std::cos(angle), 10.5 + radius * std::sin(angle));
                   }
                   p.drawPolygon(star);
                 });
  for (int size : {16, 24})
    SaveScaledIcon(QStringLiteral("export"), size,
                   [](QPainter& p)
                   {
                     PageShape(p, QRectF(1.5, 1.5, 9, 13));
                     ThickArrow(p, QPointF(6, 8), QPointF(15.5, 8), kBlue.darker(120));
                   });
  // The upload entry of the Export page: a cloud with an arrow into it.
  SaveScaledIcon(QStringLiteral("soundcloud"), 16,
                 [](QPainter& p)
                 {
                   p.setPen(QPen(kOrange.darker(130), 0.9));
                   p.setBrush(kOrange.lighter(150));
                   QPainterPath cloud;
                   cloud.addEllipse(QRectF(1, 6, 6, 6));
                   cloud.addEllipse(QRectF(4, 3, 8, 8));
                   cloud.addEllipse(QRectF(9, 6, 6, 6));
                   // Three overlapping circles form the cloud. With the winding rule their
                   // overlaps count as inside, and simplified then leaves just the outer contour
                   // for the pen.
                   cloud.setFillRule(Qt::WindingFill);
                   p.drawPath(cloud.simplified());
                   ThickArrow(p, QPointF(8, 15.5), QPointF(8, 7), kBlue.darker(120), 1.8);
                 });
  SaveScaledIcon(QStringLiteral("folder"), 16,
                 [](QPainter& p) { FolderShape(p, QRectF(1, 2.5, 14, 11), false); });
  SaveScaledIcon(QStringLiteral("folder_drop"), 32,
                 [](QPainter& p)
                 {
                   FolderShape(p, QRectF(1, 4.5, 14, 11), true);
                   ThickArrow(p, QPointF(8.5, 0), QPointF(8.5, 9), kBlue.darker(120), 2.0);
                 });
  // The preset cabinet of format and template boxes: two drawers with handles.
  SaveScaledIcon(QStringLiteral("cabinet"), 16,
                 [](QPainter& p)
                 {
                   p.setPen(QPen(QColor(70, 60, 45), 1));
                   p.setBrush(QColor(196, 160, 104));
                   p.drawRect(QRectF(2.5, 1.5, 11, 13));
                   p.setBrush(QColor(222, 190, 136));
                   p.drawRect(QRectF(4, 3, 8, 4.5));
                   p.drawRect(QRectF(4, 8.5, 8, 4.5));
                   p.setPen(QPen(QColor(50, 45, 35), 1.4, Qt::SolidLine, Qt::RoundCap));
                   // The handles are short strokes with round caps, one in each drawer.
                   p.drawLine(QPointF(6.8, 5.2), QPointF(9.2, 5.2));
                   p.drawLine(QPointF(6.8, 10.7), QPointF(9.2, 10.7));
                 });
  for (int size : {12, 16})
    SaveScaledIcon(QStringLiteral("file_browser"), size,
                   [](QPainter& p)
                   {
                     FolderShape(p, QRectF(0.5, 1.5, 11, 9), false);
                     p.setPen(QPen(kIconInk, 1.6, Qt::SolidLine, Qt::RoundCap));
                     p.setBrush(Qt::white);
                     p.drawEllipse(QRectF(8, 8, 5, 5));
                     p.drawLine(QPointF(12.5, 12.5), QPointF(15, 15));
                   });
  SaveScaledIcon(QStringLiteral("paste"), 16, DrawPaste);
  SaveScaledIcon(QStringLiteral("grab_cd"), 16,
                 [](QPainter& p)
                 {
                   Disc(p, QRectF(0.5, 0.5, 12, 12));
                   ThickArrow(p, QPointF(12, 6), QPointF(12, 15.5), kGreen.darker(120), 2.0);
                 });
  SaveScaledIcon(QStringLiteral("history"), 16,
                 [](QPainter& p)
                 {
                   p.setPen(QPen(kIconInk, 1.3));
                   p.setBrush(Qt::white);
                   p.drawEllipse(QRectF(2, 2, 12, 12));
                   p.setPen(QPen(kIconInk, 1.3, Qt::SolidLine, Qt::RoundCap));
                   p.drawLine(QPointF(8, 8), QPointF(8, 4.5));
                   p.drawLine(QPointF(8, 8), QPointF(10.5, 9.5));
                   p.setPen(Qt::NoPen);
                   p.setBrush(kBlue);
                   p.drawPolygon(Poly({{0, 4.5}, {4.5, 4.5}, {1.2, 0.8}}));
                 });
  SaveScaledIcon(QStringLiteral("settings"), 16, [](QPainter& p) { Gear(p, QPointF(8, 8), 7, kIconInk); });
  SaveScaledIcon(QStringLiteral("process"), 16,
                 [](QPainter& p)
                 {
                   // The larger gear is drawn first, and the orange one overlaps it at the lower
                   // right.
                   Gear(p, QPointF(6, 6), 5.5, kIconInk);
                   Gear(p, QPointF(11.5, 11.5), 4, kOrange.darker(110));
                 });
  SaveScaledIcon(QStringLiteral("refresh"), 16,
                 [](QPainter& p) { LoopArrows(p, QRectF(2.5, 2.5, 11, 11), kGreen.darker(120)); });
  SaveScaledIcon(QStringLiteral("loop"), 16,
                 [](QPainter& p) { LoopArrows(p, QRectF(1.5, 3.5, 13, 9), kBlue); });
  SaveScaledIcon(QStringLiteral("next_looped"), 16,
                 [](QPainter& p)
                 {
                   LoopArrows(p, QRectF(0.5, 4, 9, 8), kBlue);
                   Triangle(p, QRectF(10.5, 4, 5, 8), kGreen);
                 });
  SaveScaledIcon(QStringLiteral("play_play"), 16, DrawPlay);
  SaveScaledIcon(QStringLiteral("play_stop"), 16, DrawStop);
  SaveScaledIcon(QStringLiteral("play_range"), 16,
                 [](QPainter& p)
                 {
                   // The range is a translucent field with a darker line at both ends, and the
                   // play triangle goes on top of it.
                   p.fillRect(QRectF(1, 1, 14, 14), QColor(kBlue.red(), kBlue.green(), kBlue.blue(), 70));
                   p.setPen(QPen(kBlue.darker(130), 1.2));
                   p.drawLine(QPointF(1.5, 1), QPointF(1.5, 15));
                   p.drawLine(QPointF(14.5, 1), QPointF(14.5, 15));
                   Triangle(p, QRectF(5, 3.5, 7.5, 9), kGreen);
                 });
  SaveScaledIcon(QStringLiteral("record"), 16,
                 [](QPainter& p)
                 {
                   p.setPen(QPen(kRed.darker(150), 0.8));
                   p.setBrush(kRed);
                   p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
                 });
  for (int size : {16, 24})
    SaveScaledIcon(QStringLiteral("render"), size,
                   [](QPainter& p)
                   {
                     // The wave takes the left half and the arrow starts inside it at 6.5, so the
                     // sound seems to flow out to the right. The render ribbon icon repeats the
                     // same drawing.
                     DrawWaveGlyph(p, QRectF(0.5, 2, 8, 12), kWaveBlue);
                     ThickArrow(p, QPointF(6.5, 8), QPointF(15.5, 8), kOrange, 2.0);
                   });
  SaveScaledIcon(QStringLiteral("render_in_place"), 16,
                 [](QPainter& p)
                 {
                   DrawWaveGlyph(p, QRectF(0.5, 4, 15, 8), kWaveBlue);
                   p.setPen(QPen(kOrange, 1.6, Qt::SolidLine, Qt::RoundCap));
                   p.setBrush(Qt::NoBrush);
                   p.drawArc(QRectF(3, 1, 10, 14), 20 * 16, 140 * 16);
                   p.setPen(Qt::NoPen);
                   p.setBrush(kOrange);
                   p.drawPolygon(Poly({{3.2, 3.6}, {6.4, 1.4}, {2.6, 0.4}}));
                 });
  SaveScaledIcon(QStringLiteral("check"), 16, DrawCheck);
  // The missing media dialog's row marks: resolved, candidates without a choice, nothing found.
  SaveScaledIcon(QStringLiteral("check"), 12, DrawCheck);
  SaveScaledIcon(QStringLiteral("check_red"), 12,
                 [](QPainter& p)
                 {
                   p.setPen(QPen(kRed.darker(120), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                   p.setBrush(Qt::NoBrush);
                   p.drawPolyline(Poly({{2.5, 8.5}, {6.5, 12.5}, {13.5, 3.5}}));
                 });
  SaveIcon(QStringLiteral("Nil 12"), 12, [](QPainter&) {});
  SaveScaledIcon(QStringLiteral("check_boxes"), 32,
                 [](QPainter& p)
                 {
                   for (int i = 0; i < 3; ++i)
                   {
                     // The rows start at 1.5, 6.5 and 11.5. The one in the middle gets no tick, so
                     // the picture shows a selection instead of a full list.
                     qreal const y = 1.5 + i * 5;
                     p.setPen(QPen(kIconInk, 0.8));
                     p.setBrush(Qt::white);
                     p.drawRect(QRectF(1.5, y, 4, 4));
                     p.drawLine(QPointF(7.5, y + 2), QPointF(14.5, y + 2));
                     if (i != 1)
                     {
                       p.setPen(QPen(kGreen.darker(130), 1.2, Qt::SolidLine, Qt::RoundCap));
                       p.drawPolyline(Poly({{2.3, y + 2}, {3.3, y + 3.2}, {5.2, y + 0.6}}));
                     }
                   }
                 });
  SaveScaledIcon(QStringLiteral("smart_bypass"), 16,
                 [](QPainter& p)
                 {
                   p.setPen(QPen(kIconInk, 1.2));
                   p.setBrush(Qt::white);
                   p.drawRect(QRectF(5, 5.5, 6, 5));
                   p.setPen(QPen(kGreen.darker(120), 1.6, Qt::SolidLine, Qt::RoundCap));
                   p.setBrush(Qt::NoBrush);
                   // The signal line comes in at the left, rises over the box in a curve and
                   // leaves at the right at the same height, so it visibly avoids the effect.
                   QPainterPath around(QPointF(0.5, 8));
                   around.lineTo(3, 8);
                   around.cubicTo(QPointF(3, 1.5), QPointF(13, 1.5), QPointF(13, 8));
                   around.lineTo(15.5, 8);
                   p.drawPath(around);
                 });
  SaveScaledIcon(QStringLiteral("locked"), 12, DrawLocked);
  // The Master Section's Lock Faders button off: the shackle open.
  SaveScaledIcon(QStringLiteral("unlocked"), 12,
                 [](QPainter& p)
                 {
                   p.setPen(QPen(kIconInk, 1.8));
                   p.setBrush(Qt::NoBrush);
                   // The shackle of DrawLocked, moved 3 units to the right and 1 up, with a single
                   // leg at its right end. The left end hangs free, which makes the lock look
                   // open.
                   p.drawArc(QRectF(7.5, 0.5, 7, 9), 0, 180 * 16);
                   p.drawLine(QPointF(14.5, 5), QPointF(14.5, 7.5));
                   p.setPen(QPen(kAmber.darker(150), 0.8));
                   p.setBrush(kAmber);
                   p.drawRoundedRect(QRectF(2.5, 7.5, 11, 7.5), 1, 1);
                 });
  // The Master Section's mix button: every channel as it comes (bars side by side), and a mix
  // (bars joined into one).
  SaveIcon(QStringLiteral("all_channels"), 16,
           [](QPainter& p)
           {
             p.setPen(Qt::NoPen);
             p.setBrush(kIconInk);
             for (int bar = 0; bar < 3; ++bar)
               p.drawRect(QRectF(2 + bar * 4.5, 3, 3, 10));
           });
  // The channel-processing modes of a Master Section slot: the channels a plug-in gets, as letters
  // over one bar (a mono result) or two (a stereo one).
  struct TChannelGlyph
  {
    // One row of the table below: the file name, the letters drawn above the bars, and whether the
    // result is one bar or two.
    char const* name;
    char const* letters;
    bool stereo;
  };
  for (TChannelGlyph const glyph :
       {TChannelGlyph{"mix_to_mono", "+", false}, TChannelGlyph{"left_channel", "L", false},
        TChannelGlyph{"right_channel", "R", false}, TChannelGlyph{"mid_channel", "M", false},
        TChannelGlyph{"side_channel", "S", false}, TChannelGlyph{"mix_to_stereo", "+", true},
        TChannelGlyph{"left_stereo_mix", "L", true}, TChannelGlyph{"right_stereo_mix", "R", true},
        TChannelGlyph{"mid_stereo_mix", "M", true}, TChannelGlyph{"side_stereo_mix", "S", true},
        TChannelGlyph{"mix_to_mono_invert", "-", false}, TChannelGlyph{"mid_side", "MS", true}})
  {
    SaveIcon(QString::fromLatin1(glyph.name), 16,
             [glyph](QPainter& p)
             {
               p.setPen(Qt::NoPen);
               p.setBrush(kIconInk);
               // The bars fill the same width in both forms. Mono has one bar of 12 units, stereo
               // has two of 5 with a gap of 2.
               if (glyph.stereo)
               {
                 p.drawRect(QRectF(2, 12, 5, 3));
                 p.drawRect(QRectF(9, 12, 5, 3));
               }
               else
               {
                 p.drawRect(QRectF(2, 12, 12, 3));
               }
               QString const letters = QString::fromLatin1(glyph.letters);
               // Two letters, as in "MS", have to be smaller and begin at the left edge to fit; a
               // single letter is larger and starts at 4.
               Letter(p, letters, QPointF(letters.size() > 1 ? 0.5 : 4, 10), letters.size() > 1 ? 8 : 10);
             });
  }
  SaveIcon(QStringLiteral("mixdown"), 16,
           [](QPainter& p)
           {
             p.setBrush(Qt::NoBrush);
             p.setPen(QPen(kIconInk, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
             // Two lines run together into one stem, like channels that are added up.
             p.drawPolyline(Poly({{2, 3}, {8, 9}, {14, 3}}));
             p.drawLine(QPointF(8, 9), QPointF(8, 14));
           });
  // The Resampling pane's switch, in the theme's ink: two waves of different density.
  SaveIcon(QStringLiteral("resample_ms 16"), 16,
           [](QPainter& p)
           {
             p.setBrush(Qt::NoBrush);
             p.setPen(QPen(kInk, 1.2, Qt::SolidLine, Qt::RoundCap));
             QPainterPath slow(QPointF(1, 5));
             slow.cubicTo(QPointF(4, 0), QPointF(6, 10), QPointF(9, 5));
             slow.cubicTo(QPointF(12, 0), QPointF(13, 10), QPointF(15, 5));
             p.drawPath(slow);
             QPainterPath fast(QPointF(1, 12));
             // Each round adds one wave 3.5 units wide and ends where the next begins: at 4.5, 8,
             // 11.5 and 15. The slow wave above covers the same width in two curves.
             for (int k = 0; k < 4; ++k)
               fast.cubicTo(QPointF(1.75 + k * 3.5, 9), QPointF(2.75 + k * 3.5, 15),
                            QPointF(4.5 + k * 3.5, 12));
             p.drawPath(fast);
           });
  SaveScaledIcon(QStringLiteral("speaker"), 16, DrawSpeakerGlyph);
  SaveScaledIcon(QStringLiteral("speaker_itemviewheader"), 16, DrawSpeakerGlyph);
  SaveScaledIcon(QStringLiteral("window"), 16,
                 [](QPainter& p)
                 {
                   p.setPen(QPen(kIconInk, 1.0));
                   p.setBrush(Qt::white);
                   p.drawRect(QRectF(1.5, 2.5, 13, 11));
                   p.fillRect(QRectF(1.5, 2.5, 13, 3), kBlue);
                 });
  SaveScaledIcon(QStringLiteral("zoom"), 16,
                 [](QPainter& p)
                 {
                   p.setPen(QPen(kIconInk, 1.6, Qt::SolidLine, Qt::RoundCap));
                   p.setBrush(Qt::white);
                   p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
                   p.setPen(QPen(kIconInk, 2.4, Qt::SolidLine, Qt::RoundCap));
                   p.drawLine(QPointF(9.5, 9.5), QPointF(14.5, 14.5));
                 });
  for (char const* direction : {"left", "right", "up"})
    SaveScaledIcon(QStringLiteral("arrow_nav_%1").arg(QLatin1String(direction)), 16,
                   [direction](QPainter& p)
                   {
                     // The pointer is turned into a QString because comparing two char pointers
                     // would compare addresses instead of text.
                     QString const d = QLatin1String(direction);
                     if (d == QLatin1String("left"))
                       ThickArrow(p, QPointF(14, 8), QPointF(2, 8), kIconInk, 2.4);
                     else if (d == QLatin1String("right"))
                       ThickArrow(p, QPointF(2, 8), QPointF(14, 8), kIconInk, 2.4);
                     else
                       ThickArrow(p, QPointF(8, 14), QPointF(8, 2), kIconInk, 2.4);
                   });
  // The ribbon's tabs.
  SaveScaledIcon(QStringLiteral("tab_view"), 16,
                 [](QPainter& p)
                 {
                   p.setPen(QPen(kIconInk, 1.2));
                   p.setBrush(Qt::white);
                   QPainterPath eye;
                   eye.moveTo(1, 8);
                   // A quadratic curve goes halfway towards its control point. With the corners at
                   // y 8 and the controls at 1 and 15, the lids lie at 4.5 and 11.5, which leaves
                   // a unit around the iris of 5.
                   eye.quadTo(8, 1, 15, 8);
                   eye.quadTo(8, 15, 1, 8);
                   p.drawPath(eye);
                   p.setBrush(kBlue);
                   p.drawEllipse(QRectF(5.5, 5.5, 5, 5));
                 });
  SaveScaledIcon(QStringLiteral("tab_edit"), 16,
                 [](QPainter& p)
                 {
                   DrawWaveGlyph(p, QRectF(0.5, 7, 12, 8), kWaveBlue);
                   p.setPen(QPen(kOrange, 2.2, Qt::SolidLine, Qt::RoundCap));
                   p.drawLine(QPointF(7, 9), QPointF(14, 2));
                 });
  SaveScaledIcon(QStringLiteral("tab_insert"), 16,
                 [](QPainter& p)
                 {
                   p.setPen(QPen(kIconInk, 1.4));
                   p.drawLine(QPointF(8, 1), QPointF(8, 15));
                   ThickArrow(p, QPointF(1, 8), QPointF(7, 8), kGreen.darker(120), 2.0);
                   ThickArrow(p, QPointF(15, 8), QPointF(9, 8), kGreen.darker(120), 2.0);
                 });
  SaveScaledIcon(QStringLiteral("tab_fade"), 16,
                 [](QPainter& p)
                 {
                   p.setPen(Qt::NoPen);
                   p.setBrush(QColor(kBlue.red(), kBlue.green(), kBlue.blue(), 120));
                   // The area under the rising line is filled without a pen and the line itself is
                   // drawn over its edge.
                   p.drawPolygon(Poly({{1, 14}, {15, 2}, {15, 14}}));
                   p.setPen(QPen(kBlue.darker(130), 1.4));
                   p.drawLine(QPointF(1, 14), QPointF(15, 2));
                 });
  SaveScaledIcon(QStringLiteral("tab_envelope"), 16,
                 [](QPainter& p)
                 {
                   p.setPen(QPen(kOrange, 1.4));
                   p.setBrush(Qt::NoBrush);
                   p.drawPolyline(Poly({{1, 11}, {5, 5}, {10, 8}, {15, 3}}));
                   p.setPen(QPen(kOrange.darker(140), 0.8));
                   p.setBrush(Qt::white);
                   // Handles go on the two inner points of the line; its ends get none.
                   for (QPointF c : {QPointF(5, 5), QPointF(10, 8)})
                     p.drawRect(QRectF(c.x() - 1.5, c.y() - 1.5, 3, 3));
                 });
  // Ribbon groups, 32 pixels.
  Ribbon32(QStringLiteral("wave_ribbon"),
           [](QPainter& p)
           {
             p.setPen(QPen(kIconInk, 0.6));
             p.setBrush(Qt::white);
             p.drawRoundedRect(QRectF(0.5, 2.5, 15, 11), 1.5, 1.5);
             DrawWaveGlyph(p, QRectF(1.5, 3.5, 13, 9), kWaveBlue);
           });
  Ribbon32(QStringLiteral("montage_ribbon"),
           [](QPainter& p)
           {
             p.setPen(QPen(kIconInk, 0.6));
             for (int track = 0; track < 3; ++track)
             {
               qreal const y = 1.5 + track * 4.5;
               p.setBrush(QColor(220, 228, 238));
               p.drawRect(QRectF(0.5, y, 15, 4));
               p.setBrush(track == 1 ? kOrange : kBlue);
               // Each track's clip starts 3 units further to the right than the one above, and the
               // middle one is orange, so the three rows read as a sequence in time.
               p.drawRoundedRect(QRectF(1.5 + track * 3, y + 0.5, 7, 3), 0.8, 0.8);
             }
           });
  Ribbon32(QStringLiteral("podcast_ribbon"),
           [](QPainter& p)
           {
             p.setPen(QPen(kIconInk, 1.0));
             p.setBrush(QColor(200, 205, 215));
             p.drawRoundedRect(QRectF(5.5, 1, 5, 8.5), 2.5, 2.5);
             p.setBrush(Qt::NoBrush);
             // The arc starts at the left end and sweeps counter-clockwise through the bottom to
             // the right, which forms the cradle under the microphone.
             p.drawArc(QRectF(3.5, 3, 9, 9), 180 * 16, 180 * 16);
             p.drawLine(QPointF(8, 12), QPointF(8, 14.5));
             p.drawLine(QPointF(5, 14.5), QPointF(11, 14.5));
           });
  Ribbon32(QStringLiteral("render_ribbon"),
           [](QPainter& p)
           {
             DrawWaveGlyph(p, QRectF(0.5, 2, 8, 12), kWaveBlue);
             ThickArrow(p, QPointF(6.5, 8), QPointF(15.5, 8), kOrange, 2.0);
           });
  Ribbon32(QStringLiteral("settings_ribbon"), [](QPainter& p) { Gear(p, QPointF(8, 8), 7, kIconInk); });
  Ribbon32(QStringLiteral("basic_audio_cd_ribbon"), [](QPainter& p) { Disc(p, QRectF(1, 1, 14, 14)); });
  Ribbon32(QStringLiteral("dvd_audio_ribbon"),
           [](QPainter& p)
           {
             Disc(p, QRectF(1, 1, 14, 14));
             Letter(p, QStringLiteral("DVD"), QPointF(1.5, 15), 5);
           });
  Ribbon32(QStringLiteral("batch_processor_ribbon"),
           [](QPainter& p)
           {
             // Counts down so that the page farthest back is drawn first and the front one covers
             // it.
             for (int i = 2; i >= 0; --i)
               PageShape(p, QRectF(1 + i * 2, 1 + i * 1.5, 8, 10));
             Gear(p, QPointF(12, 12), 3.8, kOrange.darker(110));
           });
  Ribbon32(QStringLiteral("script_ribbon"),
           [](QPainter& p)
           {
             PageShape(p, QRectF(2.5, 1, 11, 14));
             p.setPen(QPen(kBlue.darker(120), 1.0));
             p.drawPolyline(Poly({{6.5, 6}, {4.5, 8}, {6.5, 10}}));
             p.drawPolyline(Poly({{9.5, 6}, {11.5, 8}, {9.5, 10}}));
           });
  Ribbon32(QStringLiteral("all"),
           [](QPainter& p)
           {
             p.setPen(QPen(kIconInk, 0.7));
             for (int row = 0; row < 2; ++row)
               for (int column = 0; column < 2; ++column)
               {
                 // The squares on the diagonal are blue and the other two pale, which gives a
                 // checkered block.
                 p.setBrush(row == column ? kBlue : QColor(220, 228, 238));
                 p.drawRoundedRect(QRectF(1.5 + column * 7, 1.5 + row * 7, 6, 6), 1, 1);
               }
           });
}

// ---------------------------------------------------------------- seeded command icons
// The pictures the action tables name without a size: each drawn once on the 16-unit grid and saved
// at 16 and 32 pixels (menus and small buttons, large ribbon buttons).

void Wave(QPainter& p, QRectF r, QColor const& colour = kWaveBlue)
{
  // A short name for DrawWaveGlyph with the usual wave colour, as many of the drawings below need
  // one.
  DrawWaveGlyph(p, r, colour);
}

// A translucent field for selected time. Most drawings call it before the wave, so the wave stays
// in full colour on top.
void Selection(QPainter& p, QRectF r)
{
  p.fillRect(r, QColor(kBlue.red(), kBlue.green(), kBlue.blue(), 80));
}

// A vertical line, by default over nearly the full height of the grid. It leaves its pen set on
// the painter, and the drawing of "cursor_custom" relies on that.
void Edge(QPainter& p, qreal x, qreal top = 1, qreal bottom = 15, QColor const& colour = kIconInk)
{
  p.setPen(QPen(colour, 1.4, Qt::SolidLine, Qt::FlatCap));
  p.drawLine(QPointF(x, top), QPointF(x, bottom));
}

// A magnifier without a halo, for icons instead of cursors. A positive sign draws a plus, a
// negative one a minus, and zero leaves the lens empty.
void Lens(QPainter& p, QPointF c, qreal r, int sign)
{
  p.setPen(QPen(kIconInk, 1.4, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(QColor(255, 255, 255, 220));
  p.drawEllipse(c, r, r);
  p.setPen(QPen(kIconInk, 2.2, Qt::SolidLine, Qt::RoundCap));
  // The handle ends at 1.7 of the radius. With a centre of 6.5 and a radius of 5.5 that is 15.85,
  // just inside the grid.
  p.drawLine(c + QPointF(r * 0.72, r * 0.72), c + QPointF(r * 1.7, r * 1.7));
  p.setPen(QPen(kIconInk, 1.3, Qt::SolidLine, Qt::FlatCap));
  if (sign != 0)
    p.drawLine(c + QPointF(-r * 0.55, 0), c + QPointF(r * 0.55, 0));
  if (sign > 0)
    p.drawLine(c + QPointF(0, -r * 0.55), c + QPointF(0, r * 0.55));
}

// Fill, outline and wave are shades of one colour, so a clip can be told from another by that
// colour alone. The wave is inset, which keeps it clear of the outline.
void Clip(QPainter& p, QRectF r, QColor const& colour = kOrange)
{
  p.setPen(QPen(colour.darker(150), 0.8));
  p.setBrush(colour.lighter(140));
  p.drawRoundedRect(r, 1.2, 1.2);
  Wave(p, r.adjusted(1, 1.5, -1, -1.5), colour.darker(160));
}

// The flag hangs to the right of its pole, 5 units wide and 4 high. x is the position of the pole,
// the place a marker stands for.
void Flag(QPainter& p, qreal x, QColor const& colour = kAmber, qreal top = 1.5, qreal bottom = 15)
{
  p.setPen(QPen(colour.darker(140), 1.2));
  p.drawLine(QPointF(x, top), QPointF(x, bottom));
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawPolygon(Poly({{x, top}, {x + 5, top + 2}, {x, top + 4}}));
}

// The red cross of icons that delete or cancel. Unlike Cross it has no halo, as the icons sit on
// known backgrounds.
void Cancel(QPainter& p, QPointF c, qreal r)
{
  p.setPen(QPen(kRed, 2.0, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(c + QPointF(-r, -r), c + QPointF(r, r));
  p.drawLine(c + QPointF(r, -r), c + QPointF(-r, r));
}

// A plus sign without a box, in green by default. MinusBadge is its horizontal bar alone, in red
// by default.
void PlusBadge(QPainter& p, QPointF c, qreal r, QColor const& colour = kGreen.darker(120))
{
  p.setPen(QPen(colour, 2.0, Qt::SolidLine, Qt::FlatCap));
  p.drawLine(c + QPointF(-r, 0), c + QPointF(r, 0));
  p.drawLine(c + QPointF(0, -r), c + QPointF(0, r));
}

void MinusBadge(QPainter& p, QPointF c, qreal r, QColor const& colour = kRed)
{
  p.setPen(QPen(colour, 2.0, Qt::SolidLine, Qt::FlatCap));
  p.drawLine(c + QPointF(-r, 0), c + QPointF(r, 0));
}

// Centres bold text in the rectangle. The pixel size counts in grid units here, since the painter
// is already scaled: 8 comes out as 16 pixels in an icon of 32.
void Text(QPainter& p, QString const& text, QRectF r, int pixels, QColor const& colour = kIconInk)
{
  p.setPen(colour);
  p.setFont(Font(pixels, true));
  p.drawText(r, Qt::AlignCenter, text);
}

void CircleArrow(QPainter& p, QRectF r, bool clockwise, QColor const& colour)
{
  p.setPen(QPen(colour, 1.7, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  // Both arcs sweep 280 degrees and pass over the top. One starts at -60 and runs
  // counter-clockwise to 220, the other is its mirror image from 240 to -40, so the gap is at the
  // bottom either way.
  p.drawArc(r, clockwise ? -60 * 16 : 240 * 16, clockwise ? 280 * 16 : -280 * 16);
  QPointF const top(r.center().x(), r.top());
  qreal const s = clockwise ? 1 : -1;
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  // The head sits on the top of the circle, where the direction is level. Its tip lies 3 units to
  // the right for clockwise and 3 to the left otherwise.
  p.drawPolygon(Poly({top + QPointF(s * 3, 0), top + QPointF(-s * 1.5, -3), top + QPointF(-s * 1.5, 3)}));
}

void Envelope(QPainter& p, bool points, bool selected)
{
  p.setPen(QPen(kOrange, 1.4));
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(Poly({{1, 11}, {5, 5}, {10, 8}, {15, 3}}));
  // The line alone serves the mono and stereo envelope icons. With points, the two inner corners
  // get handles, solid orange when selected and white when not.
  if (!points)
    return;
  p.setPen(QPen(kOrange.darker(140), 0.8));
  p.setBrush(selected ? kOrange.darker(110) : QColor(Qt::white));
  for (QPointF c : {QPointF(5, 5), QPointF(10, 8)})
    p.drawRect(QRectF(c.x() - 1.6, c.y() - 1.6, 3.2, 3.2));
}

void Lanes(QPainter& p, int count)
{
  p.setPen(QPen(kIconInk, 0.6));
  for (int i = 0; i < count; ++i)
  {
    p.setBrush(QColor(220, 228, 238));
    // The lanes share 12 units, and one unit of each is the gap below it: three lanes are 3 high,
    // two are 5 high. count must be at least 1.
    qreal const h = 12.0 / count;
    p.drawRect(QRectF(1, 2 + i * h, 14, h - 1));
  }
}

// Draws a small window with a blue title bar and the given panes in it. The pen and brush set
// before the loop are those of the panes.
void Layout(QPainter& p, std::initializer_list<QRectF> panes)
{
  p.setPen(QPen(kIconInk, 1.0));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(1.5, 2.5, 13, 11));
  p.fillRect(QRectF(1.5, 2.5, 13, 2), kBlue);
  p.setPen(QPen(kIconInk, 0.8));
  p.setBrush(QColor(220, 228, 238));
  for (QRectF const& r : panes)
    p.drawRect(r);
}

void DashedRect(QPainter& p, QRectF r, QColor const& colour)
{
  p.setPen(QPen(colour, 1.2, Qt::DashLine));
  // The fill is the same colour as the dashed outline but mostly transparent, so the colour tells
  // what the rectangle stands for.
  p.setBrush(QColor(colour.red(), colour.green(), colour.blue(), 50));
  p.drawRect(r);
}

void Spectrum(QPainter& p, QRectF r)
{
  QLinearGradient heat(r.topLeft(), r.bottomLeft());
  heat.setColorAt(0, QColor(250, 230, 90));
  heat.setColorAt(0.5, QColor(220, 60, 80));
  heat.setColorAt(1, QColor(40, 30, 110));
  p.fillRect(r, heat);
}

void DoubleTriangle(QPainter& p, bool forward)
{
  // Mirrors a coordinate about the middle of the grid for rewinding, so 1 becomes 15 and both
  // directions share one drawing.
  auto x = [forward](qreal v) { return forward ? v : 16 - v; };
  p.setPen(QPen(kIconInk.darker(120), 0.6));
  p.setBrush(kIconInk);
  p.drawPolygon(Poly({{x(1), 3}, {x(8), 8}, {x(1), 13}}));
  p.drawPolygon(Poly({{x(8), 3}, {x(15), 8}, {x(8), 13}}));
}

// Draws a fade-in in blue and a fade-out in orange that cross. The shape picks the curve: 1 is a
// sine, 2 a square root, and other values, such as the 0 used for linear, give a straight line.
void Crossfade(QPainter& p, int shape)
{
  auto curve = [shape](qreal t)
  {
    switch (shape)
    {
    case 1:
      return std::sin(t * M_PI / 2);
    case 2:
      return std::sqrt(t);
    default:
      return t;
    }
  };
  QPolygonF in, out;
  for (int i = 0; i <= 20; ++i)
  {
    qreal const t = i / 20.0;
    in << QPointF(1 + 14 * t, 14 - 12 * curve(t));
    // The fade-out is the same curve read backwards. In the middle both straight lines are at 0.5,
    // while the sine and the square root both stand at about 0.71.
    out << QPointF(1 + 14 * t, 14 - 12 * curve(1 - t));
  }
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(kBlue, 1.5));
  p.drawPolyline(in);
  p.setPen(QPen(kOrange, 1.5));
  p.drawPolyline(out);
}

void Pages(QPainter& p, int count)
{
  // Counts down, so the front page is drawn last. Each page further back lies 2.5 units to the
  // right and 1.5 down; with three of them the last ends at 15, 15.5, just inside the grid.
  for (int i = count - 1; i >= 0; --i)
    PageShape(p, QRectF(1.5 + i * 2.5, 1.5 + i * 1.5, 8.5, 11));
}

// Builds a table of named drawings and saves each one at 16 and 32 pixels. The lambdas at the top
// make the drawings that exist in several directions or colours. A few names are saved at 12
// pixels as well, and some small icons outside the table follow at the end.
void MakeSeededIcons()
{
  using TDraw = std::function<void(QPainter&)>;
  struct TSeedIcon
  {
    char const* name;
    TDraw draw;
  };
  // dx and dy are -1, 0 or 1 and give the direction. The arrow runs through the centre, from 8 - 6
  // * d to 8 + 6 * d: upwards, with dy of -1, that is from 8, 14 to 8, 2.
  auto arrowAct = [](int dx, int dy) -> TDraw
  {
    return [=](QPainter& p)
    { ThickArrow(p, QPointF(8 - 6 * dx, 8 - 6 * dy), QPointF(8 + 6 * dx, 8 + 6 * dy), kIconInk, 2.2); };
  };
  // The same geometry as arrowAct, in blue and with a thicker shaft, so that moving around and
  // acting on something look different.
  auto arrowNav = [](int dx, int dy) -> TDraw
  {
    return [=](QPainter& p)
    { ThickArrow(p, QPointF(8 - 6 * dx, 8 - 6 * dy), QPointF(8 + 6 * dx, 8 + 6 * dy), kBlue, 2.6); };
  };
  auto extendRegion = [](int dx, int dy) -> TDraw
  {
    return [=](QPainter& p)
    {
      DashedRect(p, QRectF(5, 5, 6, 6), kBlue);
      // Both values zero means widening to the left and the right at once, which needs two arrows
      // and then leaves the function.
      if (dx == 0 && dy == 0)
      {
        ThickArrow(p, QPointF(5, 8), QPointF(0.5, 8), kIconInk, 1.6);
        ThickArrow(p, QPointF(11, 8), QPointF(15.5, 8), kIconInk, 1.6);
        return;
      }
      // The arrow starts on the side of the square that faces the direction, 3 units from the
      // centre, and goes 4.5 outwards: to the right, from 11, 8 to 15.5, 8.
      QPointF const c(8 + 3 * dx, 8 + 3 * dy);
      ThickArrow(p, c, c + QPointF(4.5 * dx, 4.5 * dy), kIconInk, 1.6);
    };
  };
  auto rect = [](bool source, bool cursor) -> TDraw
  {
    return [=](QPainter& p)
    {
      // Green stands for the source and red for the destination, the same pair of colours that
      // copyBetween is given.
      DashedRect(p, QRectF(2.5, 3.5, 11, 9), source ? kGreen.darker(110) : kRed);
      if (cursor)
        Edge(p, 8, 1, 15);
    };
  };
  // An arrow from one place to another. Each end is either a cursor, drawn as a line, or a
  // rectangle, drawn dashed, in the colour passed for it.
  auto copyBetween = [](QColor const& from, QColor const& to, bool cursorFrom, bool cursorTo) -> TDraw
  {
    return [=](QPainter& p)
    {
      if (cursorFrom)
        Edge(p, 3, 3, 13, from);
      else
        DashedRect(p, QRectF(1, 4.5, 5, 7), from);
      if (cursorTo)
        Edge(p, 13, 3, 13, to);
      else
        DashedRect(p, QRectF(10, 4.5, 5, 7), to);
      ThickArrow(p, QPointF(5, 8), QPointF(11, 8), kIconInk, 1.4);
    };
  };
  auto zoomAxis = [](int sign, bool horizontal) -> TDraw
  {
    return [=](QPainter& p)
    {
      Lens(p, QPointF(6.5, 6.5), 4.5, sign);
      // A double arrow along the zoomed axis.
      QPointF const a = horizontal ? QPointF(1.5, 14.5) : QPointF(14, 1.5);
      QPointF const b = horizontal ? QPointF(9.5, 14.5) : QPointF(14, 9.5);
      QPointF const across = horizontal ? QPointF(0, 1.8) : QPointF(1.8, 0);
      QPointF const along = horizontal ? QPointF(1.8, 0) : QPointF(0, 1.8);
      p.setPen(QPen(kIconInk, 1.2, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(a, b);
      // Each head is an open angle at its end of the line. along points into the line and across
      // to its side, so one formula covers the horizontal and the vertical arrow.
      p.drawPolyline(Poly({a + along + across, a, a + along - across}));
      p.drawPolyline(Poly({b - along + across, b, b - along - across}));
    };
  };
  auto layout = [](std::initializer_list<QRectF> panes) -> TDraw
  {
    // An initializer_list does not own its elements, and they are gone when the call that made
    // them ends. The panes are copied into a vector, which the returned function then keeps.
    std::vector<QRectF> const copy(panes);
    return [copy](QPainter& p)
    {
      // Draws the empty window first; the panes follow from the copied vector, as Layout takes an
      // initializer_list and a vector cannot be passed to it.
      Layout(p, {});
      p.setPen(QPen(kIconInk, 0.8));
      p.setBrush(QColor(220, 228, 238));
      for (QRectF const& r : copy)
        p.drawRect(r);
    };
  };
  // Puts a drawing into the frame of a tab page. The inner drawing comes last and has to stay
  // within the page, roughly from 2.5 to 13.5.
  auto tab = [](TDraw inner) -> TDraw
  {
    return [inner](QPainter& p)
    {
      p.setPen(QPen(kIconInk, 0.9));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(1.5, 3.5, 13, 11));
      p.fillRect(QRectF(1.5, 1.5, 6, 2.5), kIconInk);
      inner(p);
    };
  };
  // Drawings that stand for more than one name are made once here, so the small and the ribbon
  // icon of a command cannot drift apart.
  TDraw const copyPages = [](QPainter& p) { Pages(p, 2); };
  TDraw const deleteCross = [](QPainter& p) { Cancel(p, QPointF(8, 8), 5); };
  TDraw const scrollStart = [](QPainter& p)
  {
    Wave(p, QRectF(4, 4, 11, 8));
    Edge(p, 2);
    ThickArrow(p, QPointF(12, 13.5), QPointF(3.5, 13.5), kBlue, 1.6);
  };
  TDraw const scrollEnd = [](QPainter& p)
  {
    Wave(p, QRectF(1, 4, 11, 8));
    Edge(p, 14);
    ThickArrow(p, QPointF(4, 13.5), QPointF(12.5, 13.5), kBlue, 1.6);
  };
  TDraw const selectionStart = [](QPainter& p)
  {
    Selection(p, QRectF(6, 1, 8, 11));
    Wave(p, QRectF(1, 2, 14, 9));
    ThickArrow(p, QPointF(14, 13.5), QPointF(6, 13.5), kBlue, 1.6);
  };
  TDraw const selectionEnd = [](QPainter& p)
  {
    Selection(p, QRectF(2, 1, 8, 11));
    Wave(p, QRectF(1, 2, 14, 9));
    ThickArrow(p, QPointF(2, 13.5), QPointF(10, 13.5), kBlue, 1.6);
  };
  std::vector<TSeedIcon> const icons = {
      {"align_horizontal",
       [](QPainter& p)
       {
         Edge(p, 2);
         for (int i = 0; i < 3; ++i)
           p.fillRect(QRectF(3, 2.5 + i * 4.5, 12 - i * 3.5, 3), i == 1 ? kOrange : kBlue);
       }},
      {"arrow_act_down", arrowAct(0, 1)},
      {"arrow_act_up", arrowAct(0, -1)},
      {"arrow_act_down_ribbon", arrowAct(0, 1)},
      {"arrow_act_up_ribbon", arrowAct(0, -1)},
      {"arrow_nav_down_ribbon", arrowNav(0, 1)},
      {"arrow_nav_up_ribbon", arrowNav(0, -1)},
      {"arrow_nav_left_ribbon", arrowNav(-1, 0)},
      {"arrow_nav_right_ribbon", arrowNav(1, 0)},
      {"arrow_oct_down",
       [](QPainter& p)
       {
         ThickArrow(p, QPointF(6, 1), QPointF(6, 14), kIconInk, 2.0);
         Text(p, QStringLiteral("8"), QRectF(8, 0, 8, 9), 8);
       }},
      {"arrow_oct_up",
       [](QPainter& p)
       {
         ThickArrow(p, QPointF(6, 15), QPointF(6, 2), kIconInk, 2.0);
         Text(p, QStringLiteral("8"), QRectF(8, 7, 8, 9), 8);
       }},
      {"auto_split",
       [](QPainter& p)
       {
         Clip(p, QRectF(1, 4, 14, 8));
         p.setPen(QPen(kRed, 1.2, Qt::DashLine));
         p.drawLine(QPointF(5.5, 1), QPointF(5.5, 15));
         p.drawLine(QPointF(10.5, 1), QPointF(10.5, 15));
       }},
      {"back_ribbon", selectionStart},
      {"batch_rename",
       [](QPainter& p)
       {
         Pages(p, 3);
         Text(p, QStringLiteral("A"), QRectF(8, 7, 8, 9), 9, kBlue.darker(120));
       }},
      {"beginning_ribbon", scrollStart},
      {"cancel", deleteCross},
      {"cd_cue",
       [](QPainter& p)
       {
         Disc(p, QRectF(0.5, 0.5, 11, 11));
         PageShape(p, QRectF(8.5, 6.5, 7, 9));
       }},
      {"cd_text",
       [](QPainter& p)
       {
         Disc(p, QRectF(0.5, 0.5, 11, 11));
         Text(p, QStringLiteral("T"), QRectF(8, 7, 8, 9), 10, kBlue.darker(130));
       }},
      {"check_ribbon",
       DrawCheck},
      {"clip", [](QPainter& p) { Clip(p, QRectF(1, 3.5, 14, 9)); }},
      {"clip_start",
       [](QPainter& p)
       {
         Clip(p, QRectF(5, 3.5, 10, 9));
         Edge(p, 5, 1, 15, kRed);
         ThickArrow(p, QPointF(11, 14), QPointF(1, 14), kIconInk, 1.4);
       }},
      {"clip_end",
       [](QPainter& p)
       {
         Clip(p, QRectF(1, 3.5, 10, 9));
         Edge(p, 11, 1, 15, kRed);
         ThickArrow(p, QPointF(5, 14), QPointF(15, 14), kIconInk, 1.4);
       }},
      {"clip_selection_all",
       [](QPainter& p)
       {
         Clip(p, QRectF(1, 1.5, 8, 6), kBlue);
         Clip(p, QRectF(7, 8.5, 8, 6), kBlue);
       }},
      {"clip_selection_deselect",
       [](QPainter& p)
       {
         Clip(p, QRectF(1, 1.5, 8, 6));
         Clip(p, QRectF(5, 8.5, 8, 6));
         Cancel(p, QPointF(13, 4), 2.5);
       }},
      {"colors_menu",
       [](QPainter& p)
       {
         QColor const colours[] = {kRed, kGreen, kBlue, kAmber};
         for (int i = 0; i < 4; ++i)
         {
           p.setPen(QPen(colours[i].darker(150), 0.8));
           p.setBrush(colours[i]);
           p.drawRect(QRectF(1.5 + (i % 2) * 7, 1.5 + (i / 2) * 7, 6, 6));
         }
       }},
      {"copy", copyPages},
      {"copy_ribbon", copyPages},
      {"copy_cursor_destination", copyBetween(kIconInk, kRed, true, false)},
      {"copy_cursor_selection", copyBetween(kIconInk, kBlue, true, false)},
      {"copy_rect", copyBetween(kGreen.darker(110), kRed, false, false)},
      {"copy_source_cursor", copyBetween(kGreen.darker(110), kIconInk, false, true)},
      {"crop",
       [](QPainter& p)
       {
         Selection(p, QRectF(4, 1, 8, 14));
         Wave(p, QRectF(4, 3, 8, 10));
         p.setPen(QPen(kIconInk, 1.6));
         p.drawPolyline(Poly({{4, 0.5}, {4, 12}, {15.5, 12}}));
         p.drawPolyline(Poly({{0.5, 4}, {12, 4}, {12, 15.5}}));
       }},
      {"crossfade_linear", [](QPainter& p) { Crossfade(p, 0); }},
      {"crossfade_sinus", [](QPainter& p) { Crossfade(p, 1); }},
      {"crossfade_square_root", [](QPainter& p) { Crossfade(p, 2); }},
      {"cursor_custom",
       [](QPainter& p)
       {
         Edge(p, 5, 1, 15, kIconInk);
         // Drawn with the pen that Edge left on the painter, so the serifs match the stem.
         p.drawLine(QPointF(2.5, 1), QPointF(7.5, 1));
         p.drawLine(QPointF(2.5, 15), QPointF(7.5, 15));
         Gear(p, QPointF(11.5, 11.5), 4, kOrange.darker(110));
       }},
      {"customize",
       [](QPainter& p)
       {
         p.setPen(QPen(kIconInk, 0.9));
         p.setBrush(Qt::white);
         p.drawRoundedRect(QRectF(0.5, 4.5, 15, 8), 1.5, 1.5);
         p.setPen(Qt::NoPen);
         p.setBrush(kIconInk);
         for (int row = 0; row < 2; ++row)
           for (int key = 0; key < 5; ++key)
             p.drawRect(QRectF(2 + key * 2.6, 6 + row * 2.5, 1.8, 1.6));
         p.drawRect(QRectF(4.5, 11, 7, 0.9));
       }},
      {"cut_ribbon", [](QPainter& p) { Scissors(p, QPointF(8, 1), true); }},
      {"dc_offset",
       [](QPainter& p)
       {
         p.setPen(QPen(kIconInk, 0.8, Qt::DashLine));
         p.drawLine(QPointF(0.5, 8), QPointF(15.5, 8));
         // The wave is centred on 5.5, above the dashed zero line at 8. The arrow shows the way
         // down it has to be moved.
         Wave(p, QRectF(1, 1.5, 14, 8));
         ThickArrow(p, QPointF(13.5, 5), QPointF(13.5, 14), kGreen.darker(120), 1.4);
       }},
      {"delete_ribbon", deleteCross},
      {"delete_sel_points",
       [](QPainter& p)
       {
         Envelope(p, true, true);
         Cancel(p, QPointF(12, 12.5), 2.5);
       }},
      {"deselect_points", [](QPainter& p) { Envelope(p, true, false); }},
      {"duplicate_ribbon",
       [](QPainter& p)
       {
         Pages(p, 2);
         PlusBadge(p, QPointF(12.5, 12.5), 2.8);
       }},
      {"edit_cursor",
       [](QPainter& p)
       {
         p.setPen(QPen(kIconInk, 1.4));
         p.drawLine(QPointF(8, 1.5), QPointF(8, 14.5));
         p.drawLine(QPointF(4.5, 1.5), QPointF(11.5, 1.5));
         p.drawLine(QPointF(4.5, 14.5), QPointF(11.5, 14.5));
       }},
      {"end_ribbon", scrollEnd},
      {"envelope_mono_menu",
       [](QPainter& p)
       {
         Lanes(p, 1);
         Envelope(p, false, false);
       }},
      {"envelope_stereo_menu",
       [](QPainter& p)
       {
         Lanes(p, 2);
         Envelope(p, false, false);
       }},
      {"erase_ribbon",
       [](QPainter& p)
       {
         Wave(p, QRectF(0.5, 3, 4.5, 10));
         Wave(p, QRectF(11, 3, 4.5, 10));
         Cancel(p, QPointF(8, 8), 2.8);
       }},
      {"error_correction",
       [](QPainter& p)
       {
         Wave(p, QRectF(1, 5, 14, 8));
         // A narrow red spike that sticks out of the wave stands for the error.
         p.setPen(QPen(kRed, 1.4));
         p.drawPolyline(Poly({{6, 9}, {7.5, 1}, {9, 9}}));
       }},
      {"extend_left",
       [](QPainter& p)
       {
         Edge(p, 14);
         ThickArrow(p, QPointF(13, 8), QPointF(1.5, 8), kBlue, 2.2);
       }},
      {"extend_region_bottom", extendRegion(0, 1)},
      {"extend_region_top", extendRegion(0, -1)},
      {"extend_region_left", extendRegion(-1, 0)},
      {"extend_region_right", extendRegion(1, 0)},
      {"extend_region_horizontal", extendRegion(0, 0)},
      {"fast_forward", [](QPainter& p) { DoubleTriangle(p, true); }},
      {"fast_rewind", [](QPainter& p) { DoubleTriangle(p, false); }},
      {"gain",
       [](QPainter& p)
       {
         p.setPen(QPen(kGreen.darker(140), 0.8));
         p.setBrush(kGreen);
         p.drawPolygon(Poly({{1, 14}, {15, 14}, {15, 2}}));
         Text(p, QStringLiteral("dB"), QRectF(0, 0, 10, 9), 7);
       }},
      {"image",
       [](QPainter& p)
       {
         p.setPen(QPen(kIconInk, 1.0));
         p.setBrush(QColor(200, 225, 250));
         p.drawRect(QRectF(1.5, 2.5, 13, 11));
         p.setPen(Qt::NoPen);
         p.setBrush(kGreen.darker(110));
         p.drawPolygon(Poly({{2, 13}, {6.5, 7}, {9.5, 10.5}, {11.5, 8.5}, {14, 13}}));
         p.setBrush(kAmber);
         p.drawEllipse(QRectF(10, 4, 3, 3));
       }},
      {"info",
       [](QPainter& p)
       {
         p.setPen(Qt::NoPen);
         p.setBrush(kBlue);
         p.drawEllipse(QRectF(1, 1, 14, 14));
         p.setBrush(Qt::white);
         p.drawRect(QRectF(7, 6.5, 2, 6));
         p.drawEllipse(QRectF(6.8, 3.2, 2.4, 2.4));
       }},
      {"key",
       [](QPainter& p)
       {
         p.setPen(QPen(kAmber.darker(160), 1.0));
         p.setBrush(kAmber);
         p.drawEllipse(QRectF(1, 1, 7, 7));
         p.setPen(QPen(kAmber.darker(160), 2.0, Qt::SolidLine, Qt::FlatCap));
         p.drawLine(QPointF(6.5, 6.5), QPointF(14.5, 14.5));
         p.drawLine(QPointF(11.5, 11.5), QPointF(13.5, 9.5));
         p.setBrush(Qt::white);
         p.setPen(Qt::NoPen);
         p.drawEllipse(QRectF(3, 3, 2.2, 2.2));
       }},
      {"label",
       [](QPainter& p)
       {
         p.setPen(QPen(kAmber.darker(160), 1.0));
         p.setBrush(kAmber.lighter(120));
         p.drawPolygon(Poly({{1.5, 1.5}, {8.5, 1.5}, {15, 8}, {8, 15}, {1.5, 8.5}}));
         p.setBrush(Qt::white);
         p.drawEllipse(QRectF(3.5, 3.5, 3, 3));
       }},
      {"layout1", layout({QRectF(2.5, 5.5, 11, 7)})},
      {"layout2h", layout({QRectF(2.5, 5.5, 5, 7), QRectF(8.5, 5.5, 5, 7)})},
      {"layout2v", layout({QRectF(2.5, 5.5, 11, 3), QRectF(2.5, 9.5, 11, 3)})},
      {"layout3b", layout({QRectF(2.5, 5.5, 3, 7), QRectF(6.5, 5.5, 3, 7), QRectF(10.5, 5.5, 3, 7)})},
      {"layout3h", layout({QRectF(2.5, 5.5, 11, 1.6), QRectF(2.5, 8.2, 11, 1.6), QRectF(2.5, 10.9, 11, 1.6)})},
      {"layout1v2h", layout({QRectF(2.5, 5.5, 5, 7), QRectF(8.5, 5.5, 5, 3), QRectF(8.5, 9.5, 5, 3)})},
      {"level",
       [](QPainter& p)
       {
         qreal const heights[] = {6, 11, 8};
         for (int i = 0; i < 3; ++i)
         {
           // The gradient spans the full scale from 15 up to 1 and not the height of the single
           // bar. A short bar therefore stays green to amber, and just the tallest one gets near
           // red.
           QLinearGradient meter(0, 15, 0, 1);
           meter.setColorAt(0, kGreen);
           meter.setColorAt(0.7, kAmber);
           meter.setColorAt(1, kRed);
           p.fillRect(QRectF(2 + i * 4.5, 15 - heights[i], 3.2, heights[i]), meter);
         }
       }},
      {"linked",
       [](QPainter& p)
       {
         p.setPen(QPen(kIconInk, 1.6));
         p.setBrush(Qt::NoBrush);
         p.drawRoundedRect(QRectF(1, 5, 8, 6), 3, 3);
         p.drawRoundedRect(QRectF(7, 5, 8, 6), 3, 3);
       }},
      {"locked",
       DrawLocked},
      {"log",
       [](QPainter& p)
       {
         PageShape(p, QRectF(2.5, 1.5, 11, 13));
         p.setPen(QPen(kIconInk, 0.9));
         for (int i = 0; i < 4; ++i)
           p.drawLine(QPointF(4.5, 5.5 + i * 2.3), QPointF(i % 2 ? 9.5 : 11.5, 5.5 + i * 2.3));
       }},
      {"marker_next",
       [](QPainter& p)
       {
         Flag(p, 11);
         ThickArrow(p, QPointF(1, 10), QPointF(9.5, 10), kIconInk, 1.6);
       }},
      {"marker_prev",
       [](QPainter& p)
       {
         Flag(p, 3);
         ThickArrow(p, QPointF(15, 10), QPointF(5, 10), kIconInk, 1.6);
       }},
      {"marker_edge_next",
       [](QPainter& p)
       {
         Selection(p, QRectF(11, 1, 4, 14));
         Flag(p, 11, kBlue);
         ThickArrow(p, QPointF(1, 10), QPointF(9.5, 10), kIconInk, 1.6);
       }},
      {"marker_edge_prev",
       [](QPainter& p)
       {
         Selection(p, QRectF(1, 1, 4, 14));
         Flag(p, 5, kBlue);
         ThickArrow(p, QPointF(15, 10), QPointF(6.5, 10), kIconInk, 1.6);
       }},
      {"markers_multi",
       [](QPainter& p)
       {
         Flag(p, 2, kAmber);
         Flag(p, 7, kBlue);
         Flag(p, 12, kGreen);
       }},
      {"master_section",
       [](QPainter& p)
       {
         for (int i = 0; i < 3; ++i)
         {
           qreal const x = 3 + i * 5;
           // The pen and the position are set anew for each slider. The knobs step down by 4, and
           // the middle one is orange.
           p.setPen(QPen(kIconInk, 1.2));
           p.drawLine(QPointF(x, 1), QPointF(x, 15));
           p.fillRect(QRectF(x - 2, 3 + i * 4, 4, 3), i == 1 ? kOrange : kBlue);
         }
       }},
      {"monitor",
       [](QPainter& p)
       {
         p.setPen(QPen(kIconInk, 1.6));
         p.setBrush(Qt::NoBrush);
         p.drawArc(QRectF(2, 2, 12, 12), 0, 180 * 16);
         p.setPen(Qt::NoPen);
         p.setBrush(kIconInk);
         p.drawRoundedRect(QRectF(1, 8, 4, 6), 1, 1);
         p.drawRoundedRect(QRectF(11, 8, 4, 6), 1, 1);
       }},
      {"multiple_files",
       [](QPainter& p)
       {
         Pages(p, 3);
         Wave(p, QRectF(7, 6, 7, 5));
       }},
      {"mute",
       [](QPainter& p)
       {
         Selection(p, QRectF(5, 1, 6, 14));
         Wave(p, QRectF(0.5, 3, 4.5, 10));
         Wave(p, QRectF(11, 3, 4.5, 10));
         p.setPen(QPen(kWaveBlue, 1.3));
         // A flat line joins the two pieces of wave through the selected part, so the passage is
         // silent but still there. The erase icon leaves a gap at that place.
         p.drawLine(QPointF(5, 8), QPointF(11, 8));
       }},
      {"new_ribbon",
       [](QPainter& p)
       {
         PageShape(p, QRectF(3.5, 1.5, 10, 13));
         PlusBadge(p, QPointF(12, 12), 3);
       }},
      {"next_ribbon", selectionEnd},
      {"normalizer",
       [](QPainter& p)
       {
         p.setPen(QPen(kRed, 0.9, Qt::DashLine));
         p.drawLine(QPointF(0.5, 1.5), QPointF(15.5, 1.5));
         p.drawLine(QPointF(0.5, 14.5), QPointF(15.5, 14.5));
         Wave(p, QRectF(1, 2, 14, 12));
       }},
      {"normalizer_loudness_meta",
       [](QPainter& p)
       {
         p.setPen(QPen(kRed, 0.9, Qt::DashLine));
         // One dashed limit above the wave leaves room below it for the letters; the plain
         // normalizer icon has a limit on both sides.
         p.drawLine(QPointF(0.5, 1.5), QPointF(15.5, 1.5));
         Wave(p, QRectF(1, 2, 14, 8));
         Text(p, QStringLiteral("LU"), QRectF(0, 8, 16, 8), 7, kRed.darker(120));
       }},
      {"notes",
       [](QPainter& p)
       {
         p.setPen(QPen(kAmber.darker(160), 0.9));
         p.setBrush(QColor(255, 240, 150));
         p.drawRect(QRectF(2.5, 1.5, 11, 13));
         p.setPen(QPen(kIconInk, 0.8));
         for (int i = 0; i < 4; ++i)
           p.drawLine(QPointF(4.5, 5 + i * 2.5), QPointF(11.5, 5 + i * 2.5));
       }},
      {"nudge_left",
       [](QPainter& p)
       {
         Wave(p, QRectF(4, 2, 11, 8));
         ThickArrow(p, QPointF(9, 13), QPointF(2, 13), kIconInk, 1.6);
       }},
      {"nudge_right",
       [](QPainter& p)
       {
         Wave(p, QRectF(1, 2, 11, 8));
         ThickArrow(p, QPointF(7, 13), QPointF(14, 13), kIconInk, 1.6);
       }},
      {"open_ribbon", DrawOpenFolder},
      {"paste_ribbon",
       DrawPaste},
      {"plus_minus",
       [](QPainter& p)
       {
         PlusBadge(p, QPointF(5, 5), 3.5);
         MinusBadge(p, QPointF(11, 12), 3.5);
       }},
      {"pause",
       [](QPainter& p)
       {
         p.setPen(Qt::NoPen);
         p.setBrush(kIconInk);
         p.drawRect(QRectF(3.5, 2.5, 3, 11));
         p.drawRect(QRectF(9.5, 2.5, 3, 11));
       }},
      {"play", DrawPlay},
      {"play_range_clip",
       [](QPainter& p)
       {
         Clip(p, QRectF(1, 6, 14, 9));
         Triangle(p, QRectF(5.5, 0.5, 6, 6), kGreen);
       }},
      {"play_pre_roll_clip",
       [](QPainter& p)
       {
         Clip(p, QRectF(5, 6, 10, 9));
         p.setPen(QPen(kIconInk, 1.0, Qt::DotLine));
         p.drawLine(QPointF(0.5, 10.5), QPointF(5, 10.5));
         Triangle(p, QRectF(1, 0.5, 6, 6), kGreen);
       }},
      {"podcast_view",
       [](QPainter& p)
       {
         p.setPen(QPen(kIconInk, 1.0));
         p.setBrush(QColor(200, 205, 215));
         p.drawRoundedRect(QRectF(2.5, 1, 5, 8), 2.5, 2.5);
         p.setBrush(Qt::NoBrush);
         p.drawArc(QRectF(1, 3, 8, 8), 180 * 16, 180 * 16);
         p.drawLine(QPointF(5, 11), QPointF(5, 14));
         p.setPen(QPen(kBlue.darker(120), 1.0));
         QPainterPath eye;
         eye.moveTo(8, 11.5);
         eye.quadTo(11.75, 7.5, 15.5, 11.5);
         eye.quadTo(11.75, 15.5, 8, 11.5);
         p.setBrush(Qt::white);
         p.drawPath(eye);
         p.setBrush(kBlue);
         p.drawEllipse(QRectF(10.5, 10.2, 2.5, 2.5));
       }},
      {"power",
       [](QPainter& p)
       {
         p.setPen(QPen(kGreen.darker(120), 2.0, Qt::SolidLine, Qt::RoundCap));
         p.setBrush(Qt::NoBrush);
         p.drawArc(QRectF(2, 2.5, 12, 12), 120 * 16, -240 * 16);
         p.drawLine(QPointF(8, 1), QPointF(8, 7.5));
       }},
      {"project",
       [](QPainter& p)
       {
         FolderShape(p, QRectF(1, 1, 9, 7), false);
         p.setPen(QPen(kIconInk, 0.9));
         p.drawPolyline(Poly({{3, 8}, {3, 13.5}, {7, 13.5}}));
         p.drawLine(QPointF(3, 10.5), QPointF(7, 10.5));
         p.fillRect(QRectF(7.5, 9, 7, 3), kBlue);
         p.fillRect(QRectF(7.5, 12.3, 7, 3), kOrange);
       }},
      {"rect_destination", rect(false, false)},
      {"rect_destination_cursor", rect(false, true)},
      {"rect_source", rect(true, false)},
      {"rect_source_cursor", rect(true, true)},
      {"remote_device",
       [](QPainter& p)
       {
         p.setPen(QPen(kIconInk, 0.9));
         p.setBrush(QColor(60, 66, 78));
         p.drawRoundedRect(QRectF(0.5, 3.5, 15, 9), 1.5, 1.5);
         p.setPen(QPen(Qt::white, 1.0));
         p.setBrush(QColor(150, 156, 163));
         for (int i = 0; i < 3; ++i)
         {
           QPointF const c(3.5 + i * 4.5, 8);
           p.drawEllipse(c, 1.7, 1.7);
           // The pointers of the three knobs lean to the left, straight up and to the right, as i
           // - 1 runs from -1 to 1.
           p.drawLine(c, c + QPointF(0.8 * (i - 1), -1.6));
         }
       }},
      {"resample",
       [](QPainter& p)
       {
         Wave(p, QRectF(1, 2, 14, 9));
         p.setPen(Qt::NoPen);
         p.setBrush(kOrange);
         for (int i = 0; i < 6; ++i)
           p.drawEllipse(QPointF(1.5 + i * 2.6, 13.5), 0.9, 0.9);
       }},
      {"reset", [](QPainter& p) { CircleArrow(p, QRectF(2.5, 2.5, 11, 11), false, kIconInk); }},
      {"reset_ribbon",
       [](QPainter& p)
       {
         CircleArrow(p, QRectF(2.5, 2.5, 11, 11), false, kBlue);
       }},
      {"reset_all_points",
       [](QPainter& p)
       {
         p.setPen(QPen(kOrange, 1.4));
         p.drawLine(QPointF(1, 8), QPointF(15, 8));
         CircleArrow(p, QRectF(9, 1, 6, 6), false, kIconInk);
       }},
      {"reverse",
       [](QPainter& p)
       {
         Wave(p, QRectF(1, 1, 14, 8));
         ThickArrow(p, QPointF(14, 13), QPointF(2, 13), kOrange, 1.8);
       }},
      {"rotate", [](QPainter& p) { CircleArrow(p, QRectF(2.5, 2.5, 11, 11), true, kIconInk); }},
      {"sample_attributes",
       [](QPainter& p)
       {
         Wave(p, QRectF(1, 1, 14, 8));
         p.setPen(QPen(kAmber.darker(160), 0.9));
         p.setBrush(kAmber.lighter(120));
         p.drawPolygon(Poly({{6, 9}, {11, 9}, {14.5, 12}, {11, 15}, {6, 15}}));
       }},
      {"silence",
       [](QPainter& p)
       {
         Selection(p, QRectF(4, 1, 8, 14));
         p.setPen(QPen(kWaveBlue, 1.4));
         p.drawLine(QPointF(1, 8), QPointF(15, 8));
       }},
      {"snapshot",
       [](QPainter& p)
       {
         p.setPen(QPen(kIconInk, 0.9));
         p.setBrush(QColor(80, 88, 100));
         p.drawRoundedRect(QRectF(1, 4, 14, 10), 1.5, 1.5);
         p.drawRect(QRectF(5, 2.5, 6, 2));
         p.setBrush(QColor(200, 225, 250));
         p.drawEllipse(QRectF(5, 6, 6, 6));
       }},
      {"solo",
       [](QPainter& p)
       {
         p.setPen(QPen(QColor(240, 200, 60).darker(150), 0.8));
         p.setBrush(QColor(240, 200, 60));
         p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 2, 2);
         Text(p, QStringLiteral("S"), QRectF(0, 0, 16, 16), 10);
       }},
      {"speaker_ribbon",
       DrawSpeakerGlyph},
      {"spectrum_3d",
       [](QPainter& p)
       {
         // Draws the rows from back to front, so that nearer bars cover those behind. Each row
         // further back is shifted 1.5 to the right and 1.5 up.
         for (int row = 2; row >= 0; --row)
           for (int i = 0; i < 4; ++i)
           {
             // The remainder just gives uneven heights from 3 to 9 that are the same on each run.
             // For the second bar of the middle row, 8 % 7 is 1, so the height is 4.
             qreal const h = 3 + ((i * 5 + row * 3) % 7);
             QRectF const bar(1 + i * 3 + row * 1.5, 14 - row * 1.5 - h, 2.4, h);
             p.fillRect(bar, QColor::fromHsvF(0.6 - 0.15 * row, 0.7, 0.9));
           }
       }},
      {"spectrum_selection_tool",
       [](QPainter& p)
       {
         Spectrum(p, QRectF(1, 1, 14, 14));
         p.setPen(QPen(Qt::white, 1.2, Qt::DashLine));
         p.setBrush(Qt::NoBrush);
         p.drawRect(QRectF(4.5, 4.5, 7, 6));
       }},
      {"split",
       [](QPainter& p)
       {
         Clip(p, QRectF(0.5, 4, 6.5, 8));
         Clip(p, QRectF(9, 4, 6.5, 8));
         Edge(p, 8, 1, 15, kRed);
       }},
      {"stop",
       DrawStop},
      {"swap_channels",
       [](QPainter& p)
       {
         ThickArrow(p, QPointF(5, 14), QPointF(5, 2), kBlue, 1.8);
         ThickArrow(p, QPointF(11, 2), QPointF(11, 14), kOrange, 1.8);
       }},
      {"tab_batch_plugins", tab([](QPainter& p) { Gear(p, QPointF(8, 9.5), 3.8, kOrange.darker(110)); })},
      {"tab_cd", tab([](QPainter& p) { Disc(p, QRectF(4, 5, 8, 8)); })},
      {"tab_clip", tab([](QPainter& p) { Clip(p, QRectF(3, 6, 10, 6)); })},
      {"tab_effects",
       tab(
           [](QPainter& p)
           {
             for (int i = 0; i < 3; ++i)
               p.fillRect(QRectF(3.5 + i * 3.5, 6 + i, 2, 7 - i), kPurple);
           })},
      {"tab_group_clips",
       tab(
           [](QPainter& p)
           {
             Clip(p, QRectF(2.5, 5, 7, 4), kBlue);
             Clip(p, QRectF(6.5, 9.5, 7, 4), kBlue);
           })},
      {"tab_navigator",
       tab(
           [](QPainter& p)
           {
             Wave(p, QRectF(2.5, 6, 11, 6));
             p.setPen(QPen(kRed, 1.0));
             p.setBrush(Qt::NoBrush);
             p.drawRect(QRectF(6, 5, 4, 8));
           })},
      {"tab_spectrum_editor", tab([](QPainter& p) { Spectrum(p, QRectF(3, 5.5, 10, 7.5)); })},
      {"tab_task",
       tab(
           [](QPainter& p)
           {
             p.fillRect(QRectF(3, 8, 10, 3), QColor(220, 228, 238));
             // The green part covers 6 of the 10 units, like a task that is a little over half
             // done.
             p.fillRect(QRectF(3, 8, 6, 3), kGreen);
           })},
      {"text", [](QPainter& p) { Text(p, QStringLiteral("T"), QRectF(0, 0, 16, 16), 14); }},
      {"time_selection_tool",
       [](QPainter& p)
       {
         Selection(p, QRectF(3, 1, 10, 14));
         p.setPen(QPen(kIconInk, 1.3));
         p.drawLine(QPointF(8, 2), QPointF(8, 14));
         p.drawLine(QPointF(6, 2), QPointF(10, 2));
         p.drawLine(QPointF(6, 14), QPointF(10, 14));
       }},
      {"tolvarine",
       [](QPainter& p)
       {
         p.setPen(QPen(kBlue.darker(130), 1.0));
         p.setBrush(QColor(200, 225, 250));
         p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
         p.setBrush(Qt::NoBrush);
         p.drawEllipse(QRectF(5, 1.5, 6, 13));
         p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
       }},
      {"tools",
       [](QPainter& p)
       {
         p.setPen(QPen(kIconInk, 2.4, Qt::SolidLine, Qt::RoundCap));
         p.drawLine(QPointF(3, 13), QPointF(10, 6));
         p.setPen(QPen(kIconInk, 1.6));
         p.setBrush(Qt::NoBrush);
         p.drawArc(QRectF(8.5, 1.5, 6, 6), 200 * 16, 250 * 16);
       }},
      {"track_display",
       [](QPainter& p)
       {
         Lanes(p, 3);
         PlusBadge(p, QPointF(12.5, 12.5), 2.8);
       }},
      {"track_hide",
       [](QPainter& p)
       {
         Lanes(p, 3);
         MinusBadge(p, QPointF(12.5, 12.5), 2.8);
       }},
      {"undo", [](QPainter& p) { CircleArrow(p, QRectF(2.5, 2.5, 11, 11), false, kBlue.darker(120)); }},
      {"upload_update_all",
       [](QPainter& p)
       {
         p.setPen(QPen(kBlue.darker(130), 0.9));
         p.setBrush(QColor(200, 225, 250));
         QPainterPath cloud;
         cloud.addEllipse(QRectF(1, 5, 7, 6));
         cloud.addEllipse(QRectF(4, 2, 8, 8));
         cloud.addEllipse(QRectF(8.5, 5, 6.5, 6));
         // As with the other cloud, the winding rule and simplified turn three overlapping circles
         // into one outline.
         cloud.setFillRule(Qt::WindingFill);
         p.drawPath(cloud.simplified());
         ThickArrow(p, QPointF(8, 15.5), QPointF(8, 6.5), kGreen.darker(120), 1.8);
       }},
      {"upload_update_sel",
       [](QPainter& p)
       {
         Selection(p, QRectF(1, 1, 14, 14));
         ThickArrow(p, QPointF(8, 14.5), QPointF(8, 2), kGreen.darker(120), 1.8);
       }},
      {"volume_envelope",
       [](QPainter& p)
       {
         Wave(p, QRectF(1, 4, 14, 10));
         p.setPen(QPen(kOrange, 1.4));
         p.drawPolyline(Poly({{1, 5}, {6, 2}, {10, 6}, {15, 3}}));
       }},
      {"watch_folder",
       [](QPainter& p)
       {
         FolderShape(p, QRectF(0.5, 1.5, 12, 10), false);
         p.setPen(QPen(kBlue.darker(120), 1.0));
         QPainterPath eye;
         eye.moveTo(7, 12.5);
         eye.quadTo(11.25, 8.5, 15.5, 12.5);
         eye.quadTo(11.25, 16.5, 7, 12.5);
         p.setBrush(Qt::white);
         p.drawPath(eye);
         p.setBrush(kBlue);
         p.drawEllipse(QRectF(10, 11.2, 2.5, 2.5));
       }},
      {"wave_selection",
       [](QPainter& p)
       {
         Selection(p, QRectF(4, 0, 8, 16));
         Wave(p, QRectF(0, 2, 16, 12));
       }},
      {"wave_selection_all",
       [](QPainter& p)
       {
         Selection(p, QRectF(0, 0, 16, 16));
         Wave(p, QRectF(0, 2, 16, 12));
       }},
      {"wizard",
       [](QPainter& p)
       {
         p.setPen(QPen(kIconInk, 2.0, Qt::SolidLine, Qt::RoundCap));
         p.drawLine(QPointF(2, 14), QPointF(10, 6));
         p.setPen(Qt::NoPen);
         p.setBrush(kAmber);
         // A star with four long tips: the outer points lie 3.5 from its centre at 12, 4 and the
         // inner ones 1 away along both axes.
         p.drawPolygon(Poly({{12, 0.5}, {13, 3}, {15.5, 4}, {13, 5}, {12, 7.5}, {11, 5}, {8.5, 4}, {11, 3}}));
       }},
      {"xfade_looper",
       [](QPainter& p)
       {
         Crossfade(p, 1);
         LoopArrows(p, QRectF(9, 9.5, 6, 5), kIconInk);
       }},
      {"zero_crossing",
       [](QPainter& p)
       {
         p.setPen(QPen(kIconInk, 0.8, Qt::DashLine));
         p.drawLine(QPointF(0.5, 8), QPointF(15.5, 8));
         Wave(p, QRectF(1, 2, 14, 12));
         p.setPen(QPen(kRed.darker(120), 0.8));
         p.setBrush(kRed);
         p.drawEllipse(QPointF(8, 8), 1.8, 1.8);
       }},
      {"zoom1_1",
       [](QPainter& p)
       {
         Lens(p, QPointF(6.5, 6.5), 5.5, 0);
         Text(p, QStringLiteral("1:1"), QRectF(1, 2.5, 11, 8), 5);
       }},
      {"zoom_in_horizontal", zoomAxis(1, true)},
      {"zoom_in_horizontal_ribbon", zoomAxis(1, true)},
      {"zoom_out_horizontal", zoomAxis(-1, true)},
      {"zoom_out_horizontal_ribbon", zoomAxis(-1, true)},
      {"zoom_in_vertical_ribbon", zoomAxis(1, false)},
      {"zoom_out_vertical_ribbon", zoomAxis(-1, false)},
      {"zoom_macro",
       [](QPainter& p)
       {
         Wave(p, QRectF(0.5, 9, 15, 6));
         Lens(p, QPointF(6.5, 5.5), 4.5, -1);
       }},
      {"zoom_micro",
       [](QPainter& p)
       {
         Lens(p, QPointF(6.5, 6.5), 5.5, 0);
         p.setPen(Qt::NoPen);
         p.setBrush(kWaveBlue);
         // Three dots inside the empty lens stand for single samples, the one in the middle higher
         // than the others.
         for (int i = 0; i < 3; ++i)
           p.drawEllipse(QPointF(4 + i * 2.5, 6.5 + (i == 1 ? -1.5 : 1)), 0.9, 0.9);
       }},
      {"zoom_optimize",
       [](QPainter& p)
       {
         Lens(p, QPointF(6.5, 6.5), 5, 0);
         p.setPen(QPen(kIconInk, 1.2));
         p.drawLine(QPointF(14.5, 1), QPointF(14.5, 15));
         p.drawLine(QPointF(12.5, 1), QPointF(16, 1));
         p.drawLine(QPointF(12.5, 15), QPointF(16, 15));
       }},
      {"zoom_ribbon", [](QPainter& p) { Lens(p, QPointF(6.5, 6.5), 5.5, 1); }},
      {"zoom_tool",
       [](QPainter& p)
       {
         Selection(p, QRectF(1, 1, 14, 14));
         Lens(p, QPointF(7, 7), 4.5, 1);
       }},
  };
  for (TSeedIcon const& icon : icons)
    for (int size : {16, 32})
      SaveScaledIcon(QLatin1String(icon.name), size, icon.draw);
  // The tabs of the Master Section, Clip List, Notes and Meta-data windows, at the tool windows' tab size.
  for (TSeedIcon const& icon : icons)
    for (char const* tab : {"master_section", "tab_clip", "notes", "label"})
      if (qstrcmp(icon.name, tab) == 0)
        SaveScaledIcon(QLatin1String(icon.name), 12, icon.draw);
  // The Markers window's tab, at the size of the other tool windows' tabs.
  SaveScaledIcon(QStringLiteral("markers_multi"), 12,
                 [](QPainter& p)
                 {
                   // The same three flags as in the table entry of this name, drawn once more for
                   // the size of 12 pixels.
                   Flag(p, 2, kAmber);
                   Flag(p, 7, kBlue);
                   Flag(p, 12, kGreen);
                 });
  // The creation dialog's auto-naming button: a text line with a spark of its own.
  SaveScaledIcon(QStringLiteral("text_auto_naming"), 16,
                 [](QPainter& p)
                 {
                   p.setPen(QPen(kIconInk, 1.6, Qt::SolidLine, Qt::RoundCap));
                   p.drawLine(QPointF(2, 4), QPointF(9, 4));
                   p.drawLine(QPointF(5.5, 4), QPointF(5.5, 13));
                   p.setPen(QPen(kAmber.darker(120), 1.2, Qt::SolidLine, Qt::RoundCap));
                   p.drawLine(QPointF(12.5, 8), QPointF(12.5, 14));
                   p.drawLine(QPointF(9.5, 11), QPointF(15.5, 11));
                   p.drawLine(QPointF(10.5, 9), QPointF(14.5, 13));
                   p.drawLine(QPointF(14.5, 9), QPointF(10.5, 13));
                 });
  // The speaker numbers beyond the three of the editor tabs, as those are drawn.
  for (int n = 4; n <= 8; ++n)
    SaveIcon(QStringLiteral("number_round_%1 16").arg(n), 16,
             [n](QPainter& p)
             {
               p.setPen(QPen(QColor(70, 80, 95), 1.2));
               p.setBrush(Qt::NoBrush);
               p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
               p.setFont(Font(10, true));
               // The circle, pen and font size repeat those of the unchecked numbers in
               // MakeEditorTabIcons, so the series from 1 to 8 looks alike.
               p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QString::number(n));
             });
  // The slot list's small show-more and show-fewer buttons.
  SaveIcon(QStringLiteral("plus 9"), 9,
           [](QPainter& p)
           {
             p.setPen(Qt::NoPen);
             // The key colour is used, so the theme's ink replaces it when the icon is shown.
             p.setBrush(kInk);
             p.drawRect(QRectF(4, 1, 1.4, 7));
             p.drawRect(QRectF(1, 4, 7, 1.4));
           });
  SaveIcon(QStringLiteral("minus 9"), 9,
           [](QPainter& p)
           {
             p.setPen(Qt::NoPen);
             p.setBrush(kInk);
             p.drawRect(QRectF(1, 4, 7, 1.4));
           });
}

// The hint line's key and mouse pictures, 12 pixels, all in the key colour: the hint draws them in
// the theme's button text.
void KeyCap(QPainter& p)
{
  // The outline lies half a pixel inside the canvas of 12, so its one-pixel line fills whole rows
  // and columns.
  p.setPen(QPen(kInk, 1.0));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(0.5, 0.5, 11, 11), 2, 2);
}

void MouseBody(QPainter& p, int filledButton)
{
  // filledButton: -1 left, 1 right, 0 none.
  QRectF const body(2.5, 0.5, 7, 11);
  p.setPen(QPen(kInk, 1.0));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(body, 3.2, 3.2);
  p.drawLine(QPointF(2.5, 4.5), QPointF(9.5, 4.5));
  p.drawLine(QPointF(6, 0.5), QPointF(6, 4.5));
  if (filledButton == 0)
    return;
  // The filled button is the overlap of the rounded body with a plain rectangle over one upper
  // quarter. That way its outer corner follows the curve of the mouse.
  QPainterPath button;
  button.addRoundedRect(body, 3.2, 3.2);
  QPainterPath half;
  half.addRect(filledButton < 0 ? QRectF(2.5, 0.5, 3.5, 4) : QRectF(6, 0.5, 3.5, 4));
  p.fillPath(button.intersected(half), kInk);
}

void HintArrow(QPainter& p, QPointF from, QPointF to, bool bothEnds)
{
  p.setPen(QPen(kInk, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawLine(from, to);
  // Works like ThickArrow with a smaller head: d is 3 units back from the tip and n is 2.4 to the
  // side.
  QLineF const back = QLineF(to, from).unitVector();
  QPointF const d = (back.p2() - back.p1()) * 3.0;
  QPointF const n(-d.y() * 0.8, d.x() * 0.8);
  p.setPen(Qt::NoPen);
  p.setBrush(kInk);
  p.drawPolygon(Poly({to, to + d + n, to + d - n}));
  if (bothEnds)
    p.drawPolygon(Poly({from, from - d + n, from - d - n}));
}

void MakeHintIcons()
{
  SaveIcon(QStringLiteral("ctrl 12"), 12,
           [](QPainter& p)
           {
             KeyCap(p);
             p.setPen(QPen(kInk, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
             p.drawPolyline(Poly({{3, 7.5}, {6, 3.5}, {9, 7.5}}));
           });
  SaveIcon(QStringLiteral("shift 12"), 12,
           [](QPainter& p)
           {
             KeyCap(p);
             p.setPen(QPen(kInk, 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
             p.drawPolygon(Poly({{6, 2.5}, {9.5, 6}, {7.5, 6}, {7.5, 9.5}, {4.5, 9.5}, {4.5, 6}, {2.5, 6}}));
           });
  SaveIcon(QStringLiteral("alt 12"), 12,
           [](QPainter& p)
           {
             KeyCap(p);
             // The option key's switch: a line that forks off the straight one.
             p.setPen(QPen(kInk, 1.2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
             p.drawPolyline(Poly({{2.5, 4}, {5, 4}, {7.5, 8.5}, {9.5, 8.5}}));
             p.drawLine(QPointF(7, 4), QPointF(9.5, 4));
           });
  SaveIcon(QStringLiteral("click_left 12"), 12, [](QPainter& p) { MouseBody(p, -1); });
  SaveIcon(QStringLiteral("click_right 12"), 12, [](QPainter& p) { MouseBody(p, 1); });
  SaveIcon(QStringLiteral("click_double 12"), 12,
           [](QPainter& p)
           {
             // Moves everything 2 pixels to the left to make room for the dots. They are given at
             // x 12 and land at 10, within the canvas of 12 pixels.
             p.translate(-2, 0);
             MouseBody(p, -1);
             // Two dots beside the button: two clicks.
             p.setPen(Qt::NoPen);
             p.setBrush(kInk);
             p.drawEllipse(QPointF(12, 2), 1.1, 1.1);
             p.drawEllipse(QPointF(12, 5.5), 1.1, 1.1);
           });
  SaveIcon(QStringLiteral("drag_horizontal 12"), 12,
           [](QPainter& p) { HintArrow(p, QPointF(1, 6), QPointF(11, 6), true); });
  SaveIcon(QStringLiteral("drag_vertical 12"), 12,
           [](QPainter& p) { HintArrow(p, QPointF(6, 1), QPointF(6, 11), true); });
  SaveIcon(QStringLiteral("drag 12"), 12,
           [](QPainter& p)
           {
             // Two double arrows through the same centre make the free dragging sign; each one
             // alone is the horizontal or the vertical one.
             HintArrow(p, QPointF(1, 6), QPointF(11, 6), true);
             HintArrow(p, QPointF(6, 1), QPointF(6, 11), true);
           });
  SaveIcon(QStringLiteral("drag_ex 12"), 12,
           [](QPainter& p)
           {
             // Out of the window: an arrow leaving an open frame.
             p.setPen(QPen(kInk, 1.0));
             p.setBrush(Qt::NoBrush);
             p.drawPolyline(Poly({{6.5, 0.5}, {0.5, 0.5}, {0.5, 11.5}, {11.5, 11.5}, {11.5, 6.5}}));
             HintArrow(p, QPointF(3.5, 8.5), QPointF(11, 1), false);
           });
}

// Flags of the languages the program offers, 16 by 11 on a 16-pixel square.
void MakeFlagIcons()
{
  using TDraw = std::function<void(QPainter&, QRectF)>;
  // A flag's drawing gets the rectangle to fill, so it needs to know nothing about the margin
  // above and below.
  struct TFlag
  {
    char const* name;
    TDraw draw;
  };
  // Makes a flag of parallel bands. The shares are relative: 1, 2, 1 on a height of 11 gives bands
  // of 2.75, 5.5 and 2.75. There must be a share for each colour, as both lists are read with the
  // same index.
  auto stripes = [](std::vector<QColor> colours, bool vertical, std::vector<qreal> shares)
  {
    return [=](QPainter& p, QRectF r)
    {
      qreal total = 0;
      for (qreal share : shares)
        total += share;
      qreal at = 0;
      for (size_t i = 0; i < colours.size(); ++i)
      {
        qreal const part = shares[i] / total;
        QRectF const band = vertical
                                ? QRectF(r.left() + at * r.width(), r.top(), part * r.width(), r.height())
                                : QRectF(r.left(), r.top() + at * r.height(), r.width(), part * r.height());
        p.fillRect(band, colours[i]);
        // Adds up the fractions drawn so far, so each band starts where the last one ended.
        at += part;
      }
    };
  };
  QColor const red(206, 17, 38);
  TFlag const flags[] = {
      {"Flag England",
       [red](QPainter& p, QRectF r)
       {
         p.fillRect(r, Qt::white);
         p.fillRect(QRectF(r.center().x() - 1.25, r.top(), 2.5, r.height()), red);
         p.fillRect(QRectF(r.left(), r.center().y() - 1.25, r.width(), 2.5), red);
       }},
      {"Flag France", stripes({QColor(0, 85, 164), Qt::white, QColor(239, 65, 53)}, true, {1, 1, 1})},
      {"Flag Germany", stripes({Qt::black, QColor(221, 0, 0), QColor(255, 206, 0)}, false, {1, 1, 1})},
      {"Flag Italy", stripes({QColor(0, 146, 70), Qt::white, QColor(206, 43, 55)}, true, {1, 1, 1})},
      {"Flag Spain",
       stripes({QColor(170, 21, 27), QColor(241, 191, 0), QColor(170, 21, 27)}, false, {1, 2, 1})},
      {"Flag Japan",
       [](QPainter& p, QRectF r)
       {
         p.fillRect(r, Qt::white);
         p.setPen(Qt::NoPen);
         p.setBrush(QColor(188, 0, 45));
         // The radius is taken from the height, 0.3 of 11 or 3.3, since the flag is wider than
         // high and the disc has to stay round.
         p.drawEllipse(r.center(), r.height() * 0.3, r.height() * 0.3);
       }},
  };
  for (TFlag const& flag : flags)
    SaveIcon(QLatin1String(flag.name), 16,
             [draw = flag.draw](QPainter& p)
             {
               // A margin of 2.5 pixels above and below centres the 11 rows of the flag on the
               // 16-pixel square.
               QRectF const r(0, 2.5, 16, 11);
               draw(p, r);
               p.setBrush(Qt::NoBrush);
               p.setPen(QPen(QColor(0, 0, 0, 90), 1.0));
               // A faint dark line around the flag, drawn last. Without it the white parts would
               // run into a light background.
               p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
             });
}

// The meter area's backdrop behind the faders of the Master Section, one per theme folder.
void MakeThemedPixmaps()
{
  struct TTheme
  {
    char const* folder;
    QColor top, bottom, line;
  };
  for (TTheme const& theme :
       {TTheme{"Dark", QColor(58, 61, 66), QColor(40, 42, 46), QColor(255, 255, 255, 14)},
        TTheme{"Black", QColor(30, 30, 32), QColor(12, 12, 14), QColor(255, 255, 255, 10)},
        TTheme{"Light", QColor(214, 218, 224), QColor(190, 195, 203), QColor(0, 0, 0, 14)}})
  {
    // There is no transparent fill here, because the gradient below covers the whole image.
    QImage image(64, 256, QImage::Format_ARGB32_Premultiplied);
    {
      TPainter p(&image);
      QLinearGradient back(0, 0, 0, 256);
      back.setColorAt(0, theme.top);
      back.setColorAt(1, theme.bottom);
      p.fillRect(image.rect(), back);
      // Faint scale lines, as on a meter bridge.
      p.setPen(QPen(theme.line, 1.0));
      // The lines begin at 8.5 and repeat each 16 pixels down to 248.5, so there are 16 of them,
      // spaced evenly over the height.
      for (int y = 8; y < 256; y += 16)
        p.drawLine(QPointF(0, y + 0.5), QPointF(64, y + 0.5));
    }
    Save(image,
         QStringLiteral("icons/%1/mastersection/background_dark.png").arg(QLatin1String(theme.folder)));
  }
}

// Pictures of pages, dialogs and buttons that no other group draws.
void MakePageAndDialogIcons()
{
  // Draws a small floppy disk at a given place and scale. save and restore keep the shift and the
  // scale from affecting what the caller draws next.
  auto disk = [](QPainter& p, QPointF at, qreal s)
  {
    p.save();
    p.translate(at);
    p.scale(s, s);
    // The width is divided by the scale the painter will multiply it by, so the outline stays 0.9
    // units wide at any size of the disk.
    p.setPen(QPen(kBlue.darker(160), 0.9 / s));
    p.setBrush(kBlue);
    p.drawRoundedRect(QRectF(0.5, 0.5, 10, 10), 1.2, 1.2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(2.5, 0.5, 6, 3.8));
    p.setBrush(QColor(220, 228, 238));
    p.drawRect(QRectF(2, 6.5, 7, 4));
    p.restore();
  };
  for (int size : {16, 24})
    SaveScaledIcon(QStringLiteral("save_all"), size,
                   [disk](QPainter& p)
                   {
                     disk(p, QPointF(0, 0), 0.95);
                     disk(p, QPointF(5, 5), 0.95);
                   });
  SaveScaledIcon(QStringLiteral("cue_point"), 16,
                 [](QPainter& p)
                 {
                   // A position mark above a wave, with the snap line down through it.
                   Wave(p, QRectF(1, 8, 14, 7));
                   p.setPen(QPen(kTeal.darker(130), 1.2, Qt::DashLine, Qt::FlatCap));
                   p.drawLine(QPointF(8, 5), QPointF(8, 15.5));
                   p.setPen(QPen(kTeal.darker(150), 0.8));
                   p.setBrush(kTeal);
                   p.drawPolygon(Poly({{4, 0.5}, {12, 0.5}, {8, 6}}));
                 });
  SaveScaledIcon(QStringLiteral("shortcut"), 16,
                 [](QPainter& p)
                 {
                   // A keyboard.
                   p.setPen(QPen(kIconInk, 0.9));
                   p.setBrush(QColor(235, 238, 242));
                   p.drawRoundedRect(QRectF(0.5, 3.5, 15, 9), 1.5, 1.5);
                   p.setPen(Qt::NoPen);
                   p.setBrush(kIconInk);
                   for (int row = 0; row < 2; ++row)
                     for (int key = 0; key < 5; ++key)
                       p.drawRect(QRectF(2 + key * 2.6 + row * 1.2, 5 + row * 2.4, 1.6, 1.5));
                   p.drawRect(QRectF(4, 10, 8, 1.4));
                 });
  SaveScaledIcon(QStringLiteral("variables"), 16,
                 [](QPainter& p)
                 { Text(p, QStringLiteral("{x}"), QRectF(0, 0, 16, 16), 10, kPurple.darker(130)); });
  SaveScaledIcon(QStringLiteral("clip"), 12, [](QPainter& p) { Clip(p, QRectF(1, 3.5, 14, 9)); });
  SaveScaledIcon(QStringLiteral("wave_montage"), 16,
                 [](QPainter& p)
                 {
                   // A wave over a montage's two clips: for both document kinds.
                   p.setPen(QPen(kIconInk, 0.8));
                   p.setBrush(Qt::white);
                   p.drawRoundedRect(QRectF(0.5, 0.5, 11, 7.5), 1.2, 1.2);
                   Wave(p, QRectF(1.5, 1.5, 9, 5.5));
                   p.setPen(QPen(kLogoBottom, 0.8));
                   p.setBrush(QColor(150, 196, 240));
                   p.drawRoundedRect(QRectF(2.5, 10, 6.5, 4.5), 1, 1);
                   p.setBrush(QColor(170, 220, 150));
                   p.drawRoundedRect(QRectF(9, 10, 6.5, 4.5), 1, 1);
                 });
  SaveScaledIcon(QStringLiteral("colors"), 32,
                 [](QPainter& p)
                 {
                   // A painter's palette.
                   QPainterPath board;
                   board.addEllipse(QRectF(0.5, 2, 15, 12));
                   QPainterPath thumb;
                   thumb.addEllipse(QRectF(8.5, 9, 3.5, 3));
                   p.setPen(QPen(QColor(120, 90, 50), 0.7));
                   p.setBrush(QColor(225, 195, 150));
                   // The thumb hole is cut out, so the background shows through it. The five dabs
                   // of paint lie around it.
                   p.drawPath(board.subtracted(thumb));
                   p.setPen(Qt::NoPen);
                   QColor const paints[] = {kRed, kAmber, kGreen, kBlue, kPurple};
                   QPointF const spots[] = {{4, 6}, {7.5, 4.5}, {11.5, 5.5}, {3.5, 10}, {13, 9}};
                   for (int i = 0; i < 5; ++i)
                   {
                     p.setBrush(paints[i]);
                     p.drawEllipse(spots[i], 1.5, 1.5);
                   }
                 });
  for (bool horizontal : {true, false})
    SaveScaledIcon(horizontal ? QStringLiteral("zoom_horizontal") : QStringLiteral("zoom_vertical"), 24,
                   [horizontal](QPainter& p)
                   {
                     // The lens, and the direction it stretches along the free edge.
                     Lens(p, QPointF(5.5, 5.5), 3.8, 0);
                     QColor const arrow = kBlue.darker(130);
                     // The arrows run along the free bottom edge for horizontal and along the
                     // right edge for vertical. Two of them start in the middle and go 7.5 each
                     // way, which reaches from 0.5 to 15.5.
                     QPointF const middle = horizontal ? QPointF(8, 14.5) : QPointF(14.5, 8);
                     QPointF const step = horizontal ? QPointF(7.5, 0) : QPointF(0, 7.5);
                     ThickArrow(p, middle, middle + step, arrow, 1.4);
                     ThickArrow(p, middle, middle - step, arrow, 1.4);
                   });
  SaveScaledIcon(
      QStringLiteral("dither"), 16,
      [](QPainter& p)
      {
        // Steps of a quantised wave with the noise that smooths them.
        p.setPen(QPen(kWaveBlue, 1.3));
        p.drawPolyline(Poly({{1, 12}, {4, 12}, {4, 8}, {8, 8}, {8, 4}, {12, 4}, {12, 8}, {15, 8}}));
        p.setPen(Qt::NoPen);
        p.setBrush(kIconInk);
        // The grains are set by hand instead of at random, so the picture is the same on each run.
        QPointF const grains[] = {{2, 9},  {3, 14}, {5.5, 5.5}, {6.5, 10.5}, {9.5, 2},
                                  {10, 6}, {13, 2}, {13.5, 11}, {11, 10.5},  {2.5, 5}};
        for (QPointF const& grain : grains)
          p.drawEllipse(grain, 0.7, 0.7);
      });
  SaveScaledIcon(QStringLiteral("postpro"), 16,
                 [](QPainter& p)
                 {
                   // Headphones: processing heard on playback only.
                   p.setPen(QPen(kIconInk, 1.6, Qt::SolidLine, Qt::RoundCap));
                   p.setBrush(Qt::NoBrush);
                   p.drawArc(QRectF(2, 2, 12, 12), 0, 180 * 16);
                   p.setPen(QPen(kIconInk.darker(130), 0.8));
                   p.setBrush(kTeal);
                   p.drawRoundedRect(QRectF(1, 8, 4, 6.5), 1.2, 1.2);
                   p.drawRoundedRect(QRectF(11, 8, 4, 6.5), 1.2, 1.2);
                 });
  SaveScaledIcon(QStringLiteral("microphone"), 16,
                 [](QPainter& p)
                 {
                   p.setPen(QPen(kIconInk, 0.9));
                   p.setBrush(QColor(190, 196, 205));
                   p.drawRoundedRect(QRectF(5, 0.5, 6, 9.5), 3, 3);
                   p.setPen(QPen(kIconInk, 1.3, Qt::SolidLine, Qt::RoundCap));
                   p.setBrush(Qt::NoBrush);
                   p.drawArc(QRectF(3, 3, 10, 9.5), 180 * 16, 180 * 16);
                   p.drawLine(QPointF(8, 12.5), QPointF(8, 15));
                   p.drawLine(QPointF(5, 15), QPointF(11, 15));
                 });
  SaveScaledIcon(QStringLiteral("record_red_highlight"), 16,
                 [](QPainter& p)
                 {
                   // The record disc lit: brighter, with a glow round it.
                   QRadialGradient glow(QPointF(8, 8), 8);
                   // The glow has the same strength out to 0.6 of the radius and then fades to
                   // nothing at the edge, where a hard border would otherwise show. The disc of
                   // radius 5 covers its inner part.
                   glow.setColorAt(0.6, QColor(255, 60, 60, 160));
                   glow.setColorAt(1, QColor(255, 60, 60, 0));
                   p.setPen(Qt::NoPen);
                   p.setBrush(glow);
                   p.drawEllipse(QRectF(0, 0, 16, 16));
                   p.setPen(QPen(kRed.darker(130), 0.8));
                   p.setBrush(QColor(255, 40, 40));
                   p.drawEllipse(QRectF(3, 3, 10, 10));
                   p.setPen(Qt::NoPen);
                   p.setBrush(QColor(255, 255, 255, 150));
                   p.drawEllipse(QRectF(5, 4.5, 3.5, 2.5));
                 });
  SaveScaledIcon(QStringLiteral("send_receive"), 16,
                 [](QPainter& p)
                 {
                   // Two arrows in opposite directions, one above the other, in the colours that
                   // import and export use.
                   ThickArrow(p, QPointF(1, 5), QPointF(15, 5), kGreen.darker(120), 1.8);
                   ThickArrow(p, QPointF(15, 11.5), QPointF(1, 11.5), kBlue.darker(120), 1.8);
                 });
  SaveScaledIcon(QStringLiteral("view"), 16,
                 [](QPainter& p)
                 {
                   // An eye.
                   QPainterPath eye;
                   eye.moveTo(0.5, 8);
                   eye.quadTo(8, 0, 15.5, 8);
                   eye.quadTo(8, 16, 0.5, 8);
                   p.setPen(QPen(kIconInk, 1.1));
                   p.setBrush(Qt::white);
                   p.drawPath(eye);
                   p.setPen(Qt::NoPen);
                   p.setBrush(kBlue);
                   p.drawEllipse(QPointF(8, 8), 3, 3);
                   p.setBrush(kIconInk);
                   p.drawEllipse(QPointF(8, 8), 1.3, 1.3);
                 });
  SaveScaledIcon(QStringLiteral("redo"), 16,
                 [](QPainter& p) { CircleArrow(p, QRectF(2.5, 2.5, 11, 11), true, kBlue.darker(120)); });
  SaveScaledIcon(QStringLiteral("next"), 16,
                 [](QPainter& p)
                 {
                   // The triangle points at a bar on its right side. The "back" icon is built the
                   // same way with the bar on the left.
                   Triangle(p, QRectF(2, 3, 9, 10), kGreen);
                   p.setPen(Qt::NoPen);
                   p.setBrush(kIconInk);
                   p.drawRect(QRectF(11.5, 3, 2.2, 10));
                 });
  SaveScaledIcon(QStringLiteral("back"), 16,
                 [](QPainter& p)
                 {
                   p.setPen(QPen(kGreen.darker(150), 0.8));
                   p.setBrush(kGreen);
                   p.drawPolygon(Poly({{14, 3}, {5, 8}, {14, 13}}));
                   p.setPen(Qt::NoPen);
                   p.setBrush(kIconInk);
                   p.drawRect(QRectF(2.3, 3, 2.2, 10));
                 });
  // The transport bar's time display: a dark panel, stretched to the display, for its bright text.
  {
    QImage image(180, 25, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
      TPainter p(&image);
      QLinearGradient back(0, 0, 0, 25);
      back.setColorAt(0, QColor(44, 50, 58));
      back.setColorAt(1, QColor(22, 26, 32));
      p.setPen(QPen(QColor(10, 12, 16), 1.0));
      p.setBrush(back);
      p.drawRoundedRect(QRectF(0.5, 0.5, 179, 24), 3, 3);
      // A faint light line just inside the upper edge. It stops 3 pixels before each side, where
      // the rounded corners begin.
      p.setPen(QPen(QColor(255, 255, 255, 28), 1.0));
      p.drawLine(QPointF(3, 1.5), QPointF(177, 1.5));
    }
    Save(image, QStringLiteral("icons/Controls/LabelBackground1.png"));
  }
  SaveScaledIcon(QStringLiteral("cd_eject"), 16,
                 [](QPainter& p)
                 {
                   p.setPen(Qt::NoPen);
                   p.setBrush(kIconInk);
                   p.drawPolygon(Poly({{8, 2.5}, {14, 9}, {2, 9}}));
                   p.drawRect(QRectF(2, 11, 12, 2.2));
                 });
  for (bool expand : {true, false})
    SaveScaledIcon(expand ? QStringLiteral("tree_expand") : QStringLiteral("tree_collapse"), 16,
                   [expand](QPainter& p)
                   {
                     // A tree's box with its sign, and the branches it opens or closes.
                     p.setPen(QPen(kIconInk, 0.9));
                     p.setBrush(Qt::white);
                     p.drawRect(QRectF(1.5, 1.5, 7, 7));
                     p.setPen(QPen(kIconInk, 1.2, Qt::SolidLine, Qt::FlatCap));
                     p.drawLine(QPointF(3, 5), QPointF(7, 5));
                     // Both signs share the horizontal stroke. The vertical one is added for the
                     // box that opens a branch, so collapsing shows a minus.
                     if (expand)
                       p.drawLine(QPointF(5, 3), QPointF(5, 7));
                     p.setPen(QPen(kIconInk, 0.9, Qt::DotLine));
                     p.drawLine(QPointF(5, 8.5), QPointF(5, 14.5));
                     p.drawLine(QPointF(5, 11.5), QPointF(15, 11.5));
                     p.drawLine(QPointF(5, 14.5), QPointF(15, 14.5));
                   });
  // The small pointer of a button's drop-down menu.
  SaveIcon(QStringLiteral("MenuPointerDownSmall"), 8,
           [](QPainter& p)
           {
             p.setPen(Qt::NoPen);
             p.setBrush(kInk);
             p.drawPolygon(Poly({{0.5, 2}, {7.5, 2}, {4, 6}}));
           });
}

// Draws the icons that belong to no larger group and then calls the group functions. The pictures
// do not build on each other, so the order affects just the order of s_files, which is sorted
// before it is written. The names have to be distinct over all the groups.
void MakeIcons()
{
  MakeMarkerIcons();

  // The name carries no size, so the picture is 11 pixels without the file name saying so.
  SaveIcon(QStringLiteral("AnchorHint"), 11,
           [](QPainter& p)
           {
             p.setPen(QPen(kOrange.darker(150), 0.8));
             p.setBrush(kOrange);
             p.drawPolygon(Poly({{0.5, 1}, {10.5, 1}, {5.5, 10}}));
           });
  // The size goes both into the name and into the drawing, which computes its own units from it.
  // That is why this uses SaveIcon and not the version that scales the painter.
  for (int size : {16, 24, 32})
  {
    SaveIcon(QStringLiteral("super_clip %1").arg(size), size,
             [=](QPainter& p) { DrawSuperClip(p, size, false); });
    SaveIcon(QStringLiteral("super_clip_ext %1").arg(size), size,
             [=](QPainter& p) { DrawSuperClip(p, size, true); });
  }
  // An empty plug-in slot that takes a plug-in.
  SaveIcon(QStringLiteral("plus 16"), 16,
           [](QPainter& p)
           {
             p.setPen(Qt::NoPen);
             p.setBrush(kInk);
             p.drawRect(QRectF(7, 3, 2, 10));
             p.drawRect(QRectF(3, 7, 10, 2));
           });
  // Deleting a marker (menus, the drag hint above the marker line).
  SaveIcon(QStringLiteral("delete 16"), 16,
           [](QPainter& p)
           {
             QPen pen(kRed, 2.2);
             // Round caps soften the ends of the two strokes; the default pen has square ones.
             pen.setCapStyle(Qt::RoundCap);
             p.setPen(pen);
             p.drawLine(QPointF(4, 4), QPointF(12, 12));
             p.drawLine(QPointF(12, 4), QPointF(4, 12));
           });
  // Renaming: a text field with its insertion bar.
  SaveIcon(QStringLiteral("rename 16"), 16,
           [](QPainter& p)
           {
             p.setPen(QPen(kInk, 1.0));
             p.setBrush(Qt::white);
             p.drawRect(QRectF(1.5, 4.5, 13, 7));
             p.setPen(QPen(kInk, 1.4));
             p.drawLine(QPointF(9, 2), QPointF(9, 14));
             p.drawLine(QPointF(7, 2), QPointF(11, 2));
             p.drawLine(QPointF(7, 14), QPointF(11, 14));
             p.setPen(Qt::NoPen);
             p.setBrush(kInk);
             // The small block in the field stands for the text before the insertion bar.
             p.drawRect(QRectF(3.5, 7, 4, 2));
           });
  // Removing an entry of a list.
  SaveIcon(QStringLiteral("minus 16"), 16,
           [](QPainter& p)
           {
             p.setPen(Qt::NoPen);
             p.setBrush(kInk);
             p.drawRect(QRectF(3, 7, 10, 2));
           });
  // Moving an entry from one list to the other.
  for (bool right : {true, false})
    SaveIcon(QStringLiteral("arrow_act_%1 16").arg(right ? "right" : "left"), 16,
             [right](QPainter& p)
             {
               p.setPen(Qt::NoPen);
               p.setBrush(kInk);
               qreal const s = right ? 1 : -1;
               // Mirrors a coordinate about x 8 when the arrow points left, so both directions use
               // the same numbers.
               auto x = [s](qreal v) { return 8 + s * (v - 8); };
               // A rectangle is given by its left edge, which is a different one of the two ends
               // after mirroring. To the right the shaft starts at 2, to the left at 7, where 9
               // ends up.
               p.drawRect(QRectF(std::min(x(2), x(9)), 7, 7, 2));
               p.drawPolygon(Poly({{x(8), 3.5}, {x(14), 8}, {x(8), 12.5}}));
             });
  SaveIcon(QStringLiteral("sequencer_edit 16"), 16,
           [](QPainter& p)
           {
             p.setPen(QPen(QColor(60, 60, 60), 0.8));
             p.setBrush(Qt::white);
             for (int i = 0; i < 3; ++i)
               p.drawRect(QRectF(1.5 + i * 4, 4.5, 4, 10));
             p.setBrush(QColor(40, 40, 40));
             // The black keys come after the white ones and lie across the joints between them, as
             // on a piano.
             p.drawRect(QRectF(4.5, 4.5, 2, 6));
             p.drawRect(QRectF(8.5, 4.5, 2, 6));
             p.setPen(QPen(kOrange, 2.0, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(10, 9), QPointF(15, 1.5));
           });
  SaveIcon(QStringLiteral("true_peak 16"), 16,
           [](QPainter& p)
           {
             QPainterPath peak(QPointF(1, 14));
             peak.lineTo(5, 11);
             peak.lineTo(8, 3);
             peak.lineTo(11, 11);
             peak.lineTo(15, 14);
             p.setPen(QPen(kBlue, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
             p.drawPath(peak);
             p.setPen(QPen(kRed, 1.2, Qt::DashLine));
             // The dashed red limit lies just above the peak, half a pixel clear of its tip at y
             // 3.
             p.drawLine(QPointF(1, 2.5), QPointF(15, 2.5));
           });
  SaveIcon(QStringLiteral("LED-Red-7"), 7, [](QPainter& p) { DrawLed(p, 7, kRed); });
  SaveIcon(QStringLiteral("LED-Blue-10"), 10, [](QPainter& p) { DrawLed(p, 10, kBlue); });
  SaveIcon(QStringLiteral("phase 16"), 16,
           [](QPainter& p)
           {
             p.setPen(QPen(kTeal.darker(120), 1.4));
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
             p.drawLine(QPointF(3, 14), QPointF(13, 2));
           });
  // A pencil for the actions that edit a list of texts.
  SaveIcon(QStringLiteral("pen 16"), 16,
           [](QPainter& p)
           {
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(230, 190, 60));
             QPolygonF body;
             // The pencil is made of three areas that share corner points, so body, cap and tip
             // join without gaps.
             body << QPointF(4, 14) << QPointF(2, 12) << QPointF(11, 3) << QPointF(13, 5);
             p.drawPolygon(body);
             p.setBrush(QColor(200, 90, 90));
             QPolygonF cap;
             cap << QPointF(11, 3) << QPointF(12.5, 1.5) << QPointF(14.5, 3.5) << QPointF(13, 5);
             p.drawPolygon(cap);
             p.setBrush(QColor(70, 70, 70));
             QPolygonF tip;
             tip << QPointF(2, 12) << QPointF(1, 15) << QPointF(4, 14);
             p.drawPolygon(tip);
           });
  // Lines of a list, for entries that open a choice from a list.
  SaveIcon(QStringLiteral("list 16"), 16,
           [](QPainter& p)
           {
             for (int row = 0; row < 3; ++row)
             {
               double const y = 3.5 + row * 4.5;
               p.setPen(Qt::NoPen);
               p.setBrush(QColor(70, 80, 95));
               p.drawEllipse(QRectF(1.5, y - 1.2, 2.4, 2.4));
               p.setPen(QPen(QColor(70, 80, 95), 1.4, Qt::SolidLine, Qt::RoundCap));
               p.drawLine(QPointF(6, y), QPointF(14.5, y));
             }
           });
  // Ticked boxes, for entries that take every item at once.
  SaveIcon(QStringLiteral("all 16"), 16,
           [](QPainter& p)
           {
             for (int i = 0; i < 2; ++i)
             {
               QRectF const box(1.5 + i * 6, 1.5 + i * 6, 7.5, 7.5);
               p.setPen(QPen(QColor(70, 80, 95), 1));
               p.setBrush(Qt::white);
               p.drawRect(box);
               p.setPen(QPen(QColor(60, 140, 70), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
               QPolygonF tick;
               // The tick is placed from the corner of its box, so the same offsets serve both
               // boxes.
               tick << box.topLeft() + QPointF(1.5, 4) << box.topLeft() + QPointF(3.2, 5.8)
                    << box.topLeft() + QPointF(6.2, 1.8);
               p.drawPolyline(tick);
             }
           });
  SaveIcon(QStringLiteral("locked_horizontal 16"), 16,
           [](QPainter& p)
           {
             p.setPen(QPen(QColor(90, 90, 90), 1.2, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(1, 12), QPointF(15, 12));
             p.drawLine(QPointF(1, 12), QPointF(3, 10));
             p.drawLine(QPointF(1, 12), QPointF(3, 14));
             p.drawLine(QPointF(15, 12), QPointF(13, 10));
             p.drawLine(QPointF(15, 12), QPointF(13, 14));
             p.setBrush(Qt::NoBrush);
             p.setPen(QPen(QColor(90, 90, 90), 1.2));
             p.drawArc(QRectF(6, 1, 4, 5), 0, 180 * 16);
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(230, 190, 60));
             p.drawRoundedRect(QRectF(5, 3.5, 6, 5), 1, 1);
           });
  // A plug in mid grey, so that it can also be tinted; the 12 px one for the plug-in window's title bar.
  for (int size : {16, 12})
    SaveScaledIcon(QStringLiteral("plugin"), size,
                   [](QPainter& p)
                   {
                     p.setPen(Qt::NoPen);
                     p.setBrush(QColor(128, 128, 128));
                     p.drawRoundedRect(QRectF(3, 5, 10, 7), 2, 2);
                     // The two prongs reach into the body, and the cable below starts inside it,
                     // so no seam shows between the parts.
                     p.drawRect(QRectF(5, 1.5, 1.8, 4));
                     p.drawRect(QRectF(9.2, 1.5, 1.8, 4));
                     p.drawRect(QRectF(7, 11, 2, 4.5));
                   });
  // The plug-in window's help button: a question mark in a ring, in the key colour like the bar's others.
  SaveIcon(QStringLiteral("help 16"), 16,
           [](QPainter& p)
           {
             p.setBrush(Qt::NoBrush);
             p.setPen(QPen(kInk, 1.2));
             p.drawEllipse(QRectF(1.1, 1.1, 13.8, 13.8));
             p.setPen(QPen(kInk, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
             QPainterPath mark;
             mark.moveTo(5.6, 6.2);
             // The first curve is the bow of the question mark and the second brings it back to
             // the middle. The dot below is a filled disc of its own.
             mark.cubicTo(5.6, 3.6, 10.4, 3.6, 10.4, 6.2);
             mark.cubicTo(10.4, 8.2, 8, 8, 8, 9.8);
             p.drawPath(mark);
             p.setPen(Qt::NoPen);
             p.setBrush(kInk);
             p.drawEllipse(QRectF(7.1, 11.3, 1.8, 1.8));
           });
  // The Master Section slot row's buttons, tinted by the row: a signal line led around the box it
  // skips, and a speaker with the device's rate arrows.
  SaveIcon(QStringLiteral("bypass 16"), 16,
           [](QPainter& p)
           {
             p.setBrush(Qt::NoBrush);
             p.setPen(QPen(kInk, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
             p.drawPolyline(Poly({{1, 11}, {4, 11}, {4, 4}, {12, 4}, {12, 11}, {15, 11}}));
             p.setPen(QPen(kInk, 1));
             // The box stands below the raised part of the line, so the signal passes over it.
             p.drawRect(QRectF(6.5, 8.5, 3, 5));
           });
  SaveIcon(QStringLiteral("match_audio_device 16"), 16,
           [](QPainter& p)
           {
             p.setPen(Qt::NoPen);
             p.setBrush(kInk);
             p.drawPolygon(Poly({{1, 6}, {4, 6}, {8, 2.5}, {8, 13.5}, {4, 10}, {1, 10}}));
             p.setBrush(Qt::NoBrush);
             p.setPen(QPen(kInk, 1.3, Qt::SolidLine, Qt::RoundCap));
             p.drawArc(QRectF(7, 4, 5, 8), -60 * 16, 120 * 16);
             p.drawArc(QRectF(7, 1.5, 8, 13), -60 * 16, 120 * 16);
           });
  // The slot row's backgrounds, four frames of 20 pixels stacked, drawn as nine parts with 2-pixel
  // edges: 0 empty or switched off, 1 a plug-in on, 2 its editor showing, 3 the Master Section off.
  SaveIcon(QStringLiteral("mastersection/slots"), 24, 80,
           [](QPainter& p)
           {
             QColor const fills[4] = {QColor(128, 128, 128, 40), QColor(120, 170, 120, 140),
                                      QColor(58, 142, 230, 200), QColor(128, 128, 128, 90)};
             QColor const edges[4] = {QColor(0, 0, 0, 50), QColor(40, 90, 40, 140), QColor(20, 70, 150, 200),
                                      QColor(0, 0, 0, 80)};
             for (int frame = 0; frame < 4; ++frame)
             {
               // Frame n takes the 20 rows from 20 * n on: frame 2 is drawn from 40.5 to 59.5.
               // Fills and edges are read with the same number, so both lists have to keep the
               // order of the frames.
               p.setPen(QPen(edges[frame], 1));
               p.setBrush(fills[frame]);
               p.drawRoundedRect(QRectF(0.5, frame * 20 + 0.5, 23, 19), 2, 2);
             }
           });
  for (int size : {16, 24, 32, 48, 64, 128, 256})
    SaveIcon(QStringLiteral("Varnelo %1").arg(size), size,
             [=](QPainter& p) { DrawLogo(p, QRectF(0, 0, size, size)); });
  SaveIcon(QStringLiteral("wave 16"), 16,
           [](QPainter& p)
           {
             p.setPen(QPen(QColor(70, 80, 95), 0.8));
             p.setBrush(Qt::white);
             p.drawRoundedRect(QRectF(0.5, 2.5, 15, 11), 1.5, 1.5);
             DrawWaveGlyph(p, QRectF(2, 4.5, 12, 7), kWaveBlue);
           });
  SaveIcon(QStringLiteral("montage 16"), 16,
           [](QPainter& p)
           {
             p.setPen(QPen(kLogoBottom, 0.8));
             p.setBrush(QColor(150, 196, 240));
             p.drawRoundedRect(QRectF(0.5, 2.5, 9, 4.5), 1, 1);
             p.setBrush(QColor(170, 220, 150));
             p.drawRoundedRect(QRectF(5.5, 8.5, 10, 4.5), 1, 1);
             p.setPen(QPen(QColor(90, 90, 90), 0.8));
             p.drawLine(QPointF(0.5, 14.5), QPointF(15.5, 14.5));
           });
  SaveIcon(QStringLiteral("podcast 16"), 16,
           [](QPainter& p)
           {
             p.setBrush(Qt::NoBrush);
             p.setPen(QPen(kPurple, 1.3, Qt::SolidLine, Qt::RoundCap));
             p.drawArc(QRectF(1.5, 1.5, 13, 13), 40 * 16, 100 * 16);
             p.drawArc(QRectF(4, 4, 8, 8), 40 * 16, 100 * 16);
             p.setPen(Qt::NoPen);
             p.setBrush(kPurple);
             p.drawEllipse(QPointF(8, 8.5), 1.8, 1.8);
             p.drawPolygon(Poly({{8, 9}, {5, 15.5}, {11, 15.5}}));
           });
  SaveIcon(QStringLiteral("vst3 16"), 16,
           [](QPainter& p)
           {
             p.setPen(QPen(QColor(60, 60, 60), 0.8));
             p.setBrush(QColor(70, 74, 80));
             p.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 1.5, 1.5);
             p.setPen(QPen(QColor(150, 150, 150), 1.0));
             for (int i = 0; i < 3; ++i)
             {
               // The pins stand at 5, 8 and 11, above and below the chip, and end at its outline.
               qreal const c = 5 + i * 3;
               p.drawLine(QPointF(c, 0.5), QPointF(c, 2.5));
               p.drawLine(QPointF(c, 13.5), QPointF(c, 15.5));
             }
             p.setPen(Qt::white);
             p.setFont(Font(9, true));
             p.drawText(QRectF(2.5, 2.5, 11, 11), Qt::AlignCenter, QStringLiteral("3"));
           });
  // Envelope handles: a disc for a point, a diamond for a junction; focus adds a ring.
  auto handle = [](bool junction, bool focus, bool selected)
  {
    return [=](QPainter& p)
    {
      QColor const fill = selected ? kAmber : QColor(245, 245, 245);
      p.setPen(QPen(QColor(30, 30, 30), 1.0));
      p.setBrush(fill);
      // The shape is centred on 5.5, the middle of the 11-pixel canvas. The diamond reaches 4 from
      // there and the disc 3.2, which leaves room for the focus ring.
      if (junction)
        p.drawPolygon(Poly({{5.5, 1.5}, {9.5, 5.5}, {5.5, 9.5}, {1.5, 5.5}}));
      else
        p.drawEllipse(QPointF(5.5, 5.5), 3.2, 3.2);
      if (focus)
      {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kBlue, 1.0));
        // The ring has a different form for each kind, a square around the diamond and a circle
        // around the disc, and both run half a pixel inside the edge.
        if (junction)
          p.drawRect(QRectF(0.5, 0.5, 10, 10));
        else
          p.drawEllipse(QPointF(5.5, 5.5), 5, 5);
      }
    };
  };
  SaveIcon(QStringLiteral("EnvHandle"), 11, handle(false, false, false));
  SaveIcon(QStringLiteral("EnvHandleFocus"), 11, handle(false, true, false));
  SaveIcon(QStringLiteral("EnvHandleSelected"), 11, handle(false, false, true));
  SaveIcon(QStringLiteral("EnvHandleJunction"), 11, handle(true, false, false));
  SaveIcon(QStringLiteral("EnvHandleJunctionFocus"), 11, handle(true, true, false));
  SaveIcon(QStringLiteral("clock 16"), 16,
           [](QPainter& p)
           {
             p.setPen(QPen(QColor(70, 70, 70), 1.2));
             p.setBrush(Qt::white);
             p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
             p.setPen(QPen(QColor(40, 40, 40), 1.3, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(8, 8), QPointF(8, 4));
             p.drawLine(QPointF(8, 8), QPointF(11, 9.5));
           });
  QColor const soloColour(240, 200, 60);
  QColor const muteColour(240, 110, 70);
  for (bool on : {false, true})
  {
    for (bool active : {true, false})
    {
      // The state becomes the end of the name, so the two loops give eight files from
      // "SoloOffActive" to "MuteOnNormal".
      QString const state =
          QString::fromLatin1(on ? "On" : "Off") + QString::fromLatin1(active ? "Active" : "Normal");
      SaveIcon(QStringLiteral("Solo") + state, 18, 16,
               [=](QPainter& p) { DrawButtonFace(p, QStringLiteral("S"), on, active, soloColour); });
      SaveIcon(QStringLiteral("Mute") + state, 18, 16,
               [=](QPainter& p) { DrawButtonFace(p, QStringLiteral("M"), on, active, muteColour); });
    }
  }
  // The name has no size at the end, so it does not clash with "play_play 16" from
  // MakeCommandIcons.
  SaveIcon(QStringLiteral("play_play"), 16,
           [](QPainter& p)
           {
             p.setPen(QPen(kGreen.darker(150), 0.8));
             p.setBrush(kGreen);
             p.drawPolygon(Poly({{3.5, 2}, {14, 8}, {3.5, 14}}));
           });
  auto bind = [](int side)
  {
    return [=](QPainter& p)
    {
      // A marker stem tied by a link to the left, to the right or to the audio below it.
      qreal const x = side < 0 ? 11.5 : (side > 0 ? 4.5 : 8);
      p.setPen(QPen(kAmber.darker(110), 1.2));
      // For the audio the stem ends at 8, where the ring of the link begins; otherwise it goes
      // down to 15.
      p.drawLine(QPointF(x, 1), QPointF(x, side == 0 ? 8 : 15));
      p.setBrush(kAmber);
      p.setPen(Qt::NoPen);
      p.drawRect(QRectF(x, 1, 4, 3.5));
      p.setPen(QPen(QColor(80, 80, 80), 1.1));
      p.setBrush(Qt::NoBrush);
      if (side == 0)
      {
        p.drawEllipse(QRectF(6, 8, 4, 3));
        DrawWaveGlyph(p, QRectF(1, 11, 14, 4), kWaveBlue);
      }
      else
      {
        qreal const lx = side < 0 ? 2 : 8;
        // Two rings 4 wide, set 2.5 apart, overlap by 1.5 and read as links of a chain.
        p.drawEllipse(QRectF(lx, 8, 4, 3.5));
        p.drawEllipse(QRectF(lx + 2.5, 8, 4, 3.5));
      }
    };
  };
  SaveIcon(QStringLiteral("marker_bind_left 16"), 16, bind(-1));
  SaveIcon(QStringLiteral("marker_bind_right 16"), 16, bind(1));
  SaveIcon(QStringLiteral("marker_bind_audio 16"), 16, bind(0));
  MakeEditorIcons();
  MakeEditorTabIcons();
  MakeCommandIcons();
  MakeSeededIcons();
  MakeHintIcons();
  MakeFlagIcons();
  MakeThemedPixmaps();
  MakePageAndDialogIcons();
}

// The ribbon's menu buttons of the audio file editor: extending the time selection, and what snaps.
void MakeRibbonMenuIcons()
{
  // The same grey as the icon ink used by the other groups, here as a local for the lambda to
  // capture.
  QColor const ink(70, 80, 95);
  SaveIcon(QStringLiteral("wave_selection_extend 16"), 16,
           [ink](QPainter& p)
           {
             p.fillRect(QRectF(5, 1, 6, 14), QColor(kBlue.red(), kBlue.green(), kBlue.blue(), 90));
             p.setPen(QPen(ink, 1));
             QPolygonF wave;
             for (int x = 0; x <= 16; ++x)
               wave << QPointF(x, 5 - 3 * std::sin(x * 0.8));
             p.drawPolyline(wave);
             p.setPen(QPen(kBlue.darker(140), 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
             for (bool right : {false, true})
             {
               // The arrows start at the edges of the selected field, 5 and 11, and point outwards
               // to 1 and 15. back is where the arms of the head end, 2.5 behind the tip.
               double const edge = right ? 11 : 5;
               double const tip = right ? 15 : 1;
               double const back = right ? 12.5 : 3.5;
               p.drawLine(QPointF(edge, 11.5), QPointF(tip, 11.5));
               p.drawPolyline(Poly({{back, 9}, {tip, 11.5}, {back, 14}}));
             }
           });
  SaveIcon(QStringLiteral("magnet 16"), 16,
           [](QPainter& p)
           {
             // A horseshoe: red arms bent round at the top, grey poles pointing down.
             QPainterPath shoe;
             shoe.moveTo(2.5, 11);
             shoe.lineTo(2.5, 7);
             // Starts at the end of the left arm and sweeps clockwise over the top to the right
             // arm. The path stays open at the bottom, where the poles are.
             shoe.arcTo(QRectF(2.5, 1.5, 11, 11), 180, -180);
             shoe.lineTo(13.5, 11);
             p.setBrush(Qt::NoBrush);
             // The same path is stroked twice, dark at 5 and red at 3.4, which leaves a dark rim
             // of 0.8 on both sides. Flat caps end the arms cleanly at the poles.
             p.setPen(QPen(QColor(40, 40, 40), 5, Qt::SolidLine, Qt::FlatCap));
             p.drawPath(shoe);
             p.setPen(QPen(kRed, 3.4, Qt::SolidLine, Qt::FlatCap));
             p.drawPath(shoe);
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(40, 40, 40));
             // The dark blocks are as wide as the dark stroke around the arm at 2.5, from 0 to 5.
             // The grey ones inside match the red stroke, from 0.8 to 4.2.
             p.drawRect(QRectF(0, 11, 5, 4.5));
             p.drawRect(QRectF(11, 11, 5, 4.5));
             p.setBrush(QColor(215, 218, 222));
             p.drawRect(QRectF(0.8, 11, 3.4, 3.7));
             p.drawRect(QRectF(11.8, 11, 3.4, 3.7));
           });
}

// ---------------------------------------------------------------- pictures

void DrawBackdropWave(QPainter& p, QRectF r, QColor const& colour)
{
  // A decorative wave for the large pictures. It uses 601 points, because its 14 or so periods run
  // over widths of up to 640 pixels and would show corners with fewer.
  QPainterPath wave;
  int const steps = 600;
  for (int i = 0; i <= steps; ++i)
  {
    qreal const t = qreal(i) / steps;
    qreal const x = r.left() + t * r.width();
    // The first factor brings the wave to rest at both ends. The second varies slowly between 0.1
    // and 1, so the swells differ in size and the wave looks less regular.
    qreal const a = std::sin(t * M_PI) * (0.55 + 0.45 * std::sin(t * 7.0));
    qreal const y = r.center().y() - std::sin(t * 90.0) * a * r.height() / 2;
    if (i == 0)
      wave.moveTo(x, y);
    else
      wave.lineTo(x, y);
  }
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(colour, 1.2));
  p.drawPath(wave);
}

// Writes the two words of the name side by side, the first in bold and the second in the regular
// weight. origin is the left end of the baseline. The size is cut to whole pixels for the font.
void DrawTitle(QPainter& p, QPointF origin, qreal size, QColor const& colour, QColor const& edition)
{
  p.setFont(Font(int(size), true));
  p.setPen(colour);
  p.drawText(origin, QStringLiteral("Varnelo"));
  // Measured in the bold font and with the space at the end, so the second word starts exactly one
  // space after the first.
  qreal const width = QFontMetricsF(Font(int(size), true)).horizontalAdvance(QStringLiteral("Varnelo "));
  p.setFont(Font(int(size), false));
  p.setPen(edition);
  p.drawText(origin + QPointF(width, 0), QStringLiteral("Bavo"));
}

void MakePictures()
{
  // Splash: dark, the mark, the name, a waveform.
  {
    QImage image(600, 340, QImage::Format_ARGB32_Premultiplied);
    // The painter stays alive to the end of this block, which also contains the call of Save. That
    // is why end is called by hand further down.
    TPainter p(&image);
    QLinearGradient back(0, 0, 0, 340);
    back.setColorAt(0, QColor(28, 34, 44));
    back.setColorAt(1, QColor(12, 16, 22));
    // Covers the whole image, so the uninitialised pixels of the new QImage do not matter.
    p.fillRect(image.rect(), back);
    DrawBackdropWave(p, QRectF(0, 220, 600, 90), QColor(38, 132, 214, 120));
    DrawLogo(p, QRectF(40, 60, 120, 120));
    DrawTitle(p, QPointF(190, 135), 52, Qt::white, QColor(120, 180, 240));
    p.setFont(Font(16, false));
    p.setPen(QColor(170, 180, 195));
    p.drawText(QPointF(192, 168), QStringLiteral("Audio editing and mastering"));
    p.end();
    // Opaque all over, so it shows at once.
    Save(image.convertToFormat(QImage::Format_RGB32), QStringLiteral("splashs/Splash-bavo.png"));
  }
  // About: a dark band with the mark and the name; below it a light field on which the credits and
  // the version lines are written at run time (from y 400, version at y 652 and 672).
  {
    QImage image(640, 690, QImage::Format_ARGB32_Premultiplied);
    TPainter p(&image);
    // The light field is painted over everything first, and the dark band then covers the upper
    // 360 rows.
    p.fillRect(image.rect(), QColor(236, 239, 243));
    QLinearGradient band(0, 0, 0, 360);
    band.setColorAt(0, QColor(28, 34, 44));
    band.setColorAt(1, QColor(16, 22, 30));
    p.fillRect(QRectF(0, 0, 640, 360), band);
    DrawBackdropWave(p, QRectF(0, 250, 640, 90), QColor(38, 132, 214, 110));
    DrawLogo(p, QRectF(50, 70, 140, 140));
    DrawTitle(p, QPointF(220, 152), 50, Qt::white, QColor(120, 180, 240));
    p.setFont(Font(17, false));
    p.setPen(QColor(170, 180, 195));
    p.drawText(QPointF(222, 192), QStringLiteral("Audio editing and mastering"));
    // An accent line, 3 pixels high, along the lower edge of the band.
    p.fillRect(QRectF(0, 360, 640, 3), kLogoTop);
    p.setPen(QPen(QColor(200, 205, 212), 1.0));
    // A fine line above the place of the version lines; it stays 20 pixels clear of both sides.
    p.drawLine(QPointF(20, 630), QPointF(620, 630));
    p.end();
    Save(image, QStringLiteral("splashs/about-bavo.png"));
  }
  // Start-up pictures, one per theme folder.
  struct TTheme
  {
    // The colours that differ between the two themes. Layout and text are shared, so the pictures
    // can replace each other.
    char const* folder;
    QColor top, bottom, text, edition, wave;
  };
  for (TTheme const& theme : {TTheme{"Black", QColor(20, 20, 22), QColor(4, 4, 6), Qt::white,
                                     QColor(120, 180, 240), QColor(38, 132, 214, 110)},
                              TTheme{"Light", QColor(246, 248, 251), QColor(226, 231, 238),
                                     QColor(30, 36, 46), kLogoBottom, QColor(38, 132, 214, 90)}})
  {
    QImage image(480, 270, QImage::Format_ARGB32_Premultiplied);
    TPainter p(&image);
    QLinearGradient back(0, 0, 0, 270);
    back.setColorAt(0, theme.top);
    back.setColorAt(1, theme.bottom);
    p.fillRect(image.rect(), back);
    DrawBackdropWave(p, QRectF(0, 180, 480, 70), theme.wave);
    DrawLogo(p, QRectF(40, 55, 96, 96));
    DrawTitle(p, QPointF(160, 115), 40, theme.text, theme.edition);
    // Ends painting before the image is saved, as the painter is still in scope here.
    p.end();
    Save(image, QStringLiteral("splashs/%1/startup-bavo.png").arg(QLatin1String(theme.folder)));
  }
}

// Lists the saved pictures as a Qt resource file beside them, with names relative to that file. It
// must run after all the drawing, since it writes what s_files holds at that moment.
void WriteResourceFile()
{
  QFile file(s_outFolder + QStringLiteral("/varnelo.qrc"));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
    std::exit(1);
  // Declared after the file, so it is destroyed before it. The stream thus flushes its last text
  // while the file is still open.
  QTextStream out(&file);
  out << "<!-- Written by MakeImages.cpp: run make-images.sh instead of editing. -->\n";
  out << "<RCC>\n  <qresource prefix=\"/\">\n";
  QStringList sorted = s_files;
  // Sorting makes the result independent of the drawing order. Moving a picture to another
  // function does not change the file.
  sorted.sort();
  for (QString const& name : sorted)
    out << "    <file>" << name << "</file>\n";
  out << "  </qresource>\n</RCC>\n";
}
} // namespace

int main(int argc, char** argv)
{
  // Fonts and text drawing need a QGuiApplication, so it is created before the first picture.
  QGuiApplication app(argc, argv);
  // Needs at least the folder; further arguments are ignored. A missing one returns 2, while
  // failures during drawing exit with 1 from within Save or WriteResourceFile.
  if (argc < 2)
  {
    std::fprintf(stderr, "usage: MakeImages <output folder>\n");
    return 2;
  }
  s_outFolder = QString::fromLocal8Bit(argv[1]);
  MakeIcons();
  MakeRibbonMenuIcons();
  MakeCursors();
  MakePictures();
  // Comes after the four drawing functions, when the list of pictures is complete.
  WriteResourceFile();
  std::printf("%d images\n", int(s_files.size()));
  return 0;
}
