// The framework's small rich-text pieces that labels and descriptions are built from. The text
// given is plain: it is escaped, so names read from files can hold no markup. Any thread.
#pragma once

#include <QColor>
#include <QString>

// The text in the colour (its RGB; the alpha is not part of rich text).
QString ColoredText(QString const& text, QColor const& color);
