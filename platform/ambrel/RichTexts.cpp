#include "platform/ambrel/RichTexts.h"

QString ColoredText(QString const& text, QColor const& color)
{
  return QStringLiteral("<font color=\"%1\">%2</font>").arg(color.name(QColor::HexRgb), text.toHtmlEscaped());
}
