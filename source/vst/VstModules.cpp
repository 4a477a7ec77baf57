#include "source/vst/VstModules.h"

#include "core/files/TFileName.h"

#include <QDir>

void CleanupVstDlls()
{
  // No plug-in module is ever loaded yet.
}

TFileName GetVst3UserPresetFolder(QString const& vendor)
{
  QString folder = QDir::homePath() + QStringLiteral("/.vst3/presets");
  if (!vendor.isEmpty())
    folder += QLatin1Char('/') + vendor;
  return TFileName(folder);
}
