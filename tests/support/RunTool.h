// An outside program run to judge our output or to make a fixture: its exit code and both streams.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

struct TToolRun
{
  // -1 when the program did not start, crashed or outlived the hang guard.
  int exitCode = -1;
  QByteArray out;
  QByteArray err;

  // Usable in EXPECT_TRUE: a failure names the program's own complaint.
  ::testing::AssertionResult Ok() const
  {
    if (exitCode == 0)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "exit code " << exitCode << ": " << err.toStdString();
  }
  QString Out() const { return QString::fromUtf8(out); }
  QString Err() const { return QString::fromUtf8(err); }
};

// Input, when given, is written to the program's standard input, which is then closed. The bound only
// guards against a hang; slow machines stay far inside it.
inline TToolRun RunTool(QString const& program, QStringList const& arguments, QByteArray const& input = {})
{
  QProcess process;
  process.start(program, arguments);
  TToolRun run;
  if (!process.waitForStarted(60000))
    return run;
  if (!input.isEmpty())
    process.write(input);
  process.closeWriteChannel();
  if (!process.waitForFinished(600000))
  {
    process.kill();
    process.waitForFinished(10000);
    return run;
  }
  run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.out = process.readAllStandardOutput();
  run.err = process.readAllStandardError();
  // sox reports a failed write (a full disk) on its error stream and still exits with 0, leaving a
  // file cut short: a fixture made that way must not pass for a good one.
  if (run.exitCode == 0 && program == QLatin1String("sox") && run.err.contains("sox FAIL"))
    run.exitCode = 2;
  return run;
}
