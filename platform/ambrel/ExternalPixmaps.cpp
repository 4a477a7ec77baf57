#include "platform/ambrel/ExternalPixmaps.h"

#include <QDebug>

namespace
{
bool s_usingExternalPixmaps = false;
} // namespace

bool UsingExternalPixmaps()
{
  return s_usingExternalPixmaps;
}

void UseExternalPixmaps(bool use)
{
  s_usingExternalPixmaps = use;
}

void EditExternalPixmapPath(QWidget*)
{
  qInfo().noquote() << "Choosing the folder of external pixmaps is not available yet";
}
