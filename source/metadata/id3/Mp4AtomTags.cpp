/*
 * Translates between MP4 atom names and ID3v2 frame ids and turns a decoder's atom list into the
 * bytes of an ID3v2 tag. One table of pairs, built on first use, feeds both lookup directions. The
 * conversion looks each atom up, decodes its value by the kind of frame, collects the results in a
 * tag object and serialises that once at the end.
 */
#include "source/metadata/id3/Mp4AtomTags.h"

#include "source/metadata/id3/Id3Tag.h"
#include "source/metadata/id3/Id3TagWriting.h"

#include <QString>

#include <mutex>

namespace
{
struct TAtomTables
{
  QMap<QByteArray, QByteArray> toAtom;
  QHash<QByteArray, QByteArray> toFrame;
};

TAtomTables const& Tables()
{
  static std::once_flag built;
  static TAtomTables tables;
  // call_once makes concurrent first callers wait until both maps are filled; the lambda needs no
  // capture because the tables are static.
  std::call_once(built,
                 []
                 {
                   // Some literals are split because a hex escape takes in every hex digit after
                   // it: written in one piece with "ART", the A would be read as part of the
                   // escape.
                   static char const* const rows[][2] = {
                       {"TIT2", "\xA9nam"},
                       {"TPE1", "\xA9"
                                "ART"},
                       {"TPE2", "aART"},
                       {"TALB", "\xA9"
                                "alb"},
                       {"TIT1", "\xA9grp"},
                       {"TCOM", "\xA9wrt"},
                       {"COMM", "\xA9"
                                "cmt"},
                       {"TCON", "\xA9gen"},
                       {"TYER", "\xA9"
                                "day"},
                       {"TRCK", "trkn"},
                       {"TPOS", "disk"},
                       {"TBPM", "tmpo"},
                       {"TIT3", "desc"},
                       {"USLT", "\xA9lyr"},
                       {"APIC", "covr"},
                       {"TENC", "\xA9"
                                "enc"},
                   };
                   for (auto const& row : rows)
                     tables.toAtom.insert(row[0], row[1]);
                   // Derived from the first map, so an atom name used in two rows would keep only
                   // one of its frames.
                   for (auto it = tables.toAtom.constBegin(); it != tables.toAtom.constEnd(); ++it)
                     tables.toFrame.insert(it.value(), it.key());
                 });
  return tables;
}

QString Utf8UpToZero(QByteArray const& data)
{
  int const zero = data.indexOf('\0');
  return QString::fromUtf8(zero >= 0 ? data.left(zero) : data);
}

int BigEndian16(QByteArray const& data, int at)
{
  // Through uint8_t a byte above 127 stays positive: 00 C8 gives 200. The caller must have checked
  // that at + 1 lies inside the data.
  return int(uint8_t(data[at])) << 8 | int(uint8_t(data[at + 1]));
}
} // namespace

QMap<QByteArray, QByteArray> const& Id3FrameToMp4Atom()
{
  return Tables().toAtom;
}

QHash<QByteArray, QByteArray> const& Mp4AtomToId3Frame()
{
  return Tables().toFrame;
}

QByteArray GetMp4AtomName(QByteArray const& frameId)
{
  return Tables().toAtom.value(frameId);
}

QByteArray BuildId3ChunkFromTags(TMp4TagList const& tags)
{
  TId3v2Tag tag;
  auto const& toFrame = Tables().toFrame;
  for (auto it = tags.constBegin(); it != tags.constEnd(); ++it)
  {
    QByteArray const id = toFrame.value(it.key());
    QByteArray const& data = it.value();
    if (id.isEmpty() || data.isEmpty())
      continue;
    if (id == "APIC")
    {
      // Shorter data cannot show a signature and is no picture.
      if (data.size() < 4)
        continue;
      QByteArray const mime = data.mid(1, 3) == "PNG" ? "image/png" : "image/jpeg";
      tag.pictures.append(BuildId3PictureBody(mime, 0, QString(), data));
      continue;
    }
    if (id == "COMM")
    {
      tag.lyricsAndMainComment.insert(id, BuildId3CommentBody(QString(), Utf8UpToZero(data)));
      continue;
    }
    if (id == "USLT")
    {
      QByteArray lyrics = data;
      // Lone carriage returns become CR LF only when no line feed is present, so text that has CR
      // LF already is not doubled.
      if (!lyrics.contains('\n'))
        lyrics.replace('\r', "\r\n");
      tag.lyricsAndMainComment.insert(id, BuildId3CommentBody(Utf8UpToZero(lyrics)));
      continue;
    }
    QString text;
    if (id == "TBPM")
    {
      if (data.size() != 2)
        continue;
      text = QString::number(BigEndian16(data, 0));
    }
    else if (id == "TRCK" || id == "TPOS")
    {
      if (data.size() < 6)
        continue;
      // Number at byte 2, total at byte 4: 00 00 00 03 00 0C gives "3/12", and a total of 0 leaves
      // just "3".
      int const total = BigEndian16(data, 4);
      text = QString::number(BigEndian16(data, 2));
      if (total != 0)
        text += QLatin1Char('/') + QString::number(total);
    }
    else
      text = Utf8UpToZero(data);
    tag.knownFrames.insert(id, BuildId3FrameBody(id, QString(), text));
  }
  return SerialiseId3v2Tag(tag);
}
