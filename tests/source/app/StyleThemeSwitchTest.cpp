// A switch of the user-interface theme and an edit of the current theme, as the application answers
// them: which style sets follow, and the order of the montage refresh and the three style signals.
#include "source/app/TVarneloApplication.h"

#include "platform/ambrel/ModernStyle.h"
#include "platform/ambrel/TAppSettings.h"
#include "source/preferences/FactoryStyles.h"
#include "source/preferences/StyleThemes.h"
#include "source/preferences/TMontageStyle.h"

#include <QSettings>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace
{
// Log of the running test, reached through a global because the refresh callback is a plain
// function without access to the fixture. Null between tests.
QStringList* s_log = nullptr;

void RecordMontageRefresh()
{
  if (s_log)
    *s_log << "montages";
}

// Gathers the montage refresh callback and the three signals in one list, so that a test can
// compare their order across both mechanisms.
class StyleThemeSwitchTest : public testing::Test
{
protected:
  void SetUp() override
  {
    s_log = &m_log;
    InstallMontageDocumentsRefresh(&RecordMontageRefresh);
    TVarneloApplication* app = g_varneloApplication;
    QObject::connect(app, &TVarneloApplication::SignalUpdatedMontageColors, &m_receiver,
                     [this] { m_log << "montage colours"; });
    QObject::connect(app, &TVarneloApplication::SignalUpdatedWaveStyleCondition, &m_receiver,
                     [this] { m_log << "conditions"; });
    QObject::connect(app, &TVarneloApplication::SignalUpdatedWaveStyle, &m_receiver,
                     [this](EChange change) { m_log << QStringLiteral("styles %1").arg(int(change)); });
  }
  // Removes the callback before m_log is destroyed; the application and its hook outlive the test.
  void TearDown() override
  {
    InstallMontageDocumentsRefresh(nullptr);
    s_log = nullptr;
  }

  QStringList m_log;
  // Context of the three connections: Qt drops them when it is destroyed, so no lambda runs on a
  // dead fixture. Declared after m_log, it goes first.
  QObject m_receiver;
};
} // namespace

TEST_F(StyleThemeSwitchTest, DarkToLightMovesTheSetsOnDarkOnly)
{
  TVarneloApplication& app = *g_varneloApplication;
  app.ChangeTheme(EThemeDark);
  // The wave styles stand on the theme about to be left, the montage style on the custom one, so
  // only the former should follow.
  g_waveStyleTheme = EStyleThemeDark;
  LoadWaveStylesOfTheme(EStyleThemeDark);
  g_montageStyleTheme = EStyleThemeCustom;
  LoadMontageStyleOfTheme(EStyleThemeCustom);
  // Kept to show later that the custom style object was not even replaced.
  TMontageStyle const* const montage = g_montageStyle.get();
  // Drops what the preparation above logged.
  m_log.clear();
  QSignalSpy styles(&app, &TVarneloApplication::SignalUpdatedWaveStyle);

  EXPECT_EQ(app.ChangeTheme(EThemeLight), EThemeDark);
  // The montages refresh before any signal goes out. The 2 is the number of EChangeStyleIndex, as
  // the spy confirms below.
  EXPECT_EQ(m_log, QStringList({"montages", "montage colours", "conditions", "styles 2"}));
  ASSERT_EQ(styles.count(), 1);
  EXPECT_EQ(styles.at(0).at(0).value<EChange>(), EChangeStyleIndex);
  EXPECT_EQ(g_waveStyleTheme, EStyleThemeLight);
  EXPECT_EQ(g_waveStyles.at(0).main, FactoryWaveStyles(EStyleThemeLight).at(0).main);
  EXPECT_EQ(g_montageStyleTheme, EStyleThemeCustom);
  EXPECT_EQ(g_montageStyle.get(), montage);
  EXPECT_EQ(GetActiveTheme(), EThemeLight);
  EXPECT_EQ(app.GetAppSettings().GetSettings().value("Theme").toInt(), int(EThemeLight));

  // The same theme again, or no such theme: nothing switches, nothing is told.
  m_log.clear();
  // A real switch returns the theme that was left; -1 means that nothing changed.
  EXPECT_EQ(app.ChangeTheme(EThemeLight), -1);
  EXPECT_EQ(app.ChangeTheme(static_cast<ETheme>(1000)), -1);
  EXPECT_TRUE(m_log.isEmpty());

  // A montage style on the theme left follows too.
  g_montageStyleTheme = EStyleThemeLight;
  EXPECT_EQ(app.ChangeTheme(EThemeBlack), EThemeLight);
  EXPECT_EQ(g_montageStyleTheme, EStyleThemeBlack);
  EXPECT_EQ(*g_montageStyle, FactoryMontageStyle(EStyleThemeBlack));
}

TEST_F(StyleThemeSwitchTest, AnEditedThemeTellsEveryone)
{
  TVarneloApplication& app = *g_varneloApplication;
  g_waveStyleTheme = EStyleThemeDark;
  LoadWaveStylesOfTheme(EStyleThemeDark);
  std::vector<TDualWaveStyle> const before = g_waveStyles;
  app.OnEditedTheme();
  // An edit gives the same four entries in the same order as a switch, although the wave styles
  // keep their values.
  EXPECT_EQ(m_log, QStringList({"montages", "montage colours", "conditions", "styles 2"}));
  EXPECT_EQ(g_waveStyles, before);
}
