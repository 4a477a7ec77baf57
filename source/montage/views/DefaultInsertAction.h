// The default insertion that montage views have pending: 0 none; kind 14 is one no command cancels.
// Least form until the montage views' insert modes are built: the value is kept for the commands.
// Main thread only.
#pragma once

extern int g_montageDefaultInsertAction;
