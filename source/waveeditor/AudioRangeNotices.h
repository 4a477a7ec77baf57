// The notice every command shows when it needs an audio range and none is selected. Main thread.
#pragma once

// "Please select an audio range." as a self-closing information for 2000 ms.
void ShowSelectAudioRangeInfo();
