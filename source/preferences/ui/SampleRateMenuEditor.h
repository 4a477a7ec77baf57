// The sample-rate menu editor as the combos open it from their entry "Customize...".
#pragma once

class QWidget;

// Runs the editor (TSampleRateMenuEditor); true after OK, the editor having replaced the menu, with
// the rate selected in its list (0 when none) in *selected (may be null); false and 0 after Cancel.
bool ExecSampleRateMenuEditor(QWidget* parent, int requiredRate, int* selected);
