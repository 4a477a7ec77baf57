// Merging the two channels of a range into a new mono document: their sum (or difference), scaled
// down by a first peak pass just enough not to clip and never halved. Main thread.
#pragma once

#include "platform/ambrel/TFilePlacement.h"
#include "source/AudioEngine/TSampleFifo.h"
#include "source/documents/base/FrameTypes.h"
#include "source/documents/base/TSamplePattern.h"

#include <cstdint>

class QObject;
class TWave;

struct TChannelMergeState
{
  TSampleFifo output;
  TSamplePattern sourcePattern;
  TSamplePattern monoPattern;
  int32_t scanned = 0;
  float peak = 0;
  float gain = 1.0f;
  bool subtract = false;
};

int MergeChannelsBlock(void* state, TSampleFifo& input, TSampleFifo& output, int callKind);
// The new document, or null after a failure or a cancel.
TWave* MergeChannels(TWave& document, QObject* parent, frame_t start, frame_t end, bool subtract,
                     bool newDocument, int32_t valueA, TFilePlacement const& placement);
