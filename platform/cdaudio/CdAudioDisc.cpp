#include "platform/cdaudio/CdAudioDisc.h"

#include <cdio/cdio.h>
#include <cdio/cdtext.h>
#include <cdio/logging.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace
{
// The library's own handler ends the process on an error message (a cue it cannot parse): ours
// keeps the last one for the caller's error text instead.
thread_local std::string s_lastLibraryMessage;

void KeepLibraryMessage(cdio_log_level_t level, char const* message)
{
  if (level >= CDIO_LOG_WARN && message)
    s_lastLibraryMessage = message;
}

CdIo_t* Cdio(void* p)
{
  return static_cast<CdIo_t*>(p);
}

bool EndsWithCue(std::string const& name)
{
  if (name.size() < 4)
    return false;
  std::string tail = name.substr(name.size() - 4);
  std::transform(tail.begin(), tail.end(), tail.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return tail == ".cue";
}

// Length of the valid UTF-8 character at s (0 when it is none).
int CharLength(unsigned char const* s, size_t left)
{
  unsigned char const c = s[0];
  int n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  if (n == 0 || size_t(n) > left)
    return 0;
  for (int i = 1; i < n; ++i)
    if ((s[i] & 0xC0) != 0x80)
      return 0;
  return n;
}
// Whole sectors in the image's bin (the library reads past a short bin's end without a failure);
// -1 when its size is unknown.
int64_t ImageSectors(std::string const& cue, char const* bin)
{
  if (!bin || !*bin)
    return -1;
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path path(bin);
  if (path.is_relative() && !fs::exists(path, error))
    path = fs::path(cue).parent_path() / path;
  auto const size = fs::file_size(path, error);
  return error ? -1 : static_cast<int64_t>(size / kCdAudioSectorBytes);
}
} // namespace

std::string CleanCdTextField(char const* text)
{
  std::string out;
  if (!text)
    return out;
  auto const* s = reinterpret_cast<unsigned char const*>(text);
  size_t const length = std::char_traits<char>::length(text);
  for (size_t i = 0; i < length;)
  {
    int n = CharLength(s + i, length - i);
    std::string piece;
    if (n == 0)
    {
      piece = "?";
      n = 1;
    }
    else if (n == 1 && (s[i] < 0x20 || s[i] == 0x7F))
      piece = " ";
    else
      piece.assign(text + i, size_t(n));
    if (out.size() + piece.size() > size_t(kCdTextFieldBytes))
      break;
    out += piece;
    i += size_t(n);
  }
  return out;
}

TCdAudioDisc::~TCdAudioDisc()
{
  Close();
}

void TCdAudioDisc::Close()
{
  if (m_cdio)
    cdio_destroy(Cdio(m_cdio));
  m_cdio = nullptr;
  m_tracks.clear();
  m_discTitle.clear();
  m_base = 0;
  m_endSector = 0;
}

bool TCdAudioDisc::Open(std::string const& source, std::string* error)
{
  Close();
  cdio_log_set_handler(&KeepLibraryMessage);
  s_lastLibraryMessage.clear();
  CdIo_t* const cdio =
      EndsWithCue(source) ? cdio_open_cue(source.c_str()) : cdio_open(source.c_str(), DRIVER_DEVICE);
  if (!cdio)
  {
    if (error)
      *error = s_lastLibraryMessage.empty() ? "The CD could not be opened: " + source : s_lastLibraryMessage;
    return false;
  }
  m_cdio = cdio;
  m_imageSectors = -1;
  if (EndsWithCue(source))
    m_imageSectors = ImageSectors(source, cdio_get_arg(cdio, "source"));
  track_t const first = cdio_get_first_track_num(cdio);
  track_t const count = cdio_get_num_tracks(cdio);
  if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0)
  {
    Close();
    if (error)
      *error = "The CD holds no tracks.";
    return false;
  }
  cdtext_t* const text = cdio_get_cdtext(cdio);
  m_base = cdio_get_track_lsn(cdio, first);
  for (int t = first; t < first + count; ++t)
  {
    track_t const track = static_cast<track_t>(t);
    if (cdio_get_track_format(cdio, track) != TRACK_FORMAT_AUDIO)
      continue;
    lsn_t const start = cdio_get_track_lsn(cdio, track);
    lsn_t const last = cdio_get_track_last_lsn(cdio, track);
    if (start == CDIO_INVALID_LSN || last == CDIO_INVALID_LSN || last < start)
      continue;
    TCdAudioTrack entry;
    entry.number = t;
    entry.firstSector = start - m_base;
    entry.lastSector = last - m_base;
    if (char* const isrc = cdio_get_track_isrc(cdio, track))
    {
      entry.isrc = CleanCdTextField(isrc);
      cdio_free(isrc);
    }
    if (text)
    {
      entry.title = CleanCdTextField(cdtext_get_const(text, CDTEXT_FIELD_TITLE, track));
      entry.performer = CleanCdTextField(cdtext_get_const(text, CDTEXT_FIELD_PERFORMER, track));
      entry.songwriter = CleanCdTextField(cdtext_get_const(text, CDTEXT_FIELD_SONGWRITER, track));
      entry.composer = CleanCdTextField(cdtext_get_const(text, CDTEXT_FIELD_COMPOSER, track));
      entry.arranger = CleanCdTextField(cdtext_get_const(text, CDTEXT_FIELD_ARRANGER, track));
      entry.message = CleanCdTextField(cdtext_get_const(text, CDTEXT_FIELD_MESSAGE, track));
    }
    m_endSector = std::max(m_endSector, entry.lastSector + 1);
    m_tracks.push_back(entry);
  }
  if (text)
    m_discTitle = CleanCdTextField(cdtext_get_const(text, CDTEXT_FIELD_TITLE, 0));
  if (m_tracks.empty())
  {
    Close();
    if (error)
      *error = "The CD holds no audio track.";
    return false;
  }
  return true;
}

bool TCdAudioDisc::ReadAudioSectors(void* dst, int32_t first, int count)
{
  if (!m_cdio || count < 1 || count > 27 || first < 0 || first > m_endSector - count)
    return false;
  if (m_imageSectors >= 0 && int64_t(first) + m_base + count > m_imageSectors)
    return false;
  return cdio_read_audio_sectors(Cdio(m_cdio), dst, first + m_base, static_cast<uint32_t>(count)) ==
         DRIVER_OP_SUCCESS;
}
