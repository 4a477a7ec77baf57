// Zero-crossing search and selection snapping on generated waves.
#include "source/documents/ZeroCrossing.h"
#include "source/audiofile/RiffChunk.h"
#include "source/documents/TWave.h"
#include "source/documents/base/WaveDocumentOptions.h"
#include "source/documents/support/FileSegments.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
QByteArray MonoWave(std::vector<int16_t> const& samples)
{
  QByteArray fmt;
  Riff::AppendU16(fmt, 1);
  Riff::AppendU16(fmt, 1);
  Riff::AppendU32(fmt, 44100);
  Riff::AppendU32(fmt, 88200);
  Riff::AppendU16(fmt, 2);
  Riff::AppendU16(fmt, 16);
  QByteArray data;
  for (int16_t s : samples)
    Riff::AppendU16(data, uint16_t(s));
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
    QString const path = dir.filePath(QString("z%1.wav").arg(files.size()));
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(MonoWave(samples));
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
