/*
 * Checks how rule text, stored settings and the global diagnostic flags turn into the filter text
 * that Qt's logging categories obey, and how scoped log lines and message texts read. Tests feed
 * text through MergeLoggingRules or UpdateLoggingRulesFromText, then inspect the outcome as text,
 * through CurrentLoggingRules and SplitRules, or as the levels enabled on a category. The filter,
 * the rule map behind it and the g_diag flags belong to the whole process, so the fixture resets
 * them around its tests. Tests of logged output set their rules first and then read the lines back
 * from a TMessageCapture.
 */
#include "core/runtime/LogCategories.h"

#include "core/runtime/MessageCapture.h"

#include <QLoggingCategory>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
// The function-local static gives one object for the whole run. Its threshold is QtWarningMsg, so
// info lines appear only after a rule switches them on.
QLoggingCategory const& LogTestScoped()
{
  static QLoggingCategory const category("Test.Scoped", QtWarningMsg);
  return category;
}

// Handed to RegisterLogCategoryApi in the first test, where its name has to sort directly after
// Log.SystemInfo.
QLoggingCategory const& LogTestApplication()
{
  static QLoggingCategory const category("Log.TestApplication", QtWarningMsg);
  return category;
}

// The filter text split into the rule lines built from the map (order carries no meaning) and
// the default lines that follow them.
struct TSplitRules
{
  QSet<QString> ruleLines;
  QStringList tail;
};

// Lines starting with "*." go to the tail, the rest to the set:
// "Log.Vst=true\n*.critical=true\n*.debug=false\n" gives one rule line and a tail of two. Qt lets
// the last matching rule win, so a rule line found after the defaults could undo them and fails
// the test. The final newline is required too, which is why raw filter text is compared directly
// instead.
TSplitRules SplitRules(QString const& filter)
{
  EXPECT_TRUE(filter.endsWith('\n')) << filter.toStdString();
  TSplitRules split;
  for (QString const& line : filter.split('\n', Qt::SkipEmptyParts))
  {
    if (line.startsWith("*."))
      split.tail.append(line);
    else
    {
      EXPECT_TRUE(split.tail.isEmpty()) << "rule line after the defaults: " << line.toStdString();
      split.ruleLines.insert(line);
    }
  }
  return split;
}

// Compared as ordered lists, so the sequence of the default lines counts as well as their content.
QStringList const kTailWithWarnings = {"*.warning=true", "*.critical=true", "*.debug=false"};
QStringList const kTailWithoutWarnings = {"*.critical=true", "*.debug=false"};

// Every test starts and ends with Qt's rules back at the categories' own defaults.
class LogCategoriesTest : public testing::Test
{
protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }

  static void Reset()
  {
    // Text starting with '>' becomes the whole filter. Its single rule matches none of the
    // categories tested here, so they fall back to the levels they were constructed with, and the
    // empty map replaces the one left by the previous test.
    MergeLoggingRules({}, ">Test.none=false", ENoAlwaysShowWarnings);
    g_diagUserLoggingEnabled = false;
    g_diagLoggingRules.clear();
    g_diagExtreme = g_diagWhenStarting = g_diagWhenQuitting = false;
  }
};
} // namespace

TEST_F(LogCategoriesTest, CoreCategoriesAreRegisteredAndStartAtWarnings)
{
  QStringList names = GetAllLoggingCategoryNames();
  QStringList sorted = names;
  sorted.sort(Qt::CaseSensitive);
  EXPECT_EQ(names, sorted);
  // removeDuplicates returns the number of entries it removed, so 0 means that the names were
  // unique.
  EXPECT_EQ(names.removeDuplicates(), 0);
  for (char const* core : {"Log.CommandLine", "Log.Events", "Log.Paths", "Log.Process", "Log.Quitting",
                           "Log.Startup", "Log.SystemInfo"})
    EXPECT_TRUE(names.contains(core)) << core;

  int const count = names.size();
  EXPECT_EQ(RegisterLogCategoryApi(LogTestApplication), 0);
  names = GetAllLoggingCategoryNames();
  EXPECT_EQ(names.size(), count + 1);
  EXPECT_EQ(names.indexOf("Log.TestApplication"), names.indexOf("Log.SystemInfo") + 1) << "sorted";

  QLoggingCategory const& (*const accessors[])() = {LogSystemInfo, LogProcess,     LogStartup, LogQuitting,
                                                    LogEvents,     LogCommandLine, LogPaths};
  for (auto accessor : accessors)
  {
    QLoggingCategory const& category = accessor();
    SCOPED_TRACE(category.categoryName());
    // Two calls must return the same address: rules change the state of an object, and a second
    // object of that name would be a separate one.
    EXPECT_EQ(&category, &accessor()) << "one object per category";
    // Only the reset filter is active here, so these four checks read the constructor defaults.
    EXPECT_FALSE(category.isDebugEnabled());
    EXPECT_FALSE(category.isInfoEnabled());
    EXPECT_TRUE(category.isWarningEnabled());
    EXPECT_TRUE(category.isCriticalEnabled());
  }
}

// The stored switches and rule text, read from a settings file of the test's own, give the
// stored lines followed by the default lines; warnings always show only with user logging on.
TEST_F(LogCategoriesTest, StoredSettingsMergeIntoTheFilterRules)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  for (bool logging : {true, false})
  {
    SCOPED_TRACE(logging);
    {
      // The inner scope destroys the writing QSettings, which flushes its values to the file
      // before the second object reads them.
      QSettings settings(folder.filePath("settings.ini"), QSettings::IniFormat);
      settings.setValue("logging", logging);
      // Mixes the accepted forms: a bare name, both ';' and a line break as separators, and spaces
      // around names and values.
      settings.setValue("LogRules", "Log.Vst;Log.Midi=false\r\n  Log.Paths = true ");
      settings.setValue("diagExtreme", true);
      settings.setValue("diagWhenStarting", true);
      settings.setValue("diagWhenQuitting", true);
    }
    QSettings settings(folder.filePath("settings.ini"), QSettings::IniFormat);
    // Static, so that the lambda can count without capturing anything; it is set back to 0 for
    // each round.
    static int calls;
    calls = 0;
    LoadCoreEarlyLoggingSettings(settings, [] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(g_diagUserLoggingEnabled, logging);
    EXPECT_EQ(g_diagLoggingRules, QByteArray("Log.Vst;Log.Midi=false\r\n  Log.Paths = true "));
    // The file holds true for all three flags in both rounds, yet they load as true only when
    // "logging" is true. The rule text is loaded unchanged either way.
    EXPECT_EQ(g_diagExtreme, logging);
    EXPECT_EQ(g_diagWhenStarting, logging);
    EXPECT_EQ(g_diagWhenQuitting, logging);

    MergeLoggingRules({}, g_diagLoggingRules, logging ? EAlwaysShowWarnings : ENoAlwaysShowWarnings);
    TSplitRules const split = SplitRules(CurrentLoggingRules());
    EXPECT_EQ(split.ruleLines, (QSet<QString>{"Log.Vst=true", "Log.Midi=false", "Log.Paths=true"}));
    EXPECT_EQ(split.tail, logging ? kTailWithWarnings : kTailWithoutWarnings);
  }
}

// A bare name means true, blanks around names and values are dropped, and a line counts only if it
// has a single '=' and the value is exactly "true" or "false". Lines that fail this are skipped
// without affecting their neighbours.
TEST_F(LogCategoriesTest, RuleTextLines)
{
  struct Case
  {
    char const* text;
    QSet<QString> lines;
  };
  Case const cases[] = {
      {"Log.Vst", {"Log.Vst=true"}},
      {"a=true;b=false", {"a=true", "b=false"}},
      {"a=true\r\nb=false", {"a=true", "b=false"}},
      {"\n  a =  false \n\n", {"a=false"}},
      {"a=maybe", {}},
      {"a=b=true", {}},
      {"a=TRUE", {}},
      {"base=true", {"base=true"}},
      {"base", {"base=true"}},
      {"base=maybe;other", {"base=false", "other=true"}},
  };
  QHash<QByteArray, QByteArray> const base = {{"base", "false"}};
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.text);
    QHash<QByteArray, QByteArray> rules;
    // Cases starting with "base" begin from a map holding base=false. In "base=maybe;other" the
    // bad value leaves that entry alone and the bare name adds other=true, giving base=false and
    // other=true.
    if (QByteArray(c.text).startsWith("base"))
      rules = base;
    MergeLoggingRules(rules, c.text, ENoAlwaysShowWarnings);
    TSplitRules const split = SplitRules(CurrentLoggingRules());
    EXPECT_EQ(split.ruleLines, c.lines);
    EXPECT_EQ(split.tail, kTailWithoutWarnings);
  }
}

TEST_F(LogCategoriesTest, RawTextIsTheWholeFilterAndKeepsTheMap)
{
  // Raw text only has its ';' turned into line breaks. No default lines follow, even with
  // EAlwaysShowWarnings, and the map passed along does not show in the filter.
  MergeLoggingRules({{"kept", "true"}}, ">Log.Vst.info=true;x=false", EAlwaysShowWarnings);
  EXPECT_EQ(CurrentLoggingRules(), "Log.Vst.info=true\nx=false");

  // The current map is the one given with the raw text: later merges build on it.
  UpdateLoggingRulesFromText("more");
  TSplitRules const split = SplitRules(CurrentLoggingRules());
  EXPECT_EQ(split.ruleLines, (QSet<QString>{"kept=true", "more=true"}));
  EXPECT_EQ(split.tail, kTailWithoutWarnings);

  UpdateLoggingRulesFromText("");
  EXPECT_EQ(SplitRules(CurrentLoggingRules()).ruleLines, split.ruleLines) << "empty text changes nothing";

  // UpdateLoggingRulesFromText takes no warnings argument; this flag decides whether
  // "*.warning=true" joins the tail. The new text overwrites the entry for "more" and leaves
  // "kept" in place.
  g_diagUserLoggingEnabled = true;
  UpdateLoggingRulesFromText("more=false");
  TSplitRules const withWarnings = SplitRules(CurrentLoggingRules());
  EXPECT_EQ(withWarnings.ruleLines, (QSet<QString>{"kept=true", "more=false"}));
  EXPECT_EQ(withWarnings.tail, kTailWithWarnings);
}

// Counts how often Qt re-evaluates Test.Scoped, using a filter that passes each category on to the
// previous one. The counter and the previous filter are static because installFilter takes a plain
// function pointer, and only a lambda without captures converts to one.
TEST_F(LogCategoriesTest, SameTextGivesQtTheRulesOnce)
{
  static int updates;
  updates = 0;
  static QLoggingCategory::CategoryFilter previous;
  previous = nullptr;
  QLoggingCategory const& watched = LogTestScoped();
  previous = QLoggingCategory::installFilter(
      [](QLoggingCategory* category)
      {
        if (qstrcmp(category->categoryName(), "Test.Scoped") == 0)
          ++updates;
        // Qt runs the new filter before installFilter returns the previous one.
        if (previous != nullptr)
          previous(category);
      });
  // Installing the filter already ran it over the existing categories, so those calls are
  // discarded before counting starts.
  updates = 0;

  MergeLoggingRules({}, "Test.Scoped", ENoAlwaysShowWarnings);
  EXPECT_EQ(updates, 1);
  EXPECT_TRUE(watched.isInfoEnabled());
  // "Test.Scoped=true" enables all levels, then the later "*.debug=false" takes debug away again.
  // In the same way "*.critical=true" survives "Test.Scoped=false" below.
  EXPECT_FALSE(watched.isDebugEnabled()) << "debug stays off";
  MergeLoggingRules({}, "Test.Scoped", ENoAlwaysShowWarnings);
  EXPECT_EQ(updates, 1);
  MergeLoggingRules({}, "Test.Scoped=false", ENoAlwaysShowWarnings);
  EXPECT_EQ(updates, 2);
  EXPECT_FALSE(watched.isWarningEnabled());
  EXPECT_TRUE(watched.isCriticalEnabled()) << "critical always shows";

  // Puts the earlier filter back so that later tests do not run through this lambda.
  QLoggingCategory::installFilter(previous);
}

// UpdateCoreLoggingRules(false) carries the flags into the rules; with true it goes the other way
// and sets flags from enabled categories. In that direction a flag that is already on stays on
// although its category is off, as the g_diagWhenStarting steps show.
TEST_F(LogCategoriesTest, FlagsAndCategoriesFollowEachOther)
{
  ASSERT_FALSE(LogStartup().isInfoEnabled());
  UpdateCoreLoggingRules(false);
  EXPECT_FALSE(g_diagWhenStarting);
  EXPECT_FALSE(LogStartup().isInfoEnabled());

  g_diagWhenStarting = true;
  UpdateCoreLoggingRules(true);
  EXPECT_FALSE(LogStartup().isInfoEnabled()) << "kept as it is";
  UpdateCoreLoggingRules(false);
  EXPECT_TRUE(LogStartup().isInfoEnabled());
  EXPECT_FALSE(LogQuitting().isInfoEnabled());
  EXPECT_TRUE(SplitRules(CurrentLoggingRules()).ruleLines.contains("Log.Startup=true"));

  // A category switched on by rules sets its flag.
  UpdateLoggingRulesFromText("Log.Quitting");
  // Merging text alone does not touch the flags; the call with true below does.
  EXPECT_FALSE(g_diagWhenQuitting);
  UpdateCoreLoggingRules(true);
  EXPECT_TRUE(g_diagWhenQuitting);
}

TEST_F(LogCategoriesTest, SavedFlagsUseTheirKeys)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QString const file = folder.filePath("saved.ini");
  g_diagUserLoggingEnabled = true;
  // The length 20 covers 12 characters of rule, the null byte and 7 more characters. Saving stops
  // at the null, so only "Log.Vst=true" comes back.
  g_diagLoggingRules = QByteArray("Log.Vst=true\0ignored", 20);
  g_diagExtreme = true;
  g_diagWhenStarting = false;
  g_diagWhenQuitting = true;
  {
    QSettings settings(file, QSettings::IniFormat);
    settings.beginGroup("group");
    SaveCoreDiagnosticFlags(settings);
  }
  QSettings settings(file, QSettings::IniFormat);
  settings.beginGroup("group");
  EXPECT_EQ(settings.childKeys(),
            (QStringList{"LogRules", "diagExtreme", "diagWhenQuitting", "diagWhenStarting", "logging"}));
  EXPECT_EQ(settings.value("LogRules").toString(), "Log.Vst=true");

  // Cleared so that the checks below can pass only with values read from the file. The null
  // callback must be accepted.
  g_diagUserLoggingEnabled = g_diagExtreme = g_diagWhenQuitting = false;
  g_diagLoggingRules.clear();
  LoadCoreEarlyLoggingSettings(settings, nullptr);
  EXPECT_TRUE(g_diagUserLoggingEnabled);
  EXPECT_EQ(g_diagLoggingRules, "Log.Vst=true");
  EXPECT_TRUE(g_diagExtreme);
  EXPECT_FALSE(g_diagWhenStarting);
  EXPECT_TRUE(g_diagWhenQuitting);
}

// The constructor logs the start line and the destructor the end line, so each scope sits in its
// own block and both lines exist before the texts are compared.
TEST_F(LogCategoriesTest, ScopedLinesBeginStartOfAndEndOf)
{
  MergeLoggingRules({}, "Test.Scoped.info=true", ENoAlwaysShowWarnings);
  ASSERT_TRUE(LogTestScoped().isInfoEnabled());
  TMessageCapture capture;
  {
    TScopedLoggingInfo scope(LogTestScoped(), "label");
    scope.ShowInfo("inside");
  }
  {
    TScopedLoggingInfo scope(LogTestScoped(), QString("wide label"));
  }
  {
    TScopedLoggingInfo scope(LogTestScoped(), "counted");
    // A result set before the scope ends is appended to the end line, here as "(42)".
    scope.result = 42;
  }
  {
    // Passing false suppresses both lines although the category has info enabled.
    TScopedLoggingInfo hidden(LogTestScoped(), "hidden", false);
  }
  EXPECT_EQ(capture.Texts(),
            (std::vector<QString>{"Start of label", "inside", "End of \"label\"", "Start of \"wide label\"",
                                  "End of \"wide label\"", "Start of counted", "End of counted (42)"}));
  for (TCapturedMessage const& message : capture.Messages())
  {
    EXPECT_EQ(message.type, QtInfoMsg);
    EXPECT_EQ(message.category, "Test.Scoped");
  }

  capture.Clear();
  MergeLoggingRules({}, "Test.Scoped.info=false", ENoAlwaysShowWarnings);
  {
    TScopedLoggingInfo scope(LogTestScoped(), "quiet");
    scope.ShowInfo("inside");
    scope.result = 1;
  }
  EXPECT_TRUE(capture.Messages().empty());
}

TEST_F(LogCategoriesTest, DumpWritesTheRulesToTheDefaultCategory)
{
  // A single map entry keeps the expected order fixed, since the order of map lines carries no
  // meaning.
  MergeLoggingRules({}, "Log.Vst", ENoAlwaysShowWarnings);
  TMessageCapture capture;
  DumpLoggingRules();
  EXPECT_EQ(capture.Texts(), (std::vector<QString>{"*** Logging Rules ***", "\"Log.Vst=true\"",
                                                   "\"*.critical=true\"", "\"*.debug=false\""}));
  for (TCapturedMessage const& message : capture.Messages())
  {
    EXPECT_EQ(message.type, QtInfoMsg);
    EXPECT_EQ(message.category, "default");
  }
}

TEST(LogMessageTextTest, Texts)
{
  EXPECT_EQ(MessageIfTrue(true, "shown"), "shown");
  // A null string, not merely an empty one, stands for "no message".
  EXPECT_TRUE(MessageIfTrue(false, "shown").isNull());
  EXPECT_EQ(MessageIfFalse(false, "shown"), "shown");
  EXPECT_TRUE(MessageIfFalse(true, "shown").isNull());
  EXPECT_EQ(MessageWithState(true, "Enabled"), "Enabled(YES)");
  EXPECT_EQ(MessageWithState(false, "Enabled"), "Enabled(NO)");
  EXPECT_EQ(MessageWithValue(QVariant(12), "Count"), "Count(12)");
  // The bytes are UTF-8 for a word with accented letters, which must survive the conversion
  // unchanged and without added quotes.
  EXPECT_EQ(MessageWithValue(QVariant(QString::fromUtf8("\xc3\xa9t\xc3\xa9")), "Season"),
            "Season(\xc3\xa9t\xc3\xa9)");
}
