// Feeds outside patterns and texts to the fast text search, in both widths. The input is the pattern,
// a NUL, then the text (UTF-16: byte pairs). Every result must lie inside the text, and a literal
// pattern must be found where the plain matcher finds it.
// CI budget: 100000 runs
#include "core/text/FastTextSearch.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
template<class T> void Check(std::basic_string<T> const& pattern, std::basic_string<T> const& text)
{
  // The search reads both up to their first NUL.
  std::basic_string<T> const p(pattern.c_str());
  std::basic_string<T> const t(text.c_str());
  TVector<TString<T>> captures;
  int end = -1;
  TString<T> const match = FindTextFast(t.c_str(), p.c_str(), &captures, &end);
  int const length = match.GetLength();
  if (end < 0 || static_cast<size_t>(end) > t.size() || length > end)
    std::abort();
  if (std::memcmp(match.c_str(), t.c_str() + (end - length), static_cast<size_t>(length) * sizeof(T)) != 0)
    std::abort();
  if (captures.GetCount() > kFastSearchMaxCaptures)
    std::abort();
  for (TString<T> const& c : captures)
    if (static_cast<size_t>(c.GetLength()) > t.size())
      std::abort();

  // "()" in front forces the plain matcher, which must agree with the shortcuts.
  std::basic_string<T> plainPattern;
  plainPattern += T('(');
  plainPattern += T(')');
  plainPattern += p;
  int plainEnd = -1;
  TString<T> const plain = FindTextFast(t.c_str(), plainPattern.c_str(), nullptr, &plainEnd);
  // Only where neither search can reach the step bound: one quantifier at most over a short text.
  bool const special =
      p.find_first_of(std::basic_string<T>{T('('), T(')'), T('/')}) != std::basic_string<T>::npos;
  size_t quantifiers = 0;
  for (T c : p)
    quantifiers += c == T('*') || c == T('+') || c == T('-') || c == T('?');
  if (!special && quantifiers <= 1 && t.size() < 512 && (plainEnd != end || plain.GetLength() != length))
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  std::string const input(reinterpret_cast<char const*>(data), size);
  size_t const split = input.find('\0');
  std::string const pattern = input.substr(0, split);
  std::string const text = split == std::string::npos ? std::string() : input.substr(split + 1);
  Check(pattern, text);

  std::u16string widePattern, wideText;
  for (char c : pattern)
    widePattern += static_cast<char16_t>(static_cast<unsigned char>(c));
  for (size_t i = 0; i + 1 < text.size(); i += 2)
    wideText += static_cast<char16_t>(static_cast<unsigned char>(text[i]) |
                                      (static_cast<unsigned char>(text[i + 1]) << 8));
  Check(widePattern, wideText);
  return 0;
}
