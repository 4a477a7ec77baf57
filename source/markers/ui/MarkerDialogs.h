// The marker dialogs that the audio file editor opens on the active audio file: the marker creation
// dialog ("MarkerCreationDialog"), the marker naming dialog and the level envelope dialog
// ("LevelEnvelope"). Least forms until the markers issue builds the dialogs: each call is logged as
// "not yet". Main thread.
#pragma once

class QWidget;

// Opens the marker creation dialog, or brings it forward when it is open.
void OpenMarkerCreationDialog(QWidget* parent);
void ShowMarkerNamingDialog(QWidget* parent);
// The parent is the main workspace.
void OpenLevelEnvelopeDialog(QWidget* parent);
