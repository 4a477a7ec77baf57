// A montage whose media folder moved, opened as a user opens it on a real X server (run by the test
// "MissingMediaOnXvfb" under xvfb-run, without GL): the missing media dialog comes up, the user selects
// all files, types where to search and searches with the mouse; the same-named file at another rate
// stays red (the screenshot MissingMediaOnXvfb.png); OK opens the montage with every clip on the moved
// files, and a second montage from the old folder opens with its dialog resolved at once.
#include "platform/ambrel/TFilePlacement.h"
#include "platform/ambrel/TProject.h"
#include "platform/ambrel/TSaveMode.h"
#include "source/documents/base/TAbstractMedia.h"
#include "source/montage/MontageCreation.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/ui/TMissingFileDialog.h"
#include "source/workspace/TMainWorkspace.h"
#include "support/MainWindowHarness.h"

#include "platform/ambrel/EntryControls.h"

#include <QDialogButtonBox>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace
{
TMontage* MontageNamed(QString const& path)
{
  for (TDocument* const document : GetProject().GetDocuments())
    if (auto* const montage = qobject_cast<TMontage*>(document))
      if (path.isEmpty() || montage->GetFileName(0).qString() == path)
        return montage;
  return nullptr;
}

TMissingFileDialog* ShownDialog()
{
  auto* const dialog = qobject_cast<TMissingFileDialog*>(QApplication::activeModalWidget());
  return dialog && TMainWindowHarness::IsSeenAt(dialog) ? dialog : nullptr;
}

bool AllMarked(TMissingFileDialog const* dialog, QString const& icon)
{
  for (int row = 0; row < dialog->m_missingFiles->rowCount(); ++row)
    if (dialog->m_missingFiles->item(row, 0)->data(Qt::UserRole + 1).toString() != icon)
      return false;
  return dialog->m_missingFiles->rowCount() > 0;
}

// A montage of clips of the files, saved as the program saves it and closed.
bool SaveMontageOf(QStringList const& paths, QString const& monPath)
{
  TFileNameList files;
  for (QString const& path : paths)
    files.Append(new TFileName(path));
  TMontage* const made =
      CreateMontageFromFiles(&files, nullptr, nullptr, nullptr, 0, TFilePlacement::DefaultValid(),
                             QFileInfo(monPath).completeBaseName());
  if (!made || made->GetClips().size() != size_t(paths.size()))
    return false;
  TFileName name(monPath);
  TSaveMode mode(1);
  bool const saved = made->SaveToFile(nullptr, nullptr, name, mode, QString());
  made->_SetChangedStatus(false);
  made->DeleteSelf();
  return saved && TMainWindowHarness::WaitFor([] { return MontageNamed(QString()) == nullptr; });
}
} // namespace

TEST(MissingMediaOnXvfb, AMovedMediaFolderIsFoundAgainAndLearned)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  ASSERT_TRUE(TMainWindowHarness::HasXdoTool());
  QTemporaryDir folder;
  QDir root(folder.path());
  ASSERT_TRUE(root.mkpath("media"));
  QStringList const paths =
      TMainWindowHarness::SoxSines(root.filePath("media"), {"one.wav", "two.wav"}, 2, 1);
  ASSERT_EQ(paths.size(), 2);
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  QString const show = root.filePath("Show.mon");
  QString const second = root.filePath("Second.mon");
  ASSERT_TRUE(SaveMontageOf(paths, show));
  ASSERT_TRUE(SaveMontageOf({paths[1]}, second));

  // The media folder moves; a same-named file at another rate waits elsewhere in the search tree.
  ASSERT_TRUE(root.mkpath("disk/archive"));
  ASSERT_TRUE(root.rename("media", "disk/archive/media"));
  ASSERT_TRUE(root.mkpath("disk/other"));
  ASSERT_EQ(QProcess::execute("sox", {"-n", "-r", "48000", "-c", "2", "-b", "16",
                                      root.filePath("disk/other/one.wav"), "synth", "1", "sine", "440"}),
            0);
  QString const searchIn = root.filePath("disk");

  TMissingFileDialog* dialog = nullptr;
  using TStep = TMainWindowHarness::TStep;
  std::vector<TStep> const steps{
      {nullptr, [&] { return (dialog = ShownDialog()) != nullptr; }},
      {[&] { return TMainWindowHarness::ClickOn(dialog->m_selectAll); },
       [&] { return dialog->m_missingFiles->selectionModel()->selectedRows().size() == 2; }},
      {[&]
       {
         return TMainWindowHarness::ClickOn(dialog->m_searchPath) << "key"
                                                                  << "--clearmodifiers"
                                                                  << "ctrl+a"
                                                                  << "type"
                                                                  << "--delay"
                                                                  << "5" << searchIn;
       },
       [&] { return dialog->m_searchPath->GetFolder() == searchIn; }},
      {[&] { return TMainWindowHarness::ClickOn(dialog->m_searchAll); },
       [&] { return QApplication::activeModalWidget() == dialog && AllMarked(dialog, "check 12"); }},
      // The first file: its fitting replacement chosen, the one at 48 kHz red below it.
      {[&]
       {
         QTableWidget* const table = dialog->m_missingFiles;
         return TMainWindowHarness::ClickOn(table->viewport(),
                                            table->visualItemRect(table->item(0, 0)).center());
       },
       [&]
       {
         if (dialog->m_candidates->rowCount() != 2)
           return false;
         TMainWindowHarness::Screenshot("MissingMediaOnXvfb.png");
         return true;
       }},
      {[&] { return TMainWindowHarness::ClickOn(dialog->m_buttonBox->button(QDialogButtonBox::Ok)); },
       [&] { return ShownDialog() == nullptr; }},
  };
  QTimer::singleShot(0, [&] { harness.OpenFiles({show}); });
  ASSERT_TRUE(TMainWindowHarness::RunSteps(steps));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return MontageNamed(show) != nullptr; }));
  TMontage* const opened = MontageNamed(show);
  ASSERT_EQ(opened->GetClips().size(), 2u);
  QStringList files;
  for (TClip const* clip : opened->GetClips())
  {
    TFileName name;
    clip->m_media->GetFileNames(&name, nullptr, nullptr, nullptr);
    files << name.qString();
  }
  files.sort();
  EXPECT_EQ(files, (QStringList{root.filePath("disk/archive/media/one.wav"),
                                root.filePath("disk/archive/media/two.wav")}));

  // The second montage's file is proposed from the learned folder as its dialog opens.
  std::vector<TStep> const resolved{
      {nullptr, [&] { return (dialog = ShownDialog()) != nullptr && AllMarked(dialog, "check 12"); }},
      {[&] { return TMainWindowHarness::ClickOn(dialog->m_buttonBox->button(QDialogButtonBox::Ok)); },
       [&] { return ShownDialog() == nullptr; }},
  };
  QTimer::singleShot(0, [&] { harness.OpenFiles({second}); });
  ASSERT_TRUE(TMainWindowHarness::RunSteps(resolved));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return MontageNamed(second) != nullptr; }));
  EXPECT_EQ(MontageNamed(second)->GetClips().size(), 1u);
}
