// A switch of the user-interface theme from Dark to Light (and back) as the application follows it,
// against a tagged input stream reading each key of the same two resources once; the choice of a
// pane's style among 14 entries with every condition on, against a plain loop of case-insensitive
// compare and contains on the same words. Release build; goals: at most 2x and 1.5x.
#include "source/preferences/StyleThemes.h"
#include "source/preferences/TMontageStyle.h"

#include <QCoreApplication>
#include <QString>
#include <benchmark/benchmark.h>

#include <vector>

namespace
{
QCoreApplication& App()
{
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

void ThemeSwitch(benchmark::State& state)
{
  App();
  g_waveStyleTheme = g_montageStyleTheme = EStyleThemeDark;
  LoadWaveStylesOfTheme(EStyleThemeDark);
  LoadMontageStyleOfTheme(EStyleThemeDark);
  int from = EStyleThemeDark, to = EStyleThemeLight;
  for (auto _ : state)
  {
    FollowUserInterfaceTheme(from, to);
    std::swap(from, to);
  }
  benchmark::DoNotOptimize(g_waveStyles.data());
}
BENCHMARK(ThemeSwitch);

// Every key of the two files read once through the tagged input stream, into kept records.
void ThemeFilesRead(benchmark::State& state)
{
  App();
  std::vector<TDualWaveStyle> styles;
  TMontageStyle montage;
  int theme = EStyleThemeLight;
  for (auto _ : state)
  {
    styles.clear();
    ReadWaveStyleFile(styles, TFileName(":/" + AudioFileStyleFileName(theme)), "DualWaveStyle", ETaggedMode);
    ReadMontageStyleFile(montage, TFileName(":/" + MontageStyleFileName(theme)), "AmStyle", ETaggedMode);
    theme = theme == EStyleThemeLight ? EStyleThemeDark : EStyleThemeLight;
    benchmark::DoNotOptimize(styles.data());
  }
}
BENCHMARK(ThemeFilesRead);

struct TChoiceData
{
  std::vector<TDualWaveStyle> styles;
  std::vector<TStyleSubject> titles;
};

TChoiceData const& ChoiceData()
{
  static TChoiceData const data = []
  {
    TChoiceData d;
    d.styles.resize(15);
    for (int i = 1; i < 15; ++i)
    {
      TWaveStyleCondition& c = d.styles[size_t(i)].main.m_condition;
      c.m_extensionText = QStringLiteral("wav aif flac mp%1").arg(i);
      c.m_keywordText = QStringLiteral("vocal%1 drum%1 bass%1").arg(i);
      c.m_useExtension = c.m_useKeyword = c.m_useSampleRate = c.m_useBits = c.m_useChannels = true;
      c.m_midSide = true;
      c.m_channels = 1 + i % 2;
      c.UpdateWordLists();
    }
    for (int i = 0; i < 10000; ++i)
    {
      TStyleSubject s;
      s.title = QStringLiteral("Session %1 Lead VOCAL%2 take").arg(i).arg(i % 17);
      s.extension = i % 3 ? QStringLiteral("WAV") : QStringLiteral("mp%1").arg(i % 15);
      s.sampleRate = 44100;
      s.bitsPerSample = 24;
      s.channels = 1 + i % 2;
      s.midSide = i % 5 == 0;
      d.titles.push_back(s);
    }
    return d;
  }();
  return data;
}

void ChooseEntry(benchmark::State& state)
{
  TChoiceData const& d = ChoiceData();
  for (auto _ : state)
  {
    int sum = 0;
    for (TStyleSubject const& s : d.titles)
      sum += ChooseWaveStyleEntry(d.styles, s);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(ChooseEntry);

// The same word tests, written as a plain loop.
void PlainWordLoop(benchmark::State& state)
{
  TChoiceData const& d = ChoiceData();
  for (auto _ : state)
  {
    int sum = 0;
    for (TStyleSubject const& s : d.titles)
      for (int i = 1; i < 15; ++i)
      {
        TWaveStyleCondition const& c = d.styles[size_t(i)].main.m_condition;
        bool key = false;
        for (QString const& w : c.m_keywordWords)
          key = key || s.title.contains(w, Qt::CaseInsensitive);
        bool ext = false;
        for (QString const& w : c.m_extensionWords)
          ext = ext || w.compare(s.extension, Qt::CaseInsensitive) == 0;
        sum += key && ext && s.channels == c.m_channels ? i : 0;
      }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(PlainWordLoop);
} // namespace
