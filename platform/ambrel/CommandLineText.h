// The pending command line as one text: items quoted so that splitting gives them back exactly
// (spaces, quotes, backslashes and empty items included). Pure functions.
#pragma once

#include <QString>
#include <QStringList>

// The item as it goes into a command-line text: unchanged when it needs no quotes.
QString QuoteCommandLineItem(QString const& item);
// The text with the item appended, one space between items.
QString AppendCommandLineItem(QString const& line, QString const& item);
// The items of a command-line text.
QStringList SplitCommandLineText(QString const& line);
