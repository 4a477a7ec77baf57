// The CD import window over test-made sources: a folder of numbered AIFF files listed in number
// order with their start and length (a broken file's row, the 99-track cap, one sector of 1000
// frames), the range fields and bar of one selected track, the buttons that follow the selection,
// names edited and renumbered, a drag that offers the files and writes them only on the drop's data
// request (nothing once the window is gone), the destination check, one window however often it is
// opened, and the format and rolls kept across a close.
#include "source/cdgrabber/ui/TCdGrabberWindow.h"

#include "core/files/MessageCallbacks.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TDropHandler.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/audiofile/ui/AudioFileFormatDialog.h"
#include "source/cdgrabber/CdImportSettings.h"
#include "source/cdgrabber/CdTimeTexts.h"
#include "source/cdgrabber/CdTrackReader.h"
#include "source/cdgrabber/CdTrackSaving.h"
#include "source/cdgrabber/ui/TCddaTreeWidget.h"
#include "support/PresetBoxLook.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItem>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace
{

// The CD import window the program has open, if any.
TCdGrabberWindow* OpenCdWindow()
{
  // The tests get at a window opened by OpenCdImportWindow() only through this search, since that
  // call hands them no pointer. The first match is returned, so a second window would go unnoticed
  // here; the pointer comparison after the second opening covers that.
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* window = qobject_cast<TCdGrabberWindow*>(widget))
      return window;
  return nullptr;
}
// Index times are minutes:seconds:frames with 75 frames, or sectors, to a second, so the tracks
// start at sectors 0, 75 and 150. No track has an end: the last one runs to the end of x.bin,
// which is why MakeCueImage() takes a length. Track 3 has no title, so its row must get the
// made-up name "Track 3".
char const* const kCue = "FILE \"x.bin\" BINARY\n"
                         "  TRACK 01 AUDIO\n"
                         "    TITLE \"Intro\"\n"
                         "    INDEX 01 00:00:00\n"
                         "  TRACK 02 AUDIO\n"
                         "    TITLE \"Song\"\n"
                         "    INDEX 01 00:01:00\n"
                         "  TRACK 03 AUDIO\n"
                         "    INDEX 01 00:02:00\n";

// -D turns dithering off and -R keeps sox's random numbers the same on each run, so the test
// sounds are repeatable. A sox that cannot start or crashes gives a negative result from
// execute(), which counts as failure like any non-zero exit code.
bool Sox(QStringList const& arguments)
{
  return QProcess::execute(QStringLiteral("sox"), QStringList{"-D", "-R"} + arguments) == 0;
}

// The samples per channel soxi reads in the file; -1 when it cannot.
long long SoxiSamples(QString const& file)
{
  QProcess soxi;
  soxi.start(QStringLiteral("soxi"), {"-s", file});
  // waitForFinished() is also false when soxi could not be started, and a file that is missing or
  // unreadable ends in an exit code other than 0. The -1 can therefore never be mistaken for an
  // expected length.
  if (!soxi.waitForFinished(30000) || soxi.exitCode() != 0)
    return -1;
  return soxi.readAllStandardOutput().trimmed().toLongLong();
}

QStringList RowTexts(QTreeWidget const* list, int column)
{
  QStringList texts;
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    texts << list->topLevelItem(i)->text(column);
  return texts;
}
} // namespace

// Gives each test a temporary folder and freshly reset settings. The import settings and the
// recent formats belong to the whole program, not to a window, so both are reset before and after
// each test; otherwise one test's choices would show up in the next one's window.
class CdGrabberWindowTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // A skip in SetUp() leaves out the test body, but TearDown() still runs, so everything there
    // has to work with no window made.
    if (QStandardPaths::findExecutable("sox").isEmpty())
      GTEST_SKIP() << "skipped: package sox missing";
    ASSERT_TRUE(m_dir.isValid());
    // Start from the defaults and then switch off what would add work or change lengths: the tests
    // compare saved files by exact sample count, which trimming could alter.
    CdGrabbingSettings() = TCdGrabbingSettings();
    CdGrabbingSettings().createPeakFile = false;
    CdGrabbingSettings().trimSilence = false;
    CdGrabbingSettings().audioOnEndImport = false;
    CdGrabbingSettings().openImportedTracks = false;
    CdGrabbingSettings().trackPath = TFileName(m_dir.filePath("out"));
    ClearRecentAudioFileFormats();
  }
  void TearDown() override
  {
    // The window goes before the shared state it works with. A closed window leaves its format
    // behind for the next one, so clearing the recent formats first could let this test's format
    // through.
    m_window.reset();
    ShutDownCdAccess();
    ClearRecentAudioFileFormats();
    CdGrabbingSettings() = TCdGrabbingSettings();
  }

  // Shows a window on the given source and returns its panel. The panel belongs to m_window, so
  // the reference, and any list or item taken from it, is dead after m_window.reset() or another
  // Open().
  TCdGrabberUi& Open(QString const& source)
  {
    m_window = std::make_unique<TCdGrabberWindow>(nullptr);
    m_window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    TCdGrabberUi& panel = *m_window->GetPanel();
    // Entering the path is what loads the source. The callers read the track list as soon as
    // Open() returns, so they rely on the list being filled by then, without a further wait.
    panel.m_importPath->setText(source);
    TAudioFileFormatConfig& format = panel.OutputFormat();
    // A fixed 16-bit stereo format, not matched to the source, gives each test the same starting
    // point. Refresh() comes after the fields are set, so that it works on the new values.
    format.m_matchResolution = false;
    format.m_resolution = 16;
    format.m_channelMode = EChannelStereo;
    format.Refresh();
    return panel;
  }

  QString MakeCueImage(char const* seconds = "3")
  {
    QString const bin = m_dir.filePath("x.bin");
    // One second of 16-bit stereo at 44100 Hz is 176400 bytes, which is 75 sectors of 2352 bytes.
    // The default 3 seconds thus make 225 sectors, 75 for each of the three tracks. The data has
    // no header, so rate, sample size, channels and byte order (-L, little-endian) must all match
    // CD audio.
    EXPECT_TRUE(Sox({"-n", "-t", "raw", "-r", "44100", "-e", "signed", "-b", "16", "-c", "2", "-L", bin,
                     "synth", seconds, "sine", "440", "sine", "1000"}));
    QFile cue(m_dir.filePath("x.cue"));
    EXPECT_TRUE(cue.open(QIODevice::WriteOnly));
    cue.write(kCue);
    // The name is copied out before the QFile is destroyed, and its destructor closes the file and
    // so flushes the text. The caller therefore opens a complete cue sheet.
    return cue.fileName();
  }

  // Declared before m_window, so that the folder is removed only after the window is destroyed.
  QTemporaryDir m_dir;
  std::unique_ptr<TCdGrabberWindow> m_window;
};

TEST_F(CdGrabberWindowTest, FolderTracksFollowTheirNumbersWithStartAndLength)
{
  QDir folder(m_dir.path());
  ASSERT_TRUE(folder.mkpath("src/sub"));
  auto aiff = [&](QString const& name, char const* seconds)
  {
    return Sox({"-n", "-r", "44100", "-b", "16", "-c", "2", folder.filePath("src/" + name), "synth", seconds,
                "sine", "440"});
  };
  // Made out of order, and with 10 beside 2, so that neither creation order nor text order gives
  // the expected list. Four of the files must not appear: "x" has no number, "0 z" has number 0,
  // 99999999999 does not fit in 32 bits, and "4 d" lies in a subfolder.
  ASSERT_TRUE(aiff("10 c.aiff", "1"));
  ASSERT_TRUE(aiff("2 b.aiff", "30"));
  ASSERT_TRUE(aiff("1 a.aiff", "60"));
  ASSERT_TRUE(aiff("x.aiff", "1"));
  ASSERT_TRUE(aiff("0 z.aiff", "1"));
  ASSERT_TRUE(aiff("99999999999 y.aiff", "1"));
  ASSERT_TRUE(aiff("sub/4 d.aiff", "1"));
  {
    QFile broken(folder.filePath("src/3 broken.aiff"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("this is no audio file at all");
  }
  TCdGrabberUi& panel = Open(folder.filePath("src"));
  // CD frame units: the list's style 0.
  panel.m_timesWithCdFrames->setChecked(true);
  panel._FrameDisplayStyle();
  QTreeWidget* const list = panel.m_trackList;
  // The broken file keeps its place as number 3, with an empty name.
  EXPECT_EQ(RowTexts(list, 0), (QStringList{"1 a", "2 b", "", "10 c"}));
  // The part after the point counts frames, 75 to a second. The broken row shows start 0 and a
  // length of one frame but takes no room: "10 c" starts at 01:30.00, directly after the 60 and 30
  // seconds of the first two files.
  EXPECT_EQ(RowTexts(list, 1), (QStringList{"00:00.00", "01:00.00", "00:00.00", "01:30.00"}));
  EXPECT_EQ(RowTexts(list, 2), (QStringList{"01:00.00", "00:30.00", "00:00.01", "00:01.00"}));
  EXPECT_EQ(panel.description.tracks[1].startSector, 4500);
  // The end sector is the last one that belongs to the track: 2250 sectors from 4500 end at 6749.
  EXPECT_EQ(panel.description.tracks[1].endSector, 4500 + 2250 - 1);
  EXPECT_EQ(panel.trackFiles.size(), 4);
  EXPECT_FALSE(panel.m_range->isEnabled());
  EXPECT_FALSE(panel.m_play->isEnabled());
  EXPECT_FALSE(panel.m_save->isEnabled());

  // One track of 4500 sectors.
  list->topLevelItem(0)->setSelected(true);
  EXPECT_TRUE(panel.m_range->isEnabled());
  EXPECT_TRUE(panel.m_play->isEnabled());
  EXPECT_TRUE(panel.m_save->isEnabled());
  EXPECT_TRUE(panel.m_selectAll->isEnabled());
  // The fields count samples per channel, 588 to a sector (44100 / 75), while the range bar counts
  // sectors. The start may go no further than 75 sectors before the end, since a range is at least
  // one second long: (4500 - 75) * 588 = 2601900.
  EXPECT_EQ(panel.m_trackStart->GetSafeValueInt64(), 0);
  EXPECT_EQ(panel.m_trackLength->GetSafeValueInt64(), 4500 * 588);
  EXPECT_EQ(panel.m_trackStart->GetMax(), (4500 - 75) * 588);
  EXPECT_EQ(panel.m_trackLength->GetMin(), 44100);
  EXPECT_EQ(panel.m_trackLength->GetMax(), 2646000);
  EXPECT_EQ(panel.m_rangeBar->GetMetrics(), (TScrollBar::TMetrics{0, 4500, 4500, 1}));

  // A thumb resized below a second gives exactly 75 sectors.
  panel._ResizedRange(EAbsoluteStart, 0.001);
  // The second argument is a fraction of the track: 0.001 of 4500 sectors is 4.5, which is raised
  // to the least length of 75.
  EXPECT_EQ(panel.m_trackLength->GetSafeValueInt64(), 75 * 588);
  EXPECT_EQ(panel.m_rangeBar->GetMetrics().page, 75);
  // Moved to sector 1000, then the start edge dragged (the end stays) past the track's start.
  panel._RangeStart(1000);
  EXPECT_EQ(panel.m_trackStart->GetSafeValueInt64(), 1000 * 588);
  panel._ResizedRange(EAbsoluteEnd, 0.1);
  // The range was 1000 to 1075. A tenth of the track is 450 sectors, and with the end held at 1075
  // the start moves back to 625.
  EXPECT_EQ(panel.m_trackStart->GetSafeValueInt64(), 1000 * 588 + 75 * 588 - 450 * 588);
  EXPECT_EQ(panel.m_trackLength->GetSafeValueInt64(), 450 * 588);
  panel._ResizedRange(EAbsoluteEnd, 0.5);
  // Half the track is 2250 sectors, and 1075 - 2250 would lie before the track. The start stops at
  // 0 and the length is kept, so here the end does move, to 2250.
  EXPECT_EQ(panel.m_trackStart->GetSafeValueInt64(), 0);
  EXPECT_EQ(panel.m_trackLength->GetSafeValueInt64(), 2250 * 588);
  // A start that leaves fewer than 75 sectors before the length's maximum shortens the length.
  panel.m_trackStart->SetInitValueInt64(4000 * 588);
  panel._NewStart(4000 * 588);
  // The length was 2250 sectors, but only 500 are left after sector 4000. It becomes 500 - 75 =
  // 425 sectors, so the range stops one second short of the track's end.
  EXPECT_EQ(panel.m_trackLength->GetSafeValueInt64(), (4500 - 4000 - 75) * 588);
  EXPECT_EQ(panel.m_rangeBar->GetMetrics().position, 4000);

  // A track of one second: no start is possible.
  list->clearSelection();
  list->topLevelItem(3)->setSelected(true);
  // The track has 75 sectors, all needed for the least length: 75 - 75 = 0.
  EXPECT_EQ(panel.m_trackStart->GetMax(), 0);

  // With several rows selected there is no single track to take a range from or to play, but
  // saving works for any number. "Select all" is off only while nothing is left to add, so
  // dropping one row brings it back.
  panel._SelectAll();
  EXPECT_FALSE(panel.m_selectAll->isEnabled());
  EXPECT_FALSE(panel.m_range->isEnabled());
  EXPECT_FALSE(panel.m_play->isEnabled());
  EXPECT_TRUE(panel.m_save->isEnabled());
  list->topLevelItem(1)->setSelected(false);
  EXPECT_TRUE(panel.m_selectAll->isEnabled());
}

TEST_F(CdGrabberWindowTest, AFolderOfMoreThan99TracksGives99OfOneSectorEach)
{
  QDir folder(m_dir.path());
  ASSERT_TRUE(folder.mkpath("many"));
  QString const first = folder.filePath("many/1 t.aiff");
  // The "s" makes sox count samples, not seconds. 1000 samples are 1.7 sectors, and only the whole
  // one counts. Were it rounded up, track 99 would start at 196 and not at 98.
  ASSERT_TRUE(Sox({"-n", "-r", "44100", "-b", "16", "-c", "2", first, "synth", "1000s", "sine", "440"}));
  // With the first file this makes 101, so numbers 100 and 101 fall to the limit of 99 tracks.
  for (int n = 2; n <= 101; ++n)
    ASSERT_TRUE(QFile::copy(first, folder.filePath(QStringLiteral("many/%1 t.aiff").arg(n))));
  TCdGrabberUi& panel = Open(folder.filePath("many"));
  ASSERT_EQ(panel.m_trackList->topLevelItemCount(), 99);
  EXPECT_EQ(panel.m_trackList->topLevelItem(98)->text(0), "99 t");
  EXPECT_EQ(panel.description.tracks[98].startSector, 98);
  EXPECT_EQ(GetTrackItemInfo(panel.m_trackList->topLevelItem(0))->lengthSectors, 1);
}

TEST_F(CdGrabberWindowTest, EditedAndRenumberedNamesNameTheFiles)
{
  TCdGrabberUi& panel = Open(MakeCueImage());
  QTreeWidget* const list = panel.m_trackList;
  ASSERT_EQ(RowTexts(list, 0), (QStringList{"Intro", "Song", "Track 3"}));
  list->topLevelItem(1)->setText(0, "Ballad");
  // An edit in the list must reach trackNames at once, because the renumbering below builds on the
  // edited name.
  EXPECT_EQ(panel.trackNames.value(1), "Ballad");
  m_window->_ActRenameCdTrack_PXXP(nullptr);
  EXPECT_EQ(RowTexts(list, 0).mid(0, 2), (QStringList{"Intro (01)", "Ballad (02)"}));
  // Numbering again replaces the numbering every name ends with (with the digits before it).
  m_window->_ActRenameCdTrackXX_(nullptr);
  // The third name shows both steps: "Track 3" had become "Track 3 (03)"; the "(03)" goes, then
  // the 3 before it, and the new number is put in front, giving "03 Track".
  EXPECT_EQ(RowTexts(list, 0), (QStringList{"01 Intro", "02 Ballad", "03 Track"}));
  // Only the first three entries are compared, as trackNames may be longer than the list.
  EXPECT_EQ(panel.trackNames.mid(0, 3), RowTexts(list, 0));
}

TEST_F(CdGrabberWindowTest, ADragOffersTheFilesAndTheDropsRequestWritesThem)
{
  if (QStandardPaths::findExecutable("soxi").isEmpty())
    GTEST_SKIP() << "skipped: package sox missing";
  TCdGrabberUi& panel = Open(MakeCueImage());
  QString const out = m_dir.filePath("out");
  panel.m_outFolder->SetFolder(out);
  QTreeWidget* const list = panel.m_trackList;
  ASSERT_EQ(list->topLevelItemCount(), 3);
  list->topLevelItem(0)->setSelected(true);
  list->topLevelItem(2)->setSelected(true);
  EXPECT_EQ(panel.m_trackList->mimeTypes(), QStringList{"text/uri-list"});
  // The payload is built from the list's selection, not from the items passed in, hence the empty
  // argument. The caller owns the result.
  std::unique_ptr<QMimeData> data(panel.m_trackList->mimeData({}));
  ASSERT_TRUE(data);
  QList<QUrl> const urls = data->urls();
  ASSERT_EQ(urls.size(), 2);
  EXPECT_EQ(urls.at(0).toLocalFile(), QDir(out).filePath("Intro.wav"));
  EXPECT_EQ(urls.at(1).toLocalFile(), QDir(out).filePath("Track 3.wav"));
  for (QUrl const& url : urls)
    EXPECT_FALSE(QFile::exists(url.toLocalFile()));

  // The drop's second pass asks the copy of the payload for its data: the files are saved then.
  ASSERT_TRUE(qobject_cast<TCddaMimeData const*>(data.get()));
  QDropEvent const drop(QPointF(1, 1), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  TPostedDropEvent posted(std::make_shared<TSharedMimeData const>(drop));
  QObject target;
  // The result of Accept() does not tell whether files were written: it is false here, where they
  // are, and true for the late drop below, where none is. The files themselves are therefore
  // checked too.
  EXPECT_FALSE(TDropHandler(&target, &posted).Accept());
  EXPECT_EQ(SoxiSamples(urls.at(0).toLocalFile()), 75 * 588);
  EXPECT_EQ(SoxiSamples(urls.at(1).toLocalFile()), 75 * 588);

  // Nothing is dragged from an empty selection; a drop after the window closed writes nothing.
  list->clearSelection();
  EXPECT_EQ(panel.m_trackList->mimeData({}), nullptr);
  list->topLevelItem(1)->setSelected(true);
  std::unique_ptr<QMimeData> late(panel.m_trackList->mimeData({}));
  ASSERT_TRUE(late);
  // The copy is taken while the window is still open, so that both the payload and its copy have
  // to notice by themselves that the window is gone.
  std::unique_ptr<TMimeData> const copy = qobject_cast<TCddaMimeData const*>(late.get())->Clone();
  // From here on panel and list refer to destroyed objects. Only the payloads and the path in out,
  // which is a string of its own, may still be used.
  m_window.reset();
  EXPECT_FALSE(qobject_cast<TCddaMimeData const*>(late.get())->ProduceData(0));
  EXPECT_FALSE(qobject_cast<TCddaMimeData const*>(copy.get())->ProduceData(0));
  QDropEvent const lateDrop(QPointF(1, 1), Qt::CopyAction, late.get(), Qt::LeftButton, Qt::NoModifier);
  TPostedDropEvent latePosted(std::make_shared<TSharedMimeData const>(lateDrop));
  QObject lateTarget;
  EXPECT_TRUE(TDropHandler(&lateTarget, &latePosted).Accept());
  EXPECT_FALSE(QFile::exists(QDir(out).filePath("Song.wav")));
}

// Another program's drop asks for the URLs as bytes (Qt's X drag serves its selection request through
// data()): the tracks are saved first, once however often it asks; reading the URLs in this program
// writes nothing, and a request after the window closed gives no URLs.
TEST_F(CdGrabberWindowTest, AnotherProgramsDataRequestSavesTheTracksOnce)
{
  if (QStandardPaths::findExecutable("soxi").isEmpty())
    GTEST_SKIP() << "skipped: package sox missing";
  TCdGrabberUi& panel = Open(MakeCueImage());
  QString const out = m_dir.filePath("out");
  panel.m_outFolder->SetFolder(out);
  QTreeWidget* const list = panel.m_trackList;
  ASSERT_EQ(list->topLevelItemCount(), 3);
  list->topLevelItem(0)->setSelected(true);
  list->topLevelItem(2)->setSelected(true);
  std::unique_ptr<QMimeData> data(panel.m_trackList->mimeData({}));
  ASSERT_TRUE(data);
  QList<QUrl> const urls = data->urls();
  ASSERT_EQ(urls.size(), 2);
  EXPECT_TRUE(data->hasUrls());
  for (QUrl const& url : urls)
    EXPECT_FALSE(QFile::exists(url.toLocalFile()));

  QByteArray const bytes = data->data("text/uri-list");
  // Each URL ends in CR LF, the last one included, as the text/uri-list format has it.
  EXPECT_EQ(bytes, urls.at(0).toEncoded() + "\r\n" + urls.at(1).toEncoded() + "\r\n");
  EXPECT_EQ(SoxiSamples(urls.at(0).toLocalFile()), 75 * 588);
  EXPECT_EQ(SoxiSamples(urls.at(1).toLocalFile()), 75 * 588);
  // Asked again: the same answer, no second save (which would ask about overwriting).
  QFile::remove(urls.at(1).toLocalFile());
  EXPECT_EQ(data->data("text/uri-list"), bytes);
  EXPECT_FALSE(QFile::exists(urls.at(1).toLocalFile()));

  list->clearSelection();
  list->topLevelItem(1)->setSelected(true);
  std::unique_ptr<QMimeData> late(panel.m_trackList->mimeData({}));
  ASSERT_TRUE(late);
  m_window.reset();
  EXPECT_TRUE(late->data("text/uri-list").isEmpty());
  EXPECT_FALSE(QFile::exists(QDir(out).filePath("Song.wav")));
}

TEST_F(CdGrabberWindowTest, AnUnusableOutputFolderIsRefusedWithItsMessage)
{
  TCdGrabberUi& panel = Open(MakeCueImage());
  // A path below a plain file can never become a folder, whatever rights the test runs with, so
  // the refusal is certain.
  QFile file(m_dir.filePath("plain"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  // Collects the messages and answers them with Yes, so that no box waits for a user. It has to
  // live until the last check of this test.
  TMessageRecorder recorder(EAnswerYes);
  EXPECT_FALSE(panel.CheckDestinationFolder(m_dir.filePath("plain/under"), panel.m_outFolder, true));
  ASSERT_EQ(recorder.texts.size(), 1);
  EXPECT_TRUE(recorder.texts.at(0).startsWith("You must specify a valid destination folder"));
  EXPECT_FALSE(panel.CheckDestinationFolder(QString(), panel.m_outFolder, false));
  EXPECT_EQ(recorder.texts.size(), 1);
  QString const made = m_dir.filePath("made/deeper");
  EXPECT_TRUE(panel.CheckDestinationFolder(made, panel.m_outFolder, true));
  EXPECT_TRUE(QDir(made).exists());
  // The save stops at the refused folder and writes nothing.
  panel.m_outFolder->SetFolder(m_dir.filePath("plain/under"));
  panel.m_trackList->topLevelItem(0)->setSelected(true);
  panel._Save();
  // The two messages are the refusal above and this one. That also proves that creating
  // "made/deeper" asked nothing, and that the save spoke up once.
  EXPECT_EQ(recorder.texts.size(), 2);
  EXPECT_FALSE(QFile::exists(m_dir.filePath("plain/under/Intro.wav")));
}

TEST_F(CdGrabberWindowTest, OneWindowIsOpenedAndItsFormatRollsAndPlacementOutliveIt)
{
  OpenCdImportWindow();
  TCdGrabberWindow* const window = OpenCdWindow();
  ASSERT_TRUE(window);
  EXPECT_EQ(window->windowTitle(), "Import Audio CD");
  EXPECT_EQ(window->objectName(), "CdGrabbingWindow");
  EXPECT_EQ(window->size(), QSize(550, 600));
  OpenCdImportWindow();
  EXPECT_EQ(OpenCdWindow(), window);
  TCdGrabberUi* const panel = window->GetPanel();
  EXPECT_FALSE(panel->m_ambrel_helpButton->isVisible());
  // The hidden help button stays the window's: its click asks for the window's help page.
  panel->m_ambrel_helpButton->click();
  EXPECT_EQ(window->property("_ambrel_HelpShown").toString(), "import_audio_cd");
  EXPECT_FALSE(panel->m_deviceCombo->isVisible());
  EXPECT_FALSE(panel->m_ultraSafeMode->isVisible());
  // A widget on a tab page that is not showing counts as invisible, so the check is asked only
  // when another tab than the first is current.
  EXPECT_TRUE(panel->m_trimSilence->isVisible() || panel->m_tabWidget->currentIndex() == 0);
  panel->OutputFormat().m_matchResolution = false;
  panel->OutputFormat().m_resolution = 24;
  panel->OutputFormat().Refresh();
  // Kept as text, since the panel and its format are gone by the time the next window is compared
  // with it.
  QString const title = panel->OutputFormat().GetTitle(false, true);
  panel->m_preroll->SetValueMs(500);
  panel->m_postroll->SetValueMs(1500);
  window->resize(700, 650);
  window->close();
  // The window is not deleted inside close(), so the event loop has to run until it has left the
  // list of top-level widgets. window and panel must not be used after this.
  ASSERT_TRUE(QTest::qWaitFor([] { return OpenCdWindow() == nullptr; }));

  OpenCdImportWindow();
  TCdGrabberWindow* const again = OpenCdWindow();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->GetPanel()->OutputFormat().GetTitle(false, true), title);
  EXPECT_EQ(again->GetPanel()->m_preroll->GetValueMs(), 500);
  EXPECT_EQ(again->GetPanel()->m_postroll->GetValueMs(), 1500);
  EXPECT_EQ(again->size(), QSize(700, 650)) << "the new window opens where the last one was";
  // This window was not made by Open(), so TearDown() does not remove it.
  delete again;
}

TEST_F(CdGrabberWindowTest, TheFormatBoxEditsTheOutputFormatInTheFormatDialog)
{
  TCdGrabberUi& panel = Open(MakeCueImage());
  int picked = 0;
  // The dialog is modal and holds up EditCdOutputFormat() until it is closed, so the steps that
  // work it are queued beforehand and run in the dialog's own event loop. They first wait for the
  // dialog, as the timer may fire before it is active.
  QTimer::singleShot(
      0,
      [&]
      {
        ASSERT_TRUE(QTest::qWaitFor(
            [] { return qobject_cast<TAudioFileFormatDialog*>(QApplication::activeModalWidget()); }));
        auto* const dialog = qobject_cast<TAudioFileFormatDialog*>(QApplication::activeModalWidget());
        QComboBox* const bits = dialog->m_bitResolutionBox;
        for (int i = 0; i < bits->count(); ++i)
          if (bits->itemData(i).toInt() == 24)
            bits->setCurrentIndex(i);
        picked = bits->currentData().toInt();
        dialog->accept();
      });
  EXPECT_TRUE(panel.EditCdOutputFormat());
  // picked stays 0 when the dialog never came, and differs from 24 when the box has no such entry,
  // so the checks below cannot pass on a format that was never changed.
  ASSERT_EQ(picked, 24);
  EXPECT_EQ(panel.OutputFormat().m_resolution, 24);
  EXPECT_EQ(test_support::PresetTitle(panel.m_exportFormat), panel.OutputFormat().GetTitle(false, true));
  EXPECT_NE(FindRecentAudioFileFormat("CdReader", 0, 0, nullptr, false), nullptr);
}

TEST_F(CdGrabberWindowTest, PlayReadsTheRangeOfTheOneSelectedTrack)
{
  TCdGrabberUi& panel = Open(MakeCueImage("10"));
  QTreeWidget* const list = panel.m_trackList;
  ASSERT_EQ(list->topLevelItemCount(), 3);
  // No track selected, so there is nothing to play.
  EXPECT_EQ(panel.MakePlayTask(), nullptr);
  // Track 3 spans sectors 150 to 749.
  list->topLevelItem(2)->setSelected(true);
  std::unique_ptr<TImportTrackTask> const whole = panel.MakePlayTask();
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->trackTable.trackCount, 1);
  // The track index counts from 0, so track 3 is 2. The table holds this one track, yet its place
  // as the last of the source is kept.
  EXPECT_EQ(whole->trackTable.tracks[0].trackIndex, 2);
  EXPECT_EQ(whole->trackTable.tracks[0].startSector, 150);
  // Ten seconds are 750 sectors, and 750 - 150 = 600.
  EXPECT_EQ(whole->trackTable.tracks[0].sectorCount, 600);
  EXPECT_EQ(whole->trackTable.tracks[0].isLastTrack, 1);
  EXPECT_EQ(whole->readContext.accessData.access, &DiscCdAccessFunctions());

  // A range of 100 sectors from sector 10 of the track.
  panel.m_trackStart->SetInitValueInt64(10 * 588);
  panel.m_trackLength->SetInitValueInt64(100 * 588);
  std::unique_ptr<TImportTrackTask> const range = panel.MakePlayTask();
  ASSERT_TRUE(range);
  // The start in the table counts from the beginning of the source, 150 + 10 = 160, while
  // rangeStartSector counts from the beginning of the track. The fields are read when the task is
  // made, so setting them is enough.
  EXPECT_EQ(range->trackTable.tracks[0].startSector, 160);
  EXPECT_EQ(range->trackTable.tracks[0].sectorCount, 100);
  EXPECT_EQ(range->rangeStartSector, 10);

  // This adds to the selection. With two tracks selected there is again no task.
  list->topLevelItem(1)->setSelected(true);
  EXPECT_EQ(panel.MakePlayTask(), nullptr);
}
