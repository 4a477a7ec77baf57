/*
 * Defines the kinds that montage operations and macros refer to, each a constant template of
 * identifier, flag set, display name and a last argument that is null throughout. The flag set
 * decides how the undo history treats an operation: kept as its own step, or open to merging with
 * a later one. The objects at namespace scope are built in the order written here while the
 * program loads, so static initializers in other files can't count on them. The mid/side paste
 * kind is built inside a function instead. The header must stay included, since its extern
 * declarations give these constants external linkage.
 */
#include "source/montage/MontageOperationKinds.h"

// Differs from the immediate kind below in one flag: EOpMergeWithDelay here, EOpMergeAtOnce there.
// These two are the only kinds here that carry EOpNotLogged and EOpMergeWithinWindow.
TOperation::TTemplate const g_kindApplySnapshot("TOp_ApplyAudioMontageSnapshot", kMontageKindSnapshot,
                                                "Apply Snapshot", nullptr);
// Shows the same menu text as the delayed kind, so only the identifier and the flags tell the two
// apart.
TOperation::TTemplate const g_kindApplySnapshotImmediate("TOp_ApplyAudioMontageSnapshotIM",
                                                         kMontageKindSnapshotImmediate, "Apply Snapshot",
                                                         nullptr);
// With kMontageKindMergedLater a run of small changes, such as the steps of a drag, can end up as
// one undo step; a kind with kMontageKindKept leaves one step per operation.
TOperation::TTemplate const g_kindSlideClipSource("TOp_SlideClipSource", kMontageKindMergedLater,
                                                  "Slide audio source in clip", nullptr);
TOperation::TTemplate const g_kindMoveClip("TOp_MoveClip", kMontageKindMergedLater, "Move clips", nullptr);
TOperation::TTemplate const g_kindResizeClip("TOp_ResizeClip", kMontageKindMergedLater, "Resize clip",
                                             nullptr);
TOperation::TTemplate const g_kindRenameClip("TOp_RenameClip", kMontageKindMergedLater, "Rename clip",
                                             nullptr);
TOperation::TTemplate const g_kindSetClipComment("TOp_SetClipComment", kMontageKindMergedLater,
                                                 "Edit clip comment", nullptr);
// Open to merging, unlike the two range deletions further down, which stay separate steps.
TOperation::TTemplate const g_kindDeleteClips("TOp_DeleteClips", kMontageKindMergedLater,
                                              "Delete Selected Clips", nullptr);
TOperation::TTemplate const g_kindModifyEnvelope("TOp_ModifyEnvelope", kMontageKindMergedLater,
                                                 "Modify envelope", nullptr);
TOperation::TTemplate const g_kindModifyMultiLevels("TOp_ModifyMultiLevels", kMontageKindMergedLater,
                                                    "Modify multiple clip levels", nullptr);
// Code that shows a kind's name must expect null here. The identifier also starts with "Op_" and
// not "TOp_", so no common prefix can be relied on.
TOperation::TTemplate const g_kindChangeClipEnvelopeSet("Op_ChangeClipEnvelopeSet", kMontageKindMergedLater,
                                                        nullptr, nullptr);
// Kept and never merged: switching the mode twice leaves two undo steps, each of which can be
// undone by itself.
TOperation::TTemplate const g_kindAutoFadeToggle("TOp_AutoFadeToggle", kMontageKindKept,
                                                 "Change auto-fade mode", nullptr);
TOperation::TTemplate const g_kindSetCuePoint("TOp_SetCuePoint", kMontageKindMergedLater, "Change cue point",
                                              nullptr);
TOperation::TTemplate const g_kindChangePanMode("TOp_ChangePanMode", kMontageKindMergedLater,
                                                "Change Pan Mode", nullptr);
// Splitting, split/cut and split/erase have the same flags but separate identifiers and menu
// texts, so each can be told apart in the Undo menu.
TOperation::TTemplate const g_kindSplitClip("TOp_SplitClip", kMontageKindKept, "Split clip", nullptr);
TOperation::TTemplate const g_kindEnvPrePostToggle("TOp_EnvPrePostToggle", kMontageKindKept,
                                                   "Level/fade envelope after effects", nullptr);
TOperation::TTemplate const g_kindSplitCutClip("TOp_SplitCutClip", kMontageKindKept, "Split/Cut clip",
                                               nullptr);
TOperation::TTemplate const g_kindSplitEraseClip("TOp_SplitEraseClip", kMontageKindKept, "Split/Erase clip",
                                                 nullptr);
TOperation::TTemplate const g_kindAdjustMultiGain("TOp_AdjustMultiGain", kMontageKindKept, "Meta Normalizing",
                                                  nullptr);
TOperation::TTemplate const g_kindSubstituteMediaInOneClip("TOp_SubstituteMediaInOneClip", kMontageKindKept,
                                                           "Substitute source", nullptr);
// This identifier and that of the range erase start with "TOP_" in capitals, so a comparison with
// them has to match case exactly.
TOperation::TTemplate const g_kindSplitAllTracks("TOP_SplitAllTracks", kMontageKindKept, "Split clips",
                                                 nullptr);
TOperation::TTemplate const g_kindEraseRangeInAllTracks("TOP_EraseRangeInAllTracks", kMontageKindKept,
                                                        "Erase range across tracks", nullptr);
// Merged later, while the kinds around it are kept as single steps.
TOperation::TTemplate const g_kindXFadeClip("TOp_XFadeClip", kMontageKindMergedLater, "Crossfade clips",
                                            nullptr);
TOperation::TTemplate const g_kindMuteClips("TOp_MuteClips", kMontageKindKept, "Mute clip", nullptr);
TOperation::TTemplate const g_kindInsertNewClip("TOp_InsertNewClip", kMontageKindKept, "Insert clip",
                                                nullptr);
TOperation::TTemplate const g_kindPasteInsertClip("TOp_PasteInsertClip", kMontageKindKept,
                                                  "Paste-insert clip", nullptr);
TOperation::TTemplate const g_kindPasteOverwriteClip("TOp_PasteOverwriteClip", kMontageKindKept,
                                                     "Paste-overwrite clip", nullptr);
TOperation::TTemplate const g_kindPasteMixClip("TOp_PasteMixClip", kMontageKindKept, "Paste-mix clip",
                                               nullptr);
TOperation::TTemplate const g_kindCopyClips("TOp_CopyClips", kMontageKindKept, "Copy/Insert clip(s)",
                                            nullptr);
// Has no prefix in its identifier, and shares its menu text with the kind that adds files across
// tracks.
TOperation::TTemplate const g_kindInsertFiles("InsertFiles", kMontageKindKept, "Insert file(s)", nullptr);
TOperation::TTemplate const g_kindAddFilesAcrossTracks("TOp_AddFilesAccrossTracks", kMontageKindKept,
                                                       "Insert file(s)", nullptr);
TOperation::TTemplate const g_kindDeleteTimeRange("TOp_DeleteTimeRange", kMontageKindKept,
                                                  "Delete Audio in time range", nullptr);
TOperation::TTemplate const g_kindDeleteSelectionRange("TOp_DeleteSelectionRange", kMontageKindKept,
                                                       "Delete track selected range", nullptr);
TOperation::TTemplate const g_kindTranscribeMarkers("TOp_TranscribeMarkers", kMontageKindKept,
                                                    "Create Markers", nullptr);
// The identifiers of this kind and the next differ by one letter and the menu texts not at all, so
// take care which of the two an operation names.
TOperation::TTemplate const g_kindResetClip("TOp_ResetClip", kMontageKindKept, "Reset clips", nullptr);
TOperation::TTemplate const g_kindResetClips("TOp_ResetClips", kMontageKindKept, "Reset clips", nullptr);
TOperation::TTemplate const g_kindChangeEffect("TOp_ChangeEffect", kMontageKindMergedLater, "Change effect",
                                               nullptr);

// The first call constructs the kind and later calls return the same object. The language makes
// that construction safe against concurrent first calls, and a static initializer in another file
// may call this where it could not rely on the globals above.
TOperation::TTemplate const& KindPasteStereoToMidSide()
{
  static TOperation::TTemplate const kind("PasterStereoToMidSide", kMontageKindKept,
                                          "Paste Stereo to Mid/Side Tracks", nullptr);
  return kind;
}
