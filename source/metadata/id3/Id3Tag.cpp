/*
 * Finds ID3 tags in raw bytes, takes them apart into frames and decodes the frame bodies to text,
 * ratings and pictures. ForEachTag is the scanner behind splitting, parsing and the version
 * lookup; ReadTagFrames adds the id and body pairs of a found tag to a TId3FrameMap, bringing
 * ID3v2.2 frames into the later form. SortId3v2Frames then divides that map by id, and the Decode
 * functions read single bodies. The TId3v2Tag constructor runs the whole chain and arranges the
 * result for editing.
 */
#include "source/metadata/id3/Id3Tag.h"

#include "source/documents/base/AppLogCategories.h"
#include "source/metadata/id3/FixedTextFields.h"
#include "source/metadata/id3/Id3FrameTable.h"
#include "source/metadata/id3/Id3TagWriting.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cstring>

namespace
{
char const kBadTag[] = "Badly formatted ID3v2 Meta-data. Information is ignored";

enum class EHeader
{
  none,
  tooLong,
  tag
};

// The size is four bytes of seven bits, so a byte of 128 or more means this is no header: 00 00 02
// 01 is 2 * 128 + 1 = 257, and the total length 267 with the header's ten bytes. A tag of size 0
// counts as none. totalLength is written only when the result is EHeader::tag.
EHeader CheckHeader(uint8_t const* b, int64_t available, int* totalLength)
{
  if (available < 10 || std::memcmp(b, "ID3", 3) != 0 || b[3] == 255 || b[4] == 255 || b[6] >= 128 ||
      b[7] >= 128 || b[8] >= 128 || b[9] >= 128)
    return EHeader::none;
  int64_t const size = int64_t(b[6]) << 21 | int64_t(b[7]) << 14 | int64_t(b[8]) << 7 | int64_t(b[9]);
  if (size == 0)
    return EHeader::none;
  if (size + 10 > available)
    return EHeader::tooLong;
  if (totalLength)
    *totalLength = int(size + 10);
  return EHeader::tag;
}

void WarnBadTag()
{
  qCWarning(LogAudioFileFormat()) << kBadTag;
}

// Calls found(offset, length) for every complete tag of the block; warns once for the block.
template<typename Found> void ForEachTag(QByteArray const& block, Found&& found)
{
  auto const* b = reinterpret_cast<uint8_t const*>(block.constData());
  int64_t const size = block.size();
  bool warned = false;
  int64_t position = 0;
  while (position < size)
  {
    int64_t const left = size - position;
    // An ID3v1 record is stepped over whole, so text in it that looks like "ID3" isn't taken for a
    // header.
    if (left >= 128 && std::memcmp(b + position, "TAG", 3) == 0)
    {
      position += 128;
      continue;
    }
    int length = 0;
    EHeader const header = CheckHeader(b + position, left, &length);
    if (header == EHeader::tag)
    {
      // Going on behind the tag keeps its own content, such as an embedded picture, from being
      // searched for headers.
      found(int(position), length);
      position += length;
      continue;
    }
    if (header == EHeader::tooLong && !warned)
    {
      WarnBadTag();
      warned = true;
    }
    ++position;
  }
}

uint32_t BigEndian32(uint8_t const* b)
{
  return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
}

bool IsIdByte(uint8_t c)
{
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The frames of one tag (header included) into the map.
void ReadTagFrames(char const* data, int length, TId3FrameMap& frames)
{
  auto const* header = reinterpret_cast<uint8_t const*>(data);
  int const version = header[3];
  int const flags = header[5];
  bool const tagUnsync = (flags & 0x80) != 0;
  QByteArray decoded;
  auto const* tag = header;
  int64_t total = length;
  // ID3v2.3 applies unsynchronisation to the tag as a whole and counts frame sizes in decoded
  // bytes, so it is undone before the walk. The ten zero bytes stand in for the header, which
  // makes position 10 right for both buffers. decoded owns the bytes that tag then points to and
  // has to outlive the loop.
  if (version == 3 && tagUnsync)
  {
    decoded =
        QByteArray(10, '\0') + RemoveId3Unsynchronisation(QByteArray::fromRawData(data + 10, length - 10));
    tag = reinterpret_cast<uint8_t const*>(decoded.constData());
    total = decoded.size();
  }
  int64_t const frameHeader = version == 2 ? 6 : 10;
  int64_t position = 10;
  int64_t remaining = total - 10;
  while (remaining >= frameHeader)
  {
    uint8_t const* frame = tag + position;
    QByteArray id;
    QByteArray body;
    int64_t step = 0;
    if (version == 2)
    {
      int64_t const size = int64_t(frame[3]) << 16 | int64_t(frame[4]) << 8 | int64_t(frame[5]);
      if (6 + size > remaining)
        break;
      step = 6 + size;
      id = ConvertId3v22FrameId(QByteArray(reinterpret_cast<char const*>(frame), 3));
      char const* source = reinterpret_cast<char const*>(frame + 6);
      // Skipped by its stored size: an id without counterpart, an empty frame, or a picture too
      // short for encoding byte and format.
      if (id.isEmpty() || size == 0 || (id == "APIC" && size < 4))
      {
        position += step;
        remaining -= step;
        continue;
      }
      // An ID3v2.2 picture names its format in three letters where "APIC" has a zero-terminated
      // MIME type. With "PNG" a 100-byte body becomes 1 + 9 + 1 + 96 = 107 bytes, which is the
      // reserved size + mime.size() - 2. A format other than these two gets an empty MIME type.
      if (id == "APIC")
      {
        QByteArray const format(source + 1, 3);
        QByteArray const mime = format == "PNG" ? "image/png" : format == "JPG" ? "image/jpeg" : "";
        body.reserve(int(size + mime.size() - 2));
        body.append(source[0]).append(mime).append('\0').append(source + 4, int(size - 4));
      }
      else
        body = QByteArray(source, int(size));
    }
    else
    {
      // Zero padding behind the last frame fails this test and ends the walk; the frames read so
      // far are kept.
      for (int i = 0; i < 4; ++i)
        if (!IsIdByte(frame[i]))
          return;
      // From ID3v2.4 on a size has seven bits a byte, before that eight: 00 00 02 01 is 257 in
      // ID3v2.4 and 513 in ID3v2.3. An ID3v2.4 size with a byte of 128 or more can't be of that
      // form and is read as plain big-endian.
      bool const syncSafe =
          version >= 4 && frame[4] < 128 && frame[5] < 128 && frame[6] < 128 && frame[7] < 128;
      int64_t const size = syncSafe ? (int64_t(frame[4]) << 21 | int64_t(frame[5]) << 14 |
                                       int64_t(frame[6]) << 7 | int64_t(frame[7]))
                                    : int64_t(BigEndian32(frame + 4));
      if (size >= (int64_t(1) << 31))
        return;
      if (size == 0)
      {
        position += frameHeader;
        remaining -= frameHeader;
        continue;
      }
      if (size > remaining - 10)
        return;
      step = frameHeader + size;
      id = QByteArray(reinterpret_cast<char const*>(frame), 4);
      body = QByteArray(reinterpret_cast<char const*>(frame + 10), int(size));
    }
    int const frameFlags = version == 2 ? 0 : frame[9];
    // ID3v2.3 bodies were decoded with the whole tag above; doing it again would eat real zero
    // bytes behind 0xFF. In the other versions the frame is cut out by its stored size first and
    // its body decoded alone.
    if (tagUnsync && version != 3)
      body = RemoveId3Unsynchronisation(body);
    else if (version >= 4 && (frameFlags & 0x02))
      body = RemoveId3Unsynchronisation(body);
    if (version >= 4 && (frameFlags & 0x01))
      body.remove(0, 4);
    frames.insert(id, body);
    position += step;
    remaining -= step;
  }
}

QString DecodeUtf16(uint8_t const* b, int64_t length, bool bigEndian)
{
  // A byte order mark overrides the caller's choice and isn't part of the text: FE FF 00 41 gives
  // "A" either way. An odd last byte is ignored, and a zero unit ends the text.
  int64_t units = length / 2;
  int64_t first = 0;
  if (units > 0)
  {
    if (b[0] == 0xFF && b[1] == 0xFE)
      bigEndian = false, first = 1;
    else if (b[0] == 0xFE && b[1] == 0xFF)
      bigEndian = true, first = 1;
  }
  QString text;
  text.reserve(int(units - first));
  for (int64_t i = first; i < units; ++i)
  {
    uint8_t const* u = b + 2 * i;
    char16_t const unit = bigEndian ? char16_t(u[0] << 8 | u[1]) : char16_t(u[1] << 8 | u[0]);
    if (unit == 0)
      break;
    text.append(QChar(unit));
  }
  return text;
}

int64_t ByteLength(uint8_t const* b, int64_t length)
{
  auto const* zero = static_cast<uint8_t const*>(std::memchr(b, 0, size_t(length)));
  return zero ? zero - b : length;
}

bool IsWideEncoding(int encoding)
{
  return encoding == 1 || encoding == 2;
}

// The length of the terminated string at b, terminator included (to the end when it has none).
int64_t TerminatedLength(int encoding, uint8_t const* b, int64_t length)
{
  if (IsWideEncoding(encoding))
  {
    // Steps by whole units, because two zero bytes may belong to neighbouring characters: 41 00 00
    // 01 is "A" and U+0100 in little-endian, not a terminator.
    for (int64_t i = 0; i + 1 < length; i += 2)
      if (b[i] == 0 && b[i + 1] == 0)
        return i + 2;
    return length;
  }
  int64_t const text = ByteLength(b, length);
  return text < length ? text + 1 : length;
}

QString Latin1UpToZero(QByteArray const& bytes)
{
  return DecodeId3Text(0, bytes);
}
} // namespace

// ---- ID3v1 ----

TId3v1Tag::TId3v1Tag()
{
  std::memset(bytes, 0, sizeof bytes);
  std::memcpy(bytes, "TAG", 3);
  bytes[kGenre] = char(255);
}

bool TId3v1Tag::Read(QByteArray const& data)
{
  // Short data leaves a blank tag behind, not the previous content.
  if (data.size() < kSize)
  {
    *this = TId3v1Tag();
    return false;
  }
  std::memcpy(bytes, data.constData(), kSize);
  return true;
}

bool TId3v1Tag::IsEmpty() const
{
  // The first byte decides for a text field, since a text ends at its first zero. Genre 0 counts
  // as unset too, so a zero-filled record is empty although 0 is also "Blues".
  uint8_t const genre = uint8_t(bytes[kGenre]);
  return !bytes[kTitle] && !bytes[kArtist] && !bytes[kAlbum] && !bytes[kYear] && !bytes[kComment] &&
         (genre == 0 || genre == 255);
}

QByteArray Id3v1FieldToBytes(char const* field, int width)
{
  int length = 0;
  while (length < width && field[length])
    ++length;
  return QByteArray(field, length).trimmed();
}

QString Id3v1FieldToText(char const* field, int width)
{
  return QString::fromUtf8(Id3v1FieldToBytes(field, width));
}

void TextToId3v1Field(QString const& text, char* field, int width)
{
  CopyToFixedField(text, field, width);
}

// ---- ID3v2 reading ----

bool ParseId3v2Header(char const* bytes, int* totalLength, int64_t available)
{
  EHeader const header = CheckHeader(reinterpret_cast<uint8_t const*>(bytes), available, totalLength);
  if (header == EHeader::tooLong)
    WarnBadTag();
  return header == EHeader::tag;
}

QList<QByteArray> SplitId3v2Tags(QByteArray const& block)
{
  QList<QByteArray> tags;
  ForEachTag(block, [&](int offset, int length) { tags.append(block.mid(offset, length)); });
  return tags;
}

QByteArray CollectId3v2Tags(QByteArray const& block)
{
  QList<QByteArray> const tags = SplitId3v2Tags(block);
  if (tags.size() == 1)
    return tags.front();
  QByteArray joined;
  for (QByteArray const& tag : tags)
    joined.append(tag);
  return joined;
}

TId3FrameMap ParseId3v2Frames(QByteArray const& block)
{
  TId3FrameMap frames;
  // Frames of several tags end up in one map; a later tag adds to the earlier ones and replaces
  // nothing.
  ForEachTag(block,
             [&](int offset, int length) { ReadTagFrames(block.constData() + offset, length, frames); });
  return frames;
}

QByteArray RemoveId3Unsynchronisation(QByteArray const& bytes)
{
  int const at = bytes.indexOf(QByteArray::fromRawData("\xFF\x00", 2));
  if (at < 0)
    return bytes;
  QByteArray result;
  result.reserve(bytes.size());
  result.append(bytes.constData(), at);
  char const* b = bytes.constData();
  int const size = bytes.size();
  for (int i = at; i < size; ++i)
  {
    result.append(b[i]);
    // Drops just the one zero behind 0xFF: FF 00 00 becomes FF 00.
    if (uint8_t(b[i]) == 0xFF && i + 1 < size && b[i + 1] == 0)
      ++i;
  }
  return result;
}

int Id3v2MajorVersion(QByteArray const& block)
{
  int version = 0;
  ForEachTag(block, [&](int offset, int) { version = std::max(version, int(uint8_t(block[offset + 3]))); });
  return version;
}

namespace
{
// The digits of text from at, count of them, as a number; -1 when any is not a digit.
int Digits(QString const& text, int at, int count)
{
  if (at + count > text.size())
    return -1;
  int value = 0;
  for (int i = at; i < at + count; ++i)
  {
    // isDigit also accepts digits of other scripts; the second test rejects them, as the
    // subtraction below needs '0' to '9'.
    if (!text[i].isDigit() || text[i].unicode() > '9')
      return -1;
    value = value * 10 + (text[i].unicode() - '0');
  }
  return value;
}

bool HoldsText(TId3FrameMap const& frames, QByteArray const& id)
{
  for (auto it = frames.constFind(id); it != frames.constEnd() && it.key() == id; ++it)
    if (!DecodeId3FrameText(id, it.value()).isEmpty())
      return true;
  return false;
}

void PutNumberFrame(TId3FrameMap& frames, QByteArray const& id, QString const& digits)
{
  // A frame that already has text wins over the value from the time stamp; frames without text are
  // replaced.
  if (HoldsText(frames, id))
    return;
  frames.remove(id);
  frames.insert(id, QByteArray(1, '\0') + digits.toLatin1() + '\0');
}

// "yyyy[-MM[-dd[THH[:mm[:ss]]]]]": true when it starts with a year. An empty time stamp is dropped;
// one without a year becomes a described text named after it, so that what was typed survives in a
// frame ID3v2.3 knows.
bool ConvertTimeStamp(TId3FrameMap& frames, QByteArray const& id, QByteArray const& yearId, bool withDate)
{
  auto const found = frames.constFind(id);
  if (found == frames.constEnd())
    return false;
  QString const text = DecodeId3FrameText(id, found.value()).trimmed();
  // The year counts only when the text ends there or a dash follows, so "20215" is kept as "TXXX"
  // text instead.
  if (Digits(text, 0, 4) < 0 || (text.size() > 4 && text[4] != '-'))
  {
    frames.remove(id);
    if (!text.isEmpty())
      frames.insert("TXXX", BuildId3FrameBody("TXXX", QString::fromLatin1(id), text));
    return false;
  }
  PutNumberFrame(frames, yearId, text.left(4));
  // A part is used only if the ones before it hold. "2021-03-05T14:30" gives "TYER" 2021, "TDAT"
  // 0503 (day, then month) and "TIME" 1430; "2021-13-05" gives just the year.
  int const month = text.size() >= 7 && text[4] == '-' ? Digits(text, 5, 2) : -1;
  int const day = month > 0 && text.size() >= 10 && text[7] == '-' ? Digits(text, 8, 2) : -1;
  bool const date = month >= 1 && month <= 12 && day >= 1 && day <= 31;
  if (withDate && date)
    PutNumberFrame(frames, "TDAT", text.mid(8, 2) + text.mid(5, 2));
  int const hour = date && text.size() >= 16 && text[10] == 'T' && text[13] == ':' ? Digits(text, 11, 2) : -1;
  int const minute = hour >= 0 ? Digits(text, 14, 2) : -1;
  if (withDate && hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59)
    PutNumberFrame(frames, "TIME", text.mid(11, 2) + text.mid(14, 2));
  frames.remove(id);
  return true;
}
} // namespace

void ConvertId3v24TimeStamps(TId3FrameMap& frames)
{
  // The original release has just a year frame in ID3v2.3, so month and day of "TDOR" aren't
  // carried over.
  ConvertTimeStamp(frames, "TDRC", "TYER", true);
  ConvertTimeStamp(frames, "TDOR", "TORY", false);
}

void SortId3v2Frames(TId3FrameMap const& frames, TId3FrameMap& known, TId3FrameMap& lyrics,
                     TId3FrameMap& other)
{
  // Equal keys come out newest first, and inserting them again in that order turns them round, so
  // constFind on a result that began empty gives the frame read first. The targets are added to,
  // not cleared.
  for (auto it = frames.constBegin(); it != frames.constEnd(); ++it)
  {
    if (IsId3TableFrameId(it.key()))
      known.insert(it.key(), it.value());
    else if (it.key() == "USLT" || it.key() == "APIC")
      lyrics.insert(it.key(), it.value());
    else
      other.insert(it.key(), it.value());
  }
}

QString DecodeId3Text(int encoding, QByteArray const& bytes)
{
  auto const* b = reinterpret_cast<uint8_t const*>(bytes.constData());
  int64_t const length = bytes.size();
  switch (encoding)
  {
  case 0:
    return QString::fromLatin1(bytes.constData(), int(ByteLength(b, length)));
  case 1:
    return DecodeUtf16(b, length, false);
  case 2:
    return DecodeUtf16(b, length, true);
  case 3:
    return QString::fromUtf8(bytes.constData(), int(ByteLength(b, length)));
  default:
    return {};
  }
}

QString SplitId3TerminatedText(int encoding, QByteArray const& body, int position, QByteArray* rest)
{
  if (position < 0 || position >= body.size())
  {
    if (rest)
      rest->clear();
    return {};
  }
  auto const* b = reinterpret_cast<uint8_t const*>(body.constData()) + position;
  int64_t const left = body.size() - position;
  int const length = int(TerminatedLength(encoding, b, left));
  if (rest)
    *rest = body.mid(position + length);
  return DecodeId3Text(encoding, body.mid(position, length));
}

QString Id3RatingText(int ratingByte)
{
  if (ratingByte <= 0)
    return {};
  // Scales the byte onto 0 to 10, rounded to the nearest: 128 gives 2815 / 510 = 5, and 255 gives
  // 5355 / 510 = 10.
  return QString::number((ratingByte * 20 + 255) / 510);
}

QString DecodeId3FrameText(QByteArray const& id, QByteArray const& body, QString* description)
{
  bool const described = id == "TXXX" || id == "WXXX" || id == "COMM" || id == "USLT";
  if (described && description)
    description->clear();
  if (id.size() != 4 || body.isEmpty())
    return {};
  int const encoding = uint8_t(body[0]);
  QByteArray rest;
  if (id.startsWith('T') || id == "IPLS")
  {
    if (id != "TXXX")
      return DecodeId3Text(encoding, body.mid(1));
    QString const text = SplitId3TerminatedText(encoding, body, 1, &rest);
    if (description)
      *description = text;
    return DecodeId3Text(encoding, rest);
  }
  if (id.startsWith('W'))
  {
    // Plain link frames have no encoding byte, so the body is read from its start; in "WXXX" the
    // encoding applies to the description and the link stays Latin-1.
    if (id != "WXXX")
      return Latin1UpToZero(body);
    QString const text = SplitId3TerminatedText(encoding, body, 1, &rest);
    if (description)
      *description = text;
    return Latin1UpToZero(rest);
  }
  if (id == "COMM" || id == "USLT")
  {
    // Position 4 skips the encoding byte and three language letters.
    QString const text = SplitId3TerminatedText(encoding, body, 4, &rest);
    if (description)
      *description = text;
    return DecodeId3Text(encoding, rest);
  }
  if (id == "POPM")
  {
    // A zero-terminated text precedes the rating byte; a body that ends with it has no rating.
    int const zero = body.indexOf('\0');
    if (zero < 0 || zero + 1 >= body.size())
      return {};
    return Id3RatingText(uint8_t(body[zero + 1]));
  }
  return {};
}

QByteArray SplitId3Picture(QByteArray const& body, int* pictureType, QString* description,
                           QByteArray* mimeType)
{
  // The order is encoding, MIME type, zero, picture type, description, image. With "image/png" and
  // an empty Latin-1 description mimeEnd is 10, typeAt is 11 and the image starts at 13. Without a
  // zero behind the MIME type typeAt is the body's size, which gives type 0 and no image.
  int const encoding = body.isEmpty() ? 0 : uint8_t(body[0]);
  int const mimeEnd = body.indexOf('\0', 1);
  int const typeAt = mimeEnd < 0 ? body.size() : mimeEnd + 1;
  if (mimeType)
    *mimeType = body.size() > 1 ? body.mid(1, (mimeEnd < 0 ? body.size() : mimeEnd) - 1) : QByteArray();
  if (pictureType)
    *pictureType = typeAt < body.size() ? uint8_t(body[typeAt]) : 0;
  QByteArray image;
  QString const text = SplitId3TerminatedText(encoding, body, typeAt + 1, &image);
  if (description)
    *description = text;
  return image;
}

QImage DecodeId3Picture(QByteArray const& body, int* pictureType, QString* description, QByteArray* mimeType,
                        QByteArray* imageBytes)
{
  QByteArray const image = SplitId3Picture(body, pictureType, description, mimeType);
  if (imageBytes)
    *imageBytes = image;
  return QImage::fromData(image);
}

// ---- tag object ----

TId3v2Tag::TId3v2Tag(QByteArray const& chunkData)
{
  TId3FrameMap frames = ParseId3v2Frames(chunkData);
  version = std::max(3, Id3v2MajorVersion(chunkData));
  // The editor shows and edits the year where ID3v2.3 keeps it.
  if (version >= 4)
    ConvertId3v24TimeStamps(frames);
  SortId3v2Frames(frames, knownFrames, lyricsAndMainComment, otherFrames);
  // Gives each table id an entry, with an empty body where the tag has none; "TXXX" and "WXXX" get
  // a further empty one even if present.
  auto const& table = Id3FrameTable();
  for (auto it = table.constBegin(); it != table.constEnd(); ++it)
    if (it.key() == "TXXX" || it.key() == "WXXX" || !knownFrames.contains(it.key()))
      knownFrames.insert(it.key(), QByteArray());
  // The main comment is the first comment without description; one whose text is empty is never
  // written, so a later one with text is taken first and the tag reads the same once written again.
  auto main = knownFrames.constEnd();
  for (auto it = knownFrames.constFind("COMM"); it != knownFrames.constEnd() && it.key() == "COMM"; ++it)
  {
    QString description;
    QString const text = DecodeId3FrameText(it.key(), it.value(), &description);
    if (!description.isEmpty())
      continue;
    // Remembers the first candidate, even an empty one, in case no later comment has text.
    if (main == knownFrames.constEnd())
      main = it;
    if (!text.isEmpty())
    {
      main = it;
      break;
    }
  }
  if (main != knownFrames.constEnd())
  {
    // The body is copied before the removal makes main invalid. Removing by key and value takes
    // out all "COMM" entries with this same body.
    QByteArray const body = main.value();
    lyricsAndMainComment.insert("COMM", body);
    knownFrames.remove("COMM", body);
  }
  for (auto it = lyricsAndMainComment.find("APIC"); it != lyricsAndMainComment.end() && it.key() == "APIC";)
  {
    pictures.append(it.value());
    it = lyricsAndMainComment.erase(it);
  }
}
