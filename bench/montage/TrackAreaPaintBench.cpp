// The montage track area's paint at 1920 x 1080 with 16 tracks and 2,000 clips (offscreen), against
// a bare QWidget that fills the same clip rectangles into a pixmap of its size and draws that pixmap
// into itself, measured in the same run: a full repaint (the cached picture drawn again), a repaint
// with the picture kept (the region the area asks to repaint for a moved edit cursor: its old and
// new columns copied from the picture, the cursors drawn over them) and, for comparison, a full
// repaint after the clip views are built again (as after a scroll or zoom), which draws every clip
// anew. Counters: median, p10 and p90 per frame in ms, the bare widget's, the ratio of the full
// repaint's median to the bare one's (goal at most 3), the ratio of the cursor-only median to the
// full one's (goal at most 0.1), the rebuilt repaint's median and ratio to the bare one, and the
// machine's load. Release build.
#include "bench/support/BenchStatistics.h"
#include "bench/support/TrackAreaBenchFixture.h"
#include "source/documents/base/TAbstractMedia.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/ITrackAreaWindow.h"
#include "source/montage/views/TTrackArea.h"
#include "source/montage/views/TTrackLayout.h"
#include "source/preferences/TMontageStyle.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
int const kWidth = TTrackAreaBenchFixture::kWidth;
int const kHeight = TTrackAreaBenchFixture::kHeight;
int const kFrames = 60;

class TBareClipWidget : public QWidget
{
public:
  explicit TBareClipWidget(std::vector<QRect> rects) : m_rects(std::move(rects)) {}

protected:
  void paintEvent(QPaintEvent*) override
  {
    if (m_pixmap.size() != size())
      m_pixmap = QPixmap(size());
    {
      QPainter painter(&m_pixmap);
      painter.fillRect(m_pixmap.rect(), QColor(60, 60, 70));
      for (QRect const& r : m_rects)
        painter.fillRect(r, QColor(120, 140, 160));
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_pixmap);
  }

private:
  std::vector<QRect> m_rects;
  QPixmap m_pixmap;
};

struct TFixture : TTrackAreaBenchFixture
{
  TFixture() : TTrackAreaBenchFixture(kClipLength, 0)
  {
    bare = std::make_unique<TBareClipWidget>(rects);
    bare->resize(kWidth, kHeight);
  }

  std::unique_ptr<TBareClipWidget> bare;
};

TFixture& Fixture()
{
  static TFixture fixture;
  return fixture;
}

double RenderMs(QWidget& widget, QImage& target, std::function<void()> const& before,
                QRegion const& region = {})
{
  before();
  QElapsedTimer timer;
  timer.start();
  widget.render(&target, QPoint(), region, QWidget::DrawChildren);
  return double(timer.nsecsElapsed()) / 1e6;
}

void BM_TrackAreaPaint(benchmark::State& state)
{
  TFixture& f = Fixture();
  if (!f.Ready())
  {
    std::string const error = "the track area lays out " + std::to_string(f.layout->GetRowCount()) +
                              " rows of " + std::to_string(f.ViewCount()) + " clip views, not 16 of 2,000";
    state.SkipWithError(error.c_str());
    return;
  }
  QImage target(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  // The first paints make the pixmaps and fill the caches.
  RenderMs(*f.area, target, [] {});
  RenderMs(*f.bare, target, [] {});
  std::vector<double> full, kept, bare, rebuilt;
  for (auto _ : state)
    for (int i = 0; i < kFrames; ++i)
    {
      full.push_back(RenderMs(*f.area, target, [&] { f.area->GetCache().SetDirty(); }));
      bare.push_back(RenderMs(*f.bare, target, [] {}));
      // The cursor moved as the program moves it (with its notification); what the area asks to
      // repaint for it is rendered, as the window system would repaint it.
      f.area->TakeRequestedRepaint();
      f.montage.SetCursor((i + 1) * 1000, BProgramAction);
      QRegion const requested = f.area->TakeRequestedRepaint();
      kept.push_back(RenderMs(
          *f.area, target, [] {}, requested));
      rebuilt.push_back(RenderMs(*f.area, target,
                                 [&]
                                 {
                                   f.area->SetDirty(false);
                                   f.area->GetCache().SetDirty();
                                 }));
    }
  double const median = bench::Median(full);
  double const bareMedian = bench::Median(bare);
  double const keptMedian = bench::Median(kept);
  state.counters["median_ms"] = median;
  state.counters["p10_ms"] = bench::Percentile(full, 0.1);
  state.counters["p90_ms"] = bench::Percentile(full, 0.9);
  state.counters["bare_median_ms"] = bareMedian;
  state.counters["bare_p10_ms"] = bench::Percentile(bare, 0.1);
  state.counters["bare_p90_ms"] = bench::Percentile(bare, 0.9);
  state.counters["ratio"] = bareMedian > 0 ? median / bareMedian : 0;
  state.counters["cursor_median_ms"] = keptMedian;
  state.counters["cursor_p10_ms"] = bench::Percentile(kept, 0.1);
  state.counters["cursor_p90_ms"] = bench::Percentile(kept, 0.9);
  state.counters["cursor_to_full"] = median > 0 ? keptMedian / median : 0;
  double const rebuiltMedian = bench::Median(rebuilt);
  state.counters["rebuilt_median_ms"] = rebuiltMedian;
  state.counters["rebuilt_ratio"] = bareMedian > 0 ? rebuiltMedian / bareMedian : 0;
  state.counters["load"] = bench::Load();
}
BENCHMARK(BM_TrackAreaPaint)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
