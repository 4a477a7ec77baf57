#include "source/montage/MontageMarkerOperations.h"

#include "core/runtime/TChiefOperator.h"
#include "source/markers/TMarkerSequence.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdint>

TOperation::TTemplate const g_kindAddMarker("TOp_AddMarker", EOpKeep, "Add Marker", nullptr);
TOperation::TTemplate const g_kindMoveMarker("TOp_MoveMarker", EOpKeep | EOpMergeWithDelay, "Move Marker",
                                             nullptr);
TOperation::TTemplate const g_kindChangeMarkerClipReference("TOp_ChangeMarkerClipReference",
                                                            EOpKeep | EOpMergeWithDelay,
                                                            "Change Marker clip reference", nullptr);

namespace
{
constexpr int kMarkerMoved = 14;
constexpr int kMarkerAdded = 15;
constexpr int kMarkersRemoved = 17;
constexpr int kMarkerBindingChanged = 20;

// The same ids in the same order give the same key.
long HashOfIds(std::vector<int32_t> const& ids)
{
  uint32_t hash = 2166136261u;
  for (int32_t const id : ids)
    hash = (hash ^ static_cast<uint32_t>(id)) * 16777619u;
  return static_cast<int32_t>(hash);
}

void SetKindBits(TMarker& marker, int kind)
{
  marker.ClearFlags(EMarkerBindClipEnd | EMarkerBindClipContent);
  if (kind == 2)
    marker.AddFlags(EMarkerBindClipEnd);
  else if (kind == 3)
    marker.AddFlags(EMarkerBindClipContent);
}

void ClearBinding(TMarker& marker)
{
  marker.Unbind();
  marker.ClearFlags(EMarkerBindClipEnd | EMarkerBindClipContent);
}
} // namespace

void BindMarkerToClip(TMarker& marker, TClip& clip, int kind)
{
  if (kind == 100)
    kind = marker.GetPosition() <= clip.m_start ? 1 : marker.GetPosition() < clip.m_end + 1 ? 3 : 2;
  SetKindBits(marker, kind);
  marker.SetClipBinding(&clip, clip.m_uid, 0);
  marker.UpdateClipOffset(clip.m_start, clip.m_end, clip.m_sourceStart, 0);
}

// Adding.

TOp_AddMarker::TOp_AddMarker(TMontage& montage, TMarker* first, TMarker* second)
    : TOperation(g_kindAddMarker, montage.GetHistory(), 0, 0), m_montage(montage), m_first(first),
      m_second(second)
{
  if (m_first)
    m_firstId = m_first->GetId();
  if (m_second)
    m_secondId = m_second->GetId();
}

TOp_AddMarker::~TOp_AddMarker()
{
  if (!m_inMontage)
  {
    delete m_first;
    delete m_second;
  }
}

bool TOp_AddMarker::Execute(int notify)
{
  if (!m_first && !m_second)
    return false;
  TMontageMarkerSequence& markers = m_montage.GetMontageMarkers();
  for (TMarker* marker : {m_first, m_second})
  {
    if (!marker)
      continue;
    InsertSorted(markers, marker);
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
    markers.Detach(marker);
    markers.UpdateRegions();
    if (notify)
      m_montage.SendNotification(kMarkersRemoved);
  }
  m_inMontage = false;
}

// Moving.

TOp_MoveMarker::TOp_MoveMarker(TMontage& montage, int32_t markerId, frame_t position)
    : TOperation(g_kindMoveMarker, montage.GetHistory(), markerId, 0), m_montage(montage),
      m_markerId(markerId), m_savedPosition(position)
{
}

bool TOp_MoveMarker::Execute(int notify)
{
  m_savedPosition = std::max<frame_t>(m_savedPosition, 0);
  TMontageMarkerSequence& markers = m_montage.GetMontageMarkers();
  TMarker* marker = markers.FindById(m_markerId);
  if (!marker)
    return false;
  frame_t const previous = marker->GetPosition();
  frame_t const position = std::min(m_savedPosition, m_montage.GetLengthWithMargin());
  if (position != previous)
  {
    marker->SetPosition(position);
    markers.Reposition(marker);
    markers.UpdateRegions();
    if (notify)
      m_montage.SendNotification(kMarkerMoved, reinterpret_cast<intptr_t>(marker));
  }
  if (previous == m_savedPosition)
    return false;
  m_savedPosition = previous;
  if (TClip* clip = marker->GetClip())
    marker->UpdateClipOffset(clip->m_start, clip->m_end, clip->m_sourceStart, 0);
  return true;
}

bool TOp_MoveMarker::MergeWithPreviousOperation(TOperation& older)
{
  auto* previous = dynamic_cast<TOp_MoveMarker*>(&older);
  if (!previous || previous->m_markerId != m_markerId)
    return false;
  m_savedPosition = previous->m_savedPosition;
  return true;
}

// Binding to clips.

TOp_ChangeMarkerClipReference::TOp_ChangeMarkerClipReference(TMontage& montage,
                                                             std::vector<int32_t> const& markerIds,
                                                             int32_t clipId, int kind)
    : TOperation(g_kindChangeMarkerClipReference, montage.GetHistory(), HashOfIds(markerIds), 0),
      m_montage(montage), m_markerIds(markerIds), m_clipIds(markerIds.size(), clipId),
      m_kinds(markerIds.size(), kind)
{
}

QString TOp_ChangeMarkerClipReference::GetDetailedDescription() const
{
  return GetShortDescription();
}

bool TOp_ChangeMarkerClipReference::Execute(int notify)
{
  TMontageMarkerSequence& markers = m_montage.GetMontageMarkers();
  bool changed = false;
  for (size_t i = 0; i < m_markerIds.size();)
  {
    TMarker* marker = markers.FindById(m_markerIds[i]);
    if (!marker)
    {
      ++i;
      continue;
    }
    bool const needed = marker->GetClipId() != m_clipIds[i] ||
                        (marker->GetClipId() != 0 && marker->GetClipReferenceKind() != m_kinds[i]);
    if (!needed)
    {
      m_markerIds.erase(m_markerIds.begin() + long(i));
      m_clipIds.erase(m_clipIds.begin() + long(i));
      m_kinds.erase(m_kinds.begin() + long(i));
      continue;
    }
    int const kind = marker->GetClipId() != 0 ? marker->GetClipReferenceKind() : 0;
    int32_t const clipId = marker->GetClipId();
    if (TClip* clip = m_montage.FindClipById(m_clipIds[i]))
      BindMarkerToClip(*marker, *clip, m_kinds[i]);
    else
      ClearBinding(*marker);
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

bool TMontage::AddMarker(TMarker* first, TMarker* second)
{
  return m_history.SubmitOperation(new TOp_AddMarker(*this, first, second), TChiefOperator::EExecute, 1, true,
                                   nullptr);
}

bool TMontage::MoveMarker(int32_t markerId, frame_t position, bool mergeAtOnce)
{
  auto* op = new TOp_MoveMarker(*this, markerId, position);
  op->SetMergeableAtOnce(mergeAtOnce);
  return m_history.SubmitOperation(op, TChiefOperator::EExecute, 1, true, nullptr);
}

bool TMontage::ChangeMarkerClipReference(std::vector<int32_t> const& markerIds, TClip const* clip, int kind)
{
  return m_history.SubmitOperation(
      new TOp_ChangeMarkerClipReference(*this, markerIds, clip ? clip->m_uid : 0, clip ? kind : 0),
      TChiefOperator::EExecute, 1, true, nullptr);
}

bool TMontage::UpdateClipBoundMarkers(bool notify, TClip const* clip, frame_t shift)
{
  bool moved = false;
  for (TMarker* marker : m_markers)
  {
    TClip const* bound = marker->GetClip();
    if (!bound)
      continue;
    frame_t const position = marker->GetBoundPosition(bound->m_start, bound->m_end, bound->m_sourceStart,
                                                      bound == clip ? shift : 0);
    if (position != marker->GetPosition())
    {
      marker->SetPosition(position);
      moved = true;
    }
  }
  if (!moved)
    return false;
  m_markers.Sort();
  m_markers.UpdateRegions();
  if (notify)
    SendNotification(kMarkerMoved);
  return true;
}
