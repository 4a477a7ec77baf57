// Reading a document's samples through read agents, judged against libsndfile's reading of the same
// file; the option defaults and the buffers of a reader.
#include "source/documents/SampleAccess.h"
#include "source/audiofile/RiffChunk.h"
#include "source/documents/TWave.h"
#include "source/documents/support/FileSegments.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
// Several tests read ranges placed around this length, such as 300 frames from 4800, to cross the
// end of the file. A larger value would leave them passing without reaching the silence behind the
// end.
constexpr int kFrames = 5000;

// Builds a complete 16-bit stereo PCM file in memory. The two channels follow different ramps, so
// swapped or mixed channels show up as wrong values: frame 10 holds -14630 on the left and 11890
// on the right.
QByteArray StereoWave()
{
  QByteArray fmt;
  Riff::AppendU16(fmt, 1);
  Riff::AppendU16(fmt, 2);
  Riff::AppendU32(fmt, 44100);
  Riff::AppendU32(fmt, 44100 * 4);
  Riff::AppendU16(fmt, 4);
  Riff::AppendU16(fmt, 16);
  QByteArray data;
  for (int i = 0; i < kFrames; ++i)
  {
    // The remainder keeps the left ramp within -15000 to 14999 and the right one within -11999 to
    // 12000, so neither cast to 16 bits wraps.
    Riff::AppendU16(data, uint16_t(int16_t((i * 37) % 30000 - 15000)));
    Riff::AppendU16(data, uint16_t(int16_t(12000 - (i * 11) % 24000)));
  }
  QByteArray body = "WAVE" + ChunkBytes(Riff::FourCC("fmt "), fmt) + ChunkBytes(Riff::FourCC("data"), data);
  QByteArray file = "RIFF";
  // The RIFF size counts what follows the size field, so it is the body with its "WAVE" tag but
  // without these first eight bytes.
  Riff::AppendU32(file, uint32_t(body.size()));
  return file + body;
}

class SampleAccessTest : public ::testing::Test
{
protected:
  SampleAccessTest()
  {
    // The member initialiser of previousFactory has already run here, so it holds the factory that
    // was set before this test.
    SetSegmentFactory(&factory);
    path = dir.filePath("s.wav");
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(StereoWave());
    // Closing flushes the samples to disk before the audio file object opens the same path.
    out.close();
    file = new TAudioFile();
    file->Open(TFileName(path), false);
    file->OpenDiskFile(TFileName(path), 0);
    wave = std::make_unique<TWave>(file, TFileName(path), true, TWaveMementoRef());
  }
  ~SampleAccessTest() override
  {
    // The document goes first, because the user count below tells whether the file object is still
    // in use only once the document has let go of it.
    wave.reset();
    if (file->GetUserCount() == 0)
      file->DeleteSelf();
    SetSegmentFactory(previousFactory);
  }

  // Decodes the whole file with libsndfile and picks one channel out of the interleaved frames.
  // Samples come back scaled by 1/32768, so frame 10 of the left channel, -14630, reads as about
  // -0.4465.
  std::vector<float> Reference(int channel)
  {
    // libsndfile wants the info structure zeroed before it opens a file for reading.
    SF_INFO info{};
    SNDFILE* sf = sf_open(path.toUtf8().constData(), SFM_READ, &info);
    std::vector<float> all(size_t(info.frames) * 2);
    sf_readf_float(sf, all.data(), info.frames);
    sf_close(sf);
    std::vector<float> one;
    for (sf_count_t i = 0; i < info.frames; ++i)
      one.push_back(all[size_t(i) * 2 + size_t(channel)]);
    return one;
  }

  // The process-wide factory comes back afterwards.
  IAudioFileSegmentFactory* previousFactory = GetSegmentFactory();
  // The destructor body puts the previous factory back before this member is destroyed, so the
  // process-wide pointer does not outlive its target.
  TFileSegmentFactory factory;
  QTemporaryDir dir;
  QString path;
  TAudioFile* file = nullptr;
  std::unique_ptr<TWave> wave;
};
} // namespace

// A positive window size is kept as given. Zero and negative sizes are replaced by 32768 or 65536,
// and the flags share in the choice: -10000 gives 32768 with flags 5 but 65536 with flags 2.
TEST(SampleReadOptions, DefaultWindowSizes)
{
  struct TCase
  {
    int flags;
    int64_t windowSize;
    int64_t expected;
  } const cases[] = {{5, -10000, 32768},  {5, -40000, 65536}, {5, -100000, 65536}, {2, -10000, 65536},
                     {2, -100000, 65536}, {0x35, 0, 32768},   {0x85, 0, 65536},    {9, 0, 65536},
                     {5, 0, 65536},       {5, 4096, 4096}};
  for (TCase const& c : cases)
  {
    TSampleReadOptions options;
    options.Set(c.flags, c.windowSize, int(0xC0000000u), 2);
    EXPECT_EQ(options.windowSize, c.expected) << c.flags << " " << c.windowSize;
  }
}

// Flags 5 and 7 differ only in the bit of value 2, and setting it raises the buffer count for this
// stereo document from four to six.
TEST_F(SampleAccessTest, BuffersOfAReader)
{
  TSampleReadOptions options;
  options.Set(5, 0, int(0xC0000000u), 2);
  EXPECT_EQ(TAudioFileReadBuffer(*wave, options, 0, true).GetBufferCount(), 4);
  options.Set(7, 0, int(0xC0000000u), 2);
  EXPECT_EQ(TAudioFileReadBuffer(*wave, options, 0, true).GetBufferCount(), 6);
}

TEST_F(SampleAccessTest, FloatBlocksEqualLibsndfile)
{
  ASSERT_EQ(wave->GetLength(), kFrames);
  std::vector<float> const left = Reference(0);
  std::vector<float> const right = Reference(1);
  TSampleReadOptions options;
  options.Set(5, 0, int(0xC0000000u), 2);
  std::unique_ptr<TWaveSampleReadAgent> agent(CreateReadAgent(*wave, TChannelSet(2, 3, 0, 0), options));
  // The fill value 7 lies outside the range of decoded PCM, so an element that still holds it was
  // not written.
  std::vector<float> a(1200, 7.0f);
  std::vector<float> b(1200, 7.0f);
  float* rows[2] = {a.data(), b.data()};
  for (frame_t start : {frame_t(0), frame_t(1000), frame_t(4000)})
  {
    // The row offset of 100 places frame start at element 100. The last block covers frames 4000
    // to 4999 and so ends exactly on the last frame.
    ASSERT_EQ(ReadFloatBlock(*wave, *agent, rows, 100, start, 1000, false, options, 0, false), 1000);
    for (int i = 0; i < 1000; ++i)
    {
      frame_t const f = start + i;
      float const l = f < kFrames ? left[size_t(f)] : 0.0f;
      float const r = f < kFrames ? right[size_t(f)] : 0.0f;
      ASSERT_EQ(a[size_t(100 + i)], l) << f;
      ASSERT_EQ(b[size_t(100 + i)], r) << f;
    }
    // The element just before the row offset must keep its fill value.
    EXPECT_EQ(a[99], 7.0f);
  }
  // Behind the end: zeros, and still the frames asked for.
  ASSERT_EQ(ReadFloatBlock(*wave, *agent, rows, 0, kFrames + 10, 50, false, options, 0, false), 50);
  EXPECT_EQ(a[0], 0.0f);
  EXPECT_EQ(b[49], 0.0f);

  // The channels part where only the right one was cut: each reads its own segments from there on.
  wave->GetChannels()[1].RemoveRange(300, 399);
  // The agent was made before the cut and must still follow the new segments. Both ends of the
  // removed range count, so 100 frames are gone and element 300 of the right row holds frame 400.
  // The final argument flips the sign of both rows.
  ASSERT_EQ(ReadFloatBlock(*wave, *agent, rows, 0, 0, 1000, false, options, 0, true), 1000);
  for (int i = 0; i < 1000; ++i)
  {
    ASSERT_EQ(a[size_t(i)], -left[size_t(i)]) << i;
    ASSERT_EQ(b[size_t(i)], -right[size_t(i < 300 ? i : i + 100)]) << i;
  }
}

TEST_F(SampleAccessTest, ChannelMaskAndMidSide)
{
  std::vector<float> const left = Reference(0);
  std::vector<float> const right = Reference(1);
  TSampleReadOptions options;
  options.Set(5, 0, int(0xC0000000u), 2);
  // The first argument is the number of rows, the second a channel mask. Mask 2 selects channel 1
  // alone, and its samples land in row 0.
  std::unique_ptr<TWaveSampleReadAgent> second(CreateReadAgent(*wave, TChannelSet(1, 2, 0, 0), options));
  std::vector<float> a(100);
  float* one[1] = {a.data()};
  ReadFloatBlock(*wave, *second, one, 0, 10, 100, false, options, 0, false);
  EXPECT_EQ(a[0], right[10]);

  // Mid/side needs two rows: with one row read the mode leaves it alone.
  ReadFloatBlock(*wave, *second, one, 0, 10, 100, false, options, 5, false);
  EXPECT_EQ(a[0], right[10]);

  std::unique_ptr<TWaveSampleReadAgent> both(CreateReadAgent(*wave, TChannelSet(2, 3, 0, 0), options));
  std::vector<float> b(100);
  float* two[2] = {a.data(), b.data()};
  // Mode 5 writes half the difference of the channels to both rows. Element 3 is frame 13, where
  // the samples are -14519 and 11857, so both rows get -13188/32768, about -0.4025.
  ReadFloatBlock(*wave, *both, two, 0, 10, 100, false, options, 5, false);
  EXPECT_FLOAT_EQ(a[3], (left[13] - right[13]) / 2);
  EXPECT_EQ(a[3], b[3]);
  ReadFloatBlock(*wave, *both, two, 0, 10, 100, false, options, 0, true);
  EXPECT_EQ(a[3], -left[13]);
}

// The first read under a key creates its iterators, and later reads under that key find them
// again, even with another channel mask or other options.
TEST_F(SampleAccessTest, KeyedReadingKeepsIteratorsPerKey)
{
  std::vector<float> const left = Reference(0);
  std::vector<float> const right = Reference(1);
  TSampleReadOptions first;
  first.Set(5, 4096, int(0xC0000000u), 2);
  TSampleReadOptions other;
  other.Set(5, 8192, int(0xC0000000u), 2);
  TAudioFileReadBuffer buffer(*wave, first, 0, true);
  std::vector<float> a(300, 7.0f);
  std::vector<float> b(300, 7.0f);
  float* rows[2] = {a.data(), b.data()};

  EXPECT_EQ(wave->GetCachedReaders().Find(7), nullptr);
  // The read starts 200 frames before the end, so elements 200 to 299 must be zero while the call
  // still reports all 300 frames.
  ASSERT_EQ(ReadSamples(*wave, &buffer, 7, 4800, 300, 3, rows, 0, first, 0, false), 300);
  for (int i = 0; i < 300; ++i)
  {
    frame_t const f = 4800 + i;
    ASSERT_EQ(a[size_t(i)], f < kFrames ? left[size_t(f)] : 0.0f) << f;
    ASSERT_EQ(b[size_t(i)], f < kFrames ? right[size_t(f)] : 0.0f) << f;
  }
  // Channel 1 alone fills row 0; the key's first options stay with its iterators.
  ASSERT_EQ(ReadSamples(*wave, &buffer, 7, 20, 100, 2, rows, 0, other, 0, false), 100);
  EXPECT_EQ(a[0], right[20]);
  auto const* cached = wave->GetCachedReaders().Find(7);
  ASSERT_NE(cached, nullptr);
  ASSERT_EQ(cached->size(), 2u);
  EXPECT_EQ((*cached)[0]->readOptions.windowSize, 4096);
  // Asking with the 8192 window returns the very same list, still set up for 4096, so new options
  // take effect only after the key is released.
  EXPECT_EQ(&GetCachedIterators(*wave, 7, other), cached);

  // Releasing a key that has no iterators must leave those of the other keys in place.
  ReleaseCachedReaders(*wave, 99);
  EXPECT_EQ(wave->GetCachedReaders().Find(7), cached);
  ReleaseCachedReaders(*wave, 7);
  EXPECT_EQ(wave->GetCachedReaders().Find(7), nullptr);
}

TEST_F(SampleAccessTest, ReadingThroughACollector)
{
  std::vector<float> const left = Reference(0);
  std::vector<float> const right = Reference(1);
  TSampleReadOptions options;
  options.Set(5, 0, int(0xC0000000u), 2);
  std::vector<float> a(500, 7.0f);
  std::vector<float> b(500, 7.0f);
  float* rows[2] = {a.data(), b.data()};
  ASSERT_EQ(ReadThroughCollector(*wave, rows, 4700, 500, 3, options, 0), 500);
  for (int i = 0; i < 500; ++i)
  {
    frame_t const f = 4700 + i;
    ASSERT_EQ(a[size_t(i)], f < kFrames ? left[size_t(f)] : 0.0f) << f;
    ASSERT_EQ(b[size_t(i)], f < kFrames ? right[size_t(f)] : 0.0f) << f;
  }
  // Mode 4 writes half the sum of both channels to each row, where mode 5 takes half the
  // difference. Element 5 is frame 105.
  ASSERT_EQ(ReadThroughCollector(*wave, rows, 100, 50, 3, options, 4), 50);
  EXPECT_FLOAT_EQ(a[5], (left[105] + right[105]) / 2);
  EXPECT_EQ(a[5], b[5]);
  ASSERT_EQ(ReadThroughCollector(*wave, rows, 100, 50, 2, options, 0), 50);
  EXPECT_EQ(a[5], right[105]);
}

TEST_F(SampleAccessTest, TheDocumentAsMediaReadsItsSamples)
{
  std::vector<float> const left = Reference(0);
  std::vector<float> const right = Reference(1);
  TAbstractMedia& media = *wave;
  struct TCase
  {
    uint64_t mask;
    int offset; // -1: ReadSamples
    // These are the channels expected in rows 0 and 1. A null second means that row 1 must stay
    // untouched.
    std::vector<float> const* first;
    std::vector<float> const* second;
  };
  // Mask 0x102 also sets a bit for a channel this stereo document does not have. It must read like
  // mask 0x2, with the right channel alone in row 0.
  for (TCase const c : {TCase{0x3, -1, &left, &right}, TCase{0x2, -1, &right, nullptr},
                        TCase{0x3, 8, &left, &right}, TCase{0x102, 8, &right, nullptr}})
  {
    std::vector<float> a(520, 7.0f);
    std::vector<float> b(520, 7.0f);
    float* rows[2] = {a.data(), b.data()};
    int const read = c.offset < 0 ? media.ReadSamples(rows, 4700, 500, c.mask, 0)
                                  : media.ReadSamplesAt(4700, 500, c.mask, rows, c.offset);
    ASSERT_EQ(500, read) << c.mask;
    int const column = std::max(c.offset, 0);
    for (int i = 0; i < 520; ++i)
    {
      // With offset 8, element 8 holds frame 4700, elements from 308 on are silence behind the
      // end, and elements 0 to 7 and 508 to 519 keep their fill value.
      frame_t const f = 4700 + i - column;
      bool const inside = i >= column && i < column + 500;
      float const one = !inside ? 7.0f : f < kFrames ? (*c.first)[size_t(f)] : 0.0f;
      float const two = !inside || !c.second ? 7.0f : f < kFrames ? (*c.second)[size_t(f)] : 0.0f;
      ASSERT_EQ(one, a[size_t(i)]) << c.mask << " " << i;
      ASSERT_EQ(two, b[size_t(i)]) << c.mask << " " << i;
    }
  }
  float* none[2] = {nullptr, nullptr};
  // A null row array yields zero frames, and so does a request for zero frames with null row
  // pointers.
  EXPECT_EQ(0, media.ReadSamples(nullptr, 0, 10, 0x3, 0));
  EXPECT_EQ(0, media.ReadSamplesAt(0, 0, 0x3, none, 0));

  // Ending a reader's stream frees its iterators only.
  GetCachedIterators(*wave, 3, TSampleReadOptions());
  GetCachedIterators(*wave, 4, TSampleReadOptions());
  media.EndStream(3);
  EXPECT_EQ(nullptr, wave->GetCachedReaders().Find(3));
  EXPECT_NE(nullptr, wave->GetCachedReaders().Find(4));
}
