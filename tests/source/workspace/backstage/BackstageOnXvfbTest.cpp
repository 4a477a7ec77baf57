// The File backstage along a user's path on a real X server ("BackstageOnXvfb" under xvfb-run,
// without GL): the New page, then the Open page's Recent Files with a sox-made WAV, opened into an
// editor window, saved as 24 bits under a new name and reopened from Recent Files in a new main
// window; the screenshots BackstageOnXvfb-new.png, -open.png and -saveas.png stay in the test's
// working folder.
#include "tests/source/workspace/backstage/BackstageFixture.h"

#include "platform/ambrel/EntryControls.h"
#include "platform/ambrel/TFileHistorian.h"
#include "platform/ambrel/TNavigatorMenu.h"
#include "platform/ambrel/TTableView.h"
#include "platform/ambrel/TView.h"
#include "source/audiofile/FioPlugins.h"
#include "source/workspace/backstage/TBackstageOpenPage.h"
#include "source/workspace/backstage/TBackstageSaveAsPage.h"
#include "source/workspace/filebrowser/TFileBrowser.h"
#include "support/SoxRead.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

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
  TDocument* const document = GetProject().GetDocuments().first();
  EXPECT_EQ(document->GetFileName().qString(), wave);

  // Saved as 24 bits under a new name: the document takes it, sox reads the same samples.
  if (GetActiveDocument() != document)
    document->ActivateAnyView();
  ShowBackstagePage(EBackstageSaveAs, 0);
  auto& saveAs = *static_cast<TBackstageSaveAsPage*>(View().PageOfKind(EBackstageSaveAs));
  ASSERT_TRUE(saveAs.isVisible());
  ASSERT_TRUE(ChooseFormat(*saveAs.m_audioFormatSelector, QStringLiteral("Wave 24 bit")));
  GetSharedFileBrowser()->ShowFolder(folder.path());
  saveAs.m_fileTitle->setText(QStringLiteral("take 24"));
  Shot(*m_workspace, "BackstageOnXvfb-saveas.png");
  GetSharedFileBrowser()->GetExtraSaveButton()->click();
  QString const saved = folder.filePath(QStringLiteral("take 24.wav"));
  EXPECT_FALSE(View().IsVisibleAndCovering());
  EXPECT_EQ(document->GetFileName().qString(), saved);
  EXPECT_EQ(Soxi("-b", saved), QStringLiteral("24"));
  EXPECT_EQ(SoxWords(saved), SoxWords(wave));

  // A new main window after the documents closed: Recent Files offers the saved file and opens it.
  CloseDocuments();
  delete m_workspace;
  m_workspace = new TMainWorkspace;
  m_workspace->setAttribute(Qt::WA_DeleteOnClose, false);
  m_workspace->resize(1280, 800);
  m_workspace->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(m_workspace));
  ShowBackstagePage(EBackstageOpen, 1);
  auto& reopened = *static_cast<TBackstageOpenPage*>(View().PageOfKind(EBackstageOpen));
  reopened.GetNavigator()->TriggerCheckableChildAction(257);
  int row = -1;
  QAbstractItemModel* const model = reopened.m_lruItems->model();
  for (int i = 0; i < model->rowCount(); ++i)
    if (model->index(i, 0).data().toString() == QStringLiteral("take 24.wav"))
      row = i;
  ASSERT_GE(row, 0);
  reopened.m_lruItems->selectRow(row);
  reopened.GetOpenButton()->click();
  ASSERT_EQ(GetProject().GetDocuments().size(), 1);
  EXPECT_EQ(GetProject().GetDocuments().first()->GetFileName().qString(), saved);
  TFileHistorian::Clear();
  m_workspace->hide();
}
