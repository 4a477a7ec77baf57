// The backstage's Export page on a real X server (run by the test "RenderPageOnXvfb" under xvfb-run):
// the user opens a sox-made file, selects its start, clicks File, "Export", picks "Selected Audio
// Range" and "Named File", types a folder and a name and clicks Start: the backstage closes while the
// task list shows the render. sox and ffprobe judge the file (the source's rate and channels, the
// selection's frames). The Master Section's render in place then renders the same selection into the
// file, which is changed, and Undo takes the render back. The choices survive a restart of the
// program. The screenshot keeps the page before Start. A render over an existing file replaces it
// with the whole render and leaves nothing else.
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "platform/ambrel/EntryControls.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TNavigatorMenu.h"
#include "platform/ambrel/TRibbonControl.h"
#include "platform/ambrel/TTaskListWidget.h"
#include "source/documents/ActiveAudioObject.h"
#include "source/documents/TWave.h"
#include "source/mastersection/ui/TMasterSectionWindow.h"
#include "source/render/RenderSettings.h"
#include "source/render/ui/TBackstageExportPage.h"
#include "source/renderjobs/RenderQueue.h"
#include "source/waveeditor/views/TWaveControl.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "source/waveeditor/views/TWaveView.h"
#include "source/workspace/Backstage.h"
#include "support/FileBytes.h"
#include "support/MainWindowHarness.h"
#include "support/MainWindowRoads.h"
#include "support/SndfileRead.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// File, then "Export" in the backstage's page list, with the real mouse; the page shown.
TBackstageExportPage* OpenExportPage(TMainWindowHarness& harness)
{
  TVarneloBackstageView& backstage = *harness.Window().GetBackstageView();
  if (!TMainWindowHarness::ClickWithMouse(harness.Window().GetRibbon()->GetMainButton()) ||
      !TMainWindowHarness::WaitFor([&] { return backstage.isVisible(); }))
    return nullptr;
  QToolButton* entry = nullptr;
  if (!TMainWindowHarness::WaitFor(
          [&] { return (entry = TMainWindowHarness::ShownButton<QToolButton>(&backstage, "Export")); }) ||
      !TMainWindowHarness::ClickWithMouse(entry, QPoint(12, entry->height() / 2)))
    return nullptr;
  auto* const page = static_cast<TBackstageExportPage*>(backstage.PageOfKind(EBackstageRender));
  if (!page || !TMainWindowHarness::WaitFor([&] { return TMainWindowHarness::IsSeenAt(page->m_start); }))
    return nullptr;
  return page;
}

// What the settings file would hold, written as the program quits and read back as it starts.
void RestartSettings()
{
  TTaggedOutputStream out(ETaggedMode, "GlobalObjects", EAutoDeleteItems);
  {
    TTaggedOutputStream::TScopedGroup const group(out, "RenderSettings");
    WriteRenderSettingsSetting(out);
  }
  {
    TTaggedOutputStream::TScopedGroup const group(out, "zBackstageExport");
    WriteBackstageExportSetting(out);
  }
  QByteArray const bytes = out.GetAsByteArray();
  GetRenderSettings(1) = TRenderSettings();
  ExportPageHistory().clear();
  TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
  {
    TTaggedInputStream::TScopedGroup const group(in, "RenderSettings");
    ReadRenderSettingsSetting(in);
  }
  {
    TTaggedInputStream::TScopedGroup const group(in, "zBackstageExport");
    ReadBackstageExportSetting(in);
  }
}
} // namespace

TEST(RenderPageOnXvfb, TheUserRendersTheSelectionToANamedFileFromTheExportPage)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  if (!TMainWindowHarness::HasXdoTool())
    GTEST_SKIP() << "skipped: package xdotool missing";
  if (QStandardPaths::findExecutable("ffprobe").isEmpty())
    GTEST_SKIP() << "skipped: package ffmpeg missing";
  TRenderSettings const saved = GetRenderSettings(1);
  QTemporaryDir sources;
  QTemporaryDir output;
  // Long enough that the render is still running when the backstage has closed.
  QString const path = sources.filePath("tone.wav");
  ASSERT_EQ(QProcess::execute("sox", {"-R", "-D", "-n", "-r", "8000", "-c", "2", "-b", "16", path, "synth",
                                      "1800", "sine", "440", "vol", "0.5"}),
            0);
  auto harness = std::make_unique<TMainWindowHarness>();
  ASSERT_TRUE(harness->IsShown());
  TWave* const source = OpenWaveInFront(*harness, path);
  ASSERT_NE(source, nullptr);
  // Everything selected, by the key: long enough to watch the render in the task list.
  harness->Press(Qt::Key_A, Qt::ControlModifier);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return source->HasSelection(); }));
  frame_t const frames = source->GetSelectionEnd() - source->GetSelectionStart() + 1;
  ASSERT_GT(frames, 0);

  TBackstageExportPage* const page = OpenExportPage(*harness);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(QByteArray("Render"), page->GetNavigator()->GetActiveFolder());
  ASSERT_TRUE(TMainWindowHarness::RunSteps(
      TMainWindowHarness::ChooseInCombo(page->m_what, int(TRenderSettings::ERangeSelection))));
  EXPECT_EQ(QStringLiteral("Selected Audio Range"), page->m_what->currentText());
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(page->m_namedFileButton));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return page->m_namedFileButton->isChecked(); }));
  ASSERT_TRUE(TypeInto(*harness, page->m_folderControl, output.path()));
  ASSERT_TRUE(TypeInto(*harness, page->m_fileTitle, "page take"));
  TMainWindowHarness::Screenshot("RenderPageOnXvfb.png");

  TVarneloBackstageView& backstage = *harness->Window().GetBackstageView();
  TTaskListWidget* const list = harness->Window().findChild<TTaskListWidget*>();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(page->m_start));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return !backstage.isVisible(); }));
  EXPECT_TRUE(ExistAudioQueuerControllerFor(source->GetId()));
  // The list looks at the tasks every 250 ms, and an optimised build may render the selection within
  // one such tick: the row is looked for on every poll, and required once the render outlived two.
  QElapsedTimer rendering;
  rendering.start();
  bool rowSeen = false;
  QStringList written;
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&]
      {
        rowSeen = rowSeen || (!list->Rows().empty() && list->isVisible());
        written = FilesNamed(output.path(), "page take");
        return written.size() == 1 && !ExistAudioQueuerControllerFor(source->GetId());
      }))
      << written.join(", ").toStdString();
  if (rendering.elapsed() > 600)
  {
    EXPECT_TRUE(rowSeen) << "a render of " << rendering.elapsed() << " ms never showed its row";
  }
  EXPECT_EQ(TRenderSettings::ERangeSelection, GetRenderSettings(1).rangeKind);
  EXPECT_TRUE(GetRenderSettings(1).namedFile);
  QString const file = written.front();
  EXPECT_EQ(QStringLiteral("8000"), ToolOutput("soxi", {"-r", file}));
  EXPECT_EQ(QStringLiteral("2"), ToolOutput("soxi", {"-c", file}));
  EXPECT_EQ(QString::number(frames), ToolOutput("soxi", {"-s", file}));
  EXPECT_EQ(QStringLiteral("8000,2,%1").arg(frames),
            ToolOutput("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries",
                                   "stream=sample_rate,channels,duration_ts", "-of", "csv=p=0", file}));
  // The finished render's row goes.
  EXPECT_TRUE(TMainWindowHarness::WaitFor([&] { return list->Rows().empty(); }));

  // The rendered file opened in front; the user brings the source back and the Master Section
  // renders the same selection in place.
  ASSERT_FALSE(source->IsChanged());
  ASSERT_TRUE(TMainWindowHarness::BringTabToFront(harness->Window(), "tone.wav"));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return GetActiveAudioObject() == source; }));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return !source->IsBeingProcessed(); }));

  if (!MasterSection::TWindow::Instance())
  {
    ASSERT_TRUE(harness->Window().GetActionRegistry().TriggerAction("ActShowMasterSection"));
  }
  ASSERT_TRUE(TMainWindowHarness::WaitFor([] { return MasterSection::TWindow::Instance() != nullptr; }));
  TMessageRecorder recorder(EAnswerYes);
  ASSERT_TRUE(MasterSection::TWindow::Instance()->GetActionRegistry().TriggerAction("ActMsRenderInPlace"));
  // The request reached the render of the selection: its task runs and ends.
  EXPECT_TRUE(ExistAudioQueuerControllerFor(source->GetId())) << recorder.texts.join(" | ").toStdString();
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&] { return !ExistAudioQueuerControllerFor(source->GetId()) && source->GetProcessingCount() == 0; }));
  EXPECT_EQ(frames, source->GetSelectionEnd() - source->GetSelectionStart() + 1);
  EXPECT_EQ(frames, source->GetLength());
  // The rendered selection took the place of the original: the file is changed and the render is the
  // one step that Undo takes back.
  EXPECT_TRUE(TMainWindowHarness::WaitFor([&] { return source->IsChanged(); }))
      << recorder.texts.join(" | ").toStdString();
  ASSERT_EQ(1, source->GetUndoList().GetCount());
  QAction* const undo = harness->Window().GetActionRegistry().GetAction("ActUndo");
  ASSERT_NE(undo, nullptr);
  // The user comes back from the Master Section into the waveform: its commands follow the focus.
  auto* const view = qobject_cast<TWaveView*>(g_waveSignaler.GetActiveView());
  ASSERT_NE(view, nullptr);
  TWaveControl* const control = view->GetMainControl();
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return TMainWindowHarness::IsSeenAt(control); }));
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(control));
  EXPECT_TRUE(TMainWindowHarness::WaitFor([&] { return undo->isEnabled(); }));
  ASSERT_TRUE(harness->Window().GetActionRegistry().TriggerAction("ActUndo"));
  EXPECT_TRUE(TMainWindowHarness::WaitFor([&] { return source->GetUndoList().GetCount() == 0; }));
  EXPECT_EQ(frames, source->GetLength());

  // The program quits and starts again: the page shows the audio files' choices.
  harness.reset();
  RestartSettings();
  harness = std::make_unique<TMainWindowHarness>();
  ASSERT_TRUE(harness->IsShown());
  ASSERT_NE(harness->OpenFiles({path}), nullptr);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([] { return g_waveSignaler.GetActiveView() != nullptr; }));
  TBackstageExportPage* const again = OpenExportPage(*harness);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(QStringLiteral("Selected Audio Range"), again->m_what->currentText());
  EXPECT_TRUE(again->m_namedFileButton->isChecked());
  EXPECT_EQ(output.path(), again->m_folderControl->text());
  harness->Press(Qt::Key_Escape);
  EXPECT_TRUE(
      TMainWindowHarness::WaitFor([&] { return !harness->Window().GetBackstageView()->isVisible(); }));
  harness.reset();
  GetRenderSettings(1) = saved;
}

// The page renders over a file that exists (the test "RenderOverExistingOnXvfb"): "Whole File" and
// "Named File" with the folder and the name of a file that is there, Start, the overwrite question
// answered with OK. The file then holds the render, every sample equal to the source as libsndfile
// reads both, and no other file is left. The screenshot keeps the page before Start.
TEST(RenderOverExistingOnXvfb, TheExportPageReplacesAnExistingFileWithTheWholeRender)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  if (!TMainWindowHarness::HasXdoTool())
    GTEST_SKIP() << "skipped: package xdotool missing";
  TRenderSettings const saved = GetRenderSettings(1);
  QTemporaryDir sources;
  QTemporaryDir output;
  QString const path = sources.filePath("tone.wav");
  ASSERT_EQ(QProcess::execute("sox", {"-R", "-D", "-n", "-r", "44100", "-c", "2", "-b", "16", path, "synth",
                                      "20", "sine", "440", "sine", "661", "vol", "0.5"}),
            0);
  QString const target = output.filePath("out2.wav");
  QByteArray const old(1764044, 'o');
  WriteAll(target, old);
  auto harness = std::make_unique<TMainWindowHarness>();
  ASSERT_TRUE(harness->IsShown());
  TWave* const source = OpenWaveInFront(*harness, path);
  ASSERT_NE(source, nullptr);

  TBackstageExportPage* const page = OpenExportPage(*harness);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(TMainWindowHarness::RunSteps(
      TMainWindowHarness::ChooseInCombo(page->m_what, int(TRenderSettings::ERangeWhole))));
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(page->m_namedFileButton));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return page->m_namedFileButton->isChecked(); }));
  ASSERT_TRUE(TypeInto(*harness, page->m_folderControl, output.path()));
  ASSERT_TRUE(TypeInto(*harness, page->m_fileTitle, "out2"));
  TMainWindowHarness::Screenshot("RenderOverExistingOnXvfb.png");

  TMessageRecorder recorder(EAnswerYes);
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(page->m_start));
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&] { return recorder.texts.size() >= 1 && !ExistAudioQueuerControllerFor(source->GetId()); }));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return ReadAll(target) != old; }));
  EXPECT_TRUE(recorder.texts.value(0).startsWith(
      "The following file already exists. It will be overwritten.\nAre you sure?"))
      << recorder.texts.join(" | ").toStdString();
  EXPECT_EQ(recorder.texts.size(), 1) << recorder.texts.join(" | ").toStdString();
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return source->GetProcessingCount() == 0; }));
  int sourceChannels = 0;
  int renderChannels = 0;
  std::vector<int32_t> const expected = SndfileWords(path, &sourceChannels);
  std::vector<int32_t> const rendered = SndfileWords(target, &renderChannels);
  EXPECT_EQ(renderChannels, sourceChannels);
  ASSERT_EQ(rendered.size(), expected.size());
  size_t differing = 0;
  for (size_t i = 0; i < expected.size(); ++i)
    differing += rendered[i] != expected[i] ? 1 : 0;
  EXPECT_EQ(differing, 0u);
  QStringList left;
  for (QString const& file : QDir(output.path()).entryList(QDir::Files | QDir::Hidden))
    if (!file.endsWith(".gpk"))
      left << file;
  EXPECT_EQ(left, QStringList{"out2.wav"});
  harness.reset();
  GetRenderSettings(1) = saved;
}

// The page renders over a symbolic link (the test "RenderOverALinkOnXvfb"): "Named File" with the
// name of a link to a file in another folder, Start, the overwrite question answered with OK. The name
// stays the same link; the file it names holds the render, every sample equal to the source as
// libsndfile reads both, and keeps its mode; nothing else is left in either folder. The screenshot
// keeps the page before Start.
TEST(RenderOverALinkOnXvfb, TheExportPageRendersIntoTheFileALinkNames)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  if (!TMainWindowHarness::HasXdoTool())
    GTEST_SKIP() << "skipped: package xdotool missing";
  TRenderSettings const saved = GetRenderSettings(1);
  QTemporaryDir sources;
  QTemporaryDir output;
  QString const path = sources.filePath("tone.wav");
  ASSERT_EQ(QProcess::execute("sox", {"-R", "-D", "-n", "-r", "44100", "-c", "2", "-b", "16", path, "synth",
                                      "5", "sine", "440", "sine", "661", "vol", "0.5"}),
            0);
  // The link's file lives in a folder of its own, with a mode no new file gets.
  QString const realFolder = output.filePath("real");
  ASSERT_TRUE(QDir().mkpath(realFolder));
  QString const target = realFolder + "/target.wav";
  ASSERT_EQ(QProcess::execute("sox", {"-R", "-D", "-n", "-r", "44100", "-c", "2", "-b", "16", target, "synth",
                                      "1", "sine", "1000", "vol", "0.3"}),
            0);
  ASSERT_EQ(0, ::chmod(target.toUtf8().constData(), 0640));
  QString const link = output.filePath("out.wav");
  ASSERT_EQ(0, ::symlink("real/target.wav", link.toUtf8().constData()));
  QByteArray const old = ReadAll(target);
  auto harness = std::make_unique<TMainWindowHarness>();
  ASSERT_TRUE(harness->IsShown());
  TWave* const source = OpenWaveInFront(*harness, path);
  ASSERT_NE(source, nullptr);

  TBackstageExportPage* const page = OpenExportPage(*harness);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(TMainWindowHarness::RunSteps(
      TMainWindowHarness::ChooseInCombo(page->m_what, int(TRenderSettings::ERangeWhole))));
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(page->m_namedFileButton));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return page->m_namedFileButton->isChecked(); }));
  ASSERT_TRUE(TypeInto(*harness, page->m_folderControl, output.path()));
  ASSERT_TRUE(TypeInto(*harness, page->m_fileTitle, "out"));
  TMainWindowHarness::Screenshot("RenderOverALinkOnXvfb.png");

  TMessageRecorder recorder(EAnswerYes);
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(page->m_start));
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&] { return recorder.texts.size() >= 1 && !ExistAudioQueuerControllerFor(source->GetId()); }));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return source->GetProcessingCount() == 0; }));
  EXPECT_EQ(
      recorder.texts.value(0),
      QStringLiteral("The following file already exists. It will be overwritten.\nAre you sure?\n\n\"%1\"\n")
          .arg(link))
      << recorder.texts.join(" | ").toStdString();
  EXPECT_EQ(recorder.texts.size(), 1) << recorder.texts.join(" | ").toStdString();

  struct stat named
  {
  };
  ASSERT_EQ(0, ::lstat(link.toUtf8().constData(), &named));
  EXPECT_TRUE(S_ISLNK(named.st_mode)) << "the name stays a link";
  EXPECT_EQ(QFile::symLinkTarget(link), target);
  struct stat file
  {
  };
  ASSERT_EQ(0, ::stat(target.toUtf8().constData(), &file));
  EXPECT_EQ(file.st_mode & 07777, mode_t(0640)) << std::oct << (file.st_mode & 07777);
  EXPECT_NE(ReadAll(target), old);
  int sourceChannels = 0;
  int renderChannels = 0;
  std::vector<int32_t> const expected = SndfileWords(path, &sourceChannels);
  std::vector<int32_t> const rendered = SndfileWords(target, &renderChannels);
  EXPECT_EQ(renderChannels, sourceChannels);
  ASSERT_EQ(rendered.size(), expected.size());
  size_t differing = 0;
  for (size_t i = 0; i < expected.size(); ++i)
    differing += rendered[i] != expected[i] ? 1 : 0;
  EXPECT_EQ(differing, 0u);
  auto const left = [](QString const& folder)
  {
    QStringList names;
    for (QString const& name :
         QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
      if (!name.endsWith(".gpk"))
        names << name;
    return names;
  };
  EXPECT_EQ(left(output.path()), (QStringList{"out.wav", "real"}));
  EXPECT_EQ(left(realFolder), QStringList{"target.wav"});
  harness.reset();
  GetRenderSettings(1) = saved;
}

// The page's name comes pre-filled with the document's title, extension included; Start with it in
// another folder writes the file once under that name, never with the extension doubled (the test
// "RenderNameOnXvfb").
TEST(RenderNameOnXvfb, ThePrefilledTitleGetsTheFormatsExtensionOnce)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  if (!TMainWindowHarness::HasXdoTool())
    GTEST_SKIP() << "skipped: package xdotool missing";
  TRenderSettings const saved = GetRenderSettings(1);
  QTemporaryDir sources;
  QTemporaryDir output;
  QString const path = sources.filePath("x.wav");
  ASSERT_EQ(QProcess::execute("sox", {"-R", "-D", "-n", "-r", "44100", "-c", "2", "-b", "16", path, "synth",
                                      "1", "sine", "440", "vol", "0.5"}),
            0);
  auto harness = std::make_unique<TMainWindowHarness>();
  ASSERT_TRUE(harness->IsShown());
  TWave* const source = OpenWaveInFront(*harness, path);
  ASSERT_NE(source, nullptr);

  TBackstageExportPage* const page = OpenExportPage(*harness);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(TMainWindowHarness::RunSteps(
      TMainWindowHarness::ChooseInCombo(page->m_what, int(TRenderSettings::ERangeWhole))));
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(page->m_namedFileButton));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return page->m_namedFileButton->isChecked(); }));
  ASSERT_TRUE(TypeInto(*harness, page->m_folderControl, output.path()));
  EXPECT_EQ(page->m_fileTitle->text(), QStringLiteral("x.wav"));
  TMainWindowHarness::Screenshot("RenderNameOnXvfb.png");

  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(page->m_start));
  QString const target = output.filePath("x.wav");
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&] { return QFileInfo::exists(target) && !ExistAudioQueuerControllerFor(source->GetId()); }));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return source->GetProcessingCount() == 0; }));
  QStringList left;
  for (QString const& file : QDir(output.path()).entryList(QDir::Files | QDir::Hidden))
    if (!file.endsWith(".gpk"))
      left << file;
  EXPECT_EQ(left, QStringList{"x.wav"});
  harness.reset();
  GetRenderSettings(1) = saved;
}
