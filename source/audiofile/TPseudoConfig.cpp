/*
 * Makes one block of an output format, either the encoder settings or the meta-data, loadable and
 * savable as a preset of its own. The block is held as a copy: it is taken from the owner on
 * construction, saved as "dat" in a tagged group, and goes back to the owner only in RestoreState
 * (with context bits 0 or 1) and in ClearContents. The owner's file type or format kind picks name
 * and folder, so a change of either calls for UpdatePresetLocation. A cache under a mutex serves
 * the default meta-data per file type to callers on different threads.
 */
#include "source/audiofile/TPseudoConfig.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "platform/ambrel/TAbstractPreset.h"
#include "source/audiofile/FioPlugins.h"
#include "source/audiofile/TAudioFileFormatConfig.h"

#include <QMap>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>

TPseudoConfig::TPseudoConfig(TAudioFileFormatConfig* owner, int kind)
    : TAbstractPreset("AudioFileFormat", nullptr, false, nullptr), m_owner(owner), m_kind(kind)
{
  // The base is built with placeholders, and this call then gives the preset its real name and
  // folder. Without an owner it returns at once, and the block stays empty too.
  UpdatePresetLocation();
  if (m_owner && m_kind == EEncoderSettings)
    m_block = m_owner->GetEncoderSettings();
  else if (m_owner && m_kind == EMetaData)
    m_block = m_owner->GetMetaData();
}

TPseudoConfig::~TPseudoConfig() = default;

QString TPseudoConfig::GetTypeKey() const
{
  if (!m_owner)
    return QString();
  // Meta-data goes by the file type, encoder settings by the format kind, so one format can use
  // two different keys. When no module is found for the id, the key is its default extension.
  int32_t const id = m_kind == EMetaData ? m_owner->m_fileType : m_owner->m_formatKind;
  TFioPlugin const* module = FindFioPlugin(id);
  QString key = QString::fromUtf8(module ? module->key : DefaultExtensionOf(id));
  // Meta-data presets of MP3 files are the Wave ones.
  if (m_kind == EMetaData && key.compare(QLatin1String("mp3"), Qt::CaseInsensitive) == 0)
    key = QStringLiteral("wav");
  return key;
}

void TPseudoConfig::UpdatePresetLocation()
{
  if (!m_owner)
    return;
  QString const key = GetTypeKey();
  bool const encoder = m_kind != EMetaData;
  // For Wave meta-data with the key "wav" this gives the name "attr_wav" and the folder
  // "Presets/AudioFileFormat/wav/FileAttributes".
  m_name = (encoder ? QStringLiteral("enc_") : QStringLiteral("attr_")) + key;
  QString const folder = QStringLiteral("Presets/AudioFileFormat/") + key +
                         (encoder ? QStringLiteral("/FileEncoding") : QStringLiteral("/FileAttributes"));
  // The name is no text for the user: the preset box and the format's title show a title only.
  ResetFully("AudioFileFormat", QString(), folder);
}

int TPseudoConfig::Compare(TAbstractPreset const& other) const
{
  // Only the bytes count: two presets of different owners or kinds are equal when their blocks
  // are. The result is 0 or 1 and gives no sort order.
  auto const* preset = dynamic_cast<TPseudoConfig const*>(&other);
  return preset && preset->m_block == m_block ? 0 : 1;
}

QString TPseudoConfig::ContentsToTitle() const
{
  if (m_kind == EEncoderSettings && m_owner)
  {
    TFioPlugin const* module = FindFioPlugin(m_owner->m_formatKind);
    if (module && module->Settings)
    {
      TFIO_FileProperties properties;
      // The module's text may depend on the whole format, so the owner's channel mode, rate and
      // resolution go along with the block. A rate of 0 is described as 44100.
      int32_t const mode = m_owner->m_channelMode;
      if ((mode >= 1 && mode <= 5) || mode == 7)
        properties.channels = 1;
      else if (mode == 8 || mode == 9)
        properties.channels = -1;
      else
        properties.channels = 2;
      properties.sampleRate = m_owner->m_sampleRate != 0 ? m_owner->m_sampleRate : 44100;
      properties.resolution = m_owner->m_resolution;
      properties.encoderSettings = m_block;
      QString text;
      module->Settings(0, &properties, 2, &text);
      return text;
    }
  }
  return TAbstractPreset::ContentsToTitle();
}

bool TPseudoConfig::PrepareForSave(QObject* object)
{
  // The slot is looked up first because Qt logs a warning when a method to invoke does not exist.
  // An object without the slot is no failure: the block is then saved as it stands.
  if (object && object->metaObject()->indexOfSlot("_AboutToSavePseudoConfig(TPseudoConfig*)") >= 0)
    QMetaObject::invokeMethod(object, "_AboutToSavePseudoConfig", Qt::AutoConnection,
                              Q_ARG(TPseudoConfig*, this));
  return true;
}

// Judges the owner's present state, not m_block, so an edited block that has not reached the owner
// does not count here.
bool TPseudoConfig::IsEmpty() const
{
  if (!m_owner)
    return false;
  if (m_kind == EMetaData)
  {
    TFioPlugin const* module = FindFioPlugin(m_owner->m_fileType);
    if (module && module->EditMetaData)
    {
      TFIO_FileProperties properties;
      properties.metaData = m_owner->GetMetaData();
      return module->EditMetaData(0, &properties, 1, 0, nullptr) != 0;
    }
    // isNull, not isEmpty: an array of length 0 that is not null still counts as content.
    if (m_owner->m_fileType == EFileTypeWave)
      return m_owner->GetMetaData().isNull();
    return true;
  }
  if (m_kind == EEncoderSettings)
  {
    if (m_owner->m_formatKind == EFileTypeWave || m_owner->m_formatKind == EFileTypeAiff)
      return false;
    TFioPlugin const* module = FindFioPlugin(m_owner->m_formatKind);
    // A module with a Settings function has something to keep. One without it counts as empty only
    // when its resolution mask is 0 as well.
    if (!module || module->Settings)
      return false;
    return module->resolutionMask == 0;
  }
  return false;
}

void TPseudoConfig::ClearContents()
{
  m_block.clear();
  if (!m_owner)
    return;
  if (m_kind == EEncoderSettings)
    m_owner->SetEncoderSettings(QByteArray());
  else if (m_kind == EMetaData)
    m_owner->SetMetaData(QByteArray());
}

void TPseudoConfig::WriteState(TTaggedOutputStream& stream, long, char const* tag, int index) const
{
  // The group is written even for an empty block, so that RestoreState can tell an empty preset
  // from a missing one.
  TTaggedOutputStream::TScopedGroup group(stream, tag, index);
  if (!m_block.isEmpty())
    stream.SetBinary(m_block.constData(), m_block.size(), "dat");
}

bool TPseudoConfig::RestoreState(TTaggedInputStream& stream, long context, char const* tag, int index)
{
  TTaggedInputStream::TScopedGroup group(stream, tag, index);
  // A missing group leaves the block unchanged, while a group without "dat" empties it and still
  // counts as read.
  if (!group.Exists())
    return false;
  m_block = stream.GetBinary(QByteArray(), "dat");
  if ((context & 3) && m_owner)
  {
    if (m_kind == EEncoderSettings)
      m_owner->SetEncoderSettings(m_block);
    else if (m_kind == EMetaData)
      m_owner->SetMetaData(m_block);
  }
  return true;
}

namespace
{
TFileName ExplicitDefaultFile(TAbstractPreset const& preset)
{
  TFileName const folder = preset.GetRootFolder();
  return folder.IsEmpty() ? TFileName() : TFileName(folder, u".Default.dat");
}

struct TDefaultMetaDataCache
{
  QMutex mutex;
  // A stored empty block means that no default was found, so the disk is not asked again for that
  // type until the cache is cleared.
  QMap<int32_t, QByteArray> blocks;
};

TDefaultMetaDataCache& DefaultMetaDataCache()
{
  static TDefaultMetaDataCache cache;
  return cache;
}
} // namespace

bool TPseudoConfig::LoadExplicitDefault()
{
  TFileName const file = ExplicitDefaultFile(*this);
  if (file.IsEmpty() || !Load(file, false, 0, false))
    return false;
  ReleaseOriginalPreset();
  return true;
}

bool TPseudoConfig::SaveExplicitDefault(QObject* parent)
{
  TFileName const file = ExplicitDefaultFile(*this);
  if (file.IsEmpty())
    return false;
  if (parent)
    PrepareForSave(parent);
  bool const saved = Save(file);
  // Released after a failed save too, so the preset does not stay tied to the default file.
  ReleaseOriginalPreset();
  return saved;
}

QByteArray GetDefaultMetaDataForFormat(TAudioFileFormatConfig const& config)
{
  TDefaultMetaDataCache& cache = DefaultMetaDataCache();
  {
    QMutexLocker const lock(&cache.mutex);
    auto const found = cache.blocks.constFind(config.m_fileType);
    if (found != cache.blocks.constEnd())
      return found.value();
  }
  // The preset file is read without the lock, so a slow disk holds up no other thread.
  TAudioFileFormatConfig copy(config);
  // The preset views a local copy, so loading cannot change the caller's configuration, which is
  // const.
  TPseudoConfig preset(&copy, TPseudoConfig::EMetaData);
  preset.SetBlock(QByteArray());
  QByteArray const block = preset.LoadExplicitDefault() ? preset.GetBlock() : QByteArray();
  QMutexLocker const lock(&cache.mutex);
  // If another thread stored a block for this type during the read, value() returns that one and
  // it is inserted again. The block read here is only the fallback, so both callers get the same
  // bytes.
  return *cache.blocks.insert(config.m_fileType, cache.blocks.value(config.m_fileType, block));
}

void ClearDefaultMetaDataCache()
{
  TDefaultMetaDataCache& cache = DefaultMetaDataCache();
  QMutexLocker const lock(&cache.mutex);
  cache.blocks.clear();
}
