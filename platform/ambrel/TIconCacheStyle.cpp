#include "platform/ambrel/TIconCacheStyle.h"

#include <QGuiApplication>
#include <QStyleOption>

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
    return QProxyStyle::standardIcon(which, option, widget);
  // What the base style's icons of these kinds depend on: the direction (the extension arrows are
  // mirrored) and the icon theme, which may supply its own.
  Qt::LayoutDirection const direction = option ? option->direction : QGuiApplication::layoutDirection();
  QString const key = QStringLiteral("%1/%2/%3").arg(int(which)).arg(int(direction)).arg(QIcon::themeName());
  auto found = m_icons.constFind(key);
  if (found == m_icons.constEnd())
    found = m_icons.insert(key, QProxyStyle::standardIcon(which, option, widget));
  return found.value();
}
