#pragma once

#include <QAbstractButton>
#include <QIcon>
#include <QImage>
#include <QString>

namespace test_support
{
// Whether the button shows that picture of the program's icons ("wave_selection 12") at its icon size.
inline bool ShowsIcon(QAbstractButton const* button, QString const& name)
{
  auto const image = [button](QIcon const& icon)
  { return icon.pixmap(button->iconSize()).toImage().convertToFormat(QImage::Format_ARGB32); };
  QImage const shown = image(button->icon());
  return !shown.isNull() && shown == image(QIcon(QStringLiteral(":/icons/%1.png").arg(name)));
}
} // namespace test_support
