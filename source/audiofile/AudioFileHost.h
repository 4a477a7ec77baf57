// What the audio file objects need to know of the application object, filled in by the application
// layer: whether it is past its de-initialisation. The audio file layer does not include the
// application.
#pragma once

// Set once the application object has de-initialised (or is gone): the audio file objects then skip
// their bookkeeping.
void SetAudioFileHostGone(bool gone);
bool IsAudioFileHostGone();
