// Writes the built-in window layouts into the folder given as the only argument: "def.dat", the
// default layout (File Browser on the left, Master Section on the right, Markers, Meta-data, Clips
// and Notes tabbed at the bottom, the four control windows hidden). Run by the build, which compiles
// the files into the program's resources.
#include "platform/ambrel/TWindowLayoutConfig.h"

#include <QDir>
#include <QFile>

#include <cstdio>

namespace
{
TWindowLayout DefaultLayout()
{
  TWindowLayout layout;
  auto const add = [&layout](char const* name, Qt::DockWidgetArea area, char const* tabbedWith)
  {
    TWindowLayoutEntry entry;
    entry.name = name;
    entry.area = area;
    entry.tabbedWith = tabbedWith;
    layout.windows << entry;
  };
  add("FileBrowserWindow", Qt::LeftDockWidgetArea, "");
  add("MasterSectionWindow", Qt::RightDockWidgetArea, "");
  add("MarkersWindow", Qt::BottomDockWidgetArea, "");
  add("MetaDataWindow", Qt::BottomDockWidgetArea, "MarkersWindow");
  add("ClipListWindow", Qt::BottomDockWidgetArea, "MarkersWindow");
  add("NotesWindow", Qt::BottomDockWidgetArea, "MarkersWindow");
  for (int i = 1; i <= 4; ++i)
    layout.controlWindowNames << QStringLiteral("Control Window #%1").arg(i);
  return layout;
}
} // namespace

int main(int argc, char** argv)
{
  if (argc != 2)
  {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  QString const folder = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(folder);
  TWindowLayoutConfig config;
  config.SetLayout(DefaultLayout());
  QByteArray const bytes = config.ToBytes();
  QFile file(folder + QStringLiteral("/def.dat"));
  if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
  {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
    return 1;
  }
  return 0;
}
