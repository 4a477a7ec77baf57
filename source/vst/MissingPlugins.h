// What a montage does when its file names plug-ins that are not installed: the first read of its
// chains collects them in the load context's remapping table (missing key -> replacement) and usage
// table (where each is used); the user picks replacements in a dialog the user interface installs.
// Without that dialog the answer is accept with no replacement: the slots keep their stored form and
// nothing is lost. Main thread.
#pragma once

#include "source/PlugIns/TPluginRef.h"
#include "source/vst/TDspUnit.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>

class QObject;

// A replacement is an installed plug-in's reference, g_removePluginSlotRef or empty (not replaced).
using TPluginRemapping = decltype(TMontageLoadContext::remapping);
using TPluginUsageTable = decltype(TMontageLoadContext::usage);

// The missing keys in the order they are shown and handled: by key, so that the same file gives the
// same list.
QList<QByteArray> MissingPluginKeys(TPluginRemapping const& remapping);
// The stored reference of a missing key (its first usage's); a reference named by the key without one.
TPluginRef MissingPluginRef(TPluginUsageTable const& usage, QByteArray const& key);
// Some missing plug-in has no replacement.
bool HasUnreplacedPlugins(TPluginRemapping const& remapping);

using TMissingPluginsDialogHook =
    std::function<bool(QObject* parent, QString const& montageFileName, TPluginRemapping& remapping,
                       TPluginUsageTable const& usage)>;
// The user interface's dialog; none by default, and none again with an empty hook.
void SetMissingPluginsDialogHook(TMissingPluginsDialogHook hook);

// True when the user accepted, after filling the remapping's replacements. Accepted at once when
// nothing is missing, without a user interface or without the dialog's hook. The parent is the
// dialog's parent widget when it is one.
bool RunMissingPluginsDialog(QObject* parent, QString const& montageFileName, TPluginRemapping& remapping,
                             TPluginUsageTable const& usage);
