// The montage's primitives for tracks, clip placement, clip-bound markers and copies between
// montages. They keep the montage's invariants (end position, marker bindings, focused track) and
// send what views rely on; the operations that call them make the undo steps.
#include "source/montage/TMontage.h"

#include "source/montage/IMontageWindow.h"
#include "source/montage/MediaFileLinks.h"
#include "source/montage/TClip.h"

#include "core/runtime/TCriticalSection.h"
#include "source/documents/base/TAbstractMedia.h"

#include <QCoreApplication>

#include <algorithm>
#include <climits>
#include <limits>

namespace
{
// The clip codes 4 and 8 are sent with the clip's address as the second argument and 94 with the
// track index; the others of this group go without one.
constexpr int kClipAdded = 4;
constexpr int kClipsRemoved = 5;
constexpr int kClipTrackChanged = 8;
constexpr int kMarkersChanged = 15;
constexpr int kMarkersRemoved = 17;
constexpr int kMarkerBindingChanged = 20;
constexpr int kClosing = 59;
constexpr int kTrackInserted = 94;

// Where the marker lies relative to the clip it is bound to now.
void BindWhereItLies(TMarker& marker, TClip& clip)
{
  // The binding comes first and carries the old offset over; the next call works the offset out
  // from the clip's present position and source start.
  marker.SetClipBinding(&clip, clip.m_uid, marker.GetClipOffset());
  marker.UpdateClipOffset(clip.m_start, clip.m_end, clip.m_sourceStart, 0);
}
} // namespace

QString TAudioTrack::DefaultName(int position)
{
  return QCoreApplication::translate("TAudioTrack", "Track %1").arg(position);
}

bool TMontage::HasGeneratedTrackName(QString const& name) const
{
  // Only positions up to the present track count are tried: with three tracks, "Track 4" counts as
  // a name the user gave. The comparison uses the translated form, so a name generated in another
  // language is not recognised either.
  for (int position = 1; position <= GetTrackCount(); ++position)
    if (name == TAudioTrack::DefaultName(position))
      return true;
  return false;
}

// Takes ownership and appends the clip. Its span is made from the clip here, so track and position
// have to be set before the call; whoever changes the track later must write the span as well, as
// InsertTrack and ApplyTrackMove do.
TClip* TMontage::AdoptClip(std::unique_ptr<TClip> clip)
{
  TScopedCriticalSection const lock(GetCriticalSection());
  clip->m_montage = this;
  // A clip read from a file keeps its id; a new one takes the process-wide next id.
  if (clip->m_uid < 1 || clip->m_uid > TClip::kMaxId)
    clip->m_uid = TClip::NextClipId();
  // The two lists stay index for index even when growing one of them fails.
  m_spans.push_back(SpanOf(*clip));
  try
  {
    m_clips.push_back(std::move(clip));
  }
  catch (...)
  {
    m_spans.pop_back();
    throw;
  }
  m_clips.back()->m_listed = true;
  // Every change of the list drops the focus; whoever changes it refocuses.
  m_focusedClip = nullptr;
  // Both cached selection results depend on the list, so a new entry makes them stale even if the
  // clip is not selected.
  m_selectionCountsStale = true;
  m_firstSelectedClipStale = true;
  return m_clips.back().get();
}

bool TMontage::IsDefaultTrackName(int index) const
{
  TAudioTrack const* track = GetTrack(index);
  if (!track || track->m_name.isEmpty())
    return false;
  for (int position = 1; position <= GetTrackCount(); ++position)
    if (track->m_name == TAudioTrack::DefaultName(position))
      return true;
  return false;
}

// Brings names and indices in line with the order of the tracks. After an insertion at the front,
// "Track 1" and "Track 2" become "Track 2" and "Track 3", while a name such as "Drums" stays. It
// overwrites every m_index, so code that needs the old positions must read them before this call.
void TMontage::RenumberDefaultTrackNames()
{
  TScopedCriticalSection const lock(GetCriticalSection());
  for (int i = 0; i < GetTrackCount(); ++i)
  {
    if (IsDefaultTrackName(i))
      m_tracks[size_t(i)].m_name = TAudioTrack::DefaultName(i + 1);
    m_tracks[size_t(i)].m_index = i;
  }
}

bool TMontage::InsertTrack(int index, TAudioTrack const& track, TClipOwnerList* clips, bool setTrack,
                           bool notify)
{
  {
    TScopedCriticalSection const lock(GetCriticalSection());
    // An index out of range is moved to the nearest end: 5 with two tracks becomes 2, which
    // appends.
    index = std::max(0, std::min(index, GetTrackCount()));
    m_tracks.insert(m_tracks.begin() + index, track);
    // The inserted track is a copy and may still point to the montage it came from.
    m_tracks[size_t(index)].m_owner = this;
    RenumberDefaultTrackNames();
    // The clips already listed move down before the new ones are adopted; the other way round, the
    // new clips would be shifted off their own track. Inserting at 1 turns clip tracks 0, 1, 2
    // into 0, 2, 3, and each span follows its clip.
    for (size_t i = 0; i < m_clips.size(); ++i)
      if (m_clips[i]->m_track >= index)
      {
        m_spans[i].track = ++m_clips[i]->m_track;
        SendNotification(kClipTrackChanged, reinterpret_cast<intptr_t>(m_clips[i].get()));
      }
    if (clips)
    {
      for (auto& owned : *clips)
      {
        // Without setTrack the clips keep the track numbers they bring, which must then already
        // fit the order after the insertion.
        if (setTrack)
          owned->m_track = index;
        TClip* clip = AdoptClip(std::move(owned));
        clip->SetPluginsActive(true);
        SendNotification(kClipAdded, reinterpret_cast<intptr_t>(clip));
      }
      clips->clear();
      UpdateEndPosition();
    }
    // Runs after the clips are adopted, so that markers which kept the id of a returning clip find
    // it again.
    CheckMarkerClipReferences(notify);
    if (m_tracks[size_t(index)].CountPlugins() > 0)
      m_tracks[size_t(index)].CreatePluginInstances(true);
  }
  SetFocusedTrack(index, true);
  if (notify)
  {
    if (m_window)
      m_window->SetDirty(true);
    SendNotification(kTrackInserted, index);
  }
  UpdateTrackLevels();
  UpdateSoloFlags();
  return true;
}

bool TMontage::InsertTrackOfKind(int index, int channelCount, int trackType, bool notify)
{
  int32_t const dispatching[2][2] = {{0, -1}, {1, -1}};
  return InsertTrack(index, TAudioTrack(this, index, channelCount, trackType, dispatching), nullptr, false,
                     notify);
}

TClip* TMontage::AddClip(std::unique_ptr<TClip> owned, TMarkerSequence const* markers, frame_t position,
                         int track, bool notify, bool show)
{
  TScopedCriticalSection const lock(GetCriticalSection());
  // The length comes from the source range, and both ends are inclusive: source 200 to 699 placed
  // at 1000 ends at 1499, which is 500 frames. This has to happen before AdoptClip, which makes
  // the span from these values.
  owned->m_end = position + (owned->m_sourceEnd - owned->m_sourceStart);
  owned->m_start = position;
  owned->m_track = track;
  TClip* clip = AdoptClip(std::move(owned));
  clip->SetPluginsActive(true);
  if (markers)
  {
    bool copied = false;
    for (TMarker const* marker : *markers)
    {
      // The clip has its final id by now. A marker counts as the clip's own by id or by pointer,
      // and only a copy goes into the montage; the sequence passed in is left as it is.
      if (marker->GetClipId() != clip->m_uid && marker->GetClip() != clip)
        continue;
      auto* copy = new TMarker(*marker);
      BindWhereItLies(*copy, *clip);
      m_markers.Insert(copy);
      copied = true;
    }
    if (copied)
    {
      // Sorting and pairing of regions wait until all copies are in, so they run once and see
      // complete pairs.
      m_markers.Sort();
      m_markers.UpdateRegions();
      if (notify)
        SendNotification(kMarkersChanged);
      UpdateClipBoundMarkers(notify, nullptr, 0);
    }
  }
  CheckMarkerClipReferences(notify);
  UpdateEndPosition();
  if (notify)
  {
    if (m_window)
    {
      // Only the montage's first clip makes the window show the clip's range; later ones leave the
      // view where the user has it.
      if (m_clips.size() == 1 && show)
        m_window->SetVisibleRange(clip->m_start, clip->m_end, 10, false);
      else
        m_window->SetDirty(true);
    }
    SendNotification(kClipAdded, reinterpret_cast<intptr_t>(clip));
  }
  return clip;
}

TClip* TMontage::CreateClip(frame_t position, TMediaReference const& given, QString const& name,
                            uint64_t channels, TFrameRange source, int track, bool automaticFades,
                            bool notify)
{
  auto clip = std::make_unique<TClip>(this);
  // A local copy is registered because the registration fills in the uid read below, and the
  // caller's reference is const.
  TMediaReference reference(given);
  RegisterMediaReference(reference);
  clip->m_mediaUid = reference.m_uid;
  // The media the montage's entry holds: the local copy's own placeholder goes with it on return.
  auto const entry = reference.m_uid != 0 ? FindMediaUid(reference.m_uid) : m_mediaFiles.end();
  clip->m_media = entry != m_mediaFiles.end() ? (*entry)->m_reference.GetMedia() : nullptr;
  if (clip->m_media)
    clip->m_media->AddUser(this);
  clip->m_channelMask = channels;
  clip->m_channelCount = 0;
  // Each round clears the lowest set bit, so the loop runs once per channel: mask 1011 in binary
  // gives 3.
  for (uint64_t bits = channels; bits; bits &= bits - 1)
    ++clip->m_channelCount;
  // An empty name takes the media's title; without media it stays empty.
  clip->m_name = name.isEmpty() && clip->m_media ? clip->m_media->GetMediaTitle(0) : name;
  clip->m_sourceStart = clip->m_manualRangeStart = source.first;
  clip->m_sourceEnd = clip->m_manualRangeEnd = source.last;
  clip->EnsureLevelEnvelope(automaticFades, false);
  return AddClip(std::move(clip), nullptr, position, track, notify, true);
}

TClip* TMontage::InsertClipForMedia(frame_t position, TMediaReference const& reference, QString const& name,
                                    uint64_t channels, TFrameRange source, int track, bool automaticFades)
{
  return CreateClip(position, reference, name, channels, source, track, automaticFades, true);
}

std::vector<TClip*> TMontage::InsertClipsFrom(std::vector<TClip const*> const& clips, int firstTrack,
                                              QHash<QString, QString> const* mapping)
{
  std::vector<TClip*> inserted;
  if (clips.empty() || !clips.front())
    return inserted;
  TScopedCriticalSection const lock(GetCriticalSection());
  // One offset for all clips keeps their distances between tracks: with firstTrack 5 and the first
  // clip on track 2, a clip from track 4 lands on 7. The first entry must not be null, as the
  // offset comes from it; later null entries are skipped.
  int const offset = firstTrack - clips.front()->m_track;
  inserted.reserve(clips.size());
  for (TClip const* clip : clips)
  {
    if (!clip)
      continue;
    std::unique_ptr<TClip> copy(clip->CloneInto(this, true, mapping));
    copy->m_track += offset;
    inserted.push_back(AddClip(std::move(copy)));
  }
  UpdateEndPosition();
  return inserted;
}

void TMontage::CutFrom(frame_t position)
{
  TScopedCriticalSection const lock(GetCriticalSection());
  // The clips to go are collected first, since RemoveClip erases from the list and would disturb a
  // running loop over it.
  std::vector<TClip*> gone;
  for (TClip* clip : GetClips())
  {
    // For a cut at 1000, a clip starting at 1000 goes as a whole and one ending at 999 is
    // untouched. A clip from 400 to 1200 with source 0 to 800 loses 201 frames: its source ends at
    // 599 and the clip at 999, so both still span 600 frames.
    if (clip->m_start >= position)
      gone.push_back(clip);
    else if (clip->m_end >= position)
    {
      // The source keeps its start; the clip ends on the frame before the position.
      clip->m_sourceEnd -= clip->m_end - (position - 1);
      // Set after the source end, whose shift is worked out from the old clip end.
      clip->m_end = position - 1;
      clip->FitEnvelopesToLength(false, true);
    }
  }
  for (TClip* clip : gone)
    if (std::unique_ptr<TClip> taken = RemoveClip(clip, true, false))
      taken.release()->DeleteSelf();
  TFrameRange const after{position, std::numeric_limits<frame_t>::max()};
  m_markers.DeleteMarkers(kAllMarkerTypes, false, &after);
  UpdateEndPosition();
}

// Passes ownership to the caller; null means that the clip is not in this montage and nothing was
// changed.
std::unique_ptr<TClip> TMontage::RemoveClip(TClip* clip, bool withMarkers, bool notify)
{
  TScopedCriticalSection const lock(GetCriticalSection());
  auto const at =
      std::find_if(m_clips.begin(), m_clips.end(), [clip](auto const& c) { return c.get() == clip; });
  if (at == m_clips.end())
    return nullptr;
  std::unique_ptr<TClip> taken = std::move(*at);
  // The span goes first, because its index comes from the iterator that the next erase
  // invalidates.
  m_spans.erase(m_spans.begin() + (at - m_clips.begin()));
  m_clips.erase(at);
  taken->m_listed = false;
  m_selectionCountsStale = true;
  m_firstSelectedClipStale = true;
  // Every change of the list drops the focus (the caller may destroy this clip).
  m_focusedClip = nullptr;
  // Its chain holds no instances while out of the montage; taking it back activates it again.
  taken->m_pluginsActive = false;
  if (withMarkers)
    DeleteClipMarkers(*taken, false);
  // Markers that stay behind lose their pointer to the clip here but keep its id. Without this
  // step they would point to a destroyed clip once the caller deletes it.
  CheckMarkerClipReferences(notify);
  UpdateEndPosition();
  if (notify)
  {
    if (m_window)
      m_window->SetDirty(true);
    SendNotification(kClipsRemoved);
  }
  return taken;
}

// Returns whether the range was changed. The upper limit is the last frame of the montage's length
// with margin.
bool TMontage::ClampRange(TFrameRange& range, int mode) const
{
  TFrameRange const before = range;
  frame_t const last = GetLengthWithMargin() - 1;
  if (mode == 4)
  {
    // Mode 4 moves the range back and keeps its length: with last frame 999, 900 to 1099 becomes
    // 800 to 999. Only a range longer than the montage is shortened, at its start.
    if (range.last > last)
    {
      range.first -= range.last - last;
      range.last = last;
      range.first = std::max<frame_t>(range.first, 0);
    }
  }
  else
  {
    if (range.first < 0)
    {
      // A start before 0 moves the whole range forward: -50 to 100 becomes 0 to 150. What then
      // reaches past the last frame is cut off, not moved.
      range.last -= range.first;
      range.first = 0;
    }
    range.last = std::min(range.last, last);
  }
  return range.first != before.first || range.last != before.last;
}

void TMontage::ClearClipMarks()
{
  for (auto const& clip : m_clips)
    clip->m_wholeMedia = false;
}

void TMontage::NotifyClosing()
{
  SendNotification(kClosing);
}

// Looks up each bound marker's clip by id and corrects its pointer, which makes the id the lasting
// link and the pointer a cache of it. The methods that add or remove clips call this after
// changing the list. With dropMissing, a marker whose clip is gone loses the link altogether.
bool TMontage::CheckMarkerClipReferences(bool notify, bool dropMissing)
{
  bool changed = false;
  for (TMarker* marker : m_markers)
  {
    if (marker->GetClipId() == 0)
      continue;
    TClip* clip = FindClipById(marker->GetClipId());
    if (!clip && dropMissing)
      marker->ClearClipReference(true);
    else if (clip == marker->GetClip())
      continue;
    else if (clip)
      BindWhereItLies(*marker, *clip);
    else
      // The kind stays, so a clip that comes back (undo) takes its markers back as they were bound.
      marker->SetClipBinding(nullptr, marker->GetClipId(), marker->GetClipOffset());
    changed = true;
  }
  if (changed && notify)
    SendNotification(kMarkerBindingChanged);
  return changed;
}

int TMontage::DetachClipMarkers(TClip const& clip, TMarkerSequence& into, bool notify)
{
  // Two passes, because detaching changes the sequence being walked. The test for a non-zero id
  // keeps a clip without an id from claiming all unbound markers, whose clip id is 0.
  std::vector<TMarker*> bound;
  for (TMarker* marker : m_markers)
    if (marker->GetClip() == &clip || (clip.m_uid != 0 && marker->GetClipId() == clip.m_uid))
      bound.push_back(marker);
  for (TMarker* marker : bound)
  {
    m_markers.Detach(marker);
    into.Insert(marker);
  }
  if (!bound.empty())
  {
    m_markers.UpdateRegions();
    if (notify)
      SendNotification(kMarkersRemoved);
  }
  return static_cast<int>(bound.size());
}

void TMontage::CopyClipBoundMarkers(TMarkerSequence const& source, TMarkerSequence& destination,
                                    TClip const& sourceClip, TClip& newClip)
{
  bool added = false;
  for (TMarker const* marker : source)
  {
    if (marker->GetClip() != &sourceClip && marker->GetClipId() != sourceClip.m_uid)
      continue;
    auto* copy = new TMarker(*marker);
    // A copied marker starts with the id of its source; the new id keeps the two apart when both
    // end up in one montage. The offset is carried over unchanged, as the new clip is a copy with
    // the same content.
    copy->RenewId();
    copy->SetClipBinding(&newClip, newClip.m_uid, copy->GetClipOffset());
    destination.Insert(copy);
    added = true;
  }
  if (added)
  {
    destination.Sort();
    destination.UpdateRegions();
  }
}

void TMontage::CopyClipsInto(TMontage const& source, TClipOwnerList& target, TMontage* targetMontage,
                             TMarkerSequence* targetMarkers, bool normalise, int mode, TClip const* single,
                             bool rebindMarkers, bool keepGroup, QHash<QString, QString> const* nameMap) const
{
  std::unique_ptr<TScopedCriticalSection> lock;
  if (targetMontage)
    lock = std::make_unique<TScopedCriticalSection>(targetMontage->GetCriticalSection());
  std::vector<TClip const*> chosen;
  if (single)
    chosen.push_back(single);
  else
  {
    TClip const* focused = source.GetFocusedClip(false);
    // Mode 4 takes all clips, 3 the focused one and 2 the selected ones; any other mode takes
    // none. A single clip overrides the mode.
    for (auto const& clip : source.m_clips)
      if (mode == 4 || (mode == 3 && focused && clip->m_uid == focused->m_uid) ||
          (mode == 2 && clip->IsSelected()))
        chosen.push_back(clip.get());
  }
  // The target list may already hold clips. Rolling back and normalising both start here and leave
  // the earlier entries alone.
  size_t const first = target.size();
  std::vector<TMarker*> addedMarkers;
  std::vector<int32_t> sourceIds;
  std::vector<TClip*> copies;
  std::vector<int32_t> copyIds;
  try
  {
    if (targetMarkers && rebindMarkers)
    {
      sourceIds.reserve(chosen.size());
      copies.reserve(chosen.size());
      copyIds.reserve(chosen.size());
    }
    for (TClip const* clip : chosen)
    {
      target.emplace_back(clip->CloneInto(targetMontage, keepGroup, nameMap));
      TClip& copy = *target.back();
      if (!targetMarkers)
        continue;
      // Rebinding only notes the pairs of source and copy, since the markers are already in the
      // target sequence; the other way makes new markers for each copy.
      if (rebindMarkers)
      {
        sourceIds.push_back(clip->m_uid);
        copies.push_back(&copy);
        copyIds.push_back(copy.m_uid);
      }
      else if (source.m_options.m_fma)
      {
        // The count shows whether markers were added, so the sequence is searched only when there
        // is something to remember for the rollback.
        int const before = targetMarkers->GetCount();
        CopyClipBoundMarkers(source.m_markers, *targetMarkers, *clip, copy);
        if (targetMarkers->GetCount() != before)
          for (TMarker* marker : *targetMarkers)
            if (marker->GetClip() == &copy)
              addedMarkers.push_back(marker);
      }
    }
  }
  catch (...)
  {
    // A partial copy would be taken as complete: the copies of this call go, and the caller hears why.
    for (TMarker* marker : addedMarkers)
      if (targetMarkers->Detach(marker))
        delete marker;
    while (target.size() > first)
    {
      // The pointer is released before DeleteSelf, so the list entry does not delete the clip a
      // second time.
      target.back().release()->DeleteSelf();
      target.pop_back();
    }
    throw;
  }
  // Once every copy exists, so that a failed copy leaves the markers as they were.
  if (targetMarkers && rebindMarkers)
    targetMarkers->RebindToClipCopies(sourceIds, copies, copyIds);
  if (!normalise || target.size() == first)
    return;
  int32_t lowestTrack = INT32_MAX;
  frame_t earliest = 1000000000000000LL;
  for (size_t i = first; i < target.size(); ++i)
  {
    // The copies move together so that the topmost is on track 0 and the earliest starts at 0:
    // clips on tracks 2 and 4 starting at 5000 and 8000 end up on 0 and 2, at 0 and 3000.
    lowestTrack = std::min(lowestTrack, target[i]->m_track);
    earliest = std::min(earliest, target[i]->m_start);
  }
  for (size_t i = first; i < target.size(); ++i)
  {
    target[i]->m_track -= lowestTrack;
    target[i]->m_start -= earliest;
    target[i]->m_end -= earliest;
  }
}

void TMontage::CopyContentFrom(TMontage const& source, int mode, TClip const* single, bool keepMarkers,
                               bool rememberSource, TCloning const* options, bool keepPlugins)
{
  TScopedCriticalSection const lock(GetCriticalSection());
  if (rememberSource)
    m_sourceDocument = const_cast<TMontage*>(&source);
  // The plug-in chains hold no instances here: keepPlugins and the option have nothing to drop.
  (void)keepPlugins;
  // Mode 0 only empties the montage. Mode 1 empties it and goes on, but CopyClipsInto picks
  // nothing for 1, so clips then come only from single or from takeAllClips, which turns the mode
  // into 4.
  if (mode == 0 || mode == 1)
  {
    if (!options || !options->takeAllClips)
    {
      while (!m_clips.empty())
        RemoveClip(m_clips.back().get(), false, false).release()->DeleteSelf();
      CheckMarkerClipReferences(false);
    }
    if (!options || !options->keepMarkers)
      m_markers.DeleteAll();
    m_notes.clear();
    for (TAudioTrack& track : m_tracks)
    {
      track.m_muted = false;
      track.m_solo = false;
    }
    if (options && options->takeRenderFormat)
    {
      m_useRenderFormat = source.m_useRenderFormat;
      if (m_useRenderFormat)
        m_renderFormat = source.m_renderFormat;
    }
    if (mode == 0)
      return;
  }
  if (options && options->takeAllClips)
    mode = 4;
  TClipOwnerList copies;
  bool const withMarkers = !options || options->keepMarkers;
  // The source's markers are taken whole before the clips are cloned. They still carry the source
  // clips' ids, and CopyClipsInto then binds them to the copies.
  if (withMarkers && &source != this && mode == 4)
    m_markers = source.m_markers;
  CopyClipsInto(source, copies, this, withMarkers ? &m_markers : nullptr, false, mode, single, true, true,
                nullptr);
  // Adopted only after all copies are made: the source can be this montage, and its list must not
  // grow while it is being walked.
  for (auto& copy : copies)
    AdoptClip(std::move(copy))->SetPluginsActive(true);
  if (mode == 4)
    CheckMarkerClipReferences(false);
  else
  {
    if (!keepMarkers)
      m_markers.DeleteAll();
    m_notes.clear();
  }
  UpdateEndPosition();
}

// ---- track rules ----

namespace
{
constexpr int kTrackSoloChanged = 12;
constexpr int kTrackMoved = 93;
constexpr int kTrackRemoved = 95;
} // namespace

std::vector<bool> TMontage::GetTrackMuteStates() const
{
  std::vector<bool> states;
  states.reserve(m_tracks.size());
  for (TAudioTrack const& track : m_tracks)
    states.push_back(track.m_muted);
  return states;
}

std::vector<bool> TMontage::GetTrackSoloStates() const
{
  std::vector<bool> states;
  states.reserve(m_tracks.size());
  for (TAudioTrack const& track : m_tracks)
    states.push_back(track.m_solo);
  return states;
}

// Ends a running solo by giving each track its earlier mute back, then mutes all but the new
// track; null only ends the solo. With B muted by the user, soloing A and then passing null leaves
// B muted and C audible again. The solo mark of the new track is not set here, as UpdateSoloFlags
// derives it from the mutes.
void TMontage::SoloTrack(TAudioTrack* soloed)
{
  bool changed = false;
  std::vector<bool> const before = GetTrackMuteStates();
  std::vector<bool> const solosBefore = GetTrackSoloStates();
  {
    TScopedCriticalSection const lock(GetCriticalSection());
    auto const previous =
        std::find_if(m_tracks.begin(), m_tracks.end(), [](TAudioTrack const& track) { return track.m_solo; });
    if (previous != m_tracks.end())
    {
      if (previous->m_trackType == 0)
      {
        previous->m_solo = false;
        SendNotification(kTrackSoloChanged, previous->m_index);
      }
      // SetMute stands before the "or", so it runs for every track even when changed is already
      // true.
      for (TAudioTrack& track : m_tracks)
        changed = track.SetMute(track.m_muteBeforeSolo, true) || changed;
    }
    if (soloed)
    {
      changed = soloed->SetMute(false, true) || changed;
      // Recorded after the old solo's mutes are undone; otherwise going from one solo straight to
      // another would keep the mutes of the first as the user's own. The soloed track is already
      // unmuted here, so it stays audible when the solo ends.
      for (TAudioTrack& track : m_tracks)
        track.m_muteBeforeSolo = track.m_muted;
      for (TAudioTrack& track : m_tracks)
        if (&track != soloed)
          changed = track.SetMute(true, true) || changed;
    }
  }
  if (changed)
    MuteTracks(before, &solosBefore);
  else
    UpdateSoloFlags();
}

// Derives the solo marks from the mutes, counting tracks of type 0 only, and leaves at most one of
// them marked.
void TMontage::UpdateSoloFlags()
{
  TScopedCriticalSection const lock(GetCriticalSection());
  int n = 0, muted = 0, soloed = 0;
  for (TAudioTrack const& track : m_tracks)
    if (track.m_trackType == 0)
    {
      ++n;
      muted += track.m_muted ? 1 : 0;
      soloed += track.m_solo ? 1 : 0;
    }
  // A solo with no muted track left has lost its meaning. The second rule marks the only audible
  // track, say one of three with the other two muted; a montage with one such track is excluded,
  // as it would otherwise count as soloed from the start.
  bool const clearAll = soloed > 0 && muted == 0;
  bool const singleListener = muted == n - 1 && n != 1;
  bool found = clearAll;
  for (TAudioTrack& track : m_tracks)
  {
    if (track.m_trackType != 0)
      continue;
    if (found)
    {
      if (track.m_solo)
      {
        track.m_solo = false;
        SendNotification(kTrackSoloChanged, track.m_index);
      }
      continue;
    }
    // An existing single solo survives when the user unmutes another track, as long as some track
    // stays muted.
    bool const solo = (soloed == 1 && track.m_solo) || (!track.m_muted && singleListener);
    if (solo != track.m_solo)
    {
      track.m_solo = solo;
      SendNotification(kTrackSoloChanged, track.m_index);
    }
    found = solo;
  }
}

void TMontage::UpdateTrackLevels()
{
  TScopedCriticalSection const lock(GetCriticalSection());
  m_maxTrackLevel = 0;
  if (m_tracks.empty())
    return;
  m_tracks.back().m_mixingLevel = 0;
  // Goes from the last track to the first, since a track with a mode other than 0 puts the one
  // before it a level higher. Modes 0, 1, 1 give levels 2, 1, 0 and a maximum of 2; modes 0, 0, 1
  // give 0, 1, 0. The empty list has returned above, where size minus one would wrap around.
  for (size_t i = m_tracks.size() - 1; i >= 1; --i)
  {
    int32_t const level = m_tracks[i].m_mode != 0 ? m_tracks[i].m_mixingLevel + 1 : 0;
    m_tracks[i - 1].m_mixingLevel = level;
    m_maxTrackLevel = std::max(m_maxTrackLevel, level);
    m_tracks[i].m_effectiveMode = m_tracks[i].m_mode;
  }
  // The first track has none before it, so its own mode has no effect.
  m_tracks.front().m_effectiveMode = 0;
  if (m_tracks.size() == 1)
    m_tracks.front().m_mixingLevel = 0;
}

void TMontage::RemoveTrack(int index, int secondIndex, TClipOwnerList* clips, bool checkMarkers, bool notify,
                           TAudioTrack* copy)
{
  if (!GetTrack(index))
    return;
  bool tookClips = false;
  {
    TScopedCriticalSection const lock(GetCriticalSection());
    if (clips)
    {
      for (auto at = m_clips.begin(); at != m_clips.end();)
      {
        // The second index adds the clips of another track to those taken; that track itself is
        // not removed here.
        if ((*at)->m_track != index && (secondIndex < 0 || (*at)->m_track != secondIndex))
        {
          ++at;
          continue;
        }
        (*at)->SetPluginsActive(false);
        (*at)->m_listed = false;
        clips->push_back(std::move(*at));
        m_spans.erase(m_spans.begin() + (at - m_clips.begin()));
        at = m_clips.erase(at);
        tookClips = true;
      }
      if (tookClips)
      {
        // The list was changed without RemoveClip, so its bookkeeping is repeated here.
        m_focusedClip = nullptr;
        m_selectionCountsStale = true;
        m_firstSelectedClipStale = true;
        if (notify)
          SendNotification(kClipsRemoved);
      }
    }
    // The copy for the caller is taken before the plug-in instances are dropped and the track is
    // erased.
    if (copy)
      *copy = m_tracks[size_t(index)];
    m_tracks[size_t(index)].CreatePluginInstances(false);
    m_tracks.erase(m_tracks.begin() + index);
    RenumberDefaultTrackNames();
    UpdateTrackLevels();
    // Clips behind the removed track move up with their tracks: after removing track 1, those on 2
    // and 3 are on 1 and 2.
    for (size_t i = 0; i < m_clips.size(); ++i)
      if (m_clips[i]->m_track >= index)
      {
        m_spans[i].track = --m_clips[i]->m_track;
        if (notify)
          SendNotification(kClipTrackChanged, reinterpret_cast<intptr_t>(m_clips[i].get()));
      }
    if (checkMarkers)
      CheckMarkerClipReferences(notify);
    // The number is unchanged but may now mean another track or lie past the end, so the focus is
    // set again.
    SetFocusedTrack(m_focusedTrack, false);
    if (tookClips)
      UpdateEndPosition();
  }
  if (notify && m_window)
  {
    SendNotification(kTrackRemoved, index);
    m_window->SetDirty(true);
  }
  UpdateSoloFlags();
}

bool TMontage::ApplyTrackMove(int from, int to, bool notify)
{
  if (!GetTrack(from) || !GetTrack(to))
    return false;
  try
  {
    TScopedCriticalSection const lock(GetCriticalSection());
    if (from != to)
    {
      // Copied by value, since the erase destroys the original. The target is the index in the
      // finished order: moving A from 0 to 2 in A B C D gives B C A D.
      TAudioTrack moved = m_tracks[size_t(from)];
      m_tracks.erase(m_tracks.begin() + from);
      m_tracks.insert(m_tracks.begin() + to, moved);
    }
    // Maps old positions to new ones. Each m_index still holds the old position, so this must come
    // before RenumberDefaultTrackNames. In the example above the table is 2, 0, 1, 3, and a clip
    // on track 0 goes to 2.
    std::vector<int> newIndex(m_tracks.size());
    for (size_t i = 0; i < m_tracks.size(); ++i)
      newIndex[size_t(m_tracks[i].m_index)] = static_cast<int>(i);
    RenumberDefaultTrackNames();
    UpdateTrackLevels();
    for (size_t i = 0; i < m_clips.size(); ++i)
    {
      TClip& clip = *m_clips[i];
      if (clip.m_track < 0 || clip.m_track >= static_cast<int>(newIndex.size()))
        continue;
      int const track = newIndex[size_t(clip.m_track)];
      if (track == clip.m_track)
        continue;
      m_spans[i].track = clip.m_track = track;
      if (notify)
        SendNotification(kClipTrackChanged, reinterpret_cast<intptr_t>(&clip));
    }
  }
  catch (std::exception const&)
  {
    return false;
  }
  if (notify)
  {
    if (m_window)
      m_window->SetDirty(true);
    // The new position is the first value and the old one the second, the reverse of this method's
    // parameters.
    SendNotification(kTrackMoved, to, from);
  }
  return true;
}

int TMontage::CountClipsOnTrack(int index) const
{
  // A negative index stands for the focused track.
  if (index < 0)
    index = m_focusedTrack;
  return static_cast<int>(std::count_if(m_clips.begin(), m_clips.end(),
                                        [index](auto const& clip) { return clip->m_track == index; }));
}

int TMontage::CountTracksOfType(int type) const
{
  return static_cast<int>(std::count_if(m_tracks.begin(), m_tracks.end(),
                                        [type](TAudioTrack const& track)
                                        { return track.m_trackType == type; }));
}
