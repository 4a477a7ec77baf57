// Between the meters and their users: feeding a loudness and a true-peak meter with a span of any
// length (with a pooled tasker, runs of blocks spread over the pool channel by channel), the
// gain of a measured loudness, the speaker arrangement of a channel count, and the setting that holds
// the loudness reference ("LoudnessHelper", tag "ref").
#pragma once

#include <cstdint>

class Loudness;
class TMultiTasker;
class TruePeak;
class TSamplePattern;
class TTaggedInputStream;
class TTaggedOutputStream;

// frames frames from offset on in every channel, with either meter or both (null skips one; tasker
// may be null), in blocks of the meters' maximum block size, in order. With a pooled tasker a span
// of several blocks goes in runs, each channel of each meter one task; the results are bit for bit
// those of the calling thread alone, and the call returns once every task it started has ended. A
// negative offset or frame count, or fewer channels than a meter reads, measures nothing.
void RunLoudnessAndTruePeak(TMultiTasker* tasker, Loudness* loudness, TruePeak* truePeak, float** channels,
                            int channelCount, int frames, int offset);
// One block of at most the meters' maximum block size, on the calling thread.
void RunLoudnessAndTruePeakBlock(TMultiTasker* tasker, Loudness* loudness, TruePeak* truePeak,
                                 float** channels, int frames);

// Kind 1: maximum short-term loudness, 2: the range's high loudness, else integrated; 0 without a meter.
float GetLoudnessAmplitude(Loudness const* loudness, int kind);

// The VST3 speaker mask of the pattern's channel count (stereo for counts without a layout).
uint64_t GetSpeakerArrangement(TSamplePattern const& pattern);
uint64_t GetSpeakerArrangement(int channels);

// The setting's reader keeps the reference for a missing, damaged or non-finite value, or one outside
// [-70, 0) LUFS.
void ReadLoudnessHelperSetting(TTaggedInputStream& stream);
void WriteLoudnessHelperSetting(TTaggedOutputStream& stream);
