#include "platform/ambrel/TAmbrelImage.h"

#include "platform/ambrel/AmbrelLogging.h"
#include "platform/ambrel/ModernStyle.h"
#include "platform/ambrel/TDocFactory.h"
#include "platform/ambrel/TGuiApplication.h"

#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QImageReader>
#include <QLoggingCategory>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmapCache>
#include <QPointer>
#include <QResource>
#include <QSet>
#include <QVector>
#include <qdrawutil.h>

#include <algorithm>
#include <future>
#include <mutex>
#include <system_error>
#include <utility>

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
  qCWarning(LogImages).noquote() << "Missing image resource" << address;
}

// The resources are compiled in and never change while the process runs. A lookup of its own in
// the resource tree costs as much for every address asked; so each folder's names are listed once
// (a start asks about a few folders, a thousand addresses), and an address found there is a picture
// unless it is a folder itself.
class TResourceNode : public QResource
{
public:
  explicit TResourceNode(QString const& path) : QResource(path) {}
  using QResource::children;
  using QResource::isDir;
};

// Whether the path is as QDir::cleanPath leaves it: after the first, no part is empty (no double or
// final slash), "." or "..".
bool IsCleanPath(QString const& path)
{
  QChar const* const begin = path.constData();
  QChar const* const end = begin + path.size();
  QChar const* part = begin;
  for (QChar const* c = begin;; ++c)
  {
    if (c != end && *c != QLatin1Char('/'))
      continue;
    bool const dots = c - part <= 2 && std::all_of(part, c, [](QChar x) { return x == QLatin1Char('.'); });
    if (part != begin && dots)
      return false;
    if (c == end)
      return true;
    part = c + 1;
  }
}

// The names in one folder of the resources, listed at the folder's first use. The copy is shared,
// not made again: a caller asks it about many names without holding the lock.
QSet<QString> FolderNames(QString const& folder)
{
  static std::mutex guard;
  static QHash<QString, QSet<QString>> namesOfFolder;
  std::lock_guard<std::mutex> const lock(guard);
  auto names = namesOfFolder.find(folder);
  if (names == namesOfFolder.end())
  {
    TResourceNode const node(folder);
    QStringList const children = node.isDir() ? node.children() : QStringList();
    names = namesOfFolder.insert(folder, QSet<QString>(children.begin(), children.end()));
  }
  return *names;
}

bool IsIconResource(QString const& address)
{
  static QLatin1String const folder(":/icons/");
  return address.startsWith(folder) && IsCleanPath(address);
}

bool ResourceExists(QString const& address)
{
  if (!IsIconResource(address))
    return QFile::exists(address);
  int const slash = address.lastIndexOf(QLatin1Char('/'));
  QString const name = address.mid(slash + 1);
  if (!FolderNames(address.left(slash)).contains(name))
    return false;
  // Pictures end in ".png" and no folder does (a test walks the tree), so only other names are asked.
  if (name.endsWith(QLatin1String(".png")))
    return true;
  static std::mutex guard;
  static QHash<QString, bool> otherNames;
  std::lock_guard<std::mutex> const lock(guard);
  auto known = otherNames.constFind(address);
  if (known == otherNames.constEnd())
    known = otherNames.insert(address, !TResourceNode(address).isDir());
  return known.value();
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
  return ResourceExists(themed) ? themed : PixmapAdr(name);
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

// An engine whose pictures are held by an icon of its own, made or filled when first needed: what is
// added goes to the whole icon, the sizes asked for through the hook are the engine's.
class TForwardingIconEngine : public QIconEngine
{
public:
  void addPixmap(QPixmap const& pixmap, QIcon::Mode mode, QIcon::State state) override
  {
    Whole().addPixmap(pixmap, mode, state);
  }
  void addFile(QString const& fileName, QSize const& size, QIcon::Mode mode, QIcon::State state) override
  {
    Whole().addFile(fileName, size, mode, state);
  }
  void virtual_hook(int id, void* data) override
  {
    switch (id)
    {
    case QIconEngine::AvailableSizesHook:
    {
      auto& argument = *static_cast<QIconEngine::AvailableSizesArgument*>(data);
      argument.sizes = availableSizes(argument.mode, argument.state);
      break;
    }
    case QIconEngine::IsNullHook:
      *static_cast<bool*>(data) = IsNullIcon();
      break;
    default:
      QIconEngine::virtual_hook(id, data);
    }
  }

protected:
  // The icon with every picture there is.
  virtual QIcon& Whole() = 0;
  virtual bool IsNullIcon() const = 0;
};

// Pictures of the resources, read when first drawn, and then only the one a size needs: most icons
// are never shown, and most that are show at one size. Without a known size an entry is read to
// learn it. A size is matched as Qt matches it (the smallest at least as large, else the largest), so
// the icon draws what the icon holding every picture would draw.
class TResourceIconEngine : public TForwardingIconEngine
{
public:
  struct TEntry
  {
    QString address;
    int size; // square pictures named by their size; 0: unknown
    bool loaded;
    QIcon::State state = QIcon::Off;
  };

  explicit TResourceIconEngine(QVector<TEntry> entries) : m_entries(std::move(entries)) {}

  void paint(QPainter* painter, QRect const& rect, QIcon::Mode mode, QIcon::State state) override
  {
    qreal const ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    For(rect.size() * ratio, state).paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(QSize const& size, QIcon::Mode mode, QIcon::State state) override
  {
    return For(size, state).pixmap(size, mode, state);
  }
  QSize actualSize(QSize const& size, QIcon::Mode mode, QIcon::State state) override
  {
    return For(size, state).actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) const override
  {
    // Every picture is held as normal, off unless its entry says on.
    if (mode != QIcon::Normal || std::none_of(m_entries.begin(), m_entries.end(),
                                              [state](TEntry const& e) { return e.state == state; }))
      return {};
    QList<QSize> sizes;
    for (TEntry const& entry : m_entries)
    {
      if (entry.size == 0)
        return const_cast<TResourceIconEngine*>(this)->All().availableSizes(mode, state);
      if (entry.state == state)
        sizes << QSize(entry.size, entry.size);
    }
    return sizes;
  }
  QString key() const override { return QStringLiteral("TResourceIconEngine"); }
  QIconEngine* clone() const override { return new TResourceIconEngine(*this); }

protected:
  QIcon& Whole() override { return All(); }
  bool IsNullIcon() const override { return m_entries.isEmpty() && m_icon.isNull(); }

private:
  // The icon holding the picture that suits the size and state (and those read before). Like Qt, a
  // state without pictures of its own takes the other state's.
  QIcon const& For(QSize const& size, QIcon::State state)
  {
    if (std::none_of(m_entries.begin(), m_entries.end(),
                     [state](TEntry const& e) { return e.state == state; }))
      state = state == QIcon::On ? QIcon::Off : QIcon::On;
    qint64 const wanted = qint64(size.width()) * size.height();
    TEntry* best = nullptr;
    for (TEntry& entry : m_entries)
    {
      if (entry.size == 0)
        return All();
      if (entry.state != state)
        continue;
      if (!best)
      {
        best = &entry;
        continue;
      }
      qint64 const a = qint64(entry.size) * entry.size;
      qint64 const b = qint64(best->size) * best->size;
      if ((std::min(a, b) >= wanted) ? a < b : a > b)
        best = &entry;
    }
    if (best)
      Read(*best);
    return m_icon;
  }
  QIcon& All()
  {
    for (TEntry& entry : m_entries)
      Read(entry);
    return m_icon;
  }
  void Read(TEntry& entry)
  {
    if (entry.loaded)
      return;
    entry.loaded = true;
    // A compiled-in picture holds one image: read through the shared cache, like every picture.
    if (entry.size == 0 && !entry.address.startsWith(QLatin1Char(':')))
      m_icon.addFile(entry.address, QSize(), QIcon::Normal, entry.state);
    else
      m_icon.addPixmap(TAmbrelImage::Load(entry.address), QIcon::Normal, entry.state);
  }

  QVector<TEntry> m_entries;
  QIcon m_icon;
};

// An icon made by its maker at the first question asked of it.
class TDeferredIconEngine : public TForwardingIconEngine
{
public:
  explicit TDeferredIconEngine(std::function<QIcon()> make) : m_make(std::move(make)) {}

  void paint(QPainter* painter, QRect const& rect, QIcon::Mode mode, QIcon::State state) override
  {
    Made().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(QSize const& size, QIcon::Mode mode, QIcon::State state) override
  {
    return Made().pixmap(size, mode, state);
  }
  QSize actualSize(QSize const& size, QIcon::Mode mode, QIcon::State state) override
  {
    return Made().actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) const override
  {
    return const_cast<TDeferredIconEngine*>(this)->Made().availableSizes(mode, state);
  }
  QString key() const override { return QStringLiteral("TDeferredIconEngine"); }
  // A copy shares nothing: it makes its own icon when asked.
  QIconEngine* clone() const override
  {
    return m_make ? new TDeferredIconEngine(m_make)
                  : new TDeferredIconEngine([icon = m_icon] { return icon; });
  }

protected:
  QIcon& Whole() override { return Made(); }
  bool IsNullIcon() const override { return false; }

private:
  QIcon& Made()
  {
    if (m_make)
    {
      m_icon = m_make();
      m_make = nullptr;
    }
    return m_icon;
  }

  std::function<QIcon()> m_make;
  QIcon m_icon;
};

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

QString HtmlIconTag(QString const& name, int size, int spaces)
{
  QString const dimensions = size > 0 ? QStringLiteral(" width=\"%1\" height=\"%1\"").arg(size) : QString();
  return QStringLiteral("<img src=\"%1\"%2>").arg(PixmapAdr(name).toHtmlEscaped(), dimensions) +
         QStringLiteral("&nbsp;").repeated(qMax(0, spaces));
}

QString IconAdr(QString const& name)
{
  return PixmapAdr(name);
}

QString MouseCursorAdr(QString const& name)
{
  return QStringLiteral(":/cursors/%1.png").arg(name);
}

namespace
{
// The pictures being decoded ahead, and those decoded and not asked for yet. Main thread.
struct TDecodedAhead
{
  QStringList addresses;
  std::future<QHash<QString, QImage>> pictures;
  QHash<QString, QImage> decoded;
};

TDecodedAhead& DecodedAhead()
{
  static TDecodedAhead ahead;
  return ahead;
}

// The picture at the address if it was decoded ahead (each is taken once), else a null image.
QImage TakeDecodedAhead(QString const& address)
{
  TDecodedAhead& ahead = DecodedAhead();
  if (ahead.addresses.removeOne(address) && ahead.pictures.valid())
    ahead.decoded = ahead.pictures.get();
  return ahead.decoded.take(address);
}
} // namespace

QPixmap TAmbrelImage::Load(QString const& address)
{
  // A compiled-in picture never changes: it is kept under its address alone. QPixmap's own loading
  // keys its cache by the file's time, whose conversion to local time asks the system's time zone
  // on every call.
  if (!address.startsWith(QLatin1Char(':')))
  {
    QPixmap pixmap(address);
    if (pixmap.isNull())
      NoteMissing(address);
    return pixmap;
  }
  QString const key = QStringLiteral("ambrel:") + address;
  QPixmap pixmap;
  if (QPixmapCache::find(key, &pixmap))
    return pixmap;
  QImage image = TakeDecodedAhead(address);
  if (image.isNull() && ResourceExists(address))
    image = QImageReader(address).read();
  if (image.isNull())
  {
    NoteMissing(address);
    return pixmap;
  }
  pixmap = QPixmap::fromImage(std::move(image));
  QPixmapCache::insert(key, pixmap);
  return pixmap;
}

void TAmbrelImage::DecodeAhead(QStringList const& names)
{
  TDecodedAhead& ahead = DecodedAhead();
  if (ahead.pictures.valid())
    return;
  QStringList addresses;
  for (QString const& name : names)
  {
    if (IsGeneratedName(name))
      continue;
    QString const address = ThemedAddress(name);
    QPixmap cached;
    if (ResourceExists(address) && !QPixmapCache::find(QStringLiteral("ambrel:") + address, &cached))
      addresses.append(address);
  }
  if (addresses.isEmpty())
    return;
  try
  {
    ahead.pictures = std::async(std::launch::async,
                                [addresses]
                                {
                                  QHash<QString, QImage> pictures;
                                  for (QString const& address : addresses)
                                    pictures.insert(address, QImageReader(address).read());
                                  return pictures;
                                });
    ahead.addresses = addresses;
  }
  catch (std::system_error const&)
  {
    // No thread to spare: each picture is decoded when first asked for, as without this.
  }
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

QPixmap RecreateWithNewOpacity(QPixmap const& pixmap, qreal opacity)
{
  if (pixmap.isNull())
    return pixmap;
  QPixmap dimmed(pixmap.size());
  dimmed.setDevicePixelRatio(pixmap.devicePixelRatio());
  dimmed.fill(Qt::transparent);
  QPainter painter(&dimmed);
  painter.setOpacity(qBound<qreal>(0, opacity, 1));
  painter.drawPixmap(0, 0, pixmap);
  return dimmed;
}

QPixmap BuildColoredPixmap(QPixmap const& pixmap, QColor const& colour)
{
  return pixmap.isNull() ? pixmap : QPixmap::fromImage(Colorized(pixmap.toImage(), colour));
}

QIcon BuildThemeAwareIcon(QIcon const& icon, QObject const* object, int size)
{
  if (icon.isNull())
    return icon;
  TThemeAwareColors const colours =
      g_guiApp ? g_guiApp->GetThemeAwareColors(object) : DefaultThemeAwareColors(object);
  int const states = g_guiApp ? g_guiApp->GetIconStates(object) : int(EIconStateNormal);
  QList<QSize> sizes = icon.availableSizes();
  if (sizes.isEmpty())
    sizes << QSize(size, size);
  QIcon themed;
  for (QSize const& each : sizes)
  {
    QPixmap const plain = icon.pixmap(each);
    themed.addPixmap(BuildColoredPixmap(plain, colours.first), QIcon::Normal, QIcon::Off);
    if (states & EIconStateActive)
      themed.addPixmap(BuildColoredPixmap(plain, colours.second), QIcon::Active, QIcon::Off);
    if (states & EIconStateOn)
      themed.addPixmap(BuildColoredPixmap(plain, colours.third), QIcon::Normal, QIcon::On);
    if (states & EIconStateSelected)
      themed.addPixmap(BuildColoredPixmap(plain, colours.fourth), QIcon::Selected, QIcon::Off);
  }
  return themed;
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
  QPixmap const tinted = BuildColoredPixmap(plain, colour);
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
  if (IsGeneratedName(name))
  {
    QPixmap const pixmap = GeneratedPixmap(name);
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
  }
  // Most icons go to commands and menus nobody opens at start: the picture is read when drawn.
  return LazyFileIcon(ThemedAddress(name));
}

QIcon Icon(TIconColorKey const& key)
{
  if (IsGeneratedName(key.GetName()))
  {
    QPixmap const pixmap = Pixmap(key);
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
  }
  QString const address = ThemedAddress(key.GetName());
  if (!ResourceExists(address))
  {
    NoteMissing(address);
    return QIcon();
  }
  // Read when first drawn, in the ink of the theme it was asked for in (as a picture read at once).
  QColor const ink = GetModernStyleData().Color(EStyleIconInk);
  return DeferredIcon(
      [key, address, ink]
      {
        if (GetModernStyleData().Color(EStyleIconInk) == ink && ThemedAddress(key.GetName()) == address)
          return QIcon(Pixmap(key));
        QPixmap const plain = TAmbrelImage::Load(address);
        return plain.isNull() ? QIcon() : QIcon(QPixmap::fromImage(ColourKeyed(plain.toImage(), ink)));
      });
}

QIcon GetColoredIcon(QString const& name, QColor const& colour)
{
  static QHash<QString, QIcon> icons;
  QString const key = name + colour.name(QColor::HexArgb);
  auto found = icons.constFind(key);
  if (found != icons.constEnd())
    return found.value();
  QPixmap const pixmap = Pixmap(name, colour, EColorizeFill);
  QIcon const icon = pixmap.isNull() ? QIcon() : QIcon(pixmap);
  icons.insert(key, icon);
  return icon;
}

QIcon GetAllSizeIcon(QString const& name)
{
  static std::pair<int, char const*> const sizes[] = {{16, "16.png"},   {24, "24.png"},  {32, "32.png"},
                                                      {48, "48.png"},   {64, "64.png"},  {128, "128.png"},
                                                      {256, "256.png"}, {512, "512.png"}};
  // The resources do not change while the process runs: each name's pictures are looked up once.
  static QHash<QString, QVector<TResourceIconEngine::TEntry>> known;
  auto found = known.constFind(name);
  if (found == known.constEnd())
  {
    QVector<TResourceIconEngine::TEntry> present;
    QString const stem = QLatin1String(":/icons/") + name + QLatin1Char(' ');
    // One listing of the folder answers for every size (the suffixes add no folder to the path).
    bool const listed = IsIconResource(stem);
    int const slash = stem.lastIndexOf(QLatin1Char('/'));
    QSet<QString> const names = listed ? FolderNames(stem.left(slash)) : QSet<QString>();
    QString candidate = stem.mid(slash + 1);
    int const base = candidate.size();
    for (auto const& [size, suffix] : sizes)
    {
      candidate.truncate(base);
      candidate += QLatin1String(suffix);
      if (listed ? names.contains(candidate) : ResourceExists(stem + QLatin1String(suffix)))
        present.append({stem + QLatin1String(suffix), size, false});
    }
    found = known.insert(name, present);
  }
  if (found->isEmpty())
  {
    NoteMissing(IconAdr(name + QStringLiteral(" <size>")));
    return QIcon();
  }
  return QIcon(new TResourceIconEngine(*found));
}

namespace
{
// Lets the factories (which read no picture) show their kind's icon of every size.
bool const s_factoryIconMakerInstalled = (TDocFactory::SetIconMaker(&GetAllSizeIcon), true);
} // namespace

QIcon LazyFileIcon(QString const& address)
{
  if (!ResourceExists(address))
  {
    NoteMissing(address);
    return QIcon();
  }
  return QIcon(new TResourceIconEngine({{address, 0, false}}));
}

QIcon LazyFileIcon(QString const& offAddress, QString const& onAddress)
{
  if (!ResourceExists(offAddress))
  {
    NoteMissing(offAddress);
    return QIcon();
  }
  QVector<TResourceIconEngine::TEntry> entries{{offAddress, 0, false}};
  if (ResourceExists(onAddress))
    entries.append({onAddress, 0, false, QIcon::On});
  return QIcon(new TResourceIconEngine(std::move(entries)));
}

bool ResourcePictureExists(QString const& address)
{
  return ResourceExists(address);
}

QIcon LazySizedIcon(QVector<TSizedPicture> const& pictures)
{
  QVector<TResourceIconEngine::TEntry> entries;
  for (TSizedPicture const& picture : pictures)
  {
    // Pictures of another library's build (Qt's own) may be absent: no complaint, the caller falls back.
    if (!ResourceExists(picture.address))
      return QIcon();
    entries.append({picture.address, picture.size, false, picture.state});
  }
  return entries.isEmpty() ? QIcon() : QIcon(new TResourceIconEngine(std::move(entries)));
}

QIcon DeferredIcon(std::function<QIcon()> make)
{
  return QIcon(new TDeferredIconEngine(std::move(make)));
}

QIcon StandardStyleIcon(QStyle* style, QStyle::StandardPixmap which)
{
  if (!style)
    return QIcon();
  // A style that goes nulls the pointer, so a new one at the same address is never taken for it.
  static QPointer<QStyle> s_style;
  static QHash<int, QIcon> s_icons;
  if (s_style != style)
  {
    s_style = style;
    s_icons.clear();
  }
  auto it = s_icons.find(int(which));
  if (it == s_icons.end())
    it = s_icons.insert(int(which), DeferredIcon([s = QPointer<QStyle>(style), which]
                                                 { return s ? s->standardIcon(which) : QIcon(); }));
  return it.value();
}

void PaintPixmap(QPainter& painter, QRect const& target, QPixmap const& pixmap, QMargins const& margins)
{
  qDrawBorderPixmap(&painter, target, margins, pixmap);
}
