/*
 * Holds the general preferences as globals and moves them to and from the settings stream. The
 * static setting at the end ties the reader and the writer to the group's name. The reader assigns
 * every value, present in the stream or not, and the writer stores them under the same tags in the
 * same order. Some values belong to option objects of other modules and are only passed through
 * here.
 */
#include "source/preferences/GeneralPref.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "platform/ambrel/FrameworkPreferences.h"
#include "source/documents/base/LevelUnits.h"
#include "source/documents/base/WaveDocumentOptions.h"

double g_a3Pitch = 440.0;
bool g_diagTabAlways = false;
bool g_useEnhancedPluginTitleBar = true;
bool g_playAlarmAfterLongTask = false;
bool g_alarmForBlockingTasksOnly = false;
// 600 seconds are ten minutes.
int g_alarmTimeAsSeconds = 600;
TFileName g_alarmSoundFile;
// Kept as an int, the character's code, and stored as a number.
int g_csvDelimiter = ';';
TFileName g_lastPath;
int g_horzZoomFactor = 2;
bool g_useSaveDialogForShortcut = false;
bool g_useStandardOpenDialogForShortcut = false;

int HorizontalZoomPageStep()
{
  // With the default factor 2 the page step is 6.
  return 3 * g_horzZoomFactor;
}

namespace
{
// A path as its plain text (not the movable form of file names).
TFileName ReadPath(TTaggedInputStream& stream, TFileName const& current, char const* tag)
{
  // The current path is passed as the default, so an absent key gives that path back.
  return TFileName(stream.GetValue(current.c_str(), tag));
}
} // namespace

// An absent key gives either a fixed default or, where the global itself is passed, the value it
// has now. A second read therefore resets the first kind and leaves the second as it was.
void ReadGeneralPref(TTaggedInputStream& stream)
{
  g_a3Pitch = stream.GetValue(440.0, "A3Pitch");
  g_levelUnitOptions.aes17 = stream.GetValue(true, "Aes17");
  Midi::s_midiNoteDisplay.RestoreState(stream, 0, "MidiNoteDisplay", 0);
  g_behaviorAfterClosingTab = stream.GetValue(g_behaviorAfterClosingTab, "AfterClosingTab");
  g_toolWindowTransparency = stream.GetValue(g_toolWindowTransparency, "ToolWindowTransp3");
  g_diagTabAlways = stream.GetValue(false, "DiagTabAlways");
  // Not read from the stream, so a change made while the program runs does not outlast the next
  // read.
  g_useEnhancedPluginTitleBar = true;
  g_playAlarmAfterLongTask = stream.GetValue(false, "PlayAlarmAfterLongTask");
  g_alarmForBlockingTasksOnly = stream.GetValue(false, "AlarmForBlockingTasksOnly");
  g_alarmTimeAsSeconds = stream.GetValue(600, "AlarmTimeAsSeconds");
  g_alarmSoundFile = ReadPath(stream, TFileName(), "AlarmSoundFile");
  g_waveDocumentOptions.undoRedoWithSnapshot = stream.GetValue(false, "UndoRedoWithSnapshot2");
  g_csvDelimiter = stream.GetValue(g_csvDelimiter, "CsvDelimiter");
  g_useAltFileBrowser = stream.GetValue(g_useAltFileBrowser, "useAltFileBrowser");
  g_altFileBrowser = ReadPath(stream, g_altFileBrowser, "altFileBrowser");
  // Derived from the path just read, so it has to follow that line; the title itself is not
  // stored.
  g_altFileBrowserTitle = g_altFileBrowser.GetTitleQ(BWithoutExtension);
  g_altFileBrowserCmdLine = stream.GetValue(g_altFileBrowserCmdLine, "altFileBrowserCmdLine");
  g_lastPath = ReadPath(stream, TFileName(), "lastPath");
  g_horzZoomFactor = stream.GetValue(2, "horzZoomFactor");
  g_useSaveDialogForShortcut = stream.GetValue(false, "useSaveDialogForShortcut");
  g_useStandardOpenDialogForShortcut = stream.GetValue(false, "useStandardOpenDialogForShortcut");
}

// A tag must be spelled exactly as in ReadGeneralPref, or the value falls back to its default at
// the next start. The title bar flag and the file browser's title are left out because the reader
// sets them itself.
void WriteGeneralPref(TTaggedOutputStream& stream)
{
  stream.SetValue(g_a3Pitch, "A3Pitch");
  stream.SetValue(g_levelUnitOptions.aes17, "Aes17");
  Midi::s_midiNoteDisplay.WriteState(stream, 0, "MidiNoteDisplay", 0);
  stream.SetValue(g_behaviorAfterClosingTab, "AfterClosingTab");
  stream.SetValue(g_toolWindowTransparency, "ToolWindowTransp3");
  stream.SetValue(g_diagTabAlways, "DiagTabAlways");
  stream.SetValue(g_playAlarmAfterLongTask, "PlayAlarmAfterLongTask");
  stream.SetValue(g_alarmForBlockingTasksOnly, "AlarmForBlockingTasksOnly");
  stream.SetValue(g_alarmTimeAsSeconds, "AlarmTimeAsSeconds");
  stream.SetValue(g_alarmSoundFile.c_str(), "AlarmSoundFile");
  stream.SetValue(g_waveDocumentOptions.undoRedoWithSnapshot, "UndoRedoWithSnapshot2");
  stream.SetValue(g_csvDelimiter, "CsvDelimiter");
  stream.SetValue(g_useAltFileBrowser, "useAltFileBrowser");
  stream.SetValue(g_altFileBrowser.c_str(), "altFileBrowser");
  stream.SetValue(g_altFileBrowserCmdLine, "altFileBrowserCmdLine");
  stream.SetValue(g_lastPath.c_str(), "lastPath");
  stream.SetValue(g_horzZoomFactor, "horzZoomFactor");
  stream.SetValue(g_useSaveDialogForShortcut, "useSaveDialogForShortcut");
  stream.SetValue(g_useStandardOpenDialogForShortcut, "useStandardOpenDialogForShortcut");
}

namespace
{
// A static object, so the group is tied to its functions before main runs.
TAutoSetting s_generalPrefSetting("GeneralPref", &ReadGeneralPref, &WriteGeneralPref);
} // namespace
