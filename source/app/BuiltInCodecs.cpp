#include "source/app/BuiltInCodecs.h"

#include "source/codecs/CodecDialogs.h"
#include "source/codecs/flac/FlacModule.h"
#include "source/codecs/flac/ui/TFlacEncodingDialog.h"
#include "source/codecs/wavpack/WavPackModule.h"
#include "source/codecs/wavpack/ui/TWavPackEncodingDialog.h"
#include "source/metadata/ui/TTagStringDialog.h"

void RegisterBuiltInCodecModules()
{
  // MP3.

  // Ogg Vorbis.

  // FLAC.
  RegisterFlacPlugin();

  // WavPack.
  RegisterWavPackPlugin();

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
  dialogs.runWavPackEncodingDialog = &RunWavPackEncodingDialog;

  // File tags.
  dialogs.editFileTags = &EditFileTagsOfWindow;
  (void)dialogs;
}
