/*
 * Builds ID3v2.3 tags from decoded texts and raw frame bodies, and rewrites a file's tag after
 * merging a template into it. SerialiseId3v2Tag and MergeId3Template both join their frame maps
 * with WorkFrames and hand the result to WriteId3v2Frames. That function converts ID3v2.4 input
 * first, chooses what fits the limit, then lets AppendId3v2Frame lay down the frames before it
 * fills in the tag header. Nothing is shared between calls except the two constant markers.
 */
#include "source/metadata/id3/Id3TagWriting.h"

#include "source/documents/base/AppLogCategories.h"
#include "source/metadata/id3/Id3FrameTable.h"

#include <QLoggingCategory>
#include <QStringList>

#include <algorithm>
#include <numeric>
#include <vector>

QString const sourceMarker = QStringLiteral("#Source#");
QString const removeMarker = QStringLiteral("#Remove#");

namespace
{
char EncodingByte(bool unicode)
{
  return unicode ? char(1) : char(0);
}

// Decides both what WriteId3v2Frames counts towards the size and what AppendId3v2Frame writes, so
// the two agree. Only table frames are decoded to look for an empty text; a frame of another id is
// written whenever its body has bytes.
bool IsWritten(QByteArray const& id, QByteArray const& body)
{
  if (body.isEmpty())
    return false;
  return !IsId3TableFrameId(id) || !DecodeId3FrameText(id, body).isEmpty();
}

// Each id's added entries keep their own order, in front of those already held.
void Unite(TId3FrameMap& target, TId3FrameMap const& added)
{
  // Walks backwards because insert puts an entry in front of those with the same key. With c held
  // and a, b added, b goes in first and gives b, c; then a gives a, b, c.
  for (auto it = added.constEnd(); it != added.constBegin();)
  {
    --it;
    target.insert(it.key(), it.value());
  }
}

TId3FrameMap WorkFrames(TId3FrameMap const& known, TId3FrameMap const& lyrics, TId3FrameMap const& other)
{
  TId3FrameMap work = known;
  // The lyrics map goes in after the known frames, so the main comment ends up ahead of the
  // further "COMM" entries and is written before them.
  Unite(work, lyrics);
  Unite(work, other);
  return work;
}

// The values of a text region, each up to its terminator; empty values are dropped.
QStringList SplitValues(int encoding, QByteArray const& bytes)
{
  QStringList values;
  int position = 0;
  while (position < bytes.size())
  {
    // Declared inside the loop so that it starts empty for each value: if nothing is handed out,
    // the position becomes the end of the bytes and the loop stops. For "A", 0, "B", 0 the first
    // rest is 2 bytes long, which moves the position to 4 - 2 = 2.
    QByteArray rest;
    QString const value = SplitId3TerminatedText(encoding, bytes, position, &rest);
    position = bytes.size() - rest.size();
    if (!value.isEmpty())
      values.append(value);
  }
  return values;
}

char EncodingFor(QStringList const& texts)
{
  return EncodingByte(std::any_of(texts.begin(), texts.end(), Id3TextNeedsUnicode));
}

bool IsKnownEncoding(int encoding)
{
  return encoding >= 0 && encoding <= 3;
}

// One frame body of an ID3v2.4 tag as ID3v2.3 defines it: encodings 0 and 1 only, several values
// joined by "/". Bodies it does not know are kept.
QByteArray ConvertV24Body(QByteArray const& id, QByteArray const& body)
{
  if (body.isEmpty() || !IsKnownEncoding(uint8_t(body[0])))
    return body;
  int const encoding = uint8_t(body[0]);
  // Encodings 2 and 3 have no place in ID3v2.3, so those bodies are rebuilt. Encodings 0 and 1 are
  // valid there and are touched only where several values have to be joined.
  bool const reencode = encoding >= 2;
  if (id == "TXXX" || id == "WXXX")
  {
    QByteArray rest;
    QString const description = SplitId3TerminatedText(encoding, body, 1, &rest);
    // Only the description is encoded text here; the URL behind it is copied byte for byte.
    if (id == "WXXX")
    {
      if (!reencode)
        return body;
      char const to = EncodingFor({description});
      return QByteArray(1, to) + EncodeId3Text(description, to) + rest;
    }
    QStringList const values = SplitValues(encoding, rest);
    if (!reencode && values.size() < 2)
      return body;
    QString const text = values.join('/');
    char const to = EncodingFor({description, text});
    return QByteArray(1, to) + EncodeId3Text(description, to) + EncodeId3Text(text, to);
  }
  // For "TPE1", the body 3, "A", 0, "B" becomes 0, "A/B", 0. The same bytes under "IPLS" become 0,
  // "A", 0, "B", 0, because joining would destroy the pairs.
  if (id.startsWith('T') || id == "IPLS")
  {
    QStringList const values = SplitValues(encoding, body.mid(1));
    if (!reencode && values.size() < 2)
      return body;
    char const to = EncodingFor(values);
    QByteArray converted(1, to);
    // The involved people list pairs of NUL-separated texts; every other text is one value.
    if (id == "IPLS")
      for (QString const& value : values)
        converted.append(EncodeId3Text(value, to));
    else
      converted.append(EncodeId3Text(values.join('/'), to));
    return converted;
  }
  // The description starts at offset 4, behind the encoding byte and three language bytes; the
  // language is carried over unchanged. A shorter body cannot be taken apart and falls through to
  // be kept.
  if ((id == "COMM" || id == "USLT") && reencode && body.size() >= 4)
  {
    QByteArray rest;
    QString const description = SplitId3TerminatedText(encoding, body, 4, &rest);
    QString const text = DecodeId3Text(encoding, rest);
    char const to = EncodingFor({description, text});
    return QByteArray(1, to) + body.mid(1, 3) + EncodeId3Text(description, to) + EncodeId3Text(text, to);
  }
  if (id == "APIC" && reencode)
  {
    int type = 0;
    QString description;
    QByteArray mime;
    QByteArray const image = SplitId3Picture(body, &type, &description, &mime);
    return BuildId3PictureBody(mime, type, description, image);
  }
  return body;
}

// The frames of an ID3v2.4 tag in the form ID3v2.3 defines: time stamps in their ID3v2.3 frames, the
// involved people of "TIPL" and "TMCL" in one "IPLS", texts re-encoded. Frames ID3v2.3 does not know
// keep their id (its readers skip them).
void ConvertV24Frames(TId3FrameMap& frames, QList<QByteArray>& pictures)
{
  ConvertId3v24TimeStamps(frames);
  QByteArray people;
  for (char const* id : {"IPLS", "TIPL", "TMCL"})
  {
    for (auto it = frames.constFind(id); it != frames.constEnd() && it.key() == id; ++it)
    {
      // Converted under the id "IPLS" whichever id the list came from: under "TIPL" or "TMCL" the
      // names would count as an ordinary text and be joined by "/".
      QByteArray const body = ConvertV24Body("IPLS", it.value());
      if (body.size() < 2)
        continue;
      // Several lists become one, in the encoding the first gave when it suffices.
      if (people.isEmpty())
        people = body;
      else if (people[0] == body[0])
        people.append(body.mid(1));
      else
      {
        QStringList values = SplitValues(uint8_t(people[0]), people.mid(1));
        values += SplitValues(uint8_t(body[0]), body.mid(1));
        // The lists differ in encoding, and one body has a single encoding byte for all its texts,
        // so everything is decoded and written again as UTF-16.
        people = QByteArray(1, char(1));
        for (QString const& value : values)
          people.append(EncodeId3Text(value, 1));
      }
    }
    // The old entries, "IPLS" included, must be gone before the combined list is inserted below;
    // otherwise the same people would be written twice.
    frames.remove(id);
  }
  if (!people.isEmpty())
    frames.insert("IPLS", people);
  for (auto it = frames.begin(); it != frames.end(); ++it)
    it.value() = ConvertV24Body(it.key(), it.value());
  for (QByteArray& picture : pictures)
    picture = ConvertV24Body("APIC", picture);
}

// Moves the pictures out of the map, so that they are written once, from the picture list, and
// fall under its rule for dropping the largest first. The loop header has no increment because
// erase already returns the next entry.
QList<QByteArray> TakePictures(TId3FrameMap& frames)
{
  QList<QByteArray> pictures;
  for (auto it = frames.find("APIC"); it != frames.end() && it.key() == "APIC";)
  {
    pictures.append(it.value());
    it = frames.erase(it);
  }
  return pictures;
}
} // namespace

// With the value "Live", the template "#Source# (2001)" gives "Live (2001)", while the plain
// template "Studio" changes nothing. A template of just "#Source#" yields the same text and
// reports no change.
bool MergeMetaText(QString& value, QString templateText)
{
  if (templateText.contains(sourceMarker))
  {
    templateText.replace(sourceMarker, value);
    templateText.remove(removeMarker);
  }
  else if (templateText.contains(removeMarker))
    templateText.remove(removeMarker);
  else
  {
    if (!value.isEmpty() || templateText.isEmpty())
      return false;
    value = templateText;
    return true;
  }
  if (templateText == value)
    return false;
  value = templateText;
  return true;
}

bool Id3TextNeedsUnicode(QString const& text)
{
  // Latin-1 and UTF-8 give the same bytes only for ASCII. "é" is E9 in one and C3 A9 in the other,
  // so it goes to UTF-16 although ISO-8859-1 could hold it.
  return !text.isEmpty() && text.toLatin1() != text.toUtf8();
}

QByteArray EncodeId3Text(QString const& text, int encoding)
{
  if (encoding == 0)
    return text.toLatin1().append('\0');
  if (encoding != 1)
    return text.toUtf8().append('\0');
  // "A" becomes FF FE 41 00 00 00. A character outside the basic plane is two QChars in the string
  // and is written as its two surrogates. The lengths are passed to append explicitly because a
  // zero byte would otherwise end the literal.
  QByteArray bytes;
  bytes.reserve(2 * text.size() + 4);
  bytes.append("\xFF\xFE", 2);
  for (QChar c : text)
    bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
  return bytes.append("\0\0", 2);
}

QByteArray BuildId3PictureBody(QByteArray const& mimeType, int pictureType, QString const& description,
                               QByteArray const& image)
{
  char const encoding = EncodingByte(Id3TextNeedsUnicode(description));
  QByteArray const text = EncodeId3Text(description, encoding);
  QByteArray body;
  body.reserve(mimeType.size() + text.size() + image.size() + 3);
  return body.append(encoding)
      .append(mimeType)
      .append('\0')
      .append(char(pictureType))
      .append(text)
      .append(image);
}

QByteArray BuildId3CommentBody(QString const& description, QString const& text)
{
  QString const trimmed = QString(text).remove(QLatin1Char('\r')).trimmed();
  if (trimmed.isEmpty())
    return {};
  // The single encoding byte covers both texts, so one non-ASCII character in either turns both
  // into UTF-16. The language is always "eng": the text "hi" without a description gives 00,
  // "eng", 00, "hi", 00.
  char const encoding = EncodingByte(Id3TextNeedsUnicode(description) || Id3TextNeedsUnicode(trimmed));
  return QByteArray(1, encoding) + "eng" + EncodeId3Text(description, encoding) +
         EncodeId3Text(trimmed, encoding);
}

QByteArray BuildId3CommentBody(QString const& text)
{
  return BuildId3CommentBody(QString(), text);
}

bool Id3FrameHasDescription(QByteArray const& id)
{
  return id == "TXXX" || id == "WXXX";
}

QByteArray BuildId3FrameBody(QByteArray const& id, QString const& description, QString const& text,
                             QString* shown)
{
  if (shown)
    *shown = text;
  if (id == "COMM")
    return BuildId3CommentBody(description, text);
  if (id == "POPM")
  {
    if (text.isEmpty())
      return {};
    // Text that is not a number counts as 0, and "12" is held to 10. A rating of 7 is stored as 7
    // * 255 / 10 = 178 and 10 as 255. The body is an empty owner text, the rating byte and a
    // four-byte play counter of zero.
    int const n = std::clamp(text.toInt(), 0, 10);
    if (shown)
      *shown = QString::number(n);
    return QByteArray(1, '\0') + char(n * 255 / 10) + QByteArray(4, '\0');
  }
  // URL frames carry no encoding byte and their address is written as Latin-1. "WXXX" does start
  // with one, but it applies to the description alone.
  if (id.startsWith('W'))
  {
    QByteArray body;
    if (id == "WXXX")
    {
      char const encoding = EncodingByte(Id3TextNeedsUnicode(description));
      body.append(encoding).append(EncodeId3Text(description, encoding));
    }
    return body.append(text.toLatin1()).append('\0');
  }
  char const encoding = EncodingByte(Id3TextNeedsUnicode(description) || Id3TextNeedsUnicode(text));
  QByteArray body(1, encoding);
  if (id == "TXXX")
    body.append(EncodeId3Text(description, encoding));
  return body.append(EncodeId3Text(text, encoding));
}

void AppendId3v2Frame(QByteArray const& id, QByteArray const& body, QByteArray& tag)
{
  if (!IsWritten(id, body))
    return;
  // The first frame makes room for the tag header, which stays zero until WriteId3v2Frames fills
  // it in. A tag that is still empty therefore means that no frame was written.
  if (tag.isEmpty())
    tag = QByteArray(10, '\0');
  // ID3v2.3 stores a frame size as a plain big-endian number, unlike the tag size: 300 is 00 00 01
  // 2C here, but 00 00 02 2C in the tag header.
  uint32_t const size = uint32_t(body.size());
  char const header[10] = {id.size() > 0 ? id[0] : ' ',
                           id.size() > 1 ? id[1] : ' ',
                           id.size() > 2 ? id[2] : ' ',
                           id.size() > 3 ? id[3] : ' ',
                           char(size >> 24),
                           char(size >> 16),
                           char(size >> 8),
                           char(size),
                           0,
                           0};
  tag.append(header, 10).append(body);
}

QByteArray WriteId3v2Frames(TId3FrameMap const& givenFrames, QList<QByteArray> const& givenPictures,
                            int64_t limit, int sourceVersion)
{
  TId3FrameMap convertedFrames;
  QList<QByteArray> convertedPictures;
  if (sourceVersion >= 4)
  {
    convertedFrames = givenFrames;
    convertedPictures = givenPictures;
    ConvertV24Frames(convertedFrames, convertedPictures);
  }
  // References spare a copy of frames and pictures that need no conversion; the converted ones
  // live until the function returns.
  TId3FrameMap const& frames = sourceVersion >= 4 ? convertedFrames : givenFrames;
  QList<QByteArray> const& pictures = sourceVersion >= 4 ? convertedPictures : givenPictures;
  // What the tag would hold; frames past the limit are left out so that the size field stays true.
  int64_t frameBytes = 0;
  QList<bool> keepFrame;
  keepFrame.reserve(frames.size());
  bool cut = false;
  // Frames have first claim on the limit, and each costs its body plus a 10-byte header. One that
  // does not fit is skipped, but later ones are still tried: with a limit of 100, bodies of 50, 40
  // and 20 bytes keep the first and the third, 60 + 30 = 90.
  for (auto it = frames.constBegin(); it != frames.constEnd(); ++it)
  {
    bool keep = IsWritten(it.key(), it.value());
    if (keep && frameBytes + 10 + it.value().size() > limit)
      keep = false, cut = true;
    if (keep)
      frameBytes += 10 + it.value().size();
    keepFrame.append(keep);
  }
  QList<bool> keepPicture;
  int64_t pictureBytes = 0;
  for (QByteArray const& picture : pictures)
  {
    keepPicture.append(!picture.isEmpty());
    if (!picture.isEmpty())
      pictureBytes += 10 + picture.size();
  }
  if (frameBytes + pictureBytes > limit)
  {
    // Sorts indexes, not the pictures, so that those kept are still written in their given order.
    // With a limit of 1000, 100 bytes of frames and pictures of 600 and 400 bytes, the total is
    // 1120; dropping the larger leaves 510.
    std::vector<int> bySize(size_t(pictures.size()));
    std::iota(bySize.begin(), bySize.end(), 0);
    std::stable_sort(bySize.begin(), bySize.end(),
                     [&](int a, int b) { return pictures[a].size() > pictures[b].size(); });
    for (int index : bySize)
    {
      if (frameBytes + pictureBytes <= limit)
        break;
      if (!keepPicture[index])
        continue;
      keepPicture[index] = false;
      pictureBytes -= 10 + pictures[index].size();
    }
    cut = true;
  }
  if (cut)
    qCWarning(LogAudioFileFormat()) << "The ID3v2 tag is too large: frames were left out";

  QByteArray tag;
  tag.reserve(int(std::min<int64_t>(10 + frameBytes + pictureBytes, limit + 10)));
  for (int i = 0; i < pictures.size(); ++i)
    if (keepPicture[i])
      AppendId3v2Frame("APIC", pictures[i], tag);
  // Counts along with the map iterator, since keepFrame was filled in the same order. The map must
  // not change between the two passes.
  int index = 0;
  for (auto it = frames.constBegin(); it != frames.constEnd(); ++it, ++index)
    if (keepFrame[index])
      AppendId3v2Frame(it.key(), it.value(), tag);
  if (tag.isEmpty())
    return tag;
  // The size leaves out the 10-byte header and is spread over four bytes of 7 bits each, so it
  // holds at most 28 bits; a larger limit than kId3v2MaxTagSize would lose the upper ones.
  uint32_t const n = uint32_t(tag.size() - 10);
  char const header[10] = {
      'I',           'D', '3', 3, 0, 0, char((n >> 21) & 0x7F), char((n >> 14) & 0x7F), char((n >> 7) & 0x7F),
      char(n & 0x7F)};
  tag.replace(0, 10, header, 10);
  return tag;
}

QByteArray SerialiseId3v2Tag(TId3v2Tag const& tag)
{
  return WriteId3v2Frames(WorkFrames(tag.knownFrames, tag.lyricsAndMainComment, tag.otherFrames),
                          tag.pictures, kId3v2MaxTagSize, tag.version);
}

bool MergeId3Template(QByteArray& fileData, QByteArray const& templateData)
{
  if (templateData.isEmpty())
    return false;
  TId3FrameMap fileKnown, fileLyrics, fileOther, templateKnown, templateLyrics, templateOther;
  SortId3v2Frames(ParseId3v2Frames(fileData), fileKnown, fileLyrics, fileOther);
  SortId3v2Frames(ParseId3v2Frames(templateData), templateKnown, templateLyrics, templateOther);
  QList<QByteArray> filePictures = TakePictures(fileLyrics);
  QList<QByteArray> const templatePictures = TakePictures(templateLyrics);
  bool changed = false;

  // Pictures are not merged one by one: a file with any picture keeps its own, and one without
  // takes all of the template's.
  if (filePictures.isEmpty() && !templatePictures.isEmpty())
  {
    filePictures = templatePictures;
    changed = true;
  }

  for (auto t = templateLyrics.constFind("USLT"); t != templateLyrics.constEnd() && t.key() == "USLT"; ++t)
  {
    QString description;
    QString const text = DecodeId3FrameText(t.key(), t.value(), &description);
    if (text.isEmpty())
      continue;
    bool matched = false;
    for (auto f = fileLyrics.find("USLT"); f != fileLyrics.end() && f.key() == "USLT"; ++f)
    {
      QString fileDescription;
      QString value = DecodeId3FrameText(f.key(), f.value(), &fileDescription);
      if (fileDescription != description)
        continue;
      // Set even when the merge leaves the value alone, so that a text the file already has does
      // not gain a second frame with the same description.
      matched = true;
      if (MergeMetaText(value, text))
      {
        // The description stays: it is what matched.
        f.value() = BuildId3CommentBody(description, value);
        changed = true;
      }
    }
    if (!matched)
    {
      QString value;
      MergeMetaText(value, text);
      // The map chosen here does not matter for the result, because WorkFrames joins all three by
      // id before writing.
      fileKnown.insert("USLT", BuildId3CommentBody(description, value));
      changed = true;
    }
  }

  for (auto t = templateKnown.constBegin(); t != templateKnown.constEnd(); ++t)
  {
    QString description;
    QString const text = DecodeId3FrameText(t.key(), t.value(), &description);
    if (text.isEmpty())
      continue;
    bool matched = false;
    for (auto f = fileKnown.find(t.key()); f != fileKnown.end() && f.key() == t.key(); ++f)
    {
      QString fileDescription;
      QString value = DecodeId3FrameText(f.key(), f.value(), &fileDescription);
      // Ids without a description compare two empty texts, so they match by id alone. "TXXX",
      // "WXXX" and "COMM" need the same description, and every file entry that matches is merged.
      if (fileDescription != description)
        continue;
      matched = true;
      if (MergeMetaText(value, text))
      {
        f.value() = BuildId3FrameBody(f.key(), description, value);
        changed = true;
      }
    }
    if (!matched)
    {
      QString value;
      MergeMetaText(value, text);
      fileKnown.insert(t.key(), BuildId3FrameBody(t.key(), description, value));
      changed = true;
    }
  }

  if (!changed)
    return false;
  // File and template frames are now mixed in one set, so a single ID3v2.4 source is enough to
  // have them all converted.
  int const version = std::max(Id3v2MajorVersion(fileData), Id3v2MajorVersion(templateData));
  fileData =
      WriteId3v2Frames(WorkFrames(fileKnown, fileLyrics, fileOther), filePictures, kId3v2MaxTagSize, version);
  return true;
}
