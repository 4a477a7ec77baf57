/*
 * Runs the trace functions under a TMessageCapture and compares the messages they send, and feeds
 * TLogFile with counted entries and compares the bytes it leaves on disk. The log tests share a
 * fixture that gives each test a fresh temporary folder and checks the entry counter at the end. A
 * log is usually closed by an inner scope, because its destructor writes the entries still waiting
 * and the file is complete only after that.
 */
#include "core/runtime/Trace.h"
#include "support/FileBytes.h"

#include "core/files/TFile.h"
#include "core/runtime/MessageCapture.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

namespace
{
// Raised by the TTextEntry constructor and lowered by its destructor. It shows when the log
// deletes the entries handed to it: after a write, after a failure or on destruction.
int s_liveEntries = 0;

class TTextEntry : public TLogEntry
{
public:
  explicit TTextEntry(QString text) : m_text(std::move(text)) { ++s_liveEntries; }
  ~TTextEntry() override { --s_liveEntries; }
  QString GetAsText() const override { return m_text; }

private:
  QString m_text;
};

// The leading :: selects the global overload for the path string; this one only spares the tests
// the conversion from TFileName.
QByteArray ReadAll(TFileName const& path)
{
  return ::ReadAll(path.qString());
}

QByteArray Lines(int first, int count)
{
  QByteArray text;
  for (int i = first; i < first + count; ++i)
    text += "line " + QByteArray::number(i) + "\r\n";
  return text;
}

// TearDown runs after the test body has ended but before m_folder is removed. A log must therefore
// be local to the body, or its waiting entries would still count as alive.
class TLogFileTest : public testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_folder.isValid());
    s_liveEntries = 0;
  }
  void TearDown() override { EXPECT_EQ(s_liveEntries, 0) << "every entry is deleted"; }

  TFileName Path(char const* name) const { return TFileName(m_folder.filePath(name)); }

  QTemporaryDir m_folder;
};
} // namespace

TEST(TraceTest, KindsChooseThePrefix)
{
  struct Case
  {
    ETypeMessage kind;
    std::vector<QString> expected;
  };
  // Both error kinds share one prefix, and EMsgNone expects no message at all.
  Case const cases[] = {{EMsgNone, {}},
                        {EMsgInfo, {"text 7"}},
                        {EMsgError, {"!!! Error : text 7"}},
                        {EMsgSystemError, {"!!! Error : text 7"}}};
  for (Case const& c : cases)
  {
    SCOPED_TRACE(int(c.kind));
    TMessageCapture capture;
    Trace(c.kind, "text 7");
    Trace(c.kind, 0u, "text 7");
    Trace(c.kind, "%s %d", "text", 7);
    std::vector<QString> expected;
    // The three Trace overloads must each give the same line, so the expected list is repeated
    // three times; for EMsgNone it stays empty.
    for (int i = 0; i < 3; ++i)
      expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ(capture.Texts(), expected);
  }
}

TEST(TraceTest, LinesGoToTheDefaultCategoryWithoutContext)
{
  TMessageCapture capture;
  Trace(EMsgInfo, "caf\xc3\xa9");
  // A null text sends no message in either overload, which leaves two messages: the accented word
  // and "plain".
  Trace(EMsgInfo, nullptr);
  Trace(EMsgInfo, 0u, nullptr);
  EXPECT_EQ(OutputTextMessage("plain"), 0);
  std::vector<TCapturedMessage> const messages = capture.Messages();
  // Fatal on purpose, since the lines below index into the vector.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].text, QString::fromUtf8("caf\xc3\xa9"));
  EXPECT_EQ(messages[1].text, "plain");
  for (TCapturedMessage const& message : messages)
  {
    EXPECT_EQ(message.type, QtInfoMsg);
    EXPECT_EQ(message.category, "default");
    EXPECT_FALSE(message.hasFileOrLine);
  }
}

// A text without arguments is never read as a format, and a formatted text has no length limit.
TEST(TraceTest, PlainTextStaysTextAndLongTextsAreWhole)
{
  TMessageCapture capture;
  Trace(EMsgInfo, "100% done %s %n %x");
  TraceOkError("50% %s", true);
  TraceIfError("%n%n", false);
  // Still alive when the texts are read, so only its entering line is among the five. It is
  // destroyed before capture, being declared later, and its exit line is captured too, but after
  // the comparison copy was taken.
  TScopedWatch watch(true, "%s%s");

  // 5000 characters would expose a fixed-size buffer, and the number 123456789012 does not fit in
  // 32 bits, so a value cut to int width would show as well.
  std::string const longText(5000, 'x');
  Trace(EMsgError, "<%s> %ld %u", longText.c_str(), 123456789012L, 7u);
  std::vector<QString> const texts = capture.Texts();
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_EQ(texts[0], "100% done %s %n %x");
  EXPECT_EQ(texts[1], "50% %s -> OK");
  EXPECT_EQ(texts[2], "!!! Error : %n%n -> *** ERROR ***");
  EXPECT_EQ(texts[3], "Entering... %s%s");
  EXPECT_EQ(texts[4], QString("!!! Error : <") + QString::fromStdString(longText) + "> 123456789012 7");
}

TEST(TraceTest, OkErrorAndScopedTraces)
{
  TMessageCapture capture;
  TraceOkError("Open", true);
  TraceOkError("Open", false);
  TraceIfError("Close", true);
  TraceIfError("Close", false);
  {
    // Of the three watches only this one reports. A false flag or a null name suppresses both the
    // entering and the exiting line.
    TScopedWatch watch(true, "Render");
    TScopedWatch silent(false, "Hidden");
    TScopedWatch unnamed(true, nullptr);
  }
  TScopedTrace trace;
  // End writes only after an Init that has not been ended yet: this call and the second one after
  // "Block" add nothing, so a single "/Block" is expected.
  trace.End();
  trace.Init("Block");
  trace.End();
  trace.End();
  EXPECT_EQ(capture.Texts(), (std::vector<QString>{"Open -> OK", "!!! Error : Open -> *** ERROR ***",
                                                   "!!! Error : Close -> *** ERROR ***", "Entering... Render",
                                                   "...Exiting Render", "Block", "/Block"}));
}

TEST(TraceTest, AssertBreakLogsWithoutADebugger)
{
  TMessageCapture capture;
  AssertBreak(true);
  EXPECT_TRUE(capture.Messages().empty());
  // The test does not run under a debugger: a trap here would end the process.
  AssertBreak(false);
  std::vector<QString> const texts = capture.Texts();
  ASSERT_EQ(texts.size(), 1u);
  // Only the prefix is compared; the rest of the message is left open.
  EXPECT_TRUE(texts[0].startsWith("!!! Error : ")) << texts[0].toStdString();
}

TEST(TraceTest, GraphicsDebuggingIsReadOnce)
{
  // The variable must be set before the process first calls NowDebuggingGraphics, because the
  // answer is kept from then on. The second call still gives true although the variable is gone.
  qputenv("QT_FLUSH_PAINT", "2");
  EXPECT_TRUE(NowDebuggingGraphics());
  qunsetenv("QT_FLUSH_PAINT");
  EXPECT_TRUE(NowDebuggingGraphics());
}

TEST_F(TLogFileTest, WritesInBatchesOfTheLimitAndTheRestAtTheEnd)
{
  TFileName const path = Path("operations.log");
  {
    // With a limit of 1000, the first 999 entries stay in memory and no file exists. Entry 1000
    // triggers the write, which also deletes the whole batch.
    TLogFile log(path, false, 1000);
    for (int i = 0; i < 999; ++i)
      log.AddEntry(new TTextEntry(QString("line %1").arg(i)));
    EXPECT_FALSE(TFile::Exist(path)) << "opened at the first write";
    EXPECT_EQ(s_liveEntries, 999);
    log.AddEntry(new TTextEntry("line 999"));
    EXPECT_EQ(ReadAll(path), Lines(0, 1000));
    EXPECT_EQ(s_liveEntries, 0);
    for (int i = 1000; i < 1005; ++i)
      log.AddEntry(new TTextEntry(QString("line %1").arg(i)));
    EXPECT_EQ(ReadAll(path), Lines(0, 1000));
  }
  EXPECT_EQ(ReadAll(path), Lines(0, 1005));
}

TEST_F(TLogFileTest, AppendsOrStartsAnew)
{
  struct Case
  {
    bool startAnew;
    QByteArray expected;
  };
  // A limit of 1 makes each entry its own write. Both lines are expected even when starting anew,
  // so the old content may be dropped only once, not before each write.
  Case const cases[] = {{false, "old\r\nline 0\r\nline 1\r\n"}, {true, "line 0\r\nline 1\r\n"}};
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.startAnew);
    TFileName const path = Path("existing.log");
    QFile file(path.qString());
    // Both cases use the same path, so Truncate is needed to remove what the previous case logged.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("old\r\n");
    file.close();
    {
      TLogFile log(path, c.startAnew, 1);
      log.AddEntry(new TTextEntry("line 0"));
      log.AddEntry(new TTextEntry("line 1"));
    }
    EXPECT_EQ(ReadAll(path), c.expected);
  }
}

// Lines are UTF-8 and a batch larger than the write block arrives whole and in order.
TEST_F(TLogFileTest, LongBatchesAndTextsArriveWhole)
{
  TFileName const path = Path("long.log");
  QString const wide = QString(1000, QChar(0x00e9));
  QByteArray expected;
  {
    // The limit equals the number of entries, so they all leave in one batch with the last
    // AddEntry.
    TLogFile log(path, true, 200);
    for (int i = 0; i < 200; ++i)
    {
      log.AddEntry(new TTextEntry(QString::number(i) + wide));
      expected += QByteArray::number(i) + wide.toUtf8() + "\r\n";
    }
  }
  // U+00E9 takes two bytes in UTF-8, so a line has 2000 bytes plus its number and CR LF. The 200
  // lines come to 400890 bytes, well above 3 * 65536 = 196608.
  EXPECT_GT(expected.size(), 3 * 65536);
  EXPECT_EQ(ReadAll(path), expected);
}

TEST_F(TLogFileTest, AFileThatCannotBeOpenedSilencesTheLog)
{
  TFileName const path = Path("missing folder/cannot.log");
  {
    TLogFile log(path, false, 2);
    log.AddEntry(new TTextEntry("a"));
    // The second entry reaches the limit and triggers the open, which fails because the folder
    // does not exist yet.
    log.AddEntry(new TTextEntry("b"));
    EXPECT_EQ(s_liveEntries, 0) << "discarded";
    // With the folder in place a new attempt could succeed, so the missing file at the end proves
    // that none was made. Two more entries are added because that would fill another batch.
    ASSERT_TRUE(QDir(m_folder.path()).mkdir("missing folder"));
    log.AddEntry(new TTextEntry("c"));
    EXPECT_EQ(s_liveEntries, 0) << "a failed log takes no entries";
    log.AddEntry(new TTextEntry("d"));
  }
  EXPECT_FALSE(TFile::Exist(path)) << "never retried";
}

// A write that fails (a full disk) silences the log just as a failed open does.
TEST_F(TLogFileTest, AFailedWriteSilencesTheLog)
{
  if (!QFile::exists("/dev/full"))
    GTEST_SKIP() << "no /dev/full on this machine";
  // On Linux /dev/full can be opened, but writing to it reports a full disk, so the failure comes
  // from the write and not from the open.
  TLogFile log(TFileName("/dev/full"), true, 2);
  log.AddEntry(new TTextEntry("a"));
  log.AddEntry(new TTextEntry("b"));
  EXPECT_EQ(s_liveEntries, 0);
  log.AddEntry(new TTextEntry("c"));
  EXPECT_EQ(s_liveEntries, 0) << "a failed log takes no entries";
}

TEST(TraceTest, FlagsWithoutTheTestFileAreFalse)
{
  // Flags in such a file could turn the results below to true, so the test is skipped when one is
  // present.
  if (TFile::Exist(TFileName::CreateApplicationRelative("tconfig.txt")))
    GTEST_SKIP() << "a tconfig.txt lies beside the test program";
  for (char const* key : {"Flag", "", "0"})
    EXPECT_FALSE(IsFlagSet(key)) << key;
  EXPECT_FALSE(IsFlagSet(nullptr));
}

TEST_F(TLogFileTest, DumpTextFileWritesItsLinesWhenInfoIsOn)
{
  TFileName const path = Path("notes.txt");
  {
    QFile file(path.qString());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Covers trimming of blanks and tabs, a blank line that is skipped, both CR LF and LF as line
    // ends, and a last line without one. Three quoted messages remain.
    file.write("  first line\t\r\n\r\ncaf\xc3\xa9\nlast");
  }
  QLoggingCategory category("test.dump", QtInfoMsg);
  // Set explicitly so that logging rules in the environment cannot decide the outcome.
  category.setEnabled(QtInfoMsg, true);
  {
    TMessageCapture capture;
    DumpTextFileToLog(category, path);
    // A missing file adds no message, so the count below stays at three.
    DumpTextFileToLog(category, Path("missing.txt"));
    std::vector<TCapturedMessage> const messages = capture.Messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].text, "\"first line\"");
    EXPECT_EQ(messages[1].text, QString::fromUtf8("\"caf\xc3\xa9\""));
    EXPECT_EQ(messages[2].text, "\"last\"");
    for (TCapturedMessage const& message : messages)
    {
      EXPECT_EQ(message.type, QtInfoMsg);
      EXPECT_EQ(message.category, "test.dump");
    }
  }
  category.setEnabled(QtInfoMsg, false);
  TMessageCapture capture;
  DumpTextFileToLog(category, path);
  EXPECT_TRUE(capture.Messages().empty());
}
