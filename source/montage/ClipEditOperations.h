// The undoable steps that rename a clip, change its comment or delete clips. A deletion owns the
// removed clips (and, when the montage removes bound markers with their clips, those markers) while
// it stands done, and gives them back on undo; clips leave and return under the document mutex.
// Main thread only.
#pragma once

#include "core/runtime/TOperation.h"
#include "source/markers/TMontageMarkerSequence.h"
#include "source/montage/TMontage.h"

#include <QString>

#include <cstdint>
#include <vector>

class TClip;

class TOp_RenameClip : public TStringOperation
{
public:
  TOp_RenameClip(TMontage& montage, TClip& clip, QString const& newName);

  QString GetDetailedDescription() const override;
  QString GetCurrentValue() const override;
  void SetCurrentValue(QString const& value) override;
  void NotifyValueChanged(int notify) override;

private:
  TMontage& m_montage;
  TClip* m_clip;
};

class TOp_SetClipComment : public TStringOperation
{
public:
  TOp_SetClipComment(TMontage& montage, TClip& clip, QString const& newComment);

  QString GetDetailedDescription() const override;
  QString GetCurrentValue() const override;
  void SetCurrentValue(QString const& value) override;
  void NotifyValueChanged(int notify) override;

private:
  TMontage& m_montage;
  TClip* m_clip;
};

class TOp_DeleteClips : public TOperation
{
public:
  // Locked clips (flag 0x004) stay; the count is that of the clips asked for.
  TOp_DeleteClips(TMontage& montage, std::vector<TClip*> const& clips);
  ~TOp_DeleteClips() override;

  QString GetDetailedDescription() const override;
  bool Execute(int notify) override;
  void Reexecute(int notify) override;
  void Unexecute(int notify) override;
  bool MergeWithPreviousOperation(TOperation& older) override;

private:
  std::vector<TClip*> m_clipsToDelete;
  TMontageMarkerSequence m_removedMarkers;
  // Owned while the deletion stands.
  TMontage::TClipOwnerList m_removedClips;
  TMontage& m_montage;
  bool m_withBoundMarkers;
  int32_t m_count;
};
