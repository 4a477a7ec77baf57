// The File backstage along a user's path through the real main window (run by "BackstagePathOnXvfb"
// under xvfb-run, without GL), with WAVs made by sox: the ribbon's File button stays in sight and in
// reach of the real mouse while the backstage shows, and hides it; Escape in the shared browser's
// list and a click on a ribbon tab hide it too; a file opened from the Open page's browser (double
// click, Return, the Open button) and a file made by New > Create come to the front with the
// backstage gone; a file already open, opened again from the browser or from Recent Files, comes to
// the front alone, the status bar reading its texts only; Save As under a new name shows the new name
// on the file's tab, and the clip of an open montage that plays the file takes the new name. Skipped
// on other platforms.
#include "platform/ambrel/TBackstagePage.h"
#include "platform/ambrel/TRibbonControl.h"
#include "platform/ambrel/TTableView.h"
#include "source/audiofile/ui/TSaveAudioFileAsDialog.h"
#include "source/documents/TWave.h"
#include "source/documents/base/TAbstractMedia.h"
#include "source/filelists/TLruItemModel.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/preferences/GeneralPref.h"
#include "source/workspace/Backstage.h"
#include "source/workspace/SharedFileBrowser.h"
#include "source/workspace/backstage/MontageFromWave.h"
#include "source/workspace/backstage/TBackstageOpenPage.h"
#include "source/workspace/filebrowser/TFileBrowser.h"
#include "source/workspace/filebrowser/TFileBrowserFileView.h"
#include "source/workspace/filebrowser/TFileSystemModel.h"
#include "support/FileBrowserLook.h"
#include "support/MainWindowHarness.h"
#include "support/ModalAnswer.h"
#include "support/SoxRead.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
QStringList const kFiles = {"a.wav", "b.wav", "c.wav"};

class BackstagePathOnXvfb : public ::testing::Test
{
protected:
  void SetUp() override
  {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
      GTEST_SKIP() << "needs an X server";
    ASSERT_TRUE(m_folder.isValid());
    // A second longer each: their status bars read apart.
    for (int i = 0; i < kFiles.size(); ++i)
      ASSERT_EQ(
          QProcess::execute("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", m_folder.filePath(kFiles[i]),
                                    "synth", QString::number(1 + i), "sine", "440"}),
          0);
    m_harness = std::make_unique<TMainWindowHarness>();
    ASSERT_TRUE(m_harness->IsShown());
  }

  TVarneloBackstageView& Backstage() const { return *m_harness->Window().GetBackstageView(); }
  QToolButton* FileButton() const { return m_harness->Window().GetRibbon()->GetMainButton(); }
  bool BackstageShown() const { return Backstage().isVisible(); }

  // The File button clicked by the real mouse; the backstage comes (or goes).
  bool ClickFileButton(bool shows)
  {
    return TMainWindowHarness::ClickWithMouse(FileButton()) &&
           TMainWindowHarness::WaitFor([&] { return BackstageShown() == shows; });
  }

  // A page of the backstage's list, then an entry of the page's navigator and one of its children,
  // each clicked where the user sees it.
  bool GoTo(QString const& page, QString const& folder, QString const& child)
  {
    for (QString const& text : {page, folder, child})
    {
      if (text.isEmpty())
        continue;
      QToolButton* button = nullptr;
      // Where its text begins: on a narrow window the page's contents cover the navigator's right edge.
      auto const start = [&] { return QPoint(12, button->height() / 2); };
      // The page a click before brought may still be on its way in, with a button of the same text
      // shown on the page it replaces: the user clicks the one that stays in sight.
      if (!TMainWindowHarness::AwaitSinglePress() ||
          !TMainWindowHarness::WaitFor(
              [&]
              {
                button = TMainWindowHarness::ShownButton<QToolButton>(&Backstage(), text);
                return button && TMainWindowHarness::IsStill(button) &&
                       TMainWindowHarness::ShownButton<QToolButton>(&Backstage(), text) == button &&
                       TMainWindowHarness::IsSeenAt(button, start());
              }) ||
          !TMainWindowHarness::ClickWithMouse(button, start()))
      {
        ADD_FAILURE() << "no button " << qPrintable(text) << " in sight: "
                      << qPrintable(TMainWindowHarness::Screenshot("BackstagePathOnXvfb-missing.png"));
        return false;
      }
    }
    return true;
  }

  // The shared browser showing the test's folder, as the user left it there.
  TFileBrowserFileView* BrowserList()
  {
    TFileBrowser* const browser = GetSharedFileBrowser();
    if (QDir(test_support::ShownFileModel(browser)->rootPath()) != QDir(m_folder.path()))
      browser->ShowFolder(m_folder.path());
    return browser->GetFileList();
  }

  // The file's row in the list, clicked (or double-clicked) where the user sees it, once the list
  // shows every file of the folder and has stopped moving its rows (rows still coming, and the
  // model's sort after them, move the others: a row found before would point at another file).
  static ::testing::AssertionResult ClickRow(QAbstractItemView* list, QString const& name, bool twice = false)
  {
    auto const find = [list, &name]
    {
      QAbstractItemModel* const model = list->model();
      QStringList names;
      QModelIndex row;
      for (int i = 0; i < model->rowCount(list->rootIndex()); ++i)
      {
        QModelIndex const index = model->index(i, 0, list->rootIndex());
        names << index.data().toString();
        if (names.last() == name)
          row = index;
      }
      names.sort();
      return names == kFiles ? row : QModelIndex();
    };
    return ClickFoundRow(list, find, name, twice);
  }

  // The row of the test's file in the Recent Files table (earlier tests' files of the same names
  // are listed from other folders), double-clicked where the user sees it.
  ::testing::AssertionResult OpenRecentFile(QString const& name)
  {
    auto* const page = Backstage().findChild<TBackstageOpenPage*>();
    if (!page)
      return ::testing::AssertionFailure() << "no Open page";
    QAbstractItemView* const table = page->m_lruItems;
    auto const find = [this, table, &name]
    {
      QAbstractItemModel* const model = table->model();
      for (int i = 0; model && i < model->rowCount(); ++i)
        if (model->index(i, TLruItemModel::EColumnName).data().toString() == name &&
            QDir(model->index(i, TLruItemModel::EColumnPath).data().toString()) == QDir(m_folder.path()))
          return model->index(i, TLruItemModel::EColumnName);
      return QModelIndex();
    };
    return ClickFoundRow(table, find, name, true);
  }

  // The row that find answers, clicked once it stays where it is.
  static ::testing::AssertionResult ClickFoundRow(QAbstractItemView* list,
                                                  std::function<QModelIndex()> const& find,
                                                  QString const& name, bool twice)
  {
    QRect place;
    QElapsedTimer still;
    bool const settled = TMainWindowHarness::WaitFor(
        [&]
        {
          QModelIndex const row = find();
          QRect const now = row.isValid() ? list->visualRect(row) : QRect();
          if (!now.isValid() || now != place)
          {
            place = now;
            still.start();
            return false;
          }
          return still.elapsed() >= 300;
        });
    if (!settled)
      return ::testing::AssertionFailure() << "the folder's files are not listed";
    if (!TMainWindowHarness::ClickWithMouse(list->viewport(), place.center(), twice ? 2 : 1))
      return ::testing::AssertionFailure() << "the row " << qPrintable(name) << " is out of sight";
    if (!twice &&
        !TMainWindowHarness::WaitFor([&] { return list->hasFocus() && list->currentIndex().data() == name; }))
      return ::testing::AssertionFailure() << "the row " << qPrintable(name) << " did not become current";
    return ::testing::AssertionSuccess();
  }

  // Save As on the File backstage for the document in front: the title typed over the proposed one,
  // then the page's Save button, as the user does.
  bool SaveAsFromBackstage(QString const& newTitle)
  {
    if (!ClickFileButton(true) || !GoTo("Save As", QString(), QString()))
      return false;
    BrowserList();
    // The Save As page's own: the Export page has fields of the same names.
    auto* const title = Backstage().PageOfKind(EBackstageSaveAs)->findChild<QLineEdit*>("m_fileTitle");
    if (!TMainWindowHarness::WaitFor([&] { return TMainWindowHarness::IsSeenAt(title); }) ||
        !TMainWindowHarness::ClickWithMouse(title) ||
        !TMainWindowHarness::WaitFor([&] { return title->hasFocus(); }))
      return false;
    m_harness->Press(Qt::Key_A, Qt::ControlModifier);
    m_harness->Type(newTitle);
    EXPECT_FALSE(TMainWindowHarness::Screenshot("BackstagePathOnXvfb-saveas.png").isEmpty());
    return TMainWindowHarness::ClickWithMouse(GetSharedFileBrowser()->GetExtraSaveButton());
  }

  // The backstage went and the file's tab is the current one.
  ::testing::AssertionResult InFront(QString const& name)
  {
    if (TMainWindowHarness::WaitFor([&] { return !BackstageShown() && m_harness->IsTabInFront(name); }))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << (BackstageShown() ? "the backstage shows, " : "") << "the tab "
                                         << qPrintable(name) << " is not in front";
  }

  // The file alone in front: its tab the current one, its document the active one, and of the edit
  // area's status bars only its view's shows, so that the texts the user reads there are its own.
  ::testing::AssertionResult AloneInFront(QString const& name)
  {
    ::testing::AssertionResult const front = InFront(name);
    // The page the user looks at: the current one of the tab group on show.
    QWidget* view = nullptr;
    for (TFileTabGroup* const group : m_harness->Window().GetEditArea()->findChildren<TFileTabGroup*>())
      if (group->isVisible() && group->currentIndex() >= 0)
        view = group->currentWidget();
    auto const textsOf = [](QStatusBar const* bar)
    {
      QStringList texts;
      for (QLabel const* const label : bar->findChildren<QLabel*>())
        if (label->isVisible() && !label->text().trimmed().isEmpty())
          texts << label->text();
      for (QAbstractButton const* const button : bar->findChildren<QAbstractButton*>())
        if (button->isVisible() && !button->text().isEmpty())
          texts << button->text();
      return texts;
    };
    QStatusBar const* const own = view ? view->findChild<QStatusBar*>() : nullptr;
    QList<QStatusBar const*> shown;
    QStringList read;
    for (QStatusBar const* const bar : m_harness->Window().GetEditArea()->findChildren<QStatusBar*>())
      if (bar->isVisible())
      {
        shown << bar;
        read << textsOf(bar);
      }
    TDocument const* const active = GetActiveDocument();
    QString const activeTitle = active ? active->GetTitle() : QStringLiteral("none");
    if (front && activeTitle == name && own && shown == QList<QStatusBar const*>{own} && read == textsOf(own))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << (front ? "in front" : front.message()) << "; the active document is " << qPrintable(activeTitle)
           << "; " << shown.size() << " status bars show, reading \""
           << qPrintable(read.join(QStringLiteral("\", \""))) << '"';
  }

  QTemporaryDir m_folder;
  std::unique_ptr<TMainWindowHarness> m_harness;
};
} // namespace

TEST_F(BackstagePathOnXvfb, TheFileButtonEscapeAndTheTabsHideTheBackstage)
{
  ASSERT_TRUE(ClickFileButton(true));
  // The ribbon's row with the File button and the tabs stays uncovered.
  EXPECT_TRUE(TMainWindowHarness::IsSeenAt(FileButton()));
  QTabBar* const tabs = m_harness->Window().GetRibbon()->GetTabBar();
  EXPECT_TRUE(TMainWindowHarness::IsSeenAt(tabs, tabs->tabRect(0).center()));
  EXPECT_FALSE(TMainWindowHarness::Screenshot("BackstagePathOnXvfb-shown.png").isEmpty());
  EXPECT_TRUE(ClickFileButton(false));

  // Escape in the shared browser's list.
  ASSERT_TRUE(ClickFileButton(true));
  ASSERT_TRUE(GoTo("Open", "Audio File", "Browse"));
  ASSERT_TRUE(ClickRow(BrowserList(), "a.wav"));
  // The browser's open search bar takes the first Escape.
  QToolButton* const search = GetSharedFileBrowser()->findChild<QToolButton*>("searchButton");
  m_harness->Press(Qt::Key_F, Qt::ControlModifier);
  ASSERT_TRUE(search->isChecked());
  m_harness->Press(Qt::Key_Escape);
  EXPECT_FALSE(search->isChecked());
  EXPECT_TRUE(BackstageShown());
  m_harness->Press(Qt::Key_Escape);
  EXPECT_TRUE(TMainWindowHarness::WaitFor([&] { return !BackstageShown(); }));

  // A click on a tab brings its section forward, the backstage goes.
  ASSERT_TRUE(ClickFileButton(true));
  int const edit = tabs->currentIndex() == 1 ? 0 : 1;
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(tabs, tabs->tabRect(edit).center()));
  EXPECT_TRUE(TMainWindowHarness::WaitFor([&] { return !BackstageShown(); }));
  EXPECT_EQ(tabs->currentIndex(), edit);
}

TEST_F(BackstagePathOnXvfb, FilesOpenedOrCreatedComeToTheFront)
{
  // Double click.
  ASSERT_TRUE(ClickFileButton(true));
  ASSERT_TRUE(GoTo("Open", "Audio File", "Browse"));
  TFileBrowserFileView* const list = BrowserList();
  ASSERT_TRUE(ClickRow(list, "a.wav", true));
  EXPECT_TRUE(InFront("a.wav"));

  // Return.
  ASSERT_TRUE(ClickFileButton(true));
  ASSERT_TRUE(GoTo("Open", "Audio File", "Browse"));
  ASSERT_TRUE(ClickRow(list, "b.wav"));
  m_harness->Press(Qt::Key_Return);
  EXPECT_TRUE(InFront("b.wav"));

  // The Open button.
  ASSERT_TRUE(ClickFileButton(true));
  ASSERT_TRUE(GoTo("Open", "Audio File", "Browse"));
  ASSERT_TRUE(ClickRow(list, "c.wav"));
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(
      GetSharedFileBrowser()->GetButtonBox()->button(QDialogButtonBox::Open)));
  EXPECT_TRUE(InFront("c.wav"));
  EXPECT_EQ(GetProject().GetDocuments().size(), 3);

  // New > Audio File > Custom > Create.
  ASSERT_TRUE(ClickFileButton(true));
  ASSERT_TRUE(GoTo("New", "Audio File", "Custom"));
  QPushButton* create = nullptr;
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&] { return (create = TMainWindowHarness::ShownButton<QPushButton>(&Backstage(), "Create")); }));
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(create));
  EXPECT_TRUE(TMainWindowHarness::WaitFor([&] { return !BackstageShown(); }));
  ASSERT_EQ(GetProject().GetDocuments().size(), 4);
  TDocument* const created = GetProject().GetDocuments().last();
  EXPECT_TRUE(InFront(created->GetTitle()));
}

// A file already open, opened again from the Open page while another is in front, comes to the front
// alone: the status bar reads its texts only, never the other file's through them.
TEST_F(BackstagePathOnXvfb, AnOpenFileOpenedAgainComesToTheFrontAlone)
{
  ASSERT_NE(m_harness->OpenFiles({m_folder.filePath("a.wav"), m_folder.filePath("b.wav")}), nullptr);
  struct TRoad
  {
    char const* child;
    std::function<::testing::AssertionResult()> open;
    char const* shot;
  };
  TRoad const roads[] = {
      {"Browse", [this] { return ClickRow(BrowserList(), "a.wav", true); },
       "BackstagePathOnXvfb-reopened.png"},
      {"Recent Files", [this] { return OpenRecentFile("a.wav"); }, "BackstagePathOnXvfb-reopened-recent.png"},
  };
  for (TRoad const& road : roads)
  {
    SCOPED_TRACE(road.child);
    ASSERT_TRUE(TMainWindowHarness::BringTabToFront(m_harness->Window(), "b.wav"));
    ASSERT_TRUE(AloneInFront("b.wav"));
    ASSERT_TRUE(ClickFileButton(true));
    ASSERT_TRUE(GoTo("Open", "Audio File", road.child));
    ASSERT_TRUE(road.open());
    EXPECT_TRUE(AloneInFront("a.wav"));
    EXPECT_FALSE(TMainWindowHarness::Screenshot(road.shot).isEmpty());
    EXPECT_EQ(GetProject().GetDocuments().size(), 2);
  }
}

TEST_F(BackstagePathOnXvfb, SaveAsUnderANewNameShowsTheNameOnTheTab)
{
  ASSERT_NE(m_harness->OpenFiles({m_folder.filePath("a.wav")}), nullptr);
  ASSERT_TRUE(m_harness->IsTabInFront("a.wav"));
  ASSERT_TRUE(SaveAsFromBackstage("renamed"));
  EXPECT_TRUE(InFront("renamed.wav"));
  EXPECT_EQ(Soxi("-r", m_folder.filePath("renamed.wav")), "44100");
}

TEST_F(BackstagePathOnXvfb, TheSaveAsKeyWithTheQuickSelectorChosenAsksInTheSaveDialogAndWrites)
{
  ASSERT_NE(m_harness->OpenFiles({m_folder.filePath("a.wav")}), nullptr);
  auto* const wave = qobject_cast<TWave*>(GetActiveDocument());
  ASSERT_NE(wave, nullptr);
  // The first part cut, so that the file written tells the document's state from the source's.
  m_harness->Press(Qt::Key_Home);
  m_harness->Press(Qt::Key_PageDown, Qt::ShiftModifier);
  ASSERT_TRUE(m_harness->PressKeyOf("ActCutWave"));
  ASSERT_TRUE(
      TMainWindowHarness::WaitFor([&] { return wave->IsChanged() && wave->GetProcessingCount() == 0; }));
  qint64 const length = wave->GetLength();
  ASSERT_LT(length, 44100);

  // "Open Quick File Selector When Saving Files", as the preferences page sets it.
  struct TQuickSelector
  {
    TQuickSelector() { g_useSaveDialogForShortcut = true; }
    ~TQuickSelector() { g_useSaveDialogForShortcut = false; }
  } const quick;
  // The user types the new title in the save dialog once it is in front, then clicks Save.
  QString const target = m_folder.filePath("quick.wav");
  bool answered = false;
  AnswerModalInFront<TSaveAudioFileAsDialog>(
      [&](TSaveAudioFileAsDialog* dialog)
      {
        answered = true;
        EXPECT_FALSE(TMainWindowHarness::Screenshot("BackstagePathOnXvfb-quicksave.png").isEmpty());
        // The document names the dialog.
        EXPECT_EQ(dialog->windowTitle().toStdString(), "Save a as");
        dialog->m_fileTitle->setFocus();
        dialog->m_fileTitle->selectAll();
        QTest::keyClicks(dialog->m_fileTitle, QStringLiteral("quick"));
        QTest::mouseClick(dialog->m_buttonBox->button(QDialogButtonBox::Save), Qt::LeftButton);
      });
  ASSERT_TRUE(m_harness->PressKeyOf("ActSaveAsBk"));
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&] { return answered && !wave->IsChanged() && wave->GetProcessingCount() == 0; }));
  // The dialog in place of the Save As page; the document moved to the file written.
  EXPECT_FALSE(BackstageShown());
  EXPECT_EQ(wave->GetFileName(0).qString(), target);
  ASSERT_TRUE(QFileInfo::exists(target));
  EXPECT_EQ(Soxi("-s", target), QString::number(length));
  EXPECT_EQ(Soxi("-r", target), "44100");
}

TEST_F(BackstagePathOnXvfb, SaveAsUnderANewNameRenamesTheClipsOfAMontagePlayingTheFile)
{
  ASSERT_NE(m_harness->OpenFiles({m_folder.filePath("a.wav")}), nullptr);
  // Shift+T makes a montage of the file in front; the user presses OK in its dialog.
  bool answered = false;
  AnswerModalInFront<TMontageFromWave>(
      [&](TMontageFromWave* dialog)
      {
        answered = true;
        QTest::mouseClick(dialog->m_buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
      });
  m_harness->Press(Qt::Key_T, Qt::ShiftModifier);
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      []
      {
        return TMainWindowHarness::LastDocumentOf<TMontage>() &&
               !TMainWindowHarness::LastDocumentOf<TMontage>()->GetClips().empty();
      }));
  EXPECT_TRUE(answered);
  TMontage* const montage = TMainWindowHarness::LastDocumentOf<TMontage>();
  TDiscardedAtEnd const deleteMontage{montage};
  std::vector<TClip*> const clips = montage->GetClips();
  ASSERT_EQ(clips.size(), 1u);
  // The clip carries the file's title.
  ASSERT_EQ(clips[0]->m_name, "a");
  montage->_SetChangedStatus(false);

  // The audio file in front again, saved under a new name.
  ASSERT_TRUE(TMainWindowHarness::BringTabToFront(m_harness->Window(), "a.wav"));
  ASSERT_TRUE(SaveAsFromBackstage("renamed"));
  ASSERT_TRUE(InFront("renamed.wav"));
  EXPECT_EQ(clips[0]->m_name, "renamed");
  EXPECT_TRUE(montage->IsChanged());
  // Still playing the same document, now under its new name.
  ASSERT_NE(clips[0]->m_media, nullptr);
  EXPECT_EQ(clips[0]->m_media->GetMediaDocument()->GetFileName(0).qString(),
            m_folder.filePath("renamed.wav"));
}
