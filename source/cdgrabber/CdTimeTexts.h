// The short time texts of the CD import: a duration in seconds for the progress dialog. Pure
// functions, any thread.
#pragma once

#include <QString>

#include <cstdint>

// "1h 2' 5\"" from an hour on, "2' 5\"" from a minute on, else "45\""; negative durations keep
// their sign in each part (truncating division).
QString SecondsToShortText(int64_t seconds);
