// The general preferences, the setting group "GeneralPref" of the shared settings stream, read at
// start and written at quit. Every value starts at the default its absent key reads as, so settings
// that could not be read leave first-start values. Written on the main thread only. "Aes17" lives in
// g_levelUnitOptions, "UndoRedoWithSnapshot2" in g_waveDocumentOptions, the framework's values in
// platform/ambrel/FrameworkPreferences.h.
#pragma once

#include "core/files/TFileName.h"

// The frequency of A3 in Hz, the reference of frequency-to-note texts.
extern double g_a3Pitch;
// The global preferences page always keeps its "Diagnostics" tab.
extern bool g_diagTabAlways;
// Plug-in editors get the application's own title bar; true after every read, never stored.
extern bool g_useEnhancedPluginTitleBar;
// Play the alarm sound when a long task ends ...
extern bool g_playAlarmAfterLongTask;
// ... only after tasks that blocked the user ...
extern bool g_alarmForBlockingTasksOnly;
// ... that lasted at least this long (seconds) ...
extern int g_alarmTimeAsSeconds;
// ... with this sound file.
extern TFileName g_alarmSoundFile;
// The code of the CSV delimiter character.
extern int g_csvDelimiter;
extern TFileName g_lastPath;
// The step of the horizontal zoom: the zoom sliders' page step is 3 times this.
extern int g_horzZoomFactor;
// The Save As and Open shortcuts use the standard file dialogs instead of the backstage pages.
extern bool g_useSaveDialogForShortcut;
extern bool g_useStandardOpenDialogForShortcut;

// The horizontal zoom sliders' page step.
int HorizontalZoomPageStep();

class TTaggedInputStream;
class TTaggedOutputStream;
// The group's reader and writer (registered as the setting "GeneralPref"), 19 keys in one order.
void ReadGeneralPref(TTaggedInputStream& stream);
void WriteGeneralPref(TTaggedOutputStream& stream);
