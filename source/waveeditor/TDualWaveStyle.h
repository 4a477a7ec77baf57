// TDualWaveStyle and g_waveStyles: the audio-file style entries in use (entry 0 "Default", 1 to 14
// conditional), each with a style for the main view and one for the overview. The least form: the
// themes do not load them yet, so the list holds 15 default entries. Main thread only.
#pragma once

#include "source/waveeditor/TWaveStyle.h"

#include <QString>

#include <vector>

struct TDualWaveStyle
{
  QString m_name;
  TWaveStyle m_main;
  TWaveStyle m_overview;
};

extern std::vector<TDualWaveStyle> g_waveStyles;

class TTaggedInputStream;
class TTaggedOutputStream;

// A group (name, index) with "Siz" and one group "E" per entry ("nam", "wss" 0 main, "wss" 1 overview).
void WriteWaveStylePresets(std::vector<TDualWaveStyle> const& list, TTaggedOutputStream& stream,
                           char const* name, int index);
// Appends the stored entries to the list, until "Siz" were read or one is missing; a count below 1
// reads nothing.
void ReadWaveStylePresets(std::vector<TDualWaveStyle>& list, TTaggedInputStream& stream, char const* name,
                          int index);

// The entry, after filling the list up to 15 default entries; an index outside the list is entry 0.
TDualWaveStyle& WaveStyleEntry(int index);

// What a style condition looks at in a document.
struct TStyledDocumentFacts
{
  QString titleWithoutExtension;
  QString extension;
  int sampleRate = 0;
  int bitsPerSample = 0;
  int channels = 0;
};

// The score of the condition for the document: -1 when an enabled test fails, else the number of
// enabled tests (an empty word list tests nothing).
int ScoreWaveStyleCondition(TWaveStyleCondition const& condition, TStyledDocumentFacts const& facts);
// Among the conditional entries 1 to 14 (by their main-view style's condition) the one with the
// highest score, the lowest index of equal scores; 0 when no score is above 0.
int SelectWaveStyleIndex(TStyledDocumentFacts const& facts);
