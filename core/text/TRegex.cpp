// TRegex over PCRE 8: compilation with the shared character tables, bounded matching, and the searches
// built on one iteration over all matches.
#include "core/text/TRegex.h"

#include "core/runtime/MemoryAllocation.h"
#include "core/text/StringConversion.h"

#include <pcre.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

// One block of pcre_maketables. Compiled patterns keep a pointer to it and read it while matching, so
// each compiled expression holds a reference and the block goes when the last one lets go.
struct TPcreTables
{
  unsigned char const* m_tables;
  std::atomic<int> m_references;
};

namespace
{
// PCRE recurses on the machine stack (about 500 bytes per level): 8000 levels stay within 4 MB.
constexpr unsigned long kRecursionLimit = 8000;
// Calls of PCRE's matcher for one start position before it gives up.
constexpr unsigned long kMatchLimit = 10000000;

std::mutex& TablesMutex()
{
  static std::mutex mutex;
  return mutex;
}

// The block new compilations use; it holds one reference of its own.
TPcreTables*& CurrentTables()
{
  static TPcreTables* tables = nullptr;
  return tables;
}

TPcreTables* EnsureTablesLocked()
{
  TPcreTables*& current = CurrentTables();
  if (!current)
  {
    current = new TPcreTables;
    current->m_tables = pcre_maketables();
    current->m_references = 1;
  }
  return current;
}

void EnsureTables()
{
  std::lock_guard<std::mutex> lock(TablesMutex());
  EnsureTablesLocked();
}

TPcreTables* AcquireTables()
{
  std::lock_guard<std::mutex> lock(TablesMutex());
  TPcreTables* tables = EnsureTablesLocked();
  ++tables->m_references;
  return tables;
}

void ReleaseTables(TPcreTables* tables)
{
  if (tables && tables->m_references.fetch_sub(1) == 1)
  {
    pcre_free(const_cast<unsigned char*>(tables->m_tables));
    delete tables;
  }
}

int TextLength(char const* text, int length)
{
  return length < 0 ? static_cast<int>(std::strlen(text)) : length;
}

TString<char> RangeText(char const* text, int start, int end)
{
  if (start < 0 || end <= start)
    return TString<char>();
  return TString<char>(text + start, length_t(end - start));
}

// Reported ranges that lie inside the text, in order and without overlap ("\K" can report others).
struct TRangeCollector
{
  static int Add(char const*, int start, int end, void* user)
  {
    TRangeCollector& self = *static_cast<TRangeCollector*>(user);
    int const floor = self.m_ranges.empty() ? 0 : self.m_ranges.back().second;
    if (start >= floor && end >= start && end <= self.m_length)
      self.m_ranges.emplace_back(start, end);
    return 0;
  }

  int m_length = 0;
  std::vector<std::pair<int, int>> m_ranges;
};

int CountUnits(TString<char> const& utf8, int position)
{
  return position > 0 ? CountUft8Char(utf8.c_str(), position) : position;
}

void AppendConverted(TVector<TString<char>> const& from, TVector<TString<char16_t>>& to)
{
  for (TString<char> const& s : from)
    to.Append(ConvertFromUtf8(s.c_str()));
}
} // namespace

void ReleasePcreCharacterTables()
{
  TPcreTables* tables = nullptr;
  {
    std::lock_guard<std::mutex> lock(TablesMutex());
    std::swap(tables, CurrentTables());
  }
  ReleaseTables(tables);
}

TRegex::TRegex()
{
  Init();
}

TRegex::TRegex(char const* pattern, int options)
{
  Init();
  Compile(pattern, options);
}

TRegex::TRegex(char16_t const* pattern, int options)
{
  Init();
  Compile(pattern, options);
}

TRegex::~TRegex()
{
  FreeMemory();
}

void TRegex::Init()
{
  EnsureTables();
  m_pattern = nullptr;
  m_study = nullptr;
  m_compileState = -1;
  std::fill(std::begin(m_builtinVector), std::end(m_builtinVector), -1);
  m_allocatedVector = nullptr;
  m_vectorSize = 0;
  m_vector = nullptr;
  m_options = 0;
  m_tables = nullptr;
}

void TRegex::FreeMemory()
{
  if (m_study)
    pcre_free_study(m_study);
  m_study = nullptr;
  if (m_pattern)
    pcre_free(m_pattern);
  m_pattern = nullptr;
  free_ex(m_allocatedVector);
  m_allocatedVector = nullptr;
  m_vector = nullptr;
  m_vectorSize = 0;
  ReleaseTables(m_tables);
  m_tables = nullptr;
}

int TRegex::GetCompileOptions() const
{
  return ((m_options & kOptionIgnoreCase) ? PCRE_CASELESS : 0) | ((m_options & kOptionUtf8) ? PCRE_UTF8 : 0);
}

bool TRegex::Compile(char const* pattern, int options)
{
  FreeMemory();
  m_compileState = -1;
  m_options = options;
  if (!pattern)
    return false;

  TPcreTables* tables = AcquireTables();
  int code = 0;
  char const* error = nullptr;
  int offset = 0;
  pcre* compiled = pcre_compile2(pattern, GetCompileOptions(), &code, &error, &offset, tables->m_tables);
  if (!compiled)
  {
    ReleaseTables(tables);
    return false;
  }
  int count = 0;
  pcre_fullinfo(compiled, nullptr, PCRE_INFO_CAPTURECOUNT, &count);
  if ((options & kOptionFirstGroup) && count < 1)
  {
    pcre_free(compiled);
    ReleaseTables(tables);
    return false;
  }

  // Study data only speed the search up (a start-unit map instead of a try at every position); the
  // results are the same. No JIT: its own stack and limits would make results depend on it.
  m_study = pcre_study(compiled, 0, &error);
  if (m_study)
  {
    m_study->flags |= PCRE_EXTRA_MATCH_LIMIT | PCRE_EXTRA_MATCH_LIMIT_RECURSION;
    m_study->match_limit = kMatchLimit;
    m_study->match_limit_recursion = kRecursionLimit;
  }
  m_pattern = compiled;
  m_tables = tables;
  m_compileState = 0;
  m_vectorSize = 3 * (count + 1);
  if (m_vectorSize < 5)
    m_vector = m_builtinVector;
  else
  {
    m_allocatedVector = static_cast<int*>(malloc_ex(sizeof(int) * static_cast<unsigned long>(m_vectorSize)));
    m_vector = m_allocatedVector;
  }
  std::fill(m_vector, m_vector + m_vectorSize, -1);
  return true;
}

bool TRegex::Compile(char16_t const* pattern, int options)
{
  if (!pattern)
    return Compile(static_cast<char const*>(nullptr), options | kOptionUtf8);
  return Compile(ConvertToUtf8(pattern).c_str(), options | kOptionUtf8);
}

int TRegex::Execute(char const* text, int length, int offset, int options) const
{
  pcre_extra limits;
  if (!m_study)
  {
    std::memset(&limits, 0, sizeof limits);
    limits.flags = PCRE_EXTRA_MATCH_LIMIT | PCRE_EXTRA_MATCH_LIMIT_RECURSION;
    limits.match_limit = kMatchLimit;
    limits.match_limit_recursion = kRecursionLimit;
  }
  return pcre_exec(m_pattern, m_study ? m_study : &limits, text, length, offset, options, m_vector,
                   m_vectorSize);
}

bool TRegex::ExistIn(char const* text, int length) const
{
  return m_pattern && text && Execute(text, TextLength(text, length), 0, 0) >= 0;
}

bool TRegex::MatchExactly(char const* text, int length) const
{
  if (!m_pattern || !text)
    return false;
  int const n = TextLength(text, length);
  return Execute(text, n, 0, 0) >= 0 && ReportedStart() == 0 && ReportedEnd() == n;
}

TString<char> TRegex::FindFirst(char const* text, int length, int* position,
                                TVector<TString<char>>* groups) const
{
  if (position)
    *position = -1;
  if (!m_pattern || !text)
    return TString<char>();
  if (groups)
    groups->AllocateBusySlots(GetCaptureCount());
  int const result = Execute(text, TextLength(text, length), 0, 0);
  if (result < 0)
    return TString<char>();
  if (groups)
    for (int j = 1; j < result && j <= groups->GetCount(); ++j)
      if (m_vector[2 * j] >= 0)
        (*groups)[j - 1] = RangeText(text, m_vector[2 * j], m_vector[2 * j + 1]);
  if (position)
    *position = ReportedStart();
  return RangeText(text, ReportedStart(), ReportedEnd());
}

// Perl's rule for empty matches, reduced to a step: the next search begins one character further on, so
// that an expression matching the empty text cannot find the same match for ever.
void TRegex::ForEachMatch(char const* text, int length, TMatchCallback callback, void* user) const
{
  if (!m_pattern || !text || !callback)
    return;
  int const n = TextLength(text, length);
  bool const utf8 = (m_options & kOptionUtf8) != 0;
  int offset = 0;
  int options = 0;
  while (offset <= n)
  {
    if (Execute(text, n, offset, options) < 0)
      break;
    // The first search has checked the whole text; offsets below stay on character boundaries.
    if (utf8)
      options = PCRE_NO_UTF8_CHECK;
    int const start = m_vector[0];
    int next = m_vector[1];
    if (callback(text, ReportedStart(), ReportedEnd(), user) != 0)
      break;
    if (next <= start || next <= offset)
    {
      next = std::max(next, offset);
      if (next >= n)
        break;
      ++next;
      if (utf8)
        while (next < n && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80)
          ++next;
    }
    offset = next;
  }
}

namespace
{
struct TNthMatch
{
  static int Take(char const*, int start, int end, void* user)
  {
    TNthMatch& self = *static_cast<TNthMatch*>(user);
    bool const wanted = self.m_n < 0 || self.m_count == self.m_n;
    if (wanted)
    {
      self.m_found = true;
      self.m_start = start;
      self.m_end = end;
    }
    ++self.m_count;
    return wanted && self.m_n >= 0;
  }

  int m_n;
  int m_count = 0;
  bool m_found = false;
  int m_start = -1;
  int m_end = -1;
};
} // namespace

TString<char> TRegex::FindNth(int n, char const* text, int length, int* position) const
{
  TNthMatch nth;
  nth.m_n = n;
  ForEachMatch(text, length, &TNthMatch::Take, &nth);
  if (position)
    *position = nth.m_found ? nth.m_start : -1;
  return nth.m_found ? RangeText(text, nth.m_start, nth.m_end) : TString<char>();
}

int TRegex::Tokenize(char const* text, int length, TVector<TString<char>>& tokens) const
{
  if (m_pattern && text)
  {
    TRangeCollector ranges;
    ranges.m_length = TextLength(text, length);
    ForEachMatch(text, ranges.m_length, &TRangeCollector::Add, &ranges);
    for (auto const& range : ranges.m_ranges)
      tokens.Append(RangeText(text, range.first, range.second));
  }
  return tokens.GetCount();
}

int TRegex::ReplaceAll(TString<char>& text, char const* replacement) const
{
  if (!m_pattern)
    return 0;
  TRangeCollector ranges;
  ranges.m_length = text.GetLength();
  ForEachMatch(text.c_str(), ranges.m_length, &TRangeCollector::Add, &ranges);
  // From the last to the first, so that the earlier positions stay valid.
  for (auto range = ranges.m_ranges.rbegin(); range != ranges.m_ranges.rend(); ++range)
    text.Replace(static_cast<unsigned>(range->first), length_t(range->second - range->first), replacement);
  return static_cast<int>(ranges.m_ranges.size());
}

int TRegex::Split(char const* text, int length, TVector<TString<char>>& parts, bool trim,
                  bool keepEmpty) const
{
  if (!m_pattern || !text)
    return parts.GetCount();
  TRangeCollector ranges;
  ranges.m_length = TextLength(text, length);
  ForEachMatch(text, ranges.m_length, &TRangeCollector::Add, &ranges);
  ranges.m_ranges.emplace_back(ranges.m_length, ranges.m_length);
  int from = 0;
  for (auto const& range : ranges.m_ranges)
  {
    TString<char> part(text + from, length_t(range.first - from));
    from = range.second;
    if (trim)
      part.TrimInt(nullptr, 5);
    if (!part.IsEmpty() || keepEmpty)
      parts.Append(part);
  }
  return parts.GetCount();
}

bool TRegex::ExistIn(char16_t const* text, int) const
{
  if (!m_pattern || !text)
    return false;
  TString<char> const utf8 = ConvertToUtf8(text);
  return ExistIn(utf8.c_str(), utf8.GetLength());
}

bool TRegex::MatchExactly(char16_t const* text, int) const
{
  if (!m_pattern || !text)
    return false;
  TString<char> const utf8 = ConvertToUtf8(text);
  return MatchExactly(utf8.c_str(), utf8.GetLength());
}

TString<char16_t> TRegex::FindFirst(char16_t const* text, int, int* position,
                                    TVector<TString<char16_t>>* groups) const
{
  if (!m_pattern || !text)
  {
    if (position)
      *position = -1;
    return TString<char16_t>();
  }
  TString<char> const utf8 = ConvertToUtf8(text);
  TVector<TString<char>> found;
  int at = -1;
  TString<char> const match = FindFirst(utf8.c_str(), utf8.GetLength(), &at, groups ? &found : nullptr);
  if (position)
    *position = CountUnits(utf8, at);
  if (groups)
    AppendConverted(found, *groups);
  return ConvertFromUtf8(match.c_str());
}

TString<char16_t> TRegex::FindNth(int n, char16_t const* text, int, int* position) const
{
  if (!m_pattern || !text)
  {
    if (position)
      *position = -1;
    return TString<char16_t>();
  }
  TString<char> const utf8 = ConvertToUtf8(text);
  int at = -1;
  TString<char> const match = FindNth(n, utf8.c_str(), utf8.GetLength(), &at);
  if (position)
    *position = CountUnits(utf8, at);
  return ConvertFromUtf8(match.c_str());
}

int TRegex::Tokenize(char16_t const* text, int, TVector<TString<char16_t>>& tokens) const
{
  if (m_pattern && text)
  {
    TString<char> const utf8 = ConvertToUtf8(text);
    TVector<TString<char>> found;
    Tokenize(utf8.c_str(), utf8.GetLength(), found);
    AppendConverted(found, tokens);
  }
  return tokens.GetCount();
}

int TRegex::ReplaceAll(TString<char16_t>& text, char16_t const* replacement) const
{
  if (!m_pattern)
    return 0;
  TString<char> utf8 = ConvertToUtf8(text.c_str());
  TString<char> const with = replacement ? ConvertToUtf8(replacement) : TString<char>();
  int const count = ReplaceAll(utf8, with.c_str());
  if (count > 0)
    text = ConvertFromUtf8(utf8.c_str());
  return count;
}

int TRegex::Split(char16_t const* text, int, TVector<TString<char16_t>>& parts, bool trim,
                  bool keepEmpty) const
{
  if (!m_pattern || !text)
    return 0;
  TString<char> const utf8 = ConvertToUtf8(text);
  TVector<TString<char>> found;
  Split(utf8.c_str(), utf8.GetLength(), found, trim, keepEmpty);
  AppendConverted(found, parts);
  return found.GetCount();
}
