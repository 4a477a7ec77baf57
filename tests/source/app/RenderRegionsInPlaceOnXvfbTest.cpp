// A render in place of two regions on a real X server (run by the test "RenderRegionsInPlaceOnXvfb"
// under xvfb-run): the user opens a sox-made file with two regions and clicks into its waveform; the
// regions render in place through the Master Section at half gain, one pass each, placed by the
// program's own hand-over. The render is one undo step: Undo is offered at once, Ctrl+Z brings both
// regions back sample for sample, and Ctrl+Shift+Z renders them again. The screenshot
// RenderRegionsInPlaceOnXvfb.png keeps the window after the redo.
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TActionRegistry.h"
#include "source/documents/TWave.h"
#include "source/markers/TMarkerSequence.h"
#include "source/mastersection/TMasterSection.h"
#include "source/render/RenderSettings.h"
#include "source/renderjobs/RenderPreparation.h"
#include "source/renderjobs/RenderQueue.h"
#include "source/waveeditor/views/TWaveControl.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "source/waveeditor/views/TWaveView.h"
#include "support/MainWindowHarness.h"

#include <QAction>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// Every channel of the document, interleaved.
std::vector<float> DocumentFrames(TWave& document)
{
  int const frames = int(document.GetLength());
  std::vector<float> left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames));
  float* rows[] = {left.data(), right.data()};
  EXPECT_EQ(frames, document.ReadSamplesAt(0, frames, 3, rows, 0));
  std::vector<float> both;
  for (int i = 0; i < frames; ++i)
    both.insert(both.end(), {left[size_t(i)], right[size_t(i)]});
  return both;
}
} // namespace

TEST(RenderRegionsInPlaceOnXvfb, UndoBringsBackEveryRegionOfARenderInPlaceAndRedoRendersThemAgain)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  TRenderSettings const saved = GetRenderSettings(1);
  QTemporaryDir sources;
  QString const path = sources.filePath("regions.wav");
  ASSERT_EQ(QProcess::execute("sox", {"-R", "-D", "-n", "-r", "44100", "-c", "2", "-b", "16", path, "synth",
                                      "2", "sine", "440", "sine", "660", "vol", "0.5"}),
            0);
  auto harness = std::make_unique<TMainWindowHarness>();
  ASSERT_TRUE(harness->IsShown());
  ASSERT_NE(harness->OpenFiles({path}), nullptr);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([] { return g_waveSignaler.GetActiveView() != nullptr; }));
  auto* const view = qobject_cast<TWaveView*>(g_waveSignaler.GetActiveView());
  ASSERT_NE(view, nullptr);
  auto* const source = qobject_cast<TWave*>(view->GetDocument());
  ASSERT_NE(source, nullptr);
  ASSERT_EQ(88200, source->GetLength());
  TWaveControl* const control = view->GetMainControl();
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return TMainWindowHarness::IsSeenAt(control); }));
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(control));

  // Two regions, as the file's marker file would bring them.
  struct
  {
    frame_t first, last;
  } const regions[] = {{10000, 29999}, {50000, 69999}};
  for (auto const& r : regions)
  {
    source->GetMarkers()->Insert(
        new TMarker(r.first, QStringLiteral("take"), QString(), EMarkerRegionStart, 0, 0));
    source->GetMarkers()->Insert(new TMarker(r.last + 1, QString(), QString(), EMarkerRegionEnd, 0, 0));
  }
  ASSERT_EQ(2, source->GetMarkers()->GetRegions(uint32_t(1) << EMarkerRegionStart, -1).size());
  int const stepsBefore = source->GetUndoList().GetCount();
  std::vector<float> const original = DocumentFrames(*source);

  // The regions render in place, one pass each, through the Master Section at half gain.
  ASSERT_NE(g_masterSection, nullptr);
  g_masterSection->SetGain(-1, 0.5f);
  TRenderSettings settings = GetRenderSettings(1);
  settings.rangeKind = TRenderSettings::ERangeRegions;
  settings.regionKind = EMarkerRegionStart;
  settings.inPlace = true;
  settings.namedFile = false;
  settings.openResult = false;
  settings.boundaryFades = false;
  settings.noTail = true;
  settings.bypassMasterSection = false;
  TMessageRecorder recorder(EAnswerYes);
  TRenderCallContext context;
  context.interaction = TRenderCallContext::ESilent;
  ASSERT_EQ(0, RenderAudioFile(context, *source, settings)) << recorder.texts.join(" | ").toStdString();
  context.controller.reset();
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&] { return !ExistAudioQueuerControllerFor(source->GetId()) && source->GetProcessingCount() == 0; }));
  g_masterSection->SetGain(-1, 1.0f);
  EXPECT_TRUE(TMainWindowHarness::WaitFor([&] { return source->IsChanged(); }))
      << recorder.texts.join(" | ").toStdString();
  ASSERT_EQ(stepsBefore + 1, source->GetUndoList().GetCount());
  std::vector<float> const rendered = DocumentFrames(*source);
  ASSERT_EQ(original.size(), rendered.size()) << recorder.texts.join(" | ").toStdString();
  int outside = 0, inside = 0;
  for (size_t k = 0; k < original.size(); ++k)
  {
    frame_t const frame = frame_t(k / 2);
    bool const in = (frame >= regions[0].first && frame <= regions[0].last) ||
                    (frame >= regions[1].first && frame <= regions[1].last);
    if (in)
      inside += std::abs(rendered[k] - 0.5f * original[k]) > 2.0f / 32768.0f;
    else
      outside += rendered[k] != original[k];
  }
  EXPECT_EQ(0, inside);
  EXPECT_EQ(0, outside);

  // Undo is offered where the user is, without moving the focus, and takes back both regions.
  QAction* const undo = harness->Window().GetActionRegistry().GetAction("ActUndo");
  QAction* const redo = harness->Window().GetActionRegistry().GetAction("ActRedo");
  ASSERT_NE(undo, nullptr);
  ASSERT_NE(redo, nullptr);
  EXPECT_TRUE(TMainWindowHarness::WaitFor([&] { return undo->isEnabled(); }));
  harness->Press(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return source->GetUndoList().GetCount() == stepsBefore; }));
  EXPECT_TRUE(DocumentFrames(*source) == original);
  EXPECT_TRUE(TMainWindowHarness::WaitFor([&] { return redo->isEnabled(); }));
  harness->Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_TRUE(
      TMainWindowHarness::WaitFor([&] { return source->GetUndoList().GetCount() == stepsBefore + 1; }));
  EXPECT_TRUE(DocumentFrames(*source) == rendered);
  TMainWindowHarness::Screenshot("RenderRegionsInPlaceOnXvfb.png");
  harness.reset();
  GetRenderSettings(1) = saved;
}
