// The codec-module registry: the modules loaded from the libraries in "System/Fio" below the
// program's folder and the built-in ones, in registration order (the order of probing and lookups),
// and the list of file extensions the program can open. Written on the main thread during start-up
// only, read without a lock afterwards from any thread.
#pragma once

#include "core/files/TFileName.h"
#include "source/audiofile/FioInterface.h"

#include <QByteArrayList>
#include <QString>
#include <QVector>

// One registered module: its descriptor and the two file-dialog filters built from it. Its texts are
// the host's own copies, so they outlive the module's library.
struct TFioPlugin : TFioPluginDescriptor
{
  QString openFilter;
  QString saveFilter;

  // The flag bits; with a properties record whose resolution is set, a module's GetCapabilities
  // answers instead of the static flags (bit 3 whenever there is a record).
  uint32_t GetFlags(TFIO_FileProperties const* properties, uint32_t bit) const;
  bool CanRead(TFIO_FileProperties const* properties = nullptr) const
  {
    return GetFlags(properties, ECanRead);
  }
  bool CanWrite(TFIO_FileProperties const* properties = nullptr) const
  {
    return GetFlags(properties, ECanWrite);
  }
  bool OpensByName(TFIO_FileProperties const* properties = nullptr) const
  {
    return GetFlags(properties, EOpensByName);
  }
  bool EncoderOpensByName(TFIO_FileProperties const* properties = nullptr) const
  {
    return GetFlags(properties, EEncoderOpensByName);
  }
  bool ProbesByName(TFIO_FileProperties const* properties = nullptr) const
  {
    return GetFlags(properties, EProbesByName);
  }
  bool HasResolutionList(TFIO_FileProperties const* properties = nullptr) const
  {
    return GetFlags(properties, ELossless);
  }
  // Whether the host reads and writes samples of that resolution in place.
  bool SupportsDirectAccess(int32_t resolution) const;
  // Whether the resolution mask offers the resolution (32-bit float through bit 5 or 6).
  bool SupportsResolution(int32_t resolution) const;
};

// Runs init with index 0, 1, 2, ... until it returns 0 and appends every module it fills to the
// registry (and to out, when given, in order). The first module, or null when there is none.
TFioPlugin* RegisterFioPlugin(FIO_InitPluginFunction init, QVector<TFioPlugin*>* out = nullptr);
// Loads the module libraries of the program's folder and registers them; once, at start-up.
void LoadFioPlugins();
// The same below another program folder (its "System/Fio"); for tests.
void LoadFioPluginsFrom(TFileName const& programFolder);
// The folder the libraries come from for a program folder.
TFileName GetFioPluginFolder(TFileName const& programFolder);
// Unloads the libraries; their modules stay listed but lose their callbacks.
void EndFioPlugins();
// Every registered module, in registration order.
QVector<TFioPlugin*> const& GetFioPlugins();
// The first module with that format id, or null.
TFioPlugin* FindFioPlugin(int32_t formatId);
// Destroys every record (the settings' save step at the end of the run).
void DestroyFioPlugins();

// The properties handed to a module's OpenOutput for an encoding: channels by channel mode (asked
// of the module where it can tell), rate, resolution, access flags and the blocks of the format.
TFIO_FileProperties PrepareFioEncoding(TFioPlugin const* module, int32_t kind, int32_t channelMode,
                                       int32_t sourceChannels, int32_t sampleRate, int32_t resolution,
                                       QByteArray const& encoderSettings, QByteArray const& metaData,
                                       QByteArray const& extraData);

// The edit operation of a module that keeps its tags as ID3 data in the meta-data block: the meta-data
// editor on its ID3 page alone, for a format of that file type and kind, through the dialog hook
// table. 0 when the user accepted a change (now in the properties' block), 1 when not (the block
// unchanged), -1 when no editor is installed. Main thread.
int32_t EditId3OnlyMetaData(uint64_t windowId, TFIO_FileProperties* properties, int32_t fileType);

// The known audio extensions: the program's own formats, then every module's open and save
// extensions. Built once after the modules are registered.
void BuildOpenableExtensions();
// "wav|aif|aiff|...".
QString const& GetKnownAudioExtensionsUtf16();
// Whether the extension (without the dot) is one of them, without regard to case.
bool IsKnownAudioExtension(QString const& extension);

// Host file handles handed to modules (ReadFile, WriteFile, GetFileSize and GetFileName accept only
// these). Null when the file cannot be opened.
void* OpenFioInputHandle(QString const& fileName);
void* OpenFioOutputHandle(QString const& fileName);
// The byte position just past the furthest write through an output handle (-1 for a foreign one).
int64_t GetFioHandleHighestWrite(void* handle);
void CloseFioHandle(void* handle);
// An input handle for the length of a scope (null when the file cannot be opened).
class TFioInputHandle
{
public:
  explicit TFioInputHandle(QString const& fileName) : m_handle(OpenFioInputHandle(fileName)) {}
  TFioInputHandle(TFioInputHandle const&) = delete;
  TFioInputHandle& operator=(TFioInputHandle const&) = delete;
  ~TFioInputHandle()
  {
    if (m_handle)
      CloseFioHandle(m_handle);
  }
  void* get() const { return m_handle; }

private:
  void* m_handle;
};
// The host table given to modules.
FIO_THostInfo MakeFioHostInfo();
