// TAudioFileFormatConfig: the output format of a save, a render, a recording or a CD import (file
// type, format kind, channel mode, rate, resolution, the codec module's settings block, the meta-data
// block and how meta-data is chosen), itself a preset of kind "AudioFileFormat". A value copied freely
// between dialogs, documents and jobs; no locks. The recently used list and the remembered blocks are
// main-thread only.
#pragma once

#include "core/files/TFileFormat.h"
#include "platform/ambrel/TAbstractPreset.h"
#include "source/audiofile/AudioFileTypes.h"
#include "source/documents/base/TSamplePattern.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class IAudioFileClient;
class TMetaDataChunkList;
class TPseudoConfig;

// Channel modes (the "cha" field).
enum EChannelMode : int32_t
{
  EChannelMatchInput = 0,
  EChannelLeft = 1,
  EChannelRight = 2,
  EChannelMonoMix = 3,
  EChannelMonoMix3dB = 4,
  EChannelMonoMix6dB = 5,
  EChannelStereo = 6,
  EChannelDualMono = 7,
  EChannelMultiMono = 8,
  EChannelMultiStereoMono = 9,
  EChannelMultiChannel = 10
};

// One entry of a choice list of the format dialogs.
struct TFormatChoice
{
  QString text;
  int64_t id = 0;
};
using TFormatChoiceList = QList<TFormatChoice>;

class TAudioFileFormatConfig : public TAbstractPreset, public TFileFormat
{
public:
  // Options of FillFormatChoices.
  enum : int
  {
    EChoiceMatchSourceToWave = 0x1,
    EChoiceNoChannelMatch = 0x2,
    EChoiceNoRateMatch = 0x4,
    EChoiceNoResolutionMatch = 0x8
  };
  // Flags of FillFormatChoices.
  enum : int
  {
    EChoiceAdapt = 0x1
  };

  TAudioFileFormatConfig();
  // Mode 1: a working file of an editing, render or montage operation (32-bit float at least).
  TAudioFileFormatConfig(TSamplePattern const& pattern, int mode);
  TAudioFileFormatConfig(TAudioFileFormatConfig const& other);
  explicit TAudioFileFormatConfig(TAudioFileType const& type);
  TAudioFileFormatConfig& operator=(TAudioFileFormatConfig const& other);
  ~TAudioFileFormatConfig() override;

  // TAbstractPreset
  int Compare(TAbstractPreset const& other) const override;
  TAbstractPreset* Clone() const override { return new TAudioFileFormatConfig(*this); }
  TAbstractPreset* CreateDefault() const override { return new TAudioFileFormatConfig(); }
  bool ResetToDefaults() override;
  QString ContentsToTitle() const override;
  void WriteState(TTaggedOutputStream& stream, long context, char const* tag, int index) const override;
  bool RestoreState(TTaggedInputStream& stream, long context, char const* tag, int index) override;
  // TFileFormat
  TString<char> GetDefExtension() const override;
  QString GetFormatTitle() const override { return ContentsToTitle(); }

  int Compare(TAudioFileFormatConfig const& other) const;
  QByteArray const& GetExtension() const { return m_extension; }
  // The preset's title when it has one, else the description.
  QString GetTitle(bool rawNames, bool withMetaData) const;

  // Type and kind to the id, every other stored field but the context name and the options to its
  // default; the blocks (and the attached views' blocks) emptied.
  void SetDefaults(int32_t type);
  // The module references, the default extension and the extension from type, kind and settings.
  void Refresh();

  bool SupportsDirectAccess() const;
  // The sample format of the output for a source of that many channels.
  TSamplePattern GetSamplePattern(int32_t sourceChannels) const;

  // The blocks, handed at once to an attached view.
  void SetEncoderSettings(QByteArray const& block);
  void SetMetaData(QByteArray const& block);
  QByteArray const& GetEncoderSettings() const { return m_encoderSettings; }
  QByteArray const& GetMetaData() const { return m_metaData; }
  void AttachEncoderView(TPseudoConfig* view) { m_encoderView = view; }
  void AttachMetaDataView(TPseudoConfig* view) { m_metaDataView = view; }
  TPseudoConfig* GetEncoderView() const { return m_encoderView; }
  TPseudoConfig* GetMetaDataView() const { return m_metaDataView; }
  TFioPlugin const* GetTypeModule() const { return m_typeModule; }
  TFioPlugin const* GetKindModule() const { return m_kindModule; }
  // The values a type record takes.
  TAudioFileFormatValues ToValues() const;

  // The lists and normalisation of the format dialogs, and the adaptation to a source: any list or
  // descriptor may be null.
  static void FillFormatChoices(TAudioFileFormatConfig& config, int32_t type, int32_t kind,
                                TSamplePattern const* source, int flags, TFioPluginDescriptor* typeDescriptor,
                                TFioPluginDescriptor* kindDescriptor, int options,
                                TFormatChoiceList* encodings, TFormatChoiceList* channels,
                                TFormatChoiceList* rates, TFormatChoiceList* resolutions);
  // A match-source configuration made concrete for a source document (may be null).
  static void ResolveMatchSource(TAudioFileFormatConfig& config, IAudioFileClient const* source,
                                 bool refresh);
  // The same for a bare stream: the word 0 or negative means none given.
  static void MatchSamplePattern(TAudioFileFormatConfig& config, IAudioFileClient const* source,
                                 int32_t channels, int32_t sampleRate, int32_t sampleWord);
  static void MatchSamplePattern(TAudioFileFormatConfig& config, TSamplePattern const& pattern);

  int32_t m_fileType = EFileTypeWave;
  int32_t m_formatKind = EFileTypeWave;
  int32_t m_channelMode = EChannelMatchInput;
  int32_t m_sampleRate = 0;
  int32_t m_resolution = 0;
  // Second chunk block handed to the writer with the format; not stored.
  QByteArray m_extraData;
  int32_t m_metaDataMode = 2;
  TMetaDataOptions m_options;
  bool m_matchChannels = true;
  bool m_matchSampleRate = true;
  bool m_matchResolution = true;
  QByteArray m_extension = QByteArrayLiteral("wav");
  QByteArray m_contextName;
  // Set by the writing job: bytes of container header before the encoded data; not stored.
  int64_t m_headerSize = 0;

private:
  void CopyFrom(TAudioFileFormatConfig const& other);

  QByteArray m_encoderSettings;
  QByteArray m_metaData;
  TPseudoConfig* m_encoderView = nullptr;
  TPseudoConfig* m_metaDataView = nullptr;
  TFioPlugin const* m_typeModule = nullptr;
  TFioPlugin const* m_kindModule = nullptr;
  QByteArray m_defaultExtension = QByteArrayLiteral("wav");
};

// The one-line description: "Wav (PCM) / Stereo / 44 100 Hz / 24 bit".
QString DescribeAudioFileFormat(TAudioFileFormatConfig const& config, bool rawNames, bool withMetaData);
// The channel-mode texts of the lists and of the descriptions; empty for values outside 0..10.
QString ChannelModeListText(int32_t mode, bool monoSource = false);
QString ChannelModeShortText(int32_t mode);
int32_t GetSampleFormatWord(TAudioFileFormatConfig const& config);
// Channels per written file (-1: as the source).
int32_t ChannelCountOfChannelMode(int32_t mode, int32_t count, int32_t selector);
// The Dual Mono names (left and right suffix), else the name itself.
void GetChannelModeFileNames(QString const& fileName, QStringList& list, int32_t mode);
int64_t FramesForBytes(TAudioFileFormatConfig const& config, int64_t bytes, int32_t channels,
                       bool useGivenChannels);
int64_t BytesForFrames(TAudioFileFormatConfig const& config, int64_t frames, int32_t channels,
                       int64_t* remainder = nullptr);

// The chunks of a new Wave file from the configuration's meta-data block (see MetaDataBlock.h); the
// block goes back into the configuration when the preparation changed it.
void PrepareWaveMetaDataChunks(TAudioFileFormatConfig& config, TMetaDataChunkList& headerChunks,
                               TMetaDataChunkList& otherChunks,
                               std::function<bool(QByteArray&)> const* expansion, bool applyDefaultPreset,
                               QByteArray const& sourceBlock);

// The recently used formats, most recent first.
QList<TAudioFileFormatConfig*>& GetRecentAudioFileFormats();
bool& RecentAudioFileFormatsModified();
// kind 0: any kind; type 0: any type. Null without a result unless create.
TAudioFileFormatConfig* FindRecentAudioFileFormat(QByteArray const& contextName, int32_t type, int32_t kind,
                                                  TSamplePattern const* source, bool create);
TAudioFileFormatConfig* AddRecentAudioFileFormat(QByteArray const& contextName,
                                                 TAudioFileFormatConfig const& config);
void ClearRecentAudioFileFormats();

// The process-wide default save format: made when the settings are loaded at start-up (setting
// "AudioFileFormatConfig"), deleted when they are saved at quit; null outside that time.
extern TAudioFileFormatConfig* g_DefaultAudioFileFormat;
// Whether the user asked to be offered that format at the next save ("Keep This Format for next
// Time"); false at start, not stored.
extern bool g_keepAudioFileFormat;
// A Wave format of the default configuration; the caller owns it.
TAudioFileFormatConfig* CreateKeptAudioFileFormat();
// "Presets/AudioFileFormat/Recents.dat": false, with the list emptied, for a missing or foreign file.
bool LoadRecentAudioFileFormats(TFileName const& file);
bool SaveRecentAudioFileFormats(TFileName const& file);

// Slot 0: the meta-data block of a file type; slot 1: the encoder settings and resolution of a kind.
void RememberFormatBlock(QByteArray const& block, int32_t value, int32_t id, int32_t slot);
bool FindRememberedFormatBlock(int32_t id, int32_t slot, QByteArray* block, int32_t* value);
void ForgetRememberedMetaData();

// The save formats delivered with the program: their names (files "<name>.dat" in
// "Presets/AudioFileFormat/Master" of the factory folder) and contents. Channels and rate follow the
// source except for the mono mix.
QStringList FactoryAudioFileFormatNames();
// False for an unknown name.
bool MakeFactoryAudioFileFormat(QString const& name, TAudioFileFormatConfig& config);
