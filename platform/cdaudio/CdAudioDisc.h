// An audio CD as the operating system reaches it: a CD device node (through libcdio) or a ".cue"
// image with the bin its FILE line names (read here), its audio tracks with their first and last
// sectors, ISRC and CD-Text, and raw audio sectors. One object per opened disc; one thread at a time.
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

// An audio track of an image's cue sheet that is not listed, and why.
struct TCdLeftOutTrack
{
  enum EReason : int
  {
    EPastTheEnd, // it begins at or after the end of the bin
    ENoSectors   // the next track begins where it begins
  };
  int number = 0;
  EReason reason = EPastTheEnd;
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
  // An image's cue sheet gives FILE (BINARY, or MOTOROLA for big-endian samples), TRACK, INDEX 00
  // and 01, PREGAP (checked; its silence is not in the bin and adds no sectors), ISRC and the
  // CD-Text lines; its text is UTF-8 when the whole sheet is valid UTF-8, else Latin-1.
  bool Open(std::string const& source, std::string* error);
  void Close();
  bool IsOpen() const { return m_cdio != nullptr || m_binFile >= 0; }

  std::vector<TCdAudioTrack> const& GetTracks() const { return m_tracks; }
  std::string const& GetDiscTitle() const { return m_discTitle; }
  // One past the last sector of the disc's last track.
  int32_t GetEndSector() const { return m_endSector; }
  // An image's audio tracks that lie past the end of its bin or hold no sectors, in cue order.
  std::vector<TCdLeftOutTrack> const& GetLeftOutTracks() const { return m_leftOut; }

  // count sectors (1 to 27) from sector first (counted as the tracks' sectors) into dst, which holds
  // count × 2352 bytes of little-endian samples; false for sectors outside the disc, beyond the end
  // of an image's bin, or a failed read.
  bool ReadAudioSectors(void* dst, int32_t first, int count);

private:
  bool OpenImage(std::string const& cue, std::string* error);
  bool OpenDrive(std::string const& device, std::string* error);

  void* m_cdio = nullptr;
  int m_binFile = -1;       // an image's bin
  bool m_swapBytes = false; // a MOTOROLA bin holds big-endian samples
  int32_t m_base = 0;       // the library's sector number of track 1's first sector
  int32_t m_endSector = 0;
  int64_t m_imageSectors = -1; // sectors the image's bin holds; -1 for a drive
  std::vector<TCdAudioTrack> m_tracks;
  std::vector<TCdLeftOutTrack> m_leftOut;
  std::string m_discTitle;
};

// A CD-Text field as outside input: control characters become spaces, invalid UTF-8 bytes become
// "?", and the text is cut to 160 bytes without splitting a character.
std::string CleanCdTextField(char const* text);
