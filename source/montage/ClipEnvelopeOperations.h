// The undoable changes of one clip's envelopes and settings: an edited envelope, the level of several
// clips at once, the whole envelope list, the automatic fades, the cue point and the pan mode. The
// envelope edits are made live first and recorded after; undo and redo exchange the kept state with
// the clip's under the document mutex. Main thread only.
#pragma once

#include "core/runtime/TOperation.h"
#include "source/documents/base/FrameTypes.h"
#include "source/montage/ClipEnvelope.h"
#include "source/montage/ClipOperations.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class TClip;
class TMontage;

// Each clip's envelope of the kind and, when distinct, its partner, in list order (a clip equal to
// the one before it, listed twice for a per-channel pair, is skipped): f(clip, the envelope's index in
// the clip's list, its running number from 0).
void ForEachEnvelopeOfKind(std::vector<TClip*> const& clips, int32_t kind,
                           std::function<void(TClip& clip, int index, int number)> const& f);
// Copies of the envelopes ForEachEnvelopeOfKind walks.
void CollectEnvelopes(std::vector<TClip*> const& clips, TEnvelopeList& list, int32_t kind);

// The main workspace hears which clip's fade-in (kind 4) or fade-out (kind 1) automatic crossfading
// changed last; no hook set: nobody hears.
using TFadeChangeHint = std::function<void(TMontage& montage, int32_t clipUid, int kind)>;
void SetFadeChangeHint(TFadeChangeHint hint);
void TellFadeChanged(TMontage& montage, TClip const& clip, int kind);

class TOp_ModifyEnvelope : public TSwapOperation
{
public:
  TOp_ModifyEnvelope(TMontage& montage, TClip& clip, int envelopeIndex, TClipEnvelope const& before,
                     TManualFades const& fadesBefore, frame_t cuePointBefore, int extraEvent);

  QString GetDetailedDescription() const override;
  bool Execute(int notify) override;
  void Swap(int notify) override;
  bool MergeWithPreviousOperation(TOperation& older) override;

private:
  void Notify();

  TMontage& m_montage;
  TClip* m_clip;
  int m_envelopeIndex;
  TClipEnvelope m_otherEnvelope;
  TManualFades m_otherManualFades;
  frame_t m_otherCuePoint;
  int m_extraEvent;
};

class TOp_ModifyMultiLevels : public TSwapOperation
{
public:
  TOp_ModifyMultiLevels(TMontage& montage, int32_t kind, TEnvelopeList const& before,
                        std::vector<TClip*> clips);

  bool Execute(int notify) override;
  void Swap(int notify) override;
  bool MergeWithPreviousOperation(TOperation& older) override;

private:
  TMontage& m_montage;
  int32_t m_kind;
  TEnvelopeList m_otherEnvelopes;
  std::vector<TClip*> m_targetClips;
};

class TOp_ChangeClipEnvelopeSet : public TSwapOperation
{
public:
  // The cue point before is the clip's present one unless given.
  TOp_ChangeClipEnvelopeSet(TMontage& montage, TClip& clip, TEnvelopeList const& before,
                            TManualFades const& fadesBefore, QString description,
                            frame_t const* cuePointBefore = nullptr);

  QString GetShortDescription() const override { return m_description; }
  QString GetDetailedDescription() const override;
  bool Execute(int notify) override;
  void Swap(int notify) override;
  bool MergeWithPreviousOperation(TOperation& older) override;

private:
  TMontage& m_montage;
  TClip* m_clip;
  TEnvelopeList m_otherEnvelopes;
  TManualFades m_otherManualFades;
  frame_t m_otherCuePoint;
  QString m_description;
};

class TOp_AutoFadeToggle : public TSwapOperation
{
public:
  TOp_AutoFadeToggle(TMontage& montage, TClip& clip, bool fadeIn);

  QString GetDetailedDescription() const override;
  bool Execute(int notify) override;
  void Swap(int notify) override;

private:
  TMontage& m_montage;
  TClip* m_clip;
  bool m_fadeIn;
  TManualFades m_otherManualFades;
};

class TOp_SetCuePoint : public TOperation
{
public:
  // Mode 0 the explicit value, 1 the end of the fade-in, 2 the start of the fade-out.
  TOp_SetCuePoint(TMontage& montage, TClip& clip, frame_t value, int mode);

  QString GetDetailedDescription() const override;
  // Do, undo and redo: each call returns to the state before the last one.
  bool Execute(int notify) override;
  void Reexecute(int notify) override { Execute(notify); }
  void Unexecute(int notify) override { Execute(notify); }
  bool MergeWithPreviousOperation(TOperation& older) override;

private:
  TMontage& m_montage;
  TClip* m_clip;
  frame_t m_value;
  int m_mode;
};

class TOp_ChangePanMode : public TOperation
{
public:
  TOp_ChangePanMode(TMontage& montage, TClip& clip, int32_t panMode);

  QString GetDetailedDescription() const override;
  bool Execute(int notify) override;
  void Reexecute(int notify) override { Execute(notify); }
  void Unexecute(int notify) override { Execute(notify); }
  bool MergeWithPreviousOperation(TOperation& older) override;

private:
  TMontage& m_montage;
  TClip* m_clip;
  int32_t m_otherPanMode;
};
