// The kinds of the montage model's operations and macros: identifier, undo flags and the display
// name the Undo and Redo menus show. Static objects that live from load to exit.
#pragma once

#include "core/runtime/TOperation.h"

// Flag sets the montage kinds use: kept and never merged; kept and merged later; merged later or
// at once within the merging window and not logged.
constexpr int kMontageKindKept = EOpKeep;
constexpr int kMontageKindMergedLater = EOpKeep | EOpMergeWithDelay;
constexpr int kMontageKindSnapshot = EOpNotLogged | EOpKeep | EOpMergeWithinWindow | EOpMergeWithDelay;
constexpr int kMontageKindSnapshotImmediate = EOpNotLogged | EOpKeep | EOpMergeWithinWindow | EOpMergeAtOnce;

extern TOperation::TTemplate const g_kindApplySnapshot;
extern TOperation::TTemplate const g_kindApplySnapshotImmediate;
extern TOperation::TTemplate const g_kindSlideClipSource;
extern TOperation::TTemplate const g_kindMoveClip;
extern TOperation::TTemplate const g_kindResizeClip;
extern TOperation::TTemplate const g_kindRenameClip;
extern TOperation::TTemplate const g_kindSetClipComment;
extern TOperation::TTemplate const g_kindDeleteClips;
extern TOperation::TTemplate const g_kindModifyEnvelope;
extern TOperation::TTemplate const g_kindModifyMultiLevels;
// No display name: its operation gives its own short description.
extern TOperation::TTemplate const g_kindChangeClipEnvelopeSet;
extern TOperation::TTemplate const g_kindAutoFadeToggle;
extern TOperation::TTemplate const g_kindSetCuePoint;
extern TOperation::TTemplate const g_kindChangePanMode;
extern TOperation::TTemplate const g_kindSplitClip;
extern TOperation::TTemplate const g_kindEnvPrePostToggle;
extern TOperation::TTemplate const g_kindSplitCutClip;
extern TOperation::TTemplate const g_kindSplitEraseClip;
extern TOperation::TTemplate const g_kindAdjustMultiGain;
extern TOperation::TTemplate const g_kindSubstituteMediaInOneClip;
extern TOperation::TTemplate const g_kindSplitAllTracks;
extern TOperation::TTemplate const g_kindEraseRangeInAllTracks;
extern TOperation::TTemplate const g_kindXFadeClip;
extern TOperation::TTemplate const g_kindMuteClips;
extern TOperation::TTemplate const g_kindInsertNewClip;
extern TOperation::TTemplate const g_kindPasteInsertClip;
extern TOperation::TTemplate const g_kindPasteOverwriteClip;
extern TOperation::TTemplate const g_kindPasteMixClip;
extern TOperation::TTemplate const g_kindCopyClips;
extern TOperation::TTemplate const g_kindInsertFiles;
extern TOperation::TTemplate const g_kindAddFilesAcrossTracks;
extern TOperation::TTemplate const g_kindDeleteTimeRange;
extern TOperation::TTemplate const g_kindDeleteSelectionRange;
extern TOperation::TTemplate const g_kindTranscribeMarkers;
extern TOperation::TTemplate const g_kindResetClip;
extern TOperation::TTemplate const g_kindResetClips;
extern TOperation::TTemplate const g_kindChangeEffect;

// Made on first use.
TOperation::TTemplate const& KindPasteStereoToMidSide();
