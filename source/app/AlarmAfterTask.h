// The sound after a long task: whether it is due, by the general preferences. Main thread only.
#pragma once

// When the alarm is on, the framework is not quitting, the task lasted at least the alarm time, it
// blocked the user unless any task counts, and the sound file exists.
bool IsAlarmDueAfterTask(int durationSeconds, bool blockedUser, bool quitting);
