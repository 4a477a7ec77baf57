// A WAV without a peak file opened in the real main window on a real X server (the test
// "PeakBuildOnXvfb" under xvfb-run, without GL): while its peak file is built the main pane shows
// "Creating peak file" with the build's progress, and once the build ends the pane repaints by
// itself, its columns from the new peaks (the screenshot PeakBuildEndsOnXvfb.png). Skipped on other
// platforms.
#include "source/audiofile/PeakFiles.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/ActiveAudioObject.h"
#include "source/documents/TWave.h"
#include "source/waveeditor/WaveformColumns.h"
#include "source/waveeditor/views/TWaveControl.h"
#include "source/waveeditor/views/TWaveScene.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "support/MainWindowHarness.h"

#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace
{
void PutU32(QByteArray& out, uint32_t v)
{
  for (int i = 0; i < 4; ++i)
    out.append(char(v >> (8 * i)));
}

// An 8-bit mono WAV at 44100 Hz of a 441 Hz sine at 0.8 of full scale, written period by period
// (too long a file for a tool to make in a test's time).
bool WriteLongSine(QString const& path, uint32_t frames)
{
  QByteArray header("RIFF");
  PutU32(header, 36 + frames);
  header.append("WAVEfmt ");
  PutU32(header, 16);
  header.append(QByteArray::fromHex("01000100"));
  PutU32(header, 44100);
  PutU32(header, 44100);
  header.append(QByteArray::fromHex("01000800"));
  header.append("data");
  PutU32(header, frames);
  QByteArray period(100, '\0');
  for (int i = 0; i < 100; ++i)
    period[i] = char(uint8_t(128 + std::lround(0.8 * 127 * std::sin(2 * M_PI * i / 100))));
  QByteArray const block = period.repeated(44100 / 100 * 60);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(header) != header.size())
    return false;
  for (int64_t left = frames; left > 0; left -= block.size())
  {
    int64_t const count = std::min<int64_t>(left, block.size());
    if (file.write(block.constData(), count) != count)
      return false;
  }
  return true;
}
// The build, at its first step between a fifth and four fifths, posts its progress at once and, at
// the step after, waits until the test has seen the pane (or a minute has passed): the progress
// shows on any machine, however fast it builds.
std::atomic<int> s_held{0};
QSemaphore s_seen;

bool HoldOnceInTheMiddle(double fraction)
{
  if (s_held.load() == 0 && fraction >= 0.2 && fraction <= 0.8)
  {
    s_held = 1;
    return true;
  }
  if (s_held.load() == 1)
  {
    s_seen.tryAcquire(1, TMainWindowHarness::kWaitMs);
    s_held = 2;
  }
  return false;
}
} // namespace

TEST(PeakBuildOnXvfb, TheProgressMovesAndTheEndRepaintsThePane)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  // Half an hour: the first view shows ten seconds, hundreds of frames per pixel, drawn from peaks,
  // and the build runs over many windows of the file.
  QTemporaryDir folder;
  QString const path = folder.filePath(QStringLiteral("long.wav"));
  ASSERT_TRUE(WriteLongSine(path, 30 * 60 * 44100));
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  // Tool windows and dialogs of the active audio file hear of its peaks.
  int peakSignals = 0;
  QObject const listener; // its end cuts the connection, whichever way the test ends
  QObject::connect(&g_waveSignaler, &TWaveSignaler::SignalUpdatedPeakFile, &listener, [&] { ++peakSignals; });
  SetPeakBuildStepHook(&HoldOnceInTheMiddle);
  struct TUnhook
  {
    ~TUnhook()
    {
      s_seen.release();
      SetPeakBuildStepHook(nullptr);
    }
  } const unhook;
  // The pane is looked at while the file is still being read.
  ASSERT_TRUE(harness.OpenFiles({path}, false));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([] { return g_waveSignaler.GetActiveView() != nullptr; }));
  auto* const document = qobject_cast<TWave*>(GetActiveAudioObject());
  ASSERT_NE(document, nullptr);
  TAudioFile* const file = document->GetAudioFile(0);
  ASSERT_NE(file, nullptr);
  TWaveControl* const pane = g_waveSignaler.GetActiveView()->GetMainControl();
  TWaveScene* const scene = pane->GetScene();
  TWaveColumnCache const& columns = scene->GetColumnCache();

  // While building: the pane, painted now, shows the bar at the stored progress.
  int bar = -1;
  QImage building;
  bool const ended = TMainWindowHarness::WaitFor(
      [&]
      {
        int const now = int(document->GetPeakProgress() * 10000);
        if (bar < 0 && now >= 1 && now <= 9999)
        {
          QImage const shot = pane->grab().toImage();
          if (columns.m_status == 1)
          {
            bar = now;
            building = shot;
            s_seen.release();
          }
        }
        // The end: peaks ready and, with no input, the pane filled its columns again from them.
        return file->GetPeakData(1).IsAvailable() && columns.m_endFrame >= columns.m_firstFrame &&
               columns.m_status == 0;
      });
  ASSERT_TRUE(ended) << "the pane kept its preview after the build";
  EXPECT_GT(peakSignals, 0);
  EXPECT_GE(bar, 1);
  EXPECT_LE(bar, 9999);
  if (!building.isNull())
  {
    EXPECT_TRUE(building.save(QDir::current().absoluteFilePath(QStringLiteral("PeakBuildRunsOnXvfb.png"))));
  }
  EXPECT_EQ(columns.m_firstFrame, scene->GetFirstVisibleFrame());
  EXPECT_FALSE(TMainWindowHarness::Screenshot(QStringLiteral("PeakBuildEndsOnXvfb.png")).isEmpty());

  // The columns are the waveform's: a sine at 0.8 of full scale reaches about +-0.8 x 2048 in each.
  int32_t const count = std::min(columns.m_count, int32_t(50));
  for (int32_t i = 1; i < count; ++i)
  {
    EXPECT_GT(float(columns.m_columnsA[i].maximum), 1500.0f) << i;
    EXPECT_LT(float(columns.m_columnsA[i].minimum), -1500.0f) << i;
  }
}
