// The alarm sound after a long task, played through Qt Multimedia from a library of its own that the
// program loads the first time an alarm sounds (OnDemandLibraries.h). Main thread.
#pragma once

#include <QString>

// Plays the sound file without waiting for it; a file that cannot be played stays silent.
extern "C" __attribute__((visibility("default"))) void VarneloPlaySoundFile(QString const* file);
