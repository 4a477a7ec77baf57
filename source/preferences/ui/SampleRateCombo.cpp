/*
 * Fills a combo from the rate menu and tracks the rate it stands for in a property of the widget,
 * apart from the current index. That record lets the handler go back to the earlier rate when the
 * user picks "Customize...", and tells whether the editor changed the choice. Selecting and the
 * handler keep the record up to date; filling alone leaves it as it was.
 */
#include "source/preferences/ui/SampleRateCombo.h"

#include "core/text/LevelFormatting.h"
#include "platform/ambrel/ComboBox.h"
#include "platform/ambrel/ObjectProperties.h"
#include "source/audiofile/SampleRateMenu.h"
#include "source/preferences/ui/SampleRateMenuEditor.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QIcon>

namespace
{
char const* const kMandatoryProperty = "_ambrel_MandatorySampleRate";
char const* const kLastSelectedProperty = "_ambrel_LastSelectedSampleRate";
char const* const kConnectionProperty = "sampleRateComboConnection";

void Record(QComboBox* combo, int rate)
{
  combo->setProperty(kLastSelectedProperty, rate);
}

void OnIndexChanged(QComboBox* combo, std::function<void(int)> const& onRatePicked, int index)
{
  int const v = combo->itemData(index, Qt::UserRole).toInt();
  if (v == kCustomizeSampleRateItem)
  {
    // The combo never rests on "Customize...".
    int const p = GetSelectedSampleRate(combo);
    // Blocked signals keep this step back from running the handler again.
    ComboBox::SelectFromInt(combo, p, BDoBlockSignals);
    int s = 0;
    if (!ExecSampleRateMenuEditor(combo->parentWidget(), p, &s))
      return;
    // The rate p is added again if the edited menu dropped it. With p 44100, s 0 gives h 44100 and
    // no call; s 48000 gives one call with 48000.
    FillSampleRateCombo(combo, p, {});
    int const h = s != 0 ? s : p;
    // Refilled, the combo stands on its first entry: the pick is told whenever it differs from the
    // rate the combo stood for, whether or not the selection moves.
    ComboBox::SelectFromInt(combo, h, BDoBlockSignals);
    Record(combo, h);
    if (h != p && onRatePicked)
      onRatePicked(h);
  }
  else if (v > 0)
  {
    Record(combo, v);
    if (onRatePicked)
      onRatePicked(v);
  }
}
} // namespace

void FillSampleRateCombo(QComboBox* combo, int requiredRate, std::function<void(int)> onRatePicked)
{
  if (!combo)
    return;
  if (requiredRate < 1)
    requiredRate = 44100;
  combo->setProperty(kMandatoryProperty, requiredRate);
  EnsureSampleRateInMenu(requiredRate);
  {
    // clear and the first addItem move the current index, which would otherwise record a rate
    // nobody picked.
    TScopedSignalBlocker const blocker(combo, BDoBlockSignals);
    combo->clear();
    for (int rate : GetSampleRateMenuRates())
      combo->addItem(QIcon(), QStringFromFrequency(rate, 0x10, nullptr, 0x101, 440.0), rate);
    ComboBox::AddCustomSeparatorSupport(combo);
    ComboBox::AddLineSeparator(combo);
    combo->addItem(QCoreApplication::translate("Audio", "Customize..."), kCustomizeSampleRateItem);
  }
  combo->setMaxVisibleItems(20);
  // The property marks the combo as connected, so a refill adds no second handler that would
  // report each pick twice.
  if (onRatePicked && !HasProperty(combo, kConnectionProperty))
  {
    SetProperty(combo, kConnectionProperty);
    QObject::connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), combo,
                     [combo, onRatePicked](int index) { OnIndexChanged(combo, onRatePicked, index); });
  }
}

void SelectSampleRateInCombo(QComboBox* combo, int rate, BBlockSignals block)
{
  if (!combo)
    return;
  ComboBox::SelectFromInt(combo, rate, block);
  // Recorded here because with blocked signals the handler does not run.
  Record(combo, rate);
}

int GetSelectedSampleRate(QComboBox* combo)
{
  if (!combo)
    return 0;
  int const rate = combo->property(kLastSelectedProperty).toInt();
  if (rate != 0)
    return rate;
  Record(combo, 44100);
  return 44100;
}
