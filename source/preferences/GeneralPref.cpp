#include "source/preferences/GeneralPref.h"

bool g_playAlarmAfterLongTask = false;
bool g_alarmForBlockingTasksOnly = false;
int g_alarmTimeAsSeconds = 600;
TFileName g_alarmSoundFile;
