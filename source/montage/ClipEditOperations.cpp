/*
 * Carries out renaming, commenting and deleting of clips as operations submitted to the montage's
 * history. The two text operations give TStringOperation access to the clip's string and a
 * notification. A deletion moves clips from the montage into its own list and back: Execute
 * empties m_clipsToDelete and fills m_removedClips, Unexecute does the reverse, and so each
 * prepares what the other needs. Notifications go out after the document mutex is released.
 */
#include "source/montage/ClipEditOperations.h"

#include "source/montage/MontageOperationKinds.h"
#include "source/montage/TClip.h"

#include "core/runtime/TCriticalSection.h"

#include <QCoreApplication>

#include <algorithm>

namespace
{
constexpr int kClipsRemoved = 5;
constexpr int kClipRenamed = 6;
constexpr int kClipCommented = 7;
constexpr int kMarkersChanged = 15;
constexpr int kMarkersRemoved = 17;
constexpr int32_t kLockedFlag = 0x004;

QString Translate(char const* text)
{
  return QCoreApplication::translate("AudioMontage", text);
}
} // namespace

// Renaming and commenting.

TOp_RenameClip::TOp_RenameClip(TMontage& montage, TClip& clip, QString const& newName)
    : TStringOperation(g_kindRenameClip, montage.GetHistory(), clip.m_uid, 0, newName), m_montage(montage),
      m_clip(&clip)
{
}

QString TOp_RenameClip::GetDetailedDescription() const
{
  QString const current = GetCurrentValue();
  // One name is in the clip and the other is stored by the operation. While swapped, the clip has
  // the old name, so the two change places here.
  QString const& oldName = IsSwapped() ? current : GetStoredValue();
  QString const& newName = IsSwapped() ? GetStoredValue() : current;
  return Translate("Old name: %1 / New name: %2").arg(oldName, newName);
}

QString TOp_RenameClip::GetCurrentValue() const
{
  return m_clip->m_name;
}

void TOp_RenameClip::SetCurrentValue(QString const& value)
{
  m_clip->m_name = value;
}

void TOp_RenameClip::NotifyValueChanged(int notify)
{
  if (notify)
    m_montage.SendNotification(kClipRenamed);
}

TOp_SetClipComment::TOp_SetClipComment(TMontage& montage, TClip& clip, QString const& newComment)
    : TStringOperation(g_kindSetClipComment, montage.GetHistory(), clip.m_uid, 0, newComment),
      m_montage(montage), m_clip(&clip)
{
}

QString TOp_SetClipComment::GetDetailedDescription() const
{
  return Translate("Clip Name: \"%1\"").arg(m_clip->GetDisplayName());
}

QString TOp_SetClipComment::GetCurrentValue() const
{
  return m_clip->m_comment;
}

void TOp_SetClipComment::SetCurrentValue(QString const& value)
{
  m_clip->m_comment = value;
}

void TOp_SetClipComment::NotifyValueChanged(int notify)
{
  if (notify)
    m_montage.SendNotification(kClipCommented);
}

// Deleting.

TOp_DeleteClips::TOp_DeleteClips(TMontage& montage, std::vector<TClip*> const& clips)
    : TOperation(g_kindDeleteClips, montage.GetHistory(), 0, 0), m_clipsToDelete(clips), m_montage(montage),
      m_withBoundMarkers(montage.GetOptions().m_fma), m_count(static_cast<int32_t>(clips.size()))
{
  // Shortens the operation's own copy of the list; the caller's vector is untouched.
  m_clipsToDelete.erase(std::remove_if(m_clipsToDelete.begin(), m_clipsToDelete.end(),
                                       [](TClip const* clip) { return (clip->m_flags & kLockedFlag) != 0; }),
                        m_clipsToDelete.end());
}

TOp_DeleteClips::~TOp_DeleteClips()
{
  // Clips still held here are out of the montage, so nobody else ends them. They go through
  // DeleteSelf, hence the release from the unique_ptr first.
  for (auto& clip : m_removedClips)
    clip.release()->DeleteSelf();
}

QString TOp_DeleteClips::GetDetailedDescription() const
{
  if (m_count <= 1)
    return Translate("Delete clip");
  return Translate("Delete %1 clips").arg(m_count);
}

bool TOp_DeleteClips::Execute(int notify)
{
  // With no clip left, as when all were locked, the operation reports failure and sends nothing.
  if (m_clipsToDelete.empty())
    return false;
  {
    TScopedCriticalSection const lock(m_montage.GetCriticalSection());
    for (TClip* clip : m_clipsToDelete)
    {
      // The markers are collected while the clip is still in the montage and its pointer is valid.
      if (m_withBoundMarkers)
        m_montage.DetachClipMarkers(*clip, m_removedMarkers);
      if (std::unique_ptr<TClip> removed = m_montage.RemoveClip(clip, false, false))
        m_removedClips.push_back(std::move(removed));
    }
    // The clips now belong to m_removedClips. An empty list also tells MergeWithPreviousOperation
    // that this deletion is done.
    m_clipsToDelete.clear();
    m_montage.CheckMarkerClipReferences(notify != 0);
    m_montage.UpdateEndPosition();
  }
  if (notify)
  {
    m_montage.SendNotification(kClipsRemoved);
    if (!m_removedMarkers.IsEmpty())
      m_montage.SendNotification(kMarkersRemoved);
  }
  return true;
}

void TOp_DeleteClips::Reexecute(int notify)
{
  // Works because Unexecute filled m_clipsToDelete again with the clips it put back.
  Execute(notify);
}

void TOp_DeleteClips::Unexecute(int notify)
{
  TClip* first = nullptr;
  {
    TScopedCriticalSection const lock(m_montage.GetCriticalSection());
    for (auto& owned : m_removedClips)
    {
      // Start and track are read before the call, since the owner may already be moved from when
      // the other arguments are evaluated.
      frame_t const start = owned->m_start;
      int const track = owned->m_track;
      // At the end of the list, keeping its id; its plug-ins become active again.
      TClip* clip = m_montage.AddClip(std::move(owned), nullptr, start, track, false, false);
      // The returned pointer is the one a redo has to delete.
      m_clipsToDelete.push_back(clip);
      if (!first)
        first = clip;
    }
    m_removedClips.clear();
    if (!m_removedMarkers.IsEmpty())
    {
      TMontageMarkerSequence& markers = m_montage.GetMontageMarkers();
      // Absorbed markers are not yet in place among the others, so the sequence is sorted before
      // the regions are worked out from it.
      markers.Absorb(m_removedMarkers);
      markers.Sort();
      markers.UpdateRegions();
    }
    m_montage.CheckMarkerClipReferences(notify != 0);
    m_montage.UpdateEndPosition();
  }
  if (notify)
    m_montage.SendNotification(kMarkersChanged);
  // The focus is set even without notifications, to the first clip that came back.
  if (first)
    m_montage.SetFocusedClip(first, false);
  if (notify)
    m_montage.SendNotification(kClipsRemoved);
}

bool TOp_DeleteClips::MergeWithPreviousOperation(TOperation& older)
{
  auto* previous = dynamic_cast<TOp_DeleteClips*>(&older);
  // An older deletion that has been undone still lists clips to delete, and is not merged.
  if (!previous || !previous->m_clipsToDelete.empty())
    return false;
  // Counts the clips the older step really removed: one here and two there read "Delete 3 clips".
  m_count += static_cast<int32_t>(previous->m_removedClips.size());
  for (auto& clip : previous->m_removedClips)
    m_removedClips.push_back(std::move(clip));
  // The clips have moved over, so the older operation's destructor finds nothing to end.
  previous->m_removedClips.clear();
  m_removedMarkers.Absorb(previous->m_removedMarkers);
  return true;
}

// The starters.

bool TMontage::RenameClip(TClip& clip, QString const& name)
{
  return m_history.SubmitOperation(new TOp_RenameClip(*this, clip, name), TChiefOperator::EExecute, 1, true,
                                   nullptr);
}

bool TMontage::SetClipComment(TClip& clip, QString const& comment)
{
  return m_history.SubmitOperation(new TOp_SetClipComment(*this, clip, comment), TChiefOperator::EExecute, 1,
                                   true, nullptr);
}

bool TMontage::DeleteClips(std::vector<TClip*> const& clips)
{
  return m_history.SubmitOperation(new TOp_DeleteClips(*this, clips), TChiefOperator::EExecute, 1, true,
                                   nullptr);
}
