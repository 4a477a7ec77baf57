// What the audio file objects need from the application object, filled in by the application layer at
// start-up: the event that asks it to delete the audio file objects marked for deletion, and whether
// it is past its de-initialisation. The audio file layer does not include the application.
#pragma once

// The Qt event type posted to the application object (QCoreApplication::instance) to delete the
// marked audio file objects; 0 while none is set, then nothing is posted.
void SetAudioFileDeletionEventType(int type);
int GetAudioFileDeletionEventType();

// Set once the application object has de-initialised (or is gone): the audio file objects then skip
// their bookkeeping.
void SetAudioFileHostGone(bool gone);
bool IsAudioFileHostGone();
