#include "source/montage/MontageAutoSave.h"

bool g_montageAutoSave = true;

void AutoSaveMontages()
{
  // Montage files are not written yet: no backup can be due.
}
