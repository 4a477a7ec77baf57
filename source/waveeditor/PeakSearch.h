// The sample peak or true peak of a range of a document's channels: from the peak data the audio files
// already keep when the whole of a one-file channel is asked for, else by reading the range. Linear
// values (1.0 full scale). Main thread.
#pragma once

#include "source/documents/base/FrameTypes.h"

#include <cstdint>

class QObject;
class TWave;

// Peak kinds.
constexpr int kSamplePeak = 0;
constexpr int kTruePeak = 1;
// The peak data table of the plain (not Mid/Side) waveform.
constexpr int kPlainPeakTable = 1;

// first: the first masked channel's peak; second: the second's, or the first's again for one
// channel. Both 0 when the scan fails or is cancelled.
void FindPeaks(TWave& document, QObject* parent, int peakKind, uint64_t channelMask, frame_t start,
               frame_t end, float& firstPeak, float& secondPeak, int32_t editMode);

// Only for the whole document (start 0, end its last frame): each requested channel of the first two
// must be one segment over the whole of one channel of an audio file whose peak data of the table holds
// that channel's maximum. True when every requested channel was answered; both 0 otherwise.
bool FindPeaksFromPeakData(TWave& document, int table, uint64_t channelMask, frame_t start, frame_t end,
                           float& firstPeak, float& secondPeak);
