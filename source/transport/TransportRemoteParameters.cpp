/*
 * Holds the rows of the remotely controllable parameters as constant data and hands them out as
 * one array of four pointers. A row gives a context, a parameter name, an index, a group, a title
 * and three numbers, in the field order of TSeed. Where a name repeats in the global table, the
 * index tells its rows apart: "Modifier" runs from 0 to 5, "Option1" and "Option2" from 0 to 7,
 * "MasterSectionFader" from 0 to 1. So name and index must stay unique together within a context.
 */
#include "source/transport/TransportRemoteParameters.h"

namespace
{
using TSeed = TControllableParameter::TSeed;

// clang-format off
TSeed const kGlobalParameters[] = {
    {"Global", "TogglePlayback", 0, "Transport", "Play/Stop (toggle)", 1, 1, 18},
    {"Global", "StartPlayback", 0, "Transport", "Play", 1, 1, 20},
    {"Global", "PlayRange", 0, "Transport", "Play range", 1, 1, 18},
    {"Global", "StopPlayback", 0, "Transport", "Stop", 1, 1, 20},
    {"Global", "LoopPlayback", 0, "Transport", "Loop mode", 1, 1, 20},
    {"Global", "RecordButton", 0, "Transport", "Record", 1, 1, 4},
    {"Global", "GotoPrevAnchor", 0, "Transport", "Previous anchor", 3, 1, 18},
    {"Global", "GotoNextAnchor", 0, "Transport", "Next anchor", 3, 1, 18},
    {"Global", "MoveCursor", 0, "Transport", "Move cursor", 3, 3, 18},
    {"Global", "CursorForwards", 0, "Transport", "Move cursor forwards", 3, 2, 18},
    {"Global", "CursorBackwards", 0, "Transport", "Move cursor backwards", 3, 2, 18},
    {"Global", "SwitchToWaveWorkspace", 0, "Navigation", "Switch to Audio File workspace", 1, 1, 4},
    {"Global", "SwitchToMontageWorkspace", 0, "Navigation", "Switch to Audio Montage workspace", 1, 1, 4},
    {"Global", "SwitchToControlWindow", 0, "Navigation", "Switch to File Tab", 1, 1, 4},
    {"Global", "LastFocusedWorkspace", 0, "Navigation", "Switch to previous workspace", 1, 1, 0},
    {"Global", "EditItemAtMouse", 0, "Ornik editing", "Change active parameter", 1, 3, 274},
    {"Global", "SetDefValueAtMouse", 0, "Ornik editing", "Set default value", 1, 1, 274},
    {"Global", "LockParamAtMouse", 0, "Ornik editing", "Lock", 1, 1, 272},
    {"Global", "MasterSectionBypass", 0, "Master Section", "Bypass all", 4, 1, 0},
    {"Global", "CorvaneEqMode", 0, "Modes", "Corvane EQ", 4, 1, 20},
    {"Global", "SimulShift", 0, "Edit modifiers", "$ShiftKey$", 1, 2, 50},
    {"Global", "SimulAlt", 0, "Edit modifiers", "$AltKey$", 1, 2, 50},
    {"Global", "SimulControl", 0, "Edit modifiers", "$CtrlKey$", 1, 2, 50},
    {"Global", "SimulMeta", 0, "Edit modifiers", "$WinKey$", 1, 2, 50},
    {"Global", "Modifier", 0, "Universal Modifiers", "Modifier", 4, 2, 49},
    {"Global", "Modifier", 1, "Universal Modifiers", "Modifier", 4, 2, 49},
    {"Global", "Modifier", 2, "Universal Modifiers", "Modifier", 4, 2, 49},
    {"Global", "Modifier", 3, "Universal Modifiers", "Modifier", 4, 2, 49},
    {"Global", "Modifier", 4, "Universal Modifiers", "Modifier", 4, 2, 49},
    {"Global", "Modifier", 5, "Universal Modifiers", "Modifier", 4, 2, 49},
    {"Global", "Option1", 0, "Option Group #1", "Option", 5, 1, 81},
    {"Global", "Option1", 1, "Option Group #1", "Option", 5, 1, 81},
    {"Global", "Option1", 2, "Option Group #1", "Option", 5, 1, 81},
    {"Global", "Option1", 3, "Option Group #1", "Option", 5, 1, 81},
    {"Global", "Option1", 4, "Option Group #1", "Option", 5, 1, 81},
    {"Global", "Option1", 5, "Option Group #1", "Option", 5, 1, 81},
    {"Global", "Option1", 6, "Option Group #1", "Option", 5, 1, 81},
    {"Global", "Option1", 7, "Option Group #1", "Option", 5, 1, 81},
    {"Global", "Option2", 0, "Option Group #2", "Option", 5, 1, 145},
    {"Global", "Option2", 1, "Option Group #2", "Option", 5, 1, 145},
    {"Global", "Option2", 2, "Option Group #2", "Option", 5, 1, 145},
    {"Global", "Option2", 3, "Option Group #2", "Option", 5, 1, 145},
    {"Global", "Option2", 4, "Option Group #2", "Option", 5, 1, 145},
    {"Global", "Option2", 5, "Option Group #2", "Option", 5, 1, 145},
    {"Global", "Option2", 6, "Option Group #2", "Option", 5, 1, 145},
    {"Global", "Option2", 7, "Option Group #2", "Option", 5, 1, 145},
    {"Global", "MasterSectionFader", 0, "Master Section", "Fader", 1, 5, 1},
    {"Global", "MasterSectionFader", 1, "Master Section", "Fader", 1, 5, 1},
    {},
};

// The first field joins two contexts with a bar, so one row serves both instead of being listed
// twice. A command that only one of the two has belongs in a table of that context, because a row
// here names both. No name repeats, so the index is 0 throughout.
TSeed const kWaveAndMontageParameters[] = {
    {"Wave|AudioMontage", "ScrollTime", 0, "View", "Scroll on timeline", 2, 3, 2},
    {"Wave|AudioMontage", "ZoomTimeLine", 0, "View", "Zoom timeline", 2, 3, 2},
    {"Wave|AudioMontage", "ZoomLevel", 0, "View", "Zoom audio level", 2, 3, 2},
    {"Wave|AudioMontage", "MoveCursorToPrevMarker", 0, "Navigation", "Go to previous marker", 1, 1, 0},
    {"Wave|AudioMontage", "MoveCursorToNextMarker", 0, "Navigation", "Go to next marker", 1, 1, 0},
    {"Wave|AudioMontage", "MoveCursorToPrevRegionEdge", 0, "Navigation", "Go to previous region edge", 1, 1, 0},
    {"Wave|AudioMontage", "MoveCursorToNextRegionEdge", 0, "Navigation", "Go to next region edge", 1, 1, 0},
    {},
};

// Names ending in "2" are the overview's counterparts of the plain ones: "ZoomTimeLine2",
// "ZoomLevel2" and "ScrollTime2" pair with rows of the shared table above, while "ScrollVert" and
// "ScrollVert2" both stand here. The two of a pair are separate rows, so a change to one has to be
// repeated in the other when they should stay alike.
TSeed const kWaveParameters[] = {
    {"Wave", "ZoomTimeLine2", 0, "View", "Zoom timeline (overview)", 2, 3, 2},
    {"Wave", "ZoomLevel2", 0, "View", "Zoom audio level (overview)", 2, 3, 2},
    {"Wave", "ScrollTime2", 0, "View", "Scroll on timeline (overview)", 2, 3, 2},
    {"Wave", "ScrollVert", 0, "View", "Scroll vertically", 2, 3, 2},
    {"Wave", "ScrollVert2", 0, "View", "Scroll vertically (overview)", 2, 3, 2},
    {},
};

// Sixteen rows: four bands times on/off, gain, frequency and Q. The band is part of the name, as
// in "EQ3_G", and not of the index, which stays 0. Rows run by function first and by band second,
// so a further band needs one row in each of the four blocks.
TSeed const kCorvaneEqParameters[] = {
    {"CorvaneEqContext", "EQ1_ON", 0, "EQ 1", "On/Off", 1, 1, 0},
    {"CorvaneEqContext", "EQ2_ON", 0, "EQ 2", "On/Off", 1, 1, 0},
    {"CorvaneEqContext", "EQ3_ON", 0, "EQ 3", "On/Off", 1, 1, 0},
    {"CorvaneEqContext", "EQ4_ON", 0, "EQ 4", "On/Off", 1, 1, 0},
    {"CorvaneEqContext", "EQ1_G", 0, "EQ 1", "Gain", 1, 3, 2},
    {"CorvaneEqContext", "EQ2_G", 0, "EQ 2", "Gain", 1, 3, 2},
    {"CorvaneEqContext", "EQ3_G", 0, "EQ 3", "Gain", 1, 3, 2},
    {"CorvaneEqContext", "EQ4_G", 0, "EQ 4", "Gain", 1, 3, 2},
    {"CorvaneEqContext", "EQ1_F", 0, "EQ 1", "Frequency", 1, 3, 2},
    {"CorvaneEqContext", "EQ2_F", 0, "EQ 2", "Frequency", 1, 3, 2},
    {"CorvaneEqContext", "EQ3_F", 0, "EQ 3", "Frequency", 1, 3, 2},
    {"CorvaneEqContext", "EQ4_F", 0, "EQ 4", "Frequency", 1, 3, 2},
    {"CorvaneEqContext", "EQ1_Q", 0, "EQ 1", "Q", 1, 3, 2},
    {"CorvaneEqContext", "EQ2_Q", 0, "EQ 2", "Q", 1, 3, 2},
    {"CorvaneEqContext", "EQ3_Q", 0, "EQ 3", "Q", 1, 3, 2},
    {"CorvaneEqContext", "EQ4_Q", 0, "EQ 4", "Q", 1, 3, 2},
    {},
};
// clang-format on

} // namespace

// The array and the tables it points to have static storage, so a caller may keep the reference or
// the pointers until the program ends. Everything is const and can only be read.
std::array<TControllableParameter::TSeed const*, 4> const& TransportParameterTables()
{
  // The tables differ in length and decay to plain pointers here, so their sizes are lost and the
  // closing empty row is the one mark of the end; new rows go before it. The size 4 is also part
  // of the declared return type: a fifth table needs both changed, and a list shorter than the
  // size would still compile, with a null pointer in the last place.
  static std::array<TSeed const*, 4> const tables = {kGlobalParameters, kWaveAndMontageParameters,
                                                     kWaveParameters, kCorvaneEqParameters};
  return tables;
}
