// Sample conversion: raw interleaved frames in any stored sample format (a format flag word) to one
// float buffer per channel and back, the smallest and largest sample of each channel of raw data, and
// single raw samples. Full scale is 1.0; float to integer truncates toward zero and clamps, not-a-
// number gives the format's most negative value. A flag word that matches no format converts
// nothing. No allocation, no locks, no errors: callable from the audio callback; callers size the
// buffers (at most 64 channels, as a channel mask holds).
#pragma once

#include <cstdint>

// n frames of C interleaved channels from the given frame of the source. Source channel -1: channel c
// goes to buffer c; a channel c >= 0: only that one, to the buffer of the destination channel
// (negative: buffer 0). Writing starts at the destination index of each buffer. A null source writes
// zeros.
void ConvertSamplesToFloat(void const* source, int64_t sourceFrame, int channels, int sourceChannel,
                           int frames, float* const* buffers, int64_t destinationIndex,
                           int destinationChannel, int32_t format);

// n frames from the buffers' source index into the destination from the given frame. Source channel
// -1: C interleaved channels, channel c from buffer c; a channel c >= 0: one channel, from buffer c.
void ConvertSamplesFromFloat(float const* const* buffers, int sourceChannel, int64_t sourceIndex,
                             int channels, int frames, void* destination, int64_t destinationFrame,
                             int32_t format);

// Whether ConvertRawSamples converts from and to the format: the linear integer and float formats.
bool IsRawConvertible(int32_t format);
// n samples of one stored format into another, each as ConvertSamplesToFloat and then
// ConvertSamplesFromFloat would give it (the channels of interleaved frames are only a count here), in
// one pass without a float block per channel. Equal formats copy.
void ConvertRawSamples(void const* source, int32_t sourceFormat, int64_t samples, void* destination,
                       int32_t destinationFormat);

// The largest and smallest sample of each of C channels over n frames, in float full scale; store
// replaces the values in the arrays, otherwise they only grow the range. Float scans start from
// +1,000,000 (smallest) and -1,000,000 (largest).
void FindSampleMinMax(void const* source, int channels, int frames, float* largest, float* smallest,
                      bool store, int32_t format);

// The sample at index * stride (in samples) of the data: as a 16-bit value (upper 16 bits of wider
// integers; float scaled as 24 bits and shifted down by 8), as a float, or written from a float.
int16_t GetSampleAsInt16(void const* data, int64_t index, int stride, int32_t format);
float GetSampleAsFloat(void const* data, int64_t index, int stride, int32_t format);
void SetSampleFromFloat(void* data, int64_t index, int stride, int32_t format, float value);
