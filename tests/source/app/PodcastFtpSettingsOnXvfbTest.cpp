// A podcast and its FTP settings as a user makes them on a real X server (run by the test
// "PodcastFtpSettingsOnXvfb" under xvfb-run, without GL): Ctrl+N, "Create Podcast" on the New page
// with the X server's own mouse, so a new untitled podcast opens in its window; then its FTP settings
// dialog (which no command of the podcast window reaches yet) with host, user name, password and feed
// file name typed through the X server's keyboard and OK clicked: the podcast's settings hold them.
// The screenshot PodcastFtpSettingsOnXvfb.png (the filled dialog) is kept. Skipped on other
// platforms.
#include "platform/ambrel/TNavigatorMenu.h"
#include "platform/ambrel/TProject.h"
#include "platform/ambrel/TView.h"
#include "source/podcast/TPodcastDoc.h"
#include "source/podcast/ui/TFtpDialog.h"
#include "source/workspace/Backstage.h"
#include "source/workspace/backstage/TBackstageNewPage.h"
#include "support/MainWindowHarness.h"
#include "support/TScopedConfigHome.h"

#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
QList<TPodcastDoc*> Podcasts()
{
  QList<TPodcastDoc*> podcasts;
  for (TDocument* const document : GetProject().GetDocuments())
    if (auto* const podcast = qobject_cast<TPodcastDoc*>(document))
      podcasts << podcast;
  return podcasts;
}

std::string Text(TString<char> const& text)
{
  return std::string(text.c_str(), size_t(text.GetLength()));
}

TFtpDialog* ShownFtpDialog()
{
  auto* const dialog = qobject_cast<TFtpDialog*>(QApplication::activeModalWidget());
  return dialog && dialog->isVisible() && dialog->isActiveWindow() ? dialog : nullptr;
}

// Clicks into the field of the shown dialog and types the text with the X server's keyboard.
std::vector<TMainWindowHarness::TStep> TypeInto(QLineEdit* TFtpDialog::*field, QString const& text)
{
  return {{[field]() -> QStringList
           {
             TFtpDialog* const dialog = ShownFtpDialog();
             return dialog ? TMainWindowHarness::ClickOn(dialog->*field) : QStringList();
           },
           [field]
           {
             TFtpDialog* const dialog = ShownFtpDialog();
             return dialog && (dialog->*field)->hasFocus();
           }},
          {[text] { return QStringList{"key", "ctrl+a", "type", "--delay", "20", text}; },
           [field, text]
           {
             TFtpDialog* const dialog = ShownFtpDialog();
             return dialog && (dialog->*field)->text() == text;
           }}};
}
} // namespace

TEST(PodcastFtpSettingsOnXvfb, ANewPodcastFromTheNewPageTakesTheTypedFtpSettings)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  if (!TMainWindowHarness::HasXdoTool())
    GTEST_SKIP() << "needs xdotool";
  TScopedConfigHome const home;
  ASSERT_TRUE(home.IsValid());
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  ASSERT_TRUE(harness.Activate());
  ASSERT_TRUE(Podcasts().isEmpty());

  auto* const page =
      static_cast<TBackstageNewPage*>(harness.Window().GetBackstageView()->PageOfKind(EBackstageNew));
  ASSERT_NE(page, nullptr);
  TNavigatorMenu* const navigator = page->GetNavigator();
  using TStep = TMainWindowHarness::TStep;
  std::vector<TStep> const create = {
      {[] {
         return QStringList{"key", "ctrl+n"};
       },
       [page] { return page->isVisible(); }},
      {[navigator]
       { return TMainWindowHarness::ClickOn(navigator->ButtonOf(navigator->FindStableAction("Podcast"))); },
       [] { return Podcasts().size() == 1 && !GetViewsOf(Podcasts().first()).isEmpty(); }}};
  ASSERT_TRUE(TMainWindowHarness::RunSteps(create));
  TPodcastDoc* const podcast = Podcasts().first();
  ASSERT_EQ(podcast->GetItemCount(), 2);
  EXPECT_FALSE(podcast->HasUserFileName());
  ASSERT_TRUE(TMainWindowHarness::WaitFor([page] { return !page->isVisible(); }));

  // The dialog runs its own loop; the user's steps go on from the event loop meanwhile.
  std::vector<TStep> steps = {{nullptr, [] { return ShownFtpDialog() != nullptr; }}};
  for (auto const& typed : std::vector<std::pair<QLineEdit * TFtpDialog::*, QString>>{
           {&TFtpDialog::m_ftpHost, QStringLiteral("ftp.example.com")},
           {&TFtpDialog::m_ftpUsername, QStringLiteral("anna")},
           {&TFtpDialog::m_ftpPassword, QStringLiteral("pass word")},
           {&TFtpDialog::m_ftpPath, QStringLiteral("my casts\\show.xml")},
           {&TFtpDialog::m_ftpAssUrl, QStringLiteral("www.example.com/my_casts")}})
    for (TStep const& step : TypeInto(typed.first, typed.second))
      steps.push_back(step);
  steps.push_back(
      {nullptr, []
       {
         ShownFtpDialog()->repaint();
         return !TMainWindowHarness::Screenshot(QStringLiteral("PodcastFtpSettingsOnXvfb.png")).isEmpty();
       }});
  steps.push_back({[]() -> QStringList
                   {
                     TFtpDialog* const dialog = ShownFtpDialog();
                     return dialog ? TMainWindowHarness::ClickOn(
                                         dialog->m_buttonBox->button(QDialogButtonBox::Ok))
                                   : QStringList();
                   },
                   [] { return QApplication::activeModalWidget() == nullptr; }});
  bool stepsDone = false;
  QTimer::singleShot(0, [&] { stepsDone = TMainWindowHarness::RunSteps(steps); });
  bool const accepted = EditFtpSettings(&harness.Window(), podcast->GetFtpConfig(), false);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return stepsDone; }));
  EXPECT_TRUE(accepted);
  TFtpConfig const& ftp = podcast->GetFtpConfig();
  EXPECT_EQ(Text(ftp.m_host), "ftp.example.com");
  EXPECT_EQ(Text(ftp.m_userName), "anna");
  EXPECT_EQ(Text(ftp.m_password), "pass word");
  EXPECT_EQ(Text(ftp.m_fileName), "my_casts/show.xml");
  EXPECT_EQ(Text(ftp.m_url), "www.example.com/my_casts");
  EXPECT_TRUE(ftp.m_passiveMode);
  EXPECT_TRUE(ftp.IsValid());
  podcast->_SetChangedStatus(false);
}
