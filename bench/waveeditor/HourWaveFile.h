// The waveform benchmarks' file: a sox-made 1 h 44.1 kHz stereo Wave file in the temporary folder
// (made once, kept for later runs), opened as a document with its peak file, under an offscreen
// widget application that every benchmark of the executable shares.
#pragma once

#include "core/files/TFileName.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/TWave.h"
#include "source/waveeditor/WaveformColumns.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <memory>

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
