// The CD track reader over a disc: a test-made cue/bin image stands in for a drive. Track 2 arrives
// as cd-paranoia reads it and as the bin holds it, a bin that shrinks after the open ends the read with 16
// at the first missing sector after the earlier track was closed whole, sectors past the disc are
// silence, and a source that is no disc gives 15.
#include "source/cdgrabber/CdTrackReader.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace
{
char const* const kCue = "FILE \"x.bin\" BINARY\n"
                         "  TRACK 01 AUDIO\n"
                         "    TITLE \"Intro\"\n"
                         "    INDEX 01 00:00:00\n"
                         "  TRACK 02 AUDIO\n"
                         "    TITLE \"Song\"\n"
                         "    INDEX 00 00:02:00\n"
                         "    INDEX 01 00:03:00\n"
                         "  TRACK 03 AUDIO\n"
                         "    INDEX 01 00:06:00\n";

struct TSeen
{
  QByteArray bytes;
  std::vector<std::pair<int, int>> closes; // entry, failed
  int entry = -1;
};
TSeen* s_seen = nullptr;

void* Open(TCdTrackTable*, TCdReadContext*, int entry)
{
  s_seen->entry = entry;
  return s_seen;
}
int Write(TCdTrackTable*, void*, uint8_t const* sectors, int count)
{
  s_seen->bytes.append(reinterpret_cast<char const*>(sectors), count * kCdSectorBytes);
  return 1;
}
int Close(TCdTrackTable*, TCdReadContext*, void*, int, int failed)
{
  s_seen->closes.emplace_back(s_seen->entry, failed);
  return 1;
}

class CdDiscReaderTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    if (QStandardPaths::findExecutable("sox").isEmpty())
      GTEST_SKIP() << "skipped: package sox missing";
    ASSERT_TRUE(m_dir.isValid());
    m_bin = m_dir.filePath("x.bin");
    m_cue = m_dir.filePath("x.cue");
    ASSERT_EQ(QProcess::execute("sox", {"-D",  "-R",     "-n", "-t",   "raw", "-r",   "44100",
                                        "-e",  "signed", "-b", "16",   "-c",  "2",    "-L",
                                        m_bin, "synth",  "8",  "sine", "440", "sine", "1000"}),
              0);
    QFile cue(m_cue);
    ASSERT_TRUE(cue.open(QIODevice::WriteOnly));
    cue.write(kCue);
    cue.close();
    s_seen = &m_seen;
    m_context.openTrack = &Open;
    m_context.writeSectors = &Write;
    m_context.closeTrack = &Close;
    m_context.trimSilence = 0;
    m_table.context = &m_context;
  }
  void TearDown() override
  {
    ShutDownCdAccess();
    s_seen = nullptr;
  }

  void AddEntry(int trackIndex, int start, int count)
  {
    TCdTrackRange& r = m_table.tracks[m_table.trackCount++];
    r.trackIndex = trackIndex;
    r.startSector = start;
    r.sectorCount = count;
  }
  int Read()
  {
    m_context.accessData = CurrentCdDrive();
    return m_context.accessData.access->ReadTracks(&m_table, &m_context, nullptr);
  }
  QByteArray Bin(int first, int count) const
  {
    QFile file(m_bin);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    file.seek(qint64(first) * kCdSectorBytes);
    return file.read(qint64(count) * kCdSectorBytes);
  }

  QTemporaryDir m_dir;
  QString m_bin, m_cue;
  TSeen m_seen;
  TCdReadContext m_context;
  TCdTrackTable m_table;
};
} // namespace

TEST_F(CdDiscReaderTest, Track2ArrivesAsCdParanoiaReadsIt)
{
  ASSERT_EQ(InstallCdAccessFunctions(&DiscCdAccessFunctions(), TFileName(m_cue)), 0);
  AddEntry(1, 225, 225);
  EXPECT_EQ(Read(), 0);
  EXPECT_TRUE(m_seen.bytes == Bin(225, 225));
  if (QStandardPaths::findExecutable("cd-paranoia").isEmpty())
    GTEST_SKIP() << "skipped: package cd-paranoia missing";
  QString const raw = m_dir.filePath("t2.raw");
  QProcess::execute("cd-paranoia", {"-q", "-d", m_cue, "-r", "-Z", "2", raw});
  QFile judged(raw);
  ASSERT_TRUE(judged.open(QIODevice::ReadOnly));
  EXPECT_TRUE(judged.readAll() == m_seen.bytes);
}

// The bin shrinks after the open measured it: the tracks still end where they did.
TEST_F(CdDiscReaderTest, AShortBinEndsTheReadWith16AtTheFirstMissingSector)
{
  ASSERT_EQ(InstallCdAccessFunctions(&DiscCdAccessFunctions(), TFileName(m_cue)), 0);
  ASSERT_TRUE(QFile(m_bin).resize(qint64(400) * kCdSectorBytes));
  AddEntry(0, 0, 225);
  AddEntry(1, 225, 225);
  EXPECT_EQ(Read(), 16);
  EXPECT_EQ(m_seen.closes, (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}}));
  // Whole blocks of 27 up to the one that reaches sector 400.
  int const written = m_seen.bytes.size() / kCdSectorBytes;
  EXPECT_EQ(written, 225 + (400 - 225) / 27 * 27);
  EXPECT_TRUE(m_seen.bytes == Bin(0, written));
}

TEST_F(CdDiscReaderTest, SectorsPastTheDiscAreSilence)
{
  ASSERT_EQ(InstallCdAccessFunctions(&DiscCdAccessFunctions(), TFileName(m_cue)), 0);
  AddEntry(2, 590, 20);
  EXPECT_EQ(Read(), 0);
  EXPECT_TRUE(m_seen.bytes == Bin(590, 10) + QByteArray(10 * kCdSectorBytes, '\0'));
}

TEST_F(CdDiscReaderTest, ASourceThatIsNoDiscGives15)
{
  EXPECT_EQ(InstallCdAccessFunctions(&DiscCdAccessFunctions(), TFileName(m_dir.filePath("none.cue"))), 15);
  AddEntry(0, 0, 10);
  EXPECT_EQ(Read(), 15);
  EXPECT_TRUE(m_seen.closes.empty());
}
