// A window of another program that takes file drops: the drag tests' stand-in for a file manager.
// Usage: drop-target X Y WIDTH HEIGHT. It prints "shown" once its window is mapped, "over" when a
// drag of URLs moves over it, and on the drop one line per URL ("dropped", the local path, 1 when the
// file exists then, its size, tab-separated) and "done"; then it quits. It quits after 120 s anyway.
#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace
{
void Say(QString const& line)
{
  std::printf("%s\n", line.toLocal8Bit().constData());
  std::fflush(stdout);
}

class TDropWindow : public QWidget
{
public:
  TDropWindow()
  {
    setAcceptDrops(true);
    setWindowTitle(QStringLiteral("Drop Target"));
  }

protected:
  void showEvent(QShowEvent*) override
  {
    // Mapped once the event loop has handed the show to the server.
    QTimer::singleShot(0, [] { Say(QStringLiteral("shown")); });
  }
  void dragEnterEvent(QDragEnterEvent* event) override
  {
    if (event->mimeData()->hasUrls())
      event->acceptProposedAction();
  }
  void dragMoveEvent(QDragMoveEvent* event) override
  {
    if (!event->mimeData()->hasUrls())
      return;
    event->acceptProposedAction();
    if (!m_saidOver)
      Say(QStringLiteral("over"));
    m_saidOver = true;
  }
  void dropEvent(QDropEvent* event) override
  {
    // Asking for the URLs is what requests the data from the dragging program.
    for (QUrl const& url : event->mimeData()->urls())
    {
      QFileInfo const file(url.toLocalFile());
      Say(QStringLiteral("dropped\t%1\t%2\t%3")
              .arg(file.filePath())
              .arg(file.exists() ? 1 : 0)
              .arg(file.exists() ? file.size() : -1));
    }
    event->acceptProposedAction();
    Say(QStringLiteral("done"));
    QTimer::singleShot(0, qApp, &QApplication::quit);
  }

private:
  bool m_saidOver = false;
};
} // namespace

int main(int argc, char** argv)
{
  QApplication application(argc, argv);
  if (argc != 5)
  {
    std::fprintf(stderr, "usage: drop-target X Y WIDTH HEIGHT\n");
    return 2;
  }
  TDropWindow window;
  window.setGeometry(std::atoi(argv[1]), std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
  window.show();
  QTimer::singleShot(120000, &application, &QApplication::quit);
  return application.exec();
}
