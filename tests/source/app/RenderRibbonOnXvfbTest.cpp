// The Render ribbon section on a real X server (run by the test "RenderRibbonOnXvfb" under xvfb-run):
// the user opens a sox-made file, selects its start, presses the render key, which brings the Render
// section to the front, picks "Selected Audio Range" and "Named File" with the mouse, types a name
// and a folder and clicks Start. The file written is judged by sox and ffprobe: the source's rate and
// channels, the selection's frames. The screenshot keeps the section after the render. A montage of
// two sox-made files renders whole from the same Start. Skipped on other platforms.
#include "platform/ambrel/EntryControls.h"
#include "platform/ambrel/TFilePlacement.h"
#include "platform/ambrel/TRibbonControl.h"
#include "source/documents/TWave.h"
#include "source/montage/MontageCreation.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TMontageView.h"
#include "source/montage/views/TTrackArea.h"
#include "source/render/RenderSettings.h"
#include "source/render/ui/RenderRibbonSection.h"
#include "source/renderjobs/RenderQueue.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "support/MainWindowHarness.h"
#include "support/MainWindowRoads.h"

#include <QComboBox>
#include <QDir>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace
{
// The Start button of the section's Render panel, as the user finds it by its text.
QToolButton* StartButtonOf(TRenderSection const& section)
{
  // The search runs anew on every call and keeps no pointer, so the waits below can call it until
  // the button is there. The text must match exactly; with no match the result is null.
  for (QToolButton* button : section.RenderPanel()->findChildren<QToolButton*>())
    if (button->text() == QLatin1String("Start"))
      return button;
  return nullptr;
}
} // namespace

TEST(RenderRibbonOnXvfb, TheUserRendersTheSelectionToANamedFileFromTheRenderSection)
{
  // "xcb" is the name of Qt's X11 platform. This check and the two for the tools come before any
  // file or window is made, so a skipped run has nothing to take down.
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  if (!TMainWindowHarness::HasXdoTool())
    GTEST_SKIP() << "skipped: package xdotool missing";
  if (QStandardPaths::findExecutable("ffprobe").isEmpty())
    GTEST_SKIP() << "skipped: package ffmpeg missing";
  // Sources and results get separate folders, so the search for the written file never meets the
  // source. Both are declared before the harness and are therefore destroyed after it: the window
  // is gone before its files are deleted.
  QTemporaryDir sources;
  QTemporaryDir output;
  QStringList const files = TMainWindowHarness::SoxSines(sources.path(), {"tone.wav"}, 2, 3);
  ASSERT_EQ(1, files.size());
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  ASSERT_NE(harness.OpenFiles(files), nullptr);
  // The document is reached through the active view, which the next line dereferences, so the view
  // has to exist first.
  ASSERT_TRUE(TMainWindowHarness::WaitFor([] { return g_waveSignaler.GetActiveView() != nullptr; }));
  auto* const source = qobject_cast<TWave*>(g_waveSignaler.GetActiveView()->GetDocument());
  ASSERT_NE(source, nullptr);

  // A selection from the start, by the keys.
  harness.Press(Qt::Key_Home);
  // Home has put the cursor at the start, so Shift with Page Down selects from there. The length
  // of the selection is not assumed but read back from the document.
  harness.Press(Qt::Key_PageDown, Qt::ShiftModifier);
  ASSERT_TRUE(source->HasSelection());
  // The selection's end is its last frame, not the one after it, hence the + 1: a selection from 0
  // to 999 has 1000 frames.
  frame_t const frames = source->GetSelectionEnd() - source->GetSelectionStart() + 1;
  ASSERT_GT(frames, 0);
  // The selection must be shorter than the file. Otherwise a render of the whole file would have
  // the same frame count, and the checks at the end could not tell the two apart.
  ASSERT_LT(frames, source->GetLength());

  // The section's own key brings it to the front.
  TRibbonControl* const ribbon = harness.Window().GetRibbon();
  TRenderSection* const section = RenderSectionOf(ribbon);
  ASSERT_NE(section, nullptr);
  // If the section were in front already, the check after the key press would pass without the key
  // having done anything.
  ASSERT_NE(ribbon->CurrentSection(), section);
  ASSERT_TRUE(harness.PressKeyOf("ActActivateRibbonRender"));
  ASSERT_TRUE(
      TMainWindowHarness::WaitFor([&] { return TMainWindowHarness::IsSeenAt(StartButtonOf(*section)); }));
  EXPECT_EQ(ribbon->CurrentSection(), section);

  // The box is taken as the first one in the Source panel. value(0) gives null for an empty list,
  // so a panel without a combo box ends in the assertion below and not in an access out of range.
  QComboBox* const ranges = section->SourcePanel()->findChildren<QComboBox*>().value(0);
  ASSERT_NE(ranges, nullptr);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return TMainWindowHarness::IsSeenAt(ranges); }));
  // The entry is chosen by the enumerator's number. The check of the text that follows ties this
  // number to the words the user reads, so a change in the order of either one shows up here.
  ASSERT_TRUE(TMainWindowHarness::RunSteps(
      TMainWindowHarness::ChooseInCombo(ranges, int(TRenderSettings::ERangeSelection))));
  EXPECT_EQ(QStringLiteral("Selected Audio Range"), ranges->currentText());

  // Unnamed first, then Named: the name and folder fields come with the named file.
  auto* const unnamed = TMainWindowHarness::ShownButton<QRadioButton>(section, "Unnamed File");
  auto* const named = TMainWindowHarness::ShownButton<QRadioButton>(section, "Named File");
  ASSERT_TRUE(unnamed && named);
  // The stored settings may have left "Named File" checked already. Going through the other button
  // first makes the second click a real change.
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(unnamed));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return unnamed->isChecked(); }));
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(named));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return named->isChecked(); }));

  auto* const title = section->findChild<TFileTitleControl*>("FileTitle");
  // Both fields are found by their object names, which the section has to keep for this test to
  // find them.
  auto* const folder = section->findChild<TFolderNameControl*>("FolderControl");
  ASSERT_TRUE(title && folder);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return TMainWindowHarness::IsSeenAt(folder); }));
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(folder));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return folder->hasFocus(); }));
  // Keys go to the widget with the focus, which is why the focus is awaited first. Ctrl+A then
  // selects the old folder, so that the typed path replaces it and is not inserted into it.
  harness.Press(Qt::Key_A, Qt::ControlModifier);
  harness.Type(output.path());
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(title));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return title->hasFocus(); }));
  harness.Press(Qt::Key_A, Qt::ControlModifier);
  harness.Type("ribbon take");
  EXPECT_EQ(QStringLiteral("ribbon take"), title->text());

  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(StartButtonOf(*section)));
  QStringList written;
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&]
      {
        // Two conditions must hold in the same pass: exactly one file of that name, and no queue
        // controller left for this document. The file alone would not do, since it can exist
        // before the render has finished writing it. The list is captured by reference, so the
        // last result serves the checks below and the failure message.
        written = FilesNamed(output.path(), "ribbon take");
        return written.size() == 1 && !ExistAudioQueuerControllerFor(source->GetId());
      }))
      << written.join(", ").toStdString();
  // The choices are the audio files' stored ones now.
  EXPECT_EQ(TRenderSettings::ERangeSelection, GetRenderSettings(1).rangeKind);
  EXPECT_TRUE(GetRenderSettings(1).namedFile);
  EXPECT_EQ(QStringLiteral("ribbon take"), GetRenderSettings(1).fileTitle);

  QString const file = written.front();
  EXPECT_EQ(QStringLiteral("44100"), ToolOutput("soxi", {"-r", file}));
  EXPECT_EQ(QStringLiteral("2"), ToolOutput("soxi", {"-c", file}));
  // soxi -s counts the samples of one channel, so the number is compared with the frames directly
  // and not with twice as many for stereo.
  EXPECT_EQ(QString::number(frames), ToolOutput("soxi", {"-s", file}));
  // A second reader confirms the header independently of sox. With csv=p=0 the line has the bare
  // values only; a WAV stream's time base is one sample, so duration_ts is the frame count. For
  // 1000 frames the line reads 44100,2,1000.
  EXPECT_EQ(QStringLiteral("44100,2,%1").arg(frames),
            ToolOutput("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries",
                                   "stream=sample_rate,channels,duration_ts", "-of", "csv=p=0", file}));
  EXPECT_EQ(ribbon->CurrentSection(), section);
  TMainWindowHarness::Screenshot("RenderRibbonOnXvfb.png");
}

// Unlike the first test, the document is made by a direct call and the range is left as the
// section offers it. What is tested is that the same section and Start button serve a montage.
TEST(RenderRibbonOnXvfb, TheUserRendersAWholeMontageToANamedFileFromTheRenderSection)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  if (!TMainWindowHarness::HasXdoTool())
    GTEST_SKIP() << "skipped: package xdotool missing";
  if (QStandardPaths::findExecutable("ffprobe").isEmpty())
    GTEST_SKIP() << "skipped: package ffmpeg missing";
  QTemporaryDir sources;
  QTemporaryDir output;
  QStringList const paths = TMainWindowHarness::SoxSines(sources.path(), {"one.wav", "two.wav"}, 2, 1);
  ASSERT_EQ(paths.size(), 2);
  TFileNameList files;
  for (QString const& path : paths)
    files.Append(new TFileName(path));
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  TMontage* const montage = CreateMontageFromFiles(&files, nullptr, nullptr, nullptr, 0,
                                                   TFilePlacement::DefaultValid(), QStringLiteral("Album"));
  ASSERT_TRUE(montage);
  // The guard is made after the null check, so it never holds a null montage. Being declared after
  // the harness, it is destroyed before it, while the window still exists.
  TDiscardedAtEnd const deleteMontage{montage};
  ASSERT_TRUE(
      TMainWindowHarness::WaitFor([&] { return harness.Window().GetActiveMontageView() != nullptr; }));
  TMontageView* const view = harness.Window().GetActiveMontageView();
  ASSERT_TRUE(
      TMainWindowHarness::WaitFor([view] { return TMainWindowHarness::IsSeenAt(view->GetTrackArea()); }));
  // Three stages are awaited in turn: the view exists, its track area can be seen, and its set-up
  // is complete. The ribbon is used only after that.
  ASSERT_TRUE(TMainWindowHarness::WaitFor([view] { return view->IsFullyInitialized(); }));

  TRibbonControl* const ribbon = harness.Window().GetRibbon();
  TRenderSection* const section = RenderSectionOf(ribbon);
  ASSERT_NE(section, nullptr);
  ASSERT_TRUE(harness.PressKeyOf("ActActivateRibbonRender"));
  ASSERT_TRUE(
      TMainWindowHarness::WaitFor([&] { return TMainWindowHarness::IsSeenAt(StartButtonOf(*section)); }));
  QComboBox* const ranges = section->SourcePanel()->findChildren<QComboBox*>().value(0);
  ASSERT_NE(ranges, nullptr);
  EXPECT_EQ(QStringLiteral("Whole Montage"), ranges->currentText());
  // The section adapts to the kind of document: for a montage no "In Place" button is shown, so
  // the lookup must give null.
  EXPECT_EQ(nullptr, TMainWindowHarness::ShownButton<QRadioButton>(section, "In Place"));
  auto* const named = TMainWindowHarness::ShownButton<QRadioButton>(section, "Named File");
  ASSERT_NE(named, nullptr);
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(named));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return named->isChecked(); }));
  ASSERT_TRUE(TypeInto(harness, section->findChild<TFolderNameControl*>("FolderControl"), output.path()));
  ASSERT_TRUE(TypeInto(harness, section->findChild<TFileTitleControl*>("FileTitle"), "album mix"));

  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(StartButtonOf(*section)));
  QStringList written;
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&]
      {
        written = FilesNamed(output.path(), "album mix");
        // The queue is asked with the montage's own id, as the controller belongs to the document
        // being rendered and not to the two source files.
        return written.size() == 1 && !ExistAudioQueuerControllerFor(montage->GetId());
      }))
      << written.join(", ").toStdString();
  ASSERT_TRUE(TMainWindowHarness::WaitUntilFilesRead());
  QString const file = written.front();
  EXPECT_EQ(QStringLiteral("44100"), ToolOutput("soxi", {"-r", file}));
  EXPECT_EQ(QStringLiteral("2"), ToolOutput("soxi", {"-c", file}));
  // The whole montage: from its start to the end of its last clip.
  EXPECT_EQ(QString::number(montage->GetEndOfLastClip(false)), ToolOutput("soxi", {"-s", file}));
  // The end of the last clip is used as a frame count without a + 1, unlike the inclusive end of
  // the selection in the first test: counted from 0, a montage ending at 88200 has 88200 frames.
  EXPECT_EQ(QStringLiteral("44100,2,%1").arg(montage->GetEndOfLastClip(false)),
            ToolOutput("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries",
                                   "stream=sample_rate,channels,duration_ts", "-of", "csv=p=0", file}));
  // Index 2 has the montages' settings, while the first test reads the audio files' at index 1.
  // The name typed here must arrive in the montages' set.
  EXPECT_EQ(QStringLiteral("album mix"), GetRenderSettings(2).fileTitle);
}
