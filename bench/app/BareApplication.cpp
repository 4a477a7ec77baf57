// The reference for the start-up benchmark: a bare QApplication that says "Idle" on standard error
// and quits as soon as its event loop runs, with nothing of the program linked.
#include <QApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
  QApplication app(argc, argv);
  QTimer::singleShot(0, &app,
                     []
                     {
                       std::fputs("Idle\n", stderr);
                       std::fflush(stderr);
                       QCoreApplication::quit();
                     });
  return app.exec();
}
