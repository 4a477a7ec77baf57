/*
 * Saves and restores plain values, Qt values, string lists and file names through tagged streams,
 * in writer and reader pairs that share their tags. Compound values open a scoped group and put
 * their parts under short tags inside it, while single values go straight under the caller's tag
 * and index. An untagged stream is read purely in sequence, so a reader must fetch the parts in
 * the order its writer stored them. Lists and maps store a count ahead of their items. The bool
 * results differ in meaning: some tell whether an entry was found, others are true regardless.
 */
#include "core/files/TaggedValuePersistence.h"

#include "core/files/TFile.h"
#include "core/files/TFileName.h"
#include "core/files/TFileNameList.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/TObject.h"
#include "core/text/StringUtilities.h"

#include <QDataStream>
#include <QIODevice>

namespace
{
// The data-stream form of the stored dates; fixed, so that every Qt reads and writes the same bytes.
constexpr QDataStream::Version kDateStreamVersion = QDataStream::Qt_5_6;

// Item i of a counted group is there. A stored count is not trusted: reading stops at the first
// missing item, so a damaged count costs nothing. Untagged streams hold every item in order.
// An untagged stream holds its items one after the other: once its bytes are used up, a stored
// count (damaged, or written for more items) must not drive the loop any further.
bool HasItem(TTaggedInputStream& stream, char const* tag, int i)
{
  if (!stream.m_tagged)
    return stream.m_input.Remaining() > 0;
  return stream.ExistKey(tag, i, 2);
}

// Texts "tag", "tag1", ... up to the count, appended to the list.
template<class L> void ReadTexts(TTaggedInputStream& stream, int count, char const* tag, L& out)
{
  // The count is only an upper limit. With a count of 5 and items 0, 1 and 2 stored under tags,
  // the check fails at i = 3 and three texts are appended. A zero or negative count reads nothing.
  for (int i = 0; i < count && HasItem(stream, tag, i); ++i)
    out.append(stream.GetValue(QString(), tag, i));
}
} // namespace

// --- TSerializedData ------------------------------------------------------------------------

void TSerializedData::WriteState(TTaggedOutputStream& stream, long, char const* tag, int index) const
{
  // The group lasts as long as this object, so it must stay in scope until the last field is
  // written.
  TTaggedOutputStream::TScopedGroup group(stream, tag, index);
  stream.SetValue(m_version, "Ver", 0);
  stream.SetValue(m_ownVersion, "myv", 0);
  stream.SetValue(m_id, "id", 0);
  stream.SetBinary(m_bytes.constData(), m_bytes.size(), "byt", 0);
}

// Returns true only when the group exists and holds at least one byte of data. A missing group
// leaves the object untouched; a group without bytes returns false after the version and id fields
// have already been read.
bool TSerializedData::RestoreState(TTaggedInputStream& stream, long, char const* tag, int index)
{
  TTaggedInputStream::TScopedGroup group(stream, tag, index);
  if (!group.Exists())
    return false;
  m_version = stream.GetValue(m_version, "Ver", 0);
  m_ownVersion = stream.GetValue(m_ownVersion, "myv", 0);
  m_id = stream.GetValue(m_id, "id", 0);
  // The default is an empty array, not the current bytes, so old content cannot survive a missing
  // entry and be reported as restored.
  m_bytes = stream.GetBinary(QByteArray(), "byt", 0);
  return !m_bytes.isEmpty();
}

// All four stored fields take part, so equal bytes under a different id or version still compare
// unequal.
bool TSerializedData::operator==(TSerializedData const& other) const
{
  return m_version == other.m_version && m_ownVersion == other.m_ownVersion && m_bytes == other.m_bytes &&
         m_id == other.m_id;
}

// --- Generic hooks --------------------------------------------------------------------------

template<>
void WriteState<bool>(bool const& value, TTaggedOutputStream& stream, long, char const* tag, int index)
{
  stream.SetValue(value, tag, index);
}

// The current value goes in as the default and the result is true regardless, so a caller cannot
// learn from it whether the tag was stored. The int, double and QString readers work the same way.
template<> bool RestoreState<bool>(bool& value, TTaggedInputStream& stream, long, char const* tag, int index)
{
  value = stream.GetValue(value, tag, index);
  return true;
}

template<>
void WriteState<int>(int const& value, TTaggedOutputStream& stream, long, char const* tag, int index)
{
  stream.SetValue(value, tag, index);
}

template<> bool RestoreState<int>(int& value, TTaggedInputStream& stream, long, char const* tag, int index)
{
  value = stream.GetValue(value, tag, index);
  return true;
}

template<>
void WriteState<double>(double const& value, TTaggedOutputStream& stream, long, char const* tag, int index)
{
  stream.SetValue(value, tag, index);
}

template<>
bool RestoreState<double>(double& value, TTaggedInputStream& stream, long, char const* tag, int index)
{
  value = stream.GetValue(value, tag, index);
  return true;
}

// Objects receive the context, which the plain value hooks ignore.
template<>
void WriteState<TObject>(TObject const& value, TTaggedOutputStream& stream, long context, char const* tag,
                         int index)
{
  value.WriteState(stream, context, tag, index);
}

// The result comes from the object itself, so unlike the plain value hooks this one can return
// false.
template<>
bool RestoreState<TObject>(TObject& value, TTaggedInputStream& stream, long context, char const* tag,
                           int index)
{
  return value.RestoreState(stream, context, tag, index);
}

template<>
void WriteState<TSerializedData>(TSerializedData const& value, TTaggedOutputStream& stream, long context,
                                 char const* tag, int index)
{
  value.WriteState(stream, context, tag, index);
}

template<>
bool RestoreState<TSerializedData>(TSerializedData& value, TTaggedInputStream& stream, long context,
                                   char const* tag, int index)
{
  return value.RestoreState(stream, context, tag, index);
}

// --- Texts, bytes, variants, dates ----------------------------------------------------------

void WriteState_QString(QString const& value, TTaggedOutputStream& stream, long, char const* tag, int index)
{
  stream.SetValue(value, tag, index);
}

bool RestoreState_QString(QString& value, TTaggedInputStream& stream, long, char const* tag, int index)
{
  value = stream.GetValue(value, tag, index);
  return true;
}

void WriteState_QByteArray(QByteArray const& value, TTaggedOutputStream& stream, long, char const* tag,
                           int index)
{
  // Pointer and size are passed together, so zero bytes inside the array do not end it.
  stream.SetBinary(value.constData(), value.size(), tag, index);
}

// An empty result counts as not restored: an array written empty returns false just as a missing
// entry does, and value is empty in both cases.
bool RestoreState_QByteArray(QByteArray& value, TTaggedInputStream& stream, long, char const* tag, int index)
{
  value = stream.GetBinary(QByteArray(), tag, index);
  return !value.isEmpty();
}

// Stores the same form as WriteState_QByteArray, so either reader can read what either writer
// stored.
void WriteStateBA(QByteArray const& value, TTaggedOutputStream& stream, long context, char const* tag,
                  int index)
{
  WriteState_QByteArray(value, stream, context, tag, index);
}

bool RestoreStateBA(QByteArray& value, TTaggedInputStream& stream, long context, char const* tag, int index)
{
  return RestoreState_QByteArray(value, stream, context, tag, index);
}

void WriteState_QVariant(QVariant const& value, TTaggedOutputStream& stream, long, char const* tag, int index)
{
  // One text form for both: the Base64 of the variant's data stream, from the text utilities.
  TString<char> const text = AStringFromVariant(value);
  // XML output keeps the Base64 text, inside a group of its own; the other modes store the raw
  // bytes it stands for.
  if (stream.m_mode == EXmlMode)
  {
    TTaggedOutputStream::TScopedGroup group(stream, tag, index);
    stream.SetValue(text.c_str(), "s", 0);
    return;
  }
  // Decoding drops the Base64 overhead: 16 characters without padding become 12 stored bytes.
  QByteArray const bytes = QByteArray::fromBase64(QByteArray(text.c_str(), text.GetLength()));
  stream.SetBinary(bytes.constData(), bytes.size(), tag, index);
}

// The old value is discarded first, so every failure leaves an invalid variant. A missing group in
// an XML-sourced stream still returns true, while a missing or empty binary entry returns false.
bool RestoreState_QVariant(QVariant& value, TTaggedInputStream& stream, long, char const* tag, int index)
{
  value = QVariant();
  // The branch must match the one in WriteState_QVariant: XML-sourced data has the text under "s"
  // in a group, other data has bytes directly under the tag.
  if (stream.m_xmlSourced)
  {
    TTaggedInputStream::TScopedGroup group(stream, tag, index);
    if (!group.Exists())
      return true;
    value = QVariantFromString(stream.GetValueA("", "s", 0).c_str());
    return true;
  }
  if (stream.GetBinarySize(tag, index) <= 0)
    return false;
  // The stored bytes go through the same checked reader as the text form: the type read from
  // them must be one of the plain value types before anything is built.
  QByteArray const bytes = stream.GetBinary(QByteArray(), tag, index);
  value = QVariantFromString(bytes.toBase64().constData());
  return true;
}

void WriteState(QDateTime const& value, TTaggedOutputStream& stream, long, char const* tag, int index)
{
  QByteArray bytes;
  {
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The layout of a QDateTime depends on the stream version, so it must be set before the date
    // is written, and to the same constant the reader uses.
    out.setVersion(kDateStreamVersion);
    out << value;
  }
  stream.SetBinary(bytes.constData(), bytes.size(), tag, index);
}

bool RestoreState(QDateTime& value, TTaggedInputStream& stream, long context, char const* tag, int index)
{
  QByteArray bytes;
  if (!RestoreState_QByteArray(bytes, stream, context, tag, index))
    return false;
  QDataStream in(bytes);
  in.setVersion(kDateStreamVersion);
  // The date is read into a local first, so truncated or damaged bytes return false and leave the
  // caller's value as it was.
  QDateTime date;
  in >> date;
  if (in.status() != QDataStream::Ok)
    return false;
  value = date;
  return true;
}

// --- String lists and maps ------------------------------------------------------------------

void WriteState(QStringList const& value, TTaggedOutputStream& stream, long, char const* tag, int index)
{
  TTaggedOutputStream::TScopedGroup group(stream, tag, index);
  // The count goes first because the reader needs it before it can loop over the items.
  stream.SetValue(value.size(), "num", 0);
  for (int i = 0; i < value.size(); ++i)
    stream.SetValue(value[i], "s", i);
}

bool RestoreState(QStringList& value, TTaggedInputStream& stream, long, char const* tag, int index)
{
  TTaggedInputStream::TScopedGroup group(stream, tag, index);
  if (!group.Exists())
    return false;
  // Clearing waits until the group is known to exist: a missing group keeps the caller's list,
  // while a stored empty list empties it and returns true.
  value.clear();
  ReadTexts(stream, stream.GetValue(0, "num", 0), "s", value);
  return true;
}

// Reads the form with "Siz" and "E" tags. Items are added after those the vector already holds, so
// a caller wanting exactly the stored list starts with an empty vector, as RestoreStateTV does.
template<> bool TVector<QString>::RestoreState(TTaggedInputStream& stream, long, char const* tag, int index)
{
  TTaggedInputStream::TScopedGroup group(stream, tag, index);
  if (!group.Exists())
    return false;
  int const count = stream.GetValue(0, "Siz", 0);
  for (int i = 0; i < count && HasItem(stream, "E", i); ++i)
    Append(stream.GetValue(QString(), "E", i));
  return true;
}

// The old vector form is tried first and wins if both are stored. If neither group exists, the
// result is false and value is unchanged.
bool RestoreStateTV(QStringList& value, TTaggedInputStream& stream, char const* tag, char const* oldTag,
                    int index)
{
  TVector<QString> old;
  if (old.RestoreState(stream, 0, oldTag, index))
  {
    value = QStringListFromTVector(old);
    return true;
  }
  return RestoreState(value, stream, 0, tag, index);
}

// One tag serves writing and reading the items of the counted form.
static char const* const kCountedItemTag = "s";

void WriteQStringList(QStringList const& list, TTaggedOutputStream& stream, char const* tag, int index)
{
  // Nothing is stored for an empty list; RestoreQStringList turns the missing group back into an
  // empty list.
  if (list.isEmpty())
    return;
  TTaggedOutputStream::TScopedGroup group(stream, tag, index);
  stream.SetValue(list.size(), "cnt", 0);
  for (int i = 0; i < list.size(); ++i)
    stream.SetValue(list[i], kCountedItemTag, i);
}

// A missing group and an empty list look the same to the caller, since there is no separate
// success result.
QStringList RestoreQStringList(TTaggedInputStream& stream, char const* tag, int index)
{
  QStringList list;
  TTaggedInputStream::TScopedGroup group(stream, tag, index);
  if (group.Exists())
    ReadTexts(stream, stream.GetValue(0, "cnt", 0), kCountedItemTag, list);
  return list;
}

void WriteMapStringStringList(QMap<QString, QString> const& map, TTaggedOutputStream& stream, char const* tag,
                              int index)
{
  if (map.isEmpty())
    return;
  TTaggedOutputStream::TScopedGroup group(stream, tag, index);
  stream.SetValue(map.size(), "cnt", 0);
  int i = 0;
  // Key and value share one index, in QMap's sorted key order. The map {a: 1, b: 2} becomes cnt =
  // 2, then k0 = a, s0 = 1, k1 = b, s1 = 2.
  for (auto it = map.constBegin(); it != map.constEnd(); ++it, ++i)
  {
    stream.SetValue(it.key(), "k", i);
    stream.SetValue(it.value(), "s", i);
  }
}

QMap<QString, QString> RestoreMapStringStringList(TTaggedInputStream& stream, char const* tag, int index)
{
  QMap<QString, QString> map;
  TTaggedInputStream::TScopedGroup group(stream, tag, index);
  if (!group.Exists())
    return map;
  int const count = stream.GetValue(0, "cnt", 0);
  for (int i = 0; i < count && HasItem(stream, "k", i); ++i)
  {
    // The key is read in its own statement because C++ does not fix the order in which call
    // arguments are evaluated, and an untagged stream has the key before its value. If a key
    // occurs twice, the later value replaces the earlier one.
    QString const key = stream.GetValue(QString(), "k", i);
    map.insert(key, stream.GetValue(QString(), "s", i));
  }
  return map;
}

// --- Geometry -------------------------------------------------------------------------------

void WriteState(QRect const& value, TTaggedOutputStream& stream, long, char const* tag, int index)
{
  TTaggedOutputStream::TScopedGroup group(stream, tag, index);
  stream.SetValue(value.left(), "L", 0);
  stream.SetValue(value.top(), "T", 0);
  // QRect's right and bottom are inclusive: a rectangle at (10, 20) sized 100 by 50 is stored as L
  // = 10, T = 20, R = 109, B = 69.
  stream.SetValue(value.right(), "R", 0);
  stream.SetValue(value.bottom(), "B", 0);
}

bool RestoreState(QRect& value, TTaggedInputStream& stream, long, char const* tag, int index)
{
  value = QRect();
  TTaggedInputStream::TScopedGroup group(stream, tag, index);
  if (!group.Exists())
    return false;
  int const left = stream.GetValue(value.left(), "L", 0);
  int const top = stream.GetValue(value.top(), "T", 0);
  int const right = stream.GetValue(value.right(), "R", 0);
  int const bottom = stream.GetValue(value.bottom(), "B", 0);
  // The two-point constructor takes inclusive corners, matching what was stored: 10 to 109 gives a
  // width of 100 again. Passing these numbers as width and height would change the rectangle.
  value = QRect(QPoint(left, top), QPoint(right, bottom));
  return true;
}

void WriteState_QSize(QSize const& value, TTaggedOutputStream& stream, long, char const* tag, int index)
{
  TTaggedOutputStream::TScopedGroup group(stream, tag, index);
  stream.SetValue(value.width(), "w", 0);
  stream.SetValue(value.height(), "h", 0);
}

bool RestoreState_QSize(QSize& value, TTaggedInputStream& stream, long, char const* tag, int index)
{
  // The invalid size is both the result for a missing group and the source of the defaults, so a
  // missing width or height reads as -1.
  value = QSize(-1, -1);
  TTaggedInputStream::TScopedGroup group(stream, tag, index);
  if (!group.Exists())
    return false;
  int const width = stream.GetValue(value.width(), "w", 0);
  value = QSize(width, stream.GetValue(value.height(), "h", 0));
  return true;
}

void WriteState_QPoint(QPoint const& value, TTaggedOutputStream& stream, long, char const* tag, int index)
{
  TTaggedOutputStream::TScopedGroup group(stream, tag, index);
  stream.SetValue(value.x(), "x", 0);
  stream.SetValue(value.y(), "y", 0);
}

bool RestoreState_QPoint(QPoint& value, TTaggedInputStream& stream, long, char const* tag, int index)
{
  value = QPoint(0, 0);
  TTaggedInputStream::TScopedGroup group(stream, tag, index);
  if (!group.Exists())
    return false;
  // Reading x into a local keeps it ahead of y, as written; two reads inside one constructor call
  // would have no guaranteed order.
  int const x = stream.GetValue(value.x(), "x", 0);
  value = QPoint(x, stream.GetValue(value.y(), "y", 0));
  return true;
}

// --- File names that can move ---------------------------------------------------------------

namespace
{
// The file under base when base is given and that file exists, else the absolute name.
TFileName Located(TFileName const& absolute, TFileName const* relative, TFileName const& base)
{
  // Without a base or a relative name there is nothing to look up, and the absolute name is
  // returned without checking that its file exists.
  if (base.IsEmpty() || !relative || relative->IsEmpty())
    return absolute;
  TFileName candidate(base, static_cast<TString<char16_t> const&>(*relative));
  candidate.Actualize();
  return TFile::Exist(candidate, TFile::ETypeFile) ? candidate : absolute;
}
} // namespace

void WriteRelativeFileName(TTaggedOutputStream& stream, TFileName const& name, TFileName const& base,
                           char const* tag, int index)
{
  TTaggedOutputStream::TScopedGroup group(stream, tag, index);
  name.WriteState(stream, 0, "fn", 0);
  // The relative form is stored beside the absolute one so that a file moved along with its base
  // can still be found by Located.
  TFileName::GetRelativeFileName(base, name, 0, nullptr).WriteState(stream, 0, "rfn", 0);
}

void WriteRelativeFileNames(TTaggedOutputStream& stream, TFileNameList const& list, TFileName const& base,
                            char const* tag, int index)
{
  TFileNameList relative;
  // One relative name is added per entry, in list order, because the two lists are matched only by
  // position when read back.
  for (TFileName const* name : list)
    relative.Append(new TFileName(TFileName::GetRelativeFileName(base, *name, 0, nullptr)));
  TTaggedOutputStream::TScopedGroup group(stream, tag, index);
  list.WriteState(stream, 0, "fn", 0);
  relative.WriteState(stream, 0, "rfn", 0);
}

TFileName RestoreRelativeFileName(TTaggedInputStream& stream, TFileName const& base, char const* tag,
                                  int index)
{
  TTaggedInputStream::TScopedGroup group(stream, tag, index);
  if (!group.Exists())
    return TFileName();
  TFileName absolute;
  TFileName relative;
  absolute.RestoreState(stream, 0, "fn", 0);
  // Only the relative name's result is kept: without it, Located falls back to the absolute name,
  // which stays default-constructed if it was not stored either.
  bool const hasRelative = relative.RestoreState(stream, 0, "rfn", 0);
  return Located(absolute, hasRelative ? &relative : nullptr, base);
}

void RestoreRelativeFileNames(TTaggedInputStream& stream, TFileNameList& list, TFileName const& base,
                              char const* tag, int index)
{
  // The list is cleared before the group is checked, so a missing group leaves it empty rather
  // than with its old names.
  list.Clear();
  TTaggedInputStream::TScopedGroup group(stream, tag, index);
  if (!group.Exists())
    return;
  TFileNameList absolute;
  TFileNameList relative;
  absolute.RestoreState(stream, 0, "fn", 0);
  relative.RestoreState(stream, 0, "rfn", 0);
  // Both lists are walked in step. With three absolute and two relative names, rel is null at the
  // third, which then keeps its absolute name; surplus relative names are ignored.
  TFileName const* rel = relative.GetHead();
  for (TFileName const* name : absolute)
  {
    list.Append(new TFileName(Located(*name, rel, base)));
    if (rel)
      rel = TFileNameList::GetNext(rel);
  }
}
