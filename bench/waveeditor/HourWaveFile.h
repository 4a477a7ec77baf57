// The waveform benchmarks' file: a sox-made 1 h 44.1 kHz stereo Wave file in the temporary folder
// (made once, kept for later runs), opened as a document with its peak file, under an offscreen
// widget application that every benchmark of the executable shares; the bare paint of a surface's
// range, the reference the window's frames are measured against, and the percentiles of the times.
#pragma once

#include "core/files/TFileName.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/TWave.h"
#include "source/preferences/WaveStylePresets.h"
#include "source/waveeditor/TWaveSceneLayout.h"
#include "source/waveeditor/WaveformColumns.h"
#include "source/waveeditor/WaveformPainter.h"
#include "source/waveeditor/views/TWaveControl.h"
#include "source/waveeditor/views/TWaveScene.h"
#include "source/waveeditor/views/TWaveView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>

#include <algorithm>
#include <memory>
#include <vector>

struct THourWaveFile
{
  THourWaveFile()
  {
    static int argc = 1;
    static char name[] = "waveeditor_bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app = std::make_unique<QApplication>(argc, argv);
    path = QDir::temp().filePath("varnelo-wavepaint-bench-1h.wav");
    if (!QFile::exists(path))
      QProcess::execute("sox", {"-D", "-n", "-r", "44100", "-b", "16", "-c", "2", path, "synth", "3600",
                                "sine", "997", "sine", "1499"});
    bool isNew = false;
    TAudioFile* const file = GetOrOpenAudioFile(TFileName(path), &isNew, false, true);
    document = std::make_unique<TWave>(file, TFileName(), true, TWaveMementoRef());
    file->LoadOrBuildPeaks(nullptr, 1, 0, nullptr, nullptr, false, false, nullptr);
    CreateWaveColumnSpares();
  }
  std::unique_ptr<QApplication> app;
  QString path;
  std::unique_ptr<TWave> document;
};

inline THourWaveFile& HourWaveFile()
{
  static THourWaveFile file;
  return file;
}

// The document's window at the benchmarks' size, shown and past its first layout.
inline std::unique_ptr<TWaveView> ShowBenchWindow(TWave* document)
{
  auto view = std::make_unique<TWaveView>(document);
  view->resize(1600, 600);
  view->show();
  for (int i = 0; i < 1000 && !view->GetMainControl()->IsInitialised(); ++i)
    QApplication::processEvents();
  QApplication::processEvents();
  return view;
}

inline double Percentile(std::vector<double> values, double p)
{
  if (values.empty())
    return 0;
  std::sort(values.begin(), values.end());
  size_t const index = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
  return values[index];
}

// The bare paint of the surface's current range and zoom into an image of its size, in ms.
inline double BarePaintMs(TWaveScene& scene)
{
  static TWaveColumnCache cache(-1, false);
  QImage image(scene.size(), QImage::Format_ARGB32_Premultiplied);
  QElapsedTimer timer;
  timer.start();
  QPainter painter(&image);
  TWavePaintParams p;
  p.m_painter = &painter;
  p.m_image = &image;
  p.m_updateRect = image.rect();
  p.m_layout = &scene.GetLayout();
  p.m_style = &WaveStyleEntry(0).main;
  p.m_columns = &cache;
  p.m_document = scene.GetDocument();
  p.m_zoom = &scene.GetZoom();
  p.m_range[0] = scene.GetFirstVisibleFrame();
  p.m_range[1] = scene.GetLastVisibleFrame();
  p.m_channelMask = int64_t(scene.GetDocument()->m_channelMask);
  PaintWaveform(p);
  painter.end();
  return double(timer.nsecsElapsed()) / 1e6;
}
