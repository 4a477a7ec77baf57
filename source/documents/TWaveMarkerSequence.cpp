#include "source/documents/TWaveMarkerSequence.h"

TWaveMarkerSequence::~TWaveMarkerSequence() = default;
