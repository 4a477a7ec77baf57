// TCommandLineParser: the framework's command-line parser. It is given the table of possible
// commands (switches, parameters with a value, plain arguments) and a token list, and reports what
// it finds through its signals in a fixed order: SignalStartParsing, one signal per switch,
// parameter and plain argument in token order, SignalAllTaglessParameterFound with every plain
// argument, then SignalEndSuccessfullParsing, or SignalParseError for a rejected command line (then
// nothing else follows the error).
// Syntax: a switch or parameter is "-name", "--name" or "-" and its short letter; a parameter's value
// follows "=" or is the next token; "--" ends the options; every other token is a plain argument.
// A name the table does not hold, a switch with a value and a parameter without one are errors.
// Any thread, one parser per thread.
#pragma once

#include <QObject>
#include <QStringList>
#include <QVariant>

#include <cstdint>

// What a handler may tell the parser; no handler of this program writes it.
enum ECommandLineResults : int
{
  ECommandLineResultNone = 0
};

namespace TCommandLineElement
{
enum EKind : int32_t
{
  ESwitch = 1,
  EParameter = 2,
  EPlain = 3
};

// One row of the table; the table ends with a row whose fields are all zero.
struct TSeed
{
  int32_t kind;
  uint32_t shortLetter; // 0 for none
  char const* name;
  char const* description;
  uint64_t flags;
};
} // namespace TCommandLineElement

// One item the parser found.
struct TCommandLineItem
{
  int kind = 0; // TCommandLineElement::EKind
  QString name; // the table's name (also for a plain argument)
  QString value;
  int tokenIndex = -1; // the token that holds the name or the plain argument
};

class TCommandLineParser : public QObject
{
  Q_OBJECT

public:
  // Options: a name is also found in another letter case; an unknown option is a plain argument.
  enum EOption : int
  {
    EOptionCaseInsensitive = 1,
    EOptionUnknownAsPlain = 2
  };

  explicit TCommandLineParser(QStringList const& tokens, QObject* parent = nullptr);

  void SetPossibleCommands(TCommandLineElement::TSeed const* table) { m_table = table; }
  void SetOptions(int options) { m_options = options; }
  int GetOptions() const { return m_options; }
  void SetTokens(QStringList const& tokens) { m_tokens = tokens; }

  // Parses the tokens and emits the signals. 0 on success, 1 for a rejected command line.
  int Parse(int flags);

  // The same reading without signals: the items in token order; false with the error text.
  static bool Tokenize(TCommandLineElement::TSeed const* table, int options, QStringList const& tokens,
                       QList<TCommandLineItem>& items, QString* error);

signals:
  void SignalStartParsing();
  void SignalSwitchFound(QString const& name, ECommandLineResults* results);
  void SignalParameterFound(QString const& name, QVariant const& value, ECommandLineResults* results);
  void SignalTaglessParameterFound(QString const& name, QVariant const& value);
  void SignalAllTaglessParameterFound(QStringList const& values);
  void SignalEndSuccessfullParsing();
  void SignalParseError(QString const& message);

private:
  QStringList m_tokens;
  TCommandLineElement::TSeed const* m_table = nullptr;
  int m_options = EOptionCaseInsensitive | EOptionUnknownAsPlain;
};
