// The sample-rate menu: the one user-editable list of sample rates that every sample-rate combo
// offers, kept as the setting group "SampleRateMenuEditor". Ascending after every fill and every
// commit of its editor, in stored order until then; the defaults until the group is read. Main
// thread only.
#pragma once

#include <QList>

#include <cstdint>

// The highest rate of the menu and of every file the readers accept.
constexpr int32_t kLargestSampleRate = 384000;
// The item data of a combo's "Customize..." entry; never a rate.
constexpr int kCustomizeSampleRateItem = 2147483647;

// A copy of the menu in its current order (positive rates only).
QList<int> GetSampleRateMenuRates();
// The menu's contents when nothing usable is stored.
QList<int> DefaultSampleRateMenuRates();
// Appends the rate when it is above 0 and not yet in the menu; sorts the menu in every case.
void EnsureSampleRateInMenu(int rate);
// The editor's commit: the rates above 0 (and below the "Customize..." item), sorted.
void SetSampleRateMenuRates(QList<int> const& rates);

// The rates the telephony kinds (µ-law, A-law) offer whatever the menu holds: their fixed rates, the
// codec-specific ones below zero, and the default rate of headerless files.
QList<int> TelephonySampleRates();

class TTaggedInputStream;
class TTaggedOutputStream;
// The group's reader and writer: a child group "SampleRateMenuEditor" with "cnt" and the "itm"
// values. The reader stops at the first absent "itm" and takes only rates from 1 to 2147483646; an
// empty result takes the defaults. The writer writes nothing for an empty menu.
void ReadSampleRateMenu(TTaggedInputStream& stream);
void WriteSampleRateMenu(TTaggedOutputStream& stream);
