// The File backstage along a user's path on a real X server ("BackstageOnXvfb" under xvfb-run,
// without GL): the New page, then the Open page's Recent Files with a sox-made WAV, opened into an
// editor window; the screenshots BackstageOnXvfb-new.png and BackstageOnXvfb-open.png stay in the
// test's working folder.
#include "tests/source/workspace/backstage/BackstageFixture.h"

#include "platform/ambrel/TFileHistorian.h"
#include "platform/ambrel/TNavigatorMenu.h"
#include "platform/ambrel/TTableView.h"
#include "source/audiofile/FioPlugins.h"
#include "source/workspace/backstage/TBackstageOpenPage.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace
{
void Shot(QWidget& window, char const* name)
{
  window.repaint();
  QCoreApplication::processEvents();
  QPixmap const shot = QGuiApplication::primaryScreen()->grabWindow(0);
  QString const file = QDir::current().absoluteFilePath(QString::fromLatin1(name));
  EXPECT_TRUE(shot.save(file));
  std::printf("screenshot: %s\n", qPrintable(file));
}
} // namespace

TEST_F(BackstageTest, UserPathOnXvfb)
{
  if (QGuiApplication::platformName() != "xcb")
    GTEST_SKIP() << "needs an X server";
  QTemporaryDir folder;
  QString const wave = folder.filePath(QStringLiteral("take.wav"));
  ASSERT_EQ(QProcess::execute(
                "sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", wave, "synth", "1", "sine", "440"}),
            0);
  BuildOpenableExtensions();
  TFileHistorian::Clear();
  TFileHistorian::AddRecentFile(TFileName(wave), 1, QDateTime(), QDateTime::currentDateTime(), 0);

  m_workspace->resize(1280, 800);
  m_workspace->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(m_workspace));
  ShowBackstagePage(EBackstageNew, 1);
  EXPECT_TRUE(View().IsVisibleAndCovering());
  Shot(*m_workspace, "BackstageOnXvfb-new.png");

  ShowBackstagePage(EBackstageOpen, 1);
  auto& page = *static_cast<TBackstageOpenPage*>(View().PageOfKind(EBackstageOpen));
  page.GetNavigator()->TriggerCheckableChildAction(257);
  ASSERT_EQ(page.m_subPages->currentWidget(), page.m_recentFilesPage);
  ASSERT_EQ(page.m_lruItems->model()->rowCount(), 1);
  page.m_lruItems->selectRow(0);
  Shot(*m_workspace, "BackstageOnXvfb-open.png");
  page.GetOpenButton()->click();
  EXPECT_FALSE(View().IsVisibleAndCovering());
  ASSERT_EQ(GetProject().GetDocuments().size(), 1);
  EXPECT_EQ(GetProject().GetDocuments().first()->GetFileName().qString(), wave);
  TFileHistorian::Clear();
  m_workspace->hide();
}
