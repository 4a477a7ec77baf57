#include "platform/ambrel/CommandLineText.h"

#include "core/text/TCommandLine.h"

namespace
{
bool NeedsQuotes(QString const& item)
{
  if (item.isEmpty())
    return true;
  for (QChar c : item)
    if (c == u' ' || c == u'\t' || c == u'"')
      return true;
  return false;
}
} // namespace

// The splitting is the core's (Windows rules): inside quotes, 2n backslashes before a quote give n
// and end the quotes, 2n + 1 give n and a literal quote; other backslashes are literal.
QString QuoteCommandLineItem(QString const& item)
{
  if (!NeedsQuotes(item))
    return item;
  QString quoted(u'"');
  int backslashes = 0;
  for (QChar c : item)
  {
    if (c == u'\\')
    {
      ++backslashes;
      continue;
    }
    if (c == u'"')
      quoted += QString(2 * backslashes + 1, u'\\');
    else
      quoted += QString(backslashes, u'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted += QString(2 * backslashes, u'\\');
  quoted += u'"';
  return quoted;
}

QString AppendCommandLineItem(QString const& line, QString const& item)
{
  QString const quoted = QuoteCommandLineItem(item);
  return line.isEmpty() ? quoted : line + u' ' + quoted;
}

QStringList SplitCommandLineText(QString const& line)
{
  QStringList items;
  TCommandLine const commandLine(line.toUtf8().constData());
  for (TString<char> const& argument : commandLine.GetArguments())
    items << QString::fromUtf8(argument.c_str(), argument.GetLength());
  return items;
}
