// A Wave file in its RF64 form, named .rf64 (ffmpeg writes it from a sox WAV; ffprobe and libsndfile
// read it), opened as a user opens it (run by "Rf64OpenOnXvfb" under xvfb-run, without GL): from the
// command line, and from the Open page's browser, whose filter list names the extension, by a double
// click on its row. Each time the document's samples equal the source's. Skipped on other platforms.
#include "source/documents/SampleAccess.h"
#include "source/documents/TWave.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "source/waveeditor/views/TWaveView.h"
#include "source/workspace/Backstage.h"
#include "source/workspace/SharedFileBrowser.h"
#include "source/workspace/filebrowser/TFileBrowser.h"
#include "source/workspace/filebrowser/TFileBrowserFileView.h"
#include "source/workspace/filebrowser/TFileSystemModel.h"
#include "source/workspace/filebrowser/TFilterComboWidget.h"
#include "support/FileBytes.h"
#include "support/MainWindowHarness.h"
#include "support/SndfileRead.h"

#include <QComboBox>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// Waits up to 60 seconds and returns standard output only, without the line break at its end, so
// that callers can compare it with plain text. A tool that does not start yields an empty string,
// which fails the comparison.
QString ToolOutput(QString const& tool, QStringList const& arguments)
{
  QProcess process;
  process.start(tool, arguments);
  process.waitForFinished(60000);
  return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The document's samples as libsndfile scales 16-bit ones to 32-bit words, interleaved, read the way
// playback reads them.
std::vector<int32_t> DocumentWords(TWave& wave)
{
  int const channels = wave.m_channelCount;
  frame_t const frames = wave.GetLength();
  TSampleReadOptions options;
  TChannelSet const set(channels, wave.m_channelMask, 0, 0);
  std::unique_ptr<TWaveSampleReadAgent> agent(CreateReadAgent(wave, set, options));
  // One row per channel, sized in full before the pointers are taken. The rows must not be resized
  // afterwards, or the pointers handed to the read would dangle.
  std::vector<std::vector<float>> samples(static_cast<size_t>(channels),
                                          std::vector<float>(static_cast<size_t>(frames)));
  std::vector<float*> rows;
  for (auto& row : samples)
    rows.push_back(row.data());
  // The document is locked just for the read, which fetches all frames from 0 in one call; the
  // conversion below works on the copied samples.
  wave.Lock();
  ReadFloatBlock(wave, *agent, rows.data(), 0, 0, frames, true, options, 0, false);
  wave.Unlock();
  std::vector<int32_t> words;
  // Frames outside and channels inside give the interleaved order. A sample of 0.5 becomes 16384
  // and then 1073741824, the 16-bit value in the upper half of the word. Rounding comes before the
  // second factor, so float error cannot leak into the lower half. The largest 16-bit value,
  // 32767, gives 2147418112 and still fits; a sample of 1.0 would not.
  for (frame_t frame = 0; frame < frames; ++frame)
    for (int channel = 0; channel < channels; ++channel)
      words.push_back(int32_t(std::lround(samples[size_t(channel)][size_t(frame)] * 32768.0f)) * 65536);
  return words;
}
} // namespace

TEST(Rf64OpenOnXvfb, AnRf64FileOpensFromTheCommandLineAndTheBrowser)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  if (!TMainWindowHarness::HasXdoTool())
    GTEST_SKIP() << "skipped: package xdotool missing";
  for (char const* tool : {"ffmpeg", "ffprobe"})
    if (QStandardPaths::findExecutable(tool).isEmpty())
      GTEST_SKIP() << "skipped: package ffmpeg missing";
  QTemporaryDir folder;
  QString const wave = folder.filePath("source.wav");
  QString const path = folder.filePath("long.rf64");
  // -R and -D keep the samples the same on every run, without dither. Each channel has its own
  // pitch, so swapped channels would be noticed. One second at 44100 makes 88200 interleaved
  // words.
  ASSERT_EQ(QProcess::execute("sox", {"-R", "-D", "-n", "-r", "44100", "-c", "2", "-b", "16", wave, "synth",
                                      "1", "sine", "440", "sine", "661", "vol", "0.5"}),
            0);
  // The 16-bit samples are copied unchanged, so the two files must match exactly. A file this
  // short would normally get a plain RIFF header; "always" forces the RF64 one, which the next
  // check confirms from the first four bytes.
  ASSERT_EQ(QProcess::execute("ffmpeg", {"-v", "error", "-y", "-i", wave, "-c:a", "pcm_s16le", "-f", "wav",
                                         "-rf64", "always", path}),
            0);
  ASSERT_EQ(ReadAll(path).left(4), QByteArray("RF64"));
  EXPECT_EQ(ToolOutput("ffprobe", {"-v", "error", "-show_entries", "stream=sample_rate,channels", "-of",
                                   "csv=p=0", path}),
            QStringLiteral("44100,2"));
  std::vector<int32_t> const expected = SndfileWords(wave);
  // Two empty lists would compare equal, so the reference has to contain samples before it is
  // used. The comparison after it shows that the RF64 file itself is good before the program opens
  // it.
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(SndfileWords(path), expected);
  // The reference samples are in memory by now. With the source gone, the program can read them
  // from the RF64 file only.
  QFile::remove(wave);

  auto harness = std::make_unique<TMainWindowHarness>();
  ASSERT_TRUE(harness->IsShown());
  // From the command line.
  ASSERT_NE(harness->OpenFiles({path}), nullptr);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([] { return g_waveSignaler.GetActiveView() != nullptr; }));
  auto* opened = qobject_cast<TWave*>(g_waveSignaler.GetActiveView()->GetDocument());
  ASSERT_NE(opened, nullptr);
  ASSERT_TRUE(TMainWindowHarness::WaitUntilFilesRead());
  EXPECT_EQ(DocumentWords(*opened), expected);
  opened->DeleteSelf();
  // The project must be empty before the second round. Otherwise the first document's view could
  // satisfy the later wait, and its samples would be compared a second time.
  ASSERT_TRUE(TMainWindowHarness::WaitFor([] { return GetProject().GetDocuments().isEmpty(); }));

  // From the Open page's browser: File, "Open", "Audio File", "Browse".
  TVarneloBackstageView& backstage = *harness->Window().GetBackstageView();
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(harness->Window().GetRibbon()->GetMainButton()));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return backstage.isVisible(); }));
  // The order matters, as each click brings up the button for the next one.
  for (QString const& text : {QStringLiteral("Open"), QStringLiteral("Audio File"), QStringLiteral("Browse")})
  {
    QToolButton* button = nullptr;
    ASSERT_TRUE(TMainWindowHarness::AwaitSinglePress());
    ASSERT_TRUE(TMainWindowHarness::WaitFor(
        [&]
        {
          // The button is looked up afresh in each pass and must have stopped moving. The point
          // tested for being visible is the same one that is clicked: 12 pixels from the left
          // edge, at half height.
          button = TMainWindowHarness::ShownButton<QToolButton>(&backstage, text);
          return button && TMainWindowHarness::IsStill(button) &&
                 TMainWindowHarness::IsSeenAt(button, QPoint(12, button->height() / 2));
        }))
        << text.toStdString();
    ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(button, QPoint(12, button->height() / 2)));
  }
  TFileBrowser* const browser = GetSharedFileBrowser();
  ASSERT_NE(browser, nullptr);
  QStringList filters;
  QComboBox* const combo = browser->findChild<TFilterComboWidget*>();
  // Without a combo box the loop does not run, and the empty list fails both checks below.
  for (int i = 0; combo && i < combo->count(); ++i)
    filters << combo->itemText(i);
  EXPECT_TRUE(filters.contains(QStringLiteral("Wave (*.wav *.rf64)"))) << filters.join(" | ").toStdString();
  bool listsAll = false;
  for (QString const& filter : filters)
    listsAll =
        listsAll || (filter.startsWith(QStringLiteral("All known file types")) && filter.contains("*.rf64"));
  EXPECT_TRUE(listsAll) << filters.join(" | ").toStdString();
  browser->ShowFolder(folder.path());
  TFileBrowserFileView* const list = browser->GetFileList();
  QModelIndex row;
  QRect place;
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&]
      {
        QAbstractItemModel* const model = list->model();
        row = QModelIndex();
        for (int i = 0; i < model->rowCount(list->rootIndex()); ++i)
          if (model->index(i, 0, list->rootIndex()).data().toString() == QLatin1String("long.rf64"))
            row = model->index(i, 0, list->rootIndex());
        QRect const now = row.isValid() ? list->visualRect(row) : QRect();
        // The row counts as still when its rectangle equals that of the pass before. The rectangle
        // starts out invalid, so at least two passes are needed. The index is fetched again every
        // time, because a plain model index may not outlive a change of the model while the folder
        // is being listed.
        bool const still = now.isValid() && now == place;
        place = now;
        return still && TMainWindowHarness::IsSeenAt(list->viewport(), place.center());
      }))
      << "the browser does not list long.rf64";
  // visualRect gives viewport coordinates, so the click goes to the viewport and not to the list
  // itself. The 2 makes it a double click.
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(list->viewport(), place.center(), 2));
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&] { return !backstage.isVisible() && harness->IsTabInFront("long.rf64"); }));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([] { return g_waveSignaler.GetActiveView() != nullptr; }));
  // The pointer is assigned anew, since the document it named before has been deleted.
  opened = qobject_cast<TWave*>(g_waveSignaler.GetActiveView()->GetDocument());
  ASSERT_NE(opened, nullptr);
  ASSERT_TRUE(TMainWindowHarness::WaitUntilFilesRead());
  EXPECT_EQ(DocumentWords(*opened), expected);
  TMainWindowHarness::Screenshot("Rf64OpenOnXvfb.png");
}
