// The format dialogs' choice lists and the adaptation of a stored output format to a source.
#include "core/text/LevelFormatting.h"
#include "source/audiofile/AudioFileOptions.h"
#include "source/audiofile/CarriedTags.h"
#include "source/audiofile/FioPlugins.h"
#include "source/audiofile/IAudioFileClient.h"
#include "source/audiofile/SampleRateMenu.h"
#include "source/audiofile/TAudioFile.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/documents/base/SampleFormatTexts.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cstdlib>

namespace
{
QString AudioText(char const* text)
{
  return QCoreApplication::translate("Audio", text);
}

// A null list means the caller does not want it; the callers below still walk every choice,
// because the same walk decides whether the stored value is valid.
void Add(TFormatChoiceList* list, QString const& text, int64_t id)
{
  if (list)
    list->append({text, id});
}

// The mode a source's channel count asks for when the channels follow the source. More than two
// channels keep every channel: several files (9) unless the format is to hold them all (10).
int32_t ModeForSourceChannels(int32_t count, int32_t mode)
{
  // A count of 0 falls through to the last line like 2 does and gives stereo, or keeps dual mono
  // if that was stored.
  if (count == 1)
    return EChannelMonoMix;
  if (count > 2)
    return mode == EChannelMultiChannel ? mode : EChannelMultiStereoMono;
  return mode == EChannelDualMono ? mode : EChannelStereo;
}

// The float flag is tested first, so a float word answers -32 or keeps the current value and never
// reaches the integer widths. A word with none of the tested flags also leaves the current
// resolution alone.
int32_t ResolutionOfWord(int32_t word, int32_t current)
{
  if (word & EFormatFloat)
    return (word & EFormat32Bit) ? -32 : current;
  if (word & EFormat8Bit)
    return 8;
  if (word & EFormat16Bit)
    return 16;
  if (word & EFormat20Bit)
    return 20;
  if (word & EFormat24Bit)
    return 24;
  return current;
}
} // namespace

// Does two jobs in one walk: it fills the lists the caller passed and corrects the configuration
// to what the type, encoding and codec module accept. When adapting, an unsupported value is
// replaced by a concrete one near the source; otherwise an unsupported rate or resolution goes
// back to 0, the "match" entry. The order is fixed: type, encoding, channels, rate, resolution,
// since each step depends on the ones before it.
void TAudioFileFormatConfig::FillFormatChoices(TAudioFileFormatConfig& config, int32_t type, int32_t kind,
                                               TSamplePattern const* source, int flags,
                                               TFioPluginDescriptor* typeDescriptor,
                                               TFioPluginDescriptor* kindDescriptor, int options,
                                               TFormatChoiceList* encodings, TFormatChoiceList* channels,
                                               TFormatChoiceList* rates, TFormatChoiceList* resolutions)
{
  // True only with a source, which is why the adapting branches below read the source without
  // testing it again.
  bool const adapting = source && (flags & EChoiceAdapt);

  if (type == EFileTypeMatchSource && (options & EChoiceMatchSourceToWave))
    type = kind = EFileTypeWave;
  // Adapting must end in a format that can be written, so an unset type or the match placeholder
  // becomes Wave here. The match branches further down are therefore reached only when not
  // adapting.
  if (adapting && (type == 0 || type == EFileTypeMatchSource))
    type = kind = EFileTypeWave;

  if (type != config.m_fileType)
  {
    // The metadata block belongs to one file type. It is put away under the old type before
    // m_fileType is overwritten, so that switching back to that type can bring it back.
    if (config.m_fileType != 0 && config.m_fileType != EFileTypeMatchSource)
      RememberFormatBlock(config.m_metaData, 0, config.m_fileType, 0);
    config.m_fileType = type;
    QByteArray block;
    FindRememberedFormatBlock(type, 0, &block, nullptr);
    // The block starts empty, so a type with nothing remembered does not inherit the metadata of
    // the previous type.
    config.SetMetaData(block);
  }
  TFioPlugin const* const typeModule = FindFioPlugin(type);
  if (typeDescriptor)
    *typeDescriptor = typeModule ? TFioPluginDescriptor(*typeModule) : TFioPluginDescriptor();

  // Encodings.
  TFormatChoiceList encodingList;
  // The encoding equals the file type except for type 3, the one case with two encodings to choose
  // from.
  int32_t newKind = type;
  switch (type)
  {
  case 1:
  case 2:
  case 4:
  case 5:
  case 6:
  case 12:
  case 22:
    encodingList.append({QFile::tr("PCM (uncompressed)"), type});
    break;
  case 3:
    encodingList.append({QFile::tr("PCM (uncompressed)"), 3});
    encodingList.append({QFile::tr("MPEG Layer-3"), 8});
    // An encoding left over from another type is not valid here: type 3 arriving with kind 13
    // falls back to 3, while 8 is kept.
    newKind = (kind == 3 || kind == 8) ? kind : 3;
    break;
  case 7:
  case 8:
  case 10:
  case 15:
  case 16:
  case 17:
  case 18:
  case 20:
    encodingList.append({QFile::tr("Compressed (lossy)"), type});
    break;
  case 13:
    encodingList.append({QFile::tr("Compressed (lossless)"), type});
    break;
  case 21:
    encodingList.append({QFile::tr("Alternate (lossless)", "ascii file format IDS_ALT_LOSSLESS"), type});
    break;
  case EFileTypeMatchSource:
    newKind = EFileTypeMatchSource;
    break;
  default:
    // For types not listed above the module's own flags name the encoding. Without a module, or
    // with neither flag set, the list stays empty but the encoding is still the type.
    if (typeModule)
    {
      if (typeModule->flags & TFioPluginDescriptor::ELossless)
        encodingList.append({QFile::tr("Compressed (lossless)"), type});
      else if (typeModule->flags & TFioPluginDescriptor::ELossy)
        encodingList.append({QFile::tr("Compressed (lossy)"), type});
    }
    break;
  }
  // Sorted by the translated text, so the order depends on the language; callers have to go by the
  // id, not the position.
  if (encodingList.size() > 1)
    std::stable_sort(encodingList.begin(), encodingList.end(),
                     [](TFormatChoice const& a, TFormatChoice const& b)
                     { return a.text.compare(b.text, Qt::CaseInsensitive) < 0; });
  if (encodings)
    *encodings = encodingList;

  if (newKind != config.m_formatKind)
  {
    // The same exchange as for the metadata, but in slot 1 and with the resolution kept beside the
    // encoder settings. With nothing remembered the resolution becomes 0, which adapting later
    // fills from the source.
    if (config.m_formatKind != 0 && config.m_formatKind != EFileTypeMatchSource)
      RememberFormatBlock(config.m_encoderSettings, config.m_resolution, config.m_formatKind, 1);
    config.m_formatKind = newKind;
    QByteArray block;
    int32_t resolution = 0;
    FindRememberedFormatBlock(newKind, 1, &block, &resolution);
    config.SetEncoderSettings(block);
    config.m_resolution = resolution;
  }
  // Has to follow the exchange above, because the extension is worked out from the encoder
  // settings of the new encoding.
  config.m_extension =
      AdjustAudioFileExtension(config.m_extension, type, typeModule, config.m_encoderSettings);

  TFIO_FileProperties probe;
  int32_t const sourceChannels = source ? source->m_channelCount : 0;
  // Without a source the probe describes a plain 16-bit stereo stream at 44100 Hz.
  probe.channels = source ? sourceChannels : 2;
  probe.sampleRate = source ? source->m_sampleRate : 44100;
  probe.resolution = source ? source->GetSignedBitCount() : 16;
  TFioPlugin const* const kindModule = FindFioPlugin(newKind);
  if (kindDescriptor)
    *kindDescriptor = kindModule ? TFioPluginDescriptor(*kindModule) : TFioPluginDescriptor();
  // Adjust takes pointers to a rate and a channel count and changes them in place to what the
  // module accepts; either pointer may be null when that value is not in question.
  bool const canAdjust = kindModule && kindModule->Adjust;

  // Channel mode.
  if (channels)
    channels->clear();
  int32_t mode = config.m_channelMode;
  // A mode the user fixed is kept. Only an unset or matching one follows the source, and only if
  // the source's channel count is known.
  if (adapting && (mode == 0 || config.m_matchChannels) && sourceChannels > 0)
    mode = ModeForSourceChannels(sourceChannels, mode);
  if (adapting && canAdjust)
  {
    // The channel count one output file would have in this mode. Modes 8 and 9 give 0 and skip the
    // question, as they already split the channels over several files.
    int32_t query = 2;
    if ((mode >= 1 && mode <= 5) || mode == 7)
      query = 1;
    else if (mode == 6)
      query = 2;
    else if (mode == 8 || mode == 9)
      query = 0;
    else if (mode == 10)
      query = probe.channels;
    if (query > 0)
    {
      // Example: mode 10 with a six-channel source asks for 6. An answer of 2 turns the mode into
      // EChannelMultiStereoMono, 1 into EChannelMultiMono, and 6 leaves it at 10.
      int32_t count = query;
      kindModule->Adjust(nullptr, &count);
      // A module that writes fewer channels than a multichannel source gets them in several files
      // rather than mixed down.
      if (mode == 10 && sourceChannels > 2 && count < sourceChannels)
        mode = count == 1 ? EChannelMultiMono : EChannelMultiStereoMono;
      else if (count == 1 && (mode == 6 || mode == 9 || mode == 10))
        mode = EChannelMonoMix;
      else if (count == 2)
        mode = EChannelStereo;
    }
  }
  bool stereoOffered = !(type == EFileTypeMuLaw || type == EFileTypeALaw);
  if (stereoOffered && canAdjust)
  {
    // The module supports stereo only if it leaves the count of 2 unchanged.
    int32_t count = 2;
    kindModule->Adjust(nullptr, &count);
    stereoOffered = count == 2;
  }
  TSampleFormatTexts const& texts = GetSampleFormatTexts();
  if (type == EFileTypeMatchSource)
    mode = 0;
  else
  {
    if (!(options & EChoiceNoChannelMatch))
    {
      // Id 0 means "follow the source"; the text in parentheses tells the user what that gives for
      // the present source.
      QString text = QFile::tr("Match Input Stream");
      if (source)
      {
        QString current;
        if (sourceChannels == 1)
          current = ChannelModeListText(1, true);
        else if (source->m_channelMask == 3)
          current = ChannelModeListText(mode == 7 ? 7 : 6);
        else
          current = ChannelModeListText(mode == 10 ? 10 : 9);
        text += QLatin1Char(' ') + AudioText("(Currently %1)").arg(current);
      }
      Add(channels, text, 0);
    }
    if (sourceChannels == 1)
    {
      Add(channels, texts.mono, 3);
      if (stereoOffered)
        Add(channels, texts.stereo, 6);
      // A mono source has no left, right or mix to choose, so a stored mode 4, for example,
      // becomes 3. Stereo survives if the format offers it.
      if (adapting && mode != 0 && mode != 3 && !(mode == 6 && stereoOffered))
        mode = 3;
    }
    else
    {
      // This list also serves when there is no source, because sourceChannels is then 0.
      Add(channels, QFile::tr("Left Channel"), 1);
      Add(channels, QFile::tr("Right Channel"), 2);
      Add(channels, QFile::tr("Mono (Mix)"), 3);
      Add(channels, QFile::tr("Mono (Mix -3 dB)"), 4);
      Add(channels, QFile::tr("Mono (Mix -6 dB)"), 5);
      if (stereoOffered)
        Add(channels, texts.stereo, 6);
      else if (adapting && mode != 3 && mode != 4 && mode != 5)
      {
        // A mono-only format keeps a multichannel source's channels as one file each.
        if (sourceChannels > 2 && mode >= 8 && mode <= 10)
          mode = EChannelMultiMono;
        else
          mode = EChannelMonoMix;
      }
    }
  }

  // recordChannels reaches the module's Settings call through the probe, queryChannels goes into
  // the rate questions below. They differ where the mode writes several files: mode 9 records -1
  // but asks about rates with 2 channels.
  int32_t recordChannels = 2;
  int32_t queryChannels = 2;
  switch (mode)
  {
  case 6:
    break;
  case 7:
    queryChannels = 1;
    break;
  case 8:
    recordChannels = -1;
    queryChannels = 1;
    break;
  case 9:
    recordChannels = -1;
    break;
  case 10:
    recordChannels = queryChannels = sourceChannels > 0 ? sourceChannels : 2;
    break;
  default:
    if (mode >= 1 && mode <= 5)
      recordChannels = queryChannels = 1;
    break;
  }
  probe.channels = recordChannels;

  // Sample rate.
  if (rates)
    rates->clear();
  int32_t rate = config.m_sampleRate;
  // As with the channels, a fixed rate is kept and only an unset or matching one follows the
  // source.
  if (adapting && (rate == 0 || config.m_matchSampleRate) && source->m_sampleRate > 0)
    rate = source->m_sampleRate;
  if (type == EFileTypeMatchSource)
    rate = 0;
  else
  {
    // These two encodings have a rate list of their own and get no match entry.
    bool const telephony = newKind == EFileTypeMuLaw || newKind == EFileTypeALaw;
    if (!(options & EChoiceNoRateMatch) && !telephony)
    {
      QString text = QFile::tr("Match Input Stream");
      if (source)
        text +=
            QLatin1Char(' ') + AudioText("(Currently %1)").arg(QStringFromSampleRate(source->m_sampleRate));
      Add(rates, text, 0);
    }
    bool offered = false;
    QList<int64_t> ids;
    for (int const w : telephony ? TelephonySampleRates() : GetSampleRateMenuRates())
    {
      // A copy, because Adjust may change the rate; what is listed is the rate the module answered
      // with.
      int32_t r = w;
      if (canAdjust)
      {
        int32_t count = queryChannels;
        int32_t const answer = kindModule->Adjust(&r, &count);
        // An answer of 0 drops the rate. A rate that is still negative is listed only if the
        // module answers exactly 2; without a module negative menu entries are skipped.
        if (answer == 0 || (answer != 2 && r < 0))
          continue;
      }
      else if (r < 0)
        continue;
      int32_t const absolute = std::abs(r);
      if (absolute == rate)
        offered = true;
      // Two menu rates can be adjusted to the same value, or differ only in sign, and must appear
      // once.
      if (ids.contains(absolute))
        continue;
      ids.append(absolute);
      Add(rates, QStringFromSampleRate(absolute), absolute);
    }
    if (!offered)
    {
      if (adapting)
      {
        // The wanted rate is not in the list. The module may put its own choice into the zero
        // passed here; if it leaves it at 0, the rate becomes 44100.
        int32_t fallback = 0;
        if (canAdjust)
          kindModule->Adjust(&fallback, nullptr);
        rate = fallback > 0 ? fallback : 44100;
      }
      else
        rate = 0;
    }
    // The probe needs a real rate even when the configuration says "match".
    probe.sampleRate = rate != 0 ? rate : 44100;
  }

  // Resolution.
  if (resolutions)
    resolutions->clear();
  int32_t resolution = config.m_resolution;
  if (adapting && (resolution == 0 || config.m_matchResolution))
  {
    int32_t const bits = source->GetSignedBitCount();
    resolution = bits != 0 ? bits : 16;
  }
  if (type != EFileTypeMatchSource)
  {
    // Starts true only for the stored "match" value 0 when not adapting; after that an entry has
    // to confirm the resolution, or it is replaced at the end of its branch.
    bool valid = !adapting && resolution == 0;
    auto matchEntry = [&]()
    {
      if (options & EChoiceNoResolutionMatch)
        return;
      QString text = QFile::tr("Match Source File");
      if (source)
        text +=
            QLatin1Char(' ') + AudioText("(currently %1)").arg(GetBitDepthText(source->GetSignedBitCount()));
      Add(resolutions, text, 0);
    };
    QString const floatText = texts.float32 + QStringLiteral(" *");
    if (!kindModule)
    {
      if (newKind == 13)
      {
        matchEntry();
        for (int32_t bits : {8, 16, 24})
        {
          Add(resolutions, GetBitDepthText(bits), bits);
          valid = valid || resolution == bits;
        }
        // A 20-bit source has no entry here and becomes 24 when adapting; a stored 20 that is
        // merely being listed goes back to 0.
        if (!valid)
          resolution = adapting ? 24 : 0;
      }
      else if (newKind >= 1 && newKind <= 5)
      {
        matchEntry();
        for (int32_t bits : {8, 16, 20, 24})
        {
          // Kind 5 gets neither the 20-bit nor the float entry, so its fallback below is 24 where
          // the others use -32.
          if (bits == 20 && newKind == 5)
            continue;
          Add(resolutions, GetBitDepthText(bits), bits);
          valid = valid || resolution == bits;
        }
        if (newKind != 5)
        {
          Add(resolutions, floatText, -32);
          valid = valid || resolution == -32;
        }
        if (!valid)
          resolution = adapting ? (newKind == 5 ? 24 : -32) : 0;
      }
    }
    else if (kindModule->resolutionMask != 0)
    {
      // A module whose mask is 0 never gets here: it has no resolution list and the value passes
      // through unchanged.
      uint32_t const mask = kindModule->resolutionMask;
      matchEntry();
      int32_t lastInteger = 0;
      bool floatEntry = false;
      if (mask & 0x1)
      {
        Add(resolutions, GetBitDepthText(8), 8);
        valid = valid || resolution == 8;
        lastInteger = 8;
      }
      // Must stay in ascending order, since adapting takes the first width that holds the source.
      // With 0x2 and 0x8 set, a 20-bit source fails at 16 and becomes 24; a float source, -32,
      // exceeds all three widths and is left for the float entry.
      int const bitsOfMask[3][2] = {{0x2, 16}, {0x4, 20}, {0x8, 24}};
      for (auto const& entry : bitsOfMask)
      {
        if (!(mask & uint32_t(entry[0])))
          continue;
        int32_t const bits = entry[1];
        Add(resolutions, GetBitDepthText(bits), bits);
        if (adapting && !valid && std::abs(resolution) <= bits)
          resolution = bits;
        valid = valid || std::abs(resolution) <= bits;
        lastInteger = bits;
      }
      if (mask & (0x20 | 0x40))
      {
        Add(resolutions, floatText, -32);
        valid = valid || resolution == -32;
        floatEntry = true;
      }
      // A float source for a module with integer widths only ends at the widest one listed, for
      // example 24.
      if (!valid)
        resolution = adapting ? (floatEntry ? -32 : lastInteger) : 0;
    }
  }

  config.m_channelMode = mode;
  config.m_sampleRate = rate;
  config.m_resolution = resolution;

  if (kindModule && kindModule->Settings)
  {
    // Called last, when channels, rate and resolution are settled, so that the module can fit its
    // settings block to them. The block it returns replaces the stored one.
    probe.resolution = resolution;
    probe.encoderSettings = config.m_encoderSettings;
    kindModule->Settings(0, &probe, 1, nullptr);
    config.SetEncoderSettings(probe.encoderSettings);
  }
  config.Refresh();
}

namespace
{
// FLAC and Ogg Vorbis keep their comments as the same tag-string-set block, so either takes the
// other's.
bool KeepsVorbisComments(int32_t kind)
{
  return kind == 33 || kind == EFileTypeOggVorbis;
}

} // namespace

// Replaces what the configuration leaves to the source by the source's own values. The type is
// settled first, because the metadata step compares the source's kind with it. With a null source
// the match type becomes Wave and no stream values are taken over.
void TAudioFileFormatConfig::ResolveMatchSource(TAudioFileFormatConfig& config,
                                                IAudioFileClient const* source, bool refresh)
{
  bool const wave = source && source->IsAudioFileClient();
  TAudioFile const* file = wave ? source->GetClientFile() : nullptr;
  TSamplePattern const* pattern = source ? &source->GetClientPattern() : nullptr;
  if (config.m_fileType == EFileTypeMatchSource)
  {
    int32_t const kind = file ? file->GetKind() : EFileTypeWave;
    config.m_fileType = config.m_formatKind = kind;
    config.Refresh();
  }
  // Modes up to 2 drop the stored block; 2 then refills it from the source below, and higher modes
  // keep what the configuration holds.
  if (config.m_metaDataMode <= 2)
    config.SetMetaData(QByteArray());
  if (source && config.m_metaDataMode == 2)
  {
    if (wave)
    {
      // The block can be used directly if type or kind agree, or if both kinds store tags in a
      // related form. Without a file the metadata stays empty.
      bool const take =
          !file || file->GetFileType() == config.m_fileType || file->GetKind() == config.m_formatKind ||
          (IsMetaDataCapableKind(file->GetKind()) && IsMetaDataCapableKind(config.m_formatKind)) ||
          (KeepsVorbisComments(file->GetKind()) && KeepsVorbisComments(config.m_formatKind));
      if (take && file)
      {
        QByteArray block = file->GetMetaDataBlock();
        // Another capable kind takes the block as it is and gets the tags in its own form beside.
        if (file->GetFileType() != config.m_fileType && file->GetKind() != config.m_formatKind &&
            IsMetaDataCapableKind(file->GetKind()) && IsMetaDataCapableKind(config.m_formatKind))
          block = WriteCarriedTags(config.m_fileType, config.m_formatKind,
                                   ReadCarriedTags(file->GetKind(), block), block);
        config.SetMetaData(block);
      }
      else if (file)
        // The source's block is not the output's kind: its tags are written in the output's form.
        config.SetMetaData(WriteCarriedTags(config.m_fileType, config.m_formatKind,
                                            ReadCarriedTags(file->GetKind(), file->GetMetaDataBlock())));
    }
    else if (IsMetaDataCapableKind(config.m_formatKind))
    {
      // A source that is not an audio file has no block of its own, so the metadata of its output
      // format is used if it has one.
      if (TAudioFileFormatConfig const* own = source->GetOwnOutputFormat())
        config.SetMetaData(own->GetMetaData());
    }
  }
  if (pattern)
  {
    if (config.m_matchChannels)
      config.m_channelMode = ModeForSourceChannels(pattern->m_channelCount, config.m_channelMode);
    if (config.m_matchResolution)
      config.m_resolution = pattern->GetSignedBitCount();
    if (config.m_matchSampleRate)
      config.m_sampleRate = pattern->m_sampleRate;
  }
  // With no source the pattern is null and the call does not adapt: unsupported rates and
  // resolutions then go to 0 instead of a concrete value.
  if (refresh)
    FillFormatChoices(config, config.m_fileType, config.m_formatKind, pattern, EChoiceAdapt, nullptr, nullptr,
                      0, nullptr, nullptr, nullptr, nullptr);
}

// Fits the configuration to a stream given by channels, rate and sample word, which take
// precedence over the source's pattern for every field that matches or is unset. A word of 0 or
// less means the sample format is not known.
void TAudioFileFormatConfig::MatchSamplePattern(TAudioFileFormatConfig& config,
                                                IAudioFileClient const* source, int32_t channels,
                                                int32_t sampleRate, int32_t sampleWord)
{
  // Passes false because the adaptation is done at the end, against the stream instead of the
  // source's pattern.
  ResolveMatchSource(config, source, false);
  int32_t word = sampleWord;
  if (config.m_resolution == 0 || config.m_matchResolution)
  {
    if (word <= 0)
    {
      // Without a word the source's default render resolution decides, or 16 bits without a
      // source, and the word is built from it so that both agree.
      int32_t bits = 16;
      if (source)
        bits = source->GetDefaultRenderResolution();
      config.m_resolution = bits;
      word = MakeFormatFlags(bits, false, false);
    }
    else
      config.m_resolution = ResolutionOfWord(word, config.m_resolution);
  }
  else if (word <= 0)
  {
    // The resolution is fixed but the pattern below still needs a word, so one is derived from it;
    // 16 and unlisted values give EFormatInt16.
    switch (config.m_resolution)
    {
    case 8:
    case 20:
    case 24:
    case 32:
    case -32:
    case -64:
      word = MakeFormatFlags(config.m_resolution, false, false);
      break;
    default:
      word = EFormatInt16;
      break;
    }
  }
  if (config.m_sampleRate == 0 || config.m_matchSampleRate)
    config.m_sampleRate = sampleRate;
  if (config.m_channelMode == 0 || config.m_matchChannels)
    config.m_channelMode = ModeForSourceChannels(channels, config.m_channelMode);
  // Stands in for the source, so that the channel, rate and resolution checks run against the
  // stream that will be written.
  TSamplePattern const pattern(word, channels, true, sampleRate);
  FillFormatChoices(config, config.m_fileType, config.m_formatKind, &pattern, EChoiceAdapt, nullptr, nullptr,
                    0, nullptr, nullptr, nullptr, nullptr);
}

void TAudioFileFormatConfig::MatchSamplePattern(TAudioFileFormatConfig& config, TSamplePattern const& pattern)
{
  // Without a source there is no metadata to take over, and a match type resolves to Wave.
  MatchSamplePattern(config, nullptr, pattern.m_channelCount, pattern.m_sampleRate, pattern.m_formatFlags);
}
