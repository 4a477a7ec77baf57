// An audio CD as the operating system reaches it: a CD device node or a ".cue" image with its bin,
// its audio tracks with their first and last sectors, ISRC and CD-Text, and raw audio sectors.
// One object per opened disc; one thread at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int kCdAudioSectorBytes = 2352;
// CD-Text fields are cut to this many bytes (on a UTF-8 character boundary).
constexpr int kCdTextFieldBytes = 160;

struct TCdAudioTrack
{
  int number = 0;
  int32_t firstSector = 0; // counted from the start of track 1
  int32_t lastSector = 0;
  std::string isrc;
  std::string title, performer, songwriter, composer, arranger, message;
};

class TCdAudioDisc
{
public:
  TCdAudioDisc() = default;
  TCdAudioDisc(TCdAudioDisc const&) = delete;
  TCdAudioDisc& operator=(TCdAudioDisc const&) = delete;
  ~TCdAudioDisc();

  // A name ending in ".cue" opens as an image, anything else as a device node; false (closed, with
  // the library's or our own text in error) when it cannot be opened or holds no audio track.
  bool Open(std::string const& source, std::string* error);
  void Close();
  bool IsOpen() const { return m_cdio != nullptr; }

  std::vector<TCdAudioTrack> const& GetTracks() const { return m_tracks; }
  std::string const& GetDiscTitle() const { return m_discTitle; }
  // One past the last sector of the disc's last track.
  int32_t GetEndSector() const { return m_endSector; }

  // count sectors (1 to 27) from sector first (counted as the tracks' sectors) into dst, which holds
  // count × 2352 bytes; false for sectors outside the disc, beyond the end of an image's bin, or a
  // failed read.
  bool ReadAudioSectors(void* dst, int32_t first, int count);

private:
  void* m_cdio = nullptr;
  int32_t m_base = 0; // the library's sector number of track 1's first sector
  int32_t m_endSector = 0;
  int64_t m_imageSectors = -1; // sectors the image's bin holds; -1 for a drive
  std::vector<TCdAudioTrack> m_tracks;
  std::string m_discTitle;
};

// A CD-Text field as outside input: control characters become spaces, invalid UTF-8 bytes become
// "?", and the text is cut to 160 bytes without splitting a character.
std::string CleanCdTextField(char const* text);
