/*
 * Picks the levels to label on a ruler and formats them in the ruler's unit. ComputeLevelScale
 * derives a round step from the band's height, the text height and the zoom, then walks down from
 * above the band, using the caller's functions to convert between pixels and levels. Labels are
 * formatted once to learn how many decimals they need and again so that they agree. The units
 * chosen for the main and alternate rulers are kept in a global that is read from and written to
 * the settings.
 */
#include "source/waveeditor/LevelRulerScale.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/NumericUtilities.h"
#include "core/text/NumberFormatting.h"
#include "source/documents/base/LevelUnits.h"

#include <QChar>

#include <cmath>

namespace
{
QString const kMinusInfinity = QStringLiteral("-") + QChar(0x221E);

int DecimalsOf(QString const& text)
{
  int const dot = text.lastIndexOf(QLatin1Char('.'));
  // "12.50" gives 2; text without a dot, or with one only at the start, gives 0.
  return dot <= 0 ? 0 : text.size() - dot - 1;
}

int Flags(int digits, int decimals)
{
  int const significant = digits < 10 ? digits : 1;
  int flags = (significant << 4) & EFloatSignificantMask;
  if (decimals > 0)
    flags |= std::min(decimals, 9) | EFloatKeepTrailingZeros;
  else
    flags |= 2;
  return flags;
}
} // namespace

QString LevelUnitLegend(int unit)
{
  switch (unit)
  {
  case ELevelRulerDecibels:
    return QStringLiteral("dB ");
  case ELevelRulerPercent:
    return QStringLiteral("%  ");
  case ELevelRulerNormalised:
    return QStringLiteral("N  ");
  case ELevelRulerSamples16:
    return QStringLiteral("s16  ");
  case ELevelRulerSamples24:
    return QStringLiteral("s24  ");
  default:
    return QString();
  }
}

QString FormatLevelLabel(int unit, int digits, int decimals, int* count, double level)
{
  // Repeated step arithmetic can leave a tiny residue where zero is meant. It is treated as zero
  // and gets no decimals.
  bool const zero = std::fabs(level) < std::ldexp(1.0, -51);
  if (zero)
    decimals = 0;
  int const flags = Flags(digits, decimals);
  QString text;
  switch (unit)
  {
  case ELevelRulerDecibels:
    if (zero)
      text = QStringLiteral("0");
    else
    {
      double const db = GainToDb(std::fabs(level), -200);
      text = db <= -200 ? kMinusInfinity : QStringFromFloat(db, flags | EFloatPlusSign);
    }
    break;
  case ELevelRulerPercent:
    text = QStringFromFloat(level * 100, flags);
    break;
  case ELevelRulerNormalised:
    text = QStringFromFloat(level, flags);
    break;
  case ELevelRulerSamples16:
  case ELevelRulerSamples24:
  {
    double const full = unit == ELevelRulerSamples16 ? 32768.0 : 8388608.0;
    double x = level * full;
    // Positive full scale has no sample value of its own: 1.0 would be 32768 in 16 bits and is
    // shown as 32767, while -1.0 stays -32768.
    if (x == full)
      x = full - 1;
    if (std::fabs(x) < 10)
      text = QStringFromFloat(x, ((digits < 10 ? digits : 1) << 4 & EFloatSignificantMask) | 2);
    else
      text = QString::number(static_cast<long long>(std::llround(x)));
    break;
  }
  default:
    break;
  }
  if (count)
    *count = DecimalsOf(text);
  return text;
}

QVector<TLevelLabel> ComputeLevelScale(int unit, int bandTop, int bandBottom, int textHeight, double zoom,
                                       std::function<double(int)> const& levelAt,
                                       std::function<int(double)> const& yAt)
{
  QVector<TLevelLabel> labels;
  // Written as a negated comparison so that a NaN zoom is refused as well.
  if (bandBottom <= bandTop || textHeight <= 0 || !(zoom > 0) || !std::isfinite(zoom))
    return labels;
  // Allows about one step per two text heights, rounded down to an even count: a band of 210
  // pixels with 10 pixel text gives 10.5, rounded to 11, then 10.
  int n = int(std::lround(double(bandBottom - bandTop) / (2.0 * textHeight)));
  n -= n % 2;
  if (n < 2)
    return labels;
  double const span = 2.0 / zoom;
  double const exact = span / n;
  double s = RoundToSignificantDigits(exact, 2, ERoundUp, 50);
  if (s > 2 * exact)
    s /= 2;
  if (!(s > 0) || !std::isfinite(s))
    return labels;
  double const m = 0.2 * span;
  double top = levelAt(bandTop) + m;
  // Above 1 the rounding is counted from 1, so the steps down land on full scale: 1.4 with a step
  // of 0.3 becomes 1.6, followed by 1.3 and 1.0.
  top = top > 1 ? RoundUpFloat(top - 1, s) + 1 : RoundUpFloat(top, s);
  double const bottom = RoundDownFloat(levelAt(bandBottom) - m, s);
  int const k = int(std::lround(RoundUpFloat((top - bottom) / s, 1)));
  // Bounds the loop below and the number of labels.
  if (k < 0 || k > 10000)
    return labels;
  int digits = unit == ELevelRulerPercent || unit == ELevelRulerNormalised ? 3 : 2;
  double factor = 1;
  if (unit == ELevelRulerDecibels)
  {
    digits = 3;
    // Decibels are spread over the steps only when both ends have the same sign. A range across
    // zero passes through minus infinity, so it keeps 3 digits and whole decibels.
    if ((top >= 0) == (bottom >= 0))
    {
      double const dbTop = GainToDb(std::fabs(top), -144);
      double const dbBottom = GainToDb(std::fabs(bottom), -144);
      double const perStep = (dbTop - dbBottom) / (k + 1);
      int const whole = perStep != 0 && std::isfinite(perStep) ? int(std::fabs(100 / perStep)) : 0;
      digits = GetNumDigitsOf(whole);
      factor = std::pow(10.0, digits);
    }
  }
  int subSteps = 1;
  // Sets how finely the decibel search below divides a step. At zoom 1, a 200 pixel band with a
  // step of 0.2 and k of 14 gives 280 / 14 = 20, about one try per pixel.
  if (k > 0)
    subSteps = std::max(
        1, int(std::lround(std::lround(double(bandBottom - bandTop) * s * k * 0.5 / zoom) / double(k))));
  double const subStep = s / subSteps;
  int largest = 0;
  double previous = std::round(GainToDb(top, -200)) - 1;
  for (int j = 0; j <= k; ++j)
  {
    double v = top - j * s;
    if (unit == ELevelRulerDecibels)
    {
      bool found = false;
      // Moves up from the step's level until its rounded decibel value differs from the previous
      // label's, then snaps to that value: with a factor of 1, 0.5 is about -6.02 dB and moves to
      // the level of -6 dB, about 0.501. The sign is kept for the lower half of the wave. A step
      // that finds no new value gets no label, which avoids repeated texts.
      for (int i = 0; i < subSteps; ++i)
      {
        double const r = std::round(GainToDb(std::fabs(v), -200) * factor);
        if (r != previous)
        {
          v = std::copysign(DbToGain(r / factor), v);
          previous = r;
          found = true;
          break;
        }
        v += subStep;
      }
      if (!found)
        continue;
    }
    TLevelLabel label;
    label.level = v;
    label.y = yAt(v);
    label.text = FormatLevelLabel(unit, digits, 0, &label.decimals, v);
    largest = std::max(largest, label.decimals);
    labels << label;
  }
  if (!labels.isEmpty())
    labels.removeLast();
  QString const legend = LevelUnitLegend(unit);
  for (TLevelLabel& label : labels)
  {
    // Brings the labels to the same number of decimals: 0.5 beside 0.25 becomes 0.50.
    if (label.decimals != largest)
      label.text = FormatLevelLabel(unit, digits, largest, &label.decimals, label.level);
    // The legend is added after the second formatting, which would otherwise overwrite it.
    if (label.text == QLatin1String("0") || label.text == QLatin1String("-oo") ||
        label.text == kMinusInfinity)
      label.text = legend + label.text;
  }
  return labels;
}

TLevelRulerFormat g_levelRulerFormat;

namespace
{
// Must stay below g_levelRulerFormat: objects in one file are initialised in order, so the global
// exists before the setting is registered.
TAutoSetting s_levelRulerFormatSetting("LevelRulerFormat", &ReadLevelRulerFormat, &WriteLevelRulerFormat);
} // namespace

void ReadLevelRulerFormat(TTaggedInputStream& stream)
{
  g_levelRulerFormat.mainUnit = stream.GetValue(g_levelRulerFormat.mainUnit, "defWaveMainLevelUnit");
  g_levelRulerFormat.altUnit = stream.GetValue(g_levelRulerFormat.altUnit, "defWaveAltLevelUnit");
}

void WriteLevelRulerFormat(TTaggedOutputStream& stream)
{
  stream.SetValue(g_levelRulerFormat.mainUnit, "defWaveMainLevelUnit");
  stream.SetValue(g_levelRulerFormat.altUnit, "defWaveAltLevelUnit");
}
