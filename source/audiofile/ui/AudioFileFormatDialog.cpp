#include "source/audiofile/ui/AudioFileFormatDialog.h"

bool EditAudioFileFormat(QWidget*, QString const&, TAudioFileFormatSet&)
{
  return false;
}
