// The file commands the backstage pages and the tab keys run, along a user's path through the real
// main window (run by "FileCommandsOnXvfb" under xvfb-run, without GL), on two WAVs made by sox:
// Ctrl+Tab steps between the tabs; a cut file goes back to its saved state by File > Open > Audio
// File > "Revert to Saved File" and a Yes to the question (sox reads the file unchanged, Save is off);
// the command "Add to Favorites" lists the file among the favourites; File > Info copies its path and
// name and its name without extension, and "Open Containing Folder" asks the desktop for its folder.
// Skipped on other platforms.
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TDocFactory.h"
#include "platform/ambrel/TFileHistorian.h"
#include "platform/ambrel/TFileTabGroup.h"
#include "platform/ambrel/TProject.h"
#include "platform/ambrel/TRibbonControl.h"
#include "platform/ambrel/TView.h"
#include "source/documents/TWave.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "source/workspace/Backstage.h"
#include "source/workspace/TEditArea.h"
#include "source/workspace/TMainWorkspace.h"
#include "source/workspace/backstage/TBackstageInfoPage.h"
#include "support/MainWindowHarness.h"
#include "support/SoxRead.h"

#include <QAction>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Receives the folders the program asks the desktop to show.
class TFolderRecorder : public QObject
{
  Q_OBJECT

public:
  QList<QUrl> urls;

public slots:
  void Open(QUrl const& url) { urls << url; }
};

class FileCommandsOnXvfb : public ::testing::Test
{
protected:
  void SetUp() override
  {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
      GTEST_SKIP() << "needs an X server";
    if (!TMainWindowHarness::HasXdoTool())
      GTEST_SKIP() << "needs xdotool";
    ASSERT_TRUE(m_folder.isValid());
    for (QString const name : {"first.wav", "second.wav"})
      ASSERT_EQ(QProcess::execute("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", m_folder.filePath(name),
                                          "synth", "1", "sine", "440"}),
                0);
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_folders, "Open");
    m_harness = std::make_unique<TMainWindowHarness>();
    ASSERT_TRUE(m_harness->IsShown());
  }

  void TearDown() override
  {
    for (TDocument* const document : GetProject().GetDocuments())
      document->_SetChangedStatus(false);
    m_harness.reset();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  }

  TVarneloBackstageView& Backstage() const { return *m_harness->Window().GetBackstageView(); }

  // A button of the backstage clicked near the start of its text, once it stands still in sight.
  template<typename TButton> bool ClickShown(QString const& text)
  {
    TButton* button = nullptr;
    auto const start = [&] { return QPoint(12, button->height() / 2); };
    bool const seen = TMainWindowHarness::AwaitSinglePress() &&
                      TMainWindowHarness::WaitFor(
                          [&]
                          {
                            button = TMainWindowHarness::ShownButton<TButton>(&Backstage(), text);
                            return button && TMainWindowHarness::IsStill(button) &&
                                   TMainWindowHarness::IsSeenAt(button, start());
                          });
    if (!seen)
    {
      ADD_FAILURE() << "no button " << qPrintable(text) << " in sight: "
                    << qPrintable(TMainWindowHarness::Screenshot("FileCommandsOnXvfb-missing.png"));
      return false;
    }
    return TMainWindowHarness::ClickWithMouse(button, start());
  }

  // The Info page's "copy to clipboard" menu: the entry of the text chosen by the mouse.
  bool CopyFromInfoMenu(TBackstageInfoPage& info, QString const& entry)
  {
    QPushButton* const copy = info.m_copyToClipboard;
    std::vector<TMainWindowHarness::TStep> const steps = {
        {[copy] { return TMainWindowHarness::ClickOn(copy); },
         [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }},
        {[entry]
         {
           auto* const menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
           if (!menu)
             return QStringList();
           for (QAction* const action : menu->actions())
             if (action->text() == entry && action->isEnabled())
               return TMainWindowHarness::ClickOn(menu, menu->actionGeometry(action).center());
           return QStringList();
         },
         [] { return QApplication::activePopupWidget() == nullptr; }},
    };
    return TMainWindowHarness::RunSteps(steps);
  }

  QTemporaryDir m_folder;
  TFolderRecorder m_folders;
  std::unique_ptr<TMainWindowHarness> m_harness;
};
} // namespace

TEST_F(FileCommandsOnXvfb, TabKeysRevertFavouritesAndTheInfoPageCommands)
{
  QString const path = m_folder.filePath("first.wav");
  std::vector<int32_t> const original = SoxWords(path);
  ASSERT_NE(m_harness->OpenFiles({path, m_folder.filePath("second.wav")}), nullptr);
  QPointer<TWave> const first = TMainWindowHarness::DocumentNamed<TWave>("first.wav");
  QPointer<TWave> const second = TMainWindowHarness::DocumentNamed<TWave>("second.wav");
  ASSERT_TRUE(first && second);
  ASSERT_TRUE(TMainWindowHarness::WaitUntilFilesRead());

  // Ctrl+Tab goes to the other tab and, round the end, back.
  ASSERT_TRUE(TMainWindowHarness::WaitFor([] { return GetActiveDocument() != nullptr; }));
  TDocument* const before = GetActiveDocument();
  TDocument* const other = before == first.data() ? static_cast<TDocument*>(second.data()) : first.data();
  m_harness->Press(Qt::Key_Tab, Qt::ControlModifier);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return GetActiveDocument() == other; }));
  m_harness->Press(Qt::Key_Tab, Qt::ControlModifier);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return GetActiveDocument() == before; }));
  if (GetActiveDocument() != first.data())
    m_harness->Press(Qt::Key_Tab, Qt::ControlModifier);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return GetActiveDocument() == first.data(); }));
  EXPECT_TRUE(m_harness->IsTabInFront("first.wav"));

  // A cut by the keyboard changes the file.
  m_harness->Press(Qt::Key_Home);
  m_harness->Press(Qt::Key_PageDown, Qt::ShiftModifier);
  ASSERT_TRUE(first->HasSelection());
  ASSERT_TRUE(m_harness->PressKeyOf("ActCutWave"));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return first->IsChanged(); }));
  ASSERT_LT(first->GetLength(), 44100);

  // File > Open > Audio File > Revert to Saved File, and Yes to the question.
  ASSERT_TRUE(m_harness->ClickFileButton(true));
  ASSERT_TRUE(ClickShown<QToolButton>("Open"));
  ASSERT_TRUE(ClickShown<QToolButton>("Audio File"));
  QToolButton* revert = nullptr;
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&]
      {
        revert = TMainWindowHarness::ShownButton<QToolButton>(&Backstage(), "Revert to Saved File");
        return revert && revert->isEnabled() && TMainWindowHarness::IsStill(revert) &&
               TMainWindowHarness::IsSeenAt(revert, QPoint(12, revert->height() / 2));
      }))
      << qPrintable(TMainWindowHarness::Screenshot("FileCommandsOnXvfb-revert.png"));
  auto const box = [] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); };
  std::vector<TMainWindowHarness::TStep> const answer = {
      {[revert] { return TMainWindowHarness::ClickOn(revert, QPoint(12, revert->height() / 2)); },
       [box]
       {
         return box() && box()->text().contains("revert to the last saved version") &&
                TMainWindowHarness::IsSeenAt(box()->button(QMessageBox::Yes));
       }},
      {[box] { return TMainWindowHarness::ClickOn(box()->button(QMessageBox::Yes)); },
       [&] { return box() == nullptr && !first->IsChanged(); }},
  };
  ASSERT_TRUE(TMainWindowHarness::RunSteps(answer));
  EXPECT_EQ(first->GetLength(), 44100);
  // The command has nothing more to revert.
  QAction* const again = m_harness->Window().GetActionRegistry().UpdateAction("ActRevertToSavedDoc");
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(again->isEnabled());
  // Nothing was written: sox reads the file as it was, and Save has nothing to do.
  EXPECT_TRUE(SoxWords(path) == original);
  QAction* const save = m_harness->Window().GetActionRegistry().UpdateAction("ActSave");
  ASSERT_NE(save, nullptr);
  EXPECT_FALSE(save->isEnabled());

  // Add to Favorites (no button shows it on these pages: the window's own command): the file heads the
  // favourite audio files.
  m_harness->Window().GetActionRegistry().TriggerAction("ActAddFavouriteFile", 0);
  int const type = first->GetFactory()->GetDocType();
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&] { return !TFileHistorian::ExtractSubSet(EFileHistoryFavourites, type).isEmpty(); }));
  EXPECT_EQ(TFileHistorian::ExtractSubSet(EFileHistoryFavourites, type).front().names,
            first->GetFileName(0).qString());

  // File > Info: the copy menu's entries and the folder button.
  ASSERT_TRUE(ClickShown<QToolButton>("Info"));
  auto* const info = static_cast<TBackstageInfoPage*>(Backstage().PageOfKind(EBackstageInfo));
  ASSERT_TRUE(
      TMainWindowHarness::WaitFor([&] { return TMainWindowHarness::IsSeenAt(info->m_copyToClipboard); }));
  QGuiApplication::clipboard()->clear();
  ASSERT_TRUE(CopyFromInfoMenu(*info, "Copy Path and Name"));
  EXPECT_TRUE(TMainWindowHarness::WaitFor(
      [&]
      {
        return QGuiApplication::clipboard()->text() ==
               QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
      }))
      << qPrintable(QGuiApplication::clipboard()->text());
  ASSERT_TRUE(CopyFromInfoMenu(*info, "Copy Name without Extension"));
  EXPECT_TRUE(TMainWindowHarness::WaitFor([] { return QGuiApplication::clipboard()->text() == "first"; }))
      << qPrintable(QGuiApplication::clipboard()->text());
  EXPECT_FALSE(TMainWindowHarness::Screenshot("FileCommandsOnXvfb.png").isEmpty());
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return TMainWindowHarness::IsSeenAt(info->m_exploreTo); }));
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(info->m_exploreTo));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return !m_folders.urls.isEmpty(); }));
  EXPECT_EQ(m_folders.urls.front(), QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

// Two tab groups of one file each, as "Two Tab Groups (Horizontal)" makes them: the next and the previous
// tab group command each bring the other group's file forward.
TEST_F(FileCommandsOnXvfb, TabGroupCommandsActivateTheOtherGroupsFile)
{
  TMainWorkspace& window = m_harness->Window();
  ASSERT_TRUE(window.GetActionRegistry().ExecuteAction("ActNewFileGroupTwoTabGroupsHorz"));
  TEditArea* const editArea = window.GetEditArea();
  auto const shownGroups = [editArea]
  {
    QList<TFileTabGroup*> shown;
    for (TFileTabGroup* const group : editArea->findChildren<TFileTabGroup*>())
      if (group->isVisible())
        shown << group;
    return shown;
  };
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return shownGroups().size() == 2; }));
  TFileTabGroup* const firstTabs = m_harness->OpenFiles({m_folder.filePath("first.wav")});
  ASSERT_NE(firstTabs, nullptr);
  TFileTabGroup* const other =
      shownGroups().front() == firstTabs ? shownGroups().back() : shownGroups().front();
  ASSERT_TRUE(editArea->SetActiveTabGroup(other, true));
  // Opened as by the command line, into the active group.
  g_varneloApplication->ProcessCommandLineTokens({m_folder.filePath("second.wav")});
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return other->TabCount() == 1; }));
  ASSERT_TRUE(TMainWindowHarness::WaitUntilFilesRead());
  other->currentWidget()->setFocus();
  QPointer<TWave> const first = TMainWindowHarness::DocumentNamed<TWave>("first.wav");
  QPointer<TWave> const second = TMainWindowHarness::DocumentNamed<TWave>("second.wav");
  ASSERT_TRUE(first && second);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return GetActiveDocument() == second.data(); }));

  ASSERT_TRUE(window.GetActionRegistry().ExecuteAction("ActNextTabWin"));
  EXPECT_TRUE(TMainWindowHarness::WaitFor([&] { return GetActiveDocument() == first.data(); }));
  ASSERT_TRUE(window.GetActionRegistry().ExecuteAction("ActPrevTabWin"));
  EXPECT_TRUE(TMainWindowHarness::WaitFor([&] { return GetActiveDocument() == second.data(); }));
}

// The tab groups of a file group built again (its neighbour closed while active): each group's shown
// file becomes the last view of its kind, also the one whose group is not the active one.
TEST_F(FileCommandsOnXvfb, TabGroupsBuiltAgainHandTheirShownViewsOn)
{
  TMainWorkspace& window = m_harness->Window();
  TEditArea* const editArea = window.GetEditArea();
  TProject& project = GetProject();
  QUuid const startGroup = project.GetActiveFileGroupKey();
  ASSERT_TRUE(window.GetActionRegistry().ExecuteAction("ActNewFileGroupTwoTabGroupsHorz"));
  QUuid const twoGroups = project.GetActiveFileGroupKey();
  ASSERT_NE(twoGroups, startGroup);
  TDockSite* const site = editArea->FindDockSite(twoGroups);
  ASSERT_NE(site, nullptr);
  QList<TFileTabGroup*> const groups = site->GetDockSpace()->TabGroups();
  ASSERT_EQ(groups.size(), 2);
  TFileTabGroup* const leading = groups.front();
  TFileTabGroup* const trailing = groups.back();
  ASSERT_TRUE(editArea->SetActiveTabGroup(trailing, true));
  g_varneloApplication->ProcessCommandLineTokens({m_folder.filePath("second.wav")});
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return trailing->TabCount() == 1; }));
  ASSERT_TRUE(editArea->SetActiveTabGroup(leading, true));
  g_varneloApplication->ProcessCommandLineTokens({m_folder.filePath("first.wav")});
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return leading->TabCount() == 1; }));
  ASSERT_TRUE(TMainWindowHarness::WaitUntilFilesRead());
  QPointer<TView> const firstView = leading->TabView(0);
  QPointer<TView> const secondView = trailing->TabView(0);
  ASSERT_TRUE(firstView && secondView);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return GetActiveView() == firstView.data(); }));
  ASSERT_EQ(g_waveSignaler.GetLastView(), firstView.data()) << "the active file's view";

  // The start group goes; a new one comes and is closed again: the two-group file group is active
  // once more and its tab groups are built again.
  ASSERT_TRUE(project.LetUserCloseAllFileGroupsBut(project.FindFileGroup(twoGroups)));
  ASSERT_TRUE(window.GetActionRegistry().ExecuteAction("ActNewFileGroupSingleTabGroup"));
  QUuid const spare = project.GetActiveFileGroupKey();
  ASSERT_NE(spare, twoGroups);
  ASSERT_TRUE(project.OnUserRequestToCloseFileGroup(project.FindFileGroup(spare)));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return project.GetActiveFileGroupKey() == twoGroups; }));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return GetActiveView() == firstView.data(); }));
  EXPECT_EQ(g_waveSignaler.GetLastView(), secondView.data()) << "the trailing group's shown file";
  EXPECT_FALSE(TMainWindowHarness::Screenshot("FileCommandsOnXvfb-rebuilt.png").isEmpty());
}

#include "FileCommandsOnXvfbTest.moc"
