// The montage preference "AutoResizeOnResizedMedia": while it is on, montages fit the clips that
// play a whole media file to the file's new length when it changes. On by default; the preferences
// fill it. Main thread.
#pragma once

extern bool g_autoResizeOnResizedMedia;
