// The framework's file lists share one icon provider: a kind of icon is decoded once for the process,
// and every list still shows its folders and files with the style's icons.
#include "platform/ambrel/TStyledFileSystemModel.h"
#include "support/ProcessUntil.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QIcon>
#include <QStyle>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(TStyledFileSystemModelTest, ListsShareOneProviderAndShowTheStylesIcons)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("sub")));
  QFile file(folder.filePath(QStringLiteral("take.wav")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();

  TStyledFileSystemModel first;
  TStyledFileSystemModel second;
  ASSERT_NE(first.iconProvider(), nullptr);
  EXPECT_EQ(first.iconProvider(), second.iconProvider());

  QModelIndex const root = second.setRootPath(folder.path());
  // The model lists on its own thread; the bound only ends a broken run.
  ASSERT_TRUE(ProcessUntil([&] { return second.rowCount(root) == 2; }, 60000));
  QIcon const folderIcon = second.fileIcon(second.index(folder.filePath(QStringLiteral("sub"))));
  QIcon const fileIcon = second.fileIcon(second.index(file.fileName()));
  QStyle* const style = QApplication::style();
  EXPECT_EQ(folderIcon.pixmap(16).toImage(), style->standardIcon(QStyle::SP_DirIcon).pixmap(16).toImage());
  EXPECT_EQ(fileIcon.pixmap(16).toImage(), style->standardIcon(QStyle::SP_FileIcon).pixmap(16).toImage());
}
