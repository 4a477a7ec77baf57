#include "source/app/BuiltInCodecs.h"

#include "source/codecs/CodecDialogs.h"
#include "source/codecs/mp3/Mp3Module.h"
#include "source/codecs/mp3/ui/TMp3EncodingDialog.h"

void RegisterBuiltInCodecModules()
{
  // MP3.
  RegisterMp3Plugin();

  // Ogg Vorbis.

  // FLAC.

  // WavPack.

  // AAC, read only.
}

void InstallCodecDialogs()
{
  TCodecDialogs& dialogs = CodecDialogs();
  // MP3.
  dialogs.runMp3EncodingDialog = &RunMp3EncodingDialog;

  // Ogg Vorbis.

  // FLAC.

  // WavPack.

  (void)dialogs;
}
