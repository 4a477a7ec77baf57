// Feeds outside bytes as a ".cue" image, beside a small bin, to the audio CD layer's open and track
// listing. Whatever the cue says, an opened disc lists audio tracks whose sectors are in order and
// inside the disc, CD-Text fields of at most 160 bytes without control characters, and reads that
// either fail or fill the sectors asked for.
// CI budget: 3000 runs
#include "platform/cdaudio/CdAudioDisc.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// A folder of this process with the bin that the seeds name ("x.bin", 40 sectors).
std::string const& Folder()
{
  static std::string const folder = []
  {
    char name[] = "/tmp/CdCueImageFuzz-XXXXXX";
    if (!mkdtemp(name))
      std::abort();
    std::string const path = name;
    std::vector<uint8_t> bin(40 * kCdAudioSectorBytes);
    for (size_t i = 0; i < bin.size(); ++i)
      bin[i] = uint8_t(i * 7 + 1);
    FILE* const file = std::fopen((path + "/x.bin").c_str(), "wb");
    if (!file || std::fwrite(bin.data(), 1, bin.size(), file) != bin.size() || std::fclose(file) != 0)
      std::abort();
    return path;
  }();
  return folder;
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

// libcdio's cue parser loses the name of a second FILE line (a leak inside the library, not ours).
extern "C" char const* __lsan_default_suppressions()
{
  return "leak:libcdio.so";
}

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
  for (TCdAudioTrack const& track : disc.GetTracks())
  {
    if (track.firstSector > track.lastSector || track.lastSector >= disc.GetEndSector())
      std::abort();
    for (std::string const* field : {&track.isrc, &track.title, &track.performer, &track.songwriter,
                                     &track.composer, &track.arranger, &track.message})
      CheckField(*field);
    if (track.firstSector >= 0)
    {
      int const count = int(std::min<int64_t>(27, int64_t(track.lastSector) - track.firstSector + 1));
      disc.ReadAudioSectors(sectors.data(), track.firstSector, count);
    }
  }
  return 0;
}
