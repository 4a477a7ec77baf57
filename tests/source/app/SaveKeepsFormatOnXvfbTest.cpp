// An edit saved under the file's own name keeps the file's format, on a real X server (run by the test
// "SaveKeepsFormatOnXvfb" under xvfb-run, without GL): files made by sox at rates outside the
// sample-rate menu, in 32-bit integers and in 64-bit floats, mono and stereo, WAV and AIFF, are opened,
// a part is selected with the keys and deleted, and Ctrl+S saves. soxi reads the same rate, channels,
// bits and encoding as before, and sox reads every sample outside the deleted part unchanged.
// Skipped on other platforms.
#include "source/documents/TWave.h"
#include "source/waveeditor/views/TWaveControl.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "source/waveeditor/views/TWaveView.h"
#include "support/MainWindowHarness.h"
#include "support/MainWindowRoads.h"
#include "support/SoxRead.h"

#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
// A file sox makes: its name and the format arguments of its output.
struct TFormatCase
{
  char const* name;
  QStringList format;
};

TFormatCase const kCases[] = {
    {"low-rate.wav", {"-r", "8000", "-c", "1", "-b", "16"}},
    {"odd-rate.wav", {"-r", "11025", "-c", "2", "-b", "16"}},
    {"high-rate.wav", {"-r", "192000", "-c", "2", "-b", "24"}},
    {"int32.wav", {"-r", "48000", "-c", "2", "-e", "signed-integer", "-b", "32"}},
    {"int32-mono.wav", {"-r", "48000", "-c", "1", "-e", "signed-integer", "-b", "32"}},
    {"float64.wav", {"-r", "44100", "-c", "2", "-e", "floating-point", "-b", "64"}},
    {"float64-mono.wav", {"-r", "44100", "-c", "1", "-e", "floating-point", "-b", "64"}},
    {"int32-mono.aif", {"-r", "44100", "-c", "1", "-e", "signed-integer", "-b", "32"}},
};

char const* const kHeaderFields[] = {"-r", "-c", "-b", "-e"};
} // namespace

TEST(SaveKeepsFormatOnXvfb, AnEditSavedUnderItsNameKeepsRateResolutionAndSamples)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  for (TFormatCase const& row : kCases)
  {
    SCOPED_TRACE(row.name);
    QString const path = folder.filePath(row.name);
    // Noise fills every bit of the words, so that a trip through 32-bit floats shows.
    ASSERT_TRUE(RunTool("sox", QStringList{"-R", "-n"} + row.format +
                                   QStringList{path, "synth", "2", "whitenoise", "vol", "0.5"})
                    .Ok());
    std::vector<int32_t> const before = SoxWords(path);
    QStringList header;
    for (char const* field : kHeaderFields)
      header << Soxi(field, path);

    QPointer<TWave> const wave = OpenWaveInFront(harness, path);
    ASSERT_TRUE(wave);
    int const channels = wave->m_channelCount;
    frame_t const length = wave->GetLength();
    ASSERT_EQ(before.size(), size_t(length) * size_t(channels));
    g_waveSignaler.GetActiveView()->GetMainControl()->setFocus();
    harness.Press(Qt::Key_Home);
    harness.Press(Qt::Key_Right);
    harness.Press(Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return wave->HasSelection(); }));
    frame_t const start = wave->GetSelectionStart();
    frame_t const end = wave->GetSelectionEnd();
    ASSERT_GT(start, 0);
    ASSERT_LT(end, length - 1);
    ASSERT_TRUE(harness.PressKeyOf("ActRemoveWaveRange"));
    ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return wave->GetLength() == length - (end - start + 1); }));
    ASSERT_TRUE(harness.PressKeyOf("ActSave"));
    ASSERT_TRUE(
        TMainWindowHarness::WaitFor([&] { return wave->GetProcessingCount() == 0 && !wave->IsChanged(); }));

    QStringList saved;
    for (char const* field : kHeaderFields)
      saved << Soxi(field, path);
    EXPECT_EQ(saved.join(", ").toStdString(), header.join(", ").toStdString());
    std::vector<int32_t> expected(before.begin(), before.begin() + start * channels);
    expected.insert(expected.end(), before.begin() + (end + 1) * channels, before.end());
    std::vector<int32_t> const after = SoxWords(path);
    EXPECT_EQ(after.size(), expected.size());
    size_t differ = 0;
    for (size_t i = 0; i < std::min(after.size(), expected.size()); ++i)
      differ += after[i] != expected[i] ? 1 : 0;
    EXPECT_EQ(differ, 0u) << "of " << after.size() << " samples";

    ASSERT_TRUE(harness.PressKeyOf("ActCloseWindow"));
    ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return !wave; }));
  }
}
