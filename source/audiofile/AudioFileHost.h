// What the audio file layer needs of the application, as a small interface that the application
// installs at start-up: whether the process is quitting, how a deletion request reaches the main
// thread, the exclamation box for a tolerated malformed header. Until something is installed the
// layer runs headless: quitting once the Qt application object goes away, deletion requests posted to the Qt
// application object with the event type given here (none by default), warnings dropped. Install before other
// threads start.
#pragma once

#include <QString>

struct TAudioFileHost
{
  // Either quitting flag of the application (de-initialised or destroyed).
  bool (*isQuitting)() = nullptr;
  // The Qt event type that asks the application object to delete condemned audio files; 0: none.
  int deletionEventType = 0;
  // Shows a warning with a "do not show again" key; any thread.
  void (*exclamation)(QString const& text, char const* optionKey) = nullptr;
};

void InstallAudioFileHost(TAudioFileHost const& host);
TAudioFileHost const& GetAudioFileHost();

// The process-wide quitting flags as the audio file layer sees them.
bool IsAudioFileLayerQuitting();
// Posts the deletion request to the application object, when there is one and a type is installed.
void PostAudioFileDeletionRequest();
// Translates under "QFile" and replaces "$APP_NAME$" by the application's name.
QString AudioFileText(char const* source);
