// Feeds outside patterns and texts to the pattern templates: compiling (plain and DOS form), matching
// with both matchers, and the searches and replacements built on them, in both widths. The first byte
// holds the options; the rest is the pattern, a NUL, and the text. Every result must lie in the text.
// CI budget: 3000 runs
#include "core/runtime/TVector.h"
#include "core/text/PatternSearch.h"
#include "core/text/TStringPattern.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
template<class T> struct TCheck
{
  int length;
  int low; // reported ranges must lie within [low, high)
  int high;
};

template<class T> int CheckRange(int, int start, int end, T const*, void* user)
{
  TCheck<T> const* check = static_cast<TCheck<T> const*>(user);
  if (start < check->low || end >= check->high || start > end)
    std::abort();
  return 0;
}

template<class T> bool Confirm(int start, int length, int line, int column, void*)
{
  if (start < 0 || length < 1 || line < 0 || column < 0 || column > start)
    std::abort();
  return (start + length) % 3 != 0;
}

template<class T>
void Run(std::basic_string<T> const& pattern, std::basic_string<T> const& text, uint8_t options)
{
  bool const caseSensitive = options & 1;
  TStringPattern<T> p;
  if (options & 2)
    p.SetAsDos(pattern.c_str(), caseSensitive);
  else
    p.Set(pattern.c_str(), caseSensitive);

  int const length = static_cast<int>(std::char_traits<T>::length(text.c_str()));
  for (int i = 0; i <= length; ++i)
  {
    TCheck<T> check{length, i, length};
    int const r = p.FindAt(text.c_str(), i, &CheckRange<T>, &check);
    if (r < -1 || r > length - i)
      std::abort();
  }

  TCheck<T> whole{length, 0, length};
  EWholeWordMode const wholeWord = options & 4 ? eWholeWordsOnly : eAnyPosition;
  auto const mode = static_cast<typename TStringPattern<T>::EMatchMode>((options >> 3) & 3);
  int const start = (options >> 5) % (length + 1);
  int position = -7;
  int const r = p.FindM(&position, text.c_str(), start, mode, wholeWord, &CheckRange<T>, &whole);
  if (r > 0 && (position < 0 || position + r > length))
    std::abort();

  int first = -1;
  TString<T> const found = p.FindFirst(text.c_str(), &first);
  if (first < 0 || first + found.GetLength() > length)
    std::abort();
  (void)p.MatchExactly(text.c_str());

  TVector<TString<T>> tokens;
  (void)p.Tokenize(text.c_str(), tokens);

  T const replacement[] = {T('<'), T('>'), 0};
  TString<T> edited(text.c_str());
  int const count =
      p.ReplaceAll(edited, replacement, wholeWord, options & 0x80 ? &Confirm<T> : nullptr, nullptr, nullptr);
  if (count < 0 || (count == 0 && edited.GetLength() != length))
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  // Small inputs keep each run fast: every position of the text is tried several times.
  if (size < 1 || size > 200)
    return 0;
  uint8_t const options = data[0];
  std::string const rest(reinterpret_cast<char const*>(data + 1), size - 1);
  size_t const split = rest.find('\0');
  std::string const pattern = rest.substr(0, split);
  std::string const text = split == std::string::npos ? std::string() : rest.substr(split + 1);
  if (pattern.size() > 80 || text.size() > 96)
    return 0;
  if (options & 0x40)
    Run(std::u16string(pattern.begin(), pattern.end()), std::u16string(text.begin(), text.end()), options);
  else
    Run(pattern, text, options);
  return 0;
}
