#include "source/app/BuiltInCodecs.h"

#include "source/codecs/CodecDialogs.h"
#include "source/codecs/ogg/OggVorbisModule.h"
#include "source/codecs/ogg/ui/TOggEncodingDialog.h"
#include "source/metadata/ui/TTagStringDialog.h"

void RegisterBuiltInCodecModules()
{
  // MP3.

  // Ogg Vorbis.
  RegisterOggVorbisPlugin();

  // FLAC.

  // WavPack.

  // AAC, read only.
}

void InstallCodecDialogs()
{
  TCodecDialogs& dialogs = CodecDialogs();
  // MP3.

  // Ogg Vorbis.
  dialogs.runOggEncodingDialog = &RunOggEncodingDialog;

  // FLAC.

  // WavPack.

  // File tags.
  dialogs.editFileTags = EditFileTagsOfWindow;
  (void)dialogs;
}
