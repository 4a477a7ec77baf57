/*
 * Carries title-like texts and one picture from a source's meta-data to an output of another form.
 * Reading and writing both walk one field table, which ties a module key to its ID3v2 frames, INFO
 * entry and ID3v1 place. A kind that works with chunks is read from the block directly; any other
 * goes through its codec module's EditMetaData. In between, the picture is held as an "APIC" body
 * and is converted to or from a FLAC picture record only at the module's edge. Writers leave a
 * block alone when it already has tags of the form they would write.
 */
#include "source/audiofile/CarriedTags.h"

#include "source/audiofile/AudioFileTypes.h"
#include "source/audiofile/FioPlugins.h"
#include "source/audiofile/MetaDataBlock.h"
#include "source/audiofile/MetaDataChunkFields.h"
#include "source/metadata/id3/Id3Tag.h"
#include "source/metadata/id3/Id3TagWriting.h"

#include <QBuffer>
#include <QImageReader>
#include <QMap>

#include <cstring>

namespace
{
// One text field and its name in each tag form. A new row is picked up by the readers and writers
// alike, and the row order is the order of the texts read.
struct TField
{
  // Points at a string literal. TCarriedTags stores this pointer, not a copy, so it has to outlive
  // all tags.
  char const* key;
  char const* frames[2]; // read in this order; the first is written
  char const* info;      // read and written
  int v1Offset;          // -1: not in an ID3v1 record
  int v1Width;
};

TField const kFields[] = {
    {"title", {"TIT2", nullptr}, "INAM", TId3v1Tag::kTitle, 30},
    {"artist", {"TPE1", nullptr}, "IART", TId3v1Tag::kArtist, 30},
    {"album", {"TALB", nullptr}, "IPRD", TId3v1Tag::kAlbum, 30},
    {"message", {"COMM", nullptr}, "ICMT", -1, 0},
    {"genre", {"TCON", nullptr}, "IGNR", -1, 0},
    {"date", {"TYER", "TDRC"}, "ICRD", TId3v1Tag::kYear, 4},
    {"track", {"TRCK", nullptr}, "ITRK", -1, 0},
    {"composer", {"TCOM", nullptr}, "IMUS", -1, 0},
    {"ISRC", {"TSRC", nullptr}, "ISRC", -1, 0},
};

// A FLAC metadata block's length field has 24 bits.
constexpr int kFlacBlockLimit = 0xFFFFFF;

// Fixed-width ID3v1 fields are padded, and a text may hold several values split by zeros; only the
// first is kept, so "Rock", zero, "Pop" gives "Rock".
QString Clean(QString text)
{
  int const zero = text.indexOf(QChar(0));
  if (zero >= 0)
    text.truncate(zero);
  return text.trimmed();
}

// Most significant byte first, as the FLAC picture record wants its numbers: 300 is written as 00
// 00 01 2C.
void AppendBigEndian32(QByteArray& bytes, uint32_t value)
{
  char const b[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
  bytes.append(b, 4);
}

// The picture as a FLAC PICTURE block's data; empty when it would not fit one.
QByteArray FlacPicture(QByteArray const& apic)
{
  int type = 0;
  QString description;
  QByteArray mime;
  QByteArray const image = SplitId3Picture(apic, &type, &description, &mime);
  if (image.isEmpty())
    return QByteArray();
  QByteArray const text = description.toUtf8();
  // The 32 counts the record's eight four-byte numbers: type, three lengths, width, height, depth
  // and colours. The sum is taken in 64 bits so that large sizes cannot wrap before the
  // comparison.
  if (int64_t(image.size()) + text.size() + mime.size() + 32 > kFlacBlockLimit)
    return QByteArray();
  QBuffer buffer;
  buffer.setData(image);
  QImageReader reader(&buffer);
  // The reader takes the size from the image's header without decoding the pixels. An unknown
  // format gives -1 by -1, which is written below as 0 by 0.
  QSize const size = reader.size();
  QByteArray data;
  AppendBigEndian32(data, uint32_t(type));
  AppendBigEndian32(data, uint32_t(mime.size()));
  data.append(mime);
  AppendBigEndian32(data, uint32_t(text.size()));
  data.append(text);
  AppendBigEndian32(data, uint32_t(std::max(0, size.width())));
  AppendBigEndian32(data, uint32_t(std::max(0, size.height())));
  AppendBigEndian32(data, 0); // depth and colours unknown
  AppendBigEndian32(data, 0);
  AppendBigEndian32(data, uint32_t(image.size()));
  data.append(image);
  return data;
}

uint32_t BigEndian32(QByteArray const& bytes, int at)
{
  // The step through uint8_t stops sign extension: a char of 0x80 would otherwise become
  // 0xFFFFFF80 and spoil the higher bytes. The caller makes sure that four bytes follow the
  // position.
  auto const byte = [&](int i) { return uint32_t(uint8_t(bytes[at + i])); };
  return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

// A FLAC PICTURE block's data as an "APIC" body; empty when the data holds no picture.
QByteArray Id3Picture(QByteArray const& data)
{
  // The cursor shared by the two lambdas. Each moves it only after checking that enough bytes
  // remain, so it never passes the end of the data.
  int at = 0;
  auto const field = [&](uint32_t& value)
  {
    if (data.size() - at < 4)
      return false;
    value = BigEndian32(data, at);
    at += 4;
    return true;
  };
  auto const bytes = [&](uint32_t length, QByteArray& out)
  {
    // Compared unsigned and before the cast to int, so a claimed length such as 0xFFFFFFFF is
    // refused instead of turning negative.
    if (uint32_t(data.size() - at) < length)
      return false;
    out = data.mid(at, int(length));
    at += int(length);
    return true;
  };
  uint32_t type = 0, length = 0, ignored = 0;
  QByteArray mime, description, image;
  // The order of these calls is the order of the record, and length is reused for each part. ID3
  // and FLAC share the picture types 0 to 20, so the type passes through unchanged.
  if (!field(type) || type > 20 || !field(length) || !bytes(length, mime) || !field(length) ||
      !bytes(length, description))
    return QByteArray();
  // Steps over width, height, depth and colours, which an "APIC" body has no place for.
  for (int i = 0; i < 4; ++i)
    if (!field(ignored))
      return QByteArray();
  if (!field(length) || !bytes(length, image) || image.isEmpty() || !mime.contains('/'))
    return QByteArray();
  return BuildId3PictureBody(mime, int(type), QString::fromUtf8(description), image);
}

QByteArray InfoList(TCarriedTags const& tags)
{
  // The map keeps one text for each INFO id; a key given twice leaves its last text.
  QMap<QByteArray, QByteArray> entries;
  for (auto const& text : tags.texts)
    for (TField const& field : kFields)
      if (std::strcmp(field.key, text.first) == 0)
        entries.insert(field.info, text.second.toUtf8());
  QByteArray const list = BuildInfoList(entries);
  return list.isEmpty() ? list : MakeMetaDataChunk(list, "LIST", "INFO");
}

// Builds an ID3v2 tag from the texts and the picture. The picture is passed beside the frame map
// because its body is already in "APIC" form and needs no text encoding.
QByteArray Id3Tag(TCarriedTags const& tags)
{
  TId3FrameMap frames;
  for (auto const& text : tags.texts)
    for (TField const& field : kFields)
      if (std::strcmp(field.key, text.first) == 0)
      {
        QString value = text.second;
        if (std::strcmp(field.key, "date") == 0)
        {
          // ID3v2.3 keeps a four-digit year only.
          value = value.left(4);
          bool digits = value.size() == 4;
          for (QChar c : value)
            digits = digits && c.isDigit();
          // Drops the date alone: "2021-05-03" was cut to "2021" and passes, while "May 2021" was
          // cut to "May " and is left out.
          if (!digits)
            continue;
        }
        frames.insert(field.frames[0], BuildId3FrameBody(field.frames[0], QString(), value));
      }
  QList<QByteArray> pictures;
  if (!tags.picture.isEmpty())
    pictures.append(tags.picture);
  return WriteId3v2Frames(frames, pictures);
}

// Writes the tags with one set call (mode 3) for each text. The module changes
// properties.metaData, so each call builds on the result of the one before and the caller's block
// stays as it was. Without a module or its tag operation the block comes back unchanged.
QByteArray ThroughModule(int32_t kind, TCarriedTags const& tags, QByteArray const& block)
{
  TFioPlugin const* const module = FindFioPlugin(kind);
  if (!module || !module->EditMetaData)
    return block;
  TFIO_FileProperties properties;
  properties.metaData = block;
  for (auto const& text : tags.texts)
  {
    TVorbisCommentField field;
    field.key = text.first;
    field.text = text.second;
    module->EditMetaData(0, &properties, 3, 0, &field);
  }
  // Ogg Vorbis keeps the same picture record as a comment.
  if ((kind == 33 || kind == EFileTypeOggVorbis) && !tags.picture.isEmpty())
  {
    QByteArray const picture = FlacPicture(tags.picture);
    if (!picture.isEmpty())
    {
      TVorbisCommentField field;
      field.key = "picture";
      // The comment's value is text, so the binary record travels as base64; ReadCarriedTags
      // undoes this.
      field.text = QString::fromLatin1(picture.toBase64());
      module->EditMetaData(0, &properties, 3, 0, &field);
    }
  }
  return properties.metaData;
}
} // namespace

TCarriedTags ReadCarriedTags(int32_t kind, QByteArray const& block)
{
  TCarriedTags tags;
  if (!IsMetaDataCapableKind(kind))
  {
    TFioPlugin const* const module = FindFioPlugin(kind);
    if (!module || !module->EditMetaData || block.isEmpty())
      return tags;
    TFIO_FileProperties properties;
    properties.metaData = block;
    for (TField const& field : kFields)
    {
      TVorbisCommentField get;
      get.key = field.key;
      // Mode 2 reads one field. Any result but 0 means no value for this key, and the next one is
      // tried.
      if (module->EditMetaData(0, &properties, 2, 0, &get) != 0)
        continue;
      QString const text = Clean(get.text);
      if (!text.isEmpty())
        tags.texts.append({field.key, text});
    }
    // FLAC and Ogg Vorbis keep a picture as a PICTURE block's data in base64.
    TVorbisCommentField picture;
    picture.key = "picture";
    if (module->EditMetaData(0, &properties, 2, 0, &picture) == 0 && !picture.text.isEmpty())
      tags.picture = Id3Picture(QByteArray::fromBase64(picture.text.toLatin1()));
    return tags;
  }
  if (!IsValidMetaDataBlock(block))
    return tags;
  QByteArray const id3 = GetId3Chunk(block);
  TId3FrameMap const frames = ParseId3v2Frames(id3);
  QMap<QByteArray, QByteArray> info;
  ParseInfoList(FindMetaDataChunk(block, "LIST", "INFO"), info);
  QByteArray const v1 = GetId3v1Chunk(block);
  // Both the length and the "TAG" mark are checked here, because the fixed offsets used below are
  // read without further tests.
  bool const hasV1 = v1.size() >= TId3v1Tag::kSize && v1.startsWith("TAG");
  for (TField const& field : kFields)
  {
    QString text;
    // Takes the frames in table order and stops at the first with text: for the date, "TDRC"
    // counts only when "TYER" gave nothing.
    for (char const* id : field.frames)
      if (id && text.isEmpty())
      {
        // The map gives each id's entries last-read first: the first frame of the file is the last.
        QList<QByteArray> const bodies = frames.values(id);
        if (!bodies.isEmpty())
          text = Clean(DecodeId3FrameText(id, bodies.last()));
      }
    if (text.isEmpty() && field.info)
      text = Clean(QString::fromUtf8(info.value(field.info)));
    if (text.isEmpty() && hasV1 && field.v1Offset >= 0)
      text = Clean(Id3v1FieldToText(v1.constData() + field.v1Offset, field.v1Width));
    if (!text.isEmpty())
      tags.texts.append({field.key, text});
  }
  QList<QByteArray> const pictures = frames.values("APIC");
  if (!pictures.isEmpty())
  {
    int type = 0;
    QString description;
    QByteArray mime;
    // Split and built again rather than copied, so that the body stored is in one form whichever
    // ID3v2 version the source used.
    QByteArray const image = SplitId3Picture(pictures.last(), &type, &description, &mime);
    // An ID3v2.2 picture names its format in three letters, not a MIME type.
    if (!image.isEmpty() && mime.contains('/'))
      tags.picture = BuildId3PictureBody(mime, type, description, image);
  }
  return tags;
}

QByteArray WriteCarriedTags(int32_t fileType, int32_t kind, TCarriedTags const& tags, QByteArray const& block)
{
  if (tags.IsEmpty())
    return block;
  QByteArray result = block;
  // The file type is tested before the kind, since a Wave file may hold encoded data of another
  // kind and still takes its tags as chunks.
  if (fileType == EFileTypeWave)
  {
    // An existing INFO list keeps the whole block as it is; then the picture is not added either.
    if (!FindMetaDataChunk(block, "LIST", "INFO").isEmpty())
      return block;
    result.append(InfoList(tags));
    // INFO holds no picture; a Wave's ID3 chunk does.
    if (!tags.picture.isEmpty() && SplitId3v2Tags(GetId3Chunk(block)).isEmpty())
    {
      TCarriedTags picture;
      // This tag gets the picture only, as the texts have just gone into the INFO list.
      picture.picture = tags.picture;
      QByteArray const tag = Id3Tag(picture);
      if (!tag.isEmpty())
        SetMetaDataChunk(tag, result, "id3 ");
    }
    return result;
  }
  if (kind == EFileTypeMpeg3)
  {
    if (!SplitId3v2Tags(GetId3Chunk(block)).isEmpty())
      return block;
    QByteArray const tag = Id3Tag(tags);
    if (!tag.isEmpty())
      SetMetaDataChunk(tag, result, "id3 ");
    return result;
  }
  // A block of such a kind is made of chunks, not of a module's own data, so it is not handed to a
  // module.
  if (IsMetaDataCapableKind(kind))
    return block;
  return ThroughModule(kind, tags, block);
}

bool OutputCarriesTags(int32_t fileType, int32_t kind)
{
  if (fileType == EFileTypeWave || IsMetaDataCapableKind(kind))
    return true;
  // Having the tag operation is enough here; whether a single field is accepted shows only when it
  // is set.
  TFioPlugin const* const module = FindFioPlugin(kind);
  return module && module->EditMetaData;
}
