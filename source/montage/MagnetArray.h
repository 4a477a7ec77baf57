// TMagnetArray: the snapping targets of one montage track area: four fixed magnets (start of the
// montage, edit cursor, left and right selection edge, in that order) refreshed from the montage,
// then the clip edges, cue points, markers and ruler marks the area and its painters add. The
// search finds the magnet a dragged edge snaps to within 4 pixels; it allocates nothing. The area is
// reached through the montage's window (IMontageWindow). Main thread only.
#pragma once

#include "core/runtime/TVector.h"
#include "source/documents/base/FrameTypes.h"
#include "source/markers/TAbstractMagnetArray.h"

#include <QRect>
#include <QString>

#include <cstdint>

class IMontageWindow;
class TMontage;

// One snapping target; right and bottom of the rectangle are exclusive, its left column is the one
// the search measures from.
struct TMontageMagnet
{
  // Negative: absent.
  frame_t position = 0;
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  int32_t kind = 0;
  // What the magnet belongs to: the TClip for kinds 2, 32, 64, 128 and 1024, the TMarker for 512,
  // null for montage-wide ones (the track area's veto relies on it).
  void const* owner = nullptr;
  // The row of the magnet's track among the rows shown, -1 for none.
  int32_t trackSlot = -1;

  QRect GetRect() const { return QRect(left, top, right - left, bottom - top); }
  bool SameMark(TMontageMagnet const& other) const
  {
    return kind == other.kind && left == other.left && top == other.top && right == other.right &&
           bottom == other.bottom;
  }
};

// The name a hint arrow shows for a magnet kind, translated; empty for a value that is no kind.
QString MontageMagnetHintText(int kind);

class TMagnetArray : public TVector<TMontageMagnet>, public TAbstractMagnetArray
{
public:
  enum : int
  {
    EStart = 0,
    ECursor = 1,
    ELeftSelection = 2,
    ERightSelection = 3,
    EFixedCount = 4,
    // Columns from the dragged edge that still attract; candidates one search weighs at most.
    ERange = 4,
    EMaxCandidates = 40
  };

  struct TEdgeResult
  {
    int distance = 0;
    TMontageMagnet const* magnet = nullptr;
    bool trackMatched = false;
  };

  // The montage outlives its array; a null montage keeps the fixed magnets at their start values.
  explicit TMagnetArray(TMontage const* montage);

  // Refreshes the fixed magnets of the kinds and drops the other magnets of those kinds (with
  // ownerOnly only the owner's); their filled bits are cleared.
  void Update(int kinds, bool ownerOnly, void const* owner) override;
  // The painters' entry (the ruler marks and markers they draw): the channel is the track slot.
  void Add(int kind, frame_t position, QRect const& rect, void const* owner, int trackSlot) override;
  void AddMagnet(int kind, frame_t position, QRect const& rect, void const* owner, int trackSlot);
  void UpdateCursorMagnet();
  void UpdateSelectionMagnets();

  TEdgeResult FindNearestForEdge(int edge, int draggedKind, int x, void const* dragged, int trackSlot,
                                 int allowedKinds) const;
  // One or two dragged edges (a dragged kind of 0 leaves that edge out); edge (when given) 0 or 1.
  TMontageMagnet const* FindNearest(int kind0, int x0, int kind1, int x1, void const* dragged, int trackSlot,
                                    int allowedKinds, int* edge) const;
  // The best magnet for up to four reference points of a dragged clip (cue point, left edge, right
  // edge, end cue point; kind 0 leaves one out), each candidate asked of the window's snapping
  // filter; edge tells which point reached it (0 to 3). None while the montage does not snap.
  TMontageMagnet const* FindBest(int const kinds[4], int const xs[4], void const* dragged, int trackSlot,
                                 int allowedKinds, int* edge) const;

  // The kinds that may attract a dragged kind.
  static int AttractingKinds(int draggedKind);

private:
  IMontageWindow const* Window() const;
  void SetFixed(int index, frame_t position);

  TMontage const* m_montage;
};
