// The windows the render of selected clips shows over the montage window: the framework's folder
// dialog for the output folder, and a progress window ("Generating Audio File", 10000 steps) that
// runs while a clip renders, keeps every other window from editing meanwhile, and whose Cancel stops
// the job.
#include "platform/ambrel/TFileSelector.h"
#include "source/montage/ClipRendering.h"
#include "source/montage/IMontageWindow.h"
#include "source/montage/TMontage.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>

namespace
{
QWidget* MontageWindow(TMontage& montage)
{
  return dynamic_cast<QWidget*>(montage.GetWindow());
}

bool AskFolder(TMontage& montage, TFileName& folder)
{
  TFileSelector selector(2);
  selector.SetParent(MontageWindow(montage));
  selector.SetCaption(QCoreApplication::translate("AudioMontage", "Select the folder of the rendered clips"));
  selector.SetFolder(folder.qString());
  if (!selector.Select())
    return false;
  folder = selector.GetFileName();
  return true;
}

// The render's progress callback: the window follows the job until it ends or the user cancels it;
// whether the job was left to end.
bool ClipRenderProgressCallback(TMontage& montage, TClipRenderJob& job)
{
  QProgressDialog dialog(QCoreApplication::translate("AudioMontage", "Generating Audio File"),
                         QCoreApplication::translate("AudioMontage", "Cancel"), 0,
                         TClipRenderJob::kProgressSteps, MontageWindow(montage));
  dialog.setObjectName(QStringLiteral("ClipRenderProgress"));
  // No window edits the montage while its clip renders.
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.setAutoClose(false);
  dialog.setAutoReset(false);
  dialog.setMinimumDuration(0);
  dialog.setValue(0);
  bool cancelled = false;
  QEventLoop loop;
  // The job runs on its own thread: the window follows its progress until it ends.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &dialog,
                   [&]
                   {
                     dialog.setValue(job.GetProgress());
                     if (!job.IsRunning())
                       loop.quit();
                   });
  QObject::connect(&dialog, &QProgressDialog::canceled, &dialog,
                   [&]
                   {
                     cancelled = true;
                     job.Cancel();
                     loop.quit();
                   });
  poll.start(40);
  if (job.IsRunning())
    loop.exec();
  poll.stop();
  if (!cancelled)
    dialog.setValue(TClipRenderJob::kProgressSteps);
  return !cancelled;
}

bool const s_installed =
    (SetClipRenderFolderQuestion(&AskFolder), SetClipRenderProgress(&ClipRenderProgressCallback), true);
} // namespace
