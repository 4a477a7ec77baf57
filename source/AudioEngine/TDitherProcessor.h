// The arithmetic of the dither element: word-length reduction of float channels to a bit grid, with
// optional triangular or high-pass triangular noise and an error-feedback noise shaper. One object per
// element, one thread at a time (the element's lock); all memory is taken by Allocate, nothing later.
#pragma once

#include <cstdint>
#include <vector>

// The routine a block runs; chosen once per parameter change, never per sample.
enum EDitherRoutine : int
{
  EDitherPassThrough = 0,
  EDitherPlain,
  EDitherTriangular,
  EDitherHighPass,
  EDitherPlainShaped,
  EDitherTriangularShaped,
  EDitherHighPassShaped
};

constexpr int kDitherMaxOrder = 9;
constexpr int kDitherMinBits = 8;
constexpr int kDitherMaxBits = 24;

// Shaping filters as stored (32-bit floats): [rate 44100, 48000][set A (noise 0, 1), B (noise 2)]
// [shape 0-3][tap]; shape 0 is all zeros.
extern float const kDitherShapingCoefficients[2][2][4][kDitherMaxOrder];

// 0 for exactly 44100 Hz, 1 for exactly 48000 Hz, -1 for every other rate (no shaping there).
int DitherRateIndex(int sampleRate);

class TDitherProcessor
{
public:
  TDitherProcessor();

  // Per-channel state for this many channels (zeroed, no filter, order 9); false, with no state, when
  // memory is short.
  bool Allocate(int channels);
  void Free();
  bool HasState() const { return channelCount > 0; }
  int Channels() const { return channelCount; }

  // The grid of this many bits; 0 keeps the present step, anything else is clamped to 8..24 (a wider
  // shift would give a negative, an integer or an undefined step). Answers the bits in use.
  int SetBits(int bits);
  int Bits() const { return bits; }
  double Step() const { return lsb; }

  // Loads the filter for the rate index, the noise type's set and the shape, and clears the history.
  void LoadShaping(int rateIndex, int noiseType, int shape);

  void ClearHistory();
  void ClearErrors();

  // One value of the element's noise generator, in [-0.5, 0.5).
  double Draw();

  // Channels one after another, each through the whole block, in place.
  void Process(EDitherRoutine routine, float* const* channels, int channelCount, int frames);

  // Nearest grid point, halves away from zero; nothing is clipped.
  double Quantise(double v) const;

private:
  template<int N, int Noise> void ProcessShaped(float* data, int channel, int frames);
  template<int Noise> void ProcessUnshaped(float* data, int channel, int frames);
  template<int Noise> void ProcessShapedOrder(float* data, int channel, int frames);

  int bits = 16;
  double lsb;
  double lsbInverse;
  int order = kDitherMaxOrder;
  double coefficients[kDitherMaxOrder] = {};

  double uniformScale;
  uint32_t multiplier;
  uint32_t randomState;

  int channelCount = 0;
  std::vector<double> previousUniform;
  std::vector<double> quantError;
  // kDitherMaxOrder per channel, newest first.
  std::vector<double> history;
};
