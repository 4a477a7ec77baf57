/*
 * Carries what document kinds have in common: identity, file names, changed state, edit bars and
 * the path from a save request to the file. A document joins a manager when constructed and leaves
 * it when destroyed, and the manager's list is how it finds documents that use it or hold a name
 * it wants. Saving runs from SaveDocument through UserSelectsNameAndSave to SaveToFile, which
 * refuses here, so a kind that saves has to override it. Choosing names and handling views go
 * through function pointers installed from outside; until they are set, those steps fail or do
 * nothing.
 */
#include "platform/ambrel/TDocument.h"

#include "core/files/TFileNameList.h"

#include "core/files/MessageCallbacks.h"
#include "core/files/TFile.h"
#include "core/files/TFileFormat.h"
#include "platform/ambrel/TDocFactory.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TSaveMode.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QVariant>

#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace
{
// Kept on the document itself, so that they go with it.
char const kEditBarsProperty[] = "ambrelEditBars";
char const kLockCountProperty[] = "ambrelLockCount";
} // namespace

TDocument::TDocument(TDocManager* manager) : TDocument(nullptr, nullptr, QString(), manager) {}

// A null or empty name gives an untitled document with no file announced. Joining the manager
// happens while a subclass is still under construction, so whatever Add sets off must not rely on
// subclass state.
TDocument::TDocument(TDocFactory const* factory, TFileName const* name, QString const& title,
                     TDocManager* manager)
    : m_factory(factory), m_id(QUuid::createUuid()), m_title(title)
{
  if (name && !name->IsEmpty())
  {
    m_fileNames.append(*name);
    AnnounceFile("NotifyOpenedFile", *name, 0x08);
  }
  m_manager = manager ? manager : GetApplicationDocManager();
  if (m_manager)
    m_manager->Add(this);
}

// The copy gets an identity of its own. QObject() starts without dynamic properties, so edit bars
// and lock counts stay with the original.
TDocument::TDocument(TDocument const& other, bool copyFileNames)
    : QObject(), m_manager(other.m_manager), m_factory(other.m_factory), m_id(QUuid::createUuid()),
      m_title(other.m_title)
{
  if (copyFileNames)
    m_fileNames = other.m_fileNames;
  if (m_manager)
    m_manager->Add(this);
}

// Subclass parts are already gone here, so virtual calls made while the manager removes the
// document reach TDocument's own versions.
TDocument::~TDocument()
{
  for (TFileName const& name : qAsConst(m_fileNames))
    AnnounceFile("NotifyClosedFile", name, m_wroteFile ? 0x18 : 0x08);
  if (m_manager)
    m_manager->Remove(this);
}

// Calls the application object by method name, which spares this code from knowing its class. The
// method must be a slot or invokable taking (QString, int); an application without it is passed
// over silently. The call is direct, so it has finished when this returns.
void TDocument::AnnounceFile(char const* method, TFileName const& name, int openFlags)
{
  QObject* const app = QCoreApplication::instance();
  if (!app || name.IsEmpty())
    return;
  QByteArray const signature = QByteArray(method) + "(QString,int)";
  if (app->metaObject()->indexOfMethod(signature.constData()) < 0)
    return;
  QMetaObject::invokeMethod(app, method, Qt::DirectConnection, Q_ARG(QString, name.qString()),
                            Q_ARG(int, openFlags));
}

TFileName TDocument::GetFileName(int index) const
{
  return index >= 0 && index < m_fileNames.size() ? m_fileNames.at(index) : TFileName();
}

// Sets, adds or clears the name at an index. With one name held and index 2, the list is first
// padded to three entries. Clearing announces just the closing, because AnnounceFile ignores empty
// names.
bool TDocument::UpdateFileNameList(TFileName const& name, int index)
{
  if (index < 0)
    index = 0;
  while (m_fileNames.size() <= index)
    m_fileNames.append(TFileName());
  bool const renamed = m_fileNames[index].qString() != name.qString();
  if (renamed)
  {
    AnnounceFile("NotifyClosedFile", m_fileNames[index], m_wroteFile ? 0x18 : 0x08);
    AnnounceFile("NotifyOpenedFile", name, 0x08);
  }
  m_fileNames[index] = name;
  // Only empty entries at the end go; one in the middle stays, so that later names keep their
  // indexes.
  while (!m_fileNames.isEmpty() && m_fileNames.last().IsEmpty())
    m_fileNames.removeLast();
  // Told once the list holds the new name, so that listeners read it.
  if (renamed)
    emit SignalNewFileName();
  return true;
}

bool TDocument::HasUserFileName() const
{
  return !GetFileName(0).IsEmpty();
}

bool TDocument::IsAttachedTo(TFileName const& name) const
{
  if (name.IsEmpty())
    return false;
  for (TFileName const& own : m_fileNames)
    if (!own.IsEmpty() && own.IsEqual(name, 1))
      return true;
  return false;
}

bool TDocument::GetBackupFileList(TFileNameList& list, bool, bool) const
{
  if (HasUserFileName())
    list.Append(new TFileName(GetFileName(0)));
  return true;
}

QString TDocument::GetTitle() const
{
  if (!m_title.isEmpty())
    return m_title;
  if (!HasUserFileName())
    return QCoreApplication::translate("TDocument", "Untitled");
  return GetFileName(0).GetTitleQ();
}

void TDocument::_SetChangedStatus(bool changed)
{
  m_changed = changed;
  ReportChangedStatus();
}

// Emits when the state differs from the one last told, so setting the same status twice signals
// once. The new state is noted before the signal, so a listener that calls back in here does not
// cause a second one.
void TDocument::ReportChangedStatus()
{
  bool const changed = IsChanged();
  if (changed == m_reportedChanged)
    return;
  m_reportedChanged = changed;
  emit SignalChangedStatus(changed);
}

// Answers 1 when closing may go on and 0 when it must stop. Without ask, unsaved changes are
// passed over without a question.
int TDocument::CanCloseDocument(QObject* parent, int mode, bool ask)
{
  if (!ask || !IsChanged())
    return 1;
  switch (MessYesNoCancel(GetSaveQueryMessage(mode), QString()))
  {
  case kMessNo:
    return 1;
  case kMessYes:
    // A save that reports success but leaves the document changed still blocks closing, so no edit
    // is lost.
    return SaveDocument(parent, 0) == 0 && !IsChanged() ? 1 : 0;
  default:
    return 0;
  }
}

QString TDocument::GetSaveQueryMessage(int) const
{
  return QCoreApplication::translate("TDocument", "%1\nDo you want to save the changes before closing it?")
      .arg('"' + GetTitle() + '"');
}

// Bars are counted by key: two calls that disable with the same type and thread need two that
// enable, and enabling without a matching bar changes nothing.
void TDocument::_EnableEdit(bool enable, int editingType, int threadId)
{
  QVariantList bars = property(kEditBarsProperty).toList();
  // The type fills the upper 32 bits and the thread the lower: type 2 and thread 5 give
  // 8589934597. The unsigned cast keeps a negative thread id from spilling into the type's half.
  qlonglong const key = (static_cast<qlonglong>(editingType) << 32) | static_cast<quint32>(threadId);
  if (enable)
    bars.removeOne(key);
  else
    bars.append(key);
  setProperty(kEditBarsProperty, bars);
}

bool TDocument::IsEditLocked() const
{
  return !property(kEditBarsProperty).toList().isEmpty();
}

// Stops at zero, so a surplus release does no harm; a property never set reads as 0.
void TDocument::ReleaseLock()
{
  int const count = property(kLockCountProperty).toInt();
  if (count > 0)
    setProperty(kLockCountProperty, count - 1);
}

void TDocument::_AsyncReleaseLock()
{
  // The document as context: the call is dropped when the document goes first.
  QTimer::singleShot(0, this, [this]() { ReleaseLock(); });
}

void TDocument::NotifyViews(int hint, qint64 first, qint64 second, QObject* skipView)
{
  emit SignalViewHint(hint, first, second, skipView);
}

// The document must have been created with new, and nobody may touch it after this call.
void TDocument::DeleteSelf()
{
  delete this;
}

namespace
{
// Shared by all documents and null until the application installs them through the setters.
TDocument::TNameSelector s_nameSelector = nullptr;
TDocument::TViewActivator s_viewActivator = nullptr;
} // namespace

QList<TDocument*> TDocument::GetUsersOfMe() const
{
  QList<TDocument*> users;
  for (QPointer<TDocument> const& user : m_usersOfMe)
    if (user)
      users.append(user.data());
  return users;
}

void TDocument::NotifyUsersOfEdit()
{
  if (!m_manager)
    return;
  // A copy: a user told may open or close documents.
  QList<TDocument*> const documents = m_manager->GetDocuments();
  // The membership test has to come before the use of the pointer: an earlier listener may have
  // deleted this document, and the copied list would still name it.
  for (TDocument* const document : documents)
    if (document != this && m_manager->GetDocuments().contains(document) && document->UsesDocument(this))
      document->OnUsedDocumentChanged(this);
}

bool TDocument::ActivateAnyView()
{
  return s_viewActivator && s_viewActivator(*this);
}

// Returns at once; the activation runs later from the event loop, and whether it found a view is
// not reported.
void TDocument::ActivateAnyViewAsync()
{
  QPointer<TDocument> const document(this);
  QMetaObject::invokeMethod(
      this,
      [document]
      {
        if (document)
          document->ActivateAnyView();
      },
      Qt::QueuedConnection);
}

namespace
{
TDocument::TViewDeleter s_viewDeleter = nullptr;
} // namespace

void TDocument::DeleteViews(bool ask)
{
  if (s_viewDeleter)
    s_viewDeleter(*this, ask);
}

void TDocument::SetViewDeleter(TViewDeleter deleter)
{
  s_viewDeleter = deleter;
}

// Mounting drops the list of files; it is kept only for an unmounted document.
void TDocument::SetIsMounted(QStringList const& files, bool mounted)
{
  m_mounted = mounted;
  m_unmountedFiles = mounted ? QStringList() : files;
}

void TDocument::SetViewActivator(TViewActivator activator)
{
  s_viewActivator = activator;
}

bool TDocument::SaveToFile(QObject*, TFileFormat*, TFileName&, TSaveMode&, QString const&)
{
  return false;
}

void TDocument::SetNameSelector(TNameSelector selector)
{
  s_nameSelector = selector;
}

// False covers a document that cannot be saved, a missing selector, a cancelled choice and a
// failed write alike, so callers cannot tell them apart.
bool TDocument::UserSelectsNameAndSave(QObject* parent, bool, TSaveMode& mode, TFileFormat const* preset,
                                       QString const& writingOptions)
{
  if (!CanBeSaved(true) || !s_nameSelector)
    return false;
  TFileName name;
  QSharedPointer<TFileFormat> format;
  if (!s_nameSelector(*this, parent, mode, preset, name, format))
    return false;
  // A kind with a save format needs one chosen; a kind of one file form has none.
  if (!format && GetSaveFormat())
    return false;
  return SaveToFile(parent, format.data(), name, mode, writingOptions);
}

void TDocument::AlertNameAlreadyUsed(TFileName const& name)
{
  MessOk(QCoreApplication::translate("TDocument",
                                     "The following file is already opened. You cannot save under that name "
                                     "unless you close it first.%1")
             .arg(QStringLiteral("\n\n") + name.FormatForMessage()),
         QString());
}

// Replaces a differing extension: with "wav" wanted, "take.one.aif" becomes "take.one.wav", while
// "song.WAV" stays as it is. The name keeps its new extension even when the check at the end
// refuses it.
bool TDocument::AdaptFileNameToFormat(TFileName& name, TFileFormat const* format, TSaveMode const& mode)
{
  if (name.qString().isEmpty())
    return false;
  TString<char> const extension = format ? format->GetDefExtension() : TString<char>();
  if (!extension.IsEmpty())
  {
    QString path = name.qString();
    QString const wanted = QString::fromUtf8(extension.c_str());
    QString const current = QFileInfo(path).suffix();
    if (current.compare(wanted, Qt::CaseInsensitive) != 0)
    {
      if (!current.isEmpty())
        path.chop(current.size() + 1);
      name = TFileName(path + QLatin1Char('.') + wanted);
    }
  }
  // Modes below 1 skip the look at other documents, and so its message too.
  return mode.mode < 1 || CheckNameNotUsedByOthers(name);
}

bool TDocument::CheckNameNotUsedByOthers(TFileName const& name) const
{
  if (!m_manager)
    return true;
  // Another open document holds the name: writing it would pull the file from under that document.
  for (TDocument* const other : m_manager->GetDocuments())
    if (other != this && other->IsAttachedTo(name))
    {
      AlertNameAlreadyUsed(name);
      // Leaving right after the message matters, since the list could have changed while it was
      // shown.
      return false;
    }
  return true;
}

bool TDocument::ConfirmSaveName(TFileName const& name, TSaveMode const&)
{
  // A document's own file is overwritten without a question; asking is for files it does not hold.
  if (!TFile::Exist(name) || IsAttachedTo(name))
    return true;
  return MessOkCancel(QCoreApplication::translate("TDocument",
                                                  "The following file already exists. It will be "
                                                  "overwritten.\nAre you sure?\n\n%1")
                          .arg(name.qString()),
                      QString());
}

TDocument* TDocument::CreateTemplate(QWidget* parent, QString* name, bool* made) const
{
  (void)parent;
  (void)name;
  if (made)
    *made = false;
  return nullptr;
}

// The save format's extension comes first, then the first one the factory lists, then an empty
// string.
TString<char> TDocument::GetDefaultSaveExtension() const
{
  QSharedPointer<TFileFormat> const format = GetSaveFormat();
  if (format && !format->GetDefExtension().IsEmpty())
    return format->GetDefExtension();
  if (m_factory)
    if (QStringList const extensions = m_factory->GetFileExtensions(); !extensions.isEmpty())
      return TString<char>(extensions.first().toUtf8().constData());
  return TString<char>();
}

// ---- renaming ----

bool TDocument::DoRenameAs(TFileName& newName, QList<TFileName>* renamedFrom, QList<TFileName>* renamedTo,
                           int index)
{
  TFileName const oldName = GetFileName(index);
  if (oldName.IsEmpty() || newName.IsEmpty())
    return false;
  // Never a copy across drives (QFile::rename would), and never over a file that appeared since the
  // name was checked.
  if (!TFile::RenameWithoutReplacing(oldName, newName))
  {
    // Kept at once, because the translation and string calls below may overwrite errno.
    int const error = errno;
    MessOk(QCoreApplication::translate("TDocument", "The file %1 could not be renamed: %2")
               .arg(QStringLiteral("\n\n") + oldName.FormatForMessage() + QStringLiteral("\n\n"),
                    QString::fromLocal8Bit(std::strerror(error))),
           QString());
    return false;
  }
  // Recorded after the rename succeeded, so with both lists given, old and new names pair up by
  // position.
  if (renamedFrom)
    renamedFrom->append(oldName);
  if (renamedTo)
    renamedTo->append(newName);
  // Also announces the old file as closed and the new one as opened, and emits SignalNewFileName.
  UpdateFileNameList(newName, index);
  return true;
}

bool TDocument::GetPossibleFileExtensions(QList<QByteArray>& list, int) const
{
  list.clear();
  if (m_factory)
    for (QString const& extension : m_factory->GetFileExtensions())
      list.append(extension.toUtf8());
  return !list.isEmpty();
}

bool TDocument::IsOnDisk() const
{
  return HasUserFileName() && QFileInfo::exists(GetFileName(0).qString());
}

// Answers 0 when saved and 2 otherwise, which CanCloseDocument relies on; a cancelled choice of
// name counts as not saved.
int TDocument::SaveDocument(QObject* parent, int)
{
  TSaveMode mode(2);
  return UserSelectsNameAndSave(parent, true, mode, nullptr, QString()) ? 0 : 2;
}
