#include "source/codecs/vorbiscomments/VorbisComments.h"

#include "core/files/CStringRoutines.h"
#include "source/codecs/CodecDialogs.h"

#include <QCoreApplication>
#include <QHash>

#include <cstring>
#include <vector>

TFileTagRow const g_VorbisCommentFields[24] = {
    {"TITLE", "s", QT_TRANSLATE_NOOP("File Tag", "Title")},
    {"VERSION", "s", QT_TRANSLATE_NOOP("File Tag", "Version")},
    {"ALBUM", "s", QT_TRANSLATE_NOOP("File Tag", "Album title")},
    {"TRACKNUMBER", "s", QT_TRANSLATE_NOOP("File Tag", "Track number")},
    {"ARTIST", "s", QT_TRANSLATE_NOOP("File Tag", "Primary artist for the album")},
    {"PERFORMER", "s", QT_TRANSLATE_NOOP("File Tag", "Performer")},
    {"COMPOSER", "s", QT_TRANSLATE_NOOP("File Tag", "Composer")},
    {"-", "", ""},
    {"DESCRIPTION", "s", QT_TRANSLATE_NOOP("File Tag", "Description")},
    {"GENRE", "s", QT_TRANSLATE_NOOP("File Tag", "Genre")},
    {"COMMENT", "s", QT_TRANSLATE_NOOP("File Tag", "Comment")},
    {"-", "", ""},
    {"ORGANIZATION", "s", QT_TRANSLATE_NOOP("File Tag", "Organization producing the track")},
    {"DATE", "s", QT_TRANSLATE_NOOP("File Tag", "Date")},
    {"LOCATION", "s", QT_TRANSLATE_NOOP("File Tag", "Location where the track was recorded")},
    {"-", "", ""},
    {"COPYRIGHT", "s", QT_TRANSLATE_NOOP("File Tag", "Copyright")},
    {"LICENSE", "s", QT_TRANSLATE_NOOP("File Tag", "License")},
    {"ISRC", "s", QT_TRANSLATE_NOOP("File Tag", "ISRC")},
    {"CONTACT", "s", QT_TRANSLATE_NOOP("File Tag", "Web site for promotion")},
    {"-", "", ""},
    {"TOOLNAME", "s", QT_TRANSLATE_NOOP("File Tag", "Application used to create the file")},
    {"TOOLVERSION", "s", QT_TRANSLATE_NOOP("File Tag", "Version of the application used to create the file")},
    {"", "", ""},
};

namespace
{
// The CD-Text keys the get and set operations accept, compared exactly, and their comments.
struct TCdTextKey
{
  char const* key;
  char16_t const* comment;
};

TCdTextKey const kCdTextKeys[] = {
    {"title", u"TITLE"},
    {"songWriter", u"ARTIST"},
    {"artist", u"ARTIST"},
    {"genre", u"GENRE"},
    {"composer", u"COMPOSER"},
    {"message", u"DESCRIPTION"},
    {"track", u"TRACKNUMBER"},
    {"album", u"ALBUM"},
    {"ISRC", u"ISRC"},
    {"date", u"DATE"},
    {"picture", u"METADATA_BLOCK_PICTURE"},
};

char16_t const* CommentOfKey(char const* key)
{
  if (!key)
    return nullptr;
  for (TCdTextKey const& entry : kCdTextKeys)
    if (std::strcmp(entry.key, key) == 0)
      return entry.comment;
  return nullptr;
}

char16_t const* Units(QString const& text)
{
  return reinterpret_cast<char16_t const*>(text.utf16());
}

QString ToQString(TString<char16_t> const& text)
{
  return QString::fromUtf16(text.c_str(), text.GetLength());
}

// The key a name is found under: the set compares names by their upper-case units.
QString FoldedName(QString name)
{
  Strupr(reinterpret_cast<char16_t*>(name.data()));
  return name;
}

// False when the set could not be externalised (memory ran out): the block then stays.
bool WriteTagSet(TTagStringSet<char16_t> const& set, QByteArray* block)
{
  QByteArray bytes = set.Externalize();
  if (bytes.isEmpty())
    return false;
  *block = bytes;
  return true;
}

int32_t EditVorbisComments(uint64_t windowId, TFIO_FileProperties* properties,
                           TTagStringSet<char16_t> const& all)
{
  auto const edit = CodecDialogs().editFileTags;
  if (!edit)
    return -1;

  // A picture's base64 data is no text to edit: the dialog gets the other comments and the pictures
  // stay as they were.
  QString const picture = QStringLiteral("METADATA_BLOCK_PICTURE");
  TTagStringSet<char16_t> set(false);
  TTagStringSet<char16_t> pictures(false);
  for (int i = 0; i < all.GetCount(); ++i)
    (FoldedName(ToQString(all.GetTag(i))) == picture ? pictures : set)
        .AppendTagString(all.GetTag(i).c_str(), all.GetString(i).c_str());

  // The table's rows, then one row for each name of the set the table does not know.
  std::vector<TFileTagRow> rows;
  QHash<QString, bool> known;
  for (int i = 0; i < FileTagRowCount(g_VorbisCommentFields); ++i)
  {
    rows.push_back(g_VorbisCommentFields[i]);
    known.insert(FoldedName(QString::fromUtf8(g_VorbisCommentFields[i].name.c_str())), true);
  }
  bool separated = false;
  for (int i = 0; i < set.GetCount(); ++i)
  {
    QString const name = ToQString(set.GetTag(i));
    QString const folded = FoldedName(name);
    // A name that reads back empty would end the table early.
    if (name.isEmpty() || known.contains(folded))
      continue;
    known.insert(folded, true);
    if (!separated)
    {
      rows.push_back({"-", "", ""});
      separated = true;
    }
    QByteArray const utf8 = name.toUtf8();
    rows.push_back({utf8.constData(), "s", utf8.constData()});
  }
  rows.push_back({"", "", ""});

  TTagStringSet<char16_t> result(false);
  if (!edit(quintptr(windowId), rows.data(), set, &result))
    return -1;
  for (int i = 0; i < pictures.GetCount(); ++i)
    result.AppendTagString(pictures.GetTag(i).c_str(), pictures.GetString(i).c_str());
  return WriteTagSet(result, &properties->metaData) ? 0 : -1;
}
} // namespace

void StoreVorbisComments(TFIO_FileProperties* properties, char const* const* comments)
{
  if (!comments)
    return;
  // Every comment is kept in file order, repeated names too (two GENRE comments are two genres).
  int count = 0;
  while (comments[count])
    ++count;
  TTagStringSet<char16_t> set(false);
  set.Reserve(count);
  for (int i = 0; i < count; ++i)
  {
    char const* const text = comments[i];
    char const* const equals = std::strchr(text, '=');
    QString name;
    QString value;
    if (equals)
    {
      name = QString::fromUtf8(text, int(equals - text));
      value = QString::fromUtf8(equals + 1);
    }
    else
    {
      name = QString::fromUtf8(text);
      value = name;
    }
    if (name.isEmpty() || value.isEmpty())
      continue;
    set.AppendTagString(Units(name), Units(value));
  }
  if (!properties || set.GetCount() == 0)
    return;
  WriteTagSet(set, &properties->metaData);
}

int32_t VorbisCommentMetaData(uint64_t windowId, TFIO_FileProperties* properties, int32_t operation,
                              int32_t key, void* text)
{
  (void)key;
  if (!properties)
    return -1;
  TTagStringSet<char16_t> set = TagStringSetOfBlock(properties->metaData);
  switch (operation)
  {
  case 1:
    return set.GetCount() == 0 ? 1 : 0;
  case 2:
  case 3:
  {
    auto* const field = static_cast<TVorbisCommentField*>(text);
    char16_t const* const comment = field ? CommentOfKey(field->key) : nullptr;
    if (!comment)
      return -1;
    if (operation == 2)
    {
      field->text = ToQString(set.GetStringFromTag(comment));
      // Many taggers write a file's comment as COMMENT rather than DESCRIPTION.
      if (field->text.isEmpty() && std::strcmp(field->key, "message") == 0)
        field->text = ToQString(set.GetStringFromTag(u"COMMENT"));
      return 0;
    }
    // One entry is left with the new text: the repeats of the name go with the old value.
    int const index = set.GetTagIndex(comment);
    if (index >= 0)
    {
      QString const folded = FoldedName(QString::fromUtf16(comment));
      for (int i = set.GetCount() - 1; i > index; --i)
        if (FoldedName(ToQString(set.GetTag(i))) == folded)
          set.Remove(i);
    }
    set.SetTagString(comment, Units(field->text));
    return WriteTagSet(set, &properties->metaData) ? 0 : -1;
  }
  case 4:
  {
    if (!text)
      return -1;
    QString summary;
    if (!DescribeFileTags(g_VorbisCommentFields, set, &summary))
      return 1;
    *static_cast<QString*>(text) = summary;
    return 0;
  }
  case 5:
    // No meta-data keys come from Vorbis comments; the modal editor is never the answer to a query.
    return -1;
  default:
    return EditVorbisComments(windowId, properties, set);
  }
}
