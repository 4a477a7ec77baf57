/*
 * Carries out what a user does with an audio file document as a whole: open, save, revert and
 * rename it, and show its titles and texts. Saving picks between writing the marker file alone,
 * saving the whole file and asking for a name. Renaming moves the audio file with its marker and
 * peak files as one transaction: each step is recorded in a list, and FinishCompanionRenames
 * either completes the steps or takes them back. Hooks can replace several of these operations; an
 * empty hook selects the built-in behaviour. The document's mutex guards the comparison of
 * channels and the exchange of files.
 */
#include "source/documents/WaveDocumentServices.h"

#include "core/files/MessageCallbacks.h"
#include "core/files/TFile.h"
#include "core/files/TFileNameList.h"
#include "core/runtime/TException.h"
#include "platform/ambrel/TDocFactory.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TSaveMode.h"
#include "source/audiofile/AudioFileOptions.h"
#include "source/audiofile/AudioFileTypes.h"
#include "source/audiofile/FioPlugins.h"
#include "source/audiofile/IxmlText.h"
#include "source/audiofile/PeakFiles.h"
#include "source/audiofile/PlaybackLock.h"
#include "source/audiofile/TAudioFile.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/documents/SequencerProjectInfo.h"
#include "source/documents/TDocumentVariableContext.h"
#include "source/documents/TWave.h"
#include "source/documents/WaveMarkerFile.h"
#include "source/documents/WavePlayRequests.h"
#include "source/documents/base/WaveDocumentOptions.h"
#include "source/markers/MarkerFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>

TWaveDocumentHooks g_waveDocumentHooks;

namespace
{
int const kMarkerTypeLoopStart = 6;
int const kMarkerTypeLoopEnd = 7;

// The free functions here have no tr() of their own, so the translation context is named
// explicitly and is the same as for the document's methods.
QString WaveText(char const* source)
{
  return QCoreApplication::translate("TWave", source);
}

// The document's mutex for the scope.
class TWaveLock
{
public:
  explicit TWaveLock(TWave const& document) : m_document(document) { m_document.Lock(); }
  ~TWaveLock() { m_document.Unlock(); }
  TWaveLock(TWaveLock const&) = delete;
  TWaveLock& operator=(TWaveLock const&) = delete;

private:
  TWave const& m_document;
};

TException ExistsAlready(TFileName const& target)
{
  return TException(reinterpret_cast<char16_t const*>(
      WaveText("%1\nA file of this name exists already.").arg(target.qString()).utf16()));
}

// mayReplace false: a file that appeared under the target since it was checked stays untouched.
void RenameFile(TFileName const& from, TFileName const& to, bool mayReplace = true)
{
  // The hook comes first and replaces both kinds of rename, so mayReplace has no effect while it
  // is set.
  if (g_waveDocumentHooks.renameFile)
    g_waveDocumentHooks.renameFile(from, to);
  else if (mayReplace)
    TFile::Rename(from, to, false, ECanThrow);
  else if (!TFile::RenameWithoutReplacing(from, to))
  {
    // Saved at once, since the calls that build the message may overwrite errno.
    int const error = errno;
    if (error == EEXIST)
      throw ExistsAlready(to);
    throw TException(reinterpret_cast<char16_t const*>(
        WaveText("The file %1 could not be renamed: %2")
            .arg(from.qString(), QString::fromLocal8Bit(std::strerror(error)))
            .utf16()));
  }
}

QString ExtensionOf(QString const& path)
{
  int const dot = path.lastIndexOf('.');
  // The dot must come after the last slash: "/a.b/c" has its dot at 2 and its slash at 4, so it
  // has no extension. Without either, both are -1 and the result is empty as well.
  return dot > path.lastIndexOf('/') ? path.mid(dot + 1) : QString();
}

QString WithExtension(QString const& title, QString const& extension)
{
  int const dot = title.lastIndexOf('.');
  // Replaces the last extension: "a.b.wav" with "mp3" becomes "a.b.mp3". A dot at index 0 belongs
  // to the name, so ".take" becomes ".take.mp3".
  return (dot > 0 ? title.left(dot) : title) + '.' + extension;
}

bool HasLoopMarkers(TMarkerSequence const& markers)
{
  for (TMarker const* marker : markers)
    if (marker->GetType() == kMarkerTypeLoopStart || marker->GetType() == kMarkerTypeLoopEnd)
      return true;
  return false;
}

TDocument* OpenDocumentDefault(TFileName const& name, bool warn, bool* wasOpen)
{
  *wasOpen = false;
  // A document that is already open is returned as it is; wasOpen tells the caller not to close it
  // when a later step fails.
  if (TDocManager* manager = GetApplicationDocManager())
    if (TDocument* open = manager->FindDocument(nullptr, name))
    {
      *wasOpen = true;
      return open;
    }
  bool isNew = false;
  TAudioFile* const file = GetOrOpenAudioFile(name, &isNew, warn);
  if (!file)
    return nullptr;
  try
  {
    auto* document = new TWave(file, name, true, TWaveMementoRef());
    LoadOpenedFileMarkers(*document);
    // The markers just loaded become the saved state against which later edits are compared.
    document->GetSavedWaveMarkers() = document->GetWaveMarkers();
    return document;
  }
  catch (TException const& exception)
  {
    // The file object is given back only if this call created it and nobody uses it; one that
    // existed before may serve another document.
    if (isNew && file->GetUserCount() == 0)
      ReleaseAudioFileObject(file);
    if (warn)
      TExceptionThrower(true).SetAndThrow(exception);
    return nullptr;
  }
}
} // namespace

// ---- companions ----

TFileName GetMarkerCompanionName(TFileName const& audioFileName, bool mustExist)
{
  QString const path = audioFileName.qString();
  QString const extension = ExtensionOf(path);
  // Without a known audio extension there is no companion, and the result is an empty name, as it
  // is for a missing marker file when mustExist is set.
  if (extension.isEmpty() || !IsKnownAudioExtension(extension))
    return TFileName();
  TFileName const marker(MarkerFileNameFor(path));
  if (mustExist && !TFile::Exist(marker, TFile::ETypeFile))
    return TFileName();
  return marker;
}

void RenameCompanionFile(TFileName const& source, TFileName const& target, QList<TFileName>* renamedFrom,
                         QList<TFileName>* renamedTo, bool deleteExisting, QList<TCompanionRename>& done)
{
  // A companion that does not exist is not an error: there is nothing to move, and neither the
  // step list nor the name lists change.
  if (!TFile::Exist(source, TFile::ETypeFile) || TFile::Exist(target, TFile::ETypeFolder))
    return;
  TCompanionRename step;
  step.source = source;
  step.target = target;
  // Renaming a file to its own name must not put it aside, or the source itself would be gone
  // before the second rename.
  if (!source.IsEqual(target, 0) && TFile::Exist(target, TFile::ETypeFile))
  {
    if (!deleteExisting)
      throw ExistsAlready(target);
    // Put aside, not deleted: a later failure brings it back.
    TFileName const folder = target.GetPath();
    step.asideOf = target;
    step.aside = TFile::GetTempName(&folder);
    RenameFile(target, step.aside);
    // Recorded before the next rename. If that one throws, the list already knows how to bring the
    // old target back.
    done.append(step);
    // The same object now describes the second step, from source to target. An empty aside is what
    // tells FinishCompanionRenames the two kinds apart.
    step.asideOf = TFileName();
    step.aside = TFileName();
  }
  // Without deleteExisting the rename also refuses to replace, which covers a target that appears
  // after the check above.
  RenameFile(source, target, deleteExisting);
  done.append(step);
  // Reported only after the rename has succeeded, one entry in each list for each moved file, so
  // that undoing a step can remove exactly the last entry.
  if (renamedFrom)
    renamedFrom->append(source);
  if (renamedTo)
    renamedTo->append(target);
}

void FinishCompanionRenames(QList<TCompanionRename>& done, bool succeeded, QList<TFileName>* renamedFrom,
                            QList<TFileName>* renamedTo)
{
  // Steps are undone from last to first. When a target was replaced, the list holds "target to
  // aside" and then "source to target"; going backwards frees the target name before the old file
  // returns to it. Forwards, the old file would meet the new one there.
  for (int i = done.size() - 1; i >= 0; --i)
  {
    TCompanionRename const& step = done[i];
    bool const asideStep = !step.aside.IsEmpty();
    if (succeeded)
    {
      // Files put aside are deleted only here, once the whole rename has succeeded; until then
      // they are the way back.
      if (asideStep)
        TFile::Delete(step.aside, ENoException, TFile::EDeleteReadOnlyToo);
      continue;
    }
    // Undone directly: an injected rename fault must not stop the way back.
    if (asideStep)
      TFile::Rename(step.aside, step.asideOf, false, ENoException);
    else
    {
      TFile::Rename(step.target, step.source, false, ENoException);
      if (renamedFrom && !renamedFrom->isEmpty())
        renamedFrom->removeLast();
      if (renamedTo && !renamedTo->isEmpty())
        renamedTo->removeLast();
    }
  }
  done.clear();
}

// ---- opening several files ----

int OpenWaveDocuments(QList<TFileName> const& names, QList<TWave*>& documents, bool warn)
{
  // Just the documents this call opened are collected here, because a failure closes these and no
  // others.
  QList<TWave*> openedHere;
  for (TFileName const& name : names)
  {
    bool wasOpen = false;
    TDocument* const opened = g_waveDocumentHooks.openDocument
                                  ? g_waveDocumentHooks.openDocument(name, warn, &wasOpen)
                                  : OpenDocumentDefault(name, warn, &wasOpen);
    auto* const wave = qobject_cast<TWave*>(opened);
    // A null cast means either that opening failed or that the document is of another kind. Both
    // end the whole call: the function opens all names or none.
    if (!wave)
    {
      // Another kind this call opened goes too; documents the user had open stay.
      if (opened && !wasOpen)
        opened->DeleteSelf();
      for (TWave* document : openedHere)
        document->DeleteSelf();
      documents.clear();
      return 0;
    }
    documents.append(wave);
    if (!wasOpen)
      openedHere.append(wave);
  }
  return documents.size();
}

// ---- state ----

bool TWave::IsDecoded() const
{
  // Two independent grounds: the first file is a decoded copy, or the type's module cannot access
  // the samples directly at this bit depth.
  if (m_files[0] && m_files[0]->IsDecodedCopy())
    return true;
  TFioPlugin const* const module = m_fileType.module;
  return module && !module->SupportsDirectAccess(m_bitsPerSample);
}

bool TWave::IsAudioUnchanged() const
{
  TWaveLock const lock(*this);
  // Compares at most two channels, and a difference in number counts as a change. With one channel
  // now and two saved, index 1 has no current channel but a saved one, so the result is false.
  for (int i = 0; i < 2; ++i)
  {
    bool const has = i < m_channels.size();
    bool const hadSaved = i < m_savedChannels.size();
    if (has != hadSaved || (has && !m_channels[i].IsEqual(m_savedChannels[i])))
      return false;
  }
  return true;
}

bool TWave::AcceptsFileName(TFileName const& name)
{
  QString const extension = ExtensionOf(name.qString());
  return !extension.isEmpty() && IsKnownAudioExtension(extension);
}

bool TWave::SavesInForeground()
{
  return !g_waveDocumentOptions.backgroundFileSaving;
}

bool TWave::IsSaveOfDocument(int saveMode, int channelMode) const
{
  bool const documentMode = saveMode == 1 || saveMode == 2 || saveMode == 3 || saveMode == 5 || saveMode == 8;
  // Channel mode 7 counts as a save of the document only with save mode 1 on a dual file. Save
  // mode 2 with channel mode 7 gives false, while save mode 2 with another channel mode gives
  // true.
  return documentMode && (channelMode != 7 || (saveMode == 1 && IsDualFile()));
}

bool TWave::HasCachedDecodedFile() const
{
  return m_files[0] && m_files[0]->GetFile() && m_files[0]->IsDecodedCopy();
}

bool TWave::HasShadowCopy() const
{
  // Unlike HasCachedDecodedFile this does not ask for an open disk file, but for a decoded copy
  // that is a project asset.
  return m_files[0] && m_files[0]->IsDecodedCopy() && m_files[0]->IsProjectAsset();
}

bool TWave::HasFileHeader() const
{
  return m_fileType.type != EFileTypeRawLittle && m_fileType.type != EFileTypeRawBig;
}

void TWave::ChangeSamplePattern(TSamplePattern const& pattern)
{
  // Only the sample rate and the signed bit count are compared. A pattern that matches in both is
  // not applied at all, so the document does not become modified and nobody is notified.
  if (pattern.m_sampleRate == m_sampleRate && pattern.GetSignedBitCount() == GetSignedBitCount())
    return;
  ApplySamplePattern(pattern);
  _SetChangedStatus(true);
  emit SignalPossibleStyleSwitch();
}

// ---- titles and texts ----

QString TWave::GetTitle(int options) const
{
  // The options are bits: 1 adds the extension, 2 the decoded mark and, for a single file, the
  // origin, 4 the star of a modified document. A modified, decoded "take.wav" without an
  // originator gives "take.wav [Decoded] *" for 7 and "take" for 0.
  BIncludeExtension const extension = (options & 1) ? BWithExtension : BWithoutExtension;
  QString text;
  if (IsDualFile())
  {
    auto part = [&](int i)
    {
      TAudioFile const* const file = m_files[i];
      // Each half falls back to the framework's title on its own, so a dual file with one file
      // closed still shows the name of the other.
      if (file && file->GetFile())
        return file->GetFileName().GetTitleQ(extension);
      return TDocument::GetTitle();
    };
    text = part(0) + QStringLiteral(" | ") + part(1);
    if ((options & 2) && IsDecoded())
      text += QStringLiteral(" [Decoded]");
  }
  else
  {
    text = HasUserFileName() && !IsFileLess() ? GetFileName(0).GetTitleQ(extension) : TDocument::GetTitle();
    if (options & 2)
    {
      if (IsDecoded())
        text += QStringLiteral(" [Decoded]");
      TDocManager const* const manager = GetDocManager();
      // The origin is named only while the document manager can find it and it has a title.
      if (!GetOriginator().isNull() && manager)
        if (auto const* origin =
                qobject_cast<TAudioObject const*>(manager->FindDocument(GetOriginator(), false)))
        {
          QString const title = origin->GetTitle();
          if (!title.isEmpty())
            text += QStringLiteral(" (#") + title + ')';
        }
    }
  }
  // The audio clipboard never shows the star, even when it is modified.
  if ((options & 4) && IsModified() && !IsAudioClipboard())
    text += QStringLiteral(" *");
  return text;
}

QString TWave::GetSaveQueryMessage(int) const
{
  QString const name = '"' + GetTitle(1) + '"';
  // The marker text needs both tests: no change status and the same channels as at the last save.
  // Otherwise the general question is asked.
  if (!IsChanged() && IsAudioUnchanged())
    return WaveText("%1\nThe markers in this Audio File have been modified. Do you want to save the changes "
                    "before closing it?")
        .arg(name);
  return WaveText("%1\nDo you want to save this Audio File before closing it?").arg(name);
}

QString TWave::GetFormatText() const
{
  TAudioFileType const& type = m_fileType;
  // The module's description, else the name of the type.
  QString text = AudioFileTypeName(type.type, type.module);
  // The bit rate is added only if the description does not mention one already. A rate of 192000
  // becomes "192 kbps"; the division drops any remainder.
  if (type.properties.bitRate != 0 && !text.contains(QStringLiteral("kbps"), Qt::CaseInsensitive))
    text += QStringLiteral(", ") + WaveText("%d kbps").replace(
                                       QStringLiteral("%d"), QString::number(type.properties.bitRate / 1000));
  return text;
}

QString TWave::GetInfo(int) const
{
  TAudioFile const* const file = m_files[0];
  bool const hasBitRate = m_fileType.properties.bitRate != 0;
  // The framework's part: where the document lives.
  QString text = HasUserFileName() ? GetFileName(0).qString() : TDocument::GetTitle();
  text += QStringLiteral("\n\n");
  if (hasBitRate)
    text += WaveText("Original file: ");
  text += GetFormatText();
  text += '\n';
  if (hasBitRate)
    text += WaveText("Decoded file: ");
  // Describes the samples of the first file when there is one, else the document itself, which is
  // a sample pattern too.
  TSamplePattern const& pattern = file ? static_cast<TSamplePattern const&>(*file) : *this;
  text += pattern.GetDescription(false) + QStringLiteral(", ") + pattern.GetSampleRateText(true);
  // HasCachedDecodedFile is true only with a first file that has an open disk file, so file cannot
  // be null in this branch.
  if (HasCachedDecodedFile())
    text += QStringLiteral("\n\n") + WaveText("Cached file: \"%1\"").arg(file->GetFileName().qString());
  return text;
}

QString TWave::GetFileSelectorCaptionForSaveAs(int channel) const
{
  if (channel == 2)
    return WaveText("Save RIGHT channel as...");
  if (channel == 1)
    return WaveText("Save LEFT channel as...");
  return WaveText("Save %1 as").arg(GetTitle(2));
}

QString TWave::GetFileTitleForSaving(int saveMode, QList<QString> const& offeredExtensions,
                                     QString const& formatText, int channel) const
{
  TFileName base;
  // A single file offers its name only for the whole document, a dual file only for one of its two
  // channels. The other combinations leave base empty and return an empty title, as does a channel
  // file whose name contains "$$$".
  if (channel <= 0 && !IsDualFile())
    base = GetFileName(0);
  else if ((channel == 1 || channel == 2) && IsDualFile())
  {
    TAudioFile const* const file = m_files[channel - 1];
    if (file && file->GetFile() && !file->GetFileName().qString().contains(QStringLiteral("$$$")))
      base = file->GetFileName();
  }
  QString title = base.IsEmpty() ? QString() : base.GetTitleQ(BWithExtension);
  if (title.isEmpty())
    return title;
  if (saveMode == 7 && formatText.startsWith('U'))
    title = WithExtension(title, QStringLiteral("mp3"));
  else if (saveMode == 7 && formatText.startsWith('P'))
    title = WithExtension(title, QStringLiteral("mp2"));
  QString const extension = ExtensionOf(title);
  bool offered = false;
  for (QString const& candidate : offeredExtensions)
    offered = offered || candidate.compare(extension, Qt::CaseInsensitive) == 0;
  // This also checks the mp3 or mp2 title made above, which therefore stays only if its extension
  // is offered. "take.flac" with only "wav" on offer becomes "take.wav".
  if (!offered)
    title = WithExtension(title, QStringLiteral("wav"));
  return title;
}

bool TWave::IsNewFileName(TFileName const& name) const
{
  // A single file without a user's file name counts any name as new. A dual file compares with
  // both of its open files.
  if (!IsDualFile())
    return !HasUserFileName() || !GetFileName(0).IsEqual(name, 0);
  for (TAudioFile const* file : m_files)
    if (file && file->GetFile() && file->GetFileName().IsEqual(name, 0))
      return false;
  return true;
}

void TWave::AdaptFileNameToFormat(TFileName& name, TAudioFileFormatConfig const& format,
                                  TSaveMode const& mode)
{
  if (name.qString().isEmpty())
    return;
  // For a format that is neither Wave nor AIFF and has no module the list stays empty, and
  // CanSaveWithNameInMode then accepts no present extension.
  QString accepted;
  if (format.m_fileType == EFileTypeWave)
    accepted = QStringLiteral("wav|wave|bwf");
  else if (format.m_fileType == EFileTypeAiff)
    accepted = QStringLiteral("aif|aiff|aifc");
  else if (TFioPlugin const* const module = FindFioPlugin(format.m_formatKind))
    accepted = module->saveExtensions;
  // The result can be ignored: with channel 0 the function returns true after it has adapted the
  // extension in name.
  CanSaveWithNameInMode(name, QString::fromUtf8(format.GetExtension()), accepted, 0);
  Q_UNUSED(mode);
}

bool TWave::CanSaveWithNameInMode(TFileName& name, QString const& formatExtension,
                                  QString const& moduleExtensions, int channel)
{
  if (!formatExtension.isEmpty())
  {
    QString const current = ExtensionOf(name.qString());
    // An extension from the accepted list is kept, whatever its case: with "wav|wave|bwf", "a.BWF"
    // stays. "a.mp3" with format extension "wav" becomes "a.wav", and a name without an extension
    // just gets one.
    bool const keep = !moduleExtensions.isEmpty() &&
                      moduleExtensions.split(QRegularExpression(QStringLiteral("[|;]")), Qt::SkipEmptyParts)
                          .contains(current, Qt::CaseInsensitive);
    if (!keep)
    {
      QString path = name.qString();
      QString const extension = ExtensionOf(path);
      if (!extension.isEmpty())
        path.chop(extension.size() + 1);
      name = TFileName(path + '.' + formatExtension);
    }
  }
  // From here on only the save of a single channel can be refused. The name may have been changed
  // already when the function returns false.
  if (channel <= 0)
    return true;
  if (IsDualFile())
  {
    // Channel 1 is compared with the second file and channel 2 with the first, so a channel may be
    // saved over its own file but not over the other's.
    TAudioFile const* const other = m_files[channel == 1 ? 1 : 0];
    if (other && other->GetFile() && other->GetFileName().IsEqual(name, 0))
    {
      MessOk(WaveText("You cannot save this channel using the name of the other channel."), QString());
      return false;
    }
    return true;
  }
  if (HasUserFileName() && GetFileName(0).IsEqual(name, 0))
  {
    MessOk(WaveText("%1\nThis name is already used by this document. Please choose another name.")
               .arg(name.qString()),
           QString());
    return false;
  }
  return true;
}

// ---- saving ----

int TWave::SaveDocument(QObject* parent, int exitContext)
{
  return SaveUnderCurrentNameElseSelect(parent, QString(), false, true, exitContext);
}

int TWave::SaveUnderCurrentNameElseSelect(QObject* parent, QString const& text, bool force, bool select,
                                          int exitContext)
{
  // The way out whenever the current name cannot be used. It returns 0 when the document was saved
  // and 2 when it was not, like the built-in paths below.
  auto selectAndSave = [&]
  {
    if (g_waveDocumentHooks.userSelectsNameAndSave)
      return g_waveDocumentHooks.userSelectsNameAndSave(*this, parent, select, 2);
    TSaveMode mode(2);
    return UserSelectsNameAndSave(parent, select, mode, nullptr, QString()) ? 0 : 2;
  };
  TFioPlugin const* const module = m_fileType.module;
  // Three cases need a new name: a decoded source whose module cannot write, a dual file that is
  // decoded, and a type of kind 0.
  if (IsDecoded() && module && !module->CanWrite())
    return selectAndSave();
  if (IsDualFile() && IsDecoded())
    return selectAndSave();
  if (m_fileType.kind == 0)
    return selectAndSave();
  bool const riffMarkers = g_audioFileOptions.WriteRiffMarkers && m_fileType.type == EFileTypeWave;
  // The marker file alone is enough only if every one of these tests fails: no forced save, no
  // loop markers before or now, the same audio, modified markers, no markers written into a Wave
  // file, and a user's file name. A document in which nothing changed therefore takes the full
  // save as well.
  if (force || (m_flags & kHasLoopMarkers) || !IsAudioUnchanged() || !m_markers.IsModified() ||
      HasLoopMarkers(m_markers) || riffMarkers || !HasUserFileName())
  {
    if (g_waveDocumentHooks.saveUnderCurrentName)
      return g_waveDocumentHooks.saveUnderCurrentName(*this, parent, text, force, select, exitContext);
    if (!HasUserFileName())
      return selectAndSave();
    // The format chosen for the next save, else the document's own.
    QSharedPointer<TAudioFileFormatConfig> const chosen = GetSaveAsFormat();
    // A copy, so that SaveToFile works on a format of its own and not on the stored choice.
    TAudioFileFormatConfig format = chosen ? *chosen : TAudioFileFormatConfig(m_fileType);
    TFileName name = GetFileName(0);
    TSaveMode mode(1);
    return SaveToFile(parent, &format, name, mode, QString()) ? 0 : 2;
  }
  // Only the markers changed: the marker file alone, the audio file stays untouched.
  bool const written = SaveMarkerFile(&m_markers, GetFileName(0), true, false, nullptr);
  m_savedMarkers = m_markers;
  m_markers.SetModified(false);
  ClearUndoRedoMementos(true, nullptr);
  if (!written)
    return 2;
  // The audio was unchanged: with its markers written the document matches its files again.
  SetMatchesFile();
  emit SignalSaved();
  UpdateViewTitles();
  return 0;
}

void TWave::ResetAfterFormatChange()
{
  emit SignalUpdatedSampleRate();
  emit SignalUpdatedBitFormat();
  emit SignalUpdatedChannels();
  // The undo history is emptied last, after the three signals, so no step leads back across the
  // format change.
  ClearUndoRedoMementos(true, nullptr);
}

void TWave::DiscardChanges()
{
  // Comes before the tests below; a document that is locked or being processed is then left with
  // its changes.
  if (IsBeingPlayed())
    DocumentTransport::StopPlayback();
  if (IsEditLocked() || IsBeingProcessed())
    return;
  // Undoes step by step until the list is empty. A step that fails ends the loop, which would
  // otherwise never finish, because the list stays filled.
  while (!GetUndoList().IsEmpty())
    if (!UndoCurrentState())
      break;
  ClearUndoRedoMementos(true, nullptr);
}

// ---- reverting ----

bool TWave::CanRevertToSaved() const
{
  return m_files[0] && m_files[0]->GetFile() && IsModified();
}

void TWave::RevertToSaved(bool noQuestion)
{
  TAudioFile* const first = m_files[0];
  if (!first || !first->GetFile())
    return;
  // With noQuestion the test for changes is skipped too, so the files are attached again even if
  // the document is not modified.
  if (!noQuestion)
  {
    if (!IsModified())
      return;
    if (MessYesNoCancel(WaveText("This document contains unsaved changes. Are you sure you want to revert to "
                                 "the last saved version?"),
                        QString()) != kMessYes)
      return;
  }
  // The document's own file objects are passed back in; ReattachFiles keeps them alive while it
  // empties the document.
  ReattachFiles(first, IsDualFile() ? m_files[1] : nullptr);
  emit SignalDataChanged();
}

void TWave::ReattachFiles(TAudioFile* file, TAudioFile* secondFile)
{
  if (!file || !CanStartProcessing(true))
    return;
  // Lives until the end of the function, so the document still counts as being processed while the
  // views are notified. The mutex is held for the inner block only.
  TProcessingGuard const guard(this);
  {
    TWaveLock const lock(*this);
    // Held across the release of the document's content.
    file->AddUser();
    if (secondFile)
      secondFile->AddUser();
    // Drops the document's hold on its files. Without the users added above, the file objects
    // could go away here, before they are attached again.
    ReleaseHeldFiles();
    // Init starts the document afresh, so the clipboard flag is carried across it by hand.
    bool const clipboard = m_isAudioClipboard;
    Init(TWaveMementoRef());
    m_isAudioClipboard = clipboard;
    ApplySamplePattern(*file);
    static_cast<TSamplePattern&>(*this) = *file;
    // The pattern just taken comes from the first file alone, so a dual file has to set its two
    // channels afterwards.
    if (secondFile)
      SetNumChannels(2, -1, 0);
    AttachFile(file, 0);
    file->SetOwner(this);
    if (secondFile)
    {
      AttachFile(secondFile, 1);
      secondFile->SetOwner(this);
    }
    m_fileCount = secondFile ? 2 : 1;
    if (secondFile)
      m_fileType.properties.channels = 2;
    // Runs once the files are attached and their count is set, so that the channels are built over
    // the new files.
    RebuildChannels(true, -1);
    // Emptied first, so that no marker from before the revert remains when there is no marker file
    // to load.
    m_markers = TWaveMarkerSequence();
    LoadMarkerFile();
    m_savedMarkers = m_markers;
    m_markers.SetModified(false);
    // The temporary holds end only now, when the document has attached the files again.
    file->Release();
    if (secondFile)
      secondFile->Release();
  }
  // Outside the block: the views and listeners are called after this function has released the
  // document's mutex.
  SetMatchesFile();
  NotifyViews(0);
  GetMediaPublisher().SendNotification(0);
  OnAudioChanged();
}

// ---- renaming ----

bool TWave::CanRename(int warn) const
{
  if (!IsDualFile())
    return true;
  // The message appears only for warn 1; the answer is the same with any other value.
  if (warn == 1)
    MessOk(WaveText("To rename these %1 files, you need to open each one in a separate window.").arg(2),
           QString());
  return false;
}

bool TWave::CanRenameNow()
{
  QStringList const running =
      g_waveDocumentHooks.backgroundProcesses ? g_waveDocumentHooks.backgroundProcesses() : QStringList();
  // Any running background process refuses the rename and leaves playback alone. Otherwise
  // playback is stopped as part of the check, so a call is not free of effects even when it
  // returns true.
  if (!running.isEmpty())
  {
    QString text = running.size() == 1
                       ? WaveText("The following background process is currently running:") + ' '
                       : WaveText("The following background processes are currently running:") + '\n';
    QStringList quoted;
    for (QString const& name : running)
      quoted.append('"' + name + '"');
    text += quoted.join('\n') + QStringLiteral("\n\n") + WaveText("Renaming is currently not possible.");
    MessOk(text, QString());
    return false;
  }
  DocumentTransport::StopPlayback();
  return true;
}

// Closes the disk file, renames it with its marker and peak files and opens it again under the new
// name. A failure at any step, the reopening included, takes every rename back and opens the old
// file. For a decoded document the user's file and its marker file are renamed, while the decoded
// copy stays open and no peak file is moved.
bool TWave::DoRenameAs(TFileName& newName, QList<TFileName>* renamedFrom, QList<TFileName>* renamedTo,
                       int index)
{
  if (index < 0 || index > 1 || index >= m_fileCount || !m_files[index])
    return false;
  TAudioFile* const file = m_files[index];
  bool const decoded = IsDecoded();
  // The disk file's real name: the main file is renamed from it, whatever extension the new name has.
  TFileName const oldName = decoded || !file->GetFile() ? GetFileName(index) : file->GetFileName();
  if (oldName.IsEmpty())
    return false;
  // Read before Close, since the flags are needed to reopen the file in the same way.
  int const openFlags = file->GetFile() ? file->GetFile()->GetFlags() : 0;
  bool const wasOpen = file->GetFile() != nullptr;
  QList<TException> failures;
  {
    // Playback reads no file while it is closed, renamed and reopened.
    TScopedPlaybackLock const playbackLock;
    if (!decoded)
      file->Close();
    QList<TCompanionRename> done;
    try
    {
      // The audio file comes first and must not replace anything: an existing target throws before
      // a companion has moved. The marker and peak files below may replace old ones, which are put
      // aside until the end.
      RenameCompanionFile(oldName, newName, renamedFrom, renamedTo, false, done);
      RenameCompanionFile(TFileName(MarkerFileNameFor(oldName.qString())),
                          TFileName(MarkerFileNameFor(newName.qString())), renamedFrom, renamedTo, true,
                          done);
      if (!decoded)
      {
        // The second file of a dual document has its peak file under kind 2; the first uses -1.
        int const kind = index == 1 ? 2 : -1;
        RenameCompanionFile(GetPeakFileName(kind, oldName), GetPeakFileName(kind, newName), renamedFrom,
                            renamedTo, true, done);
        if (wasOpen)
          file->OpenDiskFile(newName, openFlags);
      }
      // Called after the reopening, because it deletes the files put aside. If OpenDiskFile
      // throws, they still exist and the catch block can restore them.
      FinishCompanionRenames(done, true, renamedFrom, renamedTo);
    }
    catch (TException const& exception)
    {
      failures.append(exception);
      // Every file back under its old name before the document opens it again.
      FinishCompanionRenames(done, false, renamedFrom, renamedTo);
      // The caller's name is set back too, so it names the file that really exists.
      newName = oldName;
      if (!decoded && wasOpen)
      {
        // Opening the old file may fail as well. That exception is added to the first, so both are
        // reported and neither leaves the catch block.
        try
        {
          file->OpenDiskFile(oldName, openFlags);
        }
        catch (TException const& reopen)
        {
          failures.append(reopen);
        }
      }
    }
  }
  // Shown once playback may read again.
  for (TException const& failure : failures)
    TExceptionThrower(true).SetAndThrow(failure);
  // Tested apart from the reports, so that a failed rename returns false and does not reach the
  // update of the name list.
  if (!failures.isEmpty())
    return false;
  if (!IsDualFile())
    TDocument::UpdateFileNameList(newName, index);
  return true;
}

void TWave::RegisterActionUpdates()
{
  if (g_waveDocumentHooks.registerActionUpdates)
    g_waveDocumentHooks.registerActionUpdates(*this);
}

void TWave::UnregisterActionUpdates(QObject* view)
{
  if (g_waveDocumentHooks.unregisterActionUpdates)
    g_waveDocumentHooks.unregisterActionUpdates(*this, view);
}

bool TWave::NotifyFileRenamed(TFileName const& oldName, TFileName const& newName)
{
  // Matches the old or the new name, so it works whether or not the document has taken over the
  // new one already. The first match sends a single notification, with the old name before the new
  // one.
  for (int i = 0; i < GetFileNameCount(); ++i)
    if (GetFileName(i).IsEqual(oldName, 0) || GetFileName(i).IsEqual(newName, 0))
    {
      QList<TFileName> names{oldName, newName};
      GetMediaPublisher().SendNotification(1, 0, 0, &names);
      return true;
    }
  return false;
}

bool TWave::IsDeletable(bool, QList<TFileName>* list)
{
  if (!list)
    return true;
  // Built in a separate list, since the loop still runs over the original. Each name yields four
  // entries, itself, two peak files and the marker file, so 2 names become 8. Whether the files
  // exist is not checked here.
  QList<TFileName> expanded;
  for (TFileName const& name : *list)
  {
    expanded.append(name);
    expanded.append(GetPeakFileName(-1, name));
    expanded.append(GetPeakFileName(2, name));
    expanded.append(TFileName(MarkerFileNameFor(name.qString())));
  }
  *list = expanded;
  return true;
}

// ---- save checks and after saving ----

bool TWave::CanSaveWithName(TFileName const& name, TAudioFileFormatConfig const* format,
                            TOverwritePolicy policy, bool checkInUse)
{
  QStringList names;
  // The format's channel mode decides the names only for up to two channels; without a format or
  // with more channels, mode 0 is used.
  GetChannelModeFileNames(name.qString(), names, format && m_channelCount <= 2 ? format->m_channelMode : 0);
  for (int i = 0; i < names.size(); ++i)
  {
    TFileName const candidate(names[i]);
    if (!TFile::CanWrite(candidate, checkInUse, policy, "bak", candidate.IsEqual(name, 0)))
      return false;
    // The user is asked about the first file only.
    if (policy.query == 2 || policy.query == 3)
      policy = TOverwritePolicy{EOverwriteQuery(1), EOverwritePriority(2)};
  }
  return true;
}

void TWave::UpdateAfterSuccesfulSaving(int saveMode, TAudioFileFormatConfig const* format,
                                       TFileName const& newName, TFileName const& previousName,
                                       TFileName const& sourceName)
{
  if (format && IsSaveOfDocument(saveMode, format->m_channelMode) && format->m_fileType != 1 &&
      format->m_fileType != 2)
  {
    TFileNameList const names(newName);
    if (!names.IsEmpty())
    {
      try
      {
        TAudioFile saved(*names.GetHead(), false);
        // The metadata block is read back from the saved file, so the document holds what was
        // really written. The ISRC cache was filled from the old block and must go with it.
        m_fileType.properties.metaData = saved.GetMetaDataBlock();
        DropIsrcCache();
      }
      catch (TException const&)
      {
        // The block stays as it was.
      }
    }
  }
  if (saveMode == 2 || saveMode == 3)
  {
    // The old name stands before the new one, as in NotifyFileRenamed. The source name is
    // preferred, and the previous name serves when it is empty.
    QList<TFileName> names{sourceName.IsEmpty() ? previousName : sourceName, newName};
    GetMediaPublisher().SendNotification(1, 0, 0, &names);
  }
}

bool TWave::GetPossibleFileExtensions(QList<QByteArray>& list, int direction) const
{
  if (!HasUserFileName())
    return false;
  m_fileType.GetPossibleExtensions(list, direction);
  return !list.isEmpty();
}

bool TWave::IsSameKindAs(TDocument const& other) const
{
  // A document without a factory matches nothing, not even another without one.
  return GetFactory() && other.GetFactory() &&
         GetFactory()->GetKindName() == other.GetFactory()->GetKindName();
}

bool TWave::IsOfKind(QByteArray const& kindName) const
{
  return GetFactory() && GetFactory()->GetKindName() == kindName;
}

// ---- media users ----

bool TWave::ReleaseIfUnused()
{
  // A caller that gets true must not touch the document again, because it has deleted itself.
  if (!GetUsersOfMe().isEmpty())
    return false;
  DeleteSelf();
  return true;
}

int TWave::GetTabColor(int colour)
{
  return HasCachedDecodedFile() && !HasSequencerProject(*this) ? 1 : colour;
}

void TWave::FillVariableContext(TDocumentVariableContext& context) const
{
  // The ISRC is cached on first use; filling a context is not a change of the document.
  context.m_isrc = const_cast<TWave*>(this)->GetIsrc().toLatin1();
}

QString TWave::GetIsrc()
{
  // Read from the metadata once and then kept until DropIsrcCache, so code that replaces the
  // metadata block has to drop the cache, as UpdateAfterSuccesfulSaving does.
  if (!GetIsrcCache())
    SetIsrcCache(GetIsrcFromMetaData(m_fileType.properties.metaData));
  return QString::fromLatin1(*GetIsrcCache());
}
