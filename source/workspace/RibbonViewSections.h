// The View sections of the ribbon: "WaveView" (key 3) for audio files and "MontageView" (key 4) for
// montages, with their panels of the main window's actions: navigation, zoom, cursor, scrolling, the
// scroll mode during playback, analysis and peaks, or clip colour and tracks. Registered once,
// before the ribbon is made.
#pragma once

class QRadioButton;
class TRibbonControl;
class TRibbonSection;

void RegisterRibbonViewSections();
// The scroll mode during playback of a view kind (1 audio files, 2 montages): 0 steady, 1 follows
// the cursor, 3 scrolls; a stored 2 reads as 3.
int ScrollModeOfViewKind(int kind);
// The radio button of a Playback panel for the scroll mode, or null.
QRadioButton* FindPlaybackRadio(TRibbonSection* section, int scrollMode);
