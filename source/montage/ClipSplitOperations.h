// The undoable steps that cut one clip in two: a split at a position (with an optional crossfade
// between the parts), a split that removes an inner range and closes the gap (cut), and one that
// leaves the gap (erase). Execute computes the two parts once; undo and redo only exchange which
// clips the montage holds, under the document mutex, so the parts keep their uids. While a step
// stands done it owns the clip that was cut, while undone the two parts. Main thread only.
#pragma once

#include "core/runtime/TOperation.h"
#include "source/documents/base/FrameTypes.h"
#include "source/markers/TMontageMarkerSequence.h"

#include <QString>

#include <memory>

class TClip;
class TMontage;

// The parts of a cut clip and who holds them.
class TClipCutBase : public TOperation
{
public:
  TClipCutBase(TOperation::TTemplate const& kind, TMontage& montage, TClip& clip);
  ~TClipCutBase() override;

  QString GetDetailedDescription() const override;
  TClip* GetRightPart() const { return m_right; }

protected:
  // Two copies of the clip in this montage, new uids, no group.
  void MakeParts();
  // The parts replace the clip (redo) or the clip the parts (undo); each list (may be null) gives
  // the markers that follow the clips in.
  void PutPartsIn(bool removeMarkers, TMarkerSequence const* leftMarkers, TMarkerSequence const* rightMarkers,
                  int notify);
  void PutClipBack(bool removeMarkers, TMarkerSequence const* markers, int notify);
  // The parts go in with the saved markers before leftEnd following the left part and those after
  // rightStart the right part.
  void PutPartsInWithMarkers(TMarkerSequence const& saved, frame_t leftEnd, frame_t rightStart, int notify);

  TMontage& m_montage;
  TClip* m_clip;
  TClip* m_left = nullptr;
  TClip* m_right = nullptr;
  // Whichever clips are out of the montage.
  std::unique_ptr<TClip> m_ownedClip;
  std::unique_ptr<TClip> m_ownedLeft;
  std::unique_ptr<TClip> m_ownedRight;
};

class TOp_SplitClip : public TClipCutBase
{
public:
  TOp_SplitClip(TMontage& montage, TClip& clip, frame_t position, frame_t crossfadeLength);
  // Submits a split; the operation when the history kept it, else null.
  static TOp_SplitClip* Create(TMontage& montage, TClip& clip, frame_t position, frame_t crossfadeLength);

  bool Execute(int notify) override;
  void Reexecute(int notify) override;
  void Unexecute(int notify) override;

private:
  frame_t m_position;
  frame_t m_crossfadeLength;
  TMontageMarkerSequence m_savedMarkers;
};

class TOp_SplitCutClip : public TClipCutBase
{
public:
  // The range lies strictly inside the clip.
  TOp_SplitCutClip(TMontage& montage, TClip& clip, TFrameRange range);
  static void Create(TMontage& montage, TClip& clip, TFrameRange range);

  bool Execute(int notify) override;
  void Reexecute(int notify) override;
  void Unexecute(int notify) override;

private:
  frame_t m_rangeStart;
  frame_t m_rangeEnd;
};

class TOp_SplitEraseClip : public TClipCutBase
{
public:
  TOp_SplitEraseClip(TMontage& montage, TClip& clip, TFrameRange range, bool crossfade);

  bool Execute(int notify) override;
  void Reexecute(int notify) override;
  void Unexecute(int notify) override;

private:
  frame_t m_rangeStart;
  frame_t m_rangeEnd;
  bool m_crossfade;
  TMontageMarkerSequence m_savedMarkers;
};
