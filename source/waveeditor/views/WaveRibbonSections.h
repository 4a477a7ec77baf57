// The ribbon sections of audio files: "EditWave" (key 6) and "WaveProcess" (16),
// each shown while an audio file is the active document. Registered once, before the ribbon is made.
#pragma once

class QMenu;
class QObject;
class TRibbonControl;

void RegisterWaveRibbonSections();
// Builds "EditWave" into the ribbon's Edit group, hidden, under key 6.
void SetupWaveEditSection(TRibbonControl& ribbon);
// Shows the section exactly for an audio file document (a TWave, or a document of the audio file
// kind); whether the document is one.
bool UpdateWaveEditSection(TRibbonControl& ribbon, QObject* document);
// The "WaveProcess" section (key 16) shows exactly for an audio file; whether the document is one.
bool ShowWaveProcessSection(TRibbonControl& ribbon, QObject* document);
// The entries of the fade menus: with an audio file active (and a range to process when the
// preferences ask for a selection) the shape becomes the one the fade applies, the button shows
// it, and the fade runs.
void OnFadeInShapeChosen(TRibbonControl& ribbon, int shape);
void OnFadeOutShapeChosen(TRibbonControl& ribbon, int shape);
// Keeps the menu open while its entries are clicked or chosen by key, so that several options are
// set in one go.
void KeepMenuOpenWhileChoosing(QMenu* menu);
