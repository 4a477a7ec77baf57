// Small text files on Qt's file and text streams: reading a file into lines, writing lines as a UTF-8
// or Latin-1 file, and picking the first existing file of a list. Nothing here throws: failures give an
// empty list or false. A write replaces an existing file only once the whole new text is on the disk.
#pragma once

#include "core/files/TFileName.h"

#include <QList>
#include <QString>
#include <QStringList>

#pragma GCC visibility push(default)

// Lines without their ends; a UTF-8 byte-order mark is honoured and not part of the text.
QStringList ReadUtf8TextFile(TFileName const& name);
// Raw lines, each decoded from UTF-8 up to its first NUL byte, without CR and LF at either end.
QStringList ReadTextFile(TFileName const& name);
// Every line followed by a line feed; the byte-order mark first when asked.
bool WriteUtf8TextFile(TFileName const& name, QStringList const& lines, bool byteOrderMark);
// Characters outside Latin-1 become the codec's replacement; never a byte-order mark.
bool WriteLatin1TextFile(TFileName const& name, QStringList const& lines);
// As WriteUtf8TextFile without a mark. With error, a missing destination folder is told apart first.
bool WriteTextFile(TFileName const& name, QStringList const& lines, QString* error);
// The first name that is an existing file (not a folder); an empty name when none.
TFileName FindFirstExistingFile(QList<TFileName> const& names);

#pragma GCC visibility pop
