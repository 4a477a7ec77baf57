#include "source/app/BuiltInCodecs.h"

#include "source/codecs/CodecDialogs.h"
#include "source/codecs/aac/AacModule.h"
#include "source/codecs/flac/FlacModule.h"
#include "source/codecs/flac/ui/TFlacEncodingDialog.h"
#include "source/codecs/mp3/Mp3Module.h"
#include "source/codecs/mp3/ui/TMp3EncodingDialog.h"
#include "source/codecs/ogg/OggVorbisModule.h"
#include "source/codecs/ogg/ui/TOggEncodingDialog.h"
#include "source/codecs/ui/TOpenSpecialAudioFileDialog.h"
#include "source/codecs/wavpack/WavPackModule.h"
#include "source/codecs/wavpack/ui/TWavPackEncodingDialog.h"
#include "source/metadata/ui/MetaDataEditing.h"
#include "source/metadata/ui/TTagStringDialog.h"

void RegisterBuiltInCodecModules()
{
  // MP3.
  RegisterMp3Plugin();

  // Ogg Vorbis.
  RegisterOggVorbisPlugin();

  // FLAC.
  RegisterFlacPlugin();

  // WavPack.
  RegisterWavPackPlugin();

  // AAC, read only.
  RegisterAacPlugin();
}

void InstallCodecDialogs()
{
  TCodecDialogs& dialogs = CodecDialogs();
  // MP3.
  dialogs.runMp3EncodingDialog = &RunMp3EncodingDialog;

  // Ogg Vorbis.
  dialogs.runOggEncodingDialog = &RunOggEncodingDialog;

  // FLAC.
  dialogs.runFlacEncodingDialog = &RunFlacEncodingDialog;

  // WavPack.
  dialogs.runWavPackEncodingDialog = &RunWavPackEncodingDialog;

  // File tags.
  dialogs.editFileTags = &EditFileTagsOfWindow;

  // Meta-data blocks of the MP3 and AAC modules.
  dialogs.editMetaData = &EditMetaDataOfWindow;

  // Headerless files.
  InstallHeaderlessDialog();
}
