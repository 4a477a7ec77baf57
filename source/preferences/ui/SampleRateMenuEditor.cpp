/*
 * Hands the call to the installed function; until there is one, the result is false with 0
 * selected.
 */
#include "source/preferences/ui/SampleRateMenuEditor.h"

namespace
{
TSampleRateMenuEditorRun s_run = nullptr;
} // namespace

bool ExecSampleRateMenuEditor(QWidget* parent, int requiredRate, int* selected)
{
  if (selected)
    *selected = 0;
  return s_run ? s_run(parent, requiredRate, selected) : false;
}

void InstallSampleRateMenuEditor(TSampleRateMenuEditorRun run)
{
  s_run = run;
}
