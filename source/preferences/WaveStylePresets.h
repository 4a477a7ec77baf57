// The list of audio-file styles as the editor functions store it ("Siz" entries "E" with "nam" and the
// styles "wss" 0 and 1), and the entry a pane paints with. Main thread only.
#pragma once

#include "source/preferences/StyleThemes.h"

#include <vector>

class TTaggedInputStream;
class TTaggedOutputStream;

// A group (name, index) with "Siz" and one group "E" per entry ("nam", "wss" 0 main, "wss" 1 overview).
void WriteWaveStylePresets(std::vector<TDualWaveStyle> const& list, TTaggedOutputStream& stream,
                           char const* name, int index);
// Appends the stored entries to the list, until "Siz" were read or one is missing; a count below 1
// reads nothing.
void ReadWaveStylePresets(std::vector<TDualWaveStyle>& list, TTaggedInputStream& stream, char const* name,
                          int index);

// The entry in use, the styles loaded first when no setting did; an index outside the list is entry 0.
TDualWaveStyle& WaveStyleEntry(int index);
