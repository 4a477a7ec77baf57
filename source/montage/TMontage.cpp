#include "source/montage/TMontage.h"

#include "source/montage/MontageOutputFormat.h"
#include "source/montage/TClip.h"

#include "core/files/TFileNameList.h"
#include "core/runtime/TEventSubscriber.h"

#include <algorithm>

TMontage::TMontage(TDocManager* manager) : TAudioObject(manager), TEventPublisher("AudioMontage", 109, false)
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
  clip->m_montage = this;
  clip->m_uid = m_nextClipId++;
  m_clips.push_back(std::move(clip));
  m_selectionCountsStale = true;
  return m_clips.back().get();
}

std::vector<TClip*> TMontage::GetClips() const
{
  std::vector<TClip*> clips;
  clips.reserve(m_clips.size());
  for (auto const& clip : m_clips)
    clips.push_back(clip.get());
  return clips;
}

TClip* TMontage::GetFocusedClip(bool) const
{
  return m_focusedClip;
}

void TMontage::SetFocusedClip(TClip* clip)
{
  bool const own =
      std::any_of(m_clips.begin(), m_clips.end(), [clip](auto const& c) { return c.get() == clip; });
  m_focusedClip = own ? clip : nullptr;
}

int TMontage::GetTrackCount() const
{
  int count = 0;
  for (auto const& clip : m_clips)
    count = std::max(count, clip->m_track + 1);
  return count;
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
// The montage preference "selectClipWhenItBecomesActive" at its default, until the montage
// preferences exist: a clip that a click selects becomes the focused clip.
constexpr bool kSelectClipWhenItBecomesActive = true;
} // namespace

bool TMontage::IsAudible(TClip const& clip)
{
  return !clip.IsMuted();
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
  if (clip && clip->IsSelected() && kSelectClipWhenItBecomesActive)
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
                     [](auto const& clip) { return clip->IsSelected() && IsAudible(*clip); });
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
