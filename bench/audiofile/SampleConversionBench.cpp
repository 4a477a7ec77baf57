// Sample conversion over one million stereo frames: ours, a plain scalar loop doing the same work,
// and libsndfile converting the same raw data (its reads and writes through a memory file).
#include "source/audiofile/SampleConversion.h"
#include "source/documents/base/TSamplePattern.h"

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace
{
// Times conversion between one float row per channel and interleaved 16-bit, packed 24-bit and
// float data, and a per-channel search for minimum and maximum. Each task is a group of benchmark
// functions that take their input from the one set of noise built by Data(). The libsndfile
// variants get at that noise through a TMemoryFile, which OpenRaw ties to the callbacks in g_io.
// Buffers and files are set up ahead of the timed loop, so an iteration covers the conversion or
// scan, plus a rewind where a file is used. Report then turns iterations into frames per second.
int const kFrames = 1 << 20;

// Holds one signal in every layout the benchmarks read. The vectors are sized in elements: 2 *
// kFrames for interleaved stereo, and 6 * kFrames bytes for two packed 3-byte samples per frame.
struct TData
{
  TData() : left(kFrames), right(kFrames), interleaved(2 * kFrames), pcm16(2 * kFrames), pcm24(6 * kFrames)
  {
    // The fixed seed makes the noise repeat from run to run, so two runs of the same build convert
    // the same values.
    std::mt19937 random(2024);
    std::uniform_real_distribution<float> spread(-1.0f, 1.0f);
    for (int i = 0; i < kFrames; ++i)
    {
      left[static_cast<size_t>(i)] = spread(random);
      right[static_cast<size_t>(i)] = spread(random);
      // Frame i fills slots 2i and 2i + 1, left first: frame 3 lands in slots 6 and 7.
      interleaved[static_cast<size_t>(2 * i)] = left[static_cast<size_t>(i)];
      interleaved[static_cast<size_t>(2 * i + 1)] = right[static_cast<size_t>(i)];
    }
    float const* rows[] = {left.data(), right.data()};
    // Must follow the loop, as it reads the finished rows. The integer copies come from the same
    // function that the FloatToInt "Ours" benchmarks time, so a change to its rounding also
    // changes the input of the scalar and libsndfile readers.
    ConvertSamplesFromFloat(rows, -1, 0, 2, kFrames, pcm16.data(), 0, EFormatInt16);
    ConvertSamplesFromFloat(rows, -1, 0, 2, kFrames, pcm24.data(), 0, EFormatInt24);
  }
  std::vector<float> left, right, interleaved;
  std::vector<int16_t> pcm16;
  std::vector<uint8_t> pcm24;
};

// Builds the data on the first call and returns the same object afterwards. Callers fetch it
// before their timed loop, which keeps the building out of the figures. The reference is mutable
// and shared, so a benchmark that wrote to it would change the input of those that run later.
TData& Data()
{
  static TData data;
  return data;
}

// A memory file for libsndfile's virtual I/O.
struct TMemoryFile
{
  std::vector<uint8_t> bytes;
  // Byte offset of the next Read or Write. The length of the file is bytes.size() alone and
  // doesn't depend on it.
  sf_count_t position = 0;
};

// The user pointer of this and the other callbacks is the TMemoryFile whose address OpenRaw passes
// to sf_open_virtual.
sf_count_t Length(void* user)
{
  return static_cast<sf_count_t>(static_cast<TMemoryFile*>(user)->bytes.size());
}
// Takes any whence other than SEEK_SET and SEEK_CUR as counting from the end: offset -4 with
// SEEK_END in a 100-byte file gives position 96. Returns the new position, as libsndfile expects.
sf_count_t Seek(sf_count_t offset, int whence, void* user)
{
  auto* file = static_cast<TMemoryFile*>(user);
  sf_count_t const base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? file->position : Length(user);
  file->position = base + offset;
  return file->position;
}
// Gives a short count at the end of the data: with 10 bytes left and 16 asked for, it copies and
// returns 10, and the next call returns 0.
sf_count_t Read(void* buffer, sf_count_t count, void* user)
{
  auto* file = static_cast<TMemoryFile*>(user);
  sf_count_t const left = Length(user) - file->position;
  sf_count_t const n = count < left ? count : left;
  std::memcpy(buffer, file->bytes.data() + file->position, static_cast<size_t>(n));
  file->position += n;
  return n;
}
// Grows the file only when the write passes its end. Writing again over the same range after a
// seek to 0 therefore leaves the size alone and allocates nothing.
sf_count_t Write(void const* data, sf_count_t count, void* user)
{
  auto* file = static_cast<TMemoryFile*>(user);
  if (file->bytes.size() < static_cast<size_t>(file->position + count))
    file->bytes.resize(static_cast<size_t>(file->position + count));
  std::memcpy(file->bytes.data() + file->position, data, static_cast<size_t>(count));
  file->position += count;
  return count;
}
sf_count_t Tell(void* user)
{
  return static_cast<TMemoryFile*>(user)->position;
}
// Filled by position, in the order libsndfile declares the members: length, seek, read, write,
// tell. One table serves all files because the state lives in the user pointer.
SF_VIRTUAL_IO g_io = {&Length, &Seek, &Read, &Write, &Tell};

// Raw data has no header, so rate, channel count and sample format must be given here even for
// reading. libsndfile keeps the address of file, which therefore has to stay alive and in place
// until sf_close.
SNDFILE* OpenRaw(TMemoryFile& file, int mode, int subformat)
{
  SF_INFO info{};
  info.samplerate = 44100;
  info.channels = 2;
  info.format = SF_FORMAT_RAW | subformat | SF_ENDIAN_LITTLE;
  return sf_open_virtual(&g_io, mode, &info, &file);
}

// Call it after the timed loop, when the iteration count is final. An item is a stereo frame, not
// a sample, so 100 iterations count as 104,857,600 items.
void Report(benchmark::State& state)
{
  state.SetItemsProcessed(state.iterations() * kFrames);
}

// 16-bit to float.

void BM_Int16ToFloat_Ours(benchmark::State& state)
{
  TData& d = Data();
  std::vector<float> l(kFrames), r(kFrames);
  float* rows[] = {l.data(), r.data()};
  for (auto _ : state)
  {
    ConvertSamplesToFloat(d.pcm16.data(), 0, 2, -1, kFrames, rows, 0, -1, EFormatInt16);
    // Nothing reads the converted samples afterwards. These two calls make the compiler treat the
    // memory as used, so that it can't drop the work being timed.
    benchmark::DoNotOptimize(l.data());
    benchmark::ClobberMemory();
  }
  Report(state);
}

void BM_Int16ToFloat_Scalar(benchmark::State& state)
{
  TData& d = Data();
  std::vector<float> l(kFrames), r(kFrames);
  for (auto _ : state)
  {
    int16_t const* s = d.pcm16.data();
    for (int f = 0; f < kFrames; ++f)
    {
      l[static_cast<size_t>(f)] = s[2 * f] / 32768.0f;
      r[static_cast<size_t>(f)] = s[2 * f + 1] / 32768.0f;
    }
    benchmark::DoNotOptimize(l.data());
    benchmark::ClobberMemory();
  }
  Report(state);
}

// The output stays interleaved in a single vector, so this variant converts without splitting the
// channels into rows as the other two do.
void BM_Int16ToFloat_Libsndfile(benchmark::State& state)
{
  TData& d = Data();
  TMemoryFile file;
  // Two bytes for each int16_t. The copy keeps the byte order of the host while OpenRaw declares
  // little-endian data, so the figures presume a little-endian machine.
  file.bytes.resize(d.pcm16.size() * 2);
  std::memcpy(file.bytes.data(), d.pcm16.data(), file.bytes.size());
  SNDFILE* sf = OpenRaw(file, SFM_READ, SF_FORMAT_PCM_16);
  std::vector<float> out(2 * kFrames);
  for (auto _ : state)
  {
    // Each pass ends at the end of the file; without the rewind the second iteration would read no
    // frames and time nothing.
    sf_seek(sf, 0, SEEK_SET);
    benchmark::DoNotOptimize(sf_readf_float(sf, out.data(), kFrames));
    benchmark::ClobberMemory();
  }
  sf_close(sf);
  Report(state);
}

// Float to 16-bit.

void BM_FloatToInt16_Ours(benchmark::State& state)
{
  TData& d = Data();
  std::vector<int16_t> out(2 * kFrames);
  float const* rows[] = {d.left.data(), d.right.data()};
  for (auto _ : state)
  {
    ConvertSamplesFromFloat(rows, -1, 0, 2, kFrames, out.data(), 0, EFormatInt16);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  Report(state);
}

void BM_FloatToInt16_Scalar(benchmark::State& state)
{
  TData& d = Data();
  std::vector<int16_t> out(2 * kFrames);
  for (auto _ : state)
  {
    for (int f = 0; f < kFrames; ++f)
      for (int c = 0; c < 2; ++c)
      {
        float v = (c ? d.right : d.left)[static_cast<size_t>(f)] * 32768.0f;
        // Clamping has to come before the cast, since converting a float outside the int16_t range
        // is undefined. An input of 1.0 scales to 32768 and is held at 32767, while -1.0 fits
        // exactly. The cast then cuts towards zero, so 9830.4 becomes 9830.
        v = v < -32768.0f ? -32768.0f : v > 32767.0f ? 32767.0f : v;
        out[static_cast<size_t>(2 * f + c)] = static_cast<int16_t>(v);
      }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  Report(state);
}

void BM_FloatToInt16_Libsndfile(benchmark::State& state)
{
  TData& d = Data();
  TMemoryFile file;
  // Reserves capacity but leaves the size at 0, so libsndfile opens an empty file and the growth
  // in Write during the first pass needs no reallocation.
  file.bytes.reserve(d.pcm16.size() * 2);
  SNDFILE* sf = OpenRaw(file, SFM_WRITE, SF_FORMAT_PCM_16);
  for (auto _ : state)
  {
    // Rewinding makes each pass overwrite the same 4 MiB. Without it the file would grow by that
    // much per iteration and the reserve would soon be used up.
    sf_seek(sf, 0, SEEK_SET);
    benchmark::DoNotOptimize(sf_writef_float(sf, d.interleaved.data(), kFrames));
    benchmark::ClobberMemory();
  }
  sf_close(sf);
  Report(state);
}

// 24-bit packed to float and back.

void BM_Int24ToFloat_Ours(benchmark::State& state)
{
  TData& d = Data();
  std::vector<float> l(kFrames), r(kFrames);
  float* rows[] = {l.data(), r.data()};
  for (auto _ : state)
  {
    ConvertSamplesToFloat(d.pcm24.data(), 0, 2, -1, kFrames, rows, 0, -1, EFormatInt24);
    benchmark::DoNotOptimize(l.data());
    benchmark::ClobberMemory();
  }
  Report(state);
}

void BM_Int24ToFloat_Scalar(benchmark::State& state)
{
  TData& d = Data();
  std::vector<float> l(kFrames), r(kFrames);
  for (auto _ : state)
  {
    uint8_t const* p = d.pcm24.data();
    for (int f = 0; f < kFrames; ++f, p += 6)
    {
      // The three bytes, lowest first, go into the top of a 32-bit word, and the signed shift back
      // by 8 then spreads the sign. Bytes 00 00 80 become 0x80000000 and then -8388608, which
      // scales to -1.0; bytes 00 00 40 become 4194304, which scales to 0.5.
      int32_t const a =
          static_cast<int32_t>(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8;
      int32_t const b =
          static_cast<int32_t>(uint32_t(p[3]) << 8 | uint32_t(p[4]) << 16 | uint32_t(p[5]) << 24) >> 8;
      l[static_cast<size_t>(f)] = a / 8388608.0f;
      r[static_cast<size_t>(f)] = b / 8388608.0f;
    }
    benchmark::DoNotOptimize(l.data());
    benchmark::ClobberMemory();
  }
  Report(state);
}

void BM_Int24ToFloat_Libsndfile(benchmark::State& state)
{
  TData& d = Data();
  TMemoryFile file;
  // The samples are already packed bytes, so a plain copy makes the file. Each benchmark has its
  // own copy and position.
  file.bytes = d.pcm24;
  SNDFILE* sf = OpenRaw(file, SFM_READ, SF_FORMAT_PCM_24);
  std::vector<float> out(2 * kFrames);
  for (auto _ : state)
  {
    sf_seek(sf, 0, SEEK_SET);
    benchmark::DoNotOptimize(sf_readf_float(sf, out.data(), kFrames));
    benchmark::ClobberMemory();
  }
  sf_close(sf);
  Report(state);
}

void BM_FloatToInt24_Ours(benchmark::State& state)
{
  TData& d = Data();
  std::vector<uint8_t> out(6 * kFrames);
  float const* rows[] = {d.left.data(), d.right.data()};
  for (auto _ : state)
  {
    ConvertSamplesFromFloat(rows, -1, 0, 2, kFrames, out.data(), 0, EFormatInt24);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  Report(state);
}

void BM_FloatToInt24_Scalar(benchmark::State& state)
{
  TData& d = Data();
  std::vector<uint8_t> out(6 * kFrames);
  for (auto _ : state)
  {
    uint8_t* p = out.data();
    for (int f = 0; f < kFrames; ++f)
      for (int c = 0; c < 2; ++c, p += 3)
      {
        float v = (c ? d.right : d.left)[static_cast<size_t>(f)] * 8388608.0f;
        // Both limits are exact in a float, which holds whole numbers up to 2^24. An input of 1.0
        // scales to 8388608 and is held at 8388607, the largest 24-bit value.
        v = v < -8388608.0f ? -8388608.0f : v > 8388607.0f ? 8388607.0f : v;
        int32_t const i = static_cast<int32_t>(v);
        // Stores the low three bytes, lowest first. The value -2 is written as FE FF FF, and the
        // top byte of the int32_t is dropped as it only repeats the sign.
        p[0] = static_cast<uint8_t>(i);
        p[1] = static_cast<uint8_t>(i >> 8);
        p[2] = static_cast<uint8_t>(i >> 16);
      }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  Report(state);
}

void BM_FloatToInt24_Libsndfile(benchmark::State& state)
{
  TData& d = Data();
  TMemoryFile file;
  file.bytes.reserve(d.pcm24.size());
  SNDFILE* sf = OpenRaw(file, SFM_WRITE, SF_FORMAT_PCM_24);
  for (auto _ : state)
  {
    sf_seek(sf, 0, SEEK_SET);
    benchmark::DoNotOptimize(sf_writef_float(sf, d.interleaved.data(), kFrames));
    benchmark::ClobberMemory();
  }
  sf_close(sf);
  Report(state);
}

// Interleaved float.

void BM_Deinterleave_Ours(benchmark::State& state)
{
  TData& d = Data();
  std::vector<float> l(kFrames), r(kFrames);
  float* rows[] = {l.data(), r.data()};
  for (auto _ : state)
  {
    ConvertSamplesToFloat(d.interleaved.data(), 0, 2, -1, kFrames, rows, 0, -1, EFormatFloat32);
    benchmark::DoNotOptimize(l.data());
    benchmark::ClobberMemory();
  }
  Report(state);
}

// No scaling is involved, so the loop shows the bare cost of splitting the channels: slots 6 and 7
// go to frame 3 of the left and right rows.
void BM_Deinterleave_Scalar(benchmark::State& state)
{
  TData& d = Data();
  std::vector<float> l(kFrames), r(kFrames);
  for (auto _ : state)
  {
    for (int f = 0; f < kFrames; ++f)
    {
      l[static_cast<size_t>(f)] = d.interleaved[static_cast<size_t>(2 * f)];
      r[static_cast<size_t>(f)] = d.interleaved[static_cast<size_t>(2 * f + 1)];
    }
    benchmark::DoNotOptimize(l.data());
    benchmark::ClobberMemory();
  }
  Report(state);
}

void BM_Interleave_Ours(benchmark::State& state)
{
  TData& d = Data();
  std::vector<float> out(2 * kFrames);
  float const* rows[] = {d.left.data(), d.right.data()};
  for (auto _ : state)
  {
    ConvertSamplesFromFloat(rows, -1, 0, 2, kFrames, out.data(), 0, EFormatFloat32);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  Report(state);
}

// The reverse of the split above: frame f of the two rows goes to slots 2f and 2f + 1.
void BM_Interleave_Scalar(benchmark::State& state)
{
  TData& d = Data();
  std::vector<float> out(2 * kFrames);
  for (auto _ : state)
  {
    for (int f = 0; f < kFrames; ++f)
    {
      out[static_cast<size_t>(2 * f)] = d.left[static_cast<size_t>(f)];
      out[static_cast<size_t>(2 * f + 1)] = d.right[static_cast<size_t>(f)];
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  Report(state);
}

// Minimum and maximum per channel.

void BM_MinMaxInt16_Ours(benchmark::State& state)
{
  TData& d = Data();
  float high[2], low[2];
  for (auto _ : state)
  {
    // The highs are passed before the lows. Both are plain float pointers, so swapping them would
    // still compile.
    FindSampleMinMax(d.pcm16.data(), 2, kFrames, high, low, true, EFormatInt16);
    benchmark::DoNotOptimize(high);
    benchmark::DoNotOptimize(low);
  }
  Report(state);
}

void BM_MinMaxInt16_Scalar(benchmark::State& state)
{
  TData& d = Data();
  float high[2], low[2];
  for (auto _ : state)
  {
    for (int c = 0; c < 2; ++c)
    {
      // Both limits start from the first sample of the channel, which needs at least one frame.
      // The search runs on integers and scales just the two results, so a lowest sample of -32768
      // is stored as -1.0.
      int lo = d.pcm16[static_cast<size_t>(c)], hi = lo;
      for (int f = 0; f < kFrames; ++f)
      {
        int const v = d.pcm16[static_cast<size_t>(2 * f + c)];
        lo = v < lo ? v : lo;
        hi = v > hi ? v : hi;
      }
      high[c] = hi / 32768.0f;
      low[c] = lo / 32768.0f;
    }
    benchmark::DoNotOptimize(high);
    benchmark::DoNotOptimize(low);
  }
  Report(state);
}

void BM_MinMaxInt16_Libsndfile(benchmark::State& state)
{
  // libsndfile's per-channel peak scan of the same data (absolute maxima only).
  TData& d = Data();
  TMemoryFile file;
  file.bytes.resize(d.pcm16.size() * 2);
  std::memcpy(file.bytes.data(), d.pcm16.data(), file.bytes.size());
  SNDFILE* sf = OpenRaw(file, SFM_READ, SF_FORMAT_PCM_16);
  double peaks[2];
  for (auto _ : state)
  {
    // Needs room for one double per channel, here 16 bytes. libsndfile scans the whole file and
    // puts the read position back itself, so this loop needs no rewind.
    sf_command(sf, SFC_CALC_NORM_MAX_ALL_CHANNELS, peaks, sizeof peaks);
    benchmark::DoNotOptimize(peaks);
  }
  sf_close(sf);
  Report(state);
}

void BM_MinMaxFloat_Ours(benchmark::State& state)
{
  TData& d = Data();
  float high[2], low[2];
  for (auto _ : state)
  {
    FindSampleMinMax(d.interleaved.data(), 2, kFrames, high, low, true, EFormatFloat32);
    benchmark::DoNotOptimize(high);
    benchmark::DoNotOptimize(low);
  }
  Report(state);
}

void BM_MinMaxFloat_Scalar(benchmark::State& state)
{
  TData& d = Data();
  float high[2], low[2];
  for (auto _ : state)
  {
    for (int c = 0; c < 2; ++c)
    {
      // The starting limits lie far outside the range of the noise, so the first sample replaces
      // both. Input beyond a million in size would break that.
      float lo = 1e6f, hi = -1e6f;
      for (int f = 0; f < kFrames; ++f)
      {
        float const v = d.interleaved[static_cast<size_t>(2 * f + c)];
        lo = v < lo ? v : lo;
        hi = v > hi ? v : hi;
      }
      high[c] = hi;
      low[c] = lo;
    }
    benchmark::DoNotOptimize(high);
    benchmark::DoNotOptimize(low);
  }
  Report(state);
}
} // namespace

// Benchmarks run and are listed in the order of registration, which keeps the variants of one task
// next to each other.
BENCHMARK(BM_Int16ToFloat_Ours);
BENCHMARK(BM_Int16ToFloat_Scalar);
BENCHMARK(BM_Int16ToFloat_Libsndfile);
BENCHMARK(BM_FloatToInt16_Ours);
BENCHMARK(BM_FloatToInt16_Scalar);
BENCHMARK(BM_FloatToInt16_Libsndfile);
BENCHMARK(BM_Int24ToFloat_Ours);
BENCHMARK(BM_Int24ToFloat_Scalar);
BENCHMARK(BM_Int24ToFloat_Libsndfile);
BENCHMARK(BM_FloatToInt24_Ours);
BENCHMARK(BM_FloatToInt24_Scalar);
BENCHMARK(BM_FloatToInt24_Libsndfile);
BENCHMARK(BM_Deinterleave_Ours);
BENCHMARK(BM_Deinterleave_Scalar);
BENCHMARK(BM_Interleave_Ours);
BENCHMARK(BM_Interleave_Scalar);
BENCHMARK(BM_MinMaxInt16_Ours);
BENCHMARK(BM_MinMaxInt16_Scalar);
BENCHMARK(BM_MinMaxInt16_Libsndfile);
BENCHMARK(BM_MinMaxFloat_Ours);
BENCHMARK(BM_MinMaxFloat_Scalar);
