/*
 * Checks the arithmetic and naming rules behind a recording: block counts, pause memory, level
 * smoothing, split lengths, numbered file names and the detection of start marks in the sample
 * words. Most tests are tables of inputs with results worked out beforehand. The file name test
 * works on real files in a temporary directory. The detector tests build a bit pattern, turn it
 * into stereo words and feed these block by block to one detector, collecting the positions it
 * reports.
 */
#include "source/transport/RecorderRules.h"
#include "core/files/TFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <vector>

TEST(RecorderRules, BlockCounts)
{
  struct Case
  {
    int rate, channels, blockBytes;
    bool monitorOnly;
    int expected;
  };
  // The counts match five seconds of blocks, or a quarter of a second when only monitoring,
  // rounded down. 2 * 512 * 4 bytes are 512 stereo frames: 48000 * 5 / 512 gives 468 and 12000 /
  // 512 gives 23. A block size of 0 falls back to 2048 frames. At 8000 Hz with 4096 frames the
  // quarter second is less than one block, and the count stays at 4.
  for (Case const c : {Case{48000, 2, 2 * 512 * 4, false, 468}, Case{48000, 2, 2 * 512 * 4, true, 23},
                       Case{44100, 2, 0, false, 107}, Case{44100, 1, 0, true, 5},
                       Case{8000, 8, 8 * 4096 * 4, true, 4}, Case{96000, 8, 8 * 256 * 4, false, 1875}})
    EXPECT_EQ(RecordBlockCount(c.rate, c.channels, c.blockBytes, c.monitorOnly), c.expected)
        << c.rate << " " << c.channels << " " << c.blockBytes << " " << c.monitorOnly;
  EXPECT_EQ(RecordBlockBytes(2, 0), 16384);
}

TEST(RecorderRules, PauseMemoryAndSmoothing)
{
  // The rate is first cut to whole frames per millisecond: 44100 gives 44, and 44 * 2000 is 88000,
  // not 88200.
  EXPECT_EQ(PauseMemoryFrames(44100, 2000), 88000);
  EXPECT_EQ(PauseMemoryFrames(48000, 500), 24000);
  EXPECT_EQ(PauseMemoryFrames(48000, 0), 0);
  EXPECT_DOUBLE_EQ(LevelSmoothingCoefficient(44100), std::exp(-1.0 / 4410));
  // A tenth of the rate is taken as an integer, so 44105 gives 4410 and the same coefficient as
  // 44100.
  EXPECT_DOUBLE_EQ(LevelSmoothingCoefficient(44105), std::exp(-1.0 / 4410));
}

TEST(RecorderRules, SplitLengthsDivideByTheChannelsOfEachFile)
{
  struct Case
  {
    int bits, channels;
    int64_t expected;
  };
  for (Case const c :
       {Case{16, 2, 536674304}, Case{16, 6, 178891434}, Case{16, 1, 1073348608}, Case{0, 2, 536674304},
        Case{24, 2, 357793792}, Case{20, 2, 357793792}, Case{32, 8, 67084288}})
  {
    int64_t const length = RecordSplitLength(c.bits, c.channels);
    EXPECT_EQ(length, c.expected) << c.bits << " bits, " << c.channels << " channels";
    // Repeats the rule for bytes per sample: 0 bits count as 16, and 20 bits are stored in three
    // bytes like 24.
    int const bytes = (c.bits == 0 ? 16 : c.bits == 20 ? 24 : c.bits) / 8;
    // The audio data must leave at least 64 KB of room below 2 GB. For 16-bit stereo, 536674304 *
    // 4 + 65536 is 2146762752, below 2147483648.
    EXPECT_LT(length * c.channels * bytes + 65536, int64_t(1) << 31);
  }
}

TEST(RecorderRules, NumberedNamesHaveThreeDigitsAndRetries)
{
  TFileName const base(QStringLiteral("/rec/Take"));
  struct Case
  {
    int number, retry;
    char const* expected;
  };
  // Three digits are a minimum, so 1234 is not cut. Retry 0 adds nothing to the name; later ones
  // add '#' and their number before the extension.
  for (Case const c : {Case{7, 0, "/rec/Take007.wav"}, Case{1234, 0, "/rec/Take1234.wav"},
                       Case{0, 0, "/rec/Take000.wav"}, Case{12, 2, "/rec/Take012#2.wav"}})
    EXPECT_EQ(NumberedRecordName(base, c.number, c.retry, QStringLiteral(".wav")).qString(),
              QString::fromUtf8(c.expected));
}

TEST(RecorderRules, TheNextFreeNameNeverTouchesAnExistingFile)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TFileName const base(QDir(dir.path()).filePath(QStringLiteral("Take")));
  // Number 3 and its first retry are both taken, so the search has to go on to the second retry.
  // Each QFile closes at the end of its round, so the content is on disk before the names are
  // looked up.
  for (char const* taken : {"Take003.wav", "Take003#1.wav"})
  {
    QFile file(QDir(dir.path()).filePath(QString::fromUtf8(taken)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keep");
  }
  EXPECT_EQ(NextFreeRecordName(base, 2, ".wav").qString(), QDir(dir.path()).filePath("Take002.wav"));
  EXPECT_EQ(NextFreeRecordName(base, 3, ".wav").qString(), QDir(dir.path()).filePath("Take003#2.wav"));
  QFile kept(QDir(dir.path()).filePath("Take003.wav"));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), QByteArray("keep"));
}

namespace
{
// Interleaved stereo words with the auxiliary bit set where pattern says so.
std::vector<int32_t> Words(std::vector<bool> const& bits)
{
  // Two entries of bits make one frame, left then right. The constant has the tested bit clear, so
  // only the pattern sets it.
  std::vector<int32_t> words(bits.size());
  for (size_t i = 0; i < bits.size(); ++i)
    words[i] = 0x12345600 | (bits[i] ? 2 : 0);
  return words;
}

// Quiet chunks, then one chunk whose frames alternate both bits set / both clear (runs of exactly 2).
std::vector<bool> StartIdStream(int quietChunks)
{
  std::vector<bool> bits(size_t(quietChunks) * TStartIdDetector::kChunkFrames * 2, false);
  for (int i = 0; i < TStartIdDetector::kChunkFrames; ++i)
  {
    bool const on = i % 2 == 0;
    bits.push_back(on);
    bits.push_back(on);
  }
  return bits;
}

std::vector<int64_t> Detect(std::vector<bool> const& bits, int64_t sinceStart, int64_t taken, bool paused,
                            int blockFrames)
{
  // The detector keeps its state between the calls of Scan, so one instance must see all blocks in
  // order. Both counters move on with each block, and the last block may be shorter. blockFrames
  // must be positive or the loop would not advance.
  TStartIdDetector detector;
  detector.Reset();
  std::vector<int32_t> const words = Words(bits);
  std::vector<int64_t> found;
  int const frames = int(words.size() / 2);
  for (int at = 0; at < frames; at += blockFrames)
  {
    int const n = std::min(blockFrames, frames - at);
    detector.Scan(words.data() + 2 * at, n, sinceStart + at, taken + at, paused,
                  [&](int64_t position) { found.push_back(position); });
  }
  return found;
}
} // namespace

TEST(RecorderRules, StartIdDetectorFindsARunOfTwoAfterQuietChunks)
{
  int const unit = TStartIdDetector::kChunkFrames;
  // The last chunk holds many runs of two, yet just one position is reported: the start of that
  // chunk.
  std::vector<int64_t> const found = Detect(StartIdStream(5), 0, 0, false, unit);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], 5 * unit);
  // Positions count from the start of the recording, rounded to the unit of the frames taken.
  std::vector<int64_t> const shifted = Detect(StartIdStream(5), 1000, 100, false, unit);
  ASSERT_EQ(shifted.size(), 1u);
  // The frames taken, not the position, decide the rounding: the remainder of 100 + 5 * unit is
  // subtracted from 1000 + 5 * unit.
  EXPECT_EQ(shifted[0], 1000 + 5 * unit - (100 + 5 * unit) % unit);
}

TEST(RecorderRules, StartIdDetectorStaysQuietOtherwise)
{
  int const unit = TStartIdDetector::kChunkFrames;
  EXPECT_TRUE(Detect(StartIdStream(5), 0, 0, true, unit).empty()) << "paused";
  EXPECT_TRUE(Detect(StartIdStream(2), 0, 0, false, unit).empty()) << "too soon after the last";
  EXPECT_TRUE(Detect(std::vector<bool>(size_t(8 * unit * 2), false), 0, 0, false, unit).empty()) << "silence";
  // The other runs of the last chunk keep their length of two, so a single longer run is enough to
  // reject the chunk.
  std::vector<bool> longRun = StartIdStream(5);
  longRun[longRun.size() - 10] = longRun[longRun.size() - 9] = true; // a run of 4
  longRun[longRun.size() - 8] = longRun[longRun.size() - 7] = true;
  EXPECT_TRUE(Detect(longRun, 0, 0, false, unit).empty()) << "longer run";
}
