// Zero-crossing search and selection snapping on generated waves.
#include "source/documents/ZeroCrossing.h"
#include "source/audiofile/RiffChunk.h"
#include "source/documents/TWave.h"
#include "source/documents/base/WaveDocumentOptions.h"
#include "source/documents/support/FileSegments.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// 16-bit interleaved PCM at 44,100 Hz, one vector per channel (all equally long).
QByteArray WaveBytes(std::vector<std::vector<int16_t>> const& channels)
{
  uint16_t const count = uint16_t(channels.size());
  QByteArray fmt;
  Riff::AppendU16(fmt, 1);
  Riff::AppendU16(fmt, count);
  Riff::AppendU32(fmt, 44100);
  Riff::AppendU32(fmt, 44100u * 2 * count);
  Riff::AppendU16(fmt, uint16_t(2 * count));
  Riff::AppendU16(fmt, 16);
  QByteArray data;
  for (size_t n = 0; n < channels[0].size(); ++n)
    for (std::vector<int16_t> const& channel : channels)
      Riff::AppendU16(data, uint16_t(channel[n]));
  QByteArray body = "WAVE" + ChunkBytes(Riff::FourCC("fmt "), fmt) + ChunkBytes(Riff::FourCC("data"), data);
  QByteArray file = "RIFF";
  Riff::AppendU32(file, uint32_t(body.size()));
  return file + body;
}

class ZeroCrossingTest : public ::testing::Test
{
protected:
  ZeroCrossingTest() { SetSegmentFactory(&factory); }
  ~ZeroCrossingTest() override
  {
    waves.clear();
    for (TAudioFile* file : files)
      if (file->GetUserCount() == 0)
        file->DeleteSelf();
    SetSegmentFactory(previousFactory);
    g_waveDocumentOptions.snapScanRangeMs = 50;
  }

  TWave& Wave(std::vector<int16_t> const& samples)
  {
    return Wave(std::vector<std::vector<int16_t>>{samples});
  }
  TWave& Wave(std::vector<std::vector<int16_t>> const& channels)
  {
    QString const path = dir.filePath(QString("z%1.wav").arg(files.size()));
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(WaveBytes(channels));
    out.close();
    auto* file = new TAudioFile();
    file->Open(TFileName(path), false);
    file->OpenDiskFile(TFileName(path), 0);
    files.push_back(file);
    waves.push_back(std::make_unique<TWave>(file, TFileName(path), true, TWaveMementoRef()));
    return *waves.back();
  }

  // The process-wide factory comes back afterwards.
  IAudioFileSegmentFactory* previousFactory = GetSegmentFactory();
  TFileSegmentFactory factory;
  QTemporaryDir dir;
  std::vector<TAudioFile*> files;
  std::vector<std::unique_ptr<TWave>> waves;
};

std::vector<int16_t> const kShape = {500, 300, 100, -100, -300, -200, 50,  200, 400, 600,
                                     600, 600, 600, 600,  600,  600,  600, 600, 600, 600};
} // namespace

TEST_F(ZeroCrossingTest, Modes)
{
  TWave& wave = Wave(kShape);
  ASSERT_EQ(wave.GetLength(), 20);
  struct TCase
  {
    int mode;
    frame_t c;
    frame_t d;
    frame_t expected;
  } const cases[] = {
      {1, 1, 19, 5},   // rising, forward: the last non-positive sample before it
      {0, 1, 19, 2},   // falling, forward: the last non-negative sample before it
      {2, 1, 19, 3},   // any change: the sample after it
      {1, 8, 0, 6},    // rising, backward: the first non-negative sample after it
      {1, 12, 19, 12}, // no crossing in the window
      {1, 7, 7, 7},    // the limit itself
  };
  for (TCase const& c : cases)
    EXPECT_EQ(FindZeroCrossing(wave, c.mode, 1, c.c, c.d, 0), c.expected) << c.mode << " " << c.c;
  EXPECT_EQ(FindZeroCrossing(wave, 1, 2, 1, 19, 0), 1) << "a channel the document lacks reads nothing";
  g_waveDocumentOptions.snapScanRangeMs = 0;
  EXPECT_EQ(FindZeroCrossing(wave, 1, 1, 1, 19, 0), 1) << "a one-frame window compares nothing";
}

TEST_F(ZeroCrossingTest, SelectionInSilenceMovesInwards)
{
  TWave& wave = Wave(std::vector<int16_t>(200, 0));
  wave.SelectRange(50, 150, 1, false, false);
  SnapSelectionToZeroCrossings(wave, true, true, nullptr, 0);
  EXPECT_EQ(wave.GetSelectionStart(), 51);
  EXPECT_EQ(wave.GetSelectionEnd(), 149);
}

TEST_F(ZeroCrossingTest, SnappingTheSelection)
{
  TWave& wave = Wave(kShape);
  wave.SelectRange(8, 1, 1, false, false);
  EXPECT_FALSE(wave.HasSelection());
  wave.SelectRange(1, 8, 1, false, false);
  g_waveDocumentOptions.snapToZeroCrossing = false;
  SnapSelectionToZeroCrossings(wave, true, true, nullptr, 0);
  EXPECT_EQ(wave.GetSelectionStart(), 1);
  g_waveDocumentOptions.snapToZeroCrossing = true;
  SnapSelectionToZeroCrossings(wave, false, true, nullptr, 0);
  EXPECT_EQ(wave.GetSelectionStart(), 1);
  EXPECT_EQ(wave.GetSelectionEnd(), 8) << "no rising crossing after the end in the window";
  wave.SelectRange(8, 12, 1, false, false);
  SnapSelectionToZeroCrossings(wave, true, false, nullptr, 0);
  EXPECT_EQ(wave.GetSelectionStart(), 6);
  EXPECT_EQ(wave.GetSelectionEnd(), 12);
}

namespace
{
bool IsModeCrossing(int mode, int p, int s)
{
  if (mode == 1)
    return p <= 0 && s >= 0 && s >= p;
  if (mode == 2)
    return s == 0 || (s > 0 && p <= 0) || (s <= 0 && p > 0);
  return p >= 0 && s <= 0 && s <= p;
}

// The search read straight from the samples: frames in the scan order, channel 0 before channel 1,
// the crossing at the sample read just before (or, in mode 2, at) the one that completes it.
frame_t ExpectedCrossing(std::vector<std::vector<int16_t>> const& samples, int mode, uint64_t k, frame_t c,
                         frame_t d, frame_t e, int64_t window)
{
  frame_t const length = frame_t(samples[0].size());
  k &= (uint64_t(1) << samples.size()) - 1;
  if (c == d)
    return c;
  bool const forward = c < d;
  frame_t const from = forward ? std::max<frame_t>(c + e - 1, 0) : std::min<frame_t>(length - 1, c + e + 1);
  if (!forward)
    mode = mode == 0 ? 1 : mode == 1 ? 0 : mode;
  frame_t const lo = std::max<frame_t>(std::min(from, d), 0);
  frame_t const hi = std::min(std::max(from, d), length - 1);
  int previous[2] = {0, 0};
  frame_t lastRead = c;
  for (int64_t n = 0; n < window; ++n)
  {
    // The scan walks the range between the two from its start (forward) or its end.
    frame_t const position = forward ? lo + n : hi - n;
    for (int ch = 0; ch < 2; ++ch)
    {
      if (!(k & (uint64_t(1) << ch)))
        continue;
      if (position < lo || position > hi)
        return c;
      int const s = samples[size_t(ch)][size_t(position)];
      if (n >= 1 && IsModeCrossing(mode, previous[ch], s))
        return mode == 2 ? position : lastRead;
      previous[ch] = s;
      lastRead = position;
    }
  }
  return c;
}
} // namespace

TEST_F(ZeroCrossingTest, EdgesOfTheScan)
{
  std::vector<int16_t> const silence(200, 0);
  TWave& quiet = Wave(silence);
  // Silence: the first comparison is a crossing in every mode.
  EXPECT_EQ(FindZeroCrossing(quiet, 1, 1, 50, 0, 0), 51) << "a start moves to start + 1";
  EXPECT_EQ(FindZeroCrossing(quiet, 1, 1, 150, 199, 0), 149) << "an end moves to end - 1";
  EXPECT_EQ(FindZeroCrossing(quiet, 2, 1, 150, 199, 0), 150);
  EXPECT_EQ(FindZeroCrossing(quiet, 1, 1, 0, 0, 0), 0);
  EXPECT_EQ(FindZeroCrossing(quiet, 1, 1, 199, 199, 0), 199);
  // The scan reaches the end of the file: the range is used up.
  EXPECT_EQ(FindZeroCrossing(Wave(kShape), 1, 1, 15, 19, 0), 15);
  TWave& stereo = Wave({kShape, std::vector<int16_t>(kShape.rbegin(), kShape.rend())});
  // Channel 1 alone, then both: the sample read before channel 1's is channel 0's of the same frame.
  EXPECT_EQ(FindZeroCrossing(stereo, 0, 2, 1, 19, 0), 13);
  EXPECT_EQ(FindZeroCrossing(stereo, 1, 3, 1, 19, 0), 5);
  EXPECT_EQ(FindZeroCrossing(stereo, 1, 4, 1, 19, 0), 1) << "a channel beyond the mask reads nothing";
  g_waveDocumentOptions.snapScanRangeMs = 0;
  EXPECT_EQ(FindZeroCrossing(quiet, 1, 1, 150, 199, 0), 150);
  EXPECT_EQ(FindZeroCrossing(stereo, 1, 3, 8, 0, 0), 8);
}

// Cut and paste leave the channels in segments of the file (and a stretch of silence); the scan steps
// across them and across the read windows in both directions and finds what the samples hold.
TEST_F(ZeroCrossingTest, ScansAcrossSegmentsOfAnEditedDocument)
{
  frame_t const n = 40000;
  std::vector<std::vector<int16_t>> samples(2, std::vector<int16_t>(size_t(n)));
  for (frame_t i = 0; i < n; ++i)
  {
    samples[0][size_t(i)] = int16_t(std::lround(8000 * std::sin(2 * M_PI * double(i) / 4000 + 0.3)));
    samples[1][size_t(i)] = int16_t(std::lround(6000 * std::sin(2 * M_PI * double(i) / 3000)));
  }
  TWave& wave = Wave(samples);
  for (int ch = 0; ch < 2; ++ch)
  {
    TVirtualWave& channel = wave.GetChannels()[ch];
    channel.InsertFile(channel.CutRange(10000, 19999), 20000);
    channel.InsertSilence(5000, 100);
    std::vector<int16_t>& model = samples[size_t(ch)];
    std::vector<int16_t> const cut(model.begin() + 10000, model.begin() + 20000);
    model.erase(model.begin() + 10000, model.begin() + 20000);
    model.insert(model.begin() + 20000, cut.begin(), cut.end());
    model.insert(model.begin() + 5000, 100, int16_t(0));
  }
  ASSERT_EQ(wave.GetLength(), n + 100);
  ASSERT_EQ(wave.GetChannels()[0].GetCount(), 6);
  frame_t const last = wave.GetLength() - 1;
  int64_t const window = 44100 * 50 / 1000;
  // Around each segment edge and the ends of the file.
  std::vector<frame_t> positions;
  for (frame_t edge :
       {frame_t(0), frame_t(5000), frame_t(5100), frame_t(10100), frame_t(20100), frame_t(30100), last})
    for (frame_t delta : {-2000, -700, -1, 0, 1, 700, 2000})
      if (edge + delta >= 0 && edge + delta <= last)
        positions.push_back(edge + delta);
  int compared = 0;
  for (frame_t c : positions)
    for (frame_t d : {frame_t(0), last})
      for (int mode = 0; mode < 3; ++mode)
        for (uint64_t k : {1, 2, 3})
          for (frame_t e : {-3000, -1, 0, 1, 3000})
          {
            ASSERT_EQ(FindZeroCrossing(wave, mode, k, c, d, e),
                      ExpectedCrossing(samples, mode, k, c, d, e, window))
                << "c " << c << " d " << d << " mode " << mode << " channels " << k << " offset " << e;
            ++compared;
          }
  EXPECT_GT(compared, 0);
}
