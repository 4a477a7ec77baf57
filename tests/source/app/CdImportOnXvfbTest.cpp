// The audio CD import along a user's path through the real main window (run by "CdImportOnXvfb"
// under xvfb-run, without GL): the user presses the key of "Import Audio CD", types the path of a
// cue/bin image that sox made into the source field and sees the tracks with their CD-Text titles,
// double-clicks track 2 to rename it, numbers the names with "Rename Tracks > Name (XX)", plays track
// 1 (the progress dialog in its playing mode, the null device), types an
// output folder, selects two tracks with the mouse and saves them: the two WAV files carry the
// renamed names and exactly the image's samples of their tracks (soxi, and sox's raw bytes against
// the bin). The screenshots CdImportOnXvfb.png (the window with the renamed tracks),
// CdImportOnXvfb-playing.png (the progress dialog while track 1 plays) and CdImportOnXvfb-saved.png
// (after the save) are kept. A second path drags two tracks into another program's window (the
// test's drop-target program), whose drop finds the files written (CdImportOnXvfb-dropped.png). A
// third path types cue images one after another: a cue of another name whose bin holds 8 s, with
// UTF-8 titles and a track 3 past the bin's end (the note on it, CdImportOnXvfb-left-out.png), a
// MOTOROLA bin with a Latin-1 title, and three cues that cannot be opened (the message with the
// layer's text, CdImportOnXvfb-missing-bin.png); the tracks listed save whole, judged by sox against
// the little-endian bin. No CD drive is read here: the image stands for the disc.
#include "source/cdgrabber/CdImportSettings.h"
#include "source/cdgrabber/CdTimeTexts.h"
#include "source/cdgrabber/CdTrackReader.h"
#include "source/cdgrabber/ui/TCdGrabberWindow.h"
#include "source/cdgrabber/ui/TCddaTreeWidget.h"
#include "source/cdgrabber/ui/TImportTrackProgressDialog.h"
#include "support/MainWindowHarness.h"

#include <QApplication>
#include <QDrag>
#include <QElapsedTimer>
#include <QFile>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>

#include <memory>

namespace
{

// The CD import window the program has open, if any.
TCdGrabberWindow* OpenCdWindow()
{
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* window = qobject_cast<TCdGrabberWindow*>(widget))
      return window;
  return nullptr;
}
using TStep = TMainWindowHarness::TStep;

char const* const kCue = "FILE \"x.bin\" BINARY\n"
                         "  TRACK 01 AUDIO\n"
                         "    TITLE \"Intro\"\n"
                         "    PERFORMER \"The Band\"\n"
                         "    INDEX 01 00:00:00\n"
                         "  TRACK 02 AUDIO\n"
                         "    TITLE \"Song\"\n"
                         "    INDEX 01 00:01:00\n"
                         "  TRACK 03 AUDIO\n"
                         "    TITLE \"Coda\"\n"
                         "    INDEX 01 00:02:30\n";

QStringList RowNames(QTreeWidget const* list)
{
  QStringList names;
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    names << list->topLevelItem(i)->text(0);
  return names;
}

QByteArray RawSamples(QString const& file)
{
  QProcess sox;
  sox.start(QStringLiteral("sox"), {file, "-t", "raw", "-e", "signed", "-b", "16", "-L", "-"});
  if (!sox.waitForFinished(60000) || sox.exitCode() != 0)
    return {};
  return sox.readAllStandardOutput();
}

long long SoxiSamples(QString const& file)
{
  QProcess soxi;
  soxi.start(QStringLiteral("soxi"), {"-s", file});
  if (!soxi.waitForFinished(30000) || soxi.exitCode() != 0)
    return -1;
  return soxi.readAllStandardOutput().trimmed().toLongLong();
}

class CdImportOnXvfb : public ::testing::Test
{
protected:
  void SetUp() override
  {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
      GTEST_SKIP() << "needs an X server";
    if (!TMainWindowHarness::HasXdoTool())
      GTEST_SKIP() << "skipped: package xdotool missing";
    if (QStandardPaths::findExecutable("soxi").isEmpty())
      GTEST_SKIP() << "skipped: package sox missing";
    ASSERT_TRUE(m_folder.isValid());
    m_bin = m_folder.filePath("x.bin");
    ASSERT_EQ(QProcess::execute("sox", {"-R",  "-D",     "-n", "-t",   "raw", "-r",   "44100",
                                        "-e",  "signed", "-b", "16",   "-c",  "2",    "-L",
                                        m_bin, "synth",  "4",  "sine", "440", "sine", "1000"}),
              0);
    QFile cue(m_folder.filePath("x.cue"));
    ASSERT_TRUE(cue.open(QIODevice::WriteOnly));
    cue.write(kCue);
    m_cue = cue.fileName();
    CdGrabbingSettings() = TCdGrabbingSettings();
    CdGrabbingSettings().openImportedTracks = false;
    CdGrabbingSettings().audioOnEndImport = false;
    CdGrabbingSettings().createPeakFile = false;
    m_harness = std::make_unique<TMainWindowHarness>();
    ASSERT_TRUE(m_harness->IsShown());
  }
  void TearDown() override
  {
    if (m_target.state() != QProcess::NotRunning)
    {
      m_target.kill();
      m_target.waitForFinished(5000);
    }
    delete OpenCdWindow();
    m_harness.reset();
    ShutDownCdAccess();
    CdGrabbingSettings() = TCdGrabbingSettings();
  }

  static TCdGrabberWindow* ShownWindow()
  {
    TCdGrabberWindow* const window = OpenCdWindow();
    return window && window->isVisible() && QApplication::activeWindow() == window ? window : nullptr;
  }

  // Opens the window from the program's command and lists the image's tracks.
  TCdGrabberUi* OpenWithImage()
  {
    if (!m_harness->Window().GetActionRegistry().TriggerAction("ActImportFromAudioCd", 0) ||
        !TMainWindowHarness::WaitFor([] { return ShownWindow() != nullptr; }))
      return nullptr;
    TCdGrabberUi* const panel = ShownWindow()->GetPanel();
    if (!TMainWindowHarness::ClickWithMouse(panel->m_importPath) ||
        !TMainWindowHarness::WaitFor([&] { return panel->m_importPath->hasFocus(); }))
      return nullptr;
    m_harness->Type(m_cue);
    return TMainWindowHarness::WaitFor([&] { return panel->m_trackList->topLevelItemCount() == 3; })
               ? panel
               : nullptr;
  }

  QTemporaryDir m_folder;
  QString m_bin;
  QString m_cue;
  std::unique_ptr<TMainWindowHarness> m_harness;
  // The other program a drag drops into.
  QProcess m_target;
  QByteArray m_targetSaid;
};
} // namespace

TEST_F(CdImportOnXvfb, TracksOfACueImageAreRenamedAndSaved)
{
  // The program's own command, as its menu entry runs it.
  QAction* const command = m_harness->Window().GetActionRegistry().GetAction("ActImportFromAudioCd");
  ASSERT_TRUE(command);
  m_harness->Window().GetActionRegistry().UpdateAction("ActImportFromAudioCd");
  ASSERT_TRUE(command->isEnabled());
  ASSERT_TRUE(m_harness->Window().GetActionRegistry().TriggerAction("ActImportFromAudioCd", 0));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([] { return ShownWindow() != nullptr; }));
  TCdGrabberWindow* const window = ShownWindow();
  // The window carries its own title, not its first menu's "Rename Tracks".
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Import Audio CD"));
  TCdGrabberUi* const panel = window->GetPanel();
  TCddaTreeWidget* const list = panel->m_trackList;

  // The source: the image's path typed into the field.
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(panel->m_importPath));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return panel->m_importPath->hasFocus(); }));
  m_harness->Type(m_cue);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return list->topLevelItemCount() == 3; }));
  EXPECT_EQ(RowNames(list), (QStringList{"Intro", "Song", "Coda"}));

  // Track 2 renamed in place.
  QRect const second = list->visualItemRect(list->topLevelItem(1));
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(list->viewport(), second.center(), 2));
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&]
      {
        QLineEdit* const editor = TMainWindowHarness::ShownCellEditor(list);
        return editor && editor->hasFocus();
      }));
  TMainWindowHarness::ShownCellEditor(list)->selectAll();
  m_harness->Type(QStringLiteral("Ballad"));
  m_harness->Press(Qt::Key_Return);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return panel->trackNames.value(1) == "Ballad"; }))
      << qPrintable(panel->trackNames.join('|'));

  // "Rename Tracks > Name (XX)" from the window's menu bar.
  auto* const bar = window->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  QAction* renameMenu = nullptr;
  for (QAction* const action : bar->actions())
    if (action->menu() && action->text().remove('&') == "Rename Tracks")
      renameMenu = action;
  ASSERT_TRUE(renameMenu);
  QAction* entry = nullptr;
  for (QAction* const action : renameMenu->menu()->actions())
    if (action->text().remove('&') == "Name (XX)")
      entry = action;
  ASSERT_TRUE(entry);
  QMenu* const menu = renameMenu->menu();
  ASSERT_TRUE(TMainWindowHarness::RunSteps(
      {TStep{[&] { return TMainWindowHarness::ClickOn(bar, bar->actionGeometry(renameMenu).center()); },
             [&] { return menu->isVisible(); }},
       TStep{[&] { return TMainWindowHarness::ClickOn(menu, menu->actionGeometry(entry).center()); },
             [&] { return RowNames(list).value(1) == "Ballad (02)"; }}}));
  EXPECT_EQ(RowNames(list), (QStringList{"Intro (01)", "Ballad (02)", "Coda (03)"}));

  // Track 1 played: the progress dialog in its playing mode, closing by itself at the track's end.
  QRect const first = list->visualItemRect(list->topLevelItem(0));
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(list->viewport(), first.center()));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return panel->m_play->isEnabled(); }));
  bool playingShown = false;
  QString playingTitle;
  ASSERT_TRUE(TMainWindowHarness::RunSteps(
      {TStep{[&] { return TMainWindowHarness::ClickOn(panel->m_play); },
             [&]
             {
               auto* const dialog =
                   qobject_cast<TImportTrackProgressDialog*>(QApplication::activeModalWidget());
               if (!dialog || !dialog->isVisible())
                 return playingShown;
               if (!playingShown)
               {
                 playingTitle = dialog->windowTitle();
                 playingShown = !TMainWindowHarness::Screenshot("CdImportOnXvfb-playing.png").isEmpty();
               }
               return playingShown;
             }},
       TStep{nullptr, [] { return QApplication::activeModalWidget() == nullptr; }}}));
  EXPECT_EQ(playingTitle, "Playing CD Track");

  // The output folder typed into its field.
  QString const out = m_folder.filePath("ripped");
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(panel->m_outFolder));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return panel->m_outFolder->hasFocus(); }));
  panel->m_outFolder->selectAll();
  m_harness->Type(out);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return panel->m_outFolder->GetFolder() == out; }));

  // Tracks 1 and 2 selected with the mouse (the second with Control held).
  QPoint const firstAt = list->viewport()->mapToGlobal(list->visualItemRect(list->topLevelItem(0)).center());
  QPoint const secondAt = list->viewport()->mapToGlobal(list->visualItemRect(list->topLevelItem(1)).center());
  ASSERT_TRUE(TMainWindowHarness::Xdo({"mousemove", "--sync", QString::number(firstAt.x()),
                                       QString::number(firstAt.y()), "click", "1", "keydown", "ctrl",
                                       "mousemove", "--sync", QString::number(secondAt.x()),
                                       QString::number(secondAt.y()), "click", "1", "keyup", "ctrl"}));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return list->selectedItems().size() == 2; }));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return panel->m_save->isEnabled(); }));
  EXPECT_FALSE(TMainWindowHarness::Screenshot("CdImportOnXvfb.png").isEmpty());

  QString const intro = QDir(out).filePath("Intro (01).wav");
  QString const ballad = QDir(out).filePath("Ballad (02).wav");
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(panel->m_save));
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&]
      {
        return QApplication::activeModalWidget() == nullptr && panel->isEnabled() && QFile::exists(intro) &&
               QFile::exists(ballad);
      }));
  EXPECT_FALSE(TMainWindowHarness::Screenshot("CdImportOnXvfb-saved.png").isEmpty());

  // Sector-exact: track 1 is 75 sectors, track 2 the 105 sectors from 00:01:00 to 00:02:30.
  EXPECT_EQ(SoxiSamples(intro), 75 * 588);
  EXPECT_EQ(SoxiSamples(ballad), 105 * 588);
  QFile bin(m_bin);
  ASSERT_TRUE(bin.open(QIODevice::ReadOnly));
  QByteArray const all = bin.readAll();
  EXPECT_TRUE(RawSamples(intro) == all.mid(0, 75 * 2352));
  EXPECT_TRUE(RawSamples(ballad) == all.mid(75 * 2352, 105 * 2352));
  EXPECT_EQ(QDir(out).entryList(QDir::Files), (QStringList{"Ballad (02).wav", "Intro (01).wav"}));
}

// Two tracks dragged from the list into the window of another program (a small Qt program of the
// test's own): its drop asks this program for the data, which saves the tracks first, so the files
// exist with the tracks' samples when the other program reads the URLs. The drag is driven by
// xdotool, one step at a time as the drag's own loop shows each state.
TEST_F(CdImportOnXvfb, TracksDraggedIntoAnotherProgramAreSavedForItsDrop)
{
#ifndef VARNELO_DROP_TARGET
  GTEST_SKIP() << "the drop target program was not built";
#else
  TCdGrabberUi* const panel = OpenWithImage();
  ASSERT_TRUE(panel);
  TCddaTreeWidget* const list = panel->m_trackList;
  QString const out = m_folder.filePath("dropped");
  panel->m_outFolder->SetFolder(out);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return panel->m_outFolder->GetFolder() == out; }));
  list->topLevelItem(0)->setSelected(true);
  list->topLevelItem(1)->setSelected(true);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return list->selectedItems().size() == 2; }));
  QPoint const from = list->viewport()->mapToGlobal(list->visualItemRect(list->topLevelItem(0)).center());

  // The other program's window where no part of the list is.
  QRect const screen = QGuiApplication::primaryScreen()->geometry();
  QRect const listArea(list->viewport()->mapToGlobal(QPoint(0, 0)), list->viewport()->size());
  QRect targetArea(screen.right() - 320, screen.bottom() - 320, 300, 300);
  if (targetArea.intersects(listArea))
    targetArea.moveTo(screen.left() + 20, screen.bottom() - 320);
  ASSERT_FALSE(targetArea.intersects(listArea));
  QObject::connect(&m_target, &QProcess::readyReadStandardOutput,
                   [this] { m_targetSaid += m_target.readAllStandardOutput(); });
  m_target.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  m_target.start(QStringLiteral(VARNELO_DROP_TARGET),
                 {QString::number(targetArea.x()), QString::number(targetArea.y()),
                  QString::number(targetArea.width()), QString::number(targetArea.height())});
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return m_targetSaid.contains("shown"); }));
  QPoint const to = targetArea.center();
  // A press after the clicks before must not be a double click.
  QElapsedTimer sinceClicks;
  sinceClicks.start();
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&] { return sinceClicks.elapsed() > QApplication::doubleClickInterval() + 200; }));

  // The drag's loop runs inside the press's move: a timer moves it on from there.
  auto xdo = [](QStringList const& arguments)
  { QProcess::startDetached(QStringLiteral("xdotool"), arguments); };
  auto at = [](QPoint const& point) {
    return QStringList{QString::number(point.x()), QString::number(point.y())};
  };
  int step = 0;
  QTimer driver;
  QObject::connect(&driver, &QTimer::timeout,
                   [&]
                   {
                     bool const dragging = list->findChild<QDrag*>() != nullptr;
                     if (step == 1 && !dragging)
                       // Moves queued together reach the list as one: each round moves once more
                       // until the drag begins.
                       xdo({"mousemove_relative", "--sync", "3", "2"});
                     else if (step == 1)
                     {
                       step = 2;
                       xdo(QStringList{"mousemove", "--sync"} + at(to) + QStringList{"mousemove", "--sync"} +
                           at(to + QPoint(4, 4)));
                     }
                     else if (step == 2 && m_targetSaid.contains("over"))
                       step = 3;
                     else if (step == 3)
                     {
                       // One more round for the target's status to arrive before the release.
                       step = 4;
                       xdo({"mouseup", "1"});
                     }
                   });
  driver.start(100);
  step = 1;
  xdo(QStringList{"mousemove", "--sync"} + at(from) + QStringList{"mousedown", "1", "mousemove", "--sync"} +
      at(from + QPoint(12, 6)));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return m_targetSaid.contains("done"); }))
      << "step " << step << ": " << m_targetSaid.constData();
  driver.stop();

  // What the other program saw at its drop: both files, already written.
  QStringList dropped;
  for (QByteArray const& line : m_targetSaid.split('\n'))
    if (line.startsWith("dropped\t"))
      dropped << QString::fromLocal8Bit(line);
  QString const intro = QDir(out).filePath("Intro.wav");
  QString const song = QDir(out).filePath("Song.wav");
  ASSERT_EQ(dropped.size(), 2) << m_targetSaid.constData();
  EXPECT_TRUE(dropped.at(0).startsWith("dropped\t" + intro + "\t1\t")) << qPrintable(dropped.at(0));
  EXPECT_TRUE(dropped.at(1).startsWith("dropped\t" + song + "\t1\t")) << qPrintable(dropped.at(1));
  EXPECT_EQ(SoxiSamples(intro), 75 * 588);
  EXPECT_EQ(SoxiSamples(song), 105 * 588);
  QFile bin(m_bin);
  ASSERT_TRUE(bin.open(QIODevice::ReadOnly));
  QByteArray const all = bin.readAll();
  EXPECT_TRUE(RawSamples(intro) == all.mid(0, 75 * 2352));
  EXPECT_TRUE(RawSamples(song) == all.mid(75 * 2352, 105 * 2352));
  EXPECT_FALSE(TMainWindowHarness::Screenshot("CdImportOnXvfb-dropped.png").isEmpty());
#endif
}

namespace
{
struct TTypedCue
{
  char const* cueName;
  QByteArray cue;
  QStringList names;        // the listed tracks
  std::vector<int> starts;  // their first sectors in the bin
  std::vector<int> sectors; // and their lengths
  QStringList boxSays;      // what the message box that the source gives says, if any
  char const* screenshot;   // of that box
};
} // namespace

TEST_F(CdImportOnXvfb, CueImagesOfAnyBinAndTextAreListedOrSayWhyNot)
{
  QString const bin = m_folder.filePath("long.bin");
  auto soxBin = [](QString const& name, char const* endian)
  {
    return QProcess::execute("sox",
                             {"-R", "-D", "-n",   "-t", "raw",   "-r", "44100", "-e",  "signed", "-b",  "16",
                              "-c", "2",  endian, name, "synth", "8",  "sine",  "440", "sine",   "1000"});
  };
  ASSERT_EQ(soxBin(bin, "-L"), 0);
  ASSERT_EQ(soxBin(m_folder.filePath("big.bin"), "-B"), 0);
  QFile binFile(bin);
  ASSERT_TRUE(binFile.open(QIODevice::ReadOnly));
  QByteArray const samples = binFile.readAll();
  ASSERT_EQ(samples.size(), 600 * 2352);
  QString const driver = "The CD could not be opened for reading.\nError information provided by the CD "
                         "recorder's driver:\n";
  std::vector<TTypedCue> const rows = {
      {"other.cue",
       "FILE \"long.bin\" BINARY\n  TRACK 01 AUDIO\n    TITLE \"S\xC3\xA4ngerin\"\n    INDEX 01 00:00:00\n"
       "  TRACK 02 AUDIO\n    TITLE \"Song Two\"\n    INDEX 01 00:03:00\n  TRACK 03 AUDIO\n"
       "    TITLE \"Coda\"\n    INDEX 01 00:09:00\n",
       {QString::fromUtf8("S\xC3\xA4ngerin"), "Song Two"},
       {0, 225},
       {225, 375},
       {"Not every track of the image is listed:\nTrack 3 begins past the end of the image's bin."},
       "CdImportOnXvfb-left-out.png"},
      {"motorola.cue",
       "FILE \"big.bin\" MOTOROLA\n  TRACK 01 AUDIO\n    TITLE \"Caf\xE9\"\n    INDEX 01 00:00:00\n"
       "  TRACK 02 AUDIO\n    INDEX 01 00:04:00\n",
       {QString::fromUtf8("Caf\xC3\xA9"), "Track 2"},
       {0, 300},
       {300, 300},
       {},
       nullptr},
      {"missing.cue",
       "FILE \"gone.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n",
       {},
       {},
       {},
       {driver, "gone.bin", "cannot be found"},
       "CdImportOnXvfb-missing-bin.png"},
      {"garbage.cue",
       QByteArray("\x89PNG\r\n\x1A\n\0\0\xFF\xFE junk", 17),
       {},
       {},
       {},
       {driver, "no FILE line"},
       nullptr},
      {"time.cue",
       "FILE \"long.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 99:99:99\n",
       {},
       {},
       {},
       {driver, "\"99:99:99\""},
       nullptr},
  };

  ASSERT_TRUE(m_harness->Window().GetActionRegistry().TriggerAction("ActImportFromAudioCd", 0));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([] { return ShownWindow() != nullptr; }));
  TCdGrabberUi* const panel = ShownWindow()->GetPanel();
  TCddaTreeWidget* const list = panel->m_trackList;
  for (TTypedCue const& row : rows)
  {
    SCOPED_TRACE(row.cueName);
    QFile cue(m_folder.filePath(row.cueName));
    ASSERT_TRUE(cue.open(QIODevice::WriteOnly));
    cue.write(row.cue);
    cue.close();
    ASSERT_TRUE(TMainWindowHarness::WaitFor([] { return QApplication::activeModalWidget() == nullptr; }));
    ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(panel->m_importPath));
    ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return panel->m_importPath->hasFocus(); }));
    panel->m_importPath->selectAll();
    m_harness->Type(cue.fileName());

    if (!row.boxSays.isEmpty())
    {
      // The box is looked at, kept and closed with its button.
      QString said;
      ASSERT_TRUE(TMainWindowHarness::RunSteps(
          {TStep{nullptr,
                 [&]
                 {
                   auto* const box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                   if (!box || !TMainWindowHarness::IsSeenAt(box->button(QMessageBox::Ok)))
                     return false;
                   said = box->text();
                   return !row.screenshot || !TMainWindowHarness::Screenshot(row.screenshot).isEmpty();
                 }},
           TStep{
               []
               {
                 return TMainWindowHarness::ClickOn(
                     qobject_cast<QMessageBox*>(QApplication::activeModalWidget())->button(QMessageBox::Ok));
               },
               [] { return QApplication::activeModalWidget() == nullptr; }}}));
      for (QString const& part : row.boxSays)
        EXPECT_TRUE(said.contains(part)) << qPrintable(said);
      if (row.boxSays.first() == driver)
      {
        EXPECT_TRUE(said.startsWith(driver)) << qPrintable(said);
      }
    }
    ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return RowNames(list) == row.names; }))
        << qPrintable(RowNames(list).join('|'));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    if (row.names.isEmpty())
      continue;
    for (int i = 0; i < row.names.size(); ++i)
      EXPECT_EQ(list->topLevelItem(i)->text(2),
                FormatCdTime(row.sectors[size_t(i)], CdGrabbingSettings().timeDisplayStyle));

    // Every listed track saved: the save ends without a message, each file whole.
    QString const out = m_folder.filePath(QStringLiteral("out-%1").arg(row.cueName));
    panel->m_outFolder->SetFolder(out);
    ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(panel->m_selectAll));
    ASSERT_TRUE(
        TMainWindowHarness::WaitFor([&] { return list->selectedItems().size() == row.names.size(); }));
    ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(panel->m_save));
    ASSERT_TRUE(TMainWindowHarness::WaitFor(
        [&]
        {
          return QApplication::activeModalWidget() == nullptr && panel->isEnabled() &&
                 QDir(out).entryList(QDir::Files).size() == row.names.size();
        }));
    for (int i = 0; i < row.names.size(); ++i)
    {
      QString const file = QDir(out).filePath(row.names.at(i) + ".wav");
      EXPECT_EQ(SoxiSamples(file), row.sectors[size_t(i)] * 588LL) << qPrintable(file);
      EXPECT_TRUE(RawSamples(file) ==
                  samples.mid(row.starts[size_t(i)] * 2352, row.sectors[size_t(i)] * 2352))
          << qPrintable(file);
    }
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
}
