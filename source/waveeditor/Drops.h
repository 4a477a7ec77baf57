// Drops of audio on a waveform or on an empty place of the workspace: a range dragged out of a
// document, an audio file, or another application's region. The source is opened hidden when it is
// not open; the audio is inserted (copy or move) or becomes a document of its own. Main thread.
#pragma once

#include "platform/ambrel/TFilePlacement.h"
#include "source/documents/base/FrameTypes.h"

#include <cstdint>

class QMimeData;
class QObject;
class TWave;

// What the workspace does with a drop without a target; the user interface installs them.
struct TDropHooks
{
  // Shows the source document in the workspace at the placement with the range.
  void (*insertIntoProject)(TWave& source, frame_t start, frame_t end,
                            TFilePlacement const& placement) = nullptr;
  // A new document of the range, opened in the workspace.
  void (*copyRangeToNewDocument)(QObject* parent, TWave& source, int flags, int options, frame_t start,
                                 frame_t end, int alternateMode, uint64_t channels,
                                 TFilePlacement const& placement) = nullptr;
};
extern TDropHooks g_dropHooks;

// A document drag of kind "Wave" of another document than the one excluded.
bool IsWaveMimeData(QMimeData const* data, TWave const* exclude);
TWave* GetWaveFromMimeData(QMimeData const* data);
// dropAction 1 copies, 2 moves.
void DropOnWave(QMimeData const* data, int dropAction, TWave* target, uint64_t targetChannels,
                frame_t position, bool snap, QObject* parent, int alternateMode, bool workspaceDrop,
                TFilePlacement const& placement);
