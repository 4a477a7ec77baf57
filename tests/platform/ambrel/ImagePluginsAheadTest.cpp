#include "AmbrelTestApplication.h"
#include "support/OwnBusChild.h"
#include "support/ProcessUntil.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLibraryInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
// How many of Qt's image format plug-ins this process has mapped.
int MappedImagePlugins()
{
  QFile maps(QStringLiteral("/proc/self/maps"));
  if (!maps.open(QIODevice::ReadOnly))
    return -1;
  QStringList seen;
  for (QByteArray const& line : maps.readAll().split('\n'))
  {
    int const at = line.indexOf("/imageformats/");
    if (at >= 0 && !seen.contains(QString::fromUtf8(line.mid(at))))
      seen << QString::fromUtf8(line.mid(at));
  }
  return seen.size();
}
} // namespace

// Run in a child, which has read no picture yet: the plug-ins are loaded without the main thread
// asking, and a picture read afterwards by its file name loads none more.
TEST(ImagePluginsAheadTest, DISABLED_ThePluginsAreLoadedOnAThreadOfTheirOwn)
{
  ASSERT_EQ(MappedImagePlugins(), 0);
  QStringList const plugins =
      QDir(QLibraryInfo::location(QLibraryInfo::PluginsPath) + QStringLiteral("/imageformats"))
          .entryList({QStringLiteral("*.so")}, QDir::Files);
  if (plugins.isEmpty())
    GTEST_SKIP() << "no image format plug-ins installed";
  TestApp().LoadImagePluginsAhead();
  TestApp().LoadImagePluginsAhead();
  EXPECT_TRUE(ProcessUntil([&plugins] { return MappedImagePlugins() == plugins.size(); }, 30000))
      << MappedImagePlugins() << " of " << plugins.size();

  QTemporaryDir folder;
  QString const file = folder.filePath(QStringLiteral("dot.png"));
  QImage dot(3, 2, QImage::Format_RGB32);
  dot.fill(Qt::red);
  ASSERT_TRUE(dot.save(file));
  EXPECT_EQ(QImage(file), dot);
  EXPECT_EQ(MappedImagePlugins(), plugins.size());
}

TEST(ImagePluginsAheadTest, ThePluginsAreLoadedOnAThreadOfTheirOwn)
{
  QString output;
  EXPECT_TRUE(
      RunChild(QStringLiteral("ImagePluginsAheadTest.DISABLED_ThePluginsAreLoadedOnAThreadOfTheirOwn"),
               QProcessEnvironment::systemEnvironment(), QString(), &output))
      << qPrintable(output);
}
