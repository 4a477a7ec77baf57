// The undoable changes of clip properties in place: the level envelope before or after the plug-ins,
// muting, gains of many clips, the crossfade of two overlapping clips and the media a clip plays.
// Each swap operation keeps the state the montage does not have now, so one Swap serves undo and
// redo; clips change under the document mutex, notifications go out after it. Main thread only.
#pragma once

#include "core/runtime/TOperation.h"
#include "source/documents/base/FrameTypes.h"
#include "source/montage/ClipOperations.h"
#include "source/montage/MediaFileLinks.h"

#include <QMap>
#include <QString>

#include <cstdint>
#include <vector>

class TAbstractMedia;
class TClip;
class TMontage;

// A clip and a gain (linear factor).
struct TClipGain
{
  TClip* clip = nullptr;
  float gain = 1.0f;
};

class TOp_EnvPrePostToggle : public TSwapOperation
{
public:
  TOp_EnvPrePostToggle(TMontage& montage, TClip& clip);

  QString GetDetailedDescription() const override;
  bool Execute(int notify) override;
  void Swap(int notify) override;

private:
  TClip* m_clip;
  TMontage& m_montage;
};

class TOp_MuteClips : public TSwapOperation
{
public:
  // For each clip uid, the muted bit the clip does not have now.
  TOp_MuteClips(TMontage& montage, QMap<int32_t, bool> muteMap);

  bool Execute(int notify) override;
  void Swap(int notify) override;

private:
  TMontage& m_montage;
  QMap<int32_t, bool> m_muteMap;
};

class TOp_AdjustMultiGain : public TSwapOperation
{
public:
  TOp_AdjustMultiGain(TMontage& montage, std::vector<TClipGain> gains);

  bool Execute(int notify) override;
  void Swap(int notify) override;

private:
  TMontage& m_montage;
  std::vector<TClipGain> m_gains;
};

class TOp_XFadeClip : public TSwapOperation
{
public:
  // The states of the earlier (a) and the later (b) clip before the live change.
  TOp_XFadeClip(TMontage& montage, TClipResizeEntry const& a, TClipResizeEntry const& b);

  QString GetDetailedDescription() const override;
  bool Execute(int notify) override;
  void Swap(int notify) override;
  bool MergeWithPreviousOperation(TOperation& older) override;

private:
  TMontage& m_montage;
  TClipResizeEntry m_stateA;
  TClipResizeEntry m_stateB;
};

class TOp_SubstituteMediaInOneClip : public TOperation
{
public:
  TOp_SubstituteMediaInOneClip(TMontage& montage, TClip& clip, TMediaReference const& media,
                               uint64_t channelMask, frame_t sourceStart, frame_t length, bool rename);
  // Lets go of the entry of the media the clip does not play at that moment.
  ~TOp_SubstituteMediaInOneClip() override;

  QString GetDetailedDescription() const override;
  bool Execute(int notify) override;
  void Reexecute(int notify) override;
  void Unexecute(int notify) override;

private:
  void Apply(bool toNew, int notify);

  TMontage& m_montage;
  TClip* m_clip;
  TAbstractMedia* m_oldMedia;
  int32_t m_oldUid;
  TMediaReference m_newMedia;
  // The montage's entry of the new media, taken by Execute; 0 before.
  int32_t m_newUid = 0;
  frame_t m_oldSourceStart;
  TManualFades m_oldFades;
  uint64_t m_oldChannelMask;
  frame_t m_newSourceStart;
  TManualFades m_newFades{0, 0, 0, -1};
  uint64_t m_newChannelMask;
  bool m_rename;
  bool m_applied = false;
};
