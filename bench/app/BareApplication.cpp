// The reference for the start-up benchmark: a bare QMainWindow with a menu bar and a status bar, as
// large as the program's main window (the screen's free room), shown; it says "Idle" on standard
// error and quits as soon as its event loop runs, with nothing of the program linked.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>

#include <cstdio>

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
  QTimer::singleShot(0, &app,
                     []
                     {
                       std::fputs("Idle\n", stderr);
                       std::fflush(stderr);
                       QCoreApplication::quit();
                     });
  return app.exec();
}
