// True peaks computed in python3 from the oversampler's definition alone: the windowed-sinc taps (factor
// 4, 81 taps, Blackman window), zero-stuffing and a causal convolution, for judging the meter.
#pragma once

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

// One peak per channel (planar rows of equal length): the largest absolute oversampled value of the
// first 4 × length outputs, or with the tail of the whole convolution (the input followed by silence).
// The taps go to taps when given.
inline std::vector<double> OracleTruePeaks(std::vector<std::vector<float>> const& channels, bool withTail,
                                           std::vector<double>* taps = nullptr)
{
  static constexpr char kScript[] = R"(import numpy as np, sys
L=4; N=int(20*L); c=N//2
h=np.zeros(N+1); h[c]=1.0
for k in range(1, N-c+1):
  x=k/L; v=np.sin(3.14159265358*x)/(3.14159265358*x); h[c+k]=v; h[c-k]=v
j=np.arange(N+1); b=2*np.pi/N
h*=0.42-0.5*np.cos(b*j)+0.08*np.cos(2*b*j)
channels=int(sys.argv[1]); tail=sys.argv[2]=='1'
data=np.frombuffer(sys.stdin.buffer.read(), dtype=np.float32).astype(np.float64).reshape(channels, -1)
sys.stdout.write(' '.join('%.9g' % v for v in h) + '\n')
for row in data:
  up=np.zeros(len(row)*L); up[::L]=row
  y=np.convolve(up, h)
  if not tail: y=y[:len(up)]
  sys.stdout.write('%.9g\n' % np.max(np.abs(y)))
)";
  QProcess python;
  python.start("/usr/bin/python3", {"-c", kScript, QString::number(channels.size()), withTail ? "1" : "0"});
  EXPECT_TRUE(python.waitForStarted(30000));
  for (auto const& row : channels)
    python.write(reinterpret_cast<char const*>(row.data()), qint64(row.size() * sizeof(float)));
  python.closeWriteChannel();
  EXPECT_TRUE(python.waitForFinished(120000));
  EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
  QStringList lines = QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  std::vector<double> peaks;
  if (lines.isEmpty())
    return peaks;
  QStringList const tapTexts = lines.takeFirst().split(' ');
  if (taps)
  {
    taps->clear();
    for (QString const& t : tapTexts)
      taps->push_back(t.toDouble());
  }
  for (QString const& line : lines)
    peaks.push_back(line.toDouble());
  return peaks;
}
