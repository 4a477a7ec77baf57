// The application's custom Qt event types, posted by and to objects of every layer. Each number is allocated
// from Qt once per process, on the first call of its accessor, and stays fixed for the run; nothing stores
// it. Accessors may be called from any thread (the allocation is made once under the core library's lock).
#pragma once

// Posted to the application object: delete the audio file objects marked for deletion.
int EvAudioFileToDelete();
// Posted by the recorder thread to the record window: new level values are queued.
int EvRecordLevelHint();
// ... the recording continues in a new file.
int EvSplitRecord();
// ... a write error happened: stop and finish the recording.
int EvRecordError();
// Posted to the Master Section after an element was inserted into its playback queue.
int EvRearrangeAudioQueue();
// Audio-engine events that carry a queue id, posted to the audio engine thread.
int EvRearrangeAudioQueue2();
int EvKillAudioQueue();
int EvStopAudioQueue();
