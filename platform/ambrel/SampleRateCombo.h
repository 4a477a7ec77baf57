// The framework's sample-rate combo boxes: the common rates as items (text "44100 Hz", data the rate),
// a rate the caller must offer added in order, and the selection of a rate. The combo keeps the
// mandatory rate in the property "_ambrel_MandatorySampleRate" and the rate selected last in
// "_ambrel_LastSelectedSampleRate". Main thread.
#pragma once

#include <functional>

class QComboBox;

// Clears the combo and fills it; the mandatory rate (0: none) is added when it is not a common one.
// onOther, when given, runs when the user chooses the last item "Other...".
void FillSampleRateCombo(QComboBox* combo, int mandatoryRate, std::function<void()> onOther = {});
// Selects the rate with the combo's signals blocked; a rate the combo does not offer is added in order.
// Rates of 0 or below select nothing.
void SelectSampleRateInCombo(QComboBox* combo, int rate);
// The rate of the selection; fallback when nothing (or "Other...") is selected.
int GetSampleRateOfCombo(QComboBox const* combo, int fallback);
