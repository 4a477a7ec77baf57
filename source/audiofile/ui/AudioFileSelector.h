// InitAudioFileSelector: sets up a file selection of existing audio files for a dialog: the open
// filters of the audio file documents, and a start folder remembered under a name. Main thread.
#pragma once

#include <QString>

class QWidget;
class TFileSelector;

// The selection opens one audio file over the dialog; its folder is the one last chosen under
// folderName, at first the user's music folder.
void InitAudioFileSelector(TFileSelector& selector, QWidget* dialog, QString const& folderName);
