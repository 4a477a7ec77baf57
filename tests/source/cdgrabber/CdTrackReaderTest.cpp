// The CD track reader over a folder of AIFF track files that sox makes: silence trimming at both ends
// with interior silence kept whole, the block sizes, cancellation, missing and short files, sectors
// handed on little-endian, preroll and postroll from the neighbouring files, offsets beyond 2 GiB,
// the Ultra-Safe repeats and the error table.
#include "source/cdgrabber/CdTrackReader.h"

#include "core/runtime/TextEncodings.h"
#include "source/cdgrabber/CdImportSettings.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace
{
// What a counting consumer saw.
struct TSeen
{
  // Counts openings over the whole read. An Ultra-Safe entry is opened again for each of its
  // readings.
  int opens = 0;
  std::vector<int> writes; // sector counts, per call
  QByteArray bytes;
  std::vector<std::pair<int, int>> closes; // isLastEntry, failed
  // A negative value means no cancel. With 0 the first question about cancelling is already
  // answered with yes.
  int cancelAfterBlocks = -1;
  int blocks = 0;
  // What a close reports outside Ultra-Safe: nonzero for success, 0 for a track that could not be
  // completed.
  int closeResult = 1;
  // Ultra-Safe: the label of each reading ('A', 'B', ...); the checksum follows the label.
  QByteArray labels;
  // Runs on across the entries, so the labels of a second entry follow directly after those of the
  // first.
  int readings = 0;
  // Replaced at every opening, so it covers the sectors of one reading and not those of the
  // readings before it.
  TOfficialCrc32 crc;
  // The Ultra-Safe level, here the number of agreeing readings in a row that secure an entry.
  int level = 2;
  std::vector<int> discards;
};
// The callbacks reach the running test's record through this pointer. SetUp sets it and TearDown
// clears it, so they must not run outside a test.
TSeen* s_seen = nullptr;

// Plays the consumer's opening. It hands out the record itself as the handle, which lets
// WriteCounting check that the reader passes the same handle back.
void* OpenCounting(TCdTrackTable*, TCdReadContext* context, int)
{
  ++s_seen->opens;
  if (context->ultraSafe)
  {
    context->repeatEntry = 0;
    // The agreement state belongs to an entry, not to a reading. Clearing it on a later attempt
    // would forget the readings that already agreed, and the entry could not become secured.
    if (context->attempt == 0)
    {
      context->stableRuns = 0;
      context->referenceCrc = 0;
      context->secured = 0;
    }
  }
  s_seen->crc = TOfficialCrc32();
  return s_seen;
}

// Takes a block as the saving or playing consumer would and returns nonzero, so the reader goes
// on. An empty block or one above the limit fails the test here, whichever case is running.
int WriteCounting(TCdTrackTable*, void* handle, uint8_t const* sectors, int count)
{
  EXPECT_EQ(handle, s_seen);
  EXPECT_GE(count, 1);
  EXPECT_LE(count, kCdBlockSectors);
  s_seen->writes.push_back(count);
  s_seen->bytes.append(reinterpret_cast<char const*>(sectors), count * kCdSectorBytes);
  s_seen->crc.ComputeNextBuffer(sectors, count * kCdSectorBytes);
  return 1;
}

// Outside Ultra-Safe the prepared result is returned. In Ultra-Safe the real decision function
// judges the reading by its checksum, and its discard answer is recorded for the test.
int CloseCounting(TCdTrackTable*, TCdReadContext* context, void*, int isLast, int failed)
{
  s_seen->closes.emplace_back(isLast, failed);
  if (!context->ultraSafe)
    return s_seen->closeResult;
  // The test's own alteration of a reading: its label joins the checksum.
  int const reading = s_seen->readings++;
  // Readings past the end of the labels all get 'Z' and so agree with one another. A test of
  // disagreement therefore needs enough labels of its own.
  char const label = reading < s_seen->labels.size() ? s_seen->labels.at(reading) : 'Z';
  // The sectors are the same on every reading of a file, so this one extra byte is what makes two
  // checksums differ.
  s_seen->crc.ComputeNextBuffer(&label, 1);
  bool discard = false;
  int const ok = DecideUltraSafeReading(*context, s_seen->crc.GetResult(), s_seen->level, &discard);
  s_seen->discards.push_back(discard ? 1 : 0);
  return ok;
}

int CancelCounting(void*)
{
  // The counter is raised before the comparison: with a limit of 0 the first call compares 1 > 0
  // and cancels. The second condition keeps a limit of -1 from cancelling, which the comparison
  // alone would do.
  return ++s_seen->blocks > s_seen->cancelAfterBlocks && s_seen->cancelAfterBlocks >= 0 ? 1 : 0;
}

// A sector of audio: no sample is zero, and every sector differs.
QByteArray AudioSector(int index)
{
  QByteArray sector;
  sector.reserve(kCdSectorBytes);
  for (int i = 0; i < kCdSectorBytes / 2; ++i)
  {
    // The remainder lies in 0 to 19999, so the added 1 keeps the value off zero and inside 16
    // bits. The sign alternates, which makes left positive and right negative: sector 0 starts
    // with 1, then -14.
    int16_t const v = static_cast<int16_t>(1 + (index * 977 + i * 13) % 20000) * (i % 2 ? -1 : 1);
    // Low byte first, whatever the byte order of the machine.
    sector.append(static_cast<char>(v & 0xFF));
    sector.append(static_cast<char>((v >> 8) & 0xFF));
  }
  return sector;
}

// Little-endian sectors from a plan: '0' a zero sector, 'a' an audio sector.
QByteArray Sectors(QByteArray const& plan, int seed)
{
  // The seed is scaled by 1000 before the position is added, so files made with different seeds
  // use different sector indexes as long as a plan stays below 1000 sectors.
  QByteArray bytes;
  bytes.reserve(plan.size() * kCdSectorBytes);
  for (int s = 0; s < plan.size(); ++s)
    bytes.append(plan.at(s) == 'a' ? AudioSector(seed * 1000 + s) : QByteArray(kCdSectorBytes, '\0'));
  return bytes;
}

QByteArray Repeat(char c, int n)
{
  return QByteArray(n, c);
}

// Each test adds files, describes entries in the table and reads them with the counting callbacks.
// The table and context last for one test; loops inside a test reset what they reuse.
class CdTrackReaderTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    if (QStandardPaths::findExecutable("sox").isEmpty())
      GTEST_SKIP() << "skipped: package sox missing";
    ASSERT_TRUE(m_dir.isValid());
    s_seen = &m_seen;
    // All three callbacks must be in place before Read, as the reader delivers its sectors through
    // them alone.
    m_context.openTrack = &OpenCounting;
    m_context.writeSectors = &WriteCounting;
    m_context.closeTrack = &CloseCounting;
    m_context.trackFiles = &m_files;
    m_table.context = &m_context;
  }
  void TearDown() override { s_seen = nullptr; }

  // A track file "N Title.aiff" of the little-endian sectors, made by sox; returns its index.
  int AddTrack(QByteArray const& pcm, QStringList const& format = {"-b", "16", "-c", "2"})
  {
    // Files are numbered from 1 in the order they are added, while the table addresses them from
    // 0.
    int const number = m_files.names.size() + 1;
    QString const raw = m_dir.filePath(QString("t%1.raw").arg(number));
    QFile file(raw);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pcm);
    file.close();
    QString const aiff = m_dir.filePath(QString("%1 Title.aiff").arg(number));
    // The option -D turns sox's dithering off, which could otherwise alter samples that must come
    // back bit for bit. The raw input has no header, so its rate, sample format, channels and byte
    // order are spelled out.
    QStringList args{"-D",     "-R", "-t", "raw", "-r", "44100", "-e",
                     "signed", "-b", "16", "-c",  "2",  "-L",    raw};
    // Options between the input and the output name apply to the output, so a test can ask for a
    // mono file from stereo input.
    args << format << aiff;
    EXPECT_EQ(QProcess::execute("sox", args), 0);
    m_files.names.append(TFileName(aiff));
    return number - 1;
  }

  // The sector count is the whole entry including preroll and postroll: 5 sectors of a track with
  // 2 before and 3 after are entered as 10.
  void AddEntry(int trackIndex, int sectorCount, int preroll = 0, int postroll = 0)
  {
    TCdTrackRange& r = m_table.tracks[m_table.trackCount++];
    r.trackIndex = trackIndex;
    r.sectorCount = sectorCount;
    r.prerollSectors = preroll;
    r.postrollSectors = postroll;
    m_table.totalSectors += sectorCount;
  }

  int Read() { return ReadCdTrackSectors(&m_table, &m_context, nullptr); }

  QTemporaryDir m_dir;
  TSeen m_seen;
  TCdTrackFiles m_files;
  TCdReadContext m_context;
  TCdTrackTable m_table;
};
} // namespace

// The trailing run of 40 is longer than a block of 27, so zeros cannot be judged block by block.
// They have to be held back until audio follows, as after the interior run of 5, or the entry
// ends.
TEST_F(CdTrackReaderTest, TrimmingKeepsInteriorSilenceAndCountsBothEnds)
{
  // 3 leading zero sectors, audio, an interior run of 5, audio, then 40 zero sectors over two blocks.
  QByteArray const plan =
      Repeat('0', 3) + Repeat('a', 10) + Repeat('0', 5) + Repeat('a', 30) + Repeat('0', 40);
  QByteArray const pcm = Sectors(plan, 1);
  AddTrack(pcm);
  struct
  {
    int trim;
    int leading, trailing;
    // With trimming on, 10 + 5 + 30 = 45 sectors remain, starting after the 3 leading ones. With
    // trimming off, the file comes through whole and both counts are 0.
    QByteArray expected;
  } const cases[] = {
      {1, 3, 40, pcm.mid(3 * kCdSectorBytes, 45 * kCdSectorBytes)},
      {0, 0, 0, pcm},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.trim);
    m_seen = TSeen();
    // Setting the count back to 0 makes AddEntry reuse slot 0, where the trimmed counts are looked
    // up below.
    m_table.trackCount = 0;
    AddEntry(0, plan.size());
    m_context.trimSilence = c.trim;
    EXPECT_EQ(Read(), 0);
    EXPECT_EQ(m_table.leadingTrimmed[0], c.leading);
    EXPECT_EQ(m_table.trailingTrimmed[0], c.trailing);
    // The sectors arrive little-endian although AIFF stores them big-endian.
    EXPECT_TRUE(m_seen.bytes == c.expected);
    EXPECT_EQ(m_seen.opens, 1);
    ASSERT_EQ(m_seen.closes.size(), 1u);
    EXPECT_EQ(m_seen.closes[0], std::make_pair(1, 0));
  }
}

TEST_F(CdTrackReaderTest, BlocksHoldAtMost27Sectors)
{
  AddTrack(Sectors(Repeat('a', 28), 2));
  m_context.trimSilence = 0;
  struct
  {
    int count;
    std::vector<int> writes;
  } const cases[] = {{27, {27}}, {28, {27, 1}}, {1, {1}}};
  // A count of 28 is one more than a block holds and so arrives as 27 and 1; the remainder is
  // neither dropped nor padded.
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.count);
    m_seen = TSeen();
    m_table.trackCount = 0;
    AddEntry(0, c.count);
    EXPECT_EQ(Read(), 0);
    EXPECT_EQ(m_seen.writes, c.writes);
  }
}

// A fully silent entry counts as leading silence only, so its 30 sectors are not counted a second
// time as trailing. The trimming comes from the context's default, which this test leaves
// untouched.
TEST_F(CdTrackReaderTest, ATrackOfOnlyZerosWritesNothing)
{
  AddTrack(Sectors(Repeat('0', 30), 3));
  AddEntry(0, 30);
  EXPECT_EQ(Read(), 0);
  EXPECT_TRUE(m_seen.writes.empty());
  EXPECT_EQ(m_table.leadingTrimmed[0], 30);
  EXPECT_EQ(m_table.trailingTrimmed[0], 0);
}

TEST_F(CdTrackReaderTest, CancellingClosesAsFailedAndEndsWith17)
{
  AddTrack(Sectors(Repeat('a', 60), 4));
  AddTrack(Sectors(Repeat('a', 10), 5));
  AddEntry(0, 60);
  AddEntry(1, 10);
  m_context.isCancelled = &CancelCounting;
  // The first block of 27 is still written before the cancel takes effect, and the remaining 33
  // sectors are not.
  m_seen.cancelAfterBlocks = 0;
  EXPECT_EQ(Read(), 17);
  EXPECT_EQ(m_seen.writes, std::vector<int>({27}));
  ASSERT_EQ(m_seen.closes.size(), 1u);
  // The consumer is told that the entry failed and that it was not the last, since a second one
  // stands in the table.
  EXPECT_EQ(m_seen.closes[0], std::make_pair(0, 1));
  EXPECT_EQ(m_seen.opens, 1) << "the next entry is not read";
}

TEST_F(CdTrackReaderTest, FailuresEndTheReadAndKeepTheirCodes)
{
  AddTrack(Sectors(Repeat('a', 10), 6));
  struct
  {
    char const* what;
    int trackIndex, count, closeResult;
    int code;
    // A track without a file gets no close at all, whereas a file that proves too short is found
    // out after the opening and must still be closed once.
    size_t closes;
  } const cases[] = {
      {"no file for the track", 5, 10, 1, 17, 0},
      {"a track file shorter than the entry", 0, 11, 1, 17, 1},
      {"a close that fails", 0, 10, 0, 14, 1},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.what);
    m_seen = TSeen();
    m_seen.closeResult = c.closeResult;
    m_table.trackCount = 0;
    AddEntry(c.trackIndex, c.count);
    EXPECT_EQ(Read(), c.code);
    // The code is both returned and left in the context, and the two have to agree.
    EXPECT_EQ(m_context.errorCode, c.code);
    EXPECT_EQ(m_seen.closes.size(), c.closes);
  }
}

TEST_F(CdTrackReaderTest, AnEmptyTableOpensNothing)
{
  AddTrack(Sectors(Repeat('a', 2), 7));
  // An old code is planted to show that a read clears it even when there is nothing to read.
  m_context.errorCode = 9;
  EXPECT_EQ(Read(), 0);
  EXPECT_EQ(m_context.errorCode, 0);
  EXPECT_EQ(m_seen.opens, 0);
}

TEST_F(CdTrackReaderTest, PrerollAndPostrollComeFromTheNeighbouringFiles)
{
  QByteArray const first = Sectors(Repeat('a', 10), 8);
  QByteArray const second = Sectors(Repeat('a', 5), 9);
  QByteArray const third = Sectors(Repeat('a', 10), 10);
  AddTrack(first);
  AddTrack(second);
  AddTrack(third);
  m_context.trimSilence = 0;
  // The entry names the middle file. Its first 2 sectors are the end of the file before it and its
  // last 3 the beginning of the file after it.
  AddEntry(1, 2 + 5 + 3, 2, 3);
  EXPECT_EQ(Read(), 0);
  QByteArray const expected = first.right(2 * kCdSectorBytes) + second + third.left(3 * kCdSectorBytes);
  EXPECT_TRUE(m_seen.bytes == expected);
}

TEST_F(CdTrackReaderTest, AFileOfSmallerFramesIsReadByItsOwnFrameSize)
{
  // A mono track: 588 frames of 2 bytes per sector, never read past the file's end.
  AddTrack(Sectors(Repeat('a', 4), 11), {"-b", "16", "-c", "1"});
  m_context.trimSilence = 0;
  AddEntry(0, 4);
  EXPECT_EQ(Read(), 0);
  // The consumer still gets full stereo sectors, twice the bytes that the mono file holds for
  // them.
  EXPECT_EQ(m_seen.bytes.size(), 4 * kCdSectorBytes);
  m_seen = TSeen();
  m_table.trackCount = 0;
  // A fifth sector lies beyond the end of the file. Reckoning with stereo frames would misplace
  // that end, so this case and the one above test both sides of it.
  AddEntry(0, 5);
  EXPECT_EQ(Read(), 17);
}

// The last sectors of the largest AIFF file (its sample chunk just under 2 GiB, sparse on disk) are
// read from their own place.
TEST_F(CdTrackReaderTest, SectorsNear2GiBAreReadFromTheirPlace)
{
  // At 2352 bytes a sector this makes 2147481840 bytes of samples, 1808 below 2 GiB; one sector
  // more would pass that mark.
  int64_t const sectors = 913045;
  int64_t const frames = sectors * kCdSectorFrames;
  int64_t const dataBytes = frames * 4;
  QByteArray header;
  auto be32 = [&](uint32_t v)
  {
    for (int s = 24; s >= 0; s -= 8)
      header.append(static_cast<char>((v >> s) & 0xFF));
  };
  auto be16 = [&](uint16_t v)
  {
    header.append(static_cast<char>(v >> 8));
    header.append(static_cast<char>(v & 0xFF));
  };
  header.append("FORM");
  // The form's size leaves out its own first 8 bytes: 4 for the type, 26 for the COMM chunk with
  // its header, 16 for the SSND header and its two fields, then the samples.
  be32(static_cast<uint32_t>(4 + 26 + 16 + dataBytes));
  header.append("AIFFCOMM");
  be32(18);
  be16(2);
  be32(static_cast<uint32_t>(frames));
  be16(16);
  header.append(QByteArray::fromHex("400EAC44000000000000"));
  header.append("SSND");
  // The chunk size includes the offset and block size fields that follow, both zero here, so the
  // samples begin directly after them.
  be32(static_cast<uint32_t>(8 + dataBytes));
  be32(0);
  be32(0);
  QString const name = m_dir.filePath("1 Long.aiff");
  int const fd = ::open(name.toLocal8Bit().constData(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  // Setting the length leaves a hole that reads as zeros, so hardly any disk space is needed.
  bool sized = ::ftruncate(fd, header.size() + dataBytes) == 0;
  // A known sector (big-endian, as AIFF stores it) next to the last one.
  QByteArray const sector = Sectors("a", 12);
  QByteArray swapped = sector;
  for (int i = 0; i + 1 < swapped.size(); i += 2)
  {
    char const low = swapped.at(i);
    swapped[i] = swapped.at(i + 1);
    swapped[i + 1] = low;
  }
  int64_t const at = header.size() + (sectors - 2) * kCdSectorBytes;
  sized = sized && ::pwrite(fd, header.constData(), header.size(), 0) == header.size() &&
          ::pwrite(fd, swapped.constData(), swapped.size(), at) == swapped.size();
  ::close(fd);
  if (!sized)
    GTEST_SKIP() << "the temporary folder holds no sparse file of 2 GiB";
  m_files.names.append(TFileName(name));
  // Moves the start of reading inside the file, so that an entry of 2 sectors covers exactly its
  // end: the known sector, then one from the hole.
  m_files.fileStartSector = static_cast<int32_t>(sectors - 2);
  m_context.trimSilence = 0;
  AddEntry(0, 2);
  EXPECT_EQ(Read(), 0);
  ASSERT_EQ(m_seen.bytes.size(), 2 * kCdSectorBytes);
  EXPECT_TRUE(m_seen.bytes.left(kCdSectorBytes) == sector);
  EXPECT_TRUE(m_seen.bytes.mid(kCdSectorBytes) == QByteArray(kCdSectorBytes, '\0'));
}

// At level 2 an entry needs two equal readings in a row to be secured and one more, equal to them,
// to be saved. That makes 3 readings when all agree.
TEST_F(CdTrackReaderTest, UltraSafeRepeatsAnEntryUntilItsReadingsAgree)
{
  AddTrack(Sectors(Repeat('a', 30), 13));
  AddTrack(Sectors(Repeat('a', 3), 14));
  struct
  {
    QByteArray labels;
    int code;
    int readings;
    std::vector<int> discards;
  } const cases[] = {
      // Secured after A, A; the saving reading A agrees.
      {"AAA", 0, 3 + 3, {0, 0, 0, 0, 0, 0}},
      // B restarts the run; C, C secures; C saves.
      {"ABCCC", 0, 5 + 3, {0, 0, 0, 0, 0, 0, 0, 0}},
      // Secured by A, A; saving readings B, C, D keep differing: the third ends the read.
      {"AABCD", 22, 5, {0, 0, 1, 1, 1}},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.labels.constData());
    m_seen = TSeen();
    // The second entry's readings all agree.
    m_seen.labels = c.labels + "QQQ";
    m_table.trackCount = 0;
    AddEntry(0, 30);
    AddEntry(1, 3);
    m_context.ultraSafe = 1;
    m_context.attempt = 0;
    EXPECT_EQ(Read(), c.code);
    EXPECT_EQ(m_seen.readings, c.readings);
    EXPECT_EQ(m_seen.discards, c.discards);
    // Every reading has its own close, including those that are discarded.
    EXPECT_EQ(static_cast<int>(m_seen.closes.size()), c.readings);
  }
  EXPECT_FALSE(CdImportErrorMessage(22, "", "").isEmpty());
  EXPECT_TRUE(CdImportErrorMessage(22, "", "").startsWith("The Ultra-Safe procedure has failed!"));
}

TEST_F(CdTrackReaderTest, SecuringReadingsThatNeverAgreeStopWith22)
{
  AddTrack(Sectors(Repeat('a', 2), 15));
  QByteArray labels;
  // A and B alternate, so no two neighbours agree. The 40 labels outlast the limit of 20 readings;
  // otherwise the equal 'Z' labels would secure the entry.
  for (int i = 0; i < 40; ++i)
    labels.append(static_cast<char>('A' + i % 2));
  m_seen.labels = labels;
  AddEntry(0, 2);
  m_context.ultraSafe = 1;
  EXPECT_EQ(Read(), 22);
  EXPECT_EQ(m_seen.readings, 20) << "10 x the level of 2";
}

// Codes 0 and 21 have no text, and 18 names the output file's path in its message.
TEST(CdImportErrors, EveryCodeHasItsMessage)
{
  struct
  {
    int code;
    char const* start;
  } const cases[] = {
      {0, ""},
      {2, "There is no selected CD drive."},
      {13, "Cannot eject CD."},
      {14, "It was not possible to save the data to disc."},
      {15, "The CD could not be opened for reading."},
      {16, "A read error was detected."},
      {17, "Unknown read error."},
      {18, "There is not enough disk space on partition /out/1 Intro.wav."},
      {19, "The program was unable to seek properly in the file."},
      {20, "Unknown read error."},
      {21, ""},
      {22, "The Ultra-Safe procedure has failed!"},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.code);
    QString const text = CdImportErrorMessage(c.code, "", "/out/1 Intro.wav");
    // Emptiness is compared separately because every text starts with an empty one, so the check
    // below would prove nothing for those codes.
    EXPECT_EQ(text.isEmpty(), c.start[0] == '\0');
    if (c.start[0])
    {
      EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.start)));
    }
  }
  // The driver's own words follow the message on new lines. Without an error they are not shown,
  // as the next check finds.
  EXPECT_TRUE(CdImportErrorMessage(16, "sense 3/11", "")
                  .endsWith("\nError information provided by the CD recorder's driver:\nsense 3/11"));
  EXPECT_TRUE(CdImportErrorMessage(0, "sense 3/11", "").isEmpty());
}
