#include "source/app/BuiltInTests.h"

#include <QByteArray>
#include <QList>
#include <QMetaMethod>
#include <QMetaObject>
#include <QString>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

void TTests::initTestCase() {}

void TTests::cleanupTestCase() {}

void TTests::_Test1()
{
  QVERIFY(QStringLiteral("Hello").toUpper() == QLatin1String("HELLO"));
}

void TTests::_Test2()
{
  QVERIFY(QStringLiteral("World").toUpper() == QLatin1String("WORLD"));
}

void TBenchmarks::_Bench()
{
  QString const text = QStringLiteral("This is a test string");
  QString const same = QString::fromLatin1("This is a test string");
  volatile int result = 0;
  QBENCHMARK
  {
    result = QString::localeAwareCompare(text, same);
  }
  Q_UNUSED(result);
}

namespace
{
// Qt test options that take the following argument as their value.
bool TakesValue(char const* option)
{
  static char const* const kOptions[] = {
      "-o",          "-maxwarnings",  "-eventdelay",   "-keydelay", "-mousedelay", "-seed",
      "-iterations", "-minimumvalue", "-minimumtotal", "-median",   "-perfcounter"};
  return std::any_of(std::begin(kOptions), std::end(kOptions),
                     [option](char const* known) { return std::strcmp(option, known) == 0; });
}

// "name" or "name:data tag" names the test function "name".
QByteArray FunctionName(char const* argument)
{
  QByteArray name(argument);
  int const colon = name.indexOf(':');
  if (colon >= 0)
    name.truncate(colon);
  return name;
}

// A test function as QTest takes it: a private slot without arguments returning nothing, other
// than the four fixture slots.
bool IsTestFunction(QMetaMethod const& method)
{
  if (method.methodType() != QMetaMethod::Slot || method.access() != QMetaMethod::Private ||
      method.parameterCount() != 0 || method.returnType() != QMetaType::Void)
    return false;
  QByteArray const name = method.name();
  return name != "initTestCase" && name != "cleanupTestCase" && name != "init" && name != "cleanup";
}

bool HasTestFunction(QMetaObject const& meta, QByteArray const& name)
{
  for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
  {
    QMetaMethod const method = meta.method(i);
    if (method.methodType() == QMetaMethod::Slot && method.parameterCount() == 0 && method.name() == name)
      return true;
  }
  return false;
}
} // namespace

int RunBuiltInTests(int argc, char** argv)
{
  TTests tests;
  TBenchmarks benchmarks;
  QObject* const suites[] = {&tests, &benchmarks};
  return RunTestSuites(suites, 2, argc, argv);
}

int VarneloRunBuiltInTests(int argc, char** argv)
{
  return RunBuiltInTests(argc, argv);
}

QByteArray TestFunctionList(QObject* const* suites, int suiteCount)
{
  QByteArray list;
  for (int s = 0; s < suiteCount; ++s)
  {
    QMetaObject const& meta = *suites[s]->metaObject();
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
      if (IsTestFunction(meta.method(i)))
        list += meta.method(i).methodSignature() + '\n';
  }
  return list;
}

int RunTestSuites(QObject* const* suites, int suiteCount, int argc, char** argv)
{
  // QTest answers "-functions" for one suite and ends the process inside it: the list of every suite
  // is written here instead.
  for (int i = 1; i < argc; ++i)
  {
    if (std::strcmp(argv[i], "-functions") == 0)
    {
      QByteArray const list = TestFunctionList(suites, suiteCount);
      std::fwrite(list.constData(), 1, static_cast<size_t>(list.size()), stdout);
      std::fflush(stdout);
      return 0;
    }
    if (argv[i][0] == '-' && TakesValue(argv[i]))
      ++i;
  }

  // One bit per suite.
  suiteCount = std::min(suiteCount, 31);
  // Which suites own each argument: none for options, their values and unknown names, which then
  // reach every suite (an unknown name makes QTest fail, as it should).
  std::vector<unsigned> owners(argc > 0 ? argc : 0, 0u);
  unsigned named = 0;
  for (int i = 1; i < argc; ++i)
  {
    if (argv[i][0] == '-')
    {
      if (TakesValue(argv[i]))
        ++i;
      continue;
    }
    QByteArray const name = FunctionName(argv[i]);
    for (int s = 0; s < suiteCount; ++s)
      if (HasTestFunction(*suites[s]->metaObject(), name))
        owners[i] |= 1u << s;
    named |= owners[i];
  }

  int failures = 0;
  for (int s = 0; s < suiteCount; ++s)
  {
    unsigned const self = 1u << s;
    if (named != 0 && !(named & self))
      continue;
    std::vector<char*> arguments;
    for (int i = 0; i < argc; ++i)
      if (owners[i] == 0 || (owners[i] & self))
        arguments.push_back(argv[i]);
    arguments.push_back(nullptr);
    failures += QTest::qExec(suites[s], static_cast<int>(arguments.size()) - 1, arguments.data());
  }
  return std::min(failures, 127);
}
