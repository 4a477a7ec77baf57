// ReplayGain values patched into an ID3v2 tag that carries the "TXXX" placeholders
// "REPLAYGAIN_TRACK_GAIN" ("+000.00 dB") and "REPLAYGAIN_TRACK_PEAK" ("000.000000"), in place: every
// replacement keeps its length, so a tag already in a file is rewritten over the same bytes. Any thread.
#pragma once

#include <QByteArray>

// dB: the track gain is this minus the measured ReplayGain loudness.
inline constexpr double ReplayGainReferenceOffset = -16.41;

// loudness: the ReplayGain loudness, maxTruePeak in dB; -1000 for a value not measured, whose
// placeholder then stays. Placeholders are never created here. Always true.
bool WriteReplayGainFrames(QByteArray& tag, float loudness, float maxTruePeak);
