// The Import page: the shared browser is usable only while a montage has the focus, follows focus
// changes while shown, and is usable again for the other pages once the page hides.
#include "tests/source/workspace/backstage/BackstageFixture.h"

#include "platform/ambrel/TNavigatorMenu.h"
#include "source/documents/TWave.h"
#include "source/montage/TMontage.h"
#include "source/workspace/TEditArea.h"
#include "source/workspace/backstage/TBackstageImportPage.h"
#include "source/workspace/filebrowser/TFileBrowser.h"

#include <QAction>
#include <QStackedWidget>

TEST_F(BackstageTest, ImportBrowserFollowsTheFocusedDocument)
{
  m_workspace->show();
  ShowBackstagePage(EBackstageImport, 0);
  auto& page = *static_cast<TBackstageImportPage*>(View().PageOfKind(EBackstageImport));
  TNavigatorMenu& navigator = *page.GetNavigator();
  EXPECT_EQ(navigator.GetActiveFolder(), QByteArray("Wave"));
  TFileBrowser* const browser = GetSharedFileBrowser();
  EXPECT_EQ(page.m_subPages->currentWidget(), browser);
  // No montage has the focus: the entry and the browser are off.
  EXPECT_FALSE(navigator.FindFolderAction("Wave")->isEnabled());
  EXPECT_FALSE(browser->isEnabled());
  EXPECT_NE(navigator.FindStableAction("CD-Grabbing"), nullptr);

  TMontage montage;
  TWave wave(TSamplePattern(EFormatInt16, 2, true, 44100), false, QString());
  struct Step
  {
    TDocument* focused;
    bool enabled;
  };
  for (Step const step :
       {Step{&montage, true}, Step{&wave, false}, Step{&montage, true}, Step{nullptr, false}})
  {
    emit TEditArea::Instance()->SignalNewFocusedDocument(nullptr, step.focused);
    EXPECT_EQ(navigator.FindFolderAction("Wave")->isEnabled(), step.enabled);
    EXPECT_EQ(browser->isEnabled(), step.enabled);
  }
  // Another page gets the browser usable.
  ShowBackstagePage(EBackstageOpen, 1);
  EXPECT_TRUE(browser->isEnabled());
  View()._Hide();
  m_workspace->hide();
  DeleteSharedFileBrowser();
}
