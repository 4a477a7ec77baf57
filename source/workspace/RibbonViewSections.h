// The View sections of the ribbon: "WaveView" (key 3) for audio files and "MontageView" (key 4) for
// montages, with their panels of the main window's actions: navigation, zoom, cursor, scrolling, the
// scroll mode during playback, analysis and peaks, or clip colour and tracks. The builders run once
// while the ribbon makes its View group; each section's group function shows it for its documents.
#pragma once

class QObject;
class TRibbonControl;
class TRibbonSection;

// Registers the two builders with the ribbon; once, before the ribbon is made.
void RegisterRibbonViewSections();
void CreateWaveViewSection(TRibbonControl& ribbon);
void CreateMontageViewSection(TRibbonControl& ribbon);
// The group functions: the section is shown exactly for an audio file (a montage); whether it is.
bool ConfigureWaveViewSection(TRibbonControl& ribbon, QObject* document);
bool ConfigureMontageViewSection(TRibbonControl& ribbon, QObject* document);

// The panels; kind is the view kind (1 audio files, 2 montages).
void SetupNavigatePanel(TRibbonControl& ribbon, TRibbonSection* section);
void SetupScrollPanel(TRibbonControl& ribbon, TRibbonSection* section);
void SetupPeaksPanel(TRibbonControl& ribbon, TRibbonSection* section);
void SetupAnalysisPanel(TRibbonControl& ribbon, TRibbonSection* section);
void SetupTracksPanel(TRibbonControl& ribbon, TRibbonSection* section);
void SetupZoomPanel(TRibbonControl& ribbon, TRibbonSection* section, int kind);
void SetupCursorPanel(TRibbonControl& ribbon, TRibbonSection* section, int kind);
// Radio buttons of the scroll mode, checked by the stored mode (none for a mode outside 0, 1, 3).
void SetupPlaybackPanel(TRibbonControl& ribbon, TRibbonSection* section, int kind);
// The clip colour gallery; it refills itself when the montage colour scheme changes.
void SetupClipColorPanel(TRibbonControl& ribbon, TRibbonSection* section);

// The scroll mode during playback of a view kind (1 audio files, 2 montages): 0 steady, 1 follows
// the cursor, 3 scrolls; a stored 2 reads as 3.
int ScrollModeOfViewKind(int kind);
