// The undoable changes of a montage's markers that the clip operations need: adding markers, moving
// one, and binding markers to a clip. Each finds its markers again by id, never by position, so other
// steps in between do not confuse it. Main thread only.
#pragma once

#include "core/runtime/TOperation.h"
#include "source/documents/base/FrameTypes.h"

#include <cstdint>
#include <vector>

class TClip;
class TMarker;
class TMontage;

extern TOperation::TTemplate const g_kindAddMarker;
extern TOperation::TTemplate const g_kindMoveMarker;
extern TOperation::TTemplate const g_kindChangeMarkerClipReference;

class TOp_AddMarker : public TOperation
{
public:
  // Takes the markers (either may be null).
  TOp_AddMarker(TMontage& montage, TMarker* first, TMarker* second);
  // Deletes the markers it holds while they are out of the montage.
  ~TOp_AddMarker() override;

  QString GetDetailedDescription() const override { return QString(); }
  bool Execute(int notify) override;
  void Reexecute(int notify) override { Execute(notify); }
  void Unexecute(int notify) override;

private:
  TMontage& m_montage;
  int32_t m_firstId = 0;
  int32_t m_secondId = 0;
  TMarker* m_first;
  TMarker* m_second;
  bool m_inMontage = false;
};

class TOp_MoveMarker : public TOperation
{
public:
  TOp_MoveMarker(TMontage& montage, int32_t markerId, frame_t position);

  QString GetDetailedDescription() const override { return QString(); }
  // Do, undo and redo: the marker and the kept position change places.
  bool Execute(int notify) override;
  void Reexecute(int notify) override { Execute(notify); }
  void Unexecute(int notify) override { Execute(notify); }
  bool MergeWithPreviousOperation(TOperation& older) override;

private:
  TMontage& m_montage;
  int32_t m_markerId;
  frame_t m_savedPosition;
};

class TOp_ChangeMarkerClipReference : public TOperation
{
public:
  // kind 1 start, 2 end, 3 content; no clip unbinds.
  TOp_ChangeMarkerClipReference(TMontage& montage, std::vector<int32_t> const& markerIds, int32_t clipId,
                                int kind);

  QString GetDetailedDescription() const override;
  // Do, undo and redo: each marker's binding and the kept one change places.
  bool Execute(int notify) override;
  void Reexecute(int notify) override { Execute(notify); }
  void Unexecute(int notify) override { Execute(notify); }

private:
  TMontage& m_montage;
  std::vector<int32_t> m_markerIds;
  std::vector<int32_t> m_clipIds;
  std::vector<int32_t> m_kinds;
};

// Binds the marker to the clip with the kind (1, 2, 3; 100 chooses by where the marker lies) and
// takes its offset from its current position.
void BindMarkerToClip(TMarker& marker, TClip& clip, int kind);
