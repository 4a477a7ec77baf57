// The channels of a document that an analysis reads: the first two of its channel mask (bit 0 the
// first channel, bit 1 the second). Least form: every channel counts as active. Any thread that may
// read the document's format.
#pragma once

#include <cstdint>

class TAudioObject;

uint64_t GetActiveChannels(TAudioObject const& document);
