/*
 * Supplies the translated names, help texts and display order of the known INFO ids, all derived
 * from one constant table. The first call of each table accessor builds its map or list, and later
 * calls reuse that object. Translators must therefore be installed before the first call, and a
 * later change of language does not reach texts already built. The lookups by id go through the
 * same maps, so they trigger the same one-time build.
 */
#include "source/audiofile/MetaDataEditingServices.h"

#include <QCoreApplication>

namespace
{
// Must stay equal to the context written out in the QT_TRANSLATE_NOOP entries below. The macro
// only marks a literal for extraction, so a different context at run time would miss the
// translations and show the source text.
char const* const kContext = "TRiffMetaDataDialog";

// One row of the table. The pointers refer to string literals, so they stay valid for the whole
// run. name and help hold untranslated source text and must pass through translate before they are
// displayed.
struct TInfoField
{
  char const* id;
  char const* name;
  char const* help;
};

// The rows of the editor's INFO table, in display order.
TInfoField const kInfoFields[] = {
    {"INAM", QT_TRANSLATE_NOOP("TRiffMetaDataDialog", "Name"),
     QT_TRANSLATE_NOOP("TRiffMetaDataDialog", "Stores the title of the project.")},
    {"ISBJ", QT_TRANSLATE_NOOP("TRiffMetaDataDialog", "Subject"),
     QT_TRANSLATE_NOOP("TRiffMetaDataDialog", "Describes the contents of the file.")},
    {"IENG", QT_TRANSLATE_NOOP("TRiffMetaDataDialog", "Engineer"),
     QT_TRANSLATE_NOOP("TRiffMetaDataDialog",
                       "Stores the name of the engineer who worked on the file. If multiple engineers were "
                       "involved, separate their names by a semicolon and a space.")},
    {"ICOP", QT_TRANSLATE_NOOP("TRiffMetaDataDialog", "Copyright"),
     QT_TRANSLATE_NOOP("TRiffMetaDataDialog", "Stores the copyright information for the file.")},
    {"IGNR", QT_TRANSLATE_NOOP("TRiffMetaDataDialog", "Genre"),
     QT_TRANSLATE_NOOP("TRiffMetaDataDialog", "Describes the genre, such as Blues, Classical, etc.")},
    {"IART", QT_TRANSLATE_NOOP("TRiffMetaDataDialog", "Artist"),
     QT_TRANSLATE_NOOP("TRiffMetaDataDialog", "Lists the artist of the original subject of the file.")},
    {"IKEY", QT_TRANSLATE_NOOP("TRiffMetaDataDialog", "Keywords"),
     QT_TRANSLATE_NOOP("TRiffMetaDataDialog",
                       "Provides a list of keywords that refer to the file or subject of the file. Separate "
                       "multiple keywords with a semicolon and a space.")},
    {"ISFT", QT_TRANSLATE_NOOP("TRiffMetaDataDialog", "Originator software"),
     QT_TRANSLATE_NOOP("TRiffMetaDataDialog", "Identifies the name of the software that was used to create "
                                              "the file, such as \"$APP_NAME$\".")},
    {"ICRD", QT_TRANSLATE_NOOP("TRiffMetaDataDialog", "Date"),
     QT_TRANSLATE_NOOP("TRiffMetaDataDialog", "Specifies the date the subject of the file was created.")},
    {"ISRF", QT_TRANSLATE_NOOP("TRiffMetaDataDialog", "Original media"),
     QT_TRANSLATE_NOOP("TRiffMetaDataDialog",
                       "Identifies the original form of the material that was digitized, e.g. CD.")},
    {"ITCH", QT_TRANSLATE_NOOP("TRiffMetaDataDialog", "Technician"),
     QT_TRANSLATE_NOOP("TRiffMetaDataDialog", "Identifies the technician who digitized the file.")},
    {"ICMT", QT_TRANSLATE_NOOP("TRiffMetaDataDialog", "Comments"),
     QT_TRANSLATE_NOOP("TRiffMetaDataDialog", "Allows you to add a comment.")},
    {"IARL", QT_TRANSLATE_NOOP("TRiffMetaDataDialog", "Archival location"),
     QT_TRANSLATE_NOOP("TRiffMetaDataDialog", "Indicates where the subject of the file is archived.")},
    {"ICMS", QT_TRANSLATE_NOOP("TRiffMetaDataDialog", "Commissioned"),
     QT_TRANSLATE_NOOP(
         "TRiffMetaDataDialog",
         "Lists the name of the person or organization that commissioned the subject of the file.")},
    {"ICRP", QT_TRANSLATE_NOOP("TRiffMetaDataDialog", "Cropped"),
     QT_TRANSLATE_NOOP("TRiffMetaDataDialog", "Indicates whether a file has been cropped and in which way.")},
    {"IPRD", QT_TRANSLATE_NOOP("TRiffMetaDataDialog", "Product"),
     QT_TRANSLATE_NOOP("TRiffMetaDataDialog", "Specifies the product that the file was intended for.")},
    {"ISRC", QT_TRANSLATE_NOOP("TRiffMetaDataDialog", "Source"),
     QT_TRANSLATE_NOOP("TRiffMetaDataDialog", "Identifies the name of the person or organization who "
                                              "supplied the original subject of the file.")},
    {"IMED", QT_TRANSLATE_NOOP("TRiffMetaDataDialog", "Dimension"),
     QT_TRANSLATE_NOOP("TRiffMetaDataDialog", "Describes the original medium of the file (e.g. \"media "
                                              "presentation\", \"album\").")},
};
} // namespace

QMap<QByteArray, QString> const& InfoChunkFieldNames()
{
  static QMap<QByteArray, QString> const names = []
  {
    QMap<QByteArray, QString> map;
    // The map sorts by id, not by table row: iteration starts at "IARL" although "INAM" is the
    // first row. Code that needs the row order takes it from InfoChunkFieldOrder. Ids must be
    // unique in the table, as a second row with the same id would replace the first here but
    // appear twice in the order list.
    for (TInfoField const& field : kInfoFields)
      map.insert(field.id, QCoreApplication::translate(kContext, field.name));
    return map;
  }();
  return names;
}

// Built separately from the names, so its texts are translated at its own first call. The marker
// $APP_NAME$ in the source text of "ISFT" is not replaced here.
QMap<QByteArray, QString> const& InfoChunkFieldHelp()
{
  static QMap<QByteArray, QString> const help = []
  {
    QMap<QByteArray, QString> map;
    for (TInfoField const& field : kInfoFields)
      map.insert(field.id, QCoreApplication::translate(kContext, field.help));
    return map;
  }();
  return help;
}

// Returns a copy, which Qt shares until it is modified, so a caller may change its list without
// touching the static one.
QList<QByteArray> InfoChunkFieldOrder()
{
  static QList<QByteArray> const order = []
  {
    QList<QByteArray> list;
    for (TInfoField const& field : kInfoFields)
      list.append(field.id);
    return list;
  }();
  return order;
}

QString InfoChunkFieldName(QByteArray const& id)
{
  // value() gives an empty string for an unknown id and inserts nothing. The match is exact, so
  // "inam" finds no name. MetaDataSummaryText relies on the empty result to fall back to the id
  // itself.
  return InfoChunkFieldNames().value(id);
}

// Overloads the function without arguments, which returns the whole map.
QString InfoChunkFieldHelp(QByteArray const& id)
{
  return InfoChunkFieldHelp().value(id);
}
