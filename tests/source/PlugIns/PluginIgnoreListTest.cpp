// The ignore list: its writer on a disk that has no room left keeps the old list whole, and a
// damaged list reads back the same after a write.
#include "source/PlugIns/PluginIgnoreList.h"
#include "support/SmallTmpfs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(PluginIgnoreListTest, AListThatDoesNotFitLeavesTheOldOne)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TSmallTmpfs const disk(dir.filePath(QStringLiteral("small")), QStringLiteral("64k"));
  if (!disk.IsMounted())
    GTEST_SKIP() << "no small disk: " << disk.GetError().toStdString();
  TFileName const file(disk.GetPath() + QStringLiteral("/Preferences/Plugins to ignore.txt"));
  ASSERT_TRUE(WritePluginIgnoreList(file, {"Old1", "Old2"}));
  QFile filler(disk.GetPath() + QStringLiteral("/filler"));
  ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
  while (filler.write(QByteArray(4096, 'f')) == 4096)
    ;
  filler.close();

  EXPECT_FALSE(WritePluginIgnoreList(file, {QByteArray(3000, 'n'), "New"}));
  EXPECT_EQ(ReadPluginIgnoreList(file), (QList<QByteArray>{"Old1", "Old2"}));
  QFile kept(file.qString());
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(QByteArray("Old1\r\nOld2\r\n"), kept.readAll());
  EXPECT_EQ(QDir(disk.GetPath() + QStringLiteral("/Preferences")).entryList(QDir::Files),
            QStringList{QStringLiteral("Plugins to ignore.txt")});
}

TEST(PluginIgnoreListTest, LinesOfByteOrderMarksReadTheSameAfterAWriteBack)
{
  // A damaged file: a mark-only line and a line opening with two marks before its name.
  QByteArray const bytes("\x9f\xf8"
                         "b\n\xEF\xBB\xBF\xEF\xBB\xBF\n\xEF\xBB\xBF\xEF\xBB\xBF"
                         "Gain.so\r\n");
  QList<QByteArray> const entries = ParsePluginIgnoreList(bytes);
  ASSERT_EQ(entries.size(), 2);
  EXPECT_EQ(entries.at(1), QByteArray("Gain.so"));
  EXPECT_EQ(ParsePluginIgnoreList(FormatPluginIgnoreList(entries)), entries);
}
