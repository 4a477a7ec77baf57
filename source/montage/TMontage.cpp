/*
 * Holds the clips, tracks and media file list of one montage document and keeps the data derived
 * from them current. Clips name their media by uid; the media list is sorted by that uid and
 * counts uses, and media events reach the clips through OnNotification. Clip positions are
 * mirrored in compact spans, so code that changes a clip's range or track has to call
 * RefreshClipSpans or UpdateEndPosition afterwards. Selection changes run between
 * SaveSelectionState and NotifySelectionChanges. When operations finish, the history calls back to
 * refresh titles, signals and the focused clip.
 */
#include "source/montage/TMontage.h"

#include "source/montage/IMontageWindow.h"
#include "source/montage/MediaFileLinks.h"
#include "source/montage/MontageOutputFormat.h"
#include "source/montage/MontagePreferences.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontageFactory.h"

#include "core/files/MessageCallbacks.h"
#include "core/files/TFileNameList.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/TCriticalSection.h"
#include "core/runtime/TEventSubscriber.h"
#include "platform/ambrel/TScopedProgressBar.h"
#include "source/documents/MontageDeletion.h"
#include "source/documents/TWave.h"
#include "source/documents/WavePlayRequests.h"
#include "source/documents/base/TAbstractMedia.h"
#include "source/markers/TMarkerSequence.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QUuid>

#include <algorithm>
#include <cassert>

namespace
{
// Event codes.
// Events of a media that the montage follows: rebuilt or changed, renamed.
constexpr int kMediaChanged = 0;
constexpr int kMediaRenamed = 1;
// The media's document is closing: nothing may read it afterwards.
constexpr int kMediaClosing = 2;
constexpr int kHistoryChanged = 3;
constexpr int kCursorMoved = 13;
constexpr int kFocusedClipLost = 55;
constexpr int kClipRenamed = 6;
constexpr int kSelectionCleared = 26;
constexpr int kMediaChangedOnMontage = 24;
// An operation kind that repeats in place (a nudge, a level step) and changes no data when repeated.
constexpr int kRepeatsInPlace = 0x100;
} // namespace

// Every montage carries the factory of its kind (while the settings exist): its default extension,
// file filter and recent files come from there.
TMontage::TMontage(TDocManager* manager)
    : TAudioObject(TSamplePattern(), g_montageFactory, nullptr, QString(), manager),
      TEventPublisher("AudioMontage", 109, false), m_history(*this, "Audio Montage")
{
  InitIdentity();
  ResetOptions();
}

TMontage::TMontage(TSamplePattern const& pattern, int mode, QString const& title, TDocManager* manager)
    : TAudioObject(pattern, g_montageFactory, nullptr, title, manager),
      TEventPublisher("AudioMontage", 109, false), m_history(*this, "AudioMontage")
{
  InitIdentity();
  ResetOptions();
  m_formatFlags = 0x8105;
  NormalizeBitFormat();
  m_mediaMode = mode;
  TScopedCriticalSection const lock(GetCriticalSection());
  // A mono montage starts with a mono track; any other channel count starts with a two-channel
  // one. The last argument below reads the default of m_dispatching from a temporary track, so
  // this constructor need not repeat the value.
  int32_t const channels = m_channelCount == 1 ? 1 : 2;
  m_tracks.emplace_back(this, 0, channels, 0, TAudioTrack().m_dispatching);
}

TMontage::TMontage(TMontage const& source, TDocument* owner)
    : TAudioObject(source, false), TEventPublisher("AudioMontage", 109, false),
      m_history(*this, "Audio Montage")
{
  // Copied tracks still point at the source montage, so each gets this montage as its owner. The
  // tracks must be here before CopyOptions runs, because it limits the focused track to the tracks
  // that exist.
  m_tracks = source.m_tracks;
  for (TAudioTrack& track : m_tracks)
    track.m_owner = this;
  m_notes = source.m_notes;
  m_owningDocument = owner;
  for (int i = 0; i < 4; ++i)
    m_defaultEnvelopes[i] = source.m_defaultEnvelopes[i];
  // The snapshots are held by unique pointers, so each is cloned and the two montages share none.
  for (auto const& snapshot : source.m_snapshots)
    m_snapshots.push_back(std::make_unique<TMontageSnapshot>(*snapshot));
  InitIdentity();
  CopyOptions(source);
  CreateListModels();
  // A copy without an owning document is a new unsaved document.
  if (!owner)
    _SetChangedStatus(true);
}

// Gives the montage an identity of its own, so a copy does not share the uid or creation time of
// its source. The end position starts at -1, a value no computed end can have: the first
// UpdateEndPosition then sees a change even in an empty montage, where it computes 0.
void TMontage::InitIdentity()
{
  m_uid = QUuid::createUuid().toString();
  m_creationTime = QDateTime::currentMSecsSinceEpoch();
  m_modificationTime = 0;
  m_lastClickedClipUid = 0;
  m_mediaUidRemap.clear();
  m_effectsInstantiated = false;
  m_endPosition = -1;
  m_maxEndPosition = 0;
}

void TMontage::ResetOptions()
{
  TScopedCriticalSection const lock(GetCriticalSection());
  m_options = TOptions();
  m_timeRulerFormat = g_defMontageTimeRulerFormat;
  // The shared default format brings its own metrics along, so they are replaced after the copy by
  // metrics at this montage's rate.
  m_timeRulerFormat.metrics = TTimeMetrics(m_sampleRate);
  // The default fades and crossfades are the two fade parts of a plain level envelope: straight.
  TClipEnvelope level;
  level.m_kind = 0x20002;
  level.InitLevelPoints(3, 1, true);
  m_defaultEnvelopes[0] = m_defaultEnvelopes[1] = TClipEnvelope(level, 0);
  m_defaultEnvelopes[2] = m_defaultEnvelopes[3] = TClipEnvelope(level, 3);
  CreateListModels();
}

void TMontage::CopyOptions(TMontage const& source)
{
  m_timeRulerFormat = source.m_timeRulerFormat;
  m_options = source.m_options;
  m_focusedTrack = source.m_focusedTrack;
  m_rippleMode = source.m_rippleMode;
  m_mediaMode = source.m_mediaMode;
  m_useRenderFormat = source.m_useRenderFormat;
  m_renderFormat = source.m_renderFormat;
  // The copied index goes through SetFocusedTrack to be limited to the tracks of this montage; no
  // notification is sent.
  SetFocusedTrack(m_focusedTrack, false);
}

// The keys written here must stay the same as those RestoreRenderFormatState reads, or saved
// settings are not found again.
void TMontage::WriteRenderFormatState(TTaggedOutputStream& stream) const
{
  stream.SetValue(m_useRenderFormat, "uaf");
  m_renderFormat.WriteState(stream, 0, "paf", 0);
}

void TMontage::RestoreRenderFormatState(TTaggedInputStream& stream)
{
  m_useRenderFormat = stream.GetValue(m_useRenderFormat, "uaf");
  m_renderFormat.RestoreState(stream, 0, "paf", 0);
}

bool TMontage::IsRenamable() const
{
  // A montage of another document goes by that document's name.
  return !m_owningDocument && !IsBeingProcessed() && TAudioObject::IsRenamable();
}

void TMontage::SetSampleRate(int rate)
{
  // When the base class does not take the rate, the time ruler keeps the old one and no change is
  // announced.
  if (!TSamplePattern::SetSampleRate(rate))
    return;
  m_timeRulerFormat.metrics.m_sampleRate = rate;
  _SetChangedStatus(true);
  SendNotification(72);
}

namespace
{
// These two statics and the list below are shared by all montages: one workspace subscriber, its
// attach and detach callbacks, and the montages now connected to it.
TEventSubscriber* s_workspaceSubscriber = nullptr;
TMontage::TWorkspaceAttachment s_workspaceAttachment;

QList<QPointer<TMontage>>& ConnectedMontages()
{
  // The list holds QPointers, so an entry turns null when its montage is destroyed and does not
  // dangle.
  static QList<QPointer<TMontage>> montages;
  return montages;
}

// An audio file a montage opened, shown nowhere and unchanged, closes with the montage when nothing
// else uses it: kept open it would go on playing the file as it was, whatever the disk holds when a
// montage opens it again. Later, once the closing montage is gone; a user found by then keeps it.
void CloseWhenUnused(TWave* wave)
{
  if (!wave)
    return;
  // The wave is the context object of the queued call, so Qt drops the call if the wave is deleted
  // first. The conditions are tested when the call runs, not when it is posted, which lets a user
  // who arrives in between keep the wave.
  QMetaObject::invokeMethod(
      wave,
      [wave]
      {
        if (!wave->HasView() && !wave->IsChanged() && wave->HasUserFileName() && !wave->IsReferenced(nullptr))
          wave->ReleaseIfUnused();
      },
      Qt::QueuedConnection);
}
} // namespace

TMontage::~TMontage()
{
  // The montage leaves the workspace list first. The history goes before the media entries, since
  // its clips may still need them, and the audio files it opened are looked at last, when the
  // entries have released their hold.
  ConnectedMontages().removeAll(this);
  // Operations may hold clips that release their media on deletion.
  m_history.CleanupHistory(false);
  for (auto const& entry : m_mediaFiles)
  {
    if (entry->m_useCount > 0)
      UnsubscribeFromMedia(*entry);
    entry->Release();
  }
  for (QPointer<TDocument> const& opened : m_openedAudio)
    CloseWhenUnused(qobject_cast<TWave*>(opened.data()));
}

void TMontage::NoteOpenedAudioDocument(TDocument* document) const
{
  // Each document is noted once, however many clips open it. The destructor goes through this list
  // to close the files that nobody else uses.
  if (document && std::find(m_openedAudio.begin(), m_openedAudio.end(), document) == m_openedAudio.end())
    m_openedAudio.emplace_back(document);
}

void TMontage::SetWorkspaceSubscriber(TEventSubscriber* subscriber, TWorkspaceAttachment attachment)
{
  if (subscriber == s_workspaceSubscriber)
    return;
  // The montages still connected leave the window that goes, through its own detach.
  QList<QPointer<TMontage>> const connected = ConnectedMontages();
  // The loop runs over a copy because DisconnectActions removes the montage from the connected
  // list. The old attachment must still be in place here, as its detach callback is what
  // DisconnectActions calls.
  for (QPointer<TMontage> const& montage : connected)
    if (montage)
      montage->DisconnectActions(nullptr);
  ConnectedMontages().clear();
  s_workspaceSubscriber = subscriber;
  s_workspaceAttachment = subscriber ? std::move(attachment) : TWorkspaceAttachment();
}

// Does nothing without a workspace subscriber or when the montage already has one, so repeated
// calls do not subscribe twice. The subscriber is kept in a member, so DisconnectActions leaves
// the one that was really joined.
void TMontage::ConnectActions()
{
  if (m_workspaceSubscriber || !s_workspaceSubscriber)
    return;
  m_workspaceSubscriber = s_workspaceSubscriber;
  SubscribeAll(*m_workspaceSubscriber);
  ConnectedMontages().append(this);
  if (s_workspaceAttachment.attach)
    s_workspaceAttachment.attach(*this);
}

void TMontage::DisconnectActions(QObject* firstView)
{
  if (!m_workspaceSubscriber)
    return;
  // The detach callback runs while the subscription still stands; only then is the subscriber
  // dropped.
  if (s_workspaceAttachment.detach)
    s_workspaceAttachment.detach(*this, firstView);
  UnsubscribeAll(*m_workspaceSubscriber);
  m_workspaceSubscriber = nullptr;
  ConnectedMontages().removeAll(this);
}

QList<TAudioFile*> TMontage::GetReferencedAudioFiles()
{
  // The refresh marks only open media of type 0, so the loop below can ask a marked entry for its
  // media document.
  RefreshMediaFileUse();
  QList<TAudioFile*> files;
  for (auto const& entry : m_mediaFiles)
    if (entry->m_inUse)
      if (auto* const wave = qobject_cast<TWave*>(entry->m_reference.GetMedia()->GetMediaDocument()))
        files.append(wave->GetAudioFile());
  return files;
}

TMediaFileEntry* TMontage::FindMediaFileOfWave(TDocument* document) const
{
  auto* const wave = qobject_cast<TWave*>(document);
  if (!wave)
    return nullptr;
  // The wave is cast to its TAbstractMedia base before the comparison, because the entry holds a
  // pointer of that type.
  for (auto const& entry : m_mediaFiles)
    if (entry->m_reference.GetMedia() == static_cast<TAbstractMedia*>(wave))
      return entry.get();
  return nullptr;
}

bool TMontage::IsMediaFileUsed(TMediaFileEntry const& entry) const
{
  int32_t const uid = entry.m_reference.m_uid;
  return std::any_of(m_clips.begin(), m_clips.end(),
                     [uid](auto const& clip) { return clip->m_mediaUid == uid; });
}

// Marks the entries whose open audio a clip names. The mark m_inUse is worked out anew from the
// clips on each call and is apart from m_useCount, which counts the holders that must release the
// entry.
void TMontage::RefreshMediaFileUse()
{
  for (auto const& entry : m_mediaFiles)
    entry->m_inUse = 0;
  for (auto const& clip : m_clips)
  {
    auto const at = FindMediaUid(clip->m_mediaUid);
    if (at != m_mediaFiles.end() && (*at)->m_reference.m_mediaType == 0 && (*at)->m_reference.IsMediaOpen())
      (*at)->m_inUse = 1;
  }
}

void TMontage::CollectBackupMediaFiles(TFileNameList& files, bool* unsaved)
{
  RefreshMediaFileUse();
  for (auto const& entry : m_mediaFiles)
  {
    if (!entry->m_inUse)
      continue;
    TAbstractMedia* const media = entry->m_reference.GetMedia();
    // Media without a file counts as unsaved but adds no name to the list. The flag is only ever
    // set to true here, so the caller has to start it at false; it may also be null.
    bool const fileLess = media->IsUntitled();
    if (unsaved && (fileLess || media->IsModified()))
      *unsaved = true;
    if (fileLess)
      continue;
    TFileName name;
    TFileName second;
    entry->m_reference.GetFileNames(*this, 1, &name, &second, nullptr, nullptr);
    if (!name.IsEmpty())
      files.Append(new TFileName(name));
    if (!second.IsEmpty())
      files.Append(new TFileName(second));
  }
}

void TMontage::ResolveMediaFile(TMediaReference const& reference, int mode, TFileName* name,
                                TFileName* secondName, TFileName const* montageFileName,
                                QString* compact) const
{
  reference.GetFileNames(*this, mode, name, secondName, montageFileName, compact);
}

// Drops the entries no clip can use and sets to 0 the uid of clips whose entry is absent or
// unusable. An entry is usable when its media is open, its file exists or its name is a
// placeholder. The list must be sorted by uid, as the lookup is a binary search. The caller holds
// the lock when the list is the montage's own.
void TMontage::UpdateMediaFileUse(std::vector<std::unique_ptr<TMediaFileEntry>>& list)
{
  for (auto const& entry : list)
    entry->m_inUse = 0;
  for (auto const& clip : m_clips)
  {
    auto const at = std::lower_bound(list.begin(), list.end(), clip->m_mediaUid,
                                     [](auto const& e, int32_t u) { return e->m_reference.m_uid < u; });
    if (at == list.end() || (*at)->m_reference.m_uid != clip->m_mediaUid)
    {
      clip->m_mediaUid = 0;
      continue;
    }
    TMediaReference const& reference = (*at)->m_reference;
    TMediaFileSpec const* const fileRecord = reference.GetFileSpec();
    bool const usable =
        reference.IsMediaOpen() || (fileRecord && (IsPlaceholderFileName(fileRecord->m_fileName) ||
                                                   QFileInfo(fileRecord->m_fileName.qString()).isFile()));
    if (usable)
      (*at)->m_inUse = 1;
    else
      clip->m_mediaUid = 0;
  }
  // Walking from the end keeps the iterator valid: erase returns the element behind the removed
  // one, which has been looked at, and the next decrement goes on to the one before.
  for (auto it = list.end(); it != list.begin();)
  {
    --it;
    if ((*it)->m_inUse)
      continue;
    // Only entries of the montage's own list are unsubscribed; another list passed in has its
    // unused entries just released and erased.
    if (&list == &m_mediaFiles && (*it)->m_useCount > 0)
      UnsubscribeFromMedia(**it);
    (*it)->Release();
    it = list.erase(it);
  }
}

void TMontage::UpdateMediaFileUseLocked(std::vector<std::unique_ptr<TMediaFileEntry>>& list)
{
  TScopedCriticalSection const lock(GetCriticalSection());
  UpdateMediaFileUse(list);
}

void TMontage::PurgeUnusedMediaFiles()
{
  TScopedCriticalSection const lock(GetCriticalSection());
  // This call takes the section a second time, so the lock has to be re-entrant.
  UpdateMediaFileUseLocked(m_mediaFiles);
  // A clip that lost its entry would still point at the media the entry held (a placeholder the
  // entry owned, gone with it).
  for (auto const& clip : m_clips)
    if (clip->m_mediaUid == 0 || FindMediaUid(clip->m_mediaUid) == m_mediaFiles.end())
    {
      clip->m_mediaUid = 0;
      clip->m_media = nullptr;
    }
}

QString TMontage::GetMediaTitle(TMediaReference const& reference, int flags) const
{
  return reference.GetMedia()->GetMediaTitle(flags);
}

bool TMontage::_InstantiateEffects(bool canShowProgress)
{
  if (m_effectsInstantiated)
    return true;
  // The mark is set before the loading starts, so a call that arrives meanwhile does not load
  // again. Later calls return true whatever the first one returned; failures are told by the first
  // result and its signal.
  m_effectsInstantiated = true;
  int64_t total = 0;
  for (auto const& clip : m_clips)
    if (clip->m_mediaType == 0)
      total += clip->CountPlugins();
  for (TAudioTrack const& track : m_tracks)
    if (track.m_trackType == 0)
      total += track.CountPlugins();
  bool error = false;
  QStringList missing;
  {
    TScopedProgressBar progress(this, total, QCoreApplication::translate("TMontage", "Loading plug-ins"), 0,
                                canShowProgress ? 800 : -1);
    int64_t step = 0;
    TScopedProgressBar* const shown = canShowProgress ? &progress : nullptr;
    // The results are gathered with |=, which does not stop at a failure, so the remaining clips
    // and tracks still load their plug-ins.
    for (auto const& clip : m_clips)
      if (clip->m_mediaType == 0 && clip->HasPlugins())
        error |= !clip->InstantiateWithProgress(&missing, shown, step);
    for (TAudioTrack& track : m_tracks)
      if (track.m_trackType == 0 && track.HasPlugins())
        error |= !track.InstantiateWithProgress(&missing, shown, step);
  }
  // A slot whose plug-in is not there plays nothing; the montage plays on.
  if (!missing.isEmpty())
    qWarning().noquote() << "Montage plug-ins not loaded:" << missing.join(", ");
  emit SignalPluginsAreInstantiated(error);
  return !error;
}

void TMontage::OnNotification(int event, long value, double number, void* data, TEventPublisher* publisher,
                              int extra)
{
  // The media is found by comparing the publisher's address with that of each open entry. A change
  // event is passed on even when no entry matches, with null as its data, while renaming and
  // closing need the media. The base class gets every event afterwards.
  if (publisher && publisher->GetName() == "AbstractMedia")
  {
    TAbstractMedia* media = nullptr;
    for (auto const& entry : m_mediaFiles)
      if (entry->m_reference.IsMediaOpen() &&
          &entry->m_reference.GetMedia()->GetMediaPublisher() == publisher)
      {
        media = entry->m_reference.GetMedia();
        break;
      }
    if (event == kMediaChanged)
      SendNotification(kMediaChangedOnMontage, value, number, media, this, extra);
    else if (event == kMediaRenamed && media && data)
      RenameClipsOfMedia(*media, *static_cast<QList<TFileName> const*>(data));
    else if (event == kMediaClosing && media)
      ForgetClosingMedia(*media);
  }
  TAudioObject::OnNotification(event, value, number, data, publisher, extra);
}

void TMontage::ForgetClosingMedia(TAbstractMedia& media)
{
  // A stream reading the closing media stops first.
  if (IsBeingPlayed())
    DocumentTransport::StopPlayback();
  TScopedCriticalSection const lock(GetCriticalSection());
  for (auto const& entry : m_mediaFiles)
  {
    if (entry->m_reference.GetMedia() != &media)
      continue;
    // After the detach the entry is asked for its media again, and clips that pointed at the
    // closing media get that answer. The last loop clears clips that still hold the old pointer,
    // such as those whose media has no entry in the list.
    entry->m_reference.DetachFromClosingMedia();
    for (TClip* clip : GetClips())
      if (clip->m_media == &media)
        clip->m_media = entry->m_reference.GetMedia();
  }
  for (TClip* clip : GetClips())
    if (clip->m_media == &media)
      clip->m_media = nullptr;
}

// The list carries the old name, then the new one. When Take.wav becomes Song.wav, a clip named
// Take or take is renamed to Song, while a clip the user called Intro keeps its name. With fewer
// than two names, or an empty title, nothing happens.
void TMontage::RenameClipsOfMedia(TAbstractMedia& media, QList<TFileName> const& names)
{
  if (names.size() < 2)
    return;
  // A name may be a compact list of names ("a|b"): its first one counts.
  auto const title = [](TFileName const& name)
  {
    QString const first = name.qString().section('|', 0, 0);
    return TFileName(first).GetTitleQ(BWithoutExtension);
  };
  QString const oldTitle = title(names[0]);
  QString const newTitle = title(names[1]);
  if (oldTitle.isEmpty() || newTitle.isEmpty())
    return;
  bool renamed = false;
  for (auto const& clip : m_clips)
  {
    TMediaFileEntry const* const entry = FindMediaFileEntry(clip->m_mediaUid);
    if (!entry || !entry->m_reference.IsMediaOpen() || entry->m_reference.GetMedia() != &media)
      continue;
    // A save under the same name leaves the clip, and the montage, as they were.
    if (clip->m_name.compare(oldTitle, Qt::CaseInsensitive) != 0 || clip->m_name == newTitle)
      continue;
    clip->m_name = newTitle;
    SendNotification(kClipRenamed, reinterpret_cast<intptr_t>(clip.get()));
    renamed = true;
  }
  if (renamed)
    _SetChangedStatus(true);
}

TMediaFileEntry const* TMontage::FindMediaFileEntry(int32_t uid) const
{
  auto const at = FindMediaUid(uid);
  return at == m_mediaFiles.end() ? nullptr : at->get();
}

QString MediaTypeName(int mediaType)
{
  switch (mediaType)
  {
  case 0:
    return QCoreApplication::translate("TMontage", "Audio");
  case 1:
    return QCoreApplication::translate("TMontage", "Picture");
  case 2:
    return QCoreApplication::translate("TMontage", "Video");
  case 3:
    return QCoreApplication::translate("TMontage", "Text");
  default:
    return QString();
  }
}

void WarnMediaTypeMismatch(int clipMediaType, int trackMediaType)
{
  MessOk(QCoreApplication::translate(
             "TMontage", "Media type mismatch: the clip is of type \"%1\" while the track is of type \"%2\".")
             .arg(MediaTypeName(clipMediaType), MediaTypeName(trackMediaType)),
         QString());
}

void WarnPasteMonoIntoStereo()
{
  MessOk(QCoreApplication::translate(
             "TMontage",
             "The current clipboard contains mono audio data. You cannot paste it into a stereo track."),
         QString());
}

void WarnPasteStereoIntoMono()
{
  MessOk(QCoreApplication::translate(
             "TMontage",
             "The current clipboard contains stereo audio data. You cannot paste it into a mono track."),
         QString());
}

bool AskPasteWithOtherSampleRate()
{
  return MessOkCancel(
      QCoreApplication::translate("TMontage",
                                  "The audio you are about to paste in does not have the same sample rate as "
                                  "the Audio Montage. The new samples will therefore play at the wrong "
                                  "pitch.\nDo you want to proceed anyway?"),
      QString());
}

TAudioFileFormatConfig const* TMontage::GetOwnOutputFormat() const
{
  return GetMontageOutputFormat(*this);
}

TClip* TMontage::AddClip(std::unique_ptr<TClip> clip)
{
  TScopedCriticalSection const lock(GetCriticalSection());
  // Tracks are appended until the clip's index exists: a clip for track 4 in a montage of two
  // tracks adds 2, 3 and 4. The clip's track must therefore be set before the call.
  while (GetTrackCount() <= clip->m_track)
  {
    m_tracks.emplace_back(this);
    m_tracks.back().m_index = GetTrackCount() - 1;
  }
  TClip* added = AdoptClip(std::move(clip));
  UpdateEndPosition();
  return added;
}

// The result is a list of its own with pointers that do not own the clips. A loop over it survives
// changes to m_clips, but the pointers are valid only while the montage keeps those clips.
std::vector<TClip*> TMontage::GetClips() const
{
  std::vector<TClip*> clips;
  clips.reserve(m_clips.size());
  for (auto const& clip : m_clips)
    clips.push_back(clip.get());
  return clips;
}

// Without refresh the remembered clip is returned as it is. With refresh it is kept while the
// current position lies inside it, whatever its track; otherwise the first audio clip at that
// position on the focused track takes its place, or null when there is none. The search changes
// m_focusedClip without sending a notification.
TClip* TMontage::GetFocusedClip(bool refresh) const
{
  if (!refresh)
    return m_focusedClip;
  frame_t const position = GetCurrentPosition();
  auto const contains = [position](TClip const& clip)
  { return clip.m_start <= position && position <= clip.m_end; };
  if (m_focusedClip && contains(*m_focusedClip))
    return m_focusedClip;
  m_focusedClip = nullptr;
  for (auto const& clip : m_clips)
    if (clip->m_mediaType == 0 && (m_focusedTrack < 0 || clip->m_track == m_focusedTrack) && contains(*clip))
    {
      m_focusedClip = clip.get();
      break;
    }
  return m_focusedClip;
}

// Collects, in the order of m_clips, the clips that touch the range, both ends included: a clip at
// 100..199 is found from 199 on but not from 200. In the filter, bit 4 asks for audible clips, bit
// 1 for those marked in m_inPass and bit 8 for selected ones; set bits must all hold. A negative
// track and a media type of -1 mean any. With startInside, pictures and texts count only when they
// start in the range.
void TMontage::GetClipsInRange(std::vector<TClip*>& out, frame_t start, frame_t end, int track, int filter,
                               int mediaType, bool startInside, bool withExtras) const
{
  out.clear();
  // The stored end decides first, so a clip that grew past it is missed until UpdateEndPosition
  // has run.
  if (m_endPosition < start)
    return;
  frame_t const last = std::min(end, m_endPosition);
  // The audio thread may ask between a writer's change and its refresh; the montage's own thread
  // never should.
  assert(QThread::currentThread() != thread() || SpansAreCurrent());
  if (!withExtras)
  {
    // Most clips lie on other tracks or outside the range: the compact spans rule those out
    // without reading the clips, which lie each in its own allocation. Locals, since growing the
    // output could otherwise be taken to change the lists.
    TClipSpan const* const spans = m_spans.data();
    std::unique_ptr<TClip> const* const clips = m_clips.data();
    size_t const count = m_spans.size();
    // The index leads from a span to its clip, which is why both lists must keep the same order
    // and size.
    for (size_t i = 0; i < count; ++i)
    {
      TClipSpan const& span = spans[i];
      if ((track >= 0 && span.track != track) || span.start > last)
        continue;
      if (startInside && (span.mediaType == 1 || span.mediaType == 3))
      {
        if (span.start < start)
          continue;
      }
      else if (span.end < start)
        continue;
      if (mediaType != -1 && span.mediaType != mediaType)
        continue;
      TClip* const clip = clips[i].get();
      if (filter != 0 && (((filter & 4) && !IsAudible(*clip)) || ((filter & 1) && !(clip->m_inPass & 1)) ||
                          ((filter & 8) && !clip->IsSelected())))
        continue;
      out.push_back(clip);
    }
    return;
  }
  // The gap and cue point are not among the spans: this form reads every clip.
  for (auto const& owned : m_clips)
  {
    TClip const& clip = *owned;
    if (track >= 0 && clip.m_track != track)
      continue;
    // A negative cue point makes the clip reach back: with start 1000 and cue point -200 it counts
    // from 800. A positive one changes nothing here.
    if (clip.m_start + std::min<frame_t>(clip.m_cuePoint, 0) > last)
      continue;
    if (startInside && (clip.m_mediaType == 1 || clip.m_mediaType == 3))
    {
      if (clip.m_start < start)
        continue;
    }
    else
    {
      // The gap behind the clip is given in milliseconds and rounded to frames: 500 ms at 44100 Hz
      // is 22050.
      frame_t const gap = static_cast<frame_t>(static_cast<int>(m_sampleRate * 0.001 * clip.m_gapMs + 0.5));
      if (clip.m_end + gap < start)
        continue;
    }
    if (mediaType != -1 && clip.m_mediaType != mediaType)
      continue;
    if (((filter & 4) && !IsAudible(clip)) || ((filter & 1) && !(clip.m_inPass & 1)) ||
        ((filter & 8) && !clip.IsSelected()))
      continue;
    out.push_back(owned.get());
  }
}

TClip* TMontage::GetFirstSelectedClip()
{
  // The found clip is remembered until the stale mark is set. A search without result is not
  // remembered, so with nothing selected each call goes through the clips again.
  if (m_firstSelectedClipStale || !m_firstSelectedClip)
  {
    m_firstSelectedClip = nullptr;
    for (auto const& clip : m_clips)
      if (clip->IsSelected())
      {
        m_firstSelectedClip = clip.get();
        break;
      }
    m_firstSelectedClipStale = false;
  }
  return m_firstSelectedClip;
}

TAudioTrack* TMontage::GetTrack(int index)
{
  return index >= 0 && index < GetTrackCount() ? &m_tracks[static_cast<size_t>(index)] : nullptr;
}

TAudioTrack const* TMontage::GetTrack(int index) const
{
  return index >= 0 && index < GetTrackCount() ? &m_tracks[static_cast<size_t>(index)] : nullptr;
}

void TMontage::SetFocusedTrack(int track, bool notify)
{
  // An index outside the tracks is moved to the nearest one: with three tracks, 7 becomes 2 and -1
  // becomes 0. Without tracks the result is 0, so GetTrack must still be checked for null.
  int const focused = std::max(0, std::min(track, GetTrackCount() - 1));
  bool const changed = focused != m_focusedTrack;
  m_focusedTrack = focused;
  if (notify)
    GetPublisher().SendNotification(56, changed ? 1 : 0, focused);
}

// ---- clip selection ----

namespace
{
// Event codes of the selection notifications.
constexpr int kClipSelectionChanged = 33;
constexpr int kClipSelectedStateChanged = 34;
} // namespace

bool TMontage::IsAudible(TClip const& clip) const
{
  // A clip whose track index has no track is judged by its own mute state alone.
  TAudioTrack const* track = GetTrack(clip.m_track);
  return !clip.IsMuted() && !(track && track->m_muted);
}

TClip* TMontage::FindClipById(int32_t uid) const
{
  if (uid == 0)
    return nullptr;
  for (auto const& clip : m_clips)
    if (clip->m_uid == uid)
      return clip.get();
  return nullptr;
}

// Opens a change of selection: the present state of each clip is kept in m_savedSelected, where
// NotifySelectionChanges later finds the differences. A second save before that call would
// overwrite the state and lose the changes made so far.
void TMontage::SaveSelectionState(bool deselect)
{
  for (auto const& clip : m_clips)
  {
    clip->m_savedSelected = clip->IsSelected();
    if (deselect)
      clip->Deselect();
  }
}

// Sends one event for each clip whose state differs from the saved one, then a single event for
// the whole change. The skipped clip is neither told nor counted. With notify false nothing is
// sent and the result still says whether something changed.
bool TMontage::NotifySelectionChanges(bool notify, TEventSubscriber* originator, TClip const* skip)
{
  bool changed = false;
  for (auto const& clip : m_clips)
  {
    if (clip.get() == skip || clip->IsSelected() == clip->m_savedSelected)
      continue;
    changed = true;
    if (notify)
      SendNotification(kClipSelectedStateChanged, reinterpret_cast<intptr_t>(clip.get()), 0, nullptr,
                       originator);
  }
  if (notify && changed)
    SendNotification(kClipSelectionChanged);
  return changed;
}

// A null clip clears the selection, because target stays false. A plain call on a clip that is
// already selected changes nothing, so a selection of several clips stays. Toggle alone flips the
// clip and keeps the others; toggle with extend gives all clips the state the clicked one would
// get. Extend alone adds the clips lying wholly inside a span on the same track. Otherwise the
// clip becomes the only selected one.
void TMontage::SelectClip(TClip* clip, bool reselect, bool toggle, bool extend, std::vector<TClip*>* out)
{
  bool target = false;
  if (clip)
  {
    bool const anyFlag = reselect || toggle || extend;
    if (clip->IsSelected() && !anyFlag)
    {
      if (out)
        *out = GetSelectedClipList(clip);
      return;
    }
    target = !clip->IsSelected() || !toggle;
  }
  SaveSelectionState(!toggle && !extend);
  if (!clip || (toggle && extend))
  {
    for (auto const& each : m_clips)
      each->SetSelected(target);
  }
  else if (extend)
  {
    // From the earliest clip selected before on the track to the clicked one; when the clicked one
    // is the earliest, on to the latest end selected before.
    frame_t start = clip->m_start;
    // With 100..199 and 300..399 selected before, a click on 500..599 spans 100..599. A click on
    // 50..80 finds itself to be the earliest and spans 50..399. The saved state is read, so the
    // search does not depend on what this call selects.
    for (auto const& each : m_clips)
      if (each->m_track == clip->m_track && each->m_savedSelected)
        start = std::min(start, each->m_start);
    frame_t end = clip->m_end;
    if (start == clip->m_start)
      for (auto const& each : m_clips)
        if (each->m_track == clip->m_track && each->m_savedSelected)
          end = std::max(end, each->m_end);
    for (auto const& each : m_clips)
      if (each->m_track == clip->m_track && each->m_start >= start && each->m_end <= end)
        each->Select();
  }
  else
    clip->SetSelected(target);
  if (out)
    *out = GetSelectedClipList(clip);
  NotifySelectionChanges(true, nullptr, nullptr);
  if (clip && clip->IsSelected() && MontagePreferences().selectClipWhenItBecomesActive)
    SetFocusedClip(clip);
}

void TMontage::DeselectAllClips()
{
  SelectClip(nullptr, false, false, false);
}

int TMontage::CountSelectedClips(int mediaType)
{
  if (mediaType == -1 || mediaType == 0)
  {
    // The totals for all clips and for audio clips are kept together until the stale mark is set;
    // the other media types are counted on each call.
    if (m_selectionCountsStale)
    {
      m_selectedClipCount = 0;
      m_selectedAudioClipCount = 0;
      for (auto const& clip : m_clips)
        if (clip->IsSelected())
        {
          ++m_selectedClipCount;
          if (clip->m_mediaType == 0)
            ++m_selectedAudioClipCount;
        }
      m_selectionCountsStale = false;
    }
    return mediaType == -1 ? m_selectedClipCount : m_selectedAudioClipCount;
  }
  return static_cast<int>(std::count_if(m_clips.begin(), m_clips.end(),
                                        [mediaType](auto const& clip)
                                        { return clip->IsSelected() && clip->m_mediaType == mediaType; }));
}

bool TMontage::HasSelectedClips(bool audibleOnly)
{
  if (CountSelectedClips(-1) == 0)
    return false;
  if (!audibleOnly)
    return true;
  return std::any_of(m_clips.begin(), m_clips.end(),
                     [this](auto const& clip) { return clip->IsSelected() && IsAudible(*clip); });
}

void TMontage::GetSelectedClips(std::vector<TClip*>& out, int mediaType) const
{
  out.clear();
  for (auto const& clip : m_clips)
    if (clip->IsSelected() && (mediaType == -1 || clip->m_mediaType == mediaType))
      out.push_back(clip.get());
}

// A given first clip heads the list even when it is not selected itself, and it is not listed
// twice when it is. The others follow in the order of m_clips.
std::vector<TClip*> TMontage::GetSelectedClipList(TClip* first) const
{
  std::vector<TClip*> clips;
  if (first)
    clips.push_back(first);
  for (auto const& clip : m_clips)
    if (clip.get() != first && clip->IsSelected())
      clips.push_back(clip.get());
  return clips;
}

std::vector<int32_t> TMontage::GetSelectedClipIds(TClip const* first) const
{
  std::vector<int32_t> uids;
  if (first)
    uids.push_back(first->m_uid);
  for (auto const& clip : m_clips)
    if (clip.get() != first && clip->IsSelected())
      uids.push_back(clip->m_uid);
  return uids;
}

bool TMontage::GetSelectedClipsRange(TFrameRange& range, bool audibleOnly) const
{
  // The range is reset before the search, so a false result comes with a default range and not
  // with the caller's old values.
  range = TFrameRange{};
  bool found = false;
  for (auto const& clip : m_clips)
  {
    if (!clip->IsSelected() || (audibleOnly && !IsAudible(*clip)))
      continue;
    range.first = found ? std::min(range.first, clip->m_start) : clip->m_start;
    range.last = found ? std::max(range.last, clip->m_end) : clip->m_end;
    found = true;
  }
  return found;
}

void TMontage::SelectClipsById(std::vector<int32_t> const& uids)
{
  SaveSelectionState(true);
  // The ids replace the selection; an id that no longer names a clip is passed over.
  for (int32_t const uid : uids)
    if (TClip* const clip = FindClipById(uid))
      clip->Select();
  NotifySelectionChanges(true, nullptr, nullptr);
}

void TMontage::SelectClipsInBox(int firstTrack, int lastTrack, frame_t start, frame_t end, int mode)
{
  SaveSelectionState(mode == 1);
  // Mode 1 starts from an empty selection and mode 2 from the clips marked in m_groupMark, so a
  // box that shrinks again frees the clips it no longer touches. Any other mode only adds to what
  // is selected. Touching the box at one frame is enough.
  if (mode == 2)
    for (auto const& clip : m_clips)
      clip->SetSelected(clip->m_groupMark);
  for (auto const& clip : m_clips)
    if (clip->m_track >= firstTrack && clip->m_track <= lastTrack && clip->m_end >= start &&
        clip->m_start <= end)
      clip->Select();
  NotifySelectionChanges(true, nullptr, nullptr);
}

// ---- media file list ----

std::vector<TMediaFileEntry*> TMontage::GetMediaFiles() const
{
  std::vector<TMediaFileEntry*> entries;
  entries.reserve(m_mediaFiles.size());
  for (auto const& entry : m_mediaFiles)
    entries.push_back(entry.get());
  return entries;
}

// The binary search needs the list in ascending order of uid, which InsertMediaFile keeps up.
// Changing the uid of an entry already in the list would break the lookups.
std::vector<std::unique_ptr<TMediaFileEntry>>::const_iterator TMontage::FindMediaUid(int32_t uid) const
{
  auto const at = std::lower_bound(m_mediaFiles.begin(), m_mediaFiles.end(), uid,
                                   [](auto const& entry, int32_t u) { return entry->m_reference.m_uid < u; });
  return at != m_mediaFiles.end() && (*at)->m_reference.m_uid == uid ? at : m_mediaFiles.end();
}

void TMontage::SubscribeToMedia(TMediaFileEntry& entry)
{
  if (!entry.m_reference.IsMediaOpen())
    return;
  TEventPublisher& media = entry.m_reference.GetMedia()->GetMediaPublisher();
  TEventSubscriber& self = *this;
  // Two entries can share one media, so each event is looked up before subscribing; without this
  // the montage could hear the same event twice.
  for (int const event : {kMediaChanged, kMediaRenamed, kMediaClosing})
    if (!media.Find(event, self))
      media.Subscribe(nullptr, event, self, true);
}

void TMontage::UnsubscribeFromMedia(TMediaFileEntry& entry)
{
  if (!entry.m_reference.IsMediaOpen())
    return;
  TAbstractMedia* const media = entry.m_reference.GetMedia();
  // Another entry may hold the same media under another media type.
  for (auto const& other : m_mediaFiles)
    if (other.get() != &entry && other->m_useCount > 0 && other->m_reference.GetMedia() == media)
      return;
  TEventSubscriber& self = *this;
  for (int const event : {kMediaChanged, kMediaRenamed, kMediaClosing})
    media->GetMediaPublisher().Unsubscribe(event, self);
}

void TMontage::InsertMediaFile(std::unique_ptr<TMediaFileEntry> entry)
{
  TScopedCriticalSection const lock(GetCriticalSection());
  int32_t const uid = entry->m_reference.m_uid;
  auto const at = std::lower_bound(m_mediaFiles.begin(), m_mediaFiles.end(), uid,
                                   [](auto const& e, int32_t u) { return e->m_reference.m_uid < u; });
  m_mediaFiles.insert(at, std::move(entry));
}

bool TMontage::AdaptClipsToOpenAudioFiles(std::vector<TDocument*> const& documents)
{
  bool changed = false;
  for (TDocument* document : documents)
  {
    auto* const wave = qobject_cast<TWave*>(document);
    if (!wave)
      continue;
    for (auto const& entry : m_mediaFiles)
      if (entry->m_reference.m_mediaType == 0 &&
          entry->m_reference.GetMedia() == static_cast<TAbstractMedia*>(wave))
      {
        // The call stands left of the || so that media after the first changed one are still
        // adapted.
        changed = OnMediaFileChanged(*entry, true, true) || changed;
        break;
      }
  }
  if (changed)
    _SetChangedStatus(true);
  return changed;
}

bool TMontage::OnMediaFileChanged(TMediaFileEntry& entry, bool adapt, bool notify)
{
  TScopedCriticalSection const lock(GetCriticalSection());
  TAbstractMedia* const media = entry.m_reference.GetMedia();
  std::vector<TClip*> const clips = GetClipsOfMediaFile(entry.m_reference);
  bool adapted = false;
  if (adapt && media && entry.m_reference.m_mediaType == 0)
  {
    frame_t const length = media->GetMediaLength(m_sampleRate);
    for (TClip* clip : clips)
    {
      // A clip counts as whole when it is marked so or when its source range matches the length
      // known before. With 48000 known and 60000 now, a clip on 0..47999 grows to 0..59999 and
      // keeps its start, while one on 100..47999 is left alone.
      bool const whole = clip->m_wholeMedia || (entry.m_mediaLength > 0 && clip->m_sourceStart == 0 &&
                                                clip->m_sourceEnd + 1 == entry.m_mediaLength);
      if (!whole || length <= 0 || clip->m_sourceEnd - clip->m_sourceStart + 1 == length)
        continue;
      clip->m_sourceStart = 0;
      clip->m_sourceEnd = length - 1;
      clip->m_end = clip->m_start + length - 1;
      clip->m_manualRangeStart = 0;
      clip->m_manualRangeEnd = length - 1;
      clip->m_wholeMedia = true;
      adapted = true;
    }
    // The known length is replaced only after the loop, which compares the clips with the old one.
    if (length > 0)
      entry.m_mediaLength = length;
  }
  if (notify)
  {
    // The events go out whether or not a clip was adapted, since the audio under the clips may
    // have changed at the same length.
    SendNotification(24, 0, static_cast<double>(entry.m_mediaLength));
    for (TClip* clip : clips)
      SendNotification(77, reinterpret_cast<intptr_t>(clip));
    SendNotification(23);
  }
  UpdateEndPosition();
  return adapted;
}

// Returns the uid of the entry for this source and counts one more use of it. An entry of the same
// media type is shared when it holds the same open media or the same file name; otherwise a new
// one is made with a count of 1. A reference without a source gives 0, the uid that stands for no
// media.
int32_t TMontage::AddMediaFile(TMediaReference const& reference)
{
  if (!reference.HasSource())
    return 0;
  for (auto const& entry : m_mediaFiles)
  {
    TMediaReference const& held = entry->m_reference;
    if (held.m_mediaType != reference.m_mediaType)
      continue;
    bool const sameMedia = reference.IsMediaOpen() && held.GetMedia() == reference.GetMedia();
    bool const sameFile = reference.GetFileSpec() && held.GetFileSpec() &&
                          held.GetFileName().IsEqual(reference.GetFileName(), 0);
    if (sameMedia || sameFile)
    {
      ++entry->m_useCount;
      return held.m_uid;
    }
  }
  auto entry = std::make_unique<TMediaFileEntry>();
  entry->m_reference = reference;
  // Uids are drawn until one is free, because the sorted list can hold each only once. The uid is
  // then copied to a local, as the entry is moved away before the return.
  entry->m_reference.m_uid = NewMediaUid();
  while (FindMediaUid(entry->m_reference.m_uid) != m_mediaFiles.end())
    entry->m_reference.m_uid = NewMediaUid();
  entry->m_useCount = 1;
  int32_t const uid = entry->m_reference.m_uid;
  SubscribeToMedia(*entry);
  InsertMediaFile(std::move(entry));
  return uid;
}

void TMontage::RegisterMediaReference(TMediaReference& reference)
{
  if (reference.HasSource())
    reference.m_uid = AddMediaFile(reference);
}

// Unlike FindMediaFileEntry, this lookup takes a use: it raises the count and adds the montage as
// a user of the media. Each call that returns an entry has to be matched by one ReleaseMediaFile.
// The first use also subscribes to the media's events.
TMediaFileEntry* TMontage::FindMediaFileByUid(int32_t uid)
{
  if (uid == 0 || uid == -1)
    return nullptr;
  auto const at = FindMediaUid(uid);
  if (at == m_mediaFiles.end())
    return nullptr;
  TMediaFileEntry& entry = **at;
  if (entry.m_useCount == 0)
    SubscribeToMedia(entry);
  ++entry.m_useCount;
  entry.m_reference.GetMedia()->AddUser(this);
  return &entry;
}

void TMontage::ReleaseMediaFile(int32_t uid, bool keepFile)
{
  (void)keepFile; // the audio-file log of placeholder files is not kept yet
  TScopedCriticalSection const lock(GetCriticalSection());
  if (uid == 0)
    return;
  auto const at = FindMediaUid(uid);
  if (at == m_mediaFiles.end())
    return;
  TMediaFileEntry& entry = **at;
  --entry.m_useCount;
  // The media pointer is fetched before the entry is let go. With uses left, only one user is
  // taken back. On the last use the montage unsubscribes and leaves the media while the entry
  // still holds it, then releases and erases the entry.
  TAbstractMedia* const media = entry.m_reference.GetMedia();
  if (entry.m_useCount > 0)
  {
    media->RemoveUser(this);
    return;
  }
  UnsubscribeFromMedia(entry);
  media->RemoveUser(this);
  entry.Release();
  m_mediaFiles.erase(at);
}

TMediaFileEntry* TMontage::FindMediaFile(TMediaReference const& reference) const
{
  for (auto const& entry : m_mediaFiles)
    if (entry->m_reference.IsSameFile(reference))
      return entry.get();
  return nullptr;
}

void TMontage::MergeDuplicateMediaFiles(bool record)
{
  TScopedCriticalSection const lock(GetCriticalSection());
  // The list is sorted, so the entry with the lowest uid survives among equal ones. After an erase
  // the index stays, since the next entry has moved into its place. Clips are not touched here;
  // with record, the pairs of old and surviving uid let RemapMediaUid translate theirs.
  for (size_t kept = 0; kept < m_mediaFiles.size(); ++kept)
    for (size_t later = kept + 1; later < m_mediaFiles.size();)
    {
      if (!m_mediaFiles[later]->m_reference.IsSameFile(m_mediaFiles[kept]->m_reference))
      {
        ++later;
        continue;
      }
      if (record)
        m_mediaUidRemap.emplace_back(m_mediaFiles[later]->m_reference.m_uid,
                                     m_mediaFiles[kept]->m_reference.m_uid);
      m_mediaFiles[later]->Release();
      m_mediaFiles.erase(m_mediaFiles.begin() + static_cast<std::ptrdiff_t>(later));
    }
}

int32_t TMontage::RemapMediaUid(int32_t uid) const
{
  for (auto const& pair : m_mediaUidRemap)
    if (pair.first == uid)
      return pair.second;
  return uid;
}

// ---- lengths and cursor ----

frame_t TMontage::GetLengthWithMargin() const
{
  frame_t const second = m_sampleRate;
  // The largest end reached so far counts, so deleting the last clip does not shrink the range.
  // Markers behind the clips widen it.
  frame_t length = std::max(m_endPosition, m_maxEndPosition);
  if (TMarkerSequence* markers = const_cast<TMontage*>(this)->GetMarkers())
    if (TMarker* last = markers->At(markers->LastIndexOfTypes(kAllMarkerTypes)))
      length = std::max(length, last->GetPosition());
  // The margin is a tenth of the length, but at least 60 and at most 240 seconds. A montage of 300
  // seconds gets 60, one of 1800 gets 180 and one of 3600 gets 240. An empty montage is 60 seconds
  // long.
  frame_t const margin = std::max(60 * second, std::min(240 * second, length / 10));
  return std::max(length + margin, 60 * second);
}

void TMontage::SetCursor(frame_t position, BUserAction userIntent)
{
  // The cursor may go 300 seconds beyond the length with margin, so an empty montage allows up to
  // 360 seconds. The mark for a move by the user is set even when the position stays the same.
  frame_t const limited =
      position < 0 ? 0 : std::min(position, GetLengthWithMargin() + 300 * frame_t(m_sampleRate));
  if (userIntent)
    SetCursorMovedByUser(true);
  if (limited == GetCursorPosition())
    return;
  SetCursorPosition(limited);
  SetPlayStartCursor(limited);
  NotifyCursorMoved(true, userIntent);
}

void TMontage::NotifyCursorMoved(bool moved, bool byUser)
{
  if (moved)
    SendNotification(kCursorMoved, byUser ? 1 : 0);
}

TMontage::TClipSpan TMontage::SpanOf(TClip const& clip)
{
  return {clip.m_start, clip.m_end, clip.m_track, clip.m_mediaType};
}

bool TMontage::SpansAreCurrent() const
{
  auto const same = [](TClipSpan const& a, TClipSpan const& b)
  { return a.start == b.start && a.end == b.end && a.track == b.track && a.mediaType == b.mediaType; };
  if (m_spans.size() != m_clips.size())
    return false;
  for (size_t i = 0; i < m_clips.size(); ++i)
    if (!same(m_spans[i], SpanOf(*m_clips[i])))
      return false;
  return true;
}

// Takes over range, track and media type of each clip after a change that leaves the montage end
// alone, such as a change of track. There must already be one span for each clip, as entries are
// only overwritten.
void TMontage::RefreshClipSpans()
{
  TScopedCriticalSection const lock(GetCriticalSection());
  for (size_t i = 0; i < m_clips.size(); ++i)
    m_spans[i] = SpanOf(*m_clips[i]);
}

void TMontage::UpdateEndPosition()
{
  TScopedCriticalSection const lock(GetCriticalSection());
  frame_t end = 0;
  for (size_t i = 0; i < m_clips.size(); ++i)
  {
    TClip const& clip = *m_clips[i];
    m_spans[i] = SpanOf(clip);
    frame_t const gap = static_cast<frame_t>(m_sampleRate * 0.001 * clip.m_gapMs + 0.5);
    end = std::max(end, clip.m_end + gap);
  }
  // This test comes after the loop on purpose: the spans have to be renewed even when the end
  // stays where it was.
  if (end == m_endPosition)
    return;
  m_endPosition = end;
  if (end <= m_maxEndPosition)
    return;
  m_maxEndPosition = end;
  // The attached view widens its scroll range once, after the edit that grew the montage.
  if (!m_window || m_grownRangePending)
    return;
  // The mark joins several growing steps into one queued call. The window is tested again when
  // that call runs, because it may have been detached meanwhile.
  m_grownRangePending = true;
  QMetaObject::invokeMethod(
      this,
      [this]
      {
        m_grownRangePending = false;
        if (m_window)
          m_window->OnGrownRange();
      },
      Qt::QueuedConnection);
}

bool TMontage::SetCursorPosition(frame_t position, bool movePlayback, BUserAction userIntent)
{
  frame_t const before = GetCursorPosition();
  SetCursor(position, userIntent);
  bool const moved = GetCursorPosition() != before;
  // Playback follows the position SetCursor really set, which may be limited, and it does so even
  // when the cursor was already there.
  if (movePlayback && DocumentTransport::IsPlaying(this))
    DocumentTransport::MovePlaybackTo(GetCursorPosition());
  return moved;
}

// ---- time selection ----

bool TMontage::HasTimeSelectionOnTrack(int track) const
{
  if (!HasSelection())
    return false;
  TAudioTrack const* const record = GetTrack(track);
  return record && record->m_timeSelectionChannels != 0;
}

bool TMontage::IsStereoTimeSelection() const
{
  if (!HasSelection())
    return false;
  TAudioTrack const* const focused = GetTrack(m_focusedTrack);
  return focused && focused->m_channelMask == 3;
}

void TMontage::ClearTimeSelection()
{
  if (!HasSelection())
    return;
  frame_t const start = m_selectionStart;
  frame_t const end = m_selectionEnd;
  m_previousSelectionStart = start;
  m_previousSelectionEnd = end;
  for (TAudioTrack& track : m_tracks)
    track.m_timeSelectionChannels = 0;
  // A start of 1 behind an end of 0 stands for no selection. The old range is kept for later use
  // and also travels with the event, since the members no longer hold it.
  m_selectionStart = 1;
  m_selectionEnd = 0;
  SendNotification(kSelectionCleared, static_cast<long>(start), static_cast<double>(end));
  DocumentTransport::OnDocumentEdited(this, 0, 1, 0);
}

frame_t TMontage::GetSelectionEnd(frame_t position) const
{
  // A selection of 100..200 gives 200 for a position of 150, but for 300 it lies behind and the
  // montage length is returned.
  if (HasSelection() && m_selectionEnd >= position)
    return m_selectionEnd;
  return GetLength();
}

// ---- undo history ----

TMontage::THistory::THistory(TMontage& montage, char const* name)
    : TChiefOperator(name, nullptr, -1, 0), m_montage(montage)
{
}

void TMontage::THistory::BeginOperationRemoval(TOperation*)
{
  m_montage.BeginOperationDeletion();
}

void TMontage::THistory::EndOperationRemoval()
{
  m_montage.EndOperationDeletion();
}

void TMontage::THistory::OperationPerformed(TOperationId const& id)
{
  m_montage.OnOperationDone(id);
}

void TMontage::THistory::EndUndoRedoSeries()
{
  m_montage.OnHistoryChanged();
}

void TMontage::BeginOperationDeletion()
{
  // The count and the folder list work as a stack, and EndOperationDeletion takes one of each
  // back. The folder is therefore appended even when it is empty, as for a montage without a file
  // name of its own; skipping it would make the end call remove the folder of an outer deletion.
  ++g_montageDeletionCount;
  // Only what this montage recorded into its own new-files folder may go with it.
  QString folder;
  if (HasUserFileName())
    folder =
        QFileInfo(GetFileName(0).qString()).dir().filePath(CheckedNewFilesFolder(m_options.m_newFilesFolder));
  DiscardedMontageFolders().append(folder);
}

void TMontage::EndOperationDeletion()
{
  --g_montageDeletionCount;
  if (!DiscardedMontageFolders().isEmpty())
    DiscardedMontageFolders().removeLast();
}

void TMontage::OnOperationDone(TOperationId const& id)
{
  // Within a series the announcements are held back, and EndUndoRedoSeries makes them once through
  // OnHistoryChanged. The modification time and the focused clip are still updated after each
  // operation, since each may remove that clip.
  if (!m_history.IsSeriesInProgress())
  {
    SendNotification(kHistoryChanged);
    // A repeated operation of the kind that works in place has the id of the last one and carries
    // the flag, so the signal for changed data is left out.
    if (!(id == m_history.GetLastOperationId() && (id.flags & kRepeatsInPlace)))
      emit SignalDataChanged();
    UpdateViewTitles();
    ReportChangedStatus();
  }
  m_modificationTime = QDateTime::currentMSecsSinceEpoch();
  ValidateFocusedClip(true);
}

void TMontage::OnHistoryChanged()
{
  SendNotification(kHistoryChanged);
  emit SignalDataChanged();
  UpdateViewTitles();
  ReportChangedStatus();
  ValidateFocusedClip(true);
}

void TMontage::ValidateFocusedClip(bool refocus)
{
  // The focused clip may already be deleted, so its address is only compared with those of the
  // living clips and not followed. When it is gone, the clip clicked last takes its place if its
  // uid still exists; otherwise the focus is cleared and the loss is announced.
  if (m_focusedClip &&
      std::any_of(m_clips.begin(), m_clips.end(), [this](auto const& c) { return c.get() == m_focusedClip; }))
    return;
  if (refocus && m_lastClickedClipUid != 0)
    if (TClip* const clicked = FindClipById(m_lastClickedClipUid))
    {
      SetFocusedClip(clicked);
      return;
    }
  m_focusedClip = nullptr;
  SendNotification(kFocusedClipLost);
}
