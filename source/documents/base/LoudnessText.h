// The texts of loudness values: a loudness with its distance from the application's loudness
// reference, and the loudness fields of a "bext" chunk (hundredths of their unit, 0x7FFF unset).
#pragma once

#include <QString>

#include <cstdint>

// The loudness texts are compared with (LUFS): -23 until the settings are read.
extern float g_loudnessReference;

// A loudness text: "-20.0 LUFS (reference + 3 LU)" in style 0, without the suffix in the other
// styles and without the unit in style 2. -144 and below read as minus infinity, 48 and above as
// noValueText (then without a suffix).
QString FormatLoudnessWithReference(float lufs, int numberFlags, char const* noValueText, int style);

// One loudness field of a chunk of the given version (fields exist from version 2): kind 0 a loudness
// (with the reference), 1 a loudness range (LU), 2 a true peak (dB); empty for an unset field.
QString FormatLoudnessValue(int version, int16_t value, int kind, char const* noValueText, int style);

// The gain of a loudness: 10^((L - 10 log10 2) / 20), so that 3.0103 LUFS gives 1.
float LoudnessToAmplitude(float lufs);
