#include "platform/ambrel/TIconCacheStyle.h"

#include "platform/ambrel/TAmbrelImage.h"

#include <QGuiApplication>
#include <QStyleOption>

namespace
{
// The file lists' icons of Qt's fusion style when no icon theme is asked (the application does not
// follow the desktop's settings): pictures of 16, 32 and 128 pixels, which the base style decodes
// all at once though a list draws one size. The same pictures are read here when a size first needs
// them.
QIcon LazyFileListIcon(QStyle const& base, QStyle::StandardPixmap which)
{
  char const* off = nullptr;
  char const* on = nullptr;
  switch (which)
  {
  case QStyle::SP_DirIcon:
  case QStyle::SP_DirHomeIcon:
    off = "dirclosed";
    on = "diropen";
    break;
  case QStyle::SP_FileIcon:
    off = "file";
    break;
  case QStyle::SP_FileLinkIcon:
    off = "filelink";
    break;
  case QStyle::SP_DriveCDIcon:
    off = "cdr";
    break;
  case QStyle::SP_TrashIcon:
    off = "trash";
    break;
  default:
    return QIcon();
  }
  // Fusion, Qt's own style on this desktop, takes these pictures as they are; others may not.
  if (base.objectName() != QLatin1String("fusion") ||
      (QGuiApplication::desktopSettingsAware() && !QIcon::themeName().isEmpty()))
    return QIcon();
  QVector<TSizedPicture> pictures;
  for (auto [picture, state] : {std::make_pair(off, QIcon::Off), std::make_pair(on, QIcon::On)})
    if (picture)
      for (int size : {16, 32, 128})
        pictures.append({QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1-%2.png")
                             .arg(QLatin1String(picture))
                             .arg(size),
                         size, state});
  // Null when another build of Qt holds other pictures: its style makes the icon then.
  return LazySizedIcon(pictures);
}
} // namespace

TIconCacheStyle::TIconCacheStyle()
{
  // Code that builds on "the application's style" by its name gets the base style's.
  setObjectName(baseStyle()->objectName());
}

bool TIconCacheStyle::KeepsIcon(StandardPixmap which)
{
  switch (which)
  {
  case SP_TitleBarMenuButton:
  case SP_TitleBarMinButton:
  case SP_TitleBarMaxButton:
  case SP_TitleBarCloseButton:
  case SP_TitleBarNormalButton:
  case SP_TitleBarShadeButton:
  case SP_TitleBarUnshadeButton:
  case SP_TitleBarContextHelpButton:
  case SP_DockWidgetCloseButton:
  case SP_ToolBarHorizontalExtensionButton:
  case SP_ToolBarVerticalExtensionButton:
    return true;
  default:
    return false;
  }
}

QIcon TIconCacheStyle::standardIcon(StandardPixmap which, QStyleOption const* option,
                                    QWidget const* widget) const
{
  if (!KeepsIcon(which))
  {
    QIcon lazy = LazyFileListIcon(*baseStyle(), which);
    return lazy.isNull() ? QProxyStyle::standardIcon(which, option, widget) : lazy;
  }
  // What the base style's icons of these kinds depend on: the direction (the extension arrows are
  // mirrored) and the icon theme, which may supply its own.
  Qt::LayoutDirection const direction = option ? option->direction : QGuiApplication::layoutDirection();
  QString const key = QStringLiteral("%1/%2/%3").arg(int(which)).arg(int(direction)).arg(QIcon::themeName());
  auto found = m_icons.constFind(key);
  if (found == m_icons.constEnd())
    found = m_icons.insert(key, QProxyStyle::standardIcon(which, option, widget));
  return found.value();
}
