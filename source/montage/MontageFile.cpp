#include "source/montage/MontageFile.h"

#include "core/files/MessageCallbacks.h"
#include "core/files/TFile.h"
#include "core/files/TFileNameList.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/ProcessMode.h"
#include "core/runtime/TCriticalSection.h"
#include "core/runtime/TException.h"
#include "platform/ambrel/TDocFactory.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TFileHistorian.h"
#include "platform/ambrel/TSaveMode.h"
#include "source/audiofile/AudioFileLog.h"
#include "source/audiofile/FioPlugins.h"
#include "source/documents/FileInfoCache.h"
#include "source/documents/TWave.h"
#include "source/documents/WaveDocumentServices.h"
#include "source/documents/WaveFactories.h"
#include "source/markers/MarkerFile.h"
#include "source/montage/MediaFileLinks.h"
#include "source/montage/MontageContent.h"
#include "source/montage/MontagePreferences.h"
#include "source/montage/TMontage.h"
#include "source/vst/MissingPlugins.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

char const* const kMontageRootName = "VarneloAudioMontage7";
QString const TMontage::kClosingSaveOption = QStringLiteral("MontageClosingSave");

namespace
{
char const* const kOlderRootNames[] = {"VarneloAudioMontage6", "Varnelo Audio Montage 1.000a"};

QString Tr(char const* text)
{
  return QCoreApplication::translate("MontageFile", text);
}

TException ExceptionOf(QString const& message)
{
  return TException(reinterpret_cast<char16_t const*>(message.utf16()));
}

QString WithAppName(QString text)
{
  return text.replace(QLatin1String("$APP_NAME$"), QCoreApplication::applicationName());
}

// 0: not a montage, 1: the current form, 2: an older one.
int RootKind(TTaggedInputStream const& stream)
{
  char const* const root = stream.m_rootName.c_str();
  if (!root)
    return 0;
  if (std::strcmp(root, kMontageRootName) == 0)
    return 1;
  for (char const* older : kOlderRootNames)
    if (std::strcmp(root, older) == 0)
      return 2;
  return 0;
}

TMissingFileResolver& Resolver()
{
  static TMissingFileResolver resolver;
  return resolver;
}

// The audio file of a montage's media entry, opened (or found open) as a document.
TAbstractMedia* OpenAudioMedia(TFileName const& name, bool& alreadyOpen)
{
  alreadyOpen = false;
  if (!g_waveFactory)
    return nullptr;
  // The document open on the file is the one the montage plays: a second document over the shared
  // audio file would play what the file held when it was opened, not the user's unsaved edits.
  // Every audio file document names the kind's own factory, never the replaceable g_waveFactory.
  if (TDocManager* const manager = GetApplicationDocManager())
    if (auto* const open = dynamic_cast<TWave*>(manager->FindDocument(GetWaveKindFactory(), name)))
    {
      alreadyOpen = true;
      return open->GetMedia();
    }
  TDocument* const document =
      g_waveFactory->CreateFromFile(nullptr, name, {}, false, 0, false, nullptr, nullptr, false);
  auto* const wave = dynamic_cast<TWave*>(document);
  return wave ? wave->GetMedia() : nullptr;
}

struct TAbort
{
};

thread_local std::vector<QString> t_montageChain;
} // namespace

// ---- the chain of montages ----

TMontageChainLink::TMontageChainLink(TFileName const& name)
{
  QFileInfo const info(name.qString());
  QString const path = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
  if (static_cast<int>(t_montageChain.size()) >= kMaxMontageChainDepth)
  {
    qWarning().noquote() << "Montage not opened as media: more than" << kMaxMontageChainDepth
                         << "montages within each other:" << path;
    return;
  }
  for (QString const& held : t_montageChain)
    if (held == path)
    {
      qWarning().noquote() << "Montage not opened as media: it contains itself:" << path;
      return;
    }
  t_montageChain.push_back(path);
  m_accepted = true;
}

TMontageChainLink::~TMontageChainLink()
{
  if (m_accepted)
    t_montageChain.pop_back();
}

QStringList TMontageChainLink::CurrentChain()
{
  QStringList list;
  for (QString const& path : t_montageChain)
    list << path;
  return list;
}

// ---- backups and missing files ----

bool IsMontageBackupFile(TFileName const& name)
{
  QString const path = name.qString();
  QString const folder = QFileInfo(QFileInfo(path).absolutePath()).fileName();
  return folder.compare(QLatin1String("Backup.mon"), Qt::CaseInsensitive) == 0 && path.indexOf("_#") > 0;
}

void SetMissingFileResolver(TMissingFileResolver resolver)
{
  Resolver() = std::move(resolver);
}

bool RunMissingFileDialog(QObject* parent, TFileName const& montageFile, TMediaSearchList& list)
{
  if (Resolver())
    return Resolver()(parent, montageFile, list);
  // Nothing lets the user choose yet: the opening stops, and the log tells what was missing.
  for (auto const& link : list.m_links)
    qWarning().noquote() << "Montage" << montageFile.qString()
                         << "not opened: missing media file:" << link->m_missing.m_fileName.qString();
  return false;
}

// ---- reading ----

bool ReadMontageSamplePattern(TFileName const& name, TSamplePattern& pattern)
{
  try
  {
    TTaggedInputStream stream(ETaggedMode, name, EAutoDeleteItems, ECanThrow);
    if (RootKind(stream) == 0)
      return false;
    TTaggedInputStream::TScopedGroup const content(stream, "am");
    TSamplePattern read;
    if (!content.Exists() || !read.Load(stream, "sp", 0))
      return false;
    // A montage mixes in floating point whatever its files hold.
    read.m_formatFlags = EFormatFloat32;
    read.NormalizeBitFormat();
    pattern = read;
    return true;
  }
  catch (...)
  {
    return false;
  }
}

void InstallMontageSamplePatternReader()
{
  SetMontageSamplePatternReader(&ReadMontageSamplePattern);
}

namespace
{
// Installed with the program, so that file lists know montages from the start.
struct TInstallReader
{
  TInstallReader() { InstallMontageSamplePatternReader(); }
} const s_installReader;
} // namespace

TMontage* OpenMontageFile(QObject* parent, TFileName const& name, int templateMode, bool* retitled,
                          bool warnOnError, bool canConvert, bool nonInteractive)
{
  // A template is read as any montage and then becomes a new document (template modes 1 and 2).
  bool const asTemplate = templateMode != 0;
  if (retitled)
    *retitled = false;
  TMontageChainLink const link(name);
  if (!link.IsAccepted())
    return nullptr;
  std::unique_ptr<TMontage> montage;
  try
  {
    TTaggedInputStream stream(ETaggedMode, name, EAutoDeleteItems, ECanThrow);
    int const kind = RootKind(stream);
    if (kind == 0)
      throw ExceptionOf(Tr("This is not a valid Audio Montage file:\n\n%1").arg(name.qString()));
    bool const older = kind == 2;
    if (older && warnOnError && !canConvert)
    {
      MessOk(WithAppName(Tr("This Audio Montage needs to be converted by $APP_NAME$. Please open it in the "
                            "workspace before using it.")),
             QString());
      return nullptr;
    }
    if (older && warnOnError)
      MessOk(
          WithAppName(Tr("This Audio Montage was created <b>under Windows</b> by an earlier version of "
                         "$APP_NAME$. This might lead to compatibility issues.") +
                      "\n\n" +
                      Tr("For best compatibility, make sure, using the old $APP_NAME$, that audio files are "
                         "located in the same folder as the montage (or in a child folder), and that only "
                         "ASCII characters are used for the names.\n\nMoreover, you may have to reassign the "
                         "plug-ins (from this version of $APP_NAME$).")),
          QString());
    bool markChanged = older || stream.m_xmlSourced;

    TMediaSearchList list;
    // Lives over both passes: the first records the plug-ins that are not installed, the second
    // takes the user's replacements.
    TMontageLoadContext plugins;
    QStringList locatedFolders;
    // The audio documents the clips play: one open before may hold unsaved edits, and a file opened
    // now may have been edited since the montage was saved; either may differ from the stored length.
    std::vector<TDocument*> audioDocuments;
    int pass = 0;
    for (; pass < 2; ++pass)
    {
      audioDocuments.clear();
      montage = std::make_unique<TMontage>();
      montage->UpdateFileNameList(name, 0);
      TMontageFileContext context;
      context.defaultPlatform = older ? 1 : 2;
      context.media.nonInteractive = nonInteractive;
      context.media.list = nonInteractive ? nullptr : &list;
      context.plugins = &plugins;
      TMontage* const reading = montage.get();
      TMontageFileContext* const reader = &context;
      context.media.find = [&, reading, reader](int32_t mediaType, TMediaFileNames const& names,
                                                TSamplePattern const& expected) -> TAbstractMedia*
      {
        TMediaSearchRequest request;
        request.mediaType = mediaType;
        request.names = names;
        request.expected = expected;
        request.montageFileName = name;
        request.montageUid = reading->GetUid();
        request.newFilesFolder = reader->newFilesFolder;
        request.list = nonInteractive ? nullptr : &list;
        request.locatedFolders = &locatedFolders;
        request.nonInteractive = true;
        request.open = [](TFileName const& file, TFileName const&, TSamplePattern const&, bool& alreadyOpen)
        {
          if (file.GetExtension().qString().compare("mon", Qt::CaseInsensitive) == 0)
          {
            // A montage as media: only the chain decides here; nothing plays it yet.
            TMontageChainLink const inner(file);
            alreadyOpen = false;
            return static_cast<TAbstractMedia*>(nullptr);
          }
          return OpenAudioMedia(file, alreadyOpen);
        };
        TMediaSearchResult const result = FindMediaFile(request);
        if (result.locatedByUser)
          reader->media.changed = true;
        if (result.media && mediaType == 0)
          if (TDocument* const document = result.media->GetMediaDocument())
          {
            if (!result.alreadyOpen)
              reading->NoteOpenedAudioDocument(document);
            if (std::find(audioDocuments.begin(), audioDocuments.end(), document) == audioDocuments.end())
              audioDocuments.push_back(document);
          }
        return result.media;
      };
      montage->ReadContent(stream, context, "am");
      if (context.media.changed)
        markChanged = true;
      if (pass > 0)
        break;
      bool reload = false;
      if (!list.m_links.empty())
      {
        if (!RunMissingFileDialog(parent, name, list))
          throw TAbort();
        list.m_mode = TMediaSearchList::kUseChosen;
        markChanged = true;
        reload = true;
      }
      // Unasked, the slots of plug-ins that are not installed keep what the file holds.
      if (!plugins.remapping.isEmpty() && !nonInteractive)
      {
        if (!RunMissingPluginsDialog(parent, name.qString(), plugins.remapping, plugins.usage))
          throw TAbort();
        // Accepted without any replacement (or unasked), a second read would give the same chains.
        bool const replaced = std::any_of(plugins.remapping.cbegin(), plugins.remapping.cend(),
                                          [](TPluginRef const& ref) { return !ref.IsEmpty(); });
        if (replaced)
        {
          plugins.remappingMode = true;
          markChanged = true;
          reload = true;
        }
      }
      if (!reload)
        break;
    }
    // After the user's choices the clips of files still missing play nothing.
    if (pass > 0)
      montage->PurgeUnusedMediaFiles();
    if (!audioDocuments.empty())
      montage->AdaptClipsToOpenAudioFiles(audioDocuments);
    montage->ClearClipMarks();
    montage->ReadViewState(stream, "ui");
    montage->SetInitialised();
    if (asTemplate)
    {
      montage->BecomeNewFromTemplate();
      return montage.release();
    }
    if (older)
    {
      QFileInfo const info(name.qString());
      TFileName const newName(info.dir().filePath(info.completeBaseName() + ".v9.mon"));
      montage->UpdateFileNameList(newName, 0);
      if (retitled)
        *retitled = true;
    }
    if (markChanged)
      montage->_SetChangedStatus(true);
    return montage.release();
  }
  catch (TAbort const&)
  {
  }
  catch (TException const& e)
  {
    qWarning().noquote() << "Montage not opened:" << QString::fromUtf16(e.GetMessage());
    if (warnOnError)
      WarnUser(e);
  }
  catch (...)
  {
    qWarning().noquote() << "Montage not opened:" << name.qString();
  }
  return nullptr;
}

// ---- the montage document's side ----

int TMontage::GetUnmodifiedClosingMode() const
{
  return m_unmodifiedClosingMode == -1 ? MontagePreferences().unmodifiedClosingMode : m_unmodifiedClosingMode;
}

void TMontage::WriteViewState(TTaggedOutputStream& stream, char const* tag) const
{
  TTaggedOutputStream::TScopedGroup const section(stream, tag, 0);
  stream.SetValue(m_viewState.horizontalZoom, "hzv");
  stream.SetValue(m_viewState.verticalZoom, "vzv");
  stream.SetValue(m_viewState.firstTrack, "itz");
}

bool TMontage::ReadViewState(TTaggedInputStream& stream, char const* tag)
{
  TTaggedInputStream::TScopedGroup const section(stream, tag, 0);
  if (!section.Exists())
    return false;
  m_viewState.horizontalZoom = stream.GetValue(m_viewState.horizontalZoom, "hzv");
  m_viewState.verticalZoom = stream.GetValue(m_viewState.verticalZoom, "vzv");
  m_viewState.firstTrack = stream.GetValue(m_viewState.firstTrack, "itz");
  return true;
}

bool TMontage::SaveToFile(QObject* parent, TFileFormat* format, TFileName& name, TSaveMode& mode,
                          QString const& writingOptions)
{
  // A montage file has one form.
  (void)parent;
  (void)format;
  // Montages are not saved automatically.
  if (mode.mode == 5)
    return true;
  bool const closing = writingOptions == kClosingSaveOption;
  bool keepDates = false;
  if (closing)
  {
    int const closingMode = GetClosingSaveMode();
    if (closingMode == 2)
      return true;
    keepDates = closingMode == 1;
  }
  else if (m_modificationTime != 0)
    m_creationTime = m_modificationTime;
  bool const quiet = closing || !writingOptions.isEmpty() || mode.mode == 8;
  // A copy (4 from the Save As page, 6 an export) leaves the montage on its own file and changed.
  bool const copy = mode.mode == 4 || mode.mode == 6;

  // Media names are stored relative to the file written: a save under another name takes it while
  // the content is written, and a copy or a failed save gives the old one back.
  TFileName const own = GetFileName(0);
  bool const retarget = !own.IsEqual(name, 0);
  if (retarget)
    UpdateFileNameList(name, 0);
  auto const restoreName = [&]
  {
    if (retarget)
      UpdateFileNameList(own, 0);
  };
  TTaggedOutputStream stream(ETaggedMode, kMontageRootName, name, EAutoDeleteItems);
  TMontageFileContext const context;
  try
  {
    WriteContent(stream, context, "am");
    WriteViewState(stream, "ui");
  }
  catch (...)
  {
    restoreName();
    throw;
  }
  if (copy)
    restoreName();
  m_unmodifiedClosingMode = -1;
  QByteArray const bytes = stream.GetAsByteArray();

  // A file that already holds these bytes is left alone: no write, no backup, its dates kept.
  QFile existing(name.qString());
  bool const exists = existing.exists();
  bool same = false;
  if (exists && existing.size() == bytes.size() && existing.open(QIODevice::ReadOnly))
    same = existing.readAll() == bytes;
  if (!same)
  {
    // Both temporaries are in the audio-file log while they exist: a save killed half-way leaves
    // them to the next start to delete, and the montage and its backup as they were.
    auto const logTemporary = [](TFileName const& temporary, bool inUse)
    {
      if (inUse)
        LogReplacementFile(temporary, TFileName());
      else
        UnlogAudioFile(temporary, true);
    };
    if (exists && !m_closingSaveRunning && !closing && mode.mode != 2 && mode.mode != 3)
    {
      TFileName const backup(name.qString() + ".bak");
      if (!TFile::Copy(name, backup, TFile::EDeleteReadOnlyToo, ENoException, logTemporary))
        qWarning().noquote() << "Montage backup not written:" << backup.qString();
    }
    if (!stream.SaveAs(name, true, false, keepDates, logTemporary))
    {
      QString const message =
          Tr("The file could not be saved. It is write-protected or the disk is full. You "
             "could try saving it at another location.\n\n\"%1\"")
              .arg(name.qString());
      qWarning().noquote() << "Montage not saved:" << name.qString();
      if (!copy)
        restoreName();
      if (!quiet)
        WarnUser(ExceptionOf(message));
      return false;
    }
  }

  if (!copy)
  {
    if (MontagePreferences().clearUndoOnSave && !IsBeingPlayed())
    {
      m_history.CleanupHistory(true);
      m_savedUndoPosition = 0;
    }
    else
      m_savedUndoPosition = m_history.FindLastNonTrivialUndoableOperationId();
    m_modificationTime = 0;
    // Under its new name the montage joins its kind's recent files, as an opened one does.
    if (retarget && GetFactory() && IsInMenuHistory() && CanAddToFileHistory(name.qString()))
      TFileHistorian::AddRecentFile(name, GetFactory()->GetDocType(), QDateTime(),
                                    QDateTime::currentDateTime(), 0);
    _SetChangedStatus(false);
    if (retarget)
      UpdateViewTitles();
    emit SignalSaved();
  }
  m_savedDuringCloseCheck = true;
  return true;
}

bool TMontage::IsChanged() const
{
  return TDocument::IsChanged() || m_history.IsHistoryTruncated() ||
         m_history.FindLastNonTrivialUndoableOperationId() != m_savedUndoPosition;
}

int TMontage::CanCloseDocument(QObject* parent, int mode, bool ask)
{
  m_savedDuringCloseCheck = false;
  if (IsBusy(true))
    return 0;
  int const answer = TAudioObject::CanCloseDocument(parent, mode, ask);
  if (answer != 0 && m_savedDuringCloseCheck)
    m_savedDuringClose = true;
  return answer;
}

int TMontage::SaveDocument(QObject* parent, int exitContext)
{
  if (!HasUserFileName())
    return TAudioObject::SaveDocument(parent, exitContext);
  // Clips playing untitled audio stop the save with the framework's warning, as before a name.
  if (!CanBeSaved(true))
    return 2;
  TFileName name = GetFileName(0);
  TSaveMode mode(1);
  return SaveToFile(parent, nullptr, name, mode, QString()) ? 0 : 2;
}

void TMontage::DeleteSelf()
{
  NotifyClosing();
  if (IsBeingPlayed())
    StopPlaying();
  if (m_initialised && !m_savedDuringClose && HasUserFileName() && !IsChanged())
  {
    TScopedCriticalSection const lock(GetCriticalSection());
    TFileName name = GetFileName(0);
    m_closingSaveRunning = true;
    if (!IsMontageBackupFile(name) && CanWriteSettings())
    {
      TSaveMode mode(8);
      SaveToFile(nullptr, nullptr, name, mode, kClosingSaveOption);
    }
    m_closingSaveRunning = false;
  }
  // The views go before the clips, so that none paints a montage half taken down.
  DeleteViews(false);
  {
    TScopedCriticalSection const lock(GetCriticalSection());
    OnClipsChanged();
  }
  TAudioObject::DeleteSelf();
}

bool TMontage::GetBackupFileList(TFileNameList& list, bool sameFolder, bool warn)
{
  if (HasUserFileName())
    list.Append(new TFileName(GetFileName(0)));
  bool unsaved = false;
  RefreshMediaFileUse();
  CollectBackupMediaFiles(list, &unsaved);
  QList<TFileName> markers;
  for (QString const& file : list.ToQStringList())
  {
    TFileName const marker = GetMarkerCompanionName(TFileName(file), true);
    if (!marker.IsEmpty())
      markers << marker;
  }
  for (TFileName const& marker : markers)
    list.Append(new TFileName(marker));
  if (unsaved && warn)
  {
    MessOk(
        Tr("This Audio Montage contains one or more files that are not saved.\nPlease save all these files "
           "then try again."),
        QString());
    return false;
  }
  if (sameFolder && HasUserFileName())
  {
    QDir const folder = QFileInfo(GetFileName(0).qString()).dir();
    for (QString const& file : list.ToQStringList())
    {
      QString const relative = folder.relativeFilePath(file);
      if (relative.isEmpty() || relative.contains(QLatin1String(".."), Qt::CaseInsensitive))
      {
        if (!warn)
          break;
        MessOk(
            Tr("To be able to save the %1, all files to which it refers must be located in the same folder "
               "(or in one or more subfolders).")
                    .arg(Tr("Audio Montage")) +
                "\n\n\"" + GetFileName(0).qString() + "\"\n\"" + relative + "\"",
            QString());
        return false;
      }
    }
  }
  return true;
}

void TMontage::RevertOwned()
{
  if (m_owningDocument && IsChanged())
    m_history.UndoUntilOperation(nullptr);
}
