// The built-in self tests and benchmark that "-testNoUi" runs instead of the user interface. They
// show that Qt's test machinery works inside the shipped program; they test no feature. Main thread,
// with the application object built. They live in a library of their own, with Qt Test, that the
// program loads only when a test switch asks for them (OnDemandLibraries.h).
#pragma once

#include <QByteArray>
#include <QObject>

#define VARNELO_SELFTESTS_API __attribute__((visibility("default")))

class TTests : public QObject
{
  Q_OBJECT

private slots:
  void initTestCase();
  void cleanupTestCase();
  void _Test1();
  void _Test2();
};

class TBenchmarks : public QObject
{
  Q_OBJECT

private slots:
  void _Bench();
};

// Runs TTests, then TBenchmarks, through RunTestSuites.
VARNELO_SELFTESTS_API int RunBuiltInTests(int argc, char** argv);
// RunBuiltInTests under the name the program looks up when it loads the library.
extern "C" VARNELO_SELFTESTS_API int VarneloRunBuiltInTests(int argc, char** argv);

// Runs each suite in order through QTest with the given arguments (the program name first; Qt's test
// options apply). Test-function names choose the suites: one none of whose functions is named is
// skipped when another suite's function is, and is not handed the other suites' names. The result is
// 0 when every run passed, else the number of failures (at least 1, at most 127).
// "-functions" lists the test functions of every suite (TestFunctionList) instead of running any.
VARNELO_SELFTESTS_API int RunTestSuites(QObject* const* suites, int suiteCount, int argc, char** argv);
// The test functions of the suites in order, one signature ("_Test1()") a line, as QTest lists them.
VARNELO_SELFTESTS_API QByteArray TestFunctionList(QObject* const* suites, int suiteCount);
