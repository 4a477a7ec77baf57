/*
 * Gives access to a style entry by number and stores lists of entries as presets. The preset
 * writer and reader share one layout: a count, then one numbered group per entry.
 */
#include "source/preferences/WaveStylePresets.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

TDualWaveStyle& WaveStyleEntry(int index)
{
  if (g_waveStyles.empty())
    EnsureStylesLoaded();
  // Tops up a set that is still short after the load: a set of one entry gains "Conditional #1" to
  // "Conditional #14". Growing can move the vector's storage, so references from earlier calls may
  // go stale.
  while (g_waveStyles.size() < size_t(kWaveStyleEntries))
  {
    TDualWaveStyle entry;
    entry.name = g_waveStyles.empty() ? QStringLiteral("Default")
                                      : QStringLiteral("Conditional #%1").arg(int(g_waveStyles.size()));
    g_waveStyles.push_back(entry);
  }
  // Entry 0 exists after the loop above, so it can stand in for any number out of range.
  if (index < 0 || size_t(index) >= g_waveStyles.size())
    index = 0;
  return g_waveStyles[size_t(index)];
}

void WriteWaveStylePresets(std::vector<TDualWaveStyle> const& list, TTaggedOutputStream& stream,
                           char const* name, int index)
{
  TTaggedOutputStream::TScopedGroup group(stream, name, index);
  stream.SetValue(int(list.size()), "Siz");
  for (size_t i = 0; i < list.size(); ++i)
  {
    TTaggedOutputStream::TScopedGroup entry(stream, "E", int(i));
    stream.SetValue(list[i].name, "nam");
    list[i].main.WriteFields(stream, 0, "wss", 0);
    list[i].overview.WriteFields(stream, 0, "wss", 1);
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
    // A count larger than the stored groups adds no blank entries.
    if (!entry.Exists())
      break;
    TDualWaveStyle style;
    style.name = stream.GetValue(QString(), "nam");
    style.main.ReadFields(stream, 0, "wss", 0);
    style.overview.ReadFields(stream, 0, "wss", 1);
    // Appends, so entries already in the list stay in front.
    list.push_back(style);
  }
}
