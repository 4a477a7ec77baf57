#include "source/workspace/CommandLine.h"

#include "core/runtime/LogCategories.h"
#include "platform/ambrel/CommandLineText.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TGuiApplication.h"
#include "platform/ambrel/TSingleInstance.h"

#include <QCoreApplication>
#include <QLoggingCategory>

namespace
{
constexpr int kForwardTimeoutMs = 10000;

QStringList FilterArguments(QStringList const& arguments)
{
  QStringList const source =
      arguments.isEmpty() ? QStringList(QCoreApplication::arguments().mid(1)) : arguments;
  QStringList kept;
  for (QString const& argument : source)
  {
    qCInfo(LogCommandLine()).noquote() << "Argument:" << argument;
    // Empty items carry nothing to open or switch.
    if (!argument.isEmpty())
      kept << argument;
  }
  return kept;
}
} // namespace

int PreProcessCommandLine(TGuiApplication& application, QStringList const& arguments)
{
  QStringList const tokens = FilterArguments(arguments);
  if (!application.GetSingleInstance().IsRunning())
    return application.ProcessCommandLineTokens(tokens);

  if (tokens.isEmpty() && HasGui())
  {
    QString const question = QCoreApplication::translate(
        "General",
        "An instance of $APP_NAME$ is already running. Are you sure you want to launch another instance?");
    // Cancel is the default: a second instance is rarely meant.
    if (OkCancel(question, 1))
      return 0;
    return kCommandLineEndProcess;
  }

  QString message;
  for (QString const& token : tokens)
    message = AppendCommandLineItem(message, token);
  if (!application.GetSingleInstance().SendMessage(message, kForwardTimeoutMs))
    qCWarning(LogCommandLine()) << "The command line could not be handed to the running instance";
  return kCommandLineEndProcess;
}
