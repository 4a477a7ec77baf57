/*
 * Keeps the shared list of wave styles, picks the entry that fits a document and moves style lists
 * to and from tagged streams. WaveStyleEntry fills g_waveStyles on demand, and
 * SelectWaveStyleIndex calls it before scoring the conditional entries against the document's
 * facts. The preset functions work on the list the caller passes; reading appends, so a caller
 * that wants a replacement empties its list first.
 */
#include "source/waveeditor/TDualWaveStyle.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

#include <algorithm>
#include <cstdlib>

std::vector<TDualWaveStyle> g_waveStyles;

TDualWaveStyle& WaveStyleEntry(int index)
{
  // Growth happens only while fewer than 15 entries exist, so a returned reference stays good
  // across later calls as long as nothing else resizes the vector.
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
  // A switched-on test without words is skipped and earns no point, so it can neither reject a
  // document nor lift the entry above the default.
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
    // Only the size of the limits counts: -16 and -24 accept 16 to 24 bits, both ends included.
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
    // Strictly greater keeps the earlier entry on a tie, and entry 0 when nothing scores: scores
    // 1, 2, 2 for entries 1 to 3 select 2.
    if (score > bestScore)
    {
      bestScore = score;
      best = index;
    }
  }
  return best;
}

void WriteWaveStylePresets(std::vector<TDualWaveStyle> const& list, TTaggedOutputStream& stream,
                           char const* name, int index)
{
  TTaggedOutputStream::TScopedGroup group(stream, name, index);
  stream.SetValue(int(list.size()), "Siz");
  for (size_t i = 0; i < list.size(); ++i)
  {
    TTaggedOutputStream::TScopedGroup entry(stream, "E", int(i));
    stream.SetValue(list[i].m_name, "nam");
    list[i].m_main.WriteFields(stream, 0, "wss", 0);
    list[i].m_overview.WriteFields(stream, 0, "wss", 1);
  }
}

void ReadWaveStylePresets(std::vector<TDualWaveStyle>& list, TTaggedInputStream& stream, char const* name,
                          int index)
{
  TTaggedInputStream::TScopedGroup group(stream, name, index);
  if (!group.Exists())
    return;
  int const count = stream.GetValue(0, "Siz");
  for (int i = 0; i < count; ++i)
  {
    TTaggedInputStream::TScopedGroup entry(stream, "E", i);
    if (!entry.Exists())
      break;
    TDualWaveStyle style;
    style.m_name = stream.GetValue(QString(), "nam");
    style.m_main.ReadFields(stream, 0, "wss", 0);
    style.m_overview.ReadFields(stream, 0, "wss", 1);
    list.push_back(style);
  }
}
