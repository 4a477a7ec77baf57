// Whole-file reads and replacing writes of the text-file edits, on QFile. Reading a file that is
// missing or unreadable throws TException (the message names the file), so an edit never mistakes
// it for an empty one; a write goes to a temporary file beside the target that replaces it only once
// it is complete, so a failed write leaves the target as it was. Any thread.
#pragma once

#include "core/runtime/TVector.h"
#include "core/text/TString.h"

#include <QByteArray>

class TFileName;

// Texts larger than this are refused rather than loaded (their lengths must fit the strings' int).
constexpr long long kMaxTextFileSize = 0x3FFFFFFF;

QByteArray LoadTextFile(TFileName const& name);
// Replaces the file's content, creating missing folders. With a backup extension the previous
// content is kept under the name with that extension first (an older backup is replaced).
void SaveTextFile(TFileName const& name, QByteArray const& content, char const* backupExtension = nullptr);

// The file's lines: a leading UTF-8 byte-order mark skipped, cut at LF, CR LF or a lone CR, without
// their line ends; empty lines are kept, a final line end opens no further line. The UTF-16 form
// decodes UTF-8.
void ReadTextFileLines(TFileName const& name, TVector<TString<char>>& lines);
void ReadTextFileLines(TFileName const& name, TVector<TString<char16_t>>& lines);

// Each line followed by CR LF. 8-bit lines get a UTF-8 byte-order mark first when one holds a byte
// from 0x80 up; UTF-16 lines are written as UTF-8, and with emptyAsLineEnd a list without text
// gives a single CR LF.
QByteArray TextFileContent(TVector<TString<char>> const& lines);
QByteArray TextFileContent(TVector<TString<char16_t>> const& lines, bool emptyAsLineEnd);
