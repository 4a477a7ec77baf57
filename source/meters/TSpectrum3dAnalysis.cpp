/*
 * Computes the height map of a 3D spectrum: a fixed number of time slices over a range, each
 * reduced to frequency bands. The document overload wraps the wave in a source with a read
 * callback and hands it to the main RunSpectrum3dAnalysis. That one fixes the bands, then reads,
 * windows and transforms a block per slice and keeps each band's largest magnitude. The overall
 * maximum is known only after the last slice, so heights are scaled to 0..1000 in a second pass,
 * followed by the labels.
 */
#include "source/meters/TSpectrum3dAnalysis.h"

#include "platform/ambrel/TScopedProgressBar.h"
#include "source/documents/ActiveChannels.h"
#include "source/documents/TWave.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kN = TSpectrum3dAnalysis::kBlockFrames;
constexpr int kSlices = TSpectrum3dAnalysis::kSlices;
constexpr int kReadChunk = 16384; // one block per read where the range allows

int RoundBandFrequency(int f)
{
  if (f > 9999)
    return (f + 250) / 500 * 500;
  if (f > 999)
    return (f + 5) / 10 * 10;
  if (f > 99)
    return (f + 2) / 5 * 5;
  return f;
}

// Rounded up, so the bands can reach past high: 20 to 20000 Hz is 9.97 octaves and counts as 10,
// up to 20480 Hz.
int OctaveCount(int low, int high)
{
  if (low < 1 || high <= low)
    return 1;
  return std::max(1, int(std::ceil(std::log2(double(high) / double(low)))));
}

// One colour channel over a cycle of 600: full up to 100, a parabola down to 0 at 200 (192 at
// 150), dark up to 400, a straight rise to full at 500 (127 at 450).
int RampPhase(int p)
{
  if (p <= 100)
    return 255;
  if (p <= 200)
    return 255 - (p - 100) * (p - 100) * 255 / 10000;
  if (p <= 400)
    return 0;
  if (p <= 500)
    return (p * 255 - 102000) / 100;
  return 255;
}

// Reads the block of 16384 frames from position, wrapping to the range start at its end.
void ReadBlock(TSpectrum3dSource const& source, frame_t position, std::vector<double>& block,
               std::vector<int16_t>& first, std::vector<int16_t>& second, TScopedProgressBar& progress,
               int64_t& done)
{
  bool const useFirst = (source.channels & 1) != 0;
  bool const useSecond = (source.channels & 2) != 0;
  int filled = 0;
  // Needs start <= end, otherwise count is never positive and the loop cannot finish. A range
  // shorter than the block is repeated until the block is full.
  while (filled < kN)
  {
    if (position > source.end)
      position = source.start;
    int const count =
        int(std::min<frame_t>(kN - filled, std::min<frame_t>(kReadChunk, source.end - position + 1)));
    int read = 0;
    if (useFirst || useSecond)
      read = source.read ? source.read(position, count, useFirst ? first.data() : nullptr,
                                       useSecond ? second.data() : nullptr)
                         : 0;
    read = std::clamp(read, 0, count);
    // What the reader could not deliver reads as silence, so a short file never stalls the block.
    for (int i = read; i < count; ++i)
      first[size_t(i)] = second[size_t(i)] = 0;
    for (int i = 0; i < count; ++i)
    {
      int const a = first[size_t(i)];
      int const b = second[size_t(i)];
      // The average truncates toward zero: 3 and -6 give -1.
      int const value = useFirst && useSecond ? (a + b) / 2 : useFirst ? a : useSecond ? b : 0;
      block[size_t(filled + i)] = double(value);
    }
    filled += count;
    position += count;
    done += count;
    progress.NotifyProgress(std::min<int64_t>(done, int64_t(kSlices) * kN - 1));
  }
}
} // namespace

void TSpectrum3dAnalysis::Clear()
{
  bandFrequencies.clear();
  bandPositions.clear();
  linearHeights.clear();
  logHeights.clear();
  for (TSpectrum3dLabel& label : timeLabels)
    label = TSpectrum3dLabel();
  for (TSpectrum3dLabel& label : frequencyLabels)
    label = TSpectrum3dLabel();
}

// From 20 to 20000 Hz there are 10 octaves of 6 bands plus the top end, 61 in total; with 7
// octaves 60 / 7 truncates to 8, giving 57. Conversion to whole Hz can make low neighbours equal,
// so values may repeat.
std::vector<int> Spectrum3dBandFrequencies(int low, int high, bool logarithmic)
{
  int const octaves = OctaveCount(low, high);
  int const perOctave = 60 / octaves;
  int const product = octaves * perOctave;
  int const count = product >= 1 ? product + 1 : 2;
  std::vector<int> bands(static_cast<size_t>(count));
  double const top = std::ldexp(double(low), octaves);
  for (int i = 0; i < count; ++i)
  {
    double f;
    if (product < 1)
      f = i == 0 ? low : top;
    else if (logarithmic)
      f = double(low) * std::pow(2.0, double(i) / double(perOctave));
    else
      f = double(low) + double(i) * (top - double(low)) / double(product);
    bands[size_t(i)] = RoundBandFrequency(int(f));
  }
  return bands;
}

// The outer quarters are the two halves of a Blackman window; the middle half stays at 1. The mean
// is about 0.71, and steady tones read lower by that factor.
std::vector<double> const& Spectrum3dWindow()
{
  static std::vector<double> const window = []
  {
    std::vector<double> w(size_t(kN), 1.0);
    int const taper = kN / 4;
    double const step = 2.0 * M_PI / double(2 * taper - 1);
    for (int i = 0; i < taper; ++i)
    {
      double const x = step * i;
      w[size_t(i)] = w[size_t(kN - 1 - i)] = 0.42 - 0.5 * std::cos(x) + 0.08 * std::cos(2.0 * x);
    }
    return w;
  }();
  return window;
}

// Works in place on real data, and n must be a power of two: both the reordering and the doubling
// stages rely on it.
void FastHartleyTransform(double* x, int n)
{
  if (n < 2)
    return;
  // Bit-reversed order: for n = 8 index 1 swaps with 4 and 3 with 6. The test i < j keeps a pair
  // from being swapped back.
  for (int i = 1, j = 0; i < n; ++i)
  {
    int bit = n >> 1;
    for (; j & bit; bit >>= 1)
      j ^= bit;
    j ^= bit;
    if (i < j)
      std::swap(x[i], x[j]);
  }
  std::vector<double> cosines(size_t(n / 4 + 1)), sines(size_t(n / 4 + 1));
  for (int size = 2; size <= n; size *= 2)
  {
    int const half = size / 2;
    int const quarter = size / 4;
    for (int k = 1; k < quarter; ++k)
    {
      double const angle = 2.0 * M_PI * k / size;
      cosines[size_t(k)] = std::cos(angle);
      sines[size_t(k)] = std::sin(angle);
    }
    for (int s = 0; s < n; s += size)
    {
      double const a = x[s], b = x[s + half];
      x[s] = a + b;
      x[s + half] = a - b;
      // At a quarter turn the cosine is 0 and the sine 1, and element and mirror coincide, so a
      // plain sum and difference suffice.
      if (quarter > 0)
      {
        double const c = x[s + quarter], d = x[s + half + quarter];
        x[s + quarter] = c + d;
        x[s + half + quarter] = c - d;
      }
      for (int k = 1; k < quarter; ++k)
      {
        // The rotation mixes element k with its mirror, so four outputs share four inputs, which
        // must be read before the first is overwritten.
        double const u = x[s + half + k], v = x[s + size - k];
        double const t1 = u * cosines[size_t(k)] + v * sines[size_t(k)];
        double const t2 = u * sines[size_t(k)] - v * cosines[size_t(k)];
        double const e1 = x[s + k], e2 = x[s + half - k];
        x[s + k] = e1 + t1;
        x[s + half + k] = e1 - t1;
        x[s + half - k] = e2 + t2;
        x[s + size - k] = e2 - t2;
      }
    }
  }
  double const scale = 1.0 / n;
  for (int i = 0; i < n; ++i)
    x[i] *= scale;
}

// From 10 s on the fraction is cut, not rounded: 4025 gives 4.025 s, 12999 gives 12 s.
QString Spectrum3dTimeText(int ms)
{
  if (ms < 1000)
    return QString::number(ms) + QStringLiteral(" ms");
  if (ms < 10000)
    return QString::number(ms / 1000) + QLatin1Char('.') +
           QStringLiteral("%1").arg(ms % 1000, 3, 10, QLatin1Char('0')) + QStringLiteral(" s");
  return QString::number(ms / 1000) + QStringLiteral(" s");
}

bool RunSpectrum3dAnalysis(TSpectrum3dAnalysis& analysis, TSpectrum3dSource const& source,
                           QObject* progressParent)
{
  frame_t const length = source.end - source.start + 1;
  // An empty range (no selection, an emptied file) cannot fill a block, not even by repeating it.
  if (length < 1 || source.start < 0 || source.sampleRate <= 0)
    return false;
  // Comes after the checks, so a refused range leaves the previous analysis intact.
  analysis.Clear();
  analysis.sampleRate = source.sampleRate;
  analysis.sliceCount = kSlices;
  analysis.rangeStart = source.start;
  analysis.rangeEnd = source.end;
  analysis.bandFrequencies =
      Spectrum3dBandFrequencies(analysis.lowFrequency, analysis.highFrequency, analysis.logarithmic);
  int const bands = int(analysis.bandFrequencies.size());
  analysis.bandCount = bands;
  std::vector<int> const& f = analysis.bandFrequencies;
  std::vector<int> limits(static_cast<size_t>(bands));
  // A band ends halfway to the next one; the last has no neighbour and ends at twice its own
  // frequency.
  for (int l = 0; l < bands; ++l)
    limits[size_t(l)] = l + 1 < bands ? (f[size_t(l)] + f[size_t(l + 1)]) / 2 : 2 * f[size_t(l)];

  std::vector<double> values(size_t(kSlices * bands), 0.0);
  analysis.largestMagnitude = 1;
  {
    TScopedProgressBar progress(progressParent, int64_t(kSlices) * kN - 1,
                                QCoreApplication::translate("Audio", "Analysis"), 1, 500);
    std::vector<double> block(static_cast<size_t>(kN));
    std::vector<int16_t> first(static_cast<size_t>(kReadChunk)), second(static_cast<size_t>(kReadChunk));
    std::vector<double> const& window = Spectrum3dWindow();
    frame_t const w = length - kN;
    int64_t done = 0;
    for (int slice = 0; slice < kSlices; ++slice)
    {
      if (w < 1 && slice > 0)
      {
        // A range of at most one block: every slice is the first.
        std::copy_n(values.begin(), bands, values.begin() + slice * bands);
        continue;
      }
      frame_t begin = w >= 1 ? source.start + frame_t(slice) * w / kSlices : source.start;
      if (w >= 1 && begin + kN - 1 > source.end)
        begin = source.end - (kN - 1);
      ReadBlock(source, begin, block, first, second, progress, done);
      for (int i = 0; i < kN; ++i)
        block[size_t(i)] *= window[size_t(i)];
      FastHartleyTransform(block.data(), kN);
      // k runs on across the bands, so a bin counts in one band only. At 44100 Hz with bands at
      // 20, 22 and 25 Hz, the first takes bins 1 to 7 (limit 21), the second just bin 8 (limit
      // 23). A band without a bin stays 0.
      int k = 1;
      for (int l = 0; l < bands; ++l)
      {
        double value = 0;
        for (; k <= kN / 2 - 1 && int(int64_t(source.sampleRate) * k / kN) < limits[size_t(l)]; ++k)
        {
          // Up to sign, p and q are twice the real and imaginary Fourier parts, so the root is an
          // amplitude: a steady sine of 1000 centred on a bin reads about 710 after the window.
          double const p = block[size_t(k)] + block[size_t(kN - k)];
          double const q = block[size_t(k)] - block[size_t(kN - k)];
          value = std::max(value, std::sqrt(p * p + q * q) + 0.5);
        }
        values[size_t(slice * bands + l)] = value;
      }
      // Bins above the last band count too, so a strong tone outside the bands lowers the heights
      // shown.
      for (int bin = 1; bin <= kN / 2 - 1; ++bin)
      {
        double const p = block[size_t(bin)] + block[size_t(kN - bin)];
        double const q = block[size_t(bin)] - block[size_t(kN - bin)];
        analysis.largestMagnitude = std::max(analysis.largestMagnitude, std::sqrt(p * p + q * q));
      }
    }
  }

  size_t const cells = size_t(kSlices * bands);
  analysis.bandPositions.assign(cells, 0);
  analysis.linearHeights.assign(cells, 0);
  analysis.logHeights.assign(cells, 0);
  double const m = analysis.largestMagnitude;
  for (int s = 0; s < kSlices; ++s)
    for (int b = 0; b < bands; ++b)
    {
      size_t const at = size_t(s * bands + b);
      analysis.bandPositions[at] = bands > 1 ? b * 1000 / (bands - 1) : 0;
      // In silence m stays at its initial 1 while bands with bins hold 0.5; without this test
      // their linear height would be 500.
      if (m <= 1.000001)
        continue;
      double const v = values[at];
      // The 0.5 added to band values can push v past m, hence the cap. For v = m / 16 the linear
      // height is 62 and the logarithmic about 500; from m / 256 down the latter is 0.
      analysis.linearHeights[at] = std::min(1000, int(v * 1000.0 / m));
      analysis.logHeights[at] =
          std::min(1000, int(std::log10(std::max(1.0, v * 256.0 / m)) * 1000.0 / std::log10(256.0)));
    }

  int64_t const duration = length * 1000 / source.sampleRate;
  // Labels sit at eighths, with times counted from the range start. With 61 bands the frequency
  // labels fall on bands 0, 7, 15, ... 60.
  for (int i = 0; i <= 8; ++i)
  {
    analysis.timeLabels[i].position = kSlices * i / 8;
    analysis.timeLabels[i].text = Spectrum3dTimeText(int(i * duration / 8));
    int const band = (bands - 1) * i / 8;
    analysis.frequencyLabels[i].position = band;
    analysis.frequencyLabels[i].text = QString::number(f[size_t(band)]) + QStringLiteral(" Hz");
  }
  return true;
}

bool RunSpectrum3dAnalysis(TSpectrum3dAnalysis& analysis, QObject* progressParent, TWave* document)
{
  if (!document)
    return false;
  TSpectrum3dSource source;
  std::pair<frame_t, frame_t> const range = GetProcessRange(*document, nullptr);
  source.start = range.first;
  source.end = std::min(range.second, document->GetLength() - 1);
  source.sampleRate = int(document->m_sampleRate);
  uint64_t const active = GetActiveChannels(*document);
  source.channels = active;
  // The document's rows are the selected channels in order; the first two channels at most.
  std::vector<float> rows[2];
  // Holds rows by reference, so the callback must not outlive this call.
  source.read = [document, active, &rows](frame_t position, int count, int16_t* first, int16_t* second)
  {
    float* buffers[2] = {nullptr, nullptr};
    int used = 0;
    for (int c = 0; c < 2; ++c)
      if (active & (uint64_t(1) << c))
      {
        rows[c].resize(size_t(count));
        buffers[used++] = rows[c].data();
      }
    int const read = document->ReadSamples(buffers, position, count, active, 16);
    int row = 0;
    for (int c = 0; c < 2; ++c)
    {
      int16_t* out = c == 0 ? first : second;
      if (!(active & (uint64_t(1) << c)))
        continue;
      // row advances even when out is null, to stay in step with the packed buffers: with only the
      // second channel active its samples are in buffers[0].
      float const* in = buffers[row++];
      if (out)
        for (int i = 0; i < read; ++i)
          out[i] = int16_t(std::clamp(std::lround(double(in[i]) * 32768.0), -32768L, 32767L));
    }
    return read;
  };
  return RunSpectrum3dAnalysis(analysis, source, progressParent);
}

// The colours repeat every 1200 values: 0 is red, 200 yellow, 400 green, 600 cyan, 800 blue, 1000
// magenta. The double remainder keeps negative values inside the cycle.
QRgb Spectrum3dColorRamp(int value)
{
  int const x = value / 2;
  auto phase = [](int p) { return RampPhase(((p % 600) + 600) % 600); };
  return qRgba(phase(x), phase(x + 400), phase(x + 200), 255);
}
