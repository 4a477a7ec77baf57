// Small questions about clips that lists, the transport bar and the grouping of touching clips
// share: display order, fade ranges, the source under the time selection, and the clip group
// record. Main thread only.
#pragma once

#include "source/documents/base/FrameTypes.h"

#include <QList>

#include <cstdint>
#include <memory>

class TClip;

// By start (-1 or 1), then by track, then by uid (their differences); the order of clip lists.
int CompareClipsByPosition(TClip const& a, TClip const& b);
// Swaps the two when the second starts first (a tie keeps them).
void OrderClipsByStart(TClip*& first, TClip*& second);
// The clip list's other orders, ties broken by position: display names and comments without case,
// the end, the length.
int CompareClipsByName(TClip const& a, TClip const& b);
int CompareClipsByEnd(TClip const& a, TClip const& b);
int CompareClipsByLength(TClip const& a, TClip const& b);
int CompareClipsByComment(TClip const& a, TClip const& b);
// Clips grouped together, with the track they all lie on (-1 when they do not, or for no clip).
// Copies share the list.
class TClipGroup
{
public:
  explicit TClipGroup(TClip* clip = nullptr);

  void Add(TClip* clip);
  QList<TClip*> const& GetClips() const { return *m_clips; }
  int32_t GetTrack() const { return m_track; }

private:
  std::shared_ptr<QList<TClip*>> m_clips;
  int32_t m_track = -1;
};

// The first group holding the clip; -1 when none does.
int IndexOfClipGroup(QList<TClipGroup> const& groups, TClip const* clip);
