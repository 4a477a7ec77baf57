// A part's colour changed 1000 times through the montage colour dialog's triangle (one edit group, so
// one undo step), with five montages of 200 clips choosing their schemes on every change, against 1000
// plain QColor assignments followed by the same refresh. Also reports the slowest single change and
// the heap growth in style copies. Offscreen; run in a release build.
#include "bench/support/OffscreenApplication.h"
#include "source/preferences/StyleThemes.h"
#include "source/preferences/TMontageStyle.h"
#include "source/preferences/ui/MontageColorEditing.h"
#include "source/preferences/ui/TMontageColorDialog.h"

#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace
{
constexpr int kChanges = 1000;
constexpr int kMontages = 5;
constexpr int kClips = 200;

std::vector<TStyleSubject>& Clips()
{
  static std::vector<TStyleSubject> clips = []
  {
    std::vector<TStyleSubject> all;
    for (int i = 0; i < kMontages * kClips; ++i)
    {
      TStyleSubject clip;
      clip.title = QStringLiteral("Take %1").arg(i);
      clip.extension = i % 3 ? QStringLiteral("wav") : QStringLiteral("flac");
      clip.sampleRate = i % 2 ? 44100 : 96000;
      clip.bitsPerSample = 24;
      clip.channels = 2;
      all.push_back(clip);
    }
    return all;
  }();
  return clips;
}

int s_chosen = 0;

// What the open montages do on a refresh: every clip chooses its scheme again.
void RefreshMontages()
{
  for (TStyleSubject const& clip : Clips())
    s_chosen += ChooseClipScheme(*g_montageStyle, clip);
}

size_t HeapInUse()
{
  return mallinfo2().uordblks;
}

void Setup()
{
  EnsureOffscreenApplication();
  g_montageStyleTheme = EStyleThemeCustom;
  g_montageStyle = std::make_unique<TMontageStyle>();
  for (int s = kFirstCustomScheme; s <= kLastCustomScheme; ++s)
  {
    g_montageStyle->m_schemes[s].m_condition.m_useExtension = true;
    g_montageStyle->m_schemes[s].m_condition.m_extensionText = QStringLiteral("aiff");
    g_montageStyle->m_schemes[s].m_condition.UpdateWordLists();
  }
  ReleaseMontageColorEditing();
  InstallMontageDocumentsRefresh(&RefreshMontages);
}

void BM_TriangleChanges(benchmark::State& state)
{
  Setup();
  TMontageColorDialog dialog(nullptr);
  QTreeWidgetItem* wave =
      dialog.m_tree->findItems("Waveform", Qt::MatchExactly | Qt::MatchRecursive).value(0);
  dialog.m_tree->setCurrentItem(wave);
  // What one copy of the style takes on the heap: the unit of the growth reported.
  size_t const beforeCopy = HeapInUse();
  auto copy = std::make_unique<TMontageStyle>(*g_montageStyle);
  double const styleBytes = double(HeapInUse() - beforeCopy);
  copy.reset();
  double slowest = 0;
  size_t const heapBefore = HeapInUse();
  for (auto _ : state)
  {
    for (int i = 0; i < kChanges; ++i)
    {
      auto const start = std::chrono::steady_clock::now();
      dialog.m_colorTriangle->setRed(i % 2 ? 10 : 250);
      slowest = std::max(
          slowest,
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
  }
  double const growth = double(HeapInUse()) - double(heapBefore);
  state.counters["slowest_ms"] = slowest;
  state.counters["heap_growth_styles"] = growth / styleBytes;
  state.counters["undo_steps"] = MontageColorUndoStack().count();
  InstallMontageDocumentsRefresh(nullptr);
}

void BM_QColorAssignments(benchmark::State& state)
{
  Setup();
  QColor& target = g_montageStyle->m_schemes[0].m_channels[0].m_wave.m_normal;
  double slowest = 0;
  for (auto _ : state)
  {
    for (int i = 0; i < kChanges; ++i)
    {
      auto const start = std::chrono::steady_clock::now();
      target = QColor(i % 2 ? 10 : 250, 20, 30);
      RefreshMontageDocuments();
      slowest = std::max(
          slowest,
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
  }
  state.counters["slowest_ms"] = slowest;
  InstallMontageDocumentsRefresh(nullptr);
}

} // namespace

BENCHMARK(BM_TriangleChanges)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QColorAssignments)->Unit(benchmark::kMillisecond);
