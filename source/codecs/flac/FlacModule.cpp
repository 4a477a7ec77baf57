/*
 * Connects the host's codec callbacks to a function table that the wrapper library hands over.
 * InitFlacPlugin must run first, because its copy of the host table goes to the wrapper and frees
 * the wrapper's comment lists. FlacGetProperties and the two open calls bind the library through
 * BindFlacLibrary; reading, writing and closing then use s_wrapper without another check, so open
 * handles have to be closed before EndFlacLibrary. Each handle is a small heap object around the
 * wrapper's decoder or encoder, created by an open call and deleted by the matching close call.
 */
#include "source/codecs/flac/FlacModule.h"

#include "core/files/FileNameDisplay.h"
#include "core/files/TFileName.h"
#include "core/runtime/TCriticalSection.h"
#include "core/runtime/TException.h"
#include "core/text/TTagStringSet.h"
#include "platform/ambrel/LibraryLoading.h"
#include "source/audiofile/FioPlugins.h"
#include "source/codecs/CodecDialogs.h"
#include "source/codecs/vorbiscomments/FileTags.h"
#include "source/codecs/vorbiscomments/VorbisComments.h"
#include "source/documents/base/AppLogCategories.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QLoggingCategory>

#include <cstring>
#include <vector>

namespace
{
// The module's copy of the host table; the language is kept apart (31: English until init).
FIO_THostInfo s_host;
int32_t s_language = 31;

// s_library and s_wrapper change only under the global critical section. A library without a table
// marks a failed initialisation, which BindFlacLibrary does not repeat.
QLibrary* s_library = nullptr;
TFlacWrapperFunctions const* s_wrapper = nullptr;
QString s_libraryFileForTests;
bool s_missingSaid = false;

// Shared libraries carry the "lib" prefix on this platform.
char const kLibraryName[] = "libFlac";

TFileName LibraryFile()
{
  if (!s_libraryFileForTests.isEmpty())
    return TFileName(s_libraryFileForTests);
  TString<char> const relative = SystemLibraryRelPath(kLibraryName);
  TFileName const file = OsLibraryFileName(relative.c_str(), BReleaseVersion, BNoLibFolder);
  return TFileName::CreateApplicationRelative(file.qString().toUtf8().constData());
}

// Null when no library is loaded or it lacks the export. The same entry point serves start and
// end, with the address of s_wrapper as its argument both times.
TInitOrEndFlacWrapper ResolveEntry()
{
  return s_library ? reinterpret_cast<TInitOrEndFlacWrapper>(s_library->resolve("InitOrEndFlacWrapper"))
                   : nullptr;
}

// The host frees what the wrapper allocated with the host table's allocation function.
void FreeComments(char** comments)
{
  // FlacGetProperties passes its list on unchecked, so null has to be accepted here.
  if (!comments)
    return;
  // The strings go first; the list itself ends at its null entry and is freed last, since the loop
  // still reads it.
  for (char** c = comments; *c; ++c)
    s_host.Free(*c);
  s_host.Free(comments);
}

// The output handle: the wrapper's encoder.
struct TFlacOutput
{
  void* encoder = nullptr;
};

// "name=value" comments of the tag set, with "%FileName1%" as the title standing for the output
// file's name without its extension.
std::vector<QByteArray> OutputComments(TFIO_FileProperties const& properties)
{
  std::vector<QByteArray> comments;
  TTagStringSet<char16_t> const tags = TagStringSetOfBlock(properties.metaData);
  for (int i = 0; i < tags.GetCount(); ++i)
  {
    QString const name = tags.GetTag(i).qString();
    QString value = tags.GetString(i).qString();
    // With the output "/music/Song.v2.flac" the placeholder gives "TITLE=Song.v2":
    // completeBaseName cuts at the last dot only. Any other title, and the placeholder under
    // another name, passes through as it is.
    if (name.compare(QLatin1String("TITLE"), Qt::CaseInsensitive) == 0 &&
        value == QLatin1String("%FileName1%"))
      value = QFileInfo(properties.text2).completeBaseName();
    comments.push_back(name.toUtf8() + '=' + value.toUtf8());
  }
  return comments;
}

QString LevelText(int32_t level)
{
  return QCoreApplication::translate("QFile", "Level: %1").arg(level);
}
} // namespace

TFlacEncoderSettings TFlacEncoderSettings::FromBlock(QByteArray const& block)
{
  TFlacEncoderSettings settings;
  // A raw copy, so the struct's memory layout is the stored format. A block of another length, an
  // empty one included, leaves the default level 5.
  if (IsValidBlock(block))
    std::memcpy(&settings, block.constData(), sizeof settings);
  return settings;
}

QByteArray TFlacEncoderSettings::ToBlock() const
{
  return QByteArray(reinterpret_cast<char const*>(this), int(sizeof *this));
}

int32_t RegisterFlacPlugin()
{
  RegisterFioPlugin(&InitFlacPlugin);
  return 0;
}

int32_t InitFlacPlugin(int32_t index, FIO_THostInfo const* host, TFioPluginDescriptor* d)
{
  // A host table is required here: FlacGetProperties and FreeComments use the copy without
  // checking it.
  if (index != 0 || !host || !d)
    return 0;
  s_host = *host;
  s_language = host->language;
  using D = TFioPluginDescriptor;
  // The by-name flags belong with callbacks that cast their first argument to a path string, as
  // FlacGetProperties, FlacOpenInput and FlacOpenOutput do.
  d->flags = D::ECanRead | D::ECanWrite | D::EOpensByName | D::EEncoderOpensByName | D::EProbesByName |
             D::ELossless | D::EMarkerFile | D::EEncoder | D::ELossy;
  d->resolutionMask = 0xB;
  d->inputCode = 8;
  d->formatId = 33;
  d->key = QByteArrayLiteral("flac");
  d->name = QStringLiteral("FLAC");
  d->shortName = QStringLiteral("Flac");
  d->openExtensions = d->saveExtensions = d->defaultExtension = QStringLiteral("flac");
  d->description = QStringLiteral("FLAC Lossless Audio Codec");
  d->Adjust = &FlacAdjustFormat;
  d->GetCapabilities = &FlacCapabilities;
  d->Probe = &FlacProbe;
  d->GetProperties = &FlacGetProperties;
  d->Settings = &FlacSettings;
  d->Query = &FlacEstimateRatio;
  d->EditMetaData = &VorbisCommentMetaData;
  d->OpenInput = &FlacOpenInput;
  d->Read = &FlacRead;
  d->CloseInput = &FlacCloseInput;
  d->OpenOutput = &FlacOpenOutput;
  d->Write = &FlacWrite;
  d->CloseOutput = &FlacCloseOutput;
  return 1;
}

bool BindFlacLibrary()
{
  // Opens may come from several threads; the lock keeps two of them from loading the library at
  // once.
  TScopedCriticalSection lock(GetGlobalCriticalSection());
  if (s_wrapper)
    return true;
  // An initialisation that failed is final.
  if (s_library)
    return false;
  TFileName const file = LibraryFile();
  s_library = LoadQLibrary(file);
  if (!s_library)
  {
    if (!s_missingSaid)
    {
      s_missingSaid = true;
      qCWarning(LogAudioFileFormat()).noquote()
          << "FLAC files can be neither read nor written:" << file.qString()
          << "cannot be loaded (it needs the package libflac12)";
    }
    return false;
  }
  // The entry point fills s_wrapper through its address. If the export is missing or leaves it
  // null, s_library stays set and later calls stop at the check above.
  if (TInitOrEndFlacWrapper const entry = ResolveEntry())
    entry(&s_wrapper);
  return s_wrapper != nullptr;
}

void EndFlacLibrary()
{
  TScopedCriticalSection lock(GetGlobalCriticalSection());
  if (!s_library)
    return;
  // The wrapper has to end while its code is still loaded. The table pointer is cleared before the
  // unload, so the next BindFlacLibrary does not take a stale table for a bound one.
  if (TInitOrEndFlacWrapper const entry = ResolveEntry())
    entry(&s_wrapper);
  s_wrapper = nullptr;
  FreeQLibrary(&s_library);
}

void SetFlacLibraryFileForTests(QString const& file)
{
  TScopedCriticalSection lock(GetGlobalCriticalSection());
  s_libraryFileForTests = file;
  // A new path may fail for its own reason, so its first failure is logged again.
  s_missingSaid = false;
}

int32_t FlacProbe(void*, void const* head, uint32_t headBytes, char const* extension)
{
  // The signature wins over the extension: a FLAC stream under another name is accepted. A file
  // named "flac" is accepted even when its first bytes do not match.
  if (headBytes >= 4 && head && std::memcmp(head, "fLaC", 4) == 0)
    return 1;
  return extension && qstricmp(extension, "flac") == 0 ? 1 : 0;
}

uint32_t FlacCapabilities(TFIO_FileProperties const* properties)
{
  // The cast turns a negative resolution into a huge number, so -32 loses the lossless flag just
  // as 32 does; 16 and 24 keep it.
  uint32_t const all = 0x2C9F;
  return properties && uint32_t(properties->resolution) > 24
             ? all & ~uint32_t(TFioPluginDescriptor::ELossless)
             : all;
}

int32_t FlacGetProperties(void* name, TFIO_FileProperties* properties, TFIO_SourceRange const*)
{
  if (!name || !properties || !BindFlacLibrary())
    return -1;
  char** comments = nullptr;
  bool const ok = s_wrapper->getProperties(&s_host, static_cast<char const*>(name), properties, &comments);
  if (ok && comments)
    StoreVorbisComments(properties, comments);
  // Freed after a failure too, since the wrapper may have filled the list before it gave up.
  FreeComments(comments);
  return ok ? 0 : -1;
}

void* FlacOpenInput(void* name, TFIO_FileProperties* properties, int32_t)
{
  if (!name || !properties || !BindFlacLibrary())
    return nullptr;
  auto* input = new TFlacInput;
  // The handle owns a copy of the path, so the pointer given to the wrapper stays valid until
  // FlacCloseInput.
  input->path = QByteArray(static_cast<char const*>(name));
  input->decoder =
      s_wrapper->openInput(input->path.constData(), properties->channels, properties->resolution);
  // The frame count is preferred and dataLength stands in when it is 0. With both 0 the length is
  // unknown, and FlacRead leaves the progress to the wrapper.
  input->length = properties->frameCount ? properties->frameCount : properties->dataLength;
  if (!input->decoder)
  {
    delete input;
    return nullptr;
  }
  return input;
}

int32_t FlacRead(void* handle, void* buffer, uint32_t frames, double* progress, int32_t maxBytes)
{
  auto* input = static_cast<TFlacInput*>(handle);
  if (!input)
    return -1;
  int32_t const got = s_wrapper->read(input->decoder, buffer, frames, progress, maxBytes);
  // An error code must not reduce the count, so only positive results are added. With 441000 of
  // 1764000 frames delivered, the progress becomes 0.25 and replaces the wrapper's value.
  if (got > 0)
    input->delivered += got;
  if (input->length != 0 && progress)
    *progress = double(input->delivered) / double(input->length);
  return got;
}

int32_t FlacCloseInput(void* handle)
{
  auto* input = static_cast<TFlacInput*>(handle);
  if (!input)
    return 0;
  int32_t const damaged = s_wrapper->closeInput(input->decoder);
  delete input;
  // The wrapper's positive result becomes a plain 1, which tells the host that the input was
  // damaged.
  return damaged > 0 ? 1 : 0;
}

void* FlacOpenOutput(void* name, TFIO_FileProperties* properties, QString*, void*)
{
  if (!name || !properties || !BindFlacLibrary())
    return nullptr;
  // An empty block refuses the output, while a block of a wrong length goes on with the default
  // level. FlacSettings in mode 1 fills an empty block beforehand.
  if (properties->encoderSettings.isEmpty())
    return nullptr;
  TFlacOutput* output = nullptr;
  try
  {
    int32_t const level = TFlacEncoderSettings::FromBlock(properties->encoderSettings).level;
    std::vector<QByteArray> const comments = OutputComments(*properties);
    // The list borrows the character data of comments, which therefore has to stay unchanged until
    // openOutput returns. The null entry ends it; without comments the wrapper gets no list at
    // all.
    std::vector<char const*> list;
    for (QByteArray const& comment : comments)
      list.push_back(comment.constData());
    list.push_back(nullptr);
    output = new TFlacOutput;
    output->encoder = s_wrapper->openOutput(static_cast<char const*>(name), properties, level,
                                            comments.empty() ? nullptr : list.data());
    if (!output->encoder)
    {
      delete output;
      return nullptr;
    }
    return output;
  }
  catch (TException const& exception)
  {
    // The handle is freed before the exception is passed on. Exceptions of other types end here as
    // a null handle.
    delete output;
    TExceptionThrower(false).SetAndThrow(exception);
  }
  catch (...)
  {
    delete output;
  }
  return nullptr;
}

int32_t FlacWrite(void* handle, void const* samples, uint32_t frames, uint32_t* written, uint64_t* reserved,
                  QString* errorText)
{
  auto* output = static_cast<TFlacOutput*>(handle);
  if (!output)
    return -1;
  return s_wrapper->write(output->encoder, samples, frames, written, reserved, errorText) ? 0 : -1;
}

int32_t FlacCloseOutput(void* handle, int64_t total, int64_t* dataBytes, QString* errorText)
{
  auto* output = static_cast<TFlacOutput*>(handle);
  if (!output)
    return 0;
  s_wrapper->closeOutput(output->encoder, total, dataBytes, errorText);
  delete output;
  return 0;
}

int32_t FlacSettings(uint64_t windowId, TFIO_FileProperties* properties, int32_t mode, QString* text)
{
  if (!properties)
    return -1;
  QByteArray& block = properties->encoderSettings;
  bool const valid = TFlacEncoderSettings::IsValidBlock(block);
  if (mode == 1)
  {
    if (!valid)
      block = TFlacEncoderSettings().ToBlock();
    return 0;
  }
  if (mode == 2)
  {
    if (valid && text)
      *text = LevelText(TFlacEncoderSettings::FromBlock(block).level);
    return 0;
  }
  auto const run = CodecDialogs().runFlacEncodingDialog;
  if (!run)
    return -1;
  // The dialog works on a copy that is already brought to a valid length. The caller's block
  // changes only after acceptance and a second length check, so cancelling leaves it as it was.
  QByteArray edited = TFlacEncoderSettings::FromBlock(block).ToBlock();
  if (!run(quintptr(windowId), &edited) || !TFlacEncoderSettings::IsValidBlock(edited))
    return -1;
  block = edited;
  return 0;
}

double FlacEstimateRatio(int32_t mode, TFIO_FileProperties const* properties)
{
  if (mode == 1 || !properties)
    return 0.0;
  // A fixed guess of 55 percent of the source size, whatever the level. 0.0 means that no estimate
  // is given.
  return mode == 0 && TFlacEncoderSettings::IsValidBlock(properties->encoderSettings) ? 0.55 : 0.0;
}

// Returns 0 when the format was changed and 1 when it can stay: 6 channels become 2, while 1 and 2
// stay. The sample rate is not looked at.
int32_t FlacAdjustFormat(int32_t*, int32_t* channels)
{
  if (channels && *channels >= 3)
  {
    *channels = 2;
    return 0;
  }
  return 1;
}
