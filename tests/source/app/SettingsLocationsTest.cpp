/*
 * Checks, with files in a temporary folder, how an older settings layout is copied into a new one,
 * which locations are listed, how diagnostic switches are saved and where view settings of audio
 * files go. The fixture points HOME and XDG_CONFIG_HOME into that folder, so paths derived from
 * them end up there and vanish with it. The copying tests build a tree with Write, run the
 * function under test and compare through Read. Later tests change process-wide globals and reset
 * them in their last lines; they use EXPECT, because a failed ASSERT would return before the
 * reset.
 */
#include "source/app/SettingsLocations.h"

#include "core/files/TFileName.h"
#include "core/files/TTaggedInputStream.h"
#include "core/runtime/LogCategories.h"
#include "core/text/TStringEx.h"
#include "platform/ambrel/AmbrelLogging.h"
#include "platform/ambrel/TAppSettings.h"
#include "platform/ambrel/TAssistant.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TDocument.h"
#include "source/app/AppLogging.h"
#include "source/app/ApplicationConstants.h"
#include "source/documents/TWave.h"
#include "source/preferences/TWavePref.h"
#include "support/FileBytes.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
// Sets an environment variable for the life of the object; the old state comes back afterwards.
class TScopedEnvironment
{
public:
  // The old value and its presence are read in the initialiser list, before the body overwrites
  // the variable.
  TScopedEnvironment(char const* name, QString const& value)
      : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name))
  {
    qputenv(name, value.toUtf8());
  }
  ~TScopedEnvironment()
  {
    if (m_had)
      qputenv(m_name, m_old);
    else
      qunsetenv(m_name);
  }

private:
  // Only the pointer is kept, so the name must outlive the object, as the fixture's string
  // literals do.
  char const* m_name;
  QByteArray m_old;
  // An unset variable and an empty one both read as an empty array; this flag decides between
  // restoring and removing.
  bool m_had;
};

class SettingsLocationsTest : public testing::Test
{
protected:
  void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

  QString Path(QString const& relative) const { return m_folder.filePath(relative); }

  // Creates the parent folders first, so a test can name a deep path directly. A failed ASSERT
  // here leaves only this helper, and the calling test goes on.
  void Write(QString const& relative, QByteArray const& content)
  {
    QString const path = Path(relative);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    WriteAll(path, content);
  }

  QByteArray Read(QString const& relative) const { return ReadAllOrMissing(Path(relative)); }

  // Must stay before the two environment objects: their initialisers use its path, and reverse
  // destruction restores the environment before the folder is removed.
  QTemporaryDir m_folder;
  TScopedEnvironment m_home{"HOME", m_folder.filePath("home")};
  TScopedEnvironment m_config{"XDG_CONFIG_HOME", m_folder.filePath("config")};
};

TEST_F(SettingsLocationsTest, OldVersionSettingsArriveInTheNewLayout)
{
  Write("old/Preferences/General.dat", "general");
  Write("old/Cache/noextension", "cache");
  Write("old/Presets/Batch Renaming/Files/names.txt", "files");
  Write("old/Presets/Batch Renaming/Markers/marks.txt", "markers");
  Write("old/Presets/Batch Renaming/Other/kept.txt", "other");
  Write("old/Presets/Batch Renaming/top.txt", "top");
  Write("old/Blocked/lost.txt", "lost");
  // The target already exists; the copy must replace this text with "general".
  Write("new/Preferences/General.dat", "older copy");
  // lost.txt would need a folder where this plain file sits. The file must survive, and the
  // remaining copies must still arrive.
  Write("new/Blocked", "a file where the old version had a folder");

  CopyOldVersionSettingsFiles(TFileName(Path("old")), TFileName(Path("new")));

  struct TCase
  {
    char const* target;
    char const* content;
  };
  // Files and Markers lose their own level and merge: "Batch Renaming/Files/names.txt" arrives as
  // "Renaming/names.txt". Everything else under Batch Renaming keeps its relative path.
  TCase const cases[] = {
      {"new/Preferences/General.dat", "general"},
      {"new/Cache/noextension", "cache"},
      {"new/Presets/Renaming/names.txt", "files"},
      {"new/Presets/Renaming/marks.txt", "markers"},
      {"new/Presets/Batch Renaming/Other/kept.txt", "other"},
      {"new/Presets/Batch Renaming/top.txt", "top"},
      {"new/Blocked", "a file where the old version had a folder"},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.target);
    EXPECT_EQ(Read(c.target), QByteArray(c.content));
  }
  // The renamed folder must not turn up a second time under its old name.
  EXPECT_FALSE(QFileInfo::exists(Path("new/Presets/Batch Renaming/Files")));
  EXPECT_EQ(Read("old/Presets/Batch Renaming/Files/names.txt"), QByteArray("files"));
}

TEST_F(SettingsLocationsTest, MakerVst3PresetsMoveToTheCompanyFolderWithoutOverwriting)
{
  QString const presets = QStringLiteral("home/.vst3/presets/");
  QString const shortName = presets + QString::fromUtf8(kMakerShortName);
  QString const company = presets + QString::fromUtf8(kMakerCompanyName);
  // With equal names both trees would be one folder, and the checks below would prove nothing.
  ASSERT_NE(shortName, company);
  Write(shortName + "/Gain/first.vstpreset", "first");
  Write(shortName + "/Gain/second.vstpreset", "second from short name");
  Write(company + "/Gain/second.vstpreset", "second kept");
  // The old settings folder exists but is empty, so the presets below HOME are the only files this
  // test supplies for copying.
  ASSERT_TRUE(QDir().mkpath(Path("old")));

  CopyOldVersionSettingsFiles(TFileName(Path("old")), TFileName(Path("new")));

  EXPECT_EQ(Read(company + "/Gain/first.vstpreset"), QByteArray("first"));
  // Opposite to the settings files: a preset already in the company folder wins over the one being
  // brought in.
  EXPECT_EQ(Read(company + "/Gain/second.vstpreset"), QByteArray("second kept"));
  // The source file remains, so this is a copy in spite of the test's name.
  EXPECT_EQ(Read(shortName + "/Gain/first.vstpreset"), QByteArray("first"));
}

TEST_F(SettingsLocationsTest, SevenLocationsAlsoWhenFoldersAreMissing)
{
  // An entry already in each list shows that the call appends. It also shifts the seven locations
  // to indices 1 to 7, which gives the size of 8 below.
  QStringList names{"before"};
  QStringList folders{"before"};
  QStringList descriptions{"before"};
  AppendSettingsLocations(names, folders, descriptions, QStringLiteral("/switches.ini"), nullptr);
  EXPECT_EQ(names,
            (QStringList{"before", "Active settings", "User specific settings", "System wide settings",
                         "Startup switches", "VST3 user presets", "Assistant cache", "Factory Presets"}));
  ASSERT_EQ(folders.size(), 8);
  ASSERT_EQ(descriptions.size(), 8);
  QString const root = Path("config/varnelo");
  EXPECT_EQ(folders[1], root);
  EXPECT_EQ(folders[2], root);
  EXPECT_EQ(folders[4], QStringLiteral("/switches.ini"));
  EXPECT_EQ(folders[5], Path("home/.vst3/presets"));
  // Without an assistant the cache entry stays, with an empty folder, so the three lists keep
  // matching by index.
  EXPECT_TRUE(folders[6].isEmpty());
  EXPECT_EQ(folders[7], TAppSettings::GetRootPath(ESettingScopeFactory).qString());
  EXPECT_EQ(descriptions[4],
            QStringLiteral("Settings that needs to be known as soon as the program starts."));

  TAssistant const assistant("Tolvarine", "Varnelo-Bavo", "3", "Varnelo-Bavo-3", "Varnelo Bavo 3", "Guide");
  QStringList more;
  QStringList moreFolders;
  QStringList moreDescriptions;
  AppendSettingsLocations(more, moreFolders, moreDescriptions, QString(), &assistant);
  // These lists started empty, so the cache folder is at index 5 instead of 6.
  EXPECT_EQ(moreFolders[5], assistant.GetCacheFolder().qString());
}

TEST_F(SettingsLocationsTest, DiagnosticSwitchesOfEveryLayerAreSaved)
{
  bool const oldUserLogging = g_diagUserLoggingEnabled;
  g_diagUserLoggingEnabled = false; // the summary stays quiet
  g_diagVst = true;
  g_diagFTP = true;
  g_diagCode1 = QStringLiteral("code one");
  QSettings settings(Path("switches.ini"), QSettings::IniFormat);
  SaveAllDiagnosticSwitches(settings);
  // The default of true makes a missing key fail as well; only a stored false passes.
  EXPECT_FALSE(settings.value("logging", true).toBool());
  EXPECT_TRUE(settings.contains("diagWhenQuitting"));
  EXPECT_TRUE(settings.value("diagFTP").toBool());
  EXPECT_TRUE(settings.value("diagVst").toBool());
  EXPECT_FALSE(settings.value("diagMidi", true).toBool());
  EXPECT_EQ(settings.value("diagCode1").toString(), QStringLiteral("code one"));
  EXPECT_TRUE(settings.contains("diagCode2"));
  g_diagVst = g_diagFTP = false;
  g_diagCode1.clear();
  g_diagUserLoggingEnabled = oldUserLogging;
}

// A start whose settings could not be read keeps the starting values; a first start reads the
// defaults from an empty group: both must give the same preferences.
TEST_F(SettingsLocationsTest, AudioFilePreferencesStartAsTheirDefaults)
{
  TWavePref const saved = g_wavePref;
  TWavePref const initial;
  // Each preference is turned away from its default first, so a load that leaves it untouched
  // fails the comparison.
  g_wavePref.SaveWaveSettings = !initial.SaveWaveSettings;
  g_wavePref.SaveWaveSettingsInd = !initial.SaveWaveSettingsInd;
  g_wavePref.displayFileExtensions = !initial.displayFileExtensions;
  TTaggedInputStream empty(ETaggedMode, ECanThrow);
  LoadWavePreferences(empty);
  EXPECT_EQ(g_wavePref.SaveWaveSettings, initial.SaveWaveSettings);
  EXPECT_EQ(g_wavePref.SaveWaveSettingsInd, initial.SaveWaveSettingsInd);
  EXPECT_EQ(g_wavePref.displayFileExtensions, initial.displayFileExtensions);
  // The comparisons above hold for either value, so this pins the default itself.
  EXPECT_TRUE(initial.SaveWaveSettingsInd);
  g_wavePref = saved;
}

TEST_F(SettingsLocationsTest, ViewSettingsOfAudioFilesFollowThePreferences)
{
  TWavePref const saved = g_wavePref;
  TFileName const file(Path("music/take.wav"));
  TFileName const folder(Path("music"));
  struct TCase
  {
    char const* kind;
    bool keep;
    bool apart;
    TFileName expected;
  };
  // A wave gets the separate folder only with both preferences on. With keep off, apart has no
  // effect and the file's own folder is expected; another kind gets an empty name even with both
  // on.
  TCase const cases[] = {
      {"Wave", false, true, folder},
      {"Wave", true, false, folder},
      {"Wave", true, true, GetMementoFolder(folder)},
      {"AudioMontage", true, true, TFileName()},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.kind << c.keep << c.apart);
    g_wavePref.SaveWaveSettings = c.keep;
    g_wavePref.SaveWaveSettingsInd = c.apart;
    EXPECT_EQ(MementoFolderOfKind(c.kind, file).qString(), c.expected.qString());
    // Without a file name the result is empty, whatever the kind and the preferences.
    EXPECT_TRUE(MementoFolderOfKind(c.kind, TFileName()).IsEmpty());
  }
  // If both folders were the same, the second and third rows could not be told apart.
  EXPECT_NE(GetMementoFolder(folder).qString(), folder.qString());

  // Declared before the documents that receive its address, so that it is destroyed after them.
  TDocManager manager;
  TWave wave(nullptr, &manager);
  TDocument other(&manager);
  g_wavePref.SaveWaveSettings = true;
  EXPECT_TRUE(KeepsViewMementoOf(&wave));
  // The preference is on here, so it is the document's type that makes the difference.
  EXPECT_FALSE(KeepsViewMementoOf(&other));
  EXPECT_FALSE(KeepsViewMementoOf(nullptr));
  g_wavePref.SaveWaveSettings = false;
  EXPECT_FALSE(KeepsViewMementoOf(&wave));
  g_wavePref = saved;
}
} // namespace
