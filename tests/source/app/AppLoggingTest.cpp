/*
 * Checks how the user's logging flag, the stored diagnostic switches and free rule text turn into
 * Qt category rules, and what gets logged along the way. The flags are process-wide globals, so
 * the fixture resets them before and after each test and keeps stored switches in an ini file in a
 * temporary folder. While a test runs, a Qt message handler collects the output in the fixture's
 * list. Tests set the globals or the stored values first, then call the load, update or summary
 * function, and finally look at category states, rule text and collected messages.
 */
#include "source/app/AppLogging.h"

#include "core/runtime/LogCategories.h"
#include "platform/ambrel/AmbrelLogging.h"
#include "platform/fendrel/FendrelCpu.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
struct TCaptured
{
  QString category;
  QString message;
  QString formatted;
};

// Qt's message handler is a plain function pointer without user data, so the running fixture's
// list is reached through this static. Null means messages are dropped.
QList<TCaptured>* s_captured = nullptr;

void Capture(QtMsgType type, QMessageLogContext const& context, QString const& message)
{
  // qFormatLogMessage uses the message pattern in force at this moment, so the formatted text has
  // to be made here and not when a test looks at it.
  if (s_captured)
    s_captured->append({QString::fromLatin1(context.category ? context.category : ""), message,
                        qFormatLogMessage(type, context, message)});
}

void ResetDiagnostics()
{
  g_diagUserLoggingEnabled = false;
  g_diagLoggingRules.clear();
  g_diagExtreme = g_diagWhenStarting = g_diagWhenQuitting = false;
  g_diagAudioStreaming = g_diagVst = g_diagPluginScanning = g_diagMidi = false;
  g_diagAssistant = g_diagShortcuts = g_diagFTP = false;
  // Leaves just the critical and debug rules in place, the state the tests start from.
  ApplyLoggingRules(false);
}

class AppLoggingTest : public testing::Test
{
protected:
  // The reset comes before the handler is installed, so anything it logs stays out of the test's
  // list. The list pointer is set before the handler that uses it.
  void SetUp() override
  {
    ASSERT_TRUE(m_folder.isValid());
    m_settings = std::make_unique<QSettings>(m_folder.filePath("switches.ini"), QSettings::IniFormat);
    ResetDiagnostics();
    s_captured = &m_captured;
    m_previousHandler = qInstallMessageHandler(Capture);
  }

  // Also runs when SetUp stops at its assertion; the previous handler is then still null, which
  // makes Qt use its default handler.
  void TearDown() override
  {
    qInstallMessageHandler(m_previousHandler);
    s_captured = nullptr;
    ResetDiagnostics();
  }

  // Only writes the keys; the flags change when a test calls LoadAppDiagnosticFlags.
  void StoreSwitches(bool audioStreaming, bool vst, bool pluginScanning, bool midi)
  {
    m_settings->setValue("diagAudioStreaming", audioStreaming);
    m_settings->setValue("diagVst", vst);
    m_settings->setValue("diagPluginScanning", pluginScanning);
    m_settings->setValue("diagMidi", midi);
  }

  QStringList Messages() const
  {
    QStringList messages;
    for (TCaptured const& captured : m_captured)
      messages.append(captured.message);
    return messages;
  }

  // Declared before the settings so that it is destroyed after them: QSettings writes pending
  // changes in its destructor and needs the folder to be there still.
  QTemporaryDir m_folder;
  std::unique_ptr<QSettings> m_settings;
  QList<TCaptured> m_captured;
  QtMessageHandler m_previousHandler = nullptr;
};

TEST_F(AppLoggingTest, CategoriesAreRegisteredAndLogWarningsOnlyUntilARuleSaysOtherwise)
{
  struct TCase
  {
    QLoggingCategory const& (*accessor)();
    char const* name;
  };
  TCase const cases[] = {
      {LogAudioStreaming, "Log.AudioStreaming"},
      {LogVst, "Log.Vst"},
      {LogPluginScanning, "Log.PluginScanning"},
      {LogPluginUi, "Log.PluginUi"},
      {LogMidi, "Log.Midi"},
      {LogAudioFileFormat, "Log.AudioFileFormat"},
      {LogExchange, "Log.Exchange"},
      {LogAsioSharing, "Log.AsioSharing"},
      {LogAudioQueue, "Log.AudioQueue"},
      {LogRecording, "Log.Recording"},
  };
  QStringList const registered = GetAllLoggingCategoryNames();
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    QLoggingCategory const& category = c.accessor();
    // Comparing addresses shows that repeated calls give one and the same category object.
    EXPECT_EQ(&category, &c.accessor());
    EXPECT_STREQ(category.categoryName(), c.name);
    EXPECT_TRUE(registered.contains(QString::fromLatin1(c.name)));
    EXPECT_TRUE(category.isWarningEnabled());
    // No rule set by the reset mentions info, so this comes from the category's own default level,
    // while debug is also ruled out by *.debug=false.
    EXPECT_FALSE(category.isInfoEnabled());
    EXPECT_FALSE(category.isDebugEnabled());
  }
}

TEST_F(AppLoggingTest, RuleTextKeepsOnlyPiecesThatEnableSomething)
{
  struct TCase
  {
    char const* text;
    char const* kept;
  };
  // Pieces are split at semicolons and line ends, trimmed outside but not around the equals sign,
  // and joined again with semicolons. In the last case b=false drops out of four pieces, leaving
  // a=true;c=on;d=true. A piece with no equals sign or with two is dropped as well.
  TCase const cases[] = {
      {"Bench.DocActivation=false", ""},
      {"Log.Vst=true", "Log.Vst=true"},
      {" Log.Vst = true ", "Log.Vst = true"},
      {"Log.Vst", ""},
      {"Log.Vst=true=false", ""},
      {"Log.Vst= false", ""},
      {" ; \r\n;\n", ""},
      {"a=true\r\nb=false;c=on\nd=true", "a=true;c=on;d=true"},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(KeepEnablingLoggingRules(c.text), QByteArray(c.kept));
  }
}

TEST_F(AppLoggingTest, BuiltInRulesLeaveOnlyTheDefaultsAndSetTheMessagePattern)
{
  EXPECT_EQ(CurrentLoggingRules(), QStringLiteral("*.critical=true\n*.debug=false\n"));
  ApplyLoggingRules(true);
  EXPECT_EQ(CurrentLoggingRules(), QStringLiteral("*.warning=true\n*.critical=true\n*.debug=false\n"));

  qCWarning(LogVst) << "hello";
  ASSERT_EQ(m_captured.size(), 1);
  // The pattern expects a padded decimal number, a token without blanks, W for warning and the
  // category name before the text.
  QRegularExpression const pattern(QStringLiteral("^\\[ *\\d+\\.\\d+ / \\S+ W Log\\.Vst\\] - hello$"));
  EXPECT_TRUE(pattern.match(m_captured[0].formatted).hasMatch()) << m_captured[0].formatted.toStdString();
}

TEST_F(AppLoggingTest, WithUserLoggingOffTheSwitchesLoadFalseAndNothingIsSummarised)
{
  StoreSwitches(true, true, true, true);
  LoadAppDiagnosticFlags(*m_settings);
  EXPECT_FALSE(g_diagAudioStreaming || g_diagVst || g_diagPluginScanning || g_diagMidi);
  EXPECT_FALSE(LogVst().isInfoEnabled());
  // Removes what loading may have logged, so that the emptiness check concerns the summary alone.
  m_captured.clear();
  LogDiagnosticsSummary();
  EXPECT_TRUE(m_captured.isEmpty());
}

TEST_F(AppLoggingTest, SwitchOnTurnsItsCategoryOnFromInfoLevel)
{
  // Has to be set before loading, as stored switches load as false without it.
  g_diagUserLoggingEnabled = true;
  StoreSwitches(false, true, false, false);
  LoadAppDiagnosticFlags(*m_settings);
  EXPECT_TRUE(g_diagVst);
  EXPECT_FALSE(g_diagMidi);
  EXPECT_TRUE(LogVst().isInfoEnabled());
  EXPECT_FALSE(LogVst().isDebugEnabled());
  EXPECT_FALSE(LogMidi().isInfoEnabled());
  EXPECT_TRUE(CurrentLoggingRules().contains(QStringLiteral("Log.Vst=true\n")));
  // User logging always shows warnings.
  EXPECT_TRUE(CurrentLoggingRules().contains(QStringLiteral("*.warning=true\n")));
}

TEST_F(AppLoggingTest, UserRuleTextIsLoggedAndMerged)
{
  g_diagUserLoggingEnabled = true;
  g_diagLoggingRules = "Log.Recording=true;Log.Midi=true";
  LoadAppDiagnosticFlags(*m_settings);
  EXPECT_TRUE(
      Messages().contains(QStringLiteral("Specific Logging Rules: Log.Recording=true;Log.Midi=true")));
  // Log.Recording has no switch among the stored ones; the rule text alone turns it on.
  EXPECT_TRUE(LogRecording().isInfoEnabled());
  // A category the user switched on counts as its switch being on.
  EXPECT_TRUE(g_diagMidi);
  EXPECT_FALSE(g_diagVst);
}

TEST_F(AppLoggingTest, OverrideMakesSwitchesFollowTheirCategoriesInsteadOfForcingThem)
{
  g_diagUserLoggingEnabled = true;
  // The leading > reverses the direction: the stored VST switch is true, yet no Log.Vst rule
  // appears, and the MIDI switch stored as false becomes true because its category is on.
  g_diagLoggingRules = ">Log.Midi=true";
  StoreSwitches(false, true, false, false);
  LoadAppDiagnosticFlags(*m_settings);
  EXPECT_TRUE(g_diagMidi);
  EXPECT_TRUE(LogMidi().isInfoEnabled());
  EXPECT_FALSE(LogVst().isInfoEnabled());
  EXPECT_FALSE(CurrentLoggingRules().contains(QStringLiteral("Log.Vst")));
}

TEST_F(AppLoggingTest, RulesAreDumpedOnlyWhenTheyChanged)
{
  g_diagUserLoggingEnabled = true;
  g_diagPluginScanning = true;
  UpdateAppLoggingRules();
  EXPECT_TRUE(Messages().contains(QStringLiteral("*** Logging Rules ***")));
  m_captured.clear();
  // Nothing changed since the first update, so the dump is skipped while the category stays
  // enabled.
  UpdateAppLoggingRules();
  EXPECT_FALSE(Messages().contains(QStringLiteral("*** Logging Rules ***")));
  EXPECT_TRUE(LogPluginScanning().isInfoEnabled());
}

TEST_F(AppLoggingTest, SwitchesSurviveSaveAndLoad)
{
  g_diagAudioStreaming = true;
  g_diagMidi = true;
  SaveAppDiagnosticFlags(*m_settings);
  m_settings->sync();
  QSettings reread(m_settings->fileName(), QSettings::IniFormat);
  EXPECT_TRUE(reread.value("diagAudioStreaming").toBool());
  // With true as the fallback, a missing key would read as true; getting false proves that the
  // switch was written.
  EXPECT_FALSE(reread.value("diagVst", true).toBool());
  EXPECT_FALSE(reread.value("diagPluginScanning", true).toBool());
  EXPECT_TRUE(reread.value("diagMidi").toBool());

  // Clears the flags set above, so the values checked below can only come from the file.
  ResetDiagnostics();
  g_diagUserLoggingEnabled = true;
  LoadAppDiagnosticFlags(reread);
  EXPECT_TRUE(g_diagAudioStreaming);
  EXPECT_FALSE(g_diagVst);
  EXPECT_FALSE(g_diagPluginScanning);
  EXPECT_TRUE(g_diagMidi);
}

TEST_F(AppLoggingTest, SummaryListsTheActiveDiagnosticsInOrder)
{
  g_diagUserLoggingEnabled = true;
  // Set in another order than the expected list, which shows that the summary has an order of its
  // own.
  g_diagWhenQuitting = true;
  g_diagVst = true;
  g_diagAudioStreaming = true;
  g_diagFTP = true;
  LogDiagnosticsSummary();
  QStringList const messages = Messages();
  ASSERT_FALSE(messages.isEmpty());
  EXPECT_EQ(messages.first(), QStringLiteral("////// Varnelo Diagnostics //////"));
  int const bits = messages.indexOf(QStringLiteral("64 bit"));
  // indexOf gives -1 when the line is missing and 0 would be the heading. The lines after this one
  // are compared exactly below.
  ASSERT_GE(bits, 1);
  QStringList expected{"Operating System: Unknown", "ON: When quitting", "ON: Audio streaming",
                       "ON: VST Plug-ins", "ON: FTP"};
  char optimizations[256];
  // The CPU line depends on the machine, so it is expected only when the same query yields a text
  // here.
  if (GetCpuOptimizationsAsText(optimizations, sizeof optimizations))
    expected << QStringLiteral("Session optimized for CPU: %1").arg(QLatin1String(optimizations));
  EXPECT_EQ(messages.mid(bits + 1), expected);
}
} // namespace
