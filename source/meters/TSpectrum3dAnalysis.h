// TSpectrum3dAnalysis: how the spectrum of a range of an audio file develops over time. The range is
// cut into 60 evenly spaced blocks of 16384 frames; each block is tapered, transformed (a fast
// Hartley transform) and reduced to frequency bands, and the band values become heights from 0 to
// 1000, linear and logarithmic (the top 48 dB). Runs on the calling thread; the progress bar may
// cancel it (its exception reaches the caller). Spectrum3dColorRamp colours the 3D view and the
// spectroscope's bands.
#pragma once

#include "source/documents/base/FrameTypes.h"

#include <QRgb>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class QObject;
class TWave;

struct TSpectrum3dLabel
{
  int position = 0;
  QString text; // empty: the list ends here
};

class TSpectrum3dAnalysis
{
public:
  static constexpr int kSlices = 60;
  static constexpr int kBlockFrames = 16384;

  void Clear();

  int lowFrequency = 0;  // Hz
  int highFrequency = 0; // Hz
  bool logarithmic = false;
  int sampleRate = 0;
  frame_t rangeStart = 0;
  frame_t rangeEnd = 0; // inclusive
  std::vector<int> bandFrequencies;
  std::vector<int> bandPositions; // slices x bands, 0 to 1000
  std::vector<int> linearHeights; // slices x bands, 0 to 1000
  std::vector<int> logHeights;    // slices x bands, 0 to 1000
  int sliceCount = 0;
  int bandCount = 0;
  double largestMagnitude = 1;
  TSpectrum3dLabel timeLabels[10];
  TSpectrum3dLabel frequencyLabels[10];
};

// What the analysis reads: the inclusive range, the channels (bit 0 the first, bit 1 the second) and a
// reader of 16-bit samples of those two channels (rows of count values, null for an unselected
// channel) that answers how many frames it read.
struct TSpectrum3dSource
{
  int sampleRate = 0;
  frame_t start = 0;
  frame_t end = -1;
  uint64_t channels = 0;
  std::function<int(frame_t position, int count, int16_t* first, int16_t* second)> read;
};

// The band frequencies for low to high Hz on the logarithmic or linear axis (at least one octave).
std::vector<int> Spectrum3dBandFrequencies(int low, int high, bool logarithmic);
// The 16384-value taper: a Blackman rise over the first and a fall over the last quarter.
std::vector<double> const& Spectrum3dWindow();
// In place, n a power of two, normalised by 1/n.
void FastHartleyTransform(double* values, int n);
// "900 ms", "1.200 s", "12 s".
QString Spectrum3dTimeText(int milliseconds);

// Fills every computed field of the analysis from its low and high frequency and axis flag. An empty
// range changes nothing and answers false. Throws when the progress bar is cancelled.
bool RunSpectrum3dAnalysis(TSpectrum3dAnalysis& analysis, TSpectrum3dSource const& source,
                           QObject* progressParent);
// The same over the document's processing range and active channels (at most two).
bool RunSpectrum3dAnalysis(TSpectrum3dAnalysis& analysis, QObject* progressParent, TWave* document);

// Red (0), yellow (200), green (400), cyan (600), blue (800) to magenta (1000); opaque.
QRgb Spectrum3dColorRamp(int value);
