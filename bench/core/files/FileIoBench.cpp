// Streaming a large file through TFile: reading with read-ahead (ReadAligned, mode 2) and writing
// with write-behind (WriteInCache), against plain read and write calls with the same block size in
// the same process. Each run starts with the file out of the page cache and writing ends with the
// data on the disk (fsync), so both sides measure the disk. file_io_bench.sh runs this in turns
// with dd and compares the medians.
// VARNELO_BENCH_DIR (default /tmp), VARNELO_BENCH_MIB (default 1024) and VARNELO_BENCH_BLOCK_KIB
// (default 4096) choose the folder, the file size and the block size; VARNELO_BENCH_FILE names the
// file itself and keeps it.
#include "core/files/TFile.h"
#include "core/runtime/TMemoryBlockCache.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
long long EnvNumber(char const* name, long long fallback)
{
  char const* text = std::getenv(name);
  return text && *text ? std::atoll(text) : fallback;
}

long long FileBytes()
{
  return EnvNumber("VARNELO_BENCH_MIB", 1024) << 20;
}

int BlockBytes()
{
  return static_cast<int>(EnvNumber("VARNELO_BENCH_BLOCK_KIB", 4096) << 10);
}

// VARNELO_BENCH_FILE names the file outright (file_io_bench.sh gives every side the same one);
// otherwise a file of this process in VARNELO_BENCH_DIR, removed at the end.
bool IsOwnFile()
{
  char const* file = std::getenv("VARNELO_BENCH_FILE");
  return !file || !*file;
}

std::string const& BenchFile()
{
  static std::string const path = []
  {
    if (!IsOwnFile())
      return std::string(std::getenv("VARNELO_BENCH_FILE"));
    char const* dir = std::getenv("VARNELO_BENCH_DIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/varnelo-file-io-bench-" + std::to_string(::getpid()) +
           ".bin";
  }();
  return path;
}

// Pushes the file's pages to the disk and out of the page cache; no privileges are needed for that.
void DropFromCache(std::string const& path)
{
  int const fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0)
    return;
  ::fsync(fd);
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  ::close(fd);
}

// Zeros, as dd reads them from /dev/zero: some virtual disks store zero blocks faster than others.
std::vector<char> const& Pattern()
{
  static std::vector<char> const bytes(static_cast<size_t>(BlockBytes()), 0);
  return bytes;
}

void SyncFile(std::string const& path)
{
  int const fd = ::open(path.c_str(), O_RDONLY);
  if (fd >= 0)
  {
    ::fsync(fd);
    ::close(fd);
  }
}

void EnsureBenchFile()
{
  int const fd = ::open(BenchFile().c_str(), O_WRONLY | O_CREAT, 0600);
  if (fd < 0)
    return;
  if (::lseek(fd, 0, SEEK_END) != FileBytes())
  {
    ::ftruncate(fd, 0);
    ::lseek(fd, 0, SEEK_SET);
    for (long long done = 0; done < FileBytes(); done += BlockBytes())
      if (::write(fd, Pattern().data(), Pattern().size()) < 0)
        break;
  }
  ::close(fd);
}

// Every write goes to a new file: rewriting the blocks of an existing one can be faster on a
// virtual disk, and dd in file_io_bench.sh writes a new file too.
void StartWithNewFile(benchmark::State& state)
{
  state.PauseTiming();
  ::unlink(BenchFile().c_str());
  state.ResumeTiming();
}

void Finish(benchmark::State& state)
{
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * FileBytes());
  state.counters["block_KiB"] = BlockBytes() >> 10;
}

void BM_TFileWriteBehind(benchmark::State& state)
{
  TFileName const name(QString::fromStdString(BenchFile()));
  for (auto _ : state)
  {
    StartWithNewFile(state);
    TFile file(name, TFile::kCreate | TFile::kWriteBehind);
    for (long long done = 0; done < FileBytes(); done += BlockBytes())
      file.WriteInCache(Pattern().data(), BlockBytes());
    file.Close();
    SyncFile(BenchFile()); // as dd conv=fsync: the data is on the disk
    state.PauseTiming();
    DropFromCache(BenchFile());
    state.ResumeTiming();
  }
  Finish(state);
}

void BM_PlainWrite(benchmark::State& state)
{
  for (auto _ : state)
  {
    StartWithNewFile(state);
    int const fd = ::open(BenchFile().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    for (long long done = 0; done < FileBytes(); done += BlockBytes())
      if (::write(fd, Pattern().data(), Pattern().size()) < 0)
        state.SkipWithError("write failed");
    ::fsync(fd);
    ::close(fd);
    state.PauseTiming();
    DropFromCache(BenchFile());
    state.ResumeTiming();
  }
  Finish(state);
}

void BM_TFileReadAhead(benchmark::State& state)
{
  EnsureBenchFile();
  TFileName const name(QString::fromStdString(BenchFile()));
  TMemoryBlock block = GetGlobalMemoryBlockCache().Alloc(BlockBytes(), ECanThrow, 0);
  for (auto _ : state)
  {
    state.PauseTiming();
    DropFromCache(BenchFile());
    state.ResumeTiming();
    TFile file(name, TFile::kReadOnly | TFile::kReadAhead);
    long long sum = 0;
    for (long long pos = 0; pos < FileBytes(); pos += BlockBytes())
    {
      int got = 0;
      file.ReadAligned(pos, block, BlockBytes(), ECanThrow, &got, TFile::EReadAhead, false, 0, false, 0,
                       2000);
      sum += block.data[0];
    }
    benchmark::DoNotOptimize(sum);
  }
  FreeCachedPageAlignedMemory(block);
  Finish(state);
}

void BM_PlainRead(benchmark::State& state)
{
  EnsureBenchFile();
  TMemoryBlock block = GetGlobalMemoryBlockCache().Alloc(BlockBytes(), ECanThrow, 0);
  for (auto _ : state)
  {
    state.PauseTiming();
    DropFromCache(BenchFile());
    state.ResumeTiming();
    int const fd = ::open(BenchFile().c_str(), O_RDONLY);
    long long sum = 0;
    while (::read(fd, block.data, static_cast<size_t>(block.size)) > 0)
      sum += block.data[0];
    ::close(fd);
    benchmark::DoNotOptimize(sum);
  }
  FreeCachedPageAlignedMemory(block);
  Finish(state);
}

// The file is removed however the run ends normally.
struct TRemoveBenchFile
{
  ~TRemoveBenchFile()
  {
    if (IsOwnFile())
      ::unlink(BenchFile().c_str());
  }
} g_removeBenchFile;
} // namespace

// One run per call: file_io_bench.sh repeats the calls in turns with dd.
BENCHMARK(BM_TFileWriteBehind)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_TFileReadAhead)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
