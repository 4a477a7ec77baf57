// The framework's file lists share one icon provider: a kind of icon is decoded once for the process,
// when first drawn, and every list still shows its folders and files with the style's icons, the
// same as a plain provider gives for every kind of entry.
#include "platform/ambrel/TStyledFileSystemModel.h"
#include "support/ProcessUntil.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QStyle>
#include <QTemporaryDir>
#include <QVector>
#include <gtest/gtest.h>

// Only the second model is given a folder; the first is there to show that two separate models
// hold the same provider.
TEST(TStyledFileSystemModelTest, ListsShareOneProviderAndShowTheStylesIcons)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("sub")));
  // The file stays empty, since only its presence in the listing matters. Both entries are made
  // before the model gets its root path, so the row count has one known end value.
  QFile file(folder.filePath(QStringLiteral("take.wav")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();

  TStyledFileSystemModel first;
  TStyledFileSystemModel second;
  ASSERT_NE(first.iconProvider(), nullptr);
  // Comparing the pointers proves the sharing; two providers that merely gave equal icons would
  // fail here.
  EXPECT_EQ(first.iconProvider(), second.iconProvider());

  // The returned index stands for the folder itself, so its row count is the number of entries
  // listed so far. It reaches 2 with "sub" and "take.wav", and only then are the entries looked
  // up.
  QModelIndex const root = second.setRootPath(folder.path());
  // The model lists on its own thread; the bound only ends a broken run.
  ASSERT_TRUE(ProcessUntil([&] { return second.rowCount(root) == 2; }, 60000));
  QIcon const folderIcon = second.fileIcon(second.index(folder.filePath(QStringLiteral("sub"))));
  QIcon const fileIcon = second.fileIcon(second.index(file.fileName()));
  QStyle* const style = QApplication::style();
  // QIcon has no comparison of its own, so both icons are drawn at 16 pixels and compared as
  // images.
  EXPECT_EQ(folderIcon.pixmap(16).toImage(), style->standardIcon(QStyle::SP_DirIcon).pixmap(16).toImage());
  EXPECT_EQ(fileIcon.pixmap(16).toImage(), style->standardIcon(QStyle::SP_FileIcon).pixmap(16).toImage());
}

namespace
{
// Every question a view may ask of an icon, answered alike by both.
void ExpectSameIcon(QIcon const& ours, QIcon const& plain, char const* what)
{
  // The label is added to each failure below, which would otherwise not tell which of the caller's
  // cases it came from.
  SCOPED_TRACE(what);
  // A failed ASSERT leaves only this helper, so the caller's loop still goes on to its next case.
  // Past this line both icons are null or neither is.
  ASSERT_EQ(ours.isNull(), plain.isNull());
  if (plain.isNull())
    return;
  for (QIcon::State const state : {QIcon::Off, QIcon::On})
    for (QIcon::Mode const mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected})
    {
      EXPECT_EQ(ours.availableSizes(mode, state), plain.availableSizes(mode, state));
      // The sizes asked for need not be among the available ones, so this also compares how each
      // icon picks or scales a picture.
      for (int const size : {12, 16, 22, 32, 48, 128, 200})
      {
        EXPECT_EQ(ours.actualSize(QSize(size, size), mode, state),
                  plain.actualSize(QSize(size, size), mode, state));
        // The pixmaps become QImages because comparing those compares their pixels.
        EXPECT_EQ(ours.pixmap(size, mode, state).toImage(), plain.pixmap(size, mode, state).toImage())
            << size << " px, mode " << mode << ", state " << state;
      }
    }
}
} // namespace

TEST(TStyledFileSystemModelTest, ProviderGivesThePlainProvidersIconForEveryKindOfEntry)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QDir const dir(folder.path());
  ASSERT_TRUE(dir.mkdir(QStringLiteral("sub")));
  QFile file(dir.filePath(QStringLiteral("take.wav")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  // QFile::link takes the target first and the name of the new link second.
  ASSERT_TRUE(QFile::link(file.fileName(), dir.filePath(QStringLiteral("file link"))));
  ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("sub")), dir.filePath(QStringLiteral("folder link"))));
  // Nothing named "gone" is ever created, so this link has no target, unlike the two above.
  ASSERT_TRUE(
      QFile::link(dir.filePath(QStringLiteral("gone")), dir.filePath(QStringLiteral("dangling link"))));

  TStyledFileSystemModel model;
  QFileIconProvider const* const ours = model.iconProvider();
  ASSERT_NE(ours, nullptr);
  // Qt's own provider is the reference, asked with the same paths and types.
  QFileIconProvider const plain;

  struct TCase
  {
    char const* what;
    QString path;
  };
  // The last cases need no entry in the test folder: "missing" is never created, the null string
  // names no file, and the root and home folders are the machine's own.
  QVector<TCase> const cases = {
      {"file", file.fileName()},
      {"folder", dir.filePath(QStringLiteral("sub"))},
      {"link to a file", dir.filePath(QStringLiteral("file link"))},
      {"link to a folder", dir.filePath(QStringLiteral("folder link"))},
      {"dangling link", dir.filePath(QStringLiteral("dangling link"))},
      {"missing entry", dir.filePath(QStringLiteral("missing"))},
      {"empty path", QString()},
      {"root", QDir::rootPath()},
      {"home folder", QDir::homePath()},
  };
  for (TCase const& c : cases)
    ExpectSameIcon(ours->icon(QFileInfo(c.path)), plain.icon(QFileInfo(c.path)), c.what);

  // Asking by type is a separate overload of icon() that takes no path, so the cases above do not
  // reach it.
  for (QFileIconProvider::IconType const type :
       {QFileIconProvider::Computer, QFileIconProvider::Desktop, QFileIconProvider::Trashcan,
        QFileIconProvider::Network, QFileIconProvider::Drive, QFileIconProvider::Folder,
        QFileIconProvider::File})
    ExpectSameIcon(ours->icon(type), plain.icon(type), "kind of icon");
}
