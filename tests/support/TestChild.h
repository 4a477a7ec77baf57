// Runs tests of this test program (or of a second name of it) in a child process, and judges the
// child strictly: a child whose filter names no test, or whose test skipped, has not passed.
#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

struct TTestChild
{
  // The tests to run, disabled ones included: child entries are DISABLED_ so a plain run leaves them.
  QString filter;
  // How many tests the filter names; all of them must pass.
  int tests = 1;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Empty: this test program.
  QString program;
  QString workingDirectory;
  // A shell command run under dbus-run-session that ends with exec "$0" "$@", or empty.
  QString wrapper;
  QStringList moreArguments;
  // Standard error apart in `errors`; otherwise both channels are in `output`.
  bool separateErrors = false;
  // A hang guard, not a speed bound.
  int timeoutMs = 120000;
};

struct TTestChildRun
{
  bool passed = false;
  QByteArray output;
  QByteArray errors;
  // Why the child did not pass, with all it said; empty when it passed.
  QString verdict;
};

// Starts the child as the runner does, for children killed or crashed on purpose.
inline void StartTestChild(QProcess& child, TTestChild const& run)
{
  QString const self = run.program.isEmpty() ? QCoreApplication::applicationFilePath() : run.program;
  QStringList const arguments = QStringList{QStringLiteral("--gtest_also_run_disabled_tests"),
                                            QStringLiteral("--gtest_filter=") + run.filter} +
                                run.moreArguments;
  child.setProcessEnvironment(run.environment);
  if (!run.workingDirectory.isEmpty())
    child.setWorkingDirectory(run.workingDirectory);
  if (run.wrapper.isEmpty())
    child.start(self, arguments);
  else
    child.start(QStringLiteral("dbus-run-session"), QStringList{QStringLiteral("--"), QStringLiteral("sh"),
                                                                QStringLiteral("-c"), run.wrapper, self} +
                                                        arguments);
}

// Runs the child to its end: passed when it exited normally with code 0, reported all its tests
// passed and none skipped.
inline TTestChildRun RunTestChild(TTestChild const& run)
{
  QProcess child;
  child.setProcessChannelMode(run.separateErrors ? QProcess::SeparateChannels : QProcess::MergedChannels);
  StartTestChild(child, run);
  bool const finished = child.waitForFinished(run.timeoutMs);
  if (!finished)
  {
    child.kill();
    child.waitForFinished(30000);
  }
  TTestChildRun result;
  result.output = child.readAllStandardOutput();
  result.errors = child.readAllStandardError();
  QString const passedLine = run.tests == 1 ? QStringLiteral("[  PASSED  ] 1 test.")
                                            : QStringLiteral("[  PASSED  ] %1 tests.").arg(run.tests);
  QString const said = QString::fromUtf8(result.output + result.errors);
  if (!finished)
    result.verdict = QStringLiteral("did not end within %1 ms").arg(run.timeoutMs);
  else if (child.exitStatus() != QProcess::NormalExit)
    result.verdict = QStringLiteral("crashed");
  else if (child.exitCode() != 0)
    result.verdict = QStringLiteral("exit code %1").arg(child.exitCode());
  else if (!QString::fromUtf8(result.output).contains(passedLine))
    result.verdict = QStringLiteral("no \"%1\"").arg(passedLine);
  else if (said.contains(QStringLiteral("[  SKIPPED ]")))
    result.verdict = QStringLiteral("a test skipped");
  result.passed = result.verdict.isEmpty();
  if (!result.passed)
    result.verdict = QStringLiteral("child %1: %2\n%3").arg(run.filter, result.verdict, said);
  return result;
}

// A case that stands for a whole start and quit of the program, which a process has once, runs in a
// process of its own: this test program started again for just that case, with the given variables
// added to its environment. True in the parent, which has then checked the child's verdict.
inline bool RanInOwnProcess(QProcessEnvironment const& more = QProcessEnvironment())
{
  if (qEnvironmentVariableIsSet("VARNELO_OWN_PROCESS_CASE"))
    return false;
  ::testing::TestInfo const* const info = ::testing::UnitTest::GetInstance()->current_test_info();
  QString const filter = QStringLiteral("%1.%2").arg(info->test_suite_name(), info->name());
  TTestChild run;
  run.filter = filter;
  run.environment.insert(QStringLiteral("VARNELO_OWN_PROCESS_CASE"), QStringLiteral("1"));
  for (QString const& name : more.keys())
    run.environment.insert(name, more.value(name));
  run.timeoutMs = 600000;
  TTestChildRun const result = RunTestChild(run);
  EXPECT_TRUE(result.passed) << result.verdict.toStdString();
  return true;
}

// The environment that puts the folder first in XDG_DATA_DIRS, where the program looks up the
// machine-wide support folder (once a process); the other data folders stay behind it.
inline QProcessEnvironment SupportFolderFirst(QString const& folder)
{
  QString const dirs = QProcessEnvironment::systemEnvironment().value(QStringLiteral("XDG_DATA_DIRS"));
  QProcessEnvironment environment;
  environment.insert(QStringLiteral("XDG_DATA_DIRS"),
                     folder + QLatin1Char(':') +
                         (dirs.isEmpty() ? QStringLiteral("/usr/local/share:/usr/share") : dirs));
  return environment;
}
