// The small path rules that every TFileName operation shares: the network prefix test, the join of a
// folder and a name, and the split of a text at "/". Internal to the file-name sources; stateless.
#pragma once

#include "core/text/TString.h"

#include <vector>

#pragma GCC visibility push(default)

namespace FileNameRules
{
using TWString = TString<char16_t>;

inline bool IsSeparator(char16_t c)
{
  return c == u'/';
}

// "smb:/" or "afp:/" at the start.
inline bool HasNetworkPrefix(char16_t const* text)
{
  if (!text)
    return false;
  char16_t const* const prefixes[2] = {u"smb:/", u"afp:/"};
  for (char16_t const* prefix : prefixes)
  {
    int i = 0;
    while (i < 5 && text[i] == prefix[i])
      ++i;
    if (i == 5)
      return true;
  }
  return false;
}

// Length of the network drive at the start ("smb:/server": the prefix and one or more units other
// than ":" and "/"), or 0 when the text is no absolute network name.
inline int NetworkDriveLength(char16_t const* text)
{
  if (!HasNetworkPrefix(text))
    return 0;
  int i = 5;
  while (text[i] && text[i] != u':' && text[i] != u'/')
    ++i;
  return i > 5 ? i : 0;
}

inline bool IsAbsolute(char16_t const* text)
{
  if (!text || !*text)
    return false;
  if (HasNetworkPrefix(text))
    return NetworkDriveLength(text) > 0;
  return text[0] == u'/';
}

// Adds name to folder with exactly one "/" between them (only one leading "/" of the name is dropped).
inline void Join(TWString& folder, char16_t const* name)
{
  if (!name || !*name)
    return;
  if (!folder.IsEmpty() && folder.GetLastChar() != u'/')
    folder.Append(u'/', 1);
  folder.Append(name[0] == u'/' ? name + 1 : name);
}

// The pieces of text between "/"; empty pieces are dropped unless keepEmpty.
inline std::vector<TWString> Split(char16_t const* text, bool keepEmpty = false)
{
  std::vector<TWString> pieces;
  if (!text)
    return pieces;
  char16_t const* start = text;
  for (char16_t const* p = text;; ++p)
  {
    if (*p == u'/' || *p == 0)
    {
      if (p > start || keepEmpty)
        pieces.emplace_back(start, length_t(static_cast<int>(p - start)));
      if (*p == 0)
        break;
      start = p + 1;
    }
  }
  return pieces;
}

// The drive and components of a name (the rules of TFileName::Explode).
struct TExploded
{
  TWString drive;
  std::vector<TWString> components;
};
TExploded Explode(char16_t const* text, bool decorate);
} // namespace FileNameRules

#pragma GCC visibility pop
