// The framework's small rich-text pieces that labels and descriptions are built from. The text
// given is plain: it is escaped, so names read from files can hold no markup. Any thread.
#pragma once

#include <QColor>
#include <QString>

// The text in the colour (its RGB; the alpha is not part of rich text).
QString ColoredText(QString const& text, QColor const& color);
// The text in a colour given by its rich-text name ("#rrggbb" or a colour word).
QString ColoredText(QString const& text, QString const& colorName);
// The text, in bold when asked.
QString BoldText(QString const& text, bool bold);
