// The undoable changes of a montage's markers: adding, deleting, moving, renaming, retyping and
// binding them to clips. Each finds its markers again by id, never by position, so other steps in
// between do not confuse it. Main thread only.
#pragma once

#include "core/runtime/TOperation.h"
#include "core/runtime/TPointerArray.h"
#include "source/documents/base/FrameTypes.h"

#include <cstdint>
#include <vector>

class TClip;
class TMarker;
class TMontage;

extern TOperation::TTemplate const g_kindAddMarker;
extern TOperation::TTemplate const g_kindDeleteMarker;
extern TOperation::TTemplate const g_kindMoveMarker;
extern TOperation::TTemplate const g_kindRenameMarker;
extern TOperation::TTemplate const g_kindChangeMarkerType;
extern TOperation::TTemplate const g_kindChangeMarkerClipReference;
// The macro of a CD track made around the selection.
extern TOperation::TTemplate const g_kindAddCdTrack;
// Defined beside the others for the marker kinds of other documents; no montage step uses them.
extern TOperation::TTemplate const g_kindRenameMarkerComment;
extern TOperation::TTemplate const g_kindToggleMarkerLock;
extern TOperation::TTemplate const g_kindChangeCdTrackInfo;
extern TOperation::TTemplate const g_kindConvertMarkers;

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

class TOp_DeleteMarker : public TOperation
{
public:
  TOp_DeleteMarker(TMontage& montage, std::vector<int32_t> const& markerIds);
  // Deletes the markers it holds while they are out of the montage.
  ~TOp_DeleteMarker() override;

  QString GetDetailedDescription() const override { return QString(); }
  // False when no id found a marker: nothing to undo.
  bool Execute(int notify) override;
  void Reexecute(int notify) override { Execute(notify); }
  // The markers come back with the selection they had; every other marker is deselected.
  void Unexecute(int notify) override;

private:
  TMontage& m_montage;
  TPointerArray<TMarker> m_removed;
  std::vector<int32_t> m_markerIds;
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

class TOp_RenameMarker : public TStringOperation
{
public:
  TOp_RenameMarker(TMontage& montage, int32_t markerId, QString const& name);

  // False when the marker is gone or has the name already.
  bool Execute(int notify) override;
  QString GetCurrentValue() const override;
  void SetCurrentValue(QString const& value) override;
  void NotifyValueChanged(int notify) override;

private:
  TMontage& m_montage;
  int32_t m_markerId;
};

class TOp_ChangeMarkerType : public TSwapOperation
{
public:
  TOp_ChangeMarkerType(TMontage& montage, int32_t markerId, int type);

  QString GetDetailedDescription() const override { return QString(); }
  // False when the marker is gone or has the type already.
  bool Execute(int notify) override;
  void Swap(int notify) override;

private:
  TMontage& m_montage;
  int32_t m_markerId;
  int32_t m_savedType;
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
