/*
 * Drives the QTest suite runner from GoogleTest, using one passing and one failing suite that
 * count their own runs. RunSuites builds the command line, and the tests compare its result with
 * those counters, so a suite that is skipped shows up as well as a wrong result. The program's own
 * suites are then listed and run.
 */
#include "source/app/BuiltInTests.h"

#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class TFailingSuite : public QObject
{
  Q_OBJECT

public:
  int runs = 0;

private slots:
  void _Fails()
  {
    // Counted before the check, since QVERIFY leaves the slot when it fails.
    ++runs;
    QVERIFY(false);
  }
};

class TPassingSuite : public QObject
{
  Q_OBJECT

public:
  int runs = 0;

private slots:
  void _Passes() { ++runs; }
  void _AlsoPasses() { ++runs; }
};

// Runs the suites with the program name and the given arguments; QTest's output is kept quiet.
int RunSuites(std::vector<QObject*> const& suites, std::vector<std::string> arguments)
{
  arguments.insert(arguments.begin(), {"varnelo", "-silent"});
  std::vector<char*> argv;
  // The pointers are taken after the insert, which can move the strings; {"_Fails"} gives varnelo,
  // -silent, _Fails and a count of 3, without the closing null.
  for (std::string& argument : arguments)
    argv.push_back(argument.data());
  argv.push_back(nullptr);
  return RunTestSuites(suites.data(), static_cast<int>(suites.size()), static_cast<int>(arguments.size()),
                       argv.data());
}
} // namespace

TEST(BuiltInTestsTest, AFailingTestFailsTheRun)
{
  TPassingSuite passing;
  TFailingSuite failing;
  EXPECT_EQ(0, RunSuites({&passing}, {}));
  // With the failure first, a runner that kept just the last suite's result would return 0 here.
  EXPECT_NE(0, RunSuites({&failing, &passing}, {}));
  EXPECT_NE(0, RunSuites({&passing, &failing}, {}));
  EXPECT_EQ(2, failing.runs);
}

TEST(BuiltInTestsTest, NamedFunctionsChooseTheSuites)
{
  struct TCase
  {
    std::vector<std::string> arguments;
    int result;
    int passingRuns;
    int failingRuns;
  };
  // A suite without the named function must add neither runs nor failures: "_Passes" alone gives
  // result 0 and leaves failing.runs at 0.
  TCase const cases[] = {
      {{"_Passes"}, 0, 1, 0},
      {{"_Passes", "_AlsoPasses"}, 0, 2, 0},
      {{"_Fails"}, 1, 0, 1},
      {{"_Passes", "_Fails"}, 1, 1, 1},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.arguments.front());
    // New suites for each case, so the counters start at 0.
    TPassingSuite passing;
    TFailingSuite failing;
    EXPECT_EQ(c.result, RunSuites({&passing, &failing}, c.arguments));
    EXPECT_EQ(c.passingRuns, passing.runs);
    EXPECT_EQ(c.failingRuns, failing.runs);
  }
}

// QTest lists one suite's functions and ends the process: every suite is listed and nothing runs.
TEST(BuiltInTestsTest, FunctionsListsEverySuiteWithoutRunningAny)
{
  TPassingSuite passing;
  TFailingSuite failing;
  QObject* const suites[] = {&passing, &failing};
  EXPECT_EQ(TestFunctionList(suites, 2), QByteArray("_Passes()\n_AlsoPasses()\n_Fails()\n"));
  testing::internal::CaptureStdout();
  int const result = RunSuites({&passing, &failing}, {"-functions"});
  std::string const printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(result, 0);
  EXPECT_EQ(printed, "_Passes()\n_AlsoPasses()\n_Fails()\n");
  EXPECT_EQ(passing.runs + failing.runs, 0);

  TTests tests;
  TBenchmarks benchmarks;
  QObject* const shipped[] = {&tests, &benchmarks};
  EXPECT_EQ(TestFunctionList(shipped, 2), QByteArray("_Test1()\n_Test2()\n_Bench()\n"));
}

TEST(BuiltInTestsTest, ShippedTestsPass)
{
  std::string program = "varnelo";
  std::string silent = "-silent";
  char* argv[] = {program.data(), silent.data(), nullptr};
  EXPECT_EQ(0, RunBuiltInTests(2, argv));
}

#include "BuiltInTestsTest.moc"
