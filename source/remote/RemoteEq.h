// The remote mode of the program's own EQ plug-in: its class id, and the checks that plug-in hosting
// calls when an EQ window, plug-in state or parameter changes. Each check raises
// g_corvaneEqRefreshPending (atomic, any thread) only while g_corvaneEqMode is on, so that the
// application's regular tasks refresh the devices' EQ switch lamps.
#pragma once

#include <QByteArray>
#include <QString>

// The EQ's class id in registry text form; every comparison uses this constant.
extern char const kCorvaneEqClassId[];

// True when the class id is the EQ's and the mode is on.
bool IsCorvaneEqClass(QByteArray const& classId);
// A plug-in window was shown or hidden: its editor still exists and shows the EQ.
void CheckCorvaneEqWindow(bool editorExists, QByteArray const& classId);
// A plug-in's state was set, or its window's title bar clicked.
void CheckCorvaneEqPlugin(QByteArray const& classId);
// A plug-in of a class that passed IsCorvaneEqClass reported a changed parameter: the band switches
// "On1L" to "On4L" (any case) ask for a refresh.
void CheckCorvaneEqParameter(QByteArray const& classId, int index, QString const& title);
