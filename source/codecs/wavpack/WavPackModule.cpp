/*
 * Reads and writes WavPack files through libwavpack, which is bound at run time, and offers this
 * to the host as a table of callbacks filled in by InitWavPackPlugin. Reading goes through a
 * stream reader whose callbacks work on a QFile; writing goes through a block callback that
 * appends to the output state's file. Each open call returns a heap state as an opaque pointer,
 * which the read or write calls take and the matching close call deletes. Output needs a last
 * write call with a null framesTaken before the close, since that call flushes the encoder and
 * corrects the first block. The function table and the host data are shared by all open files.
 */
#include "source/codecs/wavpack/WavPackModule.h"

#include "source/audiofile/AudioFileTypes.h"
#include "source/audiofile/FioPlugins.h"
#include "source/codecs/CodecDialogs.h"

#include <QDebug>
#include <QLibrary>

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace
{
FIO_THostInfo s_host = []
{
  FIO_THostInfo host;
  host.language = 31;
  return host;
}();
TFioPlugin* s_module = nullptr;

// Used when no usable settings block exists; it selects CONFIG_HIGH_FLAG and is shown to the user
// as level 2, because the text counts from 1.
int32_t const kDefaultLevel = 1;

// libwavpack is loaded by the first WavPack file read or written: a start does not load it.
// Resolved once, on whichever thread asks first; kept loaded until the process ends.
struct TWavPackFunctions
{
  decltype(&::WavpackCloseFile) CloseFile = nullptr;
  decltype(&::WavpackFlushSamples) FlushSamples = nullptr;
  decltype(&::WavpackGetBitsPerSample) GetBitsPerSample = nullptr;
  decltype(&::WavpackGetBytesPerSample) GetBytesPerSample = nullptr;
  decltype(&::WavpackGetMode) GetMode = nullptr;
  decltype(&::WavpackGetNumChannels) GetNumChannels = nullptr;
  decltype(&::WavpackGetNumErrors) GetNumErrors = nullptr;
  decltype(&::WavpackGetNumSamples) GetNumSamples = nullptr;
  decltype(&::WavpackGetSampleIndex) GetSampleIndex = nullptr;
  decltype(&::WavpackGetSampleRate) GetSampleRate = nullptr;
  decltype(&::WavpackOpenFileInputEx) OpenFileInputEx = nullptr;
  decltype(&::WavpackOpenFileOutput) OpenFileOutput = nullptr;
  decltype(&::WavpackPackInit) PackInit = nullptr;
  decltype(&::WavpackPackSamples) PackSamples = nullptr;
  decltype(&::WavpackSetConfiguration) SetConfiguration = nullptr;
  decltype(&::WavpackUnpackSamples) UnpackSamples = nullptr;
  decltype(&::WavpackUpdateNumSamples) UpdateNumSamples = nullptr;
  // True only when every pointer above was resolved. The pointers may be null otherwise, so the
  // open functions test this first; code that holds a context can call without testing.
  bool available = false;
};

TWavPackFunctions const& WavPack()
{
  // Initialising a local static is thread-safe, so a second thread waits here until the first has
  // finished loading. A failure is kept as well: the load is not tried again and the warning
  // appears once.
  static TWavPackFunctions const functions = []
  {
    TWavPackFunctions f;
    // Never deleted, so the library object outlives every use of the pointers resolved from it.
    static QLibrary* const library = new QLibrary(QStringLiteral("wavpack"), 1);
    if (!library->load())
    {
      qWarning().noquote() << "WavPack files cannot be read or written:" << library->errorString()
                           << "(it needs the package libwavpack1)";
      return f;
    }
    bool missing = false;
    // Casts the resolved address to the slot's own function type and remembers a failure, without
    // stopping the remaining lookups.
    auto bind = [&missing](auto& slot, char const* name)
    {
      slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(library->resolve(name));
      missing = missing || !slot;
    };
    bind(f.CloseFile, "WavpackCloseFile");
    bind(f.FlushSamples, "WavpackFlushSamples");
    bind(f.GetBitsPerSample, "WavpackGetBitsPerSample");
    bind(f.GetBytesPerSample, "WavpackGetBytesPerSample");
    bind(f.GetMode, "WavpackGetMode");
    bind(f.GetNumChannels, "WavpackGetNumChannels");
    bind(f.GetNumErrors, "WavpackGetNumErrors");
    bind(f.GetNumSamples, "WavpackGetNumSamples");
    bind(f.GetSampleIndex, "WavpackGetSampleIndex");
    bind(f.GetSampleRate, "WavpackGetSampleRate");
    bind(f.OpenFileInputEx, "WavpackOpenFileInputEx");
    bind(f.OpenFileOutput, "WavpackOpenFileOutput");
    bind(f.PackInit, "WavpackPackInit");
    bind(f.PackSamples, "WavpackPackSamples");
    bind(f.SetConfiguration, "WavpackSetConfiguration");
    bind(f.UnpackSamples, "WavpackUnpackSamples");
    bind(f.UpdateNumSamples, "WavpackUpdateNumSamples");
    f.available = !missing;
    if (!f.available)
      qWarning().noquote() << "WavPack files cannot be read or written:" << library->fileName()
                           << "lacks a function it needs";
    return f;
  }();
  return functions;
}

QFile& FileOf(void* id)
{
  return *static_cast<QFile*>(id);
}

// The id handed to this and the other reader callbacks is the QFile given to OpenFileInputEx. A
// negative count is treated as 0.
int32_t ReadBytes(void* id, void* data, int32_t count)
{
  return int32_t(FileOf(id).read(static_cast<char*>(data), std::max(count, 0)));
}

uint32_t GetPosition(void* id)
{
  return uint32_t(FileOf(id).pos());
}

int SetAbsolutePosition(void* id, uint32_t position)
{
  return FileOf(id).seek(position) ? 0 : -1;
}

// Modes follow fseek: 0 counts from the start, 1 from the current position, 2 from the end. In a
// file of 1000 bytes, delta -128 with mode 2 goes to 872. The sum is made in 64 bits so that it
// cannot wrap, and a target before the start is refused with -1.
int SetRelativePosition(void* id, int32_t delta, int mode)
{
  QFile& file = FileOf(id);
  int64_t base = 0;
  if (mode == 1)
    base = file.pos();
  else if (mode == 2)
    base = file.size();
  else if (mode != 0)
    return -1;
  int64_t const target = base + delta;
  return target >= 0 && file.seek(target) ? 0 : -1;
}

int PushBackByte(void* id, int c)
{
  FileOf(id).ungetChar(char(c));
  return 0;
}

uint32_t GetLength(void* id)
{
  return uint32_t(FileOf(id).size());
}

int CanSeek(void*)
{
  return 1;
}

int32_t WriteBytes(void* id, void* data, int32_t count)
{
  return int32_t(FileOf(id).write(static_cast<char const*>(data), std::max(count, 0)));
}

// File names cross the plugin interface as untyped pointers to null-terminated UTF-8.
QString PathOf(void* name)
{
  return QString::fromUtf8(static_cast<char const*>(name));
}

// Opens the file and the library's context over it; false leaves neither open.
bool OpenContext(QFile& file, void* name, WavpackContext*& context)
{
  if (!name)
    return false;
  file.setFileName(PathOf(name));
  if (!file.open(QIODevice::ReadOnly))
    return false;
  char error[80] = {};
  // The context keeps the address of the file as its id, so the QFile must stay open, and at the
  // same address, until CloseFile. A library that could not be loaded is handled like a file it
  // rejects.
  context = !WavPack().available ? nullptr
                                 : WavPack().OpenFileInputEx(&WavPackQFileReader(), &file, nullptr, error,
                                                             OPEN_WVC | OPEN_WRAPPER, 0);
  if (!context)
  {
    file.close();
    return false;
  }
  return true;
}

// The resolution delivered: 8, 16, 24 and 32 bits as stored, float as -32; other depths (12 or 20
// bits) as 24-bit values, so such a file never opens as silence.
int32_t ResolutionOf(WavpackContext* context, int32_t* shift)
{
  int32_t const bits = WavPack().GetBitsPerSample(context);
  *shift = 0;
  // Tested before the depth, because float samples also report a bit count and would otherwise
  // pass as integers.
  if (WavPack().GetMode(context) & MODE_FLOAT)
    return -32;
  if (bits == 8 || bits == 16 || bits == 24 || bits == 32)
    return bits;
  // Samples come right-justified in the bytes they occupy.
  int32_t const bytes = WavPack().GetBytesPerSample(context);
  *shift = std::max(0, 24 - bytes * 8);
  return 24;
}

// The settings block is the level as a bare int32_t in the machine's byte order, as LevelBlock
// writes it. Any other size gives the default; the value itself is not range-checked here.
int32_t LevelOf(QByteArray const& block)
{
  if (block.size() != 4)
    return kDefaultLevel;
  int32_t level = 0;
  std::memcpy(&level, block.constData(), 4);
  return level;
}

QByteArray LevelBlock(int32_t level)
{
  return QByteArray(reinterpret_cast<char const*>(&level), 4);
}
} // namespace

// Static because the library keeps a pointer to this table for as long as a context is open.
WavpackStreamReader& WavPackQFileReader()
{
  static WavpackStreamReader reader = {
      &ReadBytes, &GetPosition, &SetAbsolutePosition, &SetRelativePosition, &PushBackByte,
      &GetLength, &CanSeek,     &WriteBytes};
  return reader;
}

TFioPlugin* RegisterWavPackPlugin()
{
  s_module = RegisterFioPlugin(&InitWavPackPlugin);
  return s_module;
}

// Called with rising indexes by the usual enumeration scheme, it describes one format at index 0
// and answers 0 for any other, leaving the descriptor untouched. A null host keeps the host data
// set before.
int32_t InitWavPackPlugin(int32_t index, FIO_THostInfo const* host, TFioPluginDescriptor* d)
{
  if (index != 0)
    return 0;
  if (host)
    s_host = *host;
  d->flags = 0x289F;
  d->resolutionMask = 0x2B;
  d->inputCode = -1;
  d->formatId = EFileTypeWavPack;
  d->key = QByteArrayLiteral("WavPack");
  d->name = d->shortName = d->description = QStringLiteral("WavPack");
  d->openExtensions = d->saveExtensions = d->defaultExtension = QStringLiteral("wv");
  d->notice = QStringLiteral("WavPack library Copyright (c) David Bryant, BSD licence");
  d->Adjust = &WavPackAdjustFormat;
  d->Probe = &WavPackProbe;
  d->GetProperties = &WavPackGetProperties;
  d->Settings = &WavPackSettings;
  d->Query = &WavPackEstimateRatio;
  d->OpenInput = &WavPackOpenInput;
  d->Read = &WavPackRead;
  d->CloseInput = &WavPackCloseInput;
  d->OpenOutput = &WavPackOpenOutput;
  d->Write = &WavPackWrite;
  d->CloseOutput = &WavPackCloseOutput;
  return 1;
}

// Recognises a file by the four characters that begin a WavPack block; a head shorter than that is
// no match.
int32_t WavPackProbe(void*, void const* head, uint32_t headBytes, char const*)
{
  return head && headBytes >= 4 && std::memcmp(head, "wvpk", 4) == 0 ? 1 : 0;
}

// Opens the file just long enough to read its header facts. The context is closed before the local
// QFile goes out of scope, as it still refers to it.
int32_t WavPackGetProperties(void* name, TFIO_FileProperties* properties, TFIO_SourceRange const*)
{
  if (!properties)
    return -1;
  QFile file;
  WavpackContext* context = nullptr;
  if (!OpenContext(file, name, context))
    return -1;
  int32_t shift = 0;
  properties->channels = WavPack().GetNumChannels(context);
  properties->sampleRate = int32_t(WavPack().GetSampleRate(context));
  uint32_t const samples = WavPack().GetNumSamples(context);
  // The library counts a sample once for all channels, so its count is already a number of frames.
  properties->frameCount = samples;
  properties->dataLength = samples;
  properties->resolution = ResolutionOf(context, &shift);
  WavPack().CloseFile(context);
  return 0;
}

// Expects the properties that WavPackGetProperties filled in: the channel count must match the
// file, and frameCount sets how far WavPackRead will go. Returns null on failure, with nothing
// left open.
void* WavPackOpenInput(void* name, TFIO_FileProperties* properties, int32_t)
{
  if (!properties)
    return nullptr;
  auto* state = new TWavPackInputState;
  if (!OpenContext(state->file, name, state->context))
  {
    delete state;
    return nullptr;
  }
  int32_t shift = 0;
  int32_t const resolution = ResolutionOf(state->context, &shift);
  state->shift = shift;
  state->channels = properties->channels;
  // A resolution of 0 means the caller has no expectation and takes the file's own; any other
  // value must equal it to pass the check below.
  state->resolution = properties->resolution ? properties->resolution : resolution;
  // The sign only marks float, so it is dropped here: stereo at -32 gives 2 * 32 / 8 = 8 bytes.
  state->bytesPerFrame = state->channels * std::abs(state->resolution) / 8;
  state->totalFrames = properties->frameCount;
  // A file whose header disagrees with the properties it was opened with is not read.
  if (state->channels != WavPack().GetNumChannels(state->context) || state->channels <= 0 ||
      state->resolution != resolution)
  {
    // The context is already open here, so the normal close is used to release it together with
    // the file and the state.
    WavPackCloseInput(state);
    return nullptr;
  }
  return state;
}

// Unpacks into a buffer of 32-bit values, then packs these into the layout of the state's
// resolution. Returns the frames delivered, which may be fewer than asked for, and 0 at the end.
// The caller's out must hold the requested frames.
int32_t WavPackRead(void* opened, void* out, uint32_t frames, double* progress, int32_t)
{
  auto* state = static_cast<TWavPackInputState*>(opened);
  if (!state || !out)
    return 0;
  // The library's own position is used, and the difference is kept from going negative, so a
  // request past the end becomes 0 frames. With 1000 frames in all and 900 read, a request for 256
  // is cut to 100.
  int64_t const left =
      std::max<int64_t>(0, state->totalFrames - int64_t(WavPack().GetSampleIndex(state->context)));
  uint32_t const wanted = uint32_t(std::min<int64_t>(frames, left));
  size_t const values = size_t(wanted) * size_t(state->channels);
  // The buffer only grows, so later reads of the same size allocate nothing.
  if (state->buffer.size() < values)
    state->buffer.resize(values, 0);
  uint32_t const unpacked =
      wanted > 0 ? WavPack().UnpackSamples(state->context, state->buffer.data(), wanted) : 0;
  size_t const count = size_t(unpacked) * size_t(state->channels);
  int32_t const* from = state->buffer.data();
  switch (state->resolution)
  {
  case 8:
  {
    auto* to = static_cast<uint8_t*>(out);
    for (size_t i = 0; i < count; ++i)
      to[i] = uint8_t(from[i] + 128);
    break;
  }
  case 16:
  {
    auto* to = static_cast<int16_t*>(out);
    for (size_t i = 0; i < count; ++i)
      to[i] = int16_t(from[i]);
    break;
  }
  case 24:
  {
    auto* to = static_cast<uint8_t*>(out);
    for (size_t i = 0; i < count; ++i)
    {
      // Shifted as unsigned, so that negative samples are well defined. The bytes are then stored
      // lowest first: 0x123456 is written as 56 34 12.
      uint32_t const v = uint32_t(from[i]) << state->shift;
      to[3 * i] = uint8_t(v);
      to[3 * i + 1] = uint8_t(v >> 8);
      to[3 * i + 2] = uint8_t(v >> 16);
    }
    break;
  }
  default:
    // 32-bit integers and floats both fill four bytes; for float files the library leaves the
    // float's bits in the integer buffer.
    std::memcpy(out, from, count * 4);
  }
  state->delivered += unpacked;
  if (progress)
    *progress = state->totalFrames > 0 ? double(state->delivered) / double(state->totalFrames) : 1.0;
  return int32_t(unpacked);
}

int32_t WavPackCloseInput(void* opened)
{
  auto* state = static_cast<TWavPackInputState*>(opened);
  if (!state)
    return 0;
  // libwavpack silences a block that fails its check and goes on; a cut file gives fewer frames than
  // its header announced. Either is damage the reader is told about.
  bool damaged = state->totalFrames > 0 && state->delivered < state->totalFrames;
  if (state->context)
  {
    // The error count has to be read before CloseFile, which frees the context.
    damaged = damaged || WavPack().GetNumErrors(state->context) > 0;
    WavPack().CloseFile(state->context);
  }
  state->file.close();
  delete state;
  return damaged ? 1 : 0;
}

// Called by the library for each finished block, with the output state as id. Returning 0 reports
// a failed write, which then surfaces in the PackSamples or FlushSamples call that caused it.
int WavPackWriteBlock(void* id, void* data, int32_t bytes)
{
  auto* state = static_cast<TWavPackOutputState*>(id);
  if (!state || bytes < 0)
    return 0;
  if (state->file.write(static_cast<char const*>(data), bytes) != bytes)
    return 0;
  // A copy of the first block is kept, as its header must be corrected and written again once the
  // length is known.
  if (state->firstBlock.isEmpty())
    state->firstBlock = QByteArray(static_cast<char const*>(data), bytes);
  state->bytesWritten += bytes;
  return 1;
}

// Creates or empties the file, then sets up the encoder in the order the library demands: open,
// configuration, PackInit, and only then samples. Each failure releases what was acquired so far
// and returns null.
void* WavPackOpenOutput(void* name, TFIO_FileProperties* properties, QString*, void*)
{
  if (!name || !properties || properties->channels <= 0)
    return nullptr;
  auto* state = new TWavPackOutputState;
  state->properties = *properties;
  state->file.setFileName(PathOf(name));
  if (!state->file.open(QIODevice::ReadWrite | QIODevice::Truncate))
  {
    delete state;
    return nullptr;
  }
  // The state's address becomes the id for WavPackWriteBlock, so the state must outlive the
  // context.
  state->context =
      !WavPack().available ? nullptr : WavPack().OpenFileOutput(&WavPackWriteBlock, state, nullptr);
  if (!state->context)
  {
    delete state;
    return nullptr;
  }
  int32_t const resolution = properties->resolution;
  int32_t const bits = std::abs(resolution);
  WavpackConfig config = {};
  config.bits_per_sample = bits;
  config.bytes_per_sample = (bits + 7) / 8;
  // A block too short to hold a level gives the default one.
  int32_t const level =
      properties->encoderSettings.size() >= 4 ? LevelOf(properties->encoderSettings.left(4)) : kDefaultLevel;
  // Level 2 asks for the strongest compression, 1 for the high mode; 0 and any unknown value get
  // the fast mode.
  config.flags = level == 2   ? CONFIG_HIGH_FLAG | CONFIG_VERY_HIGH_FLAG
                 : level == 1 ? CONFIG_HIGH_FLAG
                              : CONFIG_FAST_FLAG;
  if (resolution < 0)
    config.float_norm_exp = 127;
  config.num_channels = properties->channels;
  config.sample_rate = properties->sampleRate;
  // Speaker bits in the WAVE convention: 4 is front centre for mono, 3 is front left plus front
  // right for stereo, and 0 leaves other layouts unassigned.
  config.channel_mask = properties->channels == 1 ? 4 : properties->channels == 2 ? 3 : 0;
  // A total of -1 means the length is not known yet; the finishing call of WavPackWrite supplies
  // it.
  if (!WavPack().SetConfiguration(state->context, &config, uint32_t(-1)) ||
      !WavPack().PackInit(state->context))
  {
    WavPack().CloseFile(state->context);
    delete state;
    return nullptr;
  }
  return state;
}

// Works in two ways, chosen by framesTaken. With a pointer it packs the samples and returns; with
// null it packs any samples given, then finishes the stream.
int32_t WavPackWrite(void* opened, void const* samples, uint32_t frames, uint32_t* framesTaken, uint64_t*,
                     QString*)
{
  auto* state = static_cast<TWavPackOutputState*>(opened);
  if (!state)
    return -1;
  int32_t const channels = state->properties.channels;
  size_t const count = size_t(frames) * size_t(channels);
  bool ok = true;
  if (frames > 0 && samples)
  {
    int32_t* values = nullptr;
    switch (state->properties.resolution)
    {
    case 8:
    case 16:
    {
      // The library takes one 32-bit integer per value, so narrower samples are widened in the
      // state's buffer first.
      if (state->buffer.size() < count)
        state->buffer.resize(count);
      values = state->buffer.data();
      if (state->properties.resolution == 8)
        for (size_t i = 0; i < count; ++i)
          values[i] = static_cast<int8_t const*>(samples)[i];
      else
        for (size_t i = 0; i < count; ++i)
          values[i] = static_cast<int16_t const*>(samples)[i];
      break;
    }
    default:
      // 24-bit values in 32-bit containers and float samples go as they are.
      values = const_cast<int32_t*>(static_cast<int32_t const*>(samples));
    }
    ok = WavPack().PackSamples(state->context, values, frames) != 0;
  }
  if (framesTaken)
  {
    *framesTaken = frames;
    return ok ? 0 : -1;
  }
  // Flushing writes out the last, partly filled block, so it must come before the sample count is
  // corrected.
  ok = ok && WavPack().FlushSamples(state->context) != 0;
  if (ok && !state->firstBlock.isEmpty())
  {
    // The first block learns the real length only now that the stream is complete.
    WavPack().UpdateNumSamples(state->context, state->firstBlock.data());
    qint64 const end = state->file.pos();
    // The corrected block has its old size and so replaces the original in place at the start of
    // the file; the position then returns to the end.
    ok = state->file.seek(0) && state->file.write(state->firstBlock) == state->firstBlock.size() &&
         state->file.seek(end);
  }
  return ok ? 0 : -1;
}

// Only releases the context, the file and the state. It does not flush, so samples still held by
// the encoder are written by the finishing WavPackWrite call, not here.
int32_t WavPackCloseOutput(void* opened, int64_t, int64_t*, QString*)
{
  auto* state = static_cast<TWavPackOutputState*>(opened);
  if (!state)
    return 0;
  if (state->context)
    WavPack().CloseFile(state->context);
  state->file.close();
  delete state;
  return 0;
}

// Mode 1 makes sure the block holds a level, mode 2 describes it as text, and any other mode runs
// the dialog. The text is left alone when the block is not valid; a stored level of 0 reads as
// level: 1.
int32_t WavPackSettings(uint64_t windowId, TFIO_FileProperties* properties, int32_t mode, QString* text)
{
  if (!properties)
    return -1;
  QByteArray& block = properties->encoderSettings;
  bool const valid = block.size() == 4;
  if (mode == 1)
  {
    if (!valid)
      block = LevelBlock(kDefaultLevel);
    return 0;
  }
  if (mode == 2)
  {
    if (valid && text)
      *text = QStringLiteral("level: %1").arg(LevelOf(block) + 1);
    return 0;
  }
  // The dialog edits a copy, so cancelling it, or having none installed, returns -1 with the block
  // unchanged.
  qint32 level = valid ? LevelOf(block) : kDefaultLevel;
  auto const run = CodecDialogs().runWavPackEncodingDialog;
  if (!run || !run(quintptr(windowId), &level))
    return -1;
  block = LevelBlock(level);
  return 0;
}

// Gives no estimate: the result is 0.0 for every level and format.
double WavPackEstimateRatio(int32_t, TFIO_FileProperties const*)
{
  return 0.0;
}

// Accepts any format as it stands; neither value is read or changed.
int32_t WavPackAdjustFormat(int32_t*, int32_t*)
{
  return 0;
}
