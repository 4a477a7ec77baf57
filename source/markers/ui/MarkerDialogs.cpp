#include "source/markers/ui/MarkerDialogs.h"

#include "source/documents/TAudioObject.h"
#include "source/markers/MarkersUiSettings.h"
#include "source/variables/TContextualVariableSet.h"

#include <QWidget>

QVector<TMarkerDialogCall>& MarkerDialogCalls()
{
  static QVector<TMarkerDialogCall> calls;
  return calls;
}

QString GetDefaultMarkerName(int type, TContextualVariableSet const* context)
{
  QByteArray text = g_defaultMarkerNames.value(type).toUtf8();
  if (context)
    context->ExpandText(text);
  return QString::fromUtf8(text);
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
