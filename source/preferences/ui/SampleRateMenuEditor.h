// The sample-rate menu editor as the combos open it from their entry "Customize...".
#pragma once

class QWidget;

// The least form until the editor dialog exists: answers "cancelled" (false, *selected 0). On OK
// the editor has replaced the menu and *selected is the rate chosen in its list (0: none).
bool ExecSampleRateMenuEditor(QWidget* parent, int requiredRate, int* selected);

// Tests put an editor of their own in its place; nullptr restores the built-in one.
using TSampleRateMenuEditorRun = bool (*)(QWidget* parent, int requiredRate, int* selected);
void InstallSampleRateMenuEditor(TSampleRateMenuEditorRun run);
