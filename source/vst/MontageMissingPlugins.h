// The remapping history of missing montage plug-ins: for a plug-in key that a montage named but this
// machine lacked, the key of the replacement the user chose, proposed again the next time. One
// process-wide map, loaded from "Preferences/PluginRemappingHistory.dat" the first time it is asked
// for while empty and written back only when a value changed; the file is outside bytes. Also the
// "MissingPlugins" setting "saveAsDefault". Headless; main thread only.
#pragma once

#include "core/files/TFileName.h"
#include "source/PlugIns/TPluginRef.h"
#include "source/vst/MissingPlugins.h"

#include <QByteArray>
#include <QMap>

#include <functional>

namespace MontageMissingPlugins
{
// Missing key -> replacement key.
using THistory = QMap<QByteArray, QByteArray>;
// The installed plug-in of a key, or the empty reference.
using TPluginLookup = std::function<TPluginRef(QByteArray const& key)>;

// The root name of the history file's stream.
extern char const kHistoryRootName[];

// The audio engine's registry; the empty reference without an engine.
TPluginRef LookUpInstalled(QByteArray const& key);
// The replacement a history value stands for: the remove marker, or the installed plug-in of the
// key; empty for any other key.
TPluginRef ResolveReplacement(QByteArray const& key, TPluginLookup const& lookup);

// The pairs of a history stream whose replacement resolves, from index 0 up to the first empty
// "key"; anything damaged ends the reading with what was read so far. False when the bytes are no
// history stream.
bool ParseHistory(QByteArray const& bytes, TPluginLookup const& lookup, THistory& out);
// The pairs as a binary stream, in the map's order.
QByteArray FormatHistory(THistory const& history);
// A missing or unreadable file gives an empty history.
void LoadHistory(TFileName const& file, TPluginLookup const& lookup, THistory& out);
// Creates the folder when needed; false on any failure.
bool SaveHistory(TFileName const& file, THistory const& history);

// The file below the user's settings.
TFileName GetHistoryFile();
// The process-wide map.
THistory& GetHistory();
// Loads the map from the file when it is empty.
void EnsureHistoryLoaded(TFileName const& file, TPluginLookup const& lookup);

// Each entry whose history value resolves gets that replacement.
void ProposeReplacements(TPluginRemapping& remapping, THistory const& history, TPluginLookup const& lookup);
// Takes every replacement that differs from the history's value (none counts as empty) into the
// history; true when one changed, and the history needs writing.
bool RememberReplacements(TPluginRemapping const& remapping, THistory& history);

// The setting "saveAsDefault" of "MissingPlugins" (on by default).
bool GetSaveAsDefault();
void SetSaveAsDefault(bool on);
} // namespace MontageMissingPlugins
