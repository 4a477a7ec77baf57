#include "source/workspace/CommandLine.h"

#include "platform/ambrel/CommandLineText.h"
#include "platform/ambrel/TGuiApplication.h"
#include "platform/ambrel/TSingleInstance.h"
#include "support/TRunningInstance.h"

#include <QFile>
#include <QMutex>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace
{
QString const kInstanceId = QStringLiteral("VarneloWorkspaceTest-3");

// Settings and the single-instance socket lie in a temporary folder for the whole run.
QTemporaryDir& TestFolder()
{
  static QTemporaryDir folder;
  return folder;
}

class TCommandLineApplication : public TGuiApplication
{
public:
  using TGuiApplication::TGuiApplication;

  int ProcessCommandLineTokens(QStringList const& tokens) override
  {
    processed << tokens;
    return tokenResult;
  }

  QList<QStringList> processed;
  int tokenResult = 0;
};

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
  return *static_cast<TCommandLineApplication*>(g_guiApp);
}

} // namespace

QApplication* CreateGuiTestApplication(int& argc, char** argv)
{
  QString const folder = TestFolder().path();
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  qputenv("XDG_CONFIG_HOME", folder.toUtf8());
  qputenv("XDG_RUNTIME_DIR", folder.toUtf8());
  return new TCommandLineApplication(TestId(), argc, argv);
}

// One sequence: once this process has become the running instance it stays one.
TEST(CommandLineTest, ForwardsToARunningInstanceElseProcessesHere)
{
  TCommandLineApplication& app = TestApp();
  QStringList const arguments = {QStringLiteral("/music/take 1.wav"), QString(),
                                 QStringLiteral("resetDefLay")};
  {
    TRunningInstance running(kInstanceId);

    SCOPED_TRACE("arguments forwarded");
    EXPECT_EQ(PreProcessCommandLine(app, arguments), kCommandLineEndProcess);
    EXPECT_EQ(SplitCommandLineText(running.TakeMessage()),
              QStringList({QStringLiteral("/music/take 1.wav"), QStringLiteral("resetDefLay")}));

    // Without a user interface nobody can be asked: the empty command line is handed over too.
    SCOPED_TRACE("empty command line forwarded");
    app.processed.clear();
    EXPECT_EQ(PreProcessCommandLine(app, QStringList()), kCommandLineEndProcess);
    EXPECT_EQ(running.TakeMessage(), QString());
    EXPECT_TRUE(app.processed.isEmpty());
  }

  SCOPED_TRACE("no other instance");
  app.tokenResult = 5;
  EXPECT_EQ(PreProcessCommandLine(app, arguments), 5);
  ASSERT_EQ(app.processed.size(), 1);
  EXPECT_EQ(app.processed[0],
            QStringList({QStringLiteral("/music/take 1.wav"), QStringLiteral("resetDefLay")}));
  EXPECT_TRUE(app.GetSingleInstance().IsListening());
}
