// Values of the general preferences (the setting group "GeneralPref") that the application reads:
// the sound after long tasks. The group is not read from or written to the settings yet, so the
// values keep their defaults until the preferences set them. Main thread only.
#pragma once

#include "core/files/TFileName.h"

// Play the alarm sound when a long task ends (default false) ...
extern bool g_playAlarmAfterLongTask;
// ... only after tasks that blocked the user (default false) ...
extern bool g_alarmForBlockingTasksOnly;
// ... that lasted at least this long (seconds, default 600) ...
extern int g_alarmTimeAsSeconds;
// ... with this sound file (default empty).
extern TFileName g_alarmSoundFile;
