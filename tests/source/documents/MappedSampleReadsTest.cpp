// Read agents over a read-only file read its samples from a memory map; every other file is read
// through buffered reads. Both give the same floats, and a file that changes under its map is read
// correctly (and never crashes the reader).
#include "core/files/TFile.h"
#include "core/files/TMultiFileBuffer.h"
#include "source/audiofile/RiffChunk.h"
#include "source/documents/SampleAccess.h"
#include "source/documents/TWave.h"
#include "source/documents/WaveRangeStreams.h"
#include "source/documents/support/FileSegments.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
// More than a read window of every format, so that buffered reads change windows inside blocks.
constexpr int kFrames = 70000;

struct TFormat
{
  int channels;
  int bits;
  bool isFloat;
};

QByteArray WaveBytes(TFormat const& format, int frames)
{
  int const bytesPerSample = format.bits / 8;
  int const blockAlign = bytesPerSample * format.channels;
  QByteArray fmt;
  Riff::AppendU16(fmt, format.isFloat ? 3 : 1);
  Riff::AppendU16(fmt, uint16_t(format.channels));
  Riff::AppendU32(fmt, 44100);
  Riff::AppendU32(fmt, uint32_t(44100 * blockAlign));
  Riff::AppendU16(fmt, uint16_t(blockAlign));
  Riff::AppendU16(fmt, uint16_t(format.bits));
  QByteArray data;
  data.reserve(frames * blockAlign);
  uint32_t state = 12345;
  for (int i = 0; i < frames * format.channels; ++i)
  {
    state = state * 1664525u + 1013904223u;
    if (format.isFloat)
    {
      float const value = float(int32_t(state)) / 2147483648.0f;
      uint32_t bits = 0;
      std::memcpy(&bits, &value, sizeof bits);
      Riff::AppendU32(data, bits);
    }
    else
      for (int b = 4 - bytesPerSample; b < 4; ++b)
        data.append(char(state >> (8 * b)));
  }
  QByteArray body = "WAVE" + ChunkBytes(Riff::FourCC("fmt "), fmt) + ChunkBytes(Riff::FourCC("data"), data);
  QByteArray file = "RIFF";
  Riff::AppendU32(file, uint32_t(body.size()));
  return file + body;
}

// The kilobytes of the process's mappings of the file that are resident (their "Rss" in smaps).
int64_t ResidentKiB(QString const& path)
{
  std::ifstream smaps("/proc/self/smaps");
  std::string const name = path.toStdString();
  std::string line;
  bool inside = false;
  int64_t total = 0;
  while (std::getline(smaps, line))
  {
    // A mapping's header: an address range first, the path last.
    if (!line.empty() && line.find('-') < line.find(' ') && line.find(':') > line.find(' '))
      inside = line.size() >= name.size() && line.compare(line.size() - name.size(), name.size(), name) == 0;
    else if (inside && line.compare(0, 4, "Rss:") == 0)
      total += std::atoll(line.c_str() + 4);
  }
  return total;
}

bool ReadsMapped(TWaveSampleReadAgent const& agent)
{
  return dynamic_cast<TMappedBufferedFile*>(agent.buffer->GetChannel(0)) != nullptr;
}

// One document on one audio file object of the file, opened with the flags given.
struct TOpenDocument
{
  TOpenDocument(QString const& path, int openFlags)
  {
    file = new TAudioFile();
    file->Open(TFileName(path), false);
    file->OpenDiskFile(TFileName(path), openFlags);
    wave = std::make_unique<TWave>(file, TFileName(path), true, TWaveMementoRef());
    TSampleReadOptions options;
    options.Set(5, 0, int(0xC0000000u), 2);
    int const channels = wave->GetChannels().size();
    agent.reset(CreateReadAgent(*wave, TChannelSet(channels, channels == 2 ? 3 : 1, 0, 0), options));
  }
  ~TOpenDocument()
  {
    agent.reset();
    wave.reset();
    if (file->GetUserCount() == 0)
      file->DeleteSelf();
  }

  // count frames from start of every channel, one row after the other.
  std::vector<float> Read(frame_t start, int count)
  {
    int const channels = wave->GetChannels().size();
    std::vector<float> rows(size_t(count) * size_t(channels), 7.0f);
    float* pointers[2] = {rows.data(), rows.data() + (channels == 2 ? count : 0)};
    TSampleReadOptions options = agent->options;
    EXPECT_EQ(ReadFloatBlock(*wave, *agent, pointers, 0, start, count, false, options, 0, false), count);
    return rows;
  }

  TAudioFile* file = nullptr;
  std::unique_ptr<TWave> wave;
  std::unique_ptr<TWaveSampleReadAgent> agent;
};

class MappedSampleReadsTest : public ::testing::Test
{
protected:
  MappedSampleReadsTest() { SetSegmentFactory(&factory); }
  ~MappedSampleReadsTest() override { SetSegmentFactory(previousFactory); }

  QString Write(TFormat const& format, int frames = kFrames)
  {
    QString const path = dir.filePath(
        QStringLiteral("%1-%2-%3.wav").arg(format.channels).arg(format.bits).arg(format.isFloat ? "f" : "i"));
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(WaveBytes(format, frames));
    return path;
  }

  IAudioFileSegmentFactory* previousFactory = GetSegmentFactory();
  TFileSegmentFactory factory;
  QTemporaryDir dir;
};
} // namespace

TEST_F(MappedSampleReadsTest, MappedAndBufferedReadsGiveTheSameFloats)
{
  TFormat const formats[] = {{1, 16, false}, {2, 16, false}, {1, 24, false}, {2, 24, false},
                             {1, 32, false}, {2, 32, false}, {1, 32, true},  {2, 32, true}};
  struct TBlock
  {
    frame_t start;
    int count;
  } const blocks[] = {{0, 4096},         {900, 300}, {29900, 1000}, {12345, 30000}, {kFrames - 3000, 4000},
                      {kFrames + 5, 100}};
  for (TFormat const& format : formats)
  {
    SCOPED_TRACE(testing::Message() << format.channels << " channels, " << format.bits << " bits"
                                    << (format.isFloat ? " float" : ""));
    QString const path = Write(format);
    TOpenDocument mapped(path, TFile::kReadOnly);
    // Opened for writing: the file may change size, so it is never mapped.
    TOpenDocument buffered(path, TFile::kReadWrite);
    for (TOpenDocument* document : {&mapped, &buffered})
    {
      // Segments that part inside blocks; with two channels they part at different frames too.
      QVector<TVirtualWave>& channels = document->wave->GetChannels();
      channels[0].RemoveRange(1000, 1999);
      channels[0].RemoveRange(40000, 40010);
      if (channels.size() == 2)
        channels[1].RemoveRange(30000, 30499);
    }
    for (TBlock const& block : blocks)
    {
      std::vector<float> const a = mapped.Read(block.start, block.count);
      std::vector<float> const b = buffered.Read(block.start, block.count);
      ASSERT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0) << block.start;
    }
    // A sweep in blocks that never fit the windows.
    for (frame_t start = 0; start < kFrames; start += 12347)
      ASSERT_EQ(mapped.Read(start, 12347), buffered.Read(start, 12347)) << start;
    EXPECT_TRUE(ReadsMapped(*mapped.agent));
    EXPECT_FALSE(ReadsMapped(*buffered.agent));
  }
}

TEST_F(MappedSampleReadsTest, DataThatGrowsIsReadBufferedFromThenOn)
{
  QString const path = Write({2, 24, false});
  TOpenDocument document(path, TFile::kReadOnly);
  std::vector<float> const before = document.Read(60000, 5000);
  ASSERT_TRUE(ReadsMapped(*document.agent));

  // A writer appends frames and the object learns the new length.
  {
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::Append));
    out.write(QByteArray(6 * 1000, '\x11'));
  }
  document.file->SetLength(kFrames + 1000);
  EXPECT_EQ(document.Read(60000, 5000), before);
  EXPECT_FALSE(ReadsMapped(*document.agent));
}

TEST_F(MappedSampleReadsTest, AFileTruncatedUnderItsMapReadsAsSilenceBeyondItsEnd)
{
  // One channel alone, and two read side by side.
  for (int channels : {1, 2})
  {
    SCOPED_TRACE(channels);
    QString const path = Write({channels, 16, false});
    TOpenDocument document(path, TFile::kReadOnly);
    std::vector<float> const whole = document.Read(0, kFrames);
    ASSERT_TRUE(ReadsMapped(*document.agent));

    // Another program cuts the file to its first 10000 frames while the document has it open: the
    // frames left read as they are, the rest as silence.
    int const frameBytes = 2 * channels;
    int64_t const header = QFile(path).size() - int64_t(kFrames) * frameBytes;
    ASSERT_TRUE(QFile::resize(path, header + 10000 * frameBytes));
    std::vector<float> const cut = document.Read(0, kFrames);
    for (int row = 0; row < channels; ++row)
      for (int i = 0; i < kFrames; ++i)
      {
        size_t const at = size_t(row) * kFrames + size_t(i);
        ASSERT_EQ(cut[at], i < 10000 ? whole[at] : 0.0f) << row << " " << i;
      }
    // Buffered reads from then on.
    std::vector<float> const again = document.Read(9000, 2000);
    EXPECT_FALSE(ReadsMapped(*document.agent));
    for (int i = 0; i < 2000; ++i)
      ASSERT_EQ(again[size_t(i)], i < 1000 ? whole[size_t(9000 + i)] : 0.0f) << i;
  }
}

TEST_F(MappedSampleReadsTest, APassGivesBackThePagesItHasReadWhicheverWayItWalks)
{
  // About 12 MB of stereo 24-bit, far more than what a pass keeps.
  int const frames = 2000000;
  int64_t const fileKiB = int64_t(frames) * 6 / 1024;
  QString const path = Write({2, 24, false}, frames);
  // The samples as buffered reads give them, read before any map exists: one row after the other.
  std::vector<float> const expected = TOpenDocument(path, TFile::kReadWrite).Read(0, frames);
  auto expectSamples = [&](float const* const* rows, frame_t start, int count)
  {
    for (int c = 0; c < 2; ++c)
      if (std::memcmp(rows[c], expected.data() + size_t(c) * frames + size_t(start),
                      size_t(count) * sizeof(float)))
        return false;
    return true;
  };
  {
    // Forwards through the range reader of the edits.
    TOpenDocument document(path, TFile::kReadOnly);
    TRangeBlockReader reader(*document.wave, 3, 0, frames - 1, 0, 0);
    TSampleFifo rows;
    MakeRangeBlock(rows, 2);
    int64_t position = 0;
    for (reader.Fill(rows); rows.first > 0; reader.Fill(rows))
    {
      ASSERT_TRUE(expectSamples(rows.channels, position, rows.first)) << position;
      position += rows.first;
    }
    EXPECT_EQ(position, frames);
    ASSERT_NE(document.file->GetSampleMap(), nullptr);
    EXPECT_LT(ResidentKiB(path), fileKiB / 3);
  }
  {
    // Backwards, block by block, as the reversing edit reads.
    TOpenDocument document(path, TFile::kReadOnly);
    TReadBehindRelease release(*document.wave, 3);
    for (frame_t end = frames; end > 0; end -= kRangeBlockFrames)
    {
      int const count = int(std::min<frame_t>(kRangeBlockFrames, end));
      std::vector<float> const block = document.Read(end - count, count);
      float const* const rows[2] = {block.data(), block.data() + count};
      ASSERT_TRUE(expectSamples(rows, end - count, count)) << end;
      release.Read(end - count, count);
    }
    ASSERT_TRUE(ReadsMapped(*document.agent));
    EXPECT_LT(ResidentKiB(path), fileKiB / 3);
    // What was given back reads the same again.
    std::vector<float> const again = document.Read(123456, 5000);
    float const* const rows[2] = {again.data(), again.data() + 5000};
    EXPECT_TRUE(expectSamples(rows, 123456, 5000));
  }
}
