// The VST3 class ids of the system's own plug-in set. Their plug-ins get help pages of their own,
// and the VST3 host treats them as its own.
#pragma once

#include "source/PlugIns/TPluginRef.h"

#include <QByteArray>
#include <QSet>

// Every own class id, in registry form ("{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}").
QSet<QByteArray> const& OwnPluginIds();
// The reference's id is one of them (exact bytes).
bool IsOwnPluginId(TPluginRef const& ref);
// The three of them that a montage clip, track or output never offers.
bool IsOwnPluginIdOutsideMontage(QByteArray const& id);
// The class id of the own de-buzzing plug-in (one of the ids above).
QByteArray const& DeBuzzerPluginId();
