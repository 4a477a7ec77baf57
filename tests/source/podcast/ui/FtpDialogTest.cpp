/*
 * Drives the FTP settings dialog with simulated keys and clicks and checks what reaches the
 * widgets and the configuration. One test builds the dialog directly; the others go through
 * EditFtpSettings, which does not return while its modal dialog is open. TModalAnswers therefore
 * has to exist before that call: its timer fires inside the dialog's event loop and hands the
 * dialog to the test's handler. Once the call returns, the tests compare the result, the number of
 * dialogs and the edited configuration.
 */
#include "platform/ambrel/MessageBoxes.h"
#include "source/podcast/ui/TFtpDialog.h"
#include "support/TScopedConfigHome.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
// The tests never reach the user's own credential store.
bool const s_noUserBus = qEnvironmentVariableIsSet("VARNELO_TEST_OWN_BUS") ||
                         (qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus"), true);

// Copies by length instead of stopping at the first null character, so a stray one inside the text
// would show up in a comparison.
std::string Text(TString<char> const& text)
{
  return std::string(text.c_str(), size_t(text.GetLength()));
}

// Leaves m_passiveMode at its default, which the first test relies on when it expects the passive
// box to be checked.
TFtpConfig Complete()
{
  TFtpConfig config;
  config.m_host = "ftp.example.com";
  config.m_userName = "anna";
  config.m_password = "pass";
  config.m_fileName = "casts/show.xml";
  config.m_url = "www.example.com/casts";
  return config;
}

// Answers the FTP dialog through the handler while it lives.
class TModalAnswers
{
public:
  explicit TModalAnswers(std::function<void(TFtpDialog&)> dialog) : m_dialog(std::move(dialog))
  {
    // The lambda holds this, and the timer is a member, so polling stops when the object goes out
    // of scope.
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Answer(); });
    m_timer.start(10);
  }
  int dialogs = 0;

private:
  void Answer()
  {
    // A message box or no modal widget at all gives a null cast, and the tick does nothing.
    QWidget* const modal = QApplication::activeModalWidget();
    if (auto* const dialog = qobject_cast<TFtpDialog*>(modal))
    {
      // A dialog can be the active modal widget before it is on screen; the next tick tries again.
      if (!dialog->isVisible())
        return;
      // A dialog still open after its answer is counted again on a later tick, so an expected
      // count of 1 also shows that the first answer closed it.
      ++dialogs;
      m_dialog(*dialog);
    }
  }
  std::function<void(TFtpDialog&)> m_dialog;
  QTimer m_timer;
};

// The settings (the last-used FTP preset) in a temporary folder.
class FtpDialogTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_settings.IsValid());
    QStandardPaths::setTestModeEnabled(true);
  }

  TScopedConfigHome m_settings;
};

void TypeAndAccept(TFtpDialog& dialog, QString const& host, QString const& path)
{
  // keyClicks adds to the text already there; without clearing, a preset host would become
  // "ftp.example.comtyped.example.com".
  dialog.m_ftpHost->clear();
  QTest::keyClicks(dialog.m_ftpHost, host);
  dialog.m_ftpPath->clear();
  QTest::keyClicks(dialog.m_ftpPath, path);
  QTest::mouseClick(dialog.m_buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
}
} // namespace

TEST_F(FtpDialogTest, FormCarriesTheNamesAndTheFieldsFillFromThePreset)
{
  TFtpDialog dialog(nullptr, Complete());
  EXPECT_EQ(dialog.objectName(), QStringLiteral("FtpManager"));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("FTP Settings"));
  // findChild goes by object name through the whole widget tree, so a renamed form widget fails
  // here even if the C++ member still compiles.
  for (char const* name :
       {"m_2000", "m_2001", "m_2002", "m_2003", "m_labelftpAssUrl", "m_ftpHost", "m_ftpUsername",
        "m_ftpPassword", "m_ftpPassiveMode", "m_ftpPath", "m_ftpAssUrl", "m_presetBox", "m_buttonBox"})
    EXPECT_TRUE(dialog.findChild<QWidget*>(QString::fromLatin1(name))) << name;
  EXPECT_EQ(dialog.m_ftpPassword->echoMode(), QLineEdit::Password);
  EXPECT_EQ(dialog.m_2001->buddy(), dialog.m_ftpUsername);
  EXPECT_EQ(dialog.m_2001->whatsThis(), QStringLiteral("User name to log into your own FTP site."));
  EXPECT_TRUE(dialog.m_presetBox->isHidden());
  EXPECT_EQ(dialog.m_ftpHost->text(), QStringLiteral("ftp.example.com"));
  EXPECT_EQ(dialog.m_ftpPassword->text(), QStringLiteral("pass"));
  EXPECT_TRUE(dialog.m_ftpPassiveMode->isChecked());
}

TEST_F(FtpDialogTest, CommitTakesLatin1AndMakesTheFeedPathPortable)
{
  TFtpConfig config;
  TModalAnswers const answers(
      [](TFtpDialog& dialog)
      {
        // Pasted: the test's key events carry no characters outside Latin-1.
        dialog.m_ftpUsername->insert(QStringLiteral("j\u00f6rg\u20ac"));
        // One click flips the box from its checked default, hence the false expected at the end.
        QTest::mouseClick(dialog.m_ftpPassiveMode, Qt::LeftButton);
        TypeAndAccept(dialog, QStringLiteral("ftp.example.com"), QStringLiteral("my casts\\show feed.xml"));
      });
  EXPECT_TRUE(EditFtpSettings(nullptr, config, false));
  EXPECT_EQ(answers.dialogs, 1);
  // Both spaces become underscores and the backslash becomes a slash.
  EXPECT_EQ(Text(config.m_fileName), "my_casts/show_feed.xml");
  EXPECT_EQ(Text(config.m_host), "ftp.example.com");
  // The o with diaeresis is the single byte F6 in Latin-1; the euro sign has no Latin-1 code and
  // turns into a question mark.
  EXPECT_EQ(Text(config.m_userName), "j\xf6rg?");
  EXPECT_FALSE(config.m_passiveMode);
}

TEST_F(FtpDialogTest, EditFtpSettingsAsksOnlyWhenNeededAndRefusesIncompleteSettings)
{
  // In the third row only host and path are typed, so the accepted settings are still incomplete:
  // one message appears and the result is false, yet the typed host stays in the configuration.
  struct
  {
    char const* name;
    bool complete, mustBeValid, accept, typeHost;
    bool result;
    int dialogs;
    int messages;
    char const* host; // afterwards
  } const rows[] = {
      {"complete, must be valid: nothing shown", true, true, true, false, true, 0, 0, "ftp.example.com"},
      {"complete, asked anyway", true, false, true, true, true, 1, 0, "typed.example.com"},
      {"incomplete, completed", false, true, true, true, false, 1, 1, "typed.example.com"},
      {"cancelled", true, false, false, true, false, 1, 0, "ftp.example.com"},
  };
  for (auto const& row : rows)
  {
    TFtpConfig config = row.complete ? Complete() : TFtpConfig();
    TMessageRecorder const shown(0);
    TModalAnswers const answers(
        [&row](TFtpDialog& dialog)
        {
          if (!row.accept)
          {
            // Typed before rejecting, so the unchanged host afterwards shows that a cancelled edit
            // does not reach the configuration.
            QTest::keyClicks(dialog.m_ftpHost, QStringLiteral("lost"));
            dialog.reject();
            return;
          }
          TypeAndAccept(dialog, QStringLiteral("typed.example.com"), QStringLiteral("f.xml"));
        });
    EXPECT_EQ(EditFtpSettings(nullptr, config, row.mustBeValid), row.result) << row.name;
    EXPECT_EQ(answers.dialogs, row.dialogs) << row.name;
    EXPECT_EQ(shown.texts.size(), row.messages) << row.name;
    if (row.messages)
    {
      // value(0) gives an empty string if nothing was recorded, so a wrong count fails without
      // reading past the end.
      EXPECT_EQ(shown.texts.value(0),
                QStringLiteral("The FTP configuration is not valid. All fields must be properly set."));
    }
    EXPECT_EQ(Text(config.m_host), row.host) << row.name << " (the edited values stay)";
  }
}
