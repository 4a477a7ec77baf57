/*
 * Turns loudness numbers into display texts and a loudness into a linear gain. FormatLoudnessValue
 * unpacks a stored 16-bit field and passes plain loudness on to FormatLoudnessWithReference, which
 * compares it with the shared g_loudnessReference at the time of the call. A text made earlier
 * therefore keeps the old distance when the reference changes.
 */
#include "source/documents/base/LoudnessText.h"

#include "core/text/LevelFormatting.h"
#include "core/text/NumberFormatting.h"

#include <QCoreApplication>

#include <cmath>
#include <limits>

float g_loudnessReference = -23.0f;

namespace
{
int SignFlags(int style)
{
  return style == 2 ? int(ELevelNoUnit) : int(EIntPlusSign);
}
} // namespace

QString FormatLoudnessWithReference(float lufs, int numberFlags, char const* noValueText, int style)
{
  int const flags = SignFlags(style) | numberFlags;
  float value = lufs;
  // Written as a negated comparison so that NaN, for which every comparison is false, lands here
  // too.
  if (!(value > -144.0f)) // no number counts as no loudness
    value = -144.0f;
  else if (value >= 48.0f)
    value = std::numeric_limits<float>::max();
  QString text = QStringFromAudioLevel(double(value), ELevelDecibels | ELevelUnitLUFS,
                                       flags | EFloatKeepTrailingZeros, noValueText);
  // Getting the placeholder back means there is no number to compare; a null noValueText counts as
  // the empty text.
  if (style != 0 || text == QString::fromUtf8(noValueText ? noValueText : ""))
    return text;
  // Rounded to tenths before the zero test: -22.96 against -23 gives 0.04, which becomes 0 and
  // reads "(as reference)" instead of a signed zero.
  double const d = std::round((double(value) - double(g_loudnessReference)) * 10.0) / 10.0;
  text += QLatin1Char(' ');
  if (d == 0)
    return text + QCoreApplication::translate("Loudness", "(as reference)");
  // The sign is put in by hand below, so the formatter gets the absolute distance and no plus
  // flag.
  QString const distance =
      QStringFromAudioLevel(std::fabs(d), ELevelDecibels | ELevelUnitLU, flags & ~EIntPlusSign, noValueText);
  return text + QCoreApplication::translate("Loudness", "(reference %1 %2)")
                    .arg(d < 0 ? QStringLiteral("-") : QStringLiteral("+"), distance);
}

QString FormatLoudnessValue(int version, int16_t value, int kind, char const* noValueText, int style)
{
  if (value == 0x7FFF || version < 2)
    return {};
  // Hundredths to units: -2300 becomes -23.0.
  float const x = float(value) * 0.01f;
  int const flags = SignFlags(style) | 0x1001;
  switch (kind)
  {
  case 0:
    return FormatLoudnessWithReference(x, 1, noValueText, style);
  case 1:
    return QStringFromAudioLevel(double(x), ELevelDecibels | ELevelUnitLU, flags, noValueText);
  case 2:
    return QStringFromAudioLevel(double(x), ELevelDecibels, flags, noValueText);
  default:
    return {};
  }
}

float LoudnessToAmplitude(float lufs)
{
  return float(std::pow(10.0, (double(lufs) - 10.0 * std::log10(2.0)) / 20.0));
}
