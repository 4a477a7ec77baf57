// Hand-over of saved audio files to the maker's separate upload application: a description of the
// upload is written into a file of the user's own temporary folder and the application is started
// with its name; at quit the application is asked to log out when this run handed anything over.
// What the application makes of it is not reported back. Main thread (the render's output task
// posts its hand-overs there).
#pragma once

#include <QString>
#include <QStringList>

class TFileName;

// What the hand-over asks of the program; without it the language is "en" and warnings are logged.
struct TUploadHost
{
  // The symbol of the user-interface language the user chose ("en", "de", ...).
  QString (*languageSymbol)() = nullptr;
  // A warning shown to the user later, by the event loop.
  void (*postWarning)(QString const& text) = nullptr;
};
// Returns the host installed before.
TUploadHost InstallUploadHost(TUploadHost const& host);

// Writes the description for the audio file and starts the upload application with it; nothing
// when the file does not exist or the description cannot be written. A failed start posts "Error
// (Tolvarine Parcelor)".
void WriteAudioExportDescription(TFileName const& audioFile);
// Starts the upload application detached with "--args" and the arguments; true when it started.
bool LaunchUploadHelper(QStringList const& arguments);
// Asks the upload application to log out when this run wrote a description.
void UploadLogout();

// The upload application below the machine-wide support folder; empty when that folder is missing.
QString UploadApplicationPath();
// The folder the descriptions go to: "Upload" in the user's own temporary folder (mode 0700).
TFileName UploadDescriptionFolder();
// Deletes the descriptions of earlier runs that are older than a day.
void RemoveOldUploadDescriptions();
// The same on a worker of Qt's global pool, at start-up: nobody waits for a folder of old files.
void StartRemovingOldUploadDescriptions();
