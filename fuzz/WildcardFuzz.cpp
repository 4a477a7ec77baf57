// Feeds outside wildcard patterns and texts to the "*" / "?" matcher in both widths and both case
// modes, and checks every answer against a plain dynamic-programming matcher. The first byte holds
// the options; the rest is the pattern, a NUL, and the text.
// CI budget: 100000 runs
#include "core/text/UnitCase.h"
#include "core/text/Wildcards.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
template<class T>
bool Reference(std::basic_string<T> const& text, std::basic_string<T> const& pattern, bool fold)
{
  static std::basic_string<T> const star(1, T('*'));
  static std::basic_string<T> const starDotStar = {T('*'), T('.'), T('*')};
  if (pattern == star || pattern == starDotStar)
    return true;
  size_t const n = text.size();
  // row[j]: the pattern so far matches the first j units of the text.
  std::vector<char> row(n + 1, 0);
  row[0] = 1;
  for (T const pc : pattern)
  {
    std::vector<char> next(n + 1, 0);
    if (pc == T('*'))
    {
      char any = 0;
      for (size_t j = 0; j <= n; ++j)
        next[j] = any = any || row[j];
    }
    else
    {
      for (size_t j = 1; j <= n; ++j)
      {
        T const tc = text[j - 1];
        bool const same = pc == T('?') || (fold ? ToUpperUnit(pc) == ToUpperUnit(tc) : pc == tc);
        next[j] = row[j - 1] && same;
      }
    }
    row.swap(next);
  }
  return row[n] != 0;
}

template<class T> void Run(std::basic_string<T> const& pattern, std::basic_string<T> const& text)
{
  if (IsStringMatchedByWildcardPattern(text.c_str(), pattern.c_str()) != Reference(text, pattern, false))
    std::abort();
  if (IsStringMatchedByWildcardPatternNCS(text.c_str(), pattern.c_str()) != Reference(text, pattern, true))
    std::abort();
  // The DOS-form search must stay within the text (small inputs only: it tries every position).
  if (pattern.size() > 64 || text.size() > 64)
    return;
  int position = -1;
  int const r = FindWithDosWildcards(text.c_str(), pattern.c_str(), &position, true);
  if (r > 0 && (position < 0 || position + r > static_cast<int>(text.size())))
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  if (size < 1 || size > 4096)
    return 0;
  std::string const rest(reinterpret_cast<char const*>(data + 1), size - 1);
  size_t const split = rest.find('\0');
  std::string const pattern = rest.substr(0, split);
  std::string text = split == std::string::npos ? std::string() : rest.substr(split + 1);
  text = text.substr(0, text.find('\0'));
  if (data[0] & 1)
    Run(std::u16string(pattern.begin(), pattern.end()), std::u16string(text.begin(), text.end()));
  else
    Run(pattern, text);
  return 0;
}
