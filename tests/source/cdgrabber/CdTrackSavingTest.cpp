// Saving CD tracks: names of saved tracks never leave the output folder, the six numbering formats,
// track 2 of a test-made cue/bin image saved as a 16-bit WAV holds exactly the bin's samples (sox
// reads it back), an Ultra-Safe save reads three times and keeps one file, and a disk that fills
// while a track is completed ends the read with 14, the track before kept.
#include "source/cdgrabber/CdTrackSaving.h"

#include "platform/cdaudio/CdAudioDisc.h"
#include "source/audiofile/MetaDataBlock.h"
#include "source/audiofile/MetaDataChunkFields.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/audiofile/TPseudoConfig.h"
#include "source/cdgrabber/CdImportSettings.h"
#include "source/cdgrabber/CdTrackReader.h"
#include "source/cdgrabber/TCdGrabber.h"
#include "source/render/TFileOutputTask.h"
#include "support/SmallTmpfs.h"
#include "support/TScopedConfigHome.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace
{
// At 75 sectors a second the tracks start at sectors 0, 225 and 450. Track 2 has its index 00 at
// 150, and those 75 sectors before index 01 are not part of the range the tests save for it.
char const* const kCue = "FILE \"x.bin\" BINARY\n"
                         "  TRACK 01 AUDIO\n"
                         "    INDEX 01 00:00:00\n"
                         "  TRACK 02 AUDIO\n"
                         "    INDEX 00 00:02:00\n"
                         "    INDEX 01 00:03:00\n"
                         "  TRACK 03 AUDIO\n"
                         "    INDEX 01 00:06:00\n";

bool HasSox()
{
  return !QStandardPaths::findExecutable("sox").isEmpty();
}

// The WAV's samples as raw little-endian 16-bit stereo, as sox reads them.
QByteArray SamplesBySox(QString const& wav, QString const& raw)
{
  // Dithering is off, so 16-bit samples come back unchanged. A failed run gives an empty array,
  // which cannot equal the expected samples.
  if (QProcess::execute("sox", {"-D", "-R", wav, "-t", "raw", "-e", "signed", "-b", "16", "-L", raw}) != 0)
    return {};
  QFile file(raw);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A plain function pointer, so a test can set it only to a function or a lambda without captures.
// TearDown clears it for the next test.
void (*s_onBlock)(int entry) = nullptr;
void ReportBlock(void*, int entry, int, int, int64_t, int state)
{
  // Passes on just the moment when an entry's last block has been written but its file is not yet
  // completed.
  if (state == ECdProgressLastBlock && s_onBlock)
    s_onBlock(entry);
}

// Every test saves from a fresh image through the installed CD access functions. The settings and
// the drive are global to the program, so SetUp and TearDown both take care of them.
class CdTrackSavingTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    if (!HasSox())
      GTEST_SKIP() << "skipped: package sox missing";
    ASSERT_TRUE(m_dir.isValid());
    m_bin = m_dir.filePath("x.bin");
    m_cue = m_dir.filePath("x.cue");
    // Eight seconds make 600 sectors, enough for all three tracks. The two channels carry
    // different tones, so exchanged channels would show up in a comparison of samples.
    ASSERT_EQ(QProcess::execute("sox", {"-D",  "-R",     "-n", "-t",   "raw", "-r",   "44100",
                                        "-e",  "signed", "-b", "16",   "-c",  "2",    "-L",
                                        m_bin, "synth",  "8",  "sine", "440", "sine", "1000"}),
              0);
    QFile cue(m_cue);
    ASSERT_TRUE(cue.open(QIODevice::WriteOnly));
    cue.write(kCue);
    cue.close();
    // Opening the image must come before CurrentCdDrive is asked below, because the context takes
    // its access data from there.
    ASSERT_EQ(InstallCdAccessFunctions(&DiscCdAccessFunctions(), TFileName(m_cue)), 0);
    m_out = m_dir.filePath("out");
    QDir().mkpath(m_out);
    m_config.m_fileType = m_config.m_formatKind = EFileTypeWave;
    m_config.m_matchResolution = false;
    m_config.m_resolution = 16;
    m_config.m_channelMode = EChannelStereo;
    m_config.m_extension = "wav";
    m_config.Refresh();
    // Looked up by track index, not by entry, so an entry for track index 1 is saved as "02 Song"
    // even when it is the first in the table.
    m_names = QStringList{"01 Intro", "02 Song", "03 End"};
    m_context.accessData = CurrentCdDrive();
    m_context.formatConfig = &m_config;
    m_context.trackNames = &m_names;
    m_context.trimSilence = 0;
    InstallCdSaveOperations(m_context);
    m_table.context = &m_context;
    SetDestination(m_out);
    CdGrabbingSettings() = TCdGrabbingSettings();
    // Peak files would add to the output folder, whose exact contents one of the tests compares.
    CdGrabbingSettings().createPeakFile = false;
  }
  void TearDown() override
  {
    ShutDownCdAccess();
    CdGrabbingSettings() = TCdGrabbingSettings();
    s_onBlock = nullptr;
  }

  void SetDestination(QString const& folder)
  {
    // The path is stored as UTF-8 and ends with a slash. It goes into an array of fixed size,
    // where qstrncpy cuts a longer path but still terminates it.
    QByteArray const utf8 = QDir(folder).absolutePath().toUtf8() + '/';
    qstrncpy(m_table.destinationFolder, utf8.constData(), sizeof m_table.destinationFolder);
  }
  // Start and count are sectors of the disc, so the same two numbers given to Bin yield the
  // samples to expect.
  void AddEntry(int trackIndex, int start, int count)
  {
    TCdTrackRange& r = m_table.tracks[m_table.trackCount++];
    r.trackIndex = trackIndex;
    r.startSector = start;
    r.sectorCount = count;
  }
  // Goes through the installed access functions rather than calling a reader directly, so the
  // choice of reader is tested as well.
  int Read() { return m_context.accessData.access->ReadTracks(&m_table, &m_context, nullptr); }
  // Cuts the expected samples straight from the image by position, independently of the code that
  // reads the disc.
  QByteArray Bin(int first, int count) const
  {
    QFile file(m_bin);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    file.seek(qint64(first) * kCdSectorBytes);
    return file.read(qint64(count) * kCdSectorBytes);
  }

  QTemporaryDir m_dir;
  QString m_bin, m_cue, m_out;
  TAudioFileFormatConfig m_config;
  QStringList m_names;
  TCdReadContext m_context;
  TCdTrackTable m_table;
};
} // namespace

// Slashes turn into dashes, so "../../x" becomes the single element "..-..-x". A name that is
// empty or just ".." has nothing usable and becomes X.
TEST(CdTrackNames, ATrackNameIsOneElementInsideTheFolder)
{
  TFileName const folder(QString::fromLatin1("/out/cd"));
  QStringList const names{"Intro", "../../x", "a/b", "..", ""};
  struct
  {
    int index;
    char const* name;
  } const cases[] = {
      {0, "/out/cd/Intro.wav"}, {1, "/out/cd/..-..-x.wav"}, {2, "/out/cd/a-b.wav"},
      {3, "/out/cd/X.wav"},     {4, "/out/cd/X.wav"},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.index);
    TFileName const name = MakeCdTrackFileName(folder, names, c.index, "wav");
    EXPECT_EQ(name.qString(), QString::fromLatin1(c.name));
    // The parent must still be the folder itself; a separator left in the name would move it.
    EXPECT_EQ(name.GetPath().qString(), folder.qString());
  }
}

// The number is the name's position from 1, written with two digits, and goes before or after the
// name as the flag says. Numbers already in front are taken off first.
TEST(CdTrackNames, NumberingInEverySixFormats)
{
  struct
  {
    char const* format;
    bool atStart;
    char const* first;
    char const* second;
  } const cases[] = {
      {" %s", false, "Intro 01", "Song 02"},       {"_%s", false, "Intro_01", "Song_02"},
      {" (%s)", false, "Intro (01)", "Song (02)"}, {"%s ", true, "01 Intro", "02 Song"},
      {"%s_", true, "01_Intro", "02_Song"},        {"(%s) ", true, "(01) Intro", "(02) Song"},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.format);
    QStringList names{"01 Intro", "02 Song"};
    NumberCdTrackNames(names, c.format, c.atStart);
    EXPECT_EQ(names, QStringList({c.first, c.second}));
    // Numbering again replaces the numbers instead of adding more.
    NumberCdTrackNames(names, " (%s)", false);
    EXPECT_EQ(names, QStringList({"Intro (01)", "Song (02)"}));
  }
  // Numbers are removed only when all the names have one. Since "Song" has none, the 1 of "1
  // Intro" counts as part of the title and stays.
  QStringList mixed{"1 Intro", "Song"};
  NumberCdTrackNames(mixed, "%s ", true);
  EXPECT_EQ(mixed, QStringList({"01 1 Intro", "02 Song"})) << "not every name begins with a number";
}

TEST_F(CdTrackSavingTest, Track2SavedAsWaveHoldsTheBinsSamples)
{
  // Track 2 runs from sector 225 to 449, up to the start of track 3.
  AddEntry(1, 225, 225);
  ASSERT_EQ(Read(), 0);
  QString const wav = QDir(m_out).filePath("02 Song.wav");
  EXPECT_STREQ(m_table.currentOutputName, wav.toUtf8().constData());
  // Counted in frames, 588 to a sector: 225 sectors make 132300.
  EXPECT_EQ(m_table.framesDelivered[0], 225 * kCdSectorFrames);
  QByteArray const samples = SamplesBySox(wav, m_dir.filePath("back.raw"));
  EXPECT_EQ(samples.size(), 225 * kCdSectorBytes);
  EXPECT_TRUE(samples == Bin(225, 225));
  // The checks above have already run by now, so a missing program skips just the comparison with
  // a second reader.
  if (QStandardPaths::findExecutable("cd-paranoia").isEmpty())
    GTEST_SKIP() << "skipped: package cd-paranoia missing";
  QString const raw = m_dir.filePath("paranoia.raw");
  // The image stands in for the drive. The option -r asks for raw little-endian samples, the same
  // form that sox delivers above.
  QProcess::execute("cd-paranoia", {"-q", "-d", m_cue, "-r", "-Z", "2", raw});
  QFile judged(raw);
  ASSERT_TRUE(judged.open(QIODevice::ReadOnly));
  EXPECT_TRUE(judged.readAll() == samples) << "cd-paranoia reads track 2 as we saved it";
}

TEST_F(CdTrackSavingTest, UltraSafeReadsThreeTimesAndKeepsOneFile)
{
  // Level 2 asks for two agreeing readings and a third to save, so the file is produced more than
  // once under the same name.
  CdGrabbingSettings().ultraSafeLevel = 2;
  m_context.ultraSafe = 1;
  AddEntry(0, 0, 30);
  ASSERT_EQ(Read(), 0);
  QStringList const files = QDir(m_out).entryList(QDir::Files);
  // The complete listing is compared, so a leftover of an earlier reading would be noticed even
  // under another name.
  EXPECT_EQ(files, QStringList({"01 Intro.wav"}));
  // The attempt count is back at 0, ready for a following entry to start its own series.
  EXPECT_EQ(m_context.attempt, 0);
  EXPECT_TRUE(SamplesBySox(QDir(m_out).filePath("01 Intro.wav"), m_dir.filePath("back.raw")) == Bin(0, 30));
}

// The disk fills after track 2's last block was written (a small tmpfs the test mounts): its
// completion fails, the read ends with 14 and track 1 stays.
TEST_F(CdTrackSavingTest, ADiskThatFillsWhileATrackIsCompletedGives14)
{
  // The two tracks hold 235200 and 529200 bytes of samples, which fit into 2 MiB. Without the
  // filler both saves would succeed, so the failure comes from the filled disk.
  TSmallTmpfs const small(m_dir.filePath("small"), QStringLiteral("2m"));
  if (!small.IsMounted())
    GTEST_SKIP() << "no tmpfs can be mounted here: " << small.GetError().toStdString();
  QString const mountPoint = small.GetPath();
  SetDestination(mountPoint);
  // Static because the lambda below has to become a plain function pointer and so cannot capture a
  // local.
  static QString s_filler;
  s_filler = QDir(mountPoint).filePath("filler");
  s_onBlock = [](int entry)
  {
    // Leaves track 1 alone and fills the disk once, at the end of track 2's blocks.
    if (entry != 1 || QFile::exists(s_filler))
      return;
    QFile filler(s_filler);
    if (filler.open(QIODevice::WriteOnly))
    {
      // Down to the last byte, in ever smaller pieces.
      for (int piece = 64 * 1024; piece > 0; piece /= 2)
      {
        QByteArray const chunk(piece, 'x');
        // Both conditions are needed: QFile buffers small writes, so a write may seem to succeed
        // and the full disk shows only at the flush. After a failure the piece is halved, from
        // 65536 down to 1 byte.
        while (filler.write(chunk) == chunk.size() && filler.flush())
        {
        }
      }
    }
  };
  m_context.reportProgress = &ReportBlock;
  AddEntry(0, 0, 100);
  AddEntry(1, 225, 225);
  int const code = Read();
  QFile::remove(s_filler);
  // The results are gathered first and judged together afterwards, so one failed expectation does
  // not hide the others.
  bool const track1 = QFile::exists(QDir(mountPoint).filePath("01 Intro.wav"));
  bool const track2 = QFile::exists(QDir(mountPoint).filePath("02 Song.wav"));
  QByteArray const samples =
      SamplesBySox(QDir(mountPoint).filePath("01 Intro.wav"), m_dir.filePath("back.raw"));
  EXPECT_EQ(code, 14);
  EXPECT_EQ(m_context.errorCode, 14);
  EXPECT_TRUE(track1);
  EXPECT_FALSE(track2) << "the failed file is deleted";
  // Besides existing, the track saved before the failure must still hold its exact samples.
  EXPECT_TRUE(samples == Bin(0, 100));
  EXPECT_TRUE(CdImportErrorMessage(code, "", "").startsWith("It was not possible to save the data to disc."));
}

namespace
{
// Three tracks: 0-49 (starts before 75 sectors), 50-224, 225-599.
TCdDescription ThreeTracks()
{
  TCdDescription cd;
  cd.trackCount = 3;
  // Both bounds belong to the track: 50 to 224 makes 175 sectors.
  int32_t const bounds[][2] = {{0, 49}, {50, 224}, {225, 599}};
  for (int t = 0; t < 3; ++t)
  {
    cd.tracks[t].startSector = bounds[t][0];
    cd.tracks[t].endSector = bounds[t][1];
  }
  return cd;
}
} // namespace

// Ranges come in frames and are turned into sectors of 588: start 5880 on the second track is
// sector 50 + 10 = 60, and length 29400 is 50 sectors. Preroll and postroll come in milliseconds
// and are rounded down, so 500 ms or 37.5 sectors give 37.
TEST(CdTrackTables, RangesPrerollAndPostrollBecomeEntries)
{
  struct
  {
    char const* what;
    // Track indexes from 0. With a preroll of 75 sectors the third track starts at 225 - 75 = 150
    // and grows from 375 to 450 sectors; the first gets none, as nothing lies before it.
    QList<int> rows;
    int64_t rangeStart, rangeLength;
    int preroll, postroll;
    // The range's offset within its track, not on the disc: 10 in the first case, and 0 where
    // there is no range.
    int32_t rangeStartSector;
    std::vector<std::array<int32_t, 4>> entries; // startSector, sectorCount, preroll, postroll
  } const cases[] = {
      {"a range of one track", {1}, 5880, 29400, 0, 0, 10, {{60, 50, 0, 0}}},
      {"a range is never longer than its track", {0}, 0, 588 * 1000, 0, 0, 0, {{0, 50, 0, 0}}},
      {"preroll on the second track", {0, 2}, 0, 0, 1000, 0, 0, {{0, 50, 0, 0}, {150, 450, 75, 0}}},
      {"no preroll with a range", {2}, 588, 588 * 10, 1000, 0, 1, {{226, 10, 0, 0}}},
      {"postroll except on the last track", {1, 2}, 0, 0, 0, 500, 0, {{50, 212, 0, 37}, {225, 375, 0, 0}}},
      {"two rows of one track save once", {1, 1, 2}, 0, 0, 0, 0, 0, {{50, 175, 0, 0}, {225, 375, 0, 0}}},
      {"rows outside the disc are skipped", {-1, 7}, 0, 0, 0, 0, 0, {}},
  };
  TCdDescription const cd = ThreeTracks();
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.what);
    TCdTrackTable table;
    // Starts at a value that no case expects, so an offset left unwritten would fail, even for an
    // empty table.
    int32_t rangeStartSector = -1;
    int const n = FillCdTrackTable(table, cd, c.rows, c.rangeStart, c.rangeLength, c.preroll, c.postroll,
                                   &rangeStartSector);
    ASSERT_EQ(n, int(c.entries.size()));
    EXPECT_EQ(rangeStartSector, c.rangeStartSector);
    int total = 0;
    for (int e = 0; e < n; ++e)
    {
      TCdTrackRange const& r = table.tracks[e];
      EXPECT_EQ((std::array<int32_t, 4>{r.startSector, r.sectorCount, r.prerollSectors, r.postrollSectors}),
                c.entries[size_t(e)]);
      // The total includes the preroll and postroll sectors, as the entries' own counts do.
      total += r.sectorCount;
    }
    EXPECT_EQ(table.totalSectors, total);
  }
}

// The whole task on its own thread: a range of track 2 saved from the image gives 29400 frames
// (soxi -s), the task ends succeeded and sets its end event.
TEST_F(CdTrackSavingTest, TheTaskSavesARangeOnItsThread)
{
  TCdGrabber grabber;
  TCdAudioDisc disc;
  ASSERT_TRUE(disc.Open(m_cue.toStdString(), nullptr));
  // Fills in the tracks and their names. The image gives no titles, hence the numbered names
  // "Track 1" to "Track 3".
  grabber.DescribeDisc(disc, TFileName(m_dir.path()));
  ASSERT_EQ(grabber.description.trackCount, 3);
  EXPECT_EQ(grabber.trackNames, QStringList({"Track 1", "Track 2", "Track 3"}));

  auto* const config = new TAudioFileFormatConfig(m_config);
  TImportTrackTask task(config, TImportTrackTask::ESave);
  task.cdDescription = grabber.description;
  // Handed over as a pointer into the grabber, which therefore has to outlive the task.
  task.trackNames = &grabber.trackNames;
  task.trackFiles = grabber.trackFiles;
  task.readContext.accessData = CurrentCdDrive();
  task.readContext.trimSilence = 0;
  qstrncpy(task.trackTable.destinationFolder, m_table.destinationFolder,
           sizeof task.trackTable.destinationFolder);
  // A preroll and postroll of one second are passed along on purpose. A range ignores them, so the
  // file must still have 29400 frames.
  ASSERT_EQ(FillCdTrackTable(task.trackTable, grabber.description, {1}, 5880, 29400, 1000, 1000,
                             &task.rangeStartSector),
            1);
  ASSERT_TRUE(task.SetupAndRun());
  // The task works on another thread, so its result and its file may be looked at only after this
  // event. The limit of 60 seconds keeps a stuck task from hanging the test.
  ASSERT_TRUE(task.doneEvent.WaitForIt(60000));
  EXPECT_TRUE(task.succeeded);
  QString const wav = QDir(m_out).filePath("Track 2.wav");
  QProcess soxi;
  soxi.start("soxi", {"-s", wav});
  ASSERT_TRUE(soxi.waitForFinished(30000));
  EXPECT_EQ(soxi.readAllStandardOutput().trimmed(), QByteArray("29400"));
  // The range begins 5880 / 588 = 10 sectors into track 2, which itself starts at 225.
  EXPECT_TRUE(SamplesBySox(wav, m_dir.filePath("back.raw")) == Bin(225 + 10, 50));
}

namespace
{
// The format tags ffprobe reads, "key=value" lines.
QString ProbeTags(QString const& file)
{
  // Each tag comes back as a line such as TAG:title=Song. A run that fails gives an empty text, so
  // checks for absent tags prove something only beside checks for present ones.
  QProcess probe;
  probe.start("ffprobe",
              {"-v", "error", "-show_entries", "format_tags", "-of", "default=noprint_wrappers=1", file});
  probe.waitForFinished(30000);
  return QString::fromUtf8(probe.readAllStandardOutput());
}
} // namespace

TEST_F(CdTrackSavingTest, CdTextBecomesTheFilesTagsOnlyWhenAsked)
{
  if (QStandardPaths::findExecutable("ffprobe").isEmpty())
    GTEST_SKIP() << "skipped: package ffmpeg missing";
  TCdDescription cd;
  cd.trackCount = 3;
  qstrncpy(cd.discTitle, "Disc One", sizeof cd.discTitle);
  qstrncpy(cd.tracks[1].title, "Song \xC3\xA9", sizeof cd.tracks[1].title);
  qstrncpy(cd.tracks[1].performer, "Cy", sizeof cd.tracks[1].performer);
  // The context keeps a pointer, so the description must stay alive for all the reads of this
  // test.
  m_context.cdDescription = &cd;
  struct
  {
    // Switched off, not even the track number or the list's name is written as a tag.
    bool convert;
    int track;
    QStringList expected;
    QStringList absent;
  } const cases[] = {
      {true, 1, {"TAG:title=Song \u00e9", "TAG:artist=Cy", "TAG:album=Disc One", "TAG:track=2"}, {}},
      // No CD-Text: the list's name is the title.
      {true, 2, {"TAG:title=03 End", "TAG:album=Disc One", "TAG:track=3"}, {"TAG:artist"}},
      {false, 1, {}, {"TAG:title", "TAG:artist", "TAG:album", "TAG:track"}},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.track);
    CdGrabbingSettings().convertToAttributes = c.convert;
    m_table.trackCount = 0;
    // Ten sectors are enough, since only the tags are judged here.
    AddEntry(c.track, c.track == 1 ? 225 : 450, 10);
    ASSERT_EQ(Read(), 0);
    QString const tags = ProbeTags(QString::fromUtf8(m_table.currentOutputName));
    for (QString const& line : c.expected)
      EXPECT_TRUE(tags.contains(line)) << tags.toStdString();
    for (QString const& key : c.absent)
      EXPECT_FALSE(tags.contains(key)) << tags.toStdString();
    // The first and the last case save under the same name, so the file is removed to keep one
    // case's tags out of another's result.
    QFile::remove(QString::fromUtf8(m_table.currentOutputName));
  }
}

// A template preset in the settings root decides the INFO texts the CD-Text becomes.
TEST_F(CdTrackSavingTest, TheCdImportTemplateShapesTheSavedTags)
{
  if (QStandardPaths::findExecutable("ffprobe").isEmpty())
    GTEST_SKIP() << "skipped: package ffmpeg missing";
  // Gives the test a settings root of its own. It has to exist before the preset is stored and
  // until the read is over, because the saving code looks for the template there.
  TScopedConfigHome home;
  ASSERT_TRUE(home.IsValid());
  QString const folder = home.Path() + "/varnelo/Presets/Intern";
  ASSERT_TRUE(QDir().mkpath(folder));
  QByteArray templateBlock;
  // The title is built from two variables. The artist deliberately uses one that a CD cannot fill,
  // although the track does have a performer.
  SetMetaDataChunk(BuildInfoList({{"INAM", "%Album% - %Title%"}, {"IART", "%Genre%"}}), templateBlock, "LIST",
                   "INFO");
  TPseudoConfig preset(&m_config, TPseudoConfig::EMetaData);
  preset.SetBlock(templateBlock);
  // The template is found by this folder and file name, so both must match what the import looks
  // for.
  ASSERT_TRUE(preset.Save(TFileName(folder + "/CdImport.dat")));

  TCdDescription cd;
  cd.trackCount = 3;
  qstrncpy(cd.discTitle, "Disc One", sizeof cd.discTitle);
  qstrncpy(cd.tracks[1].title, "Song", sizeof cd.tracks[1].title);
  qstrncpy(cd.tracks[1].performer, "Cy", sizeof cd.tracks[1].performer);
  m_context.cdDescription = &cd;
  CdGrabbingSettings().convertToAttributes = true;
  AddEntry(1, 225, 10);
  ASSERT_EQ(Read(), 0);
  QString const tags = ProbeTags(QString::fromUtf8(m_table.currentOutputName));
  EXPECT_TRUE(tags.contains("TAG:title=Disc One - Song")) << tags.toStdString();
  // The CD import hands over no genre, so the template's artist text is empty and left out.
  EXPECT_FALSE(tags.contains("TAG:artist")) << tags.toStdString();
  // The template names no track number and so none is written: it replaces the usual set of tags
  // instead of adding to it.
  EXPECT_FALSE(tags.contains("TAG:track")) << tags.toStdString();
}

// Each track's output task carries the track's variable context: its title as the file's meta-data
// gives it (the list's name when "ConvertToAttr" is off or the track has no CD-Text title), the ISRC,
// the track's index and the table's track count.
TEST_F(CdTrackSavingTest, EachTrackFilesTaskTakesTheTracksVariableContext)
{
  TCdDescription cd;
  cd.trackCount = 3;
  qstrncpy(cd.tracks[1].title, "Song \xC3\xA9", sizeof cd.tracks[1].title);
  qstrncpy(cd.tracks[1].isrc, "DEA123456789", sizeof cd.tracks[1].isrc);
  m_context.cdDescription = &cd;
  // Both entries stay in the table for all cases, which then open one or the other directly by its
  // entry index.
  AddEntry(1, 225, 10);
  AddEntry(2, 450, 10);
  struct
  {
    bool convert;
    int entry;
    QString title;
    QByteArray isrc;
    int trackIndex;
  } const cases[] = {
      {true, 0, QString::fromUtf8("Song \xC3\xA9"), "DEA123456789", 1},
      {false, 0, "02 Song", "DEA123456789", 1},
      {true, 1, "03 End", QByteArray(), 2},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.entry);
    CdGrabbingSettings().convertToAttributes = c.convert;
    // Opening without a read gives access to the output task while it exists. The state must then
    // go to CloseSavedTrack, which ends the save.
    void* const state = OpenTrackForSaving(&m_table, &m_context, c.entry);
    ASSERT_NE(state, nullptr);
    TFileOutputTask const* const output = static_cast<TCdTrackSaveState*>(state)->output.get();
    ASSERT_NE(output, nullptr);
    TDocumentVariableContext const* const variables = output->GetVariableContext();
    ASSERT_NE(variables, nullptr);
    EXPECT_EQ(variables->m_text, c.title);
    // The ISRC does not depend on the switch for attributes; it is empty for a track that has
    // none.
    EXPECT_EQ(variables->m_block, c.isrc);
    // The index on the disc counted from 0, not the entry's place in the table: entry 0 gives 1
    // here.
    EXPECT_EQ(variables->m_firstNumber, c.trackIndex);
    // Counts the entries being saved, so it is 2 although the disc has three tracks.
    EXPECT_EQ(variables->m_secondNumber, 2);
    // A failed close deletes the file.
    EXPECT_EQ(CloseSavedTrack(&m_table, &m_context, state, 0, 1), 1);
    EXPECT_FALSE(QFile::exists(QString::fromUtf8(m_table.currentOutputName)));
  }
  // The whole read saves both tracks with their contexts.
  CdGrabbingSettings().convertToAttributes = true;
  // The table was left as it was by the single openings, so the same two entries now go through
  // the complete path.
  ASSERT_EQ(Read(), 0);
  EXPECT_TRUE(QFile::exists(QDir(m_out).filePath("02 Song.wav")));
  EXPECT_TRUE(QFile::exists(QDir(m_out).filePath("03 End.wav")));
}

namespace
{
// What the progress dialog hears of the saved files.
class TOpenWaveListener : public QObject
{
  Q_OBJECT

public:
  QStringList names;
  QList<bool> last;

public slots:
  // Nothing in the test connects this slot; the saving code gets the object as the context's user
  // data and reaches the slot by name, so name and parameters must stay as they are.
  void _OpenWave(QString const& name, bool isLast)
  {
    names << name;
    last << isLast;
  }
};
} // namespace

TEST_F(CdTrackSavingTest, EverySavedTrackIsHandedToTheDialog)
{
  TOpenWaveListener listener;
  m_context.userData = &listener;
  AddEntry(0, 0, 20);
  AddEntry(1, 225, 20);
  ASSERT_EQ(Read(), 0);
  // The calls arrive through the event loop, so without this step the lists could still be empty
  // when they are compared.
  QCoreApplication::processEvents();
  EXPECT_EQ(listener.names,
            QStringList({QDir(m_out).filePath("01 Intro.wav"), QDir(m_out).filePath("02 Song.wav")}));
  // The flag marks the final entry of the table, which tells the receiver that no more files will
  // follow.
  EXPECT_EQ(listener.last, QList<bool>({false, true}));
}

#include "CdTrackSavingTest.moc"
