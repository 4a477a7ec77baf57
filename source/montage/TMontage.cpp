#include "source/montage/TMontage.h"

#include "source/montage/MediaFileLinks.h"
#include "source/montage/MontageOptions.h"
#include "source/montage/MontageOutputFormat.h"
#include "source/montage/TClip.h"

#include "core/files/TFileNameList.h"
#include "core/runtime/TCriticalSection.h"
#include "core/runtime/TEventSubscriber.h"
#include "source/documents/MontageDeletion.h"
#include "source/documents/TWave.h"
#include "source/documents/base/TAbstractMedia.h"

#include <QDateTime>

#include <algorithm>

TMontage::TMontage(TDocManager* manager)
    : TAudioObject(manager), TEventPublisher("AudioMontage", 109, false), m_history(*this)
{
}

bool TMontage::IsRenamable() const
{
  return !IsBeingProcessed() && TAudioObject::IsRenamable();
}

void TMontage::SetSampleRate(int rate)
{
  if (!TSamplePattern::SetSampleRate(rate))
    return;
  _SetChangedStatus(true);
  SendNotification(72);
}

namespace
{
TEventSubscriber* s_workspaceSubscriber = nullptr;

QList<QPointer<TMontage>>& ConnectedMontages()
{
  static QList<QPointer<TMontage>> montages;
  return montages;
}
} // namespace

TMontage::~TMontage()
{
  ConnectedMontages().removeAll(this);
  // Operations may hold clips that release their media on deletion.
  m_history.CleanupHistory(false);
  for (auto const& entry : m_mediaFiles)
  {
    if (entry->m_useCount > 0)
      UnsubscribeFromMedia(*entry);
    entry->Release();
  }
}

void TMontage::SetWorkspaceSubscriber(TEventSubscriber* subscriber)
{
  if (subscriber == s_workspaceSubscriber)
    return;
  QList<QPointer<TMontage>> const connected = ConnectedMontages();
  for (QPointer<TMontage> const& montage : connected)
    if (montage)
      montage->DisconnectActions(nullptr);
  ConnectedMontages().clear();
  s_workspaceSubscriber = subscriber;
}

void TMontage::ConnectActions()
{
  if (m_workspaceSubscriber || !s_workspaceSubscriber)
    return;
  m_workspaceSubscriber = s_workspaceSubscriber;
  SubscribeAll(*m_workspaceSubscriber);
  ConnectedMontages().append(this);
}

void TMontage::DisconnectActions(QObject*)
{
  if (!m_workspaceSubscriber)
    return;
  UnsubscribeAll(*m_workspaceSubscriber);
  m_workspaceSubscriber = nullptr;
  ConnectedMontages().removeAll(this);
}

QList<TAudioFile*> TMontage::GetReferencedAudioFiles() const
{
  return {};
}

bool TMontage::_InstantiateEffects(bool)
{
  // A montage without clips and tracks has no plug-in to load.
  m_effectsInstantiated = true;
  return true;
}

TAudioFileFormatConfig const* TMontage::GetOwnOutputFormat() const
{
  return GetMontageOutputFormat(*this);
}

TClip* TMontage::AddClip(std::unique_ptr<TClip> clip)
{
  TScopedCriticalSection const lock(GetCriticalSection());
  clip->m_montage = this;
  // A clip read from a file keeps its id; a new one takes the process-wide next id.
  if (clip->m_uid < 1 || clip->m_uid > TClip::kMaxId)
    clip->m_uid = TClip::NextClipId();
  while (GetTrackCount() <= clip->m_track)
  {
    m_tracks.emplace_back(this);
    m_tracks.back().m_index = GetTrackCount() - 1;
  }
  m_clips.push_back(std::move(clip));
  // Every change of the list drops the focus; whoever changes it refocuses.
  m_focusedClip = nullptr;
  m_selectionCountsStale = true;
  m_firstSelectedClipStale = true;
  UpdateEndPosition();
  return m_clips.back().get();
}

std::unique_ptr<TClip> TMontage::RemoveClip(TClip* clip, bool, bool notify)
{
  TScopedCriticalSection const lock(GetCriticalSection());
  auto const at =
      std::find_if(m_clips.begin(), m_clips.end(), [clip](auto const& c) { return c.get() == clip; });
  if (at == m_clips.end())
    return nullptr;
  std::unique_ptr<TClip> taken = std::move(*at);
  m_clips.erase(at);
  m_selectionCountsStale = true;
  m_firstSelectedClipStale = true;
  // Every change of the list drops the focus (the caller may destroy this clip).
  m_focusedClip = nullptr;
  UpdateEndPosition();
  if (notify)
    SendNotification(5);
  return taken;
}

std::vector<TClip*> TMontage::GetClips() const
{
  std::vector<TClip*> clips;
  clips.reserve(m_clips.size());
  for (auto const& clip : m_clips)
    clips.push_back(clip.get());
  return clips;
}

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

void TMontage::GetClipsInRange(std::vector<TClip*>& out, frame_t start, frame_t end, int track, int filter,
                               int mediaType, bool startInside, bool withExtras) const
{
  out.clear();
  if (m_endPosition < start)
    return;
  frame_t const last = std::min(end, m_endPosition);
  for (auto const& owned : m_clips)
  {
    TClip const& clip = *owned;
    if ((track >= 0 && clip.m_track != track) || (mediaType != -1 && clip.m_mediaType != mediaType))
      continue;
    bool const still = clip.m_mediaType == 1 || clip.m_mediaType == 3;
    if (still && startInside)
    {
      if (clip.m_start < start)
        continue;
    }
    else
    {
      frame_t const gap =
          withExtras ? static_cast<frame_t>(static_cast<int>(m_sampleRate * 0.001 * clip.m_gapMs + 0.5)) : 0;
      if (clip.m_end + gap < start)
        continue;
    }
    frame_t const first = withExtras && clip.m_cuePoint < 0 ? clip.m_start + clip.m_cuePoint : clip.m_start;
    if (first > last)
      continue;
    if (((filter & 4) && !IsAudible(clip)) || ((filter & 1) && !(clip.m_inPass & 1)) ||
        ((filter & 8) && !clip.IsSelected()))
      continue;
    out.push_back(owned.get());
  }
}

TClip* TMontage::GetFirstSelectedClip()
{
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
  int const focused = std::max(0, std::min(track, GetTrackCount() - 1));
  bool const changed = focused != m_focusedTrack;
  m_focusedTrack = focused;
  if (notify)
    GetPublisher().SendNotification(56, changed ? 1 : 0, focused);
}

QVector<TAddFilesAtCall>& AddFilesAtCalls()
{
  static QVector<TAddFilesAtCall> calls;
  return calls;
}

bool TMontage::AddFilesAt(TFileNameList const& files, frame_t position, int track, int rippleMode)
{
  AddFilesAtCalls().append({this, StringListFromFileNameList(files), position, track, rippleMode});
  return false;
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

void TMontage::SaveSelectionState(bool deselect)
{
  for (auto const& clip : m_clips)
  {
    clip->m_savedSelected = clip->IsSelected();
    if (deselect)
      clip->Deselect();
  }
}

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
  if (clip && clip->IsSelected() && g_selectClipWhenItBecomesActive)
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
  for (int32_t const uid : uids)
    if (TClip* const clip = FindClipById(uid))
      clip->Select();
  NotifySelectionChanges(true, nullptr, nullptr);
}

void TMontage::SelectClipsInBox(int firstTrack, int lastTrack, frame_t start, frame_t end, int mode)
{
  SaveSelectionState(mode == 1);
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

namespace
{
// Events of a media that the montage follows: rebuilt or changed, renamed.
constexpr int kMediaChanged = 0;
constexpr int kMediaRenamed = 1;
} // namespace

std::vector<TMediaFileEntry*> TMontage::GetMediaFiles() const
{
  std::vector<TMediaFileEntry*> entries;
  entries.reserve(m_mediaFiles.size());
  for (auto const& entry : m_mediaFiles)
    entries.push_back(entry.get());
  return entries;
}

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
  for (int const event : {kMediaChanged, kMediaRenamed})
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
  for (int const event : {kMediaChanged, kMediaRenamed})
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

bool TMontage::RefreshMediaFilesOf(std::vector<TDocument*> const& documents)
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
  int32_t const uid = entry.m_reference.m_uid;
  TAbstractMedia* const media = entry.m_reference.GetMedia();
  std::vector<TClip*> clips;
  for (auto const& clip : m_clips)
    if (clip->m_mediaType == 0 && clip->m_mediaUid == uid)
      clips.push_back(clip.get());
  bool adapted = false;
  if (adapt && media && entry.m_reference.m_mediaType == 0)
  {
    frame_t const length = media->GetMediaLength(m_sampleRate);
    for (TClip* clip : clips)
    {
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
    if (length > 0)
      entry.m_mediaLength = length;
  }
  if (notify)
  {
    SendNotification(24, 0, static_cast<double>(entry.m_mediaLength));
    for (TClip* clip : clips)
      SendNotification(77, reinterpret_cast<intptr_t>(clip));
    SendNotification(23);
  }
  UpdateEndPosition();
  return adapted;
}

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

namespace
{
// Event codes.
constexpr int kHistoryChanged = 3;
constexpr int kCursorMoved = 13;
constexpr int kFocusedClipLost = 55;
} // namespace

frame_t TMontage::GetLengthWithMargin() const
{
  frame_t const second = m_sampleRate;
  frame_t const length = std::max(m_endPosition, m_maxEndPosition);
  frame_t const margin = std::max(60 * second, std::min(240 * second, length / 10));
  return std::max(length + margin, 60 * second);
}

void TMontage::SetCursor(frame_t position, BUserAction userIntent)
{
  frame_t const limited =
      position < 0 ? 0 : std::min(position, GetLengthWithMargin() + 300 * frame_t(m_sampleRate));
  if (userIntent)
    SetCursorMovedByUser(true);
  if (limited == GetCursorPosition())
    return;
  SetCursorPosition(limited);
  SetPlayStartCursor(limited);
  SendNotification(kCursorMoved, userIntent ? 1 : 0);
}

void TMontage::UpdateEndPosition()
{
  TScopedCriticalSection const lock(GetCriticalSection());
  frame_t end = 0;
  for (auto const& clip : m_clips)
  {
    frame_t const gap = static_cast<frame_t>(m_sampleRate * 0.001 * clip->m_gapMs + 0.5);
    end = std::max(end, clip->m_end + gap);
  }
  if (end == m_endPosition)
    return;
  m_endPosition = end;
  m_maxEndPosition = std::max(m_maxEndPosition, end);
}

// ---- undo history ----

TMontage::THistory::THistory(TMontage& montage)
    : TChiefOperator("Audio Montage", nullptr, -1, 0), m_montage(montage)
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

void TMontage::BeginOperationDeletion()
{
  ++g_montageDeletionCount;
}

void TMontage::EndOperationDeletion()
{
  --g_montageDeletionCount;
}

void TMontage::OnOperationDone(TOperationId const&)
{
  if (!m_history.IsSeriesInProgress())
    SendNotification(kHistoryChanged);
  m_modificationTime = QDateTime::currentMSecsSinceEpoch();
  ValidateFocusedClip(true);
}

void TMontage::OnHistoryChanged()
{
  SendNotification(kHistoryChanged);
  ValidateFocusedClip(true);
}

void TMontage::ValidateFocusedClip(bool refocus)
{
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
