/*
 * Starts a silent render of a single montage clip and hands back a run object the caller can poll,
 * cancel or wait on. StartClipRenderJob fills the settings and passes RenderMontage a receiver,
 * whose flag, result and file list are what the run reads afterwards. The run keeps the job's
 * controller for progress and cancelling. The end is told on the main thread, so that thread must
 * keep handling its messages while a caller waits.
 */
#include "source/renderjobs/ClipRenderJobs.h"

#include "core/files/MessageCallbacks.h"
#include "core/runtime/TMainThreadVitalMessageManager.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/render/RenderSettings.h"
#include "source/render/TBackgroundQueueOpcodes.h"
#include "source/render/TRenderingOpcodes.h"
#include "source/renderjobs/RenderPreparation.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <atomic>

namespace
{
// A long clip renders for long; a job whose end never comes is given up after this.
constexpr int kEndWaitMs = 3600 * 1000;

// Told by the end-of-render handling on the main thread.
class TClipRenderEnd final : public IRenderCompletionReceiver
{
public:
  void OnRenderCompleted(QVariant const&, QStringList const& writtenFiles, TElementResultMap const&,
                         bool success) override
  {
    files = writtenFiles;
    succeeded = success;
    // Set last: whoever sees the flag true also sees the file list and the result written above.
    ended.store(true);
  }
  std::atomic<bool> ended{false};
  bool succeeded = false;
  QStringList files;
};

class TClipRenderRun final : public IClipRenderRun
{
public:
  TClipRenderRun() : m_end(new TClipRenderEnd) {}
  ~TClipRenderRun() override
  {
    // A job that never ended may still tell its receiver: it stays.
    if (!m_end || m_end->ended.load())
      delete m_end;
  }
  double GetProgress() const override
  {
    if (m_end->ended.load())
      return 1.0;
    return m_controller ? m_controller->GetProgress().second : 0.0;
  }
  bool HasEnded() const override { return m_end->ended.load(); }
  void Cancel() override
  {
    if (m_controller && !m_end->ended.load())
      m_controller->Cancel();
  }
  bool WaitForEnd() override
  {
    QDeadlineTimer const deadline(kEndWaitMs);
    while (!m_end->ended.load() && !deadline.hasExpired())
    {
      // The end is handled on this same thread, so a plain sleep here would hold it back until the
      // deadline. Each pass runs the queued calls, then handles events for up to 20 ms.
      g_mainThreadVitalMessageManager.ExecuteAll();
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // False means the hour ran out; the job is not cancelled here and may still end.
    return m_end->ended.load();
  }
  bool Succeeded() const override { return m_end->ended.load() && m_end->succeeded; }
  QStringList GetWrittenFiles() const override { return m_end->files; }

  TClipRenderEnd* m_end;
  QSharedPointer<TAudioQueueController> m_controller;
};
} // namespace

std::unique_ptr<IClipRenderRun> StartClipRenderJob(TMontage& montage, TClip& clip,
                                                   TAudioFileFormatSet const& formats, TFileName const& name,
                                                   bool bypassPlugins, bool bypassEnvelopes)
{
  TRenderSettings settings;
  settings.formats = formats;
  settings.rangeKind = TRenderSettings::ERangeOneClip;
  settings.namedFile = true;
  settings.folder = name.GetPath();
  settings.fileTitle = name.GetTitleQ(BWithoutExtension);
  settings.clip = &clip;
  settings.jobBypassClipPlugins = bypassPlugins;
  settings.bypassEnvelopes = bypassEnvelopes;
  // The clip as the montage plays it, not as the Master Section would change it; the clip render
  // opens or places its files itself.
  settings.bypassMasterSection = true;
  settings.openResult = false;
  TRenderTaskInfo info = g_defaultRenderTaskInfo;
  info.editingType = 0;
  auto run = std::make_unique<TClipRenderRun>();
  TRenderCallContext context;
  context.interaction = TRenderCallContext::ESilent;
  if (!RenderMontage(context, 1, nullptr, montage, settings, &info, nullptr, false, 0, false, true, 0, true,
                     nullptr, run->m_end))
  {
    // No job was started that could set the flag, and the destructor keeps a receiver that has not
    // ended. So it is deleted here and the pointer cleared before the run goes away.
    delete run->m_end;
    run->m_end = nullptr;
    MessOk(QCoreApplication::translate("AudioMontage", "The clip \"%1\" could not be rendered.")
               .arg(clip.GetDisplayName()),
           QString());
    return nullptr;
  }
  run->m_controller = context.controller;
  return run;
}
