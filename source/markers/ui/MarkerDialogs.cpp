#include "source/markers/ui/MarkerDialogs.h"

#include "source/documents/TAudioObject.h"

#include <QWidget>

QVector<TMarkerDialogCall>& MarkerDialogCalls()
{
  static QVector<TMarkerDialogCall> calls;
  return calls;
}

QObject* ShowMarkerCreationDialog(QObject* view)
{
  MarkerDialogCalls().append({"ShowMarkerCreationDialog", view});
  return nullptr;
}

void ShowMarkerNamingDialog(QWidget*, TAudioObject* document)
{
  MarkerDialogCalls().append({"ShowMarkerNamingDialog", document});
}

void OpenLevelEnvelopeDialog(QWidget* parent)
{
  MarkerDialogCalls().append({"OpenLevelEnvelopeDialog", parent});
}
