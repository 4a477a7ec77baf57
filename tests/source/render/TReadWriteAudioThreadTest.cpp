// A task with a writer thread writes, byte for byte, the file a task without one writes, however the
// blocks wrap around its ring; ended without success it leaves nothing behind.
#include "source/render/TReadWriteAudioThread.h"

#include "source/render/TFileOutputTask.h"
#include "support/FileBytes.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

namespace
{
// Each channel climbs by a step of its own, c + 5, so swapped or shifted rows change the file.
// Values stay between -1000/1024 and 999/1024, inside full scale and exact in float; channel 0
// falls back to its lowest at frame 400, as 400 * 5 is 2000.
std::vector<std::vector<float>> Signal(int channels, int frames)
{
  std::vector<std::vector<float>> rows(size_t(channels), std::vector<float>(size_t(frames), 0.0f));
  for (int c = 0; c < channels; ++c)
    for (int i = 0; i < frames; ++i)
      rows[size_t(c)][size_t(i)] = float(((i * (c + 5)) % 2000) - 1000) / 1024.0f;
  return rows;
}

TAudioFileFormatConfig Pcm24()
{
  TAudioFileFormatConfig config;
  config.m_resolution = 24;
  config.m_metaDataMode = 0;
  return config;
}

// Writes the signal in blocks of the given size; the ring (0: no writer thread) holds that many frames.
bool Write(TFileName const& name, std::vector<std::vector<float>> const& rows, int block, int64_t ring)
{
  int const channels = int(rows.size());
  int const frames = int(rows[0].size());
  TFileOutputTask task(Pcm24(), nullptr, nullptr, TSamplePattern(EFormatFloat32, channels, false, 48000), -1,
                       &name, nullptr, nullptr, {});
  if (ring > 0 && !task.StartWriterThread(ring))
    return false;
  for (int done = 0; done < frames; done += block)
  {
    float const* pointers[8];
    for (int c = 0; c < channels; ++c)
      pointers[c] = rows[size_t(c)].data() + done;
    // The last block is cut to what is left: 100000 frames in blocks of 512 make 195 full blocks
    // and one of 160.
    if (!task.WriteSamples(pointers, std::min(block, frames - done)))
      return false;
  }
  EXPECT_EQ(task.GetFramesHandedIn(), frames);
  return task.Close(true);
}
} // namespace

TEST(ReadWriteAudioThreadTest, TheThreadWritesTheFileADirectTaskWrites)
{
  QTemporaryDir folder;
  auto const rows = Signal(6, 100000);
  TFileName const direct(folder.filePath("direct.wav"));
  ASSERT_TRUE(Write(direct, rows, 512, 0));
  QByteArray const expected = ReadAll(direct.qString());
  // The pairs differ in how a block meets the ring's end: 512 does not divide 48000, the second
  // block of 700 straddles frame 1000, 5000 is larger than the whole ring, and 333 fills it
  // exactly.
  struct Case
  {
    int block;
    int64_t ring;
  } const cases[] = {{512, 48000}, {700, 1000}, {5000, 1024}, {333, 333}};
  for (Case const& c : cases)
  {
    SCOPED_TRACE(std::to_string(c.block) + " " + std::to_string(c.ring));
    TFileName const name(folder.filePath(QStringLiteral("thread%1-%2.wav").arg(c.block).arg(c.ring)));
    ASSERT_TRUE(Write(name, rows, c.block, c.ring));
    // Compared inside EXPECT_TRUE so that a mismatch does not print two arrays of about 1.8 MB.
    EXPECT_TRUE(ReadAll(name.qString()) == expected);
  }
}

TEST(ReadWriteAudioThreadTest, ATaskEndedWithoutSuccessLeavesNoFile)
{
  QTemporaryDir folder;
  auto const rows = Signal(2, 20000);
  float const* pointers[2] = {rows[0].data(), rows[1].data()};
  for (bool const close : {true, false})
  {
    SCOPED_TRACE(close);
    TFileName const name(folder.filePath(close ? "closed.wav" : "dropped.wav"));
    {
      // The inner scope destroys the task before the file is looked for; in the second case the
      // destructor is all that ends it.
      TFileOutputTask task(Pcm24(), nullptr, nullptr, TSamplePattern(EFormatFloat32, 2, false, 48000), -1,
                           &name, nullptr, nullptr, {});
      ASSERT_TRUE(task.StartWriterThread(4096));
      // The same 5000 frames go in four times, so 20000 frames pass through a ring of 4096 before
      // the end.
      for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(task.WriteSamples(pointers, 5000));
      if (close)
      {
        EXPECT_FALSE(task.Close(false));
      }
    }
    EXPECT_FALSE(QFile::exists(name.qString()));
  }
}
