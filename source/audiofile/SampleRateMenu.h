// The sample rates of the application's sample-rate menu, in menu order. A rate below zero is offered
// only to a codec module that accepts it explicitly. Values; any thread.
#pragma once

#include <QList>

QList<int> GetSampleRateMenuRates();
