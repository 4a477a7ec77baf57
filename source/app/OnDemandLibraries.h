// What a start does not need is kept out of it: the built-in tests (with Qt Test) and the alarm sound
// (with Qt Multimedia) are libraries of their own beside the executable, loaded on first use and
// never unloaded. Main thread.
#pragma once

#include <QString>

// The built-in tests' result (RunBuiltInTests), or 1 with a message on standard error when their
// library cannot be loaded.
int RunBuiltInTestsOnDemand(int argc, char** argv);
// Plays the file as the alarm; nothing when the sound library cannot be loaded (logged once).
void PlaySoundOnDemand(QString const& file);
