/*
 * Opens the meta-data editor for a block, a file type record, a document or a montage and carries
 * an accepted change back to its owner. The document and montage entries prepare the variable
 * context and the operation document, then share the type-record entry, which runs the editor
 * itself for Wave and the codec module's callback for other types. A change is found by comparing
 * the block with a copy taken beforehand, and only a reported change leads to signals and changed
 * marks.
 */
#include "source/metadata/ui/MetaDataEditing.h"

#include "platform/ambrel/OptionalMessages.h"
#include "source/audiofile/FioPlugins.h"
#include "source/audiofile/MetaDataBlock.h"
#include "source/audiofile/TAudioFile.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/audiofile/ui/AudioFileFormatDialog.h"
#include "source/codecs/mp3/Mp3Tags.h"
#include "source/documents/TAudioObject.h"
#include "source/documents/TWave.h"
#include "source/metadata/ui/TRiffMetaDataDialog.h"
#include "source/montage/TMontage.h"
#include "source/variables/TContextualVariableSet.h"
#include "source/variables/TTextVariableSet.h"
#include "source/workspace/TMainWorkspace.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>

#include <memory>

bool EditMetaData(QWidget* parent, TAudioFileFormatConfig* config, QByteArray* block, int kinds, bool id3Only,
                  TMetaDataOptions* options, int sampleRate, ShAbstractContextData const& context)
{
  if (!block || !options)
    return false;
  // The dialog edits the caller's block directly, so this copy serves both to undo a cancelled
  // edit and to detect a change.
  QByteArray const entry = *block;
  TRiffMetaDataDialog dialog(parent, config, block, kinds, id3Only, options, sampleRate, context);
  // The load may have taken the options from the block's "$mp$" chunk.
  TMetaDataOptions const loaded = *options;
  if (dialog.exec() != QDialog::Accepted)
  {
    // A loaded preset may have replaced the block meanwhile.
    *block = entry;
    return false;
  }
  // Options are compared with their state after loading, so a difference the load itself made does
  // not count as an edit.
  return *block != entry || !EqualMetaDataProcessOptions(*options, loaded);
}

namespace
{
ShAbstractContextData ContextOf(TAudioObject const* document)
{
  return std::make_shared<TContextualVariableSet>(0, GetTextVariableSet(), document, nullptr,
                                                  TFileName::null);
}
} // namespace

bool EditMetaDataOfFileType(QWidget* parent, TAudioFileType& type, int sampleRate,
                            ShAbstractContextData const& context)
{
  QByteArray const before = type.properties.metaData;
  if (type.type == EFileTypeWave)
  {
    // Block and options are handed over as pointers into the record, so nothing has to be copied
    // back from this local configuration.
    TAudioFileFormatConfig config(type);
    return EditMetaData(parent, &config, &type.properties.metaData, MetaDataPageSet, false, &type.options,
                        sampleRate, context);
  }
  TFioPlugin const* const module = type.module;
  if (!module || !module->EditMetaData)
    return false;
  uint64_t const windowId = parent ? uint64_t(parent->window()->winId()) : 0;
  if (module->EditMetaData(windowId, &type.properties, 0, 0, nullptr) != 0)
    return false;
  QByteArray const& after = type.properties.metaData;
  // An MP3 file keeps only its ID3 tags: a change elsewhere in the block never reaches it.
  if (type.kind == EFileTypeMpeg3)
    return GetId3Chunk(after) != GetId3Chunk(before) || GetId3v1Chunk(after) != GetId3v1Chunk(before);
  return after != before;
}

void EditMetaDataOfDocument(TMainWorkspace* workspace, TWave* wave)
{
  TAudioFile* const file = wave ? wave->GetAudioFile() : nullptr;
  if (!file)
    return;
  ShAbstractContextData const context = ContextOf(wave);
  // A named local lives until the function returns and so spans the modal editor; a temporary
  // would be gone before the editor opened.
  TScopedMetaDataDocument const operationDocument(wave);
  TAudioFileType& type = file->GetTypeRecord();
  if (!EditMetaDataOfFileType(workspace, type, wave->m_sampleRate, context))
    return;
  if (workspace)
    emit workspace->SignalMetaDataChanged();
  // Done ahead of the MP3 branch, whose early return would otherwise skip it.
  wave->DropIsrcCache();

  TFileName const name = wave->GetFileName();
  if (type.kind == EFileTypeMpeg3 && name.HasExtension("mp3"))
  {
    // The module callback gets the properties but not type.options, so the options are read from
    // the edited block.
    TMetaDataOptions const options = ReadMetaDataOptions(type.properties.metaData);
    QString note;
    if (options.Get(TMetaDataOptions::EReplayGain))
      note =
          QStringLiteral("<br><br>") +
          QCoreApplication::translate("MetaData", "<b>Note:</b> The ReplayGain option is active. However, "
                                                  "this option is only effective when encoding an MP3 file.");
    QString const question = QCoreApplication::translate(
        "MetaData", "Do you want to update the meta-data in the MP3 file now?\n\nThe "
                    "audio material will be preserved (no re-encoding takes place).");
    // Tags are rewritten only after OK. A refusal and an update that returns false both fall
    // through, leaving the document marked changed.
    if (OkCancel(question + note, TMessageOption(QStringLiteral("OpenOldMontage2"), 2), 0, workspace) &&
        UpdateMp3Tags(name, type.properties.metaData))
    {
      file->SetTouchOnClose();
      return;
    }
  }
  // Written with the next save.
  wave->_SetChangedStatus(true);
  wave->UpdateViewTitles();
}

void EditMetaDataOfMontage(TMainWorkspace* workspace, TMontage* montage)
{
  if (!montage)
    return;
  ShAbstractContextData const context = ContextOf(montage);
  TScopedMetaDataDocument const operationDocument(montage);
  TAudioFileFormatConfig& format = montage->GetRenderFormat();
  // A separate record, unlike the document's, which is edited in place; without SetMetaData below
  // the edit would be lost.
  TAudioFileType type(format.ToValues());
  if (!EditMetaDataOfFileType(workspace, type, montage->m_sampleRate, context))
    return;
  // The options travel inside the block.
  format.SetMetaData(type.properties.metaData);
  if (workspace)
    emit workspace->SignalMetaDataChanged();
  montage->_SetChangedStatus(true);
}

bool EditMetaDataOfWindow(quintptr windowId, TAudioFileFormatConfig* config, QByteArray* block, int kinds,
                          bool id3Only, TMetaDataOptions* options, int sampleRate)
{
  if (!config || !block || !options)
    return false;
  // No widget with that id gives null; qobject_cast passes null on, so the fallback context is
  // used and the editor gets no parent.
  QWidget* const window = windowId ? QWidget::find(WId(windowId)) : QApplication::activeWindow();
  ShAbstractContextData context;
  if (auto const* const formatDialog = qobject_cast<TAudioFileFormatDialog const*>(window))
    context = formatDialog->GetSharedContext();
  if (!context)
    context = std::make_shared<TContextualVariableSet>(0, GetTextVariableSet(), g_metaDataDocument.data(),
                                                       nullptr, TFileName::null);
  return EditMetaData(window, config, block, kinds, id3Only, options, sampleRate, context);
}
