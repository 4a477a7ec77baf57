// The level envelope editor's paint over a 1,000-pixel-wide range of the sox-made 1 h 44.1 kHz stereo
// Wave file (the whole hour selected, two lanes, a 50-point envelope), against a bare QFrame that
// paints the same waveform picture (PaintWaveform over the same layout, range and zoom into its own
// image, drawn into the widget), measured in the same run: the paint after an envelope edit (curves
// and drawing caches rebuilt, columns kept) and the paint after the file changed (columns read
// again from the peak file, the bare frame's too). Each frame is rendered, so its paint really runs.
// Counters: median, p10 and p90 per frame in ms for both, and the ratio of medians. Release build.
#include "HourWaveFile.h"
#include "source/markers/ui/TWaveEnvelopeControl.h"
#include "source/montage/LevelEnvelope.h"
#include "source/preferences/WaveStylePresets.h"
#include "source/waveeditor/WaveformColumns.h"
#include "source/waveeditor/WaveformPainter.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "source/waveeditor/views/TWaveView.h"

#include <QElapsedTimer>
#include <QFrame>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{
int const kFrames = 400;

// Only the waveform picture of the scene's last layout, from a column cache of its own.
class TBareWaveFrame : public QFrame
{
public:
  explicit TBareWaveFrame(TWaveEnvelopeScene const& scene) : m_scene(scene), m_columns(-1, true) {}
  void ResetColumns() { m_columns.Reset(); }

protected:
  void paintEvent(QPaintEvent*) override
  {
    TEnvelopeLayout const layout = m_scene.Layout();
    TWaveSceneLayout const waveLayout = EnvelopeWaveLayout(layout);
    TZoomFactor zoom;
    zoom.SetRatio(layout.zoom.framesPerPixel, 0);
    if (m_image.size() != size())
      m_image = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    {
      QPainter painter(&m_image);
      painter.fillRect(m_image.rect(), palette().window());
      TWavePaintParams p;
      p.m_painter = &painter;
      p.m_image = &m_image;
      p.m_updateRect = m_image.rect();
      p.m_layout = &waveLayout;
      p.m_style = &WaveStyleEntry(0).main;
      p.m_columns = &m_columns;
      p.m_document = HourWaveFile().document.get();
      p.m_range[1] = zoom.PixelToFrameRange(layout.width - 1);
      p.m_channelMask = 3;
      p.m_zoom = &zoom;
      PaintWaveform(p);
    }
    QPainter painter(this);
    painter.drawImage(0, 0, m_image);
  }

private:
  TWaveEnvelopeScene const& m_scene;
  TWaveColumnCache m_columns;
  QImage m_image;
};

struct TEnvelopeFixture
{
  TEnvelopeFixture() : document(HourWaveFile().document.get())
  {
    view = ShowBenchWindow(document);
    Show();
    TClipEnvelope& envelope = config.m_envelopes[0];
    envelope.ResetToNeutral(document->GetLength() - 1, nullptr);
    int64_t const step = document->GetLength() / 49;
    for (int k = 1; k < 49; ++k)
      envelope.InsertPoint(k * step, k % 2 ? 0.5f : 1.5f);
    scene = std::make_unique<TWaveEnvelopeScene>(nullptr);
    scene->setFrameShape(QFrame::NoFrame);
    scene->resize(1000, 300);
    scene->SetEnvelope(&config.m_envelopes);
    scene->show();
    bare = std::make_unique<TBareWaveFrame>(*scene);
    bare->setFrameShape(QFrame::NoFrame);
    bare->resize(scene->size());
    bare->show();
    QImage target(scene->size(), QImage::Format_ARGB32_Premultiplied);
    scene->render(&target);
    bare->render(&target);
  }
  // The hour selected in the active window; Leave gives the shared document back to the other
  // benchmarks as they found it.
  void Show()
  {
    g_waveSignaler.ActivateView(view.get());
    document->SelectRange(0, document->GetLength() - 1, 3, false, false);
  }
  void Leave()
  {
    document->ClearSelection(false, BProgramAction);
    g_waveSignaler.ActivateView(nullptr);
  }
  TWave* document;
  std::unique_ptr<TWaveView> view;
  TLevelEnvelopeConfig config;
  std::unique_ptr<TWaveEnvelopeScene> scene;
  std::unique_ptr<TBareWaveFrame> bare;
};

TEnvelopeFixture& Fixture()
{
  static TEnvelopeFixture fixture;
  return fixture;
}

double RenderMs(QWidget& widget, QImage& target, std::function<void()> const& before)
{
  QElapsedTimer timer;
  timer.start();
  before();
  widget.render(&target);
  return double(timer.nsecsElapsed()) / 1e6;
}

void RunFrames(benchmark::State& state, std::function<void()> const& sceneStep,
               std::function<void()> const& bareStep)
{
  TEnvelopeFixture& f = Fixture();
  f.Show();
  QImage target(f.scene->size(), QImage::Format_ARGB32_Premultiplied);
  f.scene->render(&target);
  if (f.scene->Layout().length != f.document->GetLength() || f.scene->Layout().width != 1000)
  {
    state.SkipWithError("the scene does not show the hour over 1,000 pixels");
    f.Leave();
    return;
  }
  std::vector<double> ours;
  std::vector<double> reference;
  for (auto _ : state)
    for (int i = 0; i < kFrames; ++i)
    {
      ours.push_back(RenderMs(*f.scene, target, sceneStep));
      reference.push_back(RenderMs(*f.bare, target, bareStep));
    }
  double const median = Percentile(ours, 0.5);
  double const bareMedian = Percentile(reference, 0.5);
  state.counters["median_ms"] = median;
  state.counters["p10_ms"] = Percentile(ours, 0.1);
  state.counters["p90_ms"] = Percentile(ours, 0.9);
  state.counters["bare_median_ms"] = bareMedian;
  state.counters["bare_p10_ms"] = Percentile(reference, 0.1);
  state.counters["bare_p90_ms"] = Percentile(reference, 0.9);
  state.counters["ratio"] = bareMedian > 0 ? median / bareMedian : 0;
  f.Leave();
}

void BM_EnvelopeScenePaintAfterEdit(benchmark::State& state)
{
  RunFrames(
      state, [] { Fixture().scene->MarkEnvelopeChanged(); }, [] {});
}
BENCHMARK(BM_EnvelopeScenePaintAfterEdit)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_EnvelopeScenePaintAfterFileChange(benchmark::State& state)
{
  RunFrames(
      state, [] { Fixture().scene->_NewWave(); }, [] { Fixture().bare->ResetColumns(); });
}
BENCHMARK(BM_EnvelopeScenePaintAfterFileChange)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
