/*
 * Carries out marker edits in a montage as undoable steps and offers the TMontage calls that build
 * and submit them. A call such as MoveMarker creates a step and hands it to the montage's history,
 * which runs it against the shared marker sequence. Move, rename, retype and rebind steps keep
 * marker ids, not pointers, and look the marker up when they run, so a marker gone meanwhile is
 * passed over. Add and delete steps own the marker objects while these are out of the sequence.
 * After a change of position, type or membership the regions are rebuilt before listeners are
 * notified. Automatic binding picks a clip for a new marker before it is submitted, so it needs no
 * step of its own.
 */
#include "source/montage/MontageMarkerOperations.h"

#include "core/runtime/TChiefOperator.h"
#include "source/documents/WavePlayRequests.h"
#include "source/markers/TMarkerSequence.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

TOperation::TTemplate const g_kindAddMarker("TOp_AddMarker", EOpKeep, "Add Marker", nullptr);
TOperation::TTemplate const g_kindDeleteMarker("TOp_DeleteMarker", EOpKeep, "Delete Marker", nullptr);
TOperation::TTemplate const g_kindMoveMarker("TOp_MoveMarker", EOpKeep | EOpMergeWithDelay, "Move Marker",
                                             nullptr);
TOperation::TTemplate const g_kindRenameMarker("TOp_RenameMarker", EOpKeep | EOpMergeWithDelay,
                                               "Rename Marker", nullptr);
TOperation::TTemplate const g_kindChangeMarkerType("TOp_ChangeMarkerType", EOpKeep, "Change Marker Type",
                                                   nullptr);
TOperation::TTemplate const g_kindChangeMarkerClipReference("TOp_ChangeMarkerClipReference",
                                                            EOpKeep | EOpMergeWithDelay,
                                                            "Change Marker clip reference", nullptr);
TOperation::TTemplate const g_kindAddCdTrack("TOp_AddCdTrack", EOpKeep, "Add CD Track", nullptr);
TOperation::TTemplate const g_kindRenameMarkerComment("TOp_RenameMarkerComment", EOpKeep | EOpMergeWithDelay,
                                                      "Edit marker comment", nullptr);
TOperation::TTemplate const g_kindToggleMarkerLock("TOp_ToggleMarkerLock", EOpKeep, "Toggle Marker Lock",
                                                   nullptr);
TOperation::TTemplate const g_kindChangeCdTrackInfo("TOp_ChangeCdTrackInfo", EOpKeep | EOpMergeWithDelay,
                                                    "Change CD Track information", nullptr);
TOperation::TTemplate const g_kindConvertMarkers("TOp_ConvertMarkers", EOpKeep, "Convert marker type...",
                                                 nullptr);

namespace
{
// Codes for SendNotification. Removal is sent without a marker, since it has already left the
// sequence; the steps that add, move, rename, retype or rebind pass the marker as argument.
constexpr int kMarkerMoved = 14;
constexpr int kMarkerAdded = 15;
constexpr int kMarkersRemoved = 17;
constexpr int kMarkerRenamed = 18;
constexpr int kMarkerBindingChanged = 20;
constexpr int kMarkerTypeChanged = 21;
constexpr int kMarkerSelectionChanged = 44;
// Masks tested against MarkerTypeBit(type) in AutoBindMarker: the first group is matched by clip
// starts, the second by clip ends. They share no bit, and a type in neither binds to a clip lying
// under the marker.
constexpr uint32_t kAutoBindStartTypes = 0xA844;
constexpr uint32_t kAutoBindEndTypes = 0x15088;

// Clip-bound markers read where their clip lies through this.
TMarkerClipSpan SpanOfClip(TClip const* clip)
{
  // No clip gives a default span, so the marker code may ask without testing for null first.
  return clip ? TMarkerClipSpan{clip->m_start, clip->m_end, clip->m_sourceStart} : TMarkerClipSpan();
}
struct TInstallClipSpan
{
  // Runs during static initialization of this source, so the hook is set without anyone having to
  // call a setup function.
  TInstallClipSpan() { g_markerClipSpan = SpanOfClip; }
} const s_installClipSpan;

// The same ids in the same order give the same key.
long HashOf(std::vector<int32_t> const& ids)
{
  // FNV-1a style mixing, with a whole id per round instead of a byte. The multiplication wraps,
  // which is well defined for unsigned values.
  uint32_t hash = 2166136261u;
  for (int32_t const id : ids)
    hash = (hash ^ static_cast<uint32_t>(id)) * 16777619u;
  // Going through int32_t gives the same key whether long has 32 or 64 bits: an empty list leaves
  // 2166136261, which becomes -2128831035 on both.
  return static_cast<int32_t>(hash);
}

} // namespace

// Takes the clip's id and its present bounds along with the pointer. It neither notifies nor
// records anything for undo; the callers do that, or bind a marker that is not in the montage yet.
void BindMarkerToClip(TMarker& marker, TClip& clip, int kind)
{
  marker.SetClipReference(&clip, clip.m_uid, kind, clip.m_start, clip.m_end, clip.m_sourceStart, true);
}

// Adding.

TOp_AddMarker::TOp_AddMarker(TMontage& montage, TMarker* first, TMarker* second)
    : TOperation(g_kindAddMarker, montage.GetHistory(), 0, 0), m_montage(montage), m_first(first),
      m_second(second)
{
  // The ids are noted while the pointers are known to be good; undo searches by id because another
  // step may have removed the marker since.
  if (m_first)
    m_firstId = m_first->GetId();
  if (m_second)
    m_secondId = m_second->GetId();
}

TOp_AddMarker::~TOp_AddMarker()
{
  // The markers are the step's to delete only while they are outside the montage; inside, the
  // sequence holds them. Either pointer may be null, which delete accepts.
  if (!m_inMontage)
  {
    delete m_first;
    delete m_second;
  }
}

bool TOp_AddMarker::Execute(int notify)
{
  // Also the case after an undo that found neither marker: both pointers are null then, and there
  // is nothing to insert.
  if (!m_first && !m_second)
    return false;
  TMontageMarkerSequence& markers = m_montage.GetMontageMarkers();
  for (TMarker* marker : {m_first, m_second})
  {
    if (!marker)
      continue;
    InsertSorted(markers, marker);
    // Rebuilt per marker, before its notification, so a listener told of the first marker sees
    // regions that match the sequence at that moment, still without the second.
    markers.UpdateRegions();
    if (notify)
      m_montage.SendNotification(kMarkerAdded, reinterpret_cast<intptr_t>(marker));
  }
  m_inMontage = true;
  return true;
}

void TOp_AddMarker::Unexecute(int notify)
{
  TMontageMarkerSequence& markers = m_montage.GetMontageMarkers();
  for (TMarker** kept : {&m_first, &m_second})
  {
    if (!*kept)
      continue;
    // A marker another step took away is no longer ours to keep.
    TMarker* marker = markers.FindById(kept == &m_first ? m_firstId : m_secondId);
    *kept = marker;
    if (!marker)
      continue;
    // Detached, not deleted: the object is kept for a later insertion or for the destructor.
    markers.Detach(marker);
    markers.UpdateRegions();
    if (notify)
      m_montage.SendNotification(kMarkersRemoved);
  }
  // From here the destructor deletes whatever the two pointers still hold. A marker that was not
  // found has been set to null above, so it is not deleted here.
  m_inMontage = false;
}

// Deleting.

TOp_DeleteMarker::TOp_DeleteMarker(TMontage& montage, std::vector<int32_t> const& markerIds)
    : TOperation(g_kindDeleteMarker, montage.GetHistory(), 0, 0), m_montage(montage), m_markerIds(markerIds)
{
}

TOp_DeleteMarker::~TOp_DeleteMarker()
{
  // Holds markers only while the deletion is in force; undo empties the list once they are back in
  // the sequence.
  for (TMarker* marker : m_removed)
    delete marker;
}

bool TOp_DeleteMarker::Execute(int notify)
{
  TMontageMarkerSequence& markers = m_montage.GetMontageMarkers();
  for (int32_t const id : m_markerIds)
  {
    // An id listed twice finds nothing the second time, as its marker is already detached, so no
    // marker enters the removed list twice.
    TMarker* marker = markers.FindById(id);
    if (!marker)
      continue;
    markers.Detach(marker);
    markers.UpdateRegions();
    if (notify)
      m_montage.SendNotification(kMarkersRemoved);
    m_removed.Append(marker);
  }
  // An id list that found nothing leaves no step that undoes nothing.
  return m_removed.count > 0;
}

void TOp_DeleteMarker::Unexecute(int notify)
{
  TMontageMarkerSequence& markers = m_montage.GetMontageMarkers();
  // Clears the present selection first, so that it does not mix with the selection state the
  // returning markers bring along.
  markers.DeselectAll();
  for (TMarker* marker : m_removed)
  {
    InsertSorted(markers, marker);
    markers.UpdateRegions();
    if (notify)
      m_montage.SendNotification(kMarkerAdded, reinterpret_cast<intptr_t>(marker));
  }
  // Emptied, not only zeroed: a redo appends the markers again.
  m_removed.CutSlots(0, m_removed.count);
}

// Moving.

TOp_MoveMarker::TOp_MoveMarker(TMontage& montage, int32_t markerId, frame_t position)
    : TOperation(g_kindMoveMarker, montage.GetHistory(), markerId, 0), m_montage(montage),
      m_markerId(markerId), m_savedPosition(position)
{
}

// One field serves both directions: it holds the target before the run and the old position after
// it. A marker at 1000 sent to 5000 leaves 1000 in the field, so running the same code again moves
// it back.
bool TOp_MoveMarker::Execute(int notify)
{
  m_savedPosition = std::max<frame_t>(m_savedPosition, 0);
  TMontageMarkerSequence& markers = m_montage.GetMontageMarkers();
  TMarker* marker = markers.FindById(m_markerId);
  if (!marker)
    return false;
  frame_t const previous = marker->GetPosition();
  // The upper limit is taken from the montage's length at the time of the run, not from when the
  // step was created.
  frame_t const position = std::min(m_savedPosition, m_montage.GetLengthWithMargin());
  // Compared with where the marker lands, not with the target: a marker at the end moved beyond it
  // stays, and that is no step.
  if (position == previous)
    return false;
  // The order matters: the sequence is sorted by position, so the marker must be put in its new
  // place before the regions are derived from that order.
  marker->SetPosition(position);
  markers.Reposition(marker);
  markers.UpdateRegions();
  if (notify)
    m_montage.SendNotification(kMarkerMoved, reinterpret_cast<intptr_t>(marker));
  m_savedPosition = previous;
  // A bound marker stores its place relative to the clip. Without this, the binding would still
  // describe the position before the move.
  if (TClip* clip = marker->GetClip())
    marker->UpdateClipOffset(clip->m_start, clip->m_end, clip->m_sourceStart, 0);
  int const type = marker->GetType();
  if (type == EMarkerLoopStart || type == EMarkerLoopEnd)
  {
    markers.UpdateRegions();
    frame_t start = 0;
    frame_t end = -1;
    // A loop's end marker stands one frame past the loop. With the end at 5000 the frame asked for
    // is 4999, which lies in the loop that ends there; a start marker's own frame is already
    // inside.
    if (notify && markers.GetRegionAt(TMarkerSequence::ELoops,
                                      type == EMarkerLoopEnd ? position - 1 : position, start, end, 0))
      m_montage.UpdatePlaybackRange(start, end);
  }
  return true;
}

// Takes over the older step's undo position, so a chain of moves undoes in one go. For 1000 to
// 2000 to 3000, the older step holds 1000 and this one 2000; after the merge this one holds 1000.
// Moves of different markers stay apart.
bool TOp_MoveMarker::MergeWithPreviousOperation(TOperation& older)
{
  auto* previous = dynamic_cast<TOp_MoveMarker*>(&older);
  if (!previous || previous->m_markerId != m_markerId)
    return false;
  m_savedPosition = previous->m_savedPosition;
  return true;
}

// Renaming and retyping.

TOp_RenameMarker::TOp_RenameMarker(TMontage& montage, int32_t markerId, QString const& name)
    : TStringOperation(g_kindRenameMarker, montage.GetHistory(), markerId, 0, name), m_montage(montage),
      m_markerId(markerId)
{
}

bool TOp_RenameMarker::Execute(int notify)
{
  // Refused here because the value methods below treat a missing marker as an empty name and would
  // not report it.
  if (!m_montage.GetMontageMarkers().FindById(m_markerId))
    return false;
  return TStringOperation::Execute(notify);
}

QString TOp_RenameMarker::GetCurrentValue() const
{
  // A marker that is gone reads as an empty name, and setting or notifying does nothing for it.
  TMarker const* marker = m_montage.GetMontageMarkers().FindById(m_markerId);
  return marker ? marker->GetName() : QString();
}

void TOp_RenameMarker::SetCurrentValue(QString const& value)
{
  if (TMarker* marker = m_montage.GetMontageMarkers().FindById(m_markerId))
    marker->SetName(value);
}

void TOp_RenameMarker::NotifyValueChanged(int notify)
{
  TMarker* marker = m_montage.GetMontageMarkers().FindById(m_markerId);
  if (marker && notify)
    m_montage.SendNotification(kMarkerRenamed, reinterpret_cast<intptr_t>(marker));
}

TOp_ChangeMarkerType::TOp_ChangeMarkerType(TMontage& montage, int32_t markerId, int type)
    : TSwapOperation(g_kindChangeMarkerType, montage.GetHistory(), markerId, 0), m_montage(montage),
      m_markerId(markerId), m_savedType(type)
{
}

bool TOp_ChangeMarkerType::Execute(int notify)
{
  TMarker const* marker = m_montage.GetMontageMarkers().FindById(m_markerId);
  // An equal type would make a step that changes nothing, so it is refused before the swap.
  if (!marker || marker->GetType() == m_savedType)
    return false;
  Swap(notify);
  return true;
}

// Exchanges the marker's type with the saved one, so a second call restores the first state. If
// the marker is missing, the saved type stays as it was.
void TOp_ChangeMarkerType::Swap(int notify)
{
  TMontageMarkerSequence& markers = m_montage.GetMontageMarkers();
  TMarker* marker = markers.FindById(m_markerId);
  if (!marker)
    return;
  int const previous = marker->GetType();
  marker->SetType(m_savedType);
  m_savedType = previous;
  // The type decides the order at one position and the regions.
  markers.Reposition(marker);
  markers.UpdateRegions();
  if (notify)
    m_montage.SendNotification(kMarkerTypeChanged, reinterpret_cast<intptr_t>(marker));
}

// Binding to clips.

TOp_ChangeMarkerClipReference::TOp_ChangeMarkerClipReference(TMontage& montage,
                                                             std::vector<int32_t> const& markerIds,
                                                             int32_t clipId, int kind)
    : TOperation(g_kindChangeMarkerClipReference, montage.GetHistory(), HashOf(markerIds), 0),
      m_montage(montage), m_markerIds(markerIds), m_clipIds(markerIds.size(), clipId),
      m_kinds(markerIds.size(), kind)
{
}

QString TOp_ChangeMarkerClipReference::GetDetailedDescription() const
{
  return GetShortDescription();
}

// Swaps the wanted binding of the markers with their present one, entry by entry, so that a second
// run restores it. The three lists run in parallel and must keep equal length; clip id 0 means
// unbound.
bool TOp_ChangeMarkerClipReference::Execute(int notify)
{
  TMontageMarkerSequence& markers = m_montage.GetMontageMarkers();
  bool changed = false;
  for (size_t i = 0; i < m_markerIds.size();)
  {
    TMarker* marker = markers.FindById(m_markerIds[i]);
    if (!marker)
    {
      // The entry stays in the lists, unlike one that needs no change, and takes effect if a later
      // run finds the marker again.
      ++i;
      continue;
    }
    // The kind counts only for a bound marker; two unbound states are equal whatever kind was
    // asked for.
    bool const needed = marker->GetClipId() != m_clipIds[i] ||
                        (marker->GetClipId() != 0 && marker->GetClipReferenceKind() != m_kinds[i]);
    if (!needed)
    {
      // Dropped so that undo leaves this marker alone. The index stays put because the next entry
      // moves into its slot: with ids 5, 6, 7 and 6 already bound as wanted, the lists shrink to
      // 5, 7 and slot 1 is now 7.
      m_markerIds.erase(m_markerIds.begin() + long(i));
      m_clipIds.erase(m_clipIds.begin() + long(i));
      m_kinds.erase(m_kinds.begin() + long(i));
      continue;
    }
    // The old kind and clip id must be read before the binding below overwrites them.
    int const kind = marker->GetClipId() != 0 ? marker->GetClipReferenceKind() : 0;
    int32_t const clipId = marker->GetClipId();
    // An id that finds no clip, be it 0 or that of a clip no longer in the montage, clears the
    // binding.
    if (TClip* clip = m_montage.FindClipById(m_clipIds[i]))
      BindMarkerToClip(*marker, *clip, m_kinds[i]);
    else
      marker->ClearClipReference(true);
    m_kinds[i] = kind;
    m_clipIds[i] = clipId;
    changed = true;
    if (notify)
      m_montage.SendNotification(kMarkerBindingChanged, reinterpret_cast<intptr_t>(marker));
    ++i;
  }
  return changed;
}

// The montage's side.

TMarkerSequence* TMontage::GetMarkers()
{
  return &m_markers;
}

// The markers pass to the step, which inserts both together, so a single undo takes both out.
// Either may be null.
bool TMontage::AddMarker(TMarker* first, TMarker* second)
{
  return m_history.SubmitOperation(new TOp_AddMarker(*this, first, second), TChiefOperator::EExecute, 1, true,
                                   nullptr);
}

bool TMontage::MoveMarker(int32_t markerId, frame_t position, bool mergeAtOnce)
{
  auto* op = new TOp_MoveMarker(*this, markerId, position);
  // Must be set before submission, since the step is handed to the history on the next line.
  op->SetMergeableAtOnce(mergeAtOnce);
  return m_history.SubmitOperation(op, TChiefOperator::EExecute, 1, true, nullptr);
}

bool TMontage::ChangeMarkerClipReference(std::vector<int32_t> const& markerIds, TClip const* clip, int kind)
{
  // A null clip becomes id 0 with kind 0, which the step carries out as unbinding.
  return m_history.SubmitOperation(
      new TOp_ChangeMarkerClipReference(*this, markerIds, clip ? clip->m_uid : 0, clip ? kind : 0),
      TChiefOperator::EExecute, 1, true, nullptr);
}

bool TMontage::DeleteMarkers(std::vector<int32_t> const& markerIds)
{
  return m_history.SubmitOperation(new TOp_DeleteMarker(*this, markerIds), TChiefOperator::EExecute, 1, true,
                                   nullptr);
}

bool TMontage::RenameMarker(int32_t markerId, QString const& name)
{
  return m_history.SubmitOperation(new TOp_RenameMarker(*this, markerId, name), TChiefOperator::EExecute, 1,
                                   true, nullptr);
}

void TMontage::ChangeMarkerType(int32_t markerId, int type)
{
  // A type out of range is dropped silently; there is no result to tell the caller.
  if (type < 0 || type >= EMarkerTypeCount)
    return;
  m_history.SubmitOperation(new TOp_ChangeMarkerType(*this, markerId, type), TChiefOperator::EExecute, 1,
                            true, nullptr);
}

TMarker* TMontage::CreateMarker(int type, QString const& name, frame_t position)
{
  // A negative position asks for the montage's own choice of place.
  if (position < 0)
    position = GetNewMarkerPosition();
  auto* marker = new TMarker(position, name, QString(), type, EMarkerSelected, 0);
  // The new marker is created selected, so clearing the others first leaves it as the only
  // selected one.
  m_markers.DeselectAll();
  if (m_options.m_atm)
    AutoBindMarker(*marker, nullptr);
  if (!AddMarker(marker, nullptr))
    return nullptr;
  SendNotification(kMarkerSelectionChanged);
  return marker;
}

bool TMontage::CreateMarkerPair(int startType, int endType, QString const& startName, QString const& endName,
                                bool showMessages)
{
  // The selection includes its last frame, while an end marker stands just behind it: a selection
  // of 1000 to 1999 gives markers at 1000 and 2000. An end before the start means there is no
  // selection.
  frame_t const a = m_selectionStart;
  frame_t const b = m_selectionEnd;
  if (b < a)
    return false;
  bool const cdTrack = startType == EMarkerCdTrackStart;
  // A new CD-track boundary next to the nearest boundary on its side: none (-1) where one already
  // stands at its place (a partner there becomes a splice), a splice after a boundary of its own kind.
  auto const boundaryType = [this](TMarker const* neighbour, frame_t position, int ownType, int partnerType)
  {
    if (!neighbour)
      return ownType;
    // For a new start at 1000, an end at 500 closes the track before it, so a plain start is
    // right. A start or splice at 500 means that track is still open, and a splice ends it and
    // begins the next.
    if (neighbour->GetPosition() != position)
      return neighbour->GetType() == partnerType ? ownType : static_cast<int>(EMarkerCdTrackSplice);
    if (neighbour->GetType() == EMarkerCdTrackSplice)
      return -1;
    if (neighbour->GetType() == partnerType)
    {
      // Goes through the history like a user's retyping, so undoing the macro turns the splice
      // back into what it was.
      ChangeMarkerType(neighbour->GetId(), EMarkerCdTrackSplice);
      return -1;
    }
    return ownType;
  };
  int newStartType = startType;
  // Checked before the selection is cleared and the macro is opened, so a refusal changes no
  // marker and leaves no recording open.
  if (cdTrack && !m_markers.CheckCdTrackRange(TFrameRange{a, b}, false, showMessages))
    return false;
  m_markers.DeselectAll();
  if (cdTrack)
  {
    // Retyping neighbours and adding the pair are separate steps; the macro joins them into one
    // undo. No path may return between here and ValidateMacroRecording below.
    m_history.StartMacroRecording(g_kindAddCdTrack, true);
    newStartType = boundaryType(m_markers.FindAtOrBefore(a, nullptr, false, kCdBoundaryTypes), a,
                                EMarkerCdTrackStart, EMarkerCdTrackEnd);
  }

  TMarker* first = nullptr;
  if (newStartType >= 0)
  {
    first = new TMarker(a, startName, QString(), newStartType, EMarkerSelected, 0);
    if (m_options.m_atm)
      AutoBindMarker(*first, nullptr);
  }
  int newEndType = endType;
  if (endType == EMarkerCdTrackEnd)
    newEndType = boundaryType(m_markers.FindAtOrAfter(b + 1, nullptr, false, kCdBoundaryTypes), b + 1,
                              EMarkerCdTrackEnd, EMarkerCdTrackStart);
  TMarker* second = nullptr;
  if (newEndType >= 0)
  {
    second = new TMarker(b + 1, endName, QString(), newEndType, EMarkerSelected, 0);
    if (m_options.m_atm)
      AutoBindMarker(*second, nullptr);
  }
  // Both can be missing when the boundaries on either side already serve; then no add step is
  // made, and the call still succeeds.
  if (first || second)
  {
    AddMarker(first, second);
    SendNotification(kMarkerSelectionChanged);
  }
  if (cdTrack)
    m_history.ValidateMacroRecording(true, true, false);
  return true;
}

bool TMontage::InsertMarkerAt(frame_t position, int type, QString const& name)
{
  // Unlike CreateMarker, this leaves the selection alone and takes the position as given, even if
  // negative.
  auto* marker = new TMarker(position, name, QString(), type, 0, 0);
  if (m_options.m_atm)
    AutoBindMarker(*marker, nullptr);
  return AddMarker(marker, nullptr);
}

void TMontage::AutoBindMarker(TMarker& marker, TClip* preferred)
{
  // The preferred clip, or else the focused one, has priority. For start and end types it is the
  // sole candidate: if the marker lies out of its reach, the marker stays unbound and no other
  // clip is tried.
  TClip* const h = preferred ? preferred : GetFocusedClip(false);
  // Two seconds in frames, 88200 at a rate of 44100.
  frame_t const range = frame_t(2) * m_sampleRate;
  frame_t const p = marker.GetPosition();
  int const type = marker.GetType();
  uint32_t const bit = MarkerTypeBit(type);
  std::vector<TClip*> const clips = GetClips();
  TClip* chosen = nullptr;
  if (bit & (kAutoBindStartTypes | kAutoBindEndTypes))
  {
    bool const start = (bit & kAutoBindStartTypes) != 0;
    bool const cd = type == EMarkerCdTrackStart || type == EMarkerCdTrackEnd;
    if (h)
    {
      // With a clip from 100000 to 300000 and a range of 88200, a start type binds from 11800 to
      // 299999 and an end type from 100001 to 388200. CD track starts and ends bind at any
      // distance.
      if (cd || (start ? h->m_start - range <= p && p < h->m_end : h->m_start < p && p <= h->m_end + range))
        chosen = h;
    }
    else
    {
      TClip* nearest = nullptr;
      frame_t best = 0;
      for (TClip* clip : clips)
      {
        // Measured to the edge that suits the type. On equal distances the clip listed first wins,
        // as only a smaller one replaces it.
        frame_t const distance = std::abs((start ? clip->m_start : clip->m_end) - p);
        if (!nearest || distance < best)
        {
          nearest = clip;
          best = distance;
        }
      }
      // A marker far from the edge still binds if it lies within the nearest clip, as in the
      // middle of a long one.
      if (nearest && (best <= range || cd || (nearest->m_start <= p && p <= nearest->m_end)))
        chosen = nearest;
    }
  }
  else
  {
    TClip* onFocusedTrack = nullptr;
    TClip* lowest = nullptr;
    for (TClip* clip : clips)
    {
      // Both edges count as inside, so where two clips touch, both are candidates. The priority
      // clip ends the search at once; otherwise one on the focused track comes before the one with
      // the lowest track number.
      if (clip->m_start > p || p > clip->m_end)
        continue;
      if (clip == h)
      {
        chosen = h;
        break;
      }
      if (clip->m_track == m_focusedTrack)
        onFocusedTrack = clip;
      if (!lowest || clip->m_track < lowest->m_track)
        lowest = clip;
    }
    if (!chosen)
      chosen = onFocusedTrack ? onFocusedTrack : lowest;
  }
  if (chosen)
    BindMarkerToClip(marker, *chosen, 100);
}

// Changes the sequence directly, with no step in the history. The notification names no marker, as
// several may have moved.
bool TMontage::UpdateClipBoundMarkers(bool notify, TClip const* clip, frame_t shift)
{
  if (!m_markers.UpdateClipBoundPositions(clip, shift))
    return false;
  m_markers.UpdateRegions();
  if (notify)
    SendNotification(kMarkerMoved);
  return true;
}

// Matches by the clip's id and, like the method above, records no step. False means the clip had
// no markers, and then neither regions nor listeners are touched.
bool TMontage::DeleteClipMarkers(TClip const& clip, bool notify)
{
  if (m_markers.DeleteMarkersOfClip(clip.m_uid) == 0)
    return false;
  m_markers.UpdateRegions();
  if (notify)
    SendNotification(kMarkersRemoved);
  return true;
}

frame_t TMontage::GetFrameGrain(int mode) const
{
  int const rate = m_sampleRate;
  if (mode == 1)
  {
    if (rate == 88200 || rate == 96000)
      return 80;
    if (rate == 176400 || rate == 192000)
      return 160;
    return 40;
  }
  if (rate == 44100)
    return 588;
  // Scales the 588 frames of a CD sector, 1/75 second at 44100, to the montage's rate and rounds
  // to a whole frame: 48000 gives 640, 96000 gives 1280.
  return frame_t(std::llround(double(rate) * 588.0 / 44100.0));
}

// The range itself is not used; the transport is told only that loop starts and ends were edited.
void TMontage::UpdatePlaybackRange(frame_t start, frame_t end)
{
  (void)start, (void)end;
  // The transport builds its ranges from the markers again; nothing to follow while not playing.
  if (DocumentTransport::IsPlaying(this))
    DocumentTransport::OnDocumentEdited(
        this, int(MarkerTypeBit(EMarkerLoopStart) | MarkerTypeBit(EMarkerLoopEnd)), 0, 0);
}
