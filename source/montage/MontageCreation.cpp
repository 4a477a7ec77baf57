/*
 * Builds new montages from audio files, frame ranges of one document, a template, loose clips or
 * plain properties. CreateMontageFromFiles is the central path: it settles the sample format,
 * obtains a montage by copy, template choice or construction, offers it to the show hook and then
 * fills it; building from one audio file or from properties just prepares its arguments. The show
 * hook and template chooser are shared state installed from outside, and both may be empty. A hook
 * that answers false undoes the creation: the montage deletes itself and the caller gets null.
 * Except for the one built from loose clips, a finished montage updates its view titles and then
 * sends the created notification.
 */
#include "source/montage/MontageCreation.h"

#include "source/montage/ClipUtilities.h"
#include "source/montage/MediaFileLinks.h"
#include "source/montage/MontageFile.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"

#include "core/runtime/TCriticalSection.h"
#include "core/runtime/TException.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TFilePlacement.h"
#include "source/documents/TMontageSamplePatternConfig.h"
#include "source/documents/TWave.h"
#include "source/markers/TMarkerSequence.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSet>
#include <QSignalBlocker>

#include <algorithm>
#include <memory>
#include <utility>

namespace
{
constexpr int kMontageCreated = 97;

// The static lives inside the function, so it exists on first use whatever the order of static
// initialisation. The setter assigns through the returned reference.
TMontageShowHook& ShowHook()
{
  static TMontageShowHook hook;
  return hook;
}

TMontageTemplateChooser& TemplateChooser()
{
  static TMontageTemplateChooser chooser;
  return chooser;
}

// A template's clips make way for the files or ranges; its markers stay, bound to no clip.
void RemoveEveryClip(TMontage& montage)
{
  TScopedCriticalSection const lock(montage.GetCriticalSection());
  // RemoveClip hands over ownership, and release() passes it on to DeleteSelf; without that the
  // unique_ptr would delete the clip a second time. A clip that was not handed over is skipped.
  for (TClip* const clip : montage.GetClips())
    if (std::unique_ptr<TClip> taken = montage.RemoveClip(clip, false, false))
      taken.release()->DeleteSelf();
  montage.CheckMarkerClipReferences(false, true);
}

// A track of the channel count at the top, before the clips come.
void EnsureFirstTrackChannels(TMontage& montage, int channels)
{
  // A mono source meeting a stereo first track gets a new mono track at index 0, and the stereo
  // track moves down. A montage without tracks gets its first one here.
  TAudioTrack const* first = montage.GetTrack(0);
  if (first && first->m_channelCount == channels)
    return;
  int32_t const dispatching[2][2] = {{0, -1}, {1, -1}};
  montage.InsertNewTrack(0, channels, 0, dispatching);
}

// Count and mask change together: one channel gives mask 1, any other count gives 3, the two
// lowest bits. The callers here pass 1 or 2.
void SetTrackChannels(TAudioTrack& track, int channels)
{
  track.m_channelCount = channels;
  track.m_channelMask = channels == 1 ? 1 : 3;
}

// The clips made here are the montage's start, not steps to undo.
void FinishFilling(TMontage& montage)
{
  montage.GetHistory().CleanupHistory(false);
  montage.DeselectAllClips();
  // The new clips are in no file yet, so the montage counts as changed; CreateMontageFromFiles
  // gives an empty one the opposite status.
  montage._SetChangedStatus(true);
}

// Lays the ranges one after another in list order, starting at frame 0.
void FillFromRanges(TMontage& montage, TWave& document, TFrameRangeList const& ranges,
                    TMontageFromFilesOptions const& options)
{
  EnsureFirstTrackChannels(montage, document.m_channelCount);
  // 255 leaves the choice to the montage's own setting; any other value decides by itself, with 0
  // meaning no fades.
  bool const fades =
      options.automaticFades == 255 ? montage.IsAutoCreateFades() : options.automaticFades != 0;
  frame_t position = 0;
  for (int i = 0; i < ranges.size(); ++i)
  {
    TFrameRange const& range = ranges[i];
    TScopedCriticalSection const lock(montage.GetCriticalSection());
    // A document with no media at the montage's rate yields no clips, though the position still
    // advances.
    if (document.GetMediaLength(montage.m_sampleRate) != 0)
    {
      // Past the end of the names list value() returns an empty name instead of failing, so the
      // list may be shorter than the ranges.
      QString const name = options.clipNames ? options.clipNames->value(i) : QString();
      TClip* const clip = montage.InsertClipForMedia(position, TMediaReference(document.GetMedia()), name,
                                                     document.m_channelMask, range, 0, fades);
      if (clip && options.importMarkers)
        montage.ImportClipMediaMarkers(*clip, false);
    }
    // The last frame is inclusive, hence the + 1. With ranges 100 to 199 and 300 to 349 and a
    // spacing of 10 samples, the clips start at 0 and 110, and the next position would be 170.
    position += range.last - range.first + 1 + montage.GetDfmInSamples();
  }
  FinishFilling(montage);
}

// One list collects the files refused on opening and on insertion, so they are reported together
// at the end. If no document opens, only that report runs.
void FillFromFiles(TMontage& montage, TFileNameList const& files, TMontageFromFilesOptions const& options)
{
  QStringList refused;
  QList<TWave*> const documents = montage.OpenAudioDocuments(StringListFromFileNameList(files), refused);
  if (!documents.isEmpty())
  {
    EnsureFirstTrackChannels(montage, documents.first()->m_channelCount);
    // The option is 0 just for the insertion and is then put back, so the montage keeps its own
    // setting.
    uint8_t const autoFades = montage.GetOptions().m_autoCreateFades;
    montage.GetOptions().m_autoCreateFades = 0;
    bool const inserted =
        montage.InsertAudioDocuments(documents, nullptr, nullptr, 0, 0, montage.GetRippleMode(),
                                     options.insertionFlag != 0, -1, 0, refused);
    montage.GetOptions().m_autoCreateFades = autoFades;
    // Every clip is one of the files: a template's clips went before.
    if (inserted && options.importMarkers)
      for (TClip* const clip : montage.GetClips())
        montage.ImportClipMediaMarkers(*clip, false);
    // Has to come after the insertion, which still works with these documents.
    TMontage::CloseUnusedFiles(documents);
    FinishFilling(montage);
  }
  TMontage::WarnNotInserted(refused);
}
} // namespace

// An empty hook turns showing off: the callers test it before calling and then go on as if the
// montage had been shown.
void SetMontageShowHook(TMontageShowHook hook)
{
  ShowHook() = std::move(hook);
}

void SetMontageTemplateChooser(TMontageTemplateChooser chooser)
{
  TemplateChooser() = std::move(chooser);
}

// Null comes back when the user cancels the template choice or the show hook refuses. A base
// montage takes precedence over the template chooser, and ranges take precedence over files.
TMontage* CreateMontageFromFiles(TFileNameList const* files, TWave* document, TFrameRangeList const* ranges,
                                 TSamplePattern const* pattern, int channelType,
                                 TFilePlacement const& placement, QString const& name,
                                 TMontageFromFilesOptions const& options)
{
  (void)channelType;
  // An explicit pattern wins over the document's format, and the fixed stereo format at 44100
  // serves when neither is given.
  TSamplePattern format = pattern    ? *pattern
                          : document ? TSamplePattern(*document)
                                     : TSamplePattern(0x8105, 2, true, 44100);
  // Without a format, files of another rate than the default one would all be refused: the first
  // file's open document gives the rate.
  if (!pattern && !document && files && !files->IsEmpty())
    if (TDocManager const* manager = GetApplicationDocManager())
      if (auto const* first = qobject_cast<TWave const*>(manager->FindDocument(nullptr, *files->GetHead())))
        format.m_sampleRate = first->m_sampleRate;
  // A new montage has at least two channels. A mono source shows only in its first track, so a
  // mono document with monoFirstTrack gives a two-channel montage with a mono track.
  if (format.m_channelCount < 2)
    format = TSamplePattern(format.m_formatFlags, 2, true, format.m_sampleRate);
  int const trackKind = options.trackKind < 0 ? 0 : options.trackKind;

  TMontage* montage = nullptr;
  bool monoFirstTrack = options.monoFirstTrack;
  bool fromTemplate = false;
  if (options.baseMontage)
    montage = options.baseMontage->CreateCopy(4);
  else if (options.letUserChooseTemplate && TemplateChooser())
  {
    // Tells two null results apart: cancelled ends the creation, while null without it falls
    // through to a new montage.
    bool cancelled = false;
    montage = TemplateChooser()(options.parent, options.templateOption1, options.templateOption2, cancelled);
    if (!montage && cancelled)
      return nullptr;
    fromTemplate = montage != nullptr;
    if (fromTemplate && montage->m_channelCount == 1)
      monoFirstTrack = true;
  }
  if (montage)
  {
    // Only an explicit pattern changes the rate of a copy or template. A rate taken from a
    // document, a file or the default applies to a new montage alone.
    if (pattern && montage->m_sampleRate != format.m_sampleRate)
      montage->SetSampleRate(format.m_sampleRate);
  }
  else
    // The given rate holds for a new montage too: files at another rate would all be refused.
    montage = new TMontage(format, trackKind, name);
  // The montage is shown before it is filled, so a refusal costs no opening or inserting of files.
  if (options.show && ShowHook() && !ShowHook()(*montage, options.visibility, placement))
  {
    montage->DeleteSelf();
    return nullptr;
  }

  {
    // Holds back the montage's Qt signals while it is being filled. The scope ends before the
    // titles are updated and the created notification is sent.
    QSignalBlocker const blocker(montage);
    montage->SetFocusedTrack(0, false);
    bool const withFiles = files && !files->IsEmpty();
    bool const withRanges = document && ranges && !ranges->isEmpty();
    // A document without ranges lands here too: it only supplied the format.
    if (!withFiles && !withRanges)
    {
      // An empty montage for a mono take starts with a mono track; a template stays as it was made.
      if (options.monoFirstTrack && !options.baseMontage && !fromTemplate)
        if (TAudioTrack* first = montage->GetTrack(0))
          SetTrackChannels(*first, 1);
      montage->GetHistory().CleanupHistory(false);
      montage->_SetChangedStatus(false);
    }
    else
    {
      // Only a chosen template is emptied; a copy of a base montage keeps its clips.
      if (fromTemplate)
        RemoveEveryClip(*montage);
      // Set before filling, because the fill compares this track with its source. A mono source
      // with monoFirstTrack finds a match and uses the track; without it the track becomes stereo
      // and a mono one is inserted above.
      if (TAudioTrack* first = montage->GetTrack(0))
        SetTrackChannels(*first, monoFirstTrack ? 1 : 2);
      if (withRanges)
        FillFromRanges(*montage, *document, *ranges, options);
      else
        FillFromFiles(*montage, *files, options);
    }
  }
  montage->UpdateViewTitles();
  montage->SendNotification(kMontageCreated);
  return montage;
}

// All the work is done on the copy, and this montage stays untouched. An installed show hook is
// always asked, as there is no option to skip it.
TMontage* TMontage::DuplicateAsNewDocument(TFilePlacement const& placement) const
{
  TMontage* const montage = CreateCopy(2);
  // The copy is a new document: nothing of it to undo.
  montage->GetHistory().CleanupHistory(false);
  if (ShowHook() && !ShowHook()(*montage, 2, placement))
  {
    montage->DeleteSelf();
    return nullptr;
  }
  montage->UpdateViewTitles();
  montage->SendNotification(kMontageCreated);
  return montage;
}

void CollectAudioFileRanges(TMarkerSequence const& markers, frame_t length, QString const& title,
                            TFrameRange const* range, int splitKind, TFrameRangeList& ranges,
                            QStringList& names)
{
  ranges.clear();
  names.clear();
  if (splitKind != EMarkerRegionStart)
  {
    // The last frame is inclusive: a length of 1000 gives 0 to 999. A length of 0 gives 0 to -1, a
    // range of no frames.
    ranges.append(range ? *range : TFrameRange{0, length - 1});
    names.append(title);
    return;
  }
  // Holds the latest Region Start not yet closed. Starts at 100 and 200 followed by an end at 300
  // give one range, 200 to 299; an end without a start is ignored. The pairing relies on the
  // markers coming in ascending position.
  TMarker const* pending = nullptr;
  for (TMarker const* marker : markers)
  {
    frame_t const position = marker->GetPosition();
    // Regions are not trimmed to the range: one that begins before it or ends beyond it is left
    // out whole.
    if (range && (position < range->first || position > range->last))
      continue;
    if (marker->GetType() == EMarkerRegionStart)
      pending = marker;
    else if (marker->GetType() == EMarkerRegionEnd && pending)
    {
      // A Region End on its Region Start closes nothing: no clip of no frames.
      if (position > pending->GetPosition())
      {
        ranges.append(TFrameRange{pending->GetPosition(), position - 1});
        names.append(pending->GetName());
      }
      pending = nullptr;
    }
  }
}

TMontage* BuildMontageFromAudioFile(QWidget* parent, TWave* wave, TFrameRange const* range,
                                    bool importMarkers, int splitKind, int showMode)
{
  if (!wave)
    return nullptr;
  TFrameRangeList ranges;
  QStringList names;
  CollectAudioFileRanges(*wave->GetMarkers(), wave->GetLength(), wave->GetTitle(2), range, splitKind, ranges,
                         names);
  TMontageFromFilesOptions options;
  options.parent = parent;
  options.monoFirstTrack = wave->m_channelCount == 1;
  // The options only point at the local list, which stays alive until the call below returns.
  options.clipNames = &names;
  options.automaticFades = 0;
  options.show = showMode == 2;
  options.visibility = 2;
  options.importMarkers = importMarkers;
  TSamplePattern const pattern(*wave);
  // No range (no complete region, an empty file) gives a montage without clips.
  return CreateMontageFromFiles(nullptr, wave, &ranges, &pattern, pattern.GetType(),
                                TFilePlacement::DefaultValid(), QString(), options);
}

// The empty file list leads to the branch that inserts nothing, leaving an unchanged montage with
// no undo steps. A negative channel mode is taken as track kind 0.
TMontage* NewMontageFromProperties(TMontageSamplePatternConfig const& properties)
{
  TFileNameList const none;
  TMontageFromFilesOptions options;
  options.trackKind = properties.m_channelMode;
  return CreateMontageFromFiles(&none, nullptr, nullptr, &properties.m_pattern,
                                properties.m_pattern.GetType(), TFilePlacement::DefaultValid(), QString(),
                                options);
}

TMontage* NewMontageFromTemplateFile(QObject* parent, TFileName const& file)
{
  // isFile() is false for a folder as well as for a missing path, so both give this message.
  if (!QFileInfo(file.qString()).isFile())
  {
    QString const message =
        QCoreApplication::translate("AudioMontage", "The template could not be found:\n\n%1")
            .arg(file.qString());
    // The exception is built from a pointer into the string's buffer, so the message must be a
    // named variable that outlives the call.
    WarnUser(TException(reinterpret_cast<char16_t const*>(message.utf16())));
    return nullptr;
  }
  TMontage* const montage = OpenMontageFile(parent, file, 2, nullptr, true, false);
  if (!montage)
    return nullptr;
  if (ShowHook() && !ShowHook()(*montage, 2, TFilePlacement::DefaultValid()))
  {
    montage->DeleteSelf();
    return nullptr;
  }
  montage->UpdateViewTitles();
  montage->SendNotification(kMontageCreated);
  return montage;
}

// Null entries are skipped. The result is neither shown nor announced; that is left to the caller.
TMontage* CreateMontageFromClips(TSamplePattern const& pattern, std::vector<TClip const*> const& clips,
                                 QHash<QString, QString> const* mapping, frame_t length)
{
  auto* const montage = new TMontage(pattern, 0, QString());
  montage->SetInitialised();
  std::vector<TClip const*> ordered;
  for (TClip const* clip : clips)
    if (clip)
      ordered.push_back(clip);
  // The stable sort keeps clips that compare equal in the order the caller gave.
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](TClip const* a, TClip const* b) { return CompareClipsByPosition(*a, *b) < 0; });
  int32_t const dispatching[2][2] = {{0, -1}, {1, -1}};
  // Adds tracks at the end until the clip's index exists. With one track present, a mono clip on
  // track 3 adds tracks 1, 2 and 3, all mono, and a later stereo clip on track 2 finds that mono
  // track already there.
  for (TClip const* clip : ordered)
    while (clip->m_track >= 0 && montage->GetTrackCount() <= clip->m_track)
      montage->InsertNewTrack(montage->GetTrackCount(), clip->m_channelCount == 1 ? 1 : 2, 0, dispatching);
  // front() needs at least one clip. The track passed on is that of the earliest clip, with a
  // negative one taken as 0.
  if (!ordered.empty())
    montage->InsertClipsFrom(ordered, std::max(ordered.front()->m_track, 0), mapping);
  // A negative length is treated as 0.
  montage->CutFrom(std::max<frame_t>(length, 0));
  return montage;
}
