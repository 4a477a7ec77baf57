// The RIFF marker chunks of a marker list ("cue " and the "adtl" list) and the names and positions
// that fill the cart timers. The marker list keeps no markers yet, so both are empty for now.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

#include <cstdint>

class TMarkerSequence;

// Complete chunks (header, data, pad), in writing order.
QList<QByteArray> BuildMarkerChunks(TMarkerSequence const& markers, int32_t sampleRate);
// The markers in list order as (name in UTF-8, position).
QList<QPair<QByteArray, int64_t>> MarkerNamesAndPositions(TMarkerSequence const& markers);
