/*
 * Opens an audio disc from a cue sheet with its bin, or from a drive through a libcdio bound at
 * run time, and serves raw sectors from either by one numbering. Open closes what was open, picks
 * OpenImage or OpenDrive by the name's ending, and closes again on failure, so a partly filled
 * object does not survive. Both paths fill the same track list, with sectors counted from m_base,
 * which ReadAudioSectors adds back before it reaches the library or the bin. The image path runs
 * in steps: the sheet is read whole, parsed and checked, its bin is opened and measured, and then
 * each audio track is cut to the sectors the bin has. Texts from either source pass through
 * CleanCdTextField.
 */
#include "platform/cdaudio/CdAudioDisc.h"

#include <cdio/cdio.h>
#include <cdio/cdtext.h>
#include <cdio/logging.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <type_traits>
#include <utility>

namespace
{
// The library's own handler ends the process on an error message (a cue it cannot parse): ours
// keeps the last one for the caller's error text instead.
thread_local std::string s_lastLibraryMessage;

// Installed by OpenDrive. The message is copied because the pointer belongs to the library, and
// each thread has its own copy, so opens on two threads do not mix their texts.
void KeepLibraryMessage(cdio_log_level_t level, char const* message)
{
  if (level >= CDIO_LOG_WARN && message)
    s_lastLibraryMessage = message;
}

// The class keeps the handle as void*, so its header does not need libcdio's.
CdIo_t* Handle(void* p)
{
  return static_cast<CdIo_t*>(p);
}

// libcdio is loaded when a drive is first opened: a start, and every cue image, go without it.
// Resolved once, on whichever thread asks first; kept loaded until the process ends.
struct TCdioFunctions
{
  // The types come from the library's own headers. decltype does not evaluate its operand, so
  // naming the functions here creates no link-time need for the library.
  decltype(&::cdio_destroy) cdio_destroy = nullptr;
  decltype(&::cdio_free) cdio_free = nullptr;
  decltype(&::cdio_get_cdtext) cdio_get_cdtext = nullptr;
  decltype(&::cdio_get_first_track_num) cdio_get_first_track_num = nullptr;
  decltype(&::cdio_get_num_tracks) cdio_get_num_tracks = nullptr;
  decltype(&::cdio_get_track_format) cdio_get_track_format = nullptr;
  decltype(&::cdio_get_track_isrc) cdio_get_track_isrc = nullptr;
  decltype(&::cdio_get_track_last_lsn) cdio_get_track_last_lsn = nullptr;
  decltype(&::cdio_get_track_lsn) cdio_get_track_lsn = nullptr;
  decltype(&::cdio_log_set_handler) cdio_log_set_handler = nullptr;
  decltype(&::cdio_open) cdio_open = nullptr;
  decltype(&::cdio_read_audio_sectors) cdio_read_audio_sectors = nullptr;
  decltype(&::cdtext_get_const) cdtext_get_const = nullptr;
  // Must be checked before a pointer above is called: true only when all of them were found.
  bool available = false;
};

// The static is initialised once, even with several threads arriving together. A failed load is
// kept as well: a library installed later is not noticed until the process starts again.
TCdioFunctions const& Cdio()
{
  static TCdioFunctions const functions = []
  {
    TCdioFunctions f;
    void* const library = ::dlopen("libcdio.so.19", RTLD_NOW | RTLD_LOCAL);
    if (!library)
      return f;
    bool missing = false;
    auto bind = [&missing, library](auto& slot, char const* name)
    {
      // slot is deduced as a reference, so the reference is stripped from its type to get the
      // function pointer type to cast to.
      slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(::dlsym(library, name));
      missing = missing || !slot;
    };
    bind(f.cdio_destroy, "cdio_destroy");
    bind(f.cdio_free, "cdio_free");
    bind(f.cdio_get_cdtext, "cdio_get_cdtext");
    bind(f.cdio_get_first_track_num, "cdio_get_first_track_num");
    bind(f.cdio_get_num_tracks, "cdio_get_num_tracks");
    bind(f.cdio_get_track_format, "cdio_get_track_format");
    bind(f.cdio_get_track_isrc, "cdio_get_track_isrc");
    bind(f.cdio_get_track_last_lsn, "cdio_get_track_last_lsn");
    bind(f.cdio_get_track_lsn, "cdio_get_track_lsn");
    bind(f.cdio_log_set_handler, "cdio_log_set_handler");
    bind(f.cdio_open, "cdio_open");
    bind(f.cdio_read_audio_sectors, "cdio_read_audio_sectors");
    bind(f.cdtext_get_const, "cdtext_get_const");
    // One missing function counts as no library at all, so callers need a single check instead of
    // one for each pointer.
    f.available = !missing;
    return f;
  }();
  return functions;
}

// Letter case does not matter: "Disc.CUE" is an image too.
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
  // The lead byte's high bits give the length: 0xC3 >> 5 is 6, so two bytes; 0x80, a continuation
  // byte, matches no pattern and gives 0.
  int n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  // Has to come before the loop, which would otherwise read past the end when a character is cut
  // off. The first byte is read unchecked, so left must be at least 1.
  if (n == 0 || size_t(n) > left)
    return 0;
  for (int i = 1; i < n; ++i)
    if ((s[i] & 0xC0) != 0x80)
      return 0;
  return n;
}
// Empty text and plain ASCII count as valid.
bool IsValidUtf8(std::string const& text)
{
  auto const* s = reinterpret_cast<unsigned char const*>(text.data());
  for (size_t i = 0; i < text.size();)
  {
    int const n = CharLength(s + i, text.size() - i);
    if (n == 0)
      return false;
    i += size_t(n);
  }
  return true;
}

// Latin-1 codes equal the first 256 Unicode code points, so each byte from 0x80 up becomes two:
// 0xE9 gives 0xC3 0xA9.
std::string Latin1ToUtf8(std::string const& text)
{
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text)
    if (c < 0x80)
      out += char(c);
    else
    {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    }
  return out;
}

// The lambda takes unsigned char because std::toupper is undefined for negative values, which
// bytes above 0x7F would be as a signed char.
std::string Upper(std::string text)
{
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return char(std::toupper(c)); });
  return text;
}

// The words of a cue line: quoted texts (an unclosed quote runs to the line's end) or runs of
// anything but blanks.
std::vector<std::string> Words(std::string const& line)
{
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size())
  {
    if (line[i] == ' ' || line[i] == '\t')
    {
      ++i;
      continue;
    }
    // A quote opens a quoted word only at a word's start; inside an unquoted word it is an
    // ordinary character. The quotes are dropped, and "" gives an empty word, so callers must
    // check for empty as well as for the word count.
    if (line[i] == '"')
    {
      size_t const close = line.find('"', i + 1);
      size_t const stop = close == std::string::npos ? line.size() : close;
      words.push_back(line.substr(i + 1, stop - i - 1));
      i = stop + 1;
      continue;
    }
    size_t stop = i;
    while (stop < line.size() && line[stop] != ' ' && line[stop] != '\t')
      ++stop;
    words.push_back(line.substr(i, stop - i));
    i = stop;
  }
  return words;
}

// Accepts decimal digits only, no sign or blank, and leaves *value alone on failure. The callers'
// maximum of at most 3 digits keeps the sum far from overflowing.
bool Digits(std::string const& text, size_t minimum, size_t maximum, int* value)
{
  if (text.size() < minimum || text.size() > maximum)
    return false;
  int v = 0;
  for (char c : text)
  {
    if (c < '0' || c > '9')
      return false;
    v = v * 10 + (c - '0');
  }
  *value = v;
  return true;
}

// "mm:ss:ff" as sectors; false for anything else (seconds below 60, frames below 75).
bool ParseTime(std::string const& text, int32_t* sectors)
{
  // With no first colon, b takes over npos from a, so the one test below covers a missing first or
  // second colon. A third colon lands in the last part, where Digits refuses it.
  size_t const a = text.find(':');
  size_t const b = a == std::string::npos ? a : text.find(':', a + 1);
  if (b == std::string::npos)
    return false;
  // 75 sectors make a second: "00:02:00" is 150, and the largest accepted time, "999:59:74", is
  // 4499999, well inside int32_t.
  int m = 0, s = 0, f = 0;
  if (!Digits(text.substr(0, a), 1, 3, &m) || !Digits(text.substr(a + 1, b - a - 1), 1, 2, &s) ||
      !Digits(text.substr(b + 1), 1, 2, &f) || s >= 60 || f >= 75)
    return false;
  *sectors = (m * 60 + s) * 75 + f;
  return true;
}

// A track as the sheet describes it. The sector range inside text stays unset until OpenImage
// knows the size of the bin.
struct TCueTrack
{
  int number = 0;
  bool audio = false;
  // -1 means that no INDEX 01 has been seen. After a successful Parse each track has a value of 0
  // or more, and these never decrease from track to track.
  int32_t index01 = -1; // sector in the bin
  TCdAudioTrack text;
};

// What a cue sheet says, or why it cannot be used.
struct TCueSheet
{
  // Kept as the sheet's raw bytes, because it has to match a name in the file system; Text() would
  // convert it and cut it to the CD-Text length.
  std::string fileName;
  bool motorola = false;
  // Decided once for the whole sheet, before the first call of Text(), which depends on it.
  bool utf8 = true;
  std::string discTitle;
  std::vector<TCueTrack> tracks;
  std::string error;

  // Returns false so that Parse can store the reason and leave in one statement.
  bool Fail(size_t line, std::string const& what)
  {
    error = "Line " + std::to_string(line) + " of the cue sheet: " + what;
    return false;
  }

  std::string Text(std::string const& raw) const
  {
    return CleanCdTextField((utf8 ? raw : Latin1ToUtf8(raw)).c_str());
  }

  // Goes through the sheet line by line and stops at the first line it cannot accept, with the
  // reason in error. Unknown keywords are passed over.
  bool Parse(std::string text)
  {
    // A byte order mark left in place would stick to the first keyword, and a FILE on the first
    // line would not be recognised.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
      text.erase(0, 3);
    utf8 = IsValidUtf8(text);
    size_t lineNumber = 0;
    size_t position = 0;
    bool fileSeen = false;
    while (position < text.size())
    {
      size_t stop = text.find_first_of("\r\n", position);
      if (stop == std::string::npos)
        stop = text.size();
      std::string const line = text.substr(position, stop - position);
      // "\r\n" counts as one line end, so the line numbers in error texts stay right. On a last
      // line without a line end, stop is the text's size; comparing there is allowed, and position
      // moves past the end and stops the loop.
      position = stop + (text.compare(stop, 2, "\r\n") == 0 ? 2 : 1);
      ++lineNumber;
      std::vector<std::string> const w = Words(line);
      if (w.empty())
        continue;
      std::string const key = Upper(w[0]);
      // Points into the vector, so it is good only until the push_back in the TRACK branch; it is
      // fetched anew for each line.
      TCueTrack* const track = tracks.empty() ? nullptr : &tracks.back();
      if (key == "FILE")
      {
        // Times in a sheet count from the start of the file named above them, so with a second
        // file one sector count could not describe all tracks.
        if (fileSeen)
          return Fail(lineNumber, "a second FILE line; only images of one bin are read.");
        if (w.size() < 3 || w[1].empty())
          return Fail(lineNumber, "FILE needs a name and a type.");
        std::string const type = Upper(w[2]);
        if (type != "BINARY" && type != "MOTOROLA")
          return Fail(lineNumber, "the file type \"" + Text(w[2]) +
                                      "\" is not supported; only BINARY and MOTOROLA bins are read.");
        fileSeen = true;
        fileName = w[1];
        motorola = type == "MOTOROLA";
      }
      else if (key == "TRACK")
      {
        int number = 0;
        if (!fileSeen)
          return Fail(lineNumber, "TRACK before the FILE line.");
        if (w.size() < 3 || !Digits(w[1], 1, 2, &number) || number < 1)
          return Fail(lineNumber, "TRACK needs a number from 1 to 99 and a type.");
        // Numbers must rise but may skip: 3 after 1 is accepted, 1 after 1 is not. The first track
        // may have any number.
        if (track && number <= track->number)
          return Fail(lineNumber, "track " + std::to_string(number) + " does not follow track " +
                                      std::to_string(track->number) + ".");
        std::string const type = Upper(w[2]);
        bool const audio = type == "AUDIO";
        // Data tracks are not listed, but the bin's sectors after them must stay 2352 bytes apart.
        if (!audio && (type.size() <= 5 || type.compare(type.size() - 5, 5, "/2352") != 0))
          return Fail(lineNumber, "the track type \"" + Text(w[2]) + "\" is not supported.");
        // Checks the track before the new one; the last track, which no TRACK line follows, is
        // checked after the loop.
        if (track && track->index01 < 0)
          return Fail(lineNumber, "track " + std::to_string(track->number) + " has no INDEX 01.");
        TCueTrack next;
        next.number = number;
        next.audio = audio;
        next.text.number = number;
        tracks.push_back(next);
      }
      else if (key == "INDEX" || key == "PREGAP")
      {
        int index = 0;
        int32_t sector = 0;
        std::string const& time =
            key == "INDEX" ? (w.size() > 2 ? w[2] : std::string()) : (w.size() > 1 ? w[1] : std::string());
        // Indexes other than 01 are checked for form and then dropped, so a pregap stored in the
        // bin as INDEX 00 ends up at the end of the track before.
        if (key == "INDEX" && (w.size() < 3 || !Digits(w[1], 1, 2, &index)))
          return Fail(lineNumber, "INDEX needs a number and a time.");
        if (!ParseTime(time, &sector))
          return Fail(lineNumber, "\"" + Text(time) + "\" is not a time of the form mm:ss:ff.");
        if (!track)
          return Fail(lineNumber, key + " before the first TRACK line.");
        if (key == "INDEX" && index == 1)
        {
          if (track->index01 >= 0)
            return Fail(lineNumber, "a second INDEX 01 for track " + std::to_string(track->number) + ".");
          // The predecessor is sure to have its INDEX 01, since the TRACK line tested it. An equal
          // sector is let through; OpenImage then leaves the earlier track out as empty.
          if (tracks.size() > 1 && sector < tracks[tracks.size() - 2].index01)
            return Fail(lineNumber, "track " + std::to_string(track->number) + " begins before track " +
                                        std::to_string(tracks[tracks.size() - 2].number) + ".");
          track->index01 = sector;
        }
      }
      else if (key == "ISRC" && track && w.size() > 1)
        track->text.isrc = Text(w[1]);
      else if (key == "TITLE" || key == "PERFORMER" || key == "SONGWRITER" || key == "COMPOSER" ||
               key == "ARRANGER" || key == "MESSAGE")
      {
        std::string const value = w.size() > 1 ? Text(w[1]) : std::string();
        // Before the first TRACK line these words describe the whole disc, of which only the title
        // is kept.
        if (!track)
        {
          if (key == "TITLE")
            discTitle = value;
          continue;
        }
        TCdAudioTrack& t = track->text;
        std::string& field = key == "TITLE"        ? t.title
                             : key == "PERFORMER"  ? t.performer
                             : key == "SONGWRITER" ? t.songwriter
                             : key == "COMPOSER"   ? t.composer
                             : key == "ARRANGER"   ? t.arranger
                                                   : t.message;
        // A repeated line replaces the earlier value, and a keyword without a value empties the
        // field.
        field = value;
      }
      // REM, CATALOG, FLAGS, POSTGAP, CDTEXTFILE and the like say nothing about the sectors.
    }
    if (!fileSeen)
    {
      error = "The cue sheet has no FILE line naming its bin.";
      return false;
    }
    if (tracks.empty())
    {
      error = "The cue sheet has no TRACK line.";
      return false;
    }
    if (tracks.back().index01 < 0)
    {
      error = "Track " + std::to_string(tracks.back().number) + " of the cue sheet has no INDEX 01.";
      return false;
    }
    return true;
  }
};

// A cue sheet is text: anything larger is not one.
constexpr std::uintmax_t kMaxCueBytes = 16 << 20;

// The size is checked before memory is taken, so a huge file given a cue name costs nothing. The
// error_code overloads keep file system errors from being thrown.
bool ReadWholeFile(std::string const& name, std::string* text, std::string* error)
{
  namespace fs = std::filesystem;
  std::error_code code;
  if (!fs::is_regular_file(name, code))
  {
    *error = "The cue sheet " + name + " is not a readable file.";
    return false;
  }
  std::uintmax_t const size = fs::file_size(name, code);
  if (code || size > kMaxCueBytes)
  {
    *error = "The file " + name + " is too large to be a cue sheet.";
    return false;
  }
  std::FILE* const file = std::fopen(name.c_str(), "rb");
  if (!file)
  {
    *error = "The cue sheet " + name + " cannot be read: " + std::strerror(errno);
    return false;
  }
  text->resize(size_t(size));
  // An empty file is a success here; Parse then reports the missing FILE line.
  size_t const got = size ? std::fread(&(*text)[0], 1, text->size(), file) : 0;
  std::fclose(file);
  if (got != text->size())
  {
    *error = "The cue sheet " + name + " cannot be read.";
    return false;
  }
  return true;
}

// Opens the bin a cue names: relative to the cue's folder, an absolute name as it is; only a
// readable regular file (never a folder, a device or a pipe, whose open could wait for ever).
int OpenBin(std::string const& cue, std::string const& name, int64_t* sectors, std::string* error)
{
  namespace fs = std::filesystem;
  fs::path path(name);
  // For a cue given without a folder, parent_path is empty and the bin is looked up in the current
  // directory.
  if (path.is_relative())
    path = fs::path(cue).parent_path() / path;
  struct stat info = {};
  if (::stat(path.c_str(), &info) != 0)
  {
    *error =
        "The bin \"" + path.string() + "\" that the cue sheet names cannot be found: " + std::strerror(errno);
    return -1;
  }
  if (!S_ISREG(info.st_mode))
  {
    *error = "The bin \"" + path.string() + "\" that the cue sheet names is not a regular file.";
    return -1;
  }
  // The name may point to something else by now than at the stat above, so the type is tested
  // again on the descriptor itself. O_NONBLOCK keeps the open from waiting should a pipe have
  // taken the name's place.
  int const fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
  {
    *error =
        "The bin \"" + path.string() + "\" that the cue sheet names cannot be read: " + std::strerror(errno);
    if (fd >= 0)
      ::close(fd);
    return -1;
  }
  *sectors = static_cast<int64_t>(info.st_size) / kCdAudioSectorBytes;
  // The caller owns the descriptor from here. The sector count was rounded down, so a partial
  // sector at the end of the bin is left out: 5000 bytes count as 2 sectors.
  return fd;
}
} // namespace

// Null gives an empty text, so results of the library's CD-Text lookup can be passed straight in.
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
    // Only one byte is skipped, so a valid character right after a bad byte is still found.
    if (n == 0)
    {
      piece = "?";
      n = 1;
    }
    else if (n == 1 && (s[i] < 0x20 || s[i] == 0x7F))
      piece = " ";
    else
      piece.assign(text + i, size_t(n));
    // Stops at the first piece that does not fit, instead of trying later, shorter ones: with 159
    // bytes written, a two-byte character ends the text at 159.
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

// Can be called at any time, also twice or on a half-opened disc. A set m_cdio means that the
// library was bound, so its destroy function is there to call.
void TCdAudioDisc::Close()
{
  if (m_cdio)
    Cdio().cdio_destroy(Handle(m_cdio));
  m_cdio = nullptr;
  if (m_binFile >= 0)
    ::close(m_binFile);
  m_binFile = -1;
  m_swapBytes = false;
  m_imageSectors = -1;
  m_tracks.clear();
  m_leftOut.clear();
  m_discTitle.clear();
  m_base = 0;
  m_endSector = 0;
}

bool TCdAudioDisc::Open(std::string const& source, std::string* error)
{
  Close();
  // The open functions write through their error pointer unchecked; this local text lets the
  // caller pass null.
  std::string text;
  bool const opened = EndsWithCue(source) ? OpenImage(source, &text) : OpenDrive(source, &text);
  if (!opened)
  {
    Close();
    if (error)
      *error = text;
  }
  return opened;
}

bool TCdAudioDisc::OpenImage(std::string const& cue, std::string* error)
{
  std::string text;
  if (!ReadWholeFile(cue, &text, error))
    return false;
  TCueSheet sheet;
  if (!sheet.Parse(text))
  {
    *error = sheet.error;
    return false;
  }
  // Stored in the member at once, so that Open's Close releases the descriptor if a later step
  // fails.
  m_binFile = OpenBin(cue, sheet.fileName, &m_imageSectors, error);
  // A Latin-1 sheet may name a bin whose name the system keeps in UTF-8.
  if (m_binFile < 0 && !sheet.utf8)
  {
    // The second attempt's message is dropped: the user sees the error for the name as the sheet
    // has it.
    std::string ignored;
    m_binFile = OpenBin(cue, Latin1ToUtf8(sheet.fileName), &m_imageSectors, &ignored);
  }
  if (m_binFile < 0)
    return false;
  m_swapBytes = sheet.motorola;
  m_discTitle = sheet.discTitle;
  // Taken from the sheet's first track even when that is a data track. With INDEX 01 at sectors
  // 150 and 750, the first track becomes 0 to 599 and the second starts at 600.
  m_base = sheet.tracks.front().index01;
  for (size_t i = 0; i < sheet.tracks.size(); ++i)
  {
    // Data tracks are skipped only here and stay in the sheet's list, because their start still
    // ends the audio track before them.
    TCueTrack const& track = sheet.tracks[i];
    if (!track.audio)
      continue;
    // A track ends before the next one begins, and with the bin at the latest.
    int64_t const start = track.index01;
    int64_t const next = i + 1 < sheet.tracks.size() ? sheet.tracks[i + 1].index01 : m_imageSectors;
    int64_t const last = std::min(next, m_imageSectors) - 1;
    // Must come before the test for an empty range: a track past the end also has last below start
    // and would be given the wrong reason.
    if (start >= m_imageSectors)
    {
      m_leftOut.push_back({track.number, TCdLeftOutTrack::EPastTheEnd});
      continue;
    }
    if (last < start)
    {
      m_leftOut.push_back({track.number, TCdLeftOutTrack::ENoSectors});
      continue;
    }
    TCdAudioTrack entry = track.text;
    entry.firstSector = static_cast<int32_t>(start - m_base);
    entry.lastSector = static_cast<int32_t>(last - m_base);
    m_endSector = std::max(m_endSector, entry.lastSector + 1);
    m_tracks.push_back(entry);
  }
  // Without a listed track the open fails, and Open's Close then clears m_leftOut too; the text is
  // all that tells the caller which case it was.
  if (m_tracks.empty())
  {
    *error = m_leftOut.empty() ? "The cue sheet holds no audio track."
                               : "The cue sheet holds no audio track inside its bin.";
    return false;
  }
  return true;
}

bool TCdAudioDisc::OpenDrive(std::string const& device, std::string* error)
{
  if (!Cdio().available)
  {
    *error = "The CD could not be opened: the audio CD library (package libcdio19) is missing.";
    return false;
  }
  // Set before the open, so that messages from cdio_open itself are caught. The clear keeps an
  // earlier drive's message from being shown for this one.
  Cdio().cdio_log_set_handler(&KeepLibraryMessage);
  s_lastLibraryMessage.clear();
  CdIo_t* const cdio = Cdio().cdio_open(device.c_str(), DRIVER_DEVICE);
  if (!cdio)
  {
    *error = s_lastLibraryMessage.empty() ? "The CD could not be opened: " + device : s_lastLibraryMessage;
    return false;
  }
  // From here the object owns the handle, and Open's Close destroys it on the failures below.
  m_cdio = cdio;
  track_t const first = Cdio().cdio_get_first_track_num(cdio);
  track_t const count = Cdio().cdio_get_num_tracks(cdio);
  if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0)
  {
    *error = "The CD holds no tracks.";
    return false;
  }
  // Null for a disc without CD-Text. It belongs to the handle, so it is not freed here.
  cdtext_t* const text = Cdio().cdio_get_cdtext(cdio);
  m_base = Cdio().cdio_get_track_lsn(cdio, first);
  // Counted in int because track_t has only eight bits; t is narrowed for each library call.
  for (int t = first; t < first + count; ++t)
  {
    track_t const track = static_cast<track_t>(t);
    if (Cdio().cdio_get_track_format(cdio, track) != TRACK_FORMAT_AUDIO)
      continue;
    lsn_t const start = Cdio().cdio_get_track_lsn(cdio, track);
    lsn_t const last = Cdio().cdio_get_track_last_lsn(cdio, track);
    // A track without a usable range is passed over silently; the list of left-out tracks is kept
    // for images only.
    if (start == CDIO_INVALID_LSN || last == CDIO_INVALID_LSN || last < start)
      continue;
    TCdAudioTrack entry;
    entry.number = t;
    entry.firstSector = start - m_base;
    entry.lastSector = last - m_base;
    // The library allocates this string for the caller, so it goes back through the library's own
    // cdio_free once copied.
    if (char* const isrc = Cdio().cdio_get_track_isrc(cdio, track))
    {
      entry.isrc = CleanCdTextField(isrc);
      Cdio().cdio_free(isrc);
    }
    if (text)
    {
      entry.title = CleanCdTextField(Cdio().cdtext_get_const(text, CDTEXT_FIELD_TITLE, track));
      entry.performer = CleanCdTextField(Cdio().cdtext_get_const(text, CDTEXT_FIELD_PERFORMER, track));
      entry.songwriter = CleanCdTextField(Cdio().cdtext_get_const(text, CDTEXT_FIELD_SONGWRITER, track));
      entry.composer = CleanCdTextField(Cdio().cdtext_get_const(text, CDTEXT_FIELD_COMPOSER, track));
      entry.arranger = CleanCdTextField(Cdio().cdtext_get_const(text, CDTEXT_FIELD_ARRANGER, track));
      entry.message = CleanCdTextField(Cdio().cdtext_get_const(text, CDTEXT_FIELD_MESSAGE, track));
    }
    m_endSector = std::max(m_endSector, entry.lastSector + 1);
    m_tracks.push_back(entry);
  }
  // Track number 0 stands for the disc as a whole.
  if (text)
    m_discTitle = CleanCdTextField(Cdio().cdtext_get_const(text, CDTEXT_FIELD_TITLE, 0));
  if (m_tracks.empty())
  {
    *error = "The CD holds no audio track.";
    return false;
  }
  return true;
}

bool TCdAudioDisc::ReadAudioSectors(void* dst, int32_t first, int count)
{
  // count is tested first, so the subtraction cannot overflow, as first + count could. With an end
  // sector of 1000 and a count of 27, the last accepted first is 973.
  if (!IsOpen() || count < 1 || count > 27 || first < 0 || first > m_endSector - count)
    return false;
  if (m_cdio)
    return Cdio().cdio_read_audio_sectors(Handle(m_cdio), dst, first + m_base,
                                          static_cast<uint32_t>(count)) == DRIVER_OP_SUCCESS;
  // The bin may have shrunk since it was measured: a short read fails.
  if (int64_t(first) + m_base + count > m_imageSectors)
    return false;
  auto* const bytes = static_cast<uint8_t*>(dst);
  size_t const total = static_cast<size_t>(count) * kCdAudioSectorBytes;
  // Widened before the multiplication: as a 32-bit int the byte offset would overflow from sector
  // 913046 on.
  off_t const offset = static_cast<off_t>(int64_t(first) + m_base) * kCdAudioSectorBytes;
  for (size_t done = 0; done < total;)
  {
    // pread may return less than asked, so the loop goes on from done. Each call carries its own
    // offset, and the descriptor's file position is neither used nor moved.
    ssize_t const got = ::pread(m_binFile, bytes + done, total - done, offset + static_cast<off_t>(done));
    if (got < 0 && errno == EINTR)
      continue;
    // 0 is the end of the file. On failure dst may already hold part of the data, still in the
    // bin's byte order.
    if (got <= 0)
      return false;
    done += static_cast<size_t>(got);
  }
  // Done only once everything is read, since a partial read may stop in the middle of a 16-bit
  // sample.
  if (m_swapBytes)
    for (size_t i = 0; i + 1 < total; i += 2)
      std::swap(bytes[i], bytes[i + 1]);
  return true;
}
