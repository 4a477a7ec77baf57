// The undoable steps that put new clips into a montage: one clip cut from a media (TOp_InsertNewClip)
// and copies of a list of clips (TOp_CopyClips, TOp_InsertFiles for clips built from files), each
// shifting the clips behind the insertion by its ripple mode. Execute, undo and redo run under the
// document mutex; a step owns what is out of the montage (the undone clip, the copies). Main thread.
#pragma once

#include "core/runtime/TOperation.h"
#include "source/documents/base/FrameTypes.h"
#include "source/markers/TMontageMarkerSequence.h"
#include "source/montage/ClipOperations.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class TAbstractMedia;
class TClip;
class TMontage;

class TOp_InsertNewClip : public TOperation
{
public:
  // Ripple 0 moves nothing, 1 the clips of the track at or after the position, 2 those of every
  // track; addGap adds the montage gap to the shift. An empty name takes the media's.
  TOp_InsertNewClip(TMontage& montage, TAbstractMedia* media, uint64_t channelMask, TFrameRange source,
                    frame_t position, int track, int ripple, QString const& name, bool addGap);
  ~TOp_InsertNewClip() override;

  QString GetDetailedDescription() const override;
  bool Execute(int notify) override;
  void Reexecute(int notify) override;
  void Unexecute(int notify) override;

  TClip* GetClip() const { return m_clip; }

private:
  // Each shifted clip takes the start kept for it, the record the clip's.
  void SwapShifted();

  TMontage& m_montage;
  TAbstractMedia* m_media;
  uint64_t m_channelMask;
  frame_t m_sourceFirst;
  frame_t m_sourceLast;
  frame_t m_position;
  TClip* m_clip = nullptr;
  int32_t m_track;
  TClipPositionList m_shifted;
  int32_t m_ripple;
  QString m_name;
  // Held while the step is undone.
  std::unique_ptr<TClip> m_ownedClip;
  bool m_addGap;
};

class TOp_CopyClips : public TOperation
{
public:
  // Copies of the clips (with their media registered in the montage) go to the destination with
  // their relative tracks and positions; baseTrack -1 is the lowest track of the clips. The markers
  // of the source (may be null) that are bound to the clips go along as copies.
  TOp_CopyClips(TMontage& montage, std::vector<TClip*> const& clips, TMarkerSequence const* markers,
                int baseTrack, int track, frame_t position, int ripple, bool addGap);
  ~TOp_CopyClips() override;

  QString GetDetailedDescription() const override;
  bool Execute(int notify) override;
  void Reexecute(int notify) override;
  void Unexecute(int notify) override;

  std::vector<TClip*> const& GetInsertedClips() const { return m_inserted; }
  // The first track of the block such that its clips fit (channel counts) and one lands on the
  // destination track; with interactive, the user hears why there is none.
  bool FindTrackOffset(bool interactive, int& offset) const;

protected:
  TOp_CopyClips(TOperation::TTemplate const& kind, TMontage& montage, std::vector<TClip*> const& clips,
                TMarkerSequence const* markers, int baseTrack, int track, frame_t position, int ripple,
                bool addGap);

private:
  void SwapShifted(int notify);

  TMontage& m_montage;
  int32_t m_baseTrack;
  int32_t m_track;
  frame_t m_position;
  int32_t m_trackOffset = 0;
  frame_t m_explicitShift = 0;
  int32_t m_ripple;
  std::vector<std::unique_ptr<TClip>> m_clips;
  TClipPositionList m_shifted;
  std::vector<TClip*> m_inserted;
  TMontageMarkerSequence m_markers;
  bool m_hasMarkers;
  bool m_addGap;
};

// Clips built from files; the same steps as TOp_CopyClips.
class TOp_InsertFiles : public TOp_CopyClips
{
public:
  TOp_InsertFiles(TMontage& montage, std::vector<TClip*> const& clips, int track, frame_t position,
                  int ripple, bool addGap);
};
