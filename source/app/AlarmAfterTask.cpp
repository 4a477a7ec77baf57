/*
 * Decides from the preferences whether a finished task earns a sound, testing plain flags and
 * numbers first and the disk last.
 */
#include "source/app/AlarmAfterTask.h"

#include "core/files/TFile.h"
#include "source/preferences/GeneralPref.h"

bool IsAlarmDueAfterTask(int durationSeconds, bool blockedUser, bool quitting)
{
  if (!g_playAlarmAfterLongTask || quitting || durationSeconds < g_alarmTimeAsSeconds)
    return false;
  if (g_alarmForBlockingTasksOnly && !blockedUser)
    return false;
  return !g_alarmSoundFile.IsEmpty() && TFile::Exist(g_alarmSoundFile);
}
