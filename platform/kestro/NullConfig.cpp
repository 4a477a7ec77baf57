/*
 * Turns the text of the null device's settings into a TNullConfig and a list of warnings.
 * ReadNullConfig strips comments and blanks from each line, splits it into key and value and hands
 * both to ApplySetting, which picks the parser for the key. The parsers write their result only on
 * success, so a rejected line leaves the configuration as it was. Faults are collected in file
 * order and sorted by block at the end.
 */
#include "platform/kestro/NullConfig.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace
{
// The set includes the carriage return, so files with CRLF line ends read the same as those with
// plain newlines.
std::string Trimmed(std::string const& text)
{
  size_t const begin = text.find_first_not_of(" \t\r");
  if (begin == std::string::npos)
    return std::string();
  size_t const end = text.find_last_not_of(" \t\r");
  return text.substr(begin, end - begin + 1);
}

// A whole decimal number within [low, high].
bool ParseNumber(std::string const& text, int64_t low, int64_t high, int64_t& value)
{
  // No number of more than 19 characters is tried; the largest int64_t has exactly 19 digits.
  if (text.empty() || text.size() > 19)
    return false;
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so an old value would reject
  // a good number.
  errno = 0;
  long long const parsed = std::strtoll(text.c_str(), &end, 10);
  // The end pointer must have reached the terminator: "48k" stops at the k and is refused rather
  // than read as 48.
  if (errno != 0 || !end || *end != 0 || parsed < low || parsed > high)
    return false;
  value = parsed;
  return true;
}

// The cast below cannot lose anything, because ParseNumber has already held the value between two
// int bounds.
bool ParseInt(std::string const& text, int low, int high, int& value)
{
  int64_t parsed = 0;
  if (!ParseNumber(text, low, high, parsed))
    return false;
  value = static_cast<int>(parsed);
  return true;
}

std::vector<std::string> Words(std::string const& text)
{
  std::vector<std::string> words;
  std::istringstream stream(text);
  std::string word;
  while (stream >> word)
    words.push_back(word);
  return words;
}

// "N kind [value]"
bool ParseFault(std::string const& text, TNullFault& fault)
{
  std::vector<std::string> const words = Words(text);
  if (words.size() < 2 || words.size() > 3)
    return false;
  // The block index is 64 bits wide and may be 0 up to and including 2 to the power of 40.
  if (!ParseNumber(words[0], 0, INT64_C(1) << 40, fault.block))
    return false;
  struct TKind
  {
    char const* name;
    TNullFault::EKind kind;
    // A kind with high 0 must come without a value, so a kind that takes one needs a high above 0.
    int low, high; // the value's range; 0, 0 when the kind takes none
  } const kinds[] = {{"kestroStopped", TNullFault::kStopped, 0, 0},
                     {"blockSizeChanged", TNullFault::kBlockSizeChanged, 1, 8192},
                     {"deviceWasReset", TNullFault::kReset, 0, 0},
                     {"dropoutDetected", TNullFault::kDropout, 0, 0},
                     {"overlong", TNullFault::kOverlong, 1, 10000}};
  for (TKind const& kind : kinds)
  {
    if (words[1] != kind.name)
      continue;
    fault.kind = kind.kind;
    bool const takesValue = kind.high != 0;
    // The word count must fit the kind: "100 overlong 30" passes, while "100 overlong" and "100
    // dropoutDetected 5" are both refused.
    if (takesValue != (words.size() == 3))
      return false;
    fault.value = 0;
    return !takesValue || ParseInt(words[2], kind.low, kind.high, fault.value);
  }
  return false;
}
// One "key = value" setting; false when the key or the value is not understood.
bool ApplySetting(std::string const& key, std::string const& value, TNullConfig& config)
{
  bool good = true;
  if (key == "pacing")
  {
    // The word is checked before the field is written, so an unknown word does not switch the
    // device to pump pacing.
    good = value == "clock" || value == "pump";
    if (good)
      config.clockPaced = value == "clock";
  }
  else if (key == "rate")
    good = ParseInt(value, 8000, 384000, config.sampleRate);
  else if (key == "block")
    good = ParseInt(value, 1, 8192, config.blockSize);
  else if (key == "inputs")
    good = ParseInt(value, 0, 64, config.inputs);
  else if (key == "outputs")
    good = ParseInt(value, 0, 64, config.outputs);
  else if (key == "input")
  {
    if (value == "silent")
      config.input = TNullConfig::kSilentInput;
    else if (value == "pattern")
      config.input = TNullConfig::kPatternInput;
    else if (value.compare(0, 5, "file ") == 0 && !Trimmed(value.substr(5)).empty())
    {
      // Only the ends of the name are trimmed, so blanks inside it survive: "file  my take.raw"
      // gives "my take.raw".
      config.input = TNullConfig::kFileInput;
      config.inputFile = Trimmed(value.substr(5));
    }
    else
      good = false;
  }
  else if (key == "capture")
    config.captureFile = value;
  else if (key == "refuse")
  {
    // Each "refuse" line adds one rate to the list, so several rates take several lines.
    int rate = 0;
    good = ParseInt(value, 1, 10000000, rate);
    if (good)
      config.refusedRates.push_back(rate);
  }
  else if (key == "devices")
  {
    std::vector<std::string> const names = Words(value);
    // One unknown name rejects the whole line, and the names before it are not applied either.
    good = std::all_of(names.begin(), names.end(),
                       [](std::string const& name) {
                         return name == "fail" || name == "noports" || name == "silent" || name == "generic";
                       });
    for (std::string const& name : good ? names : std::vector<std::string>())
    {
      // The flags are only ever switched on here, so several "devices" lines add up.
      config.failDevice |= name == "fail";
      config.noPortsDevice |= name == "noports";
      config.silentDevice |= name == "silent";
      config.genericDevice |= name == "generic";
    }
  }
  else if (key == "at")
  {
    TNullFault fault;
    good = ParseFault(value, fault);
    if (good)
      config.faults.push_back(fault);
  }
  else
    good = false;
  return good;
}
} // namespace

// Settings are applied on top of what config already holds: a repeated single-valued key
// overwrites the earlier one, while refused rates and faults are appended.
void ReadNullConfig(std::string const& text, TNullConfig& config, std::vector<std::string>& warnings)
{
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line))
  {
    // Blank and comment lines count too, so the number in a warning matches the line in the file.
    ++number;
    // The cut is made at the first "#" wherever it stands, so a file name in a setting cannot
    // contain one.
    size_t const comment = line.find('#');
    if (comment != std::string::npos)
      line.erase(comment);
    line = Trimmed(line);
    if (line.empty())
      continue;
    // Faults read "at N kind [value]"; every other setting "key = value".
    size_t const equal = line.compare(0, 3, "at ") == 0 ? 2 : line.find('=');
    // For "at 100 overlong 30" the split is at index 2, giving "at" and "100 overlong 30"; for
    // "rate = 48000" it is at the equals sign. A line with neither yields an empty key and ends up
    // as a warning.
    std::string const key = equal == std::string::npos ? std::string() : Trimmed(line.substr(0, equal));
    std::string const value = equal == std::string::npos ? std::string() : Trimmed(line.substr(equal + 1));
    if (key.empty() || value.empty() || !ApplySetting(key, value, config))
      warnings.push_back("line " + std::to_string(number) + ": \"" + line + "\" is not understood");
  }
  // The stable sort keeps faults for the same block in the order in which the file lists them.
  std::stable_sort(config.faults.begin(), config.faults.end(),
                   [](TNullFault const& a, TNullFault const& b) { return a.block < b.block; });
}
