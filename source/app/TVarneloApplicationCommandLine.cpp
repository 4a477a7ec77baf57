// The application's side of the command line: the parser with the program's table, and what each
// finding does in the early pass (before the main window) and the normal pass (after it, and every
// command line a later launch hands over).
#include "core/runtime/LogCategories.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TDocument.h"
#include "source/app/TVarneloApplication.h"
#include "source/workspace/CommandLine.h"

#include <QDir>
#include <QLoggingCategory>

namespace
{
// Feeds command line tokens to one reused parser, whose signals come back to the slots below. The
// slots share m_exchangeCommandLine: _StartParsing clears it, the "qrex" switch sets it in the
// normal pass, and _AllTaglessParameterFound reads it to choose between the base class and the
// sequencer file. The switch must therefore be reported before the collected tagless values.
char const* EarlyText(bool early)
{
  return early ? "true" : "false";
}

// Gives "(a, b)" for two entries and "()" for an empty list, so an empty list still shows in the
// log.
QString ListText(QStringList const& list)
{
  return QLatin1Char('(') + list.join(QStringLiteral(", ")) + QLatin1Char(')');
}
} // namespace

// Returns 0 for an empty list without creating a parser; otherwise returns the parser's result.
int TVarneloApplication::ProcessCommandLineTokens(QStringList const& tokens)
{
  qCInfo(LogCommandLine()).noquote() << "TVarneloApplication::ProcessCommandLineTokens" << ListText(tokens);
  if (tokens.isEmpty())
    return 0;
  // The connections are made only with the parser. Repeating them on each call would make every
  // slot run once more per signal.
  if (!m_commandLineParser)
  {
    m_commandLineParser = new TCommandLineParser(tokens, this);
    m_commandLineParser->SetPossibleCommands(CommandLineSeeds());
    m_commandLineParser->SetOptions(0);
    // These connections match signatures as text at run time: renaming a slot or changing its
    // parameters still compiles, but the connection then fails.
    connect(m_commandLineParser, SIGNAL(SignalStartParsing()), this, SLOT(_StartParsing()));
    connect(m_commandLineParser, SIGNAL(SignalSwitchFound(const QString&, ECommandLineResults*)), this,
            SLOT(_SwitchFound(const QString&, ECommandLineResults*)));
    connect(m_commandLineParser,
            SIGNAL(SignalParameterFound(const QString&, const QVariant&, ECommandLineResults*)), this,
            SLOT(_ParameterFound(const QString&, const QVariant&, ECommandLineResults*)));
    connect(m_commandLineParser, SIGNAL(SignalTaglessParameterFound(const QString&, const QVariant&)), this,
            SLOT(_TaglessParameterFound(const QString&, const QVariant&)));
    connect(m_commandLineParser, SIGNAL(SignalAllTaglessParameterFound(const QStringList&)), this,
            SLOT(_AllTaglessParameterFound(const QStringList&)));
    connect(m_commandLineParser, SIGNAL(SignalEndSuccessfullParsing()), this, SLOT(_EndSuccessfullParsing()));
    connect(m_commandLineParser, SIGNAL(SignalParseError(const QString&)), this,
            SLOT(_ParseError(const QString&)));
  }
  // Needed on every call, because a reused parser was constructed with the tokens of the first
  // one.
  m_commandLineParser->SetTokens(tokens);
  return m_commandLineParser->Parse(0);
}

void TVarneloApplication::_StartParsing()
{
  qCInfo(LogCommandLine()) << "_StartParsing";
  m_exchangeCommandLine = false;
}

// Names are compared exactly. The early pass acts only on the two layout resets, and the last one
// reported wins: "resetFactLay" followed by "resetDefLay" leaves 4. "qrex" and "quit" have an
// effect only in the normal pass.
void TVarneloApplication::_SwitchFound(QString const& name, ECommandLineResults*)
{
  bool const early = IsEarlyCommandLinePass();
  qCInfo(LogCommandLine()).noquote() << "_SwitchFound"
                                     << "Early" << EarlyText(early) << name;
  if (early)
  {
    if (name == QLatin1String("resetFactLay"))
      g_commandLineStartupSetup = 5;
    else if (name == QLatin1String("resetDefLay"))
      g_commandLineStartupSetup = 4;
    return;
  }
  if (name == QLatin1String("qrex"))
    m_exchangeCommandLine = true;
  else if (name == QLatin1String("quit"))
    _Quit();
}

void TVarneloApplication::_ParameterFound(QString const& name, QVariant const& value, ECommandLineResults*)
{
  qCInfo(LogCommandLine()).noquote() << "_ParameterFound"
                                     << "Early" << EarlyText(IsEarlyCommandLinePass()) << name
                                     << value.toString();
}

void TVarneloApplication::_TaglessParameterFound(QString const& name, QVariant const& value)
{
  qCInfo(LogCommandLine()).noquote() << "_TaglessParameterFound" << name << value.toString();
}

void TVarneloApplication::_AllTaglessParameterFound(QStringList const& values)
{
  qCInfo(LogCommandLine()).noquote() << "_AllTaglessParameterFound"
                                     << "Orvumbra Context:" << EarlyText(m_exchangeCommandLine)
                                     << ListText(values);
  if (IsEarlyCommandLinePass() || !m_exchangeCommandLine)
  {
    // The class name is required: the unqualified call would reach this class's own method and
    // send the values through the parser again.
    TGuiApplication::ProcessCommandLineTokens(values);
    return;
  }
  // The partner sequencer hands over one file.
  if (values.isEmpty())
    return;
  // Only the first value is used. A relative path is resolved against the process's current
  // directory and then tidied: "../a.wav" in /work becomes "/a.wav".
  QString const path = QDir::cleanPath(QDir::current().absoluteFilePath(values.first()));
  TDocument* const document = OpenSequencerFile(path);
  qCInfo(LogCommandLine()).noquote() << (document ? "Opened" : "Not opened") << path;
  if (document)
  {
    // Stored before the signal, so that a directly connected slot already finds the new id. If
    // opening fails, the earlier id stays and no signal goes out.
    m_sequencerDocumentId = document->GetId();
    emit SignalChangeAboutSequencerAudioFileEvent();
  }
}

void TVarneloApplication::_EndSuccessfullParsing()
{
  qCInfo(LogCommandLine()).noquote() << "_EndSuccessfullParsing"
                                     << "Early" << EarlyText(IsEarlyCommandLinePass());
  // Keeps the flag from outliving its command line. After a parse that ends without this signal,
  // _StartParsing clears it at the next one.
  m_exchangeCommandLine = false;
}

// In the early pass an error is only logged; the message box appears in the normal pass.
void TVarneloApplication::_ParseError(QString const& message)
{
  qCInfo(LogCommandLine()).noquote() << "_ParseError" << message;
  if (IsEarlyCommandLinePass())
    return;
  // The text may come from another process: shown as text, never as markup.
  ExclamMessage(BoldText(QCoreApplication::translate("General", "Command line error"), true) +
                QStringLiteral("<br><br>") + message.toHtmlEscaped());
}
