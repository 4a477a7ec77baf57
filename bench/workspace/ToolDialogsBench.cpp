// 1000 selection changes of the active audio file with the gain, normalizer and silence tool dialogs
// open (each change re-checks Apply and adapts the dialogs) against none open (goal: at most 2x).
// Offscreen; run in a release build.
#include "source/audiofile/TAudioFile.h"
#include "source/documents/TWave.h"
#include "source/waveeditor/WaveformColumns.h"
#include "source/waveeditor/ui/TGainDialog.h"
#include "source/waveeditor/ui/TNormalizerDialog.h"
#include "source/waveeditor/ui/TSilenceDialog.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "source/waveeditor/views/TWaveView.h"

#include "BenchApplication.h"

#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace
{
// The setting both benchmarks share: a sox-made stereo file of one minute, opened as a document
// whose view is the active one. Members are destroyed in reverse order, so the view goes before
// the document it was built on, and the folder with the file goes last.
struct TActiveFile
{
  TActiveFile()
  {
    Application();
    CreateWaveColumnSpares();
    QString const path = dir.filePath("minute.wav");
    QProcess::execute("sox",
                      {"-r", "44100", "-n", "-b", "24", "-c", "2", path, "synth", "60", "sine", "440"});
    bool isNew = false;
    TAudioFile* const file = GetOrOpenAudioFile(TFileName(path), &isNew, false, true);
    document = std::make_unique<TWave>(file, TFileName(), true, TWaveMementoRef());
    view = std::make_unique<TWaveView>(document.get());
    g_waveSignaler.ActivateView(view.get());
  }
  // The body runs before the members are destroyed, so the signaler is told to let go of the view
  // while it still exists.
  ~TActiveFile() { g_waveSignaler.ActivateView(nullptr); }

  void ChangeSelections()
  {
    for (int i = 0; i < 1000; ++i)
    {
      // The ranges run from 0..44099 to 99900..143999, well inside the 2,646,000 frames of the
      // minute. Each differs from the one before, so every call is a real change.
      frame_t const start = frame_t(i) * 100;
      document->SelectRange(start, start + 44099, 3, false, true);
      // Directly connected slots run before emit returns, so their work is part of the measured
      // time.
      emit g_waveSignaler.SignalWaveSelectionChanged(BUserAction(true));
    }
  }

  QTemporaryDir dir;
  std::unique_ptr<TWave> document;
  std::unique_ptr<TWaveView> view;
};

void BM_SelectionChangesWithoutDialogs(benchmark::State& state)
{
  TActiveFile active;
  for (auto _ : state)
    active.ChangeSelections();
}
// Wall-clock time, not CPU time, sets the number of iterations and is reported.
BENCHMARK(BM_SelectionChangesWithoutDialogs)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SelectionChangesWithToolDialogs(benchmark::State& state)
{
  // Comes before the QWidget because its constructor calls Application(), and a widget needs the
  // application object.
  TActiveFile active;
  QWidget workspace;
  OpenGainDialog(&workspace);
  OpenNormalizerDialog(&workspace);
  OpenSilenceDialog(&workspace);
  for (auto _ : state)
    active.ChangeSelections();
}
BENCHMARK(BM_SelectionChangesWithToolDialogs)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
