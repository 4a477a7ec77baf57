/*
 * Runs the loudness analysis of a montage as a multi-pass render whose queue ends in a measuring
 * element, then hands the figures to the main thread. The job carries the settings and the
 * mixdown's measurement. The element counts the passes and, when one ends, switches off the clip
 * or montage stage it served in the job's own settings, which other code reads to know what is
 * left. The end message is posted once, from the last pass or else from the element's destructor,
 * and its handler applies or drops the results and deletes the clips' finders.
 */
#include "source/renderjobs/MetaNormalizerJob.h"

#include "core/files/MessageCallbacks.h"
#include "core/runtime/TCriticalSection.h"
#include "platform/ambrel/RichTexts.h"
#include "source/AudioEngine/TElementBuffers.h"
#include "source/mastersection/TMasterSection.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/render/Loudness.h"
#include "source/render/LoudnessHelper.h"
#include "source/render/TBackgroundQueueOpcodes.h"
#include "source/render/TruePeak.h"
#include "source/renderjobs/RenderPreparation.h"
#include "source/renderjobs/RenderQueue.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <cstring>

namespace
{
FnShowMetaNormalizerReport s_showReport = nullptr;
FnReopenMetaNormalizer s_reopen = nullptr;
QPointer<QObject> s_logWindow;

QString Tr(char const* text)
{
  return QCoreApplication::translate("MetaNormalizer", text);
}

TMontageMetaNormalizerOpcodes* MetaJobOfBlock(TRefOpcodes* params)
{
  TBackgroundQueueOpcodes* const block = RenderJobOfBlock(params);
  return block ? dynamic_cast<TMontageMetaNormalizerOpcodes*>(&block->GetJob()) : nullptr;
}

} // namespace

// ---- TMontageMetaNormalizerOpcodes ----

TMontageMetaNormalizerOpcodes::TMontageMetaNormalizerOpcodes(TMontageMetaNormalizerConfig const& settings,
                                                             int sampleRate, int channels)
    : m_settings(settings)
{
  m_analysisJob = true;
  m_outputUnit.m_stage = settings.m_montageStage;
  m_outputUnit.m_sampleRate = sampleRate;
  m_outputUnit.m_channelCount = channels;
}

TMontageMetaNormalizerOpcodes::~TMontageMetaNormalizerOpcodes()
{
  m_outputUnit.Release();
}

TMontage* TMontageMetaNormalizerOpcodes::GetMontage() const
{
  return qobject_cast<TMontage*>(m_workingDocument.data());
}

namespace
{
// The finder of a clip the job measures: with "Sel", selected clips only.
std::unique_ptr<TAbstractProcessor> CreateClipFinder(IMontageRenderMeasuring const& job, TClip const& clip,
                                                     int montageRate)
{
  // A null finder leaves the clip unmeasured, and GetNewClipGain then answers -1 for it, the same
  // value a finder gives for a clip that keeps its own gain.
  auto const* opcodes = dynamic_cast<TMontageMetaNormalizerOpcodes const*>(&job);
  if (!opcodes || (opcodes->m_settings.Sel && !clip.IsSelected()))
    return nullptr;
  return std::make_unique<TClipLoudnessFinder>(opcodes->m_settings.m_clipStage, montageRate);
}
} // namespace

double TMontageMetaNormalizerOpcodes::GetNewClipGain(TClip const& clip) const
{
  TClipLoudnessFinder const* const finder = FinderOfClip(clip);
  return finder ? finder->m_newGain : -1.0;
}

void TMontageMetaNormalizerOpcodes::MeasureAtOffset(float** channels, int offset, int channelCount,
                                                    int frames)
{
  if (m_settings.m_montageStage.Active)
    m_outputUnit.MeasureAtOffset(channels, offset, channelCount, frames, m_outputStarted);
}

// ---- TMontageMetaNormalizerOutputPlugIn ----

TMontageMetaNormalizerOutputPlugIn::TMontageMetaNormalizerOutputPlugIn(CBQueueDispatcher callback,
                                                                       void* userData, TRefOpcodes* params)
    : TNilOutputPlugIn(callback, userData, params), m_job(MetaJobOfBlock(params))
{
  if (!m_job)
    throw std::invalid_argument("no meta-normalizer job");
  // Keeps the job alive as long as the element. PostEnd passes the same hold on, so the message
  // can outlive the queue, while m_job is a plain pointer into that object.
  m_jobHold = RenderJobOfBlock(params)->GetJobPointer();
  m_stage = m_job->m_settings.m_masterStage;
  SetPluginRef(RenderAnalysisOutputPluginRef());
}

TMontageMetaNormalizerOutputPlugIn::~TMontageMetaNormalizerOutputPlugIn()
{
  if (!m_endPosted)
    PostEnd(true);
  m_report.reset();
  Release();
}

TPlugin* TMontageMetaNormalizerOutputPlugIn::Create(CBQueueDispatcher callback, void* userData,
                                                    TRefOpcodes* params)
{
  if (!MetaJobOfBlock(params))
    return nullptr;
  try
  {
    return &(new TMontageMetaNormalizerOutputPlugIn(callback, userData, params))->handle;
  }
  catch (...)
  {
    return nullptr;
  }
}

int TMontageMetaNormalizerOutputPlugIn::GetPassCount(int)
{
  // Counts the flags still set, which EndPass clears one by one, so the number is whole only
  // before the first pass ends. Three active stages give 3, the clip and master stages alone give
  // 2.
  TMontageMetaNormalizerConfig const& settings = m_job->m_settings;
  m_passesWanted = int(settings.m_clipStage.Active) + int(settings.m_montageStage.Active) +
                   int(settings.m_masterStage.Active);
  return m_passesWanted;
}

int TMontageMetaNormalizerOutputPlugIn::OnStartProcessing(TAudioQueueContext*, int)
{
  TMontageMetaNormalizerConfig const& settings = m_job->m_settings;
  if (m_passesDone == 0)
  {
    if (!m_startPosted)
    {
      // The montage is barred from editing until the end of the queue.
      auto* message = new TMessOnStartOfBackgroundQueue(EAutoDeleteItems);
      message->job = job;
      g_mainThreadVitalMessageManager.PostOrExecute(message, kMainThreadMessagePriority);
      m_startPosted = true;
    }
    // The stages are latched on the first pass because EndPass clears flags in the settings later.
    // Indices follow the order clip, montage, master without gaps: with all three on they are 0, 1
    // and 2; with the montage stage off the master pass is 1 and m_montagePass stays -1.
    m_clipLatched = settings.m_clipStage.Active;
    m_montageLatched = settings.m_montageStage.Active;
    m_masterLatched = settings.m_masterStage.Active;
    int index = 0;
    if (m_clipLatched)
      m_clipPass = index++;
    if (m_montageLatched)
      m_montagePass = index++;
    if (m_masterLatched)
      m_masterPass = index;
  }
  TMontage* const montage = m_job->GetMontage();
  if (m_clipLatched && montage)
  {
    TScopedCriticalSection const lock(montage->GetCriticalSection());
    for (TClip* clip : montage->GetClips())
      if (clip->m_loudnessFinder)
        clip->m_loudnessFinder->Reset();
  }
  // Clearing m_outputStarted makes the next MeasureAtOffset initialise the unit again, so figures
  // gathered during a clip pass do not leak into the montage's own. The latch is tested too, since
  // an index of -1 would let every pass through.
  if (m_montageLatched && m_passesDone >= m_montagePass)
  {
    m_job->m_outputStarted = false;
    m_job->m_outputUnit.DeleteMeters();
    m_job->m_outputUnit.m_peak = 0.0f;
    m_job->m_outputUnit.m_loudness = 0.0f;
  }
  DeleteMeters();
  m_peak = 0.0f;
  m_loudness = 0.0f;
  if (m_masterLatched && m_passesDone >= m_masterPass)
  {
    m_montageOutputGain = m_job->m_montageOutputGain;
    Init(inputSampleRate, inputChannels, m_job->m_settings.m_masterStage);
  }
  return 0;
}

int TMontageMetaNormalizerOutputPlugIn::Process(TElementBuffers* block, int)
{
  if (!block || block->frames <= 0)
    return block ? block->frames : 0;
  // Samples are measured in the last wanted pass alone. With the clip and master stages on,
  // m_passesWanted is 2, so the first pass (m_passesDone 0) goes by unmeasured and the second is
  // measured. Otherwise the block is only acknowledged by its frame count.
  if (m_stage.Active && m_job->m_settings.m_masterStage.Active && m_passesWanted == m_passesDone + 1)
  {
    // A gain of -1 stands for none; multiplying by it would flip the signal, hence 1.
    float const gain = m_montageOutputGain > 0.0f ? m_montageOutputGain : 1.0f;
    float** const out = block->outPtrs ? block->outPtrs : block->inPtrs;
    int const channels = std::min<int>(block->inChannels, m_channelCount);
    for (int c = 0; c < channels; ++c)
    {
      float const* const in = block->inPtrs[c];
      for (int i = 0; i < block->frames; ++i)
        out[c][i] = in[i] * gain;
    }
    // Measure is given no channel count and relies on the unit's own, while a block may bring
    // fewer channels than Init was told. The lower count holds for this call only, so that rows
    // beyond the block are not read.
    int const saved = m_channelCount;
    m_channelCount = channels;
    Measure(out, block->frames, true);
    m_channelCount = saved;
  }
  return block->frames;
}

int TMontageMetaNormalizerOutputPlugIn::ProcessFlushedSamples(TElementBuffers* block)
{
  return Process(block, 0);
}

int TMontageMetaNormalizerOutputPlugIn::OnStopProcessing(FnCollectFlushedSamples, void*)
{
  EndPass(lastError != 0 || !RenderQueueSucceeded(job));
  return 0;
}

void TMontageMetaNormalizerOutputPlugIn::EndPass(bool cancelled)
{
  TMontageMetaNormalizerConfig& settings = m_job->m_settings;
  if (m_passesDone == 0 && settings.log)
    m_report = QSharedPointer<QStringList>::create();
  if (TMontage* const montage = m_job->GetMontage())
  {
    TScopedCriticalSection const lock(montage->GetCriticalSection());
    // A pass retires at most one stage, the clip stage first: the else keeps a pass that ended the
    // clip stage from switching off the montage stage before its own pass has run. The master flag
    // stays set, since Process and the end message still ask for it.
    if (settings.m_clipStage.Active)
    {
      ComputeClipStage(*montage, settings, m_report.data());
      settings.m_clipStage.Active = false;
    }
    else if (settings.m_montageStage.Active)
    {
      // The mixdown is measured, but no montage gain is derived from it.
      m_job->m_montageOutputGain = -1.0f;
      settings.m_montageStage.Active = false;
    }
  }
  ++m_passesDone;
  m_job->m_passesDone.store(m_passesDone);
  // A queue stopped in an earlier pass does not get in here; the destructor then posts the end.
  // TakeResults must come first, because PostEnd copies m_peak and m_loudness.
  if (m_passesDone >= m_passesWanted)
  {
    TakeResults(m_stage.Ref);
    PostEnd(cancelled);
  }
}

void TMontageMetaNormalizerOutputPlugIn::PostEnd(bool cancelled)
{
  m_endPosted = true;
  auto* message = new TMessOnMontageMetaNormalizerEnd;
  message->job = m_jobHold;
  message->cancelled = cancelled;
  message->peak = m_peak;
  message->loudness = m_loudness;
  message->report = m_report;
  g_mainThreadVitalMessageManager.PostOrExecute(message, kMainThreadMessagePriority);
}

// ---- TMessOnMontageMetaNormalizerEnd ----

TMessOnMontageMetaNormalizerEnd::TMessOnMontageMetaNormalizerEnd()
    : TAbstractMainThreadVitalMessage(EAutoDeleteItems)
{
}

void TMessOnMontageMetaNormalizerEnd::OnReception()
{
  auto* const metaJob = dynamic_cast<TMontageMetaNormalizerOpcodes*>(job.data());
  TMontage* const montage = metaJob ? metaJob->GetMontage() : nullptr;
  if (!metaJob || !montage)
    return;
  TMontageMetaNormalizerConfig const& settings = metaJob->m_settings;
  if (settings.m_masterStage.Active)
  {
    if (cancelled)
    {
      if (report)
      {
        if (!report->isEmpty())
          report->append(QString());
        report->append(BoldText(Tr("Master Section Output Stage"), true));
        report->append(Tr("Skipped: the analysis did not end."));
      }
    }
    else
      ComputeMasterSectionStage(settings, g_masterSection, report.data(), peak, loudness);
  }
  if (!cancelled)
  {
    // The new gains sit in the finders still attached to the clips, so this has to come before the
    // finders are deleted at the end. A test run leaves the clips as they are.
    if (!settings.tst)
      ApplyClipGains(*montage);
    if (report && s_showReport)
    {
      QString const title =
          montage->GetTitle() + QStringLiteral(" - ") + Tr("Loudness Meta-Normalizer Result");
      s_logWindow = s_showReport(title, report->join(QStringLiteral("<br>")), !settings.tst);
    }
    // The reopening waits for the event loop, so this handler has finished and the finders are
    // gone when it runs. The lambda captures nothing and reads both statics again at that moment,
    // since the hook or the window may have changed meanwhile.
    if (settings.tst && s_reopen)
      QTimer::singleShot(0,
                         []
                         {
                           if (s_reopen)
                             s_reopen(s_logWindow.data());
                         });
  }
  montage->DeleteLoudnessFinders();
}

QSharedPointer<TMontageMetaNormalizerOpcodes>
CreateMontageMetaNormalizerJob(TMontage& montage, TMontageMetaNormalizerConfig const& confirmed)
{
  TMontageMetaNormalizerConfig settings = confirmed;
  // A copy is changed, not the caller's settings. Mode 0 works on peaks only, so with the peak
  // option at -1 the stage has no measure left to act on, and dropping it saves a whole pass.
  for (TMetaNormalizerStage* stage :
       {&settings.m_clipStage, &settings.m_montageStage, &settings.m_masterStage})
    if (stage->Active && stage->Mode == 0 && stage->Pk == -1)
      stage->Active = false;
  QSharedPointer<TMontageMetaNormalizerOpcodes> job(
      new TMontageMetaNormalizerOpcodes(settings, int(montage.m_sampleRate), montage.GetStreamChannelCount()),
      [](TMontageMetaNormalizerOpcodes* p) { delete p; });
  job->m_noTail = true;
  job->m_fadeAtStart = false;
  job->m_fadeAtEnd = false;
  job->m_analysisJob = true;
  job->m_montageSource = true;
  job->m_selectedClips = settings.Sel;
  job->m_workingDocument = &montage;
  job->m_keepWorkingDocument = true;
  job->m_sourceId = montage.GetId();
  job->m_jobId = montage.GetId();
  return job;
}

bool StartMontageMetaNormalizerJob(QWidget*, TMontage& montage, TMontageMetaNormalizerConfig const& settings)
{
  QSharedPointer<TMontageMetaNormalizerOpcodes> const job = CreateMontageMetaNormalizerJob(montage, settings);
  if (!job)
    return false;
  // The analysis reads the montage itself (no render copy: its gains change afterwards) through the
  // Master Section only when that stage measures.
  TRenderCallContext context;
  int const rangeKind = settings.Sel ? 1 : 2;
  int const masterFlags = settings.m_masterStage.Active ? TMasterSection::ERenderNoLevelAndDither
                                                        : TMasterSection::ERenderNoMasterSection;
  // No copy is allowed, so a running playback is stopped first and the finders attach to the
  // montage's own clips, where the end message looks for them.
  return StartMontageRenderJob(context, job, nullptr, montage, rangeKind, nullptr, nullptr, masterFlags,
                               false, true, nullptr, true, true);
}

void InstallMontageMetaNormalizerOutput()
{
  InstallAnalysisOutputFactory(RenderAnalysisOutputPluginRef(), &TMontageMetaNormalizerOutputPlugIn::Create);
  InstallClipLoudnessFinderFactory(&CreateClipFinder);
}

void SetMetaNormalizerReportWindow(FnShowMetaNormalizerReport show)
{
  s_showReport = show;
}

void SetMetaNormalizerReopen(FnReopenMetaNormalizer reopen)
{
  s_reopen = reopen;
}
