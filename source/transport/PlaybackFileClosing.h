// The playback engine's source hears about audio files that close, so that it stops reading them.
// The playback source installs its hook when it starts; until then nothing listens. Any thread.
#pragma once

class TFile;

using TFileClosingHook = void (*)(TFile const* file);

void SetFileClosingHook(TFileClosingHook hook);
// Tells the current playback source (if any) that the file object closes.
void NotifyFileClosing(TFile const* file);
