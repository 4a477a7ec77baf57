/*
 * Checks how the application's data folder is found from XDG_DATA_DIRS. One test covers the value
 * shared by the whole process, which stays as the first call found it; the other calls the lookup
 * itself, which follows the variable at each call. Both work on real folders in a temporary
 * directory and leave the variable changed for whatever runs later in the process.
 */
#include "source/devices/LocalApplicationSupportFolder.h"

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
  QString const decomposed = dir.path() + QStringLiteral("/Cafe\u0301");
  ASSERT_TRUE(QDir().mkpath(decomposed + QStringLiteral("/varnelo")));
  SetDataDirs(decomposed + QStringLiteral(":/usr/share"));
  // This must be the first call in the process, otherwise the value would already be fixed.
  QString const first = GetLocalApplicationSupportFolder();
  EXPECT_EQ(first, dir.path() + QStringLiteral("/Caf\u00e9/varnelo"));
  SetDataDirs(QStringLiteral("/nowhere"));
  EXPECT_EQ(GetLocalApplicationSupportFolder(), first);
}

TEST(LocalApplicationSupportFolderTest, LookupRefusesMissingAndOverlongFolders)
{
  QTemporaryDir dir;
  SetDataDirs(dir.path());
  EXPECT_EQ(LookUpApplicationSupportFolder(-32765, 0x61737570), QString()); // no "varnelo" in it
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("varnelo"))));
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("varnelo")));
  EXPECT_EQ(LookUpApplicationSupportFolder(-32765, 0x61737570), dir.filePath(QStringLiteral("varnelo")));
  EXPECT_EQ(LookUpApplicationSupportFolder(-32763, 0x61737570), QString());

  // 2047 bytes fit, 2048 do not (the folder's existence aside, the length decides first).
  QString const suffix = QStringLiteral("/varnelo");
  // The suffix has 8 letters, so 2047 - 8 + 1 = 2040 letters give a path of 2048 bytes, one too
  // many.
  SetDataDirs(QString(2047 - suffix.size() + 1, QLatin1Char('a')));
  EXPECT_EQ(LookUpApplicationSupportFolder(-32765, 0x61737570), QString());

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
