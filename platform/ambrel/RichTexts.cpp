/*
 * Builds HTML fragments from escaped plain text.
 */
#include "platform/ambrel/RichTexts.h"

QString ColoredText(QString const& text, QColor const& color)
{
  // Both values go into one arg call, so a "%1" or "%2" within the text is not replaced in turn.
  return QStringLiteral("<font color=\"%1\">%2</font>").arg(color.name(QColor::HexRgb), text.toHtmlEscaped());
}

QString ColoredText(QString const& text, QString const& colorName)
{
  return QStringLiteral("<font color=\"%1\">%2</font>").arg(colorName.toHtmlEscaped(), text.toHtmlEscaped());
}

QString BoldText(QString const& text, bool bold)
{
  QString const escaped = text.toHtmlEscaped();
  return bold ? QStringLiteral("<b>%1</b>").arg(escaped) : escaped;
}
