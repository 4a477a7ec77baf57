// The reference for the start-up benchmark: a bare QMainWindow with a menu bar and a status bar, as
// large as the program's main window (the screen's free room), shown; it says "Idle" on standard
// error and quits as soon as its event loop runs, with nothing of the program linked. With
// "--tick MS" it stays, with an empty timer of that period: the idle benchmark's reference for the
// program's regular timer.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
  QApplication app(argc, argv);
  QMainWindow window;
  for (char const* title : {"&File", "&Edit", "&View", "&Help"})
    window.menuBar()->addMenu(QString::fromLatin1(title))->addAction(QStringLiteral("Item"));
  window.statusBar()->showMessage(QStringLiteral("Ready"));
  window.setCentralWidget(new QLabel(QStringLiteral("Bare window")));
  if (QScreen* const screen = QGuiApplication::primaryScreen())
    window.setGeometry(screen->availableGeometry());
  window.show();
  if (argc > 2 && std::strcmp(argv[1], "--tick") == 0)
  {
    // The program's regular timer, with nothing to do on its ticks.
    QTimer* const tick = new QTimer(&app);
    tick->setTimerType(Qt::CoarseTimer);
    tick->setInterval(std::atoi(argv[2]));
    tick->start();
    return app.exec();
  }
  QTimer::singleShot(0, &app,
                     []
                     {
                       std::fputs("Idle\n", stderr);
                       std::fflush(stderr);
                       QCoreApplication::quit();
                     });
  return app.exec();
}
