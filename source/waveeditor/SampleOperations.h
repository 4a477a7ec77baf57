// The edits that compute samples of a range: reverse, mix one document into another with two gains,
// invert the phase, measure and remove a DC offset. Each is one undo step and puts the document back
// when it fails or is cancelled. Only the first two channels take part. Main thread.
#pragma once

#include "source/AudioEngine/TSampleFifo.h"
#include "source/documents/base/FrameTypes.h"

#include <cstdint>

class QObject;
class TWave;

// "AudioProcessMisc": the gains of the last paste mix (linear; a stored value that is not finite or
// negative reads as 1).
struct TAudioProcessMisc
{
  float mixDestGain = 1.0f;
  float mixClipboardGain = 1.0f;
};
TAudioProcessMisc& AudioProcessMisc();
void LoadAudioProcessMisc(class TTaggedInputStream& stream);
void SaveAudioProcessMisc(class TTaggedOutputStream& stream);

void ReverseAudio(TWave& document, QObject* parent, uint64_t channels, frame_t start, frame_t end,
                  bool withUndo);
// Source frames sourceStart..sourceEnd times sourceGain added to the destination's frames from
// position on times destinationGain, in single precision and unclipped; a mix past the end lengthens.
void MixAudio(TWave& destination, QObject* parent, uint64_t destinationChannels, frame_t position,
              TWave& source, uint64_t sourceChannels, float destinationGain, float sourceGain,
              frame_t sourceStart, frame_t sourceEnd, bool select, bool withUndo);
void InvertPhase(TWave& document, QObject* parent, uint64_t channels, frame_t start, frame_t end,
                 int32_t editMode, bool withUndo);
// The mean of each of the first two masked channels; false when the scan did not complete.
bool MeasureDCOffset(TWave& document, QObject* parent, uint64_t channels, frame_t start, frame_t end,
                     float& firstOffset, float& secondOffset, int32_t editMode);
void RemoveDCOffset(TWave& document, QObject* parent, uint64_t channels, frame_t start, frame_t end,
                    int32_t editMode, float firstOffset, float secondOffset);
// Measures over the process range, asks (unless quiet) and removes.
void RemoveDCOffsetCommand(QObject* parent, TWave* document, bool quiet, int32_t editMode);

// The block callbacks.
int InvertPhaseBlock(void* state, TSampleFifo& input, TSampleFifo& output, int callKind);
struct TDCMeasurement
{
  double firstSum = 0;
  double secondSum = 0;
  int64_t frames = 0;
};
int SumSamplesBlock(void* state, TSampleFifo& block, int callKind);
struct TDCRemoval
{
  float firstOffset = 0;
  float secondOffset = 0;
};
int SubtractOffsetBlock(void* state, TSampleFifo& input, TSampleFifo& output, int callKind);
