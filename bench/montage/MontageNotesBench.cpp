// The Notes window loading a montage's note of 4 MB of rich text, against a bare QTextEdit taking the
// same text with setHtml in the same run (the goal: the window answers again within a second). Prints
// the median of ours and of the bare edit, their spread, the ratio, ours against the one-second goal
// and the machine's load.
#include "bench/support/BenchStatistics.h"
#include "bench/support/OffscreenApplication.h"
#include "platform/ambrel/TRichTextEditor.h"
#include "source/montage/TMontage.h"
#include "source/montage/ui/TMontageNotesControl.h"

#include <QTextEdit>

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace
{
using TClock = std::chrono::steady_clock;

double Milliseconds(TClock::duration duration)
{
  return std::chrono::duration<double, std::milli>(duration).count();
}

QString LongNote()
{
  QString note;
  for (int i = 0; note.size() < 4 * 1024 * 1024; ++i)
    note += QStringLiteral("<p>line %1 of a <i>long</i> note</p>").arg(i);
  return note;
}

void BM_NotesWindowLoadsA4MBNote(benchmark::State& state)
{
  EnsureOffscreenApplication();
  QString const note = LongNote();
  TMontage montage;
  montage.SetNotes(note);
  TMontageNotesControl notes;
  QTextEdit plain;
  std::vector<double> ours;
  std::vector<double> bare;
  for (auto _ : state)
  {
    // Alternating, so that a load change on the machine weighs on both alike.
    TClock::time_point start = TClock::now();
    notes._OnNewFocusedDocument(nullptr, &montage);
    ours.push_back(Milliseconds(TClock::now() - start));
    notes._OnNewFocusedDocument(&montage, nullptr);

    start = TClock::now();
    plain.setHtml(note);
    bare.push_back(Milliseconds(TClock::now() - start));
    plain.clear();
  }
  double const o = bench::Median(ours);
  double const p = bench::Median(bare);
  state.counters["chars"] = double(note.size());
  state.counters["ours_ms"] = o;
  state.counters["ours_p90_ms"] = bench::Percentile(ours, 0.9);
  state.counters["plain_ms"] = p;
  state.counters["plain_p90_ms"] = bench::Percentile(bare, 0.9);
  state.counters["ratio"] = p > 0 ? o / p : 0;
  state.counters["of_goal_1s"] = o / 1000.0;
  state.counters["load"] = bench::Load();
}
} // namespace

BENCHMARK(BM_NotesWindowLoadsA4MBNote)->Iterations(bench::Rounds())->Unit(benchmark::kMillisecond);
