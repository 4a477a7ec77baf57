// The ribbon sections of montages: "EditMontage" (key 7), "MontageInsert" (14,
// also for audio files), "MontageProcess" (17, never shown) and "MontageFade" (19, with its two part
// toggles "ActEditFadeIn" and "ActEditFadeOut"). Registered once, before the ribbon is made.
#pragma once

void RegisterMontageRibbonSections();
