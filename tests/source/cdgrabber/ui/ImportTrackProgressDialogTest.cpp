// The CD import progress dialog: the amounts and the reading speed follow the reader's reports by
// their sample rules, the first cancel only asks the task to stop and the second closes once the
// task has ended, and playing mode shows its own title, button and no completion options.
#include "source/cdgrabber/ui/TImportTrackProgressDialog.h"

#include "core/runtime/TThreadEvent.h"
#include "core/text/QStringUtilities.h"
#include "source/cdgrabber/CdImportSettings.h"
#include "source/cdgrabber/CdTrackReader.h"
#include "source/cdgrabber/CdTrackSaving.h"
#include "support/ProcessUntil.h"

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <thread>

namespace
{
struct TOneTrack
{
  TCdTrackTable table;
  TCdReadContext context;
  TOneTrack()
  {
    table.trackCount = 1;
    table.totalSectors = 7500;
    table.tracks[0].sectorCount = 7500;
    table.tracks[0].trackIndex = 1;
    table.context = &context;
  }
};

// An access table whose reading only waits: for the dialog's cancel word, then for the test's release.
TThreadEvent s_cancelSeen;
TThreadEvent s_release;
int WaitingReadTracks(TCdTrackTable*, TCdReadContext* context, TCdDescription const*)
{
  while (!context->isCancelled(context->userData))
    s_cancelSeen.WaitForIt(5);
  s_cancelSeen.SetTrue();
  s_release.WaitForIt(ULONG_MAX);
  context->errorCode = 17;
  return 17;
}
int ReadNothing(TCdTrackTable*, TCdReadContext*, TCdDescription const*)
{
  return 0;
}
TCdAccessFunctions WaitingAccess()
{
  TCdAccessFunctions access;
  access.ReadTracks = &WaitingReadTracks;
  return access;
}
TCdAccessFunctions QuickAccess()
{
  TCdAccessFunctions access;
  access.ReadTracks = &ReadNothing;
  return access;
}
} // namespace

TEST(ImportTrackProgressDialog, AmountsAndSpeedFollowTheSampleRules)
{
  TOneTrack track;
  TImportTrackProgressDialog dialog(nullptr, &track.context, &track.table, true, false);
  dialog.InstallInContext(track.context);

  // Nothing read yet: nothing shown as read, the whole amount as left.
  dialog._UpdateProgress();
  EXPECT_TRUE(dialog.m_labelSavedData->text().isEmpty());
  EXPECT_EQ(dialog.m_labelLeftToSaveData->text(),
            QString("%1 (1' 40\" of audio)").arg(ByteSizeToStringQ(7500LL * 2352)));
  EXPECT_EQ(dialog.m_labelWriteStatus->text(), "<b>Starting...</b>");

  // The first report only starts the clock of the samples.
  track.context.reportProgress(track.context.userData, 0, 75, 75, 1000, ECdProgressBlock);
  dialog._UpdateProgress();
  EXPECT_EQ(dialog.m_labelEffectiveSpeed->text(), "...");
  EXPECT_EQ(dialog.m_cdTrackProgress->value(), 1);
  EXPECT_EQ(dialog.m_labelStrTrackProgress->text(), "Track 2 reading progress");

  // One second later 75 more sectors: 150 sectors in a second since the clock started, 352800 bytes
  // a second; what is shown is 0.9 of it.
  track.context.reportProgress(track.context.userData, 0, 150, 150, 2000, ECdProgressBlock);
  dialog._UpdateProgress();
  EXPECT_EQ(dialog.m_labelEffectiveSpeed->text(), QString("1.8 x (%1/sec)").arg(ByteSizeToStringQ(318464)));
  // (7500 - 150) sectors of 2352 bytes at 317520 bytes a second, rounded up by 0.9.
  EXPECT_EQ(dialog.m_labelRemainingTime->text(), "55\"");
  EXPECT_EQ(dialog.m_labelSavedData->text(),
            QString("%1 (2\" of audio)").arg(ByteSizeToStringQ(150LL * 2352)));
  EXPECT_EQ(dialog.m_wholeProgress->value(), 2);

  // Five milliseconds later: no new sample, the rate texts stay.
  track.context.reportProgress(track.context.userData, 0, 600, 600, 2005, ECdProgressBlock);
  dialog._UpdateProgress();
  EXPECT_EQ(dialog.m_labelEffectiveSpeed->text(), QString("1.8 x (%1/sec)").arg(ByteSizeToStringQ(318464)));
  EXPECT_EQ(dialog.m_labelRemainingTime->text(), "55\"");
  EXPECT_EQ(dialog.m_cdTrackProgress->value(), 8);

  // A negative value leaves its field as it was.
  track.context.reportProgress(track.context.userData, -1, -1, -1, 2010, ECdProgressBlock);
  dialog._UpdateProgress();
  EXPECT_EQ(dialog.m_cdTrackProgress->value(), 8);
}

TEST(ImportTrackProgressDialog, ReportsFromTheTaskThreadReachTheLabelsOnTheMainThread)
{
  TOneTrack track;
  TImportTrackProgressDialog dialog(nullptr, &track.context, &track.table, true, false);
  dialog.InstallInContext(track.context);
  std::thread task(
      [&]()
      {
        for (int done = 75; done <= 7500; done += 75)
          track.context.reportProgress(track.context.userData, 0, done, done, done, ECdProgressBlock);
      });
  task.join();
  EXPECT_TRUE(ProcessUntil([&]() { return dialog.m_wholeProgress->value() == 100; }));
  EXPECT_EQ(dialog.m_cdTrackProgress->value(), 100);
  EXPECT_TRUE(dialog.m_labelLeftToSaveData->text().isEmpty());
}

TEST(ImportTrackProgressDialog, UltraSafeReadingsAreCountedInTheStatus)
{
  TOneTrack track;
  track.context.ultraSafe = 1;
  std::strcpy(track.table.currentOutputName, "/tmp/out/02 Song.wav");
  TImportTrackProgressDialog dialog(nullptr, &track.context, &track.table, true, false);
  track.context.attempt = 2;
  TImportTrackProgressDialog::ReportProgress(&dialog, 0, 10, 10, 100, ECdProgressBlock);
  dialog._UpdateProgress();
  EXPECT_EQ(dialog.m_labelWriteStatus->text(), "<b>Ultra-Safe mode prolog #3</b>");
  EXPECT_EQ(dialog.m_labelStrTrackProgress->text(), "Track 2 reading progress");

  // Secured: the next reading saves, under its output name.
  track.context.secured = 1;
  track.context.stableRuns = 0;
  track.context.attempt = 3;
  dialog._UpdateProgress();
  EXPECT_EQ(dialog.m_labelWriteStatus->text(), "<b>Saving attempt #1</b>");
  EXPECT_EQ(dialog.m_labelStrTrackProgress->text(), "Track 2 reading progress (02 Song.wav)");
}

TEST(ImportTrackProgressDialog, FirstCancelAsksTheSecondClosesAfterTheTask)
{
  s_cancelSeen.SetFalse();
  s_release.SetFalse();
  TCdAccessFunctions const access = WaitingAccess();
  TImportTrackTask task(nullptr, TImportTrackTask::EPlay);
  task.readContext.accessData.access = &access;
  task.trackTable.trackCount = 1;
  task.trackTable.totalSectors = 7500;
  task.trackTable.tracks[0].sectorCount = 7500;
  TImportTrackProgressDialog dialog(nullptr, &task.readContext, &task.trackTable, true, false);
  dialog.SetTask(&task);

  bool stillOpenAfterFirst = false;
  bool cancelRequested = false;
  bool taskEndedBeforeClose = false;
  QTimer::singleShot(0, &dialog,
                     [&]()
                     {
                       ASSERT_TRUE(ProcessUntil([&]() { return dialog.isVisible() && task.isRunning(); }));
                       QTest::mouseClick(dialog.m_close, Qt::LeftButton);
                       stillOpenAfterFirst = dialog.isVisible();
                       cancelRequested = dialog.IsCancelRequested();
                       EXPECT_TRUE(s_cancelSeen.WaitForIt(10000));
                       EXPECT_FALSE(task.doneEvent.IsSet());
                       dialog._UpdateProgress();
                       EXPECT_EQ(dialog.m_labelWriteStatus->text(),
                                 "<b>Cancelling operation, please wait...</b>");
                       // The second press waits for the task; the task ends once released from another
                       // thread.
                       std::thread release([&]() { s_release.SetTrue(); });
                       QTest::mouseClick(dialog.m_close, Qt::LeftButton);
                       taskEndedBeforeClose = task.doneEvent.IsSet();
                       release.join();
                     });
  int const result = dialog.exec();
  EXPECT_EQ(result, QDialog::Rejected);
  EXPECT_TRUE(stillOpenAfterFirst);
  EXPECT_TRUE(cancelRequested);
  EXPECT_TRUE(taskEndedBeforeClose);
  EXPECT_FALSE(task.succeeded);
  EXPECT_FALSE(dialog.isVisible());
}

TEST(ImportTrackProgressDialog, ATaskThatSucceedsClosesTheDialog)
{
  TCdAccessFunctions const access = QuickAccess();
  TImportTrackTask task(nullptr, TImportTrackTask::EPlay);
  task.readContext.accessData.access = &access;
  TImportTrackProgressDialog dialog(nullptr, &task.readContext, &task.trackTable, true, false);
  dialog.SetTask(&task);
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_TRUE(task.doneEvent.IsSet());
  EXPECT_TRUE(task.succeeded);
  EXPECT_FALSE(dialog.IsCancelRequested());
}

// A stack smaller than the system's least makes the thread's start fail.
TEST(ImportTrackProgressDialog, ATaskWhoseThreadCannotStartClosesTheDialogAsFailed)
{
  TCdAccessFunctions const access = QuickAccess();
  TImportTrackTask task(nullptr, TImportTrackTask::EPlay);
  task.readContext.accessData.access = &access;
  task.setStackSize(1);
  TImportTrackProgressDialog dialog(nullptr, &task.readContext, &task.trackTable, true, false);
  dialog.SetTask(&task);
  bool closedByTheWatch = false;
  QTimer::singleShot(10000, &dialog,
                     [&]()
                     {
                       closedByTheWatch = true;
                       task.doneEvent.SetTrue();
                       dialog.reject();
                     });
  EXPECT_EQ(dialog.exec(), QDialog::Rejected);
  EXPECT_FALSE(closedByTheWatch);
  EXPECT_FALSE(task.isRunning());
  EXPECT_TRUE(task.doneEvent.IsSet());
  EXPECT_FALSE(task.succeeded);
}

TEST(ImportTrackProgressDialog, PlayingModeHasItsOwnTitleButtonAndNoOptions)
{
  CdGrabbingSettings().audioOnEndImport = true;
  CdGrabbingSettings().openImportedTracks = true;
  TOneTrack track;
  TImportTrackProgressDialog playing(nullptr, &track.context, &track.table, false, true);
  EXPECT_EQ(playing.windowTitle(), "Playing CD Track");
  EXPECT_EQ(playing.m_close->text(), "Stop");
  EXPECT_FALSE(playing.m_playAtEnd->isEnabled());
  EXPECT_FALSE(playing.m_playAtEnd->isChecked());
  EXPECT_FALSE(playing.m_openImportedTracks->isEnabled());
  EXPECT_FALSE(playing.m_openImportedTracks->isChecked());
  TImportTrackProgressDialog::ReportProgress(&playing, 0, 7500, 7500, 100, ECdProgressLastBlock);
  playing._UpdateProgress();
  EXPECT_TRUE(playing.m_labelWriteStatus->text().isEmpty());
  EXPECT_EQ(playing.m_cdTrackProgress->value(), 100);

  // A saving dialog with options offers both, checked as the settings say, and a click stores them.
  TImportTrackProgressDialog saving(nullptr, &track.context, &track.table, true, false);
  EXPECT_EQ(saving.windowTitle(), "Importing CD tracks");
  EXPECT_EQ(saving.m_close->text(), "Cancel");
  EXPECT_TRUE(saving.m_playAtEnd->isEnabled());
  EXPECT_TRUE(saving.m_playAtEnd->isChecked());
  EXPECT_TRUE(saving.m_openImportedTracks->isChecked());
  QTest::mouseClick(saving.m_playAtEnd, Qt::LeftButton);
  EXPECT_FALSE(CdGrabbingSettings().audioOnEndImport);
  TImportTrackProgressDialog::ReportProgress(&saving, 0, 7500, 7500, 100, ECdProgressLastBlock);
  saving._UpdateProgress();
  EXPECT_EQ(saving.m_labelWriteStatus->text(), "<b>Saving end of file</b>");
  CdGrabbingSettings().audioOnEndImport = true;
}
