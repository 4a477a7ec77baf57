// The sample rates of the application's sample-rate menu, in menu order. A rate below zero is offered
// only to a codec module that accepts it explicitly. Values; any thread.
#pragma once

#include <QList>

#include <cstdint>

// The highest rate of the menu and of every file the readers accept.
constexpr int32_t kLargestSampleRate = 384000;

QList<int> GetSampleRateMenuRates();

// Least form of the editable menu until its stored form lands: the menu starts as the list above.
// Appends the rate (above 0) when missing, then sorts the menu ascending.
void EnsureSampleRateInMenu(int rate);
// Replaces the menu, in the given order.
void SetSampleRateMenuRates(QList<int> const& rates);
