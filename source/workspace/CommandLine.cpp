#include "source/workspace/CommandLine.h"

#include "core/runtime/LogCategories.h"
#include "core/runtime/ProcessMode.h"
#include "platform/ambrel/CommandLineText.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TGuiApplication.h"
#include "platform/ambrel/TSingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLoggingCategory>

#include <cstdio>

namespace
{
using TCommandLineElement::EParameter;
using TCommandLineElement::EPlain;
using TCommandLineElement::ESwitch;
using TCommandLineElement::TSeed;

TSeed const kCommandLineSeeds[] = {
    {ESwitch, 'q', "quit", "Quit Varnelo", 2},
    {ESwitch, 'f', "resetFactLay", "Restore factory general layout", 2},
    {ESwitch, 'd', "resetDefLay", "Restore default general layout, if any", 2},
    {ESwitch, 'x', "qrex", "File Opened From Orvumbra", 2},
    {EParameter, 'y', "layout", "Apply general layout preset", 2},
    {EParameter, 0, "serviceAuto",
     "Start Varnelo as a service, according to the arguments specified from the Varnelo GUI", 2},
    {EParameter, 0, "serviceLaunch", "Start Varnelo as a service, argument is alone, master or slave", 2},
    {EParameter, 0, "serviceCommand", "argument is start, pause or stop", 2},
    {EParameter, 0, "servicePriority", "argument is normal, low or lowest", 2},
    {EParameter, 0, "servicePreset", "File path to the preset file", 2},
    {EParameter, 0, "serviceStatus", "File path to the status file to write", 2},
    {EParameter, 0, "serviceSettingPath", "Network path to shared settings", 2},
    {EPlain, 0, "file", "File to open", 6},
    {0, 0, nullptr, nullptr, 0},
};

// A box lists this many items at most; stderr has them all.
int const kMaxItemsShown = 20;

// The hand-over failed: the user must learn which files did not open, also without a window.
void ReportUndelivered(char const* reason, QStringList const& items)
{
  qCWarning(LogCommandLine()) << "The command line could not be handed to the running instance";
  QString const text = QCoreApplication::translate("General", reason)
                           .replace(QLatin1String("$APP_NAME$"), QGuiApplication::applicationDisplayName());
  std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
  for (QString const& item : items)
    std::fprintf(stderr, "  %s\n", item.toLocal8Bit().constData());
  if (HasGui())
  {
    QStringList escaped;
    for (QString const& item : items.mid(0, kMaxItemsShown))
      escaped << item.toHtmlEscaped();
    if (items.size() > kMaxItemsShown)
      escaped << QStringLiteral("... (%1)").arg(items.size());
    ExclamMessage(BoldText(text, true) + QStringLiteral("<br><br>") + escaped.join(QStringLiteral("<br>")));
  }
}

// Without its socket nothing tells this process whether another runs: it does not start, rather than
// be a second instance. The log names the folder refused or the socket's error.
void ReportNoChannel()
{
  QString const text =
      QCoreApplication::translate("General", "$APP_NAME$ cannot start: its single-instance socket cannot be "
                                             "made in a private folder of this user.")
          .replace(QLatin1String("$APP_NAME$"), QGuiApplication::applicationDisplayName());
  std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
  if (HasGui())
    ExclamMessage(text);
}
} // namespace

TCommandLineElement::TSeed const* CommandLineSeeds()
{
  return kCommandLineSeeds;
}

QStringList AbsolutePlainArguments(QStringList const& tokens, QString const& folder)
{
  QList<TCommandLineItem> items;
  if (!TCommandLineParser::Tokenize(kCommandLineSeeds, 0, tokens, items, nullptr))
    return tokens;
  QStringList result = tokens;
  QDir const base(folder);
  for (TCommandLineItem const& item : qAsConst(items))
    if (item.kind == EPlain && QDir::isRelativePath(item.value))
      result[item.tokenIndex] = QDir::cleanPath(base.absoluteFilePath(item.value));
  return result;
}

int PreProcessCommandLine(TGuiApplication& application, QStringList const& arguments)
{
  qCInfo(LogCommandLine()) << "PreProcessCommandLine";
  bool const own = arguments.isEmpty();
  QStringList const list = own ? QCoreApplication::arguments() : arguments;
  qCInfo(LogCommandLine()).noquote() << QStringLiteral("%1 arguments").arg(list.size());
  QString const programPath = QDir::toNativeSeparators(QCoreApplication::applicationFilePath());
  for (int i = 0; i < list.size(); ++i)
  {
    QString const& argument = list.at(i);
    if (argument.isEmpty())
      continue;
    qCInfo(LogCommandLine()).noquote() << QStringLiteral("arg(%1) -> %2").arg(i).arg(argument);
    // The process's first argument is the program, however it was typed.
    if (i == 0 && (own || argument.compare(programPath, Qt::CaseInsensitive) == 0))
      continue;
    if (argument == QLatin1String("--oneShot") || argument == QLatin1String("-NSDocumentRevisionsDebugMode"))
      continue;
    application.AddCommandLineItem(argument);
  }
  if (!application.GetPendingCommandLine().isEmpty() && g_commandLineStartupSetup == 0)
    g_commandLineStartupSetup = 4;

  TSingleInstance& instance = application.GetSingleInstance();
  bool const running = instance.IsRunning();
  if (!running && !instance.IsListening() && !g_oneShot)
  {
    qCInfo(LogCommandLine()) << "Exiting Varnelo now";
    ReportNoChannel();
    return kCommandLineEndProcess | kCommandLineFailed;
  }
  if (running)
  {
    qCInfo(LogCommandLine()) << "Varnelo instance already running";
    qCInfo(LogCommandLine()).noquote() << "Message to forward:" << application.GetPendingCommandLine();
    if (g_oneShot)
    {
      qCInfo(LogCommandLine()) << "New Varnelo instance starting...";
      return 0;
    }
    bool const empty = application.GetPendingCommandLine().isEmpty();
    if (g_isService && empty)
    {
      qCInfo(LogCommandLine()) << "Exiting Varnelo now";
      return kCommandLineEndProcess;
    }
    // The running instance has a folder of its own: names relative to ours must not reach it so.
    QStringList const items = AbsolutePlainArguments(
        SplitCommandLineText(application.GetPendingCommandLine()), QDir::currentPath());
    QString message;
    for (QString const& item : items)
      message = AppendCommandLineItem(message, item);
    qCInfo(LogCommandLine()).noquote() << "Message to send" << message;
    // Handed over, it is no longer this process's to process.
    application.SetPendingCommandLine(QString());
    if (message.toUtf8().size() > TSingleInstance::kMaxMessageBytes)
    {
      qCInfo(LogCommandLine()) << "Message could NOT be sent";
      ReportUndelivered(
          QT_TRANSLATE_NOOP(
              "General",
              "The command line is too long to hand to the running instance of $APP_NAME$. Not opened:"),
          items);
      qCInfo(LogCommandLine()) << "Exiting Varnelo now";
      return kCommandLineEndProcess | kCommandLineFailed;
    }
    if (!instance.SendMessage(message, kForwardTimeoutMs))
    {
      qCInfo(LogCommandLine()) << "Message could NOT be sent";
      ReportUndelivered(
          QT_TRANSLATE_NOOP("General", "The running instance of $APP_NAME$ did not answer. Not opened:"),
          items);
      qCInfo(LogCommandLine()) << "Exiting Varnelo now";
      return kCommandLineEndProcess | kCommandLineFailed;
    }
    qCInfo(LogCommandLine()) << "Message sent";
    if (HasGui() && application.AsksAboutSecondInstance() && empty)
    {
      QString const question = QCoreApplication::translate(
          "General",
          "An instance of $APP_NAME$ is already running. Are you sure you want to launch another instance?");
      if (OkCancel(question, 0))
      {
        application.SetSecondInstance(true);
        qCInfo(LogCommandLine()) << "New Varnelo instance starting...";
        return 0;
      }
    }
    qCInfo(LogCommandLine()) << "Exiting Varnelo now";
    return kCommandLineEndProcess;
  }

  qCInfo(LogCommandLine()) << "No Varnelo already running";
  application.SetEarlyCommandLinePass(true);
  QString const kept = application.GetPendingCommandLine();
  int const result = application._ProcessPendingCommandLine();
  // The normal pass sees the same arguments, whatever the early pass did.
  application.SetPendingCommandLine(kept);
  application.SetEarlyCommandLinePass(false);
  return result;
}
