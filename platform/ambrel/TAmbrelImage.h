// The framework's images: resource addresses of icons, pixmaps and mouse cursors, themed and
// colour-keyed lookups, tinting, icons of every size of one name, and icons the application draws
// itself (names beginning "@"). What is drawn for the active theme is kept until the theme changes;
// a resource that is asked for and missing is logged once and remembered. Main thread only.
#pragma once

#include <QColor>
#include <QIcon>
#include <QMargins>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QVector>

#include <functional>

class QPainter;

// The style's standard icon, kept while that style lives: a style makes it anew, reading its image
// files, on every call, which forms of many fields and buttons would pay once per control. The style
// makes it when it is first drawn (never null; nothing is drawn once that style is gone).
QIcon StandardStyleIcon(QStyle* style, QStyle::StandardPixmap which);

// ":/icons/<name>.png" for pixmaps and icons, ":/cursors/<name>.png" for cursor pictures.
QString PixmapAdr(QString const& name);
QString IconAdr(QString const& name);
QString MouseCursorAdr(QString const& name);
// The rich-text image tag of the icon of that name, size pixels wide and high (0: the picture's own
// size), followed by that many non-breaking spaces.
QString HtmlIconTag(QString const& name, int size, int spaces);

enum EColorizationMode : int
{
  EColorizeNone = 0, // the picture as it is
  EColorizeFill = 1  // every pixel takes the colour, keeping its own opacity
};

// The name of a colour-keyed image: its pixels of the key colour, pure black, are drawn in the
// active theme's ink (EStyleIconInk) with their own opacity; every other pixel stays as it is.
class TIconColorKey
{
public:
  explicit TIconColorKey(QString name) : m_name(std::move(name)) {}
  QString const& GetName() const { return m_name; }

private:
  QString m_name;
};

// Themed: the picture of the active theme's folder (":/icons/<theme>/<name>.png") when there is one,
// otherwise the common one. A name "@<name> <size>" is drawn by the application
// (TGuiApplication::GetNamedPixmap) at that size. Missing pictures give null results.
QPixmap Pixmap(QString const& name);
QPixmap Pixmap(QString const& name, QColor const& colour, EColorizationMode mode);
// The same picture with every pixel's opacity scaled by opacity (0 to 1): the dimmed image of a
// disabled icon. A null pixmap stays null.
QPixmap RecreateWithNewOpacity(QPixmap const& pixmap, qreal opacity);
// The pixmap with every pixel in the colour, keeping its own opacity (EColorizeFill of a given one).
QPixmap BuildColoredPixmap(QPixmap const& pixmap, QColor const& colour);
// The icon's pictures (its sizes, or size when it has none of its own) in the theme's colours for
// the object (TGuiApplication::GetThemeAwareColors): normal in the first colour, and active, on
// and selected in the second, third and fourth where the object's icon states ask for them. A
// null icon stays null.
QIcon BuildThemeAwareIcon(QIcon const& icon, QObject const* object, int size = 32);
QPixmap Pixmap(TIconColorKey const& key);
// Paints the pixmap over the target as a nine-part image: the corners of the margins' sizes stay as
// they are, the edges and the middle stretch.
void PaintPixmap(QPainter& painter, QRect const& target, QPixmap const& pixmap, QMargins const& margins);
// The named picture as an icon (a drawn "@" name at once, the theme's or common picture when it is
// first drawn); null when the resources hold no such picture.
QIcon Icon(QString const& name);
QIcon Icon(TIconColorKey const& key);
// The named picture with every pixel in the colour (as Pixmap with EColorizeFill), as an icon made
// once per name and colour: menus with many entries ask for the same one each time. Null when the
// picture is missing.
QIcon GetColoredIcon(QString const& name, QColor const& colour);
// Every size of the name that the resources hold ("<name> 16", "<name> 24", ... "<name> 512") in one
// icon; a null icon when there is none. Each picture is read when first drawn, only the one a size
// needs.
QIcon GetAllSizeIcon(QString const& name);
// The picture at the address as an icon, read when it is first drawn; a null icon, logged and
// remembered, when the resources hold no such picture.
QIcon LazyFileIcon(QString const& address);
// The same with a second picture for the on state (a checked button); both are read when the icon is
// first drawn. Without the on picture the icon has the off one alone, as QIcon::addFile does.
QIcon LazyFileIcon(QString const& offAddress, QString const& onAddress);
// Whether the resources hold a picture at the address (":/icons/..." names are looked up in their
// folder's listing, read once).
bool ResourcePictureExists(QString const& address);
// Compiled-in square pictures of known sizes in one icon, each read when a size and state first need
// it: it draws what the icon holding them all would. A null icon, not logged, when one is missing.
struct TSizedPicture
{
  QString address;
  int size;
  QIcon::State state;
};
QIcon LazySizedIcon(QVector<TSizedPicture> const& pictures);
// The icon make gives, made the first time it is drawn, measured or asked for its sizes (a picture
// drawn for a panel nobody has opened yet costs nothing until then); never null. Main thread.
QIcon DeferredIcon(std::function<QIcon()> make);

class TAmbrelImage
{
public:
  // Drops what was drawn for the active theme (colour-keyed and tinted pictures); it is drawn again
  // when next asked for.
  static void ResetBackgroundPixmaps();
  // The picture at the address; a missing one is logged and remembered.
  static QPixmap Load(QString const& address);
  // Decodes the named pictures (as Pixmap takes them, for the active theme) on a thread of their own,
  // for a window that is about to be built; Load takes them from there, waiting when it must. Main
  // thread.
  static void DecodeAhead(QStringList const& names);
};
