// The waveform painter and its columns on a sox-made 1 h 44.1 kHz stereo Wave file with its peak file:
// a 1600 x 500 stereo pane painted as bars from cached columns against the same columns drawn by
// QPainter::drawLines; a fill at 255 frames per pixel against libsndfile reading those frames; a
// 16-pixel scroll against a full fill. Offscreen, release build.
#include "HourWaveFile.h"
#include "core/files/TFileName.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/TWave.h"
#include "source/waveeditor/TWaveSceneLayout.h"
#include "source/waveeditor/TWaveStyle.h"
#include "source/waveeditor/TZoomFactor.h"
#include "source/waveeditor/WaveformColumns.h"
#include "source/waveeditor/WaveformPainter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <memory>
#include <vector>

namespace
{
int const kWidth = 1600;
int const kHeight = 500;

THourWaveFile& File()
{
  return HourWaveFile();
}

// An hour at 44.1 kHz is 158,760,000 frames, so fitting it to 1600 pixels puts about 99,225 frames
// into each column. Both painting benchmarks take their zoom from here, so they draw the same
// columns.
TZoomFactor WholeFile()
{
  TZoomFactor zoom;
  zoom.SetToFit(File().document->GetLength(), kWidth);
  return zoom;
}

// The pane's bars from columns already cached.
void BM_PaintBarsFromCachedColumns(benchmark::State& state)
{
  TWave* const document = File().document.get();
  TWaveSceneLayout const layout = ComputeWaveSceneLayout(kWidth, kHeight, 0, 0, 0, 2);
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  TWaveStyle style;
  TWaveColumnCache cache(kWidth + 32, false);
  TZoomFactor const zoom = WholeFile();
  TWavePaintParams p;
  p.m_painter = &painter;
  p.m_image = &image;
  p.m_updateRect = image.rect();
  p.m_layout = &layout;
  p.m_style = &style;
  p.m_columns = &cache;
  p.m_document = document;
  p.m_zoom = &zoom;
  // The range ends at an inclusive frame, hence the - 1: one frame more would reach into column
  // 1600, past the right edge.
  p.m_range[1] = zoom.PixelsToFrames(kWidth) - 1;
  // Bits 0 and 1 select both channels of the stereo file.
  p.m_channelMask = 3;
  p.m_paintBackground = false;
  // This untimed paint fills the cache, so the timed ones find their columns there. Without it the
  // first iteration would also pay for reading the peak data.
  PaintWaveform(p);
  for (auto _ : state)
    PaintWaveform(p);
}
BENCHMARK(BM_PaintBarsFromCachedColumns)->Unit(benchmark::kMicrosecond);

// The same columns as lines through QPainter::drawLines.
void BM_DrawLinesReference(benchmark::State& state)
{
  TWave* const document = File().document.get();
  TWaveSceneLayout const layout = ComputeWaveSceneLayout(kWidth, kHeight, 0, 0, 0, 2);
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  TWaveColumnCache cache(kWidth + 32, false);
  TZoomFactor const zoom = WholeFile();
  TWaveColumn* a = nullptr;
  TWaveColumn* b = nullptr;
  // The columns are read once, outside the timing; a and b then point to those of the first and
  // second channel.
  FillWaveColumns(cache, document, 1, zoom, 0, zoom.PixelsToFrames(kWidth) - 1, &a, &b);
  std::vector<QLine> lines(2 * kWidth);
  // A column value of 2048 lands one half channel height from the centre line, a value of 1024
  // half as far.
  double const scale = layout.m_halfChannelHeight / 2048.0;
  for (auto _ : state)
  {
    // The lines are rebuilt from the columns in each iteration, so the time covers the scaling as
    // well as the drawing. The first 1600 entries belong to the upper loop index 0, the next 1600
    // to index 1.
    for (int n = 0; n < 2; ++n)
    {
      TWaveColumn const* columns = n == 0 ? a : b;
      int const zero = layout.m_centreLine[n];
      // Pixel rows grow downwards, so the scaled value is subtracted: a positive maximum ends
      // above the centre line.
      for (int x = 0; x < kWidth; ++x)
        lines[size_t(n * kWidth + x)] = QLine(x, zero - int(float(columns[x].maximum) * scale), x,
                                              zero - int(float(columns[x].minimum) * scale));
    }
    painter.setPen(QColor(0xaa, 0xd2, 0xff));
    painter.drawLines(lines.data(), int(lines.size()));
  }
}
BENCHMARK(BM_DrawLinesReference)->Unit(benchmark::kMicrosecond);

// 1600 columns at 255 frames per pixel: from samples.
void BM_FillAt255FramesPerPixel(benchmark::State& state)
{
  TWave* const document = File().document.get();
  TZoomFactor zoom;
  zoom.SetRatio(255, 0);
  int64_t const first = 44100 * 600;
  for (auto _ : state)
  {
    // A new cache for each iteration keeps the previous fill's columns from being reused; its
    // construction is part of the time.
    TWaveColumnCache cache(0, false);
    TWaveColumn* a = nullptr;
    TWaveColumn* b = nullptr;
    // 1600 columns of 255 frames are 408,000 frames, so the inclusive end is first + 407,999.
    FillWaveColumns(cache, document, 1, zoom, first, first + int64_t(kWidth) * 255 - 1, &a, &b);
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(BM_FillAt255FramesPerPixel)->Unit(benchmark::kMicrosecond);

// libsndfile reading the same frames as float.
void BM_SndfileReadReference(benchmark::State& state)
{
  // libsndfile wants the format field zero when it opens a file for reading, hence the braces.
  SF_INFO info{};
  SNDFILE* const file = sf_open(File().path.toLocal8Bit().constData(), SFM_READ, &info);
  // The read below counts frames, not samples: 408,000 stereo frames need room for 816,000
  // interleaved floats.
  std::vector<float> frames(size_t(kWidth) * 255 * 2);
  for (auto _ : state)
  {
    // Reading moves the file position, so each iteration seeks back to the same start, ten minutes
    // in; otherwise later iterations would read other frames and finally reach the end.
    sf_seek(file, 44100 * 600, SEEK_SET);
    benchmark::DoNotOptimize(sf_readf_float(file, frames.data(), sf_count_t(kWidth) * 255));
  }
  sf_close(file);
}
BENCHMARK(BM_SndfileReadReference)->Unit(benchmark::kMicrosecond);

int64_t const kScrollFactor = 1000;

void FillAt(TWaveColumnCache& cache, int64_t first)
{
  TZoomFactor zoom;
  zoom.SetRatio(kScrollFactor, 0);
  TWaveColumn* a = nullptr;
  TWaveColumn* b = nullptr;
  FillWaveColumns(cache, File().document.get(), 1, zoom, first, first + kWidth * kScrollFactor - 1, &a, &b);
}

// A scroll by 16 pixels at 1000 frames per pixel (peak data).
void BM_Scroll16Pixels(benchmark::State& state)
{
  TWaveColumnCache cache(kWidth + 400, false);
  int64_t const start = 44100 * 300;
  for (auto _ : state)
  {
    // Emptying the cache and filling the starting view stay outside the timing; only the fill
    // after the scroll counts.
    state.PauseTiming();
    cache.Reset();
    FillAt(cache, start);
    state.ResumeTiming();
    // The view moves by 16,000 frames, so 1584 of its 1600 columns overlap the fill before.
    FillAt(cache, start + 16 * kScrollFactor);
  }
}
BENCHMARK(BM_Scroll16Pixels)->Unit(benchmark::kMicrosecond);

void BM_FullFill(benchmark::State& state)
{
  TWaveColumnCache cache(kWidth + 400, false);
  int64_t const start = 44100 * 300;
  for (auto _ : state)
  {
    // The range is the one the scroll benchmark times, but from an emptied cache. Without the
    // reset, iterations after the first would find their columns already there.
    cache.Reset();
    FillAt(cache, start + 16 * kScrollFactor);
  }
}
BENCHMARK(BM_FullFill)->Unit(benchmark::kMicrosecond);
} // namespace
