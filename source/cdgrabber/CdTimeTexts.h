// The time texts of the CD import: a duration in seconds for the progress dialog, and a position or
// length in CD sectors for the track list. Pure functions, any thread.
#pragma once

#include <QString>

#include <cstdint>

// "1h 2' 5\"" from an hour on, "2' 5\"" from a minute on, else "45\""; negative durations keep
// their sign in each part (truncating division).
QString SecondsToShortText(int64_t seconds);

// A sector count (75 a second) in the track list's style: 0 "mm:ss.ff" in CD frames, 1 the same
// without leading zero fields, 2 the ordinary clock time; empty for any other style or a negative
// count.
QString FormatCdTime(int64_t sectors, int style);
