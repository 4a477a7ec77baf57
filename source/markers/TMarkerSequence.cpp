#include "source/markers/TMarkerSequence.h"

TMarkerSequence::~TMarkerSequence() = default;
