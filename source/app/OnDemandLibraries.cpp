#include "source/app/OnDemandLibraries.h"

#include <QCoreApplication>
#include <QLibrary>

#include <cstdio>

namespace
{
// The symbol of lib<name>.so beside the executable, or null with the reason in error.
QFunctionPointer Resolve(char const* name, char const* symbol, QString& error)
{
  QLibrary library(QCoreApplication::applicationDirPath() + QStringLiteral("/lib") + QLatin1String(name) +
                   QStringLiteral(".so"));
  library.setLoadHints(QLibrary::PreventUnloadHint);
  QFunctionPointer const function = library.resolve(symbol);
  if (!function)
    error = library.errorString();
  return function;
}
} // namespace

int RunBuiltInTestsOnDemand(int argc, char** argv)
{
  QString error;
  auto const run =
      reinterpret_cast<int (*)(int, char**)>(Resolve("varnelo_selftests", "VarneloRunBuiltInTests", error));
  if (!run)
  {
    std::fprintf(stderr, "The built-in tests cannot be loaded: %s\n", qPrintable(error));
    return 1;
  }
  return run(argc, argv);
}

void PlaySoundOnDemand(QString const& file)
{
  static QString error;
  static auto const play =
      reinterpret_cast<void (*)(QString const*)>(Resolve("varnelo_alarm", "VarneloPlaySoundFile", error));
  if (play)
    play(&file);
  else
  {
    static bool const logged = (std::fprintf(stderr, "No alarm sound: %s\n", qPrintable(error)), true);
    (void)logged;
  }
}
