/*
 * Checks where settings files land for each scope, by setting the XDG variables and comparing the
 * paths that come back. The fixture saves those variables before each test and puts them back
 * afterwards, so a test may change them freely. Paths under /tmp/cfg are only compared as text;
 * the startup switches test writes a real file and uses the fixture's temporary folder for it.
 */
#include "platform/ambrel/TAppSettings.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
// Restores the XDG variables a test changes.
class TAppSettingsTest : public testing::Test
{
protected:
  void SetUp() override
  {
    // qgetenv gives a null array for an unset variable and an empty, non-null one for a variable
    // set to nothing. TearDown relies on that difference.
    for (char const* name : kNames)
      m_saved.append(qgetenv(name));
  }
  void TearDown() override
  {
    // Indexes run in step with kNames, because SetUp appended one value per name in the same
    // order. A null entry is unset again, since putting back an empty value would leave the
    // variable defined.
    for (int i = 0; i < kCount; ++i)
      if (m_saved[i].isNull())
        qunsetenv(kNames[i]);
      else
        qputenv(kNames[i], m_saved[i]);
  }

  static constexpr int kCount = 3;
  static constexpr char const* kNames[kCount] = {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "HOME"};
  QList<QByteArray> m_saved;
  QTemporaryDir m_folder;
};

QString Root(int scope)
{
  return TAppSettings::GetRootPath(scope).qString();
}
} // namespace

TEST_F(TAppSettingsTest, RootsFollowTheXdgVariables)
{
  struct TCase
  {
    char const* configHome; // null: unset
    char const* configDirs;
    QString active;
    QString system;
  };
  // HOME stays untouched here, so the home folder read once holds for all the cases.
  QString const home = QDir::homePath();
  // The system root comes from the first absolute entry of the list: "relative:/srv/xdg" skips its
  // first entry and gives /srv/xdg/varnelo. With the list unset or empty it is /etc/xdg/varnelo.
  TCase const cases[] = {
      {"/tmp/cfg", "/opt/xdg:/etc/xdg", "/tmp/cfg/varnelo", "/opt/xdg/varnelo"},
      {"/tmp/cfg/", nullptr, "/tmp/cfg/varnelo", "/etc/xdg/varnelo"},
      {nullptr, "relative:/srv/xdg", home + "/.config/varnelo", "/srv/xdg/varnelo"},
      // Relative values are not XDG paths.
      {"relative/cfg", "", home + "/.config/varnelo", "/etc/xdg/varnelo"},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.configHome ? c.configHome : "(unset)");
    // Null has to unset the variable explicitly, or the value of the previous case would still be
    // in force.
    c.configHome ? qputenv("XDG_CONFIG_HOME", c.configHome) : qunsetenv("XDG_CONFIG_HOME");
    c.configDirs ? qputenv("XDG_CONFIG_DIRS", c.configDirs) : qunsetenv("XDG_CONFIG_DIRS");
    EXPECT_EQ(Root(ESettingScopeActive), c.active);
    EXPECT_EQ(Root(ESettingScopeUser), c.active);
    EXPECT_EQ(Root(ESettingScopeSystem), c.system);
  }
}

TEST_F(TAppSettingsTest, SettingFilesLieBelowTheRootOfTheirScope)
{
  qputenv("XDG_CONFIG_HOME", "/tmp/cfg");
  EXPECT_EQ(GetSettingFile("Audio/Welcome.wav", ESettingScopeActive).qString(),
            "/tmp/cfg/varnelo/Audio/Welcome.wav");
  // An empty name gives the root itself, without a trailing slash.
  EXPECT_EQ(GetSettingFile(QString(), ESettingScopeActive).qString(), "/tmp/cfg/varnelo");
  EXPECT_EQ(GetSettingFile("Audio/Welcome.wav", ESettingScopeFactory).qString(),
            TFileName::GetFactoryPath().qString() + "/Audio/Welcome.wav");
  EXPECT_EQ(Root(ESettingScopeFactory), TFileName::GetFactoryPath().qString());
  // A scope without a root gives an empty name, not a path relative to the working folder.
  EXPECT_TRUE(GetSettingFile("Audio/Welcome.wav", 1002).IsEmpty());
  EXPECT_EQ(TAppSettings::GetStartupSettingsFileName().qString(), "/tmp/cfg/varnelo/varnelo.ini");
}

// The application installs the factory provider: a build tree has no share/varnelo, so the
// resources of the source tree stand in.
TEST_F(TAppSettingsTest, FactoryDataOfABuildTreeIsTheResourcesFolder)
{
  EXPECT_TRUE(TFileName::GetFactoryPath().qString().endsWith("/resources"));
}

TEST_F(TAppSettingsTest, StartupSwitchesAreAnIniFileBesideTheSettingsFolders)
{
  qputenv("XDG_CONFIG_HOME", m_folder.path().toUtf8());
  {
    // The settings object ends with this block, before a second QSettings opens the same file by
    // its path.
    TAppSettings settings;
    settings.GetSettings().setValue("KestroInitLatency", 300);
  }
  QSettings file(m_folder.filePath("varnelo/varnelo.ini"), QSettings::IniFormat);
  EXPECT_EQ(file.value("KestroInitLatency").toInt(), 300);
}

TEST_F(TAppSettingsTest, MementoFoldersAreKeyedByTheFolder)
{
  qputenv("XDG_CONFIG_HOME", "/tmp/cfg");
  TFileName const folder(u"/music/session");
  EXPECT_EQ(GetMementoFolder(folder).qString(),
            "/tmp/cfg/varnelo/Cache/Mementos/" + folder.GetUniqueHexKey());
  EXPECT_TRUE(GetMementoFolder(TFileName()).IsEmpty());
}
