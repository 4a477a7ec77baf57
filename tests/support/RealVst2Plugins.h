// The real VST2 modules of the Debian packages the tests use (scripts/install-deps), as far as they
// are installed: each with the package it comes from. A test that needs a package that is missing
// says "skipped: package X missing".
#pragma once

#include "support/TestChild.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

struct TRealVst2Plugin
{
  QString path;
  QString package;
};

inline QList<TRealVst2Plugin> RealVst2Plugins()
{
  struct TPackage
  {
    char const* package;
    char const* folder;
    char const* pattern;
  };
  TPackage const packages[] = {
      {"lsp-plugins-vst", "/usr/lib/vst/lsp-plugins", "*.so"},
      {"dpf-plugins-vst", "/usr/lib/vst", "*-vst.so"},
      {"dragonfly-reverb-vst", "/usr/lib/lxvst", "Dragonfly*-vst.so"},
      {"zynaddsubfx-vst", "/usr/lib/vst", "Zyn*.so"},
  };
  QList<TRealVst2Plugin> modules;
  for (TPackage const& p : packages)
    for (QFileInfo const& file :
         QDir(QString::fromLatin1(p.folder))
             .entryInfoList({QString::fromLatin1(p.pattern)}, QDir::Files, QDir::Name))
      modules.append({file.absoluteFilePath(), QString::fromLatin1(p.package)});
  return modules;
}

// The packages of the list that are not installed.
inline QStringList MissingRealVst2Packages()
{
  QStringList missing;
  for (char const* package :
       {"lsp-plugins-vst", "dpf-plugins-vst", "dragonfly-reverb-vst", "zynaddsubfx-vst"})
  {
    bool found = false;
    for (TRealVst2Plugin const& module : RealVst2Plugins())
      found = found || module.package == QLatin1String(package);
    if (!found)
      missing << QString::fromLatin1(package);
  }
  return missing;
}

// True in the parent, after running the test of that filter in a child process of this program
// without the leak check and expecting it to pass: the LSP modules keep memory they never free.
inline bool RanInChildWithoutLeakCheck(char const* filter, int timeoutMs = 600000)
{
  if (!qgetenv("VARNELO_LEAKY_PLUGIN_CHILD").isEmpty())
    return false;
  TTestChild run;
  run.filter = QLatin1String(filter);
  run.environment.insert(QStringLiteral("VARNELO_LEAKY_PLUGIN_CHILD"), QStringLiteral("1"));
  run.environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0:abort_on_error=1"));
  run.timeoutMs = timeoutMs;
  TTestChildRun const result = RunTestChild(run);
  EXPECT_TRUE(result.passed) << result.verdict.toStdString();
  return true;
}
