// TFileNameUnion: one listed item made of several files in one folder (a folder, the titles of its
// files, the first being the main one, and a free mode text of the builder). QFileName: a QString file
// name with a cached case-insensitive hash key. Values: copy freely, one writer per object at a time.
#pragma once

#include "core/files/TFileName.h"
#include "core/files/TFileNameList.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#pragma GCC visibility push(default)

class TTaggedOutputStream;
class TTaggedInputStream;

class TFileNameUnion
{
public:
  TFileNameUnion() = default;
  // The name's folder and its title with extension.
  TFileNameUnion(TFileName const& name);
  TFileNameUnion(TFileNameUnion const&) = default;
  TFileNameUnion& operator=(TFileNameUnion const&) = default;

  // Folders by TFileName::Compare mode 0; mode and titles without regard to case.
  bool operator==(TFileNameUnion const& other) const;
  bool operator!=(TFileNameUnion const& other) const { return !(*this == other); }

  // Folder joined with the title at index; empty outside the titles.
  TFileName FileName(int index) const;
  // Each append folder + title for every title, in order; the lists are not cleared first.
  void GetFileNames(QList<TFileName>& names) const;
  void GetFileNames(TFileNameList& names) const;
  QStringList GetFileNames() const;
  QList<TFileName> BuildFileNameList() const;
  QList<QUrl> Urls() const;
  // At least one title, and every named file exists as a file.
  bool Exist() const;

  // One single-file union per name, in list order.
  static QList<TFileNameUnion> FileNameUnionsFromFileNames(TFileNameList const& names);

  // base carries a TFileName const* (or 0): the folder is then stored as a moveable path relative to it,
  // and found again after both have moved together.
  void WriteState(TTaggedOutputStream& stream, long base, char const* tag, int index) const;
  // False, with the union unchanged, when the group is missing.
  bool RestoreState(TTaggedInputStream& stream, long base, char const* tag, int index);

  TFileName folder;
  QList<QString> titles;
  QString mode;
};

// The folder's case-insensitive hash combined with the exact (case-sensitive) hashes of titles and mode,
// so equal unions that differ in case may hash differently.
uint qHash(TFileNameUnion const& fileNameUnion);

class QFileName
{
public:
  QFileName(QString const& text) : m_text(text) {}
  QFileName(QFileName const&) = default;
  QFileName& operator=(QFileName const&) = default;

  QString const& GetText() const { return m_text; }
  // qHash of the lower-cased text, computed on the first call and kept in the object (so a key not
  // yet computed must not be asked for from two threads at once).
  unsigned GetHaskKey() const;

private:
  QString m_text;
  mutable unsigned m_hashKey = 0;
};

#pragma GCC visibility pop
