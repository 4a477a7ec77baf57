// The combo boxes of the audio properties: channel count, bit resolution and the montage's channel
// layout, each item's value as its user data. Every filler clears the combo and fills it with its
// signals blocked. Main thread.
#pragma once

#include <cstdint>

class QComboBox;
class TSamplePattern;

// The value of the Dual Mono item: two channels that are not interleaved.
constexpr int32_t kDualMonoChannels = -2;

// "Mono" 1, "Stereo" 2, with the flag "Dual Mono" -2.
void FillChannelCountCombo(QComboBox* combo, bool offerDualMono);
// With the flag "8 bit" 8, then "16 bit", "20 bit", "24 bit" and "32 bit Float" -32.
void FillBitDepthCombo(QComboBox* combo, bool offer8Bit);
// Only "Stereo" 1, disabled; the pattern's channel set takes the stereo layout.
void FillChannelSetCombo(QComboBox* combo, TSamplePattern& pattern);

// The index of the item holding the value, -1 when none does.
int FindComboValue(QComboBox const* combo, int32_t value);
// The current item's value; fallback without a current item.
int32_t GetComboValue(QComboBox const* combo, int32_t fallback);
