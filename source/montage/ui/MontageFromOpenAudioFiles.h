// The command that makes a montage of the open audio files the user picks. Main thread only.
#pragma once

// The project's audio files that have a file (an untitled one cannot become a clip); with none, the
// self-closing notice "There is no opened audio file." for 2000 ms. Otherwise the user picks some
// of them in the project files dialog (several, with their paths) over the active window; accepted
// with at least one, a shown montage of their files in their order, from a template the user
// chooses (CreateMontageFromFiles).
void CreateMontageFromOpenAudioFiles();
