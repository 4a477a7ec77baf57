// Tag sets of named texts (the Vorbis comments of Ogg Vorbis and FLAC) and the table of tag fields
// their dialog and their one-line-per-tag summary are built from. Headless: the dialog itself is the
// user interface's (EditFileTags, reached through the codec dialog table).
#pragma once

#include "core/text/TString.h"
#include "core/text/TTagStringSet.h"

#include <QByteArray>
#include <QString>

// One row of a tag table: the name in the tag set ("-": a separator), the value kind ("s"), and the
// English description, translated in the context "File Tag" where it is shown. A row with an empty
// name ends the table.
struct TFileTagRow
{
  TString<char> name;
  TString<char> type;
  TString<char> description;
};

// The rows before the end row.
int FileTagRowCount(TFileTagRow const* rows);
bool IsFileTagSeparator(TFileTagRow const& row);

// The set of a meta-data block that holds an externalised set (case-insensitive names); empty for an
// empty or damaged block.
TTagStringSet<char16_t> TagStringSetOfBlock(QByteArray const& block);

// Appends one HTML line per described tag to html: the table's rows first (separators skipped, empty
// values left out), then every entry the table does not name, labelled by its own name. True when
// anything was described.
bool DescribeFileTags(TFileTagRow const* rows, TTagStringSet<char16_t> const& set, QString* html);
