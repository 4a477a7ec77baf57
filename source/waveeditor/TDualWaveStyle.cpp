#include "source/waveeditor/TDualWaveStyle.h"

#include <cstdlib>

std::vector<TDualWaveStyle> g_waveStyles;

TDualWaveStyle& WaveStyleEntry(int index)
{
  while (g_waveStyles.size() < 15)
  {
    TDualWaveStyle entry;
    entry.m_name = g_waveStyles.empty() ? QStringLiteral("Default")
                                        : QStringLiteral("Style %1").arg(int(g_waveStyles.size()));
    g_waveStyles.push_back(entry);
  }
  if (index < 0 || size_t(index) >= g_waveStyles.size())
    index = 0;
  return g_waveStyles[size_t(index)];
}

int ScoreWaveStyleCondition(TWaveStyleCondition const& condition, TStyledDocumentFacts const& facts)
{
  int score = 0;
  if (condition.m_useKeyword && !condition.m_keywordWords.isEmpty())
  {
    if (!condition.ContainsKeyword(facts.titleWithoutExtension))
      return -1;
    ++score;
  }
  if (condition.m_useExtension && !condition.m_extensionWords.isEmpty())
  {
    if (!condition.MatchesWord(facts.extension))
      return -1;
    ++score;
  }
  if (condition.m_useSampleRate)
  {
    if (facts.sampleRate < condition.m_lowestSampleRate || facts.sampleRate > condition.m_highestSampleRate)
      return -1;
    ++score;
  }
  if (condition.m_useBits)
  {
    if (facts.bitsPerSample < std::abs(condition.m_lowestBits) ||
        facts.bitsPerSample > std::abs(condition.m_highestBits))
      return -1;
    ++score;
  }
  if (condition.m_useChannels)
  {
    if (facts.channels != condition.m_channels)
      return -1;
    ++score;
  }
  return score;
}

int SelectWaveStyleIndex(TStyledDocumentFacts const& facts)
{
  WaveStyleEntry(0);
  int best = 0;
  int bestScore = 0;
  for (int index = 1; index < 15 && size_t(index) < g_waveStyles.size(); ++index)
  {
    int const score = ScoreWaveStyleCondition(g_waveStyles[size_t(index)].m_main.m_condition, facts);
    if (score > bestScore)
    {
      bestScore = score;
      best = index;
    }
  }
  return best;
}
