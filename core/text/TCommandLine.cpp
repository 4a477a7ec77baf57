/*
 * Sorts program arguments into items, switches and options, answers lookups on them, and prints
 * text with controlled line feeds. A single text line is first split into strings, then handed to
 * the same sorting step as an argv array. Lookups scan the sorted lists in order of arrival, where
 * switches and options are stored without their first dash. The printing half is separate and
 * keeps a static count of line feeds between calls.
 */
#include "core/text/TCommandLine.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
bool IsBlank(char c)
{
  return c == ' ' || c == '\t';
}

std::vector<std::string> SplitCommandLine(char const* line)
{
  std::vector<std::string> arguments;
  if (!line)
    return arguments;
  char const* p = line;
  for (;;)
  {
    while (IsBlank(*p))
      ++p;
    if (!*p)
      break;
    std::string argument;
    bool quoted = false;
    // Blanks end the argument only outside quotes; a quote still open at the NUL is closed by the
    // end of the text.
    while (*p && (quoted || !IsBlank(*p)))
    {
      size_t backslashes = 0;
      while (*p == '\\')
      {
        ++backslashes;
        ++p;
      }
      if (*p == '"')
      {
        // Three backslashes before a quote give 3 / 2 = 1 backslash, and the odd one left makes
        // the quote literal; two give one backslash and let the quote toggle.
        argument.append(backslashes / 2, '\\');
        if (backslashes % 2)
        {
          argument += '"';
          ++p;
          continue;
        }
        if (quoted && p[1] == '"')
        {
          argument += '"';
          ++p;
        }
        quoted = !quoted;
        ++p;
        continue;
      }
      argument.append(backslashes, '\\');
      if (*p && (quoted || !IsBlank(*p)))
        argument += *p++;
    }
    // Reached even when no unit was added, so a bare "" yields an empty argument.
    arguments.push_back(argument);
  }
  return arguments;
}

// With name "rate" and option "rate=48", n is 4 and option[4] is '='; the length test comes first
// so that index n exists.
bool IsOptionOf(TString<char16_t> const& option, TString<char16_t> const& name)
{
  int const n = name.GetLength();
  return option.GetLength() > n && option[n] == u'=' &&
         std::char_traits<char16_t>::compare(option.c_str(), name.c_str(), static_cast<size_t>(n)) == 0;
}
} // namespace

TCommandLine::TCommandLine(int argc, char** argv)
{
  Init(argc, argv);
}

TCommandLine::TCommandLine(char const* line)
{
  std::vector<std::string> arguments = SplitCommandLine(line);
  std::vector<char*> argv;
  for (std::string& argument : arguments)
    argv.push_back(&argument[0]);
  argv.push_back(nullptr);
  Init(static_cast<int>(arguments.size()), argv.data());
}

void TCommandLine::Init(int argc, char** argv)
{
  m_arguments.Clear();
  for (int i = 0; i < argc; ++i)
  {
    // A null entry counts as an empty item.
    char const* argument = argv[i] ? argv[i] : "";
    m_arguments.Append(TString<char>(argument));
    if (argument[0] != '-')
    {
      m_items.Append(TString<char16_t>(argument));
      continue;
    }
    TString<char16_t> const rest(argument + 1);
    if (rest.Find(u'=') >= 0)
      m_options.Append(rest);
    else
      m_switches.Append(rest);
  }
}

void TCommandLine::PrintOriginalArguments() const
{
  std::printf("Number of arguments: %d\n", m_arguments.GetCount());
  std::fputs("<<<\n", stdout);
  for (TString<char> const& argument : m_arguments)
  {
    std::fputs(argument.c_str(), stdout);
    std::fputc('\n', stdout);
  }
  std::fputs(">>>\n", stdout);
}

bool TCommandLine::ExistSwitch(char const* name) const
{
  TString<char16_t> const sought(name ? name : "");
  for (TString<char16_t> const& s : m_switches)
    if (s.GetLength() == sought.GetLength() &&
        std::char_traits<char16_t>::compare(s.c_str(), sought.c_str(), static_cast<size_t>(s.GetLength())) ==
            0)
      return true;
  return false;
}

TString<char16_t> TCommandLine::GetItem(int i) const
{
  if (i < 0 || i >= m_items.GetCount())
    return TString<char16_t>();
  return m_items[i];
}

bool TCommandLine::ExistOption(char const* name) const
{
  TString<char16_t> const sought(name ? name : "");
  for (TString<char16_t> const& option : m_options)
    if (IsOptionOf(option, sought))
      return true;
  return false;
}

TString<char16_t> TCommandLine::GetOption(char const* name) const
{
  TString<char16_t> const sought(name ? name : "");
  // The first match wins. An option "rate=" also returns an empty text, so only ExistOption tells
  // it from a missing one.
  for (TString<char16_t> const& option : m_options)
    if (IsOptionOf(option, sought))
      return option.GetFrom(static_cast<unsigned>(sought.GetLength() + 1));
  return TString<char16_t>();
}

namespace
{
// Line feeds written last; the callers serialise their calls.
int s_lineFeedsWritten = 0;

void WriteLineFeeds(int n)
{
  for (int i = 0; i < n; ++i)
    std::fputc('\n', stdout);
}
} // namespace

void printf_nl(int before, int after, char const* format, ...)
{
  if (before != 0 && s_lineFeedsWritten < before)
  {
    WriteLineFeeds(before - s_lineFeedsWritten);
    s_lineFeedsWritten = before;
  }
  if (format && *format)
  {
    // Text breaks the run of feeds. After the call (0, 1, "a"), the call (2, 1, "b") writes one
    // more feed, then b, then one feed.
    s_lineFeedsWritten = 0;
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
  }
  if (after != 0 && s_lineFeedsWritten < after)
  {
    WriteLineFeeds(after - s_lineFeedsWritten);
    s_lineFeedsWritten = after;
  }
}
