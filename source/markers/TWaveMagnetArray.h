// TWaveMagnetArray: the magnets of one audio file drawing surface as it was last painted: five fixed
// ones (start of file, cursor, left and right selection edge, end of file, in that order) refreshed
// from the surface at every paint, then the ruler marks and markers its painters added. The search
// picks the magnet a dragged position snaps to, within 4 pixels, by the kinds the dragged thing may
// snap to and the magnets in force ("UseWaveUserMagnets", "Magnet-Mask"). Main thread only; the
// surface outlives its array.
#pragma once

#include "core/runtime/TVector.h"
#include "source/markers/IWaveMagnetSource.h"
#include "source/markers/TAbstractMagnetArray.h"
#include "source/markers/TWaveMagnet.h"

#include <QString>

class TWaveMagnetArray : public TVector<TWaveMagnet>, public TAbstractMagnetArray
{
public:
  enum : int
  {
    EStartOfFile = 0,
    ECursor = 1,
    ELeftEdge = 2,
    ERightEdge = 3,
    EEndOfFile = 4,
    EFixedCount = 5,
    // Columns from the dragged one that still attract, and candidates a search weighs at most.
    ERange = 4,
    EMaxCandidates = 40
  };

  struct TSideResult
  {
    int distance = 0;
    TWaveMagnet const* magnet = nullptr;
    bool channelMatch = false;
  };

  // A null source leaves the fixed magnets inactive.
  explicit TWaveMagnetArray(IWaveMagnetSource const* source);

  void Update(int kindMask, bool byOwner, void const* owner) override;
  void Add(int kind, frame_t position, QRect const& rect, void const* owner, int channel) override;

  // The magnet to snap to, or null; side (when given) 0 for the left search, 1 for the right. A kind
  // of 0 leaves its side out.
  TWaveMagnet const* FindNearest(int leftKind, int leftX, int rightKind, int rightX,
                                 void const* excludedOwner, int channel, int userMask, int* side) const;
  void FindNearestOnSide(int side, TSideResult& result, int draggedKind, int x, void const* excludedOwner,
                         int channel, int userMask) const;

  // The kinds a dragged kind may snap to.
  static int TargetsOf(int draggedKind);

private:
  void UpdateFixed(int kindMask);
  void SetFixed(int index, frame_t position, int x, int top, int bottom);

  IWaveMagnetSource const* m_source;
};

// The name the hint arrow shows for a magnet kind, translated; empty for other kinds.
QString WaveMagnetHintText(int kind);
