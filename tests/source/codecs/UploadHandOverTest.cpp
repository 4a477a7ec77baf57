#include "source/codecs/UploadHandOver.h"

#include "core/files/TFileName.h"
#include "support/TestChild.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
QStringList s_warnings;

void RecordWarning(QString const& text)
{
  s_warnings << text;
}

QString German()
{
  return QStringLiteral("de");
}

// A support folder with a stand-in of the upload application that records each start's arguments
// (one line per start) and keeps a copy of the description it was given. The program looks the
// folder up once a process (the first of XDG_DATA_DIRS) and keeps what the run handed over until it
// quits: each case is a run of its own, in a process of its own with a support folder of its own.
class UploadHandOverTest : public ::testing::Test
{
protected:
  // True in the parent, which has judged the case's own process.
  bool RanAsARunOfItsOwn()
  {
    if (qEnvironmentVariableIsSet("VARNELO_OWN_PROCESS_CASE"))
    {
      support = QString::fromLocal8Bit(qgetenv("XDG_DATA_DIRS")).section(QLatin1Char(':'), 0, 0);
      return false;
    }
    QTemporaryDir const folder;
    EXPECT_TRUE(folder.isValid());
    return RanInOwnProcess(SupportFolderFirst(folder.path()));
  }

  void SetUp() override
  {
    s_warnings.clear();
    TUploadHost host;
    host.languageSymbol = &German;
    host.postWarning = &RecordWarning;
    InstallUploadHost(host);
    audio = files.filePath(QStringLiteral("Take 5.final.wav"));
    QFile file(audio);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("RIFF");
  }

  void TearDown() override { InstallUploadHost(TUploadHost()); }

  void InstallStandIn()
  {
    QString const folder = support + QStringLiteral("/Tolvarine/Parcelor");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile script(folder + QStringLiteral("/tolvarine-parcelor"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\n"
                 "here=$(dirname \"$0\")\n"
                 "n=$(ls \"$here\" | grep -c '^start-')\n"
                 "if [ \"$2\" != logout ]; then cp \"$2\" \"$here/description-$n.xml\"; fi\n"
                 "printf '%s|' \"$@\" > \"$here/tmp-$n\"\n"
                 "mv \"$here/tmp-$n\" \"$here/start-$n\"\n");
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }

  QString StandInFile(QString const& name) const
  {
    return support + QStringLiteral("/Tolvarine/Parcelor/") + name;
  }

  // Waits (at most 20 s) until the stand-in has recorded that start.
  QString WaitForStart(int index) const
  {
    QFile file(StandInFile(QStringLiteral("start-%1").arg(index)));
    QElapsedTimer timer;
    timer.start();
    while (!file.exists() && timer.elapsed() < 20000)
      QThread::msleep(10);
    if (!file.open(QIODevice::ReadOnly))
      return {};
    return QString::fromUtf8(file.readAll());
  }

  QString support;
  QTemporaryDir files;
  QString audio;
};

// The elements of a description in document order, with their attributes and texts.
QStringList Elements(QString const& path)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  QStringList out;
  QXmlStreamReader xml(&file);
  while (!xml.atEnd())
  {
    xml.readNext();
    if (xml.isStartElement())
    {
      QString entry = xml.name().toString();
      for (QXmlStreamAttribute const& attribute : xml.attributes())
        entry += QStringLiteral(" %1=%2").arg(attribute.name().toString(), attribute.value().toString());
      out << entry;
    }
    else if (xml.isCharacters() && !xml.isWhitespace() && !out.isEmpty())
      out.last() += QStringLiteral(": ") + xml.text().toString();
  }
  if (xml.hasError())
    return {QStringLiteral("error: ") + xml.errorString()};
  return out;
}
} // namespace

// Two hand-overs: the first asks for a login, the second (after a successful start) does not; the
// description is valid XML, private to the user, and names the file and its title; quitting asks
// the application to log out once.
TEST_F(UploadHandOverTest, DescriptionsStartTheApplicationAndQuitLogsOut)
{
  if (RanAsARunOfItsOwn())
    return;
  InstallStandIn();
  WriteAudioExportDescription(TFileName(audio));
  QString const first = WaitForStart(0);
  ASSERT_TRUE(first.startsWith(QStringLiteral("--args|"))) << first.toStdString();
  QString const description = first.section(QLatin1Char('|'), 1, 1);
  EXPECT_TRUE(description.startsWith(UploadDescriptionFolder().qString() + QLatin1Char('/')))
      << description.toStdString();
  EXPECT_TRUE(description.endsWith(QStringLiteral(".xml")));
  struct stat status = {};
  ASSERT_EQ(stat(QFile::encodeName(description).constData(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  EXPECT_EQ(QProcess::execute(QStringLiteral("xmllint"), {QStringLiteral("--noout"), description}), 0);
  QFile text(description);
  ASSERT_TRUE(text.open(QIODevice::ReadOnly));
  EXPECT_TRUE(
      text.readAll().startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AudioExportDescription"));
  QStringList const elements = Elements(StandInFile(QStringLiteral("description-0.xml")));
  QStringList const expected{QStringLiteral("AudioExportDescription version=1.0"),
                             QStringLiteral("Application"),
                             QStringLiteral("ProductFamily: Varnelo"),
                             QStringLiteral("Name: Varnelo Bavo"),
                             QStringLiteral("MajorVersion: %1").arg(VARNELO_TEST_VERSION_MAJOR),
                             QStringLiteral("MinorVersion: %1").arg(VARNELO_TEST_VERSION_MINOR),
                             QStringLiteral("ReleaseNumber: %1").arg(VARNELO_TEST_VERSION_PATCH),
                             QStringLiteral("Language: de"),
                             QStringLiteral("Configuration"),
                             QStringLiteral("RequireLogin: true"),
                             QStringLiteral("Track"),
                             QStringLiteral("Path: ") + audio,
                             QStringLiteral("MediaTrackTitle: Take 5.final"),
                             QStringLiteral("Publishers"),
                             QStringLiteral("Publisher name=soundcloud")};
  EXPECT_EQ(elements, expected) << elements.join('\n').toStdString();

  WriteAudioExportDescription(TFileName(audio));
  ASSERT_FALSE(WaitForStart(1).isEmpty());
  EXPECT_TRUE(Elements(StandInFile(QStringLiteral("description-1.xml")))
                  .contains(QStringLiteral("RequireLogin: false")));

  UploadLogout();
  EXPECT_EQ(WaitForStart(2), QStringLiteral("--args|logout|"));
  EXPECT_TRUE(s_warnings.isEmpty()) << s_warnings.join('\n').toStdString();
}

// Without the application the user is warned and the next description still asks for a login; a
// file that does not exist writes nothing; a run that handed nothing over starts nothing at quit.
TEST_F(UploadHandOverTest, FailedStartsMissingFilesAndQuitWithoutHandOver)
{
  if (RanAsARunOfItsOwn())
    return;
  UploadLogout();
  WriteAudioExportDescription(TFileName(files.filePath(QStringLiteral("gone.wav"))));
  EXPECT_TRUE(s_warnings.isEmpty());
  InstallStandIn();
  UploadLogout();
  QFile::remove(StandInFile(QStringLiteral("tolvarine-parcelor")));

  WriteAudioExportDescription(TFileName(audio));
  EXPECT_EQ(s_warnings, QStringList{QStringLiteral("Error (Tolvarine Parcelor)")});
  InstallStandIn();
  WriteAudioExportDescription(TFileName(audio));
  QString const start = WaitForStart(0);
  ASSERT_FALSE(start.isEmpty());
  EXPECT_TRUE(Elements(StandInFile(QStringLiteral("description-0.xml")))
                  .contains(QStringLiteral("RequireLogin: true")));
  // The only start so far is this hand-over: neither quit before asked the application anything.
  EXPECT_FALSE(start.contains(QStringLiteral("logout")));
}

// At start-up descriptions older than a day go; younger ones and other files stay, whether removed at
// once or by the start's worker.
class UploadDescriptionsTest : public ::testing::TestWithParam<bool>
{
};

TEST_P(UploadDescriptionsTest, OldDescriptionsAreRemovedAtStart)
{
  QDir const folder(UploadDescriptionFolder().qString());
  ASSERT_TRUE(QDir().mkpath(folder.path()));
  // The folder is the user's, shared with the other case and other test programs running at once:
  // names of this case's own.
  QString const tag =
      QStringLiteral("%1-%2").arg(GetParam() ? "worker" : "once").arg(QCoreApplication::applicationPid());
  QStringList const names{QStringLiteral("old-test-%1.xml").arg(tag),
                          QStringLiteral("young-test-%1.xml").arg(tag),
                          QStringLiteral("old-test-%1.txt").arg(tag)};
  for (QString const& name : names)
  {
    QFile file(folder.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<x/>");
    ASSERT_TRUE(file.flush());
    if (name.startsWith(QStringLiteral("old")))
    {
      ASSERT_TRUE(
          file.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime));
    }
  }
  if (GetParam())
  {
    StartRemovingOldUploadDescriptions();
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(60000));
  }
  else
    RemoveOldUploadDescriptions();
  EXPECT_FALSE(QFile::exists(folder.filePath(names[0])));
  EXPECT_TRUE(QFile::exists(folder.filePath(names[1])));
  EXPECT_TRUE(QFile::exists(folder.filePath(names[2])));
  QFile::remove(folder.filePath(names[1]));
  QFile::remove(folder.filePath(names[2]));
}

INSTANTIATE_TEST_SUITE_P(AtOnceAndOnAWorker, UploadDescriptionsTest, ::testing::Bool());
