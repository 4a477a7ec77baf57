// What the undo of audio file edits reports: the text of the time an edit took, also used by saving
// ("File saved in %1"). Main thread.
#pragma once

#include <QString>
#include <QTime>

// "1 ms" up to 1 ms, "%1 ms" from 2 to 99 ms, the long form above; the elapsed milliseconds go to
// elapsedMs when given.
QString ElapsedTimeText(QTime const& start, int* elapsedMs = nullptr);
// The same for a known number of milliseconds.
QString ElapsedTimeTextFor(int milliseconds);
