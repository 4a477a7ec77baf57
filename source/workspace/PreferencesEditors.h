// The preferences entries of the File backstage (11 Global, 19 Audio Files, 20 Audio Montages) shown in a
// window of their own with OK and Cancel while the backstage view has no Preferences page to embed them. Only
// one editor exists at a time: asking for another entry deletes the open one. Main thread only.
#pragma once

class QDialog;

// The editor of the entry, shown; false for an entry without one here (nothing changes then).
bool ShowPreferencesEditor(int entry);
// The window of the open editor, or null.
QDialog* GetPreferencesEditorWindow();
