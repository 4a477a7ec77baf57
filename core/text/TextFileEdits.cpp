#include "core/text/TextFileEdits.h"

#include "core/files/TFile.h"
#include "core/files/TFileName.h"
#include "core/runtime/MemoryAllocation.h"
#include "core/runtime/TException.h"
#include "core/text/PatternSearch.h"
#include "core/text/QStringUtilities.h"
#include "core/text/StringConversion.h"
#include "core/text/TStringPattern.h"

#include <QDateTime>

#include <memory>

template<class T> int TSegmentCutCopy<T>::Compare(TObject const& other, long) const
{
  TSegmentCutCopy const& segment = static_cast<TSegmentCutCopy const&>(other);
  if (m_position != segment.m_position)
    return m_position < segment.m_position ? -1 : 1;
  return m_order == segment.m_order ? 0 : (m_order < segment.m_order ? -1 : 1);
}

template class TSegmentCutCopy<char>;
template class TSegmentCutCopy<char16_t>;

namespace
{
template<class T>
int FindReplaceImpl(T const* text, int length, TString<T>& result, TFindRepHelper<T> const& rules)
{
  result = TString<T>(text, length_t(length > 0 ? length : 0));
  int total = 0;
  int const n = rules.m_rules.GetCount();
  for (int i = 0; i < n; ++i)
  {
    auto const& rule = rules.m_rules[i];
    T const* const replacement =
        i < rules.m_replacements.GetCount() ? rules.m_replacements[i].c_str() : nullptr;
    static T const empty[1] = {0};
    bool const caseSensitive = (rule.m_flags & EFindRepCaseSensitive) != 0;
    bool const wholeWord = (rule.m_flags & EFindRepWholeWord) != 0;
    if (rule.m_flags & EFindRepPattern)
      total += ReplaceAllPatterns(result, rule.m_find.c_str(), replacement ? replacement : empty,
                                  caseSensitive, wholeWord ? eWholeWordsOnly : eAnyPosition,
                                  rules.m_confirmation, rules.m_userData);
    else
      total += result.Replace(rule.m_find.c_str(), replacement ? replacement : empty, caseSensitive,
                              wholeWord, false, rules.m_confirmation, rules.m_userData);
  }
  return total;
}

bool IsSameFile(TFileName const& a, TFileName const& b)
{
  return a.Compare(b, 1) == 0;
}

// The source's dates, read before the edit so that the destination can be given them.
struct TSourceDates
{
  QDateTime accessed;
  QDateTime modified;
  bool valid = false;
};

TSourceDates ReadDates(TFileName const& source, bool keepDates)
{
  TSourceDates dates;
  if (keepDates)
    dates.valid = TFile::GetDateTime(source, nullptr, &dates.accessed, &dates.modified);
  return dates;
}

void ApplyDates(TFileName const& destination, TSourceDates const& dates)
{
  if (dates.valid)
    TFile::SetDateTime(destination, nullptr, &dates.accessed, &dates.modified);
}

// Read as no lines, a missing source would replace the destination with nothing: opening it fails
// with the file layer's message instead.
void RequireSource(TFileName const& source)
{
  TFile(source, TFile::kReadOnly).Close();
}

// Texts larger than this are refused rather than loaded: their lengths must fit the strings' int.
constexpr long long kMaxTextFileSize = 0x3FFFFFFF;

TFileName const& CheckedSize(TFileName const& name)
{
  if (TFile::GetSize(name, ENoException) > kMaxTextFileSize)
    TExceptionThrower(false).SetAndThrow(Translate("The file %1 is too large.").arg(name.FormatForMessage()));
  return name;
}

// The loaded bytes followed by a NUL that size does not count.
struct TLoadedFile
{
  explicit TLoadedFile(TFileName const& name)
      : data(TFile::LoadFile(CheckedSize(name), &size, nullptr, 1), free_ex)
  {
    --size;
  }
  unsigned size = 0;
  std::unique_ptr<char, void (*)(void*)> data;
};

TString<char> TextOf(TLoadedFile const& file, char)
{
  return TString<char>(file.data.get(), length_t(static_cast<int>(file.size)));
}
TString<char16_t> TextOf(TLoadedFile const& file, char16_t)
{
  // UTF-8 up to the first NUL byte.
  return TString<char16_t>(file.data.get());
}

TString<char> BytesOf(TString<char> const& text)
{
  return text;
}
TString<char> BytesOf(TString<char16_t> const& text)
{
  return ConvertToUtf8(text.c_str());
}

// The whole new content of the destination, creating its folders; the file layer replaces the old
// file only once the new one is complete (with a backup extension, keeping it under that name).
void SaveText(TFileName const& destination, TString<char> const& bytes, char const* backupExtension)
{
  TFile::SaveFile(destination, bytes.c_str(), static_cast<unsigned>(bytes.GetLength()), backupExtension,
                  false, true);
}

template<class T>
int FindReplaceInFileImpl(TFileName const& source, TFileName const& destination, char const* backupExtension,
                          TFindRepHelper<T> const& rules, bool keepDates)
{
  TSourceDates const dates = ReadDates(source, keepDates);
  TString<T> text;
  {
    TLoadedFile const loaded(source);
    text = TextOf(loaded, T());
  }
  TString<T> result;
  int const count = FindReplaceImpl(text.c_str(), text.GetLength(), result, rules);
  bool const inPlace = IsSameFile(destination, source);
  if (count == 0 && inPlace)
    return 0;
  SaveText(destination, BytesOf(result),
           inPlace && backupExtension && *backupExtension ? backupExtension : nullptr);
  ApplyDates(destination, dates);
  return count;
}

void ReadLinesOf(TFileName const& source, TVector<TString<char>>& lines)
{
  TFile::ReadLines(source, lines, false, false);
}
void ReadLinesOf(TFileName const& source, TVector<TString<char16_t>>& lines)
{
  TFile::ReadLines(source, lines, false, false, false);
}

void WriteLinesOf(TFileName const& destination, TVector<TString<char>> const& lines)
{
  TFile::WriteLines(destination, lines, EUtf8BomIfNeeded, false, false);
}
void WriteLinesOf(TFileName const& destination, TVector<TString<char16_t>> const& lines)
{
  TFile::WriteLines(destination, lines, false, false);
}

template<class T>
int RemoveLinesInFileImpl(TFileName const& source, TFileName const& destination, T const* pattern,
                          bool caseSensitive, bool keepDates)
{
  TSourceDates const dates = ReadDates(source, keepDates);
  RequireSource(source);
  TVector<TString<T>> lines;
  ReadLinesOf(source, lines);
  static T const empty[1] = {0};
  TStringPattern<T> const compiled(pattern ? pattern : empty, caseSensitive);
  TVector<TString<T>> kept;
  int removed = 0;
  for (TString<T> const& line : lines)
  {
    int at = 0;
    if (compiled.FindM(&at, line.c_str(), 0, TStringPattern<T>::eMatchForward, eAnyPosition, nullptr,
                       nullptr) > 0)
      ++removed;
    else
      kept.Append(line);
  }
  if (removed == 0 && IsSameFile(destination, source))
    return 0;
  // Without lines the line writers would still write one line end; no line left means no content.
  if (kept.GetCount() == 0)
    SaveText(destination, TString<char>(), nullptr);
  else
    WriteLinesOf(destination, kept);
  ApplyDates(destination, dates);
  return removed;
}

template<class T>
TString<T> CopyAndMergeImpl(TString<T> const& source, TFlexList<TSegmentCutCopy<T>> const& segments)
{
  int const length = source.GetLength();
  TString<T> result;
  long long p = 0;
  for (TSegmentCutCopy<T> const* segment : segments)
  {
    long long const position =
        segment->m_position < 0 ? 0 : (segment->m_position > length ? length : segment->m_position);
    if (p < position)
    {
      result.Append(source.c_str() + p, static_cast<unsigned>(position - p));
      p = position;
    }
    if (!segment->m_text.IsEmpty())
      result.Append(segment->m_text);
    if (segment->m_length > 0)
      p += segment->m_length;
  }
  if (p < length)
    result.Append(source.c_str() + p, static_cast<unsigned>(length - p));
  return result;
}
} // namespace

int FindReplace(char const* text, int length, TString<char>& result, TFindRepHelper<char> const& rules)
{
  return FindReplaceImpl(text, length, result, rules);
}
int FindReplace(char16_t const* text, int length, TString<char16_t>& result,
                TFindRepHelper<char16_t> const& rules)
{
  return FindReplaceImpl(text, length, result, rules);
}

int FindReplaceInFile(TFileName const& source, TFileName const& destination, char const* backupExtension,
                      TFindRepHelper<char> const& rules, bool keepDates)
{
  return FindReplaceInFileImpl(source, destination, backupExtension, rules, keepDates);
}
int FindReplaceInFile(TFileName const& source, TFileName const& destination, char const* backupExtension,
                      TFindRepHelper<char16_t> const& rules, bool keepDates)
{
  return FindReplaceInFileImpl(source, destination, backupExtension, rules, keepDates);
}

int RemoveLinesInFile(TFileName const& source, TFileName const& destination, char const* pattern,
                      bool caseSensitive, bool keepDates)
{
  return RemoveLinesInFileImpl(source, destination, pattern, caseSensitive, keepDates);
}
int RemoveLinesInFile(TFileName const& source, TFileName const& destination, char16_t const* pattern,
                      bool caseSensitive, bool keepDates)
{
  return RemoveLinesInFileImpl(source, destination, pattern, caseSensitive, keepDates);
}

TString<char> CopyAndMerge(TString<char> const& source, TFlexList<TSegmentCutCopy<char>> const& segments)
{
  return CopyAndMergeImpl(source, segments);
}
TString<char16_t> CopyAndMerge(TString<char16_t> const& source,
                               TFlexList<TSegmentCutCopy<char16_t>> const& segments)
{
  return CopyAndMergeImpl(source, segments);
}
