// How the peak build of an audio file reaches the open audio file documents that use it: each stores
// the build's fraction, has its views repaint, tells its media subscribers and the application's
// display notifier; for the active one the view layer is told as well, through the hook it installs.
// Installed as the audio file layer's peak progress handler when the program loads. Main thread.
#pragma once

class TAudioFile;

// value: the value of the media subscribers' event 0 (0 while building, 1 at the end); updateViews goes to
// the views as the hint's second value.
void NotifyWavesOfPeakProgress(TAudioFile* file, bool updateViews, int value, double fraction);

// Called after the active audio file document was told; null: nothing.
using TActiveWavePeakHook = void (*)();
void SetActiveWavePeakHook(TActiveWavePeakHook hook);
