// The undoable edits that only move segments of an audio file document: delete, crop, silence, insert
// silence, move, push and swap the stereo channels. Nothing is read or written on disk; each edit is
// one undo step (or none with withUndo off) and puts the document back when it fails. Main thread.
#pragma once

#include "source/documents/base/FrameTypes.h"

#include <cstdint>

class TMarker;
class TWave;

// Frames start..end of the masked channels go; the cursor goes to start, the selection is gone.
void DeleteAudio(TWave& document, uint64_t channels, frame_t start, frame_t end, int32_t editMode,
                 bool withUndo);
// The selection of the edit channels; an exception is shown to the user.
void DeleteSelection(TWave& document, int32_t editMode);
// Keeps only the selection (the command offers it only with one); an exception is shown.
void CropAudio(TWave* document, int32_t editMode);
void SilenceAudio(TWave& document, uint64_t channels, frame_t start, frame_t end, bool withUndo);
// end - start + 1 frames of silence at start; markers after start move behind it, the spared one not.
void InsertSilence(TWave& document, uint64_t channels, frame_t start, frame_t end, bool withUndo,
                   bool keepLengths, TMarker const* sparedMarker);
// Only the first two channels: the range is taken out and inserted at destination (counted after
// the removal) and selected there.
void MoveAudio(TWave& document, uint64_t destinationChannels, frame_t destination, uint64_t sourceChannels,
               frame_t start, frame_t end, bool withUndo);
// Only the first two channels: the range is left as silence and its copy overwrites from destination.
void PushAudio(TWave& document, uint64_t channels, frame_t destination, frame_t start, frame_t end,
               bool withUndo);
// Stereo documents only; others are left alone.
void SwapStereoChannels(TWave& document, frame_t start, frame_t end, bool withUndo);
// Over the process range; an exception is shown.
void SwapChannelsCommand(TWave& document);

// The undo names, translated in "Audio".
namespace SegmentEditNames
{
char const* const kDelete = "Delete";
char const* const kCrop = "Crop";
char const* const kSilence = "Silence";
char const* const kInsertSilence = "Insert silence";
char const* const kMove = "Move";
char const* const kPush = "Push";
char const* const kSwap = "Swap stereo channels";
} // namespace SegmentEditNames
