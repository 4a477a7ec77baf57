// The missing media dialog over temporary trees: its form, a same-named file at another rate shown red
// and unselectable, the question on accepting, searches that find nothing (more), drops with one or
// two files selected, a replacement chosen in the file selector, reset, and the folder moves learned
// from one montage resolving the next one when its dialog opens.
#include "source/montage/ui/TMissingFileDialog.h"

#include "platform/ambrel/EntryControls.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TFileSelector.h"
#include "source/montage/MediaFileLinks.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace
{
constexpr int kIconNameRole = Qt::UserRole + 1;

// The lines logged while it lives: a notice shown without a user interface is logged.
class TNoticeLog
{
public:
  TNoticeLog() { s_lines.clear(), m_previous = qInstallMessageHandler(&Handle); }
  TNoticeLog(TNoticeLog const&) = delete;
  TNoticeLog& operator=(TNoticeLog const&) = delete;
  ~TNoticeLog() { qInstallMessageHandler(m_previous); }
  QString Text() const { return s_lines.join('\n'); }

private:
  static void Handle(QtMsgType, QMessageLogContext const&, QString const& line) { s_lines << line; }
  static QStringList s_lines;
  QtMessageHandler m_previous = nullptr;
};
QStringList TNoticeLog::s_lines;

class TMissingFileDialogTest : public testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_dir.isValid());
    Forget();
  }
  void TearDown() override
  {
    Forget();
    TFileSelector::SetDialogRunner(nullptr);
  }
  static void Forget()
  {
    g_learnedFolderMap.Clear();
    g_learnedPrefixMap.Clear();
    g_missingFileSearchFolder = TFileName();
    g_missingFileReplaceFolder = TFileName();
    g_missingFileSearchSubFolders = true;
  }
  QString Path(QString const& relative) const { return m_dir.filePath(relative); }
  QString Wave(QString const& relative, int rate, int channels = 2)
  {
    QString const path = Path(relative);
    EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QProcess sox;
    sox.start("sox", {"-n", "-r", QString::number(rate), "-c", QString::number(channels), "-b", "16", path,
                      "synth", "0.05", "sine", "440"});
    EXPECT_TRUE(sox.waitForFinished(120000));
    EXPECT_EQ(sox.exitCode(), 0);
    return path;
  }
  static void Missing(TMediaSearchList& list, QString const& file, int rate = 44100, int channels = 2)
  {
    auto link = std::make_unique<TMediaFileLink>();
    link->m_missing = TMediaFileInfo(0, TFileName(file), TSamplePattern(EFormatInt16, channels, true, rate));
    list.m_links.push_back(std::move(link));
  }
  static QString StatusIcon(TMissingFileDialog const& dialog, int row)
  {
    return dialog.m_missingFiles->item(row, 0)->data(kIconNameRole).toString();
  }
  static void SelectRows(TMissingFileDialog& dialog, std::initializer_list<int> rows)
  {
    dialog.m_missingFiles->clearSelection();
    for (int row : rows)
      dialog.m_missingFiles->selectionModel()->select(dialog.m_missingFiles->model()->index(row, 0),
                                                      QItemSelectionModel::Select |
                                                          QItemSelectionModel::Rows);
  }
  // Drags the file onto the candidate list and drops it there; whether the drag was accepted.
  static bool Drop(TMissingFileDialog& dialog, QString const& file)
  {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file)});
    QWidget* const target = dialog.m_candidates->viewport();
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    return enter.isAccepted();
  }

  QTemporaryDir m_dir;
};
} // namespace

TEST_F(TMissingFileDialogTest, FormAndAnotherRateShownRedUnselectableAndAsked)
{
  QString const montage = Path("show.mon");
  Wave("moved/take.wav", 48000);
  TMediaSearchList list;
  Missing(list, "/old/music/take.wav");
  TMissingFileDialog dialog(nullptr, TFileName(montage), list);

  EXPECT_EQ(dialog.objectName(), "MontageMissingFiles");
  EXPECT_EQ(dialog.size(), QSize(673, 619));
  EXPECT_EQ(dialog.windowTitle(), "Missing Files in " + montage);
  EXPECT_EQ(dialog.m_missingFiles->item(0, 0)->text(), "take.wav");
  EXPECT_EQ(dialog.m_missingFiles->item(0, 1)->text(), "/old/music");
  EXPECT_EQ(dialog.m_missingFiles->item(0, 2)->text(),
            list.m_links[0]->m_missing.m_pattern.GetFullDescription());
  EXPECT_EQ(dialog.m_missingFiles->horizontalHeaderItem(1)->text(), "Original Path");
  EXPECT_EQ(dialog.m_searchPath->GetFolder(), m_dir.path());
  EXPECT_TRUE(dialog.m_subFolders->isChecked());
  EXPECT_EQ(StatusIcon(dialog, 0), "Nil 12");
  // The first row is selected when the dialog opens.
  EXPECT_TRUE(dialog.m_searchAll->isEnabled());
  EXPECT_FALSE(dialog.m_reset->isEnabled());

  dialog.m_searchAll->click();
  ASSERT_EQ(list.m_links[0]->m_candidates.size(), 1u);
  ASSERT_EQ(dialog.m_candidates->rowCount(), 1);
  QTableWidgetItem const* const name = dialog.m_candidates->item(0, 0);
  EXPECT_FALSE(name->flags() & Qt::ItemIsSelectable);
  EXPECT_FALSE(name->flags() & Qt::ItemIsEnabled);
  EXPECT_EQ(dialog.m_candidates->item(0, 2)->foreground().color(), QColor(Qt::red));
  dialog.m_candidates->selectRow(0);
  EXPECT_TRUE(dialog.m_candidates->selectionModel()->selectedRows().isEmpty());
  EXPECT_EQ(list.m_links[0]->m_chosen, -1);
  EXPECT_EQ(StatusIcon(dialog, 0), "check_red 12");
  EXPECT_TRUE(dialog.m_reset->isEnabled());

  // Accepting with the link unresolved asks; Cancel keeps the dialog open, OK closes it.
  dialog.show();
  {
    TMessageRecorder cancel(1);
    dialog.accept();
    ASSERT_EQ(cancel.texts.size(), 1);
    EXPECT_EQ(cancel.texts[0],
              "Some file links have not been restored. The associated clips will be lost. Do "
              "you want to continue?");
    EXPECT_TRUE(dialog.isVisible());
  }
  TMessageRecorder ok(0);
  dialog.accept();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // Moves are learned from the first candidate of the same name, whether it fitted or not.
  EXPECT_NE(g_learnedFolderMap.Find("/old/music"), nullptr);
}

TEST_F(TMissingFileDialogTest, SearchesThatFindNothingMoreAndAnInvalidLocation)
{
  QString const found = Wave("tree/a/take.wav", 44100);
  TMediaSearchList list;
  Missing(list, "/old/take.wav");
  Missing(list, "/old/other.WAV");
  TMissingFileDialog dialog(nullptr, TFileName(Path("show.mon")), list);
  dialog._SelectAll();

  {
    TMessageRecorder recorder(0);
    dialog.m_searchPath->SetFolder(Path("nowhere"));
    dialog.m_searchAll->click();
    EXPECT_EQ(recorder.texts, QStringList{"Please select a valid file path."});
  }
  dialog.m_searchPath->SetFolder(Path("tree"));
  {
    TNoticeLog log;
    dialog.m_searchAll->click();
    EXPECT_FALSE(log.Text().contains("was found")) << log.Text().toStdString();
  }
  // The only fitting candidate is chosen by itself.
  EXPECT_EQ(list.m_links[0]->m_chosen, 0);
  EXPECT_EQ(list.m_links[0]->m_candidates[0]->m_fileName.qString(), found);
  EXPECT_EQ(StatusIcon(dialog, 0), "check 12");
  EXPECT_EQ(StatusIcon(dialog, 1), "Nil 12");
  {
    TNoticeLog log;
    dialog.m_searchAll->click();
    EXPECT_TRUE(log.Text().contains("Nothing more was found")) << log.Text().toStdString();
  }
  SelectRows(dialog, {1});
  {
    TNoticeLog log;
    dialog.m_searchAll->click();
    EXPECT_TRUE(log.Text().contains("Nothing was found")) << log.Text().toStdString();
  }

  // "Search Sub-Folders" off looks at the location only.
  SelectRows(dialog, {0});
  dialog.m_reset->click();
  EXPECT_TRUE(list.m_links[0]->m_candidates.empty());
  EXPECT_EQ(StatusIcon(dialog, 0), "Nil 12");
  dialog.m_subFolders->setChecked(false);
  dialog.m_searchAll->click();
  EXPECT_TRUE(list.m_links[0]->m_candidates.empty());
}

TEST_F(TMissingFileDialogTest, DropsAndTheFileSelectorReplaceTheSelectedFiles)
{
  QString const a = Wave("new/a.wav", 44100);
  QString const b = Wave("new/b.wav", 44100);
  TMediaSearchList list;
  Missing(list, "/old/a.wav");
  Missing(list, "/old/b.wav");
  TMissingFileDialog dialog(nullptr, TFileName(Path("show.mon")), list);

  // Two rows selected: a drop is refused and changes nothing.
  dialog._SelectAll();
  EXPECT_FALSE(Drop(dialog, a));
  EXPECT_TRUE(list.m_links[0]->m_candidates.empty());
  EXPECT_TRUE(list.m_links[1]->m_candidates.empty());
  // One row: the dropped file becomes its only candidate, chosen; a missing file changes nothing.
  SelectRows(dialog, {0});
  EXPECT_TRUE(Drop(dialog, a));
  ASSERT_EQ(list.m_links[0]->m_candidates.size(), 1u);
  EXPECT_EQ(list.m_links[0]->m_chosen, 0);
  EXPECT_EQ(StatusIcon(dialog, 0), "check 12");
  Drop(dialog, Path("new/gone.wav"));
  EXPECT_EQ(list.m_links[0]->m_candidates[0]->m_fileName.qString(), a);

  // The file selector: cancelled changes nothing; a chosen file replaces every selected file.
  QString answer;
  QString startFolder;
  TFileSelector::SetDialogRunner(
      [&](QWidget*, QString const& caption, QString const& folder, QString const&, int, bool)
      {
        EXPECT_EQ(caption, "Select");
        startFolder = folder;
        return answer.isEmpty() ? QStringList() : QStringList{answer};
      });
  SelectRows(dialog, {1});
  dialog.m_replaceOne->click();
  EXPECT_TRUE(list.m_links[1]->m_candidates.empty());
  answer = b;
  dialog.m_replaceOne->click();
  ASSERT_EQ(list.m_links[1]->m_candidates.size(), 1u);
  EXPECT_EQ(list.m_links[1]->m_chosen, 0);
  EXPECT_EQ(g_missingFileReplaceFolder.qString(), Path("new"));

  // Both resolved: accepting asks nothing.
  TMessageRecorder recorder(1);
  dialog.accept();
  EXPECT_TRUE(recorder.texts.isEmpty());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(TMissingFileDialogTest, LearnedMovesResolveTheNextMontageAtOnce)
{
  Wave("new/music/album1/a.wav", 44100);
  QString const b = Wave("new/music/album1/b.wav", 44100);
  QString const c = Wave("new/music/album2/c.wav", 44100);
  QString const old = Path("old/music/album1");
  {
    TMediaSearchList list;
    Missing(list, old + "/a.wav");
    Missing(list, old + "/b.wav");
    TMissingFileDialog dialog(nullptr, TFileName(Path("first.mon")), list);
    // Resolving one file in a dialog proposes nothing for the others there.
    SelectRows(dialog, {0});
    dialog.m_searchPath->SetFolder(Path("new"));
    dialog.m_searchAll->click();
    EXPECT_EQ(StatusIcon(dialog, 0), "check 12");
    EXPECT_EQ(StatusIcon(dialog, 1), "Nil 12");
    TMessageRecorder ok(0);
    dialog.accept();
  }
  EXPECT_EQ(g_missingFileSearchFolder.qString(), Path("new"));
  ASSERT_NE(g_learnedPrefixMap.Find(Path("old")), nullptr);

  TMediaSearchList list;
  Missing(list, old + "/b.wav");
  Missing(list, Path("old/music/album2/c.wav"));
  Missing(list, Path("old/music/album2/c.wav"), 48000);
  TMissingFileDialog dialog(nullptr, TFileName(Path("second.mon")), list);
  EXPECT_EQ(dialog.m_searchPath->GetFolder(), Path("new"));
  EXPECT_EQ(StatusIcon(dialog, 0), "check 12");
  EXPECT_EQ(list.m_links[0]->m_candidates[0]->m_fileName.qString(), b);
  EXPECT_EQ(StatusIcon(dialog, 1), "check 12");
  EXPECT_EQ(list.m_links[1]->m_candidates[0]->m_fileName.qString(), c);
  // A proposal that does not fit is not made.
  EXPECT_EQ(StatusIcon(dialog, 2), "Nil 12");
}
