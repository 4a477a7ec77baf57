// Feeds outside bytes as a ".cue" image, beside two small bins and a folder, to the audio CD layer's
// cue reader and track listing. Whatever the cue says, an opened disc lists audio tracks whose
// sectors are in order and inside the disc and its bin, CD-Text fields of at most 160 bytes without
// control characters, and every listed sector reads as bytes of one of the bins (in order, or
// byte-swapped for MOTOROLA), never anything outside them.
// CI budget: 3000 runs
#include "fuzz/ScratchFolder.h"
#include "platform/cdaudio/CdAudioDisc.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
// Byte i of a bin is i × step + 1: each bin has its own step.
constexpr int kSteps[] = {7, 13};

void WriteBin(std::string const& name, size_t sectors, int step)
{
  std::vector<uint8_t> bin(sectors * kCdAudioSectorBytes);
  for (size_t i = 0; i < bin.size(); ++i)
    bin[i] = uint8_t(i * size_t(step) + 1);
  FILE* const file = std::fopen(name.c_str(), "wb");
  if (!file || std::fwrite(bin.data(), 1, bin.size(), file) != bin.size() || std::fclose(file) != 0)
    std::abort();
}

// A folder of this process with the bins that the seeds name ("x.bin", 40 sectors, and "y.bin", 25
// sectors and a half) and a folder "sub".
std::string const& Folder()
{
  static std::string const folder = []
  {
    std::string const path = MakeScratchFolder("CdCueImageFuzz");
    WriteBin(path + "/x.bin", 40, kSteps[0]);
    WriteBin(path + "/y.bin", 25, kSteps[1]);
    FILE* const file = std::fopen((path + "/y.bin").c_str(), "ab");
    if (!file || std::fwrite("half", 1, 4, file) != 4 || std::fclose(file) != 0)
      std::abort();
    if (mkdir((path + "/sub").c_str(), 0700) != 0)
      std::abort();
    return path;
  }();
  return folder;
}

// The bytes are consecutive bytes of one of the bins, as stored or with each byte pair swapped.
bool FromABin(uint8_t const* bytes, size_t size)
{
  for (int step : kSteps)
    for (size_t swap : {size_t(0), size_t(1)})
    {
      bool same = true;
      for (size_t j = 0; same && j + 1 < size; ++j)
        same = uint8_t(bytes[(j + 1) ^ swap] - bytes[j ^ swap]) == uint8_t(step);
      if (same)
        return true;
    }
  return false;
}

void CheckField(std::string const& text)
{
  if (text.size() > size_t(kCdTextFieldBytes))
    std::abort();
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F)
      std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  std::string const cue = Folder() + "/x.cue";
  FILE* const file = std::fopen(cue.c_str(), "wb");
  if (!file)
    std::abort();
  bool const written = std::fwrite(data, 1, size, file) == size;
  if (std::fclose(file) != 0 || !written)
    std::abort();

  TCdAudioDisc disc;
  std::string error;
  if (!disc.Open(cue, &error))
  {
    if (disc.IsOpen() || disc.GetTracks().size() != 0)
      std::abort();
    return 0;
  }
  if (disc.GetTracks().empty())
    std::abort();
  CheckField(disc.GetDiscTitle());
  std::vector<uint8_t> sectors(27 * kCdAudioSectorBytes);
  int previousEnd = 0;
  for (TCdAudioTrack const& track : disc.GetTracks())
  {
    if (track.firstSector < previousEnd || track.firstSector > track.lastSector ||
        track.lastSector >= disc.GetEndSector())
      std::abort();
    previousEnd = track.lastSector + 1;
    for (std::string const* field : {&track.isrc, &track.title, &track.performer, &track.songwriter,
                                     &track.composer, &track.arranger, &track.message})
      CheckField(*field);
    // Listed sectors lie inside the bin: the track's first and last blocks read, from a bin.
    int const count = int(std::min<int64_t>(27, int64_t(track.lastSector) - track.firstSector + 1));
    for (int32_t first : {track.firstSector, track.lastSector + 1 - count})
      if (!disc.ReadAudioSectors(sectors.data(), first, count) ||
          !FromABin(sectors.data(), size_t(count) * kCdAudioSectorBytes))
        std::abort();
  }
  if (disc.ReadAudioSectors(sectors.data(), disc.GetEndSector(), 1))
    std::abort();
  int previous = 0;
  for (TCdLeftOutTrack const& track : disc.GetLeftOutTracks())
  {
    if (track.number <= previous || track.number > 99)
      std::abort();
    previous = track.number;
  }
  return 0;
}
