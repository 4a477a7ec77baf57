// The playback source hears about audio files that close, so that it stops reading them. Any thread.
#pragma once

class TFile;

// The name the audio file layer uses for TPlaybackEngine::NotifyCollector on the process engine.
void NotifyFileClosing(TFile const* file);
