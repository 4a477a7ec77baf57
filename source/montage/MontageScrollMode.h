// Least form of the montage scroll mode until the montage preferences exist: how montage views
// follow playback (0 immobile view, 1 the view follows the cursor, 3 the audio scrolls always), read
// and toggled by the workspace's scroll-mode commands. Main thread only.
#pragma once

extern int g_montageScrollMode;
