// Least form of the marker creation, default-name and level envelope dialogs until the markers issue builds
// them: the openers record their calls (tests read them) and show nothing. Main thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QVector>

#include <QString>

class QWidget;
class TAudioObject;
class TContextualVariableSet;

// The type's entry of the default-name table (empty when it has none), its text variables expanded
// from the set when one is given.
QString GetDefaultMarkerName(int type, TContextualVariableSet const* context);

// The marker creation dialog "MarkerCreationDialog" of the view, brought forward when open; none yet.
QObject* ShowMarkerCreationDialog(QObject* view);
// The default marker names dialog for the document, modal; nothing yet.
void ShowMarkerNamingDialog(QWidget* parent, TAudioObject* document);
// The level envelope dialog "LevelEnvelope" on the active audio file; the parent is the main
// workspace. None yet.
void OpenLevelEnvelopeDialog(QWidget* parent);

struct TMarkerDialogCall
{
  char const* opener = nullptr;
  QPointer<QObject> target;
};
// The calls so far; tests clear them.
QVector<TMarkerDialogCall>& MarkerDialogCalls();
