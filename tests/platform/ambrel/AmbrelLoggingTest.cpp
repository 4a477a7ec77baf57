/*
 * Loads the diagnostic switches from settings, saves them, and checks how they drive Qt's logging
 * categories. The switches are globals shared by both tests, so each test sets the ones it relies
 * on before it checks them.
 */
#include "platform/ambrel/AmbrelLogging.h"

#include "core/runtime/LogCategories.h"

#include <QLoggingCategory>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(AmbrelLoggingTest, SwitchesLoadOnlyWithUserLoggingAndSurviveASave)
{
  QTemporaryDir folder;
  QSettings settings(folder.filePath("switches.ini"), QSettings::IniFormat);
  settings.setValue("diagAssistant", true);
  settings.setValue("diagFTP", true);
  bool const userLogging = g_diagUserLoggingEnabled;
  // With user logging off, the two stored true values must not reach the switches.
  g_diagUserLoggingEnabled = false;
  LoadAmbrelDiagnosticFlags(settings);
  EXPECT_FALSE(g_diagAssistant || g_diagShortcuts || g_diagFTP);
  g_diagUserLoggingEnabled = true;
  LoadAmbrelDiagnosticFlags(settings);
  EXPECT_TRUE(g_diagAssistant);
  EXPECT_FALSE(g_diagShortcuts);
  EXPECT_TRUE(g_diagFTP);

  // Turned on only in memory, so finding it in the copy proves the save writes the current
  // switches, not the loaded file.
  g_diagShortcuts = true;
  QSettings copy(folder.filePath("copy.ini"), QSettings::IniFormat);
  SaveAmbrelDiagnosticFlags(copy);
  EXPECT_TRUE(copy.value("diagShortcuts").toBool());
  EXPECT_FALSE(GetAllLoggingCategoryNames().filter("Log.Ftp").isEmpty());
  g_diagUserLoggingEnabled = userLogging;
}

TEST(AmbrelLoggingTest, SwitchOnTurnsItsCategoryOnUnlessOverridden)
{
  g_diagAssistant = true;
  g_diagShortcuts = false;
  UpdateAmbrelLoggingRules(false);
  EXPECT_TRUE(LogAssistant().isInfoEnabled());
  EXPECT_FALSE(LogAssistant().isDebugEnabled());
  EXPECT_FALSE(LogShortcuts().isInfoEnabled());
  // The category is on now: an override makes the switch follow it.
  g_diagAssistant = false;
  // With true the direction reverses: the enabled category sets the cleared switch again.
  UpdateAmbrelLoggingRules(true);
  EXPECT_TRUE(g_diagAssistant);
  EXPECT_FALSE(g_diagShortcuts);
}
