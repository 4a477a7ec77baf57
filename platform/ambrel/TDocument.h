// TDocument: the framework's document base: an identity (QUuid), the factory of its kind, its file
// names (the first is the user's file name, empty while the document is untitled), a title, the
// changed flag, and membership of the document manager from construction to destruction. Views
// follow the document through its hints (NotifyViews). Main thread only.
#pragma once

#include "core/files/TFileName.h"
#include "core/text/TString.h"
#include "platform/ambrel/TControllableParameterProxy.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QUuid>

class QWidget;
class TDocFactory;
class TFileFormat;
class TFileNameList;
class TFileSelector;
struct TSaveMode;
class TDocManager;

// Whether a save-as may write a copy that leaves the document on its file.
enum BSaveAsCanSaveCopy : int
{
  BCannotSaveCopy = 0,
  BCanSaveCopy = 1
};

class TDocument : public QObject, public TControllableParameterProxy
{
  Q_OBJECT

public:
  // Joins the manager (the application's, GetApplicationDocManager, when none is given).
  explicit TDocument(TDocManager* manager = nullptr);
  // The factory (may be null) only pointed to; the name (may be null) becomes the first file name.
  TDocument(TDocFactory const* factory, TFileName const* name, QString const& title,
            TDocManager* manager = nullptr);
  // A copy of another document: the same factory, manager and title under a new id, unchanged; with
  // copyFileNames also its file names (else untitled).
  TDocument(TDocument const& other, bool copyFileNames);
  // The manager announces the destruction while the document's id can still be read.
  ~TDocument() override;

  QUuid const& GetId() const { return m_id; }
  TDocManager* GetDocManager() const { return m_manager; }
  TDocFactory const* GetFactory() const { return m_factory; }

  // File name by index; empty beyond the list.
  TFileName GetFileName(int index = 0) const;
  int GetFileNameCount() const { return m_fileNames.size(); }
  // Index 0 is the user's file name; an empty name makes the document untitled again.
  virtual bool UpdateFileNameList(TFileName const& name, int index);
  void ClearFileNameList() { m_fileNames.clear(); }
  bool HasUserFileName() const;
  // The document holds the file of that name (compared as file names).
  virtual bool IsAttachedTo(TFileName const& name) const;

  // The title given at construction, else the user's file name's title, else "Untitled".
  QString GetTitle() const;
  void SetTitle(QString const& title) { m_title = title; }
  // The views show the title and changed mark again (SignalViewTitles).
  void UpdateViewTitles() { emit SignalViewTitles(); }

  // Whether the document differs from its file: the framework's flag; a kind that knows more (an undo
  // position past the save) widens it. Every reader (close question, Save, titles) asks this.
  virtual bool IsChanged() const { return m_changed; }
  // Sets the framework's flag; SignalChangedStatus when IsChanged's answer changed.
  void _SetChangedStatus(bool changed);
  // Reverting to the saved file: only a kind that can read its file again says yes and does it.
  virtual bool CanRevertToSaved() const { return false; }
  virtual void RevertToSaved(bool noQuestion) { (void)noQuestion; }

  // A document opened only for a short use closes itself afterwards.
  void SetHasLimitedLife(bool limited) { m_limitedLife = limited; }
  bool HasLimitedLife() const { return m_limitedLife; }
  // The documents that use this one (a montage playing an audio file), one entry per call; a user
  // that is gone no longer counts. Removing takes one entry of the user away.
  void AddUserOfMe(TDocument* user)
  {
    if (user)
      m_usersOfMe.append(user);
  }
  void RemoveUserOfMe(TDocument* user) { m_usersOfMe.removeOne(user); }
  // The users that still exist, with repeats.
  QList<TDocument*> GetUsersOfMe() const;
  // Whether the document's file joins the recent files.
  void AddToMenuHistory(bool add) { m_menuHistory = add; }
  bool IsInMenuHistory() const { return m_menuHistory; }
  // Whether the recent-files entry (file names as DecodeFileNames reads them) of the document's kind
  // may be recorded; every entry by default.
  virtual bool CanAddToFileHistory(QString const& entry) const
  {
    (void)entry;
    return true;
  }

  // 1: the document may close (the framework asks before it closes one). With ask, a changed document
  // asks whether to save first: yes saves (a failed or cancelled save keeps it open), no closes it
  // as it is, cancel keeps it open (0).
  virtual int CanCloseDocument(QObject* parent, int mode, bool ask);
  // The question before a changed document closes.
  virtual QString GetSaveQueryMessage(int mode) const;
  // Background work bars editing while it uses the document: enable false adds a bar of the editing
  // type for the thread id, enable true takes that bar off again.
  void _EnableEdit(bool enable, int editingType, int threadId);
  bool IsEditLocked() const;
  // Releases one lock that the owner of background work holds on the document; none held, nothing.
  void ReleaseLock();
  // The same on the next pass of the event loop, dropped when the document is gone by then.
  void _AsyncReleaseLock();

  // Every view receives the hint (SignalViewHint) except the one to skip.
  void NotifyViews(int hint, qint64 first = 0, qint64 second = 0, QObject* skipView = nullptr);

  virtual void DeleteSelf();
  // The document's views go now rather than with the document (the widget side installs how; ask is
  // its question flag). Nothing without an installed deleter.
  void DeleteViews(bool ask);
  using TViewDeleter = void (*)(TDocument& document, bool ask);
  static void SetViewDeleter(TViewDeleter deleter);
  // Whether the document is mounted on the files it was made for; an unmounted one keeps their names
  // (GetUnmountedFiles) and changes nothing else.
  void SetIsMounted(QStringList const& files, bool mounted);
  bool IsMounted() const { return m_mounted; }
  QStringList const& GetUnmountedFiles() const { return m_unmountedFiles; }
  // Whether another document (other than except) uses this one, as a montage plays its clips' media;
  // such a document must outlive its own views.
  virtual bool IsReferenced(TDocument const* except) const
  {
    (void)except;
    return false;
  }
  // Whether this document takes content from the other one (a montage playing an audio file), so that
  // an edit of the other concerns it too; none by default.
  virtual bool UsesDocument(TDocument* document) const
  {
    (void)document;
    return false;
  }
  // A document this one uses was edited; nothing by default.
  virtual void OnUsedDocumentChanged(TDocument* document) { (void)document; }
  // After an edit: every other open document of the manager that uses this one is told.
  void NotifyUsersOfEdit();
  // The document becomes the active one (its actions join the main window's registry) or stops being
  // it; the kinds that have actions override these.
  virtual void ConnectActions() {}
  virtual void DisconnectActions(QObject* firstView) { (void)firstView; }

  // Brings the first view of the document forward and makes it the active one; false without a view.
  bool ActivateAnyView();
  // The same once the current event is done (the command that asks has finished); nothing when the
  // document is gone by then.
  void ActivateAnyViewAsync();
  // The widget side of the framework installs how a view is brought forward.
  using TViewActivator = bool (*)(TDocument& document);
  static void SetViewActivator(TViewActivator activator);

  // Asked before a save lets the user choose a name and before a save-as writes: false keeps the
  // document from being saved (with warn the user was told why).
  virtual bool CanBeSaved(bool warn)
  {
    (void)warn;
    return true;
  }
  // The folder a save of the untitled document proposes; empty: the selector's own.
  virtual QString GetPreferredFolder() const { return QString(); }
  // The save hook: writes the document in the format under the name (both may be changed by the
  // save). False when nothing was saved; the user was told why.
  virtual bool SaveToFile(QObject* parent, TFileFormat* format, TFileName& name, TSaveMode& mode,
                          QString const& writingOptions);
  // Lets the user choose a name and a format (the installed selector; without one nothing is
  // chosen), then saves through SaveToFile. flag: the save runs in the foreground.
  bool UserSelectsNameAndSave(QObject* parent, bool flag, TSaveMode& mode, TFileFormat const* preset,
                              QString const& writingOptions);
  // The save dialog of the widget side: fills name and format; false when the user cancelled.
  using TNameSelector = bool (*)(TDocument& document, QObject* parent, TSaveMode& mode,
                                 TFileFormat const* preset, TFileName& name,
                                 QSharedPointer<TFileFormat>& format);
  static void SetNameSelector(TNameSelector selector);
  // ---- save as (PrepareSaveAs and DoWhenSaveAsConfirmed live on the widget side, DocumentSaveAs.cpp,
  // beside the selector they fill) ----
  // Fills the selector for a save of this document under another name: owner, document, proposed
  // name, the document's format and the extension (the given format's when it has one, else the
  // default); documentFormat gets the document's format; canSaveCopy is cleared when the document cannot
  // write a copy. flag is the framework's own and answered false.
  bool PrepareSaveAs(QObject* parent, TFileSelector& selector, TSaveMode& mode, TFileFormat const* format,
                     QString const& writingOptions, TString<char>& extension, BSaveAsCanSaveCopy& canSaveCopy,
                     QSharedPointer<TFileFormat>& documentFormat, bool& flag);
  // The caption of the save dialog for a save of the channel (0 all); empty leaves the dialog's own.
  virtual QString GetFileSelectorCaptionForSaveAs(int channel) const
  {
    (void)channel;
    return QString();
  }
  // Saves under the selector's first name in its format (else documentFormat) and the mode: the name
  // is fitted to the format, checked (names in use, an existing file only after the user's OK) and
  // written through SaveToFile. 1 when saved (result takes the name written), 2 when nothing was.
  int DoWhenSaveAsConfirmed(QObject* parent, bool foreground, TFileSelector& selector, bool flag,
                            TSaveMode& mode, QSharedPointer<TFileFormat> const& documentFormat,
                            QString const& writingOptions, bool prepareFlag, TFileName& result);
  // The stop message for a name that another open document holds.
  static void AlertNameAlreadyUsed(TFileName const& name);
  // False, with that message, when another open document holds the name.
  bool CheckNameNotUsedByOthers(TFileName const& name) const;
  // True when saving waits for the write to end (the foreground answer of a save).
  virtual bool IsSavedInForeground() const { return true; }
  // Fits the name to the format (its extension); with a mode of 1 or more false, the user told why,
  // when the name may not be written (another open document holds it).
  virtual bool AdaptFileNameToFormat(TFileName& name, TFileFormat const* format, TSaveMode const& mode);
  // Whether writing the name may go on: an existing file other than the document's own only after
  // the user's OK.
  virtual bool ConfirmSaveName(TFileName const& name, TSaveMode const& mode);
  // The format of the document's next save; null: the kind has none.
  virtual QSharedPointer<TFileFormat> GetSaveFormat() const { return {}; }
  // The extension a save gives by default (without the dot): the format's, else the factory's.
  virtual TString<char> GetDefaultSaveExtension() const;
  virtual bool CanSaveCopy() const { return true; }

  // A template made from the document, a new document the framework stores as a template of the
  // kind (DocumentTemplates.h) and then deletes: the kind asks the user what it keeps and its name
  // (name, made). Null when the user cancelled or the kind makes no templates (the default).
  virtual TDocument* CreateTemplate(QWidget* parent, QString* name, bool* made) const;

  // The files a backup of the document takes: the document's own file (when it has one) appended.
  // Kinds that refer to other files have their own, which calls this first.
  bool GetBackupFileList(TFileNameList& list, bool check, bool warn) const;

  // The document wrote its file: letting go of it tells the application so (open flags 0x18).
  void MarkFileWritten() { m_wroteFile = true; }

  // ---- renaming (RenameAttempt, DocumentRenaming.h, runs them in this order) ----
  // The kind allows renaming now (a montage in a state that forbids it answers false).
  virtual bool IsRenamable() const { return true; }
  // The renaming test: false when the document's files cannot be renamed as one; with warn set to 1
  // the user is told why.
  virtual bool CanRename(int warn) const
  {
    (void)warn;
    return true;
  }
  // Last check before the files move (background work may bar it; the user was told why).
  virtual bool CanRenameNow() { return true; }
  // Moves the file of the index to the new name and takes the name; false with the file and the
  // name unchanged (the user was told why). The lists (may be null) get each file moved.
  virtual bool DoRenameAs(TFileName& newName, QList<TFileName>* renamedFrom, QList<TFileName>* renamedTo,
                          int index);
  // After a rename of the file oldName to newName: a document that uses that file tells its users
  // (montages playing it) and answers true; the default uses no file of others.
  virtual bool NotifyFileRenamed(TFileName const& oldName, TFileName const& newName)
  {
    (void)oldName;
    (void)newName;
    return false;
  }
  // The extensions (without dot) the document's kind may carry for the direction (1 open, 2 save,
  // 3 both); false when the kind names none.
  virtual bool GetPossibleFileExtensions(QList<QByteArray>& list, int direction) const;
  // The document has a user file name and that file exists.
  bool IsOnDisk() const;
  // Saves the document as its Save command does (under its name, else the user picks one): 0 when
  // saved, another value when it failed or the user cancelled (the user was told why). The default
  // lets the user pick a name.
  virtual int SaveDocument(QObject* parent, int exitContext);

  // The document this one was made on behalf of (null: none); its title decorates this one's.
  void SetOriginator(QUuid const& originator) { m_originator = originator; }
  QUuid const& GetOriginator() const { return m_originator; }

signals:
  void SignalViewHint(int hint, qint64 first, qint64 second, QObject* skipView);
  void SignalDataChanged();
  void SignalChangedStatus(bool changed);
  void SignalViewTitles();
  // The document was written to its own file (not a copy): Save, Revert and the history commands
  // follow that state.
  void SignalSaved();
  // A file name of the document changed (save under a new name, rename).
  void SignalNewFileName();

protected:
  // Emits SignalChangedStatus when IsChanged answers otherwise than at the last signal: a kind whose
  // answer follows more than the flag calls it after each change of that state.
  void ReportChangedStatus();

private:
  friend class TDocManager;
  // Tells the application (when it listens) that the document took or let go of a file.
  static void AnnounceFile(char const* method, TFileName const& name, int openFlags);
  bool m_wroteFile = false;

  TDocManager* m_manager = nullptr;
  TDocFactory const* m_factory = nullptr;
  QUuid m_id;
  QList<TFileName> m_fileNames;
  QString m_title;
  bool m_changed = false;
  bool m_mounted = true;
  QStringList m_unmountedFiles;
  // The answer of IsChanged the last SignalChangedStatus carried.
  bool m_reportedChanged = false;
  bool m_limitedLife = false;
  QList<QPointer<TDocument>> m_usersOfMe;
  bool m_menuHistory = true;
  QUuid m_originator;
};
