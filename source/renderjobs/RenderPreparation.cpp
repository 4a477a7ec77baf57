/*
 * Checks a render request, fills the job description and launches the queue through the Master
 * Section, for audio files and for montages. Both ways settle the range, the output names and the
 * user's consent before anything is marked busy, and a check-only call stops at that point. Only
 * then is the source's processing count raised, and a launch that fails has to lower it again.
 * Ranges are kept as an inclusive first and last frame until the job gets its exclusive end. An
 * audio file is rendered from the document itself, a montage possibly from a copy made for the
 * render.
 */
#include "source/renderjobs/RenderPreparation.h"

#include "core/files/MessageCallbacks.h"
#include "core/runtime/TCriticalSection.h"
#include "core/runtime/TException.h"
#include "source/audiofile/FioPlugins.h"
#include "source/documents/TWave.h"
#include "source/documents/WaveSaving.h"
#include "source/documents/base/WaveDocumentOptions.h"
#include "source/mastersection/TMasterSection.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/render/RenderSettings.h"
#include "source/render/TFileOutputTask.h"
#include "source/render/TRenderingOpcodes.h"
#include "source/renderjobs/RenderQueue.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>

#include <limits>
#include <tuple>

namespace
{
QString Tr(char const* text)
{
  return QCoreApplication::translate("QObject", text);
}

// Built at first use, so the setter can be called from any start-up code without depending on the
// order in which globals are constructed. An empty function means that no question is installed.
TOptionalQuestion& OptionalQuestion()
{
  static TOptionalQuestion question;
  return question;
}

TSelfClosingInformation& SelfClosingInformation()
{
  static TSelfClosingInformation information;
  return information;
}

// A check-only call still shows messages and questions; ESilent alone turns them off.
bool Shows(TRenderCallContext const& context)
{
  return context.interaction != TRenderCallContext::ESilent;
}

// Stop and exclamation messages alike: the core library's OK message.
void Tell(TRenderCallContext const& context, QString const& text)
{
  if (Shows(context))
    MessOk(text, QString());
}

void WarnUserText(TRenderCallContext const& context, QString const& text)
{
  if (Shows(context))
    WarnUser(TException(reinterpret_cast<char16_t const*>(text.utf16())));
}

QString WithTitle(QString const& text, QString const& title)
{
  return text + QStringLiteral("\n\n") + title;
}

// The format of an in-place or unnamed output: the document's own samples, channels and rate left to
// the chain.
TAudioFileFormatSet DocumentFormat(TSamplePattern const& pattern)
{
  TAudioFileFormatConfig format(pattern, 0);
  format.m_channelMode = 0;
  format.m_sampleRate = 0;
  return TAudioFileFormatSet(format);
}

// The format's extension is set on the title: one the program knows as audio or the source's own
// ("x.wav" or "song.mon", taken from the document's title) is replaced, any other dot stays part of
// the name ("take 1.2").
QString OutputFileName(TFileName const& folder, QString const& title, QByteArray const& extension,
                       TDocument const* source = nullptr)
{
  // "song.mon" from a document file of that ending becomes "song.wav" for the extension wav, while
  // "take 1.2" gives "take 1.2.wav". A dot in first place starts no ending. The ending must not be
  // empty: without a source the own suffix is empty too, and a title closing with a dot would
  // match it and lose that dot.
  QString base = title;
  int const dot = base.lastIndexOf(QLatin1Char('.'));
  QString const own = source ? QFileInfo(source->GetFileName(0).qString()).suffix() : QString();
  QString const ending = dot > 0 ? base.mid(dot + 1) : QString();
  if (!ending.isEmpty() && (IsKnownAudioExtension(ending) || ending.compare(own, Qt::CaseInsensitive) == 0))
    base.truncate(dot);
  QString const name = base + QLatin1Char('.') + QString::fromLatin1(extension);
  return TFileName(folder, reinterpret_cast<char16_t const*>(name.utf16())).qString();
}

constexpr uint32_t kTrackStart = MarkerTypeBit(EMarkerCdTrackStart);
constexpr uint32_t kTrackEnd = MarkerTypeBit(EMarkerCdTrackEnd);

// The end of the previous track before a track's start: where its pause begins.
frame_t PauseStartBefore(TMarkerSequence const& markers, frame_t trackStart)
{
  // An end marker sits on the frame after the track's last one, so its position is already the
  // first frame of the pause. Without an earlier track end the pause reaches back to frame 0.
  TMarker const* const previousEnd = markers.FindPrevious(trackStart, nullptr, false, kTrackEnd);
  return previousEnd ? previousEnd->GetPosition() : 0;
}

// The last frame before the next track's start after a track's end; the given last frame without one.
frame_t PauseEndAfter(TMarkerSequence const& markers, frame_t trackEnd, frame_t last)
{
  // The result is inclusive: with the next start at 1500 the pause ends at 1499. After the last
  // track there is no next start, and the range is left as it was.
  TMarker const* const nextStart = markers.FindNext(trackEnd, nullptr, false, kTrackStart);
  return nextStart ? nextStart->GetPosition() - 1 : last;
}
} // namespace

std::pair<frame_t, frame_t> GetMarkedRangeWithPauses(TMarkerSequence const* markers,
                                                     TRenderSettings const& settings)
{
  frame_t first = settings.markedStart;
  frame_t last = settings.markedEnd;
  if (!markers || (!settings.pauseBeforeTrack && !settings.pauseAfterTrack))
    return {first, last};
  // Only the outermost markers decide. Where a marker of another type comes first in the range, no
  // pause is put before it, even if a track start follows. The position test below makes sure that
  // a marker lies inside the range at all; lastInside is then the same marker or a later one.
  TMarker const* const firstInside = markers->FindAtOrAfter(first);
  TMarker const* const lastInside = markers->FindAtOrBefore(last);
  if (!firstInside || !lastInside || firstInside->GetPosition() > last)
    return {first, last};
  if (settings.pauseBeforeTrack && firstInside->GetType() == EMarkerCdTrackStart)
    first = PauseStartBefore(*markers, firstInside->GetPosition());
  if (settings.pauseAfterTrack && lastInside->GetType() == EMarkerCdTrackEnd)
    last = PauseEndAfter(*markers, lastInside->GetPosition(), last);
  return {first, last};
}

void AddCdTrackPauses(TMarkerSequence const& markers, QVector<TMarkerRegion>& regions, bool pauseBefore,
                      bool pauseAfter)
{
  for (TMarkerRegion& region : regions)
  {
    // A region's end is inclusive, so its end marker is looked for one frame later. A region 1000
    // .. 1999 with the previous track end at 800 and the next start at 2300 becomes 800 .. 2299.
    // With both options on, the pause between two tracks goes to both regions, which then overlap.
    frame_t const start = region.start;
    frame_t const end = region.end;
    if (pauseBefore && markers.FindAt(start, kTrackStart))
      region.start = PauseStartBefore(markers, start);
    if (pauseAfter && markers.FindAt(end + 1, kTrackEnd))
      region.end = PauseEndAfter(markers, end + 1, end);
  }
}

TSamplePattern GetRenderSamplePattern(TRenderSettings const& settings, TSamplePattern const& source)
{
  // The rate the chain hands the writer (the resampler's when it converts); 0 before any audio ran.
  int const masterRate = g_masterSection ? g_masterSection->GetOutputRate() : 0;
  // The rate is replaced in a copy of the source pattern, and for a single format only where that
  // format leaves the rate open. With a 44100 source and a Master Section output of 96000, a
  // format of rate 0 is matched against 96000; a format with a fixed rate of its own is matched
  // against the source as it stands. Several formats at once have no single pattern, so the
  // adapted source stands for them.
  TSamplePattern adapted = source;
  if (settings.formats.useMulti)
  {
    if (masterRate > 0)
      adapted.m_sampleRate = masterRate;
    return adapted;
  }
  TAudioFileFormatConfig format = settings.formats.single;
  if ((format.m_sampleRate == 0 || format.m_matchSampleRate) && masterRate > 0)
    adapted.m_sampleRate = masterRate;
  TAudioFileFormatConfig::MatchSamplePattern(format, adapted);
  return format.GetSamplePattern(source.m_channelCount);
}

void SetOptionalQuestion(TOptionalQuestion question)
{
  OptionalQuestion() = std::move(question);
}

void SetSelfClosingInformation(TSelfClosingInformation information)
{
  SelfClosingInformation() = std::move(information);
}

bool ConfirmBypassedPluginsOption(TRenderSettings const& settings)
{
  if (settings.bypassMasterSection || !settings.excludeBypassedPlugins)
    return true;
  if (!g_masterSection || g_masterSection->GetBypassState() != 4)
    return true;
  QString const text =
      Tr("The option \"%1\" is activated.").arg(Tr("Exclude Master Section Bypassed Plug-ins"));
  QString const key = QStringLiteral("BypassedPlugins");
  if (OptionalQuestion())
    return OptionalQuestion()(text, key);
  return MessOkCancel(text, QString());
}

bool PrepareRegionJobs(TRenderCallContext const& context, TAudioObject& document,
                       TSamplePattern const& pattern, TMarkerSequence const* markers, int regionKind,
                       TRenderSettings const& settings, TFileName const& folder, bool inPlace,
                       TRenderingOpcodes& job, bool pauseBefore, bool pauseAfter, int cdTrackGroup)
{
  // The marker model keeps no CD track groups: a group render takes every CD track region.
  (void)cdTrackGroup;
  QVector<TMarkerRegion> regions;
  // The kind becomes a bit in a 32-bit mask, and a shift by 32 or more, or by a negative count, is
  // undefined. A kind outside the range therefore finds no region and is refused below like an
  // empty list.
  if (markers && regionKind >= 0 && regionKind < 32)
    regions = markers->GetRegions(uint32_t(1) << regionKind, -1);
  if (markers && regionKind == EMarkerCdTrackStart)
    AddCdTrackPauses(*markers, regions, pauseBefore, pauseAfter);
  QString const title = document.GetTitle();
  if (regions.isEmpty())
  {
    Tell(context,
         WithTitle(Tr("You have specified that you want to render regions, but there are none in the "
                      "audio source."),
                   title));
    return false;
  }
  // m_regions, m_regionNames and m_outputNames run in parallel, one entry a region in the same
  // order; in place the output names stay empty. A refusal further down leaves the job half
  // filled, so the caller has to drop it.
  job.m_regions.clear();
  job.m_regionNames.clear();
  for (TMarkerRegion const& region : regions)
  {
    job.m_regions.append(TFrameRange{region.start, region.end});
    job.m_regionNames.append(region.name);
  }
  job.m_outputNames.DeleteAll();
  if (inPlace)
    return true;

  TAudioFileFormatSet formats = settings.formats;
  QByteArray const extension = formats.GetCommonExtension();
  QStringList collected;
  for (TMarkerRegion const& region : regions)
  {
    QString name = region.name.trimmed();
    // A slash or a colon becomes "-": a region's name never leaves the folder.
    if (name.isEmpty() || !TFileName::ImposeGoodElementFormat(name, true, false, '-') || name.isEmpty())
    {
      Tell(context,
           WithTitle(Tr("Each region's start marker must have a valid name (to build the region's file "
                        "name)."),
                     title));
      return false;
    }
    QString const file = OutputFileName(folder, name, extension);
    if (!CollectOutputFileNames(file, collected, pattern, formats, -1))
      return false;
    job.m_outputNames.Append(new TFileName(file));
  }
  TOutputNameCheck check;
  check.mode = Shows(context) ? 0 : 1;
  return CheckOutputFileNames(check, collected, nullptr, 3);
}

int RenderAudioFile(TRenderCallContext& context, TWave& document, TRenderSettings const& settings,
                    QObject* callerObject, QByteArray const& callerValue)
{
  // The controller is emptied first and set only after a successful launch, so after a refusal the
  // caller finds none. The result is 0 for a started render or a passed check; 1 and 2 both mean
  // that nothing was started.
  context.controller.reset();
  QSharedPointer<TRenderingOpcodes> const job(new TRenderingOpcodes());
  TRenderingOpcodes& description = *job;
  QString const title = document.GetTitle();
  frame_t const length = document.GetLength();
  if (length <= 0)
  {
    Tell(context, Tr("Audio File is empty."));
    return 2;
  }
  if (document.IsBeingProcessed())
  {
    Tell(context, Tr("\"%1\" is already being processed.").arg(title));
    return 2;
  }
  int const rangeKind = settings.rangeKind;
  if (rangeKind == TRenderSettings::ERangeSelection && !document.HasSelection())
  {
    Tell(context, Tr("\"%1\" has no audio selection.").arg(title));
    return 1;
  }

  description.m_workingDocument = &document;
  description.m_sourceId = document.GetId();
  description.m_jobId = document.GetId();
  description.m_callerObject = callerObject;
  // Taken only at the exact size of the job's own field; a value of another length is ignored and
  // the field keeps its default.
  if (callerValue.size() == description.m_callerValue.size())
    description.m_callerValue = callerValue;
  description.m_resultKind = callerObject ? 2 : 0;
  description.m_workingDocumentLocked = callerObject != nullptr;
  description.m_channelMask = int64_t(document.GetChannelMask());

  // Both bounds are inclusive here: a file of 48000 frames gives 0 .. 47999, and the job's
  // exclusive end becomes 48000. Kinds not handled below, such as regions, keep the whole file at
  // this point.
  frame_t first = 0;
  frame_t last = length - 1;
  if (rangeKind == TRenderSettings::ERangeMarked)
  {
    if (settings.markedEnd < settings.markedStart)
    {
      WarnUserText(context, Tr("No range delimited with markers could be found."));
      return 1;
    }
    std::tie(first, last) = GetMarkedRangeWithPauses(document.GetMarkers(), settings);
  }
  else if (rangeKind == TRenderSettings::ERangeSelection)
  {
    // A selection may cover some of the channels only, so the mask follows the channels being
    // edited instead of the document's.
    std::tie(first, last) = document.GetSelection();
    description.m_channelMask = int64_t(document.GetEditChannels());
  }
  description.m_rangeStart = first;
  description.m_rangeEnd = last + 1;

  description.m_title = title;
  description.m_newFile = !settings.inPlace;
  description.m_upload = settings.upload;
  description.m_masterSectionUse = settings.bypassMasterSectionOnResult ? 0 : 2;
  description.m_placement = settings.placement;
  description.m_markWrittenFiles = true;
  description.m_doNotOpen = !settings.openResult;
  description.m_inPlace = settings.inPlace;
  description.m_editingType = g_defaultRenderTaskInfo.editingType;
  description.m_logicalPriority = g_defaultRenderTaskInfo.logicalPriority;
  description.m_stopPlaybackAtStart = g_defaultRenderTaskInfo.stopPlaybackAtStart;
  description.m_noTail = settings.noTail;
  description.m_taskVisibility = 2;
  description.m_peakFiles = settings.peakFiles;
  // For 48000 frames with 0 .. 9999 rendered in place, the start gets no fade and the end does,
  // since 10000 is below 48000. A new file gets both.
  if (settings.boundaryFades)
  {
    // In place a side that touches the document's edge has nothing to cross-fade with.
    description.m_fadeAtStart = !settings.inPlace || first > 0;
    description.m_fadeAtEnd = !settings.inPlace || last + 1 < length;
  }
  description.m_skipExclusions = settings.skipExclusions;
  description.m_keepWorkingDocument = true;
  description.m_copyMarkers = settings.copyMarkers;

  TSamplePattern const& pattern = document.GetClientPattern();
  if (rangeKind == TRenderSettings::ERangeRegions &&
      !PrepareRegionJobs(context, document, pattern, document.GetMarkers(), settings.regionKind, settings,
                         settings.folder, settings.inPlace, description, settings.pauseBeforeTrack,
                         settings.pauseAfterTrack, -1))
    return 2;

  description.m_format = DocumentFormat(pattern);
  if (!settings.inPlace && settings.namedFile)
  {
    if (rangeKind == TRenderSettings::ERangeRegions)
    {
      description.m_format = settings.formats;
      description.m_format.ResolveMatchSource(&document, false);
    }
    else
    {
      QString const invalid = Tr("The output file name is not valid.");
      if (!TFileName::HasGoodElementFormat(WStr(settings.fileTitle)) ||
          settings.fileTitle.trimmed().isEmpty())
      {
        Tell(context, invalid);
        return 1;
      }
      TFileName const joined(settings.folder, reinterpret_cast<char16_t const*>(settings.fileTitle.utf16()));
      // A malformed folder is refused: it would otherwise quietly give a temporary file.
      if (settings.folder.IsEmpty() || !joined.HasGoodFormat(false))
      {
        Tell(context, invalid);
        return 1;
      }
      description.m_format = settings.formats;
      description.m_format.ResolveMatchSource(&document, false);
      TFileName const output(OutputFileName(settings.folder, settings.fileTitle,
                                            description.m_format.GetCommonExtension(), &document));
      description.m_outputName = output;
      description.m_firstOutputName = output;
      description.m_writtenName = output;
      QStringList names;
      if (!CollectOutputFileNames(output.qString(), names, pattern, description.m_format, -1))
        return 1;
      // The formats may ask for more than one file, so the document's own name is compared with
      // the whole list. A document without a file name has nothing to overwrite.
      QString const own = document.GetFileName(0).qString();
      if (!own.isEmpty() && names.contains(own))
      {
        Tell(context, WithTitle(Tr("You cannot overwrite the original Audio File with the rendering process. "
                                   "Please choose another destination name or folder."),
                                own));
        return 1;
      }
      TOutputNameCheck check;
      check.mode = Shows(context) ? 0 : 1;
      if (!CheckOutputFileNames(check, names, nullptr, -1))
        return 2;
    }
  }

  if (context.interaction != TRenderCallContext::ESilent && !ConfirmBypassedPluginsOption(settings))
    return 2;
  // The check ends before the document is marked busy, so a check-only call leaves nothing to
  // undo.
  if (context.interaction == TRenderCallContext::ECheckOnly)
    return 0;

  // From here on a failure has to set the count back to 0, as the branch below does. After a
  // successful launch it is still raised when this function returns.
  document.SetProcessingCount(1);
  int flags = 0;
  if (settings.excludeBypassedPlugins)
    flags |= TMasterSection::ERenderNoBypassedSlots;
  if (settings.bypassMasterSection)
    flags |= TMasterSection::ERenderNoMasterSection;
  // Written at another rate the range would switch the whole document to it.
  if (settings.inPlace)
    flags |= TMasterSection::ERenderNoResampler;
  TRenderQueueBuilder builder(job, false);
  TThreadUniqueId queueId;
  // Without a Master Section the result is -1, which counts as a failed launch. An id of 0 is
  // tested as well, since it names no queue.
  int const launched =
      g_masterSection ? g_masterSection->LaunchRenderQueue(builder, flags, 0, &queueId, true) : -1;
  if (launched < 0 || int(queueId) == 0)
  {
    // Nothing runs: the document is free again, and the caller learns it.
    document.SetProcessingCount(0);
    return 2;
  }
  context.controller = builder.GetController();
  return 0;
}

void RenderFromMasterSection(TWave& document, int kind)
{
  // Kind 3 renders in place and kind 2 into an unnamed new file; other kinds do nothing. Without a
  // selection both go on only if the options allow the whole file, but only kind 3 tells the user
  // why it stops.
  TRenderSettings settings;
  bool const selection = document.HasSelection();
  bool const wholeWithoutSelection = g_waveDocumentOptions.processAllIfNoSelection;
  if (kind == 3)
  {
    if (!selection && !wholeWithoutSelection)
    {
      QString const text = Tr("There is no audio selection to process.");
      if (SelfClosingInformation())
        SelfClosingInformation()(text, 2000);
      else
        MessOk(text, QString());
      return;
    }
    settings.boundaryFades = selection;
    settings.rangeKind = selection ? TRenderSettings::ERangeSelection : TRenderSettings::ERangeWhole;
    settings.bypassMasterSectionOnResult = false;
    settings.openResult = false;
    settings.inPlace = true;
    settings.excludeBypassedPlugins = true;
  }
  else if (kind == 2)
  {
    if (!selection && !wholeWithoutSelection)
      return;
    settings = GetRenderSettings(1);
    settings.rangeKind = selection ? TRenderSettings::ERangeSelection : TRenderSettings::ERangeWhole;
    settings.namedFile = false;
    settings.reopenCueSheet = false;
  }
  else
    return;
  TRenderCallContext context;
  context.interaction = TRenderCallContext::ESilent;
  RenderAudioFile(context, document, settings);
}

// ---- montages ----

namespace
{
// The last frame rounded up so that the range [0, last + 1) ends on a grid step.
frame_t RoundUpToGrid(frame_t last, frame_t grid)
{
  if (grid <= 0)
    return last;
  // Works on the length last + 1, rounded up by integer division. With a grid of 588 and last
  // 1000, the length 1001 becomes 2 * 588 = 1176 and the result is 1175; last 587 already ends on
  // a step and stays 587.
  return (last + 1 + grid - 1) / grid * grid - 1;
}

int MasterSectionFlagsOf(TRenderSettings const& settings)
{
  int flags = 0;
  if (settings.excludeBypassedPlugins)
    flags |= TMasterSection::ERenderNoBypassedSlots;
  if (settings.bypassMasterSection)
    flags |= TMasterSection::ERenderNoMasterSection;
  return flags;
}

// Whether the montage holds audio clips, every one of them muted or on a muted track.
bool AreAllClipsMuted(TMontage const& montage)
{
  // Stays false when the montage holds no audio clip, so that an empty montage is reported as
  // having no clips and not as muted.
  bool any = false;
  for (TClip const* clip : montage.GetClips())
  {
    if (clip->m_mediaType != 0)
      continue;
    TAudioTrack const* const track = montage.GetTrack(clip->m_track);
    if (!clip->IsMuted() && !(track && track->m_muted))
      return false;
    any = true;
  }
  return any;
}

// The range of a whole-montage render under the montage lock: the end of the last audible clip (with
// tails unless told), laid on the CD grid for CD layouts, else reaching a last marker that lies
// beyond. False after telling why when nothing is audible.
bool WholeMontageRange(TRenderCallContext const& context, TMontage& montage, TRenderingOpcodes& job,
                       frame_t& first, frame_t& last)
{
  // The lock is held while clips and markers are read, so that they belong to one state of the
  // montage. The job's m_noTail and layout flags steer the result and must be set before the call.
  TScopedCriticalSection const lock(montage.GetCriticalSection());
  frame_t const end = montage.GetEndOfLastClip(!job.m_noTail);
  if (end <= 0)
  {
    WarnUserText(context, AreAllClipsMuted(montage) ? Tr("All clips are muted!")
                                                    : Tr("There are no clips to process."));
    return false;
  }
  frame_t const grid = montage.GetFrameGrain(montage.GetMediaMode());
  first = 0;
  if (job.m_cdLayout || job.m_cueSheetLayout)
  {
    // With a cue sheet that begins at the first clip, either an offset or a start is recorded. For
    // a first clip at 1000 and a grid of 588 the offset is -(1000 / 588 * 588) = -588, a whole
    // grid step, while m_cdStart takes 1000 as it is. A grid of 0 skips the division.
    if (job.m_cueSheetLayout && !montage.GetOptions().m_ecd)
    {
      TClip const* const firstClip = montage.FindFirstClipStartingAtOrAfter(-1, 0, 0);
      first = firstClip ? firstClip->m_start : 0;
      if (montage.GetOptions().m_cdOffset)
        job.m_cdOffset = -(grid > 0 ? first / grid * grid : first);
      else
        job.m_cdStart = first;
    }
    TClip const* const lastClip = montage.FindLastClipOnTrack(-1);
    last = RoundUpToGrid(lastClip ? lastClip->m_end : end - 1, grid);
    return true;
  }
  last = end - 1;
  TMarkerSequence const& markers = montage.GetMontageMarkers();
  // Searching back from the largest position finds the last marker. end is exclusive, so a marker
  // at 1500 past an end of 1000 gives 1499 as the last frame.
  if (TMarker const* const lastMarker = markers.FindAtOrBefore(std::numeric_limits<frame_t>::max()))
    if (lastMarker->GetPosition() > end)
      last = lastMarker->GetPosition() - 1;
  if (job.m_cdWriting)
    last = RoundUpToGrid(last, grid);
  return true;
}
} // namespace

bool ConfirmMontageBypass(TMontage const& montage)
{
  if (!montage.GetOptions().m_allPluginsBypassed)
    return true;
  return MessOkCancel(Tr("The Audio Montage is set to bypass all plug-ins."), QString());
}

bool StartMontageRenderJob(TRenderCallContext& context, QSharedPointer<TRenderingOpcodes> const& job,
                           TRenderTaskInfo const* taskInfo, TMontage& montage, int rangeKind,
                           std::pair<frame_t, frame_t> const* markedRange, TClip* clip,
                           int masterSectionFlags, bool copyAllowed, bool keepSource, int* queueIdOut,
                           bool start, bool controllerOption)
{
  // The controller and the id are cleared before the first test, so after a refusal the caller is
  // not left with those of an earlier render.
  context.controller.reset();
  if (queueIdOut)
    *queueIdOut = 0;
  if (!job)
    return false;
  TRenderingOpcodes& description = *job;
  if (montage.GetLength() <= 0 || montage.GetEndPosition() < 0)
  {
    Tell(context, Tr("This Audio Montage is empty.%1").arg(QStringLiteral("\n\n") + montage.GetTitle(3)));
    return false;
  }
  // Without a copy the queue reads this very montage, so playback gives way now. Where a copy is
  // allowed, playback is stopped further down, just before cloning.
  if (!copyAllowed && montage.IsBeingPlayed())
    montage.StopPlaying();
  if (montage.IsBeingProcessed())
  {
    Tell(context, Tr("\"%1\" is already being processed.").arg(montage.GetTitle(3)));
    return false;
  }
  if (rangeKind == TRenderSettings::ERangeSelection && !montage.HasSelection())
  {
    WarnUserText(context, Tr("\"%1\" has no audio selection.").arg(montage.GetTitle(2)));
    return false;
  }

  description.m_channelMask = int64_t(montage.GetChannelMask());
  if (rangeKind == TRenderSettings::ERangeOneClip && clip)
  {
    // A clip on a mono track needs a single channel, whatever the montage's own layout; the mask 1
    // has only the lowest bit set.
    TAudioTrack const* const track = montage.GetTrack(clip->m_track);
    if (track && track->m_channelCount == 1)
      description.m_channelMask = 1;
  }

  frame_t first = 0;
  frame_t last = 0;
  switch (rangeKind)
  {
  case TRenderSettings::ERangeRegions:
  case TRenderSettings::ERangeCdTrackGroupRegions:
    // Each pass takes its region's range.
    break;
  case TRenderSettings::ERangeMarked:
  case TRenderSettings::ERangeCdTrackGroupMarked:
    if (!markedRange || markedRange->first > markedRange->second)
    {
      WarnUserText(context, rangeKind == TRenderSettings::ERangeCdTrackGroupMarked
                                ? Tr("This CD track group is not defined in the CD track list.")
                                : Tr("The range to render is not specified."));
      return false;
    }
    std::tie(first, last) = *markedRange;
    break;
  case TRenderSettings::ERangeSelection:
    std::tie(first, last) = montage.GetSelection();
    break;
  case TRenderSettings::ERangeOneClip:
    if (!clip)
    {
      WarnUserText(context, Tr("There are no clips to process."));
      return false;
    }
    first = clip->m_start;
    last = clip->m_end;
    break;
  default:
    // Selected clips take this way too: it refuses a montage without audible clips and sets the
    // layout fields, and its range is then replaced by that of the selected clips.
    if (!WholeMontageRange(context, montage, description, first, last))
      return false;
    if (rangeKind == TRenderSettings::ERangeSelectedClips)
    {
      TFrameRange selected;
      if (!montage.GetSelectedClipsRange(selected, false))
      {
        Tell(context, Tr("There are no selected clips."));
        return false;
      }
      first = selected.first;
      last = selected.last;
      description.m_selectedClips = true;
    }
    break;
  }
  description.m_rangeStart = first;
  description.m_rangeEnd = last + 1;
  // A check ends here with the range filled in. Nothing on the montage has been marked or cloned
  // yet, though playback may have been stopped above.
  if (context.interaction == TRenderCallContext::ECheckOnly)
    return true;

  description.m_title = montage.GetTitle(2);
  description.m_inPlace = false;
  TRenderTaskInfo const& info = taskInfo ? *taskInfo : g_defaultRenderTaskInfo;
  description.m_editingType = info.editingType;
  description.m_logicalPriority = info.logicalPriority;
  description.m_stopPlaybackAtStart = info.stopPlaybackAtStart;
  description.m_keepWorkingDocument = keepSource;
  description.m_montageSource = true;
  // Only a one-clip render streams a clip alone; a clip left in other settings is not this job's.
  description.m_clip = rangeKind == TRenderSettings::ERangeOneClip ? clip : nullptr;

  // source is what the queue reads: the montage, or its clone when one is made. If cloning yields
  // nothing, the render goes on with the montage itself.
  TMontage* source = &montage;
  // Guarded: a block of a failed queue may have had it deleted already.
  QPointer<TMontage> copy;
  if (copyAllowed && montage.GetOptions().m_rod)
  {
    if (montage.IsBeingPlayed())
      montage.StopPlaying();
    montage.ResetEffectChains();
    bool const single = rangeKind == TRenderSettings::ERangeOneClip;
    if (TMontage* const made = montage.Clone(single ? 5 : 4, single ? clip : nullptr))
    {
      copy = made;
      made->SetRenderCopy(true);
      montage.SetActiveRenderCopy(made);
      // The clip passed in belongs to the original montage, so the job has to point at its
      // counterpart in the clone. The first clip is taken, as this clone is made for that clip; an
      // empty clone leaves null.
      if (single)
      {
        std::vector<TClip*> const clips = made->GetClips();
        description.m_clip = clips.empty() ? nullptr : clips.front();
      }
      source = made;
    }
  }
  // The copy goes with every failure from here on; the queue's blocks find it unflagged.
  auto dropCopy = [&]()
  {
    // The guarded pointer is null when no copy was made or when it has been deleted already, and
    // then there is nothing to do. The job lets go of the document before the copy deletes itself.
    if (!copy)
      return;
    copy->SetRenderCopy(false);
    description.m_workingDocument.clear();
    copy->DeleteSelf();
    copy.clear();
  };

  // Set on the source, so with a copy the montage itself is not marked here. The two ids part in
  // the same way: m_sourceId names what is read, m_jobId the montage asked for.
  source->SetProcessingCount(1);
  description.m_workingDocument = source;
  description.m_sourceId = source->GetId();
  description.m_jobId = montage.GetId();
  if (!source->_InstantiateEffects(false))
  {
    // The count goes back before dropCopy, which may delete the object source points to.
    source->SetProcessingCount(0);
    dropCopy();
    return false;
  }

  // The queue builder registers every render controller with the same option.
  (void)controllerOption;
  TRenderQueueBuilder builder(job, false);
  TThreadUniqueId queueId;
  int const launched =
      g_masterSection ? g_masterSection->LaunchRenderQueue(builder, masterSectionFlags, 0, &queueId, start)
                      : -1;
  // source is a plain pointer and stays set after a deletion, while copy turns null by itself.
  // That is why copy is asked before source is touched; the caller's own montage needs no such
  // test.
  if (launched < 0 || int(queueId) == 0)
  {
    // The failed queue was waited for, and its end may have deleted the copy meanwhile.
    if (source == &montage || copy)
      source->SetProcessingCount(0);
    dropCopy();
    return false;
  }
  context.controller = builder.GetController();
  if (queueIdOut)
    *queueIdOut = int(queueId);
  return true;
}

bool RenderMontage(TRenderCallContext& context, int montageKind, QObject* parent, TMontage& montage,
                   TRenderSettings const& settings, TRenderTaskInfo const* taskInfo, int* queueIdOut,
                   bool markWrittenFiles, int visibility, bool checkOutputNames, bool controllerOption,
                   int requiredInputRate, bool doNotOpenAllowed, QObject* callerObject,
                   IRenderCompletionReceiver* completionReceiver)
{
  (void)parent; // the montage's clip render asks with its own windows
  context.controller.reset();
  if (queueIdOut)
    *queueIdOut = 0;
  int const rangeKind = settings.rangeKind;
  if (rangeKind == TRenderSettings::ERangeEachClip)
  {
    montage.RenderSelectedClips(settings);
    return true;
  }
  QSharedPointer<TRenderingOpcodes> const job(new TRenderingOpcodes());
  TRenderingOpcodes& description = *job;
  description.m_markWrittenFiles = markWrittenFiles;
  description.m_completionReceiver = completionReceiver;
  description.m_callerObject = callerObject;
  description.m_resultKind = callerObject ? 2 : 0;
  description.m_workingDocumentLocked = callerObject != nullptr;
  description.m_upload = settings.upload;
  description.m_masterSectionUse = settings.bypassMasterSectionOnResult ? 0 : 2;
  description.m_trackFilter = settings.trackFilter;
  description.m_bypassClipPlugins = settings.jobBypassClipPlugins;
  description.m_bypassEnvelopes = settings.bypassEnvelopes;
  description.m_placement = settings.placement;
  description.m_doNotOpen = doNotOpenAllowed && !settings.openResult && montageKind == 1;
  description.m_peakFiles = settings.peakFiles;
  description.m_noTail = settings.noTail;
  description.m_fadeAtStart = settings.boundaryFades;
  description.m_fadeAtEnd = settings.boundaryFades;
  description.m_copyMarkers = true;
  // A layout is honoured for the whole montage only; for a partial range the flags are dropped
  // without a message.
  bool const whole = rangeKind == TRenderSettings::ERangeWhole && montageKind == 1;
  description.m_cdLayout = settings.cdLayout && whole;
  description.m_cueSheetLayout = settings.cueSheetLayout && whole;
  description.m_reopenCueSheet = settings.reopenCueSheet;
  description.m_montageEcd = montage.GetOptions().m_ecd;
  description.m_clip = settings.clip;
  description.m_taskVisibility = visibility;
  description.m_requiredInputRate = requiredInputRate;
  std::pair<frame_t, frame_t> const marked = GetMarkedRangeWithPauses(montage.GetMarkers(), settings);

  if (rangeKind == TRenderSettings::ERangeFileGroups)
    return true;

  bool const regions =
      rangeKind == TRenderSettings::ERangeRegions || rangeKind == TRenderSettings::ERangeCdTrackGroupRegions;
  bool named = settings.namedFile;
  if (named)
  {
    if (regions)
    {
      description.m_format = settings.formats;
      description.m_format.ResolveMatchSource(&montage, false);
    }
    else
    {
      if (!TFileName::HasGoodElementFormat(WStr(settings.fileTitle)) ||
          settings.fileTitle.trimmed().isEmpty())
      {
        Tell(context, Tr("The output file name is not valid."));
        return false;
      }
      TFileName const joined(settings.folder, reinterpret_cast<char16_t const*>(settings.fileTitle.utf16()));
      if (settings.folder.IsEmpty() || !joined.HasGoodFormat(false))
        named = false;
      else
      {
        description.m_format = settings.formats;
        description.m_format.ResolveMatchSource(&montage, false);
        TFileName const output(OutputFileName(settings.folder, settings.fileTitle,
                                              description.m_format.GetCommonExtension(), &montage));
        description.m_outputName = output;
        description.m_firstOutputName = output;
        description.m_writtenName = output;
        if (checkOutputNames)
        {
          QStringList names;
          if (!CollectOutputFileNames(output.qString(), names, montage, description.m_format, -1))
            return false;
          TOutputNameCheck check;
          check.mode = Shows(context) ? 0 : 1;
          if (!CheckOutputFileNames(check, names, nullptr, -1))
            return false;
        }
      }
    }
  }
  // Also reached when folder and title made no valid path above. The three names are emptied
  // together and the format falls back on the default PCM pattern.
  if (!named)
  {
    description.m_outputName = TFileName();
    description.m_firstOutputName = TFileName();
    description.m_writtenName = TFileName();
    description.m_format = DocumentFormat(g_defaultPcmPattern);
  }
  if (regions &&
      !PrepareRegionJobs(
          context, montage, montage.GetClientPattern(), montage.GetMarkers(), settings.regionKind, settings,
          settings.folder, false, description, settings.pauseBeforeTrack, settings.pauseAfterTrack,
          rangeKind == TRenderSettings::ERangeCdTrackGroupRegions ? settings.cdTrackGroup : -1))
    return false;

  // Asked after the name checks, so nobody confirms a render that its names would stop. The second
  // question comes only if the first was accepted.
  if (context.interaction != TRenderCallContext::ESilent &&
      (!ConfirmMontageBypass(montage) || !ConfirmBypassedPluginsOption(settings)))
    return false;

  // The cast is unchecked: whatever filled settings.clip must have put a TClip or null there.
  TClip* const clip = static_cast<TClip*>(settings.clip);
  // jobBypassClipPlugins also rules out a copy, so such a job reads the montage itself and stops
  // its playback first.
  bool const started = StartMontageRenderJob(context, job, taskInfo, montage, rangeKind, &marked, clip,
                                             MasterSectionFlagsOf(settings), !settings.jobBypassClipPlugins,
                                             true, queueIdOut, true, controllerOption);
  if (queueIdOut)
    *queueIdOut = description.m_queueId;
  return started;
}
