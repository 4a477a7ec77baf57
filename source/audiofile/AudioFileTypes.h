// Audio file types and format kinds: one id space for the container (file type) and the encoding
// inside it (format kind; equal to the type except in Wave), their names, default extensions and
// kind predicates, the extension rules, the save-dialog filters, the meta-data options and the type
// record TAudioFileType. Codec modules answer for their own ids. Values and pure functions; any
// thread once the module registry is built.
#pragma once

#include "source/audiofile/FioInterface.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QStringList>

// The bytes of a headerless file that hold no samples: headerSize at its start, tailSize at its end.
struct THeaderlessBounds
{
  int64_t headerSize = 0;
  int64_t tailSize = 0;
};

class TAudioFile;
class TFileNameFilterSet;
class TSamplePattern;

// Fixed ids.
enum EAudioFileTypeId : int32_t
{
  EFileTypeNone = 0,
  EFileTypeRawLittle = 1,
  EFileTypeRawBig = 2,
  EFileTypeWave = 3,
  EFileTypeAiff = 4,
  EFileTypeAu = 5,
  EFileTypeParis = 6,
  EFileTypeMpeg2 = 7,
  EFileTypeMpeg3 = 8,
  EFileTypeWma = 10,
  EFileTypeAvi = 11,
  EFileTypeBigEndianPcm = 12,
  EFileTypeLossless = 13,
  EFileTypeMuLaw = 15,
  EFileTypeOggVorbis = 16,
  EFileTypeALaw = 17,
  EFileTypeAlternateLossless = 21,
  EFileTypeIxmlPcm = 22,
  EFileTypeWavPack = 25,
  EFileTypeMpeg4 = 27,
  EFileTypeMatchSource = 10001,
  EFileTypeMontage = 10002
};

// The module's description when a module is given, else the translated name of the id ("Unknown"
// for ids without one).
QString AudioFileTypeName(int32_t type, TFioPlugin const* module);
// The extension of a kind without a module ("wav", "raw", ...); empty for most ids.
QByteArray DefaultExtensionOfKind(int32_t kind);
// The default extension a record of (type, type) gets.
QByteArray DefaultExtensionOf(int32_t type);

// Kinds for which a meta-data block is prepared, kept or inherited: 3, 8, 27.
bool IsMetaDataCapableKind(int32_t kind);
// Kinds without a module whose samples the host reads and writes in the file.
bool IsDirectKind(int32_t kind);
// Kinds without a module with big-endian samples.
bool IsBigEndianKind(int32_t kind);
// 8-bit Wave stores unsigned samples.
bool IsUnsigned8BitKind(int32_t kind, int32_t resolution);

// The pieces of an extension list split at '|', ';' and ',' (the separators a module may use),
// trimmed of spaces and tabs, empty pieces skipped.
QStringList SplitExtensionList(QString const& list);

// Fills the set with the save filters: Wave, AIFF, then every writable module that is not hidden.
void GetAudioFileSaveFilters(TFileNameFilterSet& filters);
// The extension a file of the type must get, from its current one (possibly empty).
QByteArray AdjustAudioFileExtension(QByteArray const& current, int32_t type, TFioPlugin const* module,
                                    QByteArray const& encoderSettings);
// Appends the extensions the type accepts; true when the list is not empty afterwards.
bool GetTypeExtensions(QString const& moduleExtensions, int32_t type, QByteArrayList& list,
                       QByteArray const& encoderSettings);

// The seven meta-data generation options: "128" (loudness values), "RPG" (ReplayGain), "md5", "ixm"
// (iXML), "cmk", "usi" (USID), "umi" (UMID). A new set has only "cmk" on.
struct TMetaDataOptions
{
  enum : int
  {
    ELoudness = 0,
    EReplayGain,
    EMd5,
    EIxml,
    ECmk,
    EUsid,
    EUmid,
    ECount
  };
  static char const* Key(int option);

  bool Get(int option) const { return option >= 0 && option < ECount && m_on[option]; }
  void Set(int option, bool on)
  {
    if (option >= 0 && option < ECount)
      m_on[option] = on;
  }
  bool operator==(TMetaDataOptions const& other) const;
  // Sets every option the other has on; never clears one.
  void Merge(TMetaDataOptions const& other);
  // Only "cmk" on.
  bool IsDefault() const;
  // The byte form: a binary tagged stream "MetaDataProcess" with the section "sta"; empty when it
  // cannot be written.
  QByteArray ToByteArray() const;
  // Reads the byte form (the data of a "$mp$" chunk); values it lacks keep theirs. False, with the
  // options unchanged, for empty or foreign bytes or when the reading fails.
  bool FromByteArray(QByteArray const& data);

  bool m_on[ECount] = {false, false, false, false, true, false, false};
};
// All seven options alike.
bool EqualMetaDataProcessOptions(TMetaDataOptions const& a, TMetaDataOptions const& b);

// The values of an output format configuration that a type record takes
// (TAudioFileFormatConfig::ToValues).
struct TAudioFileFormatValues
{
  int32_t fileType = 0;
  int32_t formatKind = 0;
  int32_t channelMode = 0;
  int32_t sampleRate = 0;
  int32_t resolution = 0;
  QByteArray encoderSettings;
  QByteArray metaData;
  QByteArray extraData;
};

// The type record of a file: type, kind, the module of the kind (not owned; a reference into the
// registry), the stream properties, the default extension and the meta-data options.
class TAudioFileType
{
public:
  TAudioFileType(int32_t type = EFileTypeNone, int32_t kind = EFileTypeNone);
  TAudioFileType(int32_t type, TFioPlugin const* module);
  explicit TAudioFileType(TAudioFileFormatValues const& format);

  // Type, kind and format from a configuration; the meta-data and extra blocks stay empty when
  // dropped. The options are kept.
  void AssignFromConfig(TAudioFileFormatValues const& format, bool dropMetaData);
  // Channels, rate and resolution of an opened file's sample format (8 bits for the telephony kinds).
  void SetPropertiesFromFile(TSamplePattern const& file, bool bigEndian);
  // Mode 1: the extensions it opens with, 2: those it saves with, any other: both.
  bool GetPossibleExtensions(QByteArrayList& list, int mode) const;

  int32_t type = EFileTypeNone;
  int32_t kind = EFileTypeNone;
  TFioPlugin const* module = nullptr;
  TFIO_FileProperties properties;
  QByteArray defaultExtension;
  TMetaDataOptions options;

private:
  void RefreshDefaultExtension();
};

// The sample format a module's settings dialog shows for properties of a type.
void PropertiesToSamplePattern(TFIO_FileProperties const& properties, TSamplePattern& pattern, int32_t type);
