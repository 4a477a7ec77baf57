// One item of a file dialog's type list: the description the user sees, its wildcard patterns and an
// optional internal name by which code finds the item again. Parsed from "{name}Description|*.a;*.b".
// A plain value; one thread at a time.
#pragma once

#include "core/runtime/TVector.h"
#include "core/text/TString.h"

#include <QString>

#pragma GCC visibility push(default)

class TFileNameFilter
{
public:
  TFileNameFilter() = default;
  // "{intName}" at the very start is optional; blanks around pieces are dropped. Without a pattern
  // part the filter has no patterns.
  explicit TFileNameFilter(char16_t const* text);

  // The pattern at i, the last one for i beyond it; empty when there are none.
  TString<char16_t> GetPattern(int i) const;
  // The text after the pattern's last ".".
  TString<char16_t> GetExtension(int i) const;
  // Index of the first pattern equal ignoring case, or -1.
  int FindPattern(char16_t const* pattern) const;
  // Index of the pattern "*." + ext (ignoring case), or -1.
  int FindExtension(char16_t const* ext) const;
  // The extensions joined by "|"; skipWildcards leaves out those holding "*" or "?", withStarDot
  // writes each as "*.ext".
  TString<char16_t> GetExtensions(bool skipWildcards, bool withStarDot) const;

  // What a Qt file dialog expects: "AIFF (*.aif *.aiff)" (the description up to "(*", without
  // parentheses, then the patterns).
  QString QtName() const;
  // The description up to "(*", trimmed: "AIFF".
  QString QtNameNoExt() const;

  TString<char> intName;      // ASCII; empty when the text had none
  TString<char16_t> userName; // the description
  TVector<TString<char16_t>> patterns;
};

#pragma GCC visibility pop
