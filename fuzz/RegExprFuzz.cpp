// Compiles outside patterns in the library's own expression dialect and runs them on outside text.
// Input: one flag byte (bit 0 the basic mode, bit 1 case-blind, bit 2 UTF-16 units from byte pairs), then
// the pattern up to the first NUL unit, then the text. Nothing may crash, read outside its text or run
// unbounded.
// CI budget: 5000 runs
#include "core/text/TRegExpr.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
template<class T> std::basic_string<T> Units(uint8_t const* data, size_t size);

template<> std::basic_string<char> Units<char>(uint8_t const* data, size_t size)
{
  return std::string(reinterpret_cast<char const*>(data), size);
}

template<> std::basic_string<char16_t> Units<char16_t>(uint8_t const* data, size_t size)
{
  std::u16string out;
  for (size_t i = 0; i + 1 < size; i += 2)
    out.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  return out;
}

template<class T> void Run(uint8_t flags, uint8_t const* data, size_t size)
{
  std::basic_string<T> const units = Units<T>(data, size);
  size_t const split = std::min(units.find(T(0)), units.size());
  std::basic_string<T> const pattern = units.substr(0, split);
  // The text stops at its first NUL, as the functions read it.
  std::basic_string<T> text = split < units.size() ? units.substr(split + 1) : std::basic_string<T>();
  text = text.c_str();
  // Each search has its own step budget; Tokenize runs one per token, so its text stays short.
  if (text.size() > 512)
    text.resize(512);

  TRegExpr<T> expression((flags & 1) ? kRegex2Basic : kRegex2Full);
  bool const caseSensitive = (flags & 2) == 0;
  if (expression.Parse(pattern.c_str(), caseSensitive) != kParseOk)
    return;

  TMatchContext<T> context(text.c_str());
  T const* stop = nullptr;
  if (expression.Match(context, &stop))
  {
    for (int i = -1; i <= context.GetNumGroups(); ++i)
      (void)context.GetMatch(i);
  }
  int position = 0;
  TString<T> whole;
  (void)expression.FindFirstCapture(text.c_str(), &position, &whole);
  (void)expression.FindCapture(text.c_str(), 1, &position);
  if (text.size() <= 24)
  {
    TVector<TString<T>> tokens;
    (void)expression.Tokenize(text.c_str(), tokens);
  }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  if (size < 1)
    return 0;
  uint8_t const flags = data[0];
  if (flags & 4)
    Run<char16_t>(flags, data + 1, size - 1);
  else
    Run<char>(flags, data + 1, size - 1);
  return 0;
}
