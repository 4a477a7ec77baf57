// The sample-rate combos: every rate of the sample-rate menu as an entry (text "44 100 Hz", the rate
// as user data), a separator line and "Customize...", which opens the menu editor. The combo keeps
// its required rate in the property "_ambrel_MandatorySampleRate" and the rate it stands for in
// "_ambrel_LastSelectedSampleRate". Main thread.
#pragma once

#include "platform/ambrel/TScopedSignalBlocker.h"

#include <functional>

class QComboBox;

// Fills the combo from the menu after adding the required rate (below 1: 44100), with its signals
// blocked; the first entry is current afterwards. The first fill with a callable connects the
// combo's handler, which keeps that callable for the combo's life: it receives each rate the user
// picks (never "Customize...", 0 or a negative value).
void FillSampleRateCombo(QComboBox* combo, int requiredRate, std::function<void(int)> onRatePicked);
// Selects the rate's entry and records the rate; nothing for a null combo.
void SelectSampleRateInCombo(QComboBox* combo, int rate, BBlockSignals block);
// The rate the combo stands for (44100 when none was recorded, which records it); 0 for a null combo.
int GetSelectedSampleRate(QComboBox* combo);
