/*
 * Checks an FTP preset's defaults, comparison and validity, its reading from tagged files, and
 * above all where its password goes. The helpers write a preset to a file and read it into a new
 * one, while secret-tool looks into the credential store from outside the program. Whatever
 * depends on the store runs in child processes, one with a store of its own and one whose session
 * bus cannot be reached. The children are DISABLED_ tests that an ordinary run leaves out, and
 * they take their folder from VARNELO_TEST_FOLDER.
 */
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "platform/keyring/CredentialStore.h"
#include "source/podcast/TFtpConfig.h"
#include "support/OwnBusChild.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
std::string Text(TString<char> const& text)
{
  // Copies by length and not up to the first zero, so a stray zero inside the text would show in a
  // comparison.
  return std::string(text.c_str(), size_t(text.GetLength()));
}

TFtpConfig Complete()
{
  // Fills all five texts that IsValid asks for and leaves passive mode at its default.
  TFtpConfig config;
  config.m_host = "ftp.example.com";
  config.m_userName = "anna";
  config.m_password = "s3cret-Pass";
  config.m_fileName = "casts/show.xml";
  config.m_url = "www.example.com/casts";
  return config;
}

// The preset's tagged form in a file of its own, as preset files and podcasts hold it.
QByteArray Written(TFtpConfig const& config, QString const& path)
{
  TTaggedOutputStream stream(ETaggedMode, "FtpConfig", EAutoDeleteItems);
  // Writing the state also hands the password to the credential store, where the child test finds
  // it right after this call.
  config.WriteState(stream, 0, "ftp", 0);
  stream.CloseWriting();
  EXPECT_TRUE(stream.SaveAs(TFileName(path), false, false, false));
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  return file.readAll();
}

TFtpConfig ReadBack(QString const& path)
{
  // Starts from a new preset, so a value that neither the file nor the store supplies shows up as
  // its default, such as an empty password.
  TFtpConfig config;
  TTaggedInputStream stream(ETaggedMode, TFileName(path), EAutoDeleteItems, ECanThrow);
  EXPECT_TRUE(config.RestoreState(stream, 0, "ftp", 0));
  return config;
}

QString ServiceName()
{
  // Has to match the service name the program stores its passwords under, or the lookups would
  // find nothing.
  return QCoreApplication::applicationName().isEmpty() ? QStringLiteral("varnelo")
                                                       : QCoreApplication::applicationName();
}

QString SecretToolLookup(QString const& host, QString const& user)
{
  // Asks a separate program, so the answer comes from the store itself and not from anything this
  // process remembers. The output is returned untrimmed, and without an entry it is empty.
  QProcess tool;
  tool.start(QStringLiteral("secret-tool"),
             {QStringLiteral("lookup"), QStringLiteral("service"), ServiceName(), QStringLiteral("host"),
              host, QStringLiteral("user"), user});
  EXPECT_TRUE(tool.waitForFinished(30000));
  return QString::fromUtf8(tool.readAllStandardOutput());
}

bool SecretToolClear(QString const& host, QString const& user)
{
  QProcess tool;
  tool.start(QStringLiteral("secret-tool"),
             {QStringLiteral("clear"), QStringLiteral("service"), ServiceName(), QStringLiteral("host"), host,
              QStringLiteral("user"), user});
  // Only a normal exit with code 0 within 30 seconds counts as cleared.
  return tool.waitForFinished(30000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

} // namespace

TEST(FtpConfigTest, NewPresetIsIncompleteWithItsDefaults)
{
  TFtpConfig const config;
  EXPECT_FALSE(config.IsValid());
  EXPECT_EQ(Text(config.m_host), "");
  EXPECT_EQ(Text(config.m_userName), "");
  EXPECT_EQ(Text(config.m_password), "");
  EXPECT_EQ(Text(config.m_url), "");
  // The file name is the one text with a default, which alone does not make the preset valid.
  EXPECT_EQ(Text(config.m_fileName), "Podcast.xml");
  EXPECT_TRUE(config.m_passiveMode);
  EXPECT_EQ(config.GetKind(), QByteArray("FtpConfig"));
  EXPECT_EQ(config.GetFolder(), QStringLiteral("Presets/FtpConfig"));
  EXPECT_TRUE(Complete().IsValid());
}

TEST(FtpConfigTest, EveryFieldCountsForComparisonAndValidityButPassiveModeOnlyForComparison)
{
  struct
  {
    char const* name;
    void (*change)(TFtpConfig&);
    bool stillValid;
  } const rows[] = {
      {"host", [](TFtpConfig& c) { c.m_host = ""; }, false},
      {"user", [](TFtpConfig& c) { c.m_userName = ""; }, false},
      {"password", [](TFtpConfig& c) { c.m_password = ""; }, false},
      {"file name", [](TFtpConfig& c) { c.m_fileName = ""; }, false},
      {"url", [](TFtpConfig& c) { c.m_url = ""; }, false},
      {"passive", [](TFtpConfig& c) { c.m_passiveMode = false; }, true},
  };
  TFtpConfig const complete = Complete();
  for (auto const& row : rows)
  {
    TFtpConfig changed = complete;
    // Compared before the change too, so the difference found afterwards can come only from the
    // one field the row changes.
    EXPECT_EQ(changed.Compare(complete), 0) << row.name;
    row.change(changed);
    EXPECT_NE(changed.Compare(complete), 0) << row.name;
    EXPECT_EQ(changed.IsValid(), row.stillValid) << row.name;
  }
  // The clone belongs to the caller, hence the owning pointer.
  std::unique_ptr<TAbstractPreset> const clone(complete.Clone());
  EXPECT_EQ(clone->Compare(complete), 0);
  TFtpConfig reset = complete;
  EXPECT_TRUE(reset.ResetToDefaults());
  EXPECT_EQ(reset.Compare(TFtpConfig()), 0);
}

TEST(FtpConfigTest, MissingGroupLeavesThePresetAndMissingValuesKeepTheirs)
{
  TTaggedOutputStream out(ETaggedMode, "FtpConfig", EAutoDeleteItems);
  {
    // The inner block closes the group before CloseWriting ends the stream.
    TTaggedOutputStream::TScopedGroup group(out, "ftp");
    // The group holds the host alone, so every other field of the preset is missing from it.
    out.SetValue("older.example.com", "hos");
  }
  out.CloseWriting();
  QByteArray const bytes = out.GetAsByteArray();
  TTaggedInputStream in(ETaggedMode, bytes, ENoChecksum, ENoAutoDelete, ECanThrow);
  TFtpConfig config = Complete();
  // The missing group is reported by false and not by an exception, and the same stream can still
  // be read afterwards.
  EXPECT_FALSE(config.RestoreState(in, 0, "other", 0));
  EXPECT_EQ(config.Compare(Complete()), 0);
  EXPECT_TRUE(config.RestoreState(in, 0, "ftp", 0));
  EXPECT_EQ(Text(config.m_host), "older.example.com");
  // The preset was complete before reading, and a value absent from the group leaves the field as
  // it was instead of resetting it to Podcast.xml.
  EXPECT_EQ(Text(config.m_fileName), "casts/show.xml");
  EXPECT_EQ(Text(config.m_url), "www.example.com/casts");
}

TEST(FtpConfigTest, PasswordGoesToTheCredentialStoreAndNeverIntoFiles)
{
  // The child needs a real keyring service, so a machine without one skips the test instead of
  // failing it.
  if (!OwnCredentialStoreAvailable())
    GTEST_SKIP() << "skipped: gnome-keyring missing";
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  QString output;
  EXPECT_TRUE(RunChildWithOwnCredentialStore(QStringLiteral("FtpKeyringChild.DISABLED_WithStore*"),
                                             home.path(), &output))
      << output.toStdString();
}

TEST(FtpConfigTest, WithoutABusThePasswordStaysInMemoryAndCallsEndWithinTwoSeconds)
{
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  // The child keeps the rest of the environment and gets only a home folder of its own, a dead bus
  // address and the folder for its files.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("HOME"), home.path());
  // No socket exists at this path, so connecting to the session bus fails whatever the desktop is
  // running.
  environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                     QStringLiteral("unix:path=/nonexistent/bus"));
  environment.insert(QStringLiteral("VARNELO_TEST_FOLDER"), home.path());
  QString output;
  EXPECT_TRUE(
      RunChild(QStringLiteral("FtpKeyringChild.DISABLED_WithoutStore*"), environment, QString(), &output))
      << output.toStdString();
}

// Run only as children of the tests above, under their bus.
TEST(FtpKeyringChild, DISABLED_WithStore)
{
  QDir const folder(qEnvironmentVariable("VARNELO_TEST_FOLDER"));
  QString const path = folder.filePath(QStringLiteral("preset.dat"));
  TFtpConfig const complete = Complete();
  QByteArray const bytes = Written(complete, path);
  // Neither the password's tag nor its text may be in the file, so not even an empty entry is
  // allowed.
  EXPECT_FALSE(bytes.contains("psw"));
  EXPECT_FALSE(bytes.contains("s3cret-Pass"));
  EXPECT_EQ(SecretToolLookup(QStringLiteral("ftp.example.com"), QStringLiteral("anna")),
            QStringLiteral("s3cret-Pass"));
  TFtpConfig const read = ReadBack(path);
  EXPECT_EQ(Text(read.m_password), "s3cret-Pass");
  // Comparison includes the password, and the file holds none, so this equality needs the value
  // from the store.
  EXPECT_EQ(read.Compare(complete), 0);

  // An older file with the password in the clear.
  QString const older = folder.filePath(QStringLiteral("older.dat"));
  {
    TTaggedOutputStream stream(ETaggedMode, "FtpConfig", EAutoDeleteItems);
    {
      TTaggedOutputStream::TScopedGroup group(stream, "ftp");
      // Written by hand with the tags themselves, because WriteState no longer produces the
      // password entry.
      stream.SetValue("old.example.com", "hos");
      stream.SetValue("bert", "use");
      stream.SetValue("old-pass", "psw");
    }
    stream.CloseWriting();
    ASSERT_TRUE(stream.SaveAs(TFileName(older), false, false, false));
  }
  // Reading alone moves the password: it reaches the preset and, as the lookup below shows, the
  // store as well.
  TFtpConfig const moved = ReadBack(older);
  EXPECT_EQ(Text(moved.m_password), "old-pass");
  EXPECT_EQ(SecretToolLookup(QStringLiteral("old.example.com"), QStringLiteral("bert")),
            QStringLiteral("old-pass"));
  // Saving over the same file removes the clear text, and the next read gets the password from the
  // store.
  QByteArray const rewritten = Written(moved, older);
  EXPECT_FALSE(rewritten.contains("psw"));
  EXPECT_FALSE(rewritten.contains("old-pass"));
  EXPECT_EQ(Text(ReadBack(older).m_password), "old-pass");

  QByteArray password;
  EXPECT_EQ(LookupCredential("nobody.example.com", "nobody", password), ECredentialResult::ENotFound);
  EXPECT_TRUE(SecretToolClear(QStringLiteral("old.example.com"), QStringLiteral("bert")));
  // The entry was removed by the outside tool, so a copy remembered by this process would show up
  // here as a wrong hit.
  EXPECT_EQ(LookupCredential("old.example.com", "bert", password), ECredentialResult::ENotFound);
}

TEST(FtpKeyringChild, DISABLED_WithoutStore)
{
  QDir const folder(qEnvironmentVariable("VARNELO_TEST_FOLDER"));
  QString const path = folder.filePath(QStringLiteral("preset.dat"));
  TFtpConfig const complete = Complete();
  QElapsedTimer timer;
  timer.start();
  QByteArray const bytes = Written(complete, path);
  EXPECT_FALSE(bytes.contains("s3cret-Pass"));
  TFtpConfig const read = ReadBack(path);
  // One call for writing and one for reading make 4 seconds at most, which leaves half a second
  // for the files.
  EXPECT_LT(timer.elapsed(), 4500) << "two calls of at most 2 s each";
  // The password is in neither the file nor a reachable store, so the preset read back lacks it
  // and is not valid. The one in memory keeps its own.
  EXPECT_EQ(Text(read.m_password), "");
  EXPECT_FALSE(read.IsValid());
  EXPECT_EQ(Text(complete.m_password), "s3cret-Pass");
  QByteArray password;
  // An unreachable store is told apart from one that answers but has no such entry, which gives
  // ENotFound.
  EXPECT_EQ(LookupCredential("ftp.example.com", "anna", password), ECredentialResult::EUnreachable);
}
