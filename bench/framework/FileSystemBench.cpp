// The native file system against the tools a user would compare it with: a folder of 10,000 files
// listed by the folder iterator (type detection on) and by std::filesystem::directory_iterator with
// status() per entry; a 256 MiB file copied by copyFileWithInfo and by "cp --reflink=never"; a walk
// over a tree of about 50,000 entries and "find -type f | wc -l" over the same tree (the processes
// timed around, their start included). Rounds run interleaved; the medians and spreads of 9 rounds
// are the figures, with the machine's load beside them.
#include "source/framework/filesystem/FNFileIterator.h"
#include "source/framework/filesystem/FNFileSystem.h"
#include "source/framework/filesystem/FolderWalk.h"

#include "bench/support/BenchStatistics.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
using namespace Tolvarine;

constexpr int kRounds = 9;
constexpr int kListedFiles = 10000;
// 256ll << 20 is 268,435,456 bytes. The source file is written in blocks of 1 MiB until this size
// is reached, so keep it a multiple of a block: 256 writes.
constexpr int64 kCopyBytes = 256ll << 20;
// 50 folders of 20 folders of 49 files: 50 + 1,000 + 49,000 entries.
constexpr int kTopFolders = 50;
constexpr int kSubFolders = 20;
constexpr int kFilesPerFolder = 49;

// Reads the clock itself, so the place of the call ends the interval: whatever stands between the
// start time and this call is counted.
double Milliseconds(std::chrono::steady_clock::time_point from)
{
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}

// A fresh folder under the benchmarks' folder, removed when the benchmark ends.
class Scratch
{
public:
  // The process ID in the name keeps runs at the same time apart. The folder is emptied first
  // because an earlier process with the same ID may have left files that would upset the counts.
  explicit Scratch(char const* what)
  {
    m_path = (bench::Folder() + "/varnelo-fs-bench-" + what + "-" + QString::number(getpid())).toStdString();
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
  }
  ~Scratch() { std::filesystem::remove_all(m_path); }
  std::string const& path() const { return m_path; }

private:
  std::string m_path;
};

// Leaves an empty file. A failed open is passed over here; the listing and the walk notice the
// absent file when they compare their counts.
void Touch(std::string const& path)
{
  int const file = open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
  if (file >= 0)
    close(file);
}

// The kind is given by the caller, not found on disk: kFolder for the root of a listing or a walk,
// kFile for both ends of a copy.
FNPath Native(std::string const& text, int16 kind)
{
  FNPath path(kind);
  path.setNativePath(text.c_str());
  return path;
}

void ListingAgainstDirectoryIterator(benchmark::State& state)
{
  Scratch scratch("list");
  char name[32];
  for (int i = 0; i < kListedFiles; ++i)
  {
    std::snprintf(name, sizeof name, "/file %05d.wav", i);
    Touch(scratch.path() + name);
  }
  FNPath folder = Native(scratch.path(), FPath::kFolder);
  std::vector<double> ours, reference;
  for (auto _ : state)
  {
    for (int round = 0; round < kRounds; ++round)
    {
      auto t0 = std::chrono::steady_clock::now();
      int count = 0;
      {
        // The inner scope destroys the iterator before the clock is read, so its cleanup is
        // counted, as that of directory_iterator is at the end of its loop.
        FNFileIterator iterator(&folder, false, false);
        while (FPath* entry = iterator.next())
          count += entry->isFile();
      }
      ours.push_back(Milliseconds(t0));
      t0 = std::chrono::steady_clock::now();
      int standard = 0;
      for (auto const& entry : std::filesystem::directory_iterator(scratch.path()))
        standard += std::filesystem::is_regular_file(entry.status());
      reference.push_back(Milliseconds(t0));
      // The folder holds nothing but the touched files, so both sides must count all 10,000; a
      // side that passed over entries would otherwise look fast.
      if (count != kListedFiles || standard != kListedFiles)
        state.SkipWithError("the listings disagree");
    }
  }
  bench::ReportAgainst(state, ours, "directory_iterator", reference);
}
BENCHMARK(ListingAgainstDirectoryIterator)->Iterations(1)->Unit(benchmark::kMillisecond);

void CopyAgainstCp(benchmark::State& state)
{
  Scratch scratch("copy");
  std::string const source = scratch.path() + "/source.bin";
  std::string const ourCopy = scratch.path() + "/ours.bin";
  std::string const theirCopy = scratch.path() + "/cp.bin";
  {
    // 131 is odd, so the pattern runs through all 256 byte values before it repeats (7, 138, 13,
    // ...). The file therefore holds no long runs of zeros that could be stored as holes.
    std::vector<char> block(1 << 20);
    for (size_t i = 0; i < block.size(); ++i)
      block[i] = char(i * 131 + 7);
    FILE* file = std::fopen(source.c_str(), "wb");
    for (int64 written = 0; file && written < kCopyBytes; written += int64(block.size()))
      std::fwrite(block.data(), 1, block.size(), file);
    if (file)
      std::fclose(file);
  }
  FNFileSystem& system = *FNFileSystem::instance();
  FNPath const from = Native(source, FPath::kFile);
  FNPath const to = Native(ourCopy, FPath::kFile);
  // The single quotes keep a path with spaces in one argument. With --reflink=never cp has to copy
  // the data even where the file system could share the blocks of the source.
  std::string const command = "cp --reflink=never '" + source + "' '" + theirCopy + "'";
  std::vector<double> ours, reference;
  for (auto _ : state)
  {
    for (int round = 0; round < kRounds; ++round)
    {
      // Both targets go before the clock starts, so each round creates new files and neither side
      // gains or loses by overwriting an old one.
      std::remove(ourCopy.c_str());
      std::remove(theirCopy.c_str());
      auto t0 = std::chrono::steady_clock::now();
      // A null result means the copy failed. Otherwise the returned path belongs to this code,
      // which releases it once the time is taken.
      FPath* copy = system.copyFileWithInfo(from, to, nullptr, 0);
      ours.push_back(Milliseconds(t0));
      if (!copy)
        state.SkipWithError("copyFileWithInfo failed");
      else
        copy->release();
      t0 = std::chrono::steady_clock::now();
      // std::system runs the command through a shell, so the figure holds the start of the shell
      // as well as that of cp.
      if (std::system(command.c_str()) != 0)
        state.SkipWithError("cp failed");
      reference.push_back(Milliseconds(t0));
    }
  }
  bench::ReportAgainst(state, ours, "cp", reference);
}
BENCHMARK(CopyAgainstCp)->Iterations(1)->Unit(benchmark::kMillisecond);

void WalkAgainstFind(benchmark::State& state)
{
  Scratch scratch("walk");
  char name[64];
  for (int top = 0; top < kTopFolders; ++top)
  {
    std::snprintf(name, sizeof name, "/top%02d", top);
    std::string const topFolder = scratch.path() + name;
    // mkdir makes one level only, so each folder must exist before the folders and files inside
    // it, such as "/top07/sub03/take 12.aif".
    mkdir(topFolder.c_str(), 0755);
    for (int sub = 0; sub < kSubFolders; ++sub)
    {
      std::snprintf(name, sizeof name, "/sub%02d", sub);
      std::string const subFolder = topFolder + name;
      mkdir(subFolder.c_str(), 0755);
      for (int file = 0; file < kFilesPerFolder; ++file)
      {
        std::snprintf(name, sizeof name, "/take %02d.aif", file);
        Touch(subFolder + name);
      }
    }
  }
  // 50 * 20 * 49 = 49,000. The 1,050 folders are left out because the loop below adds only entries
  // that are files.
  int const expectedFiles = kTopFolders * kSubFolders * kFilesPerFolder;
  FNPath const root = Native(scratch.path(), FPath::kFolder);
  // The pipe makes find print every path and wc read them; the redirection keeps the count out of
  // the benchmark's own output.
  std::string const command = "find '" + scratch.path() + "' -type f | wc -l > /dev/null";
  std::vector<double> ours, reference;
  for (auto _ : state)
  {
    for (int round = 0; round < kRounds; ++round)
    {
      auto t0 = std::chrono::steady_clock::now();
      int files = 0;
      {
        // The walk is started and destroyed inside the timed part, so its setup and cleanup count,
        // as they do for the find process.
        FolderWalk walk;
        walk.start(&root);
        while (FPath* entry = walk.next())
          files += entry->isFile();
      }
      ours.push_back(Milliseconds(t0));
      if (files != expectedFiles)
        state.SkipWithError("the walk missed files");
      t0 = std::chrono::steady_clock::now();
      if (std::system(command.c_str()) != 0)
        state.SkipWithError("find failed");
      reference.push_back(Milliseconds(t0));
    }
  }
  bench::ReportAgainst(state, ours, "find", reference);
}
BENCHMARK(WalkAgainstFind)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
