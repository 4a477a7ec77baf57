// varnelo-plugin-checker: answers the plug-in scan's questions about one module from a process of its
// own, so that a module that crashes, hangs or ends the process costs only this program. Arguments:
// the exchange folder, the module's path, "-normal" or "-debug". Each appearance of the request ready
// file is one request; every answer body is written before its ready file; a failed command answers
// "__error__"; "quit" ends the program. It also ends when the host that started it is gone.
#include "source/vst/PluginChecker.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>

namespace
{
constexpr useconds_t kFirstPause = 20;
constexpr useconds_t kLongestPause = 1000;
// The host's next request follows its reading of an answer by 0.1 to 0.3 ms: the short pause holds
// for about 2 ms before it grows, or nearly every request would wait out a doubled pause.
constexpr int kShortPauses = 100;

QByteArray Flag(bool value)
{
  return value ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
}

bool WriteFile(QString const& path, QByteArray const& bytes)
{
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray Answer(TPluginSecureChecker& checker, QByteArray const& command)
{
  using TQuestion = std::function<QByteArray()>;
  std::map<QByteArray, TQuestion> const questions = {
      {"IsReallyPlugin", [&] { return Flag(checker.IsReallyPlugin()); }},
      {"InitVstEffect", [&] { return Flag(checker.InitVstEffect()); }},
      {"VendorName", [&] { return checker.VendorName().toUtf8(); }},
      {"Category", [&] { return checker.Category().toUtf8(); }},
      {"GetVstVersion", [&] { return QByteArray::number(checker.GetVstVersion()); }},
      {"IsShell", [&] { return Flag(checker.IsShell()); }},
      {"GetNextSubPlugin",
       [&]
       {
         QString name;
         QByteArray id;
         QString category;
         if (!checker.GetNextSubPlugin(name, id, category))
           return QByteArrayLiteral("0");
         // Line ends inside a module's texts would shift the lines after them.
         auto const line = [](QByteArray text) { return text.replace('\n', ' ').replace('\r', ' '); };
         return QByteArrayLiteral("1\n") + line(name.toUtf8()) + '\n' + line(id) + '\n' +
                line(category.toUtf8());
       }},
      {"HasEditor", [&] { return Flag(checker.HasEditor()); }},
      {"IsInstrument", [&] { return Flag(checker.IsInstrument()); }},
      {"OpenPlugin", [&] { return Flag(checker.OpenPlugin()); }},
      {"CanRealTime", [&] { return Flag(checker.CanRealTime()); }},
      {"GetPluginId", [&] { return checker.GetPluginId(); }},
      {"ClosePlugin", [&] { return Flag(checker.ClosePlugin()); }},
      {"quit", [] { return QByteArrayLiteral("1"); }},
  };
  auto const question = questions.find(command);
  if (question == questions.end())
    return QByteArrayLiteral("__error__");
  try
  {
    QByteArray const answer = question->second();
    return answer == "__error__" ? QByteArrayLiteral("__error__x") : answer;
  }
  catch (...)
  {
    return QByteArrayLiteral("__error__");
  }
}
} // namespace

int main(int argc, char** argv)
{
  // Ends with the host that started it, even when the host dies.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The pauses below are a few microseconds long: the kernel's default slack of 50 us would make
  // every exchange wait for it.
  prctl(PR_SET_TIMERSLACK, 1UL);
  QCoreApplication application(argc, argv);
  QStringList const arguments = application.arguments();
  if (arguments.size() < 4)
    return 2;
  QString const base = QDir(arguments[1]).filePath(QFileInfo(arguments[2]).fileName());
  QString const requestBody = base + QStringLiteral(".req_body");
  QString const requestReady = base + QStringLiteral(".req_ready");
  QString const answerBody = base + QStringLiteral(".ans_body");
  QString const answerReady = base + QStringLiteral(".ans_ready");
  QByteArray const requestReadyName = QFile::encodeName(requestReady);
  TPluginSecureChecker checker(TFileName(arguments[2]), false, QString());
  // Polled, not watched: closing an inotify instance that watched a folder holds the program's end up
  // by the kernel's grace period, 10 to 20 ms here. The host sends the next request as soon
  // as it has read an answer, so the pause starts short and then grows to 1 ms.
  useconds_t pause = kFirstPause;
  int shortPauses = 0;
  for (;;)
  {
    if (::access(requestReadyName.constData(), F_OK) != 0)
    {
      ::usleep(pause);
      if (++shortPauses > kShortPauses)
        pause = std::min<useconds_t>(pause * 2, kLongestPause);
      continue;
    }
    pause = kFirstPause;
    shortPauses = 0;
    QByteArray command;
    QFile body(requestBody);
    if (body.open(QIODevice::ReadOnly))
      command = body.read(256);
    command.truncate(command.indexOf('\0') >= 0 ? command.indexOf('\0') : command.size());
    QFile::remove(requestReady);
    QByteArray const answer = Answer(checker, command);
    WriteFile(answerBody, answer);
    WriteFile(answerReady, QByteArrayLiteral(" "));
    if (command == "quit")
      return 0;
  }
}
