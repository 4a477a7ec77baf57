/*
 * Turns ID3v1 records and ID3v2 frames into summary lines and variable values. Both Map functions
 * append to the caller's summary and pass the values on to the optional variable table.
 * MapId3v2Frames and GetId3Isrc share one path: ParseId3v2Frames collects the frames,
 * SortId3v2Frames splits them into three maps, and the wanted bodies are decoded from there.
 * Nothing but constant tables is kept between calls.
 */
#include "source/metadata/id3/Id3MetaDataKeys.h"

#include "core/text/QStringUtilities.h"
#include "platform/ambrel/RichTexts.h"
#include "source/metadata/id3/Id3FrameTable.h"
#include "source/metadata/id3/Id3Tag.h"

#include <QCoreApplication>

#include <algorithm>

namespace
{
void AppendHeading(QString& summary, char const* heading)
{
  summary += BoldText(QString::fromLatin1(heading), true) + g_br;
}
} // namespace

QStringList const& Id3v1GenreNames()
{
  // The index is the genre byte, so moving, dropping or inserting an entry would rename the genres
  // behind it: 0 is "Blues", 17 is "Rock".
  static QStringList const names{
      "Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk", "Grunge", "Hip-Hop", "Jazz", "Metal",
      "New Age", "Oldies", "Other", "Pop", "R&B", "Rap", "Reggae", "Rock", "Techno", "Industrial",
      "Alternative", "Ska", "Death Metal", "Pranks", "Soundtrack", "Euro-Techno", "Ambient", "Trip-Hop",
      "Vocal", "Jazz+Funk", "Fusion", "Trance", "Classical", "Instrumental", "Acid", "House", "Game",
      "Sound Clip", "Gospel", "Noise", "AlternRock", "Bass", "Soul", "Punk", "Space", "Meditative",
      "Instrumental Pop", "Instrumental Rock", "Ethnic", "Gothic", "Darkwave", "Techno-Industrial",
      "Electronic", "Pop-Folk", "Eurodance", "Dream", "Southern Rock", "Comedy", "Cult", "Gangsta", "Top 40",
      "Christian Rap", "Pop/Funk", "Jungle", "Native American", "Cabaret", "New Wave", "Psychadelic", "Rave",
      "Showtunes", "Trailer", "Lo-Fi", "Tribal", "Acid Punk", "Acid Jazz", "Polka", "Retro", "Musical",
      "Rock & Roll", "Hard Rock", "Folk", "Folk/Rock", "National Folk", "Swing", "Fast Fusion", "Bebob",
      "Latin", "Revival", "Celtic", "Bluegrass", "Avantgarde", "Gothic Rock", "Progressive Rock",
      "Psychedelic Rock", "Symphonic Rock", "Slow Rock", "Big Band", "Chorus", "Easy Listening", "Acoustic",
      "Humour", "Speech", "Chanson", "Opera", "Chamber Music", "Sonata", "Symphony", "Booty Bass", "Primus",
      "Porn Groove", "Satire", "Slow Jam", "Club", "Tango", "Samba", "Folklore", "Ballad", "Power Ballad",
      "Rhythmic Soul", "Freestyle", "Duet", "Punk Rock", "Drum Solo", "A capella", "Euro-House", "Dance Hall",
      "Goa", "Drum & Bass", "Club-House", "Hardcore", "Terror", "Indie", "BritPop",
      // The name the published list has here is a slur; current tag tools show this one.
      "Afro-Punk", "Polsk Punk", "Beat", "Christian Gangsta", "Heavy Metal", "Black Metal", "Crossover",
      "Contemporary Classical", "Christian Rock", "Merengue", "Salsa", "Thrash Metal", "Anime", "JPop",
      "SynthPop"};
  return names;
}

void MapId3v1Fields(QByteArray const& record, QString& summary, TMetaDataVariables* variables,
                    QString const& colourName)
{
  TId3v1Tag tag;
  // Leaving before the heading keeps a blank record from showing an empty section.
  if (!tag.Read(record) || tag.IsEmpty())
    return;
  AppendHeading(summary, "ID3v1");
  // The labels serve twice: translated for the summary, untranslated for the variable code, so the
  // codes don't change with the language.
  static struct
  {
    char const* label;
    int offset;
    int width;
  } const fields[] = {{QT_TRANSLATE_NOOP("Audio", "Title"), TId3v1Tag::kTitle, 30},
                      {QT_TRANSLATE_NOOP("Audio", "Album"), TId3v1Tag::kAlbum, 30},
                      {QT_TRANSLATE_NOOP("Audio", "Artist"), TId3v1Tag::kArtist, 30},
                      {QT_TRANSLATE_NOOP("Audio", "Year"), TId3v1Tag::kYear, 4},
                      {QT_TRANSLATE_NOOP("Audio", "Comment"), TId3v1Tag::kComment, 30}};
  for (auto const& field : fields)
  {
    QString const text = Id3v1FieldToText(tag.bytes + field.offset, field.width);
    // The record's text stands as it is: it was always shown so.
    summary +=
        ColoredText(QCoreApplication::translate("Audio", field.label), colourName) + g_colonEx + text + g_br;
    if (variables)
      variables->insert(MetaDataVariableCode("Id3v1_", field.label), text);
  }
  // The cast matters where char is signed: byte 255 would become -1 there and pass the bound below
  // as an index.
  int const genre = uint8_t(tag.bytes[TId3v1Tag::kGenre]);
  if (genre < Id3v1GenreNames().size())
  {
    QString const& name = Id3v1GenreNames().at(genre);
    summary +=
        ColoredText(QCoreApplication::translate("Audio", "Genre"), colourName) + g_colonEx + name + g_br;
    if (variables)
      variables->insert(MetaDataVariableCode("Id3v1_", "Genre"), name);
  }
  summary += g_br;
}

void MapId3v2Frames(QByteArray const& data, QString& summary, QImage* picture, TMetaDataVariables* variables,
                    QString const& colourName)
{
  if (data.isEmpty())
    return;
  TId3FrameMap known, lyrics, other;
  SortId3v2Frames(ParseId3v2Frames(data), known, lyrics, other);
  // uniqueKeys gives an id once, however many frames it has, and the inner loop then visits its
  // frames. With repeated ids here, two frames of one id would be listed twice over.
  QList<QByteArray> ids = known.uniqueKeys();
  std::stable_sort(ids.begin(), ids.end(), CompareId3FrameIds);
  // The heading waits for the first frame with text, so a tag of empty frames adds none.
  bool headed = false;
  for (QByteArray const& id : ids)
    for (auto it = known.constFind(id); it != known.constEnd() && it.key() == id; ++it)
    {
      QString description;
      QString const text = DecodeId3FrameText(id, it.value(), &description);
      if (text.isEmpty())
        continue;
      if (!headed)
      {
        AppendHeading(summary, "ID3v2");
        headed = true;
      }
      // A description, as in "TXXX" or "COMM", serves as the label; next comes the table's name,
      // and last the bare id, which is where "TXXX" without a description ends.
      QString label = description.isEmpty() ? Id3FrameDisplayName(id) : description;
      if (label.isEmpty())
        label = QString::fromLatin1(id);
      AddMetaDataLine(summary, label, text, colourName, MetaDataVariableCode("Id3v2_", id), variables);
    }
  // SortId3v2Frames puts pictures in the map with the lyrics. Image bytes that can't be decoded
  // still overwrite *picture, with a null image.
  auto const apic = lyrics.constFind("APIC");
  if (picture && apic != lyrics.constEnd())
  {
    int type = 0;
    QString description;
    QByteArray mime;
    *picture = DecodeId3Picture(apic.value(), &type, &description, &mime);
  }
}

QByteArray GetId3Isrc(QByteArray const& data)
{
  TId3FrameMap known, lyrics, other;
  SortId3v2Frames(ParseId3v2Frames(data), known, lyrics, other);
  auto const tsrc = known.constFind("TSRC");
  // A missing "TSRC" frame gives empty bytes, the same as a frame with empty text.
  if (tsrc == known.constEnd())
    return {};
  return DecodeId3FrameText(tsrc.key(), tsrc.value()).toUtf8();
}
