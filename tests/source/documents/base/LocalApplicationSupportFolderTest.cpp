/*
 * Points XDG_DATA_DIRS at temporary folders and checks which support folder is found.
 * LocalApplicationSupportPath keeps its first answer for the whole process, while
 * LookUpApplicationSupportFolder follows the variable on each call, so the second test can change
 * it between calls.
 */
#include "source/documents/base/LocalApplicationSupportFolder.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
void SetDataDirs(QString const& value)
{
  qputenv("XDG_DATA_DIRS", value.toLocal8Bit());
}
} // namespace

// The process-wide value: the first call decides, composed letters, never created.
TEST(LocalApplicationSupportFolderTest, IsLookedUpOnceInComposedForm)
{
  QTemporaryDir dir;
  // An e followed by a combining accent; the expected path has the single composed letter instead.
  QString const decomposed = dir.path() + QStringLiteral("/Cafe\u0301");
  ASSERT_TRUE(QDir().mkpath(decomposed));
  SetDataDirs(decomposed + QStringLiteral(":/usr/share"));
  EXPECT_EQ(LocalApplicationSupportPath(), dir.path() + QStringLiteral("/Caf\u00e9"));
  SetDataDirs(QStringLiteral("/nowhere"));
  EXPECT_EQ(LocalApplicationSupportPath(), dir.path() + QStringLiteral("/Caf\u00e9"));
}

TEST(LocalApplicationSupportFolderTest, LookupRefusesMissingAndOverlongFolders)
{
  QTemporaryDir dir;
  SetDataDirs(dir.path());
  EXPECT_EQ(LookUpApplicationSupportFolder(-32765, 0x61737570), QString()); // no "varnelo" in it
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("varnelo"))));
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("varnelo")));
  EXPECT_EQ(LookUpApplicationSupportFolder(-32765, 0x61737570), dir.filePath(QStringLiteral("varnelo")));
  EXPECT_EQ(LookUpApplicationSupportFolder(-32765, 0x61737570, QString()), dir.path());
  EXPECT_EQ(LookUpApplicationSupportFolder(-32763, 0x61737570), QString());

  // Existing folders whose paths take 2047 and 2048 UTF-8 bytes: the first fits, the second does not.
  QString const suffix = QStringLiteral("/varnelo");
  for (int bytes : {2047, 2048})
  {
    QString base = dir.path();
    // The suffix takes 8 bytes, which leaves 2039 or 2040 for the base.
    int const wanted = bytes - suffix.size();
    QChar const letter(QLatin1Char(bytes == 2047 ? 'a' : 'b'));
    // Each round adds 201 bytes, because a single name of the full length would exceed the usual
    // 255-byte limit for file names. The last component fills the rest, less one byte for its
    // slash.
    while (wanted - base.toUtf8().size() > 250)
      base += QLatin1Char('/') + QString(200, letter);
    base += QLatin1Char('/') + QString(wanted - base.toUtf8().size() - 1, letter);
    ASSERT_EQ((base + suffix).toUtf8().size(), bytes);
    ASSERT_TRUE(QDir().mkpath(base + suffix));
    SetDataDirs(base);
    EXPECT_EQ(LookUpApplicationSupportFolder(-32765, 0x61737570), bytes == 2047 ? base + suffix : QString())
        << bytes;
  }

  // An empty and an unset variable both fall back to /usr/local/share, so the expected result
  // depends on whether the machine has the folder there.
  for (char const* unset : {static_cast<char const*>(""), static_cast<char const*>(nullptr)})
  {
    if (unset)
      SetDataDirs(QLatin1String(unset));
    else
      qunsetenv("XDG_DATA_DIRS");
    EXPECT_EQ(LookUpApplicationSupportFolder(-32765, 0x61737570),
              QFileInfo(QStringLiteral("/usr/local/share/varnelo")).isDir()
                  ? QStringLiteral("/usr/local/share/varnelo")
                  : QString());
  }
}
