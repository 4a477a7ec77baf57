#include "source/metadata/ui/MetaDataEditing.h"

#include "source/audiofile/TAudioFile.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/audiofile/ui/AudioFileFormatDialog.h"
#include "source/documents/TAudioObject.h"
#include "source/documents/TWave.h"
#include "source/metadata/ui/TRiffMetaDataDialog.h"
#include "source/montage/TMontage.h"
#include "source/variables/TContextualVariableSet.h"
#include "source/variables/TTextVariableSet.h"

#include <QApplication>
#include <QDebug>

#include <memory>

void EditMetaDataOfDocument(QWidget* parent, TWave* wave)
{
  TAudioFile* const file = wave ? wave->GetAudioFile() : nullptr;
  if (!file)
    return;
  TAudioFileType const& type = file->GetTypeRecord();
  // The editor works on copies: nothing it shows goes back into the document yet.
  TAudioFileFormatConfig config(type);
  QByteArray block = type.properties.metaData;
  TMetaDataOptions options = type.options;
  // Files of codec modules carry only ID3 tags.
  bool const id3Only = type.type != EFileTypeWave;
  ShAbstractContextData const context =
      std::make_shared<TContextualVariableSet>(0, GetTextVariableSet(), wave, nullptr, TFileName::null);
  TRiffMetaDataDialog dialog(parent, &config, &block, MetaDataPageSet, id3Only, &options,
                             type.properties.sampleRate, context);
  dialog.exec();
}

void EditMontageMetaData(QWidget*, TMontage* montage)
{
  if (montage)
    qInfo().noquote() << "The montage meta-data editor is not available yet:" << montage->GetTitle();
}

bool EditMetaDataOfWindow(quintptr windowId, TAudioFileFormatConfig* config, QByteArray* block, int kinds,
                          bool id3Only, TMetaDataOptions* options, int sampleRate)
{
  if (!config || !block || !options)
    return false;
  QWidget* const window = windowId ? QWidget::find(WId(windowId)) : QApplication::activeWindow();
  ShAbstractContextData context;
  if (auto const* const formatDialog = qobject_cast<TAudioFileFormatDialog const*>(window))
    context = formatDialog->GetSharedContext();
  if (!context)
    context = std::make_shared<TContextualVariableSet>(0, GetTextVariableSet(), g_metaDataDocument.data(),
                                                       nullptr, TFileName::null);
  QByteArray const atOpen = *block;
  TRiffMetaDataDialog dialog(window, config, block, kinds, id3Only, options, sampleRate, context);
  bool const accepted = dialog.exec() == QDialog::Accepted;
  if (!accepted)
    *block = atOpen;
  return accepted && *block != atOpen;
}
