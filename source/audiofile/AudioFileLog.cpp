#include "source/audiofile/AudioFileLog.h"

void InitAudioFileLog()
{
  // Recovery of lost recordings needs the log's readers and the file-operation hook; until they
  // exist an existing log must stay as it is, so that a later version can still offer recovery.
}
