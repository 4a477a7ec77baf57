/*
 * Answers the host's metadata operations for MP3 files from the ID3v1 record in the "id31" chunk.
 * Operations 1 to 5 work on a local copy of that record, and only operation 3 writes it back to
 * the block; any other number goes to the ID3 editor. The type behind the text pointer depends on
 * the operation: a TVorbisCommentField for 2 and 3, a QString for 4 and a TMetaDataVariables for
 * 5.
 */
#include "platform/ambrel/ModernStyleColors.h"
#include "source/audiofile/FioPlugins.h"
#include "source/audiofile/MetaDataBlock.h"
#include "source/codecs/mp3/Mp3Module.h"
#include "source/metadata/id3/FixedTextFields.h"
#include "source/metadata/id3/Id3MetaDataKeys.h"
#include "source/metadata/id3/Id3Tag.h"

#include <QStringList>

#include <cstring>

namespace
{
// The 30-byte text fields a get or set call reaches by name; -1 for any other name.
int TextFieldOffset(char const* name)
{
  // Null is accepted because operation 3 passes the key on without checking it.
  if (!name)
    return -1;
  if (std::strcmp(name, "title") == 0)
    return TId3v1Tag::kTitle;
  if (std::strcmp(name, "performer") == 0 || std::strcmp(name, "artist") == 0)
    return TId3v1Tag::kArtist;
  if (std::strcmp(name, "message") == 0)
    return TId3v1Tag::kComment;
  return -1;
}

QString LabelColour()
{
  return GetModernStyleData().Color(EStyleAccent).name();
}
} // namespace

int32_t Mp3MetaData(uint64_t windowId, TFIO_FileProperties* properties, int32_t operation, int32_t,
                    void* text)
{
  if (!properties)
    return -1;
  QByteArray& block = properties->metaData;
  if (operation < 1 || operation > 5)
    return EditId3OnlyMetaData(windowId, properties, EFileTypeMpeg3);

  TId3v1Tag record;
  QByteArray const stored = GetId3v1Chunk(block);
  record.Read(stored);
  if (operation == 1)
  {
    // An ID3v2 tag alone makes the block count as not empty, even though the operations below read
    // only ID3v1.
    if (!GetId3Chunk(block).isEmpty())
      return 0;
    return stored.isEmpty() || record.IsEmpty() ? 1 : 0;
  }
  QByteArray const recordBytes(record.bytes, TId3v1Tag::kSize);
  switch (operation)
  {
  case 2:
  {
    auto* const field = static_cast<TVorbisCommentField*>(text);
    if (!field || !field->key)
      return -1;
    int const offset = TextFieldOffset(field->key);
    if (offset >= 0)
    {
      field->text = QString::fromUtf8(Id3v1FieldToBytes(record.bytes + offset, 30));
      return 0;
    }
    if (std::strcmp(field->key, "genre") != 0)
      return -1;
    // The unsigned cast keeps genre bytes from 128 up from becoming negative indexes. A number
    // past the list leaves the caller's text as it was and still returns 0.
    int const genre = uint8_t(record.bytes[TId3v1Tag::kGenre]);
    QStringList const& names = Id3v1GenreNames();
    if (genre < names.size())
      field->text = names[genre];
    return 0;
  }
  case 3:
  {
    auto* const field = static_cast<TVorbisCommentField*>(text);
    // The genre can be read through operation 2 but not set here: TextFieldOffset does not know
    // it, so the call returns -1.
    int const offset = field ? TextFieldOffset(field->key) : -1;
    if (offset < 0)
      return -1;
    CopyToFixedField(field->text, record.bytes + offset, 30);
    // Only the ID3v1 record changes: the ID3v2 tag, the processing options and every other chunk
    // of the block stay.
    SetMetaDataChunk(QByteArray(record.bytes, TId3v1Tag::kSize), block, "id31");
    return 0;
  }
  case 4:
  {
    // Tested before the text pointer, so an empty record returns 1 even without a target.
    if (record.IsEmpty())
      return 1;
    if (!text)
      return -1;
    QString description;
    MapId3v1Fields(recordBytes, description, nullptr, LabelColour());
    *static_cast<QString*>(text) = description;
    return 0;
  }
  default:
  {
    if (!text)
      return -1;
    QString summary;
    // The result goes out through the variables; the summary text only satisfies the call and is
    // dropped.
    MapId3v1Fields(recordBytes, summary, static_cast<TMetaDataVariables*>(text), LabelColour());
    return 0;
  }
  }
}
