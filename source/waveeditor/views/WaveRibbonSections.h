// The ribbon sections of audio files: "EditWave" (key 6) and "WaveProcess" (16),
// each shown while an audio file is the active document. Registered once, before the ribbon is made.
#pragma once

void RegisterWaveRibbonSections();
