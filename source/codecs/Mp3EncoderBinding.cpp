/*
 * Binds the MP3 encoder libraries and adapts LAME to the shared table of encoder operations.
 * Binding runs once under the global critical section and fills the LAME column only when that
 * library is bound. An adapter instance is opened, given its flags and then its format, and
 * finished, after which input is gathered into whole chunks, encoded, drained by an empty call and
 * closed. The configuration record in the instance collects the settings until the finishing step
 * hands it to the library, so later changes to it do not reach the encoder.
 */
#include "source/codecs/Mp3EncoderBinding.h"

#include "core/files/FileNameDisplay.h"
#include "core/files/TFileName.h"
#include "core/runtime/TCriticalSection.h"
#include "platform/ambrel/LibraryLoading.h"
#include "source/codecs/LameBinding.h"
#include "source/documents/base/AppLogCategories.h"

#include <QFileInfo>
#include <QLibrary>
#include <QLoggingCategory>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

// Indexed by encoder kind; a null open entry means that this encoder is not available.
TMp3EncoderOps Mp3EncoderOps = {};
TMpfhEncoderEntries g_mpfhEncoder;

namespace
{

QLibrary* g_mpfhEncoderLibrary = nullptr;
// Set by the first attempt, failed or not, and not cleared by unloading: the search and its
// warning happen once, and nothing is loaded again afterwards.
bool g_encoderBindingTried = false;

// Unloading at exit, registered when the unit is loaded. The global section it locks is made
// first, so it is destroyed after the unloading has run.
int const g_unloadAtExit = (GetGlobalCriticalSection(), std::atexit(&UnloadMp3EncoderLibraries));

// One encoder instance, owned by the caller from LameEncoderOpen to LameEncoderClose. The
// library's stream exists only once initialised is true.
struct TLameEncoderState
{
  TMp3EncoderOptions options; // first: the option record is the state itself
  // Channels of the caller's input; the encoded stream may be mono all the same.
  int32_t channels = 0;
  TLameEncoderConfig config;
  uint8_t normalFrames = 0;
  // Counted over all channels, like chunkFill.
  uint32_t samplesPerChunk = 0;
  uint32_t outputBufferSize = 0;
  void* stream = nullptr;
  // Set last in LameEncoderFinishInit, so when true the stream and both buffers exist.
  bool initialised = false;
  // Makes the drain happen once and allows the VBR header to be fetched.
  bool flushed = false;
  bool floatInput = false;
  // Gathers 16-bit samples until samplesPerChunk are there, since input may come in pieces of
  // other sizes.
  std::vector<int16_t> chunk;
  std::vector<uint8_t> output;
  std::unique_ptr<TMp3EncoderFormatList> formats;
  uint32_t chunkFill = 0;
  // A writable copy of the input, so that averaging to mono can work in place without touching the
  // caller's samples.
  std::vector<uint8_t> staging;
};

// Built once, on first use: 9 rates * 3 modes * 14 bit rates = 378 rows. LameEncoderFormatList
// copies the fitting ones for each instance.
TMp3EncoderFormatList const& LameFormatTable()
{
  static TMp3EncoderFormatList const table = []
  {
    TMp3EncoderFormatList list;
    int const rates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
    int const low[] = {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    int const high[] = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    int const modes[] = {1, 2, 4};
    for (int rate : rates)
      for (int mode : modes)
        for (int i = 0; i < 14; ++i)
        {
          TMp3EncoderFormat& row = list.rows[list.count++];
          row.sampleRate = rate;
          row.stereoMode = mode;
          row.channels = 2;
          // Rates up to 24000 Hz take the lower bit rate list. The row holds bit/s: 128 becomes
          // 128000, which LameEncoderSetFormat divides back.
          row.bitRate = (rate <= 24000 ? low[i] : high[i]) * 1000;
          row.vbrQuality = 0;
        }
    return list;
  }();
  return table;
}

template<typename T> void ResolveMpfh(T& entry, char const* name, QString& missing)
{
  entry = reinterpret_cast<T>(g_mpfhEncoderLibrary->resolve(name));
  if (!entry && missing.isEmpty())
    missing = QString::fromLatin1(name);
}

// Says nothing when the file is absent or does not load, because LAME may still serve; the caller
// warns only when both fail.
bool BindMpfhEncoder()
{
  TFileName path;
  Mp3EncoderLibraryPath(path);
  if (!QFileInfo::exists(path.qString()))
    return false;
  g_mpfhEncoderLibrary = LoadQLibrary(path);
  if (!g_mpfhEncoderLibrary)
    return false;
  QString missing;
  ResolveMpfh(g_mpfhEncoder.GetMp3EncoderVersion2, "GetMp3EncoderVersion2", missing);
  ResolveMpfh(g_mpfhEncoder.Mp3EncOpen2, "Mp3EncOpen2", missing);
  ResolveMpfh(g_mpfhEncoder.Mp3FinalizeInitEncoding2, "Mp3FinalizeInitEncoding2", missing);
  ResolveMpfh(g_mpfhEncoder.Mp3EncEncode2, "Mp3EncEncode2", missing);
  ResolveMpfh(g_mpfhEncoder.Mp3EncGetSupportedFormatList2, "Mp3EncGetSupportedFormatList2", missing);
  ResolveMpfh(g_mpfhEncoder.Mp3EncGetVBRIndexTable2, "Mp3EncGetVBRIndexTable2", missing);
  ResolveMpfh(g_mpfhEncoder.Mp3EncClose2, "Mp3EncClose2", missing);
  ResolveMpfh(g_mpfhEncoder.Mp3EncGetVbrHeader2, "Mp3EncGetVbrHeader2", missing);
  // Optional: a library without it writes the header whenever it would.
  g_mpfhEncoder.Mp3EncOmitVbrHeader2 = reinterpret_cast<decltype(g_mpfhEncoder.Mp3EncOmitVbrHeader2)>(
      g_mpfhEncoderLibrary->resolve("Mp3EncOmitVbrHeader2"));
  if (missing.isEmpty())
    return true;
  qCWarning(LogAudioFileFormat()).noquote()
      << "The MP3 library" << path.qString() << "lacks" << missing << "and is not used.";
  // Reset before the library is freed; otherwise a resolved Mp3EncOpen2 would make
  // BindMp3EncoderLibrary report success.
  g_mpfhEncoder = TMpfhEncoderEntries();
  FreeQLibrary(&g_mpfhEncoderLibrary);
  return false;
}

void FillLameOps()
{
  int const k = KMp3EncoderLame;
  Mp3EncoderOps.version[k] = &LameEncoderVersion;
  Mp3EncoderOps.open[k] = &LameEncoderOpen;
  Mp3EncoderOps.encode[k] = &LameEncoderEncode;
  Mp3EncoderOps.noOp[k] = &LameEncoderNoOp;
  Mp3EncoderOps.formatList[k] = &LameEncoderFormatList;
  Mp3EncoderOps.setFormat[k] = &LameEncoderSetFormat;
  Mp3EncoderOps.options[k] = &LameEncoderOptions;
  Mp3EncoderOps.setFlags[k] = &LameEncoderSetFlags;
  Mp3EncoderOps.close[k] = &LameEncoderClose;
  Mp3EncoderOps.finishInit[k] = &LameEncoderFinishInit;
  Mp3EncoderOps.vbrHeader[k] = &LameEncoderVbrHeader;
}

// Expects floats already on the 16-bit scale, not -1 to 1. Values outside are held at the limits,
// 40000 giving 32767, and fractions are cut off, 1.9 giving 1.
int16_t ToSample16(float value)
{
  return static_cast<int16_t>(std::clamp(value, -32768.0f, 32767.0f));
}

} // namespace

bool BindMp3EncoderLibrary()
{
  TScopedCriticalSection lock(GetGlobalCriticalSection());
  if (!g_encoderBindingTried)
  {
    g_encoderBindingTried = true;
    // A LAME library bound before, for instance through BindLameLibraryFile, is kept and not
    // searched for again.
    bool const lame = IsLameLibraryBound() || BindLameLibrary();
    bool const mpfh = BindMpfhEncoder();
    if (lame)
      FillLameOps();
    if (!lame && !mpfh)
    {
      TFileName path;
      Mp3EncoderLibraryPath(path);
      qCWarning(LogAudioFileFormat()).noquote()
          << "MP3 encoding needs" << path.qString() << "or libmp3lame.so.0 (Debian package libmp3lame0)";
    }
  }
  // Judged from the tables and not from this attempt, so later calls give the same answer without
  // trying again, and false once the libraries are unloaded.
  return g_mpfhEncoder.Mp3EncOpen2 != nullptr || Mp3EncoderOps.open[KMp3EncoderLame] != nullptr;
}

// Searches the application's own folder, then /usr/local/lib, then the system loader's path; the
// first hit wins. The first two are only checked for existence, so a file there that cannot be
// loaded still ends the search.
void FindLameLibrary(TFileName& file)
{
  // Cleared first, so an empty name means not found.
  file = TFileName();
  TFileName const local = TFileName::CreateApplicationRelative(SystemLibraryRelPath("libmp3lame.so").c_str());
  if (QFileInfo::exists(local.qString()))
  {
    file = local;
    return;
  }
  if (QFileInfo::exists(QStringLiteral("/usr/local/lib/libmp3lame.so.0")))
  {
    file = TFileName("/usr/local/lib/libmp3lame.so.0");
    return;
  }
  // The system loader's own search; only a library it can load counts as found.
  QLibrary system(QStringLiteral("libmp3lame.so.0"));
  if (system.load())
  {
    // Loaded only as a test; BindLameLibraryFile loads it again under this name.
    system.unload();
    file = TFileName("libmp3lame.so.0");
  }
}

namespace
{
// -1 until worked out.
std::atomic<int> g_lameAvailable{-1};
} // namespace

// Tells whether a library can be found without binding it, and remembers the answer.
bool IsLameAvailable()
{
  if (g_lameAvailable.load() < 0)
  {
    TFileName file;
    FindLameLibrary(file);
    int expected = -1;
    // Stores the result only if none is there yet, so a value given by SetLameAvailable during the
    // search is not overwritten.
    g_lameAvailable.compare_exchange_strong(expected, file.qString().isEmpty() ? 0 : 1);
  }
  return g_lameAvailable.load() == 1;
}

// Replaces the remembered answer and spares the search; it does not bind or unbind anything.
void SetLameAvailable(bool available)
{
  g_lameAvailable = available ? 1 : 0;
}

// Gives the same path as the decoder's GetMp3LibraryFileName: one library file serves both
// directions.
void Mp3EncoderLibraryPath(TFileName& file)
{
  TFileName const name = OsLibraryFileName("libmpfh", BReleaseVersion, BNoLibFolder);
  file =
      TFileName::CreateApplicationRelative(SystemLibraryRelPath(name.qString().toUtf8().constData()).c_str());
}

// Both tables are emptied before the library behind them is freed, so a caller finds null rather
// than a stale pointer. Instances must be closed before this.
void UnloadMp3EncoderLibraries()
{
  TScopedCriticalSection lock(GetGlobalCriticalSection());
  g_mpfhEncoder = TMpfhEncoderEntries();
  FreeQLibrary(&g_mpfhEncoderLibrary);
  Mp3EncoderOps = TMp3EncoderOps();
  UnloadLameLibrary();
}

// The LAME adapter.

void LameEncoderVersion(char* version, char* date)
{
  // Zeroed because LameGetVersion may leave it untouched; the text then reads "0.0".
  uint8_t record[KLameVersionRecordSize] = {};
  LameGetVersion(record);
  if (version)
    std::snprintf(version, 128, "%d.%d", record[2], record[3]);
  if (date)
    date[0] = '\0';
}

// Only records the input format; the library's own stream is made in LameEncoderFinishInit.
// Returns null when LAME is not bound or memory runs out.
void* LameEncoderOpen(int32_t sampleRate, int32_t channels, int32_t quality, int32_t floatInput)
{
  // Once the library is unloaded no state may reach it.
  if (!IsLameLibraryBound())
    return nullptr;
  auto* state = new (std::nothrow) TLameEncoderState;
  if (!state)
    return nullptr;
  state->channels = channels;
  state->config.inSampleRate = static_cast<uint32_t>(sampleRate);
  // Quality 2 selects preset 2, which becomes LAME quality 2 in ApplyPresetOptions; all other
  // values mean no preset.
  state->config.preset = quality == 2 ? 2 : 0;
  state->config.mpegVersion = 1;
  state->floatInput = floatInput == 1;
  return state;
}

int32_t LameEncoderNoOp()
{
  return 0;
}

// The record lives inside the instance and goes with it. Writing to it has no effect on its own:
// LameEncoderSetFlags acts on the options it is passed.
TMp3EncoderOptions* LameEncoderOptions(void* state)
{
  return &static_cast<TLameEncoderState*>(state)->options;
}

TLameEncoderConfig const* LameEncoderConfigOf(void const* state)
{
  return &static_cast<TLameEncoderState const*>(state)->config;
}

// Must come before LameEncoderSetFormat, because it resets the VBR header and the mode that the
// format then decides. Called the other way round, the stream would lose its Info frame and a dual
// channel or mono choice.
int32_t LameEncoderSetFlags(void* instance, TMp3EncoderOptions const* options, uint8_t normalFrames)
{
  auto* state = static_cast<TLameEncoderState*>(instance);
  TLameEncoderConfig& config = state->config;
  config.maxBitRate = 320;
  config.privateBit = options->privateBit ? 1 : 0;
  config.crc = options->checksum ? 1 : 0;
  config.copyright = options->copyright ? 1 : 0;
  config.original = options->original ? 1 : 0;
  config.writeVbrHeader = 0;
  config.abrBitRate = 0;
  config.vbrMethod = 0;
  config.noReservoir = 1;
  // Mono input is always encoded as mono; for two channels any of the three stereo options asks
  // for joint stereo.
  if (state->channels == 1)
    config.mode = 3;
  else if (options->intensityStereo || options->stereoOption2 || options->stereoOption3)
    config.mode = 1;
  else
    config.mode = 0;
  state->normalFrames = normalFrames;
  return 1;
}

// Completes the settings of LameEncoderSetFlags and has to precede LameEncoderFinishInit.
int32_t LameEncoderSetFormat(void* instance, TMp3EncoderFormat const* format)
{
  auto* state = static_cast<TLameEncoderState*>(instance);
  TLameEncoderConfig& config = state->config;
  config.outSampleRate = static_cast<uint32_t>(format->sampleRate);
  int32_t const q = format->vbrQuality;
  if (q > 0)
  {
    config.enableVbr = 1;
    // Turns a quality where 100 is best into LAME's scale where 0 is best: 75 gives 25 / 10 = 2
    // and 30 gives 70 / 10 = 7.
    config.vbrQuality = (100 - q) / 10;
    config.writeVbrHeader = 1;
    // This is the lowest VBR bit rate in kbit/s: quality 75 gives 25, below 60, so 128; quality 40
    // gives exactly 60, so 64.
    config.bitRate = 100 - q >= 60 ? 64 : 128;
  }
  else
  {
    config.enableVbr = 0;
    config.vbrQuality = 0;
    // The Info frame carries the encoder delay and padding: without it decoders give the stream
    // longer than its source, its audio late.
    config.writeVbrHeader = 1;
    config.bitRate = static_cast<uint32_t>(format->bitRate / 1000);
  }
  // Mono input keeps its mode. For two channels, stereo mode 2 leaves what the flags chose, and
  // mode 1 makes LameEncoderEncode average both channels into one.
  if (state->channels == 2)
  {
    if (format->stereoMode == 4)
      config.mode = 2;
    else if (format->stereoMode == 3)
      config.mode = 1;
    else if (format->stereoMode == 1)
      config.mode = 3;
  }
  return 1;
}

// Takes effect only between LameEncoderSetFormat, which turns the header on, and
// LameEncoderFinishInit, which hands the record over.
void LameEncoderOmitVbrHeader(void* instance)
{
  static_cast<TLameEncoderState*>(instance)->config.writeVbrHeader = 0;
}

// Creates the stream and its buffers and returns the output size a caller should provide, or -1. A
// repeated call returns the same size without a second stream. For MPEG-1 stereo that is 8640 +
// 7200 = 15840 bytes.
int32_t LameEncoderFinishInit(void* instance)
{
  auto* state = static_cast<TLameEncoderState*>(instance);
  if (state->initialised)
    return static_cast<int32_t>(state->outputBufferSize);
  uint32_t samples = 0;
  uint32_t size = 0;
  void* stream = nullptr;
  // A failed start can still have made a context, which is released here. A chunk size of 0 is
  // refused, as the gathering in LameEncoderEncode could not advance with it.
  if (LameInitStream(&state->config, &samples, &size, &stream) != KLameOk || samples == 0)
  {
    if (stream)
      LameCloseStream(stream);
    return -1;
  }
  // Room for the drain, which gives a last chunk's bytes and the flushed ones in one answer.
  size += 7200;
  // Caught here so that running out of memory gives -1 and the stream is not leaked.
  try
  {
    state->chunk.assign(samples, 0);
    state->output.assign(size, 0);
  }
  catch (std::bad_alloc const&)
  {
    LameCloseStream(stream);
    return -1;
  }
  state->samplesPerChunk = samples;
  state->outputBufferSize = size;
  state->stream = stream;
  state->initialised = true;
  return static_cast<int32_t>(size);
}

// Returns the bytes written to output, often 0 while a chunk fills, or -1. A call takes input only
// up to the end of the current chunk, so the caller repeats it with the rest: with 2304 samples of
// 16 bits per chunk, 6000 bytes are consumed as 4608 and then 1392. A byteCount of 0 drains the
// encoder.
int32_t LameEncoderEncode(void* instance, void const* samples, int32_t byteCount, int32_t* consumedBytes,
                          uint8_t* output, int32_t outputSize)
{
  auto* state = static_cast<TLameEncoderState*>(instance);
  if (consumedBytes)
    *consumedBytes = 0;
  if (!state->initialised || byteCount < 0)
    return -1;
  uint32_t produced = 0;
  if (byteCount > 0)
  {
    int const bytesPerSample = state->floatInput ? 4 : 2;
    // A trailing partial sample is left out and not reported as consumed.
    int32_t count = byteCount / bytesPerSample;
    try
    {
      if (state->staging.size() < static_cast<size_t>(byteCount))
        state->staging.resize(static_cast<size_t>(byteCount));
    }
    catch (std::bad_alloc const&)
    {
      return -1;
    }
    std::memcpy(state->staging.data(), samples, static_cast<size_t>(byteCount));
    // Two channels come in but the stream is mono, so each pair is merged into one sample.
    bool const averaged = state->channels == 2 && state->config.mode == 3;
    auto* floats = reinterpret_cast<float*>(state->staging.data());
    auto* shorts = reinterpret_cast<int16_t*>(state->staging.data());
    if (averaged)
    {
      count /= 2;
      // Working in place is sound because index i is written after 2i and 2i + 1 were read, and no
      // later pair lies at or before i. The 16-bit sum is formed as an int, so 32767 + 32767 does
      // not overflow.
      for (int32_t i = 0; i < count; ++i)
      {
        if (state->floatInput)
          floats[i] = (floats[2 * i] + floats[2 * i + 1]) * 0.5f;
        else
          shorts[i] = static_cast<int16_t>((shorts[2 * i] + shorts[2 * i + 1]) / 2);
      }
    }
    uint32_t const take =
        std::min<uint32_t>(static_cast<uint32_t>(count), state->samplesPerChunk - state->chunkFill);
    for (uint32_t i = 0; i < take; ++i)
      state->chunk[state->chunkFill + i] = state->floatInput ? ToSample16(floats[i]) : shorts[i];
    state->chunkFill += take;
    // Counted in the caller's bytes: 1152 averaged 16-bit samples are 2304 bytes here and, doubled
    // below, the 4608 bytes of the stereo input.
    int32_t consumed = static_cast<int32_t>(take) * bytesPerSample;
    if (averaged)
      consumed *= 2;
    if (state->chunkFill == state->samplesPerChunk)
    {
      // Emptied before encoding, so a chunk that fails is dropped and consumedBytes stays 0.
      state->chunkFill = 0;
      if (LameEncodeChunk(state->stream, state->samplesPerChunk, state->chunk.data(), state->output.data(),
                          &produced) != KLameOk)
        return -1;
    }
    if (consumedBytes)
      *consumedBytes = consumed;
  }
  else
  {
    if (state->flushed)
      return 0;
    // Set before the work, so a failed drain is not tried again, neither here nor on close.
    state->flushed = true;
    if (state->chunkFill > 0)
    {
      // The last chunk is passed with its true length and is not padded with zeros.
      uint32_t const fill = state->chunkFill;
      state->chunkFill = 0;
      if (LameEncodeChunk(state->stream, fill, state->chunk.data(), state->output.data(), &produced) !=
          KLameOk)
        return -1;
    }
    uint32_t flushed = 0;
    // The drained bytes go behind those of the last chunk, which is why the buffer was enlarged by
    // 7200.
    if (LameDeinitStream(state->stream, state->output.data() + produced, &flushed) != KLameOk)
      return -1;
    produced += flushed;
  }
  // A caller's buffer that says its size is never overrun.
  if (produced > state->output.size() || (outputSize > 0 && produced > static_cast<uint32_t>(outputSize)))
    return -1;
  // With nothing produced, output is not touched.
  if (produced > 0)
    std::memcpy(output, state->output.data(), produced);
  return static_cast<int32_t>(produced);
}

// Built on the first call and owned by the instance, so the pointer is valid until
// LameEncoderClose. Null when memory runs out.
TMp3EncoderFormatList const* LameEncoderFormatList(void* instance)
{
  auto* state = static_cast<TLameEncoderState*>(instance);
  if (!state->formats)
  {
    state->formats.reset(new (std::nothrow) TMp3EncoderFormatList);
    if (!state->formats)
      return nullptr;
    TMp3EncoderFormatList const& table = LameFormatTable();
    for (int i = 0; i < table.count; ++i)
    {
      TMp3EncoderFormat const& row = table.rows[i];
      // Stereo mode 1 suits any input, the others need two channels. Rates above the input's are
      // left out: mono input at 22050 Hz gets 5 rates * 14 bit rates = 70 rows.
      bool const channelsFit = row.stereoMode == 1 ? state->channels >= 1 : state->channels >= 2;
      if (channelsFit && row.sampleRate <= static_cast<int32_t>(state->config.inSampleRate))
        state->formats->rows[state->formats->count++] = row;
    }
  }
  return state->formats.get();
}

int32_t LameEncoderVbrHeader(void* instance, uint8_t* buffer, int32_t size)
{
  auto* state = static_cast<TLameEncoderState*>(instance);
  // The frame is complete only after the drain, so 0 is returned before it. Call this before
  // LameEncoderClose, which releases the stream.
  if (!state->initialised || !state->flushed || size <= 0)
    return 0;
  return static_cast<int32_t>(LameGetVbrHeaderFrame(state->stream, buffer, static_cast<uint32_t>(size)));
}

// Accepts null. An instance that was never finished has no stream and is only deleted.
int32_t LameEncoderClose(void* instance)
{
  auto* state = static_cast<TLameEncoderState*>(instance);
  if (!state)
    return 1;
  if (state->initialised)
  {
    // An abandoned stream is drained before it is closed; its bytes go to the instance's own
    // buffer and are discarded.
    if (!state->flushed)
    {
      uint32_t ignored = 0;
      LameDeinitStream(state->stream, state->output.data(), &ignored);
    }
    LameCloseStream(state->stream);
  }
  delete state;
  return 1;
}
