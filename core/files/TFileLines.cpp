// The text line files of TFile: small UTF-8 (or UTF-16) files read as lists of lines and written
// whole, with CR LF line ends.
#include "core/files/TFile.h"

#include "core/files/TFileNameList.h"
#include "core/files/TScopedFile.h"
#include "core/runtime/MemoryAllocation.h"
#include "core/runtime/TException.h"
#include "core/runtime/TFlexList.h"
#include "core/runtime/TVector.h"
#include "core/text/TextSplitting.h"

#include <QStringList>

#include <climits>
#include <cstring>
#include <memory>

namespace
{
// The characters stripped from a line, by character type: kAll when the caller wants trimming,
// kEnds when only line ends should go.
template<class T> struct TLineSets;
template<> struct TLineSets<char>
{
  static constexpr char const* kAll = " \t\n\r";
  static constexpr char const* kEnds = "\n\r";
};
template<> struct TLineSets<char16_t>
{
  static constexpr char16_t const* kAll = u" \t\n\r";
  static constexpr char16_t const* kEnds = u"\n\r";
};

// The second throw keeps the noreturn promise even if SetAndThrow were to come back.
[[noreturn]] void ThrowOutOfMemory()
{
  TExceptionThrower(false).SetAndThrow(u"Out of memory");
  throw TException(u"Out of memory");
}

// A line ends at the next LF; only where no LF follows anywhere in the rest, at the next CR; else at
// the end. The separator belongs to no line, and a text ending with one gives no extra empty line.
template<class T, class TAdd> void SplitLines(T const* text, int n, bool trim, bool skipEmpty, TAdd add)
{
  // The last LF is looked up once, so the choice of separator below needs no new search for each
  // line. Without an LF this ends at -1 and the whole text is split at CR.
  int lastLf = n - 1;
  while (lastLf >= 0 && text[lastLf] != T('\n'))
    --lastLf;
  for (int start = 0; start < n;)
  {
    // In "a\r\nb\rc" the last LF is at index 2: the line from 0 ends at that LF, and from index 3
    // on CR separates, giving "a", "b" and "c". In "a\rb\nc" the first CR stays inside its line,
    // because an LF still follows.
    T const separator = start <= lastLf ? T('\n') : T('\r');
    int end = start;
    while (end < n && text[end] != separator)
      ++end;
    TString<T> line(text + start, length_t(end - start));
    // In a CR LF text the line still carries its CR here. Both sets contain CR, so it is stripped
    // whether or not trim is set.
    line.TrimInt(trim ? TLineSets<T>::kAll : TLineSets<T>::kEnds, 5);
    // Tested after trimming, so a line of blanks counts as empty only when trim is set.
    if (line.GetLength() > 0 || !skipEmpty)
      add(line);
    start = end + 1;
  }
}

// The bytes of a file that is not empty; false, with nothing read, for a missing or empty file.
bool LoadNonEmpty(TFileName const& name, std::unique_ptr<TScopedFile>& file)
{
  if (TFile::GetSize(name, ENoException) < 1)
    return false;
  file.reset(new TScopedFile(name, 0, true, false));
  if (!file->GetData())
    ThrowOutOfMemory();
  return true;
}

// Shared by the byte readers; the two callbacks hide whether a vector or a linked list is filled.
template<class TClear, class TAdd>
void ReadByteLines(TFileName const& name, bool trim, bool skipEmpty, TClear clear, TAdd add)
{
  std::unique_ptr<TScopedFile> file;
  if (!LoadNonEmpty(name, file))
    return;
  // Runs only after the load has succeeded, so a missing or empty file leaves the caller's old
  // lines in place.
  clear();
  char const* text = file->GetData();
  int n = file->GetDataSize();
  // Drops a leading UTF-8 mark so that it does not become part of the first line. A file holding
  // just the mark gives n = 0: the list is cleared and gets no lines.
  if (n >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0)
  {
    text += 3;
    n -= 3;
  }
  SplitLines(text, n, trim, skipEmpty, add);
}

// Exact comparison, case included. Lengths are checked first, so memcmp never reads past the
// shorter string.
template<class T> bool SameLines(TVector<TString<T>> const& a, TVector<TString<T>> const& b)
{
  if (a.GetCount() != b.GetCount())
    return false;
  for (int i = 0; i < a.GetCount(); ++i)
  {
    if (a[i].GetLength() != b[i].GetLength() ||
        std::memcmp(a[i].c_str(), b[i].c_str(), sizeof(T) * static_cast<size_t>(a[i].GetLength())) != 0)
      return false;
  }
  return true;
}

template<class T> TVector<TString<T>> ToVector(TFlexList<LString<T>> const& list)
{
  TVector<TString<T>> lines;
  for (LString<T> const* e = list.GetHead(); e; e = TFlexList<LString<T>>::GetNext(e))
    lines.Append(e->m_string);
  return lines;
}

bool NeedsMark(TVector<TString<char>> const& lines)
{
  for (TString<char> const& line : lines)
  {
    for (int i = 0; i < line.GetLength(); ++i)
    {
      // Bytes from 0x80 up occur in UTF-8 only for characters outside ASCII. Without the cast, a
      // signed char would be negative and never pass the test.
      if (static_cast<unsigned char>(line[i]) >= 0x80)
        return true;
    }
  }
  return false;
}

// The new content after the existing one when appending, saved as the whole file: the old file is
// replaced only once all of it is on the disk, and a failure of that save reaches the caller.
void SaveLines(TFileName const& name, TVector<TString<char>> const& lines, bool mark, bool append)
{
  // Counts exactly what the copy steps below write; change both together or the buffer size is
  // wrong. With a mark, the lines "ab" and "" need 3 + 4 + 2 = 9 bytes. The sum is a long long so
  // that it can be checked against the int limit before narrowing.
  long long added = mark ? 3 : 0;
  for (TString<char> const& line : lines)
    added += line.GetLength() + 2;
  // An empty list is written as a single CR LF.
  if (lines.GetCount() == 0)
    added += 2;

  // The loaded block must go back through free_ex; the holder sees to that also when a later step
  // throws.
  std::unique_ptr<char, void (*)(void*)> old(nullptr, free_ex);
  unsigned oldSize = 0;
  // If there is no file yet, oldSize stays 0 and appending becomes a plain write.
  if (append && TFile::Exist(name, TFile::ETypeFile))
    old.reset(TFile::LoadFile(name, &oldSize, nullptr, 0));
  long long const total = static_cast<long long>(oldSize) + added;
  if (total > INT_MAX)
    ThrowOutOfMemory();

  TScopedFile buffer(name, static_cast<int>(total), false, false);
  char* out = buffer.GetData();
  if (total > 0 && !out)
    ThrowOutOfMemory();
  // The old bytes are copied unchanged, and no line end is added after them.
  if (oldSize > 0)
  {
    std::memcpy(out, old.get(), oldSize);
    out += oldSize;
  }
  if (mark)
  {
    std::memcpy(out, "\xEF\xBB\xBF", 3);
    out += 3;
  }
  for (TString<char> const& line : lines)
  {
    std::memcpy(out, line.c_str(), static_cast<size_t>(line.GetLength()));
    out += line.GetLength();
    *out++ = '\r';
    *out++ = '\n';
  }
  if (lines.GetCount() == 0)
  {
    *out++ = '\r';
    *out++ = '\n';
  }
  buffer.Save();
}

// True means that the caller should compare before writing, not that the write is already ruled
// out. Appending is excluded because the new lines have to be added even if they equal the present
// content.
bool ShouldSkipWrite(TFileName const& name, bool append, bool onlyIfChanged)
{
  return onlyIfChanged && !append && TFile::Exist(name, TFile::ETypeFile);
}

void WriteByteLines(TFileName const& name, TVector<TString<char>> const& lines, EUtf8Bom bom, bool append,
                    bool onlyIfChanged)
{
  if (ShouldSkipWrite(name, append, onlyIfChanged))
  {
    // Read without trimming or skipping, so changed blanks and empty lines count as differences.
    // The reader drops the mark and the line ends, so a file that differs only in those is left as
    // it is, whatever bom asks for.
    TVector<TString<char>> existing;
    TFile::ReadLines(name, existing, false, false);
    if (SameLines(existing, lines))
      return;
  }
  // With EUtf8BomIfNeeded, pure ASCII lines get no mark.
  bool const mark = bom == EUtf8BomWrite || (bom == EUtf8BomIfNeeded && NeedsMark(lines));
  SaveLines(name, lines, mark, append);
}

TVector<TString<char>> ToUtf8(TVector<TString<char16_t>> const& lines)
{
  TVector<TString<char>> bytes;
  for (TString<char16_t> const& line : lines)
    bytes.Append(TString<char>(line.c_str()));
  return bytes;
}
} // namespace

// Reading

void TFile::ReadLines(TFileName const& name, TVector<TString<char>>& lines, bool trim, bool skipEmpty)
{
  ReadByteLines(
      name, trim, skipEmpty, [&lines] { lines.Clear(); },
      [&lines](TString<char> const& line) { lines.Append(line); });
}

void TFile::ReadLines(TFileName const& name, TFlexList<LString<char>>& lines, bool trim, bool skipEmpty)
{
  // Each line becomes a new heap item handed to the list.
  ReadByteLines(
      name, trim, skipEmpty, [&lines] { lines.DeleteAll(); },
      [&lines](TString<char> const& line) { lines.Append(new LString<char>(line)); });
}

void TFile::ReadLines(TFileName const& name, TFileNameList& names)
{
  TVector<TString<char>> lines;
  // Trimmed and without empty lines, so a blank line does not turn into a file name. The names are
  // added to those already in the list, unlike the other overloads, which replace the content.
  ReadLines(name, lines, true, true);
  for (TString<char> const& line : lines)
    names.Append(new TFileName(line.c_str()));
}

void TFile::ReadLines(TFileName const& name, TVector<TString<char16_t>>& lines, bool trim, bool skipEmpty,
                      bool utf16)
{
  std::unique_ptr<TScopedFile> file;
  if (!LoadNonEmpty(name, file))
    return;
  char const* bytes = file->GetData();
  int const n = file->GetDataSize();
  TString<char16_t> text;
  // The bytes are taken as UTF-16 units in memory order; an odd last byte is dropped, so 7 bytes
  // give 3 units.
  if (utf16)
    text = TString<char16_t>(reinterpret_cast<char16_t const*>(bytes), length_t(n / 2));
  else
  {
    // Byte text ends at the first NUL: for "ab", NUL, "cd" only the first 2 bytes are converted.
    void const* nul = std::memchr(bytes, 0, static_cast<size_t>(n));
    int const length = nul ? static_cast<int>(static_cast<char const*>(nul) - bytes) : n;
    text = TString<char16_t>(bytes, length_t(length));
  }
  lines.Clear();
  SplitLines(text.c_str(), text.GetLength(), trim, skipEmpty,
             [&lines](TString<char16_t> const& line) { lines.Append(line); });
}

void TFile::ReadLines(TFileName const& name, TFlexList<LString<char16_t>>& lines, bool trim, bool skipEmpty)
{
  unsigned size = 0;
  std::unique_ptr<char, void (*)(void*)> const bytes(LoadFile(name, &size, nullptr, 0), free_ex);
  TString<char16_t> const text(bytes.get(), length_t(static_cast<int>(size)));
  // Reached even when size is 0, so an empty result clears the list, whereas the vector overload
  // keeps its old lines for an empty file.
  lines.DeleteAll();
  SplitLines(text.c_str(), text.GetLength(), trim, skipEmpty,
             [&lines](TString<char16_t> const& line) { lines.Append(new LString<char16_t>(line)); });
}

// Writing

void TFile::WriteLines(TFileName const& name, TVector<TString<char>> const& lines, EUtf8Bom bom, bool append,
                       bool onlyIfChanged)
{
  WriteByteLines(name, lines, bom, append, onlyIfChanged);
}

void TFile::WriteLines(TFileName const& name, TFlexList<LString<char>> const& lines, EUtf8Bom bom,
                       bool append, bool onlyIfChanged)
{
  WriteByteLines(name, ToVector(lines), bom, append, onlyIfChanged);
}

void TFile::WriteLines(TFileName const& name, TVector<TString<char16_t>> const& lines, bool append,
                       bool onlyIfChanged)
{
  if (ShouldSkipWrite(name, append, onlyIfChanged))
  {
    TVector<TString<char16_t>> existing;
    ReadLines(name, existing, false, false, false);
    if (SameLines(existing, lines))
      return;
  }
  // This overload never writes a mark, unlike the linked list one below.
  SaveLines(name, ToUtf8(lines), false, append);
}

void TFile::WriteLines(TFileName const& name, QStringList const& lines, bool append, bool onlyIfChanged)
{
  // Converted to UTF-16 strings first, so the rules of the vector overload apply, including no
  // mark.
  TVector<TString<char16_t>> wide;
  for (QString const& line : lines)
    wide.Append(WStr(line));
  WriteLines(name, wide, append, onlyIfChanged);
}

void TFile::WriteLines(TFileName const& name, TFlexList<LString<char16_t>> const& lines, bool append,
                       bool onlyIfChanged)
{
  TVector<TString<char16_t>> const wide = ToVector(lines);
  if (ShouldSkipWrite(name, append, onlyIfChanged))
  {
    // EAutoDeleteItems makes the list free the items that ReadLines allocates for it.
    TFlexList<LString<char16_t>> existing(EAutoDeleteItems);
    ReadLines(name, existing, false, false);
    // The copy in a vector lets the first line be edited by index and suits SameLines.
    TVector<TString<char16_t>> old = ToVector(existing);
    // This writer always puts the mark first, and its reader keeps it: it is no change of the lines.
    if (old.GetCount() > 0 && old[0].GetFirstChar() == u'\xFEFF')
      old[0].CutLeft(1);
    if (SameLines(old, wide))
      return;
  }
  SaveLines(name, ToUtf8(wide), true, append);
}
