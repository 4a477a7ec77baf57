#include "source/workspace/backstage/MontageFromWave.h"

#include "source/documents/TWave.h"

#include <QDebug>

void CreateAudioMontageFromWave(QWidget*, TWave* document)
{
  qInfo("CreateAudioMontageFromWave %s: not yet", document ? qUtf8Printable(document->GetTitle()) : "");
}
