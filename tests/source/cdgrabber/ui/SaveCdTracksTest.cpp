// The CD save flow driven through a window-less panel double over a test-made cue/bin image: the
// selected tracks saved under their names, names only without a file, the question when nothing is
// selected, a declined overwrite that writes nothing, and a failed read that shows its message.
#include "source/cdgrabber/ui/SaveCdTracks.h"

#include "core/files/MessageCallbacks.h"
#include "core/runtime/TException.h"
#include "platform/cdaudio/CdAudioDisc.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/cdgrabber/CdImportSettings.h"
#include "source/cdgrabber/CdTrackReader.h"
#include "source/cdgrabber/CdTrackSaving.h"
#include "source/cdgrabber/TCdGrabber.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
// Tests the save flow from the panel's selection to the files on disk. The fixture makes a
// three-second image with one track per second, installs the disc access and message callbacks,
// and describes the disc into the panel double. A test then sets the selection and the answer to
// give, calls SaveSelectedCdTracks and checks the output folder, the recorded messages and the
// panel's counters. The callbacks reach the running test's answers through a shared pointer that
// SetUp sets and TearDown clears.
char const* const kCue = "FILE \"x.bin\" BINARY\n"
                         "  TRACK 01 AUDIO\n"
                         "    TITLE \"Intro\"\n"
                         "    INDEX 01 00:00:00\n"
                         "  TRACK 02 AUDIO\n"
                         "    TITLE \"a/b\"\n"
                         "    INDEX 01 00:01:00\n"
                         "  TRACK 03 AUDIO\n"
                         "    INDEX 01 00:02:00\n";

struct TAnswers
{
  bool okCancel = true;
  QStringList questions;
  QStringList warnings;
};
// The callbacks are plain functions without a context argument, so they find the answers here.
// They use the pointer unchecked, so it is set before they are installed.
TAnswers* s_answers = nullptr;

// One answer serves both the question about all tracks and the one about overwriting; the recorded
// text tells which was asked.
bool AnswerOkCancel(QString const& text, QString const&)
{
  s_answers->questions << text;
  return s_answers->okCancel;
}
void RecordOk(QString const& text, QString const&)
{
  s_answers->warnings << text;
}
void RecordWarning(TException const& e, bool)
{
  s_answers->warnings << QString::fromUtf16(e.GetMessage());
}

// Stands in for the window: fields set by the fixture and the tests feed the getters, and two
// counters record calls of the save flow.
class TPanelDouble : public ICdTrackSavePanel
{
public:
  TCdGrabber cd;
  QList<int> selected;
  QString folder;
  TAudioFileFormatConfig format;
  int busyChanges = 0;
  int dialogs = 0;

  TCdGrabber& GetCdData() override { return cd; }
  QList<int> GetRowTracks() const override
  {
    QList<int> rows;
    for (int t = 0; t < cd.description.trackCount; ++t)
      rows << t;
    return rows;
  }
  QList<int> GetSelectedRowTracks() const override { return selected; }
  int64_t GetRangeStart() const override { return 0; }
  int64_t GetRangeLength() const override { return 0; }
  int GetPrerollMs() const override { return 0; }
  int GetPostrollMs() const override { return 0; }
  QString GetOutputFolder() const override { return folder; }
  bool CheckDestinationFolder(bool) override { return QDir(folder).exists(); }
  TAudioFileFormatConfig const& GetOutputFormat() const override { return format; }
  // Counts calls whatever their value, so switching busy on and off once gives 2.
  void SetBusy(bool) override { ++busyChanges; }
  // Starts the task and blocks until its done event, for 60 seconds at most. A failed expectation
  // marks the test as failed but does not stop it, and the result is false either way.
  bool RunProgressDialog(TImportTrackTask& task, bool) override
  {
    ++dialogs;
    EXPECT_TRUE(task.SetupAndRun());
    EXPECT_TRUE(task.doneEvent.WaitForIt(60000));
    return false;
  }
};

class SaveCdTracksTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    if (QStandardPaths::findExecutable("sox").isEmpty())
      GTEST_SKIP() << "skipped: package sox missing";
    ASSERT_TRUE(m_dir.isValid());
    m_bin = m_dir.filePath("x.bin");
    QString const cue = m_dir.filePath("x.cue");
    ASSERT_EQ(QProcess::execute("sox", {"-D",  "-R",     "-n", "-t",   "raw", "-r",   "44100",
                                        "-e",  "signed", "-b", "16",   "-c",  "2",    "-L",
                                        m_bin, "synth",  "3",  "sine", "440", "sine", "1000"}),
              0);
    QFile file(cue);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kCue);
    file.close();
    s_answers = &m_answers;
    SetMessCallbacks(&RecordOk, &AnswerOkCancel, nullptr);
    SetWarnUserCallback(&RecordWarning);
    // These settings outlive a test, so they start from the defaults here and return to them in
    // TearDown.
    CdGrabbingSettings() = TCdGrabbingSettings();
    CdGrabbingSettings().createPeakFile = false;
    CdGrabbingSettings().trimSilence = false;
    CdGrabbingSettings().audioOnEndImport = false;
    ASSERT_EQ(InstallCdAccessFunctions(&DiscCdAccessFunctions(), TFileName(cue)), 0);
    TCdAudioDisc disc;
    ASSERT_TRUE(disc.Open(cue.toStdString(), nullptr));
    m_panel.cd.DescribeDisc(disc, TFileName(m_dir.path()));
    m_panel.folder = m_dir.filePath("out");
    QDir().mkpath(m_panel.folder);
    m_panel.format.m_matchResolution = false;
    m_panel.format.m_resolution = 16;
    m_panel.format.m_channelMode = EChannelStereo;
    m_panel.format.Refresh();
  }
  void TearDown() override
  {
    ShutDownCdAccess();
    SetMessCallbacks(nullptr, nullptr, nullptr);
    SetWarnUserCallback(nullptr);
    CdGrabbingSettings() = TCdGrabbingSettings();
    s_answers = nullptr;
  }
  QStringList Files() const
  {
    QStringList files = QDir(m_panel.folder).entryList(QDir::Files);
    // Case-sensitive order puts capitals first, so Intro.wav and Track 3.wav come before a-b.wav
    // in the expected lists.
    files.sort(Qt::CaseSensitive);
    return files;
  }

  QTemporaryDir m_dir;
  QString m_bin;
  TAnswers m_answers;
  TPanelDouble m_panel;
};
} // namespace

TEST_F(SaveCdTracksTest, TheSelectedTracksAreSavedUnderTheirNames)
{
  // Indexes start at 0: track 1 once and track 2 twice. The slash in the title a/b cannot stand in
  // a file name and becomes a dash.
  m_panel.selected = {0, 1, 1};
  EXPECT_TRUE(SaveSelectedCdTracks(m_panel, ECdSaveSelected, ECdSaveWithOutputFormat));
  EXPECT_EQ(Files(), QStringList({"Intro.wav", "a-b.wav"})) << "one file for two rows of track 2";
  EXPECT_EQ(m_panel.dialogs, 1);
  EXPECT_EQ(m_panel.busyChanges, 2);
  EXPECT_TRUE(m_answers.warnings.isEmpty());
  EXPECT_EQ(CdGrabbingSettings().trackPath.qString(), m_panel.folder);
}

TEST_F(SaveCdTracksTest, NamesOnlyMakesNoFile)
{
  // Track 3 has no TITLE in the cue, so its file name comes from the track number.
  m_panel.selected = {2};
  QStringList names;
  EXPECT_TRUE(SaveSelectedCdTracks(m_panel, ECdSaveSelected, ECdSaveNamesOnly, &names));
  EXPECT_EQ(names, QStringList({QDir(m_panel.folder).filePath("Track 3.wav")}));
  EXPECT_TRUE(Files().isEmpty());
  EXPECT_EQ(m_panel.dialogs, 0);
}

TEST_F(SaveCdTracksTest, NothingSelectedAsksForAllTracks)
{
  // The first call declines and must leave the folder empty; the second, on the same panel,
  // accepts and saves all three tracks.
  m_answers.okCancel = false;
  EXPECT_FALSE(SaveSelectedCdTracks(m_panel, ECdSaveSelected, ECdSaveWithOutputFormat));
  ASSERT_EQ(m_answers.questions.size(), 1);
  EXPECT_EQ(m_answers.questions[0], "No CD track was selected. Do you want to extract all tracks?");
  EXPECT_TRUE(Files().isEmpty());
  EXPECT_TRUE(m_answers.warnings.isEmpty());

  m_answers.okCancel = true;
  EXPECT_TRUE(SaveSelectedCdTracks(m_panel, ECdSaveSelected, ECdSaveWithOutputFormat));
  EXPECT_EQ(Files(), QStringList({"Intro.wav", "Track 3.wav", "a-b.wav"}));
}

TEST_F(SaveCdTracksTest, ADeclinedOverwriteWritesNothing)
{
  QFile existing(QDir(m_panel.folder).filePath("Intro.wav"));
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.write("keep");
  // Closing puts the content on disk before the save runs and lets the same object open the file
  // again for reading.
  existing.close();
  m_panel.selected = {0};
  m_answers.okCancel = false;
  EXPECT_FALSE(SaveSelectedCdTracks(m_panel, ECdSaveSelected, ECdSaveWithOutputFormat));
  ASSERT_EQ(m_answers.questions.size(), 1);
  EXPECT_TRUE(m_answers.questions[0].contains("It will be overwritten."));
  EXPECT_EQ(m_panel.dialogs, 0);
  ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
  EXPECT_EQ(existing.readAll(), QByteArray("keep"));
}

TEST_F(SaveCdTracksTest, AFailedReadShowsItsMessageAndKeepsTheTracksBefore)
{
  // The bin ends inside track 2.
  ASSERT_TRUE(QFile(m_bin).resize(qint64(100) * kCdSectorBytes));
  // Track 2 covers sectors 75 to 149 and the bin now holds 100, so track 1 reads whole and track 2
  // runs out after 25 sectors.
  m_panel.selected = {0, 1};
  // The result is true in spite of the read error: the failure shows in the warning, and no
  // a-b.wav stays in the folder.
  EXPECT_TRUE(SaveSelectedCdTracks(m_panel, ECdSaveSelected, ECdSaveWithOutputFormat));
  EXPECT_EQ(Files(), QStringList({"Intro.wav"}));
  EXPECT_EQ(m_answers.warnings, QStringList({"A read error was detected."}));
}
