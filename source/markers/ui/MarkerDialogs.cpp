#include "source/markers/ui/MarkerDialogs.h"

#include <QDebug>

void OpenMarkerCreationDialog(QWidget*)
{
  qInfo("MarkerCreationDialog: not yet");
}

void ShowMarkerNamingDialog(QWidget*)
{
  qInfo("ShowMarkerNamingDialog: not yet");
}

void OpenLevelEnvelopeDialog(QWidget*)
{
  qInfo("OpenLevelEnvelopeDialog: not yet");
}
