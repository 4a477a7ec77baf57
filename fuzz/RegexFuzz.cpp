// Compiles outside PCRE patterns and runs every search of TRegex on outside text.
// Input: one flag byte (bits 0-2 the options, bit 3 the UTF-16 forms), then the pattern up to the first
// NUL, then the text. Nothing may crash, overflow the stack or loop on an empty match.
// CI budget: 20000 runs
#include "core/text/StringConversion.h"
#include "core/text/TRegex.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
int Stop(char const*, int, int, void* user)
{
  return ++*static_cast<int*>(user) >= 1000;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  if (size < 1)
    return 0;
  int const options = data[0] & 7;
  bool const wide = (data[0] & 8) != 0;
  size_t split = 1;
  while (split < size && data[split] != 0)
    ++split;
  std::string const pattern(reinterpret_cast<char const*>(data + 1), split - 1);
  std::string text = split < size
                         ? std::string(reinterpret_cast<char const*>(data + split + 1), size - split - 1)
                         : std::string();
  // Match limits count per start position: the text stays short so that one input stays quick.
  if (text.size() > 64)
    text.resize(64);

  TRegex expression;
  if (!expression.Compile(pattern.c_str(), options))
    return 0;
  int position = 0;
  if (!wide)
  {
    int const length = static_cast<int>(text.size());
    (void)expression.MatchExactly(text.c_str(), length);
    TVector<TString<char>> groups;
    (void)expression.FindFirst(text.c_str(), length, &position, &groups);
    (void)expression.FindNth(-1, text.c_str(), length, &position);
    int calls = 0;
    expression.ForEachMatch(text.c_str(), length, &Stop, &calls);
    TVector<TString<char>> parts;
    (void)expression.Tokenize(text.c_str(), length, parts);
    (void)expression.Split(text.c_str(), length, parts, true, false);
    TString<char> replaced(text.c_str(), length_t(length));
    (void)expression.ReplaceAll(replaced, "<>");
  }
  else
  {
    TString<char16_t> const w = ConvertFromUtf8(text.c_str());
    TVector<TString<char16_t>> groups;
    (void)expression.FindFirst(w.c_str(), -1, &position, &groups);
    (void)expression.FindNth(1, w.c_str(), -1, &position);
    TVector<TString<char16_t>> parts;
    (void)expression.Tokenize(w.c_str(), -1, parts);
    (void)expression.Split(w.c_str(), -1, parts, false, true);
    TString<char16_t> replaced(w);
    (void)expression.ReplaceAll(replaced, u"\u00e9");
  }
  return 0;
}
