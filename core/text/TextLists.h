// Multi-line texts and lists of lines: a QString cut into a QStringList and back, and FilterByTags,
// which keeps the lines of a text file that carry no tag or a given one ("$(pro|lite) text").
// Stateless; any thread.
#pragma once

#include <QString>
#include <QStringList>

#pragma GCC visibility push(default)

class TFileName;

// The pieces of text cut at every CR and at every LF (each one separator: a CR LF line end with
// keepEmpty gives an empty piece between the lines); trim takes spaces and tabs off each piece.
void TextToStringVector(QString const& text, QStringList& list, bool trim, bool keepEmpty);
// The texts joined with the separator (Latin-1; null: CR LF); trailing adds one more after a
// non-empty result.
QString StringFromStringVector(QStringList const& list, char const* separator, bool trailing);

// Writes to target the lines of source (UTF-8) that carry no "$(...)" tag, or whose first tag lists
// the given one among its "|"-separated names (tag "*": every line), with that tag's markup removed
// (and, with trim, the line's spaces at both ends). The target is replaced as a whole, each line
// ending in CR LF, a single CR LF when no line is kept. A source that is missing or unreadable
// throws TException and leaves the target as it was; so does a failed write.
void FilterByTags(TFileName const& source, TFileName const& target, char16_t const* tag, bool trim);

#pragma GCC visibility pop
