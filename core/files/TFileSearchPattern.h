// TFileSearchPattern: which files a folder traversal reports (one folder or one file, include and
// exclude name patterns, folders not to enter, a date, recursion), parsed from its one-line text form;
// TMultiFileSearchPattern: several of them joined by "|". Plain values: one thread at a time.
#pragma once

#include "core/files/TFileName.h"
#include "core/runtime/TTime.h"
#include "core/runtime/TVector.h"
#include "core/text/TString.h"

#pragma GCC visibility push(default)

class TFileSearchPattern
{
public:
  TFileSearchPattern() = default;
  // The text form: [<date=d/m/y>] [<!>] path [include ...] [<-> exclude ... >folder< ...].
  // Parsing never fails. defaultFolder (may be null) resolves a relative path, else the current folder.
  TFileSearchPattern(char16_t const* text, char16_t const* defaultFolder);
  TFileSearchPattern(TFileSearchPattern const& other) = default;
  TFileSearchPattern& operator=(TFileSearchPattern const& other) = default;
  // A copy of other for another folder (the traversal's sub-folders).
  TFileSearchPattern(TFileSearchPattern const& other, TFileName const& folder);

  // Appends the three pattern lists of other; folder, date and flags stay.
  void MergeWith(TFileSearchPattern const& other);

  // The folder to search; for a single-file pattern, the file.
  TFileName folder;
  TVector<TString<char16_t>> includePatterns;
  TVector<TString<char16_t>> excludePatterns;
  // Sub-folders whose names match one of these are not entered.
  TVector<TString<char16_t>> excludeFolderPatterns;
  // Only files modified strictly later count; 0: no date.
  TFileTime newerThan;
  bool recursive = false;
  // The text named an existing regular file: the pattern stands for that file alone.
  bool singleFile = false;
  // The folder's tag file is reported whatever the name patterns say.
  bool includeTagFile = true;

private:
  void Parse(char16_t const* text, char16_t const* defaultFolder);
};

// Patterns applied one after the other, in order.
class TMultiFileSearchPattern : public TVector<TFileSearchPattern>
{
public:
  TMultiFileSearchPattern() = default;
  // Pieces between "|", trimmed, empty ones dropped, each parsed with the same default folder.
  TMultiFileSearchPattern(char16_t const* text, char16_t const* defaultFolder);
  TMultiFileSearchPattern(TMultiFileSearchPattern const& other) = default;
  TMultiFileSearchPattern& operator=(TMultiFileSearchPattern const& other) = default;

  void ForceIncludeTagFile(bool include);
};

// The text form that TFileSearchPattern parses back (the date at the start of its day); the folder is
// quoted, so it must not hold a double quote. include and exclude may be null.
TString<char16_t> BuildFileSearchPatternAsString(TFileName const& folder, bool recursive,
                                                 char16_t const* include, char16_t const* exclude,
                                                 TTime const& newerThan);

// Wildcards "*" and "?", ignoring case; "*.*" and "*" match every name, also one without a dot.
bool MatchFileName(char16_t const* pattern, char16_t const* name);

#pragma GCC visibility pop
