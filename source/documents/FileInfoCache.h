// The file-information cache: sample format, length and type of audio files, kept per folder so the
// file browser need not open them. Main thread. Nothing is cached yet, so nothing is ever written.
#pragma once

// Writes the cache when it holds something to write: without force at most once every 10000 ms, with
// force at once.
void WriteFileInfoCache(bool force);
