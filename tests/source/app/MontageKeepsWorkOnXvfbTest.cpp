// A montage keeps what the user did, on a real X server (run by the test "MontageKeepsWorkOnXvfb"
// under xvfb-run, without GL), with sox files: a clip added to a new montage paints from its peaks
// once they are written, with no input in between (MontageKeepsWorkPeaksOnXvfb.png); a montage made
// on the New page, filled by a drop of files, saved as "road" is "road.mon", one more edit enables Save and
// marks the tab, closing asks to save (answered No, the file stays as saved), and the recent montages lead
// with it, which opens again as saved (MontageKeepsWorkSaveAsOnXvfb.png,
// MontageKeepsWorkChangedOnXvfb.png). Skipped on other platforms.
#include "core/files/TFileNameList.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TFileHistorian.h"
#include "platform/ambrel/TFilePlacement.h"
#include "platform/ambrel/TNavigatorMenu.h"
#include "platform/ambrel/TProject.h"
#include "platform/ambrel/TRibbonControl.h"
#include "source/montage/MontageCreation.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/TMontageFactory.h"
#include "source/montage/views/TMontageView.h"
#include "source/montage/views/TTrackArea.h"
#include "source/montage/views/TTrackLayout.h"
#include "source/workspace/Backstage.h"
#include "source/workspace/SharedFileBrowser.h"
#include "source/workspace/TMainWorkspace.h"
#include "source/workspace/backstage/TBackstageNewPage.h"
#include "source/workspace/filebrowser/TFileBrowser.h"
#include "support/MainWindowHarness.h"

#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

TEST(MontageKeepsWorkOnXvfb, ANewClipLosesThePeakNoticeOnceItsPeaksAreWritten)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // Long enough to be drawn from a peak file at the window's zoom.
  QString const path = folder.filePath(QStringLiteral("long.wav"));
  ASSERT_EQ(QProcess::execute("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", path, "synth", "60", "sine",
                                      "440", "vol", "0.5"}),
            0);
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  TFileNameList const none;
  TMontage* const montage = CreateMontageFromFiles(&none, nullptr, nullptr, nullptr, 0,
                                                   TFilePlacement::DefaultValid(), QStringLiteral("Peaks"));
  ASSERT_TRUE(montage);
  TMontageView* const view = harness.Window().GetActiveMontageView();
  ASSERT_TRUE(view);
  TTrackArea* const area = view->GetTrackArea();
  ASSERT_TRUE(TMainWindowHarness::WaitFor([area] { return TMainWindowHarness::IsSeenAt(area); }));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([view] { return view->IsFullyInitialized(); }));

  TFileNameList files;
  files.Append(new TFileName(path));
  ASSERT_TRUE(montage->AddFilesAt(files, 0, 0, 0));
  ASSERT_EQ(montage->GetClips().size(), 1u);
  TClip const* const clip = montage->GetClips().front();
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return area->GetPaintedPeakStatus(clip) >= 0; }));
  int const first = area->GetPaintedPeakStatus(clip);
  EXPECT_TRUE(TMainWindowHarness::WaitFor([&] { return area->GetPaintedPeakStatus(clip) == 0; }))
      << "first " << first << ", still " << area->GetPaintedPeakStatus(clip);
  std::printf("first painted status %d\n", first);
  EXPECT_FALSE(TMainWindowHarness::Screenshot(QStringLiteral("MontageKeepsWorkPeaksOnXvfb.png")).isEmpty());
}

namespace
{
QByteArray Md5(QString const& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5)
                                        : QByteArray();
}

QList<TMontage*> Montages()
{
  return TMainWindowHarness::DocumentsOf<TMontage>();
}
} // namespace

TEST(MontageKeepsWorkOnXvfb, EditsAfterSaveAsRoadAreKeptAskedForAndTheFileOpensAgain)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QStringList const paths =
      TMainWindowHarness::SoxSines(folder.path(), {"tone1.wav", "tone2.wav", "tone3.wav", "tone4.wav"}, 2, 2);
  ASSERT_EQ(paths.size(), 4);
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  TMainWorkspace& window = harness.Window();

  // Ctrl+N, Audio Montage, Create.
  auto* const page = static_cast<TBackstageNewPage*>(window.GetBackstageView()->PageOfKind(EBackstageNew));
  ASSERT_NE(page, nullptr);
  TNavigatorMenu* const navigator = page->GetNavigator();
  using TStep = TMainWindowHarness::TStep;
  std::vector<TStep> create = TMainWindowHarness::ShowNewPageFolder(page, navigator, "AudioMontage");
  create.push_back({[navigator] {
                      return TMainWindowHarness::ClickOn(navigator->ButtonOf(navigator->FindChildAction(5)));
                    },
                    [page] { return page->m_stack->currentWidget() == page->m_montageCreateBlank; }});
  create.push_back({[page] { return TMainWindowHarness::ClickOn(page->m_customMontage); },
                    [] { return Montages().size() == 1; }});
  ASSERT_TRUE(TMainWindowHarness::RunSteps(create));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([page] { return !page->isVisible(); }));
  QPointer<TMontage> const montage = Montages().first();
  ASSERT_EQ(montage->GetFactory(), g_montageFactory);
  TMontageView* const view = window.GetActiveMontageView();
  ASSERT_TRUE(view);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([view] { return view->IsFullyInitialized(); }));

  // The files go onto track 1 as the File Browser's drag delivers them, through the drop's two passes
  // (the system drag loop needs a source program, which the X server alone does not have).
  TTrackArea* const area = view->GetTrackArea();
  ASSERT_TRUE(TMainWindowHarness::WaitFor([area] { return TMainWindowHarness::IsSeenAt(area); }));
  auto const drop = [&](QStringList const& names, int x)
  {
    TTrackRow const& first = view->GetTrackLayout().RowAt(0);
    QPoint const at(x, (first.top + first.bottom) / 2);
    QMimeData data;
    QList<QUrl> urls;
    for (QString const& name : names)
      urls << QUrl::fromLocalFile(name);
    data.setUrls(urls);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area, &enter);
    if (!enter.isAccepted())
      return false;
    QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area, &dropped);
    return true;
  };
  ASSERT_TRUE(drop(paths.mid(0, 3), 2));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return montage->GetClips().size() == 3; }));
  EXPECT_TRUE(montage->IsChanged());
  // Their peak files written, every clip paints from them with no input in between.
  for (TClip const* const clip : montage->GetClips())
    EXPECT_TRUE(TMainWindowHarness::WaitFor([&] { return area->GetPaintedPeakStatus(clip) == 0; }))
        << clip->m_name.toStdString() << " painted as " << area->GetPaintedPeakStatus(clip);

  // File, Save As, "road" typed in the name field, Save.
  TVarneloBackstageView& backstage = *window.GetBackstageView();
  QToolButton* const fileButton = window.GetRibbon()->GetMainButton();
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return TMainWindowHarness::IsSeenAt(fileButton); }));
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(fileButton));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return backstage.isVisible(); }));
  QToolButton* saveAs = nullptr;
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&]
      {
        saveAs = TMainWindowHarness::ShownButton<QToolButton>(&backstage, "Save As");
        return saveAs && TMainWindowHarness::IsStill(saveAs) &&
               TMainWindowHarness::IsSeenAt(saveAs, QPoint(12, saveAs->height() / 2));
      }));
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(saveAs, QPoint(12, saveAs->height() / 2)));
  auto* const title = backstage.PageOfKind(EBackstageSaveAs)->findChild<QLineEdit*>("m_fileTitle");
  ASSERT_TRUE(title);
  GetSharedFileBrowser()->ShowFolder(folder.path());
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return TMainWindowHarness::IsSeenAt(title); }));
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(title));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return title->hasFocus(); }));
  harness.Press(Qt::Key_A, Qt::ControlModifier);
  harness.Type("road");
  EXPECT_FALSE(TMainWindowHarness::Screenshot("MontageKeepsWorkSaveAsOnXvfb.png").isEmpty());
  QToolButton* const save = GetSharedFileBrowser()->GetExtraSaveButton();
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return TMainWindowHarness::IsSeenAt(save); }));
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(save));
  QString const road = folder.filePath("road.mon");
  ASSERT_TRUE(
      TMainWindowHarness::WaitFor([&] { return !backstage.isVisible() && QFileInfo(road).isFile(); }));
  EXPECT_FALSE(QFileInfo::exists(folder.filePath("road")));
  EXPECT_EQ(montage->GetFileName(0).qString(), road);
  EXPECT_FALSE(montage->IsChanged());
  QByteArray const saved = Md5(road);
  QAction* const saveCommand = window.GetActionRegistry().GetAction("ActSave");
  ASSERT_TRUE(saveCommand);
  EXPECT_TRUE(TMainWindowHarness::WaitFor([&] { return !saveCommand->isEnabled(); }));
  EXPECT_TRUE(harness.IsTabInFront("road.mon"));

  // One more clip dropped past the others: File > Save is enabled and the tab shows the changed mark.
  ASSERT_TRUE(drop({paths[3]}, area->width() - 40));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return montage->GetClips().size() == 4; }));
  EXPECT_TRUE(montage->IsChanged());
  EXPECT_TRUE(TMainWindowHarness::WaitFor([&] { return saveCommand->isEnabled(); }));
  EXPECT_TRUE(TMainWindowHarness::WaitFor([&] { return harness.IsTabInFront("road.mon*"); }));
  EXPECT_FALSE(TMainWindowHarness::Screenshot("MontageKeepsWorkChangedOnXvfb.png").isEmpty());

  // Closing asks; No closes it and the file keeps what was saved.
  {
    TMessageRecorder answer(EAnswerNo);
    ASSERT_TRUE(harness.PressKeyOf("ActCloseWindow"));
    ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return !montage; }));
    EXPECT_EQ(answer.texts, QStringList{"\"road.mon\"\nDo you want to save the changes before closing it?"});
  }
  EXPECT_EQ(Md5(road), saved);

  // The recent montages lead with it, and it opens with the clips it was saved with.
  QStringList const recent = TFileHistorian::GetRecentFiles(g_montageFactory->GetDocType());
  ASSERT_FALSE(recent.isEmpty());
  EXPECT_EQ(recent.first(), road);
  EXPECT_TRUE(g_montageFactory->IsSupportedFile(TFileName(road)));
  ASSERT_NE(harness.OpenFiles({road}), nullptr);
  ASSERT_EQ(Montages().size(), 1);
  EXPECT_EQ(Montages().first()->GetClips().size(), 3u);
  EXPECT_FALSE(Montages().first()->IsChanged());
}
