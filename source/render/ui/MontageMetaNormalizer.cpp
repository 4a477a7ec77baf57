#include "source/render/ui/MontageMetaNormalizer.h"

#include "source/montage/TMontage.h"

#include <QDebug>

void RunMontageMetaNormalizerDialog(QWidget*, TMontage* montage, QWidget*)
{
  if (montage)
    qInfo().noquote() << "The loudness meta-normalizer is not available yet:" << montage->GetTitle();
}
