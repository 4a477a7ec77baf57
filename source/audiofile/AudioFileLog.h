// The audio-file log ("Cache/AudioFileLog.dat"): recovery information about files being recorded or
// written. Not kept yet: the log file is never read, written or deleted here.
#pragma once

// Start-up step of the log. Installs nothing yet, and leaves any existing log file untouched.
void InitAudioFileLog();
