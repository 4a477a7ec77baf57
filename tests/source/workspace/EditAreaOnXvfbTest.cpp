// The edit area in a window of its own on a real X server (the tests "EditAreaOnXvfb" and
// "EditAreaSmallScreenOnXvfb" under xvfb-run, without GL): two WAVs made by sox open as tabs of a
// file group of three tab groups, the ribbon keeps "EditWave" while the user switches tabs, "Top"
// moves the transport bar above the ribbon (screenshots keep both), and the minimum size follows the
// screen. Skipped off X.
#include "source/workspace/TEditArea.h"

#include "platform/ambrel/TFileTabGroup.h"
#include "platform/ambrel/TRibbonControl.h"
#include "platform/ambrel/TView.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/TWave.h"
#include "source/documents/support/WaveFiles.h"
#include "source/transport/ui/TTransportBar.h"
#include "support/EditAreaLook.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QDir>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace
{
bool WaitFor(std::function<bool()> const& condition)
{
  QDeadlineTimer const deadline(60000);
  while (!condition())
  {
    if (deadline.hasExpired())
      return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  return true;
}

void Shot(char const* name)
{
  QTest::qWait(200);
  QPixmap const shot = QGuiApplication::primaryScreen()->grabWindow(0);
  QString const file = QDir::current().absoluteFilePath(QString::fromLatin1(name));
  EXPECT_TRUE(shot.save(file));
  std::printf("screenshot: %s\n", qPrintable(file));
}

QString SoxWave(QTemporaryDir const& folder, char const* name, char const* frequency)
{
  QString const path = folder.filePath(name);
  EXPECT_EQ(QProcess::execute(
                "sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", path, "synth", "1", "sine", frequency}),
            0);
  return path;
}
} // namespace

TEST(EditAreaOnXvfb, TwoFilesRibbonAndTransportBarPlaces)
{
  if (QGuiApplication::platformName() != "xcb")
    GTEST_SKIP() << "needs an X server";
  QMainWindow window;
  TEditArea* area = TEditArea::Instance();
  area->BuildContents();
  window.setCentralWidget(area);
  window.resize(1600, 1000);
  window.show();
  ASSERT_TRUE(WaitFor([&] { return window.isVisible() && area->isVisible(); }));
  QSize const available = QGuiApplication::primaryScreen()->availableSize();
  // The area asks the layout for at least the screen's minimum.
  QSize const minimum = TEditArea::MinimumSizeForScreen(available);
  EXPECT_GE(area->minimumSizeHint().width(), minimum.width());
  EXPECT_GE(area->minimumSizeHint().height(), minimum.height());
  std::printf("screen %dx%d, minimum %dx%d\n", available.width(), available.height(), minimum.width(),
              minimum.height());

  GetProject().CreateEmptyFileGroup(3, QUuid::createUuid(), false);
  area->InstantiateActiveProjectTabGroups(nullptr, QUuid(), false);
  TDockSpace& space = *test_support::ShownDockSite(area)->GetDockSpace();
  ASSERT_EQ(space.TabGroups().size(), 2);

  QTemporaryDir folder;
  std::unique_ptr<TWave> first(OpenWaveDocument(SoxWave(folder, "first.wav", "440")));
  std::unique_ptr<TWave> second(OpenWaveDocument(SoxWave(folder, "second.wav", "880")));
  ASSERT_TRUE(first && second);
  ASSERT_TRUE(GetProject().InsertDoc(first.get(), TProject::kVisible, TFilePlacement::DefaultValid(), 1));
  ASSERT_TRUE(GetProject().InsertDoc(second.get(), TProject::kVisible, TFilePlacement::DefaultValid(), 1));
  TFileTabGroup* group =
      area->TabGroupOfFileItem(GetProject().FindFirstFileItemReferringTo(first.get())->GetKey());
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->TabCount(), 2);
  TRibbonControl* ribbon = area->GetRibbon();
  EXPECT_EQ(ribbon->CurrentSection()->GetName(), QByteArray("EditWave"));
  EXPECT_TRUE(ribbon->SectionOfKey(3)->IsShown());

  // The user switches tabs: the ribbon stays on the section.
  for (int tab : {0, 1, 0})
  {
    QTest::mouseClick(group->tabBar(), Qt::LeftButton, {}, group->tabBar()->tabRect(tab).center());
    ASSERT_TRUE(WaitFor([&] { return group->currentIndex() == tab; }));
    EXPECT_EQ(GetActiveDocument(), tab == 0 ? static_cast<TDocument*>(first.get()) : second.get());
    EXPECT_EQ(ribbon->CurrentSection()->GetName(), QByteArray("EditWave")) << tab;
  }
  Shot("EditAreaOnXvfb-bottom.png");

  // "Top" from the bar-position menu.
  std::unique_ptr<QMenu> menu(ribbon->CreateBarPositionMenu(nullptr));
  for (QAction* action : menu->actions())
    if (action->text() == "Top")
      action->trigger();
  ASSERT_TRUE(WaitFor(
      [&] { return area->findChild<TTransportBar*>()->geometry().bottom() < ribbon->geometry().top(); }));
  EXPECT_TRUE(area->findChild<TTransportBar*>()->isVisible());
  Shot("EditAreaOnXvfb-top.png");
  area->SetTransportBarPosition(3);
  first.reset();
  second.reset();
  window.takeCentralWidget();
  DeleteCondemnedAudioFiles();
}
