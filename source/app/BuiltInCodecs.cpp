/*
 * Connects the codec modules and their dialogs to the program through two separate entry points.
 * One calls the registration function of each built-in module in a fixed sequence. The other
 * writes function pointers into the shared table behind CodecDialogs(), then installs the
 * headerless-file dialog and a callback for the meta-data button of Wave formats.
 */
#include "source/app/BuiltInCodecs.h"

#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/audiofile/TPseudoConfig.h"
#include "source/audiofile/ui/AudioFileFormatDialog.h"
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
#include "source/metadata/ui/TRiffMetaDataDialog.h"
#include "source/metadata/ui/TTagStringDialog.h"
#include "source/variables/TContextualVariableSet.h"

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
  // Has to be a reference: a copy would take the pointers and leave the shared table unfilled.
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

  // The meta-data button of a Wave format edits the preset's block and the format's options.
  SetWaveMetaDataEditor(
      [](QWidget* parent, TPseudoConfig& preset, int32_t sampleRate,
         std::shared_ptr<TContextualVariableSet> const& context)
      {
        TAudioFileFormatConfig* const config = preset.GetOwner();
        // The options edited below belong to the owning format, so a preset without an owner is
        // refused.
        if (!config)
          return false;
        // The dialog edits this copy, so the preset's block changes only when EditMetaData returns
        // true. The options go in by address and don't pass through SetBlock.
        QByteArray block = preset.GetBlock();
        if (EditMetaData(parent, config, &block, MetaDataPageSet, false, &config->m_options, sampleRate,
                         context))
          preset.SetBlock(block);
        // True also when EditMetaData returned false: only a missing owner gives false.
        return true;
      });
}
