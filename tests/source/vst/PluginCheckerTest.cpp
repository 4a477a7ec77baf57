#include "source/vst/PluginChecker.h"
#include "support/ProcessUntil.h"
#include "tests/source/vst/TestPluginModules.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <thread>

namespace
{
TEST(PluginCheckerAnswerTest, BodiesReadAsTrimmedNonEmptyLinesWithinTheirBounds)
{
  struct Case
  {
    QByteArray body;
    bool ok;
    QByteArray answer;
  };
  Case const cases[] = {
      {"1\n\nword\n", true, "1\nword"},
      {"\xEF\xBB\xBF  42 \r\n", true, "42"},
      {"a\rb\r\n\tc\t", true, "a\nb\nc"},
      {"", true, ""},
      {"1\n" + QByteArray(kPluginCheckerAnswerLimit, 'x'), false, ""},
      {QByteArray(kPluginCheckerAnswerLimit, 'x'), true, QByteArray(kPluginCheckerAnswerLimit, 'x')},
      {QByteArray("1\nna\0me", 7), false, ""},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.body.left(40).toStdString());
    QByteArray answer = "unchanged";
    EXPECT_EQ(ParsePluginCheckerAnswer(c.body, &answer), c.ok);
    EXPECT_EQ(answer, c.ok ? c.answer : QByteArray("unchanged"));
  }
  EXPECT_EQ(PluginCheckerAnswerToInt("1\nword"), 0);
  EXPECT_EQ(PluginCheckerAnswerToInt("2400"), 2400);
  EXPECT_EQ(PluginCheckerAnswerToInt("x"), 0);
}

TEST(PluginCheckerAnswerTest, ModuleTextsAreCutAt127BytesAndInvalidUtf8IsReplaced)
{
  EXPECT_EQ(BoundedPluginText(QByteArray(200, 'a')), QString(127, 'a'));
  EXPECT_EQ(BoundedPluginText("Ac\xFFme"), QString::fromUtf8("Ac\xEF\xBF\xBDme"));
  // A two-byte character across the cut goes whole.
  EXPECT_EQ(BoundedPluginText(QByteArray(126, 'a') + "\xC3\xA9z").toUtf8(), QByteArray(126, 'a'));
  EXPECT_EQ(BoundedPluginText(QByteArray("ab\0cd", 5)), QStringLiteral("ab"));
  EXPECT_TRUE(BoundedPluginText(QByteArray()).isNull());
  EXPECT_FALSE(BoundedPluginText(QByteArray("")).isNull());
}

TEST(PluginCheckerAnswerTest, SubPluginLinesFillOnlyTheOutputsTheyHold)
{
  struct Case
  {
    QByteArray answer;
    bool result;
    QString name;
    QByteArray id;
    QString category;
  };
  Case const cases[] = {
      {"1\nReverb\n1234\nFx", true, "Reverb", "1234", "Fx"},
      {"0", false, "old", "old", "old"},
      {"1\nReverb", true, "Reverb", "old", "old"},
      {"1\nReverb\n1234", true, "Reverb", "1234", "old"},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.answer.toStdString());
    QString name = "old";
    QByteArray id = "old";
    QString category = "old";
    EXPECT_EQ(ParseSubPluginAnswer(c.answer, &name, &id, &category), c.result);
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(id, c.id);
    EXPECT_EQ(category, c.category);
  }
}

// The watches share one inotify instance and count their users per folder: the watch that is left
// when another of the same folder ends still wakes at a change, well before its bound.
TEST(PluginCheckerExchangeWatchTest, TheWatchLeftWhenAnotherOfItsFolderEndsStillWakes)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TExchangeFolderWatch left(dir.path());
  {
    TExchangeFolderWatch other(dir.path());
  }
  // Events queued before (earlier tests' folders, a removed watch's last one) would wake it alone.
  left.Wait(0);
  QFile ready(dir.filePath(QStringLiteral("x.ans_ready")));
  ASSERT_TRUE(ready.open(QIODevice::WriteOnly));
  ready.write(" ");
  ready.close();
  QElapsedTimer timer;
  timer.start();
  left.Wait(10000);
  EXPECT_LT(timer.elapsed(), 5000);
}

class PluginCheckerTest : public TTestModulesFixture
{
protected:
  void SetUp() override
  {
    TTestModulesFixture::SetUp();
    m_script = m_dir.filePath(QStringLiteral("script.txt"));
    qputenv("VARNELO_FAKE_CHECKER_SCRIPT", QFile::encodeName(m_script));
  }
  void TearDown() override
  {
    TPluginSecureChecker::SetCheckerProgram(QString());
    qunsetenv("VARNELO_FAKE_CHECKER_SCRIPT");
    TTestModulesFixture::TearDown();
  }
  void UseFake(QByteArray const& script)
  {
    QFile file(m_script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(script);
    file.close();
    TPluginSecureChecker::SetCheckerProgram(
        QStringLiteral(VARNELO_TEST_PLUGINS_DIR "/bin/fake-plugin-checker"));
  }
  QStringList FakeRequests() const { return CallsOf(QStringLiteral("fake-plugin-checker")); }

  QString m_script;
};

TEST_F(PluginCheckerTest, ProcessModeParsesTheProgramsAnswers)
{
  UseFake("InitVstEffect\t1\\n\\nword\n"
          "IsReallyPlugin\t1\n"
          "VendorName\tAcme\n"
          "Category\t\n"
          "GetVstVersion\t2400\n"
          "GetNextSubPlugin\t1\\nReverb\\n1234\\nFx\n"
          "GetPluginId\t1414090831\n"
          "HasEditor\t__error__x\n"
          "IsShell\t__error__\\n2\n");
  TPluginSecureChecker checker(TFileName(TestVst2Module("ThrowInOpen")), true, QString());
  EXPECT_TRUE(checker.IsReallyPlugin());
  // Two lines are no integer.
  EXPECT_FALSE(checker.InitVstEffect());
  EXPECT_EQ(checker.VendorName(), QStringLiteral("Acme"));
  // No line at all is no text, not an empty one.
  EXPECT_TRUE(checker.Category().isNull());
  EXPECT_EQ(checker.GetVstVersion(), 2400);
  QString name;
  QByteArray id;
  QString category;
  EXPECT_TRUE(checker.GetNextSubPlugin(name, id, category));
  EXPECT_EQ(name, QStringLiteral("Reverb"));
  EXPECT_EQ(id, QByteArray("1234"));
  EXPECT_EQ(category, QStringLiteral("Fx"));
  EXPECT_EQ(checker.GetPluginId(), QByteArray("1414090831"));
  // Only the whole answer "__error__" fails a command.
  EXPECT_FALSE(checker.HasEditor());
  EXPECT_FALSE(checker.IsShell());
  EXPECT_THROW(checker.OpenPlugin(), TPluginCheckerFailure);
}

TEST_F(PluginCheckerTest, TheRequestFilesHoldTheCommandAndNulThenASpace)
{
  if (QStandardPaths::findExecutable(QStringLiteral("xxd")).isEmpty())
    GTEST_SKIP() << "skipped: package xxd missing";
  UseFake("IsReallyPlugin\t1\nHasEditor\t@hang\n");
  QString const folder = TPluginSecureChecker::GetExchangeFolder().qString();
  auto const hex = [&](char const* suffix)
  {
    QProcess xxd;
    xxd.start(QStringLiteral("xxd"),
              {QStringLiteral("-p"), folder + QStringLiteral("/TestGain.vst3") + suffix});
    xxd.waitForFinished(30000);
    return xxd.readAllStandardOutput().trimmed();
  };
  {
    TPluginSecureChecker checker(TFileName(TestVst3Module("TestGain")), true, QString());
    EXPECT_TRUE(checker.IsReallyPlugin());
    // The answer files are gone once read.
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/TestGain.vst3.ans_ready")));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/TestGain.vst3.ans_body")));
    QByteArray body;
    QByteArray ready;
    std::thread looker(
        [&]
        {
          while (!FakeRequests().contains("HasEditor"))
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
          body = hex(".req_body");
          ready = hex(".req_ready");
          checker.RequestKill();
        });
    EXPECT_THROW(checker.HasEditor(), TPluginCheckerFailure);
    looker.join();
    EXPECT_EQ(body, QByteArray("HasEditor").toHex() + "00");
    EXPECT_EQ(ready, QByteArray("20"));
  }
  // Killed, not asked to quit; every exchange file is gone.
  EXPECT_EQ(FakeRequests(), QStringList({"IsReallyPlugin", "HasEditor"}));
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList());
}

TEST_F(PluginCheckerTest, AProgramThatEndsOrHangsFailsTheCommandAndGetsNoQuit)
{
  struct Case
  {
    char const* what;
    QByteArray script;
    bool kill;
  };
  Case const cases[] = {
      {"ends without answering", "IsReallyPlugin\t@exit\n", false},
      {"hangs until the kill request", "IsReallyPlugin\t@hang\n", true},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.what);
    QFile::remove(m_log);
    UseFake(c.script);
    {
      TPluginSecureChecker checker(TFileName(TestVst3Module("TestGain")), true, QString());
      std::thread killer;
      if (c.kill)
        killer = std::thread(
            [&]
            {
              while (!FakeRequests().contains("IsReallyPlugin"))
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
              checker.RequestKill();
            });
      QElapsedTimer timer;
      timer.start();
      EXPECT_THROW(checker.IsReallyPlugin(), TPluginCheckerFailure);
      if (killer.joinable())
        killer.join();
      // Bounded generously: the wait looks at the request every millisecond.
      EXPECT_LT(timer.elapsed(), 20000);
    }
    EXPECT_EQ(FakeRequests(), QStringList({"IsReallyPlugin"}));
  }
}

TEST_F(PluginCheckerTest, InternalModulesAreAskedInProcess)
{
  TPluginSecureChecker checker(TFileName(QStringLiteral("Vst3InternalPlugin/PluginSet-1002")), true,
                               QStringLiteral("PluginSet-1002"));
  EXPECT_TRUE(checker.IsReallyPlugin());
  EXPECT_EQ(checker.VendorName(), QStringLiteral("Tolvarine"));
}

TEST_F(PluginCheckerTest, InProcessAVst3ModuleListsItsEffectClassesOnly)
{
  TPluginSecureChecker checker(TFileName(TestVst3Module("TestMulti")), false, QString());
  ASSERT_TRUE(checker.InitVstEffect());
  QStringList names;
  QString name;
  QByteArray id;
  QString category;
  QList<QByteArray> ids;
  while (checker.GetNextSubPlugin(name, id, category))
  {
    names << name;
    ids << id;
  }
  EXPECT_EQ(names, QStringList({"Effect A", "Effect C", "Effect D"}));
  EXPECT_EQ(ids.value(2), QByteArray("{54455354-4D55-4C54-4900-000000000004}"));
  // The last call found nothing and cleared its outputs.
  EXPECT_TRUE(name.isEmpty());
}

// The scan's questions in its order, with every answer as text.
QStringList Survey(TPluginSecureChecker& checker)
{
  auto const flag = [](bool value) { return QString::number(value ? 1 : 0); };
  QStringList answers;
  answers << flag(checker.IsReallyPlugin()) << flag(checker.InitVstEffect()) << checker.VendorName()
          << checker.Category() << QString::number(checker.GetVstVersion());
  bool const shell = checker.IsShell();
  answers << flag(shell);
  QString name;
  QByteArray id;
  QString category;
  while (shell && checker.GetNextSubPlugin(name, id, category))
    answers << name + "|" + QString::fromUtf8(id) + "|" + category;
  answers << flag(checker.HasEditor()) << flag(checker.IsInstrument()) << flag(checker.OpenPlugin())
          << flag(checker.CanRealTime()) << QString::fromUtf8(checker.GetPluginId())
          << flag(checker.ClosePlugin());
  return answers;
}

TEST_F(PluginCheckerTest, TheCheckerProgramAnswersAsTheModuleDoesInProcess)
{
  TPluginSecureChecker::SetCheckerProgram(QStringLiteral(VARNELO_PLUGIN_CHECKER));
  for (QString const& path :
       {TestVst3Module("TestGain"), TestVst3Module("TestMulti"), TestVst2Module("ThrowInOpen")})
  {
    SCOPED_TRACE(path.toStdString());
    QStringList inProcess;
    {
      TPluginSecureChecker checker(TFileName(path), false, QString());
      inProcess = Survey(checker);
    }
    TPluginSecureChecker checker(TFileName(path), true, QString());
    EXPECT_EQ(Survey(checker), inProcess);
    EXPECT_EQ(inProcess.value(0), QStringLiteral("1"));
  }
}

TEST_F(PluginCheckerTest, AModulePathWithSpacesQuotesAndALeadingDashReachesTheProgramWhole)
{
  TPluginSecureChecker::SetCheckerProgram(QStringLiteral(VARNELO_PLUGIN_CHECKER));
  QString const odd = m_dir.filePath(QStringLiteral("-odd \"name\" 'x'.so"));
  ASSERT_TRUE(QFile::copy(TestVst2Module("ThrowInOpen"), odd));
  TPluginSecureChecker checker(TFileName(odd), true, QString());
  EXPECT_TRUE(checker.IsReallyPlugin());
  EXPECT_TRUE(checker.InitVstEffect());
  EXPECT_EQ(checker.VendorName(), QStringLiteral("Test Vendor"));
  // effOpen throws inside the program, which answers false.
  EXPECT_FALSE(checker.OpenPlugin());
  EXPECT_TRUE(checker.ClosePlugin());
}

TEST_F(PluginCheckerTest, AModuleThatCrashesOrEndsTheProgramFailsItsCommand)
{
  TPluginSecureChecker::SetCheckerProgram(QStringLiteral(VARNELO_PLUGIN_CHECKER));
  for (char const* module : {"CrashInEntry", "ExitInEntry"})
  {
    SCOPED_TRACE(module);
    TPluginSecureChecker checker(TFileName(TestVst3Module(module)), true, QString());
    EXPECT_THROW(checker.IsReallyPlugin(), TPluginCheckerFailure);
  }
}
} // namespace
