// The call interface between the host and codec-module libraries: the entry point, the host table,
// the module descriptor, the file-properties record and the source range. Libraries are built
// against these layouts, so every size and offset is fixed (64-bit, little-endian, natural
// alignment; Qt 5 texts are one pointer) and checked below. Text members are Qt 5 values: a module
// links the same Qt 5 core library as the host.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>

struct TFioPlugin;
struct TFioPluginDescriptor;
struct TFIO_FileProperties;

// The host's services, valid only during FIO_InitPlugin (a module copies what it needs).
struct FIO_THostInfo
{
  int32_t majorVersion = 0;
  int32_t minorVersion = 0;
  int32_t revision = 0;
  int32_t build = 0;
  // 0, or -1 for a null or foreign handle, a failure or a short read.
  int32_t (*ReadFile)(void* handle, int64_t position, void* buffer, uint32_t size) = nullptr;
  int32_t (*WriteFile)(void* handle, int64_t position, void const* data, uint32_t size) = nullptr;
  int64_t (*GetFileSize)(void* handle) = nullptr;
  QString (*GetFileName)(void* handle) = nullptr;
  void* (*Allocate)(int32_t size, int32_t zeroFill) = nullptr;
  void* (*Reallocate)(void* block, int32_t size) = nullptr;
  void (*Free)(void* block) = nullptr;
  int32_t language = 0; // a QLocale::Language value
  int32_t reserved = 0;
};

// One entry of the properties' list; copied with the record, not interpreted by the host.
struct TFIO_Entry
{
  int64_t first = 0;
  int64_t second = 0;
  QString text;
  int32_t a = 0;
  int32_t b = 0;
  int32_t c = 0;
};

// The stream a module reads or writes, exchanged in both directions.
struct TFIO_FileProperties
{
  // Flags.
  enum : uint32_t
  {
    EDirectAccess = 0x20,
    EBigEndian = 0x40,
    EUnsigned8Bit = 0x100,
    // Output: the encoded stream goes into the data chunk of a Wave file the host writes.
    EInsideWave = 0x200
  };

  int32_t channels = 0; // -1: as many as the source
  int32_t sampleRate = 0;
  int64_t dataOffset = 0;
  int64_t dataLength = 0;    // frames for PCM, bytes for encoded data
  int64_t frameCount = 0;    // exact frames; 0: none given
  int64_t decodedFrames = 0; // 0: the file's length
  int32_t bitRate = 0;
  int32_t streamInfo1 = 0; // 1: variable bit rate
  uint8_t reserved[12] = {};
  int32_t streamInfo2 = 0;
  int32_t resolution = 0; // 8, 16, 20, 24, 32, -32, -64; 0: none given
  uint32_t flags = 0;
  QByteArray encoderSettings;
  QByteArray metaData;
  QByteArray extraData;
  QList<TFIO_Entry> entries;
  QByteArray tagTexts[6]; // 0 title, 1 artist, 5 comment
  QString text1;
  QString text2;
  TFioPlugin const* module = nullptr;
};

// Loudness values of a rendered output, in the order of the Wave post-write pass: integrated
// loudness, loudness range, ReplayGain loudness, maximum momentary, maximum short-term, maximum true
// peak; -1000 where unmeasured.
struct TLoudnessMeasurement
{
  float values[6] = {-1000, -1000, -1000, -1000, -1000, -1000};
};

// What an encoding module may ask of the output task behind the context argument of OpenOutput (a
// null context: none of it, no ReplayGain).
class IFioOutputTask
{
public:
  // The format asks for ReplayGain values ("RPG").
  virtual bool WantsReplayGain() const = 0;
  virtual TLoudnessMeasurement GetLoudness() const = 0;
  // The name of the file written, with its extension.
  virtual QString GetOutputFileName() const = 0;

protected:
  ~IFioOutputTask() = default;
};

// The byte range of the encoded data handed to GetProperties.
struct TFIO_SourceRange
{
  int64_t start = 0;
  int64_t end = -1; // end of file
  int64_t containerFrames = 0;
  void const* waveFormat = nullptr; // the Wave format chunk when the data sits inside a Wave file
};

// The field of a meta-data callback's get (2) or set (3) call: the field's name (exact case) and the
// value read or written.
struct TVorbisCommentField
{
  char const* key = nullptr;
  QString text;
};

// What a module declares, filled by FIO_InitPlugin into a fresh record.
struct TFioPluginDescriptor
{
  // Static capability flags.
  enum : uint32_t
  {
    ECanRead = 1u << 0,
    ECanWrite = 1u << 1,
    EOpensByName = 1u << 2,
    EEncoderOpensByName = 1u << 3,
    EProbesByName = 1u << 4,
    EDirectAccess = 1u << 5,
    EBigEndian = 1u << 6,
    ELossless = 1u << 7, // encodable only at the resolutions of the mask
    EUnsigned8Bit = 1u << 8,
    EMarkerFile = 1u << 10,
    EEncoder = 1u << 11,
    ELossy = 1u << 13,
    EHidden = 1u << 14
  };

  uint32_t flags = 0;
  uint32_t resolutionMask = 0;
  int32_t inputCode = 0;
  int32_t formatId = 0;
  QByteArray key;
  QString name;
  QString shortName;
  QString openSubtitle;
  QString saveSubtitle;
  QString openExtensions;
  QString saveExtensions;
  QString defaultExtension;
  QString notice;
  QString description;
  int32_t (*Adjust)(int32_t* sampleRate, int32_t* channels) = nullptr;
  uint32_t (*GetCapabilities)(TFIO_FileProperties const* properties) = nullptr;
  int32_t (*Probe)(void* handleOrName, void const* header, uint32_t headerSize,
                   char const* extension) = nullptr;
  int32_t (*GetProperties)(void* handleOrName, TFIO_FileProperties* properties,
                           TFIO_SourceRange const* range) = nullptr;
  int32_t (*Settings)(uint64_t windowId, TFIO_FileProperties* properties, int32_t mode,
                      QString* text) = nullptr;
  double (*Query)(int32_t what, TFIO_FileProperties const* properties) = nullptr;
  int32_t (*EditMetaData)(uint64_t windowId, TFIO_FileProperties* properties, int32_t mode, int32_t,
                          void*) = nullptr;
  void* (*OpenInput)(void* handleOrName, TFIO_FileProperties* properties, int32_t reserved) = nullptr;
  int32_t (*Read)(void* decoder, void* buffer, uint32_t frames, double* progress, int32_t maxBytes) = nullptr;
  // 0; 1 when the stream held damaged data that the decoder skipped or stopped at (the frames
  // delivered are what decoded); negative on an error that voids what was delivered.
  int32_t (*CloseInput)(void* decoder) = nullptr;
  void* (*OpenOutput)(void* handleOrName, TFIO_FileProperties* properties, QString* errorText,
                      void* hostContext) = nullptr;
  int32_t (*Write)(void* encoder, void const* samples, uint32_t frames, uint32_t* framesTaken,
                   uint64_t* reserved, QString* errorText) = nullptr;
  int32_t (*CloseOutput)(void* encoder, int64_t frames, int64_t* dataBytes, QString* errorText) = nullptr;
  // The Wave format record of the module's data in a Wave file (18 bytes and the size of its
  // extension, then the extension), allocated with the host table's Allocate and freed by the host;
  // null: plain PCM of the output pattern.
  void* (*MakeWaveFormat)(TFIO_FileProperties const* properties) = nullptr;
};

extern "C"
{
  // The entry point every module library exports as "FIO_InitPlugin": fills the descriptor for the
  // index and returns non-zero, or returns 0 when there is no module of that index.
  typedef int32_t (*FIO_InitPluginFunction)(int32_t index, FIO_THostInfo const* host,
                                            TFioPluginDescriptor* descriptor);
}

// The layouts libraries rely on.
static_assert(sizeof(void*) == 8 && sizeof(QString) == 8 && sizeof(QByteArray) == 8 &&
                  sizeof(QList<int>) == 8,
              "the module interface is defined for 64-bit Qt 5");
static_assert(sizeof(FIO_THostInfo) == 80, "host table size");
static_assert(offsetof(FIO_THostInfo, ReadFile) == 16 && offsetof(FIO_THostInfo, WriteFile) == 24 &&
                  offsetof(FIO_THostInfo, GetFileSize) == 32 && offsetof(FIO_THostInfo, GetFileName) == 40 &&
                  offsetof(FIO_THostInfo, Allocate) == 48 && offsetof(FIO_THostInfo, Reallocate) == 56 &&
                  offsetof(FIO_THostInfo, Free) == 64 && offsetof(FIO_THostInfo, language) == 72,
              "host table offsets");
static_assert(sizeof(TFIO_Entry) == 40, "entry size");
static_assert(sizeof(TFIO_SourceRange) == 32 && offsetof(TFIO_SourceRange, waveFormat) == 24, "source range");
static_assert(sizeof(TFIO_FileProperties) == 176, "file properties size");
static_assert(
    offsetof(TFIO_FileProperties, sampleRate) == 4 && offsetof(TFIO_FileProperties, dataOffset) == 8 &&
        offsetof(TFIO_FileProperties, dataLength) == 16 && offsetof(TFIO_FileProperties, frameCount) == 24 &&
        offsetof(TFIO_FileProperties, decodedFrames) == 32 && offsetof(TFIO_FileProperties, bitRate) == 40 &&
        offsetof(TFIO_FileProperties, streamInfo1) == 44 && offsetof(TFIO_FileProperties, reserved) == 48 &&
        offsetof(TFIO_FileProperties, streamInfo2) == 60 && offsetof(TFIO_FileProperties, resolution) == 64 &&
        offsetof(TFIO_FileProperties, flags) == 68 && offsetof(TFIO_FileProperties, encoderSettings) == 72 &&
        offsetof(TFIO_FileProperties, metaData) == 80 && offsetof(TFIO_FileProperties, extraData) == 88 &&
        offsetof(TFIO_FileProperties, entries) == 96 && offsetof(TFIO_FileProperties, tagTexts) == 104 &&
        offsetof(TFIO_FileProperties, text1) == 152 && offsetof(TFIO_FileProperties, text2) == 160 &&
        offsetof(TFIO_FileProperties, module) == 168,
    "file properties offsets");
static_assert(sizeof(TFioPluginDescriptor) == 208, "descriptor size");
static_assert(
    offsetof(TFioPluginDescriptor, resolutionMask) == 4 && offsetof(TFioPluginDescriptor, inputCode) == 8 &&
        offsetof(TFioPluginDescriptor, formatId) == 12 && offsetof(TFioPluginDescriptor, key) == 16 &&
        offsetof(TFioPluginDescriptor, name) == 24 && offsetof(TFioPluginDescriptor, shortName) == 32 &&
        offsetof(TFioPluginDescriptor, openSubtitle) == 40 &&
        offsetof(TFioPluginDescriptor, saveSubtitle) == 48 &&
        offsetof(TFioPluginDescriptor, openExtensions) == 56 &&
        offsetof(TFioPluginDescriptor, saveExtensions) == 64 &&
        offsetof(TFioPluginDescriptor, defaultExtension) == 72 &&
        offsetof(TFioPluginDescriptor, notice) == 80 && offsetof(TFioPluginDescriptor, description) == 88 &&
        offsetof(TFioPluginDescriptor, Adjust) == 96 &&
        offsetof(TFioPluginDescriptor, GetCapabilities) == 104 &&
        offsetof(TFioPluginDescriptor, Probe) == 112 &&
        offsetof(TFioPluginDescriptor, GetProperties) == 120 &&
        offsetof(TFioPluginDescriptor, Settings) == 128 && offsetof(TFioPluginDescriptor, Query) == 136 &&
        offsetof(TFioPluginDescriptor, EditMetaData) == 144 &&
        offsetof(TFioPluginDescriptor, OpenInput) == 152 && offsetof(TFioPluginDescriptor, Read) == 160 &&
        offsetof(TFioPluginDescriptor, CloseInput) == 168 &&
        offsetof(TFioPluginDescriptor, OpenOutput) == 176 && offsetof(TFioPluginDescriptor, Write) == 184 &&
        offsetof(TFioPluginDescriptor, CloseOutput) == 192 &&
        offsetof(TFioPluginDescriptor, MakeWaveFormat) == 200,
    "descriptor offsets");
