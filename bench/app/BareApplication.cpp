// The reference for the start-up benchmark: a bare QApplication that quits as soon as its event loop
// runs, with nothing of the program linked.
#include <QApplication>
#include <QTimer>

int main(int argc, char** argv)
{
  QApplication app(argc, argv);
  QTimer::singleShot(0, &app, &QCoreApplication::quit);
  return app.exec();
}
