// The marker file of an audio file: its name with the extension "mrk", config text with the root
// "Markers" and one group per stored marker ("Marker", "Marker1", ... by the marker's index in the whole
// list). Main thread; one list at a time.
#pragma once

#include <QString>

class TConfig;
class TFileName;
class TMarkerSequence;

// Shows a failed write to the user: by default the framework's warning, as for a failed save of the
// audio.
extern void (*g_warnMarkerFileError)(QString const& message);

// a.wav gives a.mrk; a name without extension gets ".mrk"; an empty name stays empty.
QString MarkerFileNameFor(QString const& audioFileName);

// The groups of every stored marker into the config's root; returns how many were written.
int WriteMarkersToConfig(TMarkerSequence const& markers, TConfig& config);
// Every group directly under the root (in file order, up to the first item that is no group or has no
// name) becomes a marker at its sorted place, unless the list holds one of its position and type.
// Returns how many were added.
int ReadMarkersFromConfig(TConfig& config, TMarkerSequence& markers);

// Writes (or removes) the marker file beside the audio file as the audio file document does when it
// saves (see TWave::SaveMarkerFile); false only when writing failed, after the warning.
bool SaveMarkerFileFor(TMarkerSequence* markers, QString const& audioFileName, bool writeAlways,
                       bool onlyExistingWhenEmpty, TConfig* config);
// Reads the marker file of the audio file (or the config when given) into the emptied list; false and
// the list untouched when there is no marker file. A damaged file gives what it holds.
bool LoadMarkerFileFor(QString const& audioFileName, TMarkerSequence& markers, TConfig* config);
