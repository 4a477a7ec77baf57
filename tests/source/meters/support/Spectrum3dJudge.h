// The judges of the 3D frequency analysis in the tests: sox makes the files, numpy analyses them
// the same way on its own (taper, real FFT, 2|X|/16384, the band rule and the heights). Main thread.
#pragma once

#include "platform/ambrel/TScopedProgressBar.h"
#include "source/meters/TSpectrum3dAnalysis.h"
#include "tests/source/waveeditor/support/SoxWave.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

inline QString Sox(QTemporaryDir const& dir, QString const& name, QStringList const& arguments)
{
  QString const path = dir.filePath(name);
  // The null input takes the rate and channels too, so that a length in samples is the output's.
  QStringList all = arguments.mid(0, arguments.indexOf("synth"));
  all << "-n" << arguments.mid(0, arguments.indexOf("synth"));
  all << path << arguments.mid(arguments.indexOf("synth"));
  EXPECT_TRUE(RunTool("sox", all).Ok());
  return path;
}

// numpy's analysis of the same file: every slice's linear and logarithmic heights, one line each.
inline QByteArray NumpyHeights(QString const& path, bool logarithmic)
{
  QString const script = QStringLiteral(R"(
import numpy as np, wave, math
w = wave.open('%1', 'rb')
rate, ch, n = w.getframerate(), w.getnchannels(), w.getnframes()
s = np.frombuffer(w.readframes(n), dtype='<i2').astype(np.int64).reshape(-1, ch)
x = np.trunc((s[:, 0] + s[:, 1]) / 2) if ch >= 2 else s[:, 0].astype(float)
N = 16384
low, high, log = 20, 20000, %2
octs = max(1, math.ceil(math.log2(high / low))); per = 60 // octs; cnt = octs * per + 1
def rnd(f):
  f = int(f)
  if f > 9999: return (f + 250) // 500 * 500
  if f > 999: return (f + 5) // 10 * 10
  if f > 99: return (f + 2) // 5 * 5
  return f
top = low * 2 ** octs
f = [rnd(low * 2 ** (i / per)) if log else rnd(low + i * (top - low) / (octs * per)) for i in range(cnt)]
lim = [(f[l] + f[l + 1]) // 2 for l in range(cnt - 1)] + [2 * f[-1]]
i = np.arange(4096)
b = 0.42 - 0.5 * np.cos(2 * np.pi * i / 8191) + 0.08 * np.cos(4 * np.pi * i / 8191)
win = np.ones(N); win[:4096] = b; win[N - 4096:] = b[::-1]
wlen = n - N
vals = []; M = 1.0
for sl in range(60):
  if wlen < 1 and sl > 0:
    vals.append(vals[0]); continue
  if wlen >= 1:
    st = sl * wlen // 60
    blk = x[st:st + N]
  else:
    blk = np.resize(x, N)
  mag = 2 * np.abs(np.fft.rfft(blk * win)) / N
  M = max(M, mag[1:N // 2].max())
  row = []; k = 1
  for l in range(cnt):
    v = 0.0
    while k <= N // 2 - 1 and int(rate * k // N) < lim[l]:
      v = max(v, mag[k] + 0.5); k += 1
    row.append(v)
  vals.append(row)
for row in vals:
  lin = [min(1000, int(v * 1000 / M)) if M > 1.000001 else 0 for v in row]
  lg = [min(1000, int(math.log10(max(1, v * 256 / M)) * 1000 / math.log10(256))) if M > 1.000001 else 0 for v in row]
  print(' '.join(map(str, lin + lg)))
print('F ' + ' '.join(map(str, f)))
)")
                             .arg(path)
                             .arg(logarithmic ? "True" : "False");
  return RunPython(script);
}

// Every height within 1 of numpy's, and the same bands.
inline void ExpectHeightsAsNumpy(TSpectrum3dAnalysis const& a, QByteArray const& judged)
{
  QList<QByteArray> const lines = judged.trimmed().split('\n');
  ASSERT_EQ(lines.size(), 61);
  QList<QByteArray> const bands = lines.last().split(' ');
  ASSERT_EQ(bands.size(), a.bandCount + 1);
  for (int b = 0; b < a.bandCount; ++b)
    EXPECT_EQ(a.bandFrequencies[size_t(b)], bands[b + 1].toInt()) << b;
  int largest = 0;
  for (int s = 0; s < 60; ++s)
  {
    QList<QByteArray> const values = lines[s].split(' ');
    ASSERT_EQ(values.size(), 2 * a.bandCount);
    for (int b = 0; b < a.bandCount; ++b)
    {
      EXPECT_NEAR(a.linearHeights[size_t(s * a.bandCount + b)], values[b].toInt(), 1)
          << "slice " << s << " band " << b;
      EXPECT_NEAR(a.logHeights[size_t(s * a.bandCount + b)], values[a.bandCount + b].toInt(), 1)
          << "slice " << s << " band " << b;
      largest = std::max(largest, a.linearHeights[size_t(s * a.bandCount + b)]);
    }
  }
  EXPECT_GE(largest, 999) << "the loudest band reaches the top";
}

// A progress display on which the user cancels at once.
struct TCancelAllProgress : TScopedProgressBar::TDisplay
{
  void Show(QObject*, QString const&, int64_t, int, bool) override {}
  bool Advance(int64_t) override { return false; }
  void Hide() override {}
};
