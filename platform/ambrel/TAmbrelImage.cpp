#include "platform/ambrel/TAmbrelImage.h"

#include "platform/ambrel/ModernStyle.h"
#include "platform/ambrel/TGuiApplication.h"

#include <QDebug>
#include <QFile>
#include <QHash>
#include <QImage>

namespace
{
// Drawn for the active theme; dropped when it changes.
QHash<QString, QPixmap>& ThemeCache()
{
  static QHash<QString, QPixmap> cache;
  return cache;
}

QStringList& MissingResources()
{
  static QStringList missing;
  return missing;
}

void NoteMissing(QString const& address)
{
  if (MissingResources().contains(address))
    return;
  MissingResources().append(address);
  qWarning().noquote() << "Missing image resource" << address;
}

// "@<name> <size>": the application draws it.
bool IsGeneratedName(QString const& name)
{
  return name.startsWith(QLatin1Char('@'));
}

QPixmap GeneratedPixmap(QString const& name)
{
  int const space = name.lastIndexOf(QLatin1Char(' '));
  if (space < 0 || !g_guiApp)
    return QPixmap();
  bool ok = false;
  int const size = name.midRef(space + 1).toInt(&ok);
  if (!ok || size <= 0)
    return QPixmap();
  return g_guiApp->GetNamedPixmap(name.left(space), size);
}

QString ThemedAddress(QString const& name)
{
  QString const themed = QStringLiteral(":/icons/%1/%2.png").arg(GetModernStyleData().name, name);
  return QFile::exists(themed) ? themed : PixmapAdr(name);
}

QImage Colorized(QImage image, QColor const& colour)
{
  image = image.convertToFormat(QImage::Format_ARGB32);
  QRgb const rgb = colour.rgb();
  for (int y = 0; y < image.height(); ++y)
  {
    QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      line[x] = qRgba(qRed(rgb), qGreen(rgb), qBlue(rgb), qAlpha(line[x]) * colour.alpha() / 255);
  }
  return image;
}

QImage ColourKeyed(QImage image, QColor const& ink)
{
  image = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y)
  {
    QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
    {
      QRgb const pixel = line[x];
      if (qAlpha(pixel) != 0 && (pixel & 0x00ffffff) == 0)
        line[x] = qRgba(ink.red(), ink.green(), ink.blue(), qAlpha(pixel));
    }
  }
  return image;
}
} // namespace

QString PixmapAdr(QString const& name)
{
  return QStringLiteral(":/icons/%1.png").arg(name);
}

QString IconAdr(QString const& name)
{
  return PixmapAdr(name);
}

QString MouseCursorAdr(QString const& name)
{
  return QStringLiteral(":/cursors/%1.png").arg(name);
}

QPixmap TAmbrelImage::Load(QString const& address)
{
  QPixmap pixmap(address);
  if (pixmap.isNull())
    NoteMissing(address);
  return pixmap;
}

QStringList TAmbrelImage::GetMissingResources()
{
  return MissingResources();
}

void TAmbrelImage::ResetBackgroundPixmaps()
{
  ThemeCache().clear();
}

QPixmap Pixmap(QString const& name)
{
  if (IsGeneratedName(name))
    return GeneratedPixmap(name);
  return TAmbrelImage::Load(ThemedAddress(name));
}

QPixmap Pixmap(QString const& name, QColor const& colour, EColorizationMode mode)
{
  if (mode == EColorizeNone)
    return Pixmap(name);
  QString const key = QStringLiteral("tint:%1:%2:%3").arg(name, colour.name(QColor::HexArgb)).arg(int(mode));
  auto const found = ThemeCache().constFind(key);
  if (found != ThemeCache().constEnd())
    return found.value();
  QPixmap const plain = Pixmap(name);
  QPixmap const tinted = plain.isNull() ? plain : QPixmap::fromImage(Colorized(plain.toImage(), colour));
  ThemeCache().insert(key, tinted);
  return tinted;
}

QPixmap Pixmap(TIconColorKey const& key)
{
  QString const cacheKey = QStringLiteral("key:") + key.GetName();
  auto const found = ThemeCache().constFind(cacheKey);
  if (found != ThemeCache().constEnd())
    return found.value();
  QPixmap const plain = Pixmap(key.GetName());
  QPixmap const keyed =
      plain.isNull()
          ? plain
          : QPixmap::fromImage(ColourKeyed(plain.toImage(), GetModernStyleData().Color(EStyleIconInk)));
  ThemeCache().insert(cacheKey, keyed);
  return keyed;
}

QIcon Icon(QString const& name)
{
  QPixmap const pixmap = Pixmap(name);
  return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

QIcon Icon(TIconColorKey const& key)
{
  QPixmap const pixmap = Pixmap(key);
  return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

QIcon GetAllSizeIcon(QString const& name)
{
  static int const sizes[] = {16, 24, 32, 48, 64, 128, 256, 512};
  QIcon icon;
  for (int const size : sizes)
  {
    QString const address = IconAdr(QStringLiteral("%1 %2").arg(name).arg(size));
    if (QFile::exists(address))
      icon.addPixmap(QPixmap(address));
  }
  if (icon.isNull())
    NoteMissing(IconAdr(name + QStringLiteral(" <size>")));
  return icon;
}
