// The CD layer over a cue/bin image that the test makes (the bin from sox): tracks, sectors and
// CD-Text as cd-info reports them, track 2's sectors as cd-paranoia reads them and as the bin holds
// them, a bin shorter than its cue, refused sources, and the cleaning of CD-Text fields.
#include "platform/cdaudio/CdAudioDisc.h"

#include "support/RunTool.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
// Index times are minutes, seconds and frames at 75 frames a second, so track 2 starts at 3 * 75 =
// sector 225 and track 3 at sector 450. Track 2 also has an INDEX 00, a pregap from 00:02:00 on,
// whose sectors count as the end of track 1. Tracks 2 and 3 leave some fields out, and track 3's
// title looks like a path.
char const* const kCue = "TITLE \"Disc One\"\n"
                         "PERFORMER \"Band\"\n"
                         "FILE \"x.bin\" BINARY\n"
                         "  TRACK 01 AUDIO\n"
                         "    TITLE \"Intro\"\n"
                         "    PERFORMER \"Ann\"\n"
                         "    SONGWRITER \"Bo\"\n"
                         "    ISRC USABC1234567\n"
                         "    INDEX 01 00:00:00\n"
                         "  TRACK 02 AUDIO\n"
                         "    TITLE \"Song\"\n"
                         "    PERFORMER \"Cy\"\n"
                         "    INDEX 00 00:02:00\n"
                         "    INDEX 01 00:03:00\n"
                         "  TRACK 03 AUDIO\n"
                         "    TITLE \"../../x\"\n"
                         "    INDEX 01 00:06:00\n";

// Each test gets a folder of its own with a new bin and cue, so one that cuts or replaces a file
// does not disturb the others. A skip or a failed assertion in SetUp keeps the test body from
// running.
class CdAudioDiscTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Each judge with its package.
    for (auto const& tool : {std::make_pair("sox", "sox"), std::make_pair("cd-info", "libcdio-utils"),
                             std::make_pair("cd-paranoia", "cd-paranoia")})
      if (QStandardPaths::findExecutable(tool.first).isEmpty())
        GTEST_SKIP() << "skipped: package " << tool.second << " missing";
    ASSERT_TRUE(m_dir.isValid());
    // The cue names its bin as plain "x.bin", without a folder, so the two files must lie side by
    // side and the bin must have this name.
    m_bin = m_dir.filePath("x.bin");
    m_cue = m_dir.filePath("x.cue");
    // 8 seconds: 600 sectors; left and right differ.
    ASSERT_EQ(QProcess::execute("sox", {"-D",  "-R",     "-n", "-t",   "raw", "-r",   "44100",
                                        "-e",  "signed", "-b", "16",   "-c",  "2",    "-L",
                                        m_bin, "synth",  "8",  "sine", "440", "sine", "1000"}),
              0);
    // The file object goes at the end of SetUp, which flushes and closes it; the test bodies
    // therefore find the whole cue on disk.
    QFile cue(m_cue);
    ASSERT_TRUE(cue.open(QIODevice::WriteOnly));
    cue.write(kCue);
  }

  // Gives the bytes the bin itself holds for a run of sectors, without the CD layer. The file is
  // opened anew in each call, so a bin cut in the meantime is seen as it is now; past its end the
  // result is just shorter.
  QByteArray Bin(int first, int count) const
  {
    QFile file(m_bin);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    file.seek(qint64(first) * kCdAudioSectorBytes);
    return file.read(qint64(count) * kCdAudioSectorBytes);
  }

  QTemporaryDir m_dir;
  QString m_bin, m_cue;
};
} // namespace

TEST_F(CdAudioDiscTest, TracksSectorsAndCdTextAreThoseCdInfoReports)
{
  TCdAudioDisc disc;
  std::string error;
  ASSERT_TRUE(disc.Open(m_cue.toStdString(), &error)) << error;
  auto const& tracks = disc.GetTracks();
  ASSERT_EQ(tracks.size(), 3u);

  // cd-info's track list: "  N: MSF  LSN  audio ..."
  TToolRun const run = RunTool("cd-info", {"--no-device-info", "--no-disc-mode", "--cue-file", m_cue});
  QString const info = QString::fromLocal8Bit(run.out + run.err);
  // Takes the track number and the start sector from each row that says "audio" after them; rows
  // of another kind, such as the lead-out, do not match. The multiline option lets ^ match at each
  // line and not only at the start of the whole output.
  QRegularExpression const row(R"(^\s*(\d+): \S+\s+(\d+) audio)", QRegularExpression::MultilineOption);
  auto it = row.globalMatch(info);
  std::vector<int> lsns;
  while (it.hasNext())
    lsns.push_back(it.next().captured(2).toInt());
  ASSERT_EQ(lsns.size(), 3u) << info.toStdString();
  for (size_t t = 0; t < 3; ++t)
  {
    EXPECT_EQ(tracks[t].number, int(t) + 1);
    EXPECT_EQ(tracks[t].firstSector, lsns[t]);
    // A track runs up to the sector before the next one starts, so track 1 ends at 224 when track
    // 2 starts at 225. The last track has no successor and ends with the image: 600 sectors, the
    // last of them 599.
    EXPECT_EQ(tracks[t].lastSector, t + 1 < 3 ? lsns[t + 1] - 1 : 599);
  }
  EXPECT_EQ(disc.GetEndSector(), 600);
  // Shows first that cd-info finds these titles too, so the expectations below rest on the disc's
  // text and not just on our reading of the cue.
  EXPECT_TRUE(info.contains("TITLE: Intro") && info.contains("TITLE: Song") &&
              info.contains("TITLE: ../../x"));
  EXPECT_EQ(tracks[0].title, "Intro");
  EXPECT_EQ(tracks[0].performer, "Ann");
  EXPECT_EQ(tracks[0].songwriter, "Bo");
  EXPECT_EQ(tracks[0].isrc, "USABC1234567");
  EXPECT_EQ(tracks[1].title, "Song");
  EXPECT_EQ(tracks[1].performer, "Cy");
  EXPECT_EQ(tracks[1].isrc, "");
  EXPECT_EQ(tracks[2].title, "../../x");
  EXPECT_EQ(disc.GetDiscTitle(), "Disc One");
}

TEST_F(CdAudioDiscTest, Track2HoldsTheSectorsCdParanoiaReads)
{
  TCdAudioDisc disc;
  ASSERT_TRUE(disc.Open(m_cue.toStdString(), nullptr));
  TCdAudioTrack const track = disc.GetTracks().at(1);
  QByteArray read;
  // Room for 27 sectors, the largest read these tests expect to succeed.
  QByteArray block(27 * kCdAudioSectorBytes, '\0');
  for (int s = track.firstSector; s <= track.lastSector; s += 27)
  {
    // The last block may be shorter: sectors 225 to 449 make eight blocks of 27 and a rest of 9,
    // read at sector 441.
    int const n = std::min(27, track.lastSector + 1 - s);
    ASSERT_TRUE(disc.ReadAudioSectors(block.data(), s, n));
    // Only the n sectors just read are appended; after a short block the rest of the buffer still
    // holds the block before.
    read.append(block.constData(), n * kCdAudioSectorBytes);
  }
  QString const raw = m_dir.filePath("t2.raw");
  // The -r option writes bare little-endian samples without a header, the same layout as the bin,
  // so the bytes can be compared directly. The tool's exit is not looked at here; a missing output
  // file fails the open below.
  RunTool("cd-paranoia", {"-d", m_cue, "-r", "-Z", "2", raw});
  QFile paranoia(raw);
  ASSERT_TRUE(paranoia.open(QIODevice::ReadOnly));
  QByteArray const judged = paranoia.readAll();
  EXPECT_EQ(judged.size(), read.size());
  EXPECT_TRUE(judged == read);
  EXPECT_TRUE(Bin(track.firstSector, track.lastSector - track.firstSector + 1) == read);
}

TEST_F(CdAudioDiscTest, ReadsOutsideTheDiscOrPastAShortBinFail)
{
  QFile bin(m_bin);
  // The cue still describes 600 sectors while the bin now ends after sector 499. Opening must
  // succeed all the same; only the reads that need missing sectors fail.
  ASSERT_TRUE(bin.resize(qint64(500) * kCdAudioSectorBytes));
  TCdAudioDisc disc;
  ASSERT_TRUE(disc.Open(m_cue.toStdString(), nullptr));
  QByteArray block(27 * kCdAudioSectorBytes, '\0');
  // Sectors 473 to 499 end exactly where the bin does.
  EXPECT_TRUE(disc.ReadAudioSectors(block.data(), 473, 27));
  EXPECT_TRUE(block == Bin(473, 27));
  EXPECT_FALSE(disc.ReadAudioSectors(block.data(), 480, 27)) << "sectors 500 to 506 are missing";
  EXPECT_FALSE(disc.ReadAudioSectors(block.data(), 500, 1));
  // The last sector present is still readable after two failed reads.
  EXPECT_TRUE(disc.ReadAudioSectors(block.data(), 499, 1));
  EXPECT_FALSE(disc.ReadAudioSectors(block.data(), 590, 27)) << "past the disc";
  EXPECT_FALSE(disc.ReadAudioSectors(block.data(), -1, 1));
  // All 28 sectors are in the bin, so it is the count that is refused; the buffer would be one
  // sector too small for them.
  EXPECT_FALSE(disc.ReadAudioSectors(block.data(), 0, 28));
}

TEST_F(CdAudioDiscTest, SourcesThatAreNoDiscAreRefused)
{
  TCdAudioDisc disc;
  std::string error;
  EXPECT_FALSE(disc.Open(m_dir.filePath("missing.cue").toStdString(), &error));
  EXPECT_FALSE(error.empty());
  QFile garbage(m_dir.filePath("bad.cue"));
  ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
  // A data track instead of audio, with a bin that does not exist.
  garbage.write("FILE \"nothing.bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n");
  garbage.close();
  EXPECT_FALSE(disc.Open(garbage.fileName().toStdString(), &error));
  // A refused source must not leave the disc looking open.
  EXPECT_FALSE(disc.IsOpen());
  EXPECT_FALSE(disc.Open("/dev/null", &error));
}

TEST(CdTextFields, ControlCharactersAndLongFieldsAreCleaned)
{
  std::string const e = "\xC3\xA9"; // one two-byte character
  std::string longUtf8;
  for (int i = 0; i < 100; ++i)
    longUtf8 += e;
  struct
  {
    // Fields are cut at 160 bytes, but never inside a character. The 200 bytes of longUtf8 keep 80
    // whole characters; with the "x" in front only 1 + 79 * 2 = 159 bytes fit, as one more
    // character would end at 161. Tab, newline and 0x7F become a space each, and a byte that is
    // not valid UTF-8 becomes a question mark.
    std::string in, out;
  } const cases[] = {
      {"Intro", "Intro"},
      {"a\tb\nc\x7F", "a b c "},
      {longUtf8, longUtf8.substr(0, 160)},
      {"x" + longUtf8, "x" + longUtf8.substr(0, 158)},
      {"bad \xFF byte", "bad ? byte"},
      {"", ""},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(CleanCdTextField(c.in.c_str()), c.out);
    EXPECT_LE(CleanCdTextField(c.in.c_str()).size(), 160u);
  }
  // A field that is absent, given as null, reads as an empty one.
  EXPECT_EQ(CleanCdTextField(nullptr), "");
}
