#include "source/app/BuiltInCodecs.h"

#include "source/codecs/CodecDialogs.h"
#include "source/codecs/flac/FlacModule.h"
#include "source/codecs/flac/ui/TFlacEncodingDialog.h"

void RegisterBuiltInCodecModules()
{
  // MP3.

  // Ogg Vorbis.

  // FLAC.
  RegisterFlacPlugin();

  // WavPack.

  // AAC, read only.
}

void InstallCodecDialogs()
{
  TCodecDialogs& dialogs = CodecDialogs();
  // MP3.

  // Ogg Vorbis.

  // FLAC.
  dialogs.runFlacEncodingDialog = &RunFlacEncodingDialog;

  // WavPack.

  (void)dialogs;
}
