/*
 * Renders the selected clips of a montage one after another and, on request, lets the montage play
 * the results. RenderSelectedClips first works out the output names and asks the user, then starts
 * one TClipRenderJob per clip, a wrapper round the run that the installed starter returns. The
 * file of a finished job goes to ReplaceClipByRenderedFile or is opened as a document. The
 * starter, the folder question and the progress window are exchangeable functions held in static
 * variables. A job has to be finished before its list of written files is read.
 */
#include "source/montage/ClipRendering.h"

#include "core/files/MessageCallbacks.h"
#include "core/files/TFile.h"
#include "core/files/TFileNameList.h"
#include "core/runtime/TChiefOperator.h"
#include "core/runtime/TCriticalSection.h"
#include "source/audiofile/PeakFiles.h"
#include "source/documents/TWave.h"
#include "source/documents/WaveDocumentServices.h"
#include "source/documents/WaveSaving.h"
#include "source/montage/ClipEnvelope.h"
#include "source/montage/ClipOperations.h"
#include "source/montage/MediaFileLinks.h"
#include "source/montage/MontageCloning.h"
#include "source/montage/MontageOperationKinds.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/render/RenderSettings.h"
#include "source/render/TFileOutputTask.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace
{
// A function-local static is built on first use, so a function can be installed however early in
// the program. It starts empty, and callers test it first because calling an empty std::function
// throws.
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

TClipRenderStarter& Starter()
{
  static TClipRenderStarter starter;
  return starter;
}

QString Translate(char const* text)
{
  return QCoreApplication::translate("AudioMontage", text);
}

// The user agrees to the files the render will make; at most a screenful of names is listed.
bool QueryConfirmFileList(QStringList const& names)
{
  constexpr int kListed = 20;
  // With 25 names the list shows 20 and then "..."; with exactly 20 it shows them all.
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
  // Unless exactly one document opens, the clip is left as it is.
  if (OpenWaveDocuments({file}, opened, true) != 1)
    return false;
  TWave* const document = opened.first();
  // Both bounds belong to the clip, hence the + 1: 1000 to 1999 is 1000 frames.
  frame_t const length = clip.m_end - clip.m_start + 1;
  if (!montage.SubstituteClipMedia(clip, TMediaReference(document->GetMedia()), document->m_channelMask, 0,
                                   length, false))
    return false;
  // The file lacks the envelopes' effect in this case, so the clip has to go on applying them.
  if (envelopesBypassed)
    return true;
  for (int32_t const kind : {2, 0x10001, 0x20000, 0x20002})
  {
    int const index = clip.m_envelopes.IndexOfKind(kind);
    if (index < 0)
      continue;
    // These three copies hold the state before the reset. They must be taken first, because
    // ModifyEnvelope is called only after the live envelope has changed.
    TClipEnvelope const before = clip.m_envelopes[index];
    TManualFades const fadesBefore = TManualFades::Of(clip);
    frame_t const cuePointBefore = clip.m_cuePoint;
    {
      // The reset and both flag changes share one lock, so that the renderer never meets a half
      // reset envelope.
      TScopedCriticalSection const lock(montage.GetCriticalSection());
      TClipEnvelope& envelope = clip.m_envelopes[index];
      // Kept aside and written back after the reset, so the envelope ends with its former flags
      // less the bits 0x1c, whatever the reset does to them.
      int32_t const flags = envelope.m_flags & ~0x1c;
      // Read after the media was exchanged, so it fits the new source range. It is the last offset
      // and not the frame count: 0 to 999 gives 999.
      frame_t const envelopeLength = clip.m_sourceEnd - clip.m_sourceStart;
      if (IsLevelKind(kind))
        envelope.InitLevelPoints(envelopeLength, 0, false);
      else
        envelope.ResetToNeutral(envelopeLength, nullptr);
      envelope.m_flags = flags;
      // ClipSplitOperations.cpp names this bit kCueFollowsFadeIn and lets the cue point follow the
      // manual fade-in when it is set.
      clip.m_flags |= 0x10;
    }
    montage.ModifyEnvelope(1, clip, index, before, fadesBefore, cuePointBefore, 0, false, nullptr);
  }
  return true;
}
} // namespace

IClipRenderRun::~IClipRenderRun() = default;

TClipRenderStarter SetClipRenderStarter(TClipRenderStarter starter)
{
  TClipRenderStarter previous = std::move(Starter());
  Starter() = std::move(starter);
  return previous;
}

std::unique_ptr<TClipRenderJob> TClipRenderJob::Start(TMontage& montage, TClip& clip,
                                                      TAudioFileFormatSet formats, TFileName const& name,
                                                      bool bypassPlugins, bool bypassEnvelopes)
{
  // The end is inclusive: a clip whose end equals its start still has one frame and passes.
  if (clip.m_end < clip.m_start)
  {
    MessOk(Translate("The clip \"%1\" has no audio to render.").arg(clip.GetDisplayName()), QString());
    return nullptr;
  }
  if (!Starter())
  {
    MessOk(Translate("The clip \"%1\" cannot be rendered now.").arg(clip.GetDisplayName()), QString());
    return nullptr;
  }
  std::unique_ptr<IClipRenderRun> run =
      Starter()(montage, clip, formats, name, bypassPlugins, bypassEnvelopes);
  // No message here, since the starter has already told the user why.
  if (!run)
    return nullptr;
  // The constructor is private, so std::make_unique could not reach it.
  std::unique_ptr<TClipRenderJob> job(new TClipRenderJob);
  job->m_run = std::move(run);
  job->m_length = clip.m_end - clip.m_start + 1;
  return job;
}

// Cancel comes first, or Finish would wait for the whole render. If Finish was called before, its
// stored result ends the second call at once.
TClipRenderJob::~TClipRenderJob()
{
  Cancel();
  Finish();
}

int TClipRenderJob::GetProgress() const
{
  // The cast truncates: 0.5 gives 5000 and 0.99999 gives 9999.
  double const fraction = std::clamp(m_run->GetProgress(), 0.0, 1.0);
  return int(fraction * kProgressSteps);
}

bool TClipRenderJob::Finish()
{
  if (m_finished)
    return m_result;
  // Set before the wait, because WaitForEnd lets events reach the main thread: a nested call then
  // answers false instead of waiting again. A run that does not end in time keeps the result
  // false.
  m_finished = true;
  m_result = m_run->WaitForEnd() && m_run->Succeeded();
  if (m_result)
    m_written = m_run->GetWrittenFiles();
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
  // At least 1, so that each clip adds an entry to clipNames and the index k * formatCount stays
  // valid.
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
    // Asked for the first selected clip only: once chosen, the folder is no longer empty and
    // serves the later clips too.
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
    // The base name is repeated once per format, so clip k starts at k * formatCount: with two
    // formats the second clip is at index 2.
    for (int i = 0; i < formatCount; ++i)
      clipNames << base;
    CollectOutputFileNames(base, outputNames, *this, settings.formats, -1);
    clips.push_back(&clip);
  }
  if (clipNames.isEmpty() || !QueryConfirmFileList(outputNames))
    return;

  // Recording starts only after the last early return, so each path from here on reaches
  // ValidateMacroRecording.
  bool const replace = settings.replaceClips;
  if (replace)
    m_history.StartMacroRecording(g_kindResetClips, true);
  // Only a failed replacement clears this. A render that fails or is cancelled just ends the loop,
  // and the clips replaced before it stay replaced.
  bool replaced = true;
  TOutputNameCheck check;
  // Taken before the first job starts, as later the files made here could not be told from older
  // ones.
  QSet<QString> existedBefore;
  for (QString const& output : outputNames)
    if (QFileInfo::exists(output))
      existedBefore.insert(output);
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
      {
        job->Cancel();
        // A render that ended before the cancel reached it has written its files: the user cancelled
        // them too. Only files it made go; one it replaced is not there to give back.
        job->Finish();
        // The names are collected again for this clip alone, so the files of clips rendered
        // earlier stay.
        QStringList own;
        CollectOutputFileNames(clipNames[int(k) * formatCount], own, *this, settings.formats, -1);
        for (QString const& output : own)
          if (!existedBefore.contains(output) && QFileInfo::exists(output))
          {
            TFile::Delete(TFileName(output), ENoException, TFile::EDeleteReadOnlyToo);
            TFile::Delete(GetPeakFileName(-1, TFileName(output)), ENoException, TFile::EDeleteReadOnlyToo);
          }
        break;
      }
      if (!job->Finish())
        break;
      QStringList const& written = job->GetWrittenFiles();
      // The expected name wins if it was written or if nothing is listed; otherwise the first
      // written file stands for the clip.
      TFileName const file(written.contains(name.qString()) || written.isEmpty() ? name.qString()
                                                                                 : written.first());
      if (replace)
      {
        // ReplaceClipByRenderedFile hands m_rippleMode on to AddFilesAt, so it is 0 during the
        // replacement and put back afterwards, also when that fails.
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
    // Copied before DeleteClips, after which the clip may no longer be read. The files are added
    // only if the deletion succeeded.
    frame_t const position = clip.m_start;
    int const track = clip.m_track;
    TFileNameList files;
    files.Append(new TFileName(file));
    done = DeleteClips({&clip}) && AddFilesAt(files, position, track, m_rippleMode, false, true);
  }
  m_history.ValidateMacroRecording(done, true, false);
  return done;
}
