#include "source/metadata/ui/MetaDataEditing.h"

#include "source/audiofile/TAudioFile.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/documents/TWave.h"
#include "source/metadata/ui/TRiffMetaDataDialog.h"
#include "source/montage/TMontage.h"
#include "source/variables/TContextualVariableSet.h"
#include "source/variables/TTextVariableSet.h"

#include <QDebug>
#include <QDialog>

#include <memory>

bool EditMetaData(QWidget* parent, TAudioFileFormatConfig* config, QByteArray* block, int kinds, bool id3Only,
                  TMetaDataOptions* options, int sampleRate, ShAbstractContextData const& context)
{
  if (!block || !options)
    return false;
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
  return *block != entry || !EqualMetaDataProcessOptions(*options, loaded);
}

void EditMetaDataOfDocument(QWidget* parent, TWave* wave)
{
  TAudioFile* const file = wave ? wave->GetAudioFile() : nullptr;
  if (!file)
    return;
  TAudioFileType& type = file->GetTypeRecord();
  TAudioFileFormatConfig config(type);
  QByteArray block = type.properties.metaData;
  TMetaDataOptions options = type.options;
  // Files of codec modules carry only ID3 tags.
  bool const id3Only = type.type != EFileTypeWave;
  ShAbstractContextData const context =
      std::make_shared<TContextualVariableSet>(0, GetTextVariableSet(), wave, nullptr, TFileName::null);
  if (!EditMetaData(parent, &config, &block, MetaDataPageSet, id3Only, &options, type.properties.sampleRate,
                    context))
    return;
  type.properties.metaData = block;
  type.options = options;
  wave->_SetChangedStatus(true);
  wave->UpdateViewTitles();
}

void EditMontageMetaData(QWidget*, TMontage* montage)
{
  if (montage)
    qInfo().noquote() << "The montage meta-data editor is not available yet:" << montage->GetTitle();
}
