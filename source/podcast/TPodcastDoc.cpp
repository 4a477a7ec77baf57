/*
 * Ties podcast content to the document framework: creating, copying, reading, saving and checking
 * the files of a podcast. ReadPodcastFile checks the stream's root name before it makes a document
 * and fills it from the group "cda", the group that the one-argument SaveToFile writes.
 * SaveDocument and the framework's SaveToFile go through that overload and clear the changed
 * status only after it succeeds. The action hooks are shared by all documents, while window,
 * snapshot and connected flag belong to one.
 */
#include "source/podcast/TPodcastDoc.h"

#include "core/files/MessageCallbacks.h"
#include "core/files/TFileNameList.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/TException.h"
#include "platform/ambrel/TDocFactory.h"
#include "platform/ambrel/TSaveMode.h"
#include "source/podcast/TPodcastFactory.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>

// Written as the root name by SaveToFile and compared byte for byte by ReadPodcastFile, so
// changing it makes files saved before unreadable here.
char const* const TPodcastDoc::kRootName = "Vx Podcast 1.000a";

namespace
{
QString Tr(char const* text)
{
  return QCoreApplication::translate("TPodcastDoc", text);
}

QString TemplateTitle(TFileName const& name, int templateMode)
{
  return templateMode == 2 ? name.GetTitleQ(BWithoutExtension) : QString();
}

// The wait cursor while a file is read, where there is a cursor at all.
class TScopedBusyCursor
{
public:
  // Without a QGuiApplication, as in a console run, no cursor is touched; m_set remembers this so
  // that the destructor pops only what was pushed on Qt's override stack.
  TScopedBusyCursor() : m_set(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
  {
    if (m_set)
      QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~TScopedBusyCursor()
  {
    if (m_set)
      QGuiApplication::restoreOverrideCursor();
  }
  TScopedBusyCursor(TScopedBusyCursor const&) = delete;
  TScopedBusyCursor& operator=(TScopedBusyCursor const&) = delete;

private:
  bool m_set;
};
} // namespace

namespace
{
TPodcastDoc::TActionHooks& ActionHooks()
{
  static TPodcastDoc::TActionHooks hooks;
  return hooks;
}
} // namespace

TPodcastDoc::TPodcastDoc() : TDocument(g_podcastFactory, nullptr, QString())
{
  RelayChangedStatus();
}

// Modes 1 and 2 pass no file name, so a later SaveDocument finds none and does not write over the
// template. Mode 2 on "Weekly.pdc" gives the title "Weekly".
TPodcastDoc::TPodcastDoc(TFileName const& name, int templateMode)
    : TDocument(g_podcastFactory, templateMode == 1 || templateMode == 2 ? nullptr : &name,
                TemplateTitle(name, templateMode))
{
  RelayChangedStatus();
}

TPodcastDoc::TPodcastDoc(TPodcastDoc const& other) : TDocument(other, false), TPodcast(other)
{
  // Signal connections do not come along with a copied QObject, so the copy has to connect the
  // relay itself.
  RelayChangedStatus();
}

TPodcastDoc::~TPodcastDoc() = default;

void TPodcastDoc::RelayChangedStatus()
{
  // The commands mapped to the podcast's own change signal follow every change of its status.
  connect(this, &TDocument::SignalChangedStatus, this, &TPodcastDoc::SignalUpdatedChangeStatus);
}

void TPodcastDoc::SetActionHooks(TActionHooks hooks)
{
  ActionHooks() = std::move(hooks);
}

void TPodcastDoc::ConnectActions()
{
  if (m_actionsConnected || !ActionHooks().connect)
    return;
  // Set before the hook runs, so a nested call returns at the check above.
  m_actionsConnected = true;
  ActionHooks().connect(*this);
}

void TPodcastDoc::DisconnectActions(QObject*)
{
  if (!m_actionsConnected)
    return;
  m_actionsConnected = false;
  if (ActionHooks().disconnect)
    ActionHooks().disconnect(*this);
}

void TPodcastDoc::SetEditorWindow(QObject* window, TPodcast* snapshot)
{
  m_window = window;
  // The snapshot is not owned. GetSnapshot yields it only while the QPointer still holds the
  // window, so a destroyed window hides it without a call here.
  m_snapshot = window ? snapshot : nullptr;
}

TPodcastDoc* TPodcastDoc::CreateCopy() const
{
  return new TPodcastDoc(*this);
}

TPodcastDoc* TPodcastDoc::CreateCopyWithView(QObject* parent) const
{
  TPodcastDoc* const copy = CreateCopy();
  if (g_podcastFactory)
    g_podcastFactory->OpenView(parent, *copy);
  return copy;
}

TDocument* TPodcastDoc::CreateTemplate(QWidget*, QString*, bool* made) const
{
  if (made)
    *made = true;
  return CreateCopy();
}

bool TPodcastDoc::SaveToFile(TFileName const& name)
{
  try
  {
    TTaggedOutputStream stream(ETaggedMode, kRootName, name, EAutoDeleteItems);
    TPodcast::WriteState(stream, "cda");
    stream.CloseWriting();
    if (!stream.SaveAs(name, true, false, false))
    {
      QString const message =
          Tr("The file could not be saved. It is write-protected or the disk is full. You "
             "could try saving it at another location.\n\n\"%1\"")
              .arg(name.qString());
      throw TException(reinterpret_cast<char16_t const*>(message.utf16()));
    }
    // Refreshed only after the file is written. Guids count in the item comparison, so an
    // assignment that made new ones would leave the snapshot unequal to the document just saved.
    if (TPodcast* const snapshot = GetSnapshot())
      snapshot->AssignKeepingGuids(*this);
    emit SignalSaved();
    return true;
  }
  catch (TException const& exception)
  {
    TExceptionThrower(true).SetAndThrow(exception);
    return false;
  }
}

bool TPodcastDoc::SaveToFile(QObject*, TFileFormat*, TFileName& name, TSaveMode& mode, QString const&)
{
  // A podcast file has one form: the name only gets its extension.
  if (!AdaptFileNameToFormat(name, nullptr, mode))
    return false;
  // A name still without a suffix gets one: "Show" becomes "Show.pdc", while "Show.v2" stays. The
  // caller sees the result, since name is a reference.
  if (QFileInfo(name.qString()).suffix().isEmpty())
    name = TFileName(name.qString() + QStringLiteral(".pdc"));
  if (!SaveToFile(name))
    return false;
  // Mode 4 writes the file but leaves the document's name and changed status as they were.
  if (mode.mode == 4)
    return true;
  // Saved under the new name: the document now stands for that file.
  UpdateFileNameList(name, 0);
  _SetChangedStatus(false);
  UpdateViewTitles();
  return true;
}

int TPodcastDoc::SaveDocument(QObject* parent, int exitContext)
{
  if (!HasUserFileName())
    return TDocument::SaveDocument(parent, exitContext);
  if (!SaveToFile(GetFileName(0)))
    return 2;
  _SetChangedStatus(false);
  return 0;
}

bool TPodcastDoc::GetBackupFileList(TFileNameList& list, bool check, bool warn) const
{
  if (!TDocument::GetBackupFileList(list, check, warn))
    return false;
  AppendReferencedFiles(list);
  if (!check)
    return true;
  TFileName const folder = GetFileName(0).GetPath();
  for (TFileName const* file : list)
  {
    TFileName const relative = TFileName::GetRelativeFileName(folder, *file);
    // A relative path such as "media/a.mp3" passes; one with "..", such as "../other/b.mp3", leads
    // out of the folder and is refused, as is an empty one.
    if (!relative.IsEmpty() && relative.FindFirst(u"..", true) < 0)
      continue;
    // A failed check is never success, told or not.
    if (warn)
      MessOk(Tr("To be able to save the %1, all the files it refers to must be located in the same folder or "
                "in one or more subfolders.")
                     .arg(Tr("Podcast")) +
                 QStringLiteral("\n\n") + GetFileName(0).Quoted().qString() + QLatin1Char('\n') +
                 relative.Quoted().qString(),
             QString());
    return false;
  }
  return true;
}

TPodcastDoc* ReadPodcastFile(TFileName const& name, int templateMode)
{
  TPodcastDoc* document = nullptr;
  try
  {
    TTaggedInputStream stream(ETaggedMode, name, EAutoDeleteItems, ECanThrow);
    // A stream of another kind (another program's XML, say) is no podcast: refused as damaged, naming
    // the file, as a cut one is.
    if (stream.m_rootName.GetLength() != static_cast<int>(qstrlen(TPodcastDoc::kRootName)) ||
        qstrcmp(stream.m_rootName.c_str(), TPodcastDoc::kRootName) != 0)
      TExceptionThrower(false).SetAndThrow(TTaggedInputStream::DamagedText(name));
    document = new TPodcastDoc(name, templateMode);
    {
      // The inner block ends the wait cursor before the dates are set and, when reading throws,
      // before a handler below runs.
      TScopedBusyCursor const busy;
      document->RestoreState(stream, "cda");
    }
    if (templateMode != 0)
      document->SetAllDatesToNow();
    return document;
  }
  catch (TException const& exception)
  {
    TExceptionThrower(true).SetAndThrow(exception);
  }
  catch (...)
  {
  }
  // A document whose reading failed halfway is discarded, so no partly filled one reaches the
  // caller.
  if (document)
    document->DeleteSelf();
  return nullptr;
}
