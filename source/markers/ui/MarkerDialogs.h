// The openers of the marker dialogs, the default marker name of a type and the region made from the
// selection with its default names. Main thread only.
#pragma once

#include <QObject>
#include <QPair>
#include <QString>

class QWidget;
class TAudioObject;
class TContextualVariableSet;
class TMarkerCreationDialog;

// The type's entry of the default-name table (empty when it has none), its text variables expanded
// from the set when one is given.
QString GetDefaultMarkerName(int type, TContextualVariableSet const* context);

// The view's marker creation dialog "MarkerCreationDialog": when it is shown already, it creates a
// marker at once (nothing is shown); else it is made when missing, shown and raised. The dialog.
QObject* ShowMarkerCreationDialog(QObject* view);
// Runs the default marker names dialog for the document modally; accepted, its names become the
// table of default names.
void ShowMarkerNamingDialog(QWidget* parent, TAudioObject* document);

// The names of the next start and end marker of a region of that start type.
QPair<QString, QString> GetNewRegionMarkerNames(TAudioObject* document, int startType);
// A start and an end marker of the type's pair around the document's selection, in one undo step,
// named by GetNewRegionMarkerNames; false when none was made.
bool CreateRegionFromSelection(TAudioObject* document, int startType);
