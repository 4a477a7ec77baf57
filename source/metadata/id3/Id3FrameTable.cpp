/*
 * Holds the fixed knowledge about ID3v2 frame ids and answers lookups from it. BuildTables turns
 * three literal arrays into one heap-allocated TId3Tables and publishes it through g_tables. The
 * public lookups reach it through Tables(), which runs the build under std::call_once before it
 * dereferences the pointer. After that the containers are only read, and the references handed out
 * point into the one shared object.
 */
#include "source/metadata/id3/Id3FrameTable.h"

#include <QCoreApplication>
#include <QHash>

#include <mutex>

namespace
{
struct TId3Tables
{
  QMap<QByteArray, QString> names;
  QSet<QByteArray> known;
  QList<QByteArray> order;
  QHash<QByteArray, int> positions;
  QHash<QByteArray, QByteArray> v22;
};

// Guards g_tables: the pointer is null until call_once has run, so the lookups go through Tables()
// instead of reading it directly. Nothing here deletes the object, which keeps the returned
// references valid.
std::once_flag g_tablesBuilt;
TId3Tables* g_tables = nullptr;

void BuildTables()
{
  static char const* const rows[][2] = {
      {"COMM", QT_TRANSLATE_NOOP("Audio", "Comments")},
      {"IPLS", QT_TRANSLATE_NOOP("Audio", "Involved people")},
      {"POPM", QT_TRANSLATE_NOOP("Audio", "Rating")},
      {"TALB", QT_TRANSLATE_NOOP("Audio", "Album")},
      {"TBPM", QT_TRANSLATE_NOOP("Audio", "Beats per minute")},
      {"TCOM", QT_TRANSLATE_NOOP("Audio", "Composer")},
      {"TCON", QT_TRANSLATE_NOOP("Audio", "Genre")},
      {"TCOP", QT_TRANSLATE_NOOP("Audio", "Copyright")},
      {"TDAT", QT_TRANSLATE_NOOP("Audio", "Date")},
      {"TDLY", QT_TRANSLATE_NOOP("Audio", "Playlist delay")},
      {"TENC", QT_TRANSLATE_NOOP("Audio", "Encoded by")},
      {"TEXT", QT_TRANSLATE_NOOP("Audio", "Text writer")},
      {"TFLT", QT_TRANSLATE_NOOP("Audio", "File type")},
      {"TIME", QT_TRANSLATE_NOOP("Audio", "Time")},
      {"TIT1", QT_TRANSLATE_NOOP("Audio", "Content description")},
      {"TIT2", QT_TRANSLATE_NOOP("Audio", "Title")},
      {"TIT3", QT_TRANSLATE_NOOP("Audio", "Subtitle")},
      {"TKEY", QT_TRANSLATE_NOOP("Audio", "Initial key")},
      {"TLAN", QT_TRANSLATE_NOOP("Audio", "Language")},
      {"TMED", QT_TRANSLATE_NOOP("Audio", "Media type")},
      {"TOAL", QT_TRANSLATE_NOOP("Audio", "Original album")},
      {"TOFN", QT_TRANSLATE_NOOP("Audio", "Original filename")},
      {"TOLY", QT_TRANSLATE_NOOP("Audio", "Original lyricist/text writer")},
      {"TOPE", QT_TRANSLATE_NOOP("Audio", "Original artist/performer")},
      {"TORY", QT_TRANSLATE_NOOP("Audio", "Original release year")},
      {"TOWN", QT_TRANSLATE_NOOP("Audio", "File owner/licensee")},
      {"TPE1", QT_TRANSLATE_NOOP("Audio", "Lead performer")},
      {"TPE2", QT_TRANSLATE_NOOP("Audio", "Band/Orchestra")},
      {"TPE3", QT_TRANSLATE_NOOP("Audio", "Conductor")},
      {"TPE4", QT_TRANSLATE_NOOP("Audio", "Remixed by")},
      {"TPOS", QT_TRANSLATE_NOOP("Audio", "Disc number")},
      {"TPUB", QT_TRANSLATE_NOOP("Audio", "Publisher")},
      {"TRCK", QT_TRANSLATE_NOOP("Audio", "Track number")},
      {"TRDA", QT_TRANSLATE_NOOP("Audio", "Recording date")},
      {"TRSN", QT_TRANSLATE_NOOP("Audio", "Internet radio station name")},
      {"TRSO", QT_TRANSLATE_NOOP("Audio", "Internet radio station owner")},
      {"TSRC", QT_TRANSLATE_NOOP("Audio", "ISRC")},
      {"TSSE", QT_TRANSLATE_NOOP("Audio", "Software and settings used for encoding")},
      {"TXXX", ""},
      {"TYER", QT_TRANSLATE_NOOP("Audio", "Year")},
      {"WCOM", QT_TRANSLATE_NOOP("Audio", "Commercial information webpage")},
      {"WCOP", QT_TRANSLATE_NOOP("Audio", "Legal information webpage")},
      {"WOAF", QT_TRANSLATE_NOOP("Audio", "Official audio file webpage")},
      {"WOAR", QT_TRANSLATE_NOOP("Audio", "Official artist/performer webpage")},
      {"WOAS", QT_TRANSLATE_NOOP("Audio", "Official audio source webpage")},
      {"WORS", QT_TRANSLATE_NOOP("Audio", "Official internet radio station webpage")},
      {"WPUB", QT_TRANSLATE_NOOP("Audio", "Publishers official webpage")},
      {"WXXX", ""},
  };
  // The place in this array is the sort rank: "TIT2" gets 0 and "POPM", the last, 19. An id listed
  // twice would keep the later rank in positions but appear twice in the order list.
  static char const* const order[] = {"TIT2", "TIT3", "TALB", "TCOM", "TCON", "TPE1", "TPE2",
                                      "TPE3", "TPE4", "TEXT", "TYER", "TPOS", "TRCK", "TSRC",
                                      "TIT1", "IPLS", "TDAT", "TIME", "TCOP", "POPM"};
  // The pairs follow no rule that could replace the table: "TOA" becomes "TOPE" while "TOT"
  // becomes "TOAL".
  static char const* const v22[][2] = {
      {"COM", "COMM"}, {"IPL", "IPLS"}, {"PIC", "APIC"}, {"POP", "POPM"}, {"TAL", "TALB"}, {"TBP", "TBPM"},
      {"TCM", "TCOM"}, {"TCO", "TCON"}, {"TCR", "TCOP"}, {"TDA", "TDAT"}, {"TDY", "TDLY"}, {"TEN", "TENC"},
      {"TFT", "TFLT"}, {"TIM", "TIME"}, {"TKE", "TKEY"}, {"TLA", "TLAN"}, {"TMT", "TMED"}, {"TOA", "TOPE"},
      {"TOF", "TOFN"}, {"TOL", "TOLY"}, {"TOR", "TORY"}, {"TOT", "TOAL"}, {"TP1", "TPE1"}, {"TP2", "TPE2"},
      {"TP3", "TPE3"}, {"TP4", "TPE4"}, {"TPA", "TPOS"}, {"TPB", "TPUB"}, {"TRC", "TSRC"}, {"TRD", "TRDA"},
      {"TRK", "TRCK"}, {"TSS", "TSSE"}, {"TT1", "TIT1"}, {"TT2", "TIT2"}, {"TT3", "TIT3"}, {"TXT", "TEXT"},
      {"TXX", "TXXX"}, {"TYE", "TYER"}, {"ULT", "USLT"}, {"WAF", "WOAF"}, {"WAR", "WOAR"}, {"WAS", "WOAS"},
      {"WCM", "WCOM"}, {"WCP", "WCOP"}, {"WPB", "WPUB"}, {"WXX", "WXXX"},
  };
  auto* tables = new TId3Tables;
  for (auto const& row : rows)
  {
    QByteArray const id(row[0]);
    // QT_TRANSLATE_NOOP only marks the literals for extraction; the translation happens here,
    // once, so a translator installed after the build no longer changes the names. The two empty
    // labels become null strings.
    tables->names.insert(id, *row[1] ? QCoreApplication::translate("Audio", row[1]) : QString());
    tables->known.insert(id);
  }
  // These two are known but stay out of names, so IsId3TableFrameId is false for them and
  // SortId3v2Frames files them apart.
  tables->known.insert("USLT");
  tables->known.insert("APIC");
  for (char const* id : order)
  {
    // The size before the append is the index the id is about to get, so this line must stay ahead
    // of the next.
    tables->positions.insert(id, tables->order.size());
    tables->order.append(id);
  }
  for (auto const& row : v22)
    tables->v22.insert(row[0], row[1]);
  // Published last, when the containers are complete.
  g_tables = tables;
}

TId3Tables const& Tables()
{
  InitId3FrameTable();
  return *g_tables;
}
} // namespace

void InitId3FrameTable()
{
  std::call_once(g_tablesBuilt, BuildTables);
}

QMap<QByteArray, QString> const& Id3FrameTable()
{
  return Tables().names;
}

QSet<QByteArray> const& Id3KnownFrameIds()
{
  return Tables().known;
}

QList<QByteArray> const& Id3FrameDisplayOrder()
{
  return Tables().order;
}

QString Id3FrameDisplayName(QByteArray const& id)
{
  return Tables().names.value(id);
}

bool IsId3TableFrameId(QByteArray const& id)
{
  return Tables().names.contains(id);
}

// A strict ordering fit for std::stable_sort: equal ids compare false both ways. "POPM" goes
// before "COMM" because it has a rank and "COMM" has none, although its bytes are greater; "TPE1"
// with rank 5 goes before "TYER" with rank 10.
bool CompareId3FrameIds(QByteArray const& a, QByteArray const& b)
{
  auto const& positions = Tables().positions;
  auto const pa = positions.constFind(a);
  auto const pb = positions.constFind(b);
  bool const hasA = pa != positions.constEnd();
  bool const hasB = pb != positions.constEnd();
  if (hasA != hasB)
    return hasA;
  if (hasA)
    return *pa < *pb;
  return a < b;
}

// ReadTagFrames skips a frame whose id comes back empty, so a short id missing from the array is
// dropped on reading.
QByteArray ConvertId3v22FrameId(QByteArray const& id)
{
  return Tables().v22.value(id);
}
