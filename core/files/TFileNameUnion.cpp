/*
 * Handles several files of one folder as one item, storing the folder once and the titles in
 * order. Full names are put together on demand by joining the folder with a title, and the list,
 * URL and existence functions do this for each title in turn. WriteState and RestoreState use the
 * same tags and the same base, so a change to one has to be matched in the other.
 */
#include "core/files/TFileNameUnion.h"

#include "core/files/TFile.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

#include <QHash>

namespace
{
// The base travels as a long that holds a pointer; 0 becomes null, which selects the plain folder
// text in WriteState and RestoreState.
TFileName const* BaseFolder(long base)
{
  return reinterpret_cast<TFileName const*>(base);
}
} // namespace

TFileNameUnion::TFileNameUnion(TFileName const& name) : folder(name.GetPath())
{
  titles.append(name.GetTitleQ(BWithExtension));
}

bool TFileNameUnion::operator==(TFileNameUnion const& other) const
{
  if (folder.Compare(other.folder, 0) != 0)
    return false;
  if (mode.compare(other.mode, Qt::CaseInsensitive) != 0)
    return false;
  if (titles.size() != other.titles.size())
    return false;
  // Titles are compared position by position, so the same files in another order make a different
  // union.
  for (int i = 0; i < titles.size(); ++i)
    if (titles[i].compare(other.titles[i], Qt::CaseInsensitive) != 0)
      return false;
  return true;
}

uint qHash(TFileNameUnion const& fileNameUnion)
{
  uint hash = fileNameUnion.folder.GetHashValue(false, 0);
  for (QString const& title : fileNameUnion.titles)
    hash ^= qHash(title, 0);
  return hash ^ qHash(fileNameUnion.mode, 0);
}

TFileName TFileNameUnion::FileName(int index) const
{
  if (index < 0 || index >= titles.size())
    return TFileName();
  return TFileName(folder, titles[index]);
}

void TFileNameUnion::GetFileNames(QList<TFileName>& names) const
{
  for (QString const& title : titles)
    names.append(TFileName(folder, title));
}

void TFileNameUnion::GetFileNames(TFileNameList& names) const
{
  for (QString const& title : titles)
    names.Append(new TFileName(folder, title));
}

QStringList TFileNameUnion::GetFileNames() const
{
  QStringList names;
  for (QString const& title : titles)
    names.append(TFileName(folder, title).qString());
  return names;
}

QList<TFileName> TFileNameUnion::BuildFileNameList() const
{
  QList<TFileName> names;
  GetFileNames(names);
  return names;
}

QList<QUrl> TFileNameUnion::Urls() const
{
  QList<QUrl> urls;
  for (QString const& title : titles)
    urls.append(QUrl::fromLocalFile(TFileName(folder, title).qString()));
  return urls;
}

bool TFileNameUnion::Exist() const
{
  // Without this test the loop would find nothing missing and report an empty union as existing.
  if (titles.isEmpty())
    return false;
  for (QString const& title : titles)
    if (!TFile::Exist(TFileName(folder, title), TFile::ETypeFile))
      return false;
  return true;
}

QList<TFileNameUnion> TFileNameUnion::FileNameUnionsFromFileNames(TFileNameList const& names)
{
  QList<TFileNameUnion> unions;
  for (TFileName const* name : names)
    unions.append(TFileNameUnion(*name));
  return unions;
}

void TFileNameUnion::WriteState(TTaggedOutputStream& stream, long base, char const* tag, int index) const
{
  TTaggedOutputStream::TScopedGroup group(stream, tag, index);
  // The indexes run from 0 without a gap, even for an empty title, because RestoreState stops at
  // the first index it does not find.
  for (int i = 0; i < titles.size(); ++i)
    stream.SetValue(titles[i], "tit", i);
  stream.SetValue(mode, "mod", 0);
  if (TFileName const* baseFolder = BaseFolder(base))
    stream.SetMoveablePath(folder, baseFolder, "ipa", 0);
  else
    stream.SetValue(folder.c_str(), "ipa", 0);
}

bool TFileNameUnion::RestoreState(TTaggedInputStream& stream, long base, char const* tag, int index)
{
  TTaggedInputStream::TScopedGroup group(stream, tag, index);
  // Tested before any member is touched, which is what leaves the union unchanged on failure.
  if (!group.Exists())
    return false;
  mode = stream.GetValue(QString(), "mod", 0);
  titles.clear();
  // The first missing index ends the list.
  for (int i = 0; stream.ExistKey("tit", i, 0); ++i)
    titles.append(stream.GetValue(QString(), "tit", i));
  // The titles must already be restored here, as the first one is passed along when the moveable
  // path is looked up.
  if (TFileName const* baseFolder = BaseFolder(base))
    folder = stream.GetMoveablePath(baseFolder, titles.isEmpty() ? QString() : titles.first(), "ipa", 0);
  else
    folder = TFileName(stream.GetValue(folder.c_str(), "ipa", 0));
  return true;
}

unsigned QFileName::GetHaskKey() const
{
  // 0 stands for "not computed yet". A text whose hash happens to be 0 is hashed again on each
  // call, with the same result.
  if (m_hashKey == 0)
    m_hashKey = qHash(m_text.toLower(), 0);
  return m_hashKey;
}
