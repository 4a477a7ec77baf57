/*
 * Runs one save from the panel's state to the finished task. The chosen rows become a track table,
 * the table gives the output names, and the thread starts under the progress dialog after the
 * folder and the names have passed their checks. Each early return before the dialog leaves no
 * thread behind, and the task is freed with its configuration. Names-only mode goes the same way
 * but stops as soon as the names exist.
 */
#include "source/cdgrabber/ui/SaveCdTracks.h"

#include "core/files/MessageCallbacks.h"
#include "source/audiofile/AudioFileHost.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/cdgrabber/CdImportSettings.h"
#include "source/cdgrabber/CdTrackReader.h"
#include "source/cdgrabber/CdTrackSaving.h"
#include "source/cdgrabber/TCdGrabber.h"
#include "source/documents/WaveSaving.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>

#include <memory>

namespace
{
void Beep()
{
  QApplication::beep();
}
} // namespace

bool SaveSelectedCdTracks(ICdTrackSavePanel& panel, int trackChoice, int mode, QStringList* names)
{
  TCdGrabber& cd = panel.GetCdData();
  QList<int> const rows = panel.GetRowTracks();
  if (rows.isEmpty() || cd.description.trackCount <= 0)
    return false;
  cd.drive.access = CurrentCdDrive().access;
  cd.drive.accessContext = CurrentCdDrive().accessContext;
  // Without an installed access table the tracks are read as folder files.
  if (!cd.drive.access)
    cd.drive.access = &FolderCdAccessFunctions();
  TCdGrabbingSettings& settings = CdGrabbingSettings();
  settings.prerollMs = panel.GetPrerollMs();
  settings.postrollMs = panel.GetPostrollMs();

  QList<int> chosen;
  // The special choices are negative, so zero or more is a track index.
  if (trackChoice >= 0)
    chosen << trackChoice;
  else if (trackChoice == ECdSaveSelected)
  {
    chosen = panel.GetSelectedRowTracks();
    if (chosen.isEmpty())
    {
      if (!MessOkCancel(QCoreApplication::translate(
                            "Cd", "No CD track was selected. Do you want to extract all tracks?"),
                        QString()))
        return false;
      chosen = rows;
    }
  }
  else
    chosen = rows;

  TSamplePattern const cdPattern(EFormatInt16, 2, true, 44100);
  auto config = std::make_unique<TAudioFileFormatConfig>();
  if (mode == ECdSaveInCdFormat)
  {
    config->m_matchResolution = false;
    config->m_resolution = 16;
    config->m_channelMode = EChannelStereo;
  }
  else
    *config = panel.GetOutputFormat();
  TAudioFileFormatConfig::MatchSamplePattern(*config, cdPattern);
  // Saving in CD format takes the tracks without preroll and postroll, whatever the panel holds.
  bool const rolls = mode != ECdSaveInCdFormat;

  QString const folder = panel.GetOutputFolder();
  settings.trackPath = TFileName(folder);
  if (!panel.CheckDestinationFolder(mode == ECdSaveNamesOnly))
    return false;

  // The task takes ownership; the plain pointer is kept to ask for the extension below and is
  // valid as long as the task.
  TAudioFileFormatConfig* const taskConfig = config.release();
  auto task = std::make_unique<TImportTrackTask>(taskConfig, TImportTrackTask::ESave);
  QByteArray const folderUtf8 = (QDir(folder).absolutePath() + QLatin1Char('/')).toUtf8();
  qstrncpy(task->trackTable.destinationFolder, folderUtf8.constData(),
           sizeof task->trackTable.destinationFolder);
  task->cdDescription = cd.description;
  // Borrowed, not copied: the name list must stay alive and unchanged until the dialog has
  // returned.
  task->trackNames = &cd.trackNames;
  task->trackFiles = cd.trackFiles;
  FillCdTrackTable(task->trackTable, cd.description, chosen, panel.GetRangeStart(), panel.GetRangeLength(),
                   rolls ? settings.prerollMs : 0, rolls ? settings.postrollMs : 0, &task->rangeStartSector);
  if (task->trackTable.trackCount == 0)
    return false;

  // Names follow the entry's track index, not its position: entry 0 may well be track index 4.
  QStringList outputNames;
  for (int e = 0; e < task->trackTable.trackCount; ++e)
    outputNames << MakeCdTrackFileName(TFileName(QString::fromUtf8(task->trackTable.destinationFolder)),
                                       cd.trackNames, task->trackTable.tracks[e].trackIndex,
                                       QString::fromLatin1(taskConfig->GetExtension()))
                       .qString();
  if (names)
    *names << outputNames;
  // Leaves before the check for open files, so asking for names shows no message about them.
  if (mode == ECdSaveNamesOnly)
    return true;

  QString const openStop = AudioFileText(
      "The following file is already open in $APP_NAME$. You cannot save the track with that name. Please "
      "close the file in $APP_NAME$ (or the project referring to it), or rename the track. Then try "
      "again.%1");
  TOutputNameCheck check;
  if (!CheckOutputFileNames(check, outputNames, &openStop, 9))
    return false;

  task->readContext.accessData = cd.drive;
  task->readContext.trimSilence = settings.trimSilence ? 1 : 0;
  // Ultra-Safe needs both the switch and a level above zero.
  task->readContext.ultraSafe = settings.ultraSafe && settings.ultraSafeLevel > 0 ? 1 : 0;
  panel.SetBusy(true);
  bool const cancelled = panel.RunProgressDialog(*task, mode == ECdSaveWithOutputFormat);
  panel.SetBusy(false);
  // A cancelled save also ends without success, but the user knows why, so no error is reported.
  if (!task->succeeded && !cancelled)
    ReportCdImportError(task->trackTable, task->readContext, &Beep);
  return true;
}
