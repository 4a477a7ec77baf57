// TFileHistorian: the framework's file history: per history kind (0 recently used, 1 favourite
// files) and document type one list of entries, newest first, each name once, at most 32. Kept
// across runs in the shared settings group "FileHistorian". Main thread only.
#pragma once

#include "core/files/TFileName.h"
#include "core/files/TFileNameList.h"

#include <QDateTime>
#include <QFileInfo>
#include <QIcon>
#include <QObject>
#include <QStringList>
#include <QVector>

class QMenu;
class TActionRegistry;
class TTaggedInputStream;
class TTaggedOutputStream;

enum EFileHistory : int
{
  EFileHistoryRecent = 0,
  EFileHistoryFavourites = 1
};

// One entry: the file's name, or the names of a document of several files joined by "|".
struct TLruFile
{
  QString names;
  QDateTime date;
  QIcon icon;
  // A file the program wrote (a saved copy, a render result) and that was not opened since.
  bool written = false;

  TFileName GetFileName() const { return TFileName(names); }
  // The first of the names.
  QFileInfo FileInfo() const;
};

class TFileHistorian : public QObject
{
  Q_OBJECT

public:
  static constexpr int kMaxEntries = 32;
  // The context of a file the program wrote: its entry carries the written flag.
  static constexpr int kContextWritten = 2;

  static TFileHistorian& Get();

  // The name moves to the front of the recently used files of the type, dated used (or now). The
  // context kContextWritten marks it written; any other context clears the mark.
  static void AddRecentFile(TFileName const& name, int docType, QDateTime const& created,
                            QDateTime const& used, int context);
  // A copy of one list, newest first.
  static QVector<TLruFile> ExtractSubSet(int historyKind, int docType);
  // Replaces one list (cut to 32 entries, each name once) and announces it.
  static void UpdateList(int historyKind, QVector<TLruFile> const& list, int docType);
  // The folders of the recently used files of every type, each once, newest first.
  static TFileNameList RecentFolders();
  // Appends the recently used files of the types (EDocType bits; -1 every type) to the menu, newest
  // first, at most cap of them (-1: all), in place of those an earlier call added; choosing one
  // opens it. The registry's window is the parent of what opens.
  static void UpdateFileMenu(TActionRegistry& registry, QMenu* menu, int docTypes, int cap);
  static void Clear();

  // The settings group's contents: every list; damaged input gives fewer entries.
  static void WriteState(TTaggedOutputStream& stream);
  static void RestoreState(TTaggedInputStream& stream);

signals:
  void SignalUpdatedFileHistory();
  void SignalUpdatedFavouriteList();

private:
  TFileHistorian() = default;
  void Announce(int historyKind);
};
