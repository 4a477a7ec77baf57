// The ribbon sections of audio files: "EditWave" (key 6) and "WaveProcess" (16),
// each shown while an audio file is the active document. Registered once, before the ribbon is made.
#pragma once

class QObject;
class TRibbonControl;

void RegisterWaveRibbonSections();
// Builds "EditWave" into the ribbon's Edit group, hidden, under key 6.
void SetupWaveEditSection(TRibbonControl& ribbon);
// Shows the section exactly for an audio file document (a TWave, or a document of the audio file
// kind); whether the document is one.
bool UpdateWaveEditSection(TRibbonControl& ribbon, QObject* document);
