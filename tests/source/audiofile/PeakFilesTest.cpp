/*
 * Checks the stored extremes of a sound: for blocks of 256 frames, and of 8, 64 and more times
 * that, the largest and smallest sample of each channel as half floats. The fixture's tests write
 * a Wave file, ask for its peaks through LoadOrBuildPeaks, on the calling thread or a worker, then
 * examine the peak file's bytes and the record from GetPeakData. The builder tests feed a
 * TPeakFileBuilder directly: format, size, samples, Finish, and only then the memory block and
 * trailer. A worker's end arrives through the main thread's messages, so tests that use one must
 * run them.
 */
#include "source/audiofile/PeakFiles.h"

#include "WaveTestSupport.h"
#include "core/files/TFile.h"
#include "core/files/TFileName.h"
#include "core/runtime/TMainThreadVitalMessageManager.h"
#include "core/runtime/float16.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/TWave.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace
{
uint32_t U32(QByteArray const& b, int at)
{
  uint32_t v;
  std::memcpy(&v, b.constData() + at, 4);
  return v;
}

// Copied with memcpy because eight-byte trailer fields start at offsets such as 36 and 116, which
// are not multiples of 8.
int64_t I64(QByteArray const& b, int at)
{
  int64_t v;
  std::memcpy(&v, b.constData() + at, 8);
  return v;
}

// Peaks are stored as half floats of the sample times 2048, so 0x6800, the half for 2048, comes
// back as 1.0.
float Half(uint16_t h)
{
  return Float16ToFloat32(h) / 2048.0f;
}

// 16-bit samples: a slow sine on every channel, each channel its own phase and level, and a spike at
// the given frames.
QByteArray Sine16(int channels, int64_t frames, std::vector<int64_t> const& spikes = {})
{
  QByteArray bytes(int(frames * channels * 2), '\0');
  auto* s = reinterpret_cast<int16_t*>(bytes.data());
  // The value depends only on frame and channel, so a shorter call gives the start of a longer
  // one. Six channels reach 8000 + 3000 * 5 = 23000, within 16 bits.
  for (int64_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      s[i * channels + c] = int16_t(std::lround((8000.0 + 3000 * c) * std::sin(0.003 * double(i) + c)));
  for (int64_t f : spikes)
    for (int c = 0; c < channels; ++c)
      s[f * channels + c] = int16_t(c % 2 ? -32768 : 32767);
  return bytes;
}

class PeakFilesTest : public ::testing::Test
{
protected:
  void TearDown() override
  {
    EndPeakFileSystem();
    DeleteCondemnedAudioFiles();
  }

  QString Path(QString const& name) const { return m_dir.filePath(name); }

  // A Wave file and an object opened on it for reading, holding a use like a document's segment.
  std::unique_ptr<TAudioFile, void (*)(TAudioFile*)> Open(QString const& path)
  {
    auto* file = new TAudioFile(TFileName(path), true);
    file->OpenDiskFile(TFileName(path), 0);
    // Paired with the ReleaseUse in the deleter, which comes before the delete.
    file->AddUse();
    return {file, [](TAudioFile* f)
            {
              f->ReleaseUse(false);
              delete f;
            }};
  }

  // Empty when the file is missing or cannot be opened. Kind -1 is the plain per-channel set; 2,
  // used further down, is Mid/Side.
  QByteArray PeakBytes(QString const& path, int kind = -1) const
  {
    QFile f(GetPeakFileName(kind, TFileName(path)).qString());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  QTemporaryDir m_dir;
};
} // namespace

TEST_F(PeakFilesTest, PeakFileHasTheSizeAndTrailerOfItsLength)
{
  // A level is kept while the file holds at least one of its blocks in full. For 48,000 stereo
  // frames, 188 + 24 + 3 entries of 8 bytes are 1720, plus 16 for the maxima and 280 for the
  // trailer, 2016 in all; the next level would need 131,072 frames.
  struct Case
  {
    int channels;
    int64_t frames;
    int size;
    int levels;
  } const cases[] = {
      {1, 12800, 516, 2}, {2, 48000, 2016, 3}, {2, 2 * 131072 + 1, 9688, 4}, {6, 20000, 2512, 3}};
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.frames);
    QString const path = Path(QStringLiteral("size%1-%2.wav").arg(c.channels).arg(c.frames));
    WriteTestWave(path, MakePattern(0x8105, c.channels), Sine16(c.channels, c.frames));
    auto file = Open(path);
    // Result 1 means the call is finished with the peaks, 0 that a worker has the job, and -1 that
    // there are none to be had. The third argument picks the calling thread (0) or a worker (1);
    // the seventh forces a rebuild.
    ASSERT_EQ(file->LoadOrBuildPeaks(nullptr, -1, 0, nullptr, nullptr, false, false, nullptr), 1);
    QByteArray const bytes = PeakBytes(path);
    // Every kept level's entries (4 bytes per channel), the channel maxima and the trailer.
    EXPECT_EQ(bytes.size(), c.size);
    ASSERT_GE(bytes.size(), 280);
    QByteArray const trailer = bytes.right(280);
    EXPECT_EQ(trailer.right(8), QByteArray("WAVEPEAK"));
    // The checksum covers the 268 bytes before it, so the magic at 272 lies outside.
    EXPECT_EQ(U32(trailer, 268),
              uint32_t(crc32(0, reinterpret_cast<Bytef const*>(trailer.constData()), 268)));
    EXPECT_EQ(U32(trailer, 260), 280u);
    EXPECT_EQ(U32(trailer, 264), 200u);
    EXPECT_EQ(int32_t(U32(trailer, 8)), -1);
    EXPECT_EQ(U32(trailer, 20), uint32_t(c.channels));
    EXPECT_EQ(I64(trailer, 24), c.frames);
    EXPECT_EQ(U32(trailer, 32), uint32_t(c.levels));
    EXPECT_EQ(I64(trailer, 0), int64_t(QFileInfo(path).lastModified().toTime_t()));
    EXPECT_EQ(I64(trailer, 244), -1);
    int64_t offset = 0;
    for (int k = 0; k < c.levels; ++k)
    {
      // 256, 2048, 16384, 131072: a level is eight times as coarse as the one before.
      uint32_t const per = 256u << (3 * k);
      EXPECT_EQ(U32(trailer, 196 + 4 * k), per);
      EXPECT_EQ(I64(trailer, 36 + 8 * k), offset);
      // Rounded up so that a last, partly filled block has its entry: 12,800 frames at 2048 per
      // entry make 7, not 6.
      EXPECT_EQ(I64(trailer, 116 + 8 * k), (c.frames + per - 1) / per);
      offset += I64(trailer, 116 + 8 * k) * 4 * c.channels;
    }
    EXPECT_EQ(I64(trailer, 236), offset);
    EXPECT_EQ(offset + 8 * c.channels + 280, bytes.size());
    TPeakData& record = file->GetPeakData(-1);
    ASSERT_TRUE(record.IsAvailable());
    ASSERT_EQ(record.levels.size(), c.levels);
    EXPECT_NE(record.mapping, nullptr);
    // The maximum of each channel is its largest absolute sample.
    for (int ch = 0; ch < c.channels; ++ch)
      EXPECT_NEAR(record.maxima[ch], (8000.0 + 3000 * ch) / 32768.0, 1e-4);
  }
}

TEST_F(PeakFilesTest, LevelHalvesAreTheExtremesSoxFindsInTheSameBlocks)
{
  int64_t const frames = 40000;
  // Frame 5000 falls into entry 19 of level 0 and entry 2 of level 1, and frame 39999 into the
  // last, partial entry of all three levels, so the blocks chosen below include both spikes.
  QByteArray const sine = Sine16(2, frames, {5000, 39999});
  // 24-bit: the same sine with low bytes of its own.
  QByteArray sine24(int(frames * 6), '\0');
  for (int64_t i = 0; i < frames * 2; ++i)
  {
    // Adding 0 to 255 under the 16-bit value stays in range: 32767 * 256 + 255 is 8388607, the
    // largest 24-bit sample.
    int32_t const v =
        int32_t(reinterpret_cast<int16_t const*>(sine.constData())[i]) * 256 + int32_t(i * 37 % 256);
    for (int b = 0; b < 3; ++b)
      sine24[int(i * 3 + b)] = char(v >> (8 * b));
  }
  for (int32_t const format : {0x8105, 0x20105})
  {
    SCOPED_TRACE(format);
    QString const path = Path(QStringLiteral("sox%1.wav").arg(format));
    WriteTestWave(path, MakePattern(format, 2), format == 0x8105 ? sine : sine24);
    auto file = Open(path);
    ASSERT_EQ(file->LoadOrBuildPeaks(nullptr, -1, 0, nullptr, nullptr, false, false, nullptr), 1);
    TPeakData const& record = file->GetPeakData(-1);
    struct Block
    {
      int level;
      int64_t entry;
    } const blocks[] = {{0, 0}, {0, 19}, {0, 156}, {1, 2}, {1, 19}, {2, 0}, {2, 2}};
    for (Block const& b : blocks)
    {
      TPeakLevel const& level = record.levels[b.level];
      int64_t const first = b.entry * level.framesPerEntry;
      // The last block stops at the end of the file: entry 19 of level 1 starts at frame 38912 and
      // holds 1088 frames, not 2048.
      int64_t const count = std::min<int64_t>(level.framesPerEntry, frames - first);
      for (int channel = 0; channel < 2; ++channel)
      {
        SCOPED_TRACE(testing::Message()
                     << "level " << b.level << " entry " << b.entry << " channel " << channel);
        // remix counts channels from 1, trim takes a start and a length in samples (the s), and
        // stat writes its figures to stderr, hence the parsing of sox.err.
        TToolRun const sox =
            RunTool(QStringLiteral("sox"),
                    {path, QStringLiteral("-n"), QStringLiteral("remix"), QString::number(channel + 1),
                     QStringLiteral("trim"), QStringLiteral("%1s").arg(first),
                     QStringLiteral("%1s").arg(count), QStringLiteral("stat")});
        ASSERT_EQ(sox.exitCode, 0) << sox.err.constData();
        auto value = [&](char const* label)
        {
          int const at = sox.err.indexOf(label);
          // A missing label gives NaN, which EXPECT_NEAR does not accept, so changed sox wording
          // fails instead of passing unseen.
          return at < 0 ? NAN : sox.err.mid(at + int(std::strlen(label))).trimmed().split('\n')[0].toDouble();
        };
        // An entry holds a maximum and a minimum for each channel in turn, so a stereo entry takes
        // 4 halves and the second channel starts at half 2.
        uint16_t const* entry = level.entries + b.entry * 4 + channel * 2;
        // Half precision keeps 11 significant bits.
        EXPECT_NEAR(Half(entry[0]), value("Maximum amplitude:"), 1e-3);
        EXPECT_NEAR(Half(entry[1]), value("Minimum amplitude:"), 1e-3);
      }
    }
  }
}

TEST_F(PeakFilesTest, ValidPeakFileIsMappedNotRebuiltAndDamagedOnesAreRebuilt)
{
  QString const path = Path(QStringLiteral("damage.wav"));
  WriteTestWave(path, MakePattern(0x8105, 2), Sine16(2, 30000));
  QByteArray good;
  {
    auto file = Open(path);
    ASSERT_EQ(file->LoadOrBuildPeaks(nullptr, -1, 0, nullptr, nullptr, false, false, nullptr), 1);
    good = PeakBytes(path);
  }
  QString const peak = GetPeakFileName(-1, TFileName(path)).qString();
  // Reopened: the same file, untouched (its own time stays where the test put it).
  QDateTime const old = QDateTime::currentDateTime().addDays(-3);
  {
    QFile f(peak);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Three days back, so that a rewrite would show in the file time even when the whole test runs
    // within one second.
    ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
  }
  {
    auto file = Open(path);
    EXPECT_EQ(file->LoadOrBuildPeaks(nullptr, -1, 0, nullptr, nullptr, false, false, nullptr), 1);
    EXPECT_NE(file->GetPeakData(-1).mapping, nullptr);
    EXPECT_EQ(QFileInfo(peak).lastModified().toTime_t(), old.toTime_t());
  }

  // Offsets count from the start of the trailer, which is the last 280 bytes whatever the size of
  // the levels. data() detaches the copy, so good keeps its bytes.
  auto put32 = [](QByteArray& b, int at, uint32_t v) { std::memcpy(b.data() + b.size() - 280 + at, &v, 4); };
  auto put64 = [](QByteArray& b, int at, int64_t v) { std::memcpy(b.data() + b.size() - 280 + at, &v, 8); };
  // Makes the checksum fit again, so that the altered field itself has to be noticed.
  auto reseal = [&](QByteArray& b)
  { put32(b, 268, uint32_t(crc32(0, reinterpret_cast<Bytef const*>(b.constData() + b.size() - 280), 268))); };
  // For 29,999 frames the entry counts equal those for 30,000 (118, 15 and 2), so only the length
  // field gives that case away. Inserting or removing bytes at the front leaves the trailer sound,
  // so the file size has to be compared. The last byte lies outside the checksum, so changing it
  // tests the magic alone.
  struct Damage
  {
    char const* what;
    std::function<void(QByteArray&)> apply;
  } const damages[] = {
      {"version 199", [&](QByteArray& b) { put32(b, 264, 199), reseal(b); }},
      {"wrong checksum", [&](QByteArray& b) { b[b.size() - 280 + 100] = char(b[b.size() - 280 + 100] ^ 1); }},
      {"other channel count", [&](QByteArray& b) { put32(b, 20, 1), reseal(b); }},
      {"other length", [&](QByteArray& b) { put64(b, 24, 29999), reseal(b); }},
      {"older time", [&](QByteArray& b) { put64(b, 0, I64(b.right(280), 0) - 10), reseal(b); }},
      {"128 frames per entry", [&](QByteArray& b) { put32(b, 196, 128), reseal(b); }},
      {"ten levels", [&](QByteArray& b) { put32(b, 32, 10), reseal(b); }},
      {"level 1 per entry", [&](QByteArray& b) { put32(b, 200, 4096), reseal(b); }},
      {"level beyond the maxima",
       [&](QByteArray& b) { put64(b, 124, I64(b.right(280), 124) + 1000), reseal(b); }},
      {"level offset", [&](QByteArray& b) { put64(b, 44, I64(b.right(280), 44) + 4), reseal(b); }},
      {"maxima offset", [&](QByteArray& b) { put64(b, 236, I64(b.right(280), 236) - 8), reseal(b); }},
      {"one byte more", [](QByteArray& b) { b.insert(0, '\0'); }},
      {"cut short", [](QByteArray& b) { b.remove(0, 4); }},
      {"shorter than a trailer", [](QByteArray& b) { b = b.right(200); }},
      {"no magic", [&](QByteArray& b) { b[b.size() - 1] = 'X'; }},
  };
  for (Damage const& d : damages)
  {
    SCOPED_TRACE(d.what);
    QByteArray damaged = good;
    d.apply(damaged);
    {
      QFile f(peak);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(damaged);
    }
    // Under the name the caller chose nothing is built.
    TFileName const explicitName(peak);
    {
      auto file = Open(path);
      EXPECT_EQ(file->LoadOrBuildPeaks(nullptr, -1, 0, &explicitName, nullptr, false, false, nullptr), -1);
      EXPECT_FALSE(file->GetPeakData(-1).IsAvailable());
    }
    auto file = Open(path);
    EXPECT_EQ(file->LoadOrBuildPeaks(nullptr, -1, 0, nullptr, nullptr, false, false, nullptr), 1);
    // Byte for byte the same again, since neither the sound nor its file time has changed.
    EXPECT_EQ(PeakBytes(path), good);
  }
}

TEST_F(PeakFilesTest, ShortFilesKeepTheirPeaksInMemory)
{
  // Below 12,800 frames (50 full entries) no peak file appears, and under 256 there is not even
  // one level, though the call still returns 1. entries1 is 0 where level 1 is absent: 1000 frames
  // are fewer than its 2048.
  struct Case
  {
    int64_t frames;
    int levels;
    int64_t entries0;
    int64_t entries1;
  } const cases[] = {{255, 0, 0, 0}, {256, 1, 1, 0}, {1000, 1, 4, 0}, {10000, 2, 40, 5}, {12799, 2, 50, 7}};
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.frames);
    QString const path = Path(QStringLiteral("short%1.wav").arg(c.frames));
    // The spike sits in the last level-1 entry but not in its last 16 frames.
    std::vector<int64_t> spikes;
    if (c.frames > 8200)
      spikes.push_back(8200);
    WriteTestWave(path, MakePattern(0x8105, 1), Sine16(1, c.frames, spikes));
    auto file = Open(path);
    EXPECT_EQ(file->LoadOrBuildPeaks(nullptr, -1, 0, nullptr, nullptr, false, false, nullptr), 1);
    EXPECT_FALSE(QFile::exists(GetPeakFileName(-1, TFileName(path)).qString()));
    TPeakData const& record = file->GetPeakData(-1);
    ASSERT_EQ(record.levels.size(), c.levels);
    EXPECT_EQ(record.data != nullptr, c.levels > 0);
    if (c.levels == 0)
      continue;
    EXPECT_EQ(record.file, nullptr);
    EXPECT_EQ(record.levels[0].count, c.entries0);
    if (c.levels > 1)
    {
      EXPECT_EQ(record.levels[1].count, c.entries1);
      // With 10,000 frames the last level-1 entry covers 8192 to 9999 and so holds the spike at
      // 8200; with 12,799 the last entry starts at 12288 and does not.
      if (c.frames == 10000)
      {
        EXPECT_EQ(record.levels[1].entries[2 * (c.entries1 - 1)],
                  Float32ToFloat16Full(32767.0f / 32768.0f * 2048.0f));
      }
    }
  }
}

TEST(PeakFileBuilderTest, HalvesAreTheValueTimes2048Saturating)
{
  // 1.0 becomes 2048, half 0x6800. 40.0 would be 81920, above the largest finite half of 65504, so
  // it is held at 0x7BFF and does not turn into infinity. The negative cases differ by the sign
  // bit.
  struct Case
  {
    float value;
    uint16_t half;
  } const cases[] = {{1.0f, 0x6800}, {-1.0f, 0xE800}, {40.0f, 0x7BFF}, {-40.0f, 0xFBFF}, {0.0f, 0x0000}};
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.value);
    TPeakFileBuilder builder(nullptr);
    builder.SetFormat(1);
    builder.SetInMemory(256);
    std::vector<float> samples(256, c.value);
    float const* rows[1] = {samples.data()};
    // The last argument tells the layouts apart: true for a row of floats per channel, false for
    // interleaved 16-bit samples.
    builder.AddSamples(rows, 0, 256, true);
    ASSERT_TRUE(builder.Finish(QDateTime::currentDateTime(), 256));
    std::vector<uint8_t> const block = builder.TakeMemoryBlock();
    // One entry of two halves plus 8 bytes for the channel's maximum; the trailer is not part of
    // the block and comes from GetTrailer.
    ASSERT_EQ(block.size(), 4u + 8u);
    uint16_t entry[2];
    std::memcpy(entry, block.data(), 4);
    EXPECT_EQ(entry[0], c.half);
    EXPECT_EQ(entry[1], c.half);
  }
}

TEST(PeakFileBuilderTest, EveryChannelKeepsItsOwnExtremes)
{
  // Six channels, each a constant of its own, interleaved 16-bit, in uneven pieces.
  int const channels = 6;
  int64_t const frames = 3000;
  std::vector<int16_t> samples(size_t(frames * channels));
  for (int64_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      samples[size_t(i * channels + c)] = int16_t((c + 1) * 1000 * (i % 2 ? 1 : -1));
  TPeakFileBuilder builder(nullptr);
  builder.SetFormat(channels);
  builder.SetInMemory(frames);
  for (int64_t at = 0; at < frames;)
  {
    // 333 is no multiple of 256, so blocks run across the border between two calls; the tenth call
    // brings the last 3 frames.
    int const n = int(std::min<int64_t>(frames - at, 333));
    builder.AddSamples(samples.data(), at, n, false);
    at += n;
  }
  ASSERT_TRUE(builder.Finish(QDateTime::currentDateTime(), frames));
  std::vector<uint8_t> block = builder.TakeMemoryBlock();
  TPeakData record;
  uint8_t trailer[280];
  std::memcpy(trailer, builder.GetTrailer(), 280);
  ASSERT_TRUE(LoadPeakLevels(trailer, record, block.data(), int64_t(block.size())));
  ASSERT_EQ(record.levels.size(), 2);
  for (TPeakLevel const& level : record.levels)
    for (int64_t e = 0; e < level.count; ++e)
      for (int c = 0; c < channels; ++c)
      {
        // Twelve halves make an entry of six channels. The comparison can be exact: 1000 / 32768 *
        // 2048 is 62.5, which a half float holds without rounding.
        EXPECT_FLOAT_EQ(Half(level.entries[e * 12 + 2 * c]), (c + 1) * 1000 / 32768.0f);
        EXPECT_FLOAT_EQ(Half(level.entries[e * 12 + 2 * c + 1]), -(c + 1) * 1000 / 32768.0f);
      }
  for (int c = 0; c < channels; ++c)
    EXPECT_FLOAT_EQ(record.maxima[c], (c + 1) * 1000 / 32768.0f);
}

TEST(PeakFileBuilderTest, LastEntryOfAFullLevel0BufferReachesTheCoarserLevels)
{
  // Stereo: 16,384 entries fill one level-0 buffer exactly; the spike is in the very last block.
  int64_t const frames = 4194304;
  std::vector<int16_t> samples(size_t(frames * 2), 0);
  samples[size_t((frames - 1) * 2)] = 30000;
  samples[size_t((frames - 1) * 2 + 1)] = -30000;
  TPeakFileBuilder builder(nullptr);
  builder.SetFormat(2);
  builder.SetInMemory(frames);
  builder.AddSamples(samples.data(), 0, int(frames), false);
  ASSERT_TRUE(builder.Finish(QDateTime::currentDateTime(), frames));
  std::vector<uint8_t> block = builder.TakeMemoryBlock();
  TPeakData record;
  ASSERT_TRUE(LoadPeakLevels(builder.GetTrailer(), record, block.data(), int64_t(block.size())));
  ASSERT_EQ(record.levels.size(), 5);
  for (TPeakLevel const& level : record.levels)
  {
    SCOPED_TRACE(level.framesPerEntry);
    // The last entry of each of the five levels (16384, 2048, 256, 32 and 4 entries) contains the
    // final frame; last[0] is the left maximum and last[3] the right minimum.
    uint16_t const* last = level.entries + (level.count - 1) * 4;
    EXPECT_NEAR(Half(last[0]), 30000 / 32768.0f, 1e-3);
    EXPECT_NEAR(Half(last[3]), -30000 / 32768.0f, 1e-3);
    EXPECT_EQ(Half(level.entries[1]), 0.0f);
  }
}

TEST_F(PeakFilesTest, RestampingKeepsASoundFileValidAndLeavesADamagedOneAlone)
{
  QString const path = Path(QStringLiteral("restamp.wav"));
  WriteTestWave(path, MakePattern(0x8105, 1), Sine16(1, 20000));
  {
    auto file = Open(path);
    ASSERT_EQ(file->LoadOrBuildPeaks(nullptr, -1, 0, nullptr, nullptr, false, false, nullptr), 1);
  }
  QByteArray const before = PeakBytes(path);
  QDateTime const later = QDateTime::currentDateTime().addSecs(3600);
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(later, QFileDevice::FileModificationTime));
  }
  TFileName const peak = GetPeakFileName(-1, TFileName(path));
  // With an empty time the stamp comes from the audio file itself. The trailer's checksum has to
  // be renewed along with it, or the trailer would no longer be sound.
  RestampPeakFile(peak, TFileName(path), QDateTime());
  QByteArray const after = PeakBytes(path);
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(I64(after.right(280), 0), int64_t(later.toTime_t()));
  EXPECT_TRUE(IsPeakTrailerSound(reinterpret_cast<uint8_t const*>(after.constData()) + after.size() - 280,
                                 after.size()));
  {
    auto file = Open(path);
    EXPECT_EQ(file->LoadOrBuildPeaks(nullptr, -1, 0, nullptr, nullptr, false, false, nullptr), 1);
  }
  EXPECT_EQ(PeakBytes(path), after);

  QByteArray damaged = after;
  damaged[10] = char(damaged[10] ^ 0x40);
  // Without its magic the file no longer counts as a peak file, so restamping must not write to
  // it, even when a time is given.
  damaged[damaged.size() - 1] = 'Q';
  {
    QFile f(peak.qString());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(damaged);
  }
  RestampPeakFile(peak, TFileName(path), QDateTime::currentDateTime());
  EXPECT_EQ(PeakBytes(path), damaged);
}

namespace
{
// Runs the main thread's messages until the condition holds (at most a minute).
template<class F> bool RunMessagesUntil(F condition)
{
  for (int i = 0; i < 6000 && !condition(); ++i)
  {
    g_mainThreadVitalMessageManager.ExecuteAll();
    QThread::msleep(10);
  }
  // One more pass handles messages that arrived while the condition turned true, before the final
  // answer.
  g_mainThreadVitalMessageManager.ExecuteAll();
  return condition();
}
} // namespace

TEST_F(PeakFilesTest, WorkerThreadBuildsForARequesterAndReportsTheEnd)
{
  QString const path = Path(QStringLiteral("worker.wav"));
  WriteTestWave(path, MakePattern(0x8105, 2), Sine16(2, 300000));
  auto file = Open(path);
  TWave requester(MakePattern(0x8105, 2), false, QStringLiteral("Requester"));
  for (int kind : {-1, 2})
  {
    SCOPED_TRACE(kind);
    EXPECT_EQ(file->LoadOrBuildPeaks(nullptr, kind, 1, nullptr, &requester, false, false, nullptr), 0);
    // A second view, and a forced rebuild, find the job under way.
    EXPECT_EQ(file->LoadOrBuildPeaks(nullptr, kind, 1, nullptr, &requester, false, false, nullptr), 0);
    EXPECT_EQ(file->LoadOrBuildPeaks(nullptr, kind, 1, nullptr, &requester, false, true, nullptr), 0);
    ASSERT_TRUE(RunMessagesUntil([&] { return file->GetPeakData(kind).IsAvailable(); }));
    // Three calls named the requester for one job, and its processing count must be back at 0 once
    // that job has ended.
    EXPECT_EQ(requester.GetProcessingCount(), 0);
    EXPECT_EQ(CopyRunningBuildPeaks(file.get(), nullptr, 0, 0, nullptr, nullptr), -1);
    EXPECT_EQ(file->LoadOrBuildPeaks(nullptr, kind, 1, nullptr, &requester, false, false, nullptr), 1);
  }
  // The Mid/Side set holds mid and side: for this file the side is never zero, unlike a mono mix.
  TPeakData const& ms = file->GetPeakData(2);
  // The file's first 256 frames made again, exactly what the first entry of level 0 covers.
  QByteArray const samples = Sine16(2, 256);
  auto const* s = reinterpret_cast<int16_t const*>(samples.constData());
  float high = -1, low = 1;
  for (int i = 0; i < 256; ++i)
  {
    float const side = (s[2 * i] - s[2 * i + 1]) / 2.0f / 32768.0f;
    high = std::max(high, side);
    low = std::min(low, side);
  }
  // Halves 0 and 1 belong to mid, 2 and 3 to side, which is half the difference of left and right.
  EXPECT_NEAR(Half(ms.levels[0].entries[2]), high, 1e-3);
  EXPECT_NEAR(Half(ms.levels[0].entries[3]), low, 1e-3);
  EXPECT_TRUE(QFile::exists(GetPeakFileName(2, TFileName(path)).qString()));
}

TEST_F(PeakFilesTest, FailedWorkerBuildLeavesNoPeakFileAndWaitsForAForcedCall)
{
  QString const path = Path(QStringLiteral("gone.wav"));
  WriteTestWave(path, MakePattern(0x8105, 1), Sine16(1, 50000));
  auto file = Open(path);
  TWave requester(MakePattern(0x8105, 1), false, QStringLiteral("Requester"));
  // The samples cannot be read any more once the name is gone.
  ASSERT_TRUE(QFile::remove(path));
  EXPECT_EQ(file->LoadOrBuildPeaks(nullptr, -1, 1, nullptr, &requester, false, false, nullptr), 0);
  ASSERT_TRUE(RunMessagesUntil([&] { return file->GetPeakData(-1).state.load() == EPeakIdle; }));
  EXPECT_FALSE(file->GetPeakData(-1).IsAvailable());
  EXPECT_FALSE(QFile::exists(GetPeakFileName(-1, TFileName(path)).qString()));
  // After a failed build an ordinary call gives -1 and starts nothing; the forced one below starts
  // a new job.
  EXPECT_EQ(file->LoadOrBuildPeaks(nullptr, -1, 1, nullptr, &requester, false, false, nullptr), -1);
  EXPECT_EQ(file->LoadOrBuildPeaks(nullptr, -1, 1, nullptr, &requester, false, true, nullptr), 0);
  // The second job was given both file and requester, so it has to end before they go out of
  // scope.
  ASSERT_TRUE(RunMessagesUntil([&] { return file->GetPeakData(-1).state.load() == EPeakIdle; }));
}

TEST(PeakFileBuilderTest, ARunningBuildHandsOutItsNewestEntriesUntilItFinishes)
{
  // Every entry is the same, whatever level the build speed picks.
  TPeakFileBuilder builder(nullptr);
  builder.SetFormat(2);
  builder.SetInMemory(300000);
  std::vector<int16_t> samples(2 * 300000);
  // Even indices are the left channel, 0 to 998, and odd ones the right, -1 to -999, hence the two
  // extremes tested below.
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = int16_t(i % 2 ? -(int(i) % 1000) : int(i) % 1000);
  builder.AddSamples(samples.data(), 0, 300000, false);
  uint16_t copied[4 * 64];
  uint32_t perEntry = 0;
  int channels = 0;
  int const n = CopyRunningBuildPeaks(nullptr, copied, sizeof copied, 64, &perEntry, &channels);
  ASSERT_GT(n, 0);
  EXPECT_LE(n, 64);
  EXPECT_EQ(channels, 2);
  bool known = false;
  for (int k = 0; k < 9; ++k)
    known = known || perEntry == PeakFramesPerEntry(k);
  EXPECT_TRUE(known);
  for (int e = 0; e < n; ++e)
  {
    EXPECT_NEAR(Half(copied[4 * e]), 998 / 32768.0f, 1e-5);
    EXPECT_NEAR(Half(copied[4 * e + 3]), -999 / 32768.0f, 1e-5);
  }
  // 3 bytes cannot hold an 8-byte stereo entry, so nothing is copied; 0 still says that a build is
  // running, unlike the -1 after Finish.
  EXPECT_EQ(CopyRunningBuildPeaks(nullptr, copied, 3, 64, &perEntry, &channels), 0);
  ASSERT_TRUE(builder.Finish(QDateTime::currentDateTime(), 300000));
  EXPECT_EQ(CopyRunningBuildPeaks(nullptr, copied, sizeof copied, 64, &perEntry, &channels), -1);
}

TEST_F(PeakFilesTest, ForcedRebuildReplacesAValidPeakFile)
{
  QString const path = Path(QStringLiteral("force.wav"));
  WriteTestWave(path, MakePattern(0x8105, 1), Sine16(1, 20000));
  auto file = Open(path);
  ASSERT_EQ(file->LoadOrBuildPeaks(nullptr, -1, 0, nullptr, nullptr, false, false, nullptr), 1);
  QByteArray const before = PeakBytes(path);
  QString const peak = GetPeakFileName(-1, TFileName(path)).qString();
  QDateTime const old = QDateTime::currentDateTime().addDays(-3);
  {
    QFile f(peak);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
  }
  EXPECT_EQ(file->LoadOrBuildPeaks(nullptr, -1, 0, nullptr, nullptr, false, false, nullptr), 1);
  EXPECT_EQ(QFileInfo(peak).lastModified().toTime_t(), old.toTime_t());
  // The forced call writes the file anew while this object still has peaks loaded from it; the
  // time changes, the bytes do not.
  EXPECT_EQ(file->LoadOrBuildPeaks(nullptr, -1, 0, nullptr, nullptr, false, true, nullptr), 1);
  EXPECT_NE(QFileInfo(peak).lastModified().toTime_t(), old.toTime_t());
  EXPECT_EQ(PeakBytes(path), before);
  EXPECT_TRUE(file->GetPeakData(-1).IsAvailable());
}

TEST_F(PeakFilesTest, ATemporaryAudioFileGetsATemporaryPeakFileElsewhere)
{
  QString const path = Path(QStringLiteral("temporary.wav"));
  WriteTestWave(path, MakePattern(0x8105, 1), Sine16(1, 20000));
  auto file = Open(path);
  // Opened again with kDeleteOnClose, which makes the sound a temporary one; its peaks must then
  // not be left beside it under the usual name.
  file->Close();
  file->OpenDiskFile(TFileName(path), TFile::kReadOnly | TFile::kDeleteOnClose);
  ASSERT_EQ(file->LoadOrBuildPeaks(nullptr, -1, 0, nullptr, nullptr, false, false, nullptr), 1);
  EXPECT_FALSE(QFile::exists(GetPeakFileName(-1, TFileName(path)).qString()));
  TPeakData const& record = file->GetPeakData(-1);
  ASSERT_NE(record.file, nullptr);
  // The name is copied now because ReleasePeaks below gives up the file.
  QString const temporary = record.file->GetName().qString();
  EXPECT_TRUE(QFile::exists(temporary));
  EXPECT_NE(QFileInfo(temporary).absolutePath(), QFileInfo(path).absolutePath());
  file->ReleasePeaks(false);
  EXPECT_FALSE(QFile::exists(temporary));
}
