/*
 * Keeps the program's records of codec modules and gives modules their file and memory services.
 * Loading walks the library folder, calls each entry point with rising indices and copies every
 * descriptor into a record owned by the registry. Modules reach files through opaque handles that
 * are looked up in a guarded set on each call. The registry itself has no lock, so it must be
 * filled and cleared while no other thread uses it. At the end EndFioPlugins unloads the libraries
 * first, and DestroyFioPlugins deletes the records later.
 */
#include "source/audiofile/FioPlugins.h"

#include "core/files/TAutoSetting.h"
#include "core/runtime/LogCategories.h"
#include "source/audiofile/AudioFileTypes.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/codecs/CodecDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QLocale>
#include <QMutex>
#include <QSet>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
// The program's version, as the host table tells modules.
int32_t const kVersion[4] = {3, 1, 14, 0};

// Created on first use, so it is ready even when called during static initialisation. It holds
// pointers, so a record's address stays the same while the list grows.
QVector<TFioPlugin*>& Registry()
{
  static QVector<TFioPlugin*> plugins;
  return plugins;
}

// A loaded library and the modules it registered.
struct TModuleLibrary
{
  QLibrary* library = nullptr;
  QVector<TFioPlugin*> modules;
};

QVector<TModuleLibrary>& Libraries()
{
  static QVector<TModuleLibrary> libraries;
  return libraries;
}

// Deep copies: a text the module built from its own constant data must not point into a library
// that is unloaded later.
QString Own(QString const& text)
{
  // Plain copying would share the module's buffer; building from pointer and length allocates a
  // new one.
  return QString(text.constData(), text.size());
}

QByteArray Own(QByteArray const& bytes)
{
  return QByteArray(bytes.constData(), bytes.size());
}

// Builds a file dialog filter. For the extensions a and b the result is "{key}Name Subtitle
// (*.a;*.b)|*.a;*.b".
QString MakeFilter(TFioPlugin const& module, QString const& extensions, QString const& subtitle)
{
  QStringList patterns;
  for (QString const& extension : SplitExtensionList(extensions))
    patterns.append(QStringLiteral("*.") + extension);
  QString const joined = patterns.join(QLatin1Char(';'));
  QString filter = QLatin1Char('{') + QString::fromUtf8(module.key) + QLatin1Char('}') + module.name;
  if (!subtitle.isEmpty())
    filter += QLatin1Char(' ') + subtitle;
  return filter + QStringLiteral(" (") + joined + QStringLiteral(")|") + joined;
}

TFioPlugin* MakeRecord(TFioPluginDescriptor const& descriptor)
{
  auto* record = new TFioPlugin;
  // Copies flags, codes and callbacks in one go, but its texts still share the module's memory
  // until they are replaced below. A text member added to the descriptor must join that list too.
  static_cast<TFioPluginDescriptor&>(*record) = descriptor;
  record->key = Own(descriptor.key);
  for (QString TFioPluginDescriptor::*text :
       {&TFioPluginDescriptor::name, &TFioPluginDescriptor::shortName, &TFioPluginDescriptor::openSubtitle,
        &TFioPluginDescriptor::saveSubtitle, &TFioPluginDescriptor::openExtensions,
        &TFioPluginDescriptor::saveExtensions, &TFioPluginDescriptor::defaultExtension,
        &TFioPluginDescriptor::notice, &TFioPluginDescriptor::description})
    record->*text = Own(descriptor.*text);
  // Made last, because the filters are built from the record's own key, name and extensions.
  record->openFilter = MakeFilter(*record, record->openExtensions, record->openSubtitle);
  record->saveFilter = MakeFilter(*record, record->saveExtensions, record->saveSubtitle);
  return record;
}

// A module whose library is gone keeps its record but may not be called any more.
void DropCallbacks(TFioPlugin& module)
{
  // A fresh descriptor has null callbacks, so code that tests a callback before the call then
  // takes its path without one. A callback added to the descriptor needs a line here as well.
  TFioPluginDescriptor const empty;
  module.Adjust = empty.Adjust;
  module.GetCapabilities = empty.GetCapabilities;
  module.Probe = empty.Probe;
  module.GetProperties = empty.GetProperties;
  module.Settings = empty.Settings;
  module.Query = empty.Query;
  module.EditMetaData = empty.EditMetaData;
  module.OpenInput = empty.OpenInput;
  module.Read = empty.Read;
  module.CloseInput = empty.CloseInput;
  module.OpenOutput = empty.OpenOutput;
  module.Write = empty.Write;
  module.CloseOutput = empty.CloseOutput;
  module.MakeWaveFormat = empty.MakeWaveFormat;
}

// Code is loaded only from places nobody else can change: owned by us or by root, writable by
// nobody else.
bool IsTrusted(QString const& path)
{
  // stat follows symbolic links, so owner and mode are those of the target. A path that cannot be
  // examined is refused.
  struct stat info;
  if (::stat(QFile::encodeName(path).constData(), &info) != 0)
    return false;
  if (info.st_uid != ::geteuid() && info.st_uid != 0)
    return false;
  // Mode 0755 passes; 0775 fails on the group's write bit.
  return (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Host file handles: only handles the host gave out are accepted.
struct THostFile
{
  QFile file;
  // Fixes the direction: HostReadFile refuses output handles and HostWriteFile refuses input
  // handles.
  bool output = false;
  // The end of the furthest write, so the host can cut what a module left past it.
  int64_t highest = 0;
};

// Guards the set of handles, not the files behind them. A handle must therefore not be closed
// while another thread is still using it.
QMutex& HandleMutex()
{
  static QMutex mutex;
  return mutex;
}

QSet<void*>& Handles()
{
  static QSet<void*> handles;
  return handles;
}

// Looks for the address in the set before anything reads through it, so a null, foreign or already
// closed handle gives null instead of a stray access.
THostFile* Lookup(void* handle)
{
  QMutexLocker lock(&HandleMutex());
  return handle && Handles().contains(handle) ? static_cast<THostFile*>(handle) : nullptr;
}

void* OpenHandle(QString const& fileName, bool output)
{
  auto* host = new THostFile;
  host->file.setFileName(fileName);
  host->output = output;
  // ReadWrite creates a missing file but does not empty an existing one, so old bytes past the
  // furthest write remain until someone cuts them.
  if (!host->file.open(output ? QIODevice::ReadWrite : QIODevice::ReadOnly))
  {
    delete host;
    return nullptr;
  }
  QMutexLocker lock(&HandleMutex());
  Handles().insert(host);
  return host;
}

int32_t HostReadFile(void* handle, int64_t position, void* buffer, uint32_t size)
{
  THostFile* host = Lookup(handle);
  if (!host || host->output || buffer == nullptr || position < 0)
    return -1;
  if (host->file.pos() != position && !host->file.seek(position))
    return -1;
  // All or nothing for the caller: asking for 100 bytes when 50 are left returns -1, even though
  // part of the buffer may have been filled.
  return host->file.read(static_cast<char*>(buffer), size) == qint64(size) ? 0 : -1;
}

int32_t HostWriteFile(void* handle, int64_t position, void const* data, uint32_t size)
{
  // An empty write succeeds before the handle or the data pointer is looked at.
  if (size == 0)
    return 0;
  THostFile* host = Lookup(handle);
  if (!host || !host->output || data == nullptr || position < 0)
    return -1;
  if (host->file.pos() != position && !host->file.seek(position))
    return -1;
  if (host->file.write(static_cast<char const*>(data), size) != qint64(size))
    return -1;
  // Takes the maximum because modules may go back: after 1000 bytes at 44, rewriting 44 bytes at 0
  // leaves it at 1044.
  host->highest = std::max<int64_t>(host->highest, position + int64_t(size));
  return 0;
}

int64_t HostGetFileSize(void* handle)
{
  THostFile* host = Lookup(handle);
  return host ? host->file.size() : -1;
}

QString HostGetFileName(void* handle)
{
  THostFile* host = Lookup(handle);
  return host ? host->file.fileName() : QString();
}

void* HostAllocate(int32_t size, int32_t zeroFill)
{
  if (size < 0)
    return nullptr;
  // A size of 0 is raised to one byte, so null means failure and nothing else. The block comes
  // from the C heap and must go back through HostFree or free.
  return zeroFill ? std::calloc(static_cast<size_t>(size) + (size == 0), 1)
                  : std::malloc(static_cast<size_t>(size) + (size == 0));
}

void* HostReallocate(void* block, int32_t size)
{
  if (size < 0)
    return nullptr;
  // Raising 0 to 1 keeps realloc from treating the call as a release. When null is returned, for a
  // negative size too, the old block is still allocated and still the module's.
  return std::realloc(block, static_cast<size_t>(size) + (size == 0));
}

void HostFree(void* block)
{
  std::free(block);
}

// The records live until the settings are saved at the very end of the run.
TAutoSetting s_recordsSetting("FileInputOutputPlugin", nullptr, &DestroyFioPlugins);

// The extensions joined by bars, with none at either end; empty until BuildOpenableExtensions has
// run.
QString& Known()
{
  static QString known;
  return known;
}
} // namespace

uint32_t TFioPlugin::GetFlags(TFIO_FileProperties const* properties, uint32_t bit) const
{
  // The module is asked about this very stream only if the properties name a resolution, or for
  // EEncoderOpensByName, which needs none. Otherwise the static flags answer.
  if (properties && GetCapabilities && (bit == EEncoderOpensByName || properties->resolution != 0))
    return GetCapabilities(properties) & bit;
  return flags & bit;
}

bool TFioPlugin::SupportsDirectAccess(int32_t resolution) const
{
  if (!GetCapabilities)
    return (flags & EDirectAccess) != 0;
  TFIO_FileProperties properties;
  // Only the resolution is filled in, so the module's answer cannot take channels, rate or encoder
  // settings into account.
  properties.resolution = resolution;
  return (GetCapabilities(&properties) & EDirectAccess) != 0;
}

// Tests the module's mask: 0x0A accepts 16 and 24 bits but not 20. For -32 either of two bits is
// enough, and a resolution without a case is refused.
bool TFioPlugin::SupportsResolution(int32_t resolution) const
{
  switch (resolution)
  {
  case 8:
    return resolutionMask & 0x1;
  case 16:
    return resolutionMask & 0x2;
  case 20:
    return resolutionMask & 0x4;
  case 24:
    return resolutionMask & 0x8;
  case -32:
    return resolutionMask & 0x60;
  default:
    return false;
  }
}

FIO_THostInfo MakeFioHostInfo()
{
  FIO_THostInfo host;
  host.majorVersion = kVersion[0];
  host.minorVersion = kVersion[1];
  host.revision = kVersion[2];
  host.build = kVersion[3];
  host.ReadFile = &HostReadFile;
  host.WriteFile = &HostWriteFile;
  host.GetFileSize = &HostGetFileSize;
  host.GetFileName = &HostGetFileName;
  host.Allocate = &HostAllocate;
  host.Reallocate = &HostReallocate;
  host.Free = &HostFree;
  // Taken from the default locale at the time of the call, so a later change of language does not
  // reach modules already set up.
  host.language = static_cast<int32_t>(QLocale().language());
  return host;
}

void* OpenFioInputHandle(QString const& fileName)
{
  return OpenHandle(fileName, false);
}

void* OpenFioOutputHandle(QString const& fileName)
{
  return OpenHandle(fileName, true);
}

// The end of the furthest write: 0 when nothing was written, -1 for an unknown handle. It has to
// be asked before CloseFioHandle, which discards the number.
int64_t GetFioHandleHighestWrite(void* handle)
{
  THostFile* host = Lookup(handle);
  return host ? host->highest : -1;
}

void CloseFioHandle(void* handle)
{
  {
    QMutexLocker lock(&HandleMutex());
    // Test and removal are one step under the lock, so of two closes of the same handle only one
    // goes on to delete it. Deleting the object also closes the file, outside the lock.
    if (!handle || !Handles().remove(handle))
      return;
  }
  delete static_cast<THostFile*>(handle);
}

// Registers every module an entry point offers, and also lists them in out if given. The result is
// the module of index 0, or null when there was none, which tells the caller that nothing was
// registered.
TFioPlugin* RegisterFioPlugin(FIO_InitPluginFunction init, QVector<TFioPlugin*>* out)
{
  if (!init)
    return nullptr;
  FIO_THostInfo const host = MakeFioHostInfo();
  TFioPlugin* first = nullptr;
  for (int32_t index = 0;; ++index)
  {
    // A new descriptor for each index, so nothing one module filled in shows up in the next. A
    // library with two modules is called with 0, 1 and 2, and the 0 returned for the last ends the
    // loop.
    TFioPluginDescriptor descriptor;
    if (init(index, &host, &descriptor) == 0)
      break;
    TFioPlugin* record = MakeRecord(descriptor);
    if (index == 0)
      first = record;
    if (out)
      out->append(record);
    Registry().append(record);
  }
  return first;
}

TFileName GetFioPluginFolder(TFileName const& programFolder)
{
  return TFileName(QDir(programFolder.qString()).filePath(QStringLiteral("System/Fio")));
}

void LoadFioPluginsFrom(TFileName const& programFolder)
{
  QString const folder = GetFioPluginFolder(programFolder).qString();
  QDir const dir(folder);
  // The folder's parent is checked as well, since whoever can write there could swap the folder
  // itself.
  if (!dir.exists() || !IsTrusted(folder) || !IsTrusted(QFileInfo(folder).absolutePath()))
    return;
  // Sorted by name, so the registration order is the same on every run; it decides which module
  // FindFioPlugin returns if two share a format id.
  for (QString const& name : dir.entryList({QStringLiteral("*.so")}, QDir::Files, QDir::Name))
  {
    QString const path = dir.filePath(name);
    if (!IsTrusted(path))
      continue;
    auto* library = new QLibrary(path);
    if (!library->load())
    {
      delete library;
      continue;
    }
    auto init = reinterpret_cast<FIO_InitPluginFunction>(library->resolve("FIO_InitPlugin"));
    TModuleLibrary loaded;
    loaded.library = library;
    // Without an entry point or a first module no record refers to this library, so it can be
    // unloaded at once.
    if (!init || !RegisterFioPlugin(init, &loaded.modules))
    {
      library->unload();
      delete library;
      continue;
    }
    Libraries().append(loaded);
  }
}

void LoadFioPlugins()
{
  // The program's folder: the build tree, or "<prefix>/lib/varnelo" when installed below "bin".
  TFileName programFolder = TFileName::GetApplicationPath();
  QFileInfo const executable(TFileName::GetApplicationFileName().qString());
  if (executable.absoluteDir().dirName() == QLatin1String("bin"))
    programFolder = TFileName(QDir(programFolder.qString()).filePath(QStringLiteral("lib/varnelo")));
  LoadFioPluginsFrom(programFolder);
  // The built-in modules register here once they exist, after the folder's.
}

void EndFioPlugins()
{
  TScopedLoggingInfo const scope(LogQuitting(), "EndFioPlugins");
  for (TModuleLibrary& loaded : Libraries())
  {
    // The callbacks must go before the unload, since they point into the library's code. The
    // records stay registered, so pointers to them remain valid until DestroyFioPlugins.
    for (TFioPlugin* module : loaded.modules)
      DropCallbacks(*module);
    // Deleting a QLibrary does not unload it, hence the separate call before the delete.
    loaded.library->unload();
    delete loaded.library;
  }
  Libraries().clear();
}

QVector<TFioPlugin*> const& GetFioPlugins()
{
  return Registry();
}

// The first module registered with the id wins; null when there is none.
TFioPlugin* FindFioPlugin(int32_t formatId)
{
  for (TFioPlugin* module : Registry())
    if (module->formatId == formatId)
      return module;
  return nullptr;
}

void DestroyFioPlugins()
{
  for (TFioPlugin* module : Registry())
    delete module;
  Registry().clear();
}

// Fills the properties for an encoder in steps that build on each other: the channel count first,
// then the flags, which a module may work out from that count, and last the two data blocks, which
// the module calls made here do not see.
TFIO_FileProperties PrepareFioEncoding(TFioPlugin const* module, int32_t kind, int32_t channelMode,
                                       int32_t sourceChannels, int32_t sampleRate, int32_t resolution,
                                       QByteArray const& encoderSettings, QByteArray const& metaData,
                                       QByteArray const& extraData)
{
  TFIO_FileProperties properties;
  properties.sampleRate = sampleRate;
  properties.resolution = resolution;
  properties.encoderSettings = encoderSettings;
  int32_t channels = 0;
  if (module)
  {
    // The channel count the mode asks for: 1 for modes 1 to 5, 2 for 6 and 7, -1 (as the source)
    // for 8 and 9, and the source's own count for any other.
    int32_t byMode = sourceChannels;
    if (channelMode == 6 || channelMode == 7)
      byMode = 2;
    else if (channelMode == 8 || channelMode == 9)
      byMode = -1;
    else if (channelMode >= 1 && channelMode <= 5)
      byMode = 1;
    channels = byMode;
    if (module->Query)
    {
      properties.channels = byMode;
      int32_t const answer = static_cast<int32_t>(module->Query(1, &properties));
      // A non-zero answer replaces the count asked for; 0 leaves it. Adjust comes after this and
      // has the last word.
      channels = answer != 0 ? answer : byMode;
    }
    if (module->Adjust)
      module->Adjust(nullptr, &channels);
  }
  // Reached without a module, or when the count is still -1 or 0. Mode 8 with a six-channel source
  // reads -1 from the table and ends at 6; a mode outside 1 to 9 ends at 2.
  if (channels < 1)
  {
    static int32_t const table[9] = {1, 1, 1, 1, 1, 2, 2, -1, -1};
    channels = channelMode >= 1 && channelMode <= 9 ? table[channelMode - 1] : 2;
    if (channels < 0)
      channels = sourceChannels;
  }
  properties.channels = channels;
  properties.flags = 0;
  if (module)
  {
    if (module->SupportsDirectAccess(resolution))
      properties.flags |= TFIO_FileProperties::EDirectAccess;
    // Needs the final channel count and resolution in the properties, so it must stay below the
    // lines that set them.
    uint32_t const word = module->GetCapabilities ? module->GetCapabilities(&properties) : module->flags;
    if (word & TFioPluginDescriptor::EBigEndian)
      properties.flags |= TFIO_FileProperties::EBigEndian;
    if (word & TFioPluginDescriptor::EUnsigned8Bit)
      properties.flags |= TFIO_FileProperties::EUnsigned8Bit;
  }
  else
  {
    // With no module to ask, the same three flags follow from the kind alone, or from kind and
    // resolution.
    if (IsDirectKind(kind))
      properties.flags |= TFIO_FileProperties::EDirectAccess;
    if (IsBigEndianKind(kind))
      properties.flags |= TFIO_FileProperties::EBigEndian;
    if (IsUnsigned8BitKind(kind, resolution))
      properties.flags |= TFIO_FileProperties::EUnsigned8Bit;
  }
  properties.metaData = metaData;
  properties.extraData = extraData;
  return properties;
}

// Rebuilds the whole list from the fixed names and the registry, so it has to run after the
// modules are loaded, and again if they change.
void BuildOpenableExtensions()
{
  QByteArray list = QByteArrayLiteral("|wav|aif|aiff|au|snd|bin|raw|pcm|ulaw|alaw|w64|");
  for (TFioPlugin const* module : Registry())
    for (QString const* extensions : {&module->openExtensions, &module->saveExtensions})
      for (QString const& extension : SplitExtensionList(*extensions))
      {
        QByteArray const utf8 = extension.toUtf8();
        // Enclosed in bars, so that "aif" does not hide "aiff".
        if (!list.contains('|' + utf8 + '|'))
          list += utf8 + '|';
      }
  // The outer bars served only the search above; IsKnownAudioExtension puts them back for its own.
  while (list.startsWith('|'))
    list.remove(0, 1);
  while (list.endsWith('|'))
    list.chop(1);
  Known() = QString::fromUtf8(list);
}

QString const& GetKnownAudioExtensionsUtf16()
{
  return Known();
}

bool IsKnownAudioExtension(QString const& extension)
{
  // An empty text would search for "||", which an empty list matches, and "wav|aif" would match
  // across two neighbouring entries.
  if (extension.isEmpty() || extension.contains(QLatin1Char('|')))
    return false;
  QString const enclosed = QLatin1Char('|') + Known() + QLatin1Char('|');
  return enclosed.contains(QLatin1Char('|') + extension + QLatin1Char('|'), Qt::CaseInsensitive);
}

// Opens the meta-data editor on a copy of the block. Returns -1 without properties or an editor, 1
// when the editor returns false, with the properties unchanged, and 0 once the edited block is
// stored.
int32_t EditId3OnlyMetaData(uint64_t windowId, TFIO_FileProperties* properties, int32_t fileType)
{
  auto const edit = CodecDialogs().editMetaData;
  if (!properties || !edit)
    return -1;
  TAudioFileFormatConfig config(TAudioFileType(fileType, fileType));
  TMetaDataOptions options;
  // Sets every option explicitly, leaving ECmk as the only one switched on.
  for (int option = 0; option < TMetaDataOptions::ECount; ++option)
    options.Set(option, option == TMetaDataOptions::ECmk);
  QByteArray block = properties->metaData;
  if (!edit(quintptr(windowId), &config, &block, 0x100, true, &options, 0))
    return 1;
  properties->metaData = block;
  return 0;
}
