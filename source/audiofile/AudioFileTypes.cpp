/*
 * Maps file types and format kinds to names, extensions, save filters and stream properties. Codec
 * modules from the registry take precedence in most lookups, and fixed switch tables serve the ids
 * without one. A TAudioFileType finds its module by kind, not by type, and then derives its
 * default extension and byte-order flag from the two. The extension rules exist in two forms that
 * have to agree: one corrects a current extension, the other lists the accepted ones.
 */
#include "source/audiofile/AudioFileTypes.h"

#include "core/files/TFileNameFilterSet.h"
#include "source/audiofile/FioPlugins.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/base/TSamplePattern.h"

#include <QFile>

#include <cstring>

namespace
{
// The MPEG-4 flavour chosen by a 24-byte encoder-settings block, or 0.
int32_t Mpeg4Flavour(int32_t type, QByteArray const& encoderSettings)
{
  // Any other type or block size counts as no flavour, so callers fall through to their default
  // case.
  if (type != EFileTypeMpeg4 || encoderSettings.size() != 24)
    return 0;
  // The flavour is the first four bytes in the machine's own byte order; memcpy avoids an
  // unaligned read from the byte array.
  int32_t value;
  std::memcpy(&value, encoderSettings.constData(), sizeof value);
  return value;
}

// Ignores case, so a caller that keeps its extension on a match also keeps the user's spelling,
// such as "AIFF".
bool IsOneOf(QByteArray const& extension, std::initializer_list<char const*> names)
{
  for (char const* name : names)
    if (extension.compare(name, Qt::CaseInsensitive) == 0)
      return true;
  return false;
}
} // namespace

QString AudioFileTypeName(int32_t type, TFioPlugin const* module)
{
  if (module)
    return module->description;
  // Without a module, ids missing here, such as the raw and WMA types, read as "Unknown".
  switch (type)
  {
  case EFileTypeWave:
    return QFile::tr("Microsoft Wave");
  case EFileTypeAiff:
    return QFile::tr("Apple AIFF");
  case EFileTypeAu:
    return QFile::tr("Sun/NeXT");
  case EFileTypeParis:
    return QFile::tr("Ensoniq Paris");
  case EFileTypeMpeg2:
    return QFile::tr("MPEG Layer-2");
  case EFileTypeMpeg3:
    return QFile::tr("MPEG Layer-3");
  case EFileTypeMuLaw:
    return QFile::tr("ulaw (US telephony format)");
  case EFileTypeALaw:
    return QFile::tr("alaw (EU telephony format)");
  case EFileTypeMontage:
    return QFile::tr("Audio Montage");
  default:
    return QFile::tr("Unknown");
  }
}

QByteArray DefaultExtensionOfKind(int32_t kind)
{
  switch (kind)
  {
  case EFileTypeRawLittle:
  case EFileTypeRawBig:
    return QByteArrayLiteral("raw");
  case EFileTypeWave:
    return QByteArrayLiteral("wav");
  // AdjustAudioFileExtension accepts "aiff" as it stands, although it picks "aif" itself when it
  // has to replace something.
  case EFileTypeAiff:
    return QByteArrayLiteral("aiff");
  case EFileTypeAu:
    return QByteArrayLiteral("au");
  case EFileTypeAvi:
    return QByteArrayLiteral("avi");
  case EFileTypeMuLaw:
    return QByteArrayLiteral("ulaw");
  case EFileTypeALaw:
    return QByteArrayLiteral("alaw");
  default:
    return QByteArray();
  }
}

QByteArray DefaultExtensionOf(int32_t type)
{
  // Building a whole record lets a registered module's key win over the fixed table.
  return TAudioFileType(type, type).defaultExtension;
}

bool IsMetaDataCapableKind(int32_t kind)
{
  // These are Wave, MPEG Layer-3 and MPEG-4.
  return kind == 3 || kind == 8 || kind == 27;
}

// The kinds without a module are the sample pattern's file types.
bool IsDirectKind(int32_t kind)
{
  return IsPlainSampleFileType(kind);
}

bool IsBigEndianKind(int32_t kind)
{
  return IsBigEndianFileType(kind);
}

bool IsUnsigned8BitKind(int32_t kind, int32_t resolution)
{
  return IsUnsigned8BitWave(kind, resolution);
}

QStringList SplitExtensionList(QString const& list)
{
  QStringList pieces;
  QString piece;
  // Trims the collected piece, keeps it unless nothing is left, and starts the next one. "aif;
  // aiff,,snd" gives "aif", "aiff" and "snd": the blank is trimmed and the empty piece between the
  // commas is dropped.
  auto flush = [&]()
  {
    int begin = 0;
    int end = piece.size();
    while (begin < end && (piece[begin] == QLatin1Char(' ') || piece[begin] == QLatin1Char('\t')))
      ++begin;
    while (end > begin && (piece[end - 1] == QLatin1Char(' ') || piece[end - 1] == QLatin1Char('\t')))
      --end;
    if (end > begin)
      pieces.append(piece.mid(begin, end - begin));
    piece.clear();
  };
  for (QChar c : list)
  {
    if (c == QLatin1Char('|') || c == QLatin1Char(';') || c == QLatin1Char(','))
      flush();
    else
      piece.append(c);
  }
  // The last piece has no separator after it, so it is flushed here.
  flush();
  return pieces;
}

void GetAudioFileSaveFilters(TFileNameFilterSet& filters)
{
  QString text = QFile::tr("{wav}Wave (*.wav)|*.wav") + QLatin1Char('|') +
                 QFile::tr("{aiff}AIFF (*.aif;*.aiff;*.snd)|*.aif;*.aiff;*.snd") + QLatin1Char('|');
  for (TFioPlugin const* module : GetFioPlugins())
    if ((module->flags & TFioPluginDescriptor::ECanWrite) && !(module->flags & TFioPluginDescriptor::EHidden))
      text += module->saveFilter + QLatin1Char('|');
  // Every part was appended with a separator, and a module's filter may end in one of its own; all
  // trailing ones go so that no empty filter follows.
  while (text.endsWith(QLatin1Char('|')))
    text.chop(1);
  filters.Clear();
  // Wave and AIFF first, then the modules in registration order.
  filters.sorted = false;
  filters.Init(reinterpret_cast<char16_t const*>(text.utf16()), nullptr, nullptr);
}

// Works in two steps for a module: the MPEG-4 flavour may first choose an extension, then the
// module's save list has the last word. A module without a default extension is handled by type,
// as if there were none. With flavour 1, "mp4" stays and "wav" becomes "m4a", provided the module
// lists them.
QByteArray AdjustAudioFileExtension(QByteArray const& current, int32_t type, TFioPlugin const* module,
                                    QByteArray const& encoderSettings)
{
  QByteArray result = current;
  if (module && !module->defaultExtension.isEmpty())
  {
    switch (Mpeg4Flavour(type, encoderSettings))
    {
    case 1:
      if (!IsOneOf(result, {"m4a", "mp4"}))
        result = "m4a";
      break;
    case 2:
      result = "3gp";
      break;
    case 3:
      result = "aac";
      break;
    case 6:
      if (!IsOneOf(result, {"aac", "latm"}))
        result = "aac";
      break;
    case 4:
    case 5:
      if (!IsOneOf(result, {"aac", "adts"}))
        result = "aac";
      break;
    default:
      break;
    }
    // An extension the module cannot save under gives way to its default, even one the flavour has
    // just chosen. An empty save list therefore always yields the default.
    bool listed = false;
    for (QString const& extension : SplitExtensionList(module->saveExtensions))
      if (extension.compare(QString::fromUtf8(result), Qt::CaseInsensitive) == 0)
        listed = true;
    if (!listed)
      result = module->defaultExtension.toUtf8();
  }
  else
  {
    switch (type)
    {
    case EFileTypeRawLittle:
    case EFileTypeRawBig:
      if (!IsOneOf(result, {"pcm", "bin"}))
        result = "raw";
      break;
    case EFileTypeWave:
      result = "wav";
      break;
    case EFileTypeAiff:
      if (!IsOneOf(result, {"aiff", "snd"}))
        result = "aif";
      break;
    case EFileTypeAu:
      if (!IsOneOf(result, {"snd"}))
        result = "au";
      break;
    case EFileTypeWma:
      result = "wma";
      break;
    case EFileTypeMuLaw:
      if (!IsOneOf(result, {"vox"}))
        result = "ulaw";
      break;
    case EFileTypeOggVorbis:
      result = "ogg";
      break;
    case EFileTypeALaw:
      if (!IsOneOf(result, {"vox"}))
        result = "alaw";
      break;
    // Other types keep the current extension, whatever it is.
    default:
      break;
    }
  }
  // Reached with an empty result when a type without a rule had no extension to begin with.
  if (result.isEmpty())
    result = "wav";
  return result;
}

// Appends without clearing or looking for duplicates, so the result is also true when the list
// already held something. Wave ignores the module's list. For MPEG-4 with a 24-byte settings block
// the flavour alone decides, and an unknown flavour adds nothing.
bool GetTypeExtensions(QString const& moduleExtensions, int32_t type, QByteArrayList& list,
                       QByteArray const& encoderSettings)
{
  auto add = [&list](std::initializer_list<char const*> names)
  {
    for (char const* name : names)
      list.append(QByteArray(name));
  };
  if (type == EFileTypeWave)
    add({"wav"});
  else if (!moduleExtensions.isEmpty())
  {
    if (type == EFileTypeMpeg4 && encoderSettings.size() == 24)
    {
      switch (Mpeg4Flavour(type, encoderSettings))
      {
      case 1:
        add({"m4a", "mp4"});
        break;
      case 2:
        add({"3gp"});
        break;
      case 3:
        add({"aac"});
        break;
      case 6:
        add({"aac", "latm"});
        break;
      case 4:
      case 5:
        add({"aac", "adts"});
        break;
      default:
        break;
      }
    }
    else
      for (QString const& extension : SplitExtensionList(moduleExtensions))
        list.append(extension.toUtf8());
  }
  else
  {
    switch (type)
    {
    case EFileTypeRawLittle:
    case EFileTypeRawBig:
      add({"raw", "bin", "pcm"});
      break;
    case EFileTypeAiff:
      add({"aif", "aiff", "snd"});
      break;
    case EFileTypeAu:
      add({"au", "snd"});
      break;
    case EFileTypeWma:
      add({"wma"});
      break;
    case EFileTypeMuLaw:
      add({"ulaw", "vox"});
      break;
    case EFileTypeALaw:
      add({"alaw", "vox"});
      break;
    default:
      break;
    }
  }
  return !list.isEmpty();
}

TAudioFileType::TAudioFileType(int32_t type_, int32_t kind_) : type(type_), kind(kind_)
{
  module = FindFioPlugin(kind);
  properties.module = module;
  RefreshDefaultExtension();
  // Only kinds without a module get their byte order from the kind; with a module the flag keeps
  // its initial value.
  if (!module)
  {
    if (IsBigEndianKind(kind))
      properties.flags |= TFIO_FileProperties::EBigEndian;
    else
      properties.flags &= ~uint32_t(TFIO_FileProperties::EBigEndian);
  }
}

TAudioFileType::TAudioFileType(int32_t type_, TFioPlugin const* module_)
    : type(type_), kind(module_ ? module_->formatId : EFileTypeNone), module(module_)
{
  // A null module leaves the kind at EFileTypeNone, so this looks up that id and not the type.
  if (!module)
    module = FindFioPlugin(kind);
  properties.module = module;
  RefreshDefaultExtension();
  if (!module && IsBigEndianKind(kind))
    properties.flags |= TFIO_FileProperties::EBigEndian;
}

// The delegated constructor sets up a valid record first; AssignFromConfig then replaces all of it
// except the meta-data options, which stay at their defaults.
TAudioFileType::TAudioFileType(TAudioFileFormatValues const& format)
    : TAudioFileType(format.fileType, format.formatKind)
{
  AssignFromConfig(format, false);
}

void TAudioFileType::RefreshDefaultExtension()
{
  // Reads module and kind, so it must run after both are set.
  defaultExtension = module ? module->key : DefaultExtensionOfKind(kind);
}

void TAudioFileType::AssignFromConfig(TAudioFileFormatValues const& format, bool dropMetaData)
{
  type = format.fileType;
  kind = format.formatKind;
  module = FindFioPlugin(kind);
  // Starting from fresh properties keeps values of an earlier format from surviving, including the
  // meta-data and extra blocks when they are dropped.
  properties = TFIO_FileProperties();
  properties.module = module;
  // Modes 1 to 5 mean one channel, 8 and 9 follow the source, and everything else, 0 included,
  // means stereo.
  switch (format.channelMode)
  {
  case 1:
  case 2:
  case 3:
  case 4:
  case 5:
    properties.channels = 1;
    break;
  case 8:
  case 9:
    properties.channels = -1; // as the source
    break;
  default:
    properties.channels = 2;
    break;
  }
  properties.sampleRate = format.sampleRate;
  properties.resolution = format.resolution;
  RefreshDefaultExtension();
  properties.encoderSettings = format.encoderSettings;
  if (!dropMetaData)
  {
    properties.metaData = format.metaData;
    properties.extraData = format.extraData;
  }
}

void TAudioFileType::SetPropertiesFromFile(TSamplePattern const& file, bool bigEndian)
{
  properties.channels = file.m_channelCount;
  properties.sampleRate = file.m_sampleRate;
  // The test is on the kind, so a Wave file holding µ-law data also reports 8 bits, yet gets no
  // unsigned flag below because its kind is not Wave.
  properties.resolution = (kind == EFileTypeMuLaw || kind == EFileTypeALaw) ? 8 : file.GetSignedBitCount();
  // Both flags are set or cleared explicitly, since the record may still carry those of a previous
  // file.
  if (bigEndian)
    properties.flags |= TFIO_FileProperties::EBigEndian;
  else
    properties.flags &= ~uint32_t(TFIO_FileProperties::EBigEndian);
  if (properties.resolution == 8 && kind == EFileTypeWave)
    properties.flags |= TFIO_FileProperties::EUnsigned8Bit;
  else
    properties.flags &= ~uint32_t(TFIO_FileProperties::EUnsigned8Bit);
}

bool TAudioFileType::GetPossibleExtensions(QByteArrayList& list, int mode) const
{
  if (!module)
    return GetTypeExtensions(QString(), type, list, properties.encoderSettings);
  if (mode == 1)
    return GetTypeExtensions(module->openExtensions, type, list, properties.encoderSettings);
  if (mode == 2)
    return GetTypeExtensions(module->saveExtensions, type, list, properties.encoderSettings);
  // Both lists are appended, so an extension found in both appears twice; for Wave that is "wav"
  // two times.
  GetTypeExtensions(module->openExtensions, type, list, properties.encoderSettings);
  return GetTypeExtensions(module->saveExtensions, type, list, properties.encoderSettings);
}

void PropertiesToSamplePattern(TFIO_FileProperties const& properties, TSamplePattern& pattern, int32_t type)
{
  pattern.SetNumChannels(properties.channels, 0, 0);
  pattern.m_sampleRate = properties.sampleRate;
  int32_t flags;
  bool const big = (properties.flags & TFIO_FileProperties::EBigEndian) != 0;
  // The telephony types come first because their encoding follows from the type, whatever the
  // resolution says. An Au file of 8 bits is taken as µ-law, while one of 16 bits goes through
  // MakeFormatFlags with its byte order. Resolution 0 means that none is known.
  if (type == EFileTypeALaw)
    flags = EFormatALaw8;
  else if (type == EFileTypeMuLaw || (type == EFileTypeAu && properties.resolution == 8))
    flags = EFormatMuLaw8;
  else if (properties.resolution != 0)
    flags = MakeFormatFlags(properties.resolution, big,
                            (properties.flags & TFIO_FileProperties::EUnsigned8Bit) != 0);
  else
    flags = EFormatNoResolution;
  pattern.m_formatFlags = flags;
  // Runs last because it works on the flags just stored.
  pattern.NormalizeBitFormat();
}
