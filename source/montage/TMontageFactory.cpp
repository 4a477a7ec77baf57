#include "source/montage/TMontageFactory.h"

#include <QCoreApplication>

TMontageFactory::TMontageFactory()
    : TDocFactory(QByteArrayLiteral("AudioMontage"),
                  QCoreApplication::translate("AudioMontage", "Audio Montage"), QStringLiteral("200"))
{
}
