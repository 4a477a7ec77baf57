// The reference pitch of A3 in Hz ("A3Pitch" of the general preferences, 440 unless the user changed
// it), read at every note conversion. Least form until the general preference values land. Main
// thread only.
#pragma once

extern double g_a3Pitch;
