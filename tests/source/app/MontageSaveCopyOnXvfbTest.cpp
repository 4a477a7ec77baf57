// A copy of a montage saved from the File backstage on a real X server (run by the test
// "MontageSaveCopyOnXvfb" under xvfb-run, without GL): a montage of two clips made from sox files
// with the program's own command and saved as "Show.mon"; the user mutes the first clip, then in
// the Save As page types "copy" and picks "Save Copy" from the split Save button's menu. The copy is
// written and holds the edit (sox judges its render), while the montage keeps its own file, which
// is left as it was, and stays changed, since that file does not hold the edit. The screenshot
// MontageSaveCopyOnXvfb.png keeps the menu. Skipped elsewhere.
#include "platform/ambrel/TBackstagePage.h"
#include "platform/ambrel/TRibbonControl.h"
#include "platform/ambrel/TSaveMode.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TClipView.h"
#include "source/montage/views/TTrackArea.h"
#include "source/workspace/Backstage.h"
#include "source/workspace/SharedFileBrowser.h"
#include "source/workspace/TMainWorkspace.h"
#include "source/workspace/filebrowser/TFileBrowser.h"
#include "support/MainWindowHarness.h"
#include "support/MainWindowRoads.h"
#include "support/SoxRead.h"

#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace
{
QByteArray Md5(QString const& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5)
                                        : QByteArray();
}

// The entry of the popup menu in front with the text, or null.
QAction* ShownMenuEntry(QString const& text, QMenu** holder)
{
  auto* const menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  if (!menu || !menu->isVisible())
    return nullptr;
  for (QAction* const action : menu->actions())
    if (action->text() == text && action->isEnabled())
    {
      *holder = menu;
      return action;
    }
  return nullptr;
}
} // namespace

TEST(MontageSaveCopyOnXvfb, ASavedCopyLeavesTheMontageOnItsOwnFile)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  ASSERT_TRUE(TMainWindowHarness::HasXdoTool());
  QTemporaryDir folder;
  QStringList const paths = TMainWindowHarness::SoxSines(folder.path(), {"one.wav", "two.wav"}, 2, 2);
  ASSERT_EQ(paths.size(), 2);
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  TMainWorkspace& window = harness.Window();
  TShownMontage const made(harness, paths, QStringLiteral("Show"));
  ASSERT_TRUE(made.montage && made.view);
  TMontage* const montage = made.montage;
  std::vector<TClip*> const clips = montage->GetClips();
  ASSERT_EQ(clips.size(), 2u);
  QString const show = folder.filePath("Show.mon");
  {
    TFileName name(show);
    TSaveMode mode(1);
    ASSERT_TRUE(montage->SaveToFile(nullptr, nullptr, name, mode, QString()));
  }
  ASSERT_FALSE(montage->IsChanged());
  QByteArray const saved = Md5(show);
  ASSERT_FALSE(saved.isEmpty());

  // A click on the first clip, then the montage's mute command.
  TTrackArea* const ownArea = made.view->GetTrackArea();
  TClipView const* first = nullptr;
  ASSERT_TRUE(
      TMainWindowHarness::WaitFor([&] { return (first = ownArea->FindClipView(clips[0])) != nullptr; }));
  ASSERT_TRUE(TMainWindowHarness::RunSteps({
      {[&] {
         return TMainWindowHarness::ClickOn(ownArea, TMainWindowHarness::OffTheLevelLine(first->GetRect()));
       },
       [&] { return clips[0]->IsSelected(); }},
  }));
  ASSERT_TRUE(window.GetActionRegistry().ExecuteAction("ActMuteClip"));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return clips[0]->IsMuted() && montage->IsChanged(); }));

  // File, Save As, the title "copy", and "Save Copy" from the split Save button's menu.
  ASSERT_TRUE(harness.ClickFileButton(true));
  TVarneloBackstageView& backstage = *window.GetBackstageView();
  QLineEdit* const title = OpenSaveAsPage(backstage, folder.path());
  ASSERT_TRUE(title);
  ASSERT_TRUE(TypeInto(harness, title, QStringLiteral("copy")));
  QToolButton* const save = GetSharedFileBrowser()->GetExtraSaveButton();
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return TMainWindowHarness::IsSeenAt(save); }));
  // The split button's menu runs its own loop: both steps go in one run.
  QMenu* menu = nullptr;
  QAction* entry = nullptr;
  QString const copy = folder.filePath("copy.mon");
  ASSERT_TRUE(TMainWindowHarness::RunSteps({
      {[&] { return TMainWindowHarness::ClickOn(save, QPoint(save->width() - 6, save->height() / 2)); },
       [&]
       {
         if ((entry = ShownMenuEntry("Save Copy", &menu)) == nullptr)
           return false;
         TMainWindowHarness::Screenshot("MontageSaveCopyOnXvfb.png");
         return true;
       }},
      {[&] { return TMainWindowHarness::ClickOn(menu, menu->actionGeometry(entry).center()); },
       [&] { return !backstage.isVisible() && QFileInfo(copy).isFile(); }},
  }));

  // The montage stays on its own file, untouched, and keeps the edit that file lacks.
  EXPECT_EQ(montage->GetFileName(0).qString().toStdString(), show.toStdString());
  EXPECT_TRUE(montage->IsChanged());
  EXPECT_EQ(Md5(show), saved);

  // The copy holds the edit: rendered, it is the second file alone at its place.
  frame_t const start = clips[1]->m_start;
  ASSERT_TRUE(harness.OpenFiles({copy}));
  TMontage* opened = nullptr;
  for (TMontage* const document : TMainWindowHarness::DocumentsOf<TMontage>())
    if (document->GetFileName(0).qString() == copy)
      opened = document;
  ASSERT_TRUE(opened);
  ASSERT_NE(opened, montage);
  TDiscardedAtEnd const discarded{opened};
  ASSERT_EQ(opened->GetClips().size(), 2u);
  EXPECT_TRUE(opened->GetClips()[0]->IsMuted());
  QString const output = folder.filePath("rendered");
  ASSERT_TRUE(QDir().mkpath(output));
  TRenderSettingsScope const settingsScope;
  WholeWaveRenderSettings(output, QStringLiteral("whole"));
  TMessageRecorder const answers(0);
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&]
      { return window.GetActiveMontageView() && window.GetActiveMontageView()->GetMontage() == opened; }));
  TTrackArea* const area = window.GetActiveMontageView()->GetTrackArea();
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return TMainWindowHarness::IsSeenAt(area); }));
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(area, QPoint(area->width() - 20, area->height() - 10)));
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&]
      { return area->isAncestorOf(QApplication::focusWidget()) || area == QApplication::focusWidget(); }));
  ASSERT_TRUE(harness.PressKeyOf("ActStartRender"));
  QString const rendered = QDir(output).filePath("whole.wav");
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&] { return QFileInfo::exists(rendered) && opened->GetActiveRenderCopy() == nullptr; }));
  EXPECT_TRUE(answers.texts.isEmpty()) << answers.texts.join('|').toStdString();
  QString const reference = folder.filePath("reference.wav");
  ASSERT_EQ(0, QProcess::execute("sox", {paths[1], reference, "pad", QString("%1s").arg(start)}));
  EXPECT_EQ(Soxi("-s", rendered).toLongLong(), start + 3 * 44100);
  EXPECT_EQ("-inf", SoxDifferencePeak(reference, rendered).toStdString());
}
