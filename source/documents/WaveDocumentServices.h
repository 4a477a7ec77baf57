// What the audio file document's naming, saving, renaming and reverting hooks share: the companion
// files of an audio file (marker file, peak files), the rename of one companion, the batch opening of
// audio file documents, and the few framework services they reach through replaceable functions (a
// null one takes the default named beside it). Main thread only.
#pragma once

#include "core/files/TFileName.h"

#include <QList>
#include <QString>
#include <QStringList>

class QObject;
class TDocument;
class TWave;

struct TWaveDocumentHooks
{
  // Renames a file, throwing TException on failure. Default: TFile::Rename, same volume not required.
  void (*renameFile)(TFileName const& from, TFileName const& to) = nullptr;
  // The names of the running background processes (the transport installs the framework's list).
  // Default: none.
  QStringList (*backgroundProcesses)() = nullptr;
  // The full save under the current name. Default: the document's save hook in the format chosen for
  // the next save, else the document's own; 0 saved or 2 failed.
  int (*saveUnderCurrentName)(TWave& document, QObject* parent, QString const& text, bool force, bool select,
                              int exitContext) = nullptr;
  // The user selects a name and the document is saved in the mode. Default: the framework's
  // UserSelectsNameAndSave; 0 saved, 2 not.
  int (*userSelectsNameAndSave)(TWave& document, QObject* parent, bool select, int saveMode) = nullptr;
  // Opens the named file as a document (any kind); wasOpen tells whether it was open before. Default:
  // the open audio file document of the file, else a new one over the opened file (null on failure,
  // the user told when warn is set).
  TDocument* (*openDocument)(TFileName const& name, bool warn, bool* wasOpen) = nullptr;
  // Gives a document without a view its view at the framework's placement. Default: nothing.
  void (*showDocument)(TWave& document) = nullptr;
  // The document's action maps in the main window's registry, and their removal with the view being
  // torn down (may be null). Default: nothing (no main window).
  void (*registerActionUpdates)(TWave& document) = nullptr;
  void (*unregisterActionUpdates)(TWave& document, QObject* view) = nullptr;
};
extern TWaveDocumentHooks g_waveDocumentHooks;

// The marker file of an audio file (extension replaced by "mrk"); empty when the extension is not a
// known audio extension and, with mustExist, when the marker file does not exist.
TFileName GetMarkerCompanionName(TFileName const& audioFileName, bool mustExist);

// One undoable step of a rename: what was renamed, and an existing target put aside before.
struct TCompanionRename
{
  TFileName source;
  TFileName target;
  TFileName asideOf;
  TFileName aside;
};

// Renames source to target when source exists as a file and target is not a folder. An existing target
// is put aside first when deleteExisting is set (dropped once every step succeeded, see
// FinishCompanionRenames); without it an existing target makes the rename fail. The step is appended
// to done; the lists receive source and target. Throws TException.
void RenameCompanionFile(TFileName const& source, TFileName const& target, QList<TFileName>* renamedFrom,
                         QList<TFileName>* renamedTo, bool deleteExisting, QList<TCompanionRename>& done);
// After success: the put-aside targets are deleted. After a failure: every step is undone in reverse
// and the put-aside targets come back; the lists lose the entries of the undone steps.
void FinishCompanionRenames(QList<TCompanionRename>& done, bool succeeded, QList<TFileName>* renamedFrom,
                            QList<TFileName>* renamedTo);

// Opens every name in order as an audio file document, appended to documents. When a name gives no
// audio file document, the documents this call opened are deleted (those that were open before stay
// as they are), the list is emptied and the loop stops. The number of documents in the list.
int OpenWaveDocuments(QList<TFileName> const& names, QList<TWave*>& documents, bool warn);
