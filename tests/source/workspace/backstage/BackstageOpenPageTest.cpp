// The Open page: the kinds' child ids, Recent Files over sox-made files (audio columns, checked rows
// opened in display order, the backstage closed, removals written back at hide), the clipboard entry
// following the clipboard, and the navigator memory kept for "zBackstageOpen".
#include "tests/source/workspace/backstage/BackstageFixture.h"

#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TFileHistorian.h"
#include "platform/ambrel/TMenu.h"
#include "platform/ambrel/TNavigatorMenu.h"
#include "platform/ambrel/TTableView.h"
#include "source/audiofile/FioPlugins.h"
#include "source/filelists/TLruItemModel.h"
#include "source/workspace/backstage/TBackstageOpenPage.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>

#include <QTemporaryDir>
#include <QUrl>
#include <memory>

#include "source/workspace/filebrowser/TFileBrowser.h"
#include "support/RecentFiles.h"

namespace
{
class BackstageOpenPageTest : public BackstageTest
{
protected:
  void SetUp() override
  {
    BackstageTest::SetUp();
    ASSERT_TRUE(folder.isValid());
    m_savedHistory = OpenPageHistory();
    TFileHistorian::Clear();
    // As at start: the audio columns know the program's own formats (built the same every time).
    BuildOpenableExtensions();
  }
  void TearDown() override
  {
    OpenPageHistory() = m_savedHistory;
    TFileHistorian::Clear();
    QApplication::clipboard()->clear();
    BackstageTest::TearDown();
  }
  QString SoxWave(char const* name, int rate)
  {
    QString const path = folder.filePath(QLatin1String(name));
    EXPECT_EQ(QProcess::execute("sox", {"-n", "-r", QString::number(rate), "-c", "2", "-b", "16", path,
                                        "synth", "0.5", "sine", "440"}),
              0);
    return path;
  }
  TBackstageOpenPage& Page() { return *static_cast<TBackstageOpenPage*>(View().PageOfKind(EBackstageOpen)); }
  QString Cell(int row, int column)
  {
    QAbstractItemModel* const model = Page().m_lruItems->model();
    return model->index(row, column).data().toString();
  }

  QTemporaryDir folder;
  TKeyValueMap m_savedHistory;
};
} // namespace

TEST_F(BackstageOpenPageTest, RecentFilesOpenTheCheckedRowsAndCloseTheBackstage)
{
  QString const a = SoxWave("a.wav", 44100);
  QString const b = SoxWave("b.wav", 48000);
  QString const gone = folder.filePath(QStringLiteral("gone.wav"));
  for (QString const& file : {gone, b, a})
    TFileHistorian::AddRecentFile(TFileName(file), 1, QDateTime(), QDateTime::currentDateTime(), 0);
  EXPECT_EQ(TBackstageOpenPage::ChildId("Wave", 0), 256);
  EXPECT_EQ(TBackstageOpenPage::ChildId("Wave", 1), 257);
  EXPECT_EQ(TBackstageOpenPage::ChildId("Wave", 3), 259);
  EXPECT_EQ(TBackstageOpenPage::ChildId("AudioMontage", 1), 513);
  EXPECT_EQ(TBackstageOpenPage::ChildId("Podcast", 3), 1539);

  // As read at start, before the page was built.
  Page().GetNavigator()->SetLastChildIds({{"Wave", 257}});
  m_workspace->show();
  ShowBackstagePage(EBackstageOpen, 1);
  // The remembered child: Recent Files of audio files, with the audio columns.
  TNavigatorMenu& navigator = *Page().GetNavigator();
  EXPECT_EQ(navigator.GetActiveFolder(), QByteArray("Wave"));
  EXPECT_EQ(Page().m_subPages->currentWidget(), Page().m_recentFilesPage);
  ASSERT_EQ(Page().m_lruItems->model()->rowCount(), 3);
  EXPECT_FALSE(Page().m_lruItems->horizontalHeader()->isSectionHidden(TLruItemModel::EColumnSampleRate));
  // Revert needs an active changed file: none.
  EXPECT_FALSE(navigator.FindChildAction(259)->isEnabled());
  int rowOfA = -1;
  int rowOfB = -1;
  for (int row = 0; row < 3; ++row)
  {
    if (Cell(row, 0) == QStringLiteral("a.wav"))
      rowOfA = row;
    if (Cell(row, 0) == QStringLiteral("b.wav"))
      rowOfB = row;
  }
  ASSERT_GE(rowOfA, 0);
  ASSERT_GE(rowOfB, 0);
  EXPECT_EQ(Cell(rowOfA, TLruItemModel::EColumnSampleRate), QStringLiteral("44 100"));
  EXPECT_EQ(Cell(rowOfB, TLruItemModel::EColumnSampleRate), QStringLiteral("48 000"));

  // Nothing selected: the Open button is off and the default action does nothing.
  EXPECT_FALSE(Page().GetOpenButton()->isEnabled());
  Page().DoDefaultAction();
  EXPECT_FALSE(View().isHidden());
  // Selecting checks; both open, the backstage closes.
  Page().m_lruItems->selectRow(rowOfA);
  Page().m_lruItems->selectRow(rowOfB);
  EXPECT_TRUE(Page().GetOpenButton()->isEnabled());
  Page().DoDefaultAction();
  EXPECT_TRUE(View().isHidden());
  QStringList opened;
  for (TDocument* const document : GetProject().GetDocuments())
    opened << document->GetFileName().qString();
  opened.sort();
  EXPECT_EQ(opened, (QStringList{a, b}));
  EXPECT_EQ(OpenPageHistory().value("Wave").toInt(), 257);

  // A removal is written back to the history when the page hides.
  ShowBackstagePage(EBackstageOpen, 1);
  {
    TMessageRecorder messages(0);
    Page().m_removeNonExisting->click();
    ASSERT_EQ(messages.texts.size(), 1);
    QString const prefix = QStringLiteral("Number of removed files: ");
    ASSERT_TRUE(messages.texts.first().startsWith(prefix)) << messages.texts.first().toStdString();
    EXPECT_GE(messages.texts.first().mid(prefix.size()).toInt(), 1);
  }
  View()._Hide();
  QStringList const kept = test_support::RecentFileNames(1);
  EXPECT_FALSE(kept.contains(gone));
  EXPECT_TRUE(kept.contains(a));
  EXPECT_TRUE(kept.contains(b));
  m_workspace->hide();
}

// The table's context menu: a right click on an unselected row adds it; both entries need a selection.
TEST_F(BackstageOpenPageTest, ContextMenuSelectsTheRowAndRemovesTheSelection)
{
  QString const a = SoxWave("a.wav", 44100);
  QString const b = SoxWave("b.wav", 48000);
  for (QString const& file : {b, a})
    TFileHistorian::AddRecentFile(TFileName(file), 1, QDateTime(), QDateTime::currentDateTime(), 0);
  m_workspace->show();
  ShowBackstagePage(EBackstageOpen, 1);
  Page().GetNavigator()->TriggerCheckableChildAction(257);
  ASSERT_EQ(Page().m_lruItems->model()->rowCount(), 2);
  EXPECT_EQ(Page().GetOpenButton()->iconSize(), QSize(32, 32));
  EXPECT_TRUE(Page().GetOpenButton()->text().isEmpty());

  QPoint const below(5, Page().m_lruItems->viewport()->height() - 2);
  std::unique_ptr<TMenu> empty(Page().CreateLruContextMenu(below));
  QList<QAction*> entries = empty->actions();
  ASSERT_EQ(entries.size(), 3);
  EXPECT_EQ(entries[0]->text(), QStringLiteral("Open selected files"));
  EXPECT_TRUE(entries[1]->isSeparator());
  EXPECT_EQ(entries[2]->text(), QStringLiteral("Remove selected files"));
  EXPECT_FALSE(entries[0]->isEnabled());
  EXPECT_FALSE(entries[2]->isEnabled());

  QPoint const onFirst = Page().m_lruItems->visualRect(Page().m_lruItems->model()->index(0, 0)).center();
  QString const first = Cell(0, 0);
  std::unique_ptr<TMenu> menu(Page().CreateLruContextMenu(onFirst));
  EXPECT_EQ(Page().CountSelectedRows(), 1);
  entries = menu->actions();
  EXPECT_TRUE(entries[0]->isEnabled());
  entries[2]->trigger();
  ASSERT_EQ(Page().m_lruItems->model()->rowCount(), 1);
  EXPECT_NE(Cell(0, 0), first);
  m_workspace->hide();
}

TEST_F(BackstageOpenPageTest, ClipboardEntryFollowsTheClipboardAndBrowseTakesTheSharedBrowser)
{
  QString const a = SoxWave("a.wav", 44100);
  m_workspace->show();
  ShowBackstagePage(EBackstageOpen, 1);
  QAction* const clipboard = Page().GetNavigator()->FindStableAction("SystemFileLinks");
  ASSERT_NE(clipboard, nullptr);
  EXPECT_FALSE(clipboard->isEnabled());
  auto* const data = new QMimeData;
  data->setUrls({QUrl::fromLocalFile(a)});
  QApplication::clipboard()->setMimeData(data);
  QCoreApplication::processEvents();
  EXPECT_TRUE(clipboard->isEnabled());
  clipboard->trigger();
  ASSERT_EQ(GetProject().GetDocuments().size(), 1);
  EXPECT_EQ(GetProject().GetDocuments().first()->GetFileName().qString(), a);
  // A link of another scheme opens nothing.
  auto* const web = new QMimeData;
  web->setUrls({QUrl(QStringLiteral("https://example.org/a.wav"))});
  QApplication::clipboard()->setMimeData(web);
  QCoreApplication::processEvents();
  EXPECT_FALSE(clipboard->isEnabled());

  // Browse shows the shared browser in the page and is remembered.
  Page().GetNavigator()->TriggerCheckableChildAction(256);
  EXPECT_EQ(Page().m_subPages->currentWidget(), GetSharedFileBrowser());
  View()._Hide();
  EXPECT_EQ(OpenPageHistory().value("Wave").toInt(), 256);
  m_workspace->hide();
  DeleteSharedFileBrowser();
}
