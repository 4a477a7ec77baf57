#include "source/metadata/ui/MetaDataEditing.h"

#include "source/documents/TWave.h"
#include "source/montage/TMontage.h"

#include <QDebug>

void EditMetaDataOfDocument(QWidget*, TWave* wave)
{
  if (wave)
    qInfo().noquote() << "The meta-data editor is not available yet:" << wave->GetTitle();
}

void EditMontageMetaData(QWidget*, TMontage* montage)
{
  if (montage)
    qInfo().noquote() << "The montage meta-data editor is not available yet:" << montage->GetTitle();
}
