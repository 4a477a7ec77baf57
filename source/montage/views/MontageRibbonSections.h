// The ribbon sections of montages: "EditMontage" (key 7, shown for a montage), "MontageInsert" (14,
// also for audio files: the marker names, inserting audio files and importing them into a montage),
// "MontageProcess" (17, never shown) and "MontageFade" (19, built in ui/MontageFadeSection). Registered once,
// before the ribbon is made. Buttons carry the registry's actions by name, so each shows its command's state.
#pragma once

class QObject;
class TRibbonControl;

void RegisterMontageRibbonSections();

// Shows "EditMontage" exactly for a montage; whether the document is one.
bool ConfigureEditMontageSection(TRibbonControl& ribbon, QObject* document);
// "MontageProcess" stays as it is, hidden, for every document: false.
bool ConfigureMontageProcessSection(TRibbonControl& ribbon, QObject* document);
// Shows "MontageInsert" for an audio file or a montage, with the panels that fit it; whether shown.
bool ConfigureInsertSection(TRibbonControl& ribbon, QObject* document);
// The end offset edit of "End Offset...": the focused clip of the active montage window, when there
// is one, in TEndCuePointOffset.
void EditEndCuePointOffset();
