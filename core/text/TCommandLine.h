// TCommandLine: a program's arguments split into items, switches ("-name") and options
// ("-name=value"), from argc/argv or from one command-line text; and printf_nl, console output that
// keeps count of the line feeds it wrote so that texts get exactly the blank lines asked for.
// A TCommandLine is a value used by one thread; printf_nl callers serialise their calls.
#pragma once

#include "core/runtime/TVector.h"
#include "core/text/TString.h"

#pragma GCC visibility push(default)

class TCommandLine
{
public:
  TCommandLine(int argc, char** argv);
  // Splits the text as a Windows command line is split: spaces and tabs separate arguments outside
  // double quotes; backslashes escape double quotes only (2n backslashes before a quote give n and the
  // quote toggles quoting, 2n + 1 give n and a literal quote); "" inside quotes is one quote.
  explicit TCommandLine(char const* line);

  // Empties the arguments (the items, switches and options keep what they hold) and adds argv.
  void Init(int argc, char** argv);
  void PrintOriginalArguments() const;

  // Names are UTF-8 and compared exactly.
  bool ExistSwitch(char const* name) const;
  // Empty beyond the last item.
  TString<char16_t> GetItem(int i) const;
  bool ExistOption(char const* name) const;
  // The value after "name="; empty when there is no such option.
  TString<char16_t> GetOption(char const* name) const;

  TVector<TString<char16_t>> const& GetOptions() const { return m_options; }
  TVector<TString<char>> const& GetArguments() const { return m_arguments; }

private:
  TVector<TString<char16_t>> m_options;
  TVector<TString<char16_t>> m_items;
  TVector<TString<char16_t>> m_switches;
  TVector<TString<char>> m_arguments;
};

// Writes the formatted text to standard output with at least `before` line feeds before it and
// `after` after it, counting the line feeds this function wrote last. A null or empty format writes
// only line feeds. The format is the program's own, never outside text.
void printf_nl(int before, int after, char const* format, ...) __attribute__((format(printf, 3, 4)));

#pragma GCC visibility pop
