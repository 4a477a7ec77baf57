// The meters on screen, each against its reference in the same run: the live layer (PaintMeter) of a
// stereo level meter pane and of a spectroscope pane against QPainter::fillRect of the rectangles they
// fill; the 3D analysis of a sox-made 1 h 48 kHz Wave file against libsndfile reading the same 60
// blocks; a 1200 x 800 frame of the 3D view against QPainter drawing the same polygons. Offscreen,
// release build.
#include "source/audiofile/TAudioFile.h"
#include "source/documents/TWave.h"
#include "source/meters/TAudioMeterManager.h"
#include "source/meters/TSpectrum3dAnalysis.h"
#include "source/meters/ui/TLevelMeterPane.h"
#include "source/meters/ui/TSpectroscopePane.h"
#include "source/meters/ui/TSpectrum3dView.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// Creates the application on the first call and never deletes it. QApplication keeps references to
// argc and argv, hence the statics, and it picks its platform while being constructed, so the
// variable has to be set before that.
QApplication& App()
{
  static int argc = 1;
  static char name[] = "meters_bench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = []
  {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  return *app;
}

// A recording stream with both channels near full scale and a manager ticked once.
struct TMetered
{
  TMetered()
  {
    App();
    MeterTransportHooks().isRecording = [] { return true; };
    manager.SetMeteredStream(TAudioMeterManager::EStreamRecording, true);
    TSamplePattern const stereo(EFormatFloat32, 2, true, 48000);
    manager.StartFeeding(&stereo, TAudioMeterManager::EStreamRecording, true, 0);
  }
  // Feeds 4800 frames, 0.1 s at 48 kHz: 100 whole periods of 1 kHz peaking at 0.7 on the left and
  // 300 of 3 kHz peaking at 0.4 on the right. The single tick follows the samples. Callers
  // register their meter first, so that it is there when the samples arrive.
  void Feed()
  {
    std::vector<float> left(4800), right(4800);
    for (size_t i = 0; i < left.size(); ++i)
    {
      left[i] = float(0.7 * std::sin(2 * M_PI * 1000.0 * double(i) / 48000.0));
      right[i] = float(0.4 * std::sin(2 * M_PI * 3000.0 * double(i) / 48000.0));
    }
    float const* rows[2] = {left.data(), right.data()};
    manager.FeedSamples(rows, 0, int(left.size()), 3, 0);
    manager.Tick(1);
  }
  TAudioMeterManager manager{1};
};

// Gives the benchmark a public way to call PaintMeter directly, so that no paint event or widget
// update is part of the measured time.
class TLevelPane : public TLevelMeterPane
{
public:
  using TLevelMeterPane::TLevelMeterPane;
  void Paint(QPainter& painter) { PaintMeter(painter); }
};

class TSpectrumPane : public TSpectroscopePane
{
public:
  using TSpectroscopePane::TSpectroscopePane;
  void Paint(QPainter& painter) { PaintMeter(painter); }
};

// The pane is registered, sized and fed once, then every iteration paints that same state. One
// painter stays open across the loop, which keeps its begin and end out of the timing.
void BM_LevelPanePaintMeter(benchmark::State& state)
{
  TMetered m;
  TLevelPane pane(nullptr, m.manager);
  m.manager.AddMeter(&pane.GetLevelMeter());
  pane.resize(550, 200);
  pane.show();
  m.Feed();
  QImage image(550, 200, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  for (auto _ : state)
    pane.Paint(painter);
  // The manager was given a pointer to a meter reached through the pane, and the pane, declared
  // later, is destroyed first. The meter therefore has to be taken out here.
  m.manager.RemoveMeter(&pane.GetLevelMeter());
}
BENCHMARK(BM_LevelPanePaintMeter)->Unit(benchmark::kMicrosecond);

// The rectangles a stereo level pane fills: per bar row up to three zones and the rest.
void BM_LevelPaneFillRectReference(benchmark::State& state)
{
  App();
  QImage image(550, 200, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  for (auto _ : state)
    for (int row = 0; row < 4; ++row)
    {
      // The four rows start at 10, 50, 90 and 130 and are 30 high, so the last one ends at 160
      // within the 200 pixel image.
      int const y = 10 + row * 40;
      // The next four rectangles cover 20 to 550 without gap or overlap: 20 to 320, 320 to 380,
      // 380 to 410 and 410 to 550. The one pixel line at 330 is then drawn over them.
      painter.fillRect(20, y, 300, 30, Qt::green);
      painter.fillRect(320, y, 60, 30, Qt::yellow);
      painter.fillRect(380, y, 30, 30, Qt::red);
      painter.fillRect(410, y, 140, 30, Qt::black);
      painter.fillRect(330, y, 1, 30, Qt::yellow);
    }
}
BENCHMARK(BM_LevelPaneFillRectReference)->Unit(benchmark::kMicrosecond);

void BM_SpectroscopePanePaintMeter(benchmark::State& state)
{
  TMetered m;
  TSpectrumPane pane(nullptr, m.manager);
  // The spectroscope goes through the raw registration, so its removal below has to be the raw one
  // as well.
  m.manager.AddRawMeter(&pane.GetSpectroscope());
  pane.resize(500, 250);
  pane.show();
  m.Feed();
  QImage image(500, 250, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  for (auto _ : state)
    pane.Paint(painter);
  m.manager.RemoveRawMeter(&pane.GetSpectroscope());
}
BENCHMARK(BM_SpectroscopePanePaintMeter)->Unit(benchmark::kMicrosecond);

// Two strips of 60 bars, each a dark and a lit part and a peak line.
void BM_SpectroscopeFillRectReference(benchmark::State& state)
{
  App();
  QImage image(500, 250, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  std::vector<QBrush> brushes;
  // The brushes are made before the loop so that only filling is timed. The integer division
  // spreads the bands over 0 to 1000: band 0 gives 0, band 30 gives 508 and band 59 gives 1000.
  for (int band = 0; band < 60; ++band)
    brushes.emplace_back(QColor::fromRgba(Spectrum3dColorRamp(band * 1000 / 59)));
  QBrush const dark(QColor(19, 19, 19));
  for (auto _ : state)
    for (int strip = 0; strip < 2; ++strip)
      for (int band = 0; band < 60; ++band)
      {
        // The last bar starts at 40 + 59 * 7 = 453 and ends at 458, inside the 500 pixel width. In
        // each strip the dark part takes 50 rows and the lit part the next 60; the peak line lies
        // over the dark part, so it must be drawn after it.
        int const x = 40 + band * 7;
        int const top = strip * 125;
        painter.fillRect(x, top, 5, 50, dark);
        painter.fillRect(x, top + 50, 5, 60, brushes[size_t(band)]);
        painter.fillRect(x, top + 40, 5, 1, brushes[size_t(band)]);
      }
}
BENCHMARK(BM_SpectroscopeFillRectReference)->Unit(benchmark::kMicrosecond);

// Makes the file with sox on first use and keeps it in the temporary directory for later runs.
// Just its existence is checked, so after a change to the sox arguments the old file must be
// deleted by hand. An hour of 16-bit stereo at 48 kHz takes about 691 MB.
QString LongFile()
{
  QString const path = QDir::temp().filePath("varnelo-meters-bench-1h-48k.wav");
  if (!QFile::exists(path))
    QProcess::execute("sox", {"-D", "-n", "-r", "48000", "-b", "16", "-c", "2", path, "synth", "3600", "sine",
                              "1000", "sine", "5000"});
  return path;
}

// Returns the resident size at the moment of the call, in kB, or 0 if the status file can't be
// opened or has no such line.
long PeakResidentKb()
{
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly))
    return 0;
  for (QByteArray const& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:"))
      return line.mid(6).trimmed().split(' ').value(0).toLong();
  return 0;
}

void BM_Spectrum3dAnalysisOneHour(benchmark::State& state)
{
  App();
  bool isNew = false;
  TAudioFile* const file = GetOrOpenAudioFile(TFileName(LongFile()), &isNew, false, true);
  auto document = std::make_unique<TWave>(file, TFileName(), true, TWaveMementoRef());
  // Taken after the file and the document are open, so their memory does not count as growth of
  // the analysis.
  long const before = PeakResidentKb();
  long growth = 0;
  for (auto _ : state)
  {
    // A fresh object for each iteration, so no run starts from the results of the one before.
    TSpectrum3dAnalysis analysis;
    analysis.lowFrequency = 20;
    analysis.highFrequency = 20000;
    analysis.logarithmic = true;
    benchmark::DoNotOptimize(RunSpectrum3dAnalysis(analysis, nullptr, document.get()));
    // Measured while the analysis is still alive, so the memory it holds is included. The largest
    // growth of all iterations is kept, and a shrinking process leaves it at 0 or above.
    growth = std::max(growth, PeakResidentKb() - before);
  }
  state.counters["rss_growth_kb"] = double(growth);
}
BENCHMARK(BM_Spectrum3dAnalysisOneHour)->Unit(benchmark::kMillisecond);

// libsndfile reading the 60 blocks of 16384 frames the analysis reads.
void BM_Spectrum3dLibsndfileReference(benchmark::State& state)
{
  QByteArray const path = LongFile().toLocal8Bit();
  SF_INFO info{};
  SNDFILE* const file = sf_open(path.constData(), SFM_READ, &info);
  if (!file)
  {
    state.SkipWithError("no file");
    return;
  }
  std::vector<short> block(size_t(16384 * info.channels));
  // The last position from which a whole block can be read; the file needs at least 16384 frames
  // for it not to be negative.
  sf_count_t const w = info.frames - 16384;
  for (auto _ : state)
    for (int slice = 0; slice < 60; ++slice)
    {
      // Multiplying before dividing keeps the precision, and the 64-bit sf_count_t is needed for
      // it: slice 59 of the one hour file gives a product of about 10 billion. It starts at frame
      // 169903889, so the last block also lies within the file.
      sf_seek(file, slice * w / 60, SEEK_SET);
      benchmark::DoNotOptimize(sf_readf_short(file, block.data(), 16384));
    }
  sf_close(file);
}
BENCHMARK(BM_Spectrum3dLibsndfileReference)->Unit(benchmark::kMillisecond);

// A synthetic analysis: the mesh of two tones.
TSpectrum3dAnalysis* TwoToneAnalysis()
{
  auto* a = new TSpectrum3dAnalysis();
  a->lowFrequency = 20;
  a->highFrequency = 20000;
  a->logarithmic = true;
  TSpectrum3dSource source;
  source.sampleRate = 44100;
  source.start = 0;
  source.end = 44100 * 3 - 1;
  source.channels = 1;
  // Computes each sample from its absolute position, so reads in any order or with overlap agree
  // with each other. The source has one channel, so the second pointer stays unused. The two tones
  // add up to at most 16000, within the 16-bit range.
  source.read = [](frame_t position, int count, int16_t* first, int16_t*)
  {
    for (int i = 0; i < count; ++i)
    {
      double const t = double(position + i) / 44100.0;
      first[i] = int16_t(8000 * std::sin(2 * M_PI * 1000 * t) + 8000 * std::sin(2 * M_PI * 5000 * t));
    }
    return count;
  };
  RunSpectrum3dAnalysis(*a, source, nullptr);
  return a;
}

void BM_Spectrum3dViewFrame(benchmark::State& state)
{
  App();
  TSpectrum3dView view(nullptr, TwoToneAnalysis(), QStringLiteral("bench"), nullptr);
  // The view lives on the stack, so Qt must not delete it when it closes.
  view.setAttribute(Qt::WA_DeleteOnClose, false);
  view.resize(1200, 800);
  view._SliderPressed(); // unsmoothed, as while the wheel turns
  QImage image(1200, 800, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state)
    view.render(&image);
}
BENCHMARK(BM_Spectrum3dViewFrame)->Unit(benchmark::kMillisecond);

// The same count of five-point polygons in the same area, unsmoothed.
void BM_Spectrum3dPolygonReference(benchmark::State& state)
{
  App();
  QImage image(1200, 800, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  painter.setPen(QPen(QBrush(Qt::gray), 0.5));
  for (auto _ : state)
  {
    painter.fillRect(image.rect(), Qt::black);
    // 61 rows of 59 cells make 3599 polygons. Cells count from 1 because each polygon reaches 16
    // pixels back to the cell before it.
    for (int row = 0; row < 61; ++row)
      for (int cell = 1; cell < 60; ++cell)
      {
        int const x = 100 + cell * 16 + row * 3, y = 100 + row * 10;
        // The fifth point repeats the first and closes the outline.
        QPoint const polygon[5] = {{x - 16, y}, {x, y}, {x + 2, y - 10}, {x - 14, y - 10}, {x - 16, y}};
        painter.setBrush(QColor::fromRgba(Spectrum3dColorRamp(row * 16)));
        painter.drawPolygon(polygon, 5);
      }
  }
}
BENCHMARK(BM_Spectrum3dPolygonReference)->Unit(benchmark::kMillisecond);
} // namespace
