// The undoable track steps of a montage: inserting, deleting and moving a track, a track's gains and
// the tracks' mutes. They change the track list, mutes and clip track indexes under the document
// mutex; gains are exchanged atomically without it, since the renderer reads them without it. Main
// thread only.
#pragma once

#include "core/runtime/TOperation.h"
#include "source/markers/TMontageMarkerSequence.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/TMontage.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

extern TOperation::TTemplate const g_kindInsertNewTrack;
extern TOperation::TTemplate const g_kindDeleteTrack;
extern TOperation::TTemplate const g_kindMoveTrack;
extern TOperation::TTemplate const g_kindChangeTrackGain;
extern TOperation::TTemplate const g_kindMuteTracks;
// Registered beside them; no operation is built on these yet.
extern TOperation::TTemplate const g_kindSplitStereoTrack;
extern TOperation::TTemplate const g_kindChangeTrackSurroundPan;
extern TOperation::TTemplate const g_kindChangeTrackChannels;
extern TOperation::TTemplate const g_kindChangeTrackMode;
extern TOperation::TTemplate const g_kindCloneTrack;
extern TOperation::TTemplate const g_kindRenameTrack;

class TOp_InsertNewTrack : public TOperation
{
public:
  TOp_InsertNewTrack(TMontage& montage, int position, int channelCount, int trackType,
                     int32_t const (&dispatching)[2][2]);
  TOp_InsertNewTrack(TOp_InsertNewTrack const& other);
  TObject* CreateClone(void* context) const override;

  QString GetDetailedDescription() const override;
  bool Execute(int notify) override;
  void Unexecute(int notify) override;

private:
  TMontage& m_montage;
  int m_position;
  int m_channelCount;
  int m_trackType;
  int32_t m_dispatching[2][2];
  // The chain the track had when it was undone, for the redo; none at first.
  std::unique_ptr<TAudioTrack> m_chain;
};

class TOp_DeleteTrack : public TOperation
{
public:
  TOp_DeleteTrack(TMontage& montage, int index);
  ~TOp_DeleteTrack() override;

  QString GetDetailedDescription() const override;
  bool Execute(int notify) override;
  void Reexecute(int notify) override;
  void Unexecute(int notify) override;

private:
  TMontage& m_montage;
  int m_index;
  TAudioTrack m_track;
  // Out of the montage while the deletion stands; deleted with the operation then.
  TMontage::TClipOwnerList m_clips;
  TMontageMarkerSequence m_markers;
  bool m_withBoundMarkers;
};

class TOp_MoveTrack : public TOperation
{
public:
  TOp_MoveTrack(TMontage& montage, int from, int to);

  QString GetDetailedDescription() const override;
  bool Execute(int notify) override;
  void Unexecute(int notify) override;

private:
  TMontage& m_montage;
  int m_from;
  int m_to;
};

class TOp_ChangeTrackGain : public TSwapOperation
{
public:
  TOp_ChangeTrackGain(TMontage& montage, int index, float const (&gainsBefore)[2]);

  QString GetDetailedDescription() const override;
  bool Execute(int notify) override;
  void Swap(int notify) override;
  bool MergeWithPreviousOperation(TOperation& older) override;

private:
  TMontage& m_montage;
  float m_gains[2];
  int m_index;
};

class TOp_MuteTracks : public TSwapOperation
{
public:
  // The solo flags before the change (null: the tracks' flags now, which only the execution updates).
  TOp_MuteTracks(TMontage& montage, std::vector<bool> statesBefore,
                 std::vector<bool> const* solosBefore = nullptr);

  bool Execute(int notify) override;
  void Swap(int notify) override;
  bool MergeWithPreviousOperation(TOperation& older) override;

private:
  TMontage& m_montage;
  std::vector<bool> m_states;
  // Exchanged with the mutes: the solo rule keeps a flag it finds, so a redo must not find the old one.
  std::vector<bool> m_solos;
};
