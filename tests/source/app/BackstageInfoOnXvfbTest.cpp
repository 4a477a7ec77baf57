// The Save All and Info pages along a user's path through the real main window (run by
// "BackstageInfoOnXvfb" under xvfb-run, without GL), with WAVs made by sox: of two open files one is
// cut by the keyboard, File > Save All lists it, "Save and Close Files" from the Save button's menu
// writes and closes it (sox reads what was written); File > Info on the other renames it by a typed
// title and Return, the file moves on disk and the tab follows. The screenshot BackstageInfoOnXvfb.png
// is kept. Skipped on other platforms.
#include "platform/ambrel/TLineEdit.h"
#include "platform/ambrel/TProject.h"
#include "platform/ambrel/TRibbonControl.h"
#include "platform/ambrel/TView.h"
#include "source/documents/TWave.h"
#include "source/workspace/Backstage.h"
#include "source/workspace/TEditArea.h"
#include "source/workspace/TMainWorkspace.h"
#include "source/workspace/backstage/TBackstageInfoPage.h"
#include "source/workspace/backstage/TBackstageSaveAllPage.h"
#include "support/MainWindowHarness.h"
#include "support/SoxRead.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
class BackstageInfoOnXvfb : public ::testing::Test
{
protected:
  void SetUp() override
  {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
      GTEST_SKIP() << "needs an X server";
    ASSERT_TRUE(m_folder.isValid());
    for (QString const name : {"cut.wav", "keep.wav"})
      ASSERT_EQ(QProcess::execute("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", m_folder.filePath(name),
                                          "synth", "1", "sine", "440"}),
                0);
    m_harness = std::make_unique<TMainWindowHarness>();
    ASSERT_TRUE(m_harness->IsShown());
  }

  void TearDown() override
  {
    // A step that failed may leave a file changed: the window then closes without asking.
    for (TDocument* const document : GetProject().GetDocuments())
      document->_SetChangedStatus(false);
    m_harness.reset();
  }

  TVarneloBackstageView& Backstage() const { return *m_harness->Window().GetBackstageView(); }

  bool ClickPage(QString const& text)
  {
    QToolButton* button = nullptr;
    return TMainWindowHarness::WaitFor(
               [&] { return (button = TMainWindowHarness::ShownButton<QToolButton>(&Backstage(), text)); }) &&
           TMainWindowHarness::ClickWithMouse(button, QPoint(12, button->height() / 2));
  }

  // The user brings a file's tab to the front with a click on it.
  bool ClickTab(TFileTabGroup& tabs, QString const& text)
  {
    QTabBar* const bar = tabs.tabBar();
    for (int i = 0; i < bar->count(); ++i)
      if (bar->tabText(i) == text)
        return TMainWindowHarness::ClickWithMouse(bar, bar->tabRect(i).center()) &&
               TMainWindowHarness::WaitFor([&] { return m_harness->IsTabInFront(text); });
    return false;
  }

  QTemporaryDir m_folder;
  std::unique_ptr<TMainWindowHarness> m_harness;
};
} // namespace

TEST_F(BackstageInfoOnXvfb, SaveAndCloseTheCutFileThenRenameTheOther)
{
  QString const cutPath = m_folder.filePath("cut.wav");
  std::vector<int32_t> const original = SoxWords(cutPath);
  ASSERT_EQ(original.size(), 2u * 44100u);
  TFileTabGroup* const tabs = m_harness->OpenFiles({cutPath, m_folder.filePath("keep.wav")});
  ASSERT_NE(tabs, nullptr);
  QPointer<TWave> const cut = TMainWindowHarness::DocumentNamed<TWave>("cut.wav");
  QPointer<TWave> const keep = TMainWindowHarness::DocumentNamed<TWave>("keep.wav");
  ASSERT_TRUE(cut && keep);

  // The cut file's tab in front, a selection from the start by Shift+PgDown, cut by the program's key.
  ASSERT_TRUE(ClickTab(*tabs, "cut.wav"));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return GetActiveDocument() == cut.data(); }));
  ASSERT_TRUE(TMainWindowHarness::WaitUntilFilesRead());
  m_harness->Press(Qt::Key_Home);
  m_harness->Press(Qt::Key_PageDown, Qt::ShiftModifier);
  ASSERT_TRUE(cut->HasSelection());
  ASSERT_EQ(cut->GetSelectionStart(), 0);
  frame_t const removed = cut->GetSelectionEnd() + 1;
  ASSERT_GT(removed, 0);
  ASSERT_LT(removed, 44100);
  ASSERT_TRUE(m_harness->PressKeyOf("ActCutWave"));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return cut->IsChanged(); }));
  EXPECT_EQ(cut->GetLength(), 44100 - removed);

  // File > Save All lists the cut file, checked.
  ASSERT_TRUE(m_harness->ClickFileButton(true));
  ASSERT_TRUE(ClickPage("Save All"));
  auto* const page = static_cast<TBackstageSaveAllPage*>(Backstage().PageOfKind(EBackstageSaveAll));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return page->isVisible() && page->m_save->isEnabled(); }))
      << qPrintable(TMainWindowHarness::Screenshot("BackstageInfoOnXvfb-saveall.png"));
  ASSERT_EQ(page->m_files->topLevelItemCount(), 1);
  ASSERT_EQ(page->m_files->topLevelItem(0)->childCount(), 1);
  EXPECT_EQ(page->m_files->topLevelItem(0)->child(0)->text(0), QStringLiteral("cut.wav"));

  // The Save button's menu runs a loop of its own: the steps go on from inside it.
  QToolButton* const save = page->m_save;
  QAction* const saveAndClose = page->findChild<QAction*>("SaveAndCloseAction");
  std::vector<TMainWindowHarness::TStep> const steps = {
      {[save] { return TMainWindowHarness::ClickOn(save, QPoint(save->width() - 6, save->height() / 2)); },
       [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }},
      {[saveAndClose]
       {
         auto* const menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
         return menu ? TMainWindowHarness::ClickOn(menu, menu->actionGeometry(saveAndClose).center())
                     : QStringList();
       },
       [&] { return !cut && !Backstage().isVisible(); }},
  };
  ASSERT_TRUE(TMainWindowHarness::RunSteps(steps));
  ASSERT_TRUE(keep);

  // sox reads the cut: the same format, the samples after the cut range.
  EXPECT_EQ(Soxi("-r", cutPath), QStringLiteral("44100"));
  EXPECT_EQ(Soxi("-c", cutPath), QStringLiteral("2"));
  EXPECT_EQ(Soxi("-b", cutPath), QStringLiteral("16"));
  std::vector<int32_t> const written = SoxWords(cutPath);
  std::vector<int32_t> const expected(original.begin() + 2 * removed, original.end());
  EXPECT_TRUE(written == expected) << written.size() << " samples, " << expected.size() << " expected";

  // The other file's tab is the active document: File > Info describes it.
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return GetActiveDocument() == keep.data(); }))
      << (GetActiveDocument() ? "another" : "none");
  ASSERT_TRUE(m_harness->ClickFileButton(true));
  ASSERT_TRUE(ClickPage("Info"));
  auto* const info = static_cast<TBackstageInfoPage*>(Backstage().PageOfKind(EBackstageInfo));
  TLineEdit* const title = info->m_fileTitleControl;
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return TMainWindowHarness::IsSeenAt(title); }));
  EXPECT_EQ(title->text(), QStringLiteral("keep"));

  // A new title typed and Return: the file moves, the tab follows.
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(title));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return title->hasFocus(); }));
  m_harness->Press(Qt::Key_A, Qt::ControlModifier);
  m_harness->Type("kept");
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return info->m_rename->isEnabled(); }));
  EXPECT_FALSE(TMainWindowHarness::Screenshot("BackstageInfoOnXvfb.png").isEmpty());
  m_harness->Press(Qt::Key_Return);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return QFile::exists(m_folder.filePath("kept.wav")); }));
  EXPECT_FALSE(QFile::exists(m_folder.filePath("keep.wav")));
  ASSERT_TRUE(keep);
  EXPECT_EQ(keep->GetFileName(0).GetTitleQ(), QStringLiteral("kept.wav"));
  EXPECT_FALSE(info->m_rename->isEnabled());
  ASSERT_TRUE(m_harness->ClickFileButton(false));
  EXPECT_TRUE(TMainWindowHarness::WaitFor([&] { return m_harness->IsTabInFront("kept.wav"); }));
}
