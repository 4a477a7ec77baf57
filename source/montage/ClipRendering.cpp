#include "source/montage/ClipRendering.h"

#include "core/files/MessageCallbacks.h"
#include "core/files/TFileNameList.h"
#include "core/runtime/TChiefOperator.h"
#include "core/runtime/TCriticalSection.h"
#include "core/runtime/TException.h"
#include "source/documents/TWave.h"
#include "source/documents/WaveDocumentServices.h"
#include "source/documents/WaveSaving.h"
#include "source/documents/base/TSamplePattern.h"
#include "source/montage/ClipEnvelope.h"
#include "source/montage/ClipOperations.h"
#include "source/montage/MediaFileLinks.h"
#include "source/montage/MontageCloning.h"
#include "source/montage/MontageOperationKinds.h"
#include "source/montage/MontageStreamer.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/render/RenderSettings.h"
#include "source/render/TFileOutputTask.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>

namespace
{
TClipRenderFolderQuestion& FolderQuestion()
{
  static TClipRenderFolderQuestion question;
  return question;
}

TClipRenderProgress& Progress()
{
  static TClipRenderProgress progress;
  return progress;
}

QString Translate(char const* text)
{
  return QCoreApplication::translate("AudioMontage", text);
}

// The user agrees to the files the render will make; at most a screenful of names is listed.
bool ConfirmOutputFiles(QStringList const& names)
{
  constexpr int kListed = 20;
  QStringList shown = names.mid(0, kListed);
  if (names.size() > kListed)
    shown << QStringLiteral("...");
  return MessOkCancel(Translate("The following files will be created:\n\n%1").arg(shown.join('\n')),
                      QString());
}

// The clip plays the rendered file and keeps what the file lacks. When the file holds the envelopes'
// effect, the level and pan envelopes become neutral (each reset recorded); when it holds the
// plug-ins' effect the clip must lose them, which no undoable step can do yet, so such a clip is
// refused before anything changes.
bool PlayRenderedFileInClip(TMontage& montage, TClip& clip, TFileName const& file, bool pluginsBypassed,
                            bool envelopesBypassed)
{
  if (!pluginsBypassed && clip.CountPlugins() > 0)
  {
    MessOk(Translate(
               "The clip \"%1\" keeps its plug-ins: it cannot be replaced by a file that holds their effect.")
               .arg(clip.GetDisplayName()),
           QString());
    return false;
  }
  QList<TWave*> opened;
  if (OpenWaveDocuments({file}, opened, true) != 1)
    return false;
  TWave* const document = opened.first();
  frame_t const length = clip.m_end - clip.m_start + 1;
  if (!montage.SubstituteClipMedia(clip, TMediaReference(document->GetMedia()), document->m_channelMask, 0,
                                   length, false))
    return false;
  if (envelopesBypassed)
    return true;
  for (int32_t const kind : {2, 0x10001, 0x20000, 0x20002})
  {
    int const index = clip.m_envelopes.IndexOfKind(kind);
    if (index < 0)
      continue;
    TClipEnvelope const before = clip.m_envelopes[index];
    TManualFades const fadesBefore = TManualFades::Of(clip);
    frame_t const cuePointBefore = clip.m_cuePoint;
    {
      TScopedCriticalSection const lock(montage.GetCriticalSection());
      TClipEnvelope& envelope = clip.m_envelopes[index];
      int32_t const flags = envelope.m_flags & ~0x1c;
      frame_t const envelopeLength = clip.m_sourceEnd - clip.m_sourceStart;
      if (IsLevelKind(kind))
        envelope.InitLevelPoints(envelopeLength, 0, false);
      else
        envelope.ResetToNeutral(envelopeLength, nullptr);
      envelope.m_flags = flags;
      clip.m_flags |= 0x10;
    }
    montage.ModifyEnvelope(1, clip, index, before, fadesBefore, cuePointBefore, 0, false, nullptr);
  }
  return true;
}
} // namespace

std::unique_ptr<TClipRenderJob> TClipRenderJob::Start(TMontage& montage, TClip& clip,
                                                      TAudioFileFormatSet formats, TFileName const& name,
                                                      bool bypassPlugins, bool bypassEnvelopes)
{
  std::unique_ptr<TClipRenderJob> job(new TClipRenderJob);
  try
  {
    TSampleReadOptions options;
    options.flags = kMontageRenderReadFlags;
    frame_t const start = clip.m_start;
    frame_t const end = clip.m_end + 1;
    if (end <= start)
      TExceptionThrower(false).SetAndThrow(
          QCoreApplication::translate("AudioMontage", "The clip \"%1\" has no audio to render.")
              .arg(clip.GetDisplayName()));
    job->m_streamer = std::make_unique<TMontageStreamer>(&montage, options, TFrameRange{start, end - 1},
                                                         bypassPlugins, &clip, -1, bypassEnvelopes);
    job->m_streamer->SetRange(start, end, false, false, 0);
    job->m_streamer->Prepare();
    job->m_length = end - start;
    job->m_channels = job->m_streamer->GetOutputChannelCount();

    TSamplePattern const pattern(EFormatFloat32, job->m_channels, false, montage.m_sampleRate);
    formats.ResolveMatchSource(&montage, true);
    formats.MatchSamplePattern(&montage, job->m_channels, montage.m_sampleRate, -2);
    TFileOutputTaskOptions taskOptions;
    taskOptions.source = &montage;
    taskOptions.rangeStart = start;
    taskOptions.rangeEnd = end - 1;
    for (int i = 0; i < formats.GetFormatCount(); ++i)
    {
      TAudioFileFormatConfig const* config = formats.GetFormat(i);
      if (!config)
        continue;
      TFileName const output(formats.GetOutputFileName(name.qString(), i));
      job->m_tasks.push_back(std::make_unique<TFileOutputTask>(*config, nullptr, nullptr, pattern,
                                                               job->m_length, &output, taskOptions));
      // The rendering thread never shows a box: its failure is told by Finish.
      job->m_tasks.back()->SetReportErrors(false);
    }
    if (job->m_tasks.empty())
      TExceptionThrower(false).SetAndThrow(
          QCoreApplication::translate("AudioMontage", "No active output format is set for the rendering."));
  }
  catch (TException const& exception)
  {
    for (auto& task : job->m_tasks)
      task->Close(false, static_cast<QList<TAudioFile*>*>(nullptr));
    job->m_tasks.clear();
    WarnUser(exception);
    return nullptr;
  }
  job->m_running.store(true, std::memory_order_release);
  job->m_thread = std::thread([raw = job.get()] { raw->Run(); });
  return job;
}

TClipRenderJob::~TClipRenderJob()
{
  Cancel();
  Finish();
}

void TClipRenderJob::Run()
{
  int const block = TMontageStreamer::kBlockFrames;
  std::vector<std::vector<float>> rows(static_cast<size_t>(m_channels),
                                       std::vector<float>(static_cast<size_t>(block)));
  std::vector<float*> pointers;
  for (auto& row : rows)
    pointers.push_back(row.data());
  int64_t done = 0;
  while (!m_cancelled.load(std::memory_order_acquire))
  {
    int const pulled =
        m_streamer->ReadSamples(pointers.data(), 0, block, nullptr, false, false, 0, false, nullptr);
    if (pulled < 0)
    {
      m_streamFailed = true;
      break;
    }
    int const frames = int(std::min<int64_t>(pulled, m_length - done));
    if (frames <= 0)
    {
      m_complete = done == m_length;
      break;
    }
    bool written = true;
    for (auto& task : m_tasks)
      written = task->WriteSamples(pointers.data(), frames) && written;
    if (!written)
      break;
    done += frames;
    m_progress.store(int(done * kProgressSteps / m_length), std::memory_order_relaxed);
  }
  m_running.store(false, std::memory_order_release);
}

bool TClipRenderJob::Finish()
{
  if (m_finished)
    return m_result;
  if (m_thread.joinable())
    m_thread.join();
  m_finished = true;
  bool const success = m_complete && !m_cancelled.load(std::memory_order_acquire);
  QString failure;
  bool all = true;
  for (auto& task : m_tasks)
  {
    if (failure.isEmpty() && task->IsWriteFailed())
      failure = task->GetFailureText();
    QStringList names;
    if (task->Close(success, static_cast<QList<TAudioFile*>*>(nullptr), &names))
      m_written << names;
    else
      all = false;
  }
  m_tasks.clear();
  m_streamer.reset();
  m_result = success && all;
  if (!m_result)
    m_written.clear();
  // A cancel is the user's own; a stream error was posted by the streamer.
  if (!failure.isEmpty())
    MessOk(failure, QString());
  return m_result;
}

TClipRenderFolderQuestion SetClipRenderFolderQuestion(TClipRenderFolderQuestion question)
{
  TClipRenderFolderQuestion previous = std::move(FolderQuestion());
  FolderQuestion() = std::move(question);
  return previous;
}

TClipRenderProgress SetClipRenderProgress(TClipRenderProgress progress)
{
  TClipRenderProgress previous = std::move(Progress());
  Progress() = std::move(progress);
  return previous;
}

void TMontage::RenderSelectedClips(TRenderSettings const& source)
{
  if (CountSelectedClips(-1) == 0)
  {
    MessOk(Translate("This operation requires at least one selected clip."), QString());
    return;
  }
  TRenderSettings settings = source;
  int const formatCount = std::max(1, settings.formats.CountActiveFormats());
  TFileName folder = settings.folder;
  QString const extension = QString::fromUtf8(settings.formats.GetCommonExtension());
  QStringList clipNames;
  QStringList outputNames;
  std::vector<TClip*> clips;
  for (auto const& clip : m_clips)
    clip->m_marks &= ~8;
  for (auto const& owned : m_clips)
  {
    TClip& clip = *owned;
    if (!clip.IsSelected())
      continue;
    if (folder.IsEmpty())
    {
      TFileName const media = ClipMediaFileName(*this, clip);
      folder = media.IsEmpty() ? GetNewFilesFolder(*this, TFileName()) : media.GetPath();
      if (!FolderQuestion() || !FolderQuestion()(*this, folder) || folder.IsEmpty())
        return;
    }
    TFileName name;
    if (!MakeClipFileName(*this, clip, nullptr, folder, true, false, name))
      return;
    QString const base = QDir(name.GetPath().qString())
                             .filePath(name.GetTitleQ(BWithoutExtension) + QLatin1Char('.') + extension);
    for (int i = 0; i < formatCount; ++i)
      clipNames << base;
    CollectOutputFileNames(base, outputNames, *this, settings.formats, -1);
    clips.push_back(&clip);
  }
  if (clipNames.isEmpty() || !ConfirmOutputFiles(outputNames))
    return;

  bool const replace = settings.replaceClips;
  if (replace)
    m_history.StartMacroRecording(g_kindResetClips, true);
  bool replaced = true;
  TOutputNameCheck check;
  if (CheckOutputFileNames(check, outputNames, nullptr, 5))
    for (size_t k = 0; k < clips.size(); ++k)
    {
      TFileName const name(clipNames[int(k) * formatCount]);
      std::unique_ptr<TClipRenderJob> job = TClipRenderJob::Start(
          *this, *clips[k], settings.formats, name, settings.bypassClipPlugins, settings.bypassEnvelopes);
      if (!job)
        break;
      bool const ran = Progress() ? Progress()(*this, *job) : true;
      if (!ran)
        job->Cancel();
      if (!job->Finish() || !ran)
        break;
      QStringList const& written = job->GetWrittenFiles();
      TFileName const file(written.contains(name.qString()) || written.isEmpty() ? name.qString()
                                                                                 : written.first());
      if (replace)
      {
        int const ripple = m_rippleMode;
        m_rippleMode = 0;
        if (!ReplaceClipByRenderedFile(*clips[k], file, settings.bypassClipPlugins, settings.bypassEnvelopes))
          replaced = false;
        m_rippleMode = ripple;
      }
      else if (settings.openResult)
      {
        QList<TWave*> opened;
        if (OpenWaveDocuments({file}, opened, true) == 1 && g_waveDocumentHooks.showDocument)
          g_waveDocumentHooks.showDocument(*opened.first());
      }
    }
  if (!replace)
    return;
  m_history.ValidateMacroRecording(replaced, true, false);
  if (replaced)
    SelectMarkedClips();
}

bool TMontage::ReplaceClipByRenderedFile(TClip& clip, TFileName const& file, bool pluginsBypassed,
                                         bool envelopesBypassed)
{
  m_history.StartMacroRecording(g_kindResetClip, true);
  bool done = false;
  if (pluginsBypassed || envelopesBypassed)
    done = PlayRenderedFileInClip(*this, clip, file, pluginsBypassed, envelopesBypassed);
  else
  {
    frame_t const position = clip.m_start;
    int const track = clip.m_track;
    TFileNameList files;
    files.Append(new TFileName(file));
    done = DeleteClips({&clip}) && AddFilesAt(files, position, track, m_rippleMode, false, true);
  }
  m_history.ValidateMacroRecording(done, true, false);
  return done;
}
