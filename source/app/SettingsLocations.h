// Where the application's settings live: the import of an older version's settings folder, the list
// of settings locations shown by the preferences, the saving of the diagnostic switches, and where the
// view settings of audio files are kept. The application object's framework hooks call these. Main
// thread only.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QSettings;
class TAssistant;
class TDocument;
class TFileName;

// Copies every file below the old folder to the same place below the new one (renaming presets move
// from "Presets/Batch Renaming/<kind>/" to "Presets/Renaming/"), and the maker's VST3 presets from the
// short-name vendor folder into the company-name folder. Existing targets are overwritten by the
// first step, never by the second; a file that cannot be copied is skipped.
void CopyOldVersionSettingsFiles(TFileName const& oldFolder, TFileName const& newFolder);

// Appends the seven settings locations (name, folder, description; the texts are not translated).
// startupSwitchesFile: the file of the start-up switches; assistant may be null (no help cache yet).
void AppendSettingsLocations(QStringList& names, QStringList& folders, QStringList& descriptions,
                             QString const& startupSwitchesFile, TAssistant const* assistant);

// The diagnostic switches of the core library, the framework and the application, and the texts
// "diagCode1" and "diagCode2"; then logs the diagnostics summary again.
void SaveAllDiagnosticSwitches(QSettings& settings);

// "Varnelo8" for the scope 1000, empty for every other scope.
QString LegacyScopeNameOf(int scope);

// The folder holding the view settings of a file of a document kind: for audio files ("Wave") the
// application's memento folder when the view settings are kept apart, else the file's own folder;
// empty for an empty name or another kind.
TFileName MementoFolderOfKind(QByteArray const& kind, TFileName const& fileName);
// Views keep their settings only for audio file documents, and only when the preferences say so.
bool KeepsViewMementoOf(TDocument const* document);
