// Writes the built-in window layouts into the folder given as the only argument: "def.dat", the
// default layout (File Browser on the left, Master Section on the right, Markers, Meta-data, Clips
// and Notes tabbed at the bottom); "complete.dat" (the same sides, the bottom split into Markers with
// Clips and Meta-data with Notes, so that two show at once); "laptop.dat" (no left side: File
// Browser tabbed behind the Master Section on the right, the other four tabbed at the bottom);
// "mini_laptop.dat" (all six tabbed on the right, Master Section in front, the whole height left to
// the documents). The four control windows are hidden in each. Run by the build, which compiles the
// files into the program's resources.
#include "platform/ambrel/TWindowLayoutConfig.h"

#include <QDir>
#include <QFile>
#include <QList>

#include <cstdio>
#include <initializer_list>

namespace
{
struct TEntry
{
  char const* name;
  Qt::DockWidgetArea area;
  char const* tabbedWith;
};

TWindowLayout MakeLayout(std::initializer_list<TEntry> entries)
{
  TWindowLayout layout;
  for (TEntry const& from : entries)
  {
    TWindowLayoutEntry entry;
    entry.name = from.name;
    entry.area = from.area;
    entry.tabbedWith = from.tabbedWith;
    layout.windows << entry;
  }
  for (int i = 1; i <= 4; ++i)
    layout.controlWindowNames << QStringLiteral("Control Window #%1").arg(i);
  return layout;
}

constexpr Qt::DockWidgetArea kLeft = Qt::LeftDockWidgetArea;
constexpr Qt::DockWidgetArea kRight = Qt::RightDockWidgetArea;
constexpr Qt::DockWidgetArea kBottom = Qt::BottomDockWidgetArea;

struct TBuiltIn
{
  char const* file;
  TWindowLayout layout;
};

QList<TBuiltIn> BuiltInLayouts()
{
  return {
      {"def", MakeLayout({{"FileBrowserWindow", kLeft, ""},
                          {"MasterSectionWindow", kRight, ""},
                          {"MarkersWindow", kBottom, ""},
                          {"MetaDataWindow", kBottom, "MarkersWindow"},
                          {"ClipListWindow", kBottom, "MarkersWindow"},
                          {"NotesWindow", kBottom, "MarkersWindow"}})},
      {"complete", MakeLayout({{"FileBrowserWindow", kLeft, ""},
                               {"MasterSectionWindow", kRight, ""},
                               {"MarkersWindow", kBottom, ""},
                               {"ClipListWindow", kBottom, "MarkersWindow"},
                               {"MetaDataWindow", kBottom, ""},
                               {"NotesWindow", kBottom, "MetaDataWindow"}})},
      {"laptop", MakeLayout({{"MasterSectionWindow", kRight, ""},
                             {"FileBrowserWindow", kRight, "MasterSectionWindow"},
                             {"MarkersWindow", kBottom, ""},
                             {"MetaDataWindow", kBottom, "MarkersWindow"},
                             {"ClipListWindow", kBottom, "MarkersWindow"},
                             {"NotesWindow", kBottom, "MarkersWindow"}})},
      {"mini_laptop", MakeLayout({{"MasterSectionWindow", kRight, ""},
                                  {"MarkersWindow", kRight, "MasterSectionWindow"},
                                  {"FileBrowserWindow", kRight, "MasterSectionWindow"},
                                  {"MetaDataWindow", kRight, "MasterSectionWindow"},
                                  {"ClipListWindow", kRight, "MasterSectionWindow"},
                                  {"NotesWindow", kRight, "MasterSectionWindow"}})},
  };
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
  for (TBuiltIn const& builtIn : BuiltInLayouts())
  {
    TWindowLayoutConfig config;
    config.SetLayout(builtIn.layout);
    QByteArray const bytes = config.ToBytes();
    QFile file(folder + QStringLiteral("/%1.dat").arg(QString::fromLatin1(builtIn.file)));
    if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
    {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
      return 1;
    }
  }
  return 0;
}
