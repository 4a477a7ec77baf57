// Cue/bin images as the disc layer reads their cue sheets: the bin the FILE line names (any name,
// relative to the cue's folder), UTF-8 and Latin-1 CD-Text, MOTOROLA bins, and a cue that points past
// its bin, each listed and then saved whole through the save operations, the WAVs judged by sox and
// dd against the bin; and cues that cannot be opened, which give code 15 with the layer's text.
#include "core/runtime/TException.h"
#include "platform/cdaudio/CdAudioDisc.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/cdgrabber/CdImportSettings.h"
#include "source/cdgrabber/CdTrackReader.h"
#include "source/cdgrabber/CdTrackSaving.h"
#include "source/cdgrabber/TCdGrabber.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// The bin's samples: 600 sectors (8 s) that sox makes.
QStringList SoxBin(QString const& name, char const* endian)
{
  // With -n and synth the audio needs no input file, -D turns dither off and -R keeps sox's random
  // numbers repeatable, so the -L and -B runs yield the same samples and differ only in byte
  // order.
  return {"-D", "-R", "-n",   "-t", "raw",   "-r", "44100", "-e",  "signed", "-b",  "16",
          "-c", "2",  endian, name, "synth", "8",  "sine",  "440", "sine",   "1000"};
}

// One cue and what the disc layer must make of it. The names, starts and sectors run in parallel,
// one entry per listed track, so a track left out appears in none of them.
struct TListing
{
  std::string name;
  QString cueName;
  QByteArray cue;
  QStringList names;        // the listed tracks' names
  std::vector<int> starts;  // their first sectors in the bin
  std::vector<int> sectors; // and their lengths
  QString note;             // the window's note on left-out tracks
};

// gtest appends this to the test's name, so a row's name must be unique and hold only letters,
// digits and underscores.
std::string RowName(::testing::TestParamInfo<TListing> const& info)
{
  return info.param.name;
}

// Cue times are minutes:seconds:frames with 75 frames, thus sectors, a second. In the first row
// track 2 starts at INDEX 01, 3 * 75 = 225; the sectors from its INDEX 00 at 150 stay with track
// 1. The PREGAP in the second row shifts nothing: 00:04:00 is still 300. 00:01:10 gives 75 + 10 =
// 85. In the last row tracks 2 and 3 both begin at 150, so the empty track 2 goes and the third is
// listed as "Track 2", while the note counts as the cue does.
TListing const kListings[] = {
    {"AnyCueNameTakesTheBinItsFileLineNames",
     "other.cue",
     "FILE \"x.bin\" BINARY\n  TRACK 01 AUDIO\n    TITLE \"Intro\"\n    INDEX 01 00:00:00\n"
     "  TRACK 02 AUDIO\n    TITLE \"Song\"\n    INDEX 00 00:02:00\n    INDEX 01 00:03:00\n"
     "  TRACK 03 AUDIO\n    TITLE \"Coda\"\n    INDEX 01 00:06:00\n",
     {"Intro", "Song", "Coda"},
     {0, 225, 450},
     {225, 225, 150},
     ""},
    {"ABinNameWithBlanksAndBrackets",
     "a.cue",
     "FILE \"Album (Disc 1).bin\" BINARY\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n"
     "  TRACK 02 AUDIO\r\n    PREGAP 00:02:00\r\n    INDEX 01 00:04:00\r\n",
     {"Track 1", "Track 2"},
     {0, 300},
     {300, 300},
     ""},
    {"Utf8CdTextIsKept",
     "u.cue",
     "FILE \"x.bin\" BINARY\n  TRACK 01 AUDIO\n    TITLE \"S\xC3\xA4ngerin\"\n    INDEX 01 00:00:00\n"
     "  TRACK 02 AUDIO\n    TITLE \"Caf\xC3\xA9\"\n    INDEX 01 00:04:00\n",
     {QString::fromUtf8("S\xC3\xA4ngerin"), QString::fromUtf8("Caf\xC3\xA9")},
     {0, 300},
     {300, 300},
     ""},
    {"Latin1CdTextIsConverted",
     "l.cue",
     "FILE \"x.bin\" BINARY\n  TRACK 01 AUDIO\n    TITLE \"S\xE4ngerin\"\n    INDEX 01 00:00:00\n"
     "  TRACK 02 AUDIO\n    TITLE \"Caf\xE9\"\n    INDEX 01 00:04:00\n",
     {QString::fromUtf8("S\xC3\xA4ngerin"), QString::fromUtf8("Caf\xC3\xA9")},
     {0, 300},
     {300, 300},
     ""},
    {"AMotorolaBinIsHandedOnLittleEndian",
     "m.cue",
     "FILE \"m.bin\" MOTOROLA\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n"
     "    INDEX 01 00:01:10\n",
     {"Track 1", "Track 2"},
     {0, 85},
     {85, 515},
     ""},
    {"ACuePastItsBinIsCutToTheBin",
     "p.cue",
     "FILE \"x.bin\" BINARY\n  TRACK 01 AUDIO\n    TITLE \"Intro\"\n    INDEX 01 00:00:00\n"
     "  TRACK 02 AUDIO\n    TITLE \"Song Two\"\n    INDEX 01 00:03:00\n"
     "  TRACK 03 AUDIO\n    TITLE \"Coda\"\n    INDEX 01 00:09:00\n",
     {"Intro", "Song Two"},
     {0, 225},
     {225, 375},
     "Not every track of the image is listed:\nTrack 3 begins past the end of the image's bin."},
    {"ATrackWithoutSectorsIsLeftOut",
     "z.cue",
     "FILE \"x.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n"
     "    INDEX 01 00:02:00\n  TRACK 03 AUDIO\n    INDEX 01 00:02:00\n",
     {"Track 1", "Track 2"},
     {0, 150},
     {150, 450},
     "Not every track of the image is listed:\nTrack 2 holds no sectors."},
};

class CdCueImageTest : public ::testing::TestWithParam<TListing>
{
protected:
  void SetUp() override
  {
    // A skip in SetUp keeps the test body from running, but gtest still calls TearDown, which
    // therefore has to work with no image opened.
    for (char const* tool : {"sox", "dd", "cmp"})
      if (QStandardPaths::findExecutable(tool).isEmpty())
        GTEST_SKIP() << "skipped: " << tool << " missing";
    ASSERT_TRUE(m_dir.isValid());
    ASSERT_EQ(QProcess::execute("sox", SoxBin(m_dir.filePath("x.bin"), "-L")), 0);
    // m.bin holds the samples of x.bin with swapped bytes, so x.bin can judge the tracks saved
    // from either.
    ASSERT_EQ(QProcess::execute("sox", SoxBin(m_dir.filePath("m.bin"), "-B")), 0);
    ASSERT_TRUE(QFile::copy(m_dir.filePath("x.bin"), m_dir.filePath("Album (Disc 1).bin")));
    // 8 s * 44100 * 4 bytes = 1411200 = 600 * 2352. The lengths expected of the last tracks count
    // on this.
    ASSERT_EQ(QFile(m_dir.filePath("x.bin")).size(), 600 * kCdSectorBytes);
    CdGrabbingSettings() = TCdGrabbingSettings();
    CdGrabbingSettings().createPeakFile = false;
  }
  void TearDown() override
  {
    // Runs before m_dir is destroyed and takes the image's files with it. The opened drive is
    // global and would otherwise carry over into the next test.
    ShutDownCdAccess();
    CdGrabbingSettings() = TCdGrabbingSettings();
  }

  QString WriteCue(QString const& name, QByteArray const& text)
  {
    // Written without QIODevice::Text, so the CRLF line ends and the Latin-1 bytes reach the disk
    // as they stand. The file closes when cue leaves scope, before the caller can open the path.
    QFile cue(m_dir.filePath(name));
    EXPECT_TRUE(cue.open(QIODevice::WriteOnly));
    cue.write(text);
    return cue.fileName();
  }

  // Every listed track saved as a 16-bit WAV named by its track name, as the save flow does it.
  int SaveAll(TCdGrabber const& cd, QString const& out)
  {
    QDir().mkpath(out);
    // The context points to config and to the names in cd, and the table points to the context, so
    // all of them have to live until ReadTracks returns.
    auto config = std::make_unique<TAudioFileFormatConfig>();
    config->m_fileType = config->m_formatKind = EFileTypeWave;
    config->m_matchResolution = false;
    config->m_resolution = 16;
    config->m_channelMode = EChannelStereo;
    config->m_extension = "wav";
    config->Refresh();
    auto context = std::make_unique<TCdReadContext>();
    auto table = std::make_unique<TCdTrackTable>();
    context->accessData = CurrentCdDrive();
    context->formatConfig = config.get();
    context->trackNames = &cd.trackNames;
    context->trimSilence = 0;
    InstallCdSaveOperations(*context);
    table->context = context.get();
    // qstrncpy cuts an overlong path to the array's size and still ends it with a zero byte. The
    // slash is added because absolutePath gives none at the end.
    qstrncpy(table->destinationFolder, (QDir(out).absolutePath() + '/').toUtf8().constData(),
             sizeof table->destinationFolder);
    QList<int> rows;
    for (int i = 0; i < cd.description.trackCount; ++i)
      rows << i;
    FillCdTrackTable(*table, cd.description, rows, 0, 0, 0, 0, nullptr);
    return context->accessData.access->ReadTracks(table.get(), context.get(), &cd.description);
  }

  // The WAV's samples (sox) byte for byte as dd cuts the sectors out of the little-endian bin (cmp).
  bool SameAsBin(QString const& wav, int skip, int count)
  {
    QString const cut = m_dir.filePath("cut.raw");
    QString const back = m_dir.filePath("back.raw");
    QProcess dd;
    // With bs at one sector, skip and count are in sectors: skip=225 begins at byte 225 * 2352 =
    // 529200.
    dd.start("dd", {"if=" + m_dir.filePath("x.bin"), "of=" + cut, "bs=2352", "skip=" + QString::number(skip),
                    "count=" + QString::number(count), "status=none"});
    // The chain stops at the first tool that fails, so cmp never judges leftovers of an earlier
    // track. cmp also fails on unequal lengths, which catches a missing or extra sector.
    return dd.waitForFinished(30000) && dd.exitCode() == 0 &&
           QProcess::execute("sox", {"-D", "-R", wav, "-t", "raw", "-e", "signed", "-b", "16", "-L", back}) ==
               0 &&
           QProcess::execute("cmp", {"-s", cut, back}) == 0;
  }

  QTemporaryDir m_dir;
};
} // namespace

TEST_P(CdCueImageTest, ListsTheTracksAndSavesThemAsTheBinHoldsThem)
{
  TListing const& row = GetParam();
  QString const cue = WriteCue(row.cueName, row.cue);
  // The cast below needs an opened disc: after a failed open accessContext is null, so the test
  // has to stop here.
  ASSERT_EQ(InstallCdAccessFunctions(&DiscCdAccessFunctions(), TFileName(cue)), 0)
      << CurrentCdDrive().openMessage;
  auto const& disc = *static_cast<TCdAudioDisc const*>(CurrentCdDrive().accessContext);
  TCdGrabber cd;
  cd.DescribeDisc(disc, TFileName(m_dir.path()));
  EXPECT_EQ(cd.trackNames, row.names);
  EXPECT_EQ(CdLeftOutTracksNote(disc), row.note);
  ASSERT_EQ(cd.description.trackCount, int(row.starts.size()));
  for (int i = 0; i < cd.description.trackCount; ++i)
  {
    EXPECT_EQ(cd.description.tracks[i].startSector, row.starts[size_t(i)]) << i;
    // endSector is the track's last sector, not the one after it: 225 to 449 makes 225 sectors.
    EXPECT_EQ(cd.description.tracks[i].endSector - cd.description.tracks[i].startSector + 1,
              row.sectors[size_t(i)])
        << i;
  }
  // GetEndSector, by contrast, is one past the last sector: 450 + 150 = 600 in the first row.
  EXPECT_EQ(disc.GetEndSector(), row.starts.back() + row.sectors.back());

  QString const out = m_dir.filePath("out");
  ASSERT_EQ(SaveAll(cd, out), 0);
  QStringList expected;
  for (QString const& name : row.names)
    expected << name + ".wav";
  QStringList saved = QDir(out).entryList(QDir::Files, QDir::Name);
  // entryList sorts by name, Coda before Intro and Song, while the row's names are in track order.
  // Comparing whole lists also shows a file too many.
  expected.sort();
  EXPECT_EQ(saved, expected);
  for (int i = 0; i < row.names.size(); ++i)
    EXPECT_TRUE(SameAsBin(QDir(out).filePath(row.names.at(i) + ".wav"), row.starts[size_t(i)],
                          row.sectors[size_t(i)]))
        << qPrintable(row.names.at(i));
}

INSTANTIATE_TEST_SUITE_P(Cues, CdCueImageTest, ::testing::ValuesIn(kListings), RowName);

namespace
{
struct TRefusal
{
  std::string name;
  QByteArray cue;
  char const* said; // part of the layer's text
};

// The folder holds an x.bin of 600 sectors and a folder named sub, so a cue fails for the reason
// its row names. There is no x.wav, yet the text expected for it is about the WAVE type. In the
// row of the swapped tracks, track 1 begins at 150 and track 2 at 75; in the last row 00:10:00 is
// sector 750, past the bin's 600.
TRefusal const kRefusals[] = {
    {"AMissingBin", "FILE \"gone.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n", "cannot be found"},
    {"AFolderAsBin", "FILE \"sub\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n", "not a regular file"},
    {"Garbage", "\x01\x02\xFF garbage \x80\n\n\x7F", "no FILE line"},
    {"AnImpossibleTime", "FILE \"x.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 99:99:99\n", "\"99:99:99\""},
    {"AWaveFile", "FILE \"x.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n",
     "\"WAVE\" is not supported"},
    {"ATrackBeforeTheOneBefore",
     "FILE \"x.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:02:00\n  TRACK 02 AUDIO\n    INDEX 01 "
     "00:01:00\n",
     "track 2 begins before track 1"},
    {"EveryTrackPastTheBin", "FILE \"x.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:10:00\n",
     "no audio track inside its bin"},
};

std::string RefusalName(::testing::TestParamInfo<TRefusal> const& info)
{
  return info.param.name;
}

// The warning callback is a plain function pointer that carries no object, so the texts gather in
// a file-level list, which SetUp empties.
QStringList s_warnings;
void RecordWarning(TException const& exception, bool)
{
  s_warnings << QString::fromUtf16(exception.GetMessage());
}

class CdCueRefusalTest : public ::testing::TestWithParam<TRefusal>
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_dir.isValid());
    QFile bin(m_dir.filePath("x.bin"));
    ASSERT_TRUE(bin.open(QIODevice::WriteOnly));
    // Only the bin's size matters, since these cues are refused at the open and no sector is
    // compared.
    bin.write(QByteArray(600 * kCdSectorBytes, '\x11'));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("sub"));
    s_warnings.clear();
    SetWarnUserCallback(&RecordWarning);
  }
  void TearDown() override
  {
    // The callback is global too; left set, it would go on collecting the warnings of later tests.
    SetWarnUserCallback(nullptr);
    ShutDownCdAccess();
  }
  QTemporaryDir m_dir;
};
} // namespace

TEST_P(CdCueRefusalTest, TheOpenGives15WithTheLayersText)
{
  QFile cue(m_dir.filePath("x.cue"));
  ASSERT_TRUE(cue.open(QIODevice::WriteOnly));
  cue.write(GetParam().cue);
  // Writes are buffered, so the cue must be closed before the layer opens it by name.
  cue.close();
  int const code = InstallCdAccessFunctions(&DiscCdAccessFunctions(), TFileName(cue.fileName()));
  EXPECT_EQ(code, 15);
  TCdDriveRecord const& drive = CurrentCdDrive();
  // A failed open leaves no context but keeps its message in the drive record, which the report
  // below quotes.
  EXPECT_EQ(drive.accessContext, nullptr);
  EXPECT_NE(drive.openMessage.find(GetParam().said), std::string::npos) << drive.openMessage;

  ReportCdOpenError(drive, code, nullptr);
  ASSERT_EQ(s_warnings.size(), 1);
  // The general text and the layer's message have to arrive as one warning, with the message
  // unaltered at its end.
  EXPECT_EQ(s_warnings.first(),
            "The CD could not be opened for reading.\nError information provided by the CD recorder's "
            "driver:\n" +
                QString::fromStdString(drive.openMessage));
}

INSTANTIATE_TEST_SUITE_P(Cues, CdCueRefusalTest, ::testing::ValuesIn(kRefusals), RefusalName);
