// The DSP library's FFT: an unnormalised forward real transform of a power-of-two length, computed
// in place, the window generator and the analysis parameter record. After Init the transform
// allocates nothing and takes no lock; set-ups are read-only while transforms run, so the channels of
// one unit may be transformed on different threads at once.
#pragma once

#include <cstdint>
#include <vector>

// Window kinds of GenerateWindowCoefficients.
enum EFftWindow : int32_t
{
  EFftWindowRectangle = 0,
  EFftWindowHann = 1,
  // 0.54 - 0.46 cos: the analysis window of the meters; its power correction is 1 / 0.54^2.
  EFftWindowHamming = 4
};

// Parameters of an analysis: overlap of successive windows (fraction of a window), window length in
// frames, window kind and the window's extra parameter (unused by the kinds above).
struct TfftAlgo
{
  float overlap = 0.0f;
  int32_t fftSize = 1024;
  int32_t windowKind = EFftWindowHamming;
  double windowParameter = 0.0;
};

class TFftUnit
{
public:
  // A set-up for transforms of 2^log2Size real values (2 to 2^24) for the channels; false otherwise.
  bool Init(int log2Size, int channels);
  int GetSize() const { return m_size; }
  int GetChannels() const { return m_channels; }
  // data holds N + 2 floats: N real samples in, N / 2 + 1 interleaved complex bins (re, im) out, bin 0
  // and bin N / 2 with zero imaginary parts. Unnormalised: a constant 1 gives bin 0 = N.
  void Execute(int channel, float* data) const;

private:
  int m_size = 0;
  int m_channels = 0;
  // The complex transform of N / 2 values: its bit-reversal pairs and its twiddles stage by stage.
  std::vector<int32_t> m_swaps;
  std::vector<float> m_stageTwiddles;
  // e^(-2 pi i k / N) for k <= N / 4, that splits the complex result into the real one.
  std::vector<float> m_splitTwiddles;
};

// count coefficients of the window kind (kind 4 Hamming, 0 rectangle, any other Hann), periodic:
// coefficient i of a window that repeats every count values.
void GenerateWindowCoefficients(int32_t kind, float* out, int count, double parameter);

// The samples that a window of size shares with the next: size * overlap truncated, 0 to size - 1.
int GetNumSamplesInOverlap(int size, float overlap);
