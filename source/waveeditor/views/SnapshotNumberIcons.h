// The setting group "Icons": when the settings are loaded, the round number icons of the view
// snapshots (1, 2, 3 and "any"), plain and theme-coloured, are drawn once for the process and let go
// when the application ends. Main thread only.
#pragma once

#include <QIcon>
#include <QList>

// The plain icons (false) or the theme-coloured ones (true), in the order 1, 2, 3, any; empty before
// the settings were loaded and after the application ended.
QList<QIcon> const& GetSnapshotNumberIcons(bool checked);
