#include "core/text/TextFileEdits.h"

#include "core/files/TFileName.h"
#include "core/text/PatternSearch.h"
#include "core/text/StringConversion.h"
#include "core/text/TStringPattern.h"
#include "core/text/TextFileIo.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <cstring>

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

// The source's modification time, when it is to be kept.
QDateTime SourceTime(TFileName const& source, bool keepDates)
{
  return keepDates ? QFileInfo(source.qString()).lastModified() : QDateTime();
}

void ApplyTime(TFileName const& destination, QDateTime const& time)
{
  if (!time.isValid())
    return;
  QFile file(destination.qString());
  if (file.open(QIODevice::ReadWrite))
    file.setFileTime(time, QFileDevice::FileModificationTime);
}

TString<char> TextOf(QByteArray const& bytes, char)
{
  return TString<char>(bytes.constData(), length_t(bytes.size()));
}
TString<char16_t> TextOf(QByteArray const& bytes, char16_t)
{
  // UTF-8 up to the first NUL byte.
  return TString<char16_t>(bytes.constData());
}

QByteArray BytesOf(TString<char> const& text)
{
  return QByteArray(text.c_str(), text.GetLength());
}
QByteArray BytesOf(TString<char16_t> const& text)
{
  TString<char> const utf8 = ConvertToUtf8(text.c_str());
  return QByteArray(utf8.c_str(), utf8.GetLength());
}

template<class T>
int FindReplaceInFileImpl(TFileName const& source, TFileName const& destination, char const* backupExtension,
                          TFindRepHelper<T> const& rules, bool keepDates)
{
  QDateTime const time = SourceTime(source, keepDates);
  TString<T> const text = TextOf(LoadTextFile(source), T());
  TString<T> result;
  int const count = FindReplaceImpl(text.c_str(), text.GetLength(), result, rules);
  bool const inPlace = IsSameFile(destination, source);
  if (count == 0 && inPlace)
    return 0;
  SaveTextFile(destination, BytesOf(result),
               inPlace && backupExtension && *backupExtension ? backupExtension : nullptr);
  ApplyTime(destination, time);
  return count;
}

QByteArray ContentOf(TVector<TString<char>> const& lines)
{
  return TextFileContent(lines);
}
QByteArray ContentOf(TVector<TString<char16_t>> const& lines)
{
  return TextFileContent(lines, false);
}

template<class T>
int RemoveLinesInFileImpl(TFileName const& source, TFileName const& destination, T const* pattern,
                          bool caseSensitive, bool keepDates)
{
  QDateTime const time = SourceTime(source, keepDates);
  TVector<TString<T>> lines;
  ReadTextFileLines(source, lines);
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
  if (removed > 0 || !IsSameFile(destination, source))
  {
    SaveTextFile(destination, ContentOf(kept));
    ApplyTime(destination, time);
  }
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
