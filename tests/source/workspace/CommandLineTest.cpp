/*
 * Checks how command line tokens become switches, parameters and files, how a launch hands its
 * line to a running instance or else processes it itself, and which bytes count as a complete
 * message between instances. CreateGuiTestApplication points settings and socket at a temporary
 * folder and makes an application that records each pass instead of acting on it. The tests reach
 * that object through g_guiApp. The forwarding test is a single sequence whose later steps build
 * on the state left by the earlier ones, so its steps cannot be reordered.
 */
#include "source/workspace/CommandLine.h"

#include "platform/ambrel/CommandLineText.h"
#include "platform/ambrel/TCommandLineParser.h"
#include "platform/ambrel/TGuiApplication.h"
#include "platform/ambrel/TSingleInstance.h"
#include "support/TRunningInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <thread>

namespace
{
// The application, the simulated running instance and the sending thread all use this id; they
// meet only if it is the same in all three.
QString const kInstanceId = QStringLiteral("VarneloWorkspaceTest-3");

// Settings and the single-instance socket lie in a temporary folder for the whole run.
QTemporaryDir& TestFolder()
{
  // Made at the first call and removed when the process ends, so the folder is there for every
  // test.
  static QTemporaryDir folder;
  return folder;
}

class TCommandLineApplication : public TGuiApplication
{
public:
  using TGuiApplication::TGuiApplication;

  // Notes the early flag during the call, because it is already false again once
  // PreProcessCommandLine has returned.
  int ProcessCommandLineTokens(QStringList const& tokens) override
  {
    processed << tokens;
    early << IsEarlyCommandLinePass();
    return tokenResult;
  }

  // Gets one entry per pass, like the list of flags below. The tests clear this one between steps
  // but not the flags, so the two can differ in length.
  QList<QStringList> processed;
  QList<bool> early;
  int tokenResult = 0;
};

// Returns a static object, so the reference given to the application stays valid after the call.
TApplicationId& TestId()
{
  static TApplicationId id;
  id.displayName = QStringLiteral("Varnelo Test");
  id.productName = QStringLiteral("VarneloTest");
  id.instanceId = kInstanceId;
  return id;
}

TCommandLineApplication& TestApp()
{
  // The cast is unchecked. It holds because CreateGuiTestApplication makes the application as this
  // type.
  return *static_cast<TCommandLineApplication*>(g_guiApp);
}

// What the parser reports, as one line per signal.
QStringList ParseEvents(QStringList const& tokens)
{
  TCommandLineParser parser(tokens);
  parser.SetPossibleCommands(CommandLineSeeds());
  parser.SetOptions(0);
  QStringList events;
  // The handlers are connected before Parse runs and write to a local list, so the list shows the
  // signals in the order they were sent.
  QObject::connect(&parser, &TCommandLineParser::SignalStartParsing, [&] { events << "start"; });
  QObject::connect(&parser, &TCommandLineParser::SignalSwitchFound,
                   [&](QString const& name, ECommandLineResults*) { events << "switch " + name; });
  QObject::connect(&parser, &TCommandLineParser::SignalParameterFound,
                   [&](QString const& name, QVariant const& value, ECommandLineResults*)
                   { events << "parameter " + name + "=" + value.toString(); });
  QObject::connect(&parser, &TCommandLineParser::SignalTaglessParameterFound,
                   [&](QString const& name, QVariant const& value)
                   { events << name + " " + value.toString(); });
  QObject::connect(&parser, &TCommandLineParser::SignalAllTaglessParameterFound,
                   [&](QStringList const& values) { events << "all (" + values.join(", ") + ")"; });
  QObject::connect(&parser, &TCommandLineParser::SignalEndSuccessfullParsing, [&] { events << "end"; });
  QObject::connect(&parser, &TCommandLineParser::SignalParseError,
                   [&](QString const& message) { events << "error " + message; });
  int const result = parser.Parse(0);
  // The result of Parse comes last, as text: "0" after a full run, "1" after an error.
  events << QString::number(result);
  return events;
}
} // namespace

QApplication* CreateGuiTestApplication(int& argc, char** argv)
{
  QString const folder = TestFolder().path();
  // The XDG convention wants a runtime directory that only its owner can access, and Qt checks the
  // permissions.
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // Both variables are set before the application is constructed, so it cannot pick up the user's
  // own settings or socket.
  qputenv("XDG_CONFIG_HOME", folder.toUtf8());
  qputenv("XDG_RUNTIME_DIR", folder.toUtf8());
  return new TCommandLineApplication(TestId(), argc, argv);
}

TEST(CommandLineParserTest, ReadsTheProgramsTableInTheDocumentedSyntax)
{
  struct TCase
  {
    QStringList tokens;
    QStringList events;
  };
  // A long name works with one dash or two, and a value follows '=' or is the next token, even one
  // such as "/s". Files are reported in order and then once more as a list, which is sent even
  // when empty. An error ends the run: there is no "end" and the result is 1. Names are case
  // sensitive, so "--Quit" is unknown.
  TCase const cases[] = {
      {{"--quit"}, {"start", "switch quit", "all ()", "end", "0"}},
      {{"-q", "a.wav"}, {"start", "switch quit", "file a.wav", "all (a.wav)", "end", "0"}},
      {{"-resetFactLay", "a.wav", "b.wav"},
       {"start", "switch resetFactLay", "file a.wav", "file b.wav", "all (a.wav, b.wav)", "end", "0"}},
      {{"--layout=Big", "-y", "Small", "--serviceStatus", "/s"},
       {"start", "parameter layout=Big", "parameter layout=Small", "parameter serviceStatus=/s", "all ()",
        "end", "0"}},
      // After "--" everything is a file, even what looks like a switch.
      {{"--", "--quit", "-"}, {"start", "file --quit", "file -", "all (--quit, -)", "end", "0"}},
      {{"--<b>x"}, {"start", "error Unknown option: --<b>x", "1"}},
      {{"--Quit"}, {"start", "error Unknown option: --Quit", "1"}},
      {{"--quit=1"}, {"start", "error The switch quit takes no value", "1"}},
      {{"--layout"}, {"start", "error The parameter layout needs a value", "1"}},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.tokens.join(' ').toStdString());
    EXPECT_EQ(ParseEvents(c.tokens), c.events);
  }
}

TEST(CommandLineParserTest, OnlyRelativePlainArgumentsAreMadeAbsolute)
{
  QStringList const tokens = {"take.wav", "--layout",  "rel", "/abs/x.wav",
                              "--qrex",   "../up.wav", "--",  "-dash"};
  // "rel" stays because it is the value of --layout, and "/abs/x.wav" is absolute already.
  // "../up.wav" is resolved and tidied to "/home/u/up.wav". After "--" the token "-dash" is a
  // file, so it gets the folder too.
  EXPECT_EQ(AbsolutePlainArguments(tokens, "/home/u/music"),
            (QStringList{"/home/u/music/take.wav", "--layout", "rel", "/abs/x.wav", "--qrex",
                         "/home/u/up.wav", "--", "/home/u/music/-dash"}));
  // A line the table rejects goes as it is: the running instance reports it.
  EXPECT_EQ(AbsolutePlainArguments({"--nope", "a.wav"}, "/m"), (QStringList{"--nope", "a.wav"}));
  EXPECT_EQ(BoldText("<i>&", true), QStringLiteral("<b>&lt;i&gt;&amp;</b>"));
}

// One sequence: once this process has become the running instance it stays one.
TEST(CommandLineTest, ForwardsToARunningInstanceElseProcessesHere)
{
  TCommandLineApplication& app = TestApp();
  // Five arguments go in and three come out in both halves of the test: the empty one and
  // --oneShot are dropped.
  QStringList const arguments = {QStringLiteral("/music/take 1.wav"), QString(),
                                 QStringLiteral("--resetDefLay"), QStringLiteral("sub/b.wav"),
                                 QStringLiteral("--oneShot")};
  {
    // Lives only to the end of this block. Once it is gone, the same call finds nobody to forward
    // to.
    TRunningInstance running(kInstanceId);

    SCOPED_TRACE("arguments forwarded, relative ones made absolute here");
    EXPECT_EQ(PreProcessCommandLine(app, arguments), kCommandLineEndProcess);
    // The other process may have a different current directory, so "sub/b.wav" has to be made
    // absolute before it is sent.
    EXPECT_EQ(SplitCommandLineText(running.TakeMessage()),
              QStringList({QStringLiteral("/music/take 1.wav"), QStringLiteral("--resetDefLay"),
                           QDir::current().absoluteFilePath("sub/b.wav")}));
    EXPECT_EQ(g_commandLineStartupSetup, 4) << "a command line asks for the default layout";
    EXPECT_TRUE(app.GetPendingCommandLine().isEmpty()) << "what was handed over is not processed here";

    // Without a user interface nobody can be asked: the empty command line is handed over too.
    SCOPED_TRACE("empty command line forwarded");
    // Cleared so that the check below speaks for this call alone.
    app.processed.clear();
    EXPECT_EQ(PreProcessCommandLine(app, QStringList()), kCommandLineEndProcess);
    EXPECT_EQ(running.TakeMessage(), QString());
    EXPECT_TRUE(app.processed.isEmpty());
  }

  SCOPED_TRACE("no other instance: the early pass, and the line stays for the normal pass");
  // The 5 must come back from PreProcessCommandLine unchanged, which shows that the result of the
  // pass is handed on to the caller.
  app.tokenResult = 5;
  EXPECT_EQ(PreProcessCommandLine(app, arguments), 5);
  ASSERT_EQ(app.processed.size(), 1);
  // Here "sub/b.wav" stays relative, unlike in the forwarded message, since the line does not
  // leave this process.
  EXPECT_EQ(app.processed[0], QStringList({QStringLiteral("/music/take 1.wav"),
                                           QStringLiteral("--resetDefLay"), QStringLiteral("sub/b.wav")}));
  EXPECT_EQ(app.early, QList<bool>{true});
  EXPECT_FALSE(app.IsEarlyCommandLinePass());
  EXPECT_EQ(SplitCommandLineText(app.GetPendingCommandLine()), app.processed[0]);
  // This process has now taken over the role of the running instance, which the steps below need
  // to receive messages.
  EXPECT_TRUE(app.GetSingleInstance().IsListening());

  SCOPED_TRACE("a later launch before the window is up only joins the pending line");
  // Sends a message as a second launch would and waits until this application has taken it in.
  auto const receive = [&](QString const& message)
  {
    bool delivered = false;
    // Sending waits for the receiver, and the receiver needs this thread's event loop, so the
    // sender runs on a thread of its own. Its TSingleInstance is created there because Qt objects
    // belong to the thread that makes them.
    std::thread sender(
        [&]
        {
          TSingleInstance other(kInstanceId);
          delivered = other.SendMessage(message, 20000);
        });
    // Longer than the sender's 20 seconds, so a slow delivery is not cut short by this loop.
    QDeadlineTimer const deadline(30000);
    // Adds the length of the pending line to the number of passes, so one number shows either
    // outcome. With "mine.wav" pending it starts at 8 and grows when the message joins the line;
    // with nothing pending it starts at 0 and a pass makes it 1.
    int const before = app.GetPendingCommandLine().size() + int(app.processed.size());
    while (!deadline.hasExpired() && app.GetPendingCommandLine().size() + int(app.processed.size()) == before)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Must come before the flag is read: the thread writes to it by reference, and joining makes
    // that write complete.
    sender.join();
    return delivered;
  };
  app.processed.clear();
  app.SetCommandLineReady(false);
  app.SetPendingCommandLine(QStringLiteral("mine.wav"));
  EXPECT_TRUE(receive(QStringLiteral("/later/one.wav")));
  EXPECT_TRUE(app.processed.isEmpty());
  EXPECT_EQ(SplitCommandLineText(app.GetPendingCommandLine()), (QStringList{"mine.wav", "/later/one.wav"}));
  SCOPED_TRACE("once it is up, a normal pass at once");
  app.SetCommandLineReady(true);
  // Emptied first, so that the pass below holds the new file alone.
  app.SetPendingCommandLine(QString());
  EXPECT_TRUE(receive(QStringLiteral("/later/two.wav")));
  ASSERT_EQ(app.processed.size(), 1);
  EXPECT_EQ(app.processed[0], QStringList{"/later/two.wav"});
  // The first entry is left from the early pass above; the second shows that a line received later
  // is processed as a normal pass.
  EXPECT_EQ(app.early, (QList<bool>{true, false}));
}

TEST(SingleInstanceFrameTest, OnlyACompleteFrameWithinTheLimitIsAMessage)
{
  // Builds a message as it is sent: four bytes of length, highest byte first, then the body. The
  // length is passed separately so that it can disagree with the body.
  auto const frame = [](quint32 length, QByteArray const& body)
  {
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian<quint32>(length, bytes.data());
    return bytes + body;
  };
  struct TCase
  {
    QByteArray bytes;
    TSingleInstance::EFrame expected;
    QString message;
  };
  // A length of 5 with three bytes present means waiting for two more, while a length of 0 is
  // complete at once. Too large a length is refused from the header alone, without waiting for the
  // body. The largest 32-bit value matters because adding the four header bytes in 32 bits would
  // wrap round to 3.
  TCase const cases[] = {
      {QByteArray(), TSingleInstance::EFrameIncomplete, QString()},
      {QByteArray("\0\0", 2), TSingleInstance::EFrameIncomplete, QString()},
      {frame(5, "abc"), TSingleInstance::EFrameIncomplete, QString()},
      {frame(3, "abc"), TSingleInstance::EFrameComplete, "abc"},
      {frame(0, ""), TSingleInstance::EFrameComplete, ""},
      {frame(TSingleInstance::kMaxMessageBytes + 1, "x"), TSingleInstance::EFrameRefused, QString()},
      {frame(0xffffffffu, ""), TSingleInstance::EFrameRefused, QString()},
  };
  for (TCase const& c : cases)
  {
    QString message;
    EXPECT_EQ(TSingleInstance::ReadFrame(c.bytes, &message), c.expected) << c.bytes.toHex().constData();
    // For incomplete and refused frames the text must still be empty, so nothing of a partial body
    // gets out.
    EXPECT_EQ(message, c.message);
  }
}
