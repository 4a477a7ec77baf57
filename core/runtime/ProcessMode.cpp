/*
 * Keeps the process-wide run flags and derives the settings permission from them.
 */
#include "core/runtime/ProcessMode.h"

int g_testMode = 0;
bool g_oneShot = false;
bool g_isService = false;
bool g_logEvents = false;

bool IsBackgroundProcess()
{
  return g_oneShot || g_isService;
}

bool CanWriteSettings()
{
  return !IsBackgroundProcess();
}
