// Runs disabled tests of this test program in a child process: with a private session bus and an
// unlocked credential store of its own (dbus-run-session and gnome-keyring), or with a given
// environment. The child sets VARNELO_TEST_OWN_BUS, so static initialisers leave its bus alone.
#pragma once

#include "support/TestChild.h"

#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>

// False when the tools of a private credential store are not installed.
inline bool OwnCredentialStoreAvailable()
{
  return !QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon")).isEmpty() &&
         !QStandardPaths::findExecutable(QStringLiteral("dbus-run-session")).isEmpty() &&
         !QStandardPaths::findExecutable(QStringLiteral("secret-tool")).isEmpty();
}

// Runs the filter's one disabled test in a child of this program with the environment, inside the
// wrapper (a shell command run under dbus-run-session that ends with exec "$0" "$@") when one is
// given; whether it passed, and its output or the verdict on it.
inline bool RunChild(QString const& filter, QProcessEnvironment const& environment, QString const& wrapper,
                     QString* output)
{
  TTestChild run;
  run.filter = filter;
  run.environment = environment;
  run.wrapper = wrapper;
  TTestChildRun const result = RunTestChild(run);
  *output = result.passed ? QString::fromUtf8(result.output) : result.verdict;
  return result.passed;
}

// Runs the filter's one disabled test under a private bus with an unlocked store, HOME and the
// runtime folder in home; VARNELO_TEST_FOLDER names home to the child.
inline bool RunChildWithOwnCredentialStore(QString const& filter, QString const& home, QString* output)
{
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("HOME"), home);
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
  environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
  environment.insert(QStringLiteral("VARNELO_TEST_FOLDER"), home);
  environment.insert(QStringLiteral("VARNELO_TEST_OWN_BUS"), QStringLiteral("1"));
  QString const wrapper = QStringLiteral(
      "printf test | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1; exec \"$0\" \"$@\"");
  return RunChild(filter, environment, wrapper, output);
}
