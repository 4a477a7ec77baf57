/*
 * Converts between knob values and linear gains and applies every knob move to the current
 * streaming speaker set. A move arrives through valueChanged and ends in ApplyGain, which updates
 * the connection preset, then the streaming gain, then the popup. SetKnobFromGain stays off that
 * path, so showing a gain never applies one.
 */
#include "source/mastersection/ui/TMasterSectionKnob.h"

#include "core/text/LevelFormatting.h"
#include "platform/ambrel/TPopupText.h"
#include "platform/ambrel/TScopedSignalBlocker.h"
#include "source/devices/KestroStreaming.h"
#include "source/devices/TAudioStreamingConfig.h"
#include "source/documents/base/LevelUnits.h"

#include <QCoreApplication>

#include <cmath>

namespace MasterSection
{
namespace
{
constexpr int kCentre = 500;
constexpr float kRangeDb = 18.0f;
constexpr int kGainTextOptions = 513;
} // namespace

// Linear in dB: 750 gives 250 * 18 / 500 = 9 dB. The value is not clamped here.
float KnobGainOfValue(int value)
{
  float const dB = float(value - kCentre) * kRangeDb / float(kCentre);
  return float(DbToGain(dB));
}

int KnobValueOfGain(float gain)
{
  // A gain of 2 is about 6.02 dB, which rounds to 167 steps above the centre, so 667.
  double const dB = GainToDb(gain, -144.0);
  if (dB < -kRangeDb)
    return 0;
  if (dB > kRangeDb)
    return 2 * kCentre;
  return int(std::lround(dB * kCentre / kRangeDb)) + kCentre;
}

TKnob::TKnob(QWidget* parent) : ::TKnob(parent)
{
  setRange(0, 2 * kCentre);
  setSingleStep(10);
  setPageStep(100);
  // Needs the range set first, as a slider's default maximum would cut 500, and comes before the
  // connections so that construction applies no gain.
  setValue(kCentre);
  connect(this, &QAbstractSlider::valueChanged, this, &TKnob::_SetSpeakerGain);
  connect(this, &::TKnob::SignalResetRequested, this, &TKnob::_ResetSpeakerGain);
}

void TKnob::SetKnobFromGain(float gain)
{
  TScopedSignalBlocker blocker(this);
  setValue(KnobValueOfGain(gain));
}

void TKnob::ShowGainPopup(bool nearKnob, float gain)
{
  if (gain < 0)
    GetStreamingSpeakerSet(&gain);
  QString const text = QCoreApplication::translate("TKnob", "Speaker Gain:") + QLatin1Char(' ') +
                       QStringFromAudioLevel(gain, 1, kGainTextOptions, nullptr);
  if (!isVisible())
    return;
  QRect const own(0, 0, width(), height());
  if (nearKnob)
    TPopupText::Show(text, this, own, {0, 1000}, 10);
  else
    TPopupText::Show(text, this, own, {500, 0}, 0);
}

void TKnob::ApplyGain(float gain)
{
  int const set = GetStreamingSpeakerSet(nullptr);
  // The preset counts as modified only if the setter returns true; the streaming gain is set even
  // without a configuration.
  if (g_audioStreamingConfig && SetSpeakerSetGain(*g_audioStreamingConfig, set, gain))
    g_audioStreamingConfig->modified = true;
  SetStreamingSpeakerGain(set, gain);
  ShowGainPopup(true, gain);
}

void TKnob::_SetSpeakerGain(int value)
{
  ApplyGain(KnobGainOfValue(value));
}

void TKnob::_ResetSpeakerGain()
{
  // Applied directly, because a knob already at 500 would emit nothing; the silent move afterwards
  // avoids a second application.
  ApplyGain(1.0f);
  SetKnobFromGain(1.0f);
}
} // namespace MasterSection
