/*
 * Holds the settings with which audio is written to a file (container type, sample kind, channel
 * mode, rate, resolution, encoder and meta-data blocks) and answers questions about them: sample
 * pattern, size estimates, display text. Three fields are derived: the two module pointers and the
 * default extension come from Refresh, which also adapts the extension, so code that changes type,
 * kind or encoder settings calls it afterwards. Channel mode, rate and resolution each pair a
 * value with a match flag, where 0 goes with matching the input. The second half keeps
 * process-wide state: the recently used formats, newest first and owned by their list, the
 * remembered blocks, and the default format. TAutoSetting objects load and save the recent list,
 * and make and delete the default format.
 */
#include "source/audiofile/TAudioFileFormatConfig.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TFile.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/TException.h"
#include "core/text/LevelFormatting.h"
#include "source/audiofile/FioPlugins.h"
#include "source/audiofile/MetaDataBlock.h"
#include "source/audiofile/TPseudoConfig.h"
#include "source/documents/base/SampleFormatTexts.h"

#include <QFile>

#include <memory>

namespace
{
// The split-file suffixes of Dual Mono: those of the file-name parser's first pair rule; the parser
// has no rule yet, so the fixed pair serves.
void DualMonoSuffixes(QString& left, QString& right)
{
  left = QStringLiteral("-L");
  right = QStringLiteral("-R");
}

// An extension from outside (a preset file) never carries a path.
QByteArray CleanExtension(QByteArray const& extension)
{
  // Separators go first: "../wav" becomes "..wav". The loop at the end then takes whatever dots
  // are still in front, so the result can be appended after a dot of its own.
  QString text = QString::fromUtf8(extension);
  text.remove(QLatin1Char('/'));
  text.remove(QLatin1Char('\\'));
  TFileName::ImposeGoodElementFormat(text, true, false, '-');
  while (text.startsWith(QLatin1Char('.')))
    text.remove(0, 1);
  return text.toUtf8();
}

// Counts 0 and 1 give the mono mix, 2 gives stereo, and everything else, negative counts included,
// gives multi-channel.
int32_t ChannelModeForCount(int32_t channels)
{
  if (channels == 2)
    return EChannelStereo;
  // More than two channels are never mixed down without the user asking.
  if (channels > 2 || channels < 0)
    return EChannelMultiChannel;
  return EChannelMonoMix;
}
} // namespace

// The constructors from a pattern and from a type record delegate here, so they start from a
// refreshed default before they set their own values.
TAudioFileFormatConfig::TAudioFileFormatConfig()
    : TAbstractPreset("AudioFileFormat", "Presets/AudioFileFormat/Master", false, nullptr)
{
  Refresh();
}

// Big-endian material becomes AIFF, unless mode is 1 or the samples have 8 bits; all other
// material becomes Wave. A big-endian 24-bit stereo pattern with mode 0 thus gives "aif", stereo,
// 24 bits, and with mode 1 it gives "wav".
TAudioFileFormatConfig::TAudioFileFormatConfig(TSamplePattern const& pattern, int mode)
    : TAudioFileFormatConfig()
{
  int32_t const bits = pattern.GetSignedBitCount();
  bool const littleEndian = (pattern.m_formatFlags & EFormatBigEndian) == 0;
  if (littleEndian || mode == 1 || bits == 8)
  {
    m_fileType = m_formatKind = EFileTypeWave;
    m_extension = "wav";
  }
  else
  {
    m_fileType = m_formatKind = EFileTypeAiff;
    m_extension = "aif";
  }
  m_channelMode = ChannelModeForCount(pattern.m_channelCount);
  m_sampleRate = pattern.m_sampleRate;
  m_resolution = bits;
  // The values just taken from the pattern are fixed ones; with the flags left on, Compare would
  // ignore them against another matching configuration.
  m_matchChannels = m_matchSampleRate = m_matchResolution = false;
  // Negative resolutions mean float. Mode 1 lifts everything below 32 to 32-bit float: 16 and 24
  // become -32, -32 stays as it is, and 32-bit integer is kept.
  if (mode == 1 && 32 > m_resolution)
    m_resolution = -32;
}

// The encoder and meta-data views are not copied; the new object takes over only the blocks they
// show.
TAudioFileFormatConfig::TAudioFileFormatConfig(TAudioFileFormatConfig const& other)
    : TAbstractPreset(other), TFileFormat(other)
{
  CopyFrom(other);
}

// Takes over what a file's type record says about it. The extension is still that of the default
// configuration until the closing Refresh adapts it to the new type and encoder settings.
TAudioFileFormatConfig::TAudioFileFormatConfig(TAudioFileType const& type) : TAudioFileFormatConfig()
{
  m_options = type.options;
  m_fileType = type.type;
  m_formatKind = type.kind;
  // A record that does not know its channels (0, or -1 for "as the source") saves stereo.
  int32_t const channels = type.properties.channels;
  m_channelMode = channels == 1 ? EChannelMonoMix : channels > 2 ? EChannelMultiChannel : EChannelStereo;
  m_sampleRate = type.properties.sampleRate;
  m_resolution = type.properties.resolution;
  m_encoderSettings = type.properties.encoderSettings;
  m_metaData = type.properties.metaData;
  Refresh();
}

TAudioFileFormatConfig& TAudioFileFormatConfig::operator=(TAudioFileFormatConfig const& other)
{
  // Self-assignment leaves early, so the views are not handed their own blocks again.
  if (this == &other)
    return *this;
  TAbstractPreset::operator=(other);
  TFileFormat::operator=(other);
  CopyFrom(other);
  // The views stay this configuration's own; they see the new blocks.
  if (m_encoderView)
    m_encoderView->SetBlock(m_encoderSettings);
  if (m_metaDataView)
    m_metaDataView->SetBlock(m_metaData);
  return *this;
}

TAudioFileFormatConfig::~TAudioFileFormatConfig() = default;

// The one list of fields behind both copy construction and assignment. A new field must be added
// here as well, or copies, ResetToDefaults and the recent list lose it. The derived fields are
// copied too, which is why no Refresh follows. The views are left out on purpose: each belongs to
// one configuration.
void TAudioFileFormatConfig::CopyFrom(TAudioFileFormatConfig const& other)
{
  m_fileType = other.m_fileType;
  m_formatKind = other.m_formatKind;
  m_channelMode = other.m_channelMode;
  m_sampleRate = other.m_sampleRate;
  m_resolution = other.m_resolution;
  m_encoderSettings = other.m_encoderSettings;
  m_metaData = other.m_metaData;
  m_extraData = other.m_extraData;
  m_metaDataMode = other.m_metaDataMode;
  m_options = other.m_options;
  m_matchChannels = other.m_matchChannels;
  m_matchSampleRate = other.m_matchSampleRate;
  m_matchResolution = other.m_matchResolution;
  m_extension = other.m_extension;
  m_contextName = other.m_contextName;
  m_headerSize = other.m_headerSize;
  m_typeModule = other.m_typeModule;
  m_kindModule = other.m_kindModule;
  m_defaultExtension = other.m_defaultExtension;
}

// Goes through the assignment operator, so existing views survive and show the default blocks.
bool TAudioFileFormatConfig::ResetToDefaults()
{
  *this = TAudioFileFormatConfig();
  return true;
}

// Sets everything to match the input: value 0 together with a set flag for channels, rate and
// resolution. Options and context name keep their values. The extension is "wav" whatever the
// type, and the module pointers still belong to the previous type, so Refresh has to follow, as it
// does at the end of RestoreState.
void TAudioFileFormatConfig::SetDefaults(int32_t type)
{
  m_fileType = m_formatKind = type;
  m_channelMode = EChannelMatchInput;
  m_sampleRate = 0;
  m_resolution = 0;
  m_metaDataMode = 2;
  m_matchChannels = m_matchSampleRate = m_matchResolution = true;
  // The setters are used instead of plain assignments so that existing views are emptied along
  // with the blocks.
  SetEncoderSettings(QByteArray());
  SetMetaData(QByteArray());
  m_extraData.clear();
  m_extension = "wav";
}

// Looks up the modules for the current type and kind; a null pointer means that no codec module
// handles it and the built-in rules apply. The order matters: the extension is adapted last
// because it takes the module found in the first step. Repeated calls without changes in between
// look up the same things again.
void TAudioFileFormatConfig::Refresh()
{
  m_typeModule = FindFioPlugin(m_fileType);
  m_kindModule = FindFioPlugin(m_formatKind);
  // A module's key doubles as its default extension; kinds without a module take theirs from the
  // built-in table function.
  m_defaultExtension = m_kindModule ? m_kindModule->key : DefaultExtensionOfKind(m_formatKind);
  m_extension = AdjustAudioFileExtension(m_extension, m_fileType, m_typeModule, m_encoderSettings);
}

TString<char> TAudioFileFormatConfig::GetDefExtension() const
{
  return TString<char>(m_extension.constData());
}

// Use this instead of writing the field wherever a view may exist, since the view works on a block
// of its own that has to be kept in step.
void TAudioFileFormatConfig::SetEncoderSettings(QByteArray const& block)
{
  m_encoderSettings = block;
  if (m_encoderView)
    m_encoderView->SetBlock(block);
}

void TAudioFileFormatConfig::SetMetaData(QByteArray const& block)
{
  m_metaData = block;
  if (m_metaDataView)
    m_metaDataView->SetBlock(block);
}

TAudioFileFormatValues TAudioFileFormatConfig::ToValues() const
{
  TAudioFileFormatValues values;
  values.fileType = m_fileType;
  values.formatKind = m_formatKind;
  values.channelMode = m_channelMode;
  values.sampleRate = m_sampleRate;
  values.resolution = m_resolution;
  values.encoderSettings = m_encoderSettings;
  values.metaData = m_metaData;
  values.extraData = m_extraData;
  return values;
}

// The tags are the stored format that RestoreState reads back, so renaming one loses that value in
// existing presets. The extra data is not part of the state.
void TAudioFileFormatConfig::WriteState(TTaggedOutputStream& stream, long, char const* tag, int index) const
{
  TTaggedOutputStream::TScopedGroup group(stream, tag, index);
  WriteBaseState(stream);
  stream.SetValue(static_cast<int>(m_fileType), "fty");
  stream.SetValue(static_cast<int>(m_formatKind), "ffo");
  stream.SetValue(static_cast<int>(m_channelMode), "cha");
  stream.SetValue(static_cast<int>(m_sampleRate), "sr");
  stream.SetValue(static_cast<int>(m_resolution), "bit");
  stream.SetValue(static_cast<int>(m_metaDataMode), "mdp");
  stream.SetValue(m_matchChannels, "chm");
  stream.SetValue(m_matchSampleRate, "sri");
  stream.SetValue(m_matchResolution, "bai");
  // Empty blocks are left out; RestoreState gets an empty array for a missing tag, so the round
  // trip gives the same result.
  if (!m_encoderSettings.isEmpty())
    stream.SetBinary(m_encoderSettings.constData(), m_encoderSettings.size(), "enc");
  if (!m_metaData.isEmpty())
    stream.SetBinary(m_metaData.constData(), m_metaData.size(), "att");
  stream.SetValue(m_extension.constData(), "ext");
  stream.SetValue(m_contextName.constData(), "con");
  // The options form a group of their own inside the configuration's group. Being declared later,
  // it is closed first when the function ends.
  TTaggedOutputStream::TScopedGroup options(stream, "pop");
  for (int i = 0; i < TMetaDataOptions::ECount; ++i)
    stream.SetValue(m_options.Get(i), TMetaDataOptions::Key(i));
}

// Returns false, with the object untouched, when the group does not exist;
// LoadRecentAudioFileFormats relies on this to find the end of its entries.
bool TAudioFileFormatConfig::RestoreState(TTaggedInputStream& stream, long context, char const* tag,
                                          int index)
{
  TTaggedInputStream::TScopedGroup group(stream, tag, index);
  if (!group.Exists())
    return false;
  RestoreBaseState(stream);
  // The defaults have to be in place before the values are read, because each read falls back on
  // the field's present value: a state without "fty" becomes Wave, and one without "sr" matches
  // the input rate.
  SetDefaults(EFileTypeWave);
  m_fileType = stream.GetValue(static_cast<int>(m_fileType), "fty");
  m_formatKind = stream.GetValue(static_cast<int>(m_formatKind), "ffo");
  m_channelMode = stream.GetValue(static_cast<int>(m_channelMode), "cha");
  m_sampleRate = stream.GetValue(static_cast<int>(m_sampleRate), "sr");
  m_resolution = stream.GetValue(static_cast<int>(m_resolution), "bit");
  m_metaDataMode = stream.GetValue(static_cast<int>(m_metaDataMode), "mdp");
  // A value of 0 forces the flag on, whatever was stored, so a matching value never ends up with a
  // cleared flag. A rate of 48000 without an "sri" tag gives a fixed rate, while a rate of 0 gives
  // matching even if "sri" says false.
  m_matchChannels = m_channelMode == 0 ? true : stream.GetValue(false, "chm");
  m_matchSampleRate = m_sampleRate == 0 ? true : stream.GetValue(false, "sri");
  m_matchResolution = m_resolution == 0 ? true : stream.GetValue(false, "bai");

  // The restored blocks are passed on to existing views only when one of the two lowest context
  // bits is set. A view then first lets go of the preset it was loaded from, as its block no
  // longer comes from there.
  bool const intoViews = (context & 3) != 0;
  m_encoderSettings = stream.GetBinary(QByteArray(), "enc");
  if (intoViews && m_encoderView)
  {
    m_encoderView->ReleaseOriginalPreset();
    m_encoderView->SetBlock(m_encoderSettings);
  }
  QByteArray metaData = stream.GetBinary(QByteArray(), "att");
  // Older versions kept an MP3 file's ID3v1 tag as the bare block.
  if (m_formatKind == EFileTypeMpeg3 && metaData.size() > 2 && metaData.startsWith("TAG"))
    metaData = MakeMetaDataChunk(metaData, "id31");
  m_metaData = metaData;
  if (intoViews && m_metaDataView)
  {
    m_metaDataView->ReleaseOriginalPreset();
    m_metaDataView->SetBlock(m_metaData);
  }
  // Runs before Refresh, so the extension that is adapted to the type is already free of path
  // separators.
  m_extension = CleanExtension(QByteArray(stream.GetValueA(m_extension.constData(), "ext").c_str()));
  m_contextName = QByteArray(stream.GetValueA(m_contextName.constData(), "con").c_str());
  {
    TTaggedInputStream::TScopedGroup options(stream, "pop");
    // Without the group, or for a key missing in it, the option keeps the value it had before the
    // call.
    if (options.Exists())
      for (int i = 0; i < TMetaDataOptions::ECount; ++i)
        m_options.Set(i, stream.GetValue(m_options.Get(i), TMetaDataOptions::Key(i)));
  }
  Refresh();
  return true;
}

// A preset of another class counts as different with 1; the stronger result 2 is kept for
// configurations of another type or kind.
int TAudioFileFormatConfig::Compare(TAbstractPreset const& other) const
{
  auto const* config = dynamic_cast<TAudioFileFormatConfig const*>(&other);
  return config ? Compare(*config) : 1;
}

// Returns 0 for equal, 2 when type or kind differ, and 1 for any other difference compared here.
// The context name and the extra data do not count, so the same format remembered under two names
// compares equal.
int TAudioFileFormatConfig::Compare(TAudioFileFormatConfig const& other) const
{
  if (m_fileType != other.m_fileType || m_formatKind != other.m_formatKind)
    return 2;
  // With a codec module that does not allow direct access at this resolution, the resolution says
  // nothing about the result and is left out of the comparison.
  bool const resolutionMatters = !m_kindModule || m_kindModule->SupportsDirectAccess(m_resolution);
  if (resolutionMatters)
  {
    bool const equal = (m_matchResolution && other.m_matchResolution) ||
                       (!m_matchResolution && !other.m_matchResolution && m_resolution == other.m_resolution);
    if (!equal)
      return 1;
  }
  // Two matching sides are equal whatever their values, two fixed sides need the same value, and a
  // matching side never equals a fixed one. So 0 and 44100 are equal if both match, while 44100
  // fixed and 44100 matching differ.
  auto same = [](bool matchA, bool matchB, int32_t a, int32_t b)
  { return (matchA && matchB) || (matchA == matchB && a == b); };
  if (!same(m_matchSampleRate, other.m_matchSampleRate, m_sampleRate, other.m_sampleRate))
    return 1;
  if (!same(m_matchChannels, other.m_matchChannels, m_channelMode, other.m_channelMode))
    return 1;
  if (!(m_options == other.m_options))
    return 1;
  if (m_metaDataMode != other.m_metaDataMode)
    return 1;
  // The meta-data block counts only in modes above 2; in the default mode 2 and below,
  // configurations with different blocks can still be equal.
  if (m_metaDataMode > 2 && m_metaData != other.m_metaData)
    return 1;
  if (m_extension != other.m_extension)
    return 1;
  return m_encoderSettings == other.m_encoderSettings ? 0 : 1;
}

QString TAudioFileFormatConfig::ContentsToTitle() const
{
  return DescribeAudioFileFormat(*this, true, true);
}

// A title the preset already has wins; the composed description serves only when ComputeTitle
// gives nothing.
QString TAudioFileFormatConfig::GetTitle(bool rawNames, bool withMetaData) const
{
  QString const title = ComputeTitle();
  return title.isEmpty() ? DescribeAudioFileFormat(*this, rawNames, withMetaData) : title;
}

bool TAudioFileFormatConfig::SupportsDirectAccess() const
{
  return !m_kindModule || m_kindModule->SupportsDirectAccess(m_resolution);
}

// Modes 1 to 5 give one channel, 6 and 7 give two, and 8 to 10 take the source's count. Mode 0
// keeps the initial two, and so does a source count of 0 or less: mode 10 with 6 source channels
// gives 6, with 0 it gives 2.
TSamplePattern TAudioFileFormatConfig::GetSamplePattern(int32_t sourceChannels) const
{
  int32_t channels = 2;
  if (m_channelMode >= 1 && m_channelMode <= 5)
    channels = 1;
  else if (m_channelMode == 6 || m_channelMode == 7)
    channels = 2;
  else if (m_channelMode >= 8 && m_channelMode <= 10)
    channels = sourceChannels;
  TSamplePattern pattern(GetSampleFormatWord(*this), channels > 0 ? channels : 2, true, m_sampleRate);
  pattern.NormalizeBitFormat();
  return pattern;
}

// A resolution of 0 (match the input) is taken as 16 bits, so a usable word comes out even for an
// open format. A module is asked first and alone decides the byte order. Among the built-in kinds,
// the mu-law and A-law tests come before the general rule because their samples are 8-bit codes
// whatever the resolution says; 8-bit Au counts as mu-law too.
int32_t GetSampleFormatWord(TAudioFileFormatConfig const& config)
{
  int32_t const resolution = config.m_resolution != 0 ? config.m_resolution : 16;
  int32_t const kind = config.m_formatKind;
  if (TFioPlugin const* module = config.GetKindModule())
    return MakeFormatFlags(resolution, (module->flags & TFioPluginDescriptor::EBigEndian) != 0, false);
  if (kind == EFileTypeMuLaw || (kind == EFileTypeAu && resolution == 8))
    return EFormatMuLaw8;
  if (kind == EFileTypeALaw)
    return EFormatALaw8;
  return MakeFormatFlags(resolution, IsBigEndianKind(kind), IsUnsigned8BitKind(kind, resolution));
}

// For a mono source modes 1 and 3 read the same, since the left channel and the mix are then the
// same signal. QFile only lends its translation context: the texts are looked up under that class
// name, so calling tr of another class would lose the existing translations.
QString ChannelModeListText(int32_t mode, bool monoSource)
{
  TSampleFormatTexts const& texts = GetSampleFormatTexts();
  switch (mode)
  {
  case 0:
    return QFile::tr("Match Input Stream");
  case 1:
    return monoSource ? texts.mono : QFile::tr("Left Channel");
  case 2:
    return QFile::tr("Right Channel");
  case 3:
    return monoSource ? texts.mono : QFile::tr("Mono (Mix)");
  case 4:
    return QFile::tr("Mono (Mix -3 dB)");
  case 5:
    return QFile::tr("Mono (Mix -6 dB)");
  case 6:
    return texts.stereo;
  case 7:
    return texts.dualMono;
  case 8:
    return QFile::tr("Multi Mono");
  case 9:
    return QFile::tr("Multi Stereo/Mono");
  case 10:
    return QFile::tr("Multi Channel");
  default:
    return QString();
  }
}

// Mode 0 gives an empty text here, unlike in the list, because a description simply leaves out
// what follows the input. The second argument of tr is part of the lookup key and must not be
// changed on its own.
QString ChannelModeShortText(int32_t mode)
{
  TSampleFormatTexts const& texts = GetSampleFormatTexts();
  switch (mode)
  {
  case 1:
    return QFile::tr("L-channel", "left short version");
  case 2:
    return QFile::tr("R-channel", "right short version");
  case 3:
    return texts.mono;
  case 4:
    return QFile::tr("Mono-3dB");
  case 5:
    return QFile::tr("Mono-6dB");
  case 6:
    return texts.stereo;
  case 7:
    return texts.dualMono;
  case 8:
    return QFile::tr("Multi Mono");
  case 9:
    return QFile::tr("Multi Stereo/Mono");
  case 10:
    return QFile::tr("Multi Channel");
  default:
    return QString();
  }
}

QString DescribeAudioFileFormat(TAudioFileFormatConfig const& config, bool rawNames, bool withMetaData)
{
  if (config.m_formatKind == 0)
    return QString();
  QString text;
  // Puts the separator only between parts that have text, so callers can pass empty texts without
  // checking.
  auto add = [&text](QString const& part)
  {
    if (part.isEmpty())
      return;
    if (!text.isEmpty())
      text += QStringLiteral(" / ");
    text += part;
  };
  // A type module names the format itself, by its short name if it has one. The switch therefore
  // handles only types without a module.
  if (TFioPlugin const* module = config.GetTypeModule())
    add(module->shortName.isEmpty() ? module->name : module->shortName);
  else
  {
    switch (config.m_fileType)
    {
    case EFileTypeRawLittle:
      // Without rawNames the raw types add no name, and the description starts with the channel or
      // rate part.
      if (rawNames)
        add(QFile::tr("Raw Audio File format (little endian)"));
      break;
    case EFileTypeRawBig:
      if (rawNames)
        add(QFile::tr("Raw Audio File format (big endian)"));
      break;
    case EFileTypeWave:
    {
      QString kindText;
      if (config.m_formatKind == EFileTypeWave)
        kindText = QStringLiteral("PCM");
      else if (config.m_formatKind == EFileTypeMuLaw)
        kindText = QStringLiteral("Ulaw");
      else if (config.m_formatKind == EFileTypeALaw)
        kindText = QStringLiteral("Alaw");
      else if (TFioPlugin const* kindModule = config.GetKindModule())
        kindText = kindModule->shortName.isEmpty() ? kindModule->name : kindModule->shortName;
      add(QFile::tr("Wav", "file format WAV") + QStringLiteral(" (") + kindText + QLatin1Char(')'));
      break;
    }
    case EFileTypeAiff:
      add(QFile::tr("Aiff"));
      break;
    case EFileTypeAu:
      add(QFile::tr("Au"));
      break;
    case EFileTypeWma:
      add(QFile::tr("WMA"));
      break;
    case EFileTypeMuLaw:
      add(QFile::tr("Ulaw"));
      break;
    case EFileTypeALaw:
      add(QFile::tr("Alaw"));
      break;
    case EFileTypeMatchSource:
      add(QFile::tr("Match Source File"));
      // Nothing else applies when the source file decides the format, so channels, rate and depth
      // are not added.
      return text;
    default:
      break;
    }
  }
  if (config.m_channelMode != 0)
    add(ChannelModeShortText(config.m_channelMode));
  if (config.m_sampleRate != 0)
    add(QStringFromSampleRate(config.m_sampleRate));
  // For the listed kinds the resolution describes the samples. For the others the encoder's own
  // summary takes its place, and without an encoder view nothing is added.
  switch (config.m_formatKind)
  {
  case 1:
  case 2:
  case 3:
  case 4:
  case 5:
  case 6:
  case 12:
  case 13:
  case 22:
    if (config.m_resolution != 0)
      add(GetBitDepthText(config.m_resolution));
    break;
  default:
    if (TPseudoConfig const* view = config.GetEncoderView())
      add(view->ContentsToTitle());
    break;
  }
  // The block alone is not enough: the title comes from the view, so a configuration without a
  // meta-data view shows no attributes.
  if (withMetaData && !config.GetMetaData().isEmpty())
    if (TPseudoConfig const* view = config.GetMetaDataView())
    {
      QString const title = view->GetTitle();
      if (!title.isEmpty())
        add(QFile::tr("Attr: ", "short version of Attributes") + title);
    }
  return text;
}

// Selector changes the answer only for modes 7 to 9. Dual mono (7) counts 2 for selector 1 and 1
// otherwise; mode 8 gives 1 and mode 9 gives 2 for selector 2, and both give -1 otherwise, which
// callers must not use as a count. Mode 0, mode 10 and unknown modes return the count passed in.
int32_t ChannelCountOfChannelMode(int32_t mode, int32_t count, int32_t selector)
{
  if (mode >= 1 && mode <= 5)
    return 1;
  switch (mode)
  {
  case 6:
    return 2;
  case 7:
    return selector == 1 ? 2 : 1;
  case 8:
    return selector == 2 ? 1 : -1;
  case 9:
    return selector == 2 ? 2 : -1;
  default:
    return count;
  }
}

// Appends to the list and does not clear it. Dual mono adds two names, left before right; in the
// other modes the plain name is added only if the list is still empty.
void GetChannelModeFileNames(QString const& fileName, QStringList& list, int32_t mode)
{
  if (mode == EChannelDualMono)
  {
    QString left, right;
    DualMonoSuffixes(left, right);
    TFileName name(fileName);
    // Each suffix is set on a fresh copy of the name, so the left one cannot carry over into the
    // right one.
    list.append(TFileName(name).SetSuffix(left, true).qString());
    list.append(TFileName(name).SetSuffix(right, true).qString());
  }
  if (list.isEmpty())
    list.append(fileName);
}

// Estimates how many frames fit into that many bytes of sample data. The channel count comes from
// the mode by the same rules as in GetSamplePattern, or straight from the caller with
// useGivenChannels; a count of 0 or less becomes 2. For 48000 bytes of 16-bit stereo the result is
// 48000 * 8 / (2 * 16) = 12000 frames.
int64_t FramesForBytes(TAudioFileFormatConfig const& config, int64_t bytes, int32_t channels,
                       bool useGivenChannels)
{
  int32_t count = channels;
  if (!useGivenChannels)
  {
    int32_t const mode = config.m_channelMode;
    if (mode >= 1 && mode <= 5)
      count = 1;
    else if (mode == 6 || mode == 7)
      count = 2;
    else if (mode >= 8 && mode <= 10)
      count = channels;
    else
      count = 2;
  }
  if (count <= 0)
    count = 2;
  // The sign only marks float, so -32 counts as 32 bits. 20-bit samples take up three whole bytes
  // and are counted as 24, and an open resolution counts as 16, as in GetSampleFormatWord.
  int32_t bits = config.m_resolution < 0 ? -config.m_resolution : config.m_resolution;
  if (bits == 20)
    bits = 24;
  if (bits == 0)
    bits = 16;
  int64_t frames = bytes * 8 / (int64_t(count) * bits);
  TFioPlugin const* module = config.GetKindModule();
  if (module && module->Query)
  {
    TFIO_FileProperties properties;
    properties.channels = count;
    properties.sampleRate = config.m_sampleRate;
    properties.resolution = config.m_resolution;
    properties.encoderSettings = config.GetEncoderSettings();
    // What 0: the size of the encoded stream relative to the PCM stream.
    double const ratio = module->Query(0, &properties);
    // A ratio of 0 means that no estimate is available and leaves the PCM count as it is; it would
    // also be a division by zero. With a ratio of 0.1 the 12000 frames from above become 120000.
    if (ratio != 0)
      frames = static_cast<int64_t>(frames / ratio);
  }
  return frames;
}

int64_t BytesForFrames(TAudioFileFormatConfig const& config, int64_t frames, int32_t channels,
                       int64_t* remainder)
{
  if (remainder)
    *remainder = 0;
  if (frames <= 0)
    return 0;
  // Inverts FramesForBytes by measuring how many frames 100000 bytes hold, so the channel, bit and
  // encoder rules stay in one place. For 16-bit stereo c is 25000, and 1000 frames give 1000 *
  // 100000 / 25000 = 4000 bytes.
  int64_t const c = FramesForBytes(config, 100000, channels, false);
  if (c == 0)
    return frames;
  // What the integer division leaves over, in units of 1/c byte. With 24-bit stereo c is rounded
  // down to 16666, so 1000 frames give 6000 bytes and a remainder of 4000.
  if (remainder)
    *remainder = frames * 100000 % c;
  return frames * 100000 / c;
}

void PrepareWaveMetaDataChunks(TAudioFileFormatConfig& config, TMetaDataChunkList& headerChunks,
                               TMetaDataChunkList& otherChunks,
                               std::function<bool(QByteArray&)> const* expansion, bool applyDefaultPreset,
                               QByteArray const& sourceBlock)
{
  // Works on a copy, because the target holds a plain pointer to the block that the call may
  // rewrite. The target also refers to the configuration through its lambda, so it must not
  // outlive this function.
  QByteArray block = config.GetMetaData();
  TWaveMetaDataTarget target{config.m_fileType, config.m_metaDataMode, &block, {}};
  target.defaultBlock = [&config] { return GetDefaultMetaDataForFormat(config); };
  // Not a recursion: the first argument selects the overload that takes a target.
  PrepareWaveMetaDataChunks(target, headerChunks, otherChunks, expansion, applyDefaultPreset, sourceBlock);
  // Stored only when changed, so an existing view is not given the same block again.
  if (block != config.GetMetaData())
    config.SetMetaData(block);
}

// Recently used formats.

namespace
{
// Owns its entries to the end: a format added after the setting was saved and cleared (a window
// closed late while the program quits) goes with the list instead of leaking.
struct TRecentFormatList
{
  QList<TAudioFileFormatConfig*> entries;
  ~TRecentFormatList() { qDeleteAll(entries); }
};
} // namespace

QList<TAudioFileFormatConfig*>& GetRecentAudioFileFormats()
{
  // Created on first use, so the setting objects and other static data can reach the list in
  // whatever order they are initialised.
  static TRecentFormatList list;
  return list.entries;
}

bool& RecentAudioFileFormatsModified()
{
  static bool modified = false;
  return modified;
}

namespace
{
// With kind 0 the entry of that name is returned, else the first one, which is the most recently
// added. With a kind, the order of preference is: type and name fit, type fits under another name,
// only the kind fits. An empty name or a type of 0 fits everything. Null means that the list is
// empty or no entry has the kind.
TAudioFileFormatConfig* FindRecentEntry(QByteArray const& name, int32_t type, int32_t kind)
{
  QList<TAudioFileFormatConfig*> const& list = GetRecentAudioFileFormats();
  if (kind == 0)
  {
    if (list.isEmpty())
      return nullptr;
    if (!name.isEmpty())
      for (TAudioFileFormatConfig* entry : list)
        if (entry->m_contextName == name)
          return entry;
    return list.first();
  }
  TAudioFileFormatConfig* sameTypeOtherName = nullptr;
  TAudioFileFormatConfig* otherType = nullptr;
  for (TAudioFileFormatConfig* entry : list)
  {
    if (entry->m_formatKind != kind)
      continue;
    bool const typeMatches = type == 0 || entry->m_fileType == type;
    if (typeMatches && (name.isEmpty() || entry->m_contextName == name))
      return entry;
    if (typeMatches)
      sameTypeOtherName = entry;
    else if (!otherType)
      otherType = entry;
  }
  return sameTypeOtherName ? sameTypeOtherName : otherType;
}
} // namespace

// The result belongs to the recent list: do not delete it, and do not keep it past a later add or
// clear, which may delete it. Without create the function returns null when nothing fits.
TAudioFileFormatConfig* FindRecentAudioFileFormat(QByteArray const& contextName, int32_t type, int32_t kind,
                                                  TSamplePattern const* source, bool create)
{
  TAudioFileFormatConfig* result = FindRecentEntry(contextName, type, kind);
  if (!result)
  {
    if (!create)
      return nullptr;
    TAudioFileFormatConfig const made =
        source ? TAudioFileFormatConfig(*source, 0) : TAudioFileFormatConfig();
    result = AddRecentAudioFileFormat(contextName, made);
  }
  if (source)
  {
    // With a kind given, the request decides and a missing type falls back on the kind, so type 0
    // with kind Wave asks for a Wave file. Without a kind, the entry's own type and kind are kept.
    int32_t const useKind = kind != 0 ? kind : result->m_formatKind;
    int32_t const useType = kind != 0 ? (type != 0 ? type : kind) : result->m_fileType;
    // Adapts the entry to the source in place, so the change stays in the list for later lookups.
    TAudioFileFormatConfig::FillFormatChoices(*result, useType, useKind, source,
                                              TAudioFileFormatConfig::EChoiceAdapt, nullptr, nullptr, 0,
                                              nullptr, nullptr, nullptr, nullptr);
  }
  return result;
}

TAudioFileFormatConfig* AddRecentAudioFileFormat(QByteArray const& contextName,
                                                 TAudioFileFormatConfig const& config)
{
  QList<TAudioFileFormatConfig*>& list = GetRecentAudioFileFormats();
  // The copy is made before an old entry is deleted, since the configuration passed in may itself
  // be an entry of this list. After the deletion it must not be read any more.
  auto entry = std::make_unique<TAudioFileFormatConfig>(config);
  entry->m_contextName = contextName;
  if (TAudioFileFormatConfig* old = FindRecentEntry(contextName, config.m_fileType, config.m_formatKind))
  {
    list.removeOne(old);
    delete old;
  }
  // Prepending keeps the list newest first, which FindRecentEntry relies on when it falls back on
  // the first entry.
  list.prepend(entry.release());
  RecentAudioFileFormatsModified() = true;
  return list.first();
}

// Deletes the entries, so pointers handed out earlier become invalid. The modified flag is left to
// the caller.
void ClearRecentAudioFileFormats()
{
  QList<TAudioFileFormatConfig*>& list = GetRecentAudioFileFormats();
  qDeleteAll(list);
  list.clear();
}

// Replaces the list in every case: it is empty after a failure, even one in the middle of reading.
// False means a missing file, a foreign root name or an exception.
bool LoadRecentAudioFileFormats(TFileName const& file)
{
  ClearRecentAudioFileFormats();
  RecentAudioFileFormatsModified() = false;
  try
  {
    if (!TFile::Exist(file))
      return false;
    TTaggedInputStream stream(ETaggedMode, file, EAutoDeleteItems, ENoException);
    if (!stream.HasData() || QByteArray(stream.m_rootName.c_str()) != "AudioFileFormatConfig")
      return false;
    TTaggedInputStream::TScopedGroup group(stream, "cfg");
    // This is what saving an empty list produces, hence a success with no entries.
    if (!group.Exists())
      return true;
    int const count = stream.GetValue(0, "cnt");
    QList<TAudioFileFormatConfig*>& list = GetRecentAudioFileFormats();
    for (int i = 0; i < count; ++i)
    {
      auto entry = std::make_unique<TAudioFileFormatConfig>();
      // The count comes from the file: the entries themselves end the list.
      if (!entry->RestoreState(stream, 0, "itm", i))
        break;
      entry->Refresh();
      list.append(entry.release());
    }
    return true;
  }
  catch (TException const&)
  {
    ClearRecentAudioFileFormats();
    return false;
  }
}

bool SaveRecentAudioFileFormats(TFileName const& file)
{
  try
  {
    TFile::EnsurePath(file.GetPath(), ENoException);
    TTaggedOutputStream stream(ETaggedMode, "AudioFileFormatConfig", EAutoDeleteItems);
    QList<TAudioFileFormatConfig*> const& list = GetRecentAudioFileFormats();
    if (!list.isEmpty())
    {
      TTaggedOutputStream::TScopedGroup group(stream, "cfg");
      stream.SetValue(static_cast<int>(list.size()), "cnt");
      // The index must run from 0 without gaps, because loading stops at the first item it does
      // not find.
      for (int i = 0; i < list.size(); ++i)
        list[i]->WriteState(stream, 0, "itm", i);
    }
    return stream.SaveAs(file, false, false, false);
  }
  catch (TException const&)
  {
    return false;
  }
}

// Remembered blocks.

namespace
{
// One remembered block with its value. Id and slot together form the key, and RememberFormatBlock
// keeps at most one entry for each pair.
struct TFileDataMemory
{
  QByteArray block;
  int32_t value = 0;
  int32_t id = 0;
  int32_t slot = 0;
};

QList<TFileDataMemory>& RememberedBlocks()
{
  static QList<TFileDataMemory> list;
  return list;
}
} // namespace

void RememberFormatBlock(QByteArray const& block, int32_t value, int32_t id, int32_t slot)
{
  QList<TFileDataMemory>& list = RememberedBlocks();
  // Runs backwards, so a removal does not shift the entries still to be checked.
  for (int i = list.size() - 1; i >= 0; --i)
    if (list[i].id == id && list[i].slot == slot)
      list.removeAt(i);
  list.append({block, value, id, slot});
}

// Either output pointer may be null. When nothing is found the outputs keep their contents, so
// callers have to test the result.
bool FindRememberedFormatBlock(int32_t id, int32_t slot, QByteArray* block, int32_t* value)
{
  for (TFileDataMemory const& entry : RememberedBlocks())
    if (entry.id == id && entry.slot == slot)
    {
      if (block)
        *block = entry.block;
      if (value)
        *value = entry.value;
      return true;
    }
  return false;
}

// Only slot 0 is dropped; blocks remembered in other slots stay.
void ForgetRememberedMetaData()
{
  QList<TFileDataMemory>& list = RememberedBlocks();
  for (int i = list.size() - 1; i >= 0; --i)
    if (list[i].slot == 0)
      list.removeAt(i);
}

namespace
{
void LoadRecentsSetting(TFileName const& fullName, TAutoSetting const&)
{
  LoadRecentAudioFileFormats(fullName);
}

void SaveRecentsSetting(TFileName const& fullName, TAutoSetting const&)
{
  // The file is written only after a change, and this has to happen before the list is cleared
  // below. Afterwards the list is empty until it is loaded or added to again.
  if (RecentAudioFileFormatsModified())
    SaveRecentAudioFileFormats(fullName);
  RecentAudioFileFormatsModified() = false;
  ClearRecentAudioFileFormats();
}

TAutoSetting s_recentsSetting("AudioFileFormat", &LoadRecentsSetting, &SaveRecentsSetting,
                              "AudioFileFormatConfig",
                              TString<char16_t>(u"Presets/AudioFileFormat/Recents.dat"),
                              "Audio File format presets",
                              TAutoSetting::ELoadAtStart | TAutoSetting::ESaveAlways, nullptr);

// The default format's setting: it keeps no data of its own (the format is a preset), it only
// makes the object when the settings are loaded and deletes it when they are saved.
struct TKeptFormatSetting
{
  TAudioFileFormatConfig* (*factory)();
  TAudioFileFormatConfig** target;
};
// Only addresses are stored here, so it does not matter that the pointer variable is defined
// further down.
TKeptFormatSetting s_keptFormat{&CreateKeptAudioFileFormat, &g_DefaultAudioFileFormat};

void* LoadKeptFormat(void* data)
{
  auto* const setting = static_cast<TKeptFormatSetting*>(data);
  // Loading again replaces the object, so nobody may hold on to the old pointer across a load. On
  // the first load the pointer is null and the delete does nothing.
  delete *setting->target;
  *setting->target = setting->factory();
  return data;
}

void SaveKeptFormat(void* data)
{
  auto* const setting = static_cast<TKeptFormatSetting*>(data);
  // Setting the pointer to null afterwards makes a second call harmless and lets a later load
  // start afresh.
  delete *setting->target;
  *setting->target = nullptr;
}

TAutoSetting s_keptFormatSetting("AudioFileFormatConfig", &LoadKeptFormat, &SaveKeptFormat, &s_keptFormat);
} // namespace

TAudioFileFormatConfig* g_DefaultAudioFileFormat = nullptr;
bool g_keepAudioFileFormat = false;

TAudioFileFormatConfig* CreateKeptAudioFileFormat()
{
  return new TAudioFileFormatConfig();
}

namespace
{
// One built-in preset. The name is both the lookup key and the title, and a negative resolution
// means float.
struct TFactoryFormat
{
  char const* name;
  int32_t fileType;
  int32_t resolution;
  bool monoMix;
};

TFactoryFormat const kFactoryFormats[] = {
    {"Wave 16 bit", EFileTypeWave, 16, false},        {"Wave 24 bit", EFileTypeWave, 24, false},
    {"Wave 32 bit float", EFileTypeWave, -32, false}, {"AIFF 16 bit", EFileTypeAiff, 16, false},
    {"AIFF 24 bit", EFileTypeAiff, 24, false},        {"Wave 16 bit mono mix", EFileTypeWave, 16, true},
};
} // namespace

QStringList FactoryAudioFileFormatNames()
{
  QStringList names;
  for (TFactoryFormat const& entry : kFactoryFormats)
    names.append(QString::fromUtf8(entry.name));
  return names;
}

// Fills the configuration from the built-in preset of exactly that name. An unknown name returns
// false and leaves the configuration as it was.
bool MakeFactoryAudioFileFormat(QString const& name, TAudioFileFormatConfig& config)
{
  for (TFactoryFormat const& entry : kFactoryFormats)
  {
    if (name != QString::fromUtf8(entry.name))
      continue;
    // Resets everything first, so no encoder settings, meta-data or options of the previous format
    // remain. The title has to be set after this, because the assignment also replaces the
    // preset's base data.
    config = TAudioFileFormatConfig();
    config.m_fileType = config.m_formatKind = entry.fileType;
    config.m_extension =
        entry.fileType == EFileTypeAiff ? QByteArrayLiteral("aif") : QByteArrayLiteral("wav");
    config.m_resolution = entry.resolution;
    config.m_matchResolution = false;
    config.m_matchSampleRate = true;
    config.m_sampleRate = 0;
    // Keeps flag and value in step: "Wave 16 bit mono mix" gets a cleared flag with the mono mix
    // mode, the other presets a set flag with match input.
    config.m_matchChannels = !entry.monoMix;
    config.m_channelMode = entry.monoMix ? EChannelMonoMix : EChannelMatchInput;
    config.Refresh();
    config.SetTitle(QString::fromUtf8(entry.name));
    return true;
  }
  return false;
}
